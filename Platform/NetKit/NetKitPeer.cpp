/*
 * Runs reliable UDP connections over ENet and turns what happens on the socket into packets queued
 * in m_Pending, which Receive hands out one at a time. Each ENet peer carries a small tag in its
 * data pointer; Pump and HandleHandshake move that tag from connecting through handshake to
 * admitted, and it decides what is read, counted and reported. Startup must succeed before
 * Connect, Send or Receive can do anything, and traffic moves when Receive finds the queue empty,
 * on Flush, or inside CloseConnection and Shutdown. Named calls sit on top: CallRPC encodes and
 * sends one, and the program passes the received bytes to HandleRPCPacket, which decodes them and
 * runs the handler.
 */
#include "Platform/NetKit/NetKitPeer.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <nettle/hmac.h>
#include <sys/random.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace NetKit
{
namespace
{
// Tags kept in an ENet peer's data and in disconnect notifications.
enum : uintptr_t
{
    // Must stay 0: a slot whose data is null reads as this tag, so a connection nobody tagged is
    // taken for one coming in.
    kPeerIncoming = 0,
    kPeerOutgoing = 1,
    kPeerOutgoingConnected = 2,
    // Set by Admit alone; CountIncoming counts slots by this tag, so it is what uses up the
    // incoming limit.
    kPeerIncomingConnected = 3,
    // Turned away because every incoming slot was taken; nothing of it is reported.
    kPeerRefused = 4,
    // Connected at the socket level but not yet admitted: nothing it sends
    // but the handshake is read, and nothing of it is reported.
    kPeerOutgoingHandshake = 5,
    kPeerIncomingHandshake = 6,
};
// The handshake: the server admits a new peer at once or challenges it for
// the password; the client answers with a keyed hash of the challenge.
enum : uint8_t
{
    kHandshakeChallenge = 1,
    kHandshakeAnswer = 2,
    kHandshakeAdmitted = 3,
};
const size_t kChallengeLength = 16;
const size_t kAnswerLength = SHA256_DIGEST_SIZE;
// These reasons travel as ENet's disconnect data. They start at 1 because a link that merely times
// out reports 0, which Pump must be able to tell from a reason.
const enet_uint32 kGracefulDisconnect = 1;
const enet_uint32 kNoFreeIncomingConnections = 2;
const enet_uint32 kWrongPassword = 3;
// Slots beyond the incoming limit, for this peer's own connections out (master
// server, proxy, facilitator, connection tester).
const size_t kOutgoingHeadroom = 4;
// Channel 0 carries reliable messages and the handshake, channel 1 the unreliable ones; ENet keeps
// order within a channel, not between them.
const size_t kNetKitChannels = 2;

void InitializeENetOnce()
{
    static std::once_flag s_NetKitENetInit;
    // ENet's set-up is global to the process, so several Peers, even on different threads, share
    // one call.
    std::call_once(s_NetKitENetInit, [] { enet_initialize(); });
}

SystemAddress FromENet(const ENetAddress& address)
{
    SystemAddress result;
    // ENet keeps the host in network byte order but the port in host byte order, and SystemAddress
    // holds both the same way.
    result.binaryAddress = address.host;
    result.port = address.port;
    return result;
}

void PutUInt64(uint8_t* out, uint64_t value)
{
    // Most significant byte first, whatever the machine's own order: 0x0102 gives six zero bytes,
    // then 1, then 2.
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(value >> (56 - 8 * i));
}

uint64_t GetUInt64(const uint8_t* in)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | in[i];
    return value;
}

// A stamp travels as its age, so the receiver can place it on its own clock.
uint64_t LocalTimeFromAge(uint64_t age, uint32_t roundTrip)
{
    // Half the round trip stands for the time on the wire. With now 70000, age 200 and round trip
    // 50, back is 225 and the result 69775; an age reaching past the clock's start gives 0 instead
    // of wrapping.
    uint64_t now = Peer::GetTime();
    uint64_t back = age + roundTrip / 2;
    return back < now ? now - back : 0;
}

Packet EventPacket(const ENetPeer* peer, uint8_t id)
{
    Packet packet;
    packet.sender = FromENet(peer->address);
    packet.guid = peer->connectID;
    // An event is a packet whose data is just the identifier byte, so callers read events and
    // messages the same way.
    packet.data.push_back(id);
    return packet;
}
} // namespace

