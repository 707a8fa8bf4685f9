// The game service's demonstration screen in the player, on the local
// services kit: it signs in on waking, a press reports a score that comes
// back from the kit's database into the second leaderboard's title, another
// submits an achievement; run again in the same home, the player, the
// score and the achievement are still there.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Services/ServicesStore.h"
#include "tests/Platform/HttpKit/LoopbackHttpServer.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/game/PlayerRunSupport.h"

namespace ServicesDemoRunTestsFile
{
struct ServicesDemoRun : PlayerRunSuite
{
    static ProcessResult RunScreen(const std::string& name, const std::string& input, int frames)
    {
        const std::filesystem::path script = s_Scratch->Path() / (name + ".input");
        std::ofstream(script) << input;
        return RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / "services") + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                          "' -headless -fixed-fps 60 -frames " + std::to_string(frames) + " -scene GameCenterGeneral -services-player Doe" +
                          " -screen-size 1136x640 -input-script '" + script.string() + "' -screenshot '" + Shot(name) +
                          "' -screenshot-frame " + std::to_string(frames) + " -rasterize-screenshot-only");
    }
};

TEST_F(ServicesDemoRun, AScorePostedComesBackAndTheAchievementIsKept)
{
    ASSERT_TRUE(s_Built);
    // "Report Score LB2" on the third row, then "Submit Achievements2".
    const ProcessResult first =
        RunScreen("gameCenter", "20 touch began 1 550 395\n22 touch ended 1\n40 touch began 1 770 535\n42 touch ended 1\n", 330);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    for (const char* line : {"Player Info loaded, for player with id: G:Doe", "Score Submitted", "Updating leaderboard 2 score",
                             "long score representation: 201", "Services: achievement \"your.achievement.id2.here\" at 88 percent"})
        EXPECT_NE(first.output.find(line), std::string::npos) << line << "\n" << first.output;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("gameCenter"), pixels, width, height));
    ASSERT_EQ(width, 1136);
    // Rows come bottom first; y counts from the top here.
    auto at = [&](int x, int y) { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; };
    // A button's face is lighter than the background beside it.
    EXPECT_GT(int(at(20, 380)[0]) + at(20, 380)[1], int(at(20, 440)[0]) + at(20, 440)[1] + 40);

    // The kit's database keeps the score: signed in again, the second
    // leaderboard's best comes back at once, and the achievement's progress.
    const ProcessResult again = RunScreen("gameCenterAgain", "", 60);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("long score representation: 201"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("your.achievement.id2.here:  88.66"), std::string::npos) << again.output;
}

// The turn-based match screen in three runs on one home: the first player
// opens a match and leaves the turn to its open seat, the second takes the
// seat with the first one's data and passes the turn back, and the first
// one's next run loads the match at its turn with the second one's data.
TEST_F(ServicesDemoRun, ATurnBasedMatchPassesBetweenTwoPlayers)
{
    ASSERT_TRUE(s_Built);
    const auto run = [](const std::string& name, const char* player, const std::string& input, int frames)
    {
        const std::filesystem::path script = s_Scratch->Path() / (name + ".input");
        std::ofstream(script) << input;
        return RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / "turns") + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                          "' -headless -fixed-fps 60 -frames " + std::to_string(frames) +
                          " -scene TMB_Multiplayer_Example -services-player " + player + " -screen-size 1136x640 -input-script '" +
                          script.string() + "' -screenshot '" + Shot(name) + "' -screenshot-frame " + std::to_string(frames) +
                          " -rasterize-screenshot-only");
    };
    // "Create Match", then "Make A Trunn".
    const std::string createAndPass = "20 touch began 1 330 75\n22 touch ended 1\n40 touch began 1 330 135\n42 touch ended 1\n";
    const ProcessResult first = run("turnsFawn", "Fawn", createAndPass, 60);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("ActionMatchFound IsSucceeded: True"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("ActionTrunEnded IsSucceeded: True"), std::string::npos) << first.output;

    const ProcessResult second = run("turnsDoe", "Doe", createAndPass, 60);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    for (const char* line : {"ActionMatchFound IsSucceeded: True", "CurrentPlayerID: G:Doe", "Data: Some trun data",
                             "ActionTrunEnded IsSucceeded: True", "CurrentPlayerID: G:Fawn"})
        EXPECT_NE(second.output.find(line), std::string::npos) << line << "\n" << second.output;

    // "Load Matches Info".
    const ProcessResult back = run("turnsFawnAgain", "Fawn", "20 touch began 1 110 75\n22 touch ended 1\n", 40);
    ASSERT_EQ(back.exitCode, 0) << back.output;
    for (const char* line : {"ActionMatchesResultLoaded: True", "CurrentPlayerID: G:Fawn", "PlayerId: G:Doe"})
        EXPECT_NE(back.output.find(line), std::string::npos) << line << "\n" << back.output;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("turnsFawnAgain"), pixels, width, height));
    auto at = [&](int x, int y) { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; };
    // The second row is enabled once a match is loaded: its button face is
    // lighter than the background beside it.
    EXPECT_GT(int(at(20, 120)[0]) + at(20, 120)[1], int(at(20, 175)[0]) + at(20, 175)[1] + 40);
}

