#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/SerializedFileFormat.h"
#include "Core/Serialize/TypeTree.h"

class Object;
class PathNamePersistentManager;

// Builds a serialized file in memory and writes it out: the header, the
// metadata (engine version, target platform, type trees, object table,
// script and external references) and the object data. For the content
// builder and the tests; the player never links it.
//
// Objects are written with the engine's streamed writer; references inside
// them are turned into (file ID, pathID) by the persistent manager against
// its active write file, so the caller sets that up around AddObject and
// lists the same external files here.
class SerializedFileWriter
{
public:
    struct Settings
    {
        // Any version from 2 to 15: the layout follows it.
        uint32_t version = kCurrentSerializeVersion;
        bool bigEndian = false;
        int32_t targetPlatform = kSerializedFileTargetPlatform;
        std::string engineVersion = GetSerializedFileEngineVersion();
        // Versions 13 and later may leave the trees out (a stripped file).
        bool typeTreesPresent = true;
        std::string userString;
    };

    SerializedFileWriter();
    explicit SerializedFileWriter(const Settings& settings);
    ~SerializedFileWriter();

    const Settings& GetSettings() const { return m_Settings; }

    // A type record; the tree is copied (none when null). A type added again
    // replaces the earlier record.
    void AddType(int32_t typeID, const TypeTree* tree, const uint32_t* scriptHash = nullptr);
    // An object whose data the caller made, in the file's byte order.
    void AddRawObject(int64_t pathID, int32_t classID, int32_t typeID, const void* data, size_t size,
                      uint16_t scriptTypeIndex = kNoScriptTypeIndex);
    // Serializes the object; its class's tree is added as its type the first
    // time. An object of the class whose tree differs (a script component of
    // another script) gets a type of its own under a negative ID. False when
    // the object could not be written.
    bool AddObject(int64_t pathID, Object& object, uint16_t scriptTypeIndex = kNoScriptTypeIndex);
    void AddScriptType(const ScriptTypeReference& script) { m_ScriptTypes.push_back(script); }
    void AddExternal(const FileIdentifier& external) { m_Externals.push_back(external); }
    void AddExternal(const std::string& pathName);

    // The whole file.
    std::vector<uint8_t> WriteToBuffer() const;
    // Written beside the path first and then renamed over it, so a failed
    // write never leaves a half-written file. True on success.
    bool WriteToFile(const std::string& path) const;

private:
    struct TypeEntry
    {
        std::unique_ptr<TypeTree> tree;
        uint32_t scriptHash[4] = {0, 0, 0, 0};
    };
    struct ObjectEntry
    {
        int32_t classID;
        int32_t typeID;
        uint16_t scriptTypeIndex;
        std::vector<uint8_t> data;
    };

    std::vector<uint8_t> WriteMetadata(const std::map<int64_t, uint32_t>& byteStarts) const;
    int32_t TypeIDForLayout(int32_t classID, const TypeTree& tree);

    Settings m_Settings;
    std::map<int32_t, TypeEntry> m_Types;
    // Ordered by pathID, as the object table must be.
    std::map<int64_t, ObjectEntry> m_Objects;
    std::vector<ScriptTypeReference> m_ScriptTypes;
    // The class of each type that AddObject made, by type ID.
    std::map<int32_t, int32_t> m_LayoutClasses;
    std::vector<FileIdentifier> m_Externals;
};

// Writes the objects, by pathID, into a new serialized file at `filePath`
// that the persistent manager knows as `path`: references inside them become
// (file ID, pathID) against `path`, and the files they reach become its
// externals. False when an object or the file could not be written.
bool WriteObjectsToFile(PathNamePersistentManager& manager, const std::string& path, const std::string& filePath,
                        const std::map<int64_t, Object*>& objects, const SerializedFileWriter::Settings& settings = SerializedFileWriter::Settings());
