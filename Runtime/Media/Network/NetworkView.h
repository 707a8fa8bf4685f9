#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "Runtime/Media/Network/NetworkViewID.h"

class NetworkBitstreamPacker;
class NetworkView;

// Observed components of areas above the network library (rigid bodies,
// legacy animations, script behaviours) are written and read through these
// slots, filled by the scripting API's module, which sits above them all.
// Each returns whether anything changed. An empty slot leaves its kind
// reported as not supported.
using NetworkObservedSerializer = bool (*)(NetworkView& view, Component& observed, NetworkBitstreamPacker& packer,
                                           const NetworkMessageInfo& info);
struct NetworkObservedSerializers
{
    Hook<NetworkObservedSerializer> rigidbody{"NetworkObservedSerializers.rigidbody"};
    Hook<NetworkObservedSerializer> animation{"NetworkObservedSerializers.animation"};
    Hook<NetworkObservedSerializer> script{"NetworkObservedSerializers.script"};
};
NetworkObservedSerializers& GetNetworkObservedSerializers();

// Remote calls of script behaviours, through slots the scripting API's module
// fills: a call arriving at a view without a call runner of its own runs on
// its game object's scripts, and the names scripts can be called by are made
// known to a manager when it starts a server or connects. Empty slots leave
// script calls unrun (logged at start-up).
struct NetworkScriptCalls
{
    // False when no script of the view's object took the call.
    Hook<bool(NetworkView& view, const std::string& name, NetKit::BitStream& arguments, const NetworkMessageInfo& info)> invoke{
        "NetworkScriptCalls.invoke"};
    Hook<void(NetworkManager& manager)> registerNames{"NetworkScriptCalls.registerNames"};
    // A networked instantiation's clone: its scripts hear "OnNetworkInstantiate".
    Hook<void(GameObject& clone, const NetworkMessageInfo& info)> instantiated{"NetworkScriptCalls.instantiated"};
};
NetworkScriptCalls& GetNetworkScriptCalls();

// Names an object on every peer, synchronises its observed state at the
// manager's send rate, tracks per player slot whether the player is in scope
// and has had the initial state, and carries the object's remote calls.
// It serves the project's network manager unless given another (tests run
// several managers in one process).
class NetworkView : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(NetworkView, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(NetworkView)

public:
    enum StateSynchronization
    {
        kSyncOff = 0,
        kReliableDeltaCompressed = 1,
        kUnreliable = 2,
    };

    // In place of the observed component: writes or reads values through
    // the packer, which knows the direction.
    using Serializer = std::function<void(NetworkBitstreamPacker& packer, const NetworkMessageInfo& info)>;
    // Appends a call's arguments after the header; false sends nothing.
    using ArgumentPacker = std::function<bool(NetKit::BitStream& payload)>;
    // Runs a received call; the stream stands after the header.
    using RPCInvoker = std::function<void(NetworkView& view, const std::string& name, NetKit::BitStream& arguments,
                                          const NetworkMessageInfo& info)>;

    NetworkView(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NetworkView() override;

    static void InitializeClass();
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void Reset() override;

    // Null: the manager of the table's slot.
    void SetManager(NetworkManager* manager);
    NetworkManager* GetManager() const;
    // The manager is going away.
    void ForgetManager(NetworkManager& manager);

    void SetStateSynchronization(int mode);
    int GetStateSynchronization() const { return m_StateSynchronization; }
    Component* GetObserved() const { return m_Observed; }
    void SetObserved(Component* observed) { m_Observed = observed; }
    void SetStateSerializer(Serializer serializer) { m_Serializer = std::move(serializer); }
    void SetRPCInvoker(RPCInvoker invoker) { m_Invoker = std::move(invoker); }
    int GetGroup() const { return m_GroupNumber; }
    void SetGroup(int group) { m_GroupNumber = group; }

    NetworkViewID CurrentViewID() const { return m_ViewID; }
    NetKit::SystemAddress OwnerAddress() const { return m_OwningPeerAddress; }
    bool IsMine() const;
    void AssignViewID(const NetworkViewID& id);
    // A scene view waking up outside play: gives it a valid, unique scene
    // identifier. In play it keeps the stored one.
    void EnsureSceneViewID();
    void DropConnectionState();
    bool IsPlayerInScope(int slot);
    void SetPlayerScope(int slot, bool inScope);
    void MarkInitialStateSent(int slot, bool sent);
    bool InitialStateArrived() const { return m_InitialStateArrived; }

    void BroadcastStateExceptOwner() { SendState(m_OwningPeerAddress, true); }
    void SendState(const NetKit::SystemAddress& address, bool broadcast);
    // One player's copy of a state message (through the proxy for a relayed one).
    void SendStateMessage(const PlayerTable& player, const NetKit::BitStream& stream, bool reliable, bool initial);
    // False when nothing changed.
    bool WriteStateStream(NetKit::BitStream& stream, std::vector<uint8_t>* newBaseline,
                          const std::vector<uint8_t>* oldBaseline, uint8_t messageID);
    void ReadStateStream(NetKit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID);

    // A call on this view: the view identifier, the three mode bits, then the arguments.
    void SendViewRPC(const std::string& name, int mode, const ArgumentPacker& arguments, int targetPlayer = -1);
    // Registers a call name with the manager so peers can call it on views.
    static void RegisterViewRPCName(NetworkManager& manager, const std::string& name);
    static void ReceiveViewRPC(NetworkManager& manager, const NetKit::RPCParameters& call);

protected:
    // Enabled and active: in the manager's sync or non-sync list.
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    friend class NetworkManager;
    // Null only while no manager exists; every caller checks.
    NetworkManager* Manager() const { return GetManager(); }
    bool SerializeObserved(NetworkBitstreamPacker& packer, const NetworkMessageInfo& info, bool reading);
    // The view's own call runner, else the scripts' slot.
    void RunCall(const std::string& name, NetKit::BitStream& arguments, const NetworkMessageInfo& info);

    NetworkManager* m_OwnManager = nullptr;
    NetworkManager* m_ListedIn = nullptr;
    int m_StateSynchronization = kReliableDeltaCompressed;
    PPtr<Component> m_Observed;
    Serializer m_Serializer;
    RPCInvoker m_Invoker;
    NetworkViewID m_ViewID;
    int m_GroupNumber = 0;
    NetKit::SystemAddress m_OwningPeerAddress{0, 0};
    std::vector<uint8_t> m_SentBaseline;
    std::vector<uint8_t> m_ReceivedBaseline;
    std::vector<bool> m_InitialStateSentBits;
    std::vector<bool> m_ScopeBits;
    bool m_InitialStateArrived = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(NetworkView)
