/*
 * Builds a serialized file in memory from the types, objects and externals added beforehand, and
 * can put it on disk through a temporary file. Object data is laid out first, the resulting
 * offsets go into the metadata's object table, and the header's sizes are filled in last. The
 * version in the settings decides which fields exist and whether the metadata stands before or
 * after the data. The byte order in the settings covers metadata and object data, while the four
 * numbers of the header are big-endian in both cases.
 */
#include "Runtime/Objects/AssetLoading/Writer/SerializedFileWriter.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/SerializedFile.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/SwapEndianBytes.h"
#include "Core/Serialize/TransferKinds.h"

namespace
{
// Metadata in the file's byte order; alignment counts from the block's start.
class MetadataWriter
{
public:
    MetadataWriter(std::vector<uint8_t>& output, bool swap) : m_Output(output), m_Swap(swap) {}

    // The width of T is the width in the file, so callers cast to the exact type the format wants.
    // The value is a copy, so swapping leaves the caller's own untouched.
    template <class T> void Write(T value)
    {
        if (m_Swap)
            SwapEndianBytes(value);
        WriteBytes(&value, sizeof(T));
    }
    void WriteBytes(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Output.insert(m_Output.end(), bytes, bytes + size);
    }
    void WriteString(const std::string& text) { WriteBytes(text.c_str(), text.size() + 1); }
    // Pads with zeros up to a multiple of four: 5 bytes become 8, and 8 stay 8.
    void Align4() { m_Output.resize((m_Output.size() + 3) & ~size_t(3), 0); }
    void WriteGUID(const uint32_t (&guid)[4])
    {
        for (uint32_t word : guid)
            Write(word);
    }
    // The narrow form keeps the low 32 bits and is not aligned, so versions that use it need IDs
    // that fit in an int32_t. The wide form is padded to four bytes first.
    void WritePathID(int64_t pathID, bool wide)
    {
        if (!wide)
        {
            Write(int32_t(pathID));
            return;
        }
        Align4();
        Write(pathID);
    }

private:
    std::vector<uint8_t>& m_Output;
    bool m_Swap;
};

// Overwrites four bytes that must already exist; it does not grow the output.
void PutBigEndian32(std::vector<uint8_t>& output, size_t position, uint32_t value)
{
    output[position] = uint8_t(value >> 24);
    output[position + 1] = uint8_t(value >> 16);
    output[position + 2] = uint8_t(value >> 8);
    output[position + 3] = uint8_t(value);
}

// Works for any alignment above zero, not just powers of two: 21 aligned to 8 gives (21 + 7) / 8 *
// 8 = 24.
size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace

SerializedFileWriter::SerializedFileWriter() = default;
SerializedFileWriter::SerializedFileWriter(const Settings& settings) : m_Settings(settings) {}
SerializedFileWriter::~SerializedFileWriter() = default;

// Keeps its own copy of the tree. Adding an ID again replaces its tree, but a null hash leaves the
// earlier hash in place.
void SerializedFileWriter::AddType(int32_t typeID, const TypeTree* tree, const uint32_t* scriptHash)
{
    TypeEntry& entry = m_Types[typeID];
    entry.tree.reset(tree != nullptr ? new TypeTree(*tree) : nullptr);
    if (scriptHash != nullptr)
        std::memcpy(entry.scriptHash, scriptHash, sizeof(entry.scriptHash));
}

void SerializedFileWriter::AddExternal(const std::string& pathName)
{
    FileIdentifier external;
    external.pathName = pathName;
    m_Externals.push_back(external);
}

// Copies the bytes as they are, so they must already be in the byte order of the settings. A path
// ID added again replaces the earlier object.
void SerializedFileWriter::AddRawObject(int64_t pathID, int32_t classID, int32_t typeID, const void* data, size_t size,
                                        uint16_t scriptTypeIndex)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Objects[pathID] = ObjectEntry{classID, typeID, scriptTypeIndex, std::vector<uint8_t>(bytes, bytes + size)};
}

// The tree is generated before the data because the type ID depends on the layout. If writing
// fails, no object is added, though its type may already be registered.
bool SerializedFileWriter::AddObject(int64_t pathID, Object& object, uint16_t scriptTypeIndex)
{
    const int32_t classID = object.GetClassID();
    TypeTree tree;
    GenerateObjectTypeTree(object, tree, kReadWriteFromSerializedFile);
    const int32_t typeID = TypeIDForLayout(classID, tree);
    dynamic_array<uint8_t> data;
    const uint32_t flags = kReadWriteFromSerializedFile | (m_Settings.bigEndian ? kSwapEndianess : 0u);
    if (!WriteObjectToBuffer(object, data, flags))
        return false;
    AddRawObject(pathID, classID, typeID, data.data(), data.size(), scriptTypeIndex);
    return true;
}

