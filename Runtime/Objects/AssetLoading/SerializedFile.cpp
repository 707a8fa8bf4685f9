/*
 * Opens a serialized file, checks its header, parses its metadata into tables of types, objects,
 * script references and external files, and later fills objects from their byte ranges. Opening
 * runs in a fixed order: header, metadata, script references for older versions, then the
 * rewriting of class IDs, which needs the tables before it. Lookups search the object table by
 * path ID and rely on the strict order checked while parsing. Reading an object compares the
 * stored type tree with the running layout once per type, and chooses between a read guided by the
 * tree and a plain streamed one. The helpers at the end generate such a layout tree and find nodes
 * in it.
 */
#include "Runtime/Objects/AssetLoading/SerializedFile.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/CommonStrings.h"
#include "Core/Serialize/FileCacherRead.h"
#include "Core/Serialize/ResourceImage.h"
#include "Core/Serialize/SwapEndianBytes.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"

namespace
{
const char kScriptExtractionFailure[] = "Script extraction failure";
// Compared exactly with an external's path name, so only this lower-case spelling matches.
const char kDefaultResourcesPath[] = "library/velko default resources";

// Bounds-checked reads from the metadata block in the file's byte order. A
// read that does not fit fails the whole parse.
class MetadataReader
{
public:
    MetadataReader(const uint8_t* begin, const uint8_t* end, bool swap) : m_Begin(begin), m_Cursor(begin), m_End(end), m_Swap(swap) {}

    template <class T> bool Read(T& value)
    {
        // Compares against the bytes left rather than advancing first, so the cursor never passes
        // the end. On failure the value and the cursor stay as they were.
        if (size_t(m_End - m_Cursor) < sizeof(T))
            return false;
        // The block gives no alignment guarantee for T, hence the copy instead of a cast.
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        if (m_Swap)
            SwapEndianBytes(value);
        return true;
    }

    // A string ends at its NUL or at the end of the block.
    void ReadString(std::string& value) { ReadMetadataString(m_Cursor, m_End, value); }

    // Rounds the position up to a multiple of 4 counted from the block's start.
    bool Align4()
    {
        const size_t offset = size_t(m_Cursor - m_Begin);
        // At offset 5 this gives 8 - 5 = 3 bytes of padding; at offset 8 it gives 0.
        const size_t padding = ((offset + 3) & ~size_t(3)) - offset;
        if (size_t(m_End - m_Cursor) < padding)
            return false;
        m_Cursor += padding;
        return true;
    }

    // A count of records of at least `minimumRecordSize` bytes each must fit
    // in what is left, so no allocation is driven by a corrupt count.
    bool ReadCount(int32_t& count, size_t minimumRecordSize)
    {
        if (!Read(count))
            return false;
        // The product is taken in 64 bits so that a huge count cannot wrap to a small one. Five
        // records of 20 bytes need 100 bytes, so with 99 left the count is refused.
        return count >= 0 && uint64_t(count) * minimumRecordSize <= uint64_t(m_End - m_Cursor);
    }

    bool ReadTree(TypeTree& tree, int version) { return ReadTypeTree(tree, m_Cursor, m_End, version, m_Swap); }

    // Narrow path IDs are 32-bit and are widened with their sign. Wide ones are 64-bit and start
    // on a multiple of 4, so padding may come before them, for example after an object entry that
    // ends in a single byte.
    bool ReadPathID(int64_t& pathID, bool wide)
    {
        if (!wide)
        {
            int32_t narrow;
            if (!Read(narrow))
                return false;
            pathID = narrow;
            return true;
        }
        return Align4() && Read(pathID);
    }

