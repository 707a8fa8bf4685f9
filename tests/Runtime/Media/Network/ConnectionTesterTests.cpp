// The connection tester against a small tester service this test starts on
// loopback: the NAT-type test, the public-address test with a connect-back or
// a blocked port, and the cached and refused results.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <thread>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/Media/Network/ConnectionTester.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "tests/Support/NetworkTestObjects.h"

namespace
{
// Answers NAT-type requests with a set type, and connect-back requests by
// connecting back (or saying the port is blocked).
struct TesterService
{
    NetKit::Peer peer;
    int natType = 0;
    bool connectBack = true;

    TesterService() { peer.Startup(4, 0, "127.0.0.1"); }

    void Update()
    {
        NetKit::Packet packet;
        while (peer.Receive(packet))
        {
            if (packet.data[0] == kMessageNatTypeDetectionRequest)
            {
                const uint8_t answer[] = {kMessageNatTypeDetectionResult, uint8_t(natType)};
                peer.Send(answer, sizeof answer, packet.sender);
            }
            else if (packet.data[0] == kMessageConnectBackRequest)
            {
                NetKit::BitStream stream(packet.data.data(), packet.data.size());
                uint8_t id = 0;
                int32_t port = 0;
                stream.ReadUInt8(id);
                stream.ReadInt32(port);
                if (connectBack)
                    peer.Connect("127.0.0.1", uint16_t(port));
                else
                {
                    const uint8_t blocked = kMessageConnectBackFailed;
                    peer.Send(&blocked, 1, packet.sender);
                }
            }
        }
    }
};

bool s_Public = false;
bool TestAddressesArePublic()
{
    return s_Public;
}
double s_Now = 1000.0;
double TestClock()
{
    return s_Now;
}

class ConnectionTesterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Public = false;
        s_Now = 1000.0;
        manager.SetConnectionTesterAddress(NetKit::SystemAddress{htonl(0x7F000001u), service.peer.GetPort()});
    }

    int Run(bool forceNAT, bool forceTest)
    {
        ConnectionTester& tester = manager.GetOrCreateConnectionTester();
        tester.SetAddressesArePublic(&TestAddressesArePublic);
        tester.SetClock(&TestClock);
        return manager.TestConnection(forceNAT, forceTest);
    }

    int RunToEnd(bool forceNAT)
    {
        Run(forceNAT, true);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        int status = -1;
        while (status == -1 && std::chrono::steady_clock::now() < deadline)
        {
            service.Update();
            manager.NetworkUpdate();
            status = manager.TestConnection(forceNAT, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return status;
    }

    TesterService service;
    TestNetworkManager managerObject;
    NetworkManager& manager = *managerObject;
};

TEST_F(ConnectionTesterTest, NatTypesMapToStatuses)
{
    const int expected[] = {kPublicIPIsConnectable, kNATpunchthroughFullCone, kNATpunchthroughAddressRestrictedCone,
                            kLimitedNATPunchthroughPortRestricted, kLimitedNATPunchthroughSymmetric};
    for (int type = 0; type < 5; ++type)
    {
        service.natType = type;
        EXPECT_EQ(RunToEnd(true), expected[type]) << type;
        // The result is kept until a test is forced.
        EXPECT_EQ(manager.TestConnection(true, false), expected[type]);
    }
    service.natType = 7;
    EXPECT_EQ(RunToEnd(true), kConnectionTesterError);
    // An error blocks new tests for 61 seconds, even forced ones.
    EXPECT_EQ(manager.TestConnection(true, true), kConnectionTesterError);
    s_Now += 62.0;
    service.natType = 1;
    EXPECT_EQ(RunToEnd(true), kNATpunchthroughFullCone);
}

TEST_F(ConnectionTesterTest, PublicAddressTestNeedsAServerAndAConnectBack)
{
    s_Public = true;
    EXPECT_EQ(Run(false, true), kPublicIPNoServerStarted);

    ASSERT_EQ(manager.InitializeServer(2, 0), 0);
    EXPECT_EQ(RunToEnd(false), kPublicIPIsConnectable);
    // The service's connection is no player.
    EXPECT_EQ(manager.GetConnectionCount(), 0);

    service.connectBack = false;
    EXPECT_EQ(RunToEnd(false), kPublicIPPortBlocked);
}

TEST_F(ConnectionTesterTest, RunningTestAnswersUndeterminedAndTimesOut)
{
    // A service that never answers: a tester address nothing listens on.
    NetKit::Peer silent;
    ASSERT_TRUE(silent.Startup(1, 0, "127.0.0.1"));
    manager.SetConnectionTesterAddress(NetKit::SystemAddress{htonl(0x7F000001u), silent.GetPort()});
    EXPECT_EQ(Run(true, true), kConnectionTesterUndetermined);
    EXPECT_EQ(Run(true, true), kConnectionTesterUndetermined);
    s_Now += 61.0;
    manager.NetworkUpdate();
    EXPECT_EQ(manager.TestConnection(true, false), kConnectionTesterError);
}
} // namespace