std::string SystemAddress::ToString() const
{
    if (IsUnassigned())
        return "UNASSIGNED_SYSTEM_ADDRESS";
    char text[32];
    in_addr address{binaryAddress};
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, ip, sizeof ip);
    std::snprintf(text, sizeof text, "%s:%u", ip, unsigned(port));
    return text;
}

std::string SystemAddress::HostText() const
{
    in_addr address{binaryAddress};
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, ip, sizeof ip);
    return ip;
}

bool ParseIPv4(const char* text, uint32_t& binaryAddress)
{
    in_addr address{};
    // On failure the caller's binaryAddress is left as it was.
    if (text == nullptr || inet_pton(AF_INET, text, &address) != 1)
        return false;
    binaryAddress = address.s_addr;
    return true;
}

bool IsKitRaisedMessage(uint8_t id)
{
    switch (id)
    {
    case kMessageConnectionAccepted:
    case kMessageConnectionFailed:
    case kMessageAlreadyConnected:
    case kMessageNewIncomingConnection:
    case kMessageNoFreeIncomingConnections:
    case kMessageDisconnectionNotification:
    case kMessageConnectionLost:
    case kMessagePublicKeyMismatch:
    case kMessageBanned:
    case kMessageInvalidPassword:
    case kMessageModifiedPacket:
    case kMessagePong:
        return true;
    default:
        // Covers the punch-through results 69 to 74 as one range, so an identifier added between
        // them counts as kit-raised too. The internal, RPC and timestamp identifiers give false
        // because they do arrive from the wire.
        return id >= kMessageNatTargetNotConnected && id <= kMessageNatPunchthroughSucceeded;
    }
}

void Peer::OpenNAT(uint64_t targetGuid, const SystemAddress& facilitator)
{
    // No socket is touched, so this works even before Startup. The packet waits its turn behind
    // events already queued, with the facilitator as sender and the target as guid.
    Packet packet;
    packet.sender = facilitator;
    packet.guid = targetGuid;
    // The identifier, then the initiated bit (the top bit of the next byte).
    packet.data = {kMessageNatPunchthroughFailed, 0x80};
    m_Pending.push_back(std::move(packet));
}

Peer::~Peer()
{
    Shutdown(0);
}

bool Peer::Startup(int maxConnections, uint16_t port, const char* bindHost)
{
    // A second Startup without a Shutdown between is refused and leaves the running host alone.
    if (m_Host != nullptr || maxConnections <= 0)
        return false;
    InitializeENetOnce();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (bindHost != nullptr && enet_address_set_host_ip(&address, bindHost) != 0)
        return false;
    // With maxConnections 32 the host gets 36 slots. The extra ones also let a peer past the limit
    // connect at the socket level, which is what allows Pump to tell it why it is turned away.
    m_Host = enet_host_create(&address, size_t(maxConnections) + kOutgoingHeadroom, kNetKitChannels, 0, 0);
    m_MaxIncoming = size_t(maxConnections);
    if (m_Host == nullptr)
        return false;
    ENetAddress bound{};
    enet_socket_get_address(m_Host->socket, &bound);
    m_BoundAddress.binaryAddress = address.host;
    m_BoundAddress.port = bound.port;
    return true;
}

std::vector<uint8_t> PasswordAnswer(const std::string& password, const uint8_t* challenge, size_t length)
{
    // Both sides run this same function on the same challenge, so the answers match only if the
    // passwords do. The key must be set before the challenge is added, and the digest is taken
    // last.
    hmac_sha256_ctx context;
    hmac_sha256_set_key(&context, password.size(), reinterpret_cast<const uint8_t*>(password.data()));
    hmac_sha256_update(&context, length, challenge);
    std::vector<uint8_t> answer(kAnswerLength);
    hmac_sha256_digest(&context, answer.size(), answer.data());
    return answer;
}

