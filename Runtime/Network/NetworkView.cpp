/*
 * Links one object to the NetworkManager: it sends and receives the object's state and carries
 * remote calls addressed to it. SendState sorts the players into those who had an initial state
 * and those who did not, and WriteStateStream packs the object through the m_Observed callback,
 * which ReadStateStream runs again on the receiving side. SendViewRPC puts the view ID and the
 * mode ahead of the arguments, and ReceiveViewRPC reads them in the same order before it relays or
 * invokes the call. Delta compression needs equal baselines on both sides.
 */
#include "Runtime/Network/NetworkView.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/NetworkBitstreamPacker.h"

NetworkView::NetworkView(NetworkManager& manager) : m_Manager(manager)
{
    m_Manager.AddToAllViews(*this);
}

NetworkView::~NetworkView()
{
    // The manager was given a reference to this view, so the view has to leave its lists before
    // the memory goes away.
    m_Manager.RemoveFromSyncLists(*this);
    m_Manager.RemoveFromAllViews(*this);
}

void NetworkView::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // An enabled view is filed by its mode, under the synchronized or the other views. Disabling
    // takes it out of the sync lists but leaves it in the list of all views.
    if (!enabled)
        m_Manager.RemoveFromSyncLists(*this);
    else if (m_StateSynchronization != kSyncOff)
        m_Manager.AddToSyncList(*this);
    else
        m_Manager.AddToNonSyncList(*this);
}

void NetworkView::SetStateSynchronization(int mode)
{
    m_StateSynchronization = mode;
    // Enabling again files the view under its new mode. A disabled view just stores the mode,
    // which counts once it is enabled.
    if (m_Enabled)
        SetEnabled(true);
}

bool NetworkView::IsMine() const
{
    return m_OwningPeerAddress == m_Manager.GetOwnAddress();
}

void NetworkView::AssignViewID(const NetworkViewID& id)
{
    m_Manager.NetworkLog("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.Describe().c_str(),
                         id.Describe().c_str());
    // The owner follows from who allocated the ID. A peer's own ID gives its own address, and the
    // server can look up the address of another owner; a client does not look it up and stores 0.
    if (m_Manager.WasViewIdAllocatedByMe(id))
        m_OwningPeerAddress = m_Manager.GetOwnAddress();
    else if (m_Manager.IsServer())
        m_OwningPeerAddress = m_Manager.GetPlayerAddress(m_Manager.GetOwnerOfViewID(id));
    else
        m_OwningPeerAddress.binaryAddress = 0;
    // Slots added here start in scope, and bits already present keep their value. A list longer
    // than the slot count is cut.
    m_ScopeBits.resize(m_Manager.GetPlayerSlotCount(), true);
    m_ViewID = id;
}

void NetworkView::EnsureSceneViewID()
{
    // A view without an ID gets a fresh scene ID. One that has an ID hands it to the manager and
    // takes over whatever ID comes back.
    if (m_ViewID.IsNone())
    {
        if (m_Manager.GetDebugLevel() >= 1)
            ReportMessage("Allocating scene view ID to new object", 0, "", 0, kLogMode, 0);
        m_ViewID = m_Manager.NextSceneViewID();
    }
    else
        m_ViewID = m_Manager.ValidateSceneViewID(this, m_ViewID);
}

void NetworkView::DropConnectionState()
{
    // With these bits gone, SendState sees each player as new and starts again with an initial
    // state.
    m_InitialStateSentBits.clear();
    m_OwningPeerAddress.binaryAddress = 0;
}

bool NetworkView::IsPlayerInScope(int slot)
{
    if (slot >= 0 && size_t(slot) < m_ScopeBits.size())
        return m_ScopeBits[size_t(slot)];
    // An unknown slot counts as in scope, and asking about it records that, so this question can
    // lengthen the list. For a negative slot nothing is recorded.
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
        m_Manager.NetworkInfo("Scope index %d is now %s scope for %s", slot, inScope ? "in" : "out of",
                              m_ViewID.Describe().c_str());
        return;
    }
    // The gap is filled with true: with 2 entries and slot 5, entries 2 to 4 are in scope and
    // entry 5 takes the given value.
    m_ScopeBits.resize(size_t(slot) + 1, true);
    m_ScopeBits[size_t(slot)] = inScope;
    m_Manager.NetworkInfo("New scope index %d is now %s scope for %s", slot, inScope ? "in" : "out of",
                          m_ViewID.Describe().c_str());
}

