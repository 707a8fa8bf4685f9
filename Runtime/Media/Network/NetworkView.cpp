/*
 * Ties a networked object to its manager: it keeps the view in the manager's lists, sends and
 * applies the state of one observed component, and carries remote calls addressed by view ID.
 * Outgoing state runs from SendState through WriteStateStream to SerializeObserved, and incoming
 * state from ReadStateStream to the same SerializeObserved, so one routine defines the format for
 * both directions. In delta mode each side keeps a baseline that must advance in step with the
 * other's. Remote calls leave through SendViewRPC, arrive in ReceiveViewRPC and end in RunCall.
 */
#include "Runtime/Media/Network/NetworkView.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Media/Network/NetworkBitstreamPacker.h"

namespace
{
// Hooks shared by all views and filled through the two getters below. An entry may be empty, so
// each is tested before it is called.
NetworkObservedSerializers s_ObservedSerializers;
NetworkScriptCalls s_ScriptCalls;

// Local pose: position and scale within 1e-5, rotation within 1e-4.
bool SerializeTransformState(Transform& transform, NetworkBitstreamPacker& packer)
{
    // When writing, the arrays are filled from the transform first. When reading, they start at
    // zero, take the decoded values and go back to the transform in a single call.
    float position[3] = {}, rotation[4] = {}, scale[3] = {};
    if (!packer.IsReading())
    {
        const Vector3f& p = transform.GetLocalPosition();
        const Quaternionf& q = transform.GetLocalRotation();
        const Vector3f& k = transform.GetLocalScale();
        position[0] = p.x, position[1] = p.y, position[2] = p.z;
        rotation[0] = q.x, rotation[1] = q.y, rotation[2] = q.z, rotation[3] = q.w;
        scale[0] = k.x, scale[1] = k.y, scale[2] = k.z;
    }
    // Position, rotation, scale is the order on the wire. Both directions run these same three
    // lines, so a change of order or tolerance here changes the format for both peers.
    packer.SerializeVector3(position, 1e-5f);
    packer.SerializeQuaternion(rotation, 1e-4f);
    packer.SerializeVector3(scale, 1e-5f);
    if (packer.IsReading())
        transform.SetLocalTRS(Vector3f(position[0], position[1], position[2]),
                              Quaternionf(rotation[0], rotation[1], rotation[2], rotation[3]),
                              Vector3f(scale[0], scale[1], scale[2]));
    return packer.HasChanged();
}
} // namespace

NetworkObservedSerializers& GetNetworkObservedSerializers()
{
    return s_ObservedSerializers;
}

NetworkScriptCalls& GetNetworkScriptCalls()
{
    return s_ScriptCalls;
}

// Just these three fields are added to the base data. The owner's address, the scope and sent bits
// and the baselines belong to a running session and stay out.
template <class TransferFunction> void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", kMetaFlag0x10);
}

