#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The downloadable container of named files: a big-endian header with its
// level table, then a body that is one LZMA stream ("VelkoWeb") or stored as
// it is ("VelkoRaw"). The body's data stream begins with the directory of the
// files it holds.

struct WebStreamLevel
{
    int32_t levelSkippedValue = 0;
    // Where in the data stream the level's data ends; read signed, so a value
    // of 2^31 or more never completes.
    int32_t levelDataEnd = 0;
};

struct WebStreamHeader
{
    uint32_t streamVersion = 0;
    std::string versionText;
    std::string revisionText;
    uint32_t skippedValue = 0;
    uint32_t headerSize = 0;
    uint32_t completeFileSize = 0;
    uint32_t readyLevelCount = 0;
    std::vector<WebStreamLevel> levels;
    bool headerParsed = false;
    bool compressed = false;
};

enum WebStreamHeaderResult
{
    kWebStreamHeaderComplete = 0,
    kWebStreamHeaderNeedsMoreData = 1,
    kWebStreamHeaderInvalid = 2,
};

// Parses the header from [begin, end); may be called again on a growing
// buffer (it starts from begin each time). Every field must lie inside the
// header's own size: a header whose fields run past it is refused.
int ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end);

// Signatures and the LZMA block at the start of a compressed body.
extern const char kWebStreamCompressedSignature[];   // "VelkoWeb"
extern const char kWebStreamUncompressedSignature[]; // "VelkoRaw"
constexpr size_t kWebStreamLZMAHeaderSize = 13;
constexpr size_t kWebStreamLZMAPropertiesSize = 5;

// One file of the directory: its normalised name and its bytes
// [start, end) of the data stream.
struct WebStreamDirectoryEntry
{
    std::string name;
    uint64_t start = 0;
    uint64_t end = 0;
};

enum WebStreamDirectoryResult
{
    kWebStreamDirectoryComplete = 0,
    kWebStreamDirectoryIncomplete = 1,
    // Entries inside the directory, out of order or overlapping, names that
    // come out empty, repeat another or name the cache's own files: files
    // written in one pass cannot be made of it.
    kWebStreamDirectoryDamaged = 2,
};

// Reads the directory from the first `length` bytes of the data stream.
int ReadWebStreamDirectory(const uint8_t* data, size_t length, std::vector<WebStreamDirectoryEntry>& outEntries);

// The container's errors, as the download reports them.
extern const char kWebStreamCantParseHeaderError[];
extern const char kWebStreamCantReadDirectoryError[];
extern const char kWebStreamDamagedDirectoryError[];
extern const char kWebStreamDecompressionError[];
extern const char kWebStreamBadLengthError[];
