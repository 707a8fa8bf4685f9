#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/InMemoryPersistentManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/TypeTree.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"

namespace
{
// Minimal streamed kinds: basic values as their native bytes, one after the
// other, which is all a reference needs.
class ByteWriter : public TransferBase
{
public:
    explicit ByteWriter(uint32_t flags) : TransferBase(flags) {}
    static constexpr bool IsWriting() { return true; }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T> void TransferBasicData(T& data)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }

    std::vector<uint8_t> m_Bytes;
};

class ByteReader : public TransferBase
{
public:
    ByteReader(uint32_t flags, std::vector<uint8_t> bytes) : TransferBase(flags), m_Bytes(std::move(bytes)) {}
    static constexpr bool IsReading() { return true; }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T> void TransferBasicData(T& data)
    {
        std::memcpy(&data, m_Bytes.data() + m_Position, sizeof(T));
        m_Position += sizeof(T);
    }

    size_t m_Position = 0;
    std::vector<uint8_t> m_Bytes;
};

std::vector<uint8_t> LocationBytes(int32_t fileID, int64_t pathID)
{
    std::vector<uint8_t> bytes(12);
    std::memcpy(bytes.data(), &fileID, 4);
    std::memcpy(bytes.data() + 4, &pathID, 8);
    return bytes;
}

template <class Reference> std::vector<uint8_t> WriteReference(Reference reference, uint32_t flags)
{
    ByteWriter writer(flags);
    writer.Transfer(reference, "m_Reference");
    return writer.m_Bytes;
}

template <class Reference> Reference ReadReference(const std::vector<uint8_t>& bytes, uint32_t flags)
{
    ByteReader reader(flags, bytes);
    Reference reference;
    reader.Transfer(reference, "m_Reference");
    EXPECT_EQ(reader.m_Position, 12u);
    return reference;
}

// ---------------------------------------------------------------------------
// Type trees

struct ExpectedTreeNode
{
    const char* type;
    const char* name;
    int depth;
    int32_t byteSize;
    uint32_t metaFlags;
};

std::vector<ExpectedTreeNode> TreeNodesOf(const TypeTree& tree)
{
    std::vector<ExpectedTreeNode> nodes;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        nodes.push_back({it.Type(), it.Name(), it.GetNode().m_Depth, it.GetNode().m_ByteSize, it.GetNode().m_MetaFlag});
    }
    return nodes;
}

void ExpectTreeNodes(const TypeTree& tree, const std::vector<ExpectedTreeNode>& expected)
{
    const std::vector<ExpectedTreeNode> actual = TreeNodesOf(tree);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_STREQ(actual[i].type, expected[i].type) << i;
        EXPECT_STREQ(actual[i].name, expected[i].name) << i;
        EXPECT_EQ(actual[i].depth, expected[i].depth) << i;
        EXPECT_EQ(actual[i].byteSize, expected[i].byteSize) << i;
        EXPECT_EQ(actual[i].metaFlags, expected[i].metaFlags) << i;
    }
}

TEST(ObjectTypeTree, SlotOpensBaseNamedAfterTheClassAroundItsFields)
{
    // The derived class has no template of its own: it runs its base's.
    struct Case
    {
        int32_t classID;
        const char* className;
    };
    for (const Case& c : {Case{kTestAssetClassID, "TestAsset"}, Case{kTestDerivedAssetClassID, "TestDerivedAsset"}})
    {
        Object* object = Object::Produce(c.classID);
        ASSERT_NE(object, nullptr);
        TypeTree tree;
        GenerateTypeTreeTransfer transfer(tree, kNoTransferInstructionFlags, object, int32_t(sizeof(TestAsset)));
        object->VirtualRedirectTransfer(transfer);
        DeleteObjectUnderLock(object);

        // clang-format off
        ExpectTreeNodes(tree, {
            {c.className,              "Base",        0, 28, 0},
            {"int",                    "m_Value",     1, 4,  0},
            {"PPtr<EditorExtension>",  "m_Reference", 1, 12, 0},
            {"int",                    "m_FileID",    2, 4,  0},
            {"SInt64",                 "m_PathID",    2, 8,  0},
            {"PPtr<TestAsset>",        "m_Owner",     1, 12, 0x10041},
            {"int",                    "m_FileID",    2, 4,  0x10041},
            {"SInt64",                 "m_PathID",    2, 8,  0x10041},
        });
        // clang-format on
    }
}

