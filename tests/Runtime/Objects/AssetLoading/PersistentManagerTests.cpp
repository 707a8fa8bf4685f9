/*
 * Tests the manager that maps (file, pathID) pairs to instance IDs and loads objects from
 * serialized files through it. A fixture installs a fresh manager for each of its tests, and the
 * tests mostly write small files into a temporary folder, then load them back by dereferencing an
 * ID or by the threaded calls. Threaded loads run in two stages: a read that leaves objects queued
 * and invisible, then an integration that registers and wakes them. IDs come from one running
 * counter, so the order in which a test first names its pairs decides their numbers, and several
 * expectations depend on that order. The manager is global state, as are the recorded awake
 * events, so setup and teardown have to reset both between tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/SerializedFile.h"
#include "Runtime/Objects/AssetLoading/Writer/SerializedFileWriter.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "tests/Runtime/Objects/AssetLoading/AssetLoadingTestSupport.h"
#include "tests/Runtime/Objects/AssetLoading/LoadingTestFixture.h"

namespace
{
// An earlier layout of LoadTestAsset: other value types, a field since
// removed, and no text or reference.
template <class Value> struct OldAssetLayout
{
    // The stored type of this field follows the template argument, so OldAssetLayout<int16_t>
    // gives a file whose m_Value has to be converted on reading.
    Value m_Value{};
    double m_Scale = 0;
    int32_t m_Removed = 0;
    std::vector<int32_t> m_Numbers;
    // The root keeps the type name of the current asset although the fields differ, so the stored
    // tree is matched against LoadTestAsset.
    static const char* GetTypeString() { return "LoadTestAsset"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The order of these lines is the order of the stored bytes. The type tree and the data
        // are both produced through this method, so the two cannot disagree about the layout.
        TRANSFER(m_Value);
        TRANSFER(m_Scale);
        TRANSFER(m_Removed);
        TRANSFER(m_Numbers);
    }
};

// One manager installed for the object model per test; every object it
// loaded is destroyed afterwards.
class PersistentManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The event record outlives a single test, so it starts empty here.
        LoadEvents::Clear();
        m_Manager = new PathNamePersistentManager();
        SetPersistentManager(m_Manager);
    }

    void TearDown() override
    {
        // The objects go first, while the manager is still installed. The global pointer is then
        // cleared before the manager is deleted, so it never refers to a deleted manager.
        DeleteObjectsOfClasses({kLoadTestAssetClassID, kLoadTestManagerClassID, kLoadTestComponentClassID, kLoadTestDereferencingClassID});
        SetPersistentManager(nullptr);
        delete m_Manager;
    }

    // Makes an asset with a text derived from its value, so MakeAsset(20) has "value 20" and a
    // test can check a number and a string from one argument. The reference is set by ID only, so
    // its target need not be loaded or even written yet. The default of 0 means no reference.
    LoadTestAsset* MakeAsset(int32_t value, int32_t reference = 0)
    {
        LoadTestAsset* asset = static_cast<LoadTestAsset*>(Object::Produce(kLoadTestAssetClassID));
        asset->m_Value = value;
        asset->m_Text = "value " + std::to_string(value);
        asset->m_Reference.SetInstanceID(reference);
        return asset;
    }

    // Writes the objects into the file at `path`; references inside them
    // become (file ID, pathID) against it and its externals are listed.
    void WriteFile(const std::string& path, const std::map<int64_t, Object*>& objects,
                   SerializedFileWriter::Settings settings = SerializedFileWriter::Settings())
    {
        WriteTestObjects(*m_Manager, path, objects, settings);
    }

    // Gives the ID of the pair and hands out a new one if the pair is not known yet. The file does
    // not have to exist, which lets a test fix the IDs before it writes the files that use them.
    int32_t IDOf(const std::string& path, int64_t pathID) { return m_Manager->GetInstanceIDFromPathAndFileID(path, pathID); }

    // Goes through a reference, so an object that is not in memory is loaded by the call. The cast
    // is unchecked: T has to match the stored class, and null passes through for an object that
    // cannot be had.
    template <class T> T* Load(int32_t instanceID) { return static_cast<T*>(PPtr<Object>::FromInstanceID(instanceID).Get()); }

    TemporaryFolder m_Folder;
    PathNamePersistentManager* m_Manager = nullptr;
};
} // namespace

// Path names are compared without regard to case, and the first spelling is the one kept. With
// false as the second argument an unknown name is only looked up and gives -1, without being
// added.
TEST_F(PersistentManagerTest, PathsDifferingInCaseShareOneFileIndex)
{
    const int32_t index = m_Manager->InsertPathName("Assets/Level1.assets", true);
    EXPECT_EQ(index, m_Manager->InsertPathName("assets/LEVEL1.ASSETS", true));
    EXPECT_EQ("Assets/Level1.assets", m_Manager->PathIDToPathName(index));
    EXPECT_EQ(-1, m_Manager->InsertPathName("Assets/Level2.assets", false));
    FileIdentifier identifier;
    identifier.pathName = "ASSETS/level1.assets";
    // The identifier has a guid the known entry was not given, yet it still finds that entry by
    // its path. Passing false makes sure that the index is a match and not a new entry.
    identifier.guid[0] = 5;
    EXPECT_EQ(index, m_Manager->InsertFileIdentifier(identifier, false));
}

// Each (file, pathID) pair keeps one positive even ID; the IDs step by 2.
TEST_F(PersistentManagerTest, InstanceIDsAreStableForFileAndPathID)
{
    // With the first ID called f, the pairs below take f, f + 2 for pathID -7 and f + 4 for the
    // second file. The repeated lookups in between must not use up a number, or the later sums
    // would be off.
    const int32_t first = IDOf("a.assets", 1);
    EXPECT_GT(first, 0);
    EXPECT_EQ(0, first % 2);
    EXPECT_EQ(first, IDOf("a.assets", 1));
    EXPECT_EQ(first, IDOf("A.ASSETS", 1));
    EXPECT_EQ(first + 2, IDOf("a.assets", -7));
    EXPECT_EQ(first + 4, IDOf("b.assets", 1));
    EXPECT_EQ(first + 2, IDOf("a.assets", -7));

    int32_t fileIndex;
    int64_t pathID;
    ASSERT_TRUE(m_Manager->InstanceIDToSerializedObjectIdentifier(first + 2, fileIndex, pathID));
    EXPECT_EQ(m_Manager->InsertPathName("a.assets", false), fileIndex);
    EXPECT_EQ(-7, pathID);
    // f + 6 is the next free number and has not been handed out, so the lookup fails and sets the
    // file index to -1.
    EXPECT_FALSE(m_Manager->InstanceIDToSerializedObjectIdentifier(first + 6, fileIndex, pathID));
    EXPECT_EQ(-1, fileIndex);

    // A forgotten pair gets a new ID when it is named again.
    m_Manager->MakeObjectUnpersistent(first, kKeepInFileObjectList);
    // The counter moves on instead of giving the old number again: f, f + 2 and f + 4 were used,
    // so the same pair now gets f + 6.
    EXPECT_EQ(first + 6, IDOf("a.assets", 1));
}

// The suggestion moves the counter to 10000, and since IDs step by 2 the next two pairs get 10002
// and 10004.
TEST_F(PersistentManagerTest, FirstIDAfterTheSuggestedHighestIs10002)
{
    m_Manager->SuggestHighestInstanceID();
    EXPECT_EQ(10002, IDOf("a.assets", 1));
    EXPECT_EQ(10004, IDOf("a.assets", 2));
}

// Objects load on dereference, with their references resolved across files.
TEST_F(PersistentManagerTest, LoadsObjectsAndReferencesAcrossFiles)
{
    const std::string pathA = m_Folder.Path("a.assets");
    const std::string pathB = m_Folder.Path("b.assets");
    // Both IDs are taken before either file is written because the assets below need them as
    // reference values. An ID stays with its pair, so the later loads find the same numbers.
    const int32_t idB7 = IDOf(pathB, 7);
    const int32_t idA1 = IDOf(pathA, 1);
    WriteFile(pathB, {{7, MakeAsset(70)}});
    WriteFile(pathA, {{1, MakeAsset(10, idB7)}, {2, MakeAsset(20, idA1)}});

    // Only object 2 of the first file is dereferenced here. Its reference is then compared by ID,
    // which loads nothing, and the Get calls further down load the chain one object at a time: a2,
    // a1, b7.
    LoadTestAsset* a2 = Load<LoadTestAsset>(IDOf(pathA, 2));
    ASSERT_NE(nullptr, a2);
    EXPECT_EQ(20, a2->m_Value);
    EXPECT_EQ("value 20", a2->m_Text);
    EXPECT_EQ(idA1, a2->m_Reference.GetInstanceID());
    EXPECT_TRUE(a2->IsPersistent());
    // A load wakes the object once on the main thread, with the loaded-from-file mode, and once in
    // its threaded part.
    EXPECT_EQ(std::vector<int>{kAwakeLoadedFromFile}, a2->m_AwakeModes);
    EXPECT_EQ(1, a2->m_ThreadedAwakeCount);
    EXPECT_EQ(a2, Object::IDToPointer(IDOf(pathA, 2)));

    LoadTestAsset* a1 = static_cast<LoadTestAsset*>(a2->m_Reference.Get());
    ASSERT_NE(nullptr, a1);
    EXPECT_EQ(10, a1->m_Value);
    EXPECT_EQ(idB7, a1->m_Reference.GetInstanceID());
    LoadTestAsset* b7 = static_cast<LoadTestAsset*>(a1->m_Reference.Get());
    ASSERT_NE(nullptr, b7);
    EXPECT_EQ(70, b7->m_Value);

    // The file also refers to itself, from object 2 to object 1, but only the other file is listed
    // as referenced.
    EXPECT_EQ(std::vector<std::string>{pathB}, m_Manager->GetReferencedPaths(m_Manager->InsertPathName(pathA, false)));
    EXPECT_EQ(kLoadTestAssetClassID, m_Manager->GetSerializedClassID(idA1));
    // Asking for an ID of pathID 3 succeeds although the file stores no such object, so the
    // missing object only shows as class -1.
    EXPECT_EQ(-1, m_Manager->GetSerializedClassID(IDOf(pathA, 3)));
    EXPECT_EQ("", m_Manager->GetLoadError(pathA));
    std::vector<int64_t> pathIDs;
    m_Manager->GetAllFileIDs(pathA, pathIDs);
    EXPECT_EQ((std::vector<int64_t>{1, 2}), pathIDs);
}

// A reference naming a file the reading file does not list resolves to none.
TEST_F(PersistentManagerTest, ReferenceToAnUnlistedFileResolvesToNone)
{
    const std::string pathA = m_Folder.Path("a.assets");
    const std::string pathB = m_Folder.Path("b.assets");
    SerializedFileWriter writer;
    // While a write file is active, references are stored as a file ID and a pathID relative to
    // that file. It has to be set before the object is written to the buffer, and -1 ends it again
    // below.
    m_Manager->SetActiveWriteFile(m_Manager->InsertPathName(pathA, true));
    LoadTestAsset* source = MakeAsset(1, IDOf(pathB, 3));
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*source), data, kReadWriteFromSerializedFile));
    // The file is put together by hand from a tree and raw bytes, since the stored reference has
    // to be altered between writing the object and writing the file.
    TypeTree tree;
    GenerateObjectTypeTree(*source, tree, 0);
    DeleteObjectUnderLock(source);
    m_Manager->SetActiveWriteFile(-1);
    // The reference is the last 12 bytes: file ID 1 becomes 2.
    int32_t fileID;
    // The 12 bytes are a 4-byte file ID followed by an 8-byte pathID. They are copied out and back
    // because their place in the buffer need not be aligned for an int32_t.
    std::memcpy(&fileID, &data[data.size() - 12], 4);
    ASSERT_EQ(1, fileID);
    fileID = 2;
    std::memcpy(&data[data.size() - 12], &fileID, 4);
    writer.AddType(kLoadTestAssetClassID, &tree);
    writer.AddRawObject(1, kLoadTestAssetClassID, kLoadTestAssetClassID, data.data(), data.size());
    // This is the only external, which makes file ID 1 valid and file ID 2 one past the end of the
    // list.
    writer.AddExternal(pathB);
    ASSERT_TRUE(writer.WriteToFile(pathA));

    LoadTestAsset* loaded = Load<LoadTestAsset>(IDOf(pathA, 1));
    ASSERT_NE(nullptr, loaded);
    // The bad reference does not fail the load: the object's other data is still read and only the
    // reference becomes 0.
    EXPECT_EQ(1, loaded->m_Value);
    EXPECT_EQ(0, loaded->m_Reference.GetInstanceID());
}

// A missing file gives no error text, while a file that is there but refused gives one. A newer
// version has a message of its own, and other damage falls under the general one.
TEST_F(PersistentManagerTest, LoadErrorTexts)
{
    const std::string good = m_Folder.Path("good.assets");
    const std::string newer = m_Folder.Path("newer.assets");
    const std::string corrupt = m_Folder.Path("corrupt.assets");
    WriteFile(good, {{1, MakeAsset(1)}});
    std::vector<uint8_t> bytes = SerializedFileWriter().WriteToBuffer();
    // Byte 11 is the low byte of the version in the header. The reader accepts 15, so 16 is the
    // smallest value that counts as newer.
    bytes[11] = 16;
    ASSERT_TRUE(WriteTestFile(newer, bytes));
    // The version is put back first, so that the byte order flag at offset 16 is the only thing
    // wrong with the second file. Otherwise the version message would come up for both.
    bytes[11] = 15;
    bytes[16] = 7;
    ASSERT_TRUE(WriteTestFile(corrupt, bytes));

    EXPECT_EQ("", m_Manager->GetLoadError(good));
    EXPECT_EQ("", m_Manager->GetLoadError(m_Folder.Path("missing.assets")));
    EXPECT_EQ("Failed to load '" + newer + "' because its serialized file version is higher than what this version of Velko supports.",
              m_Manager->GetLoadError(newer));
    EXPECT_EQ("Unknown error occurred while loading '" + corrupt + "'.", m_Manager->GetLoadError(corrupt));
    // Objects of a refused file are unavailable, without a message.
    ReportCapture reports;
    EXPECT_EQ(nullptr, Load<Object>(IDOf(newer, 1)));
    EXPECT_TRUE(reports.Take().empty());
}

// What is wrong with a file that is there and cannot be read, for a message
// that names it: a kind of damage each. A file that loaded, or is missing,
// has none.
TEST_F(PersistentManagerTest, LoadFailuresSayWhatIsWrongWithTheFile)
{
    const std::string source = m_Folder.Path("source.assets");
    WriteFile(source, {{1, MakeAsset(1)}});
    std::ifstream file(source, std::ios::binary);
    const std::vector<uint8_t> good((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The cases below cut the bytes and patch them at fixed offsets up to 16 without checking, so
    // the source file has to be long enough for that.
    ASSERT_GT(good.size(), 40u);
    // Works on a copy, so each case has only its own damage and the good bytes stay usable for the
    // next one.
    auto with = [&good](std::initializer_list<std::pair<size_t, uint8_t>> bytes)
    {
        std::vector<uint8_t> damaged = good;
        for (const auto& [at, value] : bytes)
            damaged[at] = value;
        return damaged;
    };
    // The name of a case is also its file name, so names have to differ. Twelve bytes are too few
    // for a header because it still has the byte order flag at offset 16. Version 16 counts as
    // newer, but version 1 is reported as header damage, so an old version gets no text of its
    // own.
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string failure;
    } cases[] = {
        {"good", good, ""},
        {"empty", {}, "is empty"},
        {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 12), "is shorter than a serialized file's header"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 8), "is cut short: its header counts more bytes than the file has"},
        {"newer", with({{11, 16}}), "is of a newer serialized file version than this player reads"},
        {"refused version", with({{11, 1}}), "has a damaged header"},
        {"byte order", with({{16, 7}}), "has a damaged header"},
        // The metadata's size says 1: its types and objects end at once.
        {"metadata", with({{0, 0}, {1, 0}, {2, 0}, {3, 1}}), "has a damaged table of its types and objects"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        const std::string path = m_Folder.Path(std::string(test.name) + ".assets");
        ASSERT_TRUE(WriteTestFile(path, test.bytes));
        EXPECT_EQ(test.failure, m_Manager->GetLoadFailure(path));
        // The two calls word the problem differently but have to agree on whether there is one.
        EXPECT_EQ(test.failure.empty(), m_Manager->GetLoadError(path).empty());
    }
    EXPECT_EQ("", m_Manager->GetLoadFailure(m_Folder.Path("missing.assets")));
}

// A destroyed object stays unavailable, and keeps its file open, until the
// file is unloaded with its destroyed list.
TEST_F(PersistentManagerTest, DestroyedObjectsStayUnavailableUntilTheirFileIsUnloaded)
{
    const std::string pathA = m_Folder.Path("a.assets");
    const std::string pathB = m_Folder.Path("b.assets");
    WriteFile(pathA, {{1, MakeAsset(1)}, {2, MakeAsset(2)}});
    WriteFile(pathB, {{1, MakeAsset(3)}});
    ASSERT_NE(nullptr, Load<LoadTestAsset>(IDOf(pathB, 1)));
    LoadTestAsset* a1 = Load<LoadTestAsset>(IDOf(pathA, 1));
    ASSERT_NE(nullptr, a1);

    // Only object 1 is destroyed. The neighbour in the same file stays available, and the list of
    // the file's pathIDs then leaves out the destroyed one, giving {2}.
    ObjectDestroyAndUnregister(a1);
    EXPECT_FALSE(m_Manager->IsObjectAvailable(IDOf(pathA, 1)));
    EXPECT_EQ(nullptr, Load<LoadTestAsset>(IDOf(pathA, 1)));
    EXPECT_TRUE(m_Manager->IsObjectAvailable(IDOf(pathA, 2)));
    std::vector<int64_t> pathIDs;
    m_Manager->GetAllFileIDs(pathA, pathIDs);
    EXPECT_EQ(std::vector<int64_t>{2}, pathIDs);

    ReportCapture reports;
    // Two files are open. The second has a loaded object but no destroyed one, so it is closed,
    // while the first is kept for its destroyed object. That gives the one unloaded and the one
    // remaining in the message.
    m_Manager->UnloadNonDirtyStreams();
    EXPECT_EQ(std::vector<std::string>{"Unloading 1 Unused Serialized files (Serialized files now loaded: 1)\n"}, reports.TakeConsole());
    EXPECT_TRUE(m_Manager->IsStreamLoaded(pathA));
    EXPECT_FALSE(m_Manager->IsStreamLoaded(pathB));

    // With false the stream is closed but the record of destroyed objects is kept, so object 1 is
    // still unavailable afterwards.
    m_Manager->UnloadStream(pathA, false);
    EXPECT_FALSE(m_Manager->IsObjectAvailable(IDOf(pathA, 1)));
    // The result does not matter here. Asking for the other object opens the file again, so the
    // next unload has a loaded stream to work on, this time dropping the destroyed record as well.
    m_Manager->IsObjectAvailable(IDOf(pathA, 2));
    m_Manager->UnloadStream(pathA, true);
    EXPECT_TRUE(m_Manager->IsObjectAvailable(IDOf(pathA, 1)));
}

// A serialized file can be read from inside a larger container under a name of its own. The name
// then works like a path in ID lookups, and loading it twice is refused with a message.
TEST_F(PersistentManagerTest, ExternalStreamsLoadOnce)
{
    const std::string inner = m_Folder.Path("inner.assets");
    WriteFile(inner, {{1, MakeAsset(5)}});
    std::string bytes;
    ASSERT_TRUE(ReadStringFromFile(&bytes, inner.c_str()));
    const std::string container = m_Folder.Path("container");
    // The 64 filler bytes put the serialized file at offset 64, the offset passed to the load
    // below. Reading from the start of the container would meet the filler instead of a header.
    const std::string padded = std::string(64, 'x') + bytes;
    ASSERT_TRUE(WriteBytesToFile(padded.data(), padded.size(), container.c_str()));

    ReportCapture reports;
    ASSERT_TRUE(m_Manager->LoadExternalStream("stream/inner.assets", container, 0, 64, int64_t(padded.size())));
    EXPECT_TRUE(m_Manager->IsFileLoaded("stream/inner.assets"));
    // The name differs from the loaded one only in case, so it counts as the same stream and the
    // call returns false.
    EXPECT_FALSE(m_Manager->LoadExternalStream("STREAM/inner.assets", container, 0, 64, -1));
    EXPECT_EQ(std::vector<std::string>{"Tryng to load a stream which is already loaded."}, reports.Take());

    LoadTestAsset* loaded = Load<LoadTestAsset>(IDOf("stream/inner.assets", 1));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(5, loaded->m_Value);
    // External streams survive the unloading of unused files.
    m_Manager->UnloadNonDirtyStreams();
    EXPECT_TRUE(m_Manager->IsStreamLoaded("stream/inner.assets"));
    // An explicit unload does remove the stream, and then the name is no longer known as a loaded
    // file either.
    m_Manager->UnloadStream("stream/inner.assets", true);
    EXPECT_FALSE(m_Manager->IsFileLoaded("stream/inner.assets"));
    EXPECT_FALSE(m_Manager->IsStreamLoaded("stream/inner.assets"));
}

// Fields whose stored type differs are converted by the registered
// converters; missing fields keep their defaults, removed ones are skipped.
TEST_F(PersistentManagerTest, SafeReadConvertsChangedFieldTypes)
{
    struct Case
    {
        const char* name;
        // Writes the old object into the given writer. It is a function and not finished bytes
        // because each case is written twice, once in each byte order.
        std::function<void(SerializedFileWriter&, bool)> add;
        int32_t expectedValue;
        // The stored double and the float it reads as.
        float expectedScale = 2.5f;
    };
    // The type of the argument picks the stored type: layout(int16_t(-2)) uses
    // OldAssetLayout<int16_t>. The returned function keeps copies of both arguments, as it runs
    // long after this call has ended.
    auto layout = [](auto value, double scale = 2.5)
    {
        return [=](SerializedFileWriter& writer, bool bigEndian)
        {
            OldAssetLayout<decltype(value)> old;
            old.m_Value = value;
            old.m_Scale = scale;
            // The current asset has no field for this value. If it were not skipped by its full
            // size, the numbers stored after it would be read from the wrong place.
            old.m_Removed = 99;
            old.m_Numbers = {4, 5};
            TypeTree tree;
            GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
            generate.TransferRoot(old, "LoadTestAsset");
            dynamic_array<uint8_t> data;
            // The byte order of the data has to match the writer's setting, since the raw bytes
            // are added to the file as they are.
            WriteObjectToBuffer(old, data, bigEndian ? uint32_t(kSwapEndianess) : 0u);
            writer.AddType(kLoadTestAssetClassID, &tree);
            writer.AddRawObject(1, kLoadTestAssetClassID, kLoadTestAssetClassID, data.data(), data.size());
        };
    };
    // For the low bits, 0x100000005 is 2^32 + 5, and dropping the upper 32 bits leaves 5. For the
    // last case, neighbouring floats near the largest one are 2^104 apart. Adding 2^102 stays
    // below half that step, so the double rounds back to the largest float and not to infinity.
    const Case cases[] = {
        {"SInt16 to int", layout(int16_t(-2)), -2},
        {"SInt8 to int", layout(int8_t(-1)), -1},
        {"UInt8 to int", layout(uint8_t(255)), 255},
        {"UInt64 to int keeps the low bits", layout(uint64_t(0x100000005ull)), 5},
        // No converter from SInt64: the field keeps its value.
        {"SInt64 to int", layout(int64_t(7)), 0},
        // Doubles beyond the float range read as infinities of their sign.
        {"a huge double", layout(int32_t(1), 1e300), 1, std::numeric_limits<float>::infinity()},
        {"a huge negative double", layout(int32_t(1), -1e300), 1, -std::numeric_limits<float>::infinity()},
        {"just past the largest float", layout(int32_t(1), double(std::numeric_limits<float>::max()) + 0x1p102), 1,
         std::numeric_limits<float>::max()},
    };

    for (const Case& test : cases)
    {
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(std::string(test.name) + (bigEndian ? " big-endian" : ""));
            // The suffix gives each byte order its own file. With a shared path the second round
            // would get the object already loaded in the first and test nothing.
            const std::string path = m_Folder.Path(std::string(test.name) + (bigEndian ? "B" : "L"));
            SerializedFileWriter::Settings settings;
            settings.bigEndian = bigEndian;
            SerializedFileWriter writer(settings);
            test.add(writer, bigEndian);
            ASSERT_TRUE(writer.WriteToFile(path));

            LoadTestAsset* loaded = Load<LoadTestAsset>(IDOf(path, 1));
            ASSERT_NE(nullptr, loaded);
            EXPECT_EQ(test.expectedValue, loaded->m_Value);
            // Stored as a double, swapped as 8 bytes in a big-endian file.
            EXPECT_EQ(test.expectedScale, loaded->m_Scale);
            EXPECT_EQ((std::vector<int32_t>{4, 5}), loaded->m_Numbers);
            // The old layout has no text, so the field is left at its default.
            EXPECT_EQ("", loaded->m_Text);
            EXPECT_EQ(1, loaded->m_ResetCount);
        }
    }
}

// This uses no fixture because it creates and removes the global manager itself. The conversions
// are registered with the manager and must be gone after the cleanup, together with both ways of
// reaching it.
TEST(PersistentManagerLifetimeTest, ManagerOwnsTheTypeConversions)
{
    InitPersistentManager();
    ASSERT_NE(nullptr, GetPersistentManager());
    EXPECT_EQ(GetPersistentManager(), GetPersistentManagerPtr());
    // The 74 standard converters and the byte copy of "bool" -> "bool".
    EXPECT_EQ(75u, GetTypeConversionCount());
    EXPECT_NE(nullptr, FindTypeConversion("double", "float"));
    EXPECT_NE(nullptr, FindTypeConversion("bool", "bool"));
    // The lack of this converter is what makes a stored SInt64 leave an int field at its default
    // in the conversion test above.
    EXPECT_EQ(nullptr, FindTypeConversion("SInt64", "int"));
    CleanupPersistentManager();
    EXPECT_EQ(nullptr, GetPersistentManager());
    EXPECT_EQ(nullptr, GetPersistentManagerPtr());
    EXPECT_EQ(0u, GetTypeConversionCount());
}

// A read asks for an object without reading it; the remaining-objects pass
// reads it, and integration makes it visible.
TEST_F(PersistentManagerTest, ReadObjectQueuesAnUnreadObject)
{
    const std::string path = m_Folder.Path("a.assets");
    WriteFile(path, {{1, MakeAsset(11)}});
    const int32_t id = IDOf(path, 1);

    // The object exists but still has its default value 0, not the stored 11. The ordinary lookup
    // does not find it yet, while the manager and the locked lookup do.
    LoadTestAsset* queued = static_cast<LoadTestAsset*>(m_Manager->ReadObject(id));
    ASSERT_NE(nullptr, queued);
    EXPECT_EQ(0, queued->m_Value);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ(queued, m_Manager->FindProducedObject(id));
    EXPECT_EQ(queued, Object::IDToPointerLocked(id, 1));

    // The lock is held to the end of the test, over both the reading and the integration.
    PersistentManagerAutoLock lock(*m_Manager);
    m_Manager->LoadRemainingQueuedObjects();
    EXPECT_EQ(11, queued->m_Value);
    EXPECT_EQ(1, queued->m_ThreadedAwakeCount);
    // Reading runs only the threaded part of waking. The main-thread part waits for the
    // integration below.
    EXPECT_TRUE(queued->m_AwakeModes.empty());

    m_Manager->IntegrateAllQueuedObjects();
    EXPECT_EQ(queued, Object::IDToPointer(id));
    EXPECT_EQ(std::vector<int>{kAwakeLoadedFromFile}, queued->m_AwakeModes);
    EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
}

// Scene loads number the file's objects from a preallocated range; once the
// load is over those IDs no longer map back to the file.
TEST_F(PersistentManagerTest, WholeFileLoadWithPreallocatedIDs)
{
    const std::string path = m_Folder.Path("level0");
    WriteFile(path, {{1, MakeAsset(1)}, {2, MakeAsset(2)}, {5, MakeAsset(5)}});
    // Naming a pair just before the load fixes the counter, so the start of the preallocated range
    // can be worked out from this ID.
    const int32_t before = IDOf(m_Folder.Path("other"), 1);

    std::vector<int64_t> pathIDs;
    std::vector<int32_t> ids;
    std::atomic<float> value{0.0f};
    LoadProgress progress;
    progress.progress = &value;
    std::vector<Object*> read;
    progress.userData = &read;
    progress.callback = [](Object* object, void* userData) { static_cast<std::vector<Object*>*>(userData)->push_back(object); };
    // The call returns false on success; the missing file at the end of this test gives true. The
    // read objects stay queued in the manager.
    ASSERT_FALSE(m_Manager->LoadFileCompletelyThreaded(path, pathIDs, ids, -1, true, &progress));
    EXPECT_EQ((std::vector<int64_t>{1, 2, 5}), pathIDs);
    const int32_t rangeStart = before + 2;
    // An object's ID is the range start plus twice its pathID: 1, 2 and 5 give +2, +4 and +10. The
    // unused pathIDs 3 and 4 leave gaps, and the next free ID is +12.
    EXPECT_EQ((std::vector<int32_t>{rangeStart + 2, rangeStart + 4, rangeStart + 10}), ids);
    EXPECT_FLOAT_EQ(3.0f, progress.total);
    EXPECT_FLOAT_EQ(3.0f, progress.done);
    // The published value stops at 0.9 when all three objects are read, although done has reached
    // total.
    EXPECT_FLOAT_EQ(0.9f, value.load());
    EXPECT_EQ(3u, read.size());

    int32_t fileIndex;
    int64_t pathID;
    EXPECT_FALSE(m_Manager->InstanceIDToSerializedObjectIdentifier(ids[0], fileIndex, pathID));
    // The range is used up: the next ID comes after it.
    EXPECT_EQ(rangeStart + 12, IDOf(m_Folder.Path("other"), 2));

    ObjectLoadQueue queue;
    // This moves the queued objects out of the manager, whose own queue is then empty. They stay
    // invisible to ID lookups until the load queue registers them, and they are woken only after
    // that.
    m_Manager->CopyAllQueuedObjectsToLoadQueue(queue);
    EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
    EXPECT_EQ(nullptr, Object::IDToPointer(ids[2]));
    queue.RegisterAll();
    queue.AwakeAllSortedByID();
    LoadTestAsset* five = static_cast<LoadTestAsset*>(Object::IDToPointer(ids[2]));
    ASSERT_NE(nullptr, five);
    EXPECT_EQ(5, five->m_Value);
    // Scene objects are not persistent.
    EXPECT_FALSE(five->IsPersistent());
    EXPECT_EQ(std::vector<int>{kAwakeLoadedFromFile}, five->m_AwakeModes);

    // A missing file cannot be opened.
    EXPECT_TRUE(m_Manager->LoadFileCompletelyThreaded(m_Folder.Path("missing"), pathIDs, ids, -1, false, nullptr));
}

// A scene object's reference to a pathID of its own file that the load does
// not list (below 1 or above the highest listed) must not borrow an ID near
// the range: below it sit the IDs of loaded objects, above it those handed
// out after the load.
TEST_F(PersistentManagerTest, PreallocatedLoadGivesUnlistedPathIDsIDsOfTheirOwn)
{
    // This object gets its ID before the scene is loaded, so it stands for the loaded objects
    // whose IDs lie below the preallocated range.
    const std::string other = m_Folder.Path("other.assets");
    WriteFile(other, {{1, MakeAsset(100)}});
    LoadTestAsset* existing = Load<LoadTestAsset>(IDOf(other, 1));
    ASSERT_NE(nullptr, existing);

    const std::string scene = m_Folder.Path("level0");
    // Object 1 refers to pathID -1 and object 2 to pathID 7, neither of which is stored. Object 3
    // refers to the stored object 2, as the ordinary case to compare with.
    WriteFile(scene, {{1, MakeAsset(1, IDOf(scene, -1))}, {2, MakeAsset(2, IDOf(scene, 7))}, {3, MakeAsset(3, IDOf(scene, 2))}});

    std::vector<int64_t> pathIDs;
    std::vector<int32_t> ids;
    {
        PersistentManagerAutoLock lock(*m_Manager);
        ASSERT_FALSE(m_Manager->LoadFileCompletelyThreaded(scene, pathIDs, ids, -1, true, nullptr));
        ObjectLoadQueue queue;
        m_Manager->CopyAllQueuedObjectsToLoadQueue(queue);
        queue.RegisterAll();
        queue.AwakeAllSortedByID();
    }
    ASSERT_EQ(3u, ids.size());
    // Needs the ID of a registered object, since the pointer is used without a check.
    auto referenceOf = [](int32_t id) { return static_cast<LoadTestAsset*>(Object::IDToPointer(id))->m_Reference.GetInstanceID(); };
    // A listed pathID takes its place in the range.
    EXPECT_EQ(ids[1], referenceOf(ids[2]));

    // The unlisted ones map back to the file and to nothing loaded, now and
    // after more IDs are handed out.
    for (int i = 2; i <= 8; ++i)
        IDOf(other, i);
    // The seven IDs handed out above matter for pathID 7. With a range starting at S, the listed
    // objects have S + 2 to S + 6, and the same sum would give pathID 7 the ID S + 14. The new IDs
    // run past that number, so a borrowed ID would now belong to another file's object.
    const struct
    {
        int32_t reference;
        int64_t pathID;
    } unlisted[] = {{referenceOf(ids[0]), -1}, {referenceOf(ids[1]), 7}};
    for (const auto& entry : unlisted)
    {
        SCOPED_TRACE(entry.pathID);
        EXPECT_NE(0, entry.reference);
        EXPECT_NE(existing->GetInstanceID(), entry.reference);
        int32_t fileIndex;
        int64_t pathID;
        ASSERT_TRUE(m_Manager->InstanceIDToSerializedObjectIdentifier(entry.reference, fileIndex, pathID));
        EXPECT_EQ(m_Manager->InsertPathName(scene, false), fileIndex);
        EXPECT_EQ(entry.pathID, pathID);
        // The ID is valid and names the scene file, but nothing is stored under that pathID, so
        // the load gives null.
        EXPECT_EQ(nullptr, Load<Object>(entry.reference));
    }
}

// An object stored below pathID 1 has no place in the preallocated range: it
// is loaded under an ID of its own, the one references to it resolve to.
TEST_F(PersistentManagerTest, PreallocatedLoadKeepsObjectsBelowPathIDOne)
{
    const std::string scene = m_Folder.Path("level0");
    WriteFile(scene, {{-4, MakeAsset(-4)}, {1, MakeAsset(1, IDOf(scene, -4))}, {2, MakeAsset(2)}});

    std::vector<int64_t> pathIDs;
    std::vector<int32_t> ids;
    PersistentManagerAutoLock lock(*m_Manager);
    ASSERT_FALSE(m_Manager->LoadFileCompletelyThreaded(scene, pathIDs, ids, -1, true, nullptr));
    m_Manager->IntegrateAllQueuedObjects();
    // The pathIDs come in ascending order and ids runs parallel to them, so ids[0] belongs to
    // pathID -4.
    ASSERT_EQ((std::vector<int64_t>{-4, 1, 2}), pathIDs);
    for (int32_t id : ids)
        EXPECT_NE(0, id);
    LoadTestAsset* below = static_cast<LoadTestAsset*>(Object::IDToPointer(ids[0]));
    ASSERT_NE(nullptr, below);
    EXPECT_EQ(-4, below->m_Value);
    EXPECT_FALSE(below->IsPersistent());
    LoadTestAsset* referring = static_cast<LoadTestAsset*>(Object::IDToPointer(ids[1]));
    ASSERT_NE(nullptr, referring);
    // Comparing pointers shows that the object was loaded under the same ID its references resolve
    // to. Two different IDs would leave this reference without its target.
    EXPECT_EQ(below, referring->m_Reference.Get());
}

// A pathID too large for the range (one past what 32-bit IDs can number, or
// near the 64-bit limit, as a hostile file has it) loads every object under
// an ID of its own.
TEST_F(PersistentManagerTest, PreallocatedLoadOfPathIDsBeyondTheIDRangeGivesIDsOfTheirOwn)
{
    // IDs grow by twice the pathID. The first value is 2^30, which doubles to 2^31, one more than
    // a 32-bit ID can be. The second is 2^62, which doubles to 2^63 and overflows 64 bits too. The
    // third overflows as soon as 1 is added.
    const int64_t tooLarge[] = {int64_t(INT32_MAX) / 2 + 1, INT64_MAX / 2 + 1, INT64_MAX};
    for (size_t i = 0; i < std::size(tooLarge); ++i)
    {
        SCOPED_TRACE(tooLarge[i]);
        const std::string scene = m_Folder.Path("level" + std::to_string(i));
        WriteFile(scene, {{1, MakeAsset(1)}, {tooLarge[i], MakeAsset(2)}});

        std::vector<int64_t> pathIDs;
        std::vector<int32_t> ids;
        PersistentManagerAutoLock lock(*m_Manager);
        ASSERT_FALSE(m_Manager->LoadFileCompletelyThreaded(scene, pathIDs, ids, -1, true, nullptr));
        m_Manager->IntegrateAllQueuedObjects();
        ASSERT_EQ((std::vector<int64_t>{1, tooLarge[i]}), pathIDs);
        for (size_t k = 0; k < ids.size(); ++k)
        {
            LoadTestAsset* loaded = static_cast<LoadTestAsset*>(Object::IDToPointer(ids[k]));
            ASSERT_NE(nullptr, loaded);
            // The objects were written with the values 1 and 2 in pathID order, so the position in
            // ids tells which value to expect.
            EXPECT_EQ(int(k) + 1, loaded->m_Value);
        }
    }
}

// A loaded object is neither read nor woken again, and an ID of 0 is passed over. Both still count
// as progress, so that done can reach the number of IDs asked for.
TEST_F(PersistentManagerTest, ThreadedLoadSkipsLoadedObjectsButCountsThem)
{
    const std::string path = m_Folder.Path("a.assets");
    WriteFile(path, {{1, MakeAsset(1)}, {2, MakeAsset(2)}});
    LoadTestAsset* first = Load<LoadTestAsset>(IDOf(path, 1));
    ASSERT_NE(nullptr, first);

    const int32_t ids[] = {IDOf(path, 1), 0, IDOf(path, 2)};
    LoadProgress progress;
    // Here the caller sets the total, as the call is given a plain list of IDs. The load of a
    // whole file fills it in itself.
    progress.total = 3.0f;
    int callbacks = 0;
    progress.userData = &callbacks;
    progress.callback = [](Object*, void* userData) { ++*static_cast<int*>(userData); };
    PersistentManagerAutoLock lock(*m_Manager);
    m_Manager->LoadObjectsThreaded(ids, 3, &progress);
    EXPECT_FLOAT_EQ(3.0f, progress.done);
    // Of the three IDs only the last needs reading, so the callback runs once and one object is
    // queued, while done is 3.
    EXPECT_EQ(1, callbacks);
    EXPECT_EQ(1, first->m_ThreadedAwakeCount);
    EXPECT_EQ(1u, m_Manager->GetActivationQueueSize());
    m_Manager->IntegrateAllQueuedObjects();
    LoadTestAsset* second = static_cast<LoadTestAsset*>(Object::IDToPointer(IDOf(path, 2)));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2, second->m_Value);
}

// Dereferencing while an object is being read gives null and a message.
TEST_F(PersistentManagerTest, DereferenceDuringARead)
{
    const std::string path = m_Folder.Path("a.assets");
    LoadTestDereferencing* source = static_cast<LoadTestDereferencing*>(Object::Produce(kLoadTestDereferencingClassID));
    // The target is a real object in the same file, so the null seen during the read comes from
    // the moment of the dereference and not from a missing object.
    source->m_Reference.SetInstanceID(IDOf(path, 2));
    WriteFile(path, {{1, source}, {2, MakeAsset(2)}});

    ReportCapture reports;
    LoadTestDereferencing* loaded = Load<LoadTestDereferencing>(IDOf(path, 1));
    ASSERT_NE(nullptr, loaded);
    // The flag shows that the dereference did take place during the read. Without it, a null
    // result alone could also mean that it was never tried.
    EXPECT_TRUE(loaded->m_Dereferenced);
    EXPECT_EQ(nullptr, loaded->m_FoundDuringRead);
    EXPECT_EQ(std::vector<std::string>{"Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors "
                                       "of script classes may not load objects either: move such loads to OnEnable. See stacktrace.)"},
              reports.Take());
    // After the read the reference loads normally.
    LoadTestAsset* target = static_cast<LoadTestAsset*>(loaded->m_Reference.Get());
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(2, target->m_Value);
}

// Integration wakes managers first, then assets in instance-ID order (not
// file order), then components.
TEST_F(PersistentManagerTest, IntegrationWakesObjectsInClassGroupOrder)
{
    const std::string path = m_Folder.Path("a.assets");
    LoadTestManager* manager = static_cast<LoadTestManager*>(Object::Produce(kLoadTestManagerClassID));
    manager->m_Setting = 3;
    LoadTestComponent* component = static_cast<LoadTestComponent*>(Object::Produce(kLoadTestComponentClassID));
    component->m_Weight = 4;
    // The order of these four calls sets the IDs: component lowest, then asset 9, the manager and
    // asset 2. Waking by ID alone would put the component first, and file order would put asset 2
    // before asset 9, so the expected order can only come from grouping by class and then sorting
    // by ID.
    const int32_t idComponent = IDOf(path, 1);
    const int32_t idAsset9 = IDOf(path, 9);
    const int32_t idManager = IDOf(path, 3);
    const int32_t idAsset2 = IDOf(path, 2);
    WriteFile(path, {{1, component}, {2, MakeAsset(2)}, {3, manager}, {9, MakeAsset(9)}});

    // Drops what was recorded while the source objects were made and written, so that only the
    // load counts.
    LoadEvents::Clear();
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> ids;
    PersistentManagerAutoLock lock(*m_Manager);
    ASSERT_FALSE(m_Manager->LoadFileCompletelyThreaded(path, pathIDs, ids, -1, false, nullptr));
    EXPECT_TRUE(LoadEvents::AwakeOrder().empty());
    m_Manager->IntegrateAllQueuedObjects();
    // The expected order below holds only if asset 9 has the lower ID, so this is checked first.
    ASSERT_LT(idAsset9, idAsset2);
    EXPECT_EQ((std::vector<int32_t>{idManager, idAsset9, idAsset2, idComponent}), LoadEvents::AwakeOrder());
    EXPECT_EQ(3, static_cast<LoadTestManager*>(Object::IDToPointer(idManager))->m_Setting);
    EXPECT_EQ(4, static_cast<LoadTestComponent*>(Object::IDToPointer(idComponent))->m_Weight);
}

// The loading thread reads a whole file while the main thread integrates
// each object as soon as its threaded part is done.
TEST_F(PersistentManagerTest, LoadingThreadAndMainThreadIntegration)
{
    const std::string path = m_Folder.Path("a.assets");
    std::map<int64_t, Object*> objects;
    std::vector<int32_t> ids;
    for (int64_t pathID = 1; pathID <= 40; ++pathID)
    {
        objects[pathID] = MakeAsset(int32_t(pathID) * 10);
        // The IDs are taken before the thread starts, so the main thread knows what to ask for
        // while the file is still being read.
        ids.push_back(IDOf(path, pathID));
    }
    WriteFile(path, objects);

    std::atomic<bool> done{false};
    std::thread loader(
        [&]()
        {
            std::vector<int64_t> pathIDs;
            std::vector<int32_t> loadedIDs;
            LoadProgress progress;
            m_Manager->LoadFileCompletelyThreaded(path, pathIDs, loadedIDs, -1, false, &progress);
            done.store(true);
        });

    std::vector<bool> integrated(ids.size(), false);
    size_t remaining = ids.size();
    while (remaining > 0)
    {
        for (size_t i = 0; i < ids.size(); ++i)
        {
            // The order of the two tests matters: the lock is tried only for an object that still
            // needs finishing. Each lock taken here is followed by one FinishQueuedObject call and
            // by no unlock in this loop, so a lock taken for a finished object would have no such
            // call.
            if (integrated[i] || !m_Manager->TryLockIntegration())
                continue;
            // Null means that the object is not ready yet. It is left unmarked and tried again on
            // the next round.
            if (m_Manager->FinishQueuedObject(ids[i]) != nullptr)
            {
                integrated[i] = true;
                --remaining;
            }
        }
        // The flag is set after the load has returned, so from here on the remaining objects are
        // all queued. That is why the pass below can wait for the lock and treat null as a
        // failure.
        if (remaining > 0 && done.load())
        {
            // Whatever is left is finished: integrate it in one pass.
            for (size_t i = 0; i < ids.size(); ++i)
            {
                if (integrated[i])
                    continue;
                m_Manager->LockIntegration();
                ASSERT_NE(nullptr, m_Manager->FinishQueuedObject(ids[i]));
                integrated[i] = true;
                --remaining;
            }
        }
        std::this_thread::yield();
    }
    loader.join();

    for (size_t i = 0; i < ids.size(); ++i)
    {
        LoadTestAsset* asset = static_cast<LoadTestAsset*>(Object::IDToPointer(ids[i]));
        ASSERT_NE(nullptr, asset);
        // Index 0 holds pathID 1, which was written with the value 10, so the expected value is (i
        // + 1) * 10.
        EXPECT_EQ(int32_t(i + 1) * 10, asset->m_Value);
        // One entry and a threaded count of 1 show that no object was integrated or woken twice by
        // the two passes.
        EXPECT_EQ(std::vector<int>{kAwakeLoadedFromFile}, asset->m_AwakeModes);
        EXPECT_EQ(1, asset->m_ThreadedAwakeCount);
    }
    EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
}

// A reload reads the stored data into the existing object and wakes it again, so pointers to it
// stay valid. It is refused, each time with its own message, for an object that never belonged to
// a file and for one whose file does not store it.
TEST_F(PersistentManagerTest, ReloadFromDiskRestoresStoredData)
{
    const std::string path = m_Folder.Path("a.assets");
    WriteFile(path, {{1, MakeAsset(8)}});
    LoadTestAsset* loaded = Load<LoadTestAsset>(IDOf(path, 1));
    ASSERT_NE(nullptr, loaded);
    loaded->m_Value = 100;
    ASSERT_TRUE(m_Manager->ReloadFromDisk(*loaded));
    EXPECT_EQ(8, loaded->m_Value);
    // The first entry comes from the load and the second from the reload.
    EXPECT_EQ((std::vector<int>{kAwakeLoadedFromFile, kAwakeLoadedFromFile}), loaded->m_AwakeModes);

    ReportCapture reports;
    LoadTestAsset* runtime = MakeAsset(1);
    EXPECT_FALSE(m_Manager->ReloadFromDisk(*runtime));
    EXPECT_EQ(std::vector<std::string>{"Trying to reload asset from disk that is not stored on disk"}, reports.Take());
    const int32_t missing = IDOf(path, 4);
    // The object is made under an ID that maps to pathID 4 of the file. It therefore gets past the
    // first check, and fails only because the file stores nothing there.
    LoadTestAsset* notStored = static_cast<LoadTestAsset*>(Object::Produce(kLoadTestAssetClassID, missing));
    ASSERT_NE(nullptr, notStored);
    EXPECT_FALSE(m_Manager->ReloadFromDisk(*notStored));
    EXPECT_EQ(std::vector<std::string>{"Trying to reload asset but can't find object on disk"}, reports.Take());
}

// The built-in resources, opened through a path remap, come back hidden;
// a stripped file of theirs is never refused on its version.
TEST_F(PersistentManagerTest, BuiltinResourcesThroughAPathRemap)
{
    const std::string actual = m_Folder.Path("builtin.bytes");
    SerializedFileWriter::Settings settings;
    // Without type trees, data can normally be read only by an engine with the same layout. The
    // differing version text is there to show that these resources are accepted all the same.
    settings.typeTreesPresent = false;
    settings.engineVersion = "an older engine";
    WriteFile(actual, {{1, MakeAsset(6)}}, settings);
    m_Manager->SetPathRemap("Library/Velko Default Resources", actual);
    // An existing entry is kept.
    m_Manager->SetPathRemap("library/velko default resources", m_Folder.Path("elsewhere"));

    // The name is in lower case while the remap was set in mixed case, so the lookup ignores case.
    // It also shows that the second remap was dropped, since nothing was written at the path that
    // one names.
    LoadTestAsset* loaded = Load<LoadTestAsset>(IDOf("library/velko default resources", 1));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(6, loaded->m_Value);
    EXPECT_EQ(63, loaded->GetHideFlags());

    // Removing the remap leaves the name at its own (missing) path.
    m_Manager->SetPathRemap("library/velko default resources", "");
    // The file is still open from the load above. It has to be unloaded, or the next question
    // would be answered from the open stream and not from the name's own path.
    m_Manager->UnloadStream("library/velko default resources", false);
    EXPECT_FALSE(m_Manager->IsObjectAvailable(IDOf("library/velko default resources", 1)));
}