    // Reads four separate words, each swapped on its own when the byte order asks for it.
    bool ReadGUID(uint32_t (&guid)[4]) { return Read(guid[0]) && Read(guid[1]) && Read(guid[2]) && Read(guid[3]); }

private:
    const uint8_t* m_Begin;
    // Stays between m_Begin and m_End; the remaining-size checks depend on that.
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    bool m_Swap;
};

// The header's numbers are big-endian whatever the endianness byte says: 00 00 01 02 gives 258 on
// any machine.
uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Recognises the external by GUID or by path. Files below version 5 store no GUID, so for them the
// path has to decide.
bool IsDefaultResourcesScript(const FileIdentifier& external)
{
    const bool defaultGUID = external.guid[0] == 0 && external.guid[1] == 0 && external.guid[2] == 14 && external.guid[3] == 0;
    return defaultGUID || external.pathName == kDefaultResourcesPath;
}

// Replaces a few stored class numbers and passes the rest through. No result is itself a case, so
// applying it twice gives the same as once.
int32_t RewrittenClassID(int32_t classID)
{
    switch (classID)
    {
    case 241:
        return 240;
    case 243:
        return 273;
    case 245:
        return 272;
    case 1012:
        return 1011;
    default:
        return classID;
    }
}

// Compares a table entry with a bare path ID, so the search needs no dummy entry.
struct PathIDLess
{
    bool operator()(const std::pair<int64_t, SerializedObjectEntry>& entry, int64_t pathID) const { return entry.first < pathID; }
};
} // namespace

const char* GetSerializedFileEngineVersion()
{
    // ParseMetadata compares this text exactly with the version stored in files without type
    // trees. Changing it makes such files unreadable unless they carry the compatibility mark
    // after a line feed.
    return "0.1.0";
}

SerializedFile* SerializedFile::Create()
{
    // Release frees the memory under the same label; the two must be kept in step.
    return VELKO_NEW(SerializedFile, kMemSerialization)();
}

SerializedFile::SerializedFile() = default;

SerializedFile::~SerializedFile()
{
    // The reader goes before the resource images, which this object owns and deletes below.
    m_Reader.reset();
    for (ResourceImage*& image : m_ResourceImages.resourceImages)
    {
        if (image != nullptr)
            VELKO_DELETE(image, kMemResource);
        image = nullptr;
    }
}

void SerializedFile::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes what other threads wrote before their own Release visible to
    // the destruction.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Undoes Create in two steps, destructor then labelled free, so no member may be touched
    // afterwards.
    this->~SerializedFile();
    FreeWithLabel(this, kMemSerialization);
}

SerializedFileOpenResult SerializedFile::Open(const std::string& path, const ResourceImageGroup& resourceImages, size_t cacheSize,
                                              int32_t options, uint32_t startOffset, int64_t endLimit)
{
    std::unique_ptr<CacheReaderBase> reader(new FileCacherRead(path.c_str(), cacheSize));
    return Open(std::move(reader), resourceImages, options, startOffset, endLimit);
}

// Takes over the reader, which must not be null, and the resource images. Both are stored before
// anything is checked, so they belong to this object even when opening fails.
SerializedFileOpenResult SerializedFile::Open(std::unique_ptr<CacheReaderBase> reader, const ResourceImageGroup& resourceImages,
                                              int32_t options, uint32_t startOffset, int64_t endLimit)
{
    m_Reader = std::move(reader);
    m_ResourceImages = resourceImages;
    m_Path = m_Reader->GetPathName();
    m_Options = options | kSerializedFileDefaultOption;
    m_StartOffset = startOffset;
    // Never beyond the bytes that are there, whatever the caller says.
    const uint64_t length = std::min<uint64_t>(m_Reader->GetFileLength(), 0xFFFFFFFFu);
    // The limit is a position counted from the start of the reader's data, not from startOffset,
    // and a negative one means the end. For 1000 bytes of data, both -1 and 5000 give 1000, while
    // 600 stays 600.
    m_EndLimit = uint32_t(endLimit < 0 ? length : std::min<uint64_t>(uint64_t(endLimit), length));
    return ReadHeader();
}

// The position is absolute in the reader, so callers add m_StartOffset. Nothing is checked here:
// the caller must have shown that the range lies inside the file.
void SerializedFile::ReadBytes(void* destination, size_t position, size_t size)
{
    m_Reader->DirectRead(destination, position, size);
}

