#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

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

// Starts both peers on loopback and joins the client to the server.
testing::AssertionResult Joined(Peer& server, Peer& client, Packet& accepted, Packet& incoming)
{
    if (!server.Startup(4, 0, "127.0.0.1") || !client.Startup(1, 0, "127.0.0.1") ||
        !client.Connect("127.0.0.1", server.GetPort()))
        return testing::AssertionFailure() << "the peers did not start";
    if (!WaitFor(server, client, server, kMessageNewIncomingConnection, incoming) ||
        !WaitFor(server, client, client, kMessageConnectionAccepted, accepted))
        return testing::AssertionFailure() << "the client did not join";
    return testing::AssertionSuccess();
}

TEST(NetKitPeer, ConnectSendAndDisconnectOverLoopback)
{
    Peer server, client;
    ASSERT_TRUE(server.Startup(4, 0, "127.0.0.1"));
    ASSERT_NE(server.GetPort(), 0);
    ASSERT_TRUE(client.Startup(1, 0, "127.0.0.1"));
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetPort()));

    // The server admits the client before the client hears it is accepted.
    Packet accepted, incoming;
    ASSERT_TRUE(WaitFor(server, client, server, kMessageNewIncomingConnection, incoming));
    ASSERT_TRUE(WaitFor(server, client, client, kMessageConnectionAccepted, accepted));
    EXPECT_EQ(accepted.sender.port, server.GetPort());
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

// Connection events, pongs and punch-through results are the kit's own word;
// a peer sending them would speak for the kit (a forged disconnection, a
// forged punch-through success that redirects a client), so they never pass.
TEST(NetKitPeer, MessagesOnlyTheKitRaisesAreDroppedWhenTheyComeFromTheWire)
{
    Peer server, client;
    Packet accepted, incoming;
    ASSERT_TRUE(Joined(server, client, accepted, incoming));

    const std::vector<std::vector<uint8_t>> forged = {
        {kMessageConnectionAccepted},
        {kMessageDisconnectionNotification},
        {kMessageConnectionLost, 0},
        {kMessageInvalidPassword},
        {kMessagePong, 0, 0},
        {kMessageNatTargetNotConnected, 0, 0, 0, 0, 0, 0, 0, 1},
        {kMessageNatPunchthroughSucceeded, 1},
        // Behind a time stamp too.
        {kMessageTimestamp, 0, 0, 0, 0, 0, 0, 0, 0, kMessageDisconnectionNotification},
    };
    for (const std::vector<uint8_t>& message : forged)
        ASSERT_TRUE(client.Send(message.data(), message.size(), accepted.sender));
    // What may travel still does, after them.
    const uint8_t program[] = {130, 9};
    ASSERT_TRUE(client.Send(program, sizeof program, accepted.sender));
    Packet received;
    ASSERT_TRUE(WaitFor(server, client, server, 130, received));
    EXPECT_EQ(server.GetForgedMessageCount(), forged.size());
    EXPECT_TRUE(server.IsConnected(incoming.sender));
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
TEST(NetKitPeer, NamedCallsAndStampsCrossTheWire)
{
    Peer server, client;
    Packet accepted, incoming;
    ASSERT_TRUE(Joined(server, client, accepted, incoming));

    std::vector<uint8_t> got;
    uint32_t bits = 0;
    uint64_t stamp = 0;
    server.RegisterRPC("Jump", [&](const RPCParameters& call) {
        got.assign(call.input, call.input + (call.numberOfBitsOfData + 7) / 8);
        bits = call.numberOfBitsOfData;
        stamp = call.remoteTimestamp;
    });
    const uint8_t payload[] = {0xAB, 0xC0};
    uint64_t sent = Peer::GetTime() - 250;
    ASSERT_TRUE(client.CallRPC("Jump", payload, 10, accepted.sender, sent));
    Packet call;
    ASSERT_TRUE(WaitFor(server, client, server, kMessageRPC, call));
    EXPECT_EQ(server.HandleRPCPacket(call.data.data(), call.data.size(), call.sender), "");
    EXPECT_EQ(bits, 10u);
    EXPECT_EQ(got, std::vector<uint8_t>(payload, payload + 2));
    // The stamp arrives on the receiver's clock, its age kept.
    uint64_t age = Peer::GetTime() - stamp;
    EXPECT_GE(age, 240u);
    EXPECT_LT(age, 1000u);
    EXPECT_NE(server.HandleRPCPacket(call.data.data(), call.data.size() - 1, call.sender), "");

    // A time-stamped message has its time moved onto the receiver's clock.
    uint8_t stamped[10] = {kMessageTimestamp};
    uint64_t old = Peer::GetTime() - 500;
    for (int i = 0; i < 8; ++i)
        stamped[1 + i] = uint8_t(old >> (56 - 8 * i));
    stamped[9] = 200;
    ASSERT_TRUE(client.Send(stamped, sizeof stamped, accepted.sender));
    Packet timed;
    ASSERT_TRUE(WaitFor(server, client, server, kMessageTimestamp, timed));
    uint64_t local = 0;
    for (int i = 0; i < 8; ++i)
        local = (local << 8) | timed.data[1 + i];
    EXPECT_GE(Peer::GetTime() - local, 490u);
    EXPECT_LT(Peer::GetTime() - local, 1500u);
}

TEST(NetKitPeer, NamedCallFramingRefusesMalformedBytes)
{
    const uint8_t payload[] = {0xFF, 0x80};
    std::vector<uint8_t> good = EncodeRPC("Go", payload, 9, true, 7);
    DecodedRPC call;
    ASSERT_TRUE(DecodeRPC(good.data(), good.size(), call));
    EXPECT_EQ(call.name, "Go");
    EXPECT_EQ(call.bitLength, 9u);
    EXPECT_TRUE(call.hasTimestamp);
    EXPECT_EQ(call.ageMilliseconds, 7u);
    std::vector<uint8_t> empty = EncodeRPC("Go", nullptr, 0, false, 0);
    ASSERT_TRUE(DecodeRPC(empty.data(), empty.size(), call));
    EXPECT_EQ(call.payload, nullptr);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> hugeBits = empty;
    hugeBits[hugeBits.size() - 4] = 0xFF;
    std::vector<uint8_t> badFlags = good;
    badFlags[1] = 2;
    const Case cases[] = {
        {"empty", {}},
        {"identifier only", {kMessageRPC}},
        {"wrong identifier", {200, 0, 1, 'a', 0, 0, 0, 0}},
        {"unknown flags", badFlags},
        {"nameless", {kMessageRPC, 0, 0, 0, 0, 0, 0}},
        {"name past the end", {kMessageRPC, 0, 9, 'a'}},
        {"short stamp", {kMessageRPC, 1, 0, 0}},
        {"payload shorter than its bits", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"payload longer than its bits", longer},
        {"bit length past the packet", hugeBits},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(DecodeRPC(c.bytes.data(), c.bytes.size(), call)) << c.what;
}
} // namespace NetKitPeerTestsFile
