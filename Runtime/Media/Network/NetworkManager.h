#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Threads/Thread.h"
#include "Runtime/Media/Network/NetworkViewID.h"
#include "Runtime/Media/Network/NetworkViewIDAllocator.h"

class ConnectionTester;
class GameObject;
class MasterServerInterface;
class NetworkView;
class PingTime;

// RPC modes: the low two bits say where a call goes, bit 2 keeps it for later joiners.
enum RPCMode
{
    kRPCServer = 0,
    kRPCOthers = 1,
    kRPCAll = 2,
    kRPCSpecificTarget = 3,
    kRPCBufferedFlag = 4,
    kRPCOthersBuffered = 5,
    kRPCAllBuffered = 6,
};

enum NetworkPeerType
{
    kDisconnected = 0,
    kServer = 1,
    kClient = 2,
};

// The program's own messages.
enum NetworkMessageID : uint8_t
{
    kStateUpdate = 127,
    kInitialState = 128,
    kClientInit = 129,
    kRemoveRPCs = 130,
    kRequestInit = 131,
    kProxyClientInit = 132,
    kProxyToServer = 133,
    kProxyToClient = 134,
    kProxyRelayed = 135,
    kProxyServerInit = 136,
};

struct PlayerTable
{
    int playerIndex = -1;
    int slot = 0;
    NetKit::SystemAddress address;
    uint32_t receiveGroups = ~0u;
    uint32_t sendGroups = ~0u;
    bool disconnected = false;
    bool relayed = false;
    std::string guid;
};

struct NetworkMessageInfo
{
    double timeStamp = -1.0;
    int sender = -1;
    NetworkViewID viewID;
};

struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int sender = -1;
    int group = 0;
    std::vector<uint8_t> payload;
    uint32_t bitLength = 0;
};

// A prefab's asset GUID as four words, ordered word by word.
struct NetworkPrefabGUID
{
    uint32_t data[4] = {};

    DECLARE_SERIALIZE(GUID)
    friend bool operator<(const NetworkPrefabGUID& a, const NetworkPrefabGUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};

template <class TransferFunction> void NetworkPrefabGUID::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(data[0], "data[0]");
    transfer.Transfer(data[1], "data[1]");
    transfer.Transfer(data[2], "data[2]");
    transfer.Transfer(data[3], "data[3]");
}

// What a networked instantiation needs of the object world: a clone of the
// prefab named by its GUID (and component index, 255 for the game object),
// with the clone's network views in hierarchy walk order; and the removal of
// a view's object. Without them the manager clones the prefab its GUID names
// in the stored prefab table and destroys the view's game object.
struct NetworkInstantiateHooks
{
    // Returns false when the prefab cannot be found or cloned.
    std::function<bool(const uint32_t (&guid)[4], uint8_t componentIndex, const float (&position)[3],
                       const float (&rotation)[4], std::vector<NetworkView*>& views)>
        instantiate;
    std::function<void(NetworkView& view)> destroy;
};

// One peer of a multiplayer game over reliable UDP: disconnected, the server,
// or a client of one server. Owns the kit peer, the players, the RPC buffer,
// the view-identifier allocator and the lists of views. The project's one
// manager lives in its slot of the manager table; tests may make more.
// Main thread only.
class NetworkManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(NetworkManager)