// True means the attempt has begun, not that it worked: the outcome comes later from Receive as
// accepted, failed, no free connections or invalid password.
bool Peer::Connect(const char* host, uint16_t port, const std::string& password)
{
    if (m_Host == nullptr)
        return false;
    ENetAddress address{};
    if (enet_address_set_host(&address, host) != 0)
        return false;
    address.port = port;
    ENetPeer* peer = enet_host_connect(m_Host, &address, kNetKitChannels, 0);
    if (peer == nullptr)
        return false;
    // Tagged before any event for this peer can be pumped; left at null, its connect event would
    // be handled as an incoming one.
    peer->data = reinterpret_cast<void*>(kPeerOutgoing);
    // Kept until the other side admits us or the link ends, since a challenge can arrive only
    // after the connection is up.
    m_OutgoingPasswords[peer] = password;
    return true;
}

// Reached from Pump when no password is set and from HandleHandshake after a right answer. The
// notice goes reliably on channel 0, ahead of the program's own reliable messages, so the client
// has left the handshake before it reads those.
void Peer::Admit(ENetPeer* peer)
{
    const uint8_t admitted[2] = {kMessageInternal, kHandshakeAdmitted};
    if (ENetPacket* packet = enet_packet_create(admitted, sizeof admitted, ENET_PACKET_FLAG_RELIABLE))
        if (enet_peer_send(peer, 0, packet) != 0)
            enet_packet_destroy(packet);
    peer->data = reinterpret_cast<void*>(kPeerIncomingConnected);
    m_Challenges.erase(peer);
    m_Pending.push_back(EventPacket(peer, kMessageNewIncomingConnection));
}

void Peer::HandleHandshake(ENetPeer* peer, const uint8_t* data, size_t length)
{
    // The tag fixes which messages count: a client accepts a challenge or an admission, a server
    // accepts an answer. Whatever does not fit the tag and the exact length is ignored, and the
    // peer stays in its handshake.
    uintptr_t tag = reinterpret_cast<uintptr_t>(peer->data);
    if (length < 2 || data[0] != kMessageInternal)
        return;
    if (tag == kPeerOutgoingHandshake && data[1] == kHandshakeAdmitted && length == 2)
    {
        peer->data = reinterpret_cast<void*>(kPeerOutgoingConnected);
        m_OutgoingPasswords.erase(peer);
        m_Pending.push_back(EventPacket(peer, kMessageConnectionAccepted));
    }
    else if (tag == kPeerOutgoingHandshake && data[1] == kHandshakeChallenge && length == 2 + kChallengeLength)
    {
        std::vector<uint8_t> answer = PasswordAnswer(m_OutgoingPasswords[peer], data + 2, kChallengeLength);
        // The two header bytes go in front of the 32-byte hash, making the 34 bytes the server's
        // length check expects.
        answer.insert(answer.begin(), {kMessageInternal, kHandshakeAnswer});
        if (ENetPacket* packet = enet_packet_create(answer.data(), answer.size(), ENET_PACKET_FLAG_RELIABLE))
            if (enet_peer_send(peer, 0, packet) != 0)
                enet_packet_destroy(packet);
    }
    else if (tag == kPeerIncomingHandshake && data[1] == kHandshakeAnswer && length == 2 + kAnswerLength &&
             m_Challenges.count(peer) != 0)
    {
        // This reference points into m_Challenges and ends with the erase in Admit or below, so
        // the expected answer is computed first.
        const std::vector<uint8_t>& challenge = m_Challenges[peer];
        std::vector<uint8_t> expected = PasswordAnswer(m_IncomingPassword, challenge.data(), challenge.size());
        // Every byte compared, so the time taken tells nothing of where they differ.
        uint8_t difference = 0;
        for (size_t i = 0; i < kAnswerLength; ++i)
            difference |= uint8_t(expected[i] ^ data[2 + i]);
        if (difference == 0)
            Admit(peer);
        else
        {
            m_Challenges.erase(peer);
            // The refused tag makes Pump skip whatever else this peer sends and keeps its
            // disconnect unreported here; the reason code tells the client its password was wrong.
            peer->data = reinterpret_cast<void*>(kPeerRefused);
            enet_peer_disconnect(peer, kWrongPassword);
        }
    }
}

