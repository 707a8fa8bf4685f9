/*
 * Runs the networking session of a game: it starts or joins a server, keeps the table of connected
 * players, and carries remote calls, view state, instantiation and destruction between them.
 * NetworkUpdate drives it: it drains the peer's packets into ProcessPacket, which picks a handler
 * by the message identifier, then sends the state of the synchronised views. A join goes from
 * ProcessJoinAccepted on the client to MsgNewConnection on the server and back to MsgClientInit.
 * Traffic may also pass through a proxy, wrapped in a short header. Handlers share m_Scratch, so
 * its content lasts until the next message is built or parsed.
 */
#include "Runtime/Media/Network/NetworkManager.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Runtime/Objects/BaseClasses/CloneObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Utilities/GUID.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Media/Network/ConnectionTester.h"
#include "Runtime/Media/Network/MasterServerInterface.h"
#include "Runtime/Media/Network/NetworkUtility.h"
#include "Runtime/Media/Network/NetworkView.h"

namespace
{
const int kNetworkProtocolVersion = 1;
// A client may hold at most this many batches; past it its requests are refused,
// so one peer cannot exhaust the identifier space.
const int kMaxBatchesPerPlayer = 4096;

// Text longer than 1023 characters is cut, since vsnprintf keeps the last byte of the buffer for
// the terminator.
std::string NetworkFormatV(const char* format, va_list args)
{
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

void NetworkReport(const std::string& text, int mode)
{
    ReportMessage(text.c_str(), 0, "", 0, mode, 0);
}

// Bypasses m_DebugLevel, unlike NetworkManager::NetworkError, which falls silent when the level is
// below 0.
void NetworkAlwaysError(const std::string& text)
{
    NetworkReport(text, kErrorMode);
}

// Turns a notification name into the message identifier scripts are addressed with. A name outside
// the table gives null, and SendMessageToEveryone then reaches just the listener, if one is set.
const MessageIdentifier* FindNetworkNotification(const char* name)
{
    static const MessageIdentifier* const s_NetworkNotifications[] = {
        &kOnServerInitialized, &kOnPlayerConnected,       &kOnConnectedToServer,
        &kOnPlayerDisconnected, &kOnDisconnectedFromServer, &kOnFailedToConnect,
    };
    for (const MessageIdentifier* message : s_NetworkNotifications)
        if (std::string(message->name) == name)
            return message;
    return nullptr;
}

// Removing the view first keeps the list free of duplicates, so adding a view twice moves it to
// the end instead of having it serialized twice.
void MoveViewToEnd(std::vector<NetworkView*>& list, NetworkView& view)
{
    list.erase(std::remove(list.begin(), list.end(), &view), list.end());
    list.push_back(&view);
}

void UnlinkView(std::vector<NetworkView*>& list, NetworkView& view)
{
    list.erase(std::remove(list.begin(), list.end(), &view), list.end());
}
} // namespace

// The type is checked before the cast, so an empty slot and a slot holding some other object both
// give null.
NetworkManager* GetNetworkManagerPtr()
{
    Object* manager = GetManagerFromContext(ManagerContext::kNetworkManager);
    return manager != nullptr && manager->IsDerivedFrom<NetworkManager>() ? static_cast<NetworkManager*>(manager) : nullptr;
}

// The reverse map m_PrefabToAsset is not stored here; AwakeAfterLoad rebuilds it from
// m_AssetToPrefab. A change to m_AssetToPrefab needs that rebuild, as SetPrefab does.
template <class TransferFunction> void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}

NetworkManager::NetworkManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // GetRealtime subtracts m_StartTime, so this call yields the raw steady clock as long as the
    // field is still zero. From here on times count from construction.
    m_StartTime = GetRealtime();
    m_ViewIDAllocator.Initialize(50, 100, 0, -1);
    RegisterInternalRPCs();
    // The fresh object takes its idle session values from the same code that ends a session, so
    // both start the next one from the same state.
    Disconnect(0, true);
}

// The ping worker is waited for first. The connection tester was built with a reference to this
// manager, so it goes while the manager's members are still whole, and the views forget the
// manager last.
NetworkManager::~NetworkManager()
{
    StopPingWorker();
    if (m_MasterServer != nullptr)
        m_MasterServer->ForgetNetworkManager();
    m_ConnectionTester.reset();
    m_Peer.Shutdown(0);
    DetachViews();
}

void NetworkManager::CleanupBeforeDestroy()
{
    if (m_MasterServer != nullptr)
        m_MasterServer->ForgetNetworkManager();
    // The interface has already been told to forget this manager; clearing the pointer keeps the
    // destructor, which repeats these steps, from calling it again.
    m_MasterServer = nullptr;
    m_ConnectionTester.reset();
    m_Peer.Shutdown(0);
    StopPingWorker();
    DetachViews();
    Super::CleanupBeforeDestroy();
}

namespace
{
void* PingThreadEntry(void* request)
{
    PingThread(static_cast<PingTime*>(request));
    return nullptr;
}
} // namespace

void NetworkManager::StopPingWorker()
{
    // The worker measures one echo (at most about a second) and ends.
    m_PingThread.WaitForExit(true);
    // Requests still queued never reached a worker, so the reference QueuePing took on each is
    // given back here. The one being measured left the queue when it was started.
    for (PingTime* request : m_PingQueue)
        request->Release();
    m_PingQueue.clear();
}

// The extra reference keeps the request alive while it waits, even if the caller lets go of it.
// NetworkUpdate later takes requests from the front, one worker at a time.
void NetworkManager::QueuePing(PingTime& request)
{
    request.Retain();
    m_PingQueue.push_back(&request);
}

// Starts the wait for a pong from a target on the local network. The start is dated back by the
// time already spent, so with alreadyWaited at 2 NetworkUpdate gives up after about 3 more seconds
// of its 5.
void NetworkManager::WaitForInternalPong(double alreadyWaited)
{
    m_WaitingForInternalPong = true;
    m_InternalPingStart = GetRealtime() - alreadyWaited;
}

// A view may stand in m_AllViews as well as in one of the two sync lists, so its ForgetManager can
// run twice. The loops walk the live lists, which ForgetManager must therefore not change; they
// are emptied afterwards.
void NetworkManager::DetachViews()
{
    // The views may outlive the manager: they forget it, untouched otherwise.
    for (NetworkView* view : m_AllViews)
        view->ForgetManager(*this);
    for (NetworkView* view : m_SyncViews)
        view->ForgetManager(*this);
    for (NetworkView* view : m_NonSyncViews)
        view->ForgetManager(*this);
    m_SyncViews.clear();
    m_NonSyncViews.clear();
    m_AllViews.clear();
}

void NetworkManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // In GUID order, so the first GUID of a prefab wins.
    m_PrefabToAsset.clear();
    // The emplace call leaves an existing entry alone, which is what makes the first GUID win;
    // plain assignment would let the last one win.
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset.emplace(prefab.GetInstanceID(), guid);
}

// A null prefab removes the entry. The reverse map is then rebuilt whole, because another GUID of
// the same prefab may now have to take the removed one's place.
void NetworkManager::SetPrefab(const NetworkPrefabGUID& guid, GameObject* prefab)
{
    if (prefab == nullptr)
        m_AssetToPrefab.erase(guid);
    else
        m_AssetToPrefab[guid] = PPtr<GameObject>(prefab);
    AwakeAfterLoad(kAwakeDefault);
}

GameObject* NetworkManager::GetPrefab(const NetworkPrefabGUID& guid) const
{
    auto found = m_AssetToPrefab.find(guid);
    return found == m_AssetToPrefab.end() ? nullptr : static_cast<GameObject*>(found->second);
}

// On false guid is left as it was, so callers must test the result before using it.
bool NetworkManager::GetPrefabGUID(const GameObject& prefab, NetworkPrefabGUID& guid) const
{
    auto found = m_PrefabToAsset.find(prefab.GetInstanceID());
    if (found == m_PrefabToAsset.end())
        return false;
    guid = found->second;
    return true;
}

// Makes a local copy of the prefab behind guid and appends its network views to views.
// componentIndex 255 stands for the game object itself; another value picks the component that
// m_LastInstantiated will point at.
bool NetworkManager::InstantiatePrefab(const uint32_t (&guid)[4], uint8_t componentIndex, const float (&position)[3],
                                       const float (&rotation)[4], std::vector<NetworkView*>& views)
{
    // Both results are cleared before anything can fail. InstantiateFromStream looks at
    // m_LastClone afterwards, and a leftover from an earlier call would have the wrong object's
    // scripts notified.
    m_LastInstantiated = PPtr<Object>();
    m_LastClone = PPtr<GameObject>();
    static const char* const kNotFound =
        "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project";
    // A hook replaces lookup and cloning altogether. Its success returns before m_LastClone is set
    // below.
    if (m_InstantiateHooks.instantiate)
    {
        if (m_InstantiateHooks.instantiate(guid, componentIndex, position, rotation, views))
            return true;
        NetworkError("%s", kNotFound);
        return false;
    }
    NetworkPrefabGUID key;
    for (int i = 0; i < 4; ++i)
        key.data[i] = guid[i];
    auto entry = m_AssetToPrefab.find(key);
    if (entry == m_AssetToPrefab.end())
    {
        NetworkError("%s", kNotFound);
        return false;
    }
    GameObject* prefab = entry->second.Get();
    if (prefab == nullptr)
    {
        NetworkError("Network.Instantiate sent component but found asset is not a prefab.");
        return false;
    }
    // The index may come from another machine, so it is checked against the prefab before cloning;
    // a refused call then leaves no object behind.
    if (componentIndex != 255 && componentIndex >= prefab->GetComponentCount())
    {
        NetworkError("Network.Instantiate component index is out of bounds.");
        return false;
    }
    Object* clone = InstantiateObject(*prefab, Vector3f(position[0], position[1], position[2]),
                                      Quaternionf(rotation[0], rotation[1], rotation[2], rotation[3]));
    GameObject* cloneObject = clone != nullptr && clone->IsDerivedFrom<GameObject>() ? static_cast<GameObject*>(clone) : nullptr;
    if (cloneObject == nullptr)
        return false;
    m_LastClone = cloneObject;
    std::vector<Component*> found;
    CollectComponentsDerivedInHierarchy(*cloneObject, ClassID::NetworkView, found);
    for (Component* component : found)
    {
        NetworkView* view = static_cast<NetworkView*>(component);
        // The views belong to this manager before InstantiateFromStream gives them identifiers.
        // Their order here matters, because identifiers are paired with views by position.
        view->SetManager(this);
        views.push_back(view);
    }
    m_LastInstantiated = cloneObject;
    if (componentIndex != 255 && componentIndex < cloneObject->GetComponentCount())
        m_LastInstantiated = &cloneObject->GetComponentAtIndex(componentIndex);
    return true;
}

// Destroys the whole game object a view sits on, or the view alone when it has none. The view may
// not be used afterwards, so callers read its group first.
void NetworkManager::DestroyViewObject(NetworkView& view)
{
    if (m_InstantiateHooks.destroy)
    {
        m_InstantiateHooks.destroy(view);
        return;
    }
    if (GameObject* gameObject = view.GetGameObjectPtr())
        DestroyObjectWithChecks(gameObject, false);
    else
        DestroyObjectWithChecks(&view, false);
}

