#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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
    kMessageConnectionAccepted = 14,
    kMessageConnectionFailed = 15,
    kMessageNewIncomingConnection = 17,
    kMessageNoFreeIncomingConnections = 18,
    kMessageDisconnectionNotification = 19,
    kMessageConnectionLost = 20,
    kMessageTimestamp = 27,
};

// An IPv4 address (network byte order) and port; all ones when unassigned.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }
    std::string ToString() const;
    friend bool operator==(const SystemAddress&, const SystemAddress&) = default;
};

struct Packet
{
    SystemAddress sender;
    uint64_t guid = 0;
    std::vector<uint8_t> data;
};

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

    // Port 0 binds any free port (GetPort tells which).
    bool Startup(int maxConnections, uint16_t port, const char* bindHost = nullptr);
    bool Connect(const char* host, uint16_t port);
    // Says goodbye to every connection, waiting at most blockMilliseconds.
    void Shutdown(uint32_t blockMilliseconds);
    bool IsActive() const { return m_Host != nullptr; }

    bool Send(const uint8_t* data, size_t length, const SystemAddress& target, bool reliable = true);
    bool Receive(Packet& packet);
    void CloseConnection(const SystemAddress& target, bool sendNotification);
    bool IsConnected(const SystemAddress& target) const;

    SystemAddress GetInternalAddress() const { return m_BoundAddress; }
    uint16_t GetPort() const { return m_Host ? m_BoundAddress.port : 0; }
    // Milliseconds of the kit's clock.
    static uint64_t GetTime();

private:
    void Pump();
    _ENetPeer* FindPeer(const SystemAddress& target) const;

    _ENetHost* m_Host = nullptr;
    SystemAddress m_BoundAddress;
    std::deque<Packet> m_Pending;
};

// "a.b.c.d" to an address in network byte order; false when it is not one.
bool ParseIPv4(const char* text, uint32_t& binaryAddress);
} // namespace NetKit
