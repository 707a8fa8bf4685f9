// A quest in the player, on the content the builder writes: a new game's
// deer talks to the old hermit and takes his quest; with the monocle found
// (the slot prepared as its pickup leaves it) the next start continues the
// slot, the hermit's thanks end the quest and his reward lies at his feet.
#include <gtest/gtest.h>

#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/game/PlayerRunSupport.h"

namespace
{
struct QuestRun : PlayerRunSuite
{
    ProcessResult Play(const std::string& name, const std::string& input, int frames, int shotFrame = 0)
    {
        return PlayIn(s_Scratch->Path(), name, input, frames, shotFrame);
    }

    static std::string Prefs(const char* home = "") { return PrefsFile(s_Scratch->Path() / home); }
    static int64_t IntKey(const char* key) { return IntKeyOf(Prefs(), key); }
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
// The journal of a slot at quest 3, stage 1: the three quests reached,
// newest on top, and the first entry of the current one.
TEST_F(QuestRun, TheJournalListsTheQuestsReachedNewestOnTop)
{
    ASSERT_TRUE(s_Built);
    const std::filesystem::path home = s_Scratch->Path() / "journal";
    const ProcessResult start = PlayIn(home, "journalStart", "30 key down space\n32 key up space\n", AfterTitle(120), 0);
    ASSERT_EQ(0, start.exitCode) << start.output;
    ASSERT_TRUE(SetIntKeys(Prefs("journal"), {{"questNum1", 3}, {"questStage1", 1}, {"playerBlock1", 1}}));
    // Continue, open the inventory, from the first item left to the skills,
    // up to the book, and open it.
    const ProcessResult shown = PlayIn(home, "journal",
                                       AfterTitle("30 key down space\n32 key up space\n360 key down i\n362 key up i\n370 key down left\n"
                                                  "372 key up left\n380 key down up\n382 key up up\n390 key down return\n"
                                                  "392 key up return\n"),
                                       AfterTitle(420), AfterTitle(415));
    ASSERT_EQ(0, shown.exitCode) << shown.output;
    EXPECT_EQ(shown.output.find("NullReferenceException"), std::string::npos) << shown.output;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("journal"), pixels, width, height));
    ExpectMatchesGolden(Keep(pixels, width, height, {{0.07f, 0.05f, 0.93f, 0.95f}}), width, height, "journal", 12, width * height / 200);
}

// The title's options: down twice to Options, Return opens the panel; the
// press that opened it changes nothing, and the panel shows the keys of a
// first start (every effect off, the volume full).
TEST_F(QuestRun, TheOptionsPanelShowsTheStoredChoices)
{
    ASSERT_TRUE(s_Built);
    const std::filesystem::path home = s_Scratch->Path() / "options";
    const ProcessResult shown = PlayIn(home, "options",
                                       "40 key down down\n42 key up down\n50 key down down\n52 key up down\n60 key down return\n"
                                       "62 key up return\n",
                                       100, 95);
    ASSERT_EQ(0, shown.exitCode) << shown.output;
    {
        UserDefaults keys(Prefs("options"));
        PlayerPrefsValue value;
        ASSERT_TRUE(keys.GetValue("sunshaftSet", value));
        EXPECT_EQ(value.integer, 1) << "the opening press does not tick the first row";
        ASSERT_TRUE(keys.GetValue("volumeSet", value));
        EXPECT_FLOAT_EQ(float(value.real), 0.225f);
    }
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("options"), pixels, width, height));
    ExpectMatchesGolden(Keep(pixels, width, height, {{0.25f, 0.1f, 0.75f, 0.9f}}), width, height, "options", 12, width * height / 200);
}
} // namespace
