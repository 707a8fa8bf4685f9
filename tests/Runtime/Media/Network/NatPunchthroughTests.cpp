// Reaching a server through a NAT facilitator: the facilitator connection,
// the punch-through results a client may be told, and the server's hold on
// its facilitator. The facilitator here is a bare peer on loopback; the kit
// cannot punch, so an attempt ends in its failure report.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "tests/Support/NetworkTestObjects.h"

namespace NatPunchthroughTestsFile
{
namespace
{
const uint64_t kTarget = 0x8000000000000123ull;

struct NatPeer
{
    TestNetworkManager managerObject;
    NetworkManager& manager = *managerObject;
    std::vector<std::string> notes;

    NatPeer()
    {
        manager.SetNotificationListener([this](const std::string& message, int argument, bool) {
            notes.push_back(message + " " + std::to_string(argument));
        });
    }

    bool Has(const std::string& note) const
    {
        for (const std::string& seen : notes)
            if (seen == note)
                return true;
        return false;
    }
};

NetKit::SystemAddress Loopback(uint16_t port)
{
    return NetKit::SystemAddress{htonl(0x7F000001u), port};
}

class NatPunchthroughTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(facilitator.Startup(4, 0, "127.0.0.1"));
        client.manager.SetFacilitatorAddress(Loopback(facilitator.GetPort()));
    }

    // Pumps the facilitator (counting who connected to it) and the managers.
    template <class Condition> bool PumpUntil(Condition condition)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (NetKit::Peer* peer : {&facilitator, &other})
            {
                NetKit::Packet packet;
                while (peer->IsActive() && peer->Receive(packet))
                    if (packet.data[0] == NetKit::kMessageNewIncomingConnection)
                        ++(peer == &facilitator ? arrivals : otherArrivals);
            }
            client.manager.NetworkUpdate();
            server.manager.NetworkUpdate();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    NetKit::Packet Result(std::vector<uint8_t> data, uint64_t guid = kTarget)
    {
        NetKit::Packet packet;
        packet.sender = Loopback(40000);
        packet.guid = guid;
        packet.data = std::move(data);
        return packet;
    }

    NetKit::Peer facilitator, other;
    int arrivals = 0, otherArrivals = 0;
    NatPeer client, server;
};
} // namespace

TEST_F(NatPunchthroughTest, AClientReachesTheFacilitatorAndHearsThatTheKitCannotPunch)
{
    ASSERT_EQ(client.manager.ClientConnectThroughFacilitator(kTarget, "secret"), 0);
    EXPECT_TRUE(client.manager.GetUsePunchthrough());
    ASSERT_TRUE(PumpUntil([&] { return client.Has("OnFailedToConnect 73"); }));
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(client.manager.IsClient());

    // A plain connect leaves punch-through behind.
    ASSERT_EQ(client.manager.ClientConnect("127.0.0.1", facilitator.GetPort(), ""), 0);
    EXPECT_FALSE(client.manager.GetUsePunchthrough());
}

// What the punch-through reports, with the bounds a packet must keep: a
// success for a target this peer did not ask for would hand its server
// connection to whoever sent it.
TEST_F(NatPunchthroughTest, PunchThroughResultsAreReadWithinThePacketAndOnlyForTheAskedTarget)
{
    ASSERT_EQ(client.manager.ClientConnectThroughFacilitator(kTarget, ""), 0);
    const std::vector<uint8_t> guid = {0x80, 0, 0, 0, 0, 0, 0x01, 0x23};
    std::vector<uint8_t> notConnected{NetKit::kMessageNatTargetNotConnected}, lost{NetKit::kMessageNatConnectionToTargetLost};
    notConnected.insert(notConnected.end(), guid.begin(), guid.end());
    lost.insert(lost.end(), guid.begin(), guid.end());
    struct Case
    {
        const char* what;
        NetKit::Packet packet;
        const char* note;
        int refused;
    };
    const std::vector<Case> cases = {
        {"failure this peer started", Result({NetKit::kMessageNatPunchthroughFailed, 0x80}), "OnFailedToConnect 73", 0},
        {"failure another started", Result({NetKit::kMessageNatPunchthroughFailed, 0x00}), "", 0},
        {"failure without its bit", Result({NetKit::kMessageNatPunchthroughFailed}), "", 0},
        {"target not at the facilitator", Result(notConnected), "OnFailedToConnect 69", 0},
        {"target lost", Result(lost), "OnFailedToConnect 71", 0},
        {"target's GUID cut short", Result({NetKit::kMessageNatTargetNotConnected, 1, 2, 3}), "", 1},
        {"success without its byte", Result({NetKit::kMessageNatPunchthroughSucceeded}), "", 1},
        {"success for another target", Result({NetKit::kMessageNatPunchthroughSucceeded, 1}, 7), "", 1},
        {"success another started", Result({NetKit::kMessageNatPunchthroughSucceeded, 0}), "", 0},
    };
    for (const Case& c : cases)
    {
        client.notes.clear();
        const int refusedBefore = client.manager.GetRefusedPacketCount();
        client.manager.ProcessPacket(c.packet);
        EXPECT_EQ(client.notes.empty() ? std::string() : client.notes[0], c.note) << c.what;
        EXPECT_EQ(client.manager.GetRefusedPacketCount() - refusedBefore, c.refused) << c.what;
        EXPECT_TRUE(client.manager.GetServerAddress().IsUnassigned()) << c.what;
    }

    // The asked target's success: the path it names becomes the server.
    ASSERT_TRUE(other.Startup(4, 0, "127.0.0.1"));
    NetKit::Packet success = Result({NetKit::kMessageNatPunchthroughSucceeded, 1});
    success.sender = Loopback(other.GetPort());
    client.manager.ProcessPacket(success);
    EXPECT_EQ(client.manager.GetServerAddress(), success.sender);
    ASSERT_TRUE(PumpUntil([&] { return otherArrivals == 1; }));

    // A peer that never asked takes no success at all.
    NatPeer bystander;
    bystander.manager.ProcessPacket(success);
    EXPECT_EQ(bystander.manager.GetRefusedPacketCount(), 1);
    EXPECT_TRUE(bystander.manager.GetServerAddress().IsUnassigned());
}

TEST_F(NatPunchthroughTest, AServerThatLosesItsFacilitatorConnectsAgainAndAMovedFacilitatorIsFollowed)
{
    ASSERT_EQ(server.manager.InitializeServer(4, 0), 0);
    server.manager.SetFacilitatorAddress(Loopback(facilitator.GetPort()));
    NetKit::Packet lost;
    lost.sender = Loopback(facilitator.GetPort());
    lost.data = {NetKit::kMessageConnectionLost};
    server.manager.ProcessPacket(lost);
    ASSERT_TRUE(PumpUntil([&] { return arrivals == 1; }));
    EXPECT_EQ(server.manager.GetConnectionCount(), 0);

    // A client connected to its facilitator moves to the new address.
    ASSERT_EQ(client.manager.ClientConnectThroughFacilitator(kTarget, ""), 0);
    ASSERT_TRUE(PumpUntil([&] { return arrivals == 2 && client.manager.GetPeer().IsConnected(Loopback(facilitator.GetPort())); }));
    ASSERT_TRUE(other.Startup(4, 0, "127.0.0.1"));
    client.manager.ChangeFacilitator(Loopback(other.GetPort()));
    ASSERT_TRUE(PumpUntil([&] { return otherArrivals == 1; }));
    EXPECT_EQ(client.manager.GetFacilitatorAddress(), Loopback(other.GetPort()));
}
} // namespace NatPunchthroughTestsFile