SerializedFileOpenResult SerializedFile::ReadHeader()
{
    const SerializedFileOpenResult result = ReadHeaderAndMetadata();
    // This result comes back without a failure text, unlike those that go through Refuse, so the
    // text is set here.
    if (result == kSerializedFileNewerVersion)
        m_OpenFailure = "is of a newer serialized file version than this player reads";
    return result;
}

SerializedFileOpenResult SerializedFile::ReadHeaderAndMetadata()
{
    // Sums are taken in 64 bits: a corrupt size must not wrap past a check.
    if (m_EndLimit < m_StartOffset || m_EndLimit - m_StartOffset < kSerializedFileHeaderSize)
        return Refuse(m_EndLimit == m_StartOffset ? "is empty" : "is shorter than a serialized file's header");

    uint8_t bytes[kSerializedFileHeaderSize];
    ReadBytes(bytes, m_StartOffset, sizeof(bytes));
    SerializedFileHeader& header = m_Header;
    header.metadataSize = ReadBigEndian32(bytes);
    header.fileSize = ReadBigEndian32(bytes + 4);
    header.version = ReadBigEndian32(bytes + 8);
    header.dataOffset = ReadBigEndian32(bytes + 12);
    header.endianness = bytes[16];

    const char* const damagedHeader = "has a damaged header";
    if (header.metadataSize == 0xFFFFFFFFu || header.version == kRefusedSerializeVersion)
        return Refuse(damagedHeader);
    // Tested before the sizes are judged, because a newer version may give the header's fields
    // another meaning.
    if (header.version > kCurrentSerializeVersion)
        return kSerializedFileNewerVersion;

    // The header's size counts from the start of this serialized file, which may itself lie inside
    // a larger one, hence the added offset.
    const uint64_t fileEnd = uint64_t(m_StartOffset) + header.fileSize;
    if (fileEnd > m_EndLimit)
        return Refuse("is cut short: its header counts more bytes than the file has");

    uint64_t metadataPosition;
    uint32_t metadataSize;
    uint32_t objectLimit;
    // Two layouts exist. From this version on the metadata follows the header; before it, the
    // metadata sits at the end of the file behind its endianness byte.
    if (header.version >= kMetadataAfterHeaderVersion)
    {
        // The metadata must lie inside the file as well.
        if (header.dataOffset > header.fileSize || uint64_t(kSerializedFileHeaderSize) + header.metadataSize > header.fileSize)
            return Refuse(damagedHeader);
        metadataPosition = uint64_t(m_StartOffset) + kSerializedFileHeaderSize;
        metadataSize = header.metadataSize;
        objectLimit = header.fileSize;
    }
    else
    {
        if (header.metadataSize == 0 || header.metadataSize > header.fileSize)
            return Refuse(damagedHeader);
        // With a start offset of 0, a file size of 1000 and a metadata size of 200, the endianness
        // byte is at 800, the metadata is the 199 bytes from 801, and objects must end by 800.
        const uint64_t endiannessPosition = fileEnd - header.metadataSize;
        // Replaces the value taken from byte 16 above, which is not the endianness in this layout.
        ReadBytes(&header.endianness, size_t(endiannessPosition), 1);
        // Object positions in this layout count from the start of the file, so ParseMetadata must
        // add nothing to them.
        header.dataOffset = 0;
        metadataPosition = endiannessPosition + 1;
        metadataSize = header.metadataSize - 1;
        objectLimit = header.fileSize - header.metadataSize;
    }
    // Only 0 and 1 are accepted; from here on, 1 means that numbers are swapped while reading.
    if (header.endianness > 1)
        return Refuse(damagedHeader);
    m_Endianness = header.endianness;

    std::vector<uint8_t> metadata(metadataSize);
    if (metadataSize != 0)
        ReadBytes(metadata.data(), size_t(metadataPosition), metadataSize);
    // The legacy step uses the types and objects that the parse has just filled, so it must come
    // second.
    if (!ParseMetadata(metadata.data(), metadata.size(), objectLimit) || (header.version <= 10 && !ExtractLegacyScriptReferences()))
        return Refuse("has a damaged table of its types and objects");
    // Comes last because it looks at script references and externals, and because it changes class
    // IDs that the legacy step still tests.
    RewriteClassIDs();
    return kSerializedFileRead;
}