NetworkView::NetworkView(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

// A view that went through CleanupBeforeDestroy has m_ListedIn cleared already and skips this.
// Otherwise the manager's lists would keep referring to a destroyed view.
NetworkView::~NetworkView()
{
    if (NetworkManager* manager = m_ListedIn)
    {
        manager->RemoveFromSyncLists(*this);
        manager->RemoveFromAllViews(*this);
    }
}

void NetworkView::InitializeClass() {}

// The view's own manager wins over the global one. The result is null when neither exists, so
// callers test it.
NetworkManager* NetworkView::GetManager() const
{
    return m_OwnManager != nullptr ? m_OwnManager : GetNetworkManagerPtr();
}

// Passing null returns the view to the global manager. The old listing is removed through
// m_ListedIn and not through GetManager, because the global manager may have changed since the
// view was listed.
void NetworkView::SetManager(NetworkManager* manager)
{
    if (m_ListedIn != nullptr)
    {
        m_ListedIn->RemoveFromSyncLists(*this);
        m_ListedIn->RemoveFromAllViews(*this);
        m_ListedIn = nullptr;
    }
    m_OwnManager = manager;
    if (NetworkManager* now = GetManager())
    {
        // Must be set before AddToManager runs: that method calls SetManager whenever m_ListedIn
        // differs from the current manager, and the two would otherwise call each other without
        // end.
        m_ListedIn = now;
        now->AddToAllViews(*this);
        if (IsAddedToManager())
            AddToManager();
    }
}

// Clears the pointers to this one manager without calling back into it, unlike SetManager.
// Pointers to another manager stay as they are.
void NetworkView::ForgetManager(NetworkManager& manager)
{
    if (m_OwnManager == &manager)
        m_OwnManager = nullptr;
    if (m_ListedIn == &manager)
        m_ListedIn = nullptr;
}

void NetworkView::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NetworkManager* manager = GetManager();
    if (manager == nullptr)
        return;
    // Listing again with the unchanged m_OwnManager covers a view that was created before a
    // manager existed, or whose global manager was replaced.
    if (m_ListedIn != manager)
        SetManager(m_OwnManager);
    if (IsActive())
        EnsureSceneViewID();
    // Comes after EnsureSceneViewID so that an ID given out just above is tested as well. The
    // prefix is applied only to scene IDs, and only when the lowest bit of the mode is set.
    if ((int(mode) & 1) != 0 && m_ViewID.m_Type == NetworkViewID::kScene)
        m_ViewID.SetLevelPrefix(manager->m_LevelPrefix);
}

