// One deer's life in the player, as separate player processes on the
// content the builder writes, the slot read after each: a new game; then,
// grown, a wolf that hurts the deer and kills it, after which it is born
// again as a fawn at its save point.
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Shell/UserDefaults.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/game/PlayerRunSupport.h"

namespace DeerLifeRunTestsFile
{
namespace fs = std::filesystem;

struct DeerLifeRun : PlayerRunSuite
{
    static fs::path Home() { return s_Scratch->Path() / "life"; }
    static std::string Keys() { return PrefsFile(Home()); }
    static double FloatKeyOf(const char* key)
    {
        UserDefaults keys(Keys());
        PlayerPrefsValue value;
        return keys.GetValue(key, value) ? value.real : -999.0;
    }

    // Continues the game for `frames`, the animals' dice thrown from seed 1,
    // the frame `shotFrame` (when above 0, the only one that fills pixels)
    // written to Shot(name); `moves` are the input script's lines after the
    // title's key, written as if the scene opened at once.
    static ProcessResult Continue(const std::string& name, int frames, int shotFrame, const std::string& moves = std::string())
    {
        const fs::path script = s_Scratch->Path() / (name + ".input");
        std::ofstream(script) << "30 key down space\n32 key up space\n" << AfterTitle(moves);
        std::string command = ScratchHomeEnvironment(Home()) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data + "' " +
                              (shotFrame > 0 ? "-headless" : "-batchmode") + " -fixed-fps 60 -random-seed 1 -frames " +
                              std::to_string(frames) + " -input-script '" + script.string() + "'";
        if (shotFrame > 0)
            command += " -screenshot '" + Shot(name) + "' -screenshot-frame " + std::to_string(shotFrame) + " -rasterize-screenshot-only";
        return RunCommand(command);
    }
};

// The share of the HUD's health bar that is red, on the screenshot `shot`:
// the bar lies in the top left, 6% down the screen.
double HealthBarFill(const std::string& shot)
{
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    if (!ReadFramePng(shot, pixels, width, height))
        return -1.0;
    // Rows are bottom first: the bar's row is 94% up.
    const int y = height * 94 / 100;
    int red = 0, span = 0;
    for (int x = width * 9 / 100; x < width * 36 / 100; ++x, ++span)
    {
        const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
        red += p[0] > 150 && p[1] < 90 && p[2] < 90 ? 1 : 0;
    }
    return span > 0 ? double(red) / span : -1.0;
}

TEST_F(DeerLifeRun, ANewGamesDeerIsHurtDiesAndIsBornAgain)
{
    ASSERT_TRUE(s_Built);
    // A new game: the slot is written whole, the deer a fawn at full health.
    const ProcessResult started = PlayIn(Home(), "new", "30 key down space\n32 key up space\n", AfterTitle(300), AfterTitle(298));
    ASSERT_EQ(started.exitCode, 0) << started.output;
    ASSERT_NE(started.output.find("menuManager: a new game in slot 1"), std::string::npos) << started.output;
    EXPECT_EQ(IntKeyOf(Keys(), "gameMode1"), 1);
    EXPECT_EQ(IntKeyOf(Keys(), "deerType1"), 0);
    EXPECT_EQ(IntKeyOf(Keys(), "health1"), 10);
    EXPECT_EQ(IntKeyOf(Keys(), "experience1"), 0);
    EXPECT_EQ(IntKeyOf(Keys(), "lifeEssence1"), 0);
    EXPECT_EQ(IntKeyOf(Keys(), "reincarnationType1"), 0);
    EXPECT_FLOAT_EQ(float(FloatKeyOf("hunger1")), 10.0f);
    EXPECT_FLOAT_EQ(float(FloatKeyOf("energy1")), 10.0f);
    const double fullBar = HealthBarFill(Shot("new"));
    EXPECT_GT(fullBar, 0.8) << "the HUD shows full health";

    // Grown to a young teen and put on block 2, where a wolf comes for it
    // (wolves leave fawns alone); its save point is there too.
    ASSERT_TRUE(SetIntKeys(Keys(), {{"deerType1", 1}, {"playerBlock1", 2}, {"saveBlock1", 2}}));
    ASSERT_TRUE(SetFloatKeys(Keys(), {{"playerX1", 96.0}, {"playerY1", 1.5}, {"saveX1", 96.0}, {"saveY1", 1.5}}));

    // Hurt, then killed: the wolf's bites bring the bar down (health is
    // stored only as it regenerates, which the bites keep back), and at
    // the last the deer, neither light nor dark, dies into its save point
    // through the scene that clears a form, and lives again.
    // The wolf has the deer in its sight from its start, while it is blind
    // to what enters: past its first 4 s the deer runs off to the right and
    // back, entering the sight anew.
    const ProcessResult died = Continue("died", 1500, 858, "320 key down right\n380 key up right\n380 key down left\n440 key up left\n");
    ASSERT_EQ(died.exitCode, 0) << died.output;
    const size_t death = died.output.find("playerHealth: the deer died (return to save)");
    ASSERT_NE(death, std::string::npos) << died.output;
    const double hurtBar = HealthBarFill(Shot("died"));
    EXPECT_GE(hurtBar, 0.0);
    EXPECT_LT(hurtBar, fullBar * 0.6) << "the bites show on the HUD";
    EXPECT_NE(died.output.find("/data/velko", death), std::string::npos) << "the play scene opened again\n" << died.output;
    EXPECT_EQ(died.output.find("NullReferenceException"), std::string::npos) << died.output;
    EXPECT_EQ(IntKeyOf(Keys(), "deerType1"), 0);
    EXPECT_EQ(IntKeyOf(Keys(), "health1"), 10);
    EXPECT_EQ(IntKeyOf(Keys(), "experience1"), 0);
    EXPECT_EQ(IntKeyOf(Keys(), "reincarnationType1"), 0);
    EXPECT_EQ(IntKeyOf(Keys(), "gameMode1"), 1);
    EXPECT_FLOAT_EQ(float(FloatKeyOf("hunger1")), 10.0f);
    EXPECT_FLOAT_EQ(float(FloatKeyOf("energy1")), 10.0f);
    EXPECT_EQ(IntKeyOf(Keys(), "saveBlock1"), 2) << "the save point is kept";
}
} // namespace DeerLifeRunTestsFile
