// Two players on one machine: two player processes open the lobby, one
// hosts and starts, the other joins; each sees the other's deer where its
// owner has it, and when the joining player quits the host is told.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/game/PlayerRunSupport.h"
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
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    const ProcessResult built = RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" + content.string() + "' '" + data + "'");
    ASSERT_EQ(0, built.exitCode) << built.output;

    // Frames paced by the clock, so that both players' frames keep time
    // with the network between them. The lobby's items: Host, Join and
    // Start at a quarter, half and three quarters across, 0.7 up. The host
    // starts; after the deer wake up the joining player runs left a moment,
    // and quits first.
    const std::string host = "40 touch began 0 284 192\n43 touch ended 0\n160 touch began 0 852 192\n163 touch ended 0\n";
    const std::string guest = "40 touch began 0 568 192\n43 touch ended 0\n500 key down left\n508 key up left\n";
    auto player = [&](const std::string& name, const std::string& input, int frames) {
        const std::filesystem::path script = scratch.Path() / (name + ".input");
        std::ofstream(script) << input;
        return "VELKO_TRACE_OBJECTS='Player,PartnerDeer(Clone)' " + ScratchHomeEnvironment(scratch.Path() / name) + "'" VELKO_PLAYER_PATH
               "' -dataPath '" + data + "' -headless -frames " + std::to_string(frames) +
               " -scene multiplayerMenu -input-script '" + script.string() + "' > '" + (scratch.Path() / (name + ".log")).string() +
               "' 2>&1";
    };
    const ProcessResult run =
        RunCommand("{ " + player("host", host, 720) + " & } ; sleep 1; " + player("guest", guest, 620) + "; wait");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string hostLog = FileText(scratch.Path() / "host.log");
    const std::string guestLog = FileText(scratch.Path() / "guest.log");
    auto hostTrace = PlayerTrace::ReadTrace(hostLog);
    auto guestTrace = PlayerTrace::ReadTrace(guestLog);

    // Both at rest at the end: each peer's copy of the other's deer, as it
    // last saw it, stands where that deer's owner last had it.
    auto last = [](std::map<int, PlayerTrace::Position>& positions) { return positions.rbegin()->second; };
    ASSERT_TRUE(!hostTrace["Player"].empty() && !hostTrace["PartnerDeer(Clone)"].empty()) << hostLog;
    ASSERT_TRUE(!guestTrace["Player"].empty() && !guestTrace["PartnerDeer(Clone)"].empty()) << guestLog;
    EXPECT_TRUE(Near(last(hostTrace["PartnerDeer(Clone)"]), last(guestTrace["Player"])))
        << last(hostTrace["PartnerDeer(Clone)"]).x << " " << last(guestTrace["Player"]).x;
    EXPECT_TRUE(Near(last(guestTrace["PartnerDeer(Clone)"]), last(hostTrace["Player"])))
        << last(guestTrace["PartnerDeer(Clone)"]).x << " " << last(hostTrace["Player"]).x;
    // The joining player ran left of the host's deer, which stayed.
    EXPECT_LT(last(guestTrace["Player"]).x, last(hostTrace["Player"]).x - 1.0f);

    // The joining player quit: the host's level gives way to the
    // lost-connection screen, where neither deer is.
    EXPECT_LT(hostTrace["Player"].rbegin()->first, 715) << hostLog;
    EXPECT_EQ(hostLog.find("couldn't be loaded"), std::string::npos) << hostLog;
}
} // namespace MultiplayerRunTestsFile
