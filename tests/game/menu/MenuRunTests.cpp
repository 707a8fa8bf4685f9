// The title menu and the HUD in the player, as separate player processes on
// the content the builder writes: a new game from the title, play, quit;
// the slot's panel on the next start; continuing the slot.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Support/ChildProcess.h"
#include "tests/game/PlayerRunSupport.h"

namespace
{
struct MenuRun : PlayerRunSuite
{
    // Runs the player for `frames` on the input script `input` with the
    // shared home folder; the frame `shotFrame` is written to `shot`. The
    // scripts' random numbers repeat, so the weather and the clouds behind
    // the HUD's pictures are the same in every run.
    ProcessResult Play(const std::string& name, const std::string& input, int frames, int shotFrame = 0)
    {
        return PlayIn(Home(), name, input, frames, shotFrame, 7);
    }

    static std::filesystem::path Home() { return s_Scratch->Path(); }
};

int32_t IntKey(UserDefaults& keys, const char* key)
{
    PlayerPrefsValue value;
    return keys.GetValue(key, value) ? value.integer : -999;
}

size_t WorldLines(const std::filesystem::path& path)
{
    std::ifstream file(path);
    size_t lines = 0;
    for (std::string line; std::getline(file, line);)
        lines += line.rfind("<lastEndPosition>", 0) == 0 ? 0 : 1;
    return lines;
}


TEST_F(MenuRun, NewGameSaveRestartAndContinue)
{
    ASSERT_TRUE(s_Built);
    // A fresh player: no preferences or saved worlds of a test run before.
    std::filesystem::remove_all(Home() / "config");
    std::filesystem::remove_all(Home() / "data");
    // Space on the title starts a new game in slot 1; the deer runs right
    // over the brook (a jump at the gap) onto the next blocks; "1" shows the
    // item bar just before the HUD's picture is taken.
    const ProcessResult first = Play("first",
                                     AfterTitle("30 key down space\n32 key up space\n90 key down right\n450 key down space\n462 key up space\n"
                                                "690 key up right\n700 key down 1\n702 key up 1\n"),
                                     AfterTitle(760), AfterTitle(720));
    ASSERT_EQ(0, first.exitCode) << first.output;
    EXPECT_NE(first.output.find("menuManager: the title menu is open"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("file not found"), std::string::npos);
    EXPECT_NE(first.output.find("menuManager: a new game in slot 1"), std::string::npos);
    EXPECT_EQ(first.output.find("NullReferenceException"), std::string::npos) << first.output;
    {
        UserDefaults keys((Home() / "config" / "velko" / "player.prefs").string());
        EXPECT_EQ(IntKey(keys, "saveNum"), 1);
        EXPECT_EQ(IntKey(keys, "gameMode1"), 1);
        EXPECT_EQ(IntKey(keys, "firstTimeLoaded"), 1);
        EXPECT_GE(IntKey(keys, "playerBlock1"), 1);
    }
    const size_t worldLines = WorldLines(Home() / "data" / "velko" / "SaveData1.xml");
    EXPECT_GT(worldLines, 3u);

    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("first"), pixels, width, height));
    // The deer's bars (top left), karma (top middle) and the item bar.
    ExpectMatchesGolden(Keep(pixels, width, height, {{0.0f, 0.82f, 0.36f, 1.0f}, {0.36f, 0.88f, 0.64f, 1.0f}, {0.25f, 0.0f, 0.75f, 0.13f}}),
                        width, height, "hud", 12, width * height / 200);

    // The next start: Return opens the slot row for Continue; slot 1 shows
    // the game, the other two are empty.
    const ProcessResult title = Play("title", "10 key down return\n12 key up return\n", 40, 30);
    ASSERT_EQ(0, title.exitCode) << title.output;
    ASSERT_TRUE(ReadFramePng(Shot("title"), pixels, width, height));
    // The texts' glyphs may differ a little from run to run; the panels,
    // the pictures and the layout may not.
    ExpectMatchesGolden(pixels, width, height, "title_menu", 12, width * height / 100);
    // New Game on slot 1 asks first, in the mode choice's place, the answer
    // that keeps the save focused; the run ends there with the slot as it was.
    const ProcessResult confirm =
        Play("title-confirm", "10 key down down\n12 key up down\n20 key down return\n22 key up return\n30 key down return\n32 key up return\n",
             60, 50);
    ASSERT_EQ(0, confirm.exitCode) << confirm.output;
    EXPECT_NE(confirm.output.find("menuManager: asked: Save 1 holds a saved game. Start a new game over it?"), std::string::npos)
        << confirm.output;
    EXPECT_EQ(confirm.output.find("a new game in slot"), std::string::npos);
    ASSERT_TRUE(ReadFramePng(Shot("title-confirm"), pixels, width, height));
    ExpectMatchesGolden(pixels, width, height, "title_confirm", 12, width * height / 100);

    // Space continues the slot: the world file is kept, not reset.
    const ProcessResult again = Play("again", "30 key down space\n32 key up space\n", AfterTitle(120));
    ASSERT_EQ(0, again.exitCode) << again.output;
    EXPECT_NE(again.output.find("menuManager: continuing slot 1"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("a new game in slot"), std::string::npos);
    EXPECT_GE(WorldLines(Home() / "data" / "velko" / "SaveData1.xml"), worldLines);
}
TEST_F(MenuRun, InventoryScreenWithStacksPowersAndSkills)
{
    ASSERT_TRUE(s_Built);
    // A game in slot 1 (new, or the one an earlier test left), then a yearling
    // on its first block
    // with a few stacks, a dark and a light power and two skills.
    const ProcessResult first = Play("inventoryStart", "30 key down space\n32 key up space\n", AfterTitle(120));
    ASSERT_EQ(0, first.exitCode) << first.output;
    ASSERT_TRUE(SetIntKeys((Home() / "config" / "velko" / "player.prefs").string(), {
            {"slot1Id1", 2},  {"slot1Amount1", 5}, {"slot2Id1", 12},        {"slot2Amount1", 1},        {"slot7Id1", 19},
            {"slot7Amount1", 3}, {"assign1Id1", 5}, {"assign1Amount1", 2}, {"assign2Id1", 106},        {"assign2Amount1", 1},
            {"darkPowerRank1", 1}, {"lightPowerRank1", 1}, {"deerType1", 1}, {"jumpPower1", 1}, {"dashPower1", 1},
            {"playerBlock1", 1}, {"days1", 3}
    }));
    // Continue, wait out the screen's lock, open it with "i" and move the
    // selector from the Clover to the Falcon Egg, whose description shows.
    const ProcessResult shown = Play("inventory",
                                     AfterTitle("30 key down space\n32 key up space\n360 key down i\n362 key up i\n370 key down right\n"
                                                "372 key up right\n"),
                                     AfterTitle(400), AfterTitle(390));
    ASSERT_EQ(0, shown.exitCode) << shown.output;
    EXPECT_EQ(shown.output.find("NullReferenceException"), std::string::npos) << shown.output;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("inventory"), pixels, width, height));
    // The page only: the world shows around it.
    ExpectMatchesGolden(Keep(pixels, width, height, {{0.125f, 0.04f, 0.935f, 0.96f}}), width, height, "inventory", 12, width * height / 200);
}
} // namespace