// The texts are phrases without a subject, such as "is empty", meant to follow a name for the
// file.
SerializedFileOpenResult SerializedFile::Refuse(const char* failure)
{
    m_OpenFailure = failure;
    return kSerializedFileFailed;
}

// Reads the tables in the order they are stored. The version decides which fields exist, and one
// wrong decision would shift everything after it. On failure the tables stay partly filled, and
// the caller refuses the file.
bool SerializedFile::ParseMetadata(const uint8_t* metadata, size_t size, uint32_t objectLimit)
{
    using namespace SerializedFileLayout;
    const uint32_t version = m_Header.version;
    MetadataReader reader(metadata, metadata + size, m_Endianness != 0);

    if (HasEngineVersion(version))
        reader.ReadString(m_EngineVersion);

    if (HasTargetPlatform(version))
    {
        if (!reader.Read(m_TargetPlatform))
            return false;
        if (m_TargetPlatform != kSerializedFileTargetPlatform)
        {
            const std::string message = FormatString(
                "The file can not be loaded because it was created for another build target that is not compatible with this "
                "platform.\nPlease make sure to build AssetBundles using the build target platform that it is used by.\nFile's Build "
                "target is: %d\n",
                m_TargetPlatform);
            ErrorString(message.c_str());
            return false;
        }
    }

    // Types.
    int32_t typeCount;
    if (HasTypeTreeFlagAndHashes(version))
    {
        // The smallest record is a 4-byte type ID and a 16-byte type hash. The script hash is left
        // out because only negative type IDs have one.
        if (!reader.Read(m_TypeTreesPresent) || !reader.ReadCount(typeCount, 4 + 16))
            return false;
    }
    else
    {
        if (!reader.ReadCount(typeCount, 4))
            return false;
        // These versions store no flag; their type records always include a tree, so having any
        // type means having trees.
        m_TypeTreesPresent = typeCount > 0;
    }
    for (int32_t i = 0; i < typeCount; ++i)
    {
        int32_t typeID;
        if (!reader.Read(typeID))
            return false;
        SerializedTypeRecord record;
        if (HasTypeTreeFlagAndHashes(version))
        {
            // For a negative type ID the script hash is stored before the type hash, so the order
            // of the two reads matters.
            if ((typeID < 0 && !reader.ReadGUID(record.scriptHash)) || !reader.ReadGUID(record.typeHash))
                return false;
        }
        if (!HasTypeTreeFlagAndHashes(version) || m_TypeTreesPresent != 0)
        {
            record.tree.reset(new TypeTree());
            // A tree without nodes has no root to compare or read by, so the
            // file is damaged rather than stripped.
            if (!reader.ReadTree(*record.tree, int(version)) || record.tree->GetNodeCount() == 0)
                return false;
        }
        // A type listed twice keeps one record; the later tree wins.
        m_Types[typeID] = std::move(record);
    }

    if (HasUnusedInt(version))
    {
        int32_t unused;
        // Read only to move the cursor past it.
        if (!reader.Read(unused))
            return false;
    }

    // Objects.
    const size_t entrySize = HasWidePathIDs(version) ? 24 : 20;
    int32_t objectCount;
    // An entry is a path ID of 8 or 4 bytes, three 4-byte fields and two 2-byte fields, which
    // makes 24 or 20. The optional stripped byte and the padding are not counted, so this is a
    // lower bound.
    if (!reader.ReadCount(objectCount, entrySize))
        return false;
    m_Objects.reserve(size_t(objectCount));
    for (int32_t i = 0; i < objectCount; ++i)
    {
        int64_t pathID;
        SerializedObjectEntry entry;
        uint16_t classID;
        uint16_t scriptTypeIndex;
        if (!reader.ReadPathID(pathID, HasWidePathIDs(version)) || !reader.Read(entry.byteStart) || !reader.Read(entry.byteSize) ||
            !reader.Read(entry.typeID) || !reader.Read(classID) || !reader.Read(scriptTypeIndex))
            return false;
        if (HasStrippedByte(version) && !reader.Read(entry.stripped))
            return false;
        entry.classID = classID;
        // The field is stored in every version but used only when the file has a script table.
        // Otherwise the entry starts without a script, and ExtractLegacyScriptReferences may
        // assign one.
        entry.scriptTypeIndex = HasScriptTypes(version) ? scriptTypeIndex : uint16_t(kNoScriptTypeIndex);
        // Both the data offset and the size are checked: the object's bytes
        // must lie wholly inside the file's object area.
        const uint64_t start = uint64_t(entry.byteStart) + m_Header.dataOffset;
        // With byteStart 100 and a data offset of 4096, the object starts at 4196; at a size of 50
        // it needs a limit of at least 4246.
        if (start + entry.byteSize > objectLimit)
            return false;
        // From here on byteStart includes the data offset but not m_StartOffset, which is added
        // when reading. The cast loses nothing, since the start is within a 32-bit limit.
        entry.byteStart = uint32_t(start);
        // The table is searched by binary search: it must be sorted.
        if (!m_Objects.empty() && m_Objects.back().first >= pathID)
            return false;
        // Equal path IDs were refused as well, so an ID names at most one object.
        m_Objects.emplace_back(pathID, entry);
    }

    if (HasScriptTypes(version))
    {
        int32_t scriptCount;
        // A file index and a narrow path ID take 8 bytes; wide IDs take more, so this is again a
        // lower bound.
        if (!reader.ReadCount(scriptCount, 8))
            return false;
        m_ScriptTypes.reserve(size_t(scriptCount));
        for (int32_t i = 0; i < scriptCount; ++i)
        {
            ScriptTypeReference script;
            if (!reader.Read(script.fileIndex) || !reader.ReadPathID(script.pathID, HasWidePathIDs(version)))
                return false;
            m_ScriptTypes.push_back(script);
        }
    }

    int32_t externalCount;
    if (!reader.ReadCount(externalCount, 1))
        return false;
    for (int32_t i = 0; i < externalCount; ++i)
    {
        FileIdentifier external;
        // An extra string comes before the GUID in these versions; it must be read to reach the
        // GUID, and its text is dropped.
        if (version >= 6)
        {
            std::string unused;
            reader.ReadString(unused);
        }
        if (version >= 5 && (!reader.ReadGUID(external.guid) || !reader.Read(external.type)))
            return false;
        reader.ReadString(external.pathName);
        // The order must be kept: script references name externals by position, counted from 1.
        m_Externals.push_back(std::move(external));
    }

    if (HasUserString(version))
    {
        std::string userString;
        reader.ReadString(userString);
    }

    // Files without type trees can only be read by the engine that wrote them.
    if (!m_Objects.empty() && m_TypeTreesPresent == 0 && (m_Options & kSerializedFileIsBuiltinResources) == 0)
    {
        // A version with a line feed is accepted only if exactly "2" follows it, whatever comes
        // before. Without a line feed the whole text must equal the running engine's version.
        const size_t lineFeed = m_EngineVersion.find('\n');
        const bool compatible = lineFeed != std::string::npos ? m_EngineVersion.compare(lineFeed + 1, std::string::npos, "2") == 0
                                                              : m_EngineVersion == GetSerializedFileEngineVersion();
        if (!compatible)
        {
            std::string message = FormatString("Invalid serialized file version. File: \"%s\". Expected version: ", m_Path.c_str());
            message += GetSerializedFileEngineVersion();
            message += FormatString(". Actual version: %s.", m_EngineVersion.c_str());
            ErrorString(message.c_str());
            return false;
        }
    }
    return true;
}

