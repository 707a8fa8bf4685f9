#pragma once

#include <cstdint>
#include <string>

// The byte layout of serialized files, shared by the reader (the player) and
// the writer (content builder and tests).

enum
{
    // The 20-byte header is always big-endian.
    kSerializedFileHeaderSize = 20,
    // Versions above this are refused as newer than this reader.
    kCurrentSerializeVersion = 15,
    // Version 1 files are never read.
    kRefusedSerializeVersion = 1,
    // First version whose metadata follows the header (older ones keep it at the end).
    kMetadataAfterHeaderVersion = 9,
    // The only target platform this player reads.
    kSerializedFileTargetPlatform = 9,
    // The pathID of the default resources' script that stands for class 218.
    kDefaultResourcesScriptPathID = 12000,
    // No script type reference.
    kNoScriptTypeIndex = 0xFFFF,
};

// Results of reading a file's header and metadata.
enum SerializedFileOpenResult
{
    kSerializedFileFailed = -1,
    kSerializedFileRead = 0,
    kSerializedFileNewerVersion = 1,
};

// Read options of a file.
enum SerializedFileOptions : int32_t
{
    // Added to every caller's options.
    kSerializedFileDefaultOption = 0x100,
    // One of the built-in resource files: no engine version check, objects
    // come back with every hide flag set.
    kSerializedFileIsBuiltinResources = 0x1000000,
};

// The engine version written into files and compared with the stored one of
// files without type trees.
const char* GetSerializedFileEngineVersion();

// The header fields, host byte order once read.
struct SerializedFileHeader
{
    uint32_t metadataSize = 0;
    uint32_t fileSize = 0;
    uint32_t version = 0;
    uint32_t dataOffset = 0;
    uint8_t endianness = 0;
};

// A file referenced by another: its path, type and GUID.
struct FileIdentifier
{
    std::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = {0, 0, 0, 0};
};

// A script asset referenced by an object entry: file index (0 = this file,
// n = the n-th external reference) and pathID.
struct ScriptTypeReference
{
    int32_t fileIndex = 0;
    int64_t pathID = 0;
    bool operator==(const ScriptTypeReference&) const = default;
};

// What the object table says of one stored object.
struct SerializedObjectEntry
{
    // Relative to the file's start offset (dataOffset already added).
    uint32_t byteStart = 0;
    uint32_t byteSize = 0;
    int32_t typeID = 0;
    int32_t classID = 0;
    uint16_t scriptTypeIndex = kNoScriptTypeIndex;
    uint8_t stripped = 0;
};

// Where each part of the metadata appears, by format version.
namespace SerializedFileLayout
{
inline bool HasEngineVersion(uint32_t version)
{
    return version >= 7;
}
inline bool HasTargetPlatform(uint32_t version)
{
    return version >= 8;
}
inline bool HasTypeTreeFlagAndHashes(uint32_t version)
{
    return version >= 13;
}
inline bool HasUnusedInt(uint32_t version)
{
    return version >= 7 && version <= 13;
}
inline bool HasWidePathIDs(uint32_t version)
{
    return version >= 14;
}
inline bool HasScriptTypes(uint32_t version)
{
    return version >= 11;
}
inline bool HasStrippedByte(uint32_t version)
{
    return version >= 15;
}
inline bool HasUserString(uint32_t version)
{
    return version >= 5;
}
} // namespace SerializedFileLayout
