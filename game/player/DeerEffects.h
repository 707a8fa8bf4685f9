#pragma once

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

// Each effect's flag and its seconds since use, under the names the deer's
// controls keep them by.
class Timers
{
public:
    bool usingFeather = false;
    float featherCounter = 0.0f;
    bool usingCoffee = false;
    float coffeeCounter = 0.0f;
    bool usingLotus = false;
    float lotusCounter = 0.0f;
    bool usingWings = false;
    float wingsCounter = 0.0f;
    bool usingLuck = false;
    float luckCounter = 0.0f;
    bool isInvisible = false;
    float invisibleCounter = 0.0f;
    float venomCounter = 0.0f;
    bool usingVenom = false;

    void Use(Effect effect);
    bool Active(Effect effect) const;
    float Elapsed(Effect effect) const;
    // One frame: every active effect counts on; those whose count passed
    // their duration end and are returned, in counting order.
    std::vector<Effect> Update(float dt);
};
} // namespace DeerEffects
