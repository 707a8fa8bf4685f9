// The game's end in the player, as separate processes on the game's
// content: a slot prepared with all six relics found and five placed, its
// world holding the relic altar's block next to the deer's save point. The
// deer walks to the altar, the last relic goes in, the screen darkens and
// the choice opens; the deer's stone is picked and chosen, and the play
// scene opens again on a finished game.
#include <string>

#include <gtest/gtest.h>

#include "tests/game/PlayerRunSupport.h"
#include "tests/game/PlayerTrace.h"

namespace EndgameRunTestsFile
{
struct EndgameRun : PlayerRunSuite
{
    static std::filesystem::path Home() { return s_Scratch->Path() / "end"; }

    static int64_t IntKey(const char* key) { return IntKeyOf(PrefsFile(Home()), key); }
};

TEST_F(EndgameRun, TheSixthRelicOnTheAltarLeadsToTheChoiceAndTheDeersStoneEndsTheGame)
{
    ASSERT_TRUE(s_Built);
    const ProcessResult first = PlayIn(Home(), "endStart", "30 key down space\n32 key up space\n", AfterTitle(120), 0);
    ASSERT_EQ(0, first.exitCode) << first.output;
    // The altar's block as block 3, next to the save point.
    ASSERT_TRUE(PlayerTrace::PutOnBlockThree(Home() / "data" / "velko" / "SaveData1.xml", "orchard-altar01(Clone)")) << first.output;
    const std::string prefs = (Home() / "config" / "velko" / "player.prefs").string();
    ASSERT_TRUE(SetIntKeys(prefs, {{"relicStage1", 6}, {"altarStage1", 5}, {"playerBlock1", 3}, {"saveBlock1", 3}}));
    ASSERT_TRUE(SetFloatKeys(prefs, {{"saveX1", 114.0}, {"saveY1", 1.08}}));

    // Continue at the save point at the block's start; run right to the
    // altar (x 18 of block 3) and stand there. The relic goes in 2.4 s after
    // the deer arrives, the end fade begins 0.6 s later and covers the
    // screen in 4.5 s; the choice takes input 8 s after it opens: left picks
    // the deer's stone, Return chooses it.
    const int arrive = 372;
    const int choose = arrive + 60 * 17;
    const std::string input =
        AfterTitle("30 key down space\n32 key up space\n300 key down right\n" + std::to_string(arrive) + " key up right\n" +
                   std::to_string(choose) + " key down left\n" + std::to_string(choose + 4) + " key up left\n" +
                   std::to_string(choose + 20) + " key down return\n" + std::to_string(choose + 24) + " key up return\n");
    const ProcessResult end = PlayIn(Home(), "end", input, AfterTitle(choose + 60 * 6), 0);
    ASSERT_EQ(0, end.exitCode) << end.output;
    EXPECT_EQ(end.output.find("NullReferenceException"), std::string::npos) << end.output;
    EXPECT_EQ(IntKey("altarStage1"), 6) << end.output;
    EXPECT_EQ(IntKey("gameFinished1"), 1) << end.output;
    EXPECT_EQ(IntKey("deerType1"), 5) << end.output;
    EXPECT_NE(IntKey("choseHuman1"), 1) << "the human was not chosen";
}
} // namespace EndgameRunTestsFile

namespace EndgameRunTestsFile
{
struct ObeliskRun : PlayerRunSuite
{
    static std::filesystem::path Home() { return s_Scratch->Path() / "obelisk"; }
    static double FloatKey(const char* key) { return FloatKeyOf(PrefsFile(Home()), key); }
};

// A soul reborn as an animal (its reincarnation type 2, carnivore, dark
// karma 40 and light 12.5) continues on block 0, where the orchard's save
// block has its obelisk at x 7. Walking into it stops the form, makes the
// dark karma the light, and the HUD fades to "returnDeer", which clears the
// reincarnation and opens the play scene again.
TEST_F(ObeliskRun, TheObeliskGivesAnAnimalBackItsDeer)
{
    ASSERT_TRUE(s_Built);
    const ProcessResult first = PlayIn(Home(), "obeliskStart", "30 key down space\n32 key up space\n", AfterTitle(120), 0);
    ASSERT_EQ(0, first.exitCode) << first.output;
    const std::string prefs = PrefsFile(Home());
    ASSERT_TRUE(SetIntKeys(prefs, {{"reincarnationType1", 2}, {"isCarnivore1", 1}, {"playerBlock1", 1}, {"saveBlock1", 0}}));
    ASSERT_TRUE(SetFloatKeys(prefs, {{"saveX1", 3.0}, {"saveY1", 1.08}, {"darkKarma1", 40.0}, {"lightKarma1", 12.5}}));

    const ProcessResult run = PlayIn(
        Home(), "obelisk", AfterTitle("30 key down space\n32 key up space\n300 key down right\n318 key up right\n"), AfterTitle(900), 0);
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;
    EXPECT_EQ(IntKeyOf(prefs, "reincarnationType1"), 0) << run.output;
    EXPECT_EQ(IntKeyOf(prefs, "isCarnivore1"), 0);
    EXPECT_NEAR(FloatKey("darkKarma1"), 12.5, 1e-4);
    EXPECT_NEAR(FloatKey("lightKarma1"), 12.5, 1e-4);
    // The play scene opened twice (its world manager logs the data folder
    // each time): the continued game, and after the return as the deer.
    size_t opened = 0;
    for (size_t at = run.output.find("/data/velko\n"); at != std::string::npos; at = run.output.find("/data/velko\n", at + 1))
        ++opened;
    EXPECT_EQ(opened, 2u) << run.output;
    // The wolf's form took the deer's place the first time.
    EXPECT_EQ(run.output.find("has no form"), std::string::npos) << run.output;
}
} // namespace EndgameRunTestsFile
