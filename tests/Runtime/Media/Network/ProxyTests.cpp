// A server and a client that both go through a small proxy this test starts
// on loopback: the relay port, the join through the proxy, calls both ways,
// state through the proxy, and relayed messages from anyone but the proxy
// refused.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Runtime/Media/Network/NetworkBitstreamPacker.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "Runtime/Media/Network/NetworkView.h"
#include "tests/Support/NetworkTestObjects.h"

namespace
{
std::vector<uint8_t> InvertedAddress(const NetKit::SystemAddress& address)
{
    uint8_t ip[4];
    // The address is held in network byte order, so copying its memory gives the bytes in dotted
    // order on any host.
    std::memcpy(ip, &address.binaryAddress, 4);
    return {uint8_t(~ip[0]), uint8_t(~ip[1]), uint8_t(~ip[2]), uint8_t(~ip[3]), uint8_t(address.port >> 8),
            uint8_t(address.port)};
}

// Reverses InvertedAddress. It takes no length and reads six bytes, so the caller must have
// checked that they are there.
NetKit::SystemAddress ReadInverted(const uint8_t* bytes)
{
    NetKit::SystemAddress address;
    uint8_t ip[4];
    for (int i = 0; i < 4; ++i)
        ip[i] = uint8_t(~bytes[i]);
    std::memcpy(&address.binaryAddress, ip, 4);
    address.port = uint16_t(bytes[4] << 8 | bytes[5]);
    return address;
}

// Relays between one server and its clients: 136 gives a relay port, 132
// joins a client, 133 goes up to the server as 135, 134 comes down unwrapped.
struct TestProxy
{
    NetKit::Peer peer;
    // Learned from the sender of the server's init message. Up sends to this address, so the
    // server has to register before any client joins.
    NetKit::SystemAddress server;
    std::vector<NetKit::SystemAddress> clients;

    TestProxy() { peer.Startup(8, 0, "127.0.0.1"); }

    // Wraps a message for the server: one type byte, six bytes naming the client, then the inner
    // message unchanged. The server can tell relayed clients apart only by that address, since all
    // of these packets come from the proxy.
    void Up(const NetKit::SystemAddress& client, const uint8_t* inner, size_t length)
    {
        std::vector<uint8_t> wrapped{kProxyRelayed};
        std::vector<uint8_t> address = InvertedAddress(client);
        wrapped.insert(wrapped.end(), address.begin(), address.end());
        wrapped.insert(wrapped.end(), inner, inner + length);
        peer.Send(wrapped.data(), wrapped.size(), server);
    }

    void Update()
    {
        NetKit::Packet packet;
        while (peer.Receive(packet))
        {
            const std::vector<uint8_t>& data = packet.data;
            switch (data[0])
            {
            case kProxyServerInit:
            {
                server = packet.sender;
                // The last two bytes are the relay port, high byte first: 0x10 and 0x92 give the
                // 0x1092 that the tests expect from GetRelayPort.
                const uint8_t answer[] = {kProxyServerInit, 0, 0, 0, 2, 0x10, 0x92};
                peer.Send(answer, sizeof answer, server);
                break;
            }
            case kProxyClientInit:
            {
                clients.push_back(packet.sender);
                // The proxy itself writes the join request and sends it up under the client's
                // address, so it carries nothing the client gave, such as a password.
                const uint8_t request[] = {kRequestInit, 0, 0, 0, 2, 0, 0, 0, 1};
                Up(packet.sender, request, sizeof request);
                break;
            }
            case kProxyToServer:
                // Drops the client's type byte; Up puts its own type and the address in front of
                // what remains.
                Up(packet.sender, data.data() + 1, data.size() - 1);
                break;
            case kProxyToClient:
                // One type byte and six address bytes come before the payload. Anything without at
                // least one byte after them is dropped, which also keeps ReadInverted within the
                // data.
                if (data.size() > 7)
                    peer.Send(data.data() + 7, data.size() - 7, ReadInverted(data.data() + 1));
                break;
            default:
                break;
            }
        }
    }
};

// One end of the connection with its manager, a single view and a record of what reached it. The
// callbacks set up in the constructor capture this, so an object must stay where it was built and
// not be copied or moved.
struct ProxyPeer
{
    TestNetworkManager managerObject;
    // Binds to the member above, which must therefore stay declared first.
    NetworkManager& manager = *managerObject;
    std::vector<std::string> notes;
    std::vector<std::string> calls;
    TestNetworkView view;
    float value[3] = {};

