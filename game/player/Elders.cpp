/*
 * Ties each skill to one index shared by the Skill value, the flag position and the row of
 * kSkillRows, and records learning as a 1 under the row's key for the slot. The heart, wandering
 * and touch rules use no preferences.
 */
#include "game/player/Elders.h"

#include <iterator>

#include "game/world/SlotKeys.h"

namespace Elders
{
namespace
{
// Rows must follow the order of Skill; the assert below checks their number, not their order.
constexpr SkillRow kSkillRows[] = {
    {"jumpPower", "Learned Double Jump"},
    {"dashPower", "Learned Dash"},
    {"razorPower", "Learned Razor Hoof"},
    {"antlerPower", "Learned Piercing Antler"},
};
static_assert(std::size(kSkillRows) == size_t(Skill::kCount));
} // namespace

const SkillRow& RowOf(Skill skill)
{
    return kSkillRows[size_t(skill)];
}

Skill FirstSkill(const Flags& flags)
{
    for (size_t k = 0; k < flags.size(); ++k)
        if (flags[k])
            return Skill(k);
    return Skill::kCount;
}

bool LessonIsNew(SlotPreferences& preferences, int32_t slot, const Flags& flags)
{
    // With no flags set the lesson counts as new, though Learn then writes nothing.
    for (size_t k = 0; k < flags.size(); ++k)
        if (flags[k] && preferences.GetInt(SlotKey(kSkillRows[k].key, slot)) == 1)
            return false;
    return true;
}

std::string Learn(SlotPreferences& preferences, int32_t slot, const Flags& flags)
{
    const Skill skill = FirstSkill(flags);
    if (skill == Skill::kCount)
        return std::string();
    preferences.SetInt(SlotKey(RowOf(skill).key, slot), 1);
    return RowOf(skill).text;
}

bool AllLearned(SlotPreferences& preferences, int32_t slot)
{
    for (const SkillRow& row : kSkillRows)
        if (preferences.GetInt(SlotKey(row.key, slot)) != 1)
            return false;
    return true;
}

int32_t LearnHeart::Step(float dt, bool& full)
{
    if (isActivated)
        counter += 3.0f * dt;
    else if ((counter -= dt) < 0.0f)
        counter = 0.0f;
    int32_t picture = -1;
    // Both bounds are strict: 2.5 shows picture 2, while exactly 2, an empty heart or anything
    // from 6 up gives -1.
    for (int32_t k = 0; k <= 5; ++k)
        if (counter > float(k) && counter < float(k + 1))
            picture = k;
    full = counter > 6.0f;
    return picture;
}

int32_t WanderRoll(int32_t roll, float x, float origX)
{
    // With origX 50, x 61 forces 0 and x 39 forces 1; from 40 to 60 the roll stands.
    if (x > origX + 10.0f)
        roll = 0;
    if (x < origX - 10.0f)
        roll = 1;
    return roll;
}

bool TouchTalks(float x, int32_t width)
{
    const int32_t third = width / 3;
    return x > float(third) && x < float(third * 2);
}
} // namespace Elders