TEST(ObjectTypeTree, ClassWithoutFieldsHasOnlyItsBaseNode)
{
    Object* object = Object::Produce(ClassID::EditorExtension);
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, kNoTransferInstructionFlags, object, int32_t(sizeof(EditorExtension)));
    object->VirtualRedirectTransfer(transfer);
    DeleteObjectUnderLock(object);
    ASSERT_EQ(tree.GetNodeCount(), 1u);
    EXPECT_STREQ(tree.Root().Type(), "EditorExtension");
    EXPECT_STREQ(tree.Root().Name(), "Base");
}

// ---------------------------------------------------------------------------
// In-memory copies: the raw instance ID

TEST(ReferenceTransfer, InMemoryCopyStoresTheInstanceIDAndReadsItBack)
{
    TestAsset* object = ProduceTest<TestAsset>();
    const int32_t id = object->GetInstanceID();

    const std::vector<uint8_t> bytes = WriteReference(PPtr<TestAsset>(object), kNoTransferInstructionFlags);
    EXPECT_EQ(bytes, LocationBytes(id, 0));
    EXPECT_EQ(ReadReference<PPtr<TestAsset>>(bytes, kNoTransferInstructionFlags).GetInstanceID(), id);

    // The immediate form resolves the pointer.
    EXPECT_EQ(WriteReference(ImmediatePtr<TestAsset>(object), kNoTransferInstructionFlags), bytes);
    EXPECT_EQ(ReadReference<ImmediatePtr<TestAsset>>(bytes, kNoTransferInstructionFlags).Get(), object);

    // The path ID of an in-memory copy is read and ignored.
    EXPECT_EQ(ReadReference<PPtr<TestAsset>>(LocationBytes(id, 77), kNoTransferInstructionFlags).GetInstanceID(), id);
    DeleteObjectUnderLock(object);
}

TEST(ReferenceTransfer, WholeObjectRoundTripThroughItsTemplate)
{
    TestAsset* source = ProduceTest<TestAsset>();
    TestAsset* target = ProduceTest<TestAsset>();
    source->m_Value = 5;
    source->m_Reference = PPtr<EditorExtension>(target);
    source->m_Owner = target;

    ByteWriter writer(kNoTransferInstructionFlags);
    source->Transfer(writer);
    EXPECT_EQ(writer.m_Bytes.size(), 4u + 12u + 12u);

    TestAsset* copy = ProduceTest<TestAsset>();
    ByteReader reader(kNoTransferInstructionFlags, writer.m_Bytes);
    copy->Transfer(reader);
    EXPECT_EQ(copy->m_Value, 5);
    EXPECT_EQ(copy->m_Reference.Get(), target);
    EXPECT_EQ(copy->m_Owner.Get(), target);
    for (Object* object : {static_cast<Object*>(source), static_cast<Object*>(target), static_cast<Object*>(copy)})
        DeleteObjectUnderLock(object);
}

// ---------------------------------------------------------------------------
// Serialized files: file locations through the persistent manager

class FileReferenceTransfer : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager = std::make_unique<InMemoryPersistentManager>();
        m_Manager->SetCurrentFile("level0", {"sharedassets0.assets"});
        SetPersistentManager(m_Manager.get());
    }
    void TearDown() override
    {
        m_Manager->IntegrateProducedObjects();
        std::vector<Object*> objects;
        Object::FindObjectsOfTypeCount(ClassID::Object, &objects, false);
        for (Object* object : objects)
        {
            if (object->IsPersistent())
                DeleteObjectUnderLock(object);
        }
        SetPersistentManager(nullptr);
        m_Manager.reset();
    }

    std::unique_ptr<InMemoryPersistentManager> m_Manager;
};

TEST_F(FileReferenceTransfer, WritingStoresFileLocations)
{
    const int32_t local = m_Manager->AddStoredObject("level0", 3, kTestAssetClassID);
    const int32_t external = m_Manager->AddStoredObject("sharedassets0.assets", 9, kTestAssetClassID);
    TestAsset* runTime = ProduceTest<TestAsset>();

    EXPECT_EQ(WriteReference(PPtr<TestAsset>::FromInstanceID(local), kReadWriteFromSerializedFile), LocationBytes(0, 3));
    EXPECT_EQ(WriteReference(PPtr<TestAsset>::FromInstanceID(external), kReadWriteFromSerializedFile), LocationBytes(1, 9));
    // Run-time objects are in no file, and null stays null.
    EXPECT_EQ(WriteReference(PPtr<TestAsset>(runTime), kReadWriteFromSerializedFile), LocationBytes(0, 0));
    EXPECT_EQ(WriteReference(PPtr<TestAsset>(), kReadWriteFromSerializedFile), LocationBytes(0, 0));
    EXPECT_EQ(WriteReference(ImmediatePtr<TestAsset>(runTime), kReadWriteFromSerializedFile), LocationBytes(0, 0));
    DeleteObjectUnderLock(runTime);
}

