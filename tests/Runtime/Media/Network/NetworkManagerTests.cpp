// A server and clients in one process over loopback UDP: join, remote calls,
// networked instantiation and destruction, state synchronisation, and
// forged messages refused.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Runtime/Media/Network/NetworkBitstreamPacker.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "Runtime/Media/Network/NetworkUtility.h"
#include "Runtime/Media/Network/NetworkView.h"
#include "tests/Support/NetworkTestObjects.h"

namespace
{
// One peer with its own little world: the notifications it got, the views it
// cloned, the calls its views ran, and one synchronised value per view.
struct TestPeer
{
    struct Object
    {
        TestNetworkView view;
        float position[3] = {};
    };

    TestNetworkManager managerObject;

    NetworkManager& manager = *managerObject;
    std::vector<std::string> notifications;
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::string> calls;

    TestPeer()
    {
        manager.SetNotificationListener([this](const std::string& message, int argument, bool hasArgument) {
            notifications.push_back(hasArgument ? message + " " + std::to_string(argument) : message);
        });
        NetworkInstantiateHooks hooks;
        hooks.instantiate = [this](const uint32_t (&guid)[4], uint8_t, const float (&position)[3], const float (&)[4],
                                   std::vector<NetworkView*>& views) {
            if (guid[0] != 0xABCD)
                return false;
            Object& object = AddObject();
            for (int i = 0; i < 3; ++i)
                object.position[i] = position[i];
            views.push_back(object.view.get());
            return true;
        };
        hooks.destroy = [this](NetworkView& view) {
            for (size_t i = 0; i < objects.size(); ++i)
                if (objects[i]->view.get() == &view)
                {
                    objects.erase(objects.begin() + std::ptrdiff_t(i));
                    return;
                }
        };
        manager.SetInstantiateHooks(hooks);
        NetworkView::RegisterViewRPCName(manager, "Hit");
    }

    Object& AddObject()
    {
        objects.push_back(std::make_unique<Object>());
        Object& object = *objects.back();
        object.view = TestNetworkView(manager);
        object.view->SetStateSerializer([&object](NetworkBitstreamPacker& packer, const NetworkMessageInfo&) {
            float value[3] = {object.position[0], object.position[1], object.position[2]};
            packer.SerializeVector3(value, 1e-5f);
            if (packer.IsReading() && packer.IsOk())
                for (int i = 0; i < 3; ++i)
                    object.position[i] = value[i];
        });
        object.view->SetRPCInvoker(
            [this](NetworkView&, const std::string& name, NetKit::BitStream& arguments, const NetworkMessageInfo& info) {
                int32_t value = 0;
                arguments.ReadInt32(value);
                calls.push_back(name + " " + std::to_string(value) + " from " + std::to_string(info.sender));
            });
        object.view->SetEnabled(true);
        return object;
    }

    Object* Find(const NetworkViewID& id)
    {
        for (auto& object : objects)
            if (object->view->CurrentViewID() == id)
                return object.get();
        return nullptr;
    }

    bool Has(const std::string& notification) const
    {
        for (const std::string& seen : notifications)
            if (seen == notification)
                return true;
        return false;
    }
};

const uint32_t kPrefab[4] = {0xABCD, 1, 2, 3};
const float kOrigin[3] = {1, 2, 3};
const float kIdentity[4] = {0, 0, 0, 1};

class NetworkLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(server.manager.InitializeServer(4, 0), 0);
        Join(first);
    }

    void Join(TestPeer& client)
    {
        ASSERT_EQ(client.manager.ClientConnect("127.0.0.1", server.manager.GetPort(), ""), 0);
        ASSERT_TRUE(PumpUntil([&] { return client.manager.IsClient(); }));
    }

    // Runs every peer's frame until the condition holds, at most three seconds.
    template <class Condition> bool PumpUntil(Condition condition)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (TestPeer* peer : {&server, &first, &second})
                peer->manager.NetworkUpdate();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Lets in-flight messages land, for checks that something did not happen.
    void Settle()
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
    }

    static NetKit::BitStream Call(const NetworkViewID& id, int mode, int32_t value)
    {
        NetKit::BitStream payload;
        id.WriteCompact(payload);
        payload.WriteBitsFromInt(uint32_t(mode), 3);
        payload.WriteInt32(value);
        return payload;
    }

    TestPeer server, first, second;
};

