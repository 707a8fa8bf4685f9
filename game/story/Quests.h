#pragma once

#include <cstdint>
#include <string>

class SlotPreferences;

// Quest progress: the slot's pair "questNum" and "questStage", always
// written together (the number first), and per-slot flags named by the
// content (1 obtained or done, 0 not yet).
struct QuestProgress
{
    int32_t num = 0;
    int32_t stage = 0;
};

QuestProgress ReadQuestProgress(SlotPreferences& preferences, int32_t slot);
void WriteQuestProgress(SlotPreferences& preferences, int32_t slot, int32_t questId, int32_t questStage);
int32_t ReadQuestFlag(SlotPreferences& preferences, int32_t slot, const std::string& flag);
void SetQuestFlag(SlotPreferences& preferences, int32_t slot, const std::string& flag);

// A step the quests write: before the first quest (number 0), or quest 1
// to 14 at a stage its diary has an entry for.
bool QuestStepInQuestLine(const QuestProgress& progress);

// The slot has gone past stage `stage` of quest `questId`: a later quest,
// or the same quest at a higher stage. Items, triggers and the witch go.
bool QuestPassed(const QuestProgress& progress, int32_t questId, int32_t stage);

// A quest giver still gives its first or completed dialogue until the slot
// reaches its completed stage. A delivered item (flag 1) alone does not end
// it: a game saved between the delivery and the return would lose the
// reward and the completed stage.
bool QuestGiverCanTalk(const QuestProgress& progress, int32_t questId, int32_t completedStage);

// A talking character of a questline whose quest or stage is unset, or
// whose stage the slot has passed, keeps its item and speaks only its post
// dialogue.
bool QuestTalkerWithdrawn(const QuestProgress& progress, int32_t questId, int32_t questStage);

// Which dialogue a character sends when asked to talk.
enum class QuestDialogue
{
    kNone,
    kFirst,
    kCompleted,
    kPost,
};

// A quest giver: the post dialogue once it cannot talk (none without
// lines); otherwise the first dialogue, or the completed one once the flag
// is set.
QuestDialogue QuestGiverDialogue(bool canTalk, int32_t flag, bool hasPostLines);

// A talking character: the post dialogue once its item was collected or it
// cannot talk (none without lines), otherwise its dialogue.
QuestDialogue TalkerDialogue(bool canTalk, int32_t flag, bool hasPostLines);

// The character faces a target at or right of it with its starting scale.
float FacingScale(float originalX, float targetX, float ownX);