TEST_F(FileReferenceTransfer, ReadingConvertsLocationsToInstanceIDs)
{
    const int32_t external = m_Manager->AddStoredObject("sharedassets0.assets", 9, kTestAssetClassID);

    EXPECT_EQ(ReadReference<PPtr<TestAsset>>(LocationBytes(1, 9), kReadWriteFromSerializedFile).GetInstanceID(), external);
    EXPECT_EQ(ReadReference<PPtr<TestAsset>>(LocationBytes(0, 0), kReadWriteFromSerializedFile).GetInstanceID(), 0);
    // A file ID the current file does not reference.
    EXPECT_EQ(ReadReference<PPtr<TestAsset>>(LocationBytes(4, 9), kReadWriteFromSerializedFile).GetInstanceID(), 0);
    // An unknown location gets a new positive ID.
    const int32_t fresh = ReadReference<PPtr<TestAsset>>(LocationBytes(0, 50), kReadWriteFromSerializedFile).GetInstanceID();
    EXPECT_GT(fresh, external);
}

TEST_F(FileReferenceTransfer, ImmediateReferencesLoadWhatTheyRead)
{
    const int32_t mainThreadID = m_Manager->AddStoredObject("level0", 21, kTestAssetClassID);
    const int32_t threadedID = m_Manager->AddStoredObject("level0", 22, kTestAssetClassID);

    // Main thread: loaded and registered at once.
    TestAsset* loaded = ReadReference<ImmediatePtr<TestAsset>>(LocationBytes(0, 21), kReadWriteFromSerializedFile).Get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), mainThreadID);
    EXPECT_EQ(Object::IDToPointer(mainThreadID), loaded);

    // Loading thread: read through the manager, integrated later.
    TestAsset* produced =
        ReadReference<ImmediatePtr<TestAsset>>(LocationBytes(0, 22), kReadWriteFromSerializedFile | kThreadedReferenceRead).Get();
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(produced->GetInstanceID(), threadedID);
    EXPECT_EQ(Object::IDToPointer(threadedID), nullptr);
    EXPECT_EQ(m_Manager->FindProducedObject(threadedID), produced);

    // Null reads as null without asking anyone.
    EXPECT_EQ(ReadReference<ImmediatePtr<TestAsset>>(LocationBytes(0, 0), kReadWriteFromSerializedFile).Get(), nullptr);
}

TEST_F(FileReferenceTransfer, ImmediateReferencesRefuseAStoredObjectOfAnotherClass)
{
    // A damaged file whose reference names an object of a sibling class.
    m_Manager->AddStoredObject("level0", 31, kTestSiblingAssetClassID);
    m_Manager->AddStoredObject("level0", 32, kTestSiblingAssetClassID);
    // Each run gets the same stored IDs; the refusal reports once per ID.
    ClearReportMessageOnce();
    ReportCapture capture;
    EXPECT_EQ(ReadReference<ImmediatePtr<TestAsset>>(LocationBytes(0, 31), kReadWriteFromSerializedFile).Get(), nullptr);
    EXPECT_EQ(ReadReference<ImmediatePtr<TestAsset>>(LocationBytes(0, 32), kReadWriteFromSerializedFile | kThreadedReferenceRead).Get(),
              nullptr);
    EXPECT_EQ(capture.Take().size(), 2u);
    // Read as its own class's base, the same object is taken.
    EXPECT_NE(ReadReference<ImmediatePtr<EditorExtension>>(LocationBytes(0, 31), kReadWriteFromSerializedFile).Get(), nullptr);
}

TEST(ReferenceTransfer, WithoutAPersistentManagerFileReferencesAreNull)
{
    TestAsset* object = ProduceTest<TestAsset>();
    EXPECT_EQ(WriteReference(PPtr<TestAsset>(object), kReadWriteFromSerializedFile), LocationBytes(0, 0));
    EXPECT_EQ(ReadReference<PPtr<TestAsset>>(LocationBytes(0, 5), kReadWriteFromSerializedFile).GetInstanceID(), 0);
    DeleteObjectUnderLock(object);
}
} // namespace
