/*
 * Turns the first bytes of a container into a header and a list of files. Both parsers walk their
 * input with the same bounds-checked reader and start over at the first byte on each call, so a
 * caller told that the bytes fall short calls again with more. The header parser reads the bytes
 * as downloaded; the directory parser reads the body's data stream, so its offsets count from that
 * stream's start.
 */
#include "Runtime/Objects/AssetLoading/WebStreamFile.h"

#include <cstring>
#include <set>

#include "Core/Strings/PathUtilities.h"

const char kWebStreamCompressedSignature[] = "VelkoWeb";
const char kWebStreamUncompressedSignature[] = "VelkoRaw";
const char kWebStreamCantParseHeaderError[] = "Invalid Velko Web File (Can't parse header).";
const char kWebStreamCantReadDirectoryError[] = "Invalid Velko Web File (Can't read Directory).";
const char kWebStreamDamagedDirectoryError[] = "Invalid Velko Web File (Damaged Directory).";
const char kWebStreamDecompressionError[] = "Invalid Velko Web File (Decompression Failure).";
const char kWebStreamBadLengthError[] = "Bad file length.";

namespace
{
// Reads the container's big-endian fields and NUL-ended texts from a range;
// every read says whether it fit.
class WebStreamFieldReader
{
public:
    WebStreamFieldReader(const uint8_t* begin, const uint8_t* end) : m_Position(begin), m_End(end) {}

    // Builds the value by shifts, so host byte order and alignment do not matter: 00 02 00 00
    // reads as 131072. A short read moves nothing and leaves the value alone.
    bool ReadU32(uint32_t& value)
    {
        if (size_t(m_End - m_Position) < 4)
            return false;
        value = uint32_t(m_Position[0]) << 24 | uint32_t(m_Position[1]) << 16 | uint32_t(m_Position[2]) << 8 | uint32_t(m_Position[3]);
        m_Position += 4;
        return true;
    }
    bool ReadText(std::string& text)
    {
        const void* nul = std::memchr(m_Position, 0, size_t(m_End - m_Position));
        if (nul == nullptr)
            return false;
        const uint8_t* stop = static_cast<const uint8_t*>(nul);
        text.assign(reinterpret_cast<const char*>(m_Position), size_t(stop - m_Position));
        m_Position = stop + 1;
        return true;
    }
    size_t Remaining() const { return size_t(m_End - m_Position); }
    const uint8_t* Position() const { return m_Position; }
    void Limit(const uint8_t* end) { m_End = end; }

private:
    const uint8_t* m_Position;
    const uint8_t* m_End;
};
} // namespace

int ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    // Cleared first, as a call that returns early may already have overwritten other fields of a
    // header parsed before.
    header.headerParsed = false;
    if (begin == nullptr || end < begin)
        return kWebStreamHeaderNeedsMoreData;
    WebStreamFieldReader reader(begin, end);
    std::string signature;
    if (!reader.ReadText(signature))
        return kWebStreamHeaderNeedsMoreData;
    if (signature == kWebStreamCompressedSignature)
        header.compressed = true;
    else if (signature == kWebStreamUncompressedSignature)
        header.compressed = false;
    else
        return kWebStreamHeaderInvalid;

    // The header's size is not known yet, so a field that does not fit here means waiting; after
    // Limit the same failure means a bad header.
    if (!reader.ReadU32(header.streamVersion) || !reader.ReadText(header.versionText) || !reader.ReadText(header.revisionText) ||
        !reader.ReadU32(header.skippedValue) || !reader.ReadU32(header.headerSize))
        return kWebStreamHeaderNeedsMoreData;
    const size_t available = size_t(end - begin);
    if (header.headerSize > available)
        return kWebStreamHeaderNeedsMoreData;
    // The rest must lie inside the header: the body begins at its size.
    const size_t parsed = size_t(reader.Position() - begin);
    // With empty texts the fields so far take 9 + 4 + 1 + 1 + 4 + 4 = 23 bytes, so a header size
    // of 20 is refused. Limit relies on this: an end before the position would make the unsigned
    // remaining size huge.
    if (header.headerSize < parsed)
        return kWebStreamHeaderInvalid;
    reader.Limit(begin + header.headerSize);

    uint32_t levelCount = 0;
    if (!reader.ReadU32(header.readyLevelCount) || !reader.ReadU32(levelCount))
        return kWebStreamHeaderInvalid;
    if (header.readyLevelCount > levelCount)
        return kWebStreamHeaderInvalid;
    // Sized by what the header holds, never by the count alone.
    if (reader.Remaining() / 8 < levelCount)
        return kWebStreamHeaderInvalid;
    header.levels.resize(levelCount);
    for (WebStreamLevel& level : header.levels)
    {
        // The check above found eight bytes for each level, so these reads cannot fail and their
        // results are dropped.
        uint32_t skipped = 0, dataEnd = 0;
        reader.ReadU32(skipped);
        reader.ReadU32(dataEnd);
        level.levelSkippedValue = int32_t(skipped);
        level.levelDataEnd = int32_t(dataEnd);
    }
    header.completeFileSize = 0;
    if (header.streamVersion >= 2 && !reader.ReadU32(header.completeFileSize))
        return kWebStreamHeaderInvalid;
    uint32_t trailing = 0;
    if (header.streamVersion >= 3 && !reader.ReadU32(trailing))
        return kWebStreamHeaderInvalid;
    header.headerParsed = true;
    return kWebStreamHeaderComplete;
}

// The output is filled only on a complete result and is empty otherwise. A damaged entry is
// reported once it is read, even if later ones have not arrived.
int ReadWebStreamDirectory(const uint8_t* data, size_t length, std::vector<WebStreamDirectoryEntry>& outEntries)
{
    outEntries.clear();
    WebStreamFieldReader reader(data, data + (data != nullptr ? length : 0));
    uint32_t fileCount = 0;
    if (!reader.ReadU32(fileCount))
        return kWebStreamDirectoryIncomplete;
    // Each entry takes at least nine bytes: a count beyond what arrived waits
    // for more data instead of sizing anything.
    std::vector<WebStreamDirectoryEntry> entries;
    std::set<std::string> names;
    for (uint32_t i = 0; i < fileCount; ++i)
    {
        std::string stored;
        uint32_t offset = 0, size = 0;
        if (!reader.ReadText(stored) || !reader.ReadU32(offset) || !reader.ReadU32(size))
            return kWebStreamDirectoryIncomplete;
        WebStreamDirectoryEntry entry;
        entry.name = CanonicalizeRelativePath(stored);
        entry.start = offset;
        // Summed in 64 bits: in 32 bits 0xFFFFFFFF + 2 would wrap to 1, and the order check below
        // would let the next entry overlap.
        entry.end = uint64_t(offset) + size;
        if (entry.name.empty() || entry.name == "__lock" || entry.name == "__info" || !names.insert(entry.name).second)
            return kWebStreamDirectoryDamaged;
        if (!entries.empty() && entry.start < entries.back().end)
            return kWebStreamDirectoryDamaged;
        entries.push_back(std::move(entry));
    }
    const uint64_t directoryEnd = uint64_t(reader.Position() - data);
    // Starts never descend, so testing the first covers them all. One entry with a one-letter name
    // makes a directory of 4 + 2 + 8 = 14 bytes, so its data may start at 14 but not at 13.
    if (!entries.empty() && entries.front().start < directoryEnd)
        return kWebStreamDirectoryDamaged;
    outEntries.swap(entries);
    return kWebStreamDirectoryComplete;
}
