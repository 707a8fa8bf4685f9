#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The timed effects of the items the deer uses. Each runs from its use for
// its own number of seconds; using it again starts the count anew.
namespace DeerEffects
{
// In the order the frame update counts them down.
enum class Effect : uint8_t
{
    kFeather,
    kMoonflower,
    kLotus,
    kVenom,
    kCoffee,
    kLuck,
    kWings,
    kCount,
};

// Seconds an effect lasts.
float Duration(Effect effect);
// The item message that starts an effect ("usedFeather", ...).
const char* MessageOf(Effect effect);

class Timers
{
public:
    void Use(Effect effect);
    bool Active(Effect effect) const { return m_Active[Index(effect)]; }
    float Elapsed(Effect effect) const { return m_Counter[Index(effect)]; }
    // One frame: every active effect counts on; those whose count passed
    // their duration end and are returned, in counting order.
    std::vector<Effect> Update(float dt);

private:
    static size_t Index(Effect effect) { return static_cast<size_t>(effect); }

    std::array<bool, size_t(Effect::kCount)> m_Active{};
    std::array<float, size_t(Effect::kCount)> m_Counter{};
};
} // namespace DeerEffects
