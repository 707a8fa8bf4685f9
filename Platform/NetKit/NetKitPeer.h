#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace NetKit
{
// Message identifiers the kit itself raises; the program's own protocol uses
// 127 and above.
enum MessageID : uint8_t
{
    kMessageInternal = 1,
    kMessageRPC = 11,
    kMessageConnectionAccepted = 14,
    kMessageConnectionFailed = 15,
    kMessageAlreadyConnected = 16,
    kMessageNewIncomingConnection = 17,
    kMessageNoFreeIncomingConnections = 18,
    kMessageDisconnectionNotification = 19,
    kMessageConnectionLost = 20,
    kMessagePublicKeyMismatch = 21,
    kMessageBanned = 22,
    kMessageInvalidPassword = 23,
    kMessageModifiedPacket = 26,
    kMessageTimestamp = 27,
    kMessagePong = 28,
    // What NAT punch-through reports: the target is not known to the
    // facilitator, the link to it was lost, the attempt failed or succeeded.
    kMessageNatTargetNotConnected = 69,
    kMessageNatTargetUnresponsive = 70,
    kMessageNatConnectionToTargetLost = 71,
    kMessageNatAlreadyInProgress = 72,
    kMessageNatPunchthroughFailed = 73,
    kMessageNatPunchthroughSucceeded = 74,
};

// Whether the identifier is one the kit raises itself (connection events,
// pongs, punch-through results). Such a message arriving from the wire is a
// forgery: it would speak for the kit, so the kit drops it.
bool IsKitRaisedMessage(uint8_t id);

// An IPv4 address (network byte order) and port; all ones when unassigned.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }
    std::string ToString() const;
    // The IPv4 part alone as dotted text.
    std::string HostText() const;
    friend bool operator==(const SystemAddress&, const SystemAddress&) = default;
};

struct Packet
{
    SystemAddress sender;
    uint64_t guid = 0;
    std::vector<uint8_t> data;
};

// What a named call's handler is given: the payload and its length in bits,
// who sent it, and its time stamp already in this peer's clock (0 when the
// caller gave none).
struct RPCParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    uint64_t remoteTimestamp = 0;
    const char* functionName = "";
};
using RPCHandler = std::function<void(const RPCParameters&)>;

// Longest name a named call may carry.
const size_t kMaxRPCNameLength = 255;

// One endpoint of reliable UDP: listens for up to maxConnections peers and/or
// connects out, and hands connection events and messages out as packets in
// the order they happened. Everything runs on the caller's thread; Receive
// pumps the socket.
class Peer
{
public:
    Peer() = default;
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Port 0 binds any free port (GetPort tells which). At most maxConnections
    // others may connect in; a few more slots stay free for connecting out.
    bool Startup(int maxConnections, uint16_t port, const char* bindHost = nullptr);
    // A password the other side may ask for; it never travels itself: the
    // other side sends a fresh challenge and hears back a keyed hash of it.
    bool Connect(const char* host, uint16_t port, const std::string& password = std::string());
    // Peers connecting in must prove they know it; empty lets everyone in.
    void SetIncomingPassword(const std::string& password) { m_IncomingPassword = password; }
    bool HasIncomingPassword() const { return !m_IncomingPassword.empty(); }
    // Says goodbye to every connection, waiting at most blockMilliseconds.
    void Shutdown(uint32_t blockMilliseconds);
    bool IsActive() const { return m_Host != nullptr; }

    // A message that starts with kMessageTimestamp and a 64-bit time of this
    // clock reaches the other side with that time in the receiver's clock.
    bool Send(const uint8_t* data, size_t length, const SystemAddress& target, bool reliable = true);
    // Puts every queued message on the wire now.
    void Flush();
    bool Receive(Packet& packet);
    void CloseConnection(const SystemAddress& target, bool sendNotification);
    bool IsConnected(const SystemAddress& target) const;
    // Connections held or being made, and how many the peer can hold.
    size_t GetConnectionCount() const;
    size_t GetMaximumConnections() const;
    // Round-trip time to a connected peer in milliseconds, 0 when unknown.
    uint32_t GetRoundTripTime(const SystemAddress& target) const;