void NetworkView::MarkInitialStateSent(int slot, bool sent)
{
    if (slot < 0)
        return;
    if (size_t(slot) < m_InitialStateSentBits.size())
    {
        m_InitialStateSentBits[size_t(slot)] = sent;
        m_Manager.NetworkInfo("Initial state being sent to index %d", slot);
        return;
    }
    // A slot past the end already reads as not sent, so there is nothing to clear.
    if (!sent)
        return;
    // Skipped slots are filled with false, unlike in the scope list, so those players still get
    // their initial state.
    m_InitialStateSentBits.resize(size_t(slot) + 1, false);
    m_InitialStateSentBits[size_t(slot)] = true;
}

// Builds a complete message: timestamp marker, time, message kind, view ID and then whatever
// m_Observed writes through the packer. The result tells the caller whether the packer saw a
// change; it is also false when nothing is observed or the view ID cannot be packed.
bool NetworkView::WriteStateStream(NetKit::BitStream& stream, std::vector<uint8_t>* newBaseline,
                                   const std::vector<uint8_t>* oldBaseline, uint8_t messageID)
{
    if (!m_Observed)
        return false;
    // SendState uses one stream for the update and the initial state, so what the first message
    // left must go.
    stream.Reset();
    stream.WriteUInt8(NetKit::kMessageTimestamp);
    stream.WriteUInt64(NetworkManager::GetTimestamp());
    stream.WriteUInt8(messageID);
    if (!m_ViewID.WriteCompact(stream))
    {
        m_Manager.NetworkError("View ID %s cannot be sent in a state update.", m_ViewID.Describe().c_str());
        return false;
    }
    NetworkBitstreamPacker packer(stream, newBaseline, oldBaseline ? oldBaseline->data() : nullptr,
                                  oldBaseline ? oldBaseline->size() : 0, false);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    m_Observed(packer, info);
    return packer.HasChanged();
}

void NetworkView::SendState(const NetKit::SystemAddress& address, bool broadcast)
{
    // The two lists below hold pointers into this local copy, so it must stay unchanged until the
    // sends are done.
    std::vector<PlayerTable> players = m_Manager.GetPlayerList();
    std::vector<const PlayerTable*> updates, initials;
    for (const PlayerTable& player : players)
    {
        // With broadcast on, the address is the one peer to leave out; with it off, it is the one
        // peer to reach.
        bool match = broadcast ? !(player.address == address) : player.address == address;
        // The group check applies on the sending server; a client skips it.
        bool candidate = match && (m_Manager.IsClient() || m_Manager.MayReceiveGroup(player.address, m_GroupNumber));
        if (!candidate || !IsPlayerInScope(player.slot))
            continue;
        bool sent = player.slot >= 0 && size_t(player.slot) < m_InitialStateSentBits.size() &&
                    m_InitialStateSentBits[size_t(player.slot)];
        if (sent)
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            // From the next SendState on, this player is sorted into the updates.
            MarkInitialStateSent(player.slot, true);
        }
    }
    bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    NetKit::BitStream stream;
    if (!updates.empty())
    {
        std::vector<uint8_t> baseline;
        baseline.reserve(m_SentBaseline.size());
        if (WriteStateStream(stream, delta ? &baseline : nullptr, delta ? &m_SentBaseline : nullptr, kStateUpdate))
        {
            for (const PlayerTable* player : updates)
                if (!m_Manager.SendToPlayer(*player, stream.GetData(), stream.GetNumberOfBytesUsed(), delta))
                    m_Manager.NetworkError("Failed to send state update");
            m_Manager.NetworkLog("Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                                 m_ViewID.Describe().c_str());
            // Swapped only after a message went out. The receiver moves its baseline when it reads
            // one, so moving this one for an unchanged state would put the two out of step.
            if (delta)
                m_SentBaseline.swap(baseline);
        }
    }
    if (!initials.empty())
    {
        std::vector<uint8_t> baseline;
        baseline.reserve(m_SentBaseline.size());
        // Packed without an old baseline, because a new player has nothing to compare with;
        // ReadStateStream clears its own baseline for the same message.
        WriteStateStream(stream, delta ? &baseline : nullptr, nullptr, kInitialState);
        for (const PlayerTable* player : initials)
            if (!m_Manager.SendToPlayer(*player, stream.GetData(), stream.GetNumberOfBytesUsed(), true))
                m_Manager.NetworkError("Failed to send initial update");
        m_Manager.NetworkLog("Sending generic initial state update, broadcast %s, view ID '%s'\n",
                             broadcast ? "on" : "off", m_ViewID.Describe().c_str());
        // The view has one sent baseline for all players, so an initial state moves it as well.
        if (delta)
            m_SentBaseline.swap(baseline);
    }
}

