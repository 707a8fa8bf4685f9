/*
 * Builds and parses the messages of a networked table store and runs the server that holds the
 * tables. The free Write functions turn a request or a table into bytes; DatabaseServer::Update
 * takes packets from m_Peer and passes each request to a handler, which parses it completely
 * before touching m_Tables. A stored row remembers the peer that sent it, and that ownership
 * decides who may change or remove it and when it disappears. Writers cut names, cells and rows to
 * the shared limits, while readers reject whatever exceeds them.
 */
#include "Platform/NetKit/NetKitDatabase.h"

#include <algorithm>
#include <cstring>

#include "Platform/NetKit/NetKitBitStream.h"

namespace NetKit
{
namespace
{
// Text past kMaxDatabaseTableName is dropped, so two long names that differ only after the limit
// reach the server as one table.
void WriteText(BitStream& stream, const std::string& text)
{
    size_t length = std::min(text.size(), kMaxDatabaseTableName);
    stream.WriteUInt8(uint8_t(length));
    stream.WriteBits(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(length * 8));
}

bool ReadText(BitStream& stream, std::string& text)
{
    uint8_t length = 0;
    if (!stream.ReadUInt8(length) || length > kMaxDatabaseTableName || stream.GetNumberOfUnreadBits() < length * 8u)
        return false;
    text.resize(length);
    return stream.ReadBits(reinterpret_cast<uint8_t*>(text.data()), uint32_t(length) * 8);
}

// The type byte tells the reader what follows: eight bytes for a number, a four-byte length and
// the content for text or binary, nothing for any other type. The text "hi" therefore takes 1 + 4
// + 2 = 7 bytes.
void WriteCell(BitStream& stream, const DatabaseCell& cell)
{
    stream.WriteUInt8(cell.type);
    if (cell.type == kCellNumeric)
    {
        uint64_t bits;
        std::memcpy(&bits, &cell.number, sizeof bits);
        stream.WriteUInt64(bits);
    }
    else if (cell.type == kCellText || cell.type == kCellBinary)
    {
        size_t length = std::min(cell.bytes.size(), kMaxDatabaseCellBytes);
        stream.WriteUInt32(uint32_t(length));
        stream.WriteBits(cell.bytes.data(), uint32_t(length * 8));
    }
}

bool ReadCell(BitStream& stream, DatabaseCell& cell)
{
    cell = DatabaseCell();
    if (!stream.ReadUInt8(cell.type))
        return false;
    if (cell.type == kCellNumeric)
    {
        uint64_t bits = 0;
        if (!stream.ReadUInt64(bits))
            return false;
        std::memcpy(&cell.number, &bits, sizeof bits);
        return true;
    }
    if (cell.type == kCellText || cell.type == kCellBinary)
    {
        uint32_t length = 0;
        // These checks come before the resize, so a length claimed by the sender cannot allocate
        // more than the limit or than the message really holds.
        if (!stream.ReadUInt32(length) || length > kMaxDatabaseCellBytes || stream.GetNumberOfUnreadBits() < length * 8u)
            return false;
        cell.bytes.resize(length);
        return length == 0 || stream.ReadBits(cell.bytes.data(), length * 8);
    }
    // An empty cell ends with its type byte. Any other type is rejected because its length is
    // unknown, so the cells after it could not be located.
    return cell.type == kCellEmpty;
}

bool ReadCells(BitStream& stream, DatabaseRow& row)
{
    uint8_t count = 0;
    if (!stream.ReadUInt8(count) || count > kMaxDatabaseCells)
        return false;
    row.resize(count);
    for (DatabaseCell& cell : row)
        if (!ReadCell(stream, cell))
            return false;
    return true;
}

void WriteCells(BitStream& stream, const DatabaseRow& row)
{
    size_t count = std::min(row.size(), kMaxDatabaseCells);
    stream.WriteUInt8(uint8_t(count));
    for (size_t i = 0; i < count; ++i)
        WriteCell(stream, row[i]);
}

std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

DatabaseCell DatabaseCell::Numeric(double value)
{
    DatabaseCell cell;
    cell.type = kCellNumeric;
    cell.number = value;
    return cell;
}

DatabaseCell DatabaseCell::Text(const std::string& text)
{
    DatabaseCell cell;
    cell.type = kCellText;
    cell.bytes.assign(text.begin(), text.end());
    return cell;
}

DatabaseCell DatabaseCell::Binary(const std::vector<uint8_t>& bytes)
{
    DatabaseCell cell;
    cell.type = kCellBinary;
    cell.bytes = bytes;
    return cell;
}

std::vector<uint8_t> WriteDatabaseQuery(const uint8_t (&protocol)[3], const std::string& table)
{
    BitStream stream;
    stream.WriteUInt8(kMessageDatabaseQuery);
    stream.WriteBits(protocol, 24);
    WriteText(stream, table);
    return Bytes(stream);
}

// The flag byte tells the server whether four identifier bytes follow. With table "ab", no
// identifier and one empty cell, the message is 1 + 3 + 3 + 1 + 1 + 1 + 1 = 11 bytes; an
// identifier makes it 15.
std::vector<uint8_t> WriteDatabaseUpdateRow(const uint8_t (&protocol)[3], const std::string& table, uint8_t mode,
                                            bool hasRowIdentifier, uint32_t rowIdentifier, const DatabaseRow& cells)
{
    BitStream stream;
    stream.WriteUInt8(kMessageDatabaseUpdateRow);
    stream.WriteBits(protocol, 24);
    WriteText(stream, table);
    stream.WriteUInt8(mode);
    stream.WriteUInt8(hasRowIdentifier ? 1 : 0);
    if (hasRowIdentifier)
        stream.WriteUInt32(rowIdentifier);
    WriteCells(stream, cells);
    return Bytes(stream);
}

std::vector<uint8_t> WriteDatabaseRemoveRow(const std::string& table, uint32_t rowIdentifier)
{
    BitStream stream;
    stream.WriteUInt8(kMessageDatabaseRemoveRow);
    WriteText(stream, table);
    stream.WriteUInt32(rowIdentifier);
    return Bytes(stream);
}

std::vector<uint8_t> WriteDatabaseTable(const std::vector<DatabaseRow>& rows)
{
    BitStream stream;
    stream.WriteUInt8(kMessageDatabaseQueryReply);
    size_t count = std::min(rows.size(), kMaxDatabaseRows);
    stream.WriteUInt32(uint32_t(count));
    for (size_t i = 0; i < count; ++i)
        WriteCells(stream, rows[i]);
    return Bytes(stream);
}

// Expects data to start after the message type byte that WriteDatabaseTable puts in front. On
// failure rows is left empty, never partly filled.
bool ReadDatabaseTable(const uint8_t* data, size_t length, std::vector<DatabaseRow>& rows)
{
    rows.clear();
    BitStream stream(data, length);
    uint32_t count = 0;
    // Each row takes at least its cell count byte.
    if (!stream.ReadUInt32(count) || count > kMaxDatabaseRows || count > stream.GetNumberOfUnreadBits() / 8)
        return false;
    rows.resize(count);
    for (DatabaseRow& row : rows)
        if (!ReadCells(stream, row))
        {
            rows.clear();
            return false;
        }
    return true;
}

bool DatabaseServer::Startup(uint16_t port, int maxConnections, const char* bindHost)
{
    return m_Peer.Startup(maxConnections, port, bindHost);
}

size_t DatabaseServer::GetRowCount(const std::string& table) const
{
    auto found = m_Tables.find(table);
    return found == m_Tables.end() ? 0 : found->second.size();
}

void DatabaseServer::Update()
{
    Packet packet;
    while (m_Peer.Receive(packet))
    {
        switch (packet.data[0])
        {
        case kMessageDatabaseQuery:
            HandleQuery(packet);
            break;
        case kMessageDatabaseUpdateRow:
            HandleUpdate(packet);
            break;
        case kMessageDatabaseRemoveRow:
            HandleRemove(packet);
            break;
        // Both endings sweep every table, since a peer may own rows in several. The tables
        // themselves stay, so a later query for an emptied one gets a reply with no rows instead
        // of the unknown-table message.
        case kMessageDisconnectionNotification:
        case kMessageConnectionLost:
            // A peer's rows leave with it.
            for (auto& [name, rows] : m_Tables)
                rows.erase(std::remove_if(rows.begin(), rows.end(),
                                          [&](const StoredRow& row) { return row.owner == packet.sender; }),
                           rows.end());
            break;
        case kMessageNewIncomingConnection:
            break;
        default:
            ++m_Refused;
            break;
        }
    }
}

// Wraps the cells of each row in five that the server adds, four in front and one behind, so a
// stored row of 3 cells goes out with 8.
void DatabaseServer::HandleQuery(const Packet& packet)
{
    BitStream stream(packet.data.data(), packet.data.size());
    uint8_t id = 0, protocol[3];
    std::string table;
    if (!stream.ReadUInt8(id) || !stream.ReadBits(protocol, 24) || !ReadText(stream, table))
    {
        ++m_Refused;
        return;
    }
    auto found = m_Tables.find(table);
    if (found == m_Tables.end())
    {
        const uint8_t unknown = kMessageDatabaseUnknownTable;
        m_Peer.Send(&unknown, 1, packet.sender);
        return;
    }
    std::vector<DatabaseRow> rows;
    for (const StoredRow& stored : found->second)
    {
        DatabaseRow row;
        row.push_back(DatabaseCell::Numeric(stored.identifier));
        row.push_back(DatabaseCell::Text(stored.owner.ToString()));
        // This is the time at which the reply is built, not the time the row was stored.
        row.push_back(DatabaseCell::Numeric(double(Peer::GetTime())));
        row.push_back(DatabaseCell::Numeric(0));
        row.insert(row.end(), stored.cells.begin(), stored.cells.end());
        row.push_back(DatabaseCell::Text(stored.owner.ToString()));
        rows.push_back(std::move(row));
    }
    Send(WriteDatabaseTable(rows), packet.sender);
}

// Changes a row in place if the given identifier exists in this table, otherwise adds one. The &&
// chain reads the fields in the order WriteDatabaseUpdateRow wrote them and stops at the first
// failure, so the reads must keep their order.
void DatabaseServer::HandleUpdate(const Packet& packet)
{
    BitStream stream(packet.data.data(), packet.data.size());
    uint8_t id = 0, protocol[3], mode = 0, hasIdentifier = 0;
    uint32_t identifier = 0;
    std::string table;
    DatabaseRow cells;
    // The 5 leaves room for the cells HandleQuery adds; without it, WriteCells would cut the end
    // off a full row in the reply.
    bool ok = stream.ReadUInt8(id) && stream.ReadBits(protocol, 24) && ReadText(stream, table) && !table.empty() &&
              stream.ReadUInt8(mode) && stream.ReadUInt8(hasIdentifier) &&
              (hasIdentifier == 0 || stream.ReadUInt32(identifier)) && ReadCells(stream, cells) &&
              cells.size() + 5 <= kMaxDatabaseCells;
    if (!ok)
    {
        ++m_Refused;
        return;
    }
    std::vector<StoredRow>& rows = m_Tables[table];
    if (hasIdentifier != 0)
    {
        for (StoredRow& row : rows)
            if (row.identifier == identifier)
            {
                // Only the peer that made a row may change it.
                if (row.owner == packet.sender)
                    row.cells = cells;
                else
                    ++m_Refused;
                return;
            }
    }
    // An identifier that matched nothing also arrives here, and its row is added under a new
    // number, not the requested one. The per-peer limit counts rows over all tables, while
    // kMaxDatabaseRows applies to this table alone.
    size_t owned = 0;
    for (const auto& [name, tableRows] : m_Tables)
        owned += size_t(std::count_if(tableRows.begin(), tableRows.end(),
                                      [&](const StoredRow& row) { return row.owner == packet.sender; }));
    if (owned >= kMaxRowsPerPeer || rows.size() >= kMaxDatabaseRows)
    {
        ++m_Refused;
        return;
    }
    // One counter serves all tables. The reply gives the sender the number it must quote to change
    // or remove the row later; in-place changes get no reply.
    rows.push_back({m_NextIdentifier++, packet.sender, cells});
    BitStream reply;
    reply.WriteUInt8(kMessageDatabaseRowIdentifier);
    reply.WriteUInt32(rows.back().identifier);
    m_Peer.Send(reply.GetData(), reply.GetNumberOfBytesUsed(), packet.sender);
}

// Unlike the query and update requests, this one carries no protocol bytes, so the name directly
// follows the type byte. An unknown table or identifier is ignored, with no reply and no count in
// m_Refused.
void DatabaseServer::HandleRemove(const Packet& packet)
{
    BitStream stream(packet.data.data(), packet.data.size());
    uint8_t id = 0;
    uint32_t identifier = 0;
    std::string table;
    if (!stream.ReadUInt8(id) || !ReadText(stream, table) || !stream.ReadUInt32(identifier))
    {
        ++m_Refused;
        return;
    }
    auto found = m_Tables.find(table);
    if (found == m_Tables.end())
        return;
    std::vector<StoredRow>& rows = found->second;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].identifier == identifier)
        {
            // Erasing shifts the later rows down, so the index is not used again: the return below
            // ends the loop at the first match.
            if (rows[i].owner == packet.sender)
                rows.erase(rows.begin() + std::ptrdiff_t(i));
            else
                ++m_Refused;
            return;
        }
}
} // namespace NetKit