TEST_F(NetworkLoopbackTest, JoinGivesPlayerIndicesBatchesAndNotifications)
{
    EXPECT_EQ(first.manager.GetPlayerID(), 1);
    EXPECT_TRUE(first.Has("OnConnectedToServer"));
    EXPECT_TRUE(server.Has("OnPlayerConnected 1"));
    ASSERT_EQ(first.manager.GetConnectionCount(), 1);
    EXPECT_EQ(first.manager.GetPlayerList()[0].playerIndex, 0);
    // Two batches of 50 from the reply: the first allocation asks for nothing.
    EXPECT_EQ(first.manager.GetViewIDAllocator().GetAvailableRanges().size(), 2u);
    NetworkViewID id = first.manager.AllocateViewID();
    EXPECT_FALSE(id.IsNone());
    EXPECT_TRUE(first.manager.WasViewIdAllocatedByMe(id));
    EXPECT_EQ(server.manager.GetOwnerOfViewID(id), 1);

    Join(second);
    EXPECT_EQ(second.manager.GetPlayerID(), 2);
    EXPECT_EQ(server.manager.GetConnectionCount(), 2);
    EXPECT_EQ(server.manager.GetRefusedPacketCount(), 0);
}

TEST_F(NetworkLoopbackTest, RemoteCallsRunBothWaysAndRelayToOthers)
{
    Join(second);
    // The same scene view on every peer, numbered by its scene.
    for (TestPeer* peer : {&server, &first, &second})
        ASSERT_TRUE(StoreSceneViewID(*peer->AddObject().view, 1));
    NetworkViewID scene = server.objects[0]->view->CurrentViewID();
    ASSERT_EQ(scene, NetworkViewID::MakeScene(1));

    first.objects[0]->view->SendViewRPC("Hit", kRPCOthers, [](NetKit::BitStream& payload) {
        payload.WriteInt32(7);
        return true;
    });
    ASSERT_TRUE(PumpUntil([&] { return server.calls.size() == 1 && second.calls.size() == 1; }));
    EXPECT_EQ(server.calls[0], "Hit 7 from 1");
    // Relayed by the server, so it arrives from the server.
    EXPECT_EQ(second.calls[0], "Hit 7 from 0");
    EXPECT_TRUE(first.calls.empty());

    server.objects[0]->view->SendViewRPC("Hit", kRPCAll, [](NetKit::BitStream& payload) {
        payload.WriteInt32(9);
        return true;
    });
    ASSERT_TRUE(PumpUntil([&] { return first.calls.size() == 1 && second.calls.size() == 2; }));
    EXPECT_EQ(server.calls.back(), "Hit 9 from 0");
    EXPECT_EQ(first.calls[0], "Hit 9 from 0");

    // One player only: the server forwards it to the second client alone.
    first.objects[0]->view->SendViewRPC(
        "Hit", kRPCSpecificTarget,
        [](NetKit::BitStream& payload) {
            payload.WriteInt32(11);
            return true;
        },
        2);
    ASSERT_TRUE(PumpUntil([&] { return second.calls.size() == 3; }));
    EXPECT_EQ(second.calls.back(), "Hit 11 from 0");
    EXPECT_EQ(server.calls.size(), 2u);

    // A call whose arguments cannot be packed is reported and not sent.
    first.objects[0]->view->SendViewRPC("Hit", kRPCOthers, [](NetKit::BitStream&) { return false; });
    Settle();
    EXPECT_EQ(server.calls.size(), 2u);
}

TEST_F(NetworkLoopbackTest, BufferedCallsReachLaterJoinersAndCanBeRemoved)
{
    ASSERT_TRUE(StoreSceneViewID(*server.AddObject().view, 1));
    NetworkViewID scene = server.objects[0]->view->CurrentViewID();
    server.objects[0]->view->SendViewRPC("Hit", kRPCOthersBuffered, [](NetKit::BitStream& payload) {
        payload.WriteInt32(3);
        return true;
    });
    ASSERT_EQ(server.manager.GetRPCBuffer().size(), 1u);
    ASSERT_TRUE(StoreSceneViewID(*second.AddObject().view, 1));
    Join(second);
    ASSERT_TRUE(PumpUntil([&] { return second.calls.size() == 1; }));
    EXPECT_EQ(second.calls[0], "Hit 3 from 0");

    // A client may not clear the server's buffered calls.
    first.manager.RemoveRPCs(0, scene, ~0u);
    Settle();
    EXPECT_EQ(server.manager.GetRPCBuffer().size(), 1u);
    EXPECT_GE(server.manager.GetRefusedPacketCount(), 1);
    server.manager.RemoveRPCs(-1, NetworkViewID(), ~0u);
    EXPECT_TRUE(server.manager.GetRPCBuffer().empty());
}