void NetworkView::ReadStateStream(NetKit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID)
{
    bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // A delta means nothing without the initial state it builds on, so it is refused until one has
    // arrived. In the other modes the update does not depend on a baseline and is read at once.
    if (messageID == kInitialState)
    {
        m_InitialStateArrived = true;
        m_ReceivedBaseline.clear();
    }
    else if (!m_InitialStateArrived && delta)
    {
        m_Manager.NetworkError("Received state update for view ID %s but no initial state has ever been sent. Ignoring "
                               "message.\n",
                               m_ViewID.Describe().c_str());
        return;
    }
    std::vector<uint8_t> baseline;
    baseline.reserve(m_ReceivedBaseline.size());
    // The new baseline is collected apart from the one being read against, so it can still be
    // thrown away if the message turns out too short.
    NetworkBitstreamPacker packer(stream, delta ? &baseline : nullptr, delta ? m_ReceivedBaseline.data() : nullptr,
                                  delta ? m_ReceivedBaseline.size() : 0, true);
    if (m_Observed)
        m_Observed(packer, info);
    else
        ReportMessage("Receiving state for an object whose network view exists but the observed object no longer "
                      "exists",
                      0, "", 0, kLogMode, 0);
    m_Manager.NetworkLog("Received state update for view ID %s\n", m_ViewID.Describe().c_str());
    if (!packer.IsOk())
    {
        // A short message would leave the baseline out of step with the sender's.
        m_Manager.Refuse("State update for view ID %s ended early; its baseline is kept.",
                         m_ViewID.Describe().c_str());
        return;
    }
    if (delta)
        m_ReceivedBaseline.swap(baseline);
}

