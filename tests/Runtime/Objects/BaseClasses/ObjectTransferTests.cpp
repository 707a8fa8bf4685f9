/*
 * Sends test objects through the different transfers: binary write and read, type tree generation,
 * reading by type tree, ID remapping, reference collection and copying. Most calls go through an
 * Object pointer or reference, so the virtual VirtualRedirectTransfer has to find the fields of
 * the real class. The fixture remembers what a test produced and deletes it at the end, so source,
 * target and copy stay alive for the checks on references.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ObjectTransferUtility.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTree.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"

namespace
{
// Produces test objects and deletes them afterwards.
class ObjectTransferTest : public testing::Test
{
protected:
    // Keeps the instance ID rather than the pointer; TearDown looks the object up again by it.
    template <class T> T* Make()
    {
        T* object = ProduceTest<T>();
        m_Owned.push_back(object->GetInstanceID());
        return object;
    }
    // Runs even when a failed ASSERT has left the test body early, so the objects do not leak into
    // later tests.
    void TearDown() override
    {
        for (int32_t id : m_Owned)
            DeleteObjectUnderLock(Object::IDToPointerLocked(id, 1));
    }
    std::vector<int32_t> m_Owned;
};

// Gives the same answer to each call and records the ID and flags it was asked with, in call
// order.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    explicit RecordingFunctor(int32_t answer) : m_Answer(answer) {}
    int32_t GenerateID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        calls.emplace_back(instanceID, uint32_t(metaFlags));
        return m_Answer;
    }
    std::vector<std::pair<int32_t, uint32_t>> calls;

private:
    int32_t m_Answer;
};
} // namespace

TEST_F(ObjectTransferTest, StreamedRoundTripThroughTheSlotsInBothByteOrders)
{
    TestAsset* source = Make<TestAsset>();
    TestAsset* target = Make<TestAsset>();
    // Four different bytes make the byte order visible: the buffer starts with 04 without the swap
    // flag and with 01 when it is set.
    source->m_Value = 0x01020304;
    source->m_Reference = PPtr<EditorExtension>(target);
    source->m_Owner = target;

    for (bool bigEndian : {false, true})
    {
        dynamic_array<uint8_t> bytes;
        Object& object = *source;
        ASSERT_TRUE(WriteObjectToBuffer(object, bytes, bigEndian ? uint32_t(kSwapEndianess) : 0u));
        // 4 bytes for m_Value and 12 for each of the two references, 28 in all.
        ASSERT_EQ(4u + 12u + 12u, bytes.size());
        EXPECT_EQ(bigEndian ? 0x01 : 0x04, bytes[0]);

        TestAsset* copy = Make<TestAsset>();
        MemoryCacheReader cacher(bytes);
        if (bigEndian)
        {
            StreamedBinaryRead<true> read(kSwapEndianess, copy->GetMemoryLabel());
            read.GetCachedReader().InitRead(cacher, 0, bytes.size());
            static_cast<Object*>(copy)->VirtualRedirectTransfer(read);
            // The read must end at 28, so it consumed just what was written.
            EXPECT_EQ(bytes.size(), read.GetCachedReader().End());
        }
        else
        {
            EXPECT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
        }
        EXPECT_EQ(0x01020304, copy->m_Value);
        EXPECT_EQ(target, copy->m_Reference.Get());
        EXPECT_EQ(target, copy->m_Owner.Get());
    }
}

TEST_F(ObjectTransferTest, SafeReadThroughTheSlotAcceptsAnyReferenceClass)
{
    TestAsset* source = Make<TestAsset>();
    TestAsset* target = Make<TestAsset>();
    source->m_Value = 77;
    source->m_Reference = PPtr<EditorExtension>(target);

    TypeTree tree;
    // The tree comes from the same transfer slot as the bytes written below, so it describes their
    // layout.
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object*>(source)->VirtualRedirectTransfer(generate);
    // The stored reference names another class than the one asked for now.
    TypeTreeIterator reference = tree.Root().Children().Next();
    // Makes sure that the second child is the reference before it is renamed; a changed field
    // order stops the test here.
    ASSERT_STREQ("m_Reference", reference.Name());
    tree.SetTypeName(reference, "PPtr<Texture2D>");
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*source), bytes, 0));

    TestAsset* copy = Make<TestAsset>();
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, copy->GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object*>(copy)->VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    EXPECT_FALSE(read.HasReadError());
    EXPECT_EQ(77, copy->m_Value);
    EXPECT_EQ(target, copy->m_Reference.Get());
}

TEST_F(ObjectTransferTest, RemappingVisitsReferencesAndObjectPointers)
{
    TestAsset* source = Make<TestAsset>();
    TestAsset* first = Make<TestAsset>();
    TestAsset* replacement = Make<TestAsset>();
    source->m_Reference = PPtr<EditorExtension>(first);
    source->m_Owner = first;

    // The second constructor argument of the first walk is false: the functor is asked, but its
    // answers are not stored.
    RecordingFunctor look(replacement->GetInstanceID());
    RemapPPtrTransfer walk(kNoTransferInstructionFlags, false);
    walk.SetGenerateIDFunctor(&look);
    static_cast<Object*>(source)->VirtualRedirectTransfer(walk);
    // Both fields hold the same ID and are still reported one by one: the plain reference with
    // flags 0, then the owner with 0x10041.
    const std::vector<std::pair<int32_t, uint32_t>> expected = {{first->GetInstanceID(), 0u}, {first->GetInstanceID(), 0x10041u}};
    EXPECT_EQ(expected, look.calls);
    // The functor answered with the replacement, yet the field is unchanged.
    EXPECT_EQ(first, source->m_Owner.Get());

    RecordingFunctor replace(replacement->GetInstanceID());
    // With true, the answers are written back to both fields.
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&replace);
    static_cast<Object*>(source)->VirtualRedirectTransfer(remap);
    EXPECT_EQ(replacement, source->m_Reference.Get());
    EXPECT_EQ(replacement, source->m_Owner.Get());
}

TEST_F(ObjectTransferTest, CollectorFollowsOwnersButNotPlainReferences)
{
    TestAsset* a = Make<TestAsset>();
    TestAsset* b = Make<TestAsset>();
    TestAsset* c = Make<TestAsset>();
    a->m_Owner = b;                            // strong (0x10041)
    b->m_Owner = a;                            // strong, back again
    a->m_Reference = PPtr<EditorExtension>(c); // not strong
    InstanceIDSet ids;
    CollectReferencedIDs(*a, ids);
    // The owners form a cycle, a to b to a, so the walk has to stop at IDs it already holds. The
    // start object is in the set, and c is not, as only a plain reference leads to it.
    EXPECT_EQ((InstanceIDSet{a->GetInstanceID(), b->GetInstanceID()}), ids);
}

TEST_F(ObjectTransferTest, CopyObjectDataCopiesStateAndWakes)
{
    TestAsset* source = Make<TestAsset>();
    TestAsset* other = Make<TestAsset>();
    source->m_Value = 31;
    source->m_Reference = PPtr<EditorExtension>(other);
    TestAsset* destination = Make<TestAsset>();
    CopyObjectData(*source, *destination);
    EXPECT_EQ(31, destination->m_Value);
    EXPECT_EQ(other, destination->m_Reference.Get());
    // The copy wakes the destination once, with the mode for objects made from code.
    EXPECT_EQ(std::vector<int>{kAwakeCreatedFromCode}, destination->m_AwakeModes);

    ReportCapture capture;
    TestSiblingAsset* sibling = Make<TestSiblingAsset>();
    // Differs from the 31 copied before, so that a refused copy that still wrote something would
    // show.
    destination->m_Value = 5;
    CopyObjectData(*source, *sibling);
    CopyObjectData(*sibling, *destination);
    EXPECT_EQ(5, destination->m_Value);
    const std::vector<ReportCapture::Report> reports = capture.Take();
    // One report for each of the two refused copies, one in either direction.
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ("Source and Destination Types do not match", reports[0].message);
}
