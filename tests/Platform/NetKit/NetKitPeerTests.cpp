#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Platform/NetKit/NetKitPeer.h"

namespace NetKitPeerTestsFile
{
using namespace NetKit;

// Pumps both peers until one of them hands out a packet with the identifier.
bool WaitFor(Peer& a, Peer& b, Peer& expecting, uint8_t id, Packet& out)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (Peer* peer : {&a, &b})
        {
            Packet packet;
            while (peer->Receive(packet))
            {
                if (peer == &expecting && !packet.data.empty() && packet.data[0] == id)
                {
                    out = std::move(packet);
                    return true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(NetKitPeer, ConnectSendAndDisconnectOverLoopback)
{
    Peer server, client;
    ASSERT_TRUE(server.Startup(4, 0, "127.0.0.1"));
    ASSERT_NE(server.GetPort(), 0);
    ASSERT_TRUE(client.Startup(1, 0, "127.0.0.1"));
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetPort()));

    Packet accepted, incoming;
    ASSERT_TRUE(WaitFor(server, client, client, kMessageConnectionAccepted, accepted));
    EXPECT_EQ(accepted.sender.port, server.GetPort());
    ASSERT_TRUE(WaitFor(server, client, server, kMessageNewIncomingConnection, incoming));
    EXPECT_EQ(incoming.sender.port, client.GetPort());
    EXPECT_TRUE(server.IsConnected(incoming.sender));

    const uint8_t message[] = {200, 1, 2, 3};
    ASSERT_TRUE(client.Send(message, sizeof message, accepted.sender));
    Packet received;
    ASSERT_TRUE(WaitFor(server, client, server, 200, received));
    EXPECT_EQ(received.data, std::vector<uint8_t>(message, message + sizeof message));
    EXPECT_EQ(received.sender, incoming.sender);

    // Sending to nobody fails rather than vanishing.
    SystemAddress nobody;
    EXPECT_FALSE(client.Send(message, sizeof message, nobody));

    client.Shutdown(500);
    Packet goodbye;
    ASSERT_TRUE(WaitFor(server, client, server, kMessageDisconnectionNotification, goodbye));
    EXPECT_EQ(goodbye.sender, incoming.sender);
    EXPECT_FALSE(server.IsConnected(incoming.sender));
}

TEST(NetKitPeer, AddressText)
{
    SystemAddress address;
    EXPECT_EQ(address.ToString(), "UNASSIGNED_SYSTEM_ADDRESS");
    ASSERT_TRUE(ParseIPv4("127.0.0.1", address.binaryAddress));
    address.port = 25000;
    EXPECT_EQ(address.ToString(), "127.0.0.1:25000");
    EXPECT_FALSE(ParseIPv4("300.1.1.1", address.binaryAddress));
}
} // namespace NetKitPeerTestsFile