// Older files have no script table, so this builds one from the behaviours' own data. For each
// behaviour it works out where "m_Script" lies, reads the reference there and stores its index in
// the entry.
bool SerializedFile::ExtractLegacyScriptReferences()
{
    for (std::pair<int64_t, SerializedObjectEntry>& object : m_Objects)
    {
        SerializedObjectEntry& entry = object.second;
        if (entry.classID != ClassID::TrellisBehaviour)
            continue;

        // The offset can only be worked out from the stored tree, so a behaviour without one fails
        // the whole file.
        auto record = m_Types.find(entry.typeID);
        if (record == m_Types.end() || record->second.tree == nullptr)
        {
            ErrorString(kScriptExtractionFailure);
            return false;
        }

        // The script reference's offset inside the object: the fixed-size
        // fields before "m_Script", with their padding.
        uint64_t offset = 0;
        bool found = false;
        for (TypeTreeIterator child = record->second.tree->Root().Children(); !child.IsNull(); child = child.Next())
        {
            const TypeTreeNode& node = child.GetNode();
            // A size of -1 marks a field whose length depends on the data, so no offset behind it
            // can be known. The search then ends without success.
            if (node.m_ByteSize == -1)
                break;
            if (TypeTreeStringEquals(child.Name(), "m_Script"))
            {
                found = true;
                break;
            }
            offset += uint32_t(node.m_ByteSize);
            // A 4-byte field followed by a 1-byte field with this flag gives 5, rounded up to 8,
            // so the next field starts at 8.
            if (node.m_MetaFlag & kAlignBytesMetaFlag)
                offset = (offset + 3) & ~uint64_t(3);
        }
        // The eight bytes must lie inside the object's own data.
        if (!found || offset + 8 > entry.byteSize)
        {
            ErrorString(kScriptExtractionFailure);
            return false;
        }

        int32_t location[2];
        // The reference is two 32-bit numbers, file index then path ID. They come straight from
        // the file, so the swap done by MetadataReader has to be repeated here.
        ReadBytes(location, size_t(uint64_t(m_StartOffset) + entry.byteStart + offset), sizeof(location));
        if (m_Endianness != 0)
        {
            SwapEndianBytes(location[0]);
            SwapEndianBytes(location[1]);
        }
        const ScriptTypeReference script{location[0], location[1]};
        // Behaviours with the same script share one entry: references (1,5), (1,7), (1,5) get the
        // indices 0, 1, 0.
        auto existing = std::find(m_ScriptTypes.begin(), m_ScriptTypes.end(), script);
        if (existing == m_ScriptTypes.end())
            existing = m_ScriptTypes.insert(m_ScriptTypes.end(), script);
        entry.scriptTypeIndex = uint16_t(existing - m_ScriptTypes.begin());
    }
    return true;
}

