/*
 * Answers the attack rules from the arguments alone and keeps no state, so the caller holds
 * energy, learned skills and timers. Choose only tests the energy; it deducts nothing.
 */
#include "game/player/DeerSkills.h"

#include <cstring>

namespace DeerSkills
{
std::optional<Stats> StatsFor(int32_t deerType)
{
    static const Stats kTable[] = {{1, 11.0f, 14.0f}, {2, 12.5f, 15.0f}, {3, 12.5f, 16.0f},
                                   {4, 14.0f, 17.5f}, {5, 15.0f, 19.0f}, {5, 16.0f, 20.5f}};
    // Bounds the table index, since a type such as -1 or 6 would read outside kTable.
    if (deerType < 0 || deerType > 5)
        return std::nullopt;
    return kTable[deerType];
}

Skill Choose(const SkillPress& press)
{
    if (press.moving)
    {
        // Dash and small attack exclude each other by dashPower: with the dash learned and 2.5
        // energy a moving deer gets no skill, not the cheaper attack.
        if (press.energy >= 3.0f && press.dashPower != 0)
            return Skill::kDash;
        if (press.energy >= 2.0f && press.dashPower == 0 && press.grounded)
            return Skill::kSmallAttack;
        return Skill::kNone;
    }
    if (press.energy >= 2.0f && !press.grounded && press.razorPower != 0)
        return Skill::kRazorHoof;
    return Skill::kNone;
}

float Duration(Skill skill)
{
    return skill == Skill::kSmallAttack ? 0.15f : skill == Skill::kNone ? 0.0f : 0.2f;
}

int32_t HitDamage(bool usingVenom, int32_t antlerPower)
{
    if (usingVenom)
        return 8;
    return antlerPower != 0 ? 3 : 1;
}

bool IsHittable(const char* tag)
{
    return std::strcmp(tag, "Enemy") == 0 || std::strcmp(tag, "Friendly") == 0 || std::strcmp(tag, "triggerobject") == 0;
}

bool StopsOnHit(const char* name, const char* tag)
{
    return std::strcmp(name, "Ghost1(Clone)") != 0 && std::strcmp(name, "Ghost2(Clone)") != 0 && std::strcmp(tag, "triggerobject") != 0;
}
} // namespace DeerSkills
