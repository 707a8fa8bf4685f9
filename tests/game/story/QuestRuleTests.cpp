/*
 * Tables pin down the quest rules as plain functions of stored progress, a pair of quest number
 * and stage. That pair decides whether a giver may talk, whether a talker is withdrawn and whether
 * a quest is passed; the flag and the presence of post lines then choose the dialogue. The last
 * test covers how progress and flags are laid out in a slot's keys.
 */
#include <gtest/gtest.h>

#include "game/story/Quests.h"
#include "tests/game/world/WorldTestSupport.h"

namespace QuestRuleTestsFile
{
TEST(QuestRules, WhoMayStillTalkAndWhatIsPassed)
{
    // The quest number is compared before the stage for givers, so {2, 9} still lets quest 3 be
    // given. A talker is withdrawn only when the stage also lies beyond its own: {4, 1} has passed
    // quest 3 but leaves the talker in place, while {4, 3} withdraws it.
    const struct
    {
        QuestProgress progress;
        int32_t questId, stage, flag;
        bool giverTalks, talkerWithdrawn, passed;
    } cases[] = {
        // quest 3, completed at stage 2 (talker and items at stage 2)
        {{0, 0}, 3, 2, 0, true, false, false},
        {{3, 1}, 3, 2, 0, true, false, false},
        {{3, 2}, 3, 2, 0, false, false, false},
        {{3, 3}, 3, 2, 0, false, true, true},
        {{4, 1}, 3, 2, 0, false, false, true},
        {{4, 3}, 3, 2, 0, false, true, true},
        {{2, 9}, 3, 2, 0, true, false, false},
        {{3, 1}, 3, 2, 1, true, false, false},
        {{0, 0}, 3, 2, 1, true, false, false},
        // an unset quest or stage withdraws a talker
        {{0, 0}, 0, 2, 0, true, true, false},
        {{0, 0}, 3, 0, 0, true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.progress.num << "," << c.progress.stage << " quest " << c.questId << " stage " << c.stage);
        EXPECT_EQ(QuestGiverCanTalk(c.progress, c.questId, c.stage), c.giverTalks) << "flag " << c.flag;
        EXPECT_EQ(QuestTalkerWithdrawn(c.progress, c.questId, c.stage), c.talkerWithdrawn);
        EXPECT_EQ(QuestPassed(c.progress, c.questId, c.stage), c.passed);
    }
}

TEST(QuestRules, WhichDialogueACharacterSpeaks)
{
    using D = QuestDialogue;
    // Only flag 1 means delivered; 2 still gives the first dialogue. At flag 1 a giver speaks its
    // completed lines and a talker its post lines, even when it has none. Once talking is over,
    // missing post lines mean no dialogue.
    const struct
    {
        bool canTalk;
        int32_t flag;
        bool postLines;
        D giver, talker;
    } cases[] = {
        {true, 0, true, D::kFirst, D::kFirst},     {true, 1, true, D::kCompleted, D::kPost}, {true, 1, false, D::kCompleted, D::kPost},
        {false, 0, true, D::kPost, D::kPost},      {false, 1, false, D::kNone, D::kNone},    {true, 2, false, D::kFirst, D::kFirst},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(QuestGiverDialogue(c.canTalk, c.flag, c.postLines), c.giver) << c.canTalk << c.flag << c.postLines;
        EXPECT_EQ(TalkerDialogue(c.canTalk, c.flag, c.postLines), c.talker) << c.canTalk << c.flag << c.postLines;
    }
}

TEST(QuestRules, ProgressIsAPairOfSlotKeysAndFlagsAreSlotKeys)
{
    MemoryPreferences keys;
    WriteQuestProgress(keys, 2, 5, 1);
    EXPECT_EQ(keys.ints["questNum2"], 5);
    EXPECT_EQ(keys.ints["questStage2"], 1);
    EXPECT_EQ(ReadQuestProgress(keys, 2).num, 5);
    // Slot 1 was never written, so it reads as quest 0 and does not pick up slot 2's values.
    EXPECT_EQ(ReadQuestProgress(keys, 1).num, 0);
    SetQuestFlag(keys, 2, "witchHazel");
    EXPECT_EQ(keys.ints["witchHazel2"], 1);
    EXPECT_EQ(ReadQuestFlag(keys, 2, "witchHazel"), 1);
    // An empty flag name is the slot number alone.
    SetQuestFlag(keys, 3, "");
    EXPECT_EQ(keys.ints["3"], 1);
    // Equal positions keep the positive scale; only a smaller second argument turns the figure
    // round.
    EXPECT_EQ(FacingScale(1.5f, 10.0f, 10.0f), 1.5f);
    EXPECT_EQ(FacingScale(1.5f, 9.0f, 10.0f), -1.5f);
}
} // namespace QuestRuleTestsFile
