#pragma once

#include <cstdint>
#include <optional>

class SlotPreferences;

struct StageScale
{
    float x;
    float y;
    float z;
};

// The deer's six life stages, fawn (0) to elder (5): what each needs to grow,
// its size and its texture set.
namespace GrowthStages
{
inline constexpr int32_t kFawn = 0;
inline constexpr int32_t kAdult = 4;
inline constexpr int32_t kElder = 5;

// Experience that completes `stage`; none for the elder, and for the adult
// only once the game's ending has been reached.
std::optional<int32_t> ExperienceToGrow(int32_t stage, bool gameFinished);
bool ReadyToGrow(int32_t stage, int32_t experience, bool gameFinished);

// The prefix of the stage's texture set ("young" ... "elder"); null outside
// 0 to 5, where the current set stays.
const char* TexturePrefix(int32_t stage);
// Size of a deer standing free; none outside 0 to 5.
std::optional<StageScale> FreeScale(int32_t stage);
// Size under a parent before dividing by the parent's scale; stages 4 and 5
// keep the size they have.
std::optional<StageScale> ParentedScale(int32_t stage);
// Local height of the carrying point; none where it is left alone.
std::optional<float> CarryHeight(int32_t stage);
float RunFrameRateFactor(int32_t stage);

struct GrowResult
{
    int32_t stage;
    bool checkAdult;
};

// The stage only rises, and an elder stays one. Writes "deerType" + slot.
GrowResult GrowUp(SlotPreferences& preferences, int32_t slot, int32_t stage);
GrowResult GrowElder(SlotPreferences& preferences, int32_t slot, int32_t stage);

// Reports a global achievement once: true when it should be sent now.
bool ClaimAchievement(SlotPreferences& preferences, const char* key);
} // namespace GrowthStages