    explicit ProxyPeer(const NetKit::SystemAddress& proxy)
    {
        manager.SetUseProxy(true);
        manager.SetProxyAddress(proxy);
        manager.SetNotificationListener([this](const std::string& message, int argument, bool) {
            notes.push_back(message + " " + std::to_string(argument));
        });
        NetworkView::RegisterViewRPCName(manager, "Call");
        view = TestNetworkView(manager);
        // Serves both directions: when writing, the copy goes out; when reading, the packer fills
        // it. The value is replaced only after a read that succeeded, so a packet cut short cannot
        // leave it half changed.
        view->SetStateSerializer([this](NetworkBitstreamPacker& packer, const NetworkMessageInfo&) {
            float copy[3] = {value[0], value[1], value[2]};
            packer.SerializeVector3(copy, 1e-5f);
            if (packer.IsReading() && packer.IsOk())
                std::memcpy(value, copy, sizeof copy);
        });
        view->SetRPCInvoker([this](NetworkView&, const std::string& name, NetKit::BitStream& arguments,
                                   const NetworkMessageInfo& info) {
            int32_t number = 0;
            arguments.ReadInt32(number);
            calls.push_back(name + " " + std::to_string(number) + " from " + std::to_string(info.sender));
        });
        view->SetEnabled(true);
        // Both peers store the same scene number, and that is how a message from one view finds
        // its counterpart on the other side.
        EXPECT_TRUE(StoreSceneViewID(*view, 1));
    }