public:
    NetworkManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NetworkManager() override;

    // Leaves the manager table: the peer stops and every view lets go of it.
    void CleanupBeforeDestroy() override;
    // Rebuilds the prefab-to-GUID table from the stored GUID-to-prefab one.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Prefabs a networked instantiation may name.
    void SetPrefab(const NetworkPrefabGUID& guid, GameObject* prefab);
    GameObject* GetPrefab(const NetworkPrefabGUID& guid) const;
    // The GUID of a prefab, false when the table has none.
    bool GetPrefabGUID(const GameObject& prefab, NetworkPrefabGUID& guid) const;

    // Listens for up to connections clients on the port (0: any free one).
    // 0 on success, -1 when already running, -3 when the kit could not start.
    int InitializeServer(int connections, uint16_t listenPort, const char* bindHost = "127.0.0.1");
    // 0 when the attempt started, -3 when the kit refused it.
    int ClientConnect(const char* ip, uint16_t port, const std::string& password);
    // Reaches a server known to the facilitator by its kit GUID: connects to
    // the facilitator, then punches through NAT to the server. 0 when the
    // attempt started, -3 when the kit refused it.
    int ClientConnectThroughFacilitator(uint64_t targetGuid, const std::string& password);
    bool GetUsePunchthrough() const { return m_UsePunchthrough; }
    void SetFacilitatorAddress(const NetKit::SystemAddress& address) { m_FacilitatorAddress = address; }
    void Disconnect(int timeoutMilliseconds, bool resetSecurity);
    // Once a frame: the message loop and the timed state passes.
    void NetworkUpdate();
    // The application is quitting: disconnect and restore the service settings.
    void NetworkOnApplicationQuit();

    // Whether others can reach this device, from the connection-tester service
    // (a ConnectionTesterStatus); -1 while a test runs.
    int TestConnection(bool forceNAT, bool forceTest);
    // The tester, made on the service's address on first use.
    ConnectionTester& GetOrCreateConnectionTester();
    void SetConnectionTesterAddress(const NetKit::SystemAddress& address) { m_ConnectionTesterAddress = address; }
    NetKit::SystemAddress GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    // The proxy server: with it on, a client connects and a server serves through it.
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetProxyAddress(const NetKit::SystemAddress& address) { m_ProxyAddress = address; }
    NetKit::SystemAddress GetProxyAddress() const { return m_ProxyAddress; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    // A server that uses the proxy asks it for a relay port.
    bool ConnectServerToProxy();
    // Host the services resolve to when no address was set.
    const std::string& GetConnectionTesterHost() const { return m_DefaultServiceHost; }

    // After pinging a NAT target's internal addresses: the first pong within
    // 5 seconds connects to its sender, else the attempt fails with -5.
    // (Begun alreadyWaited seconds ago.)
    void WaitForInternalPong(double alreadyWaited = 0.0);
    bool IsWaitingForInternalPong() const { return m_WaitingForInternalPong; }
    // One ICMP round-trip measurement for the ping worker (the queue keeps a
    // reference); the worker takes one request at a time from the update.
    void QueuePing(PingTime& request);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }
    bool IsPingThreadRunning() const { return m_PingThread.IsRunning(); }

    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPeerType() const { return m_PeerType; }
    int GetPlayerID() const { return m_PlayerID; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    int GetMaxConnections() const { return m_MaxConnections; }
    // Clients must prove they know it (the kit's challenge, never the password
    // itself on the wire); empty lets everyone in.
    void SetIncomingPassword(const std::string& password) { m_Peer.SetIncomingPassword(password); }
    bool IsPasswordProtected() const { return m_Peer.HasIncomingPassword(); }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    // Packets from the master server's address go to it; it withdraws on disconnect.
    void SetMasterServerInterface(MasterServerInterface* master) { m_MasterServer = master; }
    void ChangeFacilitator(const NetKit::SystemAddress& address);
    void SetOldMasterServerAddress(const NetKit::SystemAddress& address) { m_OldMasterServerAddress = address; }
    NetKit::SystemAddress GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    NetKit::Peer& GetPeer() { return m_Peer; }
    NetKit::SystemAddress GetOwnAddress() const;
    uint16_t GetPort() const { return m_Peer.GetPort(); }
    NetKit::SystemAddress GetServerAddress() const { return m_ServerAddress; }
    static uint64_t GetTimestamp() { return NetKit::Peer::GetTime(); }
    // Received packets dropped because they were malformed or came from a
    // peer that may not send them.
    int GetRefusedPacketCount() const { return m_RefusedPackets; }

    // Players.
    int GetConnectionCount() const { return int(m_Players.size()); }
    std::vector<PlayerTable> GetPlayerList() const { return m_Players; }
    int GetIndexFromSystemAddress(const NetKit::SystemAddress& address) const;
    PlayerTable* GetPlayer(const NetKit::SystemAddress& address);
    NetKit::SystemAddress GetPlayerAddress(int index) const;
    bool GetReceivingEnabled(const NetKit::SystemAddress& address, int group) const;
    bool MayReceiveGroup(const NetKit::SystemAddress& address, int group) const;
    bool GetSendingEnabled(int group) const { return (m_SendingEnabled & GroupBit(group)) != 0; }
    void SetSendingEnabled(int group, bool enabled);
    void SetReceivingEnabled(int player, int group, bool enabled);
    size_t GetPlayerSlotCount() const { return m_UsedPlayerSlots.size(); }
    static uint32_t GroupBit(int group) { return 1u << (uint32_t(group) & 31u); }

    // Remote procedure calls.
    void RegisterRPC(const std::string& name, NetKit::RPCHandler handler);
    void SendRPC(const std::string& name, int mode, const NetKit::BitStream& payload, const NetworkViewID& viewID,
                 int group);
    void BroadcastRPC(const std::string& name, const NetKit::BitStream& payload, const NetKit::SystemAddress& except,
                      uint64_t timestamp, int group);
    void SendRPCToPlayer(const std::string& name, const PlayerTable& player, const NetKit::BitStream& payload, int group);
    void PerformRPCRelay(const std::string& name, int mode, const NetworkViewID& viewID, int group, uint64_t timestamp,
                         const NetKit::SystemAddress& sender, const NetKit::BitStream& payload);
    void PerformRPCSpecificTarget(const std::string& name, const NetKit::BitStream& payload, int player);
    void AddRPC(const std::string& name, int sender, const NetworkViewID& viewID, int group,
                const NetKit::BitStream& payload);
    void SendRPCBuffer(const PlayerTable& player);
    void RemoveRPCs(int player, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }

    // View identifiers, instantiation and destruction.
    NetworkViewID AllocateViewID();
    bool WasViewIdAllocatedByMe(const NetworkViewID& id) const { return GetOwnerOfViewID(id) == m_PlayerID; }
    int GetOwnerOfViewID(const NetworkViewID& id) const { return m_ViewIDAllocator.FindOwner(id); }
    NetworkViewID NextSceneViewID() const;
    NetworkViewID ValidateSceneViewID(const NetworkView* view, const NetworkViewID& id) const;
    NetworkView* ViewIDToNetworkView(const NetworkViewID& id) const;
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    void SetMinimumAllocatableViewIDs(int count) { m_MinimumAllocatableViewIDs = count; }
    void SetInstantiateHooks(NetworkInstantiateHooks hooks) { m_InstantiateHooks = std::move(hooks); }
    // Clones the prefab here and on every peer; its viewCount views get new identifiers.
    // Returns the clone's views, or false when not connected or the clone failed.
    bool Instantiate(const uint32_t (&guid)[4], uint8_t componentIndex, int viewCount, const float (&position)[3],
                     const float (&rotation)[4], int group, std::vector<NetworkView*>* views = nullptr);
    bool InstantiateFromStream(NetKit::BitStream& payload, const NetKit::SystemAddress& sender, uint64_t timestamp,
                               std::vector<NetworkView*>* views);
    void DestroyViewID(const NetworkViewID& id);
    // The object the last instantiation here made from a stored prefab: the
    // clone's game object, or its component the call named. Null after a
    // failed one or one made through the hooks.
    Object* GetLastInstantiated() const { return m_LastInstantiated; }

    // View lists (views call these as they are enabled and disabled).
    void AddToSyncList(NetworkView& view);
    void AddToNonSyncList(NetworkView& view);
    void RemoveFromSyncLists(NetworkView& view);
    void AddToAllViews(NetworkView& view);
    void RemoveFromAllViews(NetworkView& view);
    const std::vector<NetworkView*>& GetAllViews() const { return m_AllViews; }

    // Script notifications go to every active game object and to this listener.
    using NotificationListener = std::function<void(const std::string& message, int argument, bool hasArgument)>;
    void SetNotificationListener(NotificationListener listener) { m_NotificationListener = std::move(listener); }
    void SendMessageToEveryone(const char* message, int argument);
    void SendMessageToEveryone(const char* message);

    // Gated logs: errors at debug level 0 and above, information at 1, detail at 2.
    void NetworkError(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // A message from the network refused: warned and counted.
    void Refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void NetworkInfo(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void NetworkLog(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // A received packet, as the message loop hands it on. Public for the fuzz target.
    void ProcessPacket(const NetKit::Packet& packet);
    // Without a socket: this peer becomes a server with one joined client at
    // the address, or a client of a server there. For the fuzz target.
    void AdoptOfflineSession(int peerType, const NetKit::SystemAddress& other);

private:
    friend class NetworkView;
    void ProcessJoinAccepted(const NetKit::Packet& packet);
    void ProcessNatResult(const NetKit::Packet& packet, uint8_t id);
    bool ConnectToFacilitator();
    void ProcessDisconnection(const NetKit::Packet& packet, uint8_t id);
    void ProcessNamedRPC(const NetKit::Packet& packet);
    void MsgNewConnection(const NetKit::Packet& packet, const NetKit::SystemAddress& relayedSender, size_t offset);
    void MsgClientInit(const NetKit::Packet& packet);
    void MsgClientDidDisconnect(const NetKit::SystemAddress& address);
    void ClientConnectionDisconnected(int id);
    void MsgRemoveRPCs(const NetKit::Packet& packet);
    void MsgStateUpdate(const NetKit::Packet& packet, const NetKit::SystemAddress& sender, size_t offset);
    void ProcessProxyRelayed(const NetKit::Packet& packet);
    bool ConnectToProxy();
    void ProcessProxyServerInit(const NetKit::Packet& packet);
    std::vector<uint8_t> ProxyHeader(uint8_t id, const NetKit::SystemAddress* client) const;
    bool CallRPCOn(const std::string& name, const uint8_t* payload, uint32_t bits, const PlayerTable& player,
                   uint64_t timestamp);
    bool CallRPCToServer(const std::string& name, const uint8_t* payload, uint32_t bits, uint64_t timestamp);
    bool SendToPlayer(const PlayerTable& player, const uint8_t* data, size_t length, bool reliable);
    int AllocatePlayerSlot();
    void RegisterInternalRPCs();
    // The names scripts can be called by, through the scripts' slot.
    void RegisterScriptRPCNames();
    void GatedReport(int minimumLevel, int mode, const char* format, va_list args) const;
    void RPCRequestViewIDBatch(const NetKit::RPCParameters& call);
    void RPCReceiveViewIDBatch(const NetKit::RPCParameters& call);
    void RPCNetworkInstantiate(const NetKit::RPCParameters& call);
    void RPCNetworkDestroy(const NetKit::RPCParameters& call);
    bool SendProgramMessage(const NetKit::BitStream& stream, const NetKit::SystemAddress& target, bool reliable = true);
    double GetRealtime() const;
    void DetachViews();
    // Ends the ping worker and lets the queued requests go.
    void StopPingWorker();
    bool InstantiatePrefab(const uint32_t (&guid)[4], uint8_t componentIndex, const float (&position)[3],
                           const float (&rotation)[4], std::vector<NetworkView*>& views);
    void DestroyViewObject(NetworkView& view);

    NetKit::Peer m_Peer;
    int m_PeerType = kDisconnected;
    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    double m_LastSendTime = -1.0;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumAllocatableViewIDs = 100;
    uint32_t m_LevelPrefix = 0;
    int m_DebugLevel = 0;
    int m_MaxConnections = 0;
    NetKit::BitStream m_Scratch;
    NetKit::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::vector<BufferedRPC> m_RPCBuffer;
    std::vector<NetworkView*> m_SyncViews, m_NonSyncViews, m_AllViews;
    std::vector<PlayerTable> m_Players;
    NetworkViewIDAllocator m_ViewIDAllocator;
    uint32_t m_SendingEnabled = 0;
    std::vector<bool> m_UsedPlayerSlots;
    NetworkInstantiateHooks m_InstantiateHooks;
    NotificationListener m_NotificationListener;
    int m_RefusedPackets = 0;
    MasterServerInterface* m_MasterServer = nullptr;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int m_ConnectionTesterStatus = -1;
    NetKit::SystemAddress m_ConnectionTesterAddress{0, 10737};
    std::string m_DefaultServiceHost = "127.0.0.1";
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    NetKit::SystemAddress m_ProxyAddress{0, 10746};
    uint16_t m_RelayPort = 0;
    NetKit::SystemAddress m_FacilitatorAddress{0, 50005};
    NetKit::SystemAddress m_OldMasterServerAddress, m_OldFacilitatorAddress;
    bool m_UsePunchthrough = false;
    uint64_t m_NATTarget = 0;
    bool m_WaitingForInternalPong = false;
    double m_InternalPingStart = 0.0;
    std::deque<PingTime*> m_PingQueue;
    Thread m_PingThread;
    double m_StartTime = 0.0;
    std::map<NetworkPrefabGUID, PPtr<GameObject>> m_AssetToPrefab;
    std::map<int32_t, NetworkPrefabGUID> m_PrefabToAsset;
    PPtr<Object> m_LastInstantiated;
    PPtr<GameObject> m_LastClone;
};

// The manager of the table's slot, null when there is none.
NetworkManager* GetNetworkManagerPtr();

VELKO_DECLARE_CLASS_CALLBACKS(NetworkManager)
