#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/AssetLoading/SerializedFileFormat.h"
#include "Core/Allocator/MemoryLabels.h"
#include "Core/Misc/Hook.h"
#include "Core/Serialize/CachedReader.h"
#include "Core/Serialize/TypeTree.h"

class CacheReaderBase;
class Object;

// The stored layout of one type of a file.
struct SerializedTypeRecord
{
    enum CompareState
    {
        kNotCompared = -1,
        kEqualsRunningLayout = 0,
        kDiffersFromRunningLayout = 1,
    };
    uint32_t scriptHash[4] = {0, 0, 0, 0};
    uint32_t typeHash[4] = {0, 0, 0, 0};
    std::unique_ptr<TypeTree> tree;
    int32_t compareState = kNotCompared;
};

// One open serialized file: reads its header and metadata when opened, then
// answers about the stored objects and reads one object into an existing
// Object on request. Shared by reference count; a file is read by one thread
// at a time (the persistent manager's main lock).
//
// The file is outside data: every count, size and offset of the header and
// metadata is checked against the bytes that are actually there before it is
// used, and object reads never leave the object's own byte range.
class SerializedFile
{
public:
    // The records of the file layout, by their layout names.
    using FileHeader = SerializedFileHeader;
    using TypeRecord = SerializedTypeRecord;
    using ObjectEntry = SerializedObjectEntry;
    using ScriptTypeRef = ScriptTypeReference;
    using ExternalRef = FileIdentifier;

    // A new file with one reference; Release frees it.
    static SerializedFile* Create();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Reads the file at `path` between `startOffset` and `endLimit` (an
    // absolute position; -1 for the file's length). The images are taken over.
    SerializedFileOpenResult Open(const std::string& path, const ResourceImageGroup& resourceImages, size_t cacheSize, int32_t options,
                                  uint32_t startOffset = 0, int64_t endLimit = -1);
    // The same over a reader the caller made (in-memory data); the file takes it over.
    SerializedFileOpenResult Open(std::unique_ptr<CacheReaderBase> reader, const ResourceImageGroup& resourceImages, int32_t options,
                                  uint32_t startOffset = 0, int64_t endLimit = -1);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the file when the last reference goes.
    void Release();

    // Reads the stored data of `pathID` into `object`. `flagged` adds the
    // threaded-reference flag; `persistent` sets the object's persistent bit.
    // `outTree` receives the stored tree (or null) and `outTypeTreeChanged`
    // whether the safe read was used. Nothing is read for an unknown pathID.
    void ReadObject(int64_t pathID, bool flagged, bool persistent, const TypeTree** outTree, bool* outTypeTreeChanged, Object& object);

    // Class ID, script reference ((-1, 0) when none) and memory label of a stored object.
    bool GetProduceData(int64_t pathID, int32_t& outClassID, ScriptTypeReference& outScript, MemLabelIdentifier& outLabel) const;
    bool IsAvailable(int64_t pathID) const { return FindEntry(pathID) != nullptr; }
    // -1 for an unknown pathID.
    int32_t GetClassID(int64_t pathID) const;
    const SerializedObjectEntry* FindEntry(int64_t pathID) const;
    // The pathIDs of the objects whose class can be produced, in table order.
    void GetAllFileIDs(std::vector<int64_t>& outPathIDs) const;
    int64_t GetHighestPathID() const { return m_Objects.empty() ? 0 : m_Objects.back().first; }
    const std::vector<std::pair<int64_t, SerializedObjectEntry>>& GetObjects() const { return m_Objects; }

    // The record of a type ID, created empty when absent.
    SerializedTypeRecord& GetTypeRecord(int32_t typeID) { return m_Types[typeID]; }
    const std::map<int32_t, SerializedTypeRecord>& GetTypeRecords() const { return m_Types; }
    const std::vector<ScriptTypeReference>& GetScriptTypeReferences() const { return m_ScriptTypes; }
    const std::deque<FileIdentifier>& GetExternalReferences() const { return m_Externals; }
    void AddExternalRef(const FileIdentifier& identifier) { m_Externals.push_back(identifier); }

    uint8_t GetEndianness() const { return m_Endianness; }
    bool IsBigEndian() const { return m_Endianness != 0; }
    bool GetTypeTreesPresent() const { return m_TypeTreesPresent != 0; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    int32_t GetOptions() const { return m_Options; }
    uint32_t GetVersion() const { return m_Header.version; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    bool IsExternalStream() const { return m_IsExternalStream; }
    void SetIsExternalStream(bool externalStream) { m_IsExternalStream = externalStream; }
    const std::string& GetPath() const { return m_Path; }
    // What is wrong with a file whose Open did not read it, as the end of a
    // sentence that starts with the file ("is empty"); empty after a read.
    const char* GetOpenFailure() const { return m_OpenFailure; }

private:
    SerializedFile();
    ~SerializedFile();

    // Reads the header and metadata; records what is wrong when it cannot.
    SerializedFileOpenResult ReadHeader();
    SerializedFileOpenResult ReadHeaderAndMetadata();
    SerializedFileOpenResult Refuse(const char* failure);
    bool ParseMetadata(const uint8_t* metadata, size_t size, uint32_t objectLimit);
    bool ExtractLegacyScriptReferences();
    void RewriteClassIDs();
    void ReadBytes(void* destination, size_t position, size_t size);
    void ReportLayoutMismatch(const Object& object, size_t consumed, size_t expected) const;

    std::map<int32_t, SerializedTypeRecord> m_Types;
    uint32_t m_StartOffset = 0;
    uint32_t m_EndLimit = 0;
    std::vector<std::pair<int64_t, SerializedObjectEntry>> m_Objects;
    std::vector<ScriptTypeReference> m_ScriptTypes;
    // A deque keeps references to earlier entries valid while entries are added.
    std::deque<FileIdentifier> m_Externals;
    uint8_t m_Endianness = 0;
    bool m_IsExternalStream = false;
    int32_t m_Options = kSerializedFileDefaultOption;
    uint8_t m_TypeTreesPresent = 0;
    int32_t m_TargetPlatform = 0;
    MemLabelIdentifier m_ObjectLabel = kMemBaseObject;
    SerializedFileHeader m_Header;
    std::string m_EngineVersion;
    std::string m_Path;
    const char* m_OpenFailure = "";
    std::unique_ptr<CacheReaderBase> m_Reader;
    ResourceImageGroup m_ResourceImages;
    std::atomic<int32_t> m_RefCount{1};
};

// Builds `tree` afresh from the object's type-tree transfer with `flags`;
// a script behaviour's fields are laid out over its script instance.
void GenerateObjectTypeTree(Object& object, TypeTree& tree, uint32_t flags);

// The script instance of a script behaviour and its class's instance size,
// for the type-tree transfer's byte offsets; false when it has none. The
// scripting module fills it.
extern Hook<bool(Object& behaviour, const void*& outInstance, int32_t& outInstanceSize)> g_ScriptInstanceData;

// The node at a "."-separated field path below `node`, or the null iterator.
TypeTreeIterator FindTypeTreeNodeByPath(const TypeTreeIterator& node, const char* path);