    // Looks through every note so far, so it stays true once the note has arrived, whatever comes
    // after it.
    bool Has(const std::string& note) const
    {
        for (const std::string& seen : notes)
            if (seen == note)
                return true;
        return false;
    }
};

class ProxyTest : public ::testing::Test
{
protected:
    // Steps the proxy and both peers in turn until the condition holds, or returns false after
    // four seconds. A peer outside the fixture has to be stepped inside the condition.
    template <class Condition> bool PumpUntil(Condition condition)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (std::chrono::steady_clock::now() < deadline)
        {
            proxy.Update();
            server.manager.NetworkUpdate();
            client.manager.NetworkUpdate();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    TestProxy proxy;
    // Needs the proxy's port, so the proxy must be declared above it; its constructor has already
    // started the peer by then. The two managers come last, as they take this address.
    NetKit::SystemAddress proxyAddress{htonl(0x7F000001u), proxy.peer.GetPort()};
    ProxyPeer server{proxyAddress}, client{proxyAddress};
};

TEST_F(ProxyTest, ServerAndClientMeetThroughTheProxy)
{
    ASSERT_EQ(server.manager.InitializeServer(4, 0), 0);
    ASSERT_TRUE(server.manager.ConnectServerToProxy());
    // Wait for this before a client connects: it shows that the proxy has answered, and so knows
    // where to relay to.
    ASSERT_TRUE(PumpUntil([&] { return server.Has("OnServerInitialized -2"); }));
    EXPECT_EQ(server.manager.GetRelayPort(), 0x1092);

    // The client is given the server's own port, but it was set to use the proxy, so the address
    // it ends up with is the proxy's.
    ASSERT_EQ(client.manager.ClientConnect("127.0.0.1", server.manager.GetPort(), ""), 0);
    ASSERT_TRUE(PumpUntil([&] { return client.manager.IsClient(); }));
    EXPECT_EQ(client.manager.GetServerAddress(), proxyAddress);
    ASSERT_EQ(server.manager.GetConnectionCount(), 1);
    EXPECT_TRUE(server.manager.GetPlayerList()[0].relayed);
    EXPECT_TRUE(server.Has("OnPlayerConnected 1"));

    client.view->SendViewRPC("Call", kRPCServer, [](NetKit::BitStream& payload) {
        payload.WriteInt32(5);
        return true;
    });
    server.view->SendViewRPC("Call", kRPCOthers, [](NetKit::BitStream& payload) {
        payload.WriteInt32(6);
        return true;
    });
    ASSERT_TRUE(PumpUntil([&] { return server.calls.size() == 1 && client.calls.size() == 1; }));
    // Sender 1 is the client's player number and 0 is the server, so the relayed call is credited
    // to the client and not to the proxy.
    EXPECT_EQ(server.calls[0], "Call 5 from 1");
    EXPECT_EQ(client.calls[0], "Call 6 from 0");

    server.value[1] = 2.5f;
    ASSERT_TRUE(PumpUntil([&] { return client.value[1] == 2.5f; }));

    // A call the client addresses to the server's record goes wrapped through
    // the proxy too: the server hands out one more view id batch.
    const auto batchesOfClient = [&]
    {
        const std::vector<int>& owners = server.manager.GetViewIDAllocator().GetBatchOwners();
        return std::count(owners.begin(), owners.end(), 1);
    };
    // Taken just before the request, as the client may already hold batches from joining; only the
    // increase counts.
    const auto before = batchesOfClient();
    client.manager.SendRPCToPlayer("__RPCRequestViewIDBatch", client.manager.GetPlayerList()[0], NetKit::BitStream(), 0);
    EXPECT_TRUE(PumpUntil([&] { return batchesOfClient() == before + 1; }));
    EXPECT_EQ(server.manager.GetRefusedPacketCount(), 0);
}

TEST_F(ProxyTest, RelayedMessagesFromAnyoneButTheProxyAreRefused)
{
    ASSERT_EQ(server.manager.InitializeServer(4, 0), 0);
    ASSERT_TRUE(server.manager.ConnectServerToProxy());
    ASSERT_TRUE(PumpUntil([&] { return server.Has("OnServerInitialized -2"); }));
    // This manager is never told to use a proxy, so it joins the server directly and sends from an
    // address other than the proxy's.
    TestNetworkManager directObject;
    NetworkManager& direct = *directObject;
    ASSERT_EQ(direct.ClientConnect("127.0.0.1", server.manager.GetPort(), ""), 0);
    ASSERT_TRUE(PumpUntil([&] {
        direct.NetworkUpdate();
        return direct.IsClient();
    }));
    // A joined client poses as the proxy: a forged join and a forged relay answer.
    const NetKit::SystemAddress forged{htonl(0x7F000001u), 9};
    std::vector<uint8_t> join{kProxyRelayed};
    std::vector<uint8_t> address = InvertedAddress(forged);
    join.insert(join.end(), address.begin(), address.end());
    // The same bytes that the proxy sends for a real join, so the sender is the only thing wrong
    // with the message.
    join.insert(join.end(), {kRequestInit, 0, 0, 0, 2, 0, 0, 0, 1});
    // If it were accepted, the relay port would become 1; the check on 0x1092 below would catch
    // that.
    const uint8_t answer[] = {kProxyServerInit, 0, 0, 0, 2, 0, 1};
    ASSERT_TRUE(direct.GetPeer().Send(join.data(), join.size(), direct.GetServerAddress()));
    ASSERT_TRUE(direct.GetPeer().Send(answer, sizeof answer, direct.GetServerAddress()));
    ASSERT_TRUE(PumpUntil([&] {
        direct.NetworkUpdate();
        return server.manager.GetRefusedPacketCount() == 2;
    }));
    // The one connection is the direct client itself. An accepted forged join would make it two.
    EXPECT_EQ(server.manager.GetConnectionCount(), 1);
    EXPECT_EQ(server.manager.GetRelayPort(), 0x1092);
    EXPECT_EQ(server.manager.GetProxyAddress(), proxyAddress);
}
} // namespace

TEST_F(ProxyTest, APasswordProtectedServerTakesNoRelayedPlayers)
{
    // A relayed join cannot prove the password, so it would walk past it.
    server.manager.SetIncomingPassword("open sesame");
    ASSERT_EQ(server.manager.InitializeServer(4, 0), 0);
    ASSERT_TRUE(server.manager.ConnectServerToProxy());
    ASSERT_TRUE(PumpUntil([&] { return server.Has("OnServerInitialized -2"); }));
    // The client gives the right password and is still turned away: what counts is that the join
    // arrives through the proxy.
    ASSERT_EQ(client.manager.ClientConnect("127.0.0.1", server.manager.GetPort(), "open sesame"), 0);
    ASSERT_TRUE(PumpUntil([&] { return server.manager.GetRefusedPacketCount() == 1; }));
    EXPECT_EQ(server.manager.GetConnectionCount(), 0);
    EXPECT_FALSE(client.manager.IsClient());
}
