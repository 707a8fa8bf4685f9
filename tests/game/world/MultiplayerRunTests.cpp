// Two players on one machine: two player processes open the lobby, one
// hosts and starts, the other joins; each sees the other's deer where its
// owner has it, facing its way, the markers toward the other, and the
// host's wolf where the host has it, each from a fresh slot 0; when the
// joining player quits the host is told.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/game/PlayerRunSupport.h"
#include "tests/Support/FileBytes.h"
#include "tests/game/PlayerTrace.h"

namespace MultiplayerRunTestsFile
{
namespace
{
// A UDP port free on this machine a moment ago: runs of this test in other
// trees at the same time must not meet on one port.
int FreePort()
{
    const int handle = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (handle >= 0 && bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (handle >= 0)
        close(handle);
    return port;
}

std::string FileText(const std::filesystem::path& path)
{
    return ReadWholeFile(path);
}

bool Near(const PlayerTrace::Position& a, const PlayerTrace::Position& b)
{
    return std::fabs(a.x - b.x) < 0.25f && std::fabs(a.y - b.y) < 0.25f;
}

struct MultiplayerRun : PlayerRunSuite
{
};
} // namespace

TEST_F(MultiplayerRun, TwoPlayersSeeEachOthersDeerAndTheHostHearsTheOtherLeave)
{
    ASSERT_TRUE(s_Built);
    const int port = FreePort();
    ASSERT_NE(port, 0);
    ScratchFolder scratch;
    const std::filesystem::path content = scratch.Path() / "content";
    std::error_code failure;
    std::filesystem::copy(VELKO_CONTENT_FOLDER, content, std::filesystem::copy_options::recursive, failure);
    ASSERT_FALSE(failure) << failure.message();
    ASSERT_TRUE(PlayerTrace::ReplaceLine(content / "scenes" / "multiplayerMenu.content", "        leftDeer = @lobbyLeftDeer",
                                         "        port = " + std::to_string(port) + "\n        leftDeer = @lobbyLeftDeer"));
    const std::string data = (scratch.Path() / "Data").string();
    const ProcessResult built = RunCommand(ContentBuildCommand(content.string(), data));
    ASSERT_EQ(0, built.exitCode) << built.output;

    // Frames paced by the clock, so that both players' frames keep time
    // with the network between them, on a small view, which keeps them
    // cheap enough to keep time. The lobby's items: Host, Join and Start at
    // a quarter, half and three quarters across, 0.7 up. The host
    // starts; after the deer wake up the host runs right past its wolf, the
    // joining player runs left a moment, and quits first.
    const std::string host =
        "40 touch began 0 71 48\n43 touch ended 0\n160 touch began 0 213 48\n163 touch ended 0\n480 key down right\n545 key up right\n";
    const std::string guest = "40 touch began 0 142 48\n43 touch ended 0\n500 key down left\n508 key up left\n";
    auto player = [&](const std::string& name, const std::string& input, int frames)
    {
        const std::filesystem::path script = scratch.Path() / (name + ".input");
        std::ofstream(script) << input;
        // What is drawn is not looked at here: one rasterizer thread, and no
        // frame fills pixels.
        return "LP_NUM_THREADS=1 VELKO_TRACE_OBJECTS='Player,Player-new(Clone),Wolf(Clone),Player/Picture/Marker,"
               "multiplayerGUI/LeftArrow,multiplayerGUI/RightArrow,orchard-entrance01(Clone)' " +
               ScratchHomeEnvironment(scratch.Path() / name) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data +
               "' -headless -rasterize-screenshot-only -screen-size 284x160 -random-seed 5 -frames " + std::to_string(frames) +
               " -scene multiplayerMenu -input-script '" + script.string() + "' > '" + (scratch.Path() / (name + ".log")).string() +
               "' 2>&1";
    };
    // The host runs on for seconds after the joining player's quit (about
    // its frame 680 when both keep time), so that a joining player slowed by
    // a loaded machine still quits while the host runs.
    const int hostFrames = 900;
    const ProcessResult run =
        RunCommand("{ " + player("host", host, hostFrames) + " & } ; sleep 1; " + player("guest", guest, 620) + "; wait");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string hostLog = FileText(scratch.Path() / "host.log");
    const std::string guestLog = FileText(scratch.Path() / "guest.log");
    auto hostTrace = PlayerTrace::ReadTrace(hostLog);
    auto guestTrace = PlayerTrace::ReadTrace(guestLog);

    // Both at rest at the end: each peer's copy of the other's deer, as it
    // last saw it, stands where that deer's owner last had it.
    auto last = [](std::map<int, PlayerTrace::Position>& positions) { return positions.rbegin()->second; };
    ASSERT_TRUE(!hostTrace["Player"].empty() && !hostTrace["Player-new(Clone)"].empty()) << hostLog;
    ASSERT_TRUE(!guestTrace["Player"].empty() && !guestTrace["Player-new(Clone)"].empty()) << guestLog;
    EXPECT_TRUE(Near(last(hostTrace["Player-new(Clone)"]), last(guestTrace["Player"])))
        << last(hostTrace["Player-new(Clone)"]).x << " " << last(guestTrace["Player"]).x;
    EXPECT_TRUE(Near(last(guestTrace["Player-new(Clone)"]), last(hostTrace["Player"])))
        << last(guestTrace["Player-new(Clone)"]).x << " " << last(hostTrace["Player"]).x;
    // The joining player ran left, the host right, more than 20 apart.
    EXPECT_LT(last(guestTrace["Player"]).x, last(hostTrace["Player"]).x - 20.0f);
    // Each copy faces the way its owner's deer does: the joining player's
    // left, the host's right.
    EXPECT_LT(last(guestTrace["Player"]).scaleX, 0.0f);
    EXPECT_LT(last(hostTrace["Player-new(Clone)"]).scaleX, 0.0f);
    EXPECT_GT(last(hostTrace["Player"]).scaleX, 0.0f);
    EXPECT_GT(last(guestTrace["Player-new(Clone)"]).scaleX, 0.0f);

    // The markers: each player's own deer wore its marker while the two
    // stood together, and not once apart; then the arrow at the edge toward
    // the other, left on the host's screen and right on the other's, and
    // never the one away from it.
    auto everShown = [](std::map<int, PlayerTrace::Position>& states)
    { return std::any_of(states.begin(), states.end(), [](const auto& state) { return state.second.shown; }); };
    for (auto* trace : {&hostTrace, &guestTrace})
    {
        std::map<int, PlayerTrace::Position>& marker = (*trace)["Player/Picture/Marker"];
        ASSERT_FALSE(marker.empty());
        EXPECT_TRUE(everShown(marker));
        EXPECT_FALSE(last(marker).shown);
    }
    EXPECT_TRUE(everShown(hostTrace["multiplayerGUI/LeftArrow"])) << hostLog;
    EXPECT_FALSE(everShown(hostTrace["multiplayerGUI/RightArrow"]));
    EXPECT_TRUE(everShown(guestTrace["multiplayerGUI/RightArrow"])) << guestLog;
    EXPECT_FALSE(everShown(guestTrace["multiplayerGUI/LeftArrow"]));

    // The host's wolf is on both screens; the joining player's copy goes
    // only where the host's wolf went, and rests where it stood.
    std::map<int, PlayerTrace::Position>& wolf = hostTrace["Wolf(Clone)"];
    std::map<int, PlayerTrace::Position>& copy = guestTrace["Wolf(Clone)"];
    ASSERT_FALSE(wolf.empty()) << hostLog;
    ASSERT_FALSE(copy.empty()) << guestLog;
    auto nearestOnPath = [&wolf](const PlayerTrace::Position& at)
    {
        float nearest = 1e9f;
        for (const auto& [frame, was] : wolf)
            nearest = std::min(nearest, std::hypot(was.x - at.x, was.y - at.y));
        return nearest;
    };
    float farthest = 0.0f;
    float moved = 0.0f;
    // From the first state on: before it the copy stands where it was made.
    for (auto at = std::next(copy.begin(), std::min<size_t>(copy.size() - 1, 30)); at != copy.end(); ++at)
    {
        farthest = std::max(farthest, nearestOnPath(at->second));
        moved = std::max(moved, std::fabs(at->second.x - copy.begin()->second.x));
    }
    EXPECT_LT(farthest, 0.75f);
    EXPECT_LT(nearestOnPath(last(copy)), 0.25f);
    // The host's animal moves (it patrols or hunts), and the copy with it.
    float wandered = 0.0f;
    for (const auto& [frame, was] : wolf)
        wandered = std::max(wandered, std::fabs(was.x - wolf.begin()->second.x));
    EXPECT_GT(wandered, 1.0f);
    EXPECT_GT(moved, 0.5f);

    // The host's deer came onto block 0, so the host made block 3, the
    // first of the generator's run (its entrance), where block 2 ends; the
    // joining player has the host's block, in the same place.
    {
        std::map<int, PlayerTrace::Position>& made = hostTrace["orchard-entrance01(Clone)"];
        std::map<int, PlayerTrace::Position>& received = guestTrace["orchard-entrance01(Clone)"];
        ASSERT_FALSE(made.empty()) << hostLog;
        ASSERT_FALSE(received.empty()) << guestLog;
        EXPECT_TRUE(Near(last(made), PlayerTrace::Position{111.0f, 0.0f})) << last(made).x << " " << last(made).y;
        EXPECT_TRUE(Near(last(received), last(made))) << last(received).x << " " << last(received).y;
    }

    // Each player's lobby started slot 0 afresh: a new world of three blocks.
    for (const char* name : {"host", "guest"})
    {
        EXPECT_NE(FileText(scratch.Path() / (std::string(name) + ".log")).find("file not found"), std::string::npos) << name;
        EXPECT_EQ(FileText(scratch.Path() / name / "data" / "velko" / "SaveData0.xml"),
                  "<0><type>orchard-save-large01(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n"
                  "<1><type>orchard-uncommon-large01(Clone)</type><x>37</x><y>0</y><z>0</z></1>\n"
                  "<2><type>orchard-common-large02(Clone)</type><x>74</x><y>0</y><z>0</z></2>\n")
            << name;
    }

    // The joining player quit: the host's level gives way to the
    // lost-connection screen, where neither deer is.
    EXPECT_LT(hostTrace["Player"].rbegin()->first, hostFrames - 5) << hostLog;
    EXPECT_EQ(hostLog.find("couldn't be loaded"), std::string::npos) << hostLog;
}
} // namespace MultiplayerRunTestsFile