// The push screen against a loopback push server: the notification the
// server holds for the player arrives, its discount shows in the lower box,
// and the start posted the player with its tags to the server.
TEST_F(ServicesDemoRun, APushedNotificationShowsItsDiscount)
{
    ASSERT_TRUE(s_Built);
    HttpKitTests::LoopbackHttpServer server;
    server.SetJsonAnswer("[{\"id\":\"n1\",\"alert\":\"Spring sale\",\"data\":{\"discount\":\"20% off antlers\"}}]");
    const ProcessResult result =
        RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / "push") + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                   "' -headless -fixed-fps 30 -frames 90 -scene GameControllerExample -services-player Doe -services-push-server '" +
                   server.Url("/json/reply") + "' -screen-size 1136x640 -screenshot '" + Shot("push") +
                   "' -screenshot-frame 90 -rasterize-screenshot-only");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("GameControllerExample:HandleNotification"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Spring sale"), std::string::npos) << result.output;
    bool posted = false;
    for (const HttpKitTests::LoopbackHttpServer::Request& request : server.Requests())
        posted = posted || (request.method == "POST" && request.path == "/json/reply/players");
    EXPECT_TRUE(posted);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("push"), pixels, width, height));
    auto at = [&](int x, int y) { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; };
    // The lower box is drawn: its face differs from the background above it.
    EXPECT_NE(int(at(600, 500)[0]) + at(600, 500)[1] + at(600, 500)[2], int(at(600, 280)[0]) + at(600, 280)[1] + at(600, 280)[2]);
}
// The menu opens the device-action screen, whose back button leads to the
// menu again; there a saved texture goes to the camera roll and comes back
// from the album as the picked picture under "PickedImage".
TEST_F(ServicesDemoRun, TheMenuOpensAScreenAndThePickedPictureShows)
{
    ASSERT_TRUE(s_Built);
    const std::filesystem::path home = s_Scratch->Path() / "actions";
    const auto run = [&](const std::string& name, const std::string& scene, const std::string& input, const std::string& size, int frames)
    {
        const std::filesystem::path script = s_Scratch->Path() / (name + ".input");
        std::ofstream(script) << input;
        return RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                          "' -headless -fixed-fps 60 -frames " + std::to_string(frames) + " -scene " + scene +
                          " -services-player Doe -services-picker-folder '" + (home / "data/velko/Camera Roll").string() +
                          "' -screen-size " + size + " -input-script '" + script.string() + "' -screenshot '" + Shot(name) +
                          "' -screenshot-frame " + std::to_string(frames) + " -rasterize-screenshot-only");
    };
    // "Pavrel Actions", then "Back" at the top right.
    const ProcessResult menu =
        run("menu", "PavrelFeaturesPreview", "10 touch began 1 550 494\n12 touch ended 1\n30 touch began 1 1050 48\n32 touch ended 1\n",
            "1136x640", 50);
    ASSERT_EQ(menu.exitCode, 0) << menu.output;
    for (const char* line : {"headless scene \"NativeIOSActionsExample\"", "headless scene \"PavrelFeaturesPreview\""})
        EXPECT_NE(menu.output.find(line), std::string::npos) << line << "\n" << menu.output;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("menu"), pixels, width, height));
    auto at = [&](int x, int y) { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; };
    // Back at the menu, the back button is hidden: the corner is background.
    EXPECT_LT(int(at(1050, 48)[1]), 80);

    // "Save Texture To Camera Roll", then "Get Image From Album".
    const ProcessResult picked =
        run("picked", "NativeIOSActionsExample", "10 touch began 1 330 554\n12 touch ended 1\n30 touch began 1 770 554\n32 touch ended 1\n",
            "1136x960", 60);
    ASSERT_EQ(picked.exitCode, 0) << picked.output;
    for (const char* line :
         {"Image Successfully saved to Camera Roll", "IOSImagePickResult: w64 h: 64", "Image Successfully Loaded, Image size: 64x64"})
        EXPECT_NE(picked.output.find(line), std::string::npos) << line << "\n" << picked.output;
    ASSERT_TRUE(ReadFramePng(Shot("picked"), pixels, width, height));
    ASSERT_EQ(height, 960);
    // The deer's brown body inside the picture's square at (10, 670).
    bool brown = false;
    for (int y = 720; y < 840 && !brown; y += 4)
        for (int x = 40; x < 180 && !brown; x += 4)
            brown = at(x, y)[0] > 120 && at(x, y)[0] > at(x, y)[2] + 40;
    EXPECT_TRUE(brown);
}