void SerializedFile::RewriteClassIDs()
{
    for (std::pair<int64_t, SerializedObjectEntry>& object : m_Objects)
    {
        SerializedObjectEntry& entry = object.second;
        if (entry.classID == ClassID::TrellisBehaviour && entry.scriptTypeIndex < m_ScriptTypes.size())
        {
            const ScriptTypeReference& script = m_ScriptTypes[entry.scriptTypeIndex];
            // File indices count from 1, so index 1 means m_Externals[0]; 0 and negative ones name
            // no external. The range test must come before the access.
            if (script.fileIndex > 0 && size_t(script.fileIndex) <= m_Externals.size() && script.pathID == kDefaultResourcesScriptPathID &&
                IsDefaultResourcesScript(m_Externals[size_t(script.fileIndex) - 1]))
            {
                // Such a behaviour is treated as a Terrain from here on. Its script index is
                // cleared so that GetProduceData reports no script for it.
                entry.classID = ClassID::Terrain;
                entry.scriptTypeIndex = kNoScriptTypeIndex;
                continue;
            }
        }
        // Only classID changes. typeID keeps its stored value because it is the key of the type
        // record that ReadObject looks up.
        entry.classID = RewrittenClassID(entry.classID);
    }
}

// Binary search over the order that ParseMetadata enforced. The pointer leads into the table and
// is null for an unknown ID.
const SerializedObjectEntry* SerializedFile::FindEntry(int64_t pathID) const
{
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID, PathIDLess());
    return it != m_Objects.end() && it->first == pathID ? &it->second : nullptr;
}

