// The deer in the game, as a separate player process: a new game, the deer
// runs right through the generated blocks, jumps, and its condition and the
// hour of the day are in the slot's keys when the player has quit.
#include <fstream>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "tests/Support/ChildProcess.h"

TEST(DeerRun, RunsJumpsAndKeepsItsConditionInTheSlot)
{
    ScratchFolder scratch;
    const std::string data = (scratch.Path() / "Data").string();
    const ProcessResult built = RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" VELKO_CONTENT_FOLDER "' '" + data + "'");
    ASSERT_EQ(0, built.exitCode) << built.output;

    // Space on the title starts a new game; then right for 25 s with jumps.
    const std::filesystem::path input = scratch.Path() / "run.input";
    std::ofstream(input) << "30 key down space\n"
                            "32 key up space\n"
                            "90 key down right\n"
                            "300 key down space\n"
                            "310 key up space\n"
                            "900 key down space\n"
                            "905 key up space\n"
                            "1590 key up right\n";
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(scratch.Path()) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                         "' -headless -fixed-fps 60 -frames 1650 -input-script '" + input.string() + "'");
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(run.output.find("the deer died"), std::string::npos) << run.output;

    // After the quit, the stored keys: hunger fell a step every 12 s of the
    // new game's 25, health stayed full, each jump earned experience.
    UserDefaults stored((scratch.Path() / "config" / "velko" / "player.prefs").string());
    PlayerPrefsValue value;
    ASSERT_TRUE(stored.GetValue("hunger1", value));
    EXPECT_EQ(value.real, 8.0);
    ASSERT_TRUE(stored.GetValue("health1", value));
    EXPECT_EQ(value.integer, 10);
    ASSERT_TRUE(stored.GetValue("experience1", value));
    EXPECT_EQ(value.integer, 2) << "a point for each of the two jumps";
    // The scene's ten-minute day started at 8:00; 25 s later it is about 9:00.
    ASSERT_TRUE(stored.GetValue("startTime1", value));
    EXPECT_NEAR(value.real, 9.0, 0.3);
}