// Finds the type record that fits the object's layout, or makes one. With no records from the
// caller, three different layouts of class 5 get the IDs 5, -1 and -2 in order of arrival, and a
// later object with the second layout gets -1 again.
int32_t SerializedFileWriter::TypeIDForLayout(int32_t classID, const TypeTree& tree)
{
    if (m_Types.count(classID) == 0)
    {
        AddType(classID, &tree);
        // Marks the record as made here; a record without this mark counts as the caller's own.
        m_LayoutClasses[classID] = classID;
        return classID;
    }
    // A type record the caller made stands for every object of its class.
    if (m_LayoutClasses.count(classID) == 0)
        return classID;
    for (const auto& type : m_LayoutClasses)
    {
        // The tree can be null if a later AddType call replaced this record with one that has
        // none.
        const TypeTree* stored = m_Types[type.first].tree.get();
        if (type.second == classID && stored != nullptr && TypeTreesEqual(stored->Root(), tree.Root()))
            return type.first;
    }
    // Another layout of the class (a script component of another script):
    // a type of its own under a negative ID, read through its own tree.
    int32_t typeID = -1;
    // Steps past negative IDs already in use, including those the caller added.
    while (m_Types.count(typeID) != 0)
        --typeID;
    AddType(typeID, &tree);
    m_LayoutClasses[typeID] = classID;
    return typeID;
}

// The order of the writes is the file format itself, so a field moved or left out shifts
// everything a reader takes after it. The map needs a start for each object, as a missing one
// makes at() throw.
std::vector<uint8_t> SerializedFileWriter::WriteMetadata(const std::map<int64_t, uint32_t>& byteStarts) const
{
    using namespace SerializedFileLayout;
    const uint32_t version = m_Settings.version;
    std::vector<uint8_t> metadata;
    MetadataWriter writer(metadata, m_Settings.bigEndian);

    if (HasEngineVersion(version))
        writer.WriteString(m_Settings.engineVersion);
    if (HasTargetPlatform(version))
        writer.Write(m_Settings.targetPlatform);

    const bool withTrees = !HasTypeTreeFlagAndHashes(version) || m_Settings.typeTreesPresent;
    if (HasTypeTreeFlagAndHashes(version))
    {
        writer.Write(uint8_t(m_Settings.typeTreesPresent ? 1 : 0));
        writer.Write(int32_t(m_Types.size()));
    }
    else
    {
        // The old form always carries trees: a type without one is left out.
        int32_t count = 0;
        for (const auto& type : m_Types)
            count += type.second.tree != nullptr;
        writer.Write(count);
    }
    for (const auto& type : m_Types)
    {
        // Must skip exactly the types left out of the count above, or the count would not match
        // the records that follow.
        if (!HasTypeTreeFlagAndHashes(version) && type.second.tree == nullptr)
            continue;
        writer.Write(type.first);
        if (HasTypeTreeFlagAndHashes(version))
        {
            // The sign of the ID alone decides whether a script hash is present; a hash given for
            // an ID of zero or more is not written.
            if (type.first < 0)
                writer.WriteGUID(type.second.scriptHash);
            const uint32_t typeHash[4] = {0, 0, 0, 0};
            writer.WriteGUID(typeHash);
        }
        if (withTrees)
        {
            TypeTreeByteArray tree;
            // Where trees are written, a type without one still gets an empty tree, so the records
            // keep the same shape.
            WriteTypeTree(type.second.tree != nullptr ? *type.second.tree : TypeTree(), tree, int(version), m_Settings.bigEndian);
            writer.WriteBytes(tree.data(), tree.size());
        }
    }

    if (HasUnusedInt(version))
        writer.Write(int32_t(0));

    writer.Write(int32_t(m_Objects.size()));
    for (const auto& object : m_Objects)
    {
        writer.WritePathID(object.first, HasWidePathIDs(version));
        writer.Write(byteStarts.at(object.first));
        writer.Write(uint32_t(object.second.data.size()));
        writer.Write(object.second.typeID);
        writer.Write(uint16_t(object.second.classID));
        // The two bytes are present in both cases; versions without script types hold zero there.
        writer.Write(HasScriptTypes(version) ? object.second.scriptTypeIndex : uint16_t(0));
        if (HasStrippedByte(version))
            writer.Write(uint8_t(0));
    }

    if (HasScriptTypes(version))
    {
        writer.Write(int32_t(m_ScriptTypes.size()));
        for (const ScriptTypeReference& script : m_ScriptTypes)
        {
            writer.Write(script.fileIndex);
            writer.WritePathID(script.pathID, HasWidePathIDs(version));
        }
    }

    writer.Write(int32_t(m_Externals.size()));
    for (const FileIdentifier& external : m_Externals)
    {
        if (version >= 6)
            writer.WriteString("");
        if (version >= 5)
        {
            writer.WriteGUID(external.guid);
            writer.Write(external.type);
        }
        writer.WriteString(external.pathName);
    }

    if (HasUserString(version))
        writer.WriteString(m_Settings.userString);
    return metadata;
}

