// The game's end in the player, as separate processes on the game's
// content: a slot prepared with all six relics found and five placed, its
// world holding the relic altar's block next to the deer's save point. The
// deer walks to the altar, the last relic goes in, the screen darkens and
// the choice opens; the deer's stone is picked and chosen, and the play
// scene opens again on a finished game.
#include <string>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "tests/game/PlayerRunSupport.h"
#include "tests/game/PlayerTrace.h"

namespace EndgameRunTestsFile
{
struct EndgameRun : PlayerRunSuite
{
    static std::filesystem::path Home() { return s_Scratch->Path() / "end"; }

    static int64_t IntKey(const char* key)
    {
        UserDefaults keys((Home() / "config" / "velko" / "player.prefs").string());
        PlayerPrefsValue value;
        return keys.GetValue(key, value) ? value.integer : -999;
    }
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
    const std::string input = AfterTitle("30 key down space\n32 key up space\n300 key down right\n" + std::to_string(arrive) +
                                         " key up right\n" + std::to_string(choose) + " key down left\n" + std::to_string(choose + 4) +
                                         " key up left\n" + std::to_string(choose + 20) + " key down return\n" +
                                         std::to_string(choose + 24) + " key up return\n");
    const ProcessResult end = PlayIn(Home(), "end", input, AfterTitle(choose + 60 * 6), 0);
    ASSERT_EQ(0, end.exitCode) << end.output;
    EXPECT_EQ(end.output.find("NullReferenceException"), std::string::npos) << end.output;
    EXPECT_EQ(IntKey("altarStage1"), 6) << end.output;
    EXPECT_EQ(IntKey("gameFinished1"), 1) << end.output;
    EXPECT_EQ(IntKey("deerType1"), 5) << end.output;
    EXPECT_NE(IntKey("choseHuman1"), 1) << "the human was not chosen";
}
} // namespace EndgameRunTestsFile