void Peer::Shutdown(uint32_t blockMilliseconds)
{
    if (m_Host == nullptr)
        return;
    bool anyConnected = false;
    for (size_t i = 0; i < m_Host->peerCount; ++i)
    {
        ENetPeer& peer = m_Host->peers[i];
        if (peer.state == ENET_PEER_STATE_CONNECTED)
        {
            enet_peer_disconnect(&peer, kGracefulDisconnect);
            anyConnected = true;
        }
    }
    // Sends the goodbyes once even when blockMilliseconds is 0, as from the destructor, where the
    // wait below does not run.
    enet_host_flush(m_Host);
    // Let the goodbyes be acknowledged so the other side hears a notification, not a loss.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(blockMilliseconds);
    ENetEvent event;
    while (anyConnected && std::chrono::steady_clock::now() < deadline)
    {
        int result = enet_host_service(m_Host, &event, 5);
        if (result < 0)
            break;
        // Messages that arrive while closing are dropped, but their packets still have to be
        // freed.
        if (result > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        // Worked out afresh each round from every slot, so the wait ends early once all are
        // disconnected.
        anyConnected = false;
        for (size_t i = 0; i < m_Host->peerCount; ++i)
            anyConnected |= m_Host->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
    }
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    // Both maps are keyed by pointers into the host just destroyed. Events not yet received are
    // dropped below as well, while registered calls and the incoming password stay for a later
    // Startup.
    m_Challenges.clear();
    m_OutgoingPasswords.clear();
    m_BoundAddress = SystemAddress();
    m_Pending.clear();
}

ENetPeer* Peer::FindPeer(const SystemAddress& target) const
{
    if (m_Host == nullptr)
        return nullptr;
    for (size_t i = 0; i < m_Host->peerCount; ++i)
    {
        ENetPeer& peer = m_Host->peers[i];
        // Matches on ENet's own state and not on the tag. The pointer is into the host's slot
        // array, which ENet reuses for later connections, so it should not be kept.
        if (peer.state == ENET_PEER_STATE_CONNECTED && peer.address.host == target.binaryAddress &&
            peer.address.port == target.port)
            return &peer;
    }
    return nullptr;
}

bool Peer::Send(const uint8_t* data, size_t length, const SystemAddress& target, bool reliable)
{
    ENetPeer* peer = FindPeer(target);
    if (peer == nullptr || data == nullptr || length == 0)
        return false;
    // ENet copies the bytes here, so rewriting the stamp below changes the packet and not the
    // caller's buffer.
    ENetPacket* packet = enet_packet_create(data, length, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr)
        return false;
    // Nine bytes are the identifier and the 64-bit time. A stamp of 69000 sent at 70000 travels as
    // age 1000; a stamp in the future travels as 0.
    if (length >= 9 && data[0] == kMessageTimestamp)
    {
        uint64_t stamp = GetUInt64(data + 1), now = GetTime();
        PutUInt64(packet->data + 1, stamp < now ? now - stamp : 0);
    }
    if (enet_peer_send(peer, reliable ? 0 : 1, packet) != 0)
    {
        enet_packet_destroy(packet);
        return false;
    }
    // Queued: the next Receive or Flush sends everything queued for a peer in as few datagrams as fit.
    m_BytesSent += length;
    return true;
}

void Peer::Flush()
{
    if (m_Host != nullptr)
        enet_host_flush(m_Host);
}

void Peer::Pump()
{
    ENetEvent event;
    // A timeout of 0 takes what is ready without waiting, and the loop goes on until ENet has no
    // event left or reports an error.
    while (m_Host != nullptr && enet_host_service(m_Host, &event, 0) > 0)
    {
        // Read before the switch because the cases overwrite it, and they need to know what the
        // peer was when the event came.
        uintptr_t tag = reinterpret_cast<uintptr_t>(event.peer->data);
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            // Connections we made ourselves are exempt from the limit. With a limit of 32 and 32
            // admitted, the next one coming in is refused.
            if (tag != kPeerOutgoing && CountIncoming() >= m_MaxIncoming)
            {
                // Past the limit: the other side hears "no free incoming connections".
                event.peer->data = reinterpret_cast<void*>(kPeerRefused);
                enet_peer_disconnect(event.peer, kNoFreeIncomingConnections);
                break;
            }
            if (tag == kPeerOutgoing)
            {
                // Reported once the other side admits us.
                event.peer->data = reinterpret_cast<void*>(kPeerOutgoingHandshake);
                break;
            }
            // Without a password there is nothing to prove, so the peer is admitted and reported
            // at once.
            if (m_IncomingPassword.empty())
            {
                Admit(event.peer);
                break;
            }
            {
                // Two header bytes, then 16 random ones. Only the random part is stored, since
                // that is what the client hashes.
                std::vector<uint8_t> challenge(2 + kChallengeLength);
                challenge[0] = kMessageInternal;
                challenge[1] = kHandshakeChallenge;
                if (getrandom(challenge.data() + 2, kChallengeLength, 0) != ssize_t(kChallengeLength))
                {
                    // No fresh challenge, no way in.
                    event.peer->data = reinterpret_cast<void*>(kPeerRefused);
                    enet_peer_disconnect(event.peer, kWrongPassword);
                    break;
                }
                // Stored before the challenge is sent: HandleHandshake ignores an answer from a
                // peer that has no entry here.
                m_Challenges[event.peer].assign(challenge.begin() + 2, challenge.end());
                event.peer->data = reinterpret_cast<void*>(kPeerIncomingHandshake);
                if (ENetPacket* packet = enet_packet_create(challenge.data(), challenge.size(), ENET_PACKET_FLAG_RELIABLE))
                    if (enet_peer_send(event.peer, 0, packet) != 0)
                        enet_packet_destroy(packet);
            }
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            // ENet hands the same slot to later connections, so entries left under this pointer
            // would be picked up by a stranger.
            m_Challenges.erase(event.peer);
            m_OutgoingPasswords.erase(event.peer);
            // The refusal reasons matter only in our own handshake, because a server gives them
            // after the socket-level connect. Any other end before admission is a failed
            // connection. An admitted peer that left with the graceful code gives a notification,
            // otherwise a loss; incoming peers that were never admitted leave silently.
            if (tag == kPeerOutgoingHandshake && event.data == kNoFreeIncomingConnections)
                m_Pending.push_back(EventPacket(event.peer, kMessageNoFreeIncomingConnections));
            else if (tag == kPeerOutgoingHandshake && event.data == kWrongPassword)
                m_Pending.push_back(EventPacket(event.peer, kMessageInvalidPassword));
            else if (tag == kPeerOutgoing || tag == kPeerOutgoingHandshake)
                m_Pending.push_back(EventPacket(event.peer, kMessageConnectionFailed));
            else if (tag != kPeerIncoming && tag != kPeerRefused && tag != kPeerIncomingHandshake)
                m_Pending.push_back(EventPacket(event.peer, event.data == kGracefulDisconnect
                                                                ? kMessageDisconnectionNotification
                                                                : kMessageConnectionLost));
            // Back to the incoming tag, so the slot's next user starts clean and CountIncoming
            // stops counting this one.
            event.peer->data = nullptr;
            break;
        case ENET_EVENT_TYPE_RECEIVE:
        {
            // Until admission everything goes to the handshake. Afterwards internal messages are
            // dropped, so the program never sees identifier 1 from the wire.
            if (tag == kPeerOutgoingHandshake || tag == kPeerIncomingHandshake)
                HandleHandshake(event.peer, event.packet->data, event.packet->dataLength);
            else if (event.packet->dataLength > 0 && tag != kPeerRefused && event.packet->data[0] != kMessageInternal)
            {
                Packet packet;
                packet.sender = FromENet(event.peer->address);
                packet.guid = event.peer->connectID;
                packet.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                const bool stamped = packet.data[0] == kMessageTimestamp;
                // A stamped message has its real identifier at byte 9, after the stamp, so a kit
                // identifier hidden behind a timestamp is caught too.
                if (IsKitRaisedMessage(packet.data[0]) || (stamped && packet.data.size() >= 10 && IsKitRaisedMessage(packet.data[9])))
                {
                    ++m_ForgedMessages;
                    // This break leaves the switch, so the destroy at the end of the case is not
                    // reached and the packet is freed once.
                    enet_packet_destroy(event.packet);
                    break;
                }
                // The wire holds an age, turned here into a time on our clock before the packet is
                // moved into the queue.
                if (packet.data.size() >= 9 && stamped)
                    PutUInt64(packet.data.data() + 1,
                              LocalTimeFromAge(GetUInt64(packet.data.data() + 1), event.peer->roundTripTime));
                m_Pending.push_back(std::move(packet));
            }
            enet_packet_destroy(event.packet);
            break;
        }
        default:
            break;
        }
    }
}