std::vector<uint8_t> SerializedFileWriter::WriteToBuffer() const
{
    const uint32_t version = m_Settings.version;
    const bool metadataFirst = version >= kMetadataAfterHeaderVersion;

    // Object data is laid out first so the table knows the offsets: each
    // object starts at a multiple of 8 relative to the data area.
    std::map<int64_t, uint32_t> byteStarts;
    std::vector<uint8_t> data;
    // Old files have no data offset: offsets count from the file's start.
    const size_t dataBase = metadataFirst ? 0 : kSerializedFileHeaderSize;
    for (const auto& object : m_Objects)
    {
        // Rounds the position including dataBase, then takes dataBase off again, so old files
        // align to the start of the file. In the newer form 13 bytes of data are padded to 16
        // before the next object.
        data.resize(AlignUp(dataBase + data.size(), 8) - dataBase, 0);
        byteStarts[object.first] = uint32_t(dataBase + data.size());
        data.insert(data.end(), object.second.data.begin(), object.second.data.end());
    }
    const std::vector<uint8_t> metadata = WriteMetadata(byteStarts);

    std::vector<uint8_t> file(kSerializedFileHeaderSize, 0);
    uint32_t metadataSize;
    uint32_t dataOffset = 0;
    if (metadataFirst)
    {
        metadataSize = uint32_t(metadata.size());
        file.insert(file.end(), metadata.begin(), metadata.end());
        // The data area starts at a multiple of 16, so objects placed at multiples of 8 inside it
        // are also aligned within the file.
        file.resize(AlignUp(file.size(), 16), 0);
        dataOffset = uint32_t(file.size());
        file.insert(file.end(), data.begin(), data.end());
        file[16] = m_Settings.bigEndian ? 1 : 0;
    }
    else
    {
        // Data follows the header directly, as the offsets counted from dataBase expect.
        file.insert(file.end(), data.begin(), data.end());
        // The endianness byte leads the metadata at the end of the file.
        metadataSize = uint32_t(metadata.size() + 1);
        file.push_back(m_Settings.bigEndian ? 1 : 0);
        file.insert(file.end(), metadata.begin(), metadata.end());
    }
    // Filled in last, once the file has its final size. The old form leaves the data offset at
    // zero.
    PutBigEndian32(file, 0, metadataSize);
    PutBigEndian32(file, 4, uint32_t(file.size()));
    PutBigEndian32(file, 8, version);
    PutBigEndian32(file, 12, dataOffset);
    return file;
}

// Writes beside the target and renames at the end, so the target path never holds a half-written
// file. A failure at either step removes the temporary and returns false.
bool SerializedFileWriter::WriteToFile(const std::string& path) const
{
    const std::vector<uint8_t> file = WriteToBuffer();
    const std::string temporary = path + ".writing";
    if (!WriteBytesToFile(file.data(), file.size(), temporary.c_str()))
    {
        DeleteFileOrDirectory(temporary.c_str());
        return false;
    }
    // std::rename takes a relative path from the process's working directory, so both names are
    // made absolute first.
    const std::string absoluteTemporary = PathToAbsolutePath(temporary.c_str());
    const std::string absolutePath = PathToAbsolutePath(path.c_str());
    if (std::rename(absoluteTemporary.c_str(), absolutePath.c_str()) != 0)
    {
        DeleteFileOrDirectory(temporary.c_str());
        return false;
    }
    return true;
}

// The object pointers must not be null. The active write file is set before the first object is
// written and reset to -1 after the externals are collected, even when an object failed.
bool WriteObjectsToFile(PathNamePersistentManager& manager, const std::string& path, const std::string& filePath,
                        const std::map<int64_t, Object*>& objects, const SerializedFileWriter::Settings& settings)
{
    SerializedFileWriter writer(settings);
    const int32_t fileIndex = manager.InsertPathName(path, true);
    manager.SetActiveWriteFile(fileIndex);
    bool written = true;
    // AddObject stands left of the && so that each object is still tried after one has failed; the
    // other order would skip the rest.
    for (const auto& object : objects)
        written = writer.AddObject(object.first, *object.second) && written;
    for (const std::string& external : manager.GetReferencedPaths(fileIndex))
        writer.AddExternal(external);
    manager.SetActiveWriteFile(-1);
    // One failed object is enough to leave the disk untouched.
    return written && writer.WriteToFile(filePath);
}