// Built on the steady clock, so a change of the system's wall clock cannot disturb send intervals
// or timeouts.
double NetworkManager::GetRealtime() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count() - m_StartTime;
}

// The level is tested before formatting, so a suppressed message costs no string work.
void NetworkManager::GatedReport(int minimumLevel, int mode, const char* format, va_list args) const
{
    if (m_DebugLevel >= minimumLevel)
        NetworkReport(NetworkFormatV(format, args), mode);
}

#define VELKO_NETWORK_GATED_LOG(name, level, mode)                                                                    \
    void NetworkManager::name(const char* format, ...) const                                                           \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        GatedReport(level, mode, format, args);                                                                        \
        va_end(args);                                                                                                  \
    }
// Lower numbers matter more: with m_DebugLevel at 1, errors and info are reported and NetworkLog
// lines are dropped.
VELKO_NETWORK_GATED_LOG(NetworkError, 0, kErrorMode)
VELKO_NETWORK_GATED_LOG(NetworkInfo, 1, kLogMode)
VELKO_NETWORK_GATED_LOG(NetworkLog, 2, kLogMode)
#undef VELKO_NETWORK_GATED_LOG

void NetworkManager::Refuse(const char* format, ...)
{
    // A refused packet is counted and reported as a warning whatever m_DebugLevel is, so rejected
    // traffic stays visible at the quietest setting.
    ++m_RefusedPackets;
    va_list args;
    va_start(args, format);
    NetworkReport(NetworkFormatV(format, args), kWarningMode);
    va_end(args);
}

// Scripts hear the message before the listener does. The final true tells the listener that
// argument carries a value; the overload without an argument passes 0 and false.
void NetworkManager::SendMessageToEveryone(const char* message, int argument)
{
    if (const MessageIdentifier* identifier = FindNetworkNotification(message))
    {
        MessageData data;
        data.SetInt(argument);
        SendMessageToEveryActiveGameObject(*identifier, data);
    }
    if (m_NotificationListener)
        m_NotificationListener(message, argument, true);
}

void NetworkManager::SendMessageToEveryone(const char* message)
{
    if (const MessageIdentifier* identifier = FindNetworkNotification(message))
    {
        MessageData data;
        SendMessageToEveryActiveGameObject(*identifier, data);
    }
    if (m_NotificationListener)
        m_NotificationListener(message, 0, false);
}

// ---- Connections ----

int NetworkManager::InitializeServer(int connections, uint16_t listenPort, const char* bindHost)
{
    // The peer is tested as well as the type, because a client that is still joining has an active
    // peer while m_PeerType stays kDisconnected until MsgClientInit.
    if (m_PeerType != kDisconnected || m_Peer.IsActive())
    {
        NetworkError("Failed to initialize network interface. Is the listen port already in use?");
        return -1;
    }
    // Script calls get their names before the peer starts, so they are known by the time a remote
    // call can arrive.
    RegisterScriptRPCNames();
    // The peer gets at least one connection slot even if 0 is asked for, while m_MaxConnections
    // keeps the number as given.
    if (!m_Peer.Startup(std::max(connections, 1), listenPort, bindHost))
    {
        NetworkAlwaysError("Failed to initialize network interface. Is the listen port already in use?");
        return -3;
    }
    m_MaxConnections = connections;
    m_PeerType = kServer;
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    // Sets the bits of all groups, so sending is on everywhere until SetSendingEnabled turns a
    // group off.
    m_SendingEnabled = ~0u;
    m_ViewIDAllocator.Initialize(50, m_MinimumAllocatableViewIDs, 0, -1);
    // The server takes batch 0 first, so number 0 is never handed out.
    m_ViewIDAllocator.AddAvailableBatch(m_ViewIDAllocator.AllocateBatch(m_PlayerID));
    NetworkInfo("Running as server. Player ID is 0.");
    SendMessageToEveryone("OnServerInitialized", -1);
    return 0;
}

// Returns 0 once a connection request is out, -2 for trouble with the proxy or with the address
// meant for it, and -3 when the peer cannot start or connect. A 0 does not mean connected:
// m_PeerType turns to kClient in MsgClientInit, much later.
int NetworkManager::ClientConnect(const char* ip, uint16_t port, const std::string& password)
{
    RegisterScriptRPCNames();
    // A direct connection must not trigger a punch-through if an earlier facilitator request is
    // accepted after all.
    m_UsePunchthrough = false;
    // A peer that is already running is reused, which is what happens when ProcessPacket calls
    // this after an internal pong.
    if (!m_Peer.IsActive() && !m_Peer.Startup(1, 0, nullptr))
    {
        NetworkAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                    "connections.");
        return -3;
    }
    if (m_UseProxy)
    {
        if (!ConnectToProxy())
        {
            NetworkAlwaysError("Failed to connect to proxy server at " + m_ProxyAddress.ToString() + "\n");
            return -2;
        }
        NetworkInfo("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        // The proxy is told the server as raw address bytes in ProcessJoinAccepted, so a host name
        // will not do here; it has to parse as IPv4.
        NetKit::SystemAddress server;
        if (!NetKit::ParseIPv4(ip, server.binaryAddress))
        {
            NetworkAlwaysError("Failed to connect. The server's address must be an IPv4 address when connecting "
                               "through the proxy.");
            return -2;
        }
        server.port = port;
        // Through the proxy m_ServerAddress first names the real server, since the join request
        // must carry it. MsgClientInit replaces it with the proxy's address once the join is done.
        m_ServerAddress = server;
    }
    else if (!m_Peer.Connect(ip, port, password))
    {
        NetworkAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                    "connections.");
        return -3;
    }
    // Kept because the connection may have to be made again later: after an internal pong, or
    // after a punch-through has opened the path.
    m_ServerPassword = password;
    NetworkInfo("Running as client. No player ID set yet.");
    return 0;
}

// Joins a server known by its GUID instead of its address. The steps follow as packets arrive: the
// facilitator accepts, ProcessJoinAccepted asks for the punch-through, ProcessNatResult connects
// to the opened address, and the ordinary join begins.
int NetworkManager::ClientConnectThroughFacilitator(uint64_t targetGuid, const std::string& password)
{
    RegisterScriptRPCNames();
    m_UsePunchthrough = false;
    if ((!m_Peer.IsActive() && !m_Peer.Startup(1, 0, nullptr)) || !ConnectToFacilitator())
    {
        NetworkAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                           "connections.");
        return -3;
    }
    // Set once the request to the facilitator is out, so a failed attempt leaves no punch-through
    // pending.
    m_UsePunchthrough = true;
    m_NATTarget = targetGuid;
    // The address is not known yet; clearing it keeps the address of an earlier server from
    // passing for this one.
    m_ServerAddress = NetKit::SystemAddress();
    m_ServerPassword = password;
    NetworkInfo("Running as client. No player ID set yet.");
    return 0;
}

bool NetworkManager::ConnectToFacilitator()
{
    ResolveAddress(m_FacilitatorAddress, m_DefaultServiceHost,
                   "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to "
                   "a server.");
    return m_Peer.Connect(m_FacilitatorAddress.HostText().c_str(), m_FacilitatorAddress.port, std::string());
}

// Handles the four outcomes of a punch-through. On success the second byte tells the sides apart:
// 0 means the other peer opened the path to us, anything else that we asked for it.
void NetworkManager::ProcessNatResult(const NetKit::Packet& packet, uint8_t id)
{
    const std::vector<uint8_t>& data = packet.data;
    const std::string target = std::to_string(packet.guid);
    switch (id)
    {
    case NetKit::kMessageNatPunchthroughSucceeded:
    {
        if (data.size() < 2)
        {
            Refuse("Malformed punch-through result from %s; ignored.", packet.sender.ToString().c_str());
            return;
        }
        if (data[1] == 0)
        {
            NetworkInfo("Successfully accepted NAT punchthrough connection from %s\n", packet.sender.ToString().c_str());
            // The accepting side does nothing more, because the peer that asked is the one that
            // connects.
            return;
        }
        // Only the path to the server this client asked for becomes its server.
        if (!m_UsePunchthrough || m_PeerType == kServer || packet.guid != m_NATTarget)
        {
            Refuse("Punch-through result from %s for a target this peer did not ask for; ignored.",
                   packet.sender.ToString().c_str());
            return;
        }
        NetworkInfo("Successfully performed NAT punchthrough to %s\n", packet.sender.ToString().c_str());
        // The address comes from the packet, as this is the path that was opened. Connecting to it
        // leads back to ProcessJoinAccepted, this time with the server as the sender.
        m_ServerAddress = packet.sender;
        if (!m_Peer.Connect(packet.sender.HostText().c_str(), packet.sender.port, m_ServerPassword))
            NetworkAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                               "existing connections.");
        return;
    }
    case NetKit::kMessageNatPunchthroughFailed:
        // No bit after the identifier reads as not initiated here.
        if (data.size() >= 2 && (data[1] & 0x80) != 0)
        {
            // Scripts are told just on the side that started the attempt; for the other side there
            // was no connection of its own to fail.
            NetworkAlwaysError("Initiating NAT punchthrough attempt to target " + target + " failed\n");
            SendMessageToEveryone("OnFailedToConnect", NetKit::kMessageNatPunchthroughFailed);
        }
        else
            NetworkAlwaysError("Receiving NAT punchthrough attempt from target " + target + " failed\n");
        return;
    default:
    {
        // 69 and 71 name the target: 64 bits, most significant byte first.
        if (data.size() < 9)
        {
            Refuse("Malformed punch-through result %d from %s; ignored.", int(id), packet.sender.ToString().c_str());
            return;
        }
        uint64_t guid = 0;
        // Each pass makes room for one more byte at the low end: six zero bytes followed by 1 and
        // 2 give 1 * 256 + 2 = 258.
        for (size_t i = 1; i < 9; ++i)
            guid = guid << 8 | data[i];
        if (id == NetKit::kMessageNatTargetNotConnected)
            NetworkAlwaysError("NAT target " + std::to_string(guid) + " not connected to NAT facilitator " +
                               packet.sender.ToString() + "\n");
        else
            NetworkAlwaysError("Connection to target " + std::to_string(guid) + " lost\n");
        // The message identifier itself goes along as the reason, so scripts can tell a missing
        // target from a lost one.
        SendMessageToEveryone("OnFailedToConnect", id);
        return;
    }
    }
}

