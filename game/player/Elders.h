#pragma once

#include <array>
#include <cstdint>
#include <string>

class SlotPreferences;

// The elders' lessons apart from the objects that give them: the four
// skills with their keys and texts, what a lesson teaches, the heart of a
// learn object, and the elder's wandering and talk.
namespace Elders
{
// The skills in the order a learn object's flags name them.
enum class Skill : int32_t
{
    kDoubleJump,
    kDash,
    kRazorHoof,
    kPiercingAntler,
    kCount,
};

struct SkillRow
{
    const char* key;  // the slot key set to 1 when learned
    const char* text; // shown when learned
};

const SkillRow& RowOf(Skill skill);

// The learn object's four flags (`firstElder` .. `fourthElder`).
using Flags = std::array<bool, size_t(Skill::kCount)>;

// The first skill a learn object's flags set; kCount when none.
Skill FirstSkill(const Flags& flags);

// A lesson is new when no skill its flags set is learned in `slot` yet.
bool LessonIsNew(SlotPreferences& preferences, int32_t slot, const Flags& flags);

// Writes the first flagged skill as learned; its text, or empty.
std::string Learn(SlotPreferences& preferences, int32_t slot, const Flags& flags);

// Every skill of `slot` is learned: an elder has nothing left to teach.
bool AllLearned(SlotPreferences& preferences, int32_t slot);

// The learn object's heart in local play: it fills three units a second
// while players stand by, empties one a second when left, and is full
// past 6.
struct LearnHeart
{
    float counter = 0.0f;
    bool isActivated = false;

    // One frame; the picture (0 to 5) the counter is in, or -1. `full`
    // once the counter passes 6.
    int32_t Step(float dt, bool& full);
};

// The elder's wandering: a roll of 0 to 3 turned back towards where it
// stood when it went more than 10 away. 1 walks right, 0 left, others stand.
int32_t WanderRoll(int32_t roll, float x, float origX);

// A touch in the middle third of a screen `width` wide starts a dialogue.
bool TouchTalks(float x, int32_t width);
} // namespace Elders
