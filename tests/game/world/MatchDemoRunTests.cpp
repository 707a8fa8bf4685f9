// The real-time match demonstration in two player processes: both find a
// match through the local matchmaker program on loopback, and the greeting
// each sends shows in the other's pop-up.
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/game/PlayerRunSupport.h"

namespace MatchDemoRunTestsFile
{
struct MatchDemoRun : PlayerRunSuite
{
};

// The matchmaker on any free port, stopped when the test ends.
struct MatchmakerChild
{
    pid_t pid = -1;
    unsigned port = 0;

    MatchmakerChild()
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(VELKO_MATCHMAKER_PROGRAM, VELKO_MATCHMAKER_PROGRAM, "-port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* reader = fdopen(out[0], "r");
        if (reader == nullptr || std::fscanf(reader, "matchmaker listening on %u", &port) != 1)
            port = 0;
        if (reader != nullptr)
            std::fclose(reader);
    }
    ~MatchmakerChild()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST_F(MatchDemoRun, TwoPlayersMeetAndGreetEachOther)
{
    ASSERT_TRUE(s_Built);
    MatchmakerChild matchmaker;
    ASSERT_NE(matchmaker.port, 0u);
    // Paced frames (no -fixed-fps): the two runs overlap in time. "Find
    // Match", then "Send Data to All" every second (the press does nothing
    // until the match is on, which waits for the later of the two); the
    // picture while both are in the match.
    const std::filesystem::path script = s_Scratch->Path() / "match.input";
    std::ofstream input(script);
    input << "30 touch began 1 245 95\n32 touch ended 1\n";
    for (int frame = 90; frame <= 330; frame += 60)
        input << frame << " touch began 1 245 215\n" << frame + 2 << " touch ended 1\n";
    input.close();
    ProcessResult results[2];
    std::vector<std::thread> players;
    const char* const names[2] = {"One", "Two"};
    for (int i = 0; i < 2; ++i)
        players.emplace_back(
            [&, i]
            {
                results[i] =
                    RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / names[i]) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                               "' -headless -frames 420 -scene RTM_Multiplayer_Example -screen-size 1136x640 -services-player " + names[i] +
                               " -services-matchmaker 127.0.0.1:" + std::to_string(matchmaker.port) + " -input-script '" + script.string() +
                               "' -screenshot '" + Shot(names[i]) + "' -screenshot-frame 300 -rasterize-screenshot-only");
            });
    for (std::thread& player : players)
        player.join();
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(names[i]);
        ASSERT_EQ(results[i].exitCode, 0) << results[i].output;
        EXPECT_NE(results[i].output.find("Services: pop-up \"Match Started\": let's play now\n  Others players count: 1"),
                  std::string::npos)
            << results[i].output;
        EXPECT_NE(results[i].output.find(std::string("player ID: G:") + names[1 - i] + " \n data: hello world"), std::string::npos)
            << results[i].output;
    }
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("One"), pixels, width, height));
    auto at = [&](int x, int y) { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; };
    // "Send Data to All" is drawn enabled, as bright as "Find Match".
    EXPECT_NEAR(int(at(180, 200)[0]) + at(180, 200)[1], int(at(180, 80)[0]) + at(180, 80)[1], 20);
}
// The peer-to-peer test game between two processes: both find the match,
// exchange their hello packages, and each press puts a green sphere on the
// presser's screen and a red one at the same point on the other's; when one
// disconnects, the other is told and starts over.
TEST_F(MatchDemoRun, PressesBecomeSpheresOnBothScreens)
{
    ASSERT_TRUE(s_Built);
    MatchmakerChild matchmaker;
    ASSERT_NE(matchmaker.port, 0u);
    // "Find Match" at the centre; the presses come well after both are in.
    const char* const names[2] = {"Fawn", "Doe"};
    // Doe presses "Disconnect" after Fawn's picture and leaves; Fawn stays on.
    const char* const presses[2] = {"200 touch began 1 300 200\n202 touch ended 1\n",
                                    "230 touch began 1 850 300\n232 touch ended 1\n340 touch began 1 136 38\n342 touch ended 1\n"};
    const int frames[2] = {460, 380};
    ProcessResult results[2];
    std::vector<std::thread> players;
    for (int i = 0; i < 2; ++i)
    {
        const std::filesystem::path script = s_Scratch->Path() / (std::string(names[i]) + ".input");
        std::ofstream(script) << "30 touch began 1 568 320\n32 touch ended 1\n" << presses[i];
        players.emplace_back(
            [&, i, script]
            {
                results[i] =
                    RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / names[i]) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                               "' -headless -frames " + std::to_string(frames[i]) +
                               " -scene Peer-To-PeerGameExample -screen-size 1136x640 -services-player " + names[i] +
                               " -services-matchmaker 127.0.0.1:" + std::to_string(matchmaker.port) + " -input-script '" + script.string() +
                               "' -screenshot '" + Shot(names[i]) + "' -screenshot-frame 320 -rasterize-screenshot-only");
            });
    }
    for (std::thread& player : players)
        player.join();
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(names[i]);
        ASSERT_EQ(results[i].exitCode, 0) << results[i].output;
        for (const char* line : {"Services: pop-up \"Match Started\": let's play now\n   Macth.ExpectedPlayerCount): 0",
                                 "Sending HelloPackage", "Got pack wit id: 2", "Sphere pack"})
            EXPECT_NE(results[i].output.find(line), std::string::npos) << line << "\n" << results[i].output;
    }
    EXPECT_NE(results[0].output.find("Services: pop-up \"Disconnect\": Game finished"), std::string::npos) << results[0].output;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("Fawn"), pixels, width, height));
    auto at = [&](int x, int y) { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; };
    // The own press green, the other's red, each where it was pressed.
    EXPECT_GT(int(at(300, 200)[1]), int(at(300, 200)[0]) + 80);
    EXPECT_GT(int(at(850, 300)[0]), int(at(850, 300)[1]) + 80);
}
} // namespace MatchDemoRunTestsFile