int32_t SerializedFile::GetClassID(int64_t pathID) const
{
    const SerializedObjectEntry* entry = FindEntry(pathID);
    // The class after rewriting, which can differ from the number stored in the file.
    return entry != nullptr ? entry->classID : -1;
}

// For an unknown path ID it returns false and leaves the outputs untouched.
bool SerializedFile::GetProduceData(int64_t pathID, int32_t& outClassID, ScriptTypeReference& outScript, MemLabelIdentifier& outLabel) const
{
    const SerializedObjectEntry* entry = FindEntry(pathID);
    if (entry == nullptr)
        return false;
    outClassID = entry->classID;
    if (entry->scriptTypeIndex < m_ScriptTypes.size())
        outScript = m_ScriptTypes[entry->scriptTypeIndex];
    else
        outScript = ScriptTypeReference{-1, 0};
    outLabel = m_ObjectLabel;
    return true;
}

// Appends in ascending order without clearing the vector first. Objects whose class is unknown or
// has no factory are left out, since they could not be created.
void SerializedFile::GetAllFileIDs(std::vector<int64_t>& outPathIDs) const
{
    for (const std::pair<int64_t, SerializedObjectEntry>& object : m_Objects)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(object.second.classID);
        if (rtti != nullptr && rtti->factory != nullptr)
            outPathIDs.push_back(object.first);
    }
}

// Only logs: the object keeps whatever was read into it.
void SerializedFile::ReportLayoutMismatch(const Object& object, size_t consumed, size_t expected) const
{
    std::string message;
    if (object.GetClassID() == ClassID::TrellisBehaviour)
        message = FormatString("A script behaviour has a different serialization layout when loading. (Read %d bytes but expected %d "
                               "bytes)\nDid you #ifdef VELKO_EDITOR a section of your serialized properties in any of your scripts?",
                               int(consumed), int(expected));
    else
        message = FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                               Object::ClassIDToString(object.GetClassID()).c_str(), int(consumed), int(expected));
    ErrorString(message.c_str());
}