bool Peer::Receive(Packet& packet)
{
    // The socket is serviced only once the queue is empty. Calling until this returns false
    // therefore drains what is waiting and also sends what was queued.
    if (m_Pending.empty())
        Pump();
    if (m_Pending.empty())
        return false;
    packet = std::move(m_Pending.front());
    m_Pending.pop_front();
    return true;
}

void Peer::CloseConnection(const SystemAddress& target, bool sendNotification)
{
    ENetPeer* peer = FindPeer(target);
    if (peer == nullptr)
        return;
    // A connection we close raises no event of its own here.
    peer->data = nullptr;
    // With a notification the other side hears a graceful goodbye, flushed at once. Without one
    // the slot is reset locally and the other side learns of it only by timing out.
    if (sendNotification)
    {
        enet_peer_disconnect(peer, kGracefulDisconnect);
        enet_host_flush(m_Host);
    }
    else
    {
        enet_peer_reset(peer);
    }
}

bool Peer::IsConnected(const SystemAddress& target) const
{
    return FindPeer(target) != nullptr;
}

size_t Peer::CountIncoming() const
{
    size_t count = 0;
    // Goes by tag and not by ENet state, which is why each path that ends a connection has to
    // change or clear the tag.
    for (size_t i = 0; m_Host != nullptr && i < m_Host->peerCount; ++i)
        count += reinterpret_cast<uintptr_t>(m_Host->peers[i].data) == kPeerIncomingConnected ? 1 : 0;
    return count;
}

