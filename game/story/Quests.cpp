/*
 * Keeps a slot's quest number, stage and flags as integers under slot keys, and decides from such
 * values who still talks and with which dialogue. The deciding functions read no preferences
 * themselves, so callers fetch the progress first and pass it in. Both dialogue choosers look at
 * canTalk before the flag.
 */
#include "game/story/Quests.h"

#include "game/menu/Journal.h"
#include "game/world/SlotKeys.h"

QuestProgress ReadQuestProgress(SlotPreferences& preferences, int32_t slot)
{
    return {preferences.GetInt(SlotKey("questNum", slot)), preferences.GetInt(SlotKey("questStage", slot))};
}

void WriteQuestProgress(SlotPreferences& preferences, int32_t slot, int32_t questId, int32_t questStage)
{
    preferences.SetInt(SlotKey("questNum", slot), questId);
    preferences.SetInt(SlotKey("questStage", slot), questStage);
}

int32_t ReadQuestFlag(SlotPreferences& preferences, int32_t slot, const std::string& flag)
{
    return preferences.GetInt(SlotKey(flag.c_str(), slot));
}

void SetQuestFlag(SlotPreferences& preferences, int32_t slot, const std::string& flag)
{
    preferences.SetInt(SlotKey(flag.c_str(), slot), 1);
}

bool QuestStepInQuestLine(const QuestProgress& progress)
{
    if (progress.num == 0)
        return true;
    // Stages count from 1: with five entries, 1 to 5 pass. The lower bound is needed because 0
    // would pass the size test.
    return progress.stage >= 1 && size_t(progress.stage) <= JournalEntries(progress.num).size();
}

bool QuestPassed(const QuestProgress& progress, int32_t questId, int32_t stage)
{
    // For quest 2, stage 3, a slot at 2/3 has not passed, while 2/4 and 3/0 have.
    return progress.num > questId || (progress.num == questId && progress.stage > stage);
}

bool QuestGiverCanTalk(const QuestProgress& progress, int32_t questId, int32_t completedStage)
{
    // Reaching the stage is enough here: with completedStage 3, a slot at 2/3 already ends quest
    // 2's talk.
    return !(progress.num > questId || (progress.num == questId && progress.stage >= completedStage));
}

bool QuestTalkerWithdrawn(const QuestProgress& progress, int32_t questId, int32_t questStage)
{
    return questId == 0 || questStage == 0 || (progress.num >= questId && progress.stage > questStage);
}

QuestDialogue QuestGiverDialogue(bool canTalk, int32_t flag, bool hasPostLines)
{
    if (!canTalk)
        return hasPostLines ? QuestDialogue::kPost : QuestDialogue::kNone;
    return flag == 1 ? QuestDialogue::kCompleted : QuestDialogue::kFirst;
}

QuestDialogue TalkerDialogue(bool canTalk, int32_t flag, bool hasPostLines)
{
    if (!canTalk)
        return hasPostLines ? QuestDialogue::kPost : QuestDialogue::kNone;
    return flag == 1 ? QuestDialogue::kPost : QuestDialogue::kFirst;
}

float FacingScale(float originalX, float targetX, float ownX)
{
    // Built from the starting scale, not the current one, so repeated calls do not flip the
    // character back and forth.
    return targetX >= ownX ? originalX : -originalX;
}
