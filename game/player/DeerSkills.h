#pragma once

#include <cstdint>
#include <optional>

// The deer's skills and what its type allows: the pressed skill by energy,
// motion and the skills learned, the hits it deals, and the speed table of
// the life stages.
namespace DeerSkills
{
struct Stats
{
    int32_t powerLimit;
    float runSpeed;
    float jumpHeight;
};
// None for a type outside 0 to 5: speed and jump stay as they are.
std::optional<Stats> StatsFor(int32_t deerType);

enum class Skill : uint8_t
{
    kNone,
    kDash,
    kSmallAttack,
    kRazorHoof,
};

struct SkillPress
{
    bool moving = false;
    bool grounded = false;
    float energy = 0.0f;
    int32_t dashPower = 0;
    int32_t razorPower = 0;
};
// Moving: the dash once learned (3 energy), else the small attack on the
// ground (2); standing: the razor hoof in the air (2, once learned).
Skill Choose(const SkillPress& press);
// Seconds the skill's move lasts.
float Duration(Skill skill);

// Damage of one contact while attacking.
int32_t HitDamage(bool usingVenom, int32_t antlerPower);
// Tags the deer's attacks hit.
bool IsHittable(const char* tag);
// Hits that do not stop the deer (it passes through ghosts and triggers).
bool StopsOnHit(const char* name, const char* tag);
} // namespace DeerSkills