size_t Peer::GetConnectionCount() const
{
    size_t count = 0;
    // Counts any slot in use, so connections still being made, closing or being refused are
    // included.
    for (size_t i = 0; m_Host != nullptr && i < m_Host->peerCount; ++i)
        count += m_Host->peers[i].state != ENET_PEER_STATE_DISCONNECTED ? 1 : 0;
    return count;
}

size_t Peer::GetMaximumConnections() const
{
    // Includes the outgoing headroom: started with 32, this gives 36.
    return m_Host != nullptr ? m_Host->peerCount : 0;
}

uint32_t Peer::GetRoundTripTime(const SystemAddress& target) const
{
    ENetPeer* peer = FindPeer(target);
    return peer ? peer->roundTripTime : 0;
}

uint64_t Peer::GetTime()
{
    using namespace std::chrono;
    // Starts a minute in, so a stamp of 0 ("none") never names a real time.
    static const steady_clock::time_point s_NetKitEpoch = steady_clock::now() - minutes(1);
    return uint64_t(duration_cast<milliseconds>(steady_clock::now() - s_NetKitEpoch).count());
}

void Peer::RegisterRPC(const std::string& name, RPCHandler handler)
{
    // A name that is empty or too long is ignored without a word; registering a known name
    // replaces its handler.
    if (!name.empty() && name.size() <= kMaxRPCNameLength)
        m_RPCs[name] = std::move(handler);
}

bool Peer::CallRPC(const std::string& name, const uint8_t* payload, uint32_t bitLength, const SystemAddress& target,
                   uint64_t timestamp, const std::vector<uint8_t>* prefix)
{
    if (name.empty() || name.size() > kMaxRPCNameLength || (payload == nullptr && bitLength != 0))
        return false;
    // The stamp goes out as an age, as in Send: 69500 sent at 70000 becomes 500, and a time still
    // ahead becomes 0.
    uint64_t now = GetTime();
    std::vector<uint8_t> message =
        EncodeRPC(name, payload, bitLength, timestamp != 0, timestamp != 0 && timestamp < now ? now - timestamp : 0);
    if (prefix != nullptr)
        message.insert(message.begin(), prefix->begin(), prefix->end());
    return Send(message.data(), message.size(), target, true);
}

