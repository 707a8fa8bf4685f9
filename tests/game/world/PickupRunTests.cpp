// Pickups and the deaths' cutscenes in the player, as separate player
// processes on the content the builder writes: a new game's deer runs
// through the clover that pops out on block 0 and the clover is in the
// inventory; a deer starving with mostly light karma dies into the death
// scene, one with mostly dark karma and a kill on record into the
// punishment, and both scenes lead back to the play scene.
#include <fstream>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Support/ChildProcess.h"
#include "tests/game/PlayerRunSupport.h"

namespace PickupRunTestsFile
{
struct PickupRun : PlayerRunSuite
{
    // Runs the player in its own home `name` for `frames` on `input`, both
    // counted as if the title opened the game at once; the frame
    // `shotFrame` is written to Shot(name).
    ProcessResult Play(const std::string& name, const std::string& input, int frames, int shotFrame = 0)
    {
        return PlayIn(Home(name), name, AfterTitle(input), AfterTitle(frames), shotFrame > 0 ? AfterTitle(shotFrame) : 0);
    }

    static std::filesystem::path Home(const std::string& name) { return s_Scratch->Path() / name; }
    static std::string Keys(const std::string& name) { return (Home(name) / "config" / "velko" / "player.prefs").string(); }

    // A game in slot 1 whose deer has one point of health and nothing to
    // eat, with the given karma and last kill: it dies about ten seconds
    // into the play scene.
    void StarvingGame(const std::string& name, double light, double dark, int64_t lastKill)
    {
        const ProcessResult first = Play(name, "30 key down space\n32 key up space\n", 120);
        ASSERT_EQ(0, first.exitCode) << first.output;
        UserDefaults keys(Keys(name));
        auto integer = [&keys](const char* key, int64_t number)
        {
            PlayerPrefsValue value;
            value.typeCode = "q";
            value.integer = number;
            keys.SetValue(key, value);
        };
        auto real = [&keys](const char* key, double number)
        {
            PlayerPrefsValue value;
            value.typeCode = "f";
            value.real = number;
            keys.SetValue(key, value);
        };
        integer("playerBlock1", 1);
        integer("health1", 1);
        real("hunger1", 0.0);
        real("lightKarma1", light);
        real("darkKarma1", dark);
        integer("lastKill1", lastKill);
        ASSERT_TRUE(keys.Synchronize());
    }
};

// The red and blue of a screenshot, summed over its pixels.
struct ShotColour
{
    uint64_t red = 0;
    uint64_t blue = 0;
    uint64_t pixels = 0;
};

ShotColour SumColour(const std::string& shot)
{
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ShotColour sum;
    if (!ReadFramePng(shot, pixels, width, height))
        return sum;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        sum.red += pixels[i];
        sum.blue += pixels[i + 2];
    }
    sum.pixels = pixels.size() / 4;
    return sum;
}

void ExpectCleanRun(const ProcessResult& run)
{
    EXPECT_EQ(run.output.find("The referenced script on this Behaviour is missing!"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no gameplay camera"), std::string::npos) << run.output;
}

TEST_F(PickupRun, TheDeerRunsThroughTheCloverAndItIsInTheInventory)
{
    ASSERT_TRUE(s_Built);
    // A new game; the fawn runs right from x 2 at about frame 296 and takes
    // the clover (about x 10) some 40 frames later.
    const ProcessResult run = Play("clover", "30 key down space\n32 key up space\n90 key down right\n470 key up right\n", 480);
    ASSERT_EQ(0, run.exitCode) << run.output;
    ExpectCleanRun(run);
    UserDefaults keys(Keys("clover"));
    PlayerPrefsValue value;
    ASSERT_TRUE(keys.GetValue("slot1Id1", value));
    EXPECT_EQ(value.integer, 2) << "the clover";
    ASSERT_TRUE(keys.GetValue("slot1Amount1", value));
    EXPECT_EQ(value.integer, 1);

    // The notice's glide is checked by its rules; when it shows on screen
    // depends on how many frames the play scene takes to load.
}

TEST_F(PickupRun, ALightSoulDiesIntoTheDeathSceneAndLivesAgain)
{
    ASSERT_TRUE(s_Built);
    ASSERT_NO_FATAL_FAILURE(StarvingGame("light", 9.0, 1.0, 0));
    // Continue; the deer starves about 10 s in, the cover darkens for 4.5 s,
    // and the death scene shows; space skips it after a look, while the
    // silhouette still stands.
    const ProcessResult run = Play("light", "30 key down space\n32 key up space\n1010 key down space\n1012 key up space\n", 1400, 1000);
    ASSERT_EQ(0, run.exitCode) << run.output;
    ExpectCleanRun(run);
    const size_t died = run.output.find("playerHealth: the deer died (death scene)");
    ASSERT_NE(died, std::string::npos) << run.output;
    // The play scene opens again: its world file manager names the slot's
    // folder as it wakes.
    EXPECT_NE(run.output.find("/data/velko", died), std::string::npos) << run.output;

    // The death scene's night sky: dark and blue.
    const ShotColour shot = SumColour(Shot("light"));
    ASSERT_GT(shot.pixels, 0u);
    EXPECT_GT(shot.blue, shot.red + shot.red / 2) << "not the night sky";
    EXPECT_LT(shot.blue / shot.pixels, 140u);
}

TEST_F(PickupRun, ADarkSoulWithAKillIsPunishedAndComesBackAsThatAnimal)
{
    ASSERT_TRUE(s_Built);
    ASSERT_NO_FATAL_FAILURE(StarvingGame("dark", 1.0, 9.0, 2));
    const ProcessResult run = Play("dark", "30 key down space\n32 key up space\n1010 key down space\n1012 key up space\n", 1400, 1000);
    ASSERT_EQ(0, run.exitCode) << run.output;
    ExpectCleanRun(run);
    const size_t died = run.output.find("playerHealth: the deer died (punish)");
    ASSERT_NE(died, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("/data/velko", died), std::string::npos) << run.output;
    UserDefaults keys(Keys("dark"));
    PlayerPrefsValue value;
    ASSERT_TRUE(keys.GetValue("reincarnationType1", value));
    EXPECT_EQ(value.integer, 2);

    // The punishment's red dusk.
    const ShotColour shot = SumColour(Shot("dark"));
    ASSERT_GT(shot.pixels, 0u);
    EXPECT_GT(shot.red, 2 * shot.blue) << "not the red dusk";
}
} // namespace PickupRunTestsFile
