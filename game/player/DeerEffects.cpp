#include "game/player/DeerEffects.h"

#include <iterator>

namespace DeerEffects
{
namespace
{
struct EffectRow
{
    float seconds;
    const char* message;
};
constexpr EffectRow kEffectRows[] = {
    {20.0f, "usedFeather"}, {60.0f, "usedMoonflower"}, {20.0f, "usedLotus"}, {45.0f, "usedVenom"},
    {20.0f, "usedCoffeebean"}, {30.0f, "usedLuck"},     {20.0f, "usedWings"},
};
static_assert(std::size(kEffectRows) == size_t(Effect::kCount));
} // namespace

float Duration(Effect effect)
{
    return kEffectRows[size_t(effect)].seconds;
}

const char* MessageOf(Effect effect)
{
    return kEffectRows[size_t(effect)].message;
}

void Timers::Use(Effect effect)
{
    m_Active[Index(effect)] = true;
    m_Counter[Index(effect)] = 0.0f;
}

std::vector<Effect> Timers::Update(float dt)
{
    std::vector<Effect> ended;
    for (size_t i = 0; i < m_Active.size(); ++i)
    {
        if (!m_Active[i])
            continue;
        m_Counter[i] += dt;
        if (m_Counter[i] > kEffectRows[i].seconds)
        {
            m_Active[i] = false;
            ended.push_back(Effect(i));
        }
    }
    return ended;
}
} // namespace DeerEffects
