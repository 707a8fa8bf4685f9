// A quest in the player, on the content the builder writes: a new game's
// deer talks to the old hermit and takes his quest; with the monocle found
// (the slot prepared as its pickup leaves it) the next start continues the
// slot, the hermit's thanks end the quest and his reward lies at his feet.
#include <gtest/gtest.h>

#include "tests/game/PlayerRunSupport.h"

namespace
{
struct QuestRun : PlayerRunSuite
{
    ProcessResult Play(const std::string& name, const std::string& input, int frames, int shotFrame = 0)
    {
        return PlayIn(s_Scratch->Path(), name, input, frames, shotFrame);
    }

    static std::string Prefs() { return (s_Scratch->Path() / "config" / "velko" / "player.prefs").string(); }

    static int64_t IntKey(const char* key)
    {
        UserDefaults keys(Prefs());
        PlayerPrefsValue value;
        return keys.GetValue(key, value) ? value.integer : -999;
    }
};

TEST_F(QuestRun, TheHermitsQuestFromFirstWordsToReward)
{
    ASSERT_TRUE(s_Built);
    // A new game; right to the hermit (x 20), down to talk; his five lines
    // are typed a letter a frame; down again ends the conversation.
    const ProcessResult first = Play("first",
                                     AfterTitle("30 key down space\n32 key up space\n90 key down right\n382 key up right\n"
                                                "412 key down down\n414 key up down\n780 key down down\n782 key up down\n"),
                                     AfterTitle(800), AfterTitle(560));
    ASSERT_EQ(0, first.exitCode) << first.output;
    EXPECT_EQ(first.output.find("NullReferenceException"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("no dialogueBox"), std::string::npos) << first.output;
    EXPECT_EQ(IntKey("questNum1"), 2);
    EXPECT_EQ(IntKey("questStage1"), 1);
    EXPECT_EQ(IntKey("monocle1"), 0) << "the flag is the monocle's to set";

    // The monocle found, as its pickup leaves the slot; the slot holds a
    // game once its deer has been past block 0.
    ASSERT_TRUE(SetIntKeys(Prefs(), {{"monocle1", 1}, {"questStage1", 2}, {"playerBlock1", 1}}));
    // Continue: the deer is back at its save point beside the hermit. His
    // thanks are two pages; two presses turn the first and end the second.
    const ProcessResult thanks = Play("thanks",
                                      AfterTitle("30 key down space\n32 key up space\n300 key down down\n302 key up down\n"
                                                 "640 key down down\n642 key up down\n720 key down down\n722 key up down\n"),
                                      AfterTitle(760));
    ASSERT_EQ(0, thanks.exitCode) << thanks.output;
    EXPECT_NE(thanks.output.find("menuManager: continuing slot 1"), std::string::npos) << thanks.output;
    EXPECT_EQ(thanks.output.find("NullReferenceException"), std::string::npos) << thanks.output;
    EXPECT_EQ(IntKey("questNum1"), 2);
    EXPECT_EQ(IntKey("questStage1"), 3);

    // Once more, the slot kept: the quest has moved on, the hermit only
    // points the way and the keys stay.
    ASSERT_TRUE(SetIntKeys(Prefs(), {{"playerBlock1", 1}}));
    const ProcessResult after = Play("after",
                                     AfterTitle("30 key down space\n32 key up space\n300 key down down\n302 key up down\n"
                                                "420 key down down\n422 key up down\n"),
                                     AfterTitle(460));
    ASSERT_EQ(0, after.exitCode) << after.output;
    EXPECT_EQ(IntKey("questNum1"), 2);
    EXPECT_EQ(IntKey("questStage1"), 3);
}
} // namespace
