/*
 * Answers questions about a deer's life stage from one table indexed by the stage number, and
 * works out when and how the deer grows. The lookups give an empty result outside the table, apart
 * from the run factor, which falls back to 1.5. The growth calls don't test the experience, so
 * ReadyToGrow has to be asked first. They store the new stage for the slot at once and return it
 * for the caller to take over.
 */
#include "game/player/GrowthStages.h"

#include <array>

#include "game/world/SlotKeys.h"

namespace GrowthStages
{
namespace
{
struct GrowthRow
{
    const char* prefix;
    StageScale free;
    std::optional<float> carryHeight;
    std::optional<StageScale> parented;
    float runFactor;
};

// A row's position is its stage number, the same number stored under "deerType", so moving or
// inserting a row changes what saved games mean.
const std::array<GrowthRow, 6> kGrowthRows = {{
    {"young", {2.0f, 2.0f, 1.0f}, -0.18f, StageScale{2.0f, 2.0f, 1.0f}, 4.0f},
    {"teen", {2.2f, 2.2f, 1.0f}, 0.05f, StageScale{2.33f, 2.33f, 1.0f}, 1.5f},
    {"teen1", {2.3f, 2.3f, 1.0f}, 0.05f, StageScale{2.5f, 2.5f, 1.0f}, 1.5f},
    {"teen2", {2.45f, 2.45f, 1.0f}, 0.05f, StageScale{2.8f, 2.8f, 1.0f}, 1.5f},
    {"adult", {2.6f, 2.6f, 1.0f}, 0.17f, std::nullopt, 1.5f},
    {"elder", {2.8f, 2.8f, 1.0f}, std::nullopt, std::nullopt, 1.5f},
}};

const GrowthRow* GrowthRowOf(int32_t stage)
{
    return stage >= 0 && stage < static_cast<int32_t>(kGrowthRows.size()) ? &kGrowthRows[static_cast<size_t>(stage)] : nullptr;
}
} // namespace

std::optional<int32_t> ExperienceToGrow(int32_t stage, bool gameFinished)
{
    if (stage < 0 || stage >= kElder || (stage == kAdult && !gameFinished))
        return std::nullopt;
    // The fawn at 0 needs 100, stage 3 needs 400, and the adult at 4 needs 500 once the game is
    // finished.
    return (stage + 1) * 100;
}

bool ReadyToGrow(int32_t stage, int32_t experience, bool gameFinished)
{
    const std::optional<int32_t> needed = ExperienceToGrow(stage, gameFinished);
    // A stage with no requirement is never ready, however much experience there is.
    return needed && experience >= *needed;
}

const char* TexturePrefix(int32_t stage)
{
    const GrowthRow* row = GrowthRowOf(stage);
    return row != nullptr ? row->prefix : nullptr;
}

std::optional<StageScale> FreeScale(int32_t stage)
{
    const GrowthRow* row = GrowthRowOf(stage);
    return row != nullptr ? std::optional<StageScale>(row->free) : std::nullopt;
}

std::optional<StageScale> ParentedScale(int32_t stage)
{
    const GrowthRow* row = GrowthRowOf(stage);
    return row != nullptr ? row->parented : std::nullopt;
}

std::optional<float> CarryHeight(int32_t stage)
{
    const GrowthRow* row = GrowthRowOf(stage);
    return row != nullptr ? row->carryHeight : std::nullopt;
}

float RunFrameRateFactor(int32_t stage)
{
    const GrowthRow* row = GrowthRowOf(stage);
    return row != nullptr ? row->runFactor : 1.5f;
}

GrowResult GrowUp(SlotPreferences& preferences, int32_t slot, int32_t stage)
{
    GrowResult result{stage, false};
    // Stage 3 becomes 4 and sets checkAdult; stage 4 becomes 5 and leaves it false. An elder skips
    // this and is written back unchanged.
    if (stage <= kAdult)
    {
        result.stage = stage + 1;
        result.checkAdult = result.stage == kAdult;
    }
    preferences.SetInt(SlotKey("deerType", slot), result.stage);
    return result;
}

GrowResult GrowElder(SlotPreferences& preferences, int32_t slot, int32_t stage)
{
    const int32_t grown = stage <= kAdult ? kElder : stage;
    preferences.SetInt(SlotKey("deerType", slot), grown);
    return {grown, false};
}

bool ClaimAchievement(SlotPreferences& preferences, const char* key)
{
    if (preferences.GetInt(key) != 0)
        return false;
    // Stored before returning, so later calls with this key get false.
    preferences.SetInt(key, 1);
    return true;
}
} // namespace GrowthStages