// Ends a session and resets its state, whether this peer was a server, a client or still joining.
// The service addresses and the proxy settings stay; NetworkOnApplicationQuit resets those.
void NetworkManager::Disconnect(int timeoutMilliseconds, bool resetSecurity)
{
    if (m_MasterServer != nullptr)
    {
        // The registration goes over this manager's peer, so it has to be withdrawn before the
        // peer shuts down.
        m_MasterServer->WithdrawHostRegistration();
        m_MasterServer->StopQueryPeer();
    }
    m_Peer.Shutdown(uint32_t(std::max(timeoutMilliseconds, 0)));
    // Sent while m_PeerType, m_PlayerID and the player table still describe the old session, so a
    // handler can look them up. A peer that was not yet a server or client sends nothing.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendMessageToEveryone("OnDisconnectedFromServer", NetKit::kMessageDisconnectionNotification);
    if (resetSecurity)
        SetIncomingPassword("");
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendingEnabled = 0;
    m_RPCBuffer.clear();
    m_ServerAddress = NetKit::SystemAddress();
    m_ServerPassword.clear();
    m_LevelPrefix = 0;
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    // With -1 the first update of a new session may send at once. At a send rate of 15 the
    // threshold is -1 + 0.067, which a clock counting up from 0 has already passed.
    m_LastSendTime = -1.0;
    m_WaitingForInternalPong = false;
    m_UsedPlayerSlots.clear();
    // Slots are numbered afresh in the next session, so what the views remember per connection
    // must not carry over to whoever gets slot 0 then.
    for (NetworkView* view : m_AllViews)
        view->DropConnectionState();
}

NetKit::SystemAddress NetworkManager::GetOwnAddress() const
{
    return m_Peer.GetInternalAddress();
}

// Sets up the state of a running session without opening a connection. As server this peer is
// player 0 and the other becomes player 1; as client it is player 1, works with batch 1, and the
// other is player 0. Another peerType leaves the manager disconnected and the player table empty.
void NetworkManager::AdoptOfflineSession(int peerType, const NetKit::SystemAddress& other)
{
    Disconnect(0, true);
    PlayerTable player;
    player.address = other;
    if (peerType == kServer)
    {
        m_PeerType = kServer;
        m_PlayerID = 0;
        m_SendingEnabled = ~0u;
        m_ViewIDAllocator.Initialize(50, m_MinimumAllocatableViewIDs, 0, -1);
        m_ViewIDAllocator.AddAvailableBatch(m_ViewIDAllocator.AllocateBatch(0));
        player.playerIndex = ++m_HighestPlayerID;
        player.slot = AllocatePlayerSlot();
        // The other player's batch is taken from the allocator even though nothing is sent, so
        // that its identifiers count as owned by that player.
        m_ViewIDAllocator.AllocateBatch(player.playerIndex);
    }
    else if (peerType == kClient)
    {
        m_PeerType = kClient;
        m_PlayerID = 1;
        m_ServerAddress = other;
        m_SendingEnabled = ~0u;
        m_ViewIDAllocator.Initialize(50, m_MinimumAllocatableViewIDs, 0, 1);
        m_ViewIDAllocator.FeedAvailableBatch(1);
        player.playerIndex = 0;
    }
    else
        return;
    m_Players.push_back(player);
}

