#include "game/menu/SlotSummary.h"

#include <cmath>

#include "game/world/SlotKeys.h"

namespace
{
const char* const kLifeStages[] = {"Fawn", "Young Teen", "Teen", "Young Adult", "Adult", "Elder"};
// The quests that make a life complete.
constexpr double kQuestCount = 13.0;
} // namespace

SlotCondition DescribeSlotCondition(SlotPreferences& preferences, int32_t slot, SlotWorld world)
{
    SlotCondition condition;
    const bool worldHoldsMore = world == SlotWorld::kGrown;
    const std::string blockKey = SlotKey("playerBlock", slot);
    // An absent key reads 0: a fresh install holds no game. A stored 0 is
    // a game: the world's first block is block 0, so a deer still on it
    // stores 0, and reading that as Empty let a new game replace the game
    // unasked.
    const bool hasBlock = preferences.HasKey(blockKey);
    const bool entered = hasBlock && preferences.GetInt(blockKey) >= 0;
    // No block entered as a new game writes it, not an older value the
    // damage left from the backup.
    const bool fresh = hasBlock && !entered && !preferences.KeyLost(blockKey);
    const bool human = preferences.GetInt(SlotKey("choseHuman", slot)) == 1;
    condition.game = entered && !human;
    condition.olderThanWorld = fresh && !human && worldHoldsMore;
    const bool lost = (preferences.SlotUnreadable(slot) && (world != SlotWorld::kNone || SlotHasAnyKey(preferences, slot))) ||
                      (!hasBlock && worldHoldsMore);
    condition.unreadable = lost || condition.olderThanWorld;
    condition.worldOnly = condition.unreadable && !condition.game && worldHoldsMore;
    condition.holdsAnything = condition.game || condition.unreadable || worldHoldsMore;
    return condition;
}

SlotSummary DescribeSaveSlot(SlotPreferences& preferences, int32_t slot, const std::string& panelName, const SlotCondition& condition)
{
    SlotSummary summary;
    summary.unreadable = condition.unreadable;
    if (!condition.game)
    {
        summary.name = summary.unreadable ? panelName : "Empty";
        summary.growth = std::string();
        summary.mode = std::string();
        if (summary.unreadable)
            summary.progress = kUnreadableSlotText;
        return summary;
    }
    summary.empty = false;
    summary.name = panelName;

    const int32_t deerType = preferences.GetInt(SlotKey("deerType", slot));
    if (deerType >= 0 && deerType < int32_t(std::size(kLifeStages)))
    {
        summary.growth = kLifeStages[deerType];
        summary.lifeStage = deerType;
    }

    if (preferences.GetInt(SlotKey("gameFinished", slot)) != 0)
        summary.progress = "100% Complete";
    else
    {
        const int32_t quests = preferences.GetInt(SlotKey("questNum", slot)) - 1;
        const double percent = quests < 0 ? 0.0 : double(quests) / kQuestCount * 100.0;
        summary.progress = std::to_string(int64_t(std::lround(percent))) + "% Complete";
    }
    if (summary.unreadable)
        summary.progress = kUnreadableSlotText;

    const int32_t days = preferences.GetInt(SlotKey("days", slot));
    summary.days = std::to_string(days) + (days == 1 ? " Day" : " Days");

    const int32_t mode = preferences.GetInt(SlotKey("gameMode", slot));
    if (mode == 1)
        summary.mode = "Normal Mode";
    else if (mode == 0)
        summary.mode = "Hardcore Mode";
    return summary;
}
