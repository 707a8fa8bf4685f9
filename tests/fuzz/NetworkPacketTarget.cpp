// A packet from the network reaching a network manager: the message loop's
// dispatch, the join handshake, remote calls (named-call framing, view calls,
// instantiate, destroy, view-id batches), remove requests and state updates
// through the delta packer. No socket: the manager holds an offline session.
//
// Input: one byte of role (low two bits: 0 disconnected, 1 server, 2 client;
// bit 2: the packet comes from the master server; bit 3: the packet comes
// from this peer's proxy server), then the packet's bytes as they would arrive.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Platform/NetKit/NetKitDatabase.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Media/Network/MasterServerInterface.h"
#include "Runtime/Media/Network/NetworkBitstreamPacker.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "Runtime/Media/Network/NetworkModule.h"
#include "Runtime/Media/Network/NetworkView.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/Support/NetworkTestObjects.h"

namespace
{
const NetKit::SystemAddress kOther{0x0100007Fu, 4000};

// A manager with a delta-synchronised scene view, an unreliable one, and
// instantiation into a bounded pool.
struct FuzzNetwork
{
    TestNetworkManager managerObject;
    NetworkManager& manager = *managerObject;
    TestMasterServer masterObject{manager};
    MasterServerInterface& master = *masterObject;
    std::vector<TestNetworkView> views;
    float state[2][3] = {};

