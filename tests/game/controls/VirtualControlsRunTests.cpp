// The demonstration scenes of the on-screen controls and of the actor kit in
// the player, driven by an input script's touches: a finger on the button A
// presses it and lifting it releases it, a finger that lands beside it and
// slides on does nothing; the kit's platform player runs by the stick, jumps
// the patrolling wolf by the "Jump" button, eats the berries, opens the
// switch and meets the spikes.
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
    // The scene's labels take the skin the built-in resource file holds, not
    // the one made in code for a file without it.
    EXPECT_EQ(run.output.find("holds no GUI skin"), std::string::npos) << run.output;
}
TEST_F(VirtualControlsRun, TheActorKitsPlayerRunsJumpsTheWolfAndMeetsTheSpikes)
{
    ASSERT_TRUE(s_Built);
    const std::filesystem::path home = s_Scratch->Path() / "actordemo";
    const std::filesystem::path script = s_Scratch->Path() / "actordemo.input";
    // The stick's knob pushed right and held; the "Jump" button as the wolf comes near.
    std::ofstream(script) << "5 touch began 0 159 486\n8 touch moved 0 209 486\n60 touch began 1 1022 512\n70 touch ended 1\n";
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                                         "' -batchmode -fixed-fps 60 -frames 300 -scene actorDemo -input-script '" + script.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The spikes take the player's life once: the slot records it.
    const size_t hit = run.output.find("spike hit is: 0");
    ASSERT_NE(hit, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("spike hit is:", hit + 1), std::string::npos) << run.output;
    EXPECT_EQ(IntKeyOf(PrefsFile(home), "killedInSpikes0"), 1);
    EXPECT_EQ(run.output.find("The referenced script on this Behaviour is missing!"), std::string::npos) << run.output;
}
} // namespace VirtualControlsRunTestsFile