// The device-action screen opened from the menu, left by its back button and
// opened again: the picker it woke the first time is still there, and the
// second screen's handlers join the first one's, so the picker's answer is
// logged once for each.
TEST_F(ServicesDemoRun, TheDeviceActionScreenOpensASecondTime)
{
    ASSERT_TRUE(s_Built);
    const std::filesystem::path script = s_Scratch->Path() / "actionsTwice.input";
    // "Pavrel Actions", "Back", "Pavrel Actions", then "Date".
    std::ofstream(script) << "10 touch began 1 550 494\n12 touch ended 1\n30 touch began 1 1050 48\n32 touch ended 1\n"
                             "50 touch began 1 550 494\n52 touch ended 1\n70 touch began 1 330 275\n72 touch ended 1\n";
    const ProcessResult run =
        RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / "actionsTwice") + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                   "' -headless -rasterize-screenshot-only -fixed-fps 60 -frames 90 -scene PavrelFeaturesPreview -services-player Doe "
                   "-screen-size 1136x640 -input-script '" +
                   script.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto count = [&](const std::string& line)
    {
        int found = 0;
        for (size_t at = run.output.find(line); at != std::string::npos; at = run.output.find(line, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("headless scene \"NativeIOSActionsExample\": loaded"), 2) << run.output;
    EXPECT_EQ(count("OnPickerClosed: "), 2) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
}

// The friends screen and the screen's own leaderboard on a database that
// knows two players and their scores on the board those screens read.
TEST_F(ServicesDemoRun, FriendsAndTheirScoresFillTheirTables)
{
    ASSERT_TRUE(s_Built);
    const std::filesystem::path home = s_Scratch->Path() / "friends";
    std::filesystem::create_directories(home / "data/velko");
    {
        Services::ServicesStore store;
        std::string error;
        ASSERT_TRUE(store.Open((home / "data/velko/services.sqlite").string(), error)) << error;
        Services::PlayerRow row;
        ASSERT_TRUE(store.SignIn("Fawn", row));
        ASSERT_TRUE(store.SignIn("Doe", row));
        ASSERT_TRUE(store.ReportScore("G:Fawn", "your.leaderboard2.id.here", 340, 1));
        ASSERT_TRUE(store.ReportScore("G:Doe", "your.leaderboard2.id.here", 275, 2));
    }
    const auto run = [&](const std::string& name, const std::string& scene, const std::string& input)
    {
        const std::filesystem::path script = s_Scratch->Path() / (name + ".input");
        std::ofstream(script) << input;
        return RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                          "' -headless -fixed-fps 60 -frames 40 -scene " + scene +
                          " -services-player Doe -screen-size 1136x640 -input-script '" + script.string() + "' -screenshot '" + Shot(name) +
                          "' -screenshot-frame 40 -rasterize-screenshot-only");
    };
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    auto at = [&](int x, int y) { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; };
    // A row's button face is lighter than the background beside it.
    auto rowButtonShown = [&](int x, int y) { return int(at(x, y)[0]) + at(x, y)[1] > int(at(x, y + 40)[0]) + at(x, y + 40)[1] + 40; };

    // "Load Friends": Fawn's row with its challenges.
    const ProcessResult friends = run("friends", "FriendsLoadExample", "10 touch began 1 375 35\n12 touch ended 1\n");
    ASSERT_EQ(friends.exitCode, 0) << friends.output;
    EXPECT_NE(friends.output.find("Friends list loaded, total friends: 1"), std::string::npos) << friends.output;
    ASSERT_TRUE(ReadFramePng(Shot("friends"), pixels, width, height));
    EXPECT_TRUE(rowButtonShown(470, 175));
    EXPECT_FALSE(rowButtonShown(470, 245)) << "one friend, one row";

    // "Load Friends Scores": ranks 1 and 2 drawn in the friends' collection.
    const ProcessResult board = run("board", "CustomLeaderboardGUIExample", "10 touch began 1 475 35\n12 touch ended 1\n");
    ASSERT_EQ(board.exitCode, 0) << board.output;
    EXPECT_NE(board.output.find("Scores loaded"), std::string::npos) << board.output;
    ASSERT_TRUE(ReadFramePng(Shot("board"), pixels, width, height));
    EXPECT_TRUE(rowButtonShown(660, 175));
    EXPECT_TRUE(rowButtonShown(660, 245));
    EXPECT_FALSE(rowButtonShown(660, 315));
}
} // namespace ServicesDemoRunTestsFile