// Unlists the view before the base class cleans up, and clears m_ListedIn so the destructor
// doesn't do it a second time.
void NetworkView::CleanupBeforeDestroy()
{
    if (m_ListedIn != nullptr)
    {
        m_ListedIn->RemoveFromSyncLists(*this);
        m_ListedIn->RemoveFromAllViews(*this);
        m_ListedIn = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void NetworkView::Reset()
{
    Super::Reset();
    // An observed component that is already chosen is kept. Only an empty slot falls back to the
    // Transform of the same game object, if there is one.
    if (static_cast<Component*>(m_Observed) == nullptr)
        if (GameObject* gameObject = GetGameObjectPtr())
            m_Observed = gameObject->QueryComponent<Transform>();
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetManager();
    if (manager == nullptr)
        return;
    // A stale listing is repaired by SetManager, which itself calls back here once the view counts
    // as added. Hence the return, which avoids a second listing.
    if (m_ListedIn != manager)
    {
        SetManager(m_OwnManager);
        return;
    }
    if (m_StateSynchronization != kSyncOff)
        manager->AddToSyncList(*this);
    else
        manager->AddToNonSyncList(*this);
}

// Leaves the view in the manager's list of all views and keeps m_ListedIn, so a later AddToManager
// with the same manager only has to choose the sync list again.
void NetworkView::RemoveFromManager()
{
    if (m_ListedIn != nullptr)
        m_ListedIn->RemoveFromSyncLists(*this);
}

void NetworkView::SetStateSynchronization(int mode)
{
    m_StateSynchronization = mode;
    // The mode decides which of the two lists holds the view, so an added view has to be listed
    // anew after a change.
    if (IsAddedToManager())
        AddToManager();
}

// Ownership is a comparison of peer addresses, so it depends on AssignViewID having run. Without a
// manager the answer is false.
bool NetworkView::IsMine() const
{
    NetworkManager* manager = Manager();
    return manager != nullptr && m_OwningPeerAddress == manager->GetOwnAddress();
}

void NetworkView::AssignViewID(const NetworkViewID& id)
{
    Manager()->NetworkLog("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.Describe().c_str(),
                         id.Describe().c_str());
    // The owner is this peer if it allocated the ID. Otherwise the server looks up the owning
    // player's address, while a client can't name the owner and stores the IP 0.
    if (Manager()->WasViewIdAllocatedByMe(id))
        m_OwningPeerAddress = Manager()->GetOwnAddress();
    else if (Manager()->IsServer())
        m_OwningPeerAddress = Manager()->GetPlayerAddress(Manager()->GetOwnerOfViewID(id));
    else
        m_OwningPeerAddress.binaryAddress = 0;
    // Slots that are new start in scope and existing choices are kept: bits {false, true} resized
    // for four slots become {false, true, true, true}.
    m_ScopeBits.resize(Manager()->GetPlayerSlotCount(), true);
    m_ViewID = id;
}

void NetworkView::EnsureSceneViewID()
{
    // Numbering scene views is an edit-time step: a view waking in a
    // running world keeps the identifier its scene stored, so peers that
    // loaded the same scene agree on it.
    if (IsWorldPlaying())
        return;
    // An ID already present is still passed to the manager, whose answer replaces it, so the
    // view's ID can change here.
    if (m_ViewID.IsNone())
    {
        if (Manager()->GetDebugLevel() >= 1)
            ReportMessage("Allocating scene view ID to new object", 0, "", 0, kLogMode, 0);
        m_ViewID = Manager()->NextSceneViewID();
    }
    else
        m_ViewID = Manager()->ValidateSceneViewID(this, m_ViewID);
}

void NetworkView::DropConnectionState()
{
    // With no sent bits left, every slot counts as not yet served, so the next SendState gives
    // each player it reaches a full initial state. Scope bits are kept.
    m_InitialStateSentBits.clear();
    m_OwningPeerAddress.binaryAddress = 0;
}

bool NetworkView::IsPlayerInScope(int slot)
{
    if (slot >= 0 && size_t(slot) < m_ScopeBits.size())
        return m_ScopeBits[size_t(slot)];
    // An unknown slot is in scope by default, and asking about it records that, which is why this
    // query isn't const. A negative slot also gives true but is not stored.
    SetPlayerScope(slot, true);
    return true;
}

void NetworkView::SetPlayerScope(int slot, bool inScope)
{
    if (slot < 0)
        return;
    if (size_t(slot) < m_ScopeBits.size())
    {
        m_ScopeBits[size_t(slot)] = inScope;
        Manager()->NetworkInfo("Scope index %d is now %s scope for %s", slot, inScope ? "in" : "out of",
                              m_ViewID.Describe().c_str());
        return;
    }
    // Slots skipped over by the growth get the default, true. With one bit stored, setting slot 3
    // to false leaves slots 1 and 2 in scope and only 3 out.
    m_ScopeBits.resize(size_t(slot) + 1, true);
    m_ScopeBits[size_t(slot)] = inScope;
    Manager()->NetworkInfo("New scope index %d is now %s scope for %s", slot, inScope ? "in" : "out of",
                          m_ViewID.Describe().c_str());
}

void NetworkView::MarkInitialStateSent(int slot, bool sent)
{
    if (slot < 0)
        return;
    if (size_t(slot) < m_InitialStateSentBits.size())
    {
        m_InitialStateSentBits[size_t(slot)] = sent;
        Manager()->NetworkInfo("Initial state being sent to index %d", slot);
        return;
    }
    // A missing bit already means "not sent", so clearing an unknown slot needs no storage. For
    // the same reason the growth below fills with false, the opposite of the scope bits.
    if (!sent)
        return;
    m_InitialStateSentBits.resize(size_t(slot) + 1, false);
    m_InitialStateSentBits[size_t(slot)] = true;
}

// Returns false when there is nothing to observe, when the view ID can't be packed, or when the
// packer saw no change. The stream may already hold a header by then, so the result and not the
// stream's length tells whether there is something new to send.
bool NetworkView::WriteStateStream(NetKit::BitStream& stream, std::vector<uint8_t>* newBaseline,
                                   const std::vector<uint8_t>* oldBaseline, uint8_t messageID)
{
    if (!m_Serializer && static_cast<Component*>(m_Observed) == nullptr)
        return false;
    stream.Reset();
    // Header order: timestamp marker, 64-bit time, message ID, view ID. The observed state follows
    // directly after it.
    stream.WriteUInt8(NetKit::kMessageTimestamp);
    stream.WriteUInt64(NetworkManager::GetTimestamp());
    stream.WriteUInt8(messageID);
    if (!m_ViewID.WriteCompact(stream))
    {
        Manager()->NetworkError("View ID %s cannot be sent in a state update.", m_ViewID.Describe().c_str());
        return false;
    }
    // Without an old baseline the packer gets a null pointer and size 0, so there is nothing to
    // measure a difference against. This is how an initial state is written.
    NetworkBitstreamPacker packer(stream, newBaseline, oldBaseline ? oldBaseline->data() : nullptr,
                                  oldBaseline ? oldBaseline->size() : 0, false);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    return SerializeObserved(packer, info, false);
}

void NetworkView::SendStateMessage(const PlayerTable& player, const NetKit::BitStream& stream, bool reliable, bool initial)
{
    // The result only decides what is logged. Nothing is sent again from here.
    const bool sent = Manager()->SendToPlayer(player, stream.GetData(), stream.GetNumberOfBytesUsed(), reliable);
    const char* kind = initial ? "initial" : "state";
    if (player.relayed)
    {
        if (!sent)
            Manager()->NetworkError("Failed to send relayed %s update", kind);
        Manager()->NetworkLog("Sending %s relay message through proxy, destination is %s", initial ? "initial state" : "state update",
                              player.address.ToString().c_str());
    }
    else if (!sent)
        Manager()->NetworkError("Failed to send %s update", kind);
}

void NetworkView::SendState(const NetKit::SystemAddress& address, bool broadcast)
{
    // The two lists below hold pointers into this local vector, so it must neither change nor go
    // away before the sends are done.
    std::vector<PlayerTable> players = Manager()->GetPlayerList();
    std::vector<const PlayerTable*> updates, initials;
    for (const PlayerTable& player : players)
    {
        // The address has two meanings: in a broadcast it is the one player left out, otherwise it
        // is the only player served.
        bool match = broadcast ? !(player.address == address) : player.address == address;
        // The group check applies on the server only; a client passes it at once. The scope is
        // asked last, since asking can add a slot.
        bool candidate = match && (Manager()->IsClient() || Manager()->MayReceiveGroup(player.address, m_GroupNumber));
        if (!candidate || !IsPlayerInScope(player.slot))
            continue;
        bool sent = player.slot >= 0 && size_t(player.slot) < m_InitialStateSentBits.size() &&
                    m_InitialStateSentBits[size_t(player.slot)];
        if (sent)
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            MarkInitialStateSent(player.slot, true);
        }
    }
    bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    NetKit::BitStream stream;
    // Updates must go before initial states, because both replace m_SentBaseline. If x was 1 and
    // is now 2, an initial state written first would store 2, and the update would then find no
    // difference and leave the older players at 1.
    if (!updates.empty())
    {
        std::vector<uint8_t> baseline;
        baseline.reserve(m_SentBaseline.size());
        if (WriteStateStream(stream, delta ? &baseline : nullptr, delta ? &m_SentBaseline : nullptr, kStateUpdate))
        {
            // One stream serves all these players. It goes out reliably only in delta mode, where
            // each update builds on the one before and a lost one would put the receiver's
            // baseline out of step.
            for (const PlayerTable* player : updates)
                SendStateMessage(*player, stream, delta, false);
            Manager()->NetworkLog("Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                                 m_ViewID.Describe().c_str());
            if (delta)
                m_SentBaseline.swap(baseline);
        }
    }
    if (!initials.empty())
    {
        std::vector<uint8_t> baseline;
        baseline.reserve(m_SentBaseline.size());
        // Written with no old baseline, so it doesn't depend on anything the player received
        // earlier. It is sent reliably in every mode, because later updates rely on it.
        WriteStateStream(stream, delta ? &baseline : nullptr, nullptr, kInitialState);
        for (const PlayerTable* player : initials)
            SendStateMessage(*player, stream, true, true);
        Manager()->NetworkLog("Sending generic initial state update, broadcast %s, view ID '%s'\n",
                             broadcast ? "on" : "off", m_ViewID.Describe().c_str());
        if (delta)
            m_SentBaseline.swap(baseline);
    }
}

void NetworkView::ReadStateStream(NetKit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID)
{
    bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    if (messageID == kInitialState)
    {
        // An initial state stands alone: the old baseline is dropped so that nothing from an
        // earlier session mixes into it.
        m_InitialStateArrived = true;
        m_ReceivedBaseline.clear();
    }
    else if (!m_InitialStateArrived && delta)
    {
        Manager()->NetworkError("Received state update for view ID %s but no initial state has ever been sent. Ignoring "
                               "message.\n",
                               m_ViewID.Describe().c_str());
        return;
    }
    std::vector<uint8_t> baseline;
    baseline.reserve(m_ReceivedBaseline.size());
    NetworkBitstreamPacker packer(stream, delta ? &baseline : nullptr, delta ? m_ReceivedBaseline.data() : nullptr,
                                  delta ? m_ReceivedBaseline.size() : 0, true);
    SerializeObserved(packer, info, true);
    Manager()->NetworkLog("Received state update for view ID %s\n", m_ViewID.Describe().c_str());
    if (!packer.IsOk())
    {
        // A short message would leave the baseline out of step with the sender's.
        Manager()->Refuse("State update for view ID %s ended early; its baseline is kept.",
                         m_ViewID.Describe().c_str());
        return;
    }
    // The baseline collected during this read becomes the reference for the next message, just as
    // SendState swaps its own after writing.
    if (delta)
        m_ReceivedBaseline.swap(baseline);
}

bool NetworkView::SerializeObserved(NetworkBitstreamPacker& packer, const NetworkMessageInfo& info, bool reading)
{
    // A serializer set on the view itself replaces the observed component entirely, which is why
    // WriteStateStream accepts a view that has a serializer and observes nothing.
    if (m_Serializer)
    {
        m_Serializer(packer, info);
        return packer.HasChanged();
    }
    Component* observed = m_Observed;
    if (observed == nullptr)
    {
        if (reading)
            ReportMessage("Receiving state for an object whose network view exists but the observed object no longer "
                          "exists",
                          0, "", 0, kLogMode, 0);
        return false;
    }
    // In this order; the first kind the observed component is of wins.
    const int32_t classID = observed->GetCachedClassID();
    // A Rigidbody or Animation whose hook is empty doesn't try the later kinds. It drops to the
    // report below and returns false, like an unsupported class.
    if (IsDerivedFrom(classID, ClassID::Rigidbody))
    {
        if (s_ObservedSerializers.rigidbody)
            return s_ObservedSerializers.rigidbody(*this, *observed, packer, info);
    }
    else if (observed->IsDerivedFrom<Transform>())
        return SerializeTransformState(*static_cast<Transform*>(observed), packer);
    else if (IsDerivedFrom(classID, ClassID::Animation))
    {
        if (s_ObservedSerializers.animation)
            return s_ObservedSerializers.animation(*this, *observed, packer, info);
    }
    else if (IsDerivedFrom(classID, ClassID::TrellisBehaviour) && s_ObservedSerializers.script)
        return s_ObservedSerializers.script(*this, *observed, packer, info);
    if (reading)
        ReportMessage("Network View synchronization error. Received packet but the observed class is not supported as a "
                      "synchronization type",
                      0, "", 0, kErrorMode, GetInstanceID());
    else
        Manager()->NetworkError("Network View synchronization of  %s is not supported. Pack the state manually from a "
                                "script.",
                                observed->GetClassName());
    return false;
}

// Builds the payload in the order the receiver reads it: view ID, three mode bits, for a targeted
// call a set bit and the player number, then the arguments. Each refusal before the send is
// logged, and nothing goes out in that case.
void NetworkView::SendViewRPC(const std::string& name, int mode, const ArgumentPacker& arguments, int targetPlayer)
{
    if (Manager() == nullptr || Manager()->GetPeerType() == kDisconnected)
    {
        if (Manager() == nullptr)
        {
            ReportMessage("Can't send RPC function since no connection was started.", 0, "", 0, kErrorMode, GetInstanceID());
            return;
        }
        Manager()->NetworkError("Can't send RPC function since no connection was started.");
        return;
    }
    if (!Manager()->GetSendingEnabled(m_GroupNumber))
    {
        Manager()->NetworkInfo("RPC %s is ignored since the group of its network view is disabled.", name.c_str());
        return;
    }
    NetKit::BitStream payload;
    if (!m_ViewID.WriteCompact(payload))
    {
        Manager()->NetworkError("RPC %s cannot be sent: view ID %s cannot be packed.", name.c_str(),
                               m_ViewID.Describe().c_str());
        return;
    }
    // Three bits travel, but the lowest two alone choose the target: mode 6 is sent as 6, and 6 &
    // 3 gives 2 for the comparisons here and on the receiving side.
    payload.WriteBitsFromInt(uint32_t(mode) & 7u, 3);
    if ((mode & 3) == kRPCSpecificTarget)
    {
        payload.Write1();
        payload.WriteInt32(targetPlayer);
    }
    if (!arguments || !arguments(payload))
    {
        // Reported, never dropped in silence.
        Manager()->NetworkError("RPC %s could not pack its arguments and was not sent.", name.c_str());
        return;
    }
    // A call to all runs on this peer too, before it is sent. The ID and the mode bits are read
    // and thrown away so that the stream stands at the first argument, as it does for a received
    // call.
    if ((mode & 3) == kRPCAll)
    {
        NetKit::BitStream local(payload.GetData(), payload.GetNumberOfBytesUsed());
        NetworkViewID skip;
        uint32_t bits = 0;
        skip.ReadCompact(local);
        local.ReadBitsToInt(bits, 3);
        NetworkMessageInfo info;
        // Milliseconds to seconds: 1500 becomes 1.5.
        info.timeStamp = double(NetworkManager::GetTimestamp()) / 1000.0;
        info.sender = Manager()->GetPlayerID();
        info.viewID = m_ViewID;
        RunCall(name, local, info);
    }
    if ((mode & 3) == kRPCSpecificTarget && Manager()->IsServer())
    {
        // The server reaches the player itself, with the target bit cleared as a relay would.
        NetKit::BitStream direct;
        m_ViewID.WriteCompact(direct);
        direct.WriteBitsFromInt(uint32_t(mode) & 7u, 3);
        direct.Write0();
        NetKit::BitStream source(payload.GetData(), payload.GetNumberOfBytesUsed());
        NetworkViewID skip;
        uint32_t bits = 0;
        bool flag = false;
        int32_t target = 0;
        skip.ReadCompact(source);
        source.ReadBitsToInt(bits, 3);
        source.ReadBit(flag);
        source.ReadInt32(target);
        // The arguments begin at any bit, so they are copied by bit count and not by byte. With
        // 101 bits used and 60 read, 41 remain, and (41 + 7) / 8 gives a buffer of 6 bytes.
        size_t remaining = payload.GetNumberOfBitsUsed() - source.GetReadOffset();
        std::vector<uint8_t> rest((remaining + 7) / 8);
        source.ReadBits(rest.data(), uint32_t(remaining));
        direct.WriteBits(rest.data(), uint32_t(remaining));
        Manager()->PerformRPCSpecificTarget(name, direct, targetPlayer);
        return;
    }
    Manager()->SendRPC(name, mode, payload, m_ViewID, m_GroupNumber);
}

void NetworkView::RegisterViewRPCName(NetworkManager& manager, const std::string& name)
{
    // The handler holds the manager by reference, so the manager has to outlive the registration.
    // The view isn't bound here: it is found from the ID inside each call.
    manager.RegisterRPC(name, [&manager](const NetKit::RPCParameters& call) { ReceiveViewRPC(manager, call); });
}

void NetworkView::ReceiveViewRPC(NetworkManager& manager, const NetKit::RPCParameters& call)
{
    // Exactly the call's bits: nothing past them may be read as arguments.
    NetKit::BitStream stream;
    stream.SetDataBits(call.input, call.numberOfBitsOfData);
    NetworkViewID id;
    uint32_t mode = 0;
    if (!id.ReadCompact(stream) || !stream.ReadBitsToInt(mode, 3))
    {
        manager.Refuse("Malformed RPC '%s' from %s; ignored.", call.functionName, call.sender.ToString().c_str());
        return;
    }
    manager.NetworkLog("Received RPC '%s'- mode %d - sender %s", call.functionName, int(mode & 3),
                       call.sender.ToString().c_str());
    bool targeted = false;
    // For a targeted call the flag bit is consumed even when it is clear, which leaves the stream
    // at the arguments. A clear flag means the call has reached its target and runs here.
    if ((mode & 3) == kRPCSpecificTarget && stream.ReadBit(targeted) && targeted)
    {
        int32_t player = 0;
        // Only the server can pass a targeted call on. On a client, or when the player number is
        // missing, the call is refused and not run.
        if (!manager.IsServer() || !stream.ReadInt32(player))
        {
            manager.Refuse("Targeted RPC '%s' that this peer cannot relay; ignored.", call.functionName);
            return;
        }
        NetKit::BitStream relay;
        id.WriteCompact(relay);
        relay.WriteBitsFromInt(mode, 3);
        // The cleared bit replaces the set bit and the player number, so the receiver runs the
        // call instead of trying to relay it again.
        relay.Write0();
        size_t remaining = stream.GetNumberOfUnreadBits();
        std::vector<uint8_t> rest((remaining + 7) / 8);
        stream.ReadBits(rest.data(), uint32_t(remaining));
        relay.WriteBits(rest.data(), uint32_t(remaining));
        manager.PerformRPCSpecificTarget(call.functionName, relay, player);
        return;
    }
    NetworkView* view = manager.ViewIDToNetworkView(id);
    if (view == nullptr)
    {
        manager.NetworkError("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                             call.functionName, id.Describe().c_str());
        return;
    }
    // The group is known only from the view, so this check has to follow the lookup. A disabled
    // group stops the relay below as well as the local call.
    if (!manager.GetReceivingEnabled(call.sender, view->GetGroup()))
    {
        manager.NetworkInfo("RPC %s is ignored since the group of the network view is disabled.", call.functionName);
        return;
    }
    // Rebuilt from the original bits, because the stream above has already been read past its
    // header and a relayed call needs that header whole.
    NetKit::BitStream relay;
    relay.SetDataBits(call.input, call.numberOfBitsOfData);
    manager.PerformRPCRelay(call.functionName, int(mode), id, view->GetGroup(), call.remoteTimestamp, call.sender,
                            relay);
    NetworkMessageInfo info;
    info.timeStamp = double(call.remoteTimestamp) / 1000.0;
    info.sender = manager.GetIndexFromSystemAddress(call.sender);
    info.viewID = id;
    // The stream now stands at the first argument, which is the state RunCall expects from both of
    // its callers.
    view->RunCall(call.functionName, stream, info);
}

void NetworkView::RunCall(const std::string& name, NetKit::BitStream& arguments, const NetworkMessageInfo& info)
{
    // The view's own invoker takes precedence over the shared script hook. With neither set, the
    // call ends here without effect.
    if (m_Invoker)
        m_Invoker(*this, name, arguments, info);
    else if (s_ScriptCalls.invoke)
        s_ScriptCalls.invoke(*this, name, arguments, info);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(NetworkView)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(NetworkView, &NetworkView::InitializeClass, nullptr, nullptr)
