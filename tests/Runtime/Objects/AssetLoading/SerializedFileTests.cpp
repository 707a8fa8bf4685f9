/*
 * Builds serialized files in memory with the writer, damages chosen bytes in some of them, and
 * checks what opening them answers and what the objects read back hold. The bytes go either to a
 * temporary folder and through the fixture's Open, or into GuardedReader, which notes direct reads
 * beyond the file. The fixture lists the files and objects a test makes and frees them afterwards.
 * Parameterized suites repeat the same checks over format versions in both byte orders, while the
 * plain tests aim at single rules. Patch positions are computed from the stored layout, so these
 * helpers and the writer have to agree on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/SerializedFile.h"
#include "Runtime/Objects/AssetLoading/Writer/SerializedFileWriter.h"
#include "Core/Serialize/TransferKinds.h"
#include "tests/Runtime/Objects/AssetLoading/AssetLoadingTestSupport.h"

namespace
{
// A stand-in for the 12-byte script reference of old files' behaviours: file
// ID and a 32-bit pathID.
struct LegacyScriptReference
{
    int32_t m_FileID = 0;
    int32_t m_PathID = 0;
    static const char* GetTypeString() { return "PPtr<TrellisScript>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_FileID);
        TRANSFER(m_PathID);
    }
};

// Behaviour layouts of old files: the script reference behind a fixed-size
// field, or behind a string (whose size is not fixed).
struct FixedBehaviourLayout
{
    int32_t m_Enabled = 1;
    LegacyScriptReference m_Script;
    static const char* GetTypeString() { return "TrellisBehaviour"; }
    // The order here is the stored order: m_Enabled takes bytes 0 to 3 and the script reference
    // bytes 4 to 11, so the script's offset follows from the tree alone and an object is 12 bytes
    // long.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Enabled);
        TRANSFER(m_Script);
    }
};

// A string's length varies from object to object, so the type tree gives no single offset for the
// script behind it. The type string is the same as in the fixed layout; only the first field
// differs.
struct StringFirstBehaviourLayout
{
    std::string m_Name;
    LegacyScriptReference m_Script;
    static const char* GetTypeString() { return "TrellisBehaviour"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Name);
        TRANSFER(m_Script);
    }
};

template <class T> TypeTree TreeOf(T& layout)
{
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.TransferRoot(layout, T::GetTypeString());
    return tree;
}

template <class T> std::vector<uint8_t> BytesOf(T& layout, bool bigEndian)
{
    dynamic_array<uint8_t> bytes;
    WriteObjectToBuffer(layout, bytes, bigEndian ? uint32_t(kSwapEndianess) : 0u);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Header words are big-endian in files of both byte orders, so the tests patch them with this even
// where the rest of the file is little-endian. The value 0x01020304 is stored as the bytes 01, 02,
// 03, 04.
void PutBigEndian32(std::vector<uint8_t>& bytes, size_t position, uint32_t value)
{
    bytes[position] = uint8_t(value >> 24);
    bytes[position + 1] = uint8_t(value >> 16);
    bytes[position + 2] = uint8_t(value >> 8);
    bytes[position + 3] = uint8_t(value);
}

uint32_t GetBigEndian32(const std::vector<uint8_t>& bytes, size_t position)
{
    // Each byte is widened to unsigned before shifting: a plain byte promotes to int, and one of
    // 0x80 or more shifted by 24 would run into the sign bit.
    return (uint32_t(bytes[position]) << 24) | (uint32_t(bytes[position + 1]) << 16) | (uint32_t(bytes[position + 2]) << 8) |
           uint32_t(bytes[position + 3]);
}

void PutLittleEndian32(std::vector<uint8_t>& bytes, size_t position, uint32_t value)
{
    // Copies the host's own representation, so the result is little-endian on a little-endian
    // host; memcpy also allows a position that is not aligned.
    std::memcpy(&bytes[position], &value, 4);
}

// The bytes of a file inside guard bytes, as a container holds it; notes any
// direct read that reaches outside the file's own bytes.
class GuardedReader : public CacheReaderBase
{
public:
    // The file begins at this offset inside the buffer, and the caller passes the same offset and
    // the matching end to SerializedFile::Open.
    static const size_t kGuard = 64;

    explicit GuardedReader(const std::vector<uint8_t>& file, bool& readOutside) : m_ReadOutside(readOutside)
    {
        m_Data.assign(kGuard, 0xEE);
        m_Data.insert(m_Data.end(), file.begin(), file.end());
        m_Data.insert(m_Data.end(), kGuard, 0xEE);
        m_FileEnd = kGuard + file.size();
    }

    void DirectRead(void* destination, size_t position, size_t size) override
    {
        // The size is compared with what is left rather than added to the position, so a huge size
        // cannot wrap; the test before it keeps the subtraction from going below zero. For a
        // 16-byte file the end is 80: reading 4 bytes at 76 passes, reading 5 there sets the flag.
        if (position < kGuard || position > m_FileEnd || size > m_FileEnd - position)
            m_ReadOutside = true;
        // A stray read is answered rather than stopped: the destination is zeroed and then gets as
        // many bytes as the buffer has. Opening runs on to its own result, and the flag alone
        // tells of the stray read.
        std::memset(destination, 0, size);
        if (position < m_Data.size())
            std::memcpy(destination, &m_Data[position], std::min(size, m_Data.size() - position));
    }
    void LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) override
    {
        // Both ends are clamped to the buffer, so the last block may be short and a block past the
        // end is empty. With 150 bytes of data block 0 covers 0 to 150 and block 1 is empty.
        // Locking a block does not touch the flag.
        const size_t start = std::min(block * kBlockSize, m_Data.size());
        *begin = m_Data.data() + start;
        *end = m_Data.data() + std::min(start + kBlockSize, m_Data.size());
    }
    void UnlockCacheBlock(size_t) override {}
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "guarded"; }
    size_t GetFileLength() const override { return m_Data.size(); }

private:
    static const size_t kBlockSize = 256;
    std::vector<uint8_t> m_Data;
    size_t m_FileEnd = 0;
    bool& m_ReadOutside;
};

// Opens the bytes from memory inside guard bytes; true when every read stayed
// within the file.
bool OpensWithinItsBytes(const std::vector<uint8_t>& bytes, SerializedFileOpenResult& result)
{
    // Whether the open succeeds and whether it stayed inside are two separate answers: a refused
    // file still returns true if no direct read left its bytes.
    bool readOutside = false;
    SerializedFile* file = SerializedFile::Create();
    result = file->Open(std::unique_ptr<CacheReaderBase>(new GuardedReader(bytes, readOutside)), ResourceImageGroup(), 0,
                        uint32_t(GuardedReader::kGuard), int64_t(GuardedReader::kGuard + bytes.size()));
    file->Release();
    return !readOutside;
}

const char kPlatformMessage[] = "The file can not be loaded because it was created for another build target that is not compatible with this "
                                "platform.\nPlease make sure to build AssetBundles using the build target platform that it is used by.\n"
                                "File's Build target is: 13\n";

// Opens files written into a temporary folder; releases them afterwards.
class SerializedFileTest : public testing::Test
{
protected:
    // Runs even after a failed ASSERT has ended the test body, so tests can return early without
    // leaking what they put in the lists. Files go first, then objects.
    void TearDown() override
    {
        for (SerializedFile* file : m_Files)
            file->Release();
        for (Object* object : m_Objects)
            DeleteObjectUnderLock(object);
    }

    SerializedFile* Open(const std::vector<uint8_t>& bytes, SerializedFileOpenResult& result, const std::string& name = "file.assets",
                         int32_t options = 0)
    {
        const std::string path = m_Folder.Path(name);
        EXPECT_TRUE(WriteTestFile(path, bytes));
        SerializedFile* file = SerializedFile::Create();
        m_Files.push_back(file);
        result = file->Open(path, ResourceImageGroup(), 7168, options);
        return file;
    }

    // Every field is derived from the one value, so what is read back can be checked with the
    // value alone: 42 gives scale 21, text "asset 42" and numbers 42, 43 and 44. Halves are exact
    // in a float at these sizes, which allows comparing them with EXPECT_EQ.
    LoadTestAsset* MakeAsset(int32_t value)
    {
        LoadTestAsset* asset = static_cast<LoadTestAsset*>(Object::Produce(kLoadTestAssetClassID));
        asset->m_Value = value;
        asset->m_Scale = 0.5f * float(value);
        asset->m_Text = "asset " + std::to_string(value);
        asset->m_Numbers = {value, value + 1, value + 2};
        m_Objects.push_back(asset);
        return asset;
    }

    LoadTestAsset* MakeUnregisteredAsset()
    {
        Object* object = Object::Produce(kLoadTestAssetClassID, 0x7FFFFFF0 - 2 * int32_t(m_Objects.size()), kMemBaseObject,
                                         kCreateObjectUnregistered);
        m_Unregistered.push_back(object);
        return static_cast<LoadTestAsset*>(object);
    }

    // A stripped version-15 file with one raw object of 16 bytes at pathID 1.
    std::vector<uint8_t> StrippedFile(SerializedFileWriter::Settings settings = SerializedFileWriter::Settings())
    {
        // Set here over whatever the caller passed: the positions computed for this file hold only
        // without type trees.
        settings.typeTreesPresent = false;
        SerializedFileWriter writer(settings);
        const uint8_t data[16] = {};
        writer.AddType(kLoadTestAssetClassID, nullptr);
        writer.AddRawObject(1, kLoadTestAssetClassID, kLoadTestAssetClassID, data, sizeof(data));
        return writer.WriteToBuffer();
    }

    // Position of the first object entry's byteStart in StrippedFile's bytes.
    static size_t FirstByteStartPosition()
    {
        // version string, platform, tree flag, type count, type ID, type hash, object count
        size_t offset = std::strlen(GetSerializedFileEngineVersion()) + 1 + 4 + 1 + 4 + 4 + 16 + 4;
        // The object table starts on a 4-byte boundary of the metadata, and an entry has its
        // 64-bit pathID before byteStart, hence the 8 below. With a version string of 5 characters
        // the fields end at 39, the table starts at 40 and byteStart lies 48 bytes behind the
        // header.
        offset = (offset + 3) & ~size_t(3);
        return kSerializedFileHeaderSize + offset + 8;
    }

    TemporaryFolder m_Folder;
    std::vector<SerializedFile*> m_Files;
    std::vector<Object*> m_Objects;
    std::vector<Object*> m_Unregistered;

    // gtest calls TearDown before destroying the fixture, so the files are already released when
    // these copies go.
    ~SerializedFileTest() override
    {
        for (Object* object : m_Unregistered)
            Object::DeleteObject(object);
    }
};

struct FormatCase
{
    uint32_t version;
    bool bigEndian;
};

class SerializedFileRoundTrip : public SerializedFileTest, public testing::WithParamInterface<FormatCase>
{
};

// A suite of its own, so that it can be given version 3, which the round-trip suite leaves out.
class SerializedFileObjectArea : public SerializedFileRoundTrip
{
};

std::string FormatCaseName(const testing::TestParamInfo<FormatCase>& info)
{
    return "Version" + std::to_string(info.param.version) + (info.param.bigEndian ? "BigEndian" : "LittleEndian");
}

// Every version and byte order from `first` on. Version 3 trees carry no
// meta flags, so they cannot describe the aligned data the writer produces:
// only tests that do not read object data take it.
std::vector<FormatCase> AllFormats(uint32_t first = 2, bool withVersion3 = false)
{
    std::vector<FormatCase> cases;
    for (uint32_t version = first; version <= kCurrentSerializeVersion; ++version)
    {
        if (version == 3 && !withVersion3)
            continue;
        cases.push_back(FormatCase{version, false});
        cases.push_back(FormatCase{version, true});
    }
    return cases;
}
} // namespace

// Every version and byte order the writer can produce reads back: the table,
// the trees, the externals and the objects' data.
TEST_P(SerializedFileRoundTrip, ObjectsTypeTreesAndExternalsReadBack)
{
    SerializedFileWriter::Settings settings;
    settings.version = GetParam().version;
    settings.bigEndian = GetParam().bigEndian;
    settings.userString = "user";
    // Files with type trees are read whatever engine wrote them; the odd and
    // even lengths move the object table off and on a 4-byte boundary.
    settings.engineVersion = settings.version % 2 ? "odd" : "even";
    SerializedFileWriter writer(settings);
    // The pathIDs cover a negative, a small and a large number. For the last one the value is 42
    // rather than the pathID, so a mix-up of the two would show.
    ASSERT_TRUE(writer.AddObject(-3, *MakeAsset(-3)));
    ASSERT_TRUE(writer.AddObject(1, *MakeAsset(1)));
    ASSERT_TRUE(writer.AddObject(100000, *MakeAsset(42)));
    writer.AddExternal("Assets/Other.assets");
    FileIdentifier withGUID;
    withGUID.pathName = "sharedassets0.assets";
    withGUID.type = 2;
    withGUID.guid[2] = 7;
    writer.AddExternal(withGUID);

    SerializedFileOpenResult result;
    SerializedFile* file = Open(writer.WriteToBuffer(), result);
    ASSERT_EQ(kSerializedFileRead, result);
    EXPECT_EQ(GetParam().bigEndian, file->IsBigEndian());
    EXPECT_TRUE(file->GetTypeTreesPresent());
    EXPECT_EQ(settings.version, file->GetVersion());

    ASSERT_EQ(3u, file->GetObjects().size());
    EXPECT_EQ(-3, file->GetObjects()[0].first);
    EXPECT_EQ(100000, file->GetHighestPathID());
    EXPECT_EQ(kLoadTestAssetClassID, file->GetClassID(1));
    EXPECT_EQ(-1, file->GetClassID(2));
    std::vector<int64_t> pathIDs;
    file->GetAllFileIDs(pathIDs);
    EXPECT_EQ((std::vector<int64_t>{-3, 1, 100000}), pathIDs);

    ASSERT_EQ(2u, file->GetExternalReferences().size());
    EXPECT_EQ("Assets/Other.assets", file->GetExternalReferences()[0].pathName);
    EXPECT_EQ("sharedassets0.assets", file->GetExternalReferences()[1].pathName);
    if (settings.version >= 5)
    {
        EXPECT_EQ(2, file->GetExternalReferences()[1].type);
        EXPECT_EQ(7u, file->GetExternalReferences()[1].guid[2]);
    }

    TypeTree running;
    GenerateObjectTypeTree(*MakeAsset(0), running, 0);
    const SerializedTypeRecord& record = file->GetTypeRecord(kLoadTestAssetClassID);
    ASSERT_NE(nullptr, record.tree);
    EXPECT_TRUE(TypeTreesEqual(running.Root(), record.tree->Root()));

    for (int64_t pathID : pathIDs)
    {
        LoadTestAsset* copy = MakeUnregisteredAsset();
        const TypeTree* tree = nullptr;
        // Starts as true although false is expected, so the check below passes only if ReadObject
        // has written the answer.
        bool changed = true;
        file->ReadObject(pathID, false, true, &tree, &changed, *copy);
        const int32_t value = pathID == 100000 ? 42 : int32_t(pathID);
        EXPECT_EQ(value, copy->m_Value);
        EXPECT_EQ(0.5f * float(value), copy->m_Scale);
        EXPECT_EQ("asset " + std::to_string(value), copy->m_Text);
        EXPECT_EQ((std::vector<int32_t>{value, value + 1, value + 2}), copy->m_Numbers);
        EXPECT_TRUE(copy->IsPersistent());
        // The stored layout equals the running one: the streamed read.
        EXPECT_FALSE(changed);
        // A read with equal layouts does not reset the object; the converting read further down
        // resets it once.
        EXPECT_EQ(0, copy->m_ResetCount);
        EXPECT_EQ(record.tree.get(), tree);
    }
}

namespace
{
// LoadTestAsset as an older build stored it: the value narrower, the scale in
// double precision, a field since removed, and no reference.
struct OlderAssetLayout
{
    // The values are chosen to show conversion errors: -2 widened without its sign would become
    // 65534, and 2.5 is exact in both double and float, so it survives the narrowing unchanged.
    int16_t m_Value = -2;
    double m_Scale = 2.5;
    int32_t m_Removed = 99;
    std::string m_Text = "older";
    std::vector<int32_t> m_Numbers = {4, 5};
    static const char* GetTypeString() { return "LoadTestAsset"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Value);
        TRANSFER(m_Scale);
        TRANSFER(m_Removed);
        TRANSFER(m_Text);
        // Goes into the tree as a mark and into the bytes as padding. Version 3 trees hold no such
        // mark, so data of this layout is not read back in that version.
        transfer.Align();
        TRANSFER(m_Numbers);
    }
};

// Bytes of a 32-bit value in the file's byte order.
void PutInFileOrder32(std::vector<uint8_t>& bytes, size_t position, uint32_t value, bool bigEndian)
{
    if (bigEndian)
        PutBigEndian32(bytes, position, value);
    else
        PutLittleEndian32(bytes, position, value);
}

// Fields of the object table follow the file's byte order, unlike the header words.
uint32_t GetInFileOrder32(const std::vector<uint8_t>& bytes, size_t position, bool bigEndian)
{
    if (bigEndian)
        return GetBigEndian32(bytes, position);
    uint32_t value;
    std::memcpy(&value, &bytes[position], 4);
    return value;
}

// A pathID whose bytes occur nowhere else in the test files.
const int64_t kMarkerPathID = 0x5A5A5A5A;

// Position of the byteStart field of the marker object's table entry.
size_t MarkerByteStartPosition(const std::vector<uint8_t>& bytes, const FormatCase& format)
{
    // Four equal bytes look the same in both byte orders, so one search serves both. If nothing is
    // found, the position equals the size of the file and the check reports it.
    const uint8_t marker[4] = {0x5A, 0x5A, 0x5A, 0x5A};
    const size_t found = size_t(std::search(bytes.begin(), bytes.end(), marker, marker + 4) - bytes.begin());
    EXPECT_LT(found, bytes.size());
    // A 32-bit pathID is just the marker, so byteStart follows 4 bytes on. A 64-bit one is 00 00
    // 00 00 5A 5A 5A 5A in big-endian, again 4 on from the marker, and 5A 5A 5A 5A 00 00 00 00 in
    // little-endian, 8 on.
    if (!SerializedFileLayout::HasWidePathIDs(format.version))
        return found + 4;
    // The 64-bit pathID's high half is zero: before the marker in big-endian.
    return format.bigEndian ? found + 4 : found + 8;
}
} // namespace

// The builder's file read back through the stored type tree: every version's
// tree form and byte order feeds the safe reader, which converts the fields
// whose type changed and skips the one removed.
TEST_P(SerializedFileRoundTrip, OlderLayoutTakesTheSafeReadWithConversions)
{
    SerializedFileWriter::Settings settings;
    settings.version = GetParam().version;
    settings.bigEndian = GetParam().bigEndian;
    SerializedFileWriter writer(settings);
    OlderAssetLayout older;
    const TypeTree tree = TreeOf(older);
    // The file stores the older tree under the current class, which makes the stored layout differ
    // from the running one and sends ReadObject through the converting read.
    writer.AddType(kLoadTestAssetClassID, &tree);
    const std::vector<uint8_t> data = BytesOf(older, settings.bigEndian);
    // The persistent manager owns the reader's converters.
    PathNamePersistentManager converters;
    writer.AddRawObject(1, kLoadTestAssetClassID, kLoadTestAssetClassID, data.data(), data.size());
    writer.AddRawObject(2, kLoadTestAssetClassID, kLoadTestAssetClassID, data.data(), data.size());

    SerializedFileOpenResult result;
    SerializedFile* file = Open(writer.WriteToBuffer(), result);
    ASSERT_EQ(kSerializedFileRead, result);
    ReportCapture reports;
    for (int64_t pathID : {1, 2})
    {
        SCOPED_TRACE(pathID);
        LoadTestAsset* copy = MakeUnregisteredAsset();
        copy->m_Text = "before";
        const TypeTree* storedTree = nullptr;
        bool changed = false;
        file->ReadObject(pathID, true, true, &storedTree, &changed, *copy);
        EXPECT_TRUE(changed);
        EXPECT_EQ(file->GetTypeRecord(kLoadTestAssetClassID).tree.get(), storedTree);
        // One reset belongs to this read; m_Reference, for which the file has no data, ends up as
        // 0.
        EXPECT_EQ(1, copy->m_ResetCount);
        EXPECT_EQ(-2, copy->m_Value);
        // Stored as a double: a big-endian file swaps all 8 bytes first.
        EXPECT_EQ(2.5f, copy->m_Scale);
        EXPECT_EQ("older", copy->m_Text);
        EXPECT_EQ((std::vector<int32_t>{4, 5}), copy->m_Numbers);
        EXPECT_EQ(0, copy->m_Reference.GetInstanceID());
    }
    EXPECT_EQ(int32_t(SerializedTypeRecord::kDiffersFromRunningLayout), file->GetTypeRecord(kLoadTestAssetClassID).compareState);
    EXPECT_TRUE(reports.Take().empty());
}

// Every version form bounds an object's bytes by its object area (the file
// before version 9, where the metadata closes the file, the file's end from
// then on): an object ending there opens, one a byte longer or whose start
// wraps around with the data offset refuses the whole file.
TEST_P(SerializedFileObjectArea, ObjectsMustLieInsideIt)
{
    const FormatCase format = GetParam();
    SerializedFileWriter::Settings settings;
    settings.version = format.version;
    settings.bigEndian = format.bigEndian;
    SerializedFileWriter writer(settings);
    // With a tree: a file without one is refused on its version string.
    OlderAssetLayout layout;
    const TypeTree tree = TreeOf(layout);
    writer.AddType(kLoadTestAssetClassID, &tree);
    const uint8_t data[16] = {};
    writer.AddRawObject(kMarkerPathID, kLoadTestAssetClassID, kLoadTestAssetClassID, data, sizeof(data));
    const std::vector<uint8_t> bytes = writer.WriteToBuffer();

    const size_t byteStart = MarkerByteStartPosition(bytes, format);
    // Header words used here: metadata size at 0, file size at 4 and, from version 9 on, data
    // offset at 12. Before version 9 an object's start counts from the beginning of the file, so
    // the data offset is taken as 0.
    const uint32_t fileSize = GetBigEndian32(bytes, 4);
    const uint32_t objectArea = format.version >= 9 ? fileSize : fileSize - GetBigEndian32(bytes, 0);
    const uint32_t dataOffset = format.version >= 9 ? GetBigEndian32(bytes, 12) : 0;
    const uint32_t start = GetInFileOrder32(bytes, byteStart, format.bigEndian);
    // Confirms that the position really is byteStart: the word after it has to be the size of the
    // 16 bytes added. A wrong position would patch unrelated bytes and could fail the open for
    // another reason.
    ASSERT_EQ(uint32_t(sizeof(data)), GetInFileOrder32(bytes, byteStart + 4, format.bigEndian));

    // The allowed size is what remains of the area: with an end of 200, a data offset of 100 and a
    // start of 20 it is 80, and 81 is refused. The wrapping cases look small in 32 bits:
    // 0xFFFFFFF8 plus 16 comes to 8, and the last size brings offset, start and size together to
    // 0x100000001, which wraps to 1.
    const struct
    {
        const char* name;
        uint32_t start;
        uint32_t size;
        SerializedFileOpenResult result;
    } cases[] = {
        {"ending at the area's end", start, objectArea - dataOffset - start, kSerializedFileRead},
        {"one byte longer", start, objectArea - dataOffset - start + 1, kSerializedFileFailed},
        {"start wrapping with the data offset", 0xFFFFFFF8u, 16, kSerializedFileFailed},
        {"size wrapping", start, 0xFFFFFFFFu - dataOffset - start + 2, kSerializedFileFailed},
    };
    ReportCapture reports;
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<uint8_t> patched = bytes;
        PutInFileOrder32(patched, byteStart, test.start, format.bigEndian);
        PutInFileOrder32(patched, byteStart + 4, test.size, format.bigEndian);
        SerializedFileOpenResult result;
        SerializedFile* file = Open(patched, result);
        EXPECT_EQ(test.result, result);
        if (result == kSerializedFileRead)
        {
            EXPECT_EQ(test.size, file->FindEntry(kMarkerPathID)->byteSize);
        }
        SerializedFileOpenResult embedded;
        EXPECT_TRUE(OpensWithinItsBytes(patched, embedded));
        EXPECT_EQ(test.result, embedded);
        EXPECT_TRUE(reports.Take().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(AllVersions, SerializedFileRoundTrip, testing::ValuesIn(AllFormats()), FormatCaseName);
// Takes version 3 as well, because this suite opens files without reading object data.
INSTANTIATE_TEST_SUITE_P(AllVersions, SerializedFileObjectArea, testing::ValuesIn(AllFormats(2, true)), FormatCaseName);

namespace
{
struct RefusalCase
{
    const char* name;
    std::function<std::vector<uint8_t>(SerializedFileTest&)> makeFile;
    // Not only refusals: two stripped files are expected to open, as the counterparts of those
    // refused on their version string.
    SerializedFileOpenResult result;
    // Empty: no message at all.
    std::string message;
};
} // namespace

// Makes two protected helpers public, since the lambdas below are not members of the fixture. They
// cast the base reference they get to this class, which holds because the test passes itself.
class SerializedFileRefusal : public SerializedFileTest
{
public:
    using SerializedFileTest::FirstByteStartPosition;
    using SerializedFileTest::StrippedFile;
};

// Every refusal of the header and metadata checks, with its message. None of
// them reads outside the file.
TEST_F(SerializedFileRefusal, BadFilesAreRefusedWithTheirMessage)
{
    auto withTrees = [](SerializedFileTest&)
    {
        SerializedFileWriter writer;
        LoadTestAsset* asset = static_cast<LoadTestAsset*>(Object::Produce(kLoadTestAssetClassID));
        writer.AddObject(1, *asset);
        DeleteObjectUnderLock(asset);
        return writer.WriteToBuffer();
    };
    auto stripped = [](SerializedFileTest& test) { return static_cast<SerializedFileRefusal&>(test).StrippedFile(); };
    auto truncated = [=](size_t keep)
    {
        return [=](SerializedFileTest& test)
        {
            std::vector<uint8_t> bytes = withTrees(test);
            // Removes at least one byte: a length below the file's is kept as it is, and any other
            // becomes the size minus 1. So SIZE_MAX means one byte short whatever the file's size.
            bytes.resize(keep < bytes.size() ? keep : bytes.size() - 1);
            return bytes;
        };
    };
    auto patched = [=](std::function<void(std::vector<uint8_t>&)> patch)
    {
        return [=](SerializedFileTest& test)
        {
            std::vector<uint8_t> bytes = withTrees(test);
            patch(bytes);
            return bytes;
        };
    };
    // For patches in the object table: the positions are computed for a file without type trees,
    // and a stored tree would move that table.
    auto patchedStripped = [=](std::function<void(std::vector<uint8_t>&)> patch)
    {
        return [=](SerializedFileTest& test)
        {
            std::vector<uint8_t> bytes = stripped(test);
            patch(bytes);
            return bytes;
        };
    };
    auto oldVersion = [](SerializedFileTest&)
    {
        SerializedFileWriter::Settings settings;
        // Before version 9 the metadata lies at the end of the file, so its size also decides
        // where it begins. Cases below set that size to zero and to more than the file.
        settings.version = 8;
        SerializedFileWriter writer(settings);
        const uint8_t data[8] = {};
        writer.AddRawObject(1, kLoadTestAssetClassID, kLoadTestAssetClassID, data, sizeof(data));
        return writer.WriteToBuffer();
    };
    auto withSettings = [](std::function<void(SerializedFileWriter::Settings&)> change)
    {
        return [=](SerializedFileTest& test)
        {
            SerializedFileWriter::Settings settings;
            change(settings);
            return static_cast<SerializedFileRefusal&>(test).StrippedFile(settings);
        };
    };
    const size_t byteStart = FirstByteStartPosition();
    const size_t objectCount = kSerializedFileHeaderSize + std::strlen(GetSerializedFileEngineVersion()) + 1 + 4 + 1 + 4 + 4 + 16;
    const std::string otherVersion = "9.9.9";

    // Header positions patched below: 0 metadata size, 4 file size, 8 version, 12 data offset, 16
    // endianness; the metadata starts at 20. A metadata size equal to the file size runs 20 bytes
    // past the end, as the header comes first. For stripped files the version string decides: one
    // ending in a line break and 2 opens despite its foreign name, while one ending in a line
    // break and 22 does not.
    const RefusalCase cases[] = {
        {"nineteen bytes", truncated(19), kSerializedFileFailed, ""},
        {"header only", truncated(20), kSerializedFileFailed, ""},
        {"inside the metadata", truncated(60), kSerializedFileFailed, ""},
        {"one byte short", truncated(SIZE_MAX), kSerializedFileFailed, ""},
        {"newer version", patched([](std::vector<uint8_t>& b) { PutBigEndian32(b, 8, 16); }), kSerializedFileNewerVersion, ""},
        {"newer version with garbage metadata",
         patched(
             [](std::vector<uint8_t>& b)
             {
                 PutBigEndian32(b, 8, 16);
                 // Overwrites the start of the metadata. The answer must still be the newer
                 // version, so the version word has to be judged before any metadata is parsed.
                 std::memset(&b[20], 0xFF, 16);
             }),
         kSerializedFileNewerVersion, ""},
        {"version 1", patched([](std::vector<uint8_t>& b) { PutBigEndian32(b, 8, 1); }), kSerializedFileFailed, ""},
        {"endianness 2", patched([](std::vector<uint8_t>& b) { b[16] = 2; }), kSerializedFileFailed, ""},
        {"metadata size all ones", patched([](std::vector<uint8_t>& b) { PutBigEndian32(b, 0, 0xFFFFFFFFu); }), kSerializedFileFailed, ""},
        {"metadata past the file", patched([](std::vector<uint8_t>& b) { PutBigEndian32(b, 0, GetBigEndian32(b, 4)); }),
         kSerializedFileFailed, ""},
        {"data offset past the file", patched([](std::vector<uint8_t>& b) { PutBigEndian32(b, 12, GetBigEndian32(b, 4) + 1); }),
         kSerializedFileFailed, ""},
        {"file size past the end", patched([](std::vector<uint8_t>& b) { PutBigEndian32(b, 4, 0xFFFFFFF0u); }), kSerializedFileFailed,
         ""},
        {"corrupt type tree", patched([](std::vector<uint8_t>& b) { b[20 + 6 + 4 + 1 + 4 + 4 + 16 + 3] = 0x7F; }),
         kSerializedFileFailed, ""},
        {"object one byte past the file",
         patchedStripped(
             [=](std::vector<uint8_t>& b)
             {
                 const uint32_t dataOffset = GetBigEndian32(b, 12);
                 uint32_t start;
                 std::memcpy(&start, &b[byteStart], 4);
                 // Makes data offset, start and size add up to the file size plus 1. In a file of
                 // 500 bytes with data offset 300 and start 0 the size becomes 201, where 200
                 // would fit.
                 PutLittleEndian32(b, byteStart + 4, uint32_t(b.size()) - dataOffset - start + 1);
             }),
         kSerializedFileFailed, ""},
        {"object start wraps with the data offset",
         patchedStripped([=](std::vector<uint8_t>& b) { PutLittleEndian32(b, byteStart, 0xFFFFFFF8u); }), kSerializedFileFailed, ""},
        {"object count larger than the metadata",
         patchedStripped([=](std::vector<uint8_t>& b) { PutLittleEndian32(b, objectCount, 0x7FFFFFFF); }), kSerializedFileFailed,
         ""},
        {"version 8 without metadata", [=](SerializedFileTest& t)
         {
             std::vector<uint8_t> b = oldVersion(t);
             PutBigEndian32(b, 0, 0);
             return b;
         },
         kSerializedFileFailed, ""},
        {"version 8 metadata larger than the file", [=](SerializedFileTest& t)
         {
             std::vector<uint8_t> b = oldVersion(t);
             // The metadata would begin at file size minus metadata size, here -1, which is
             // 0xFFFFFFFF in 32 bits.
             PutBigEndian32(b, 0, GetBigEndian32(b, 4) + 1);
             return b;
         },
         kSerializedFileFailed, ""},
        {"other platform", withSettings([](SerializedFileWriter::Settings& s) { s.targetPlatform = 13; }), kSerializedFileFailed,
         kPlatformMessage},
        {"stripped file of another engine", withSettings([=](SerializedFileWriter::Settings& s) { s.engineVersion = otherVersion; }),
         kSerializedFileFailed, "Invalid serialized file version. File: \"" + m_Folder.Path("file.assets") +
                                    "\". Expected version: " + GetSerializedFileEngineVersion() + ". Actual version: 9.9.9."},
        {"stripped file marked compatible", withSettings([](SerializedFileWriter::Settings& s) { s.engineVersion = "anything\n2"; }),
         kSerializedFileRead, ""},
        {"stripped file of the same engine", withSettings([](SerializedFileWriter::Settings&) {}), kSerializedFileRead, ""},
        {"stripped file marked otherwise", withSettings([](SerializedFileWriter::Settings& s) { s.engineVersion = "x\n22"; }),
         kSerializedFileFailed,
         "Invalid serialized file version. File: \"" + m_Folder.Path("file.assets") +
             "\". Expected version: " + GetSerializedFileEngineVersion() + ". Actual version: x\n22."},
    };

    ReportCapture reports;
    for (const RefusalCase& refusal : cases)
    {
        SCOPED_TRACE(refusal.name);
        const std::vector<uint8_t> bytes = refusal.makeFile(*this);
        SerializedFileOpenResult result;
        Open(bytes, result);
        EXPECT_EQ(refusal.result, result);
        // Taken before the embedded open, so that only the messages of the open from disk are
        // compared.
        const std::vector<std::string> messages = reports.Take();
        if (refusal.message.empty())
            EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
        else
            EXPECT_EQ(std::vector<std::string>{refusal.message}, messages);

        // Embedded in a container, the same bytes give the same answer
        // without a read outside them.
        SerializedFileOpenResult embedded;
        EXPECT_TRUE(OpensWithinItsBytes(bytes, embedded));
        EXPECT_EQ(refusal.result, embedded);
        // Drops what the embedded open reported, so the next case starts with no messages.
        reports.Take();
    }
}

// A file inside a larger one: offsets count from its start, and its end limit
// bounds it.
TEST_F(SerializedFileTest, FileEmbeddedAtAnOffsetReadsWithinItsRange)
{
    SerializedFileWriter writer;
    ASSERT_TRUE(writer.AddObject(5, *MakeAsset(5)));
    const std::vector<uint8_t> inner = writer.WriteToBuffer();
    std::vector<uint8_t> outer(100 + inner.size() + 50, 0xCD);
    std::fill(outer.begin(), outer.begin() + 100, uint8_t(0xAB));
    std::copy(inner.begin(), inner.end(), outer.begin() + 100);
    const std::string path = m_Folder.Path("container");
    ASSERT_TRUE(WriteTestFile(path, outer));

    SerializedFile* file = SerializedFile::Create();
    m_Files.push_back(file);
    // The offset is the file's start in the container, and the end limit is a position in the
    // container too, not a length: 100 plus the file's size.
    ASSERT_EQ(kSerializedFileRead, file->Open(path, ResourceImageGroup(), 7168, 0, 100, int64_t(100 + inner.size())));
    LoadTestAsset* copy = MakeUnregisteredAsset();
    file->ReadObject(5, false, false, nullptr, nullptr, *copy);
    EXPECT_EQ(5, copy->m_Value);
    EXPECT_EQ("asset 5", copy->m_Text);

    // An end limit that cuts the embedded file refuses it.
    SerializedFile* cut = SerializedFile::Create();
    m_Files.push_back(cut);
    // The limit leaves one byte less than the file size given in the header.
    EXPECT_EQ(kSerializedFileFailed, cut->Open(path, ResourceImageGroup(), 7168, 0, 100, int64_t(100 + inner.size() - 1)));
}

// Old files find a behaviour's script from its data; the script reference
// must lie inside the object's bytes.
TEST_F(SerializedFileTest, LegacyScriptExtraction)
{
    struct Case
    {
        const char* name;
        bool stringFirst;
        // Bytes of object data kept (0: all).
        size_t keptBytes;
        SerializedFileOpenResult result;
    };
    // The third case keeps 8 of 12 bytes: m_Enabled and m_FileID remain, and m_PathID, at bytes 8
    // to 11, is cut off.
    const Case cases[] = {
        {"fixed fields before the script", false, 0, kSerializedFileRead},
        {"a string before the script", true, 0, kSerializedFileFailed},
        {"script reference past the object's data", false, 8, kSerializedFileFailed},
    };
    ReportCapture reports;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        for (bool bigEndian : {false, true})
        {
            SerializedFileWriter::Settings settings;
            // No script type is added to the writer in this test, so the reference expected in the
            // file has to come from the behaviours' data.
            settings.version = 10;
            settings.bigEndian = bigEndian;
            SerializedFileWriter writer(settings);
            std::vector<uint8_t> data;
            if (test.stringFirst)
            {
                StringFirstBehaviourLayout layout;
                // File ID 1 is the first external, added further down as the default resources;
                // 12000 is the script's pathID there.
                layout.m_Script = {1, 12000};
                TypeTree tree = TreeOf(layout);
                writer.AddType(ClassID::TrellisBehaviour, &tree);
                data = BytesOf(layout, bigEndian);
            }
            else
            {
                FixedBehaviourLayout layout;
                layout.m_Script = {1, 12000};
                TypeTree tree = TreeOf(layout);
                writer.AddType(ClassID::TrellisBehaviour, &tree);
                data = BytesOf(layout, bigEndian);
            }
            writer.AddRawObject(1, ClassID::TrellisBehaviour, ClassID::TrellisBehaviour, data.data(), data.size());
            // A second behaviour with the same script shares its reference.
            // Cut, it ends the file: its reference would lie past the end.
            if (test.keptBytes != 0)
                data.resize(test.keptBytes);
            // Only this second object is cut, so the first one still holds a whole script
            // reference.
            writer.AddRawObject(2, ClassID::TrellisBehaviour, ClassID::TrellisBehaviour, data.data(), data.size());
            writer.AddExternal("library/velko default resources");

            const std::vector<uint8_t> bytes = writer.WriteToBuffer();
            SerializedFileOpenResult result;
            SerializedFile* file = Open(bytes, result);
            EXPECT_EQ(test.result, result);
            const std::vector<std::string> messages = reports.Take();
            SerializedFileOpenResult embedded;
            EXPECT_TRUE(OpensWithinItsBytes(bytes, embedded));
            EXPECT_EQ(test.result, embedded);
            reports.Take();
            if (test.result != kSerializedFileRead)
            {
                EXPECT_EQ(std::vector<std::string>{"Script extraction failure"}, messages);
                continue;
            }
            EXPECT_TRUE(messages.empty());
            ASSERT_EQ(1u, file->GetScriptTypeReferences().size());
            EXPECT_EQ((ScriptTypeReference{1, 12000}), file->GetScriptTypeReferences()[0]);
            // The default resources' script stands for class 218, without script.
            EXPECT_EQ(ClassID::Terrain, file->GetClassID(1));
            EXPECT_EQ(kNoScriptTypeIndex, file->FindEntry(2)->scriptTypeIndex);
        }
    }
}

// Renumbered classes, and behaviours of the default resources' script.
TEST_F(SerializedFileTest, ClassIDsAreRewritten)
{
    SerializedFileWriter writer;
    const uint8_t data[4] = {};
    const int32_t stored[] = {241, 243, 245, 1012, ClassID::TrellisBehaviour, ClassID::TrellisBehaviour, ClassID::TrellisBehaviour};
    // Objects 1 to 4 have no script; objects 5, 6 and 7 get script type indices 0, 1 and 2, in the
    // order of the AddScriptType calls below. Object 6 thus refers to pathID 12000 in the second
    // external and object 7 to pathID 11999 in the first.
    for (int64_t i = 0; i < 7; ++i)
        writer.AddRawObject(i + 1, stored[i], stored[i], data, sizeof(data), i >= 4 ? uint16_t(i - 4) : uint16_t(kNoScriptTypeIndex));
    writer.AddScriptType(ScriptTypeReference{1, 12000});
    writer.AddScriptType(ScriptTypeReference{2, 12000});
    writer.AddScriptType(ScriptTypeReference{1, 11999});
    writer.AddExternal("Library/Velko Default Resources");
    FileIdentifier byGUID;
    byGUID.pathName = "elsewhere";
    // This external has a foreign path, so it can count as the default resources only by its GUID;
    // object 6 becomes a terrain through it.
    byGUID.guid[2] = 14;
    writer.AddExternal(byGUID);

    SerializedFileOpenResult result;
    SerializedFile* file = Open(writer.WriteToBuffer(), result);
    ASSERT_EQ(kSerializedFileRead, result);
    EXPECT_EQ(240, file->GetClassID(1));
    EXPECT_EQ(273, file->GetClassID(2));
    EXPECT_EQ(272, file->GetClassID(3));
    EXPECT_EQ(1011, file->GetClassID(4));
    // The path is compared exactly: another spelling keeps the behaviour.
    EXPECT_EQ(ClassID::TrellisBehaviour, file->GetClassID(5));
    EXPECT_EQ(ClassID::Terrain, file->GetClassID(6));
    // Neither the first external's path nor pathID 11999 fits, so the behaviour and its script
    // reference stay.
    EXPECT_EQ(ClassID::TrellisBehaviour, file->GetClassID(7));

    int32_t classID;
    ScriptTypeReference script;
    MemLabelIdentifier label;
    ASSERT_TRUE(file->GetProduceData(7, classID, script, label));
    EXPECT_EQ((ScriptTypeReference{1, 11999}), script);
    EXPECT_EQ(kMemBaseObject, label);
    ASSERT_TRUE(file->GetProduceData(6, classID, script, label));
    // A rewritten behaviour has lost its script, and GetProduceData answers with file ID -1 and
    // pathID 0.
    EXPECT_EQ((ScriptTypeReference{-1, 0}), script);
}

// The streamed reader reports data it did not consume; the object keeps
// what was read.
TEST_F(SerializedFileTest, LayoutMismatchIsReportedWithBothLengths)
{
    for (bool bigEndian : {false, true})
    {
        SerializedFileWriter::Settings settings;
        settings.bigEndian = bigEndian;
        SerializedFileWriter writer(settings);
        LoadTestAsset* source = MakeAsset(9);
        TypeTree tree;
        GenerateObjectTypeTree(*source, tree, 0);
        // The stored tree is the running one, so the layouts match and the streamed reader is
        // used.
        writer.AddType(kLoadTestAssetClassID, &tree);
        dynamic_array<uint8_t> data;
        ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*source), data,
                                        kReadWriteFromSerializedFile | (bigEndian ? kSwapEndianess : 0u)));
        std::vector<uint8_t> longer(data.begin(), data.end());
        // Four bytes more than the layout describes: the reader stops after data.size() bytes, and
        // the message names that length and the longer one.
        longer.resize(longer.size() + 4, 0);
        writer.AddRawObject(1, kLoadTestAssetClassID, kLoadTestAssetClassID, longer.data(), longer.size());

        SerializedFileOpenResult result;
        SerializedFile* file = Open(writer.WriteToBuffer(), result);
        ASSERT_EQ(kSerializedFileRead, result);
        ReportCapture reports;
        LoadTestAsset* copy = MakeUnregisteredAsset();
        file->ReadObject(1, true, true, nullptr, nullptr, *copy);
        EXPECT_EQ(9, copy->m_Value);
        const std::string expected = "Mismatched serialization in the builtin class 'LoadTestAsset'. (Read " + std::to_string(data.size()) +
                                     " bytes but expected " + std::to_string(longer.size()) + " bytes)";
        EXPECT_EQ(std::vector<std::string>{expected}, reports.Take());
    }
}

// Objects of the built-in resource files come back with every hide flag set.
TEST_F(SerializedFileTest, BuiltinResourceObjectsAreHidden)
{
    SerializedFileWriter::Settings settings;
    // Without type trees and with a foreign engine string an ordinary file would be refused; the
    // option passed to Open makes the difference.
    settings.typeTreesPresent = false;
    settings.engineVersion = "another engine";
    SerializedFileWriter writer(settings);
    ASSERT_TRUE(writer.AddObject(1, *MakeAsset(3)));

    SerializedFileOpenResult result;
    SerializedFile* file = Open(writer.WriteToBuffer(), result, "builtin", kSerializedFileIsBuiltinResources);
    // Built-in resources are never refused on their version string.
    ASSERT_EQ(kSerializedFileRead, result);
    LoadTestAsset* copy = MakeUnregisteredAsset();
    file->ReadObject(1, true, true, nullptr, nullptr, *copy);
    EXPECT_EQ(3, copy->m_Value);
    EXPECT_EQ(63, copy->GetHideFlags());
}

TEST(TypeTreePathTest, FindsNodesByDottedPath)
{
    FixedBehaviourLayout layout;
    const TypeTree tree = TreeOf(layout);
    const TypeTreeIterator pathID = FindTypeTreeNodeByPath(tree.Root(), "m_Script.m_PathID");
    ASSERT_FALSE(pathID.IsNull());
    EXPECT_STREQ("m_PathID", pathID.Name());
    // Each part between dots has to equal a node's whole name: m_Path and m_Scrip are only
    // beginnings of existing names and find nothing.
    EXPECT_TRUE(FindTypeTreeNodeByPath(tree.Root(), "m_Script.m_Path").IsNull());
    EXPECT_TRUE(FindTypeTreeNodeByPath(tree.Root(), "m_Scrip").IsNull());
    EXPECT_FALSE(FindTypeTreeNodeByPath(tree.Root(), "m_Enabled").IsNull());
}

// A stored type tree without nodes has no root: the file is refused when its
// type table is read, before any object of that type could be read by it.
TEST_F(SerializedFileTest, TypeTreeWithoutNodesIsRefused)
{
    const uint8_t data[16] = {};
    const TypeTree empty;
    SerializedFileWriter writer;
    // A tree without nodes is not the same as the nullptr passed for a stripped type: here the
    // file claims to have trees, but this one has nothing in it.
    writer.AddType(kLoadTestAssetClassID, &empty);
    writer.AddRawObject(1, kLoadTestAssetClassID, kLoadTestAssetClassID, data, sizeof(data));

    SerializedFileOpenResult result;
    SerializedFile* file = Open(writer.WriteToBuffer(), result);
    EXPECT_EQ(kSerializedFileFailed, result);
    EXPECT_STREQ("has a damaged table of its types and objects", file->GetOpenFailure());
    SerializedFileOpenResult embedded;
    EXPECT_TRUE(OpensWithinItsBytes(writer.WriteToBuffer(), embedded));
    EXPECT_EQ(kSerializedFileFailed, embedded);
}
