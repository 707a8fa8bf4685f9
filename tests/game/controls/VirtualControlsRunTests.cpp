// The on-screen controls' demonstration scene in the player, driven by an
// input script's touches: a finger on the button A presses it and lifting it
// releases it, a finger that lands beside it and slides on does nothing.
#include <gtest/gtest.h>

#include "tests/game/PlayerRunSupport.h"

namespace VirtualControlsRunTestsFile
{
struct VirtualControlsRun : PlayerRunSuite
{
};

TEST_F(VirtualControlsRun, TheButtonAIsPressedAndReleasedByScriptedTouches)
{
    ASSERT_TRUE(s_Built);
    // The button A's key covers x 659 to 749, y 467 to 557 (from the top)
    // of the headless 1136 x 640 view.
    const std::filesystem::path home = s_Scratch->Path() / "vcdemo";
    const std::filesystem::path script = s_Scratch->Path() / "vcdemo.input";
    std::ofstream(script) << "5 touch began 1 704 512\n12 touch ended 1\n"
                             "16 touch began 2 600 512\n18 touch moved 2 704 512\n22 touch ended 2\n";
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                                         "' -batchmode -fixed-fps 60 -frames 30 -scene vcDemo -input-script '" + script.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const size_t began = run.output.find("Press began on frame ");
    ASSERT_NE(began, std::string::npos) << run.output;
    const size_t ended = run.output.find("Press ended on frame ", began);
    ASSERT_NE(ended, std::string::npos) << run.output;
    // One press: the sliding finger did not press it again.
    EXPECT_EQ(run.output.find("Press began on frame ", began + 1), std::string::npos) << run.output;
    // Held for the seven frames the finger was down.
    const int from = std::stoi(run.output.substr(began + 21));
    const int to = std::stoi(run.output.substr(ended + 21));
    EXPECT_EQ(to - from, 7) << run.output;
    EXPECT_EQ(run.output.find("Destroying"), std::string::npos) << run.output;
}
} // namespace VirtualControlsRunTestsFile