    // Named calls: a message kMessageRPC that names a registered handler.
    void RegisterRPC(const std::string& name, RPCHandler handler);
    bool IsRPCRegistered(const std::string& name) const { return m_RPCs.count(name) != 0; }
    // timestamp 0 sends none. Reliable ordered, like every program message.
    // A prefix (a relay header) goes before the call's own bytes.
    bool CallRPC(const std::string& name, const uint8_t* payload, uint32_t bitLength, const SystemAddress& target,
                 uint64_t timestamp, const std::vector<uint8_t>* prefix = nullptr);
    // Parses a received kMessageRPC and runs its handler; the error text, or
    // empty when the call ran. A malformed call runs nothing.
    std::string HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender);

    // Punch a path through NAT to the peer the facilitator knows by the
    // GUID. This kit has no punch-through (its transport offers none), so the
    // attempt fails at once: a kMessageNatPunchthroughFailed with the
    // initiated bit set is queued, naming the target.
    void OpenNAT(uint64_t targetGuid, const SystemAddress& facilitator);
    // Received messages dropped because they carried an identifier the kit raises itself.
    uint64_t GetForgedMessageCount() const { return m_ForgedMessages; }

    // Message bytes handed to the socket since start-up (the kit's own framing not counted).
    uint64_t GetBytesSent() const { return m_BytesSent; }
    SystemAddress GetInternalAddress() const { return m_BoundAddress; }
    uint16_t GetPort() const { return m_Host ? m_BoundAddress.port : 0; }
    // Milliseconds of the kit's clock.
    static uint64_t GetTime();

private:
    void Pump();
    // The kit's own handshake messages (identifier 1); never handed out.
    void HandleHandshake(_ENetPeer* peer, const uint8_t* data, size_t length);
    void Admit(_ENetPeer* peer);
    size_t CountIncoming() const;
    _ENetPeer* FindPeer(const SystemAddress& target) const;

    _ENetHost* m_Host = nullptr;
    SystemAddress m_BoundAddress;
    std::deque<Packet> m_Pending;
    std::map<std::string, RPCHandler> m_RPCs;
    uint64_t m_BytesSent = 0;
    uint64_t m_ForgedMessages = 0;
    size_t m_MaxIncoming = 0;
    std::string m_IncomingPassword;
    // Per peer in the handshake: the challenge we sent, or the password we
    // answer a challenge with.
    std::map<_ENetPeer*, std::vector<uint8_t>> m_Challenges;
    std::map<_ENetPeer*, std::string> m_OutgoingPasswords;
};

// The wire form of a named call: identifier, flags (bit 0: time stamp),
// optional 64-bit age of the stamp in milliseconds, name length and name,
// 32-bit bit length, payload bytes. Exposed for the fuzz target and tests.
std::vector<uint8_t> EncodeRPC(const std::string& name, const uint8_t* payload, uint32_t bitLength, bool hasTimestamp,
                               uint64_t ageMilliseconds);
struct DecodedRPC
{
    std::string name;
    const uint8_t* payload = nullptr;
    uint32_t bitLength = 0;
    bool hasTimestamp = false;
    uint64_t ageMilliseconds = 0;
};
// False when the bytes are not exactly one well-formed call.
bool DecodeRPC(const uint8_t* data, size_t length, DecodedRPC& out);

// The keyed hash a peer answers a password challenge with (HMAC-SHA-256 of
// the challenge under the password). Exposed for tests.
std::vector<uint8_t> PasswordAnswer(const std::string& password, const uint8_t* challenge, size_t length);

// "a.b.c.d" to an address in network byte order; false when it is not one.
bool ParseIPv4(const char* text, uint32_t& binaryAddress);
} // namespace NetKit