TEST_F(NetworkLoopbackTest, InstantiateAndDestroyReachEveryPeer)
{
    Join(second);
    std::vector<NetworkView*> views;
    ASSERT_TRUE(first.manager.Instantiate(kPrefab, 255, 1, kOrigin, kIdentity, 0, &views));
    ASSERT_EQ(views.size(), 1u);
    NetworkViewID id = views[0]->CurrentViewID();
    EXPECT_TRUE(views[0]->IsMine());
    ASSERT_TRUE(PumpUntil([&] { return server.Find(id) && second.Find(id); }));
    EXPECT_FLOAT_EQ(second.Find(id)->position[2], 3.0f);
    EXPECT_FALSE(second.Find(id)->view->IsMine());
    // Buffered under the all-zero identifier, with the instantiating player.
    ASSERT_EQ(server.manager.GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server.manager.GetRPCBuffer()[0].sender, 1);
    EXPECT_TRUE(server.manager.GetRPCBuffer()[0].viewID.IsNone());

    first.manager.DestroyViewID(id);
    EXPECT_EQ(first.Find(id), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !server.Find(id) && !second.Find(id); }));
}

TEST_F(NetworkLoopbackTest, StateArrivesAsInitialThenDeltaUpdates)
{
    std::vector<NetworkView*> views;
    ASSERT_TRUE(server.manager.Instantiate(kPrefab, 255, 1, kOrigin, kIdentity, 0, &views));
    NetworkViewID id = views[0]->CurrentViewID();
    ASSERT_TRUE(PumpUntil([&] { return first.Find(id) != nullptr; }));
    server.Find(id)->position[0] = 5.5f;
    ASSERT_TRUE(PumpUntil([&] { return first.Find(id)->view->InitialStateArrived() && first.Find(id)->position[0] == 5.5f; }));
    server.Find(id)->position[1] = -4.0f;
    ASSERT_TRUE(PumpUntil([&] { return first.Find(id)->position[1] == -4.0f; }));
    EXPECT_FLOAT_EQ(first.Find(id)->position[0], 5.5f);

    // A client's own view goes to the server, which passes it on.
    Join(second);
    ASSERT_TRUE(first.manager.Instantiate(kPrefab, 255, 1, kOrigin, kIdentity, 0, &views));
    NetworkViewID mine = views[0]->CurrentViewID();
    ASSERT_TRUE(PumpUntil([&] { return second.Find(mine) != nullptr; }));
    first.Find(mine)->position[2] = 42.0f;
    ASSERT_TRUE(PumpUntil([&] { return second.Find(mine)->position[2] == 42.0f; }));
    EXPECT_FLOAT_EQ(server.Find(mine)->position[2], 42.0f);
    EXPECT_EQ(server.manager.GetRefusedPacketCount(), 0);
}

TEST_F(NetworkLoopbackTest, ForgedDestroyStateAndInstantiateAreRefused)
{
    Join(second);
    std::vector<NetworkView*> views;
    ASSERT_TRUE(first.manager.Instantiate(kPrefab, 255, 1, kOrigin, kIdentity, 0, &views));
    NetworkViewID id = views[0]->CurrentViewID();
    ASSERT_TRUE(PumpUntil([&] { return server.Find(id) && second.Find(id); }));

    // The second client destroys the first's object: gone locally only.
    second.manager.DestroyViewID(id);
    Settle();
    EXPECT_NE(server.Find(id), nullptr);
    EXPECT_NE(first.Find(id), nullptr);
    EXPECT_EQ(server.manager.GetRefusedPacketCount(), 1);

    // A state update for a view the sender does not own.
    NetKit::BitStream state;
    state.WriteUInt8(kInitialState);
    id.WriteCompact(state);
    state.Write1();
    state.WriteFloat(999.0f);
    NetKit::Peer& peer = second.manager.GetPeer();
    ASSERT_TRUE(peer.Send(state.GetData(), state.GetNumberOfBytesUsed(), second.manager.GetServerAddress()));
    // An instantiate claiming the first client's identifiers.
    NetKit::BitStream instantiate;
    instantiate.WriteInt32(0);
    for (uint32_t word : kPrefab)
        instantiate.WriteUInt32(word);
    instantiate.WriteUInt8(255);
    for (int i = 0; i < 7; ++i)
        instantiate.WriteFloat(0.0f);
    instantiate.WriteInt32(1);
    NetworkViewID stolen = NetworkViewID::MakeAllocated(id.m_ID + 1);
    stolen.WriteCompact(instantiate);
    ASSERT_TRUE(peer.CallRPC("__RPCNetworkInstantiate", instantiate.GetData(),
                             uint32_t(instantiate.GetNumberOfBitsUsed()), second.manager.GetServerAddress(), 0));
    ASSERT_TRUE(PumpUntil([&] { return server.manager.GetRefusedPacketCount() == 3; }));
    Settle();
    EXPECT_EQ(server.Find(stolen), nullptr);
    EXPECT_EQ(first.Find(stolen), nullptr);
    EXPECT_NE(server.Find(id)->position[0], 999.0f);
    EXPECT_EQ(server.manager.GetRPCBuffer().size(), 1u);

    // A malformed call and an unknown message are dropped, never acted on.
    const uint8_t shortCall[] = {NetKit::kMessageRPC, 0, 200, 'x'};
    ASSERT_TRUE(peer.Send(shortCall, sizeof shortCall, second.manager.GetServerAddress()));
    ASSERT_TRUE(PumpUntil([&] { return server.manager.GetRefusedPacketCount() == 4; }));
}