// Packs the view ID, three mode bits, for a single target also a 1 bit and the player number, and
// last the arguments. The low two mode bits choose the receivers, which is why the tests use mode
// & 3, while all three bits travel.
void NetworkView::SendViewRPC(const std::string& name, int mode, const ArgumentPacker& arguments, int targetPlayer)
{
    if (m_Manager.GetPeerType() == kDisconnected)
    {
        m_Manager.NetworkError("Can't send RPC function since no connection was started.");
        return;
    }
    if (!m_Manager.GetSendingEnabled(m_GroupNumber))
    {
        m_Manager.NetworkInfo("RPC %s is ignored since the group of its network view is disabled.", name.c_str());
        return;
    }
    NetKit::BitStream payload;
    if (!m_ViewID.WriteCompact(payload))
    {
        m_Manager.NetworkError("RPC %s cannot be sent: view ID %s cannot be packed.", name.c_str(),
                               m_ViewID.Describe().c_str());
        return;
    }
    payload.WriteBitsFromInt(uint32_t(mode) & 7u, 3);
    if ((mode & 3) == kRPCSpecificTarget)
    {
        payload.Write1();
        payload.WriteInt32(targetPlayer);
    }
    if (!arguments || !arguments(payload))
    {
        // Reported, never dropped in silence.
        m_Manager.NetworkError("RPC %s could not pack its arguments and was not sent.", name.c_str());
        return;
    }
    // The sender is itself a receiver of kRPCAll. It reads from a separate stream past the ID and
    // the mode, so the invoker starts at the arguments and the payload's read position stays where
    // it was for SendRPC.
    if ((mode & 3) == kRPCAll && m_Invoker)
    {
        NetKit::BitStream local(payload.GetData(), payload.GetNumberOfBytesUsed());
        NetworkViewID skip;
        uint32_t bits = 0;
        skip.ReadCompact(local);
        local.ReadBitsToInt(bits, 3);
        NetworkMessageInfo info;
        // The timestamp is divided by 1000 for the handler: 2500 becomes 2.5.
        info.timeStamp = double(NetworkManager::GetTimestamp()) / 1000.0;
        info.sender = m_Manager.GetPlayerID();
        info.viewID = m_ViewID;
        m_Invoker(*this, name, local, info);
    }
    if ((mode & 3) == kRPCSpecificTarget && m_Manager.IsServer())
    {
        // The server reaches the player itself, with the target bit cleared as a relay would.
        NetKit::BitStream direct;
        m_ViewID.WriteCompact(direct);
        direct.WriteBitsFromInt(uint32_t(mode) & 7u, 3);
        // This single 0 stands in for the 1 bit and the player number, so the receiving peer runs
        // the call and does not try to relay it.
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
        // Counted in bits, since the arguments may end inside a byte: 13 bits left need (13 + 7) /
        // 8 = 2 bytes of buffer, yet just 13 bits are written on.
        size_t remaining = payload.GetNumberOfBitsUsed() - source.GetReadOffset();
        std::vector<uint8_t> rest((remaining + 7) / 8);
        source.ReadBits(rest.data(), uint32_t(remaining));
        direct.WriteBits(rest.data(), uint32_t(remaining));
        m_Manager.PerformRPCSpecificTarget(name, direct, targetPlayer);
        // The call has been handed over for its target; going on to SendRPC would send it a second
        // time.
        return;
    }
    m_Manager.SendRPC(name, mode, payload, m_ViewID, m_GroupNumber);
}

void NetworkView::RegisterViewRPCName(NetworkManager& manager, const std::string& name)
{
    // The handler keeps a reference to the manager, which must therefore outlive the registration.
    // No view is bound here: ReceiveViewRPC finds it from the ID in each message.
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
    // The target bit is present only in this mode, so the mode test must come first; in other
    // modes the read would eat the first bit of the arguments. A 0 bit means the call has reached
    // its target and goes on to the view below.
    if ((mode & 3) == kRPCSpecificTarget && stream.ReadBit(targeted) && targeted)
    {
        int32_t player = 0;
        // Relaying is the server's job. Reading the player number also moves the stream to the
        // arguments, which are then copied behind a cleared target bit.
        if (!manager.IsServer() || !stream.ReadInt32(player))
        {
            manager.Refuse("Targeted RPC '%s' that this peer cannot relay; ignored.", call.functionName);
            return;
        }
        NetKit::BitStream relay;
        id.WriteCompact(relay);
        relay.WriteBitsFromInt(mode, 3);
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
    // The group is known only through the view, so this check has to wait until the view has been
    // found.
    if (!manager.GetReceivingEnabled(call.sender, view->GetGroup()))
    {
        manager.NetworkInfo("RPC %s is ignored since the group of the network view is disabled.", call.functionName);
        return;
    }
    // The first stream already stands at the arguments, so the relay is filled from the whole call
    // again, with ID and mode in front.
    NetKit::BitStream relay;
    relay.SetDataBits(call.input, call.numberOfBitsOfData);
    manager.PerformRPCRelay(call.functionName, int(mode), id, view->GetGroup(), call.remoteTimestamp, call.sender,
                            relay);
    // The handler gets the stream at the first argument, just as in the local call in SendViewRPC.
    // A view without an invoker still has its call relayed above.
    if (view->m_Invoker)
    {
        NetworkMessageInfo info;
        info.timeStamp = double(call.remoteTimestamp) / 1000.0;
        info.sender = manager.GetIndexFromSystemAddress(call.sender);
        info.viewID = id;
        view->m_Invoker(*view, call.functionName, stream, info);
    }
}
