#pragma once

#include <cstdint>

class SlotPreferences;

// What the deer's bar does with the id it is given: an item (1 to 19) is
// used up, a power (101 to 110) pays energy for its effect.
namespace ItemUses
{
enum class Use
{
    kNothing,
    kBuff,        // the deer is told `message`, the buff row shows the id
    kWings,       // the deer is told `message`, no buff icon
    kPlaceAtDeer, // a world object at the deer (grounded only)
    kBeehive,     // 4 ahead of the deer (grounded only)
    kFalcon,      // ahead of the deer, up to a wall; falcons counted
    kTortoise,    // ahead of the deer, up to a wall
    kEssence,     // one more life essence; the bar keeps it
    kTurnip,      // 10 hunger points and a crunch
};

struct ItemRule
{
    Use use = Use::kNothing;
    const char* message = nullptr;
};

// The rule of item `id`; ids without one do nothing.
ItemRule ItemFor(int32_t id);

// How far along x an egg goes from the deer before the facing sign is
// applied: 2 short of a wall within 5, 1.5 behind the deer very close to
// one, 4 ahead with no wall near and 0 with none at all.
float EggOffset(bool wallHit, float wallDistance);

// Counts a falcon placed in `slot`. True once the third is placed while the
// achievement is not yet earned: the caller reports it, then `MarkFalconer`.
bool CountFalcon(SlotPreferences& preferences, int32_t slot);
void MarkFalconer(SlotPreferences& preferences);

struct PowerRule
{
    int32_t id = 0;
    const char* name = nullptr;
    float cost = 0.0f;
    // Used in the air it does nothing and costs nothing.
    bool groundedOnly = false;
};

// The rule of power `id` (101 to 110); null for any other id (the skills
// 1001 to 1004 shown on the bar do nothing here).
const PowerRule* PowerFor(int32_t id);

// Enough energy for `rule`: at least its cost.
inline bool CanAfford(const PowerRule& rule, float energy)
{
    return energy >= rule.cost;
}
} // namespace ItemUses