    FuzzNetwork()
    {
        manager.SetDebugLevel(2);
        // The same addresses on every run, whatever the machine has.
        master.SetAddressSource([] { return std::vector<std::string>{"10.0.0.7"}; });
        for (int i = 0; i < 2; ++i)
        {
            views.push_back(TestNetworkView(manager));
            NetworkView& view = *views.back();
            view.SetStateSynchronization(i == 0 ? NetworkView::kReliableDeltaCompressed : NetworkView::kUnreliable);
            float* values = state[i];
            view.SetStateSerializer([values](NetworkBitstreamPacker& packer, const NetworkMessageInfo&) {
                float value[3] = {values[0], values[1], values[2]};
                packer.SerializeVector3(value, 1e-5f);
                bool flag = false;
                packer.SerializeBool(flag);
                NetworkViewID id;
                packer.SerializeViewID(id);
            });
            view.SetRPCInvoker([](NetworkView&, const std::string&, NetKit::BitStream& arguments,
                                  const NetworkMessageInfo&) {
                int32_t value = 0;
                arguments.ReadInt32(value);
            });
            view.SetEnabled(true);
            StoreSceneViewID(view, uint32_t(i + 1));
        }
        NetworkInstantiateHooks hooks;
        hooks.instantiate = [this](const uint32_t (&)[4], uint8_t, const float (&)[3], const float (&)[4],
                                   std::vector<NetworkView*>& out) {
            if (views.size() >= 16)
                return false;
            views.push_back(TestNetworkView(manager));
            views.back()->SetEnabled(true);
            out.push_back(views.back().get());
            return true;
        };
        hooks.destroy = [this](NetworkView& view) {
            for (size_t i = 0; i < views.size(); ++i)
                if (views[i].get() == &view)
                {
                    views.erase(views.begin() + std::ptrdiff_t(i));
                    return;
                }
        };
        manager.SetInstantiateHooks(hooks);
        NetworkView::RegisterViewRPCName(manager, "Hit");
    }
};

std::vector<uint8_t> Input(uint8_t role, const NetKit::BitStream& stream)
{
    std::vector<uint8_t> input(1 + stream.GetNumberOfBytesUsed(), role);
    std::copy(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed(), input.begin() + 1);
    return input;
}

std::vector<uint8_t> RPCInput(uint8_t role, const char* name, const NetKit::BitStream& payload)
{
    std::vector<uint8_t> call =
        NetKit::EncodeRPC(name, payload.GetData(), uint32_t(payload.GetNumberOfBitsUsed()), true, 12);
    call.insert(call.begin(), role);
    return call;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule, &kNetworkModule};
    StartEngine(kModules);
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    NetKit::BitStream stream;
    // Join request and reply.
    stream.WriteUInt8(kRequestInit);
    stream.WriteInt32(1);
    seeds.push_back(Input(kServer, stream));
    stream.Reset();
    stream.WriteUInt8(kClientInit);
    for (int32_t value : {1, 0, 1})
        stream.WriteInt32(value);
    for (uint32_t value : {50u, 2u, 1u, 2u})
        stream.WriteUInt32(value);
    seeds.push_back(Input(kDisconnected, stream));
    // Remove request.
    stream.Reset();
    stream.WriteUInt8(kRemoveRPCs);
    stream.WriteInt32(-1);
    NetworkViewID::MakeScene(1).WriteCompact(stream);
    stream.WriteUInt32(~0u);
    seeds.push_back(Input(kServer, stream));
    // Initial state and a delta update, time-stamped, for each role.
    for (uint8_t id : {uint8_t(kInitialState), uint8_t(kStateUpdate)})
        for (uint8_t role : {uint8_t(kServer), uint8_t(kClient)})
        {
            stream.Reset();
            stream.WriteUInt8(NetKit::kMessageTimestamp);
            stream.WriteUInt64(5000);
            stream.WriteUInt8(id);
            NetworkViewID::MakeScene(1).WriteCompact(stream);
            for (int i = 0; i < 3; ++i)
            {
                stream.Write1();
                stream.WriteFloat(1.5f * float(i));
            }
            stream.Write1();
            stream.Write1();
            stream.Write1();
            NetworkViewID::MakeAllocated(60).WriteCompact(stream);
            seeds.push_back(Input(role, stream));
        }
    // A view call, a targeted one, an instantiate, a destroy and batch calls.
    NetKit::BitStream payload;
    NetworkViewID::MakeScene(2).WriteCompact(payload);
    payload.WriteBitsFromInt(kRPCAllBuffered, 3);
    payload.WriteInt32(7);
    seeds.push_back(RPCInput(kServer, "Hit", payload));
    seeds.push_back(RPCInput(kClient, "Hit", payload));
    payload.Reset();
    NetworkViewID::MakeScene(2).WriteCompact(payload);
    payload.WriteBitsFromInt(kRPCSpecificTarget, 3);
    payload.Write1();
    payload.WriteInt32(1);
    payload.WriteInt32(9);
    seeds.push_back(RPCInput(kServer, "Hit", payload));
    payload.Reset();
    payload.WriteInt32(0);
    for (uint32_t word : {1u, 2u, 3u, 4u})
        payload.WriteUInt32(word);
    payload.WriteUInt8(255);
    for (int i = 0; i < 7; ++i)
        payload.WriteFloat(0.25f);
    payload.WriteInt32(2);
    NetworkViewID::MakeAllocated(50).WriteCompact(payload);
    NetworkViewID::MakeAllocated(51).WriteCompact(payload);
    seeds.push_back(RPCInput(kServer, "__RPCNetworkInstantiate", payload));
    seeds.push_back(RPCInput(kClient, "__RPCNetworkInstantiate", payload));
    payload.Reset();
    NetworkViewID::MakeScene(1).WriteCompact(payload);
    seeds.push_back(RPCInput(kClient, "__RPCNetworkDestroy", payload));
    payload.Reset();
    seeds.push_back(RPCInput(kServer, "__RPCRequestViewIDBatch", payload));
    payload.WriteUInt32(3);
    seeds.push_back(RPCInput(kClient, "__RPCReceiveViewIDBatch", payload));
    // Master-server answers: a host list, a row identifier, a message and a redirect.
    using NetKit::DatabaseCell;
    std::vector<uint8_t> addresses(32, 0);
    std::memcpy(addresses.data(), "10.0.0.7", 8);
    NetKit::DatabaseRow row = {DatabaseCell::Numeric(1), DatabaseCell::Text("a"), DatabaseCell::Numeric(0),
                               DatabaseCell::Numeric(0), DatabaseCell::Numeric(0), DatabaseCell::Text("Host"),
                               DatabaseCell::Numeric(2), DatabaseCell::Numeric(4), DatabaseCell::Numeric(0),
                               DatabaseCell::Binary(addresses), DatabaseCell::Numeric(7000),
                               DatabaseCell::Text("remark"), DatabaseCell::Text("127.0.0.1:9")};
    std::vector<uint8_t> table = NetKit::WriteDatabaseTable({row, row});
    table.insert(table.begin(), uint8_t(4 | kServer));
    seeds.push_back(table);
    seeds.push_back({4 | kServer, NetKit::kMessageDatabaseRowIdentifier, 0, 0, 0, 9});
    seeds.push_back({4, 202, 0, 0, 0, 3, 'h', 'e', 'y'});
    seeds.push_back({4 | kServer, 201, 0x80, 0xFF, 0xFF, 0xFE, 0x5B, 0xAA, 0x80, 0xFF, 0xFF, 0xFE, 0xC3, 0x55});
    // Proxy traffic: a relayed join, a relayed call, a relayed time-stamped state update, the relay port.
    const uint8_t client[6] = {0x80, 0xFF, 0xFF, 0xFE, 0x30, 0x39};
    std::vector<uint8_t> join = {8 | kServer, kProxyRelayed};
    join.insert(join.end(), client, client + 6);
    join.insert(join.end(), {kRequestInit, 0, 0, 0, 2, 0, 0, 0, 1});
    seeds.push_back(join);
    payload.Reset();
    NetworkViewID::MakeScene(2).WriteCompact(payload);
    payload.WriteBitsFromInt(kRPCOthers, 3);
    payload.WriteInt32(3);
    std::vector<uint8_t> call = NetKit::EncodeRPC("Hit", payload.GetData(), uint32_t(payload.GetNumberOfBitsUsed()), false, 0);
    std::vector<uint8_t> relayedCall = {8 | kServer, kProxyRelayed};
    relayedCall.insert(relayedCall.end(), client, client + 6);
    relayedCall.insert(relayedCall.end(), call.begin(), call.end());
    seeds.push_back(relayedCall);
    std::vector<uint8_t> relayedState = {8 | kServer, kProxyRelayed};
    relayedState.insert(relayedState.end(), client, client + 6);
    relayedState.insert(relayedState.end(), {NetKit::kMessageTimestamp, 0, 0, 0, 0, 0, 0, 1, 0, kStateUpdate, 0x00, 0x40, 0x80});
    seeds.push_back(relayedState);
    seeds.push_back({8 | kServer, kProxyServerInit, 0, 0, 0, 2, 0x10, 0x92});
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    FuzzNetwork network;
    int role = data[0] & 3;
    // A redirect off a server starts a query peer toward the address it names:
    // keep the fuzzer off the network by reading every redirect as a server.
    if ((data[0] & 4) && data[1] == 201)
        role = kServer;
    network.manager.AdoptOfflineSession(role, kOther);
    if (data[0] & 8)
    {
        network.manager.SetUseProxy(true);
        network.manager.SetProxyAddress(kOther);
    }
    NetKit::Packet packet;
    packet.sender = kOther;
    packet.guid = 1;
    packet.data.assign(data + 1, data + size);
    for (int pass = 0; pass < 2; ++pass)
    {
        // A second pass reaches the states the first one left behind.
        if (data[0] & 4)
            network.master.ProcessPacket(packet);
        else
            network.manager.ProcessPacket(packet);
    }
    return 0;
}
