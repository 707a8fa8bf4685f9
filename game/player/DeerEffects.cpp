/*
 * Runs the timed item effects from one table, where each row ties an effect to its duration,
 * message, flag and counter. Use sets the flag and zeroes the counter; Update counts active
 * effects and reports those that end. The row is found by the enum's value, so kCount is not a
 * valid argument.
 */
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
    // Pointers to members let the same code reach a differently named flag and counter for each
    // effect.
    bool Timers::*active;
    float Timers::*counter;
};
constexpr EffectRow kEffectRows[] = {
    {20.0f, "usedFeather", &Timers::usingFeather, &Timers::featherCounter},
    {60.0f, "usedMoonflower", &Timers::isInvisible, &Timers::invisibleCounter},
    {20.0f, "usedLotus", &Timers::usingLotus, &Timers::lotusCounter},
    {45.0f, "usedVenom", &Timers::usingVenom, &Timers::venomCounter},
    {20.0f, "usedCoffeebean", &Timers::usingCoffee, &Timers::coffeeCounter},
    {30.0f, "usedLuck", &Timers::usingLuck, &Timers::luckCounter},
    {20.0f, "usedWings", &Timers::usingWings, &Timers::wingsCounter},
};
// Checks the number of rows only; their order must still match Effect.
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
    const EffectRow& row = kEffectRows[size_t(effect)];
    this->*row.active = true;
    this->*row.counter = 0.0f;
}

bool Timers::Active(Effect effect) const
{
    return this->*kEffectRows[size_t(effect)].active;
}

float Timers::Elapsed(Effect effect) const
{
    return this->*kEffectRows[size_t(effect)].counter;
}

std::vector<Effect> Timers::Update(float dt)
{
    std::vector<Effect> ended;
    for (size_t i = 0; i < std::size(kEffectRows); ++i)
    {
        const EffectRow& row = kEffectRows[i];
        if (!(this->*row.active))
            continue;
        this->*row.counter += dt;
        // The count must pass the duration, not just reach it. The counter keeps its final value
        // until the next Use.
        if (this->*row.counter > row.seconds)
        {
            this->*row.active = false;
            ended.push_back(Effect(i));
        }
    }
    return ended;
}
} // namespace DeerEffects
