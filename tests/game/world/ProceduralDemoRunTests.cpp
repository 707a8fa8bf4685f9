// The procedural demonstration in the player: the load waits for the stone
// material's first textures, which the texture generator makes on its
// worker and the material writes to the output cache; a second run with the
// same cache folder reads them from there and shows the same picture: moss
// green stone on the left, its normal map (mostly blue) on the right.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/game/PlayerRunSupport.h"

namespace ProceduralDemoRunTestsFile
{
struct ProceduralDemoRun : PlayerRunSuite
{
};

TEST_F(ProceduralDemoRun, TheSecondRunTakesTheFirstRunsTexturesFromTheOutputCache)
{
    ASSERT_TRUE(s_Built);
    const std::string cache = (s_Scratch->Path() / "procedural-cache").string();
    // The first run must find no cache, whatever ran before.
    std::filesystem::remove_all(cache);
    std::vector<uint8_t> pictures[2];
    const char* const expected[2] = {"proceduralDemo: the first textures generated and written to the output cache",
                                     "proceduralDemo: the first textures read from the output cache"};
    for (int run = 0; run < 2; ++run)
    {
        const std::string shot = Shot("procedural" + std::to_string(run));
        const ProcessResult result =
            RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / "procedural") + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                       "' -cachePath '" + cache + "' -headless -fixed-fps 60 -frames 12 -scene proceduralDemo -screen-size 320x180 -screenshot '" +
                       shot + "' -screenshot-frame 10 -rasterize-screenshot-only");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find(expected[run]), std::string::npos) << result.output;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadFramePng(shot, pictures[run], width, height));
        auto at = [&](int x, int y) { return &pictures[run][(size_t(y) * size_t(width) + size_t(x)) * 4]; };
        // The stone's colour input is moss green; the normal map faces the viewer.
        int green = 0, blue = 0;
        for (int dx = -10; dx <= 10; ++dx)
        {
            const uint8_t* stone = at(width / 2 - width / 7 + dx, height / 2);
            const uint8_t* normal = at(width / 2 + width / 7 + dx, height / 2);
            green += stone[1] > stone[0] && stone[1] > stone[2];
            blue += normal[2] > 200 && normal[0] > 90 && normal[0] < 170;
        }
        EXPECT_GT(green, 15) << run;
        EXPECT_GT(blue, 15) << run;
    }
    EXPECT_EQ(pictures[0], pictures[1]);
}
} // namespace ProceduralDemoRunTestsFile
