// The navigation demonstration in the player: 200 agents cross the baked
// floor from their rows at the front to their places at the back, through
// the wall's openings, over the links, the land bridge and the ramps, none
// of them ever standing in a wall; at ten seconds the picture shows them on
// both floors.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/game/PlayerRunSupport.h"

namespace NavDemoRunTestsFile
{
struct NavDemoRun : PlayerRunSuite
{
};

TEST_F(NavDemoRun, TwoHundredAgentsReachTheirPlacesWithoutEnteringAWall)
{
    ASSERT_TRUE(s_Built);
    const ProcessResult run =
        RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / "nav") + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                   "' -headless -fixed-fps 30 -frames 1800 -scene navDemo -screen-size 568x320 -screenshot '" + Shot("nav") +
                   "' -screenshot-frame 300 -rasterize-screenshot-only");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("navDemo: 200 agents set off"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Failed to create agent"), std::string::npos) << run.output;
    // All there within a minute of play.
    const std::string told = "navDemo: all 200 agents reached their goals after ";
    const size_t all = run.output.find(told);
    ASSERT_NE(all, std::string::npos) << run.output;
    const double seconds = std::stod(run.output.substr(all + told.size()));
    EXPECT_LT(seconds, 60.0);
    const size_t last = run.output.rfind("navDemo: 200 of 200 reached, agent frames in walls 0,");
    EXPECT_NE(last, std::string::npos) << run.output;

    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("nav"), pixels, width, height));
    // Blue and red bodies in the upper half (across the gap) and in the lower (still coming).
    int agentsUp = 0, agentsDown = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const bool blue = p[2] > 160 && p[0] < 90;
            const bool red = p[0] > 160 && p[1] < 90 && p[2] < 90;
            if (blue || red)
                (y < height * 2 / 5 ? agentsUp : agentsDown) += 1;
        }
    EXPECT_GT(agentsUp, 100);
    EXPECT_GT(agentsDown, 100);
}
} // namespace NavDemoRunTestsFile
