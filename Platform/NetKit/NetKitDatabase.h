#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/NetKit/NetKitPeer.h"

namespace NetKit
{
// The kit's small database over the peer: named tables of rows of cells,
// queried, updated and removed by remote peers. A master server is one of
// these with the game types as table names.
enum DatabaseMessageID : uint8_t
{
    kMessageDatabaseQuery = 75,
    kMessageDatabaseUpdateRow = 76,
    kMessageDatabaseRemoveRow = 77,
    kMessageDatabaseQueryReply = 78,
    kMessageDatabaseUnknownTable = 79,
    kMessageDatabaseIncorrectPassword = 80,
    // Sent by the server to the peer whose new row it stored.
    kMessageDatabaseRowIdentifier = 200,
};

enum DatabaseCellType : uint8_t
{
    kCellNumeric = 0,
    kCellText = 1,
    kCellBinary = 2,
    kCellEmpty = 255,
};

struct DatabaseCell
{
    uint8_t type = kCellEmpty;
    double number = 0.0;
    std::vector<uint8_t> bytes;

    static DatabaseCell Numeric(double value);
    static DatabaseCell Text(const std::string& text);
    static DatabaseCell Binary(const std::vector<uint8_t>& bytes);
    bool IsSet() const { return type != kCellEmpty; }
    std::string AsText() const { return std::string(bytes.begin(), bytes.end()); }
    friend bool operator==(const DatabaseCell&, const DatabaseCell&) = default;
};
using DatabaseRow = std::vector<DatabaseCell>;

// Bounds every reader keeps to, so a hostile peer cannot make one allocate
// without end.
const size_t kMaxDatabaseRows = 1024;
const size_t kMaxDatabaseCells = 32;
const size_t kMaxDatabaseCellBytes = 4096;
const size_t kMaxDatabaseTableName = 64;

std::vector<uint8_t> WriteDatabaseQuery(const uint8_t (&protocol)[3], const std::string& table);
std::vector<uint8_t> WriteDatabaseUpdateRow(const uint8_t (&protocol)[3], const std::string& table, uint8_t mode,
                                            bool hasRowIdentifier, uint32_t rowIdentifier, const DatabaseRow& cells);
std::vector<uint8_t> WriteDatabaseRemoveRow(const std::string& table, uint32_t rowIdentifier);
std::vector<uint8_t> WriteDatabaseTable(const std::vector<DatabaseRow>& rows);
// The rows after the identifier of a query reply; false when malformed or past the bounds.
bool ReadDatabaseTable(const uint8_t* data, size_t length, std::vector<DatabaseRow>& rows);

// A small database server on loopback or anywhere: answers queries with the
// table's rows, stores a peer's new row and tells it the row's identifier,
// lets only the peer that made a row change or remove it, and drops a peer's
// rows when it leaves. Each stored row is four cells of its own (identifier,
// the owner's address text, the time it was stored, the owner's connection
// id), the peer's cells, then the owner's address text again.
class DatabaseServer
{
public:
    bool Startup(uint16_t port, int maxConnections = 32, const char* bindHost = "127.0.0.1");
    void Shutdown() { m_Peer.Shutdown(100); }
    uint16_t GetPort() const { return m_Peer.GetPort(); }
    // Handles every pending packet.
    void Update();
    size_t GetRowCount(const std::string& table) const;
    int GetRefusedCount() const { return m_Refused; }
    // Rows one peer may keep across all tables.
    static const size_t kMaxRowsPerPeer = 16;

private:
    struct StoredRow
    {
        uint32_t identifier;
        SystemAddress owner;
        DatabaseRow cells;
    };
    void HandleUpdate(const Packet& packet);
    void HandleRemove(const Packet& packet);
    void HandleQuery(const Packet& packet);
    void Send(const std::vector<uint8_t>& bytes, const SystemAddress& target) { m_Peer.Send(bytes.data(), bytes.size(), target); }

    Peer m_Peer;
    std::map<std::string, std::vector<StoredRow>> m_Tables;
    uint32_t m_NextIdentifier = 1;
    int m_Refused = 0;
};
} // namespace NetKit
