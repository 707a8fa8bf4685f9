// The demonstration scenes of the on-screen controls and of the actor kit in
// the player, driven by an input script's touches: a finger on the button A
// presses it and lifting it releases it, a finger that lands beside it and
// slides on does nothing; the kit's platform player runs by the stick, jumps
// the patrolling wolf by the "Jump" button, eats the berries, opens the
// switch and meets the spikes; the twin-stick scene's controller reads the
// two joysticks its fields hold.
#include <gtest/gtest.h>

#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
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
// The controller's fields hold the two joystick components of the scene:
// the move stick pushed right carries the ship (orange, at the middle of the
// view when still) to the right.
TEST_F(VirtualControlsRun, TheTwinStickControllerMovesTheShipByTheSticksItHolds)
{
    ASSERT_TRUE(s_Built);
    const std::filesystem::path home = s_Scratch->Path() / "vctwinstick";
    const std::filesystem::path script = s_Scratch->Path() / "vctwinstick.input";
    // The move knob at 159, 486 (from the top) pushed right, the aim knob at
    // 977, 486 pushed up.
    std::ofstream(script) << "5 touch began 0 159 486\n8 touch moved 0 209 486\n10 touch began 1 977 486\n12 touch moved 1 977 436\n";
    const std::string shot = Shot("vctwinstick");
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                                         "' -headless -fixed-fps 60 -frames 60 -scene vcTwinStick -input-script '" + script.string() +
                                         "' -screenshot '" + shot + "' -screenshot-frame 50 -rasterize-screenshot-only");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Please assign both"), std::string::npos) << run.output;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(shot, pixels, width, height));
    double sumX = 0.0;
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            if (p[0] > 180 && p[1] > 80 && p[1] < 170 && p[2] < 90)
            {
                sumX += x;
                ++count;
            }
        }
    ASSERT_GT(count, 50) << "the ship is in view";
    EXPECT_GT(sumX / count, width * 0.5 + 100.0) << "the ship moved right";
}
} // namespace VirtualControlsRunTestsFile
