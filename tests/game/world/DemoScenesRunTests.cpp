// The demonstration scenes in the player, each against its reference
// picture: the terrain's trees on trunks, the lighting room without a ring
// on its wall, the video screen saying what its camera needs, the sprite
// kit's scenes filling a large screen, the push demonstration's menu, and
// every other one as it opens. The network tester's result says whether this
// machine's addresses are public: only its status line is held to a picture.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/game/PlayerRunSupport.h"

namespace DemoScenesRunTestsFile
{
struct DemoScenesRun : PlayerRunSuite
{
};

TEST_F(DemoScenesRun, EachDemonstrationSceneShowsItsReferencePicture)
{
    ASSERT_TRUE(s_Built);
    const struct
    {
        const char* scene;
        const char* size;
        int frame;
        // Frames a movie plays over are not drawn when only the picture's
        // frame is filled, so those runs fill every frame.
        bool fillAll;
        const char* name;
        // The asset bundle under the data's "Bundles" the scene comes from.
        const char* bundle = nullptr;
    } scenes[] = {
        {"terrainDemo", "568x320", 120, false, "demo_terrain"},
        {"lightingDemo", "568x320", 60, false, "demo_lighting"},
        {"videoDemo", "320x180", 230, true, "demo_video"},
        {"vexoDemo", "1280x720", 20, false, "demo_vexo"},
        {"vexoUIDemo", "1280x720", 20, false, "demo_vexo_ui"},
        {"GameControllerExample", "640x360", 20, false, "demo_game_controller_example"},
        {"uiDemo", "640x400", 20, false, "demo_ui"},
        {"vcDemo", "568x320", 60, false, "demo_vc"},
        {"vcTwinStick", "568x320", 60, false, "demo_vc_twin_stick"},
        {"actorDemo", "568x320", 120, false, "demo_actor"},
        {"renderDemo", "568x320", 60, false, "demo_render"},
        {"computeDemo", "568x320", 30, false, "demo_compute"},
        {"proceduralDemo", "568x320", 30, false, "demo_procedural"},
        {"navDemo", "568x320", 120, false, "demo_nav"},
        // Once the light has glided to the red wall, the floor by it reddens.
        {"giDemo", "568x320", 240, false, "demo_gi"},
        {"bundleDemo", "568x320", 60, false, "demo_bundle", "bundleDemo.bundle"},
        // The services screens, laid out for 1136 x 640.
        {"PavrelFeaturesPreview", "1136x640", 20, false, "demo_services_preview"},
        {"GameCenterGeneral", "1136x640", 20, false, "demo_game_center_general"},
        {"FriendsLoadExample", "1136x640", 20, false, "demo_friends_load_example"},
        {"CustomLeaderboardGUIExample", "1136x640", 20, false, "demo_custom_leaderboard_gui_example"},
        {"iAdExample", "1136x640", 20, false, "demo_iad_example"},
        // Advertisements never load here: the background alone.
        {"iAdNoCodingExample", "1136x640", 20, false, "demo_iad_no_coding_example"},
        {"iCloudExampleScene", "1136x640", 20, false, "demo_icloud_example"},
        {"SocialPostingExample", "1136x640", 20, false, "demo_social_posting_example"},
        {"NotificationExample", "1136x640", 20, false, "demo_notification_example"},
        {"TMB_Multiplayer_Example", "1136x640", 20, false, "demo_tmb_multiplayer_example"},
        {"RTM_Multiplayer_Example", "1136x640", 20, false, "demo_rtm_multiplayer_example"},
        {"Peer-To-PeerGameExample", "1136x640", 20, false, "demo_peer_to_peer_game_example"},
        {"PopUpsAndAppEventsHandler", "1136x640", 20, false, "demo_popups_example"},
        {"MediaExample", "1136x640", 20, false, "demo_media_example"},
        {"NativeIOSActionsExample", "1136x640", 20, false, "demo_native_actions_example"},
    };
    for (const auto& demo : scenes)
    {
        SCOPED_TRACE(demo.scene);
        const std::filesystem::path home = s_Scratch->Path() / demo.name;
        const ProcessResult run =
            RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                       "' -headless -fixed-fps 60 -random-seed 3 -frames " + std::to_string(demo.frame + 1) +
                       (demo.bundle != nullptr ? " -bundle '" + s_Data + "/Bundles/" + demo.bundle + "'" : std::string()) + " -scene " +
                       demo.scene + " -screen-size " + demo.size + " -screenshot '" + Shot(demo.name) + "' -screenshot-frame " +
                       std::to_string(demo.frame) + (demo.fillAll ? "" : " -rasterize-screenshot-only"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (const char* fault : {"Missing shader", "' not found", "must use the", "Exception", "Unsupported"})
            EXPECT_EQ(run.output.find(fault), std::string::npos) << fault << ": " << run.output;
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadFramePng(Shot(demo.name), pixels, width, height));
        ExpectMatchesGolden(pixels, width, height, demo.name, 12, width * height / 100);
    }
}

// At 1280 x 720 the sprite kit's native 160 x 104 is drawn six screen
// pixels a native one, centred: the scene fills 960 x 624 of the screen.
TEST_F(DemoScenesRun, TheSpriteKitScenesFillALargeScreenByWholeNumbers)
{
    ASSERT_TRUE(s_Built);
    for (const char* scene : {"vexoDemo", "vexoUIDemo"})
    {
        SCOPED_TRACE(scene);
        const std::string name = std::string("framed_") + scene;
        const ProcessResult run = RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / name) + "'" VELKO_PLAYER_PATH "' -dataPath '" +
                                             s_Data + "' -headless -fixed-fps 60 -frames 20 -scene " + scene +
                                             " -screen-size 1280x720 -rasterize-screenshot-only -screenshot '" + Shot(name) + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadFramePng(Shot(name), pixels, width, height));
        ASSERT_EQ(width, 1280);
        // The sky in the corner; what is drawn over it spans the scene.
        int left = width, right = -1, bottom = height, top = -1;
        const uint8_t* sky = &pixels[(size_t(2) * size_t(width) + 2) * 4];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
                if (p[0] == sky[0] && p[1] == sky[1] && p[2] == sky[2])
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        EXPECT_GT(right - left + 1, 480) << "drawn across more than half the width";
        EXPECT_GT(top - bottom + 1, 300) << "and more than 40 % of the height";
    }
}
// The network tester's result line names this machine's addresses, so the
// picture holds its status line alone: the strip above the result.
TEST_F(DemoScenesRun, TheNetworkTesterShowsItsStatusLine)
{
    ASSERT_TRUE(s_Built);
    const char* name = "demo_network_test_status";
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / name) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                                         "' -headless -fixed-fps 60 -random-seed 3 -frames 121 -scene networkTest -screen-size 568x320"
                                         " -rasterize-screenshot-only -screenshot '" +
                                         Shot(name) + "' -screenshot-frame 120");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot(name), pixels, width, height));
    ASSERT_EQ(height, 320);
    // Rows run from the bottom up: the status line is in the last ones.
    constexpr int kStatusRows = 24;
    pixels.erase(pixels.begin(), pixels.end() - std::ptrdiff_t(width) * kStatusRows * 4);
    ExpectMatchesGolden(pixels, width, kStatusRows, name, 12, width * kStatusRows / 100);
}
} // namespace DemoScenesRunTestsFile