// Allows 100 milliseconds for the shutdown, then returns the settings that outlive a session to
// fixed values, so a later run does not inherit addresses, the proxy choice or a test result.
void NetworkManager::NetworkOnApplicationQuit()
{
    Disconnect(100, true);
    m_UsePunchthrough = false;
    m_MinimumAllocatableViewIDs = 100;
    m_FacilitatorAddress = NetKit::SystemAddress{0, 50005};
    m_ConnectionTesterAddress = NetKit::SystemAddress{0, 10737};
    m_ConnectionTester.reset();
    m_ConnectionTesterStatus = -1;
    m_MaxConnections = 0;
    m_PingThread.WaitForExit(true);
    m_ProxyAddress = NetKit::SystemAddress{0, 10746};
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// Returns the stored result unless a new test is forced; -1 means there is none yet. A new test
// starts with whatever RunTest returns, and NetworkUpdate keeps the status current afterwards.
int NetworkManager::TestConnection(bool forceNAT, bool forceTest)
{
    if (m_ConnectionTesterStatus != -1 && !forceTest)
        return m_ConnectionTesterStatus;
    m_ConnectionTesterStatus = GetOrCreateConnectionTester().RunTest(forceNAT);
    return m_ConnectionTesterStatus;
}

ConnectionTester& NetworkManager::GetOrCreateConnectionTester()
{
    if (!m_ConnectionTester)
        m_ConnectionTester = std::make_unique<ConnectionTester>(*this, m_ConnectionTesterAddress);
    return *m_ConnectionTester;
}

// ---- Players ----

int NetworkManager::GetIndexFromSystemAddress(const NetKit::SystemAddress& address) const
{
    // Gives -1 for an address that is no player. RemoveRPCs reads -1 as any player, so the result
    // must be checked before it is passed on there, as MsgRemoveRPCs does.
    for (const PlayerTable& player : m_Players)
        if (player.address == address)
            return player.playerIndex;
    return -1;
}

// Points into m_Players, so the pointer dies when a player is added or removed. Fetch it again
// after anything that may change the table.
PlayerTable* NetworkManager::GetPlayer(const NetKit::SystemAddress& address)
{
    for (PlayerTable& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

NetKit::SystemAddress NetworkManager::GetPlayerAddress(int index) const
{
    for (const PlayerTable& player : m_Players)
        if (player.playerIndex == index)
            return player.address;
    return NetKit::SystemAddress();
}

// Tells whether we accept the group from this player, while MayReceiveGroup tells whether we send
// it to them. The two masks are independent, and an unknown address gets false from both.
bool NetworkManager::GetReceivingEnabled(const NetKit::SystemAddress& address, int group) const
{
    for (const PlayerTable& player : m_Players)
        if (player.address == address)
            return (player.receiveGroups & GroupBit(group)) != 0;
    return false;
}

bool NetworkManager::MayReceiveGroup(const NetKit::SystemAddress& address, int group) const
{
    for (const PlayerTable& player : m_Players)
        if (player.address == address)
            return (player.sendGroups & GroupBit(group)) != 0;
    NetworkInfo("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
    return false;
}

// This mask holds back view state in NetworkUpdate; remote calls are checked against the receiving
// player's sendGroups instead.
void NetworkManager::SetSendingEnabled(int group, bool enabled)
{
    m_SendingEnabled = enabled ? (m_SendingEnabled | GroupBit(group)) : (m_SendingEnabled & ~GroupBit(group));
}

void NetworkManager::SetReceivingEnabled(int player, int group, bool enabled)
{
    // An index that matches no player changes nothing.
    for (PlayerTable& record : m_Players)
        if (record.playerIndex == player)
            record.receiveGroups =
                enabled ? (record.receiveGroups | GroupBit(group)) : (record.receiveGroups & ~GroupBit(group));
}

// Hands out the lowest free slot, growing the table when all are taken: with slots 0 and 2 in use
// the result is 1. Slots are reused within a session, unlike player numbers, which keep rising.
int NetworkManager::AllocatePlayerSlot()
{
    for (size_t slot = 0; slot < m_UsedPlayerSlots.size(); ++slot)
    {
        if (!m_UsedPlayerSlots[slot])
        {
            m_UsedPlayerSlots[slot] = true;
            for (NetworkView* view : m_AllViews)
            {
                // The slot's last player had been sent the initial state, and that mark would make
                // the views skip it for the newcomer. Scope is switched on again for the same
                // reason.
                view->MarkInitialStateSent(int(slot), false);
                view->SetPlayerScope(int(slot), true);
            }
            return int(slot);
        }
    }
    // A slot added at the end had no earlier player in this session, so there is no mark to take
    // back.
    m_UsedPlayerSlots.push_back(true);
    int slot = int(m_UsedPlayerSlots.size() - 1);
    for (NetworkView* view : m_AllViews)
        view->SetPlayerScope(slot, true);
    return slot;
}

// ---- View lists ----

void NetworkManager::AddToSyncList(NetworkView& view)
{
    // Leaving the other list first keeps a view in at most one of the two. ViewIDToNetworkView
    // searches both, and NetworkUpdate sends from the sync list alone.
    UnlinkView(m_NonSyncViews, view);
    MoveViewToEnd(m_SyncViews, view);
}

void NetworkManager::AddToNonSyncList(NetworkView& view)
{
    UnlinkView(m_SyncViews, view);
    MoveViewToEnd(m_NonSyncViews, view);
}

void NetworkManager::RemoveFromSyncLists(NetworkView& view)
{
    UnlinkView(m_SyncViews, view);
    UnlinkView(m_NonSyncViews, view);
}

void NetworkManager::AddToAllViews(NetworkView& view)
{
    // This list is separate from the two sync lists: a view can be known here without being found
    // by ViewIDToNetworkView.
    MoveViewToEnd(m_AllViews, view);
}

void NetworkManager::RemoveFromAllViews(NetworkView& view)
{
    UnlinkView(m_AllViews, view);
}

// ---- Message loop ----

bool NetworkManager::SendProgramMessage(const NetKit::BitStream& stream, const NetKit::SystemAddress& target,
                                        bool reliable)
{
    return m_Peer.Send(stream.GetData(), stream.GetNumberOfBytesUsed(), target, reliable);
}

// One turn of the network: expire a pending ping, advance the connection test, start the next
// ping, handle what arrived, then send view state. Receiving comes before sending, so changes made
// by this turn's messages can go out in the same turn.
void NetworkManager::NetworkUpdate()
{
    if (m_WaitingForInternalPong && GetRealtime() - m_InternalPingStart > 5.0)
    {
        // Cleared before scripts are told, so the failure is reported once and a handler may start
        // a new attempt.
        m_WaitingForInternalPong = false;
        NetworkError("Unable to connect internally to NAT target(s), no response.");
        SendMessageToEveryone("OnFailedToConnect", -5);
    }
    if (m_ConnectionTester)
        m_ConnectionTesterStatus = m_ConnectionTester->Update();
    if (!m_PingQueue.empty() && !m_PingThread.IsRunning())
    {
        // The finished worker is joined before the next request starts.
        m_PingThread.WaitForExit(false);
        PingTime* request = m_PingQueue.front();
        m_PingQueue.pop_front();
        m_PingThread.Run(&PingThreadEntry, request, 0, 2);
    }
    NetKit::Packet packet;
    // The conditions are tested anew for each packet, because a handler may pause the queue or
    // disconnect. Packets not yet taken then stay with the peer.
    while (m_MessageQueueRunning && m_Peer.IsActive() && m_Peer.Receive(packet))
    {
        // The master server talks over the same peer as the players, so its packets are told apart
        // by address and handed to the interface.
        if (m_MasterServer != nullptr && packet.sender == m_MasterServer->GetAddress())
            m_MasterServer->ProcessPacket(packet);
        else
            ProcessPacket(packet);
    }
    // A message handled above may have shut the peer down, and then there is nothing left to send
    // with.
    if (!m_Peer.IsActive())
        return;
    double now = GetRealtime();
    // A send rate of 15 gives a step of about 0.067 seconds; 0 or less turns state sending off.
    // Without players the step is skipped and m_LastSendTime stays put, so the first player does
    // not wait.
    if (m_Sendrate > 0 && now > m_LastSendTime + 1.0 / m_Sendrate && !m_Players.empty())
    {
        // A copy: sending may not change the list, but a view may leave it while serializing.
        std::vector<NetworkView*> views = m_SyncViews;
        for (NetworkView* view : views)
        {
            if (!GetSendingEnabled(view->GetGroup()))
                continue;
            if (m_PeerType == kClient)
            {
                // A client sends the views it owns and leaves the rest to their owners.
                // MsgStateUpdate enforces the same rule on the server.
                if (view->OwnerAddress() == GetOwnAddress())
                    view->SendState(m_ServerAddress, false);
            }
            else if (m_PeerType == kServer)
            {
                // The owner is left out because the state came from there.
                view->BroadcastStateExceptOwner();
            }
        }
        m_LastSendTime = now;
    }
    m_Peer.Flush();
    // A moment for the other threads of the process.
    Thread::Sleep(0.0);
}

// Finds the message identifier and calls the matching handler. Remote calls and program messages
// are passed on whole, so their handlers read the identifier again from the start.
void NetworkManager::ProcessPacket(const NetKit::Packet& packet)
{
    if (packet.data.empty())
        return;
    uint8_t id = packet.data[0];
    // A timestamped message starts with the timestamp identifier and 8 bytes of time, so the real
    // identifier is byte 9 and at least 10 bytes are needed. A shorter one keeps the timestamp
    // identifier and ends in the default case.
    if (id == NetKit::kMessageTimestamp && packet.data.size() >= 10)
        id = packet.data[9];
    const std::string sender = packet.sender.ToString();
    switch (id)
    {
    case NetKit::kMessageInternal:
        break;
    case NetKit::kMessageRPC:
        ProcessNamedRPC(packet);
        break;
    case NetKit::kMessageConnectionAccepted:
        ProcessJoinAccepted(packet);
        break;
    case NetKit::kMessageConnectionFailed:
        NetworkAlwaysError("The connection request to " + sender +
                    " failed. Are you sure the server can be connected to?");
        SendMessageToEveryone("OnFailedToConnect", NetKit::kMessageConnectionFailed);
        break;
    case NetKit::kMessageNewIncomingConnection:
        if (m_ConnectionTester && packet.sender == m_ConnectionTesterAddress)
        {
            // The service reached our port: the public-address test passed.
            m_ConnectionTester->ConnectedBack();
            m_ConnectionTesterStatus = m_ConnectionTester->GetStatus();
        }
        else if (m_PeerType != kServer)
        {
            // A peer that is not a server has no place for players, so the connection is closed at
            // once instead of waiting for a join request.
            m_Peer.CloseConnection(packet.sender, true);
            NetworkError("New incoming connection but not a server.");
        }
        else
            NetworkInfo("New connection established (%s)", sender.c_str());
        break;
    case NetKit::kMessageAlreadyConnected:
        NetworkError("Failed to connect to %s because this system is already connected. This can occur when the network connection is "
                     "disconnected too quickly for the remote system to receive the disconnect notification, for example when using "
                     "Network.Disconnect(0).",
                     sender.c_str());
        SendMessageToEveryone("OnFailedToConnect", NetKit::kMessageAlreadyConnected);
        break;
    case NetKit::kMessagePublicKeyMismatch:
    case NetKit::kMessageBanned:
    case NetKit::kMessageNoFreeIncomingConnections:
        // The other side turned the attempt away.
        NetworkAlwaysError(id == NetKit::kMessageBanned ? "We are banned from the system we attempted to connect to."
                           : id == NetKit::kMessagePublicKeyMismatch
                               ? "We preset an RSA public key which does not match what the system we connected to is using."
                               : "The system we attempted to connect to is not accepting new connections.");
        SendMessageToEveryone("OnFailedToConnect", id);
        break;
    case NetKit::kMessageModifiedPacket:
        NetworkAlwaysError("A packet has been tampered with in transit.");
        break;
    case NetKit::kMessagePong:
        NetworkReport("Received pong from " + sender, kLogMode);
        if (m_WaitingForInternalPong)
        {
            // Cleared first, so the first target to answer wins and later pongs do not start
            // another connection.
            m_WaitingForInternalPong = false;
            // The sender of the pong is the address that proved reachable, so the connection goes
            // there.
            ClientConnect(packet.sender.HostText().c_str(), packet.sender.port, m_ServerPassword);
        }
        break;
    case NetKit::kMessageInvalidPassword:
        NetworkAlwaysError(m_UseProxy && packet.sender == m_ProxyAddress
                               ? "The proxy server is using a password and has refused our connection because we did not "
                                 "set it correctly."
                               : "The remote system is using a password and has refused our connection because we did not "
                                 "set the correct password.");
        SendMessageToEveryone("OnFailedToConnect", NetKit::kMessageInvalidPassword);
        break;
    case NetKit::kMessageDisconnectionNotification:
    case NetKit::kMessageConnectionLost:
        ProcessDisconnection(packet, id);
        break;
    case NetKit::kMessageNatTargetNotConnected:
    case NetKit::kMessageNatConnectionToTargetLost:
    case NetKit::kMessageNatPunchthroughFailed:
    case NetKit::kMessageNatPunchthroughSucceeded:
        ProcessNatResult(packet, id);
        break;
    case kStateUpdate:
    case kInitialState:
        // A direct packet speaks for its own sender and starts at offset 0. ProcessProxyRelayed
        // calls the same handler with the client's address and an offset that skips the proxy
        // header.
        MsgStateUpdate(packet, packet.sender, 0);
        break;
    case kProxyRelayed:
        ProcessProxyRelayed(packet);
        break;
    case kProxyServerInit:
        ProcessProxyServerInit(packet);
        break;
    case kClientInit:
        MsgClientInit(packet);
        break;
    case kRemoveRPCs:
        MsgRemoveRPCs(packet);
        break;
    case kRequestInit:
        // An unassigned address marks the request as not relayed.
        MsgNewConnection(packet, NetKit::SystemAddress(), 0);
        break;
    default:
        NetworkError("Unhandled message %d from %s", int(id), sender.c_str());
        break;
    }
}

// True means that the request to the proxy is out. The relay port arrives later, through
// ProcessJoinAccepted and then ProcessProxyServerInit.
bool NetworkManager::ConnectServerToProxy()
{
    return m_PeerType == kServer && m_UseProxy && ConnectToProxy();
}

bool NetworkManager::ConnectToProxy()
{
    ResolveAddress(m_ProxyAddress, m_DefaultServiceHost,
                   "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a "
                   "server.");
    return m_Peer.Connect(m_ProxyAddress.HostText().c_str(), m_ProxyAddress.port, m_ProxyPassword);
}

// An accepted connection means something different for each kind of peer. The services are
// recognised by address first, so that the facilitator or a server's own proxy is not taken for a
// game server; whatever is left is the server this client joins.
void NetworkManager::ProcessJoinAccepted(const NetKit::Packet& packet)
{
    if (packet.sender == m_FacilitatorAddress)
    {
        NetworkInfo("Connected to facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
        if (m_UsePunchthrough && m_PeerType != kServer)
        {
            NetworkInfo("Doing NAT punch through to %s using %s\n", std::to_string(m_NATTarget).c_str(),
                        m_FacilitatorAddress.ToString().c_str());
            // Being accepted by the facilitator is just the first step for a client; the real
            // connection follows once ProcessNatResult sees the path open.
            m_Peer.OpenNAT(m_NATTarget, m_FacilitatorAddress);
        }
        return;
    }
    if (packet.sender == m_ProxyAddress && m_PeerType == kServer)
    {
        if (!m_UseProxy)
        {
            NetworkAlwaysError("Connected to proxy server but proxy support not enabled.");
            return;
        }
        m_Scratch.Reset();
        m_Scratch.WriteUInt8(kProxyServerInit);
        m_Scratch.WriteInt32(1);
        if (SendProgramMessage(m_Scratch, m_ProxyAddress))
            NetworkInfo("Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str());
        else
            NetworkAlwaysError("Failed to send server init to proxy server.");
        return;
    }
    if (m_PeerType == kServer)
    {
        Refuse("Connection accepted by %s while running as a server; ignored.", packet.sender.ToString().c_str());
        return;
    }
    if (m_UseProxy && packet.sender == m_ProxyAddress)
    {
        // The server's address goes to the proxy; a password never does, in the clear or otherwise.
        m_Scratch.Reset();
        m_Scratch.WriteUInt8(kProxyClientInit);
        m_Scratch.WriteInt32(1);
        // The header is one identifier byte, four address bytes and two port bytes. Skipping the
        // first leaves 6 bytes, the 48 bits written here.
        std::vector<uint8_t> header = ProxyHeader(0, &m_ServerAddress);
        m_Scratch.WriteBits(header.data() + 1, 48);
        m_Scratch.Write0();
        m_Scratch.Write0();
        m_Scratch.WriteInt32(1);
        NetworkInfo("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
        if (!SendProgramMessage(m_Scratch, m_ProxyAddress))
            NetworkAlwaysError("Failed to send client init to server.");
        NetworkInfo("Connected to %s\n", m_ProxyAddress.ToString().c_str());
        return;
    }
    // A direct or punched connection learns its server here, from the peer that accepted.
    // MsgClientInit then takes the reply from this address alone.
    m_ServerAddress = packet.sender;
    m_Scratch.Reset();
    m_Scratch.WriteUInt8(kRequestInit);
    m_Scratch.WriteInt32(kNetworkProtocolVersion);
    if (!SendProgramMessage(m_Scratch, packet.sender))
        NetworkAlwaysError("Failed to send client init to server.");
    NetworkInfo("Connected to %s\n", packet.sender.ToString().c_str());
}

void NetworkManager::ChangeFacilitator(const NetKit::SystemAddress& address)
{
    // Asked before the connection is closed; afterwards the answer would be no, and the peer would
    // not be moved to the new facilitator.
    const bool wasConnected = m_Peer.IsActive() && m_Peer.IsConnected(m_FacilitatorAddress);
    if (wasConnected)
        m_Peer.CloseConnection(m_FacilitatorAddress, true);
    // The old connection may still be reported as lost later on. ProcessDisconnection knows it by
    // this address and does not treat it as a departing player.
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    // A peer that was using a facilitator moves to the new one.
    if (wasConnected && !m_Peer.Connect(address.HostText().c_str(), address.port, std::string()))
        NetworkAlwaysError("Internal problem connecting to new facilitator address");
}

// Sorts a lost connection by who was at the other end, services before players. The order counts:
// an address that falls through on a server is taken for a client, and MsgClientDidDisconnect
// reports an error if it is not in the table.
void NetworkManager::ProcessDisconnection(const NetKit::Packet& packet, uint8_t id)
{
    if (m_PeerType == kServer && (packet.sender == m_OldMasterServerAddress || packet.sender == m_OldFacilitatorAddress))
        return;
    if (packet.sender == m_ConnectionTesterAddress)
        return;
    if (packet.sender == m_FacilitatorAddress)
    {
        // A server stays known to its facilitator: one reconnection per loss.
        if (m_PeerType == kServer)
        {
            if (m_Peer.Connect(m_FacilitatorAddress.HostText().c_str(), m_FacilitatorAddress.port, std::string()))
                NetworkReport("Connection lost to NAT facilitator, reconnecting.\n", kLogMode);
            else
                NetworkAlwaysError("Failed to reconnect to NAT facilitator at " + m_FacilitatorAddress.ToString() + "\n");
        }
        return;
    }
    if (m_UseProxy && packet.sender == m_ProxyAddress)
    {
        NetworkLog("Lost connection to proxy server at %s", packet.sender.ToString().c_str());
        // For a client the proxy is its one link to the server, so losing it is announced to
        // scripts as losing the server.
        if (m_PeerType == kClient)
            SendMessageToEveryone("OnDisconnectedFromServer", id);
        return;
    }
    if (m_PeerType != kServer)
    {
        // Only the server's connection matters to a client.
        if (m_PeerType == kClient && !(packet.sender == m_ServerAddress))
            return;
        NetworkReport("The server has disconnected from the client. Most likely the server has shut down.", kLogMode);
        // A client that has not finished joining also gets here, since the check above applies to
        // kClient alone; its scripts learn of the loss too.
        ClientConnectionDisconnected(id);
        return;
    }
    NetworkInfo("A client has disconnected from this server. Player ID %d, IP %s",
                GetIndexFromSystemAddress(packet.sender), packet.sender.ToString().c_str());
    MsgClientDidDisconnect(packet.sender);
}

// Scripts hear of the loss while the type and the player table still describe the session. Unlike
// Disconnect, this leaves the peer running.
void NetworkManager::ClientConnectionDisconnected(int id)
{
    SendMessageToEveryone("OnDisconnectedFromServer", id);
    m_PeerType = kDisconnected;
    m_Players.clear();
}

// Turns a join request into a player. The request is checked completely before a number, a slot or
// batches are used up, and the new client then gets its numbers, its batches and the buffered
// calls. offset is where the request begins: 0 when direct, 7 behind a proxy header.
void NetworkManager::MsgNewConnection(const NetKit::Packet& packet, const NetKit::SystemAddress& relayedSender,
                                      size_t offset)
{
    bool relayed = !relayedSender.IsUnassigned();
    const NetKit::SystemAddress& address = relayed ? relayedSender : packet.sender;
    if (m_PeerType != kServer)
    {
        Refuse("Initialization request from %s but this peer is not a server; ignored.",
               packet.sender.ToString().c_str());
        return;
    }
    // The proxy cannot prove a relayed client knows the password, and the
    // client must not hand it over in the clear: a protected server takes no
    // relayed players rather than let them past the password.
    if (relayed && IsPasswordProtected())
    {
        Refuse("Relayed join of %s refused: this server uses a password, which a relayed join cannot prove.",
               address.ToString().c_str());
        return;
    }
    // One record per connection: a repeated request would make a second player of one peer.
    if (GetIndexFromSystemAddress(address) != -1)
    {
        Refuse("Repeated initialization request from %s; ignored.", address.ToString().c_str());
        return;
    }
    m_Scratch.SetData(packet.data.data() + offset, packet.data.size() - offset);
    uint8_t id = 0;
    int32_t version = 0, proxyVersion = 0;
    // A relayed request carries the proxy's version ahead of the client's; a direct one has the
    // client's alone.
    if (!m_Scratch.ReadUInt8(id) || (relayed && !m_Scratch.ReadInt32(proxyVersion)) || !m_Scratch.ReadInt32(version))
    {
        Refuse("Malformed initialization request from %s; ignored.", packet.sender.ToString().c_str());
        return;
    }
    // Numbers are not reused within a session, so buffered calls and view batches of a departed
    // player cannot be mistaken for the newcomer's.
    int index = ++m_HighestPlayerID;
    NetworkLog("Network protocol version %d connected", version);
    PlayerTable player;
    player.playerIndex = index;
    player.slot = AllocatePlayerSlot();
    player.address = address;
    player.relayed = relayed;
    player.guid = std::to_string(packet.guid);
    if (relayed)
    {
        NetworkLog("Proxy version %d", proxyVersion);
        NetworkInfo("Registering new proxied client %s", address.ToString().c_str());
    }
    // Recorded before anything is sent, so the address is already known as a player when the
    // client's first calls arrive.
    m_Players.push_back(player);

    m_Scratch.Reset();
    m_Scratch.WriteUInt8(kClientInit);
    m_Scratch.WriteInt32(kNetworkProtocolVersion);
    m_Scratch.WriteInt32(m_PlayerID);
    m_Scratch.WriteInt32(index);
    int batchSize = m_ViewIDAllocator.GetBatchSize();
    // Rounds up to whole batches. With 100 identifiers wanted and batches of 50 this is 1 + 99 /
    // 50 = 2; with 101 wanted it is 1 + 100 / 50 = 3. A batch size of 0 would divide by zero, so
    // it gets one batch.
    uint32_t count = batchSize == 0 ? 1 : uint32_t(1 + (m_MinimumAllocatableViewIDs - 1) / batchSize);
    m_Scratch.WriteUInt32(uint32_t(batchSize));
    m_Scratch.WriteUInt32(count);
    // Allocating under the player's number records who owns the batch; later checks of updates,
    // instantiations and destructions rest on that.
    for (uint32_t i = 0; i < count; ++i)
        m_Scratch.WriteUInt32(m_ViewIDAllocator.AllocateBatch(index));
    NetworkLog("Allocated %d batches of size %d for player %d", int(count), batchSize, index);
    if (SendToPlayer(player, m_Scratch.GetData(), m_Scratch.GetNumberOfBytesUsed(), true))
        NetworkInfo("Sent initalization to player %d", index);
    else
        NetworkAlwaysError("Failed to send initialization message to new client");
    // Sent after the initialization, because ProcessNamedRPC on the client refuses calls until
    // MsgClientInit has made it a client.
    SendRPCBuffer(player);
    // Comes last, so a handler finds the player in the table, and calls it makes follow the
    // buffered ones.
    SendMessageToEveryone("OnPlayerConnected", index);
}

void NetworkManager::MsgClientInit(const NetKit::Packet& packet)
{
    // Only the server we connected to may initialise us, and only once.
    const NetKit::SystemAddress& expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    if (m_PeerType != kDisconnected || !(packet.sender == expected))
    {
        Refuse("Initialization reply from %s that this peer did not ask for; ignored.",
               packet.sender.ToString().c_str());
        return;
    }
    m_Scratch.SetData(packet.data.data(), packet.data.size());
    uint8_t id = 0;
    int32_t version = 0, server = 0, player = 0;
    uint32_t batchSize = 0, count = 0;
    bool ok = m_Scratch.ReadUInt8(id) && m_Scratch.ReadInt32(version) && m_Scratch.ReadInt32(server) &&
              m_Scratch.ReadInt32(player) && m_Scratch.ReadUInt32(batchSize) && m_Scratch.ReadUInt32(count);
    // The batches must all be there, and sizes must stay in the identifier space.
    ok = ok && batchSize <= NetworkViewID::kMaxAllocatedNumber && count <= m_Scratch.GetNumberOfUnreadBits() / 32;
    // The count was checked against the bits that are left, 32 per batch, before it sizes this
    // list. A huge number in a short packet therefore fails the check instead of claiming memory.
    std::vector<uint32_t> batches(ok ? count : 0);
    for (uint32_t& batch : batches)
        ok = ok && m_Scratch.ReadUInt32(batch);
    if (!ok)
    {
        Refuse("Malformed initialization reply from %s; ignored.", packet.sender.ToString().c_str());
        return;
    }
    // Nothing of the session is touched until the whole reply has been read, so a malformed one
    // leaves the peer as it was, still waiting.
    m_PlayerID = player;
    m_ViewIDAllocator.Initialize(int(batchSize), m_MinimumAllocatableViewIDs, server, m_PlayerID);
    for (uint32_t batch : batches)
        m_ViewIDAllocator.FeedAvailableBatch(batch);
    // The table of a client holds this one record, the server under the number it gave itself.
    PlayerTable record;
    record.playerIndex = server;
    record.slot = 0;
    record.address = packet.sender;
    m_Players.push_back(record);
    m_PeerType = kClient;
    m_SendingEnabled = ~0u;
    // From now on the server's messages arrive from the proxy, so the sender checks against
    // m_ServerAddress must compare with the proxy's address.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendMessageToEveryone("OnConnectedToServer");
    NetworkInfo("Set player ID to %d\n", m_PlayerID);
}

// Takes a player out of the server's table in three steps: mark, notify, remove. Calls the player
// buffered stay in the buffer until RemoveRPCs clears them.
void NetworkManager::MsgClientDidDisconnect(const NetKit::SystemAddress& address)
{
    int index = GetIndexFromSystemAddress(address);
    if (index == -1)
    {
        NetworkAlwaysError("A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Marked before the handlers run: a call they broadcast skips the leaving player, yet its
    // number can still be looked up in the table.
    GetPlayer(address)->disconnected = true;
    SendMessageToEveryone("OnPlayerDisconnected", index);
    // The record is searched again by address, because a handler may have changed the table in the
    // meantime.
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].address == address)
        {
            int slot = m_Players[i].slot;
            // The number is checked against the table, which Disconnect empties; a handler may
            // have called it. Once free, the slot goes to the next player who joins.
            if (slot >= 0 && size_t(slot) < m_UsedPlayerSlots.size())
                m_UsedPlayerSlots[size_t(slot)] = false;
            m_Players.erase(m_Players.begin() + std::ptrdiff_t(i));
            break;
        }
    }
}

// Applies a view's state after checking who sent it. sender is the player the packet speaks for,
// which for relayed traffic is not packet.sender, and offset skips the proxy header.
void NetworkManager::MsgStateUpdate(const NetKit::Packet& packet, const NetKit::SystemAddress& sender, size_t offset)
{
    m_Scratch.SetData(packet.data.data() + offset, packet.data.size() - offset);
    uint8_t id = 0;
    // Stays at -1 when the message carries no time, which marks the update as undated.
    double timeStamp = -1.0;
    bool ok = m_Scratch.ReadUInt8(id);
    if (ok && id == NetKit::kMessageTimestamp)
    {
        uint64_t time = 0;
        ok = m_Scratch.ReadUInt64(time) && m_Scratch.ReadUInt8(id);
        // The wire carries milliseconds and scripts get seconds, so 1500 becomes 1.5.
        timeStamp = double(time) / 1000.0;
    }
    NetworkViewID viewID;
    if (!ok || !viewID.ReadCompact(m_Scratch))
    {
        Refuse("Malformed state update from %s; ignored.", sender.ToString().c_str());
        return;
    }
    NetworkMessageInfo info;
    info.timeStamp = timeStamp;
    info.sender = GetIndexFromSystemAddress(sender);
    info.viewID = viewID;
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError("Received state update for view id' %s' but the NetworkView doesn't exist",
                     viewID.Describe().c_str());
        return;
    }
    // An address that is no player also fails this test, so a stranger's update ends here.
    if (!GetReceivingEnabled(sender, view->GetGroup()))
    {
        NetworkInfo("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                    viewID.Describe().c_str(), view->GetGroup());
        return;
    }
    if (m_PeerType == kClient)
    {
        if (view->OwnerAddress().binaryAddress != 0)
        {
            NetworkError("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (!(sender == m_ServerAddress))
        {
            NetworkError("State update was received from someone else than the server. Packet was ignored. Sender "
                         "was %s",
                         sender.ToString().c_str());
            return;
        }
    }
    else if (m_PeerType == kServer && GetOwnerOfViewID(viewID) != info.sender)
    {
        // Only the view's owner may move it; anything else is a forgery.
        Refuse("State update for view '%s' from player %d, who does not own it; ignored.", viewID.Describe().c_str(),
               info.sender);
        return;
    }
    else if (m_PeerType == kDisconnected)
        return;
    // The read position now stands just behind the view identifier; the rest of m_Scratch belongs
    // to the view.
    view->ReadStateStream(m_Scratch, info, id);
}

// ---- Remote procedure calls ----

void NetworkManager::RegisterRPC(const std::string& name, NetKit::RPCHandler handler)
{
    m_Peer.RegisterRPC(name, std::move(handler));
}

void NetworkManager::ProcessNamedRPC(const NetKit::Packet& packet)
{
    // A call must come from a player: the server on a client, a joined client on a server.
    bool known = (m_PeerType == kClient && packet.sender == m_ServerAddress) ||
                 (m_PeerType == kServer && GetIndexFromSystemAddress(packet.sender) != -1);
    if (!known)
    {
        Refuse("Remote call from %s, which is not a connected player; ignored.", packet.sender.ToString().c_str());
        return;
    }
    // An empty string means the call went through; other text says why it was turned down.
    std::string error = m_Peer.HandleRPCPacket(packet.data.data(), packet.data.size(), packet.sender);
    if (!error.empty())
    {
        ++m_RefusedPackets;
        NetworkError("%s", error.c_str());
    }
}

// Sends a call by the role of this peer. The server reaches the clients itself and buffers the
// call if mode asks for it, while a client hands the call to the server. A disconnected peer sends
// nothing and reports nothing.
void NetworkManager::SendRPC(const std::string& name, int mode, const NetKit::BitStream& payload,
                             const NetworkViewID& viewID, int group)
{
    uint64_t timestamp = GetTimestamp();
    uint32_t bits = uint32_t(payload.GetNumberOfBitsUsed());
    if (m_PeerType == kServer)
    {
        // The unassigned address excludes nobody: the server is the origin, so there is no client
        // to leave out.
        BroadcastRPC(name, payload, NetKit::SystemAddress(), timestamp, group);
        NetworkInfo("Sent RPC call '%s' to all connected clients\n", name.c_str());
        // Stored under the server's own number, so RemoveRPCs can find it by sender. Players who
        // join later get it from SendRPCBuffer.
        if (mode & kRPCBufferedFlag)
            AddRPC(name, m_PlayerID, viewID, group, payload);
    }
    else if (m_PeerType == kClient && m_UseProxy)
    {
        if (!MayReceiveGroup(m_ServerAddress, group))
            return;
        NetworkLog("Performing proxied RPC '%s' to server %s", name.c_str(), m_ServerAddress.ToString().c_str());
        if (!CallRPCToServer(name, payload.GetData(), bits, timestamp))
            NetworkError("Couldn't send proxied RPC function '%s' to proxy server\n", name.c_str());
    }
    else if (m_PeerType == kClient)
    {
        if (!CallRPCToServer(name, payload.GetData(), bits, timestamp))
            NetworkError("Couldn't send RPC function '%s' to server\n", name.c_str());
    }
}

void NetworkManager::BroadcastRPC(const std::string& name, const NetKit::BitStream& payload,
                                  const NetKit::SystemAddress& except, uint64_t timestamp, int group)
{
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        // The record is copied and the size read anew on each pass, so the loop holds even if the
        // table changes while a call goes out.
        const PlayerTable player = m_Players[i];
        // Skipped are the player the call came from, players the group is closed to, and one whose
        // departure is just being announced.
        if (player.address == except || !MayReceiveGroup(player.address, group) || player.disconnected)
            continue;
        if (!CallRPCOn(name, payload.GetData(), uint32_t(payload.GetNumberOfBitsUsed()), player, timestamp))
            NetworkError(player.relayed ? "Couldn't send RPC function '%s' through proxy\n" : "Couldn't send RPC function '%s'\n",
                         name.c_str());
    }
}

// Sends a call to one player if the group is open to them. A client behind a proxy can reach just
// the server, so its call goes there whichever player is named.
void NetworkManager::SendRPCToPlayer(const std::string& name, const PlayerTable& player,
                                     const NetKit::BitStream& payload, int group)
{
    uint64_t timestamp = GetTimestamp();
    if (!MayReceiveGroup(player.address, group))
        return;
    const uint32_t bits = uint32_t(payload.GetNumberOfBitsUsed());
    bool sent = false;
    if (m_PeerType == kServer && player.relayed)
    {
        NetworkLog("Server sending specific target RPC '%s' to %s", name.c_str(), player.address.ToString().c_str());
        sent = CallRPCOn(name, payload.GetData(), bits, player, timestamp);
    }
    else if (m_PeerType == kClient && m_UseProxy)
    {
        // The server sits behind the proxy: the call goes to it wrapped.
        NetworkLog("Client sending specific target RPC '%s' to %s", name.c_str(), player.address.ToString().c_str());
        sent = CallRPCToServer(name, payload.GetData(), bits, timestamp);
    }
    else
        sent = CallRPCOn(name, payload.GetData(), bits, player, timestamp);
    if (!sent)
        NetworkError("Couldn't send RPC function '%s'\n", name.c_str());
}

// Passes a client's call on to the other clients, as the server is the one peer connected to all
// of them. The low two bits of mode say who is meant; the buffered flag is tested apart from them.
void NetworkManager::PerformRPCRelay(const std::string& name, int mode, const NetworkViewID& viewID, int group,
                                     uint64_t timestamp, const NetKit::SystemAddress& sender,
                                     const NetKit::BitStream& payload)
{
    NetworkLog("Relay RPC - name: %s - mode %d - sender %s", name.c_str(), mode & 3, sender.ToString().c_str());
    if (m_PeerType != kServer)
        return;
    // The sender is left out of the broadcast. A call meant for the server alone matches neither
    // mode and goes no further.
    if ((mode & 3) == kRPCOthers || (mode & 3) == kRPCAll)
        BroadcastRPC(name, payload, sender, timestamp, group);
    // Buffered under the number of the client that made the call, not the server's, so the client
    // may remove it later through MsgRemoveRPCs.
    if (mode & kRPCBufferedFlag)
        AddRPC(name, GetIndexFromSystemAddress(sender), viewID, group, payload);
}

// Forwards a call to one player by number and reports an error if that player has gone. The call
// carries the time of forwarding.
void NetworkManager::PerformRPCSpecificTarget(const std::string& name, const NetKit::BitStream& payload, int player)
{
    const PlayerTable* target = nullptr;
    for (const PlayerTable& record : m_Players)
        if (record.playerIndex == player)
        {
            target = &record;
            break;
        }
    if (target == nullptr)
    {
        NetworkError("Couldn't relay RPC call '%s' because the player %d is not connected", name.c_str(), player);
        return;
    }
    if (target->relayed)
        NetworkLog("Server sending proxied relay specific target RPC '%s' to %s", name.c_str(), target->address.ToString().c_str());
    if (!CallRPCOn(name, payload.GetData(), uint32_t(payload.GetNumberOfBitsUsed()), *target, GetTimestamp()))
        NetworkError("Couldn't relay RPC call '%s'", name.c_str());
}

void NetworkManager::AddRPC(const std::string& name, int sender, const NetworkViewID& viewID, int group,
                            const NetKit::BitStream& payload)
{
    BufferedRPC call;
    call.name = name;
    call.viewID = viewID;
    call.sender = sender;
    call.group = group;
    // The length is kept in bits because a payload can end inside a byte: 13 bits fill 2 bytes,
    // and the replay must announce 13, not 16.
    call.bitLength = uint32_t(payload.GetNumberOfBitsUsed());
    call.payload.assign(payload.GetData(), payload.GetData() + payload.GetNumberOfBytesUsed());
    m_RPCBuffer.push_back(std::move(call));
    NetworkInfo("Added RPC '%s' to buffer.", name.c_str());
}

// Replays the buffer in the order the calls were added, so an object is instantiated before later
// calls refer to it. The calls carry the time of the replay.
void NetworkManager::SendRPCBuffer(const PlayerTable& player)
{
    uint64_t timestamp = GetTimestamp();
    for (const BufferedRPC& call : m_RPCBuffer)
        if (!CallRPCOn(call.name, call.payload.data(), call.bitLength, player, timestamp))
            NetworkAlwaysError(player.relayed ? "Couldn't send buffered RPCs to proxied client" : "Couldn't send buffered RPCs to client");
}

// Removes buffered calls that match on all three points. Player -1 and the none identifier match
// anything, and groupMask picks the groups; player 2 with no view and one group bit clears what
// player 2 buffered in that group. The buffer belongs to the server, so a client sends the request
// there.
void NetworkManager::RemoveRPCs(int player, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        m_Scratch.Reset();
        m_Scratch.WriteUInt8(kRemoveRPCs);
        m_Scratch.WriteInt32(player);
        viewID.WriteCompact(m_Scratch);
        m_Scratch.WriteUInt32(groupMask);
        if (SendProgramMessage(m_Scratch, m_ServerAddress))
            NetworkInfo("Sent remove RPCs player command to server");
        else
            NetworkError("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        bool match = (groupMask & GroupBit(it->group)) != 0 && (viewID.IsNone() || viewID == it->viewID) &&
                     (player == -1 || player == it->sender);
        if (!match)
        {
            ++it;
            continue;
        }
        NetworkInfo("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", it->name.c_str(),
                    it->viewID.Describe().c_str(), it->sender, it->group);
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = m_RPCBuffer.erase(it);
        ++removed;
    }
    NetworkInfo("%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::MsgRemoveRPCs(const NetKit::Packet& packet)
{
    int requester = GetIndexFromSystemAddress(packet.sender);
    if (m_PeerType != kServer || requester == -1)
    {
        Refuse("Remove-RPCs request from %s, which is not a client of this server; ignored.",
               packet.sender.ToString().c_str());
        return;
    }
    m_Scratch.SetData(packet.data.data(), packet.data.size());
    uint8_t id = 0;
    int32_t player = 0;
    NetworkViewID viewID;
    uint32_t mask = 0;
    if (!m_Scratch.ReadUInt8(id) || !m_Scratch.ReadInt32(player) || !viewID.ReadCompact(m_Scratch) ||
        !m_Scratch.ReadUInt32(mask))
    {
        Refuse("Malformed remove-RPCs request from %s; ignored.", packet.sender.ToString().c_str());
        return;
    }
    // A client may clear only the calls it made itself; "any player" means its own.
    if (player != -1 && player != requester)
    {
        Refuse("Player %d asked to remove the buffered calls of player %d; ignored.", requester, player);
        return;
    }
    // The requester's number is passed instead of the one received, which turns -1 into the
    // client's own calls; RemoveRPCs would otherwise take it as everybody's.
    RemoveRPCs(requester, viewID, mask);
}

// ---- View identifiers, instantiation and destruction ----

void NetworkManager::RegisterInternalRPCs()
{
    // These names go over the wire, so both ends must use the same spelling. They are registered
    // in the constructor and are there before a session starts.
    RegisterRPC("__RPCNetworkInstantiate", [this](const NetKit::RPCParameters& call) { RPCNetworkInstantiate(call); });
    RegisterRPC("__RPCReceiveViewIDBatch", [this](const NetKit::RPCParameters& call) { RPCReceiveViewIDBatch(call); });
    RegisterRPC("__RPCRequestViewIDBatch", [this](const NetKit::RPCParameters& call) { RPCRequestViewIDBatch(call); });
    RegisterRPC("__RPCNetworkDestroy", [this](const NetKit::RPCParameters& call) { RPCNetworkDestroy(call); });
}

void NetworkManager::RegisterScriptRPCNames()
{
    GetNetworkScriptCalls().registerNames.CallIfFilled(*this);
}

// Takes the next identifier and tops up the supply before it runs out. The server adds batches on
// the spot; a client asks for them and carries on with what it has, so it can get the none
// identifier if it allocates faster than batches arrive.
NetworkViewID NetworkManager::AllocateViewID()
{
    int batches = m_ViewIDAllocator.ShouldRequestMoreBatches();
    if (batches != 0)
    {
        if (m_PeerType == kClient)
        {
            // Counted when asked for, so requests under way are on record and the next allocation
            // need not order them again. RPCReceiveViewIDBatch takes one off for each batch that
            // arrives.
            m_ViewIDAllocator.PendingBatches() += batches;
            for (int i = 0; i < batches; ++i)
                if (!CallRPCToServer("__RPCRequestViewIDBatch", nullptr, 0, 0))
                    NetworkAlwaysError("Failed to request view id batch");
        }
        else if (m_PeerType == kServer)
        {
            for (int i = 0; i < batches; ++i)
                m_ViewIDAllocator.AddAvailableBatch(m_ViewIDAllocator.AllocateBatch(m_PlayerID));
        }
    }
    NetworkViewID id = m_ViewIDAllocator.AllocateViewID();
    if (id.IsNone())
        NetworkAlwaysError("Failed to allocate view id because no NetworkView's were available to allocate from. You should "
                    "increase the minimum client NetworkViewID count.");
    NetworkInfo("Allocating view ID %s.\n", id.Describe().c_str());
    return id;
}

// Gives a client one more batch and records the client as its owner. The sender must be a player,
// since the batch is booked under its number and sent to its record.
void NetworkManager::RPCRequestViewIDBatch(const NetKit::RPCParameters& call)
{
    int index = GetIndexFromSystemAddress(call.sender);
    if (m_PeerType != kServer || index == -1)
    {
        NetworkError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const std::vector<int>& owners = m_ViewIDAllocator.GetBatchOwners();
    if (std::count(owners.begin(), owners.end(), index) >= kMaxBatchesPerPlayer)
    {
        Refuse("Player %d holds %d view id batches and asked for more; refused.", index, kMaxBatchesPerPlayer);
        return;
    }
    uint32_t batch = m_ViewIDAllocator.AllocateBatch(index);
    NetKit::BitStream payload;
    payload.WriteUInt32(batch);
    if (CallRPCOn("__RPCReceiveViewIDBatch", payload.GetData(), uint32_t(payload.GetNumberOfBitsUsed()),
                  *GetPlayer(call.sender), 0))
        NetworkLog("Sent batch %d of size %d to %d\n", int(batch), m_ViewIDAllocator.GetBatchSize(), index);
    else
        NetworkError("Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(const NetKit::RPCParameters& call)
{
    NetKit::BitStream payload;
    payload.SetDataBits(call.input, call.numberOfBitsOfData);
    uint32_t batch = 0;
    // Besides being readable, the batch must come from our server and this peer must be a client;
    // numbers from elsewhere could clash with identifiers the server gave to others.
    if (!payload.ReadUInt32(batch) || !(call.sender == m_ServerAddress) || m_PeerType != kClient)
    {
        NetworkError("Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.FeedAvailableBatch(batch);
    m_ViewIDAllocator.PendingBatches() -= 1;
}

// Goes one past the highest scene number among all known views: with 1, 2 and 7 in use it gives 8.
// Gaps are not filled, and without scene views the first number is 1.
NetworkViewID NetworkManager::NextSceneViewID() const
{
    uint32_t highest = 0;
    for (const NetworkView* view : m_AllViews)
    {
        NetworkViewID id = view->CurrentViewID();
        if (id.m_Type == NetworkViewID::kScene)
            highest = std::max(highest, id.m_ID);
    }
    return NetworkViewID::MakeScene(highest + 1);
}

// Returns the identifier itself if it is a scene number from 1 up that no other listed view holds,
// and a new one otherwise. The view passed in is skipped, as it may already carry the number. The
// caller has to assign the result.
NetworkViewID NetworkManager::ValidateSceneViewID(const NetworkView* view, const NetworkViewID& id) const
{
    bool valid = id.m_Type == NetworkViewID::kScene && id.m_ID >= 1;
    for (const std::vector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews})
        for (const NetworkView* other : *list)
            if (other != view && other->CurrentViewID() == id)
                valid = false;
    if (valid)
        return id;
    NetworkReport("Fixing invalid scene view ID " + id.Describe(), kLogMode);
    return NextSceneViewID();
}

// Searches the two sync lists, not m_AllViews, so a view in neither is reported as missing. A miss
// logs an error and gives null.
NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& id) const
{
    for (const std::vector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews})
        for (NetworkView* view : *list)
            if (view->CurrentViewID() == id)
                return view;
    NetworkAlwaysError("View ID " + id.Describe() + " not found during lookup. Strange behaviour may occur");
    return nullptr;
}

// Creates a prefab on all peers: it packs the call, sends it, then makes the local copy from the
// same bytes, so both sides follow one path. The order of the fields must match
// InstantiateFromStream and the check in RPCNetworkInstantiate.
bool NetworkManager::Instantiate(const uint32_t (&guid)[4], uint8_t componentIndex, int viewCount,
                                 const float (&position)[3], const float (&rotation)[4], int group,
                                 std::vector<NetworkView*>* views)
{
    if (m_PeerType == kDisconnected)
    {
        NetworkError("Failed Network.Instantiate because we are not connected.");
        return false;
    }
    NetKit::BitStream payload;
    payload.WriteInt32(group);
    for (uint32_t word : guid)
        payload.WriteUInt32(word);
    payload.WriteUInt8(componentIndex);
    for (float value : position)
        payload.WriteFloat(value);
    for (float value : rotation)
        payload.WriteFloat(value);
    payload.WriteInt32(std::max(viewCount, 0));
    NetworkViewID first;
    for (int i = 0; i < viewCount; ++i)
    {
        NetworkViewID id = AllocateViewID();
        // The call is buffered under the first view's identifier, so RemoveRPCs can find it by
        // that view.
        if (i == 0)
            first = id;
        // Failing here comes before anything is sent, so no peer creates the object.
        if (!id.WriteCompact(payload))
        {
            NetworkError("Network.Instantiate could not pack view id %s.", id.Describe().c_str());
            return false;
        }
    }
    SendRPC("__RPCNetworkInstantiate", kRPCAllBuffered, payload, first, group);
    // The local copy is read from the same payload, which must start again at the group.
    payload.ResetReadPointer();
    return InstantiateFromStream(payload, GetOwnAddress(), GetTimestamp(), views);
}

// Unpacks an instantiation and carries it out, for local and received calls alike. Nothing is
// created until the whole call has been read.
bool NetworkManager::InstantiateFromStream(NetKit::BitStream& payload, const NetKit::SystemAddress& sender,
                                           uint64_t timestamp, std::vector<NetworkView*>* outViews)
{
    int32_t group = 0, count = 0;
    uint32_t guid[4] = {};
    uint8_t componentIndex = 0;
    float position[3] = {}, rotation[4] = {};
    bool ok = payload.ReadInt32(group);
    for (uint32_t& word : guid)
        ok = ok && payload.ReadUInt32(word);
    ok = ok && payload.ReadUInt8(componentIndex);
    for (float& value : position)
        ok = ok && payload.ReadFloat(value);
    for (float& value : rotation)
        ok = ok && payload.ReadFloat(value);
    // Each identifier is counted as at least 16 bits, so a count the rest of the packet cannot
    // hold is turned down before it sizes the list below. With 40 bits left, at most 2 pass.
    ok = ok && payload.ReadInt32(count) && count >= 0 && size_t(count) <= payload.GetNumberOfUnreadBits() / 16;
    std::vector<NetworkViewID> ids(ok ? size_t(count) : 0);
    for (NetworkViewID& id : ids)
        ok = ok && id.ReadCompact(payload);
    if (!ok)
    {
        Refuse("Malformed Network.Instantiate call; ignored.");
        return false;
    }
    std::vector<NetworkView*> views;
    if (!InstantiatePrefab(guid, componentIndex, position, rotation, views))
        return false;
    // Identifiers go to the views by position, so both sides need the same prefab layout. If the
    // numbers differ, the shorter one decides, the mismatch is reported and the object stays.
    for (size_t i = 0; i < views.size() && i < ids.size(); ++i)
        views[i]->AssignViewID(ids[i]);
    if (views.size() != ids.size())
        NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");
    if (GameObject* clone = m_LastClone.Get())
    {
        // The clone's scripts are told who made it and when; a call made
        // here counts as this peer's own.
        NetworkMessageInfo info;
        info.timeStamp = double(timestamp) / 1000.0;
        // This peer is not in its own player table, so its number has to come from m_PlayerID.
        info.sender = sender == GetOwnAddress() ? m_PlayerID : GetIndexFromSystemAddress(sender);
        GetNetworkScriptCalls().instantiated.CallIfFilled(*clone, info);
    }
    if (outViews)
        *outViews = views;
    return true;
}

// Handles an instantiation from another peer. The call is read through several streams because
// each pass needs its own position: one for the group, one to check identifiers, one to create the
// object and one to pass on.
void NetworkManager::RPCNetworkInstantiate(const NetKit::RPCParameters& call)
{
    NetKit::BitStream payload;
    payload.SetDataBits(call.input, call.numberOfBitsOfData);
    int32_t group = 0;
    if (!payload.ReadInt32(group))
    {
        Refuse("Malformed Network.Instantiate call from %s; ignored.", call.sender.ToString().c_str());
        return;
    }
    if (!GetReceivingEnabled(call.sender, group))
    {
        NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    if (m_PeerType == kServer)
    {
        // A client may only instantiate with identifiers of its own batches.
        int sender = GetIndexFromSystemAddress(call.sender);
        NetKit::BitStream check;
        check.SetDataBits(call.input, call.numberOfBitsOfData);
        uint8_t skip[4 * 4 + 1 + 7 * 4 + 4];
        int32_t count = 0;
        // Skips the fixed part: 32 bits of group, 128 of GUID, 8 of component index and 224 for
        // seven floats, 392 bits or 49 bytes in all. That is the size of the skip array, so a new
        // field must change both.
        bool ok = check.ReadBits(skip, 32 + 128 + 8 + 224) && check.ReadInt32(count) && count >= 0 &&
                  size_t(count) <= check.GetNumberOfUnreadBits() / 16;
        for (int32_t i = 0; ok && i < count; ++i)
        {
            NetworkViewID id;
            // Scene identifiers are turned down as well, since they do not come from a client's
            // batches. The first bad one ends the loop, and the call is neither carried out nor
            // passed on.
            ok = id.ReadCompact(check) && id.m_Type == NetworkViewID::kAllocated && GetOwnerOfViewID(id) == sender;
        }
        if (!ok)
        {
            Refuse("Network.Instantiate from player %d with view ids it does not own; ignored.", sender);
            return;
        }
    }
    NetKit::BitStream instantiate;
    instantiate.SetDataBits(call.input, call.numberOfBitsOfData);
    InstantiateFromStream(instantiate, call.sender, call.remoteTimestamp, nullptr);
    NetKit::BitStream relay;
    relay.SetDataBits(call.input, call.numberOfBitsOfData);
    // Clients connect just to the server, so it passes the call to the others and buffers it for
    // players who join later.
    PerformRPCRelay("__RPCNetworkInstantiate", kRPCAllBuffered, NetworkViewID(), group, call.remoteTimestamp,
                    call.sender, relay);
}

void NetworkManager::DestroyViewID(const NetworkViewID& id)
{
    if (m_DebugLevel >= 1)
        NetworkReport("Destroying object with view ID '" + id.Describe() + "'", kLogMode);
    NetworkView* view = ViewIDToNetworkView(id);
    if (view == nullptr)
    {
        NetworkAlwaysError("Couldn't destroy object because the associate network view was not found");
        return;
    }
    // Read now, because the view is gone after the next call and the message still needs its
    // group.
    int group = view->GetGroup();
    DestroyViewObject(*view);
    NetKit::BitStream payload;
    id.WriteCompact(payload);
    if (m_PeerType == kClient)
    {
        // The server is player 0 in a client's table. It carries out the destruction and passes it
        // on to the other clients.
        for (const PlayerTable& player : m_Players)
            if (player.playerIndex == 0)
            {
                SendRPCToPlayer("__RPCNetworkDestroy", player, payload, group);
                break;
            }
    }
    else if (m_PeerType == kServer)
        BroadcastRPC("__RPCNetworkDestroy", payload, NetKit::SystemAddress(), 0, group);
}

void NetworkManager::RPCNetworkDestroy(const NetKit::RPCParameters& call)
{
    NetKit::BitStream payload;
    payload.SetDataBits(call.input, call.numberOfBitsOfData);
    NetworkViewID id;
    if (!id.ReadCompact(payload))
    {
        Refuse("Malformed Network.Destroy call from %s; ignored.", call.sender.ToString().c_str());
        return;
    }
    NetworkInfo("Network destroying view ID '%s'", id.Describe().c_str());
    if (m_PeerType == kServer)
    {
        // Only the owner of a view may destroy it; the server owns scene views.
        int sender = GetIndexFromSystemAddress(call.sender);
        if (GetOwnerOfViewID(id) != sender)
        {
            Refuse("Network.Destroy of view '%s' from player %d, who does not own it; ignored.", id.Describe().c_str(),
                   sender);
            return;
        }
    }
    // Group 0 stands in when this peer has no such view; the server still passes the call on, as
    // other clients may have the object.
    int group = 0;
    if (NetworkView* view = ViewIDToNetworkView(id))
    {
        group = view->GetGroup();
        DestroyViewObject(*view);
    }
    else
        NetworkError("Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                     id.Describe().c_str());
    if (m_PeerType == kServer)
    {
        NetKit::BitStream relay;
        relay.SetDataBits(call.input, call.numberOfBitsOfData);
        // The sender is left out because DestroyViewID already destroyed the object there before
        // sending.
        BroadcastRPC("__RPCNetworkDestroy", relay, call.sender, 0, group);
    }
}

// ---- The proxy server ----

std::vector<uint8_t> NetworkManager::ProxyHeader(uint8_t id, const NetKit::SystemAddress* client) const
{
    // Builds the bytes that go in front of a proxied message: the identifier and, if a client is
    // named, its address with all bits flipped and its port, high byte first. Address bytes 10, 0,
    // 0, 1 and port 25000 become 245, 255, 255, 254, 97, 168. ProcessProxyRelayed undoes this
    // layout.
    std::vector<uint8_t> header{id};
    if (client != nullptr)
    {
        uint8_t ip[4];
        std::memcpy(ip, &client->binaryAddress, 4);
        for (uint8_t byte : ip)
            header.push_back(uint8_t(~byte));
        header.push_back(uint8_t(client->port >> 8));
        header.push_back(uint8_t(client->port));
    }
    return header;
}

// Sends a call to a player directly or, for a relayed one, to the proxy with a header naming the
// client. Callers check groups themselves.
bool NetworkManager::CallRPCOn(const std::string& name, const uint8_t* payload, uint32_t bits, const PlayerTable& player,
                               uint64_t timestamp)
{
    if (!player.relayed)
        return m_Peer.CallRPC(name, payload, bits, player.address, timestamp);
    std::vector<uint8_t> header = ProxyHeader(kProxyToClient, &player.address);
    return m_Peer.CallRPC(name, payload, bits, m_ProxyAddress, timestamp, &header);
}

// The header towards the server names no client; it is the identifier byte alone.
bool NetworkManager::CallRPCToServer(const std::string& name, const uint8_t* payload, uint32_t bits, uint64_t timestamp)
{
    if (!m_UseProxy)
        return m_Peer.CallRPC(name, payload, bits, m_ServerAddress, timestamp);
    std::vector<uint8_t> header = ProxyHeader(kProxyToServer, nullptr);
    return m_Peer.CallRPC(name, payload, bits, m_ProxyAddress, timestamp, &header);
}

// Does for plain messages what CallRPCOn does for calls. The wrapped form is a fresh buffer with
// the header followed by the data, and it goes to the proxy instead of the player's own address.
bool NetworkManager::SendToPlayer(const PlayerTable& player, const uint8_t* data, size_t length, bool reliable)
{
    std::vector<uint8_t> wrapped;
    if (player.relayed)
        wrapped = ProxyHeader(kProxyToClient, &player.address);
    else if (m_PeerType == kClient && m_UseProxy)
        wrapped = ProxyHeader(kProxyToServer, nullptr);
    else
        return m_Peer.Send(data, length, player.address, reliable);
    wrapped.insert(wrapped.end(), data, data + length);
    return m_Peer.Send(wrapped.data(), wrapped.size(), m_ProxyAddress, reliable);
}

void NetworkManager::ProcessProxyServerInit(const NetKit::Packet& packet)
{
    // Only the proxy this server chose may answer for it.
    if (m_PeerType != kServer || !m_UseProxy || !(packet.sender == m_ProxyAddress))
    {
        Refuse("Proxy answer from %s, which is not this server's proxy; ignored.", packet.sender.ToString().c_str());
        return;
    }
    m_Scratch.SetData(packet.data.data(), packet.data.size());
    uint8_t id = 0;
    int32_t version = 0;
    uint8_t portBytes[2] = {};
    if (!m_Scratch.ReadUInt8(id) || !m_Scratch.ReadInt32(version) || !m_Scratch.ReadBits(portBytes, 16))
    {
        Refuse("Malformed proxy answer from %s; ignored.", packet.sender.ToString().c_str());
        return;
    }
    NetworkLog("Proxy version %d", version);
    // Most significant byte first, like every number of the protocol.
    uint32_t port = uint32_t(portBytes[0]) << 8 | portBytes[1];
    // Port 0 is the proxy's way of saying it has none to give. Scripts get -2 for a working relay
    // and -1 for a failed one.
    if (port != 0)
    {
        m_RelayPort = uint16_t(port);
        NetworkLog("Successfully initialized relay service from proxy server. Using port %u.", port);
        SendMessageToEveryone("OnServerInitialized", -2);
    }
    else
    {
        NetworkLog("Failed to initialize relay service from proxy server. No available ports reported.");
        SendMessageToEveryone("OnServerInitialized", -1);
    }
}

// Unwraps a message the proxy passes on for a client and hands it to the usual handlers under the
// client's address. They are given the offset 7, behind the identifier, four address bytes and two
// port bytes.
void NetworkManager::ProcessProxyRelayed(const NetKit::Packet& packet)
{
    // The proxy's address is ours to set, never a packet's: anyone else sending
    // 135 would otherwise take the proxy's place and speak for its clients.
    if (m_PeerType != kServer || !m_UseProxy || !(packet.sender == m_ProxyAddress))
    {
        Refuse("Relayed message from %s, which is not this server's proxy; ignored.", packet.sender.ToString().c_str());
        return;
    }
    const std::vector<uint8_t>& data = packet.data;
    // Seven header bytes plus at least one byte for the inner identifier.
    if (data.size() < 8)
    {
        Refuse("Relayed message from %s too short; ignored.", packet.sender.ToString().c_str());
        return;
    }
    NetKit::SystemAddress client;
    uint8_t ip[4];
    for (int i = 0; i < 4; ++i)
        ip[i] = uint8_t(~data[size_t(1 + i)]);
    std::memcpy(&client.binaryAddress, ip, 4);
    client.port = uint16_t(data[5] << 8 | data[6]);
    uint8_t inner = data[7];
    // The inner message starts at byte 7, so behind its timestamp identifier and 8 bytes of time
    // the real identifier is byte 16, which takes at least 17 bytes.
    if (inner == NetKit::kMessageTimestamp && data.size() >= 17)
        inner = data[16];
    PlayerTable* player = GetPlayer(client);
    // Past the join, a relayed client must be one of ours, reached through the proxy.
    if (inner != kRequestInit && (player == nullptr || !player->relayed))
    {
        Refuse("Relayed message %d for %s, which is no proxied player; ignored.", int(inner), client.ToString().c_str());
        return;
    }
    switch (inner)
    {
    case kStateUpdate:
    case kInitialState:
        NetworkLog("State update from client %s, through proxy", client.ToString().c_str());
        MsgStateUpdate(packet, client, 7);
        break;
    case kRequestInit:
        MsgNewConnection(packet, client, 7);
        break;
    case NetKit::kMessageRPC:
    {
        std::string error = m_Peer.HandleRPCPacket(data.data() + 7, data.size() - 7, client);
        // The client's address stands in for the proxy's as the caller, so the ownership checks in
        // the internal calls test the right player.
        if (!error.empty())
        {
            ++m_RefusedPackets;
            NetworkError("Error receiving proxy RPC: %s", error.c_str());
        }
        break;
    }
    case NetKit::kMessageDisconnectionNotification:
        NetworkInfo("A proxied client has disconnected from this server. Player ID %d, IP %s",
                    GetIndexFromSystemAddress(client), client.ToString().c_str());
        // The proxy's own connection stays up when one of its clients leaves, so the departure
        // arrives as a relayed message and is handled here, not in ProcessDisconnection.
        MsgClientDidDisconnect(client);
        break;
    default:
        NetworkError("Unhandled relayed message %d from %s", int(inner), packet.sender.ToString().c_str());
        break;
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)
VELKO_IMPLEMENT_CLASS(NetworkManager)