TEST_F(NetworkLoopbackTest, DisconnectsReachTheOtherSide)
{
    Join(second);
    second.manager.Disconnect(200, true);
    EXPECT_TRUE(second.Has("OnDisconnectedFromServer 19"));
    ASSERT_TRUE(PumpUntil([&] { return server.Has("OnPlayerDisconnected 2"); }));
    EXPECT_EQ(server.manager.GetConnectionCount(), 1);

    server.manager.Disconnect(200, true);
    ASSERT_TRUE(PumpUntil([&] { return !first.manager.IsClient(); }));
    EXPECT_TRUE(first.Has("OnDisconnectedFromServer 19"));
    EXPECT_EQ(first.manager.GetConnectionCount(), 0);
}

TEST(NetworkManagerTest, AFullServerTurnsTheNextClientAwayButCanStillConnectOut)
{
    TestPeer server, first, second;
    ASSERT_EQ(server.manager.InitializeServer(1, 0), 0);
    auto pump = [&](auto condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (TestPeer* peer : {&server, &first, &second})
                peer->manager.NetworkUpdate();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    ASSERT_EQ(first.manager.ClientConnect("127.0.0.1", server.manager.GetPort(), ""), 0);
    ASSERT_TRUE(pump([&] { return first.manager.IsClient(); }));
    ASSERT_EQ(second.manager.ClientConnect("127.0.0.1", server.manager.GetPort(), ""), 0);
    ASSERT_TRUE(pump([&] { return second.Has("OnFailedToConnect 18"); }));
    EXPECT_FALSE(second.manager.IsClient());
    EXPECT_EQ(server.manager.GetConnectionCount(), 1);
    // The full server still reaches out, here to another server.
    TestPeer other;
    ASSERT_EQ(other.manager.InitializeServer(1, 0), 0);
    ASSERT_TRUE(server.manager.GetPeer().Connect("127.0.0.1", other.manager.GetPort()));
    ASSERT_TRUE(pump([&] {
        other.manager.NetworkUpdate();
        return server.manager.GetPeer().GetRoundTripTime(
                   NetKit::SystemAddress{htonl(0x7F000001u), other.manager.GetPort()}) != 0 ||
               server.manager.GetPeer().IsConnected(NetKit::SystemAddress{htonl(0x7F000001u), other.manager.GetPort()});
    }));
}

TEST(NetworkManagerTest, DisconnectedPeerSendsNothingAndReportsUnknownMessages)
{
    TestNetworkManager managerObject;
    NetworkManager& manager = *managerObject;
    std::vector<std::string> seen;
    manager.SetNotificationListener([&](const std::string& message, int, bool) { seen.push_back(message); });
    manager.Disconnect(0, true);
    EXPECT_TRUE(seen.empty());
    uint32_t guid[4] = {};
    float position[3] = {}, rotation[4] = {};
    EXPECT_FALSE(manager.Instantiate(guid, 255, 1, position, rotation, 0));
    // A short time-stamped packet is dispatched as the stamp identifier itself.
    NetKit::Packet packet;
    packet.data = {NetKit::kMessageTimestamp, 0, 0};
    manager.ProcessPacket(packet);
    // Messages meant for a peer in another role are refused.
    for (uint8_t id : {uint8_t(kRequestInit), uint8_t(kClientInit), uint8_t(kRemoveRPCs)})
    {
        packet.data = {id, 0, 0, 0, 1};
        manager.ProcessPacket(packet);
    }
    EXPECT_EQ(manager.GetRefusedPacketCount(), 3);
    EXPECT_EQ(manager.GetConnectionCount(), 0);
    EXPECT_EQ(NetworkManager::GroupBit(33), NetworkManager::GroupBit(1));
}

// Failures the kit reports reach scripts with their identifier; a tampered
// packet is only reported.
TEST(NetworkManagerTest, KitFailuresReachScriptsAsFailedConnections)
{
    TestNetworkManager managerObject;
    NetworkManager& manager = *managerObject;
    std::vector<std::string> seen;
    manager.SetNotificationListener([&](const std::string& message, int argument, bool) { seen.push_back(message + " " + std::to_string(argument)); });
    const struct
    {
        uint8_t id;
        const char* notification;
    } cases[] = {{NetKit::kMessageAlreadyConnected, "OnFailedToConnect 16"},
                 {NetKit::kMessagePublicKeyMismatch, "OnFailedToConnect 21"},
                 {NetKit::kMessageBanned, "OnFailedToConnect 22"},
                 {NetKit::kMessageModifiedPacket, nullptr}};
    for (const auto& c : cases)
    {
        seen.clear();
        NetKit::Packet packet;
        packet.data = {c.id};
        manager.ProcessPacket(packet);
        if (c.notification != nullptr)
            EXPECT_EQ(seen, std::vector<std::string>{c.notification}) << int(c.id);
        else
            EXPECT_TRUE(seen.empty()) << int(c.id);
    }
    EXPECT_EQ(manager.GetRefusedPacketCount(), 0);
}

// After pinging a NAT target's internal addresses the first pong connects
// to its sender; without one within 5 seconds the attempt fails with -5.
TEST(NetworkManagerTest, TheFirstPongEndsTheInternalWaitAndFiveSecondsWithoutOneFail)
{
    TestNetworkManager managerObject;
    NetworkManager& manager = *managerObject;
    std::vector<std::string> seen;
    manager.SetNotificationListener([&](const std::string& message, int argument, bool) { seen.push_back(message + " " + std::to_string(argument)); });
    NetKit::Packet pong;
    pong.data = {NetKit::kMessagePong};
    pong.sender = NetKit::SystemAddress{htonl(0x7F000001u), 9};
    manager.ProcessPacket(pong);
    EXPECT_FALSE(manager.IsWaitingForInternalPong());
    manager.WaitForInternalPong();
    manager.NetworkUpdate();
    EXPECT_TRUE(manager.IsWaitingForInternalPong());
    manager.ProcessPacket(pong);
    EXPECT_FALSE(manager.IsWaitingForInternalPong());
    EXPECT_TRUE(seen.empty());

    manager.WaitForInternalPong(5.5);
    manager.NetworkUpdate();
    EXPECT_FALSE(manager.IsWaitingForInternalPong());
    EXPECT_EQ(seen, std::vector<std::string>{"OnFailedToConnect -5"});
    // A disconnect ends the wait too.
    manager.WaitForInternalPong();
    manager.Disconnect(0, false);
    EXPECT_FALSE(manager.IsWaitingForInternalPong());
}

// The update hands one queued ping at a time to the worker; the request is
// the asker's to read and release.
TEST(NetworkManagerTest, TheUpdateStartsThePingWorkerOnTheFirstQueuedRequest)
{
    TestNetworkManager managerObject;
    NetworkManager& manager = *managerObject;
    PingTime* first = new PingTime("127.0.0.1");
    PingTime* second = new PingTime("");
    manager.QueuePing(*first);
    manager.QueuePing(*second);
    EXPECT_EQ(manager.GetQueuedPingCount(), 2u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (manager.GetQueuedPingCount() > 0 && std::chrono::steady_clock::now() < deadline)
    {
        manager.NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(manager.GetQueuedPingCount(), 0u);
    while (manager.IsPingThreadRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(manager.IsPingThreadRunning());
    // A request without an address never finishes.
    EXPECT_FALSE(second->IsDone());
    first->Release();
    second->Release();
    // Requests still queued when the manager goes are let go with it.
    PingTime* left = new PingTime("127.0.0.1");
    manager.QueuePing(*left);
    left->Release();
}
} // namespace