// The outputs are reset first, so an unknown path ID leaves them at false and null and the object
// unchanged.
void SerializedFile::ReadObject(int64_t pathID, bool flagged, bool persistent, const TypeTree** outTree, bool* outTypeTreeChanged,
                                Object& object)
{
    if (outTypeTreeChanged != nullptr)
        *outTypeTreeChanged = false;
    if (outTree != nullptr)
        *outTree = nullptr;
    const SerializedObjectEntry* entry = FindEntry(pathID);
    if (entry == nullptr)
        return;

    SerializedTypeRecord& record = GetTypeRecord(entry->typeID);
    // Compared once per type: equal layouts take the fast streamed read.
    if (m_TypeTreesPresent != 0 && record.compareState == SerializedTypeRecord::kNotCompared && entry->typeID >= 0 &&
        object.GetClassID() == entry->typeID)
    {
        // The first object read of a type decides for all later ones. Types with negative IDs, or
        // with a class other than the object's, are not compared and so stay on the path that
        // reads by the stored tree.
        TypeTree running;
        GenerateObjectTypeTree(object, running, uint32_t(m_Options) | kTypeTreeComparison);
        const bool equal = record.tree != nullptr && TypeTreesEqual(record.tree->Root(), running.Root());
        record.compareState = equal ? SerializedTypeRecord::kEqualsRunningLayout : SerializedTypeRecord::kDiffersFromRunningLayout;
    }

    uint32_t flags = uint32_t(m_Options) | kReadWriteFromSerializedFile;
    if (m_Endianness != 0)
        flags |= kSwapEndianess;
    if (flagged)
        flags |= kThreadedReferenceRead;
    object.SetIsPersistent(persistent);
    const size_t position = size_t(m_StartOffset) + entry->byteStart;
    const size_t size = entry->byteSize;

    // Taken unless the layouts are known to be equal. Without a stored tree there is nothing to
    // guide the read, and the object must match the running layout.
    if (record.tree != nullptr && record.compareState != SerializedTypeRecord::kEqualsRunningLayout)
    {
        SafeBinaryRead transfer(record.tree->Root(), position, size, flags, object.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(*m_Reader, position, size);
        // A field that the stored tree lacks gets no value from the read, so the object is first
        // put into its default state.
        object.Reset();
        object.VirtualRedirectTransfer(transfer);
        const size_t end = transfer.GetCachedReader().End();
        // Ending early is normal here, as stored fields that the class no longer has may be
        // skipped. Only reading past the object's data is reported.
        if (end - position > size)
            ReportLayoutMismatch(object, end - position, size);
        if (outTypeTreeChanged != nullptr)
            *outTypeTreeChanged = true;
    }
    else if (m_Endianness != 0)
    {
        StreamedBinaryRead<true> transfer(flags, object.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(*m_Reader, position, size);
        object.VirtualRedirectTransfer(transfer);
        const size_t end = transfer.GetCachedReader().End();
        // A streamed read has no tree to skip by, so it must consume exactly the stored size.
        if (end - position != size)
            ReportLayoutMismatch(object, end - position, size);
    }
    else
    {
        StreamedBinaryRead<false> transfer(flags, object.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(*m_Reader, position, size);
        // Set before the transfer starts, so the images are available while the fields are read.
        transfer.GetCachedReader().SetResourceImage(m_ResourceImages);
        object.VirtualRedirectTransfer(transfer);
        const size_t end = transfer.GetCachedReader().End();
        if (end - position != size)
            ReportLayoutMismatch(object, end - position, size);
    }

    if (outTree != nullptr)
        *outTree = record.tree.get();
    if (m_Options & kSerializedFileIsBuiltinResources)
        object.SetHideFlags(63);
}

// While this is unset, the generated tree of a behaviour is built without any script instance
// data.
Hook<bool(Object& behaviour, const void*& outInstance, int32_t& outInstanceSize)> g_ScriptInstanceData("ScriptInstanceData");

// Runs the object's own transfer function with a transfer that records the fields, so the tree
// follows the running code. Whatever the tree held before is discarded.
void GenerateObjectTypeTree(Object& object, TypeTree& tree, uint32_t flags)
{
    tree = TypeTree();
    const Object::RTTI* rtti = Object::ClassIDToRTTI(object.GetClassID());
    const int32_t objectSize = rtti != nullptr ? rtti->size : 0;
    const void* instance = nullptr;
    int32_t instanceSize = 0;
    if (object.GetClassID() == ClassID::TrellisBehaviour && g_ScriptInstanceData)
        g_ScriptInstanceData(object, instance, instanceSize);
    // The instance size is passed on only along with an instance, so a size left by the hook
    // without a pointer has no effect.
    GenerateTypeTreeTransfer transfer(tree, flags, &object, objectSize, instance, instance != nullptr ? instanceSize : 0);
    object.VirtualRedirectTransfer(transfer);
}

// Resolves a dotted path one name at a time. For "m_Foo.m_Bar" the first length is 5; the matching
// child is then searched with the path moved on by 6, which is "m_Bar".
TypeTreeIterator FindTypeTreeNodeByPath(const TypeTreeIterator& node, const char* path)
{
    const size_t length = StrLenUntilDot(path);
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        const char* name = child.Name();
        // The full length is compared too, so "m_Foo" does not match a child called "m_Foo2".
        if (name == nullptr || std::strlen(name) != length || std::memcmp(name, path, length) != 0)
            continue;
        if (path[length] == '\0')
            return child;
        // The first child with the name settles the result: if the rest of the path is not below
        // it, later siblings are not tried and the null iterator is returned.
        return FindTypeTreeNodeByPath(child, path + length + 1);
    }
    return TypeTreeIterator();
}
