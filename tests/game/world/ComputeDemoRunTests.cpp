// The compute demonstration in the player: the scene's compute-shader asset
// makes its kernel's program on the device, and the screen shows what the
// kernel painted: rings of red, yellow and blue around the screen's centre,
// on the scene's dark background.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/game/PlayerRunSupport.h"

namespace ComputeDemoRunTestsFile
{
struct ComputeDemoRun : PlayerRunSuite
{
};

TEST_F(ComputeDemoRun, TheScreenShowsTheKernelsRings)
{
    ASSERT_TRUE(s_Built);
    const ProcessResult run =
        RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / "compute") + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                   "' -headless -fixed-fps 60 -frames 30 -scene computeDemo -screen-size 320x180 -screenshot '" + Shot("compute") +
                   "' -screenshot-frame 30 -rasterize-screenshot-only");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("computeDemo: the kernels' asset found, 1 kernel, its program made"), std::string::npos) << run.output;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("compute"), pixels, width, height));
    auto at = [&](int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; };
    // The background in a corner.
    EXPECT_LT(int(at(2, 2)[0]) + at(2, 2)[1] + at(2, 2)[2], 120);
    // Along a line out from the centre the kernel's rings alternate: blue
    // ones (no red) and red or yellow ones (no blue).
    int blue = 0, warm = 0;
    for (int dx = 0; dx < height / 3; ++dx)
    {
        const uint8_t* p = at(width / 2 + dx, height / 2);
        blue += p[2] > 160 && p[0] < 96;
        warm += p[0] > 160 && p[2] < 96;
    }
    EXPECT_GT(blue, 2);
    EXPECT_GT(warm, 2);
}
} // namespace ComputeDemoRunTestsFile