std::string Peer::HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender)
{
    DecodedRPC call;
    if (!DecodeRPC(data, length, call))
        return "Malformed RPC message from " + sender.ToString();
    auto found = m_RPCs.find(call.name);
    if (found == m_RPCs.end())
        return "RPC '" + call.name + "' is not registered";
    RPCParameters parameters;
    // The payload points into the caller's data, so a handler that needs it after returning must
    // copy it.
    parameters.input = call.payload;
    parameters.numberOfBitsOfData = call.bitLength;
    parameters.sender = sender;
    // At least 1 when a stamp was sent, because 0 tells the handler there was none.
    parameters.remoteTimestamp =
        call.hasTimestamp ? std::max<uint64_t>(LocalTimeFromAge(call.ageMilliseconds, GetRoundTripTime(sender)), 1) : 0;
    parameters.functionName = found->first.c_str();
    // The handler may register more calls; keep it alive while it runs.
    RPCHandler handler = found->second;
    handler(parameters);
    return std::string();
}

std::vector<uint8_t> EncodeRPC(const std::string& name, const uint8_t* payload, uint32_t bitLength, bool hasTimestamp,
                               uint64_t ageMilliseconds)
{
    std::vector<uint8_t> message;
    // Rounds bits up to whole bytes, so 12 bits take 2. Widening first keeps a bit length near the
    // 32-bit limit from wrapping where size_t is wider.
    size_t payloadBytes = (size_t(bitLength) + 7) / 8;
    message.reserve(2 + 8 + 1 + name.size() + 4 + payloadBytes);
    message.push_back(kMessageRPC);
    message.push_back(hasTimestamp ? 1 : 0);
    if (hasTimestamp)
    {
        message.resize(message.size() + 8);
        PutUInt64(message.data() + 2, ageMilliseconds);
    }
    // The length has one byte on the wire, so the name must be at most 255 long; CallRPC checks
    // that before it gets here.
    message.push_back(uint8_t(name.size()));
    message.insert(message.end(), name.begin(), name.end());
    // Most significant byte first, the order DecodeRPC puts back together.
    for (int shift = 24; shift >= 0; shift -= 8)
        message.push_back(uint8_t(bitLength >> shift));
    if (payloadBytes != 0)
        message.insert(message.end(), payload, payload + payloadBytes);
    return message;
}

bool DecodeRPC(const uint8_t* data, size_t length, DecodedRPC& out)
{
    // Cleared first, but a failure further on can leave some fields filled, so out means something
    // only when the result is true.
    out = DecodedRPC();
    size_t at = 0;
    // Tells whether count more bytes remain from at; each read below is preceded by such a check.
    auto need = [&](size_t count) { return data != nullptr && length - at >= count && at <= length; };
    // Flag bits other than the lowest are refused, not ignored.
    if (!need(2) || data[0] != kMessageRPC || (data[1] & ~1u) != 0)
        return false;
    out.hasTimestamp = data[1] != 0;
    at = 2;
    if (out.hasTimestamp)
    {
        if (!need(8))
            return false;
        out.ageMilliseconds = GetUInt64(data + at);
        at += 8;
    }
    if (!need(1))
        return false;
    size_t nameLength = data[at++];
    // One check covers the name and the four length bytes after it, so both can be read without
    // another.
    if (nameLength == 0 || !need(nameLength + 4))
        return false;
    out.name.assign(reinterpret_cast<const char*>(data + at), nameLength);
    at += nameLength;
    out.bitLength = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    at += 4;
    // The payload is exactly the bytes that follow; a length that disagrees is refused.
    if ((size_t(out.bitLength) + 7) / 8 != length - at)
        return false;
    // Borrowed from data, not copied, so the decoded call is usable only while those bytes live.
    // An empty payload is null.
    out.payload = out.bitLength != 0 ? data + at : nullptr;
    return true;
}
} // namespace NetKit
