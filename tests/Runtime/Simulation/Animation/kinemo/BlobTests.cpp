/*
 * Checks that animation records linked by offset pointers survive being moved, streamed and
 * copied. Most tests build a record in a chained allocator, write it to a byte buffer and read it
 * into a fresh record, either straight, through the swapping reader, or through a type tree made
 * from an older or uneven layout. Reads and writes may create the records a link points at, so a
 * BlobTransferAllocatorScope has to be open around them, and that allocator must outlive the
 * record. Other tests pin down the allocators' block rules and the flat copy, whose layout is
 * compared offset by offset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/Controller.h"
#include "Runtime/Simulation/Animation/kinemo/Human.h"
#include "Core/Serialize/BlobCopy.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"

namespace BlobTestsFile
{
using namespace kinemo;

namespace
{
// Takes the record by mutable reference because a write is not read-only: a null link is given an
// empty record from the allocator first, as the Human test checks. Flags 0 keep the machine's own
// byte order.
template <class T> dynamic_array<uint8_t> Write(T& record, memory::Allocator& allocator)
{
    // Has to be open before the transfer starts and stay open to its end, since the transfer asks
    // it for memory whenever it meets a null link.
    BlobTransferAllocatorScope scope(&allocator);
    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(record, buffer, 0);
    return buffer;
}

// Whatever the record links to after the read lives in the given allocator, so that one must
// outlast the record. A false result can leave the record partly filled.
template <class T> bool Read(T& record, const dynamic_array<uint8_t>& buffer, memory::Allocator& allocator)
{
    BlobTransferAllocatorScope scope(&allocator);
    return ReadObjectFromBuffer(record, buffer, 0);
}

// Takes a counted array into a fixed one of 24 elements. Its stream form is the one StoredCount
// writes, a count followed by the values, which lets a test store more or fewer than fit.
struct FixedHolder
{
    int32_t m_Values[24];
    static const char* GetTypeString() { return "FixedHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferStaticVector<24>(transfer, m_Values, "m_Values"); }
};

// Reads a record written in the other byte order.
template <class T> bool ReadSwapped(T& record, const dynamic_array<uint8_t>& buffer)
{
    // Opens no allocator scope of its own: the caller must hold one, as the swapped read test
    // does, because reading arrays creates records.
    MemoryCacheReader cacher(buffer);
    StreamedBinaryRead<true> transfer(kSwapEndianess, kMemDefault);
    transfer.GetCachedReader().InitRead(cacher, 0, buffer.size());
    transfer.TransferRoot(record, nullptr);
    const size_t end = transfer.GetCachedReader().End();
    // A read that stops early is a failure too: every byte of the buffer must be used, which
    // catches a field that was skipped or read at the wrong width without raising the error flag.
    return end == buffer.size() && !transfer.HasReadError();
}

// Reads `record` from `stored` as written, through the stored layout's own tree.
template <class Stored, class T> bool ReadThroughTree(Stored& stored, T& record, const char* className, memory::Allocator& allocator)
{
    BlobTransferAllocatorScope scope(&allocator);
    // The tree describes the stored type, not the type being read. The safe reader matches fields
    // against it, so fields that are missing, moved or of an older version can be handled instead
    // of being taken by position.
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, &stored, int32_t(sizeof(stored)));
    // The stored type goes under the class name of the record that will read it, and the same name
    // is used at the read below, so the two layouts meet as one type.
    generate.TransferRoot(stored, className);
    dynamic_array<uint8_t> bytes;
    // Must write the same object the tree was generated from: a layout that depends on a field,
    // such as StateWithTwoCounts and its withLeaves, would otherwise give a tree that does not fit
    // the bytes.
    WriteObjectToBuffer(stored, bytes, 0);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead transfer(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    transfer.TransferRoot(record, className);
    // The end position is not compared with the size as ReadSwapped does; here only the error flag
    // decides.
    transfer.GetCachedReader().End();
    return !transfer.HasReadError();
}

// A state as version 1 stored it: a cycle offset that meant nothing.
struct StateVersion1
{
    uint32_t m_NameID = 0;
    float m_CycleOffset = 0.0f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version travels in the generated tree. It is what tells the current record's read
        // that this cycle offset is to be dropped rather than kept.
        transfer.SetVersion(1);
        TRANSFER(m_NameID);
        TRANSFER(m_CycleOffset);
    }
};

// A blend tree node as version 1 stored it: the thresholds in the node.
struct BlendTreeNodeVersion1
{
    uint32_t m_BlendType = 0;
    BlobArray<uint32_t> m_ChildIndices;
    BlobArray<float> m_ChildThresholdArray;
    uint32_t m_ClipID = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        // The field names have to be those of the stored form, as the tree read finds fields by
        // name; the thresholds' name is the one the conversion looks for in the node itself.
        TRANSFER(m_BlendType);
        TransferBlobArray(transfer, m_ChildIndices, "m_ChildIndices");
        TransferBlobArray(transfer, m_ChildThresholdArray, "m_ChildThresholdArray");
        TRANSFER(m_ClipID);
    }
};

// A state's motion set arrays stored with counts of their own, which a
// sound stream never gives them.
struct StateWithTwoCounts
{
    BlobArray<TransitionConstant> m_TransitionConstantArray;
    BlobArray<int32_t> m_BlendTreeConstantIndexArray;
    BlobArray<LeafInfoConstant> m_LeafInfoArray;
    // Not streamed. When false, the leaf lists are absent from both the tree and the bytes, which
    // differs from an array stored with count 0.
    bool withLeaves = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferBlobArray(transfer, m_TransitionConstantArray, "m_TransitionConstantArray");
        TransferBlobArray(transfer, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
        if (withLeaves)
            TransferBlobArray(transfer, m_LeafInfoArray, "m_LeafInfoArray");
    }
};

// Shares FixedHolder's type string but holds any number of values, so one stream form can be
// written at 10, 24 or 30 elements and read into the fixed array.
struct StoredCount
{
    std::vector<int32_t> m_Values;
    static const char* GetTypeString() { return "FixedHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Values); }
};
} // namespace

TEST(KinemoBlob, OneBlockCopiedByteForByteKeepsEveryLink)
{
    memory::ChainedAllocator allocator(4096);
    // One reserved block must take the root and its arrays together, because the test copies block
    // 0 alone; anything placed in a second block would be left behind.
    allocator.Reserve(1024);
    Skeleton* skeleton = CreateSkeleton(3, 1, allocator);
    for (uint32_t i = 0; i < 3; ++i)
    {
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_ID[i] = 100 + i;
    }
    size_t capacity = 0;
    const uint8_t* block = allocator.GetBlockData(0, &capacity);
    std::vector<uint8_t> copy(block, block + capacity);
    // The root is found again by its distance from the block's start, so the test does not depend
    // on it being the first byte.
    const size_t offset = reinterpret_cast<const uint8_t*>(skeleton) - block;
    // Wipes the original, so a link that still led to the old place would give zeros: the parent
    // of node 2 would read 0 instead of 1, and the ID 0 instead of 101.
    std::memset(const_cast<uint8_t*>(block), 0, capacity);

    const Skeleton* moved = reinterpret_cast<const Skeleton*>(copy.data() + offset);
    ASSERT_EQ(moved->m_Count, 3u);
    EXPECT_EQ(moved->m_Node[2].m_ParentId, 1);
    EXPECT_EQ(moved->m_ID[1], 101u);
    EXPECT_EQ(moved->m_AxesArray->m_Length, 1.0f);
    EXPECT_GE(reinterpret_cast<const uint8_t*>(moved->m_Node.Get()), copy.data());
}

TEST(KinemoBlob, NullnessIsDecidedByTheOffsetAlone)
{
    // Setting null after a real target must clear the link completely: IsNull and Get have to
    // agree, with no trace of the earlier target left.
    OffsetPtr<int32_t> pointer;
    int32_t target = 5;
    pointer.Set(&target);
    EXPECT_EQ(*pointer, 5);
    pointer.Set(nullptr);
    EXPECT_TRUE(pointer.IsNull());
    EXPECT_EQ(pointer.Get(), nullptr);
}

TEST(KinemoBlob, ChainedAllocatorReserveAndOverflow)
{
    memory::ChainedAllocator allocator(4096);
    // A reserve of nothing must not open a block, or the indices used below would be off by one.
    allocator.Reserve(0);
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    allocator.Reserve(1000);
    size_t capacity = 0;
    const uint8_t* block = allocator.GetBlockData(0, &capacity);
    EXPECT_EQ(capacity, 1000u);
    // Both requests fit the 1000 bytes even after alignment: 600 rounds up to 608, and 608 + 300
    // ends at 908.
    const uint8_t* a = static_cast<uint8_t*>(allocator.Allocate(600, 16));
    const uint8_t* b = static_cast<uint8_t*>(allocator.Allocate(300, 16));
    EXPECT_TRUE(a >= block && a + 600 <= block + 1000);
    EXPECT_TRUE(b >= block && b + 300 <= block + 1000);
    // After 908 the next 16 byte boundary is 912, and 912 + 200 = 1112 passes the 1000 bytes, so a
    // second block opens. It gets the allocator's block size, 4096, not the size reserved earlier.
    allocator.Allocate(200, 16);
    ASSERT_EQ(allocator.GetBlockCount(), 2u);
    allocator.GetBlockData(1, &capacity);
    EXPECT_EQ(capacity, 4096u);
    // A reserve after existing blocks appends and continues there.
    allocator.Reserve(64);
    // Block 1 still has most of its 4096 bytes free, yet the next allocation comes from the new
    // block. Equality with the block's start also requires that start to lie on a 16 byte
    // boundary.
    const uint8_t* reserved = allocator.GetBlockData(2, &capacity);
    EXPECT_EQ(static_cast<uint8_t*>(allocator.Allocate(32, 16)), reserved);
}

// A request past the block size opens a block of exactly what it needs
// (size + alignment - 1); the rest of the block before it is not reused, a
// freed allocation neither.
TEST(KinemoBlob, ChainedAllocatorBlocksOfTheNeedAndNoReuse)
{
    memory::ChainedAllocator allocator(256);
    allocator.Reset();
    EXPECT_EQ(allocator.GetBlockCount(), 0u) << "a reset before any block is harmless";
    void* small = allocator.Allocate(16, 16);
    ASSERT_EQ(allocator.GetBlockCount(), 1u);
    size_t capacity = 0;
    allocator.GetBlockData(0, &capacity);
    EXPECT_EQ(capacity, 256u) << "the first block has the block size";
    // The worst case for alignment is a start one byte past a boundary, which costs 15 bytes: 1000
    // + 16 - 1 = 1015, more than the 256 of a normal block.
    allocator.Allocate(1000, 16);
    ASSERT_EQ(allocator.GetBlockCount(), 2u);
    allocator.GetBlockData(1, &capacity);
    EXPECT_EQ(capacity, 1015u);
    // At most 15 bytes are left in the big block, too few for 32. Block 0 has 240 bytes free but
    // is not gone back to.
    allocator.Allocate(32, 16);
    ASSERT_EQ(allocator.GetBlockCount(), 3u) << "the big block's rest is too small: a normal block follows";
    allocator.GetBlockData(2, &capacity);
    EXPECT_EQ(capacity, 256u);
    // Giving back a single allocation does not make its bytes available: the next request of the
    // same size and alignment must get another address.
    allocator.Deallocate(small);
    EXPECT_NE(allocator.Allocate(16, 16), small);
    const uint8_t* first = allocator.GetBlockData(0, nullptr);
    // Four times 8 bytes fit easily in what is left of the third block, so none of them has cause
    // to open another; the check is that none falls back into block 0.
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t* p = static_cast<uint8_t*>(allocator.Allocate(8, 8));
        EXPECT_FALSE(p >= first && p < first + 256) << "the first block's rest is left behind";
    }
}

TEST(KinemoBlob, ALineExclusiveAllocatorsBlocksShareNoLineAsATable)
{
    struct Case
    {
        size_t size;
        size_t alignment;
    };
    // Sizes lie on both sides of a 64 byte line: 63 and 64 take one line, 65 takes two. Alignment
    // 128 is the one case stricter than a line, so it decides the start there.
    const Case cases[] = {{1, 1}, {8, 8}, {63, 16}, {64, 16}, {65, 4}, {200, 16}, {100, 128}, {16384, 64}};
    memory::LineExclusiveAllocator allocator(kMemAnimationDataSets);
    std::vector<std::pair<uintptr_t, uintptr_t>> lines;
    std::vector<void*> blocks;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " alignment " << c.alignment);
        void* p = allocator.Allocate(c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        const uintptr_t start = reinterpret_cast<uintptr_t>(p);
        // A line's 64 bytes are the least alignment whatever is asked for: a request for alignment
        // 1 still starts on a line, and one for 128 starts on a multiple of 128.
        EXPECT_EQ(start % std::max<size_t>(c.alignment, 64), 0u);
        // The whole of its last line is the block's.
        const size_t whole = (c.size + 63) / 64 * 64;
        // Writes past the requested size on purpose, up to the end of the last line. For size 65
        // that is 128 bytes, 63 more than asked, and the allocator must own them all.
        std::memset(p, 0x5A, whole);
        // Compares inclusive line numbers: two blocks are apart when one starts after the other's
        // last line or ends before its first. Sharing a single line fails both conditions.
        for (const auto& [first, last] : lines)
            EXPECT_TRUE(start / 64 > last || (start + whole - 1) / 64 < first);
        lines.emplace_back(start / 64, (start + whole - 1) / 64);
        blocks.push_back(p);
    }
    // Blocks are freed only after the last comparison; freeing inside the loop could hand the same
    // address out again and make two blocks seem to overlap.
    for (void* p : blocks)
        allocator.Deallocate(p);
}

TEST(KinemoBlob, FixedArraysReadAtMostTheirCapacity)
{
    struct Case
    {
        size_t stored;
        int32_t last;
        int32_t fillFrom;
    };
    // An exact fit, a short one and an overlong one. With 30 stored, the values 0 to 23 are kept
    // and the read still succeeds; with 10, the elements from index 10 on must stay untouched.
    for (const Case& c : {Case{24, 23, 24}, Case{10, 9, 10}, Case{30, 23, 24}})
    {
        StoredCount stored;
        for (size_t i = 0; i < c.stored; ++i)
            stored.m_Values.push_back(int32_t(i));
        dynamic_array<uint8_t> buffer;
        WriteObjectToBuffer(stored, buffer, 0);
        FixedHolder holder;
        // A value that is never stored, so an element the read did not write can be told from one
        // that was written as 0.
        std::fill(std::begin(holder.m_Values), std::end(holder.m_Values), -7);
        memory::ChainedAllocator allocator;
        ASSERT_TRUE(Read(holder, buffer, allocator)) << c.stored;
        EXPECT_EQ(holder.m_Values[std::min<size_t>(c.stored, 24) - 1], c.last) << c.stored;
        for (int i = c.fillFrom; i < 24; ++i)
            EXPECT_EQ(holder.m_Values[i], -7) << c.stored;
    }
}

TEST(KinemoBlob, HumanRoundTripAndNullPointersComeBackEmpty)
{
    memory::ChainedAllocator allocator;
    Human* human = allocator.Construct<Human>();
    // Two nodes and no axes: the axes link stays null here and must still be null after the round
    // trip, unlike a link to a single record, which comes back with an empty one.
    human->m_Skeleton.Set(CreateSkeleton(2, 0, allocator));
    human->m_Skeleton->m_ID[0] = 7;
    human->m_Skeleton->m_ID[1] = 9;
    human->m_Skeleton->m_Node[1].m_ParentId = 0;
    human->m_HumanBoneIndex[kHips] = 1;
    human->m_ArmTwist = 0.25f;
    human->m_HasRightHand = true;
    // The write adds records to the human, so they come from the same allocator as the human
    // itself and live as long as it does.
    const dynamic_array<uint8_t> buffer = Write(*human, allocator);
    // The write created the empty records the human pointed nowhere.
    EXPECT_FALSE(human->m_LeftHand.IsNull());

    memory::ChainedAllocator readAllocator;
    Human* read = readAllocator.Construct<Human>();
    ASSERT_TRUE(Read(*read, buffer, readAllocator));
    ASSERT_FALSE(read->m_Skeleton.IsNull());
    EXPECT_EQ(read->m_Skeleton->m_Count, 2u);
    EXPECT_EQ(read->m_Skeleton->m_ID[1], 9u);
    EXPECT_EQ(read->m_Skeleton->m_Node[1].m_ParentId, 0);
    EXPECT_TRUE(read->m_Skeleton->m_AxesArray.IsNull());
    EXPECT_FALSE(read->m_SkeletonPose.IsNull());
    EXPECT_EQ(read->m_SkeletonPose->m_Count, 0u);
    // The hand was null before the write, so this is the starting value of a created hand carried
    // through the stream: -1 rather than a plain zero.
    EXPECT_EQ(read->m_LeftHand->m_HandBoneIndex[14], -1);
    EXPECT_EQ(read->m_HumanBoneIndex[kHips], 1);
    EXPECT_EQ(read->m_ArmTwist, 0.25f);
    EXPECT_TRUE(read->m_HasRightHand);
    // Single-byte bools must not leave the stream at an odd length; it ends on a 4 byte boundary.
    EXPECT_EQ(buffer.size() % 4, 0u);
}

TEST(KinemoBlob, ATruncatedBlobIsRefusedNotReadPastItsEnd)
{
    memory::ChainedAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(4, 2, allocator);
    for (uint32_t i = 0; i < 4; ++i)
        skeleton->m_ID[i] = i;
    dynamic_array<uint8_t> buffer = Write(*skeleton, allocator);
    // Cuts after the first count alone, in the middle, and one byte short of the end. The last
    // shows that even a single missing byte of the final value is noticed.
    for (size_t cut : {size_t(4), buffer.size() / 2, buffer.size() - 1})
    {
        dynamic_array<uint8_t> truncated;
        truncated.assign(buffer.begin(), buffer.begin() + cut);
        // A fresh allocator and record for each cut, so what one failed read left behind cannot
        // influence the next.
        memory::ChainedAllocator readAllocator;
        Skeleton* read = readAllocator.Construct<Skeleton>();
        EXPECT_FALSE(Read(*read, truncated, readAllocator)) << cut;
    }
    // A count that claims more elements than bytes remain allocates nothing.
    uint32_t huge = 0x40000000u;
    // The stream begins with a count, so its first four bytes are replaced. At 4 bytes an element,
    // 0x40000000 elements need 0x100000000 bytes, which wraps to 0 in 32 bits, so a size check
    // done in 32 bits would let the count through.
    std::memcpy(buffer.data(), &huge, 4);
    memory::ChainedAllocator readAllocator;
    Skeleton* read = readAllocator.Construct<Skeleton>();
    EXPECT_FALSE(Read(*read, buffer, readAllocator));
    // The count must not be left at the claimed value: a record with a large count and no elements
    // would send later loops past its memory.
    EXPECT_EQ(read->m_Count, 0u);
}

TEST(KinemoHuman, DefaultsAndNames)
{
    Human human;
    float sum = 0.0f;
    for (float mass : human.m_HumanBoneMass)
        sum += mass;
    // The masses are fractions of the whole body, so they add up to 1 within rounding. The chest's
    // share is 24 / 82.5, about 0.29, and the jaw's is 0.
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[kChest], 24.0f / 82.5f);
    EXPECT_EQ(human.m_HumanBoneMass[kJaw], 0.0f);
    EXPECT_STREQ(BoneName(24), "Left Thumb Proximal");
    EXPECT_STREQ(BoneName(39), "Right Thumb Proximal");
    // Finger bones go three to a finger: 7 / 3 = 2 is the third finger and 7 % 3 = 1 its second
    // bone. Five fingers make 15, which is why the right hand starts at 24 + 15 = 39.
    EXPECT_STREQ(BoneName(24 + 7), "Left Middle Intermediate");
    EXPECT_STREQ(MuscleName(52), "Left Thumb 1 Stretched");
    // Finger muscles go four to a finger: 9 / 4 = 2 is the third finger and 9 % 4 = 1 its second
    // muscle. A hand has 20, so the right one starts at 72 and its last is 91.
    EXPECT_STREQ(MuscleName(52 + 9), "Left Middle Spread");
    EXPECT_STREQ(MuscleName(91), "Right Little 3 Stretched");
}

// The stored form of the controller's structures: counts, links as their
// targets, bools padded to 4 bytes only where the form says.
TEST(KinemoBlob, ControllerRecordsStreamInTheirStoredLayout)
{
    memory::ChainedAllocator allocator(4096);
    TransitionConstant transition;
    EXPECT_EQ(Write(transition, allocator).size(), 44u);
    transition.m_ConditionConstantArray.Allocate(2, allocator);
    // Each condition adds 16 bytes and nothing else: the links that hold the records in memory
    // take no room in the stream.
    EXPECT_EQ(Write(transition, allocator).size(), 44u + 2u * 16u);

    ValueArray values;
    values.m_BoolValues.Set(allocator.Construct<uint8_t>(5));
    values.m_BoolCount = 5;
    values.m_IntValues.Set(allocator.Construct<int32_t>(1));
    values.m_IntCount = 1;
    values.m_IntValues[0] = 9;
    const dynamic_array<uint8_t> bytes = Write(values, allocator);
    // Count, five bools, three pad bytes, then the int array's count.
    ASSERT_EQ(bytes.size(), 4u + 8u + 8u + 4u * 4u);
    // The bools sit at bytes 4 to 8, so byte 9 is the first of the pad bytes; the int count
    // follows at 12 and the int itself at 16. The last 16 bytes are the counts of four empty
    // arrays.
    EXPECT_EQ(bytes[9], 0u);
    EXPECT_EQ(bytes[12], 1u);
    EXPECT_EQ(bytes[16], 9u);

    // A node links its blend data of each kind: a missing one streams as an
    // empty one, and a read makes all three.
    BlendTreeNodeConstant node;
    // Blend1dData() can be called while the link is null, whereas going through m_Blend1dData
    // itself needs the null check first.
    EXPECT_EQ(node.Blend1dData().m_ChildThresholdArray.size(), 0u) << "an empty record stands in";
    node.m_Blend1dData.Set(allocator.Construct<Blend1dDataConstant>());
    node.m_Blend1dData->m_ChildThresholdArray.Allocate(2, allocator)[1] = 0.5f;
    const dynamic_array<uint8_t> nodeBytes = Write(node, allocator);
    BlendTreeNodeConstant back;
    ASSERT_TRUE(Read(back, nodeBytes, allocator));
    ASSERT_FALSE(back.m_Blend1dData.IsNull());
    ASSERT_EQ(back.m_Blend1dData->m_ChildThresholdArray.size(), 2u);
    EXPECT_EQ(back.m_Blend1dData->m_ChildThresholdArray[1], 0.5f);
    EXPECT_FALSE(back.m_Blend2dData.IsNull());
    EXPECT_FALSE(back.m_BlendDirectData.IsNull());
}

// Layers, state machines, states, transitions, conditions and blend trees
// stand apart, each reached through a link of its array; a layer reaches
// its skeleton mask through a link too. Both stream as the records alone,
// and a read links what it reads the same way (a mask made for a layer
// without one).
TEST(KinemoBlob, RecordArraysHoldALinkPerRecord)
{
    memory::ChainedAllocator allocator(4096);
    StateConstant state;
    TransitionConstant* transitions = state.m_TransitionConstantArray.Allocate(2, allocator);
    transitions[1].m_DestinationState = 7;
    // Puts an array inside an element of another array, so the read has to link records at two
    // depths.
    transitions[1].m_ConditionConstantArray.Allocate(1, allocator)[0].m_EventID = 42;
    LayerConstant layers[2];
    SkeletonMaskElement* mask = layers[0].m_SkeletonMask.Allocate(2, allocator);
    mask[1] = {0x1234u, 0.5f};
    EXPECT_EQ(layers[1].m_SkeletonMask.size(), 0u) << "no mask: no elements";

    StateConstant back;
    const dynamic_array<uint8_t> stateBytes = Write(state, allocator);
    ASSERT_TRUE(Read(back, stateBytes, allocator));
    // Writing what was read gives the same length again, so nothing was lost or added on the way.
    EXPECT_EQ(Write(back, allocator).size(), stateBytes.size());
    for (const StateConstant* record : {&state, &back})
    {
        const BlobArray<TransitionConstant>& array = record->m_TransitionConstantArray;
        ASSERT_EQ(array.size(), 2u);
        for (uint32_t i = 0; i < 2; ++i)
        {
            // Indexing m_Data gives the link, while indexing the array gives the record behind it.
            // The two must agree on the target yet lie at different addresses, also in the record
            // that was read.
            const OffsetPtr<TransitionConstant>& link = array.m_Data.Get()[i];
            EXPECT_EQ(link.Get(), &array[i]);
            EXPECT_NE(static_cast<const void*>(&link), static_cast<const void*>(&array[i]));
        }
        EXPECT_EQ(array[1].m_DestinationState, 7u);
        ASSERT_EQ(array[1].m_ConditionConstantArray.size(), 1u);
        EXPECT_EQ(array[1].m_ConditionConstantArray[0].m_EventID, 42u);
        uint32_t visited = 0;
        // Counts a step only if iteration yields the very record that indexing gives at that
        // position. A mismatch leaves the counter behind, so reaching 2 means both records came in
        // order.
        for (const TransitionConstant& transition : array)
            visited += &transition == &array[visited] ? 1u : 0u;
        EXPECT_EQ(visited, 2u);
    }

    for (LayerConstant& layer : layers)
    {
        LayerConstant read;
        ASSERT_TRUE(Read(read, Write(layer, allocator), allocator));
        // Holds for the second layer too, which was written without a mask: the read makes an
        // empty one, so the link is set while the size is 0.
        ASSERT_FALSE(read.m_SkeletonMask.m_Mask.IsNull());
        ASSERT_EQ(read.m_SkeletonMask.size(), layer.m_SkeletonMask.size());
        for (uint32_t i = 0; i < read.m_SkeletonMask.size(); ++i)
        {
            EXPECT_EQ(read.m_SkeletonMask[i].m_PathHash, layer.m_SkeletonMask[i].m_PathHash);
            EXPECT_EQ(read.m_SkeletonMask[i].m_Weight, layer.m_SkeletonMask[i].m_Weight);
        }
    }
}

// A state's blend tree indices and leaf lists share one count: it streams
// before each of them. Counts that differ in the stream, or an array the
// stored tree lacks, leave both with what the shorter holds.
TEST(KinemoBlob, AStatesMotionSetArraysShareOneCount)
{
    memory::ChainedAllocator allocator(4096);
    StateConstant state;
    // Sizes both arrays with one call, which keeps them in step with the single count they share;
    // setting one alone would break that.
    state.AllocateMotionSetArrays(2, allocator);
    state.m_BlendTreeConstantIndexArray[1] = -1;
    state.m_LeafInfoArray[1].m_IndexOffset = 3;
    const dynamic_array<uint8_t> bytes = Write(state, allocator);
    int32_t counts[2];
    std::memcpy(&counts[0], bytes.data() + 4, 4);
    // Bytes 0 to 3 are the count of the empty transitions and 4 to 7 the first shared count. Two 4
    // byte indices follow, so the repeated count is at 4 + 4 + 8 = 16.
    std::memcpy(&counts[1], bytes.data() + 4 + 4 + 2 * 4, 4);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 2);
    StateConstant back;
    ASSERT_TRUE(Read(back, bytes, allocator));
    ASSERT_EQ(back.m_MotionSetArrayCount, 2u);
    EXPECT_EQ(back.BlendTreeConstantIndices()[1], -1);
    EXPECT_EQ(back.LeafInfos()[1].m_IndexOffset, 3u);

    struct Case
    {
        const char* name;
        uint32_t indices;
        uint32_t leaves;
        bool withLeaves;
        bool throughTree;
        uint32_t expected;
    };
    // The shared count must end as the smaller one, whichever array comes first: 3 and 1 give 1, 1
    // and 4 give 1. Leaf lists missing from the tree count as 0, so the two stored indices are
    // dropped as well.
    const Case cases[] = {{"more indices", 3, 1, true, false, 1},
                          {"more leaf lists", 1, 4, true, false, 1},
                          {"more leaf lists, through the tree", 1, 4, true, true, 1},
                          {"no leaf lists stored", 2, 0, false, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StateWithTwoCounts stored;
        stored.m_BlendTreeConstantIndexArray.Allocate(c.indices, allocator);
        stored.m_LeafInfoArray.Allocate(c.leaves, allocator);
        stored.withLeaves = c.withLeaves;
        StateConstant read;
        // The straight read's result is not checked: the stored record ends after its arrays, so
        // no bytes remain for the state's later fields. Through the tree, absent fields are no
        // error and the read must succeed.
        if (c.throughTree)
            EXPECT_TRUE(ReadThroughTree(stored, read, "StateConstant", allocator));
        else
            Read(read, Write(stored, allocator), allocator);
        // Both accessors take their length from the shared count, so neither can reach past the
        // shorter array.
        EXPECT_EQ(read.m_MotionSetArrayCount, c.expected);
        EXPECT_EQ(read.LeafInfos().size(), c.expected);
        EXPECT_EQ(read.BlendTreeConstantIndices().size(), c.expected);
    }
}

// A structure a reader has to create starts with these values; every other field is zero.
TEST(KinemoBlob, CreatedControllerRecordsStartWithTheirStoredDefaults)
{
    // Default construction is what a reader starts from when it creates a record, so a changed
    // initial value also changes what a field missing from older data reads as.
    const ConditionConstant condition;
    EXPECT_EQ(condition.m_ConditionMode, 1u);
    const TransitionConstant transition;
    EXPECT_EQ(transition.m_ExitTime, 0.9f);
    EXPECT_TRUE(transition.m_OrderedInterruption);
    EXPECT_FALSE(transition.m_HasExitTime);
    EXPECT_EQ(transition.m_InterruptionSource, 0u);
    const StateConstant state;
    EXPECT_EQ(state.m_Speed, 1.0f);
    EXPECT_TRUE(state.m_IKOnFeet);
    EXPECT_TRUE(state.m_WriteDefaultValues);
    EXPECT_FALSE(state.m_Loop);
    const BlendTreeNodeConstant node;
    EXPECT_EQ(node.m_BlendEventID, 0xFFFFFFFFu);
    EXPECT_EQ(node.m_BlendEventYID, 0xFFFFFFFFu);
    EXPECT_EQ(node.m_ClipID, 0xFFFFFFFFu);
    const LayerConstant layer;
    EXPECT_EQ(layer.m_StateMachineIndex, 0u);
    EXPECT_EQ(layer.m_BodyMask.word0, 0u);
    EXPECT_EQ(layer.m_BodyMask.word1, 0u);
    EXPECT_TRUE(layer.m_IKPass);
    EXPECT_FALSE(layer.m_SyncedLayerAffectsTiming);
    EXPECT_EQ(layer.m_LayerBlendingMode, 0u);
    const StateMachineConstant machine;
    EXPECT_EQ(machine.m_MotionSetCount, 0u);

    // Elements a streamed read creates carry them too.
    memory::ChainedAllocator allocator(4096);
    StateConstant stored;
    // Differs from the default of 0.9, so the check below can tell a value that was read from one
    // that was merely constructed.
    stored.m_TransitionConstantArray.Allocate(1, allocator)[0].m_ExitTime = 0.25f;
    StateConstant back;
    ASSERT_TRUE(Read(back, Write(stored, allocator), allocator));
    ASSERT_EQ(back.m_TransitionConstantArray.size(), 1u);
    EXPECT_EQ(back.m_TransitionConstantArray[0].m_ExitTime, 0.25f);
    EXPECT_TRUE(back.m_TransitionConstantArray[0].m_OrderedInterruption);
}

// The converting read of older stored states and blend tree nodes.
TEST(KinemoBlob, OlderStatesAndBlendNodesReadIntoTheCurrentForm)
{
    memory::ChainedAllocator allocator(4096);
    StateVersion1 oldState;
    oldState.m_NameID = 17;
    oldState.m_CycleOffset = 0.7f;
    StateConstant state;
    ASSERT_TRUE(ReadThroughTree(oldState, state, "StateConstant", allocator));
    EXPECT_EQ(state.m_NameID, 17u);
    // The stored 0.7 is dropped on purpose, since a version 1 offset had no meaning; keeping it
    // would shift the phase of old states.
    EXPECT_EQ(state.m_CycleOffset, 0.0f);
    // Fields the old form lacks keep the values they had.
    EXPECT_EQ(state.m_Speed, 1.0f);

    StateConstant current;
    // The counterpart to the case above: the same 0.7 in a current record must come through, so
    // the dropping depends on the stored version and not on the value.
    current.m_CycleOffset = 0.7f;
    StateConstant currentBack;
    ASSERT_TRUE(ReadThroughTree(current, currentBack, "StateConstant", allocator));
    EXPECT_EQ(currentBack.m_CycleOffset, 0.7f);

    BlendTreeNodeVersion1 oldNode;
    oldNode.m_ClipID = 3;
    float* thresholds = oldNode.m_ChildThresholdArray.Allocate(2, allocator);
    thresholds[0] = -1.0f;
    thresholds[1] = 2.5f;
    BlendTreeNodeConstant node;
    ASSERT_TRUE(ReadThroughTree(oldNode, node, "BlendTreeNodeConstant", allocator));
    EXPECT_EQ(node.m_ClipID, 3u);
    // The old node held its thresholds directly. The read has to create the blend data and move
    // them there, which is why ReadThroughTree needs its allocator scope during the read.
    ASSERT_FALSE(node.m_Blend1dData.IsNull());
    ASSERT_EQ(node.m_Blend1dData->m_ChildThresholdArray.size(), 2u);
    EXPECT_EQ(node.m_Blend1dData->m_ChildThresholdArray[0], -1.0f);
    EXPECT_EQ(node.m_Blend1dData->m_ChildThresholdArray[1], 2.5f);

    // The current node keeps its thresholds in its blend data only.
    BlendTreeNodeConstant currentNode;
    // Has to come before the next line, which follows the blend data link without a null check.
    currentNode.AllocateBlendData(allocator);
    currentNode.m_Blend1dData->m_ChildThresholdArray.Allocate(1, allocator)[0] = 4.0f;
    BlendTreeNodeConstant currentNodeBack;
    ASSERT_TRUE(ReadThroughTree(currentNode, currentNodeBack, "BlendTreeNodeConstant", allocator));
    ASSERT_EQ(currentNodeBack.Blend1dData().m_ChildThresholdArray.size(), 1u);
    EXPECT_EQ(currentNodeBack.Blend1dData().m_ChildThresholdArray[0], 4.0f);
}

// A blob written in the other byte order reads back through the swapping
// reader into the same structures: counts, integers, floats and each float
// of a float4 swapped, bools as they are.
TEST(KinemoBlob, TheSwappedReadOfAnOtherOrderStreamGivesTheSameStructures)
{
    memory::ChainedAllocator allocator(8192);
    TransitionConstant transition;
    ConditionConstant* conditions = transition.m_ConditionConstantArray.Allocate(2, allocator);
    conditions[1].m_ConditionMode = 4;
    // Four different bytes, so a wrong or missing swap changes the number; a value such as
    // 0x01010101 would look the same either way.
    conditions[1].m_EventID = 0x01020304u;
    conditions[1].m_EventThreshold = -2.5f;
    transition.m_DestinationState = 7;
    transition.m_ExitTime = 0.75f;
    transition.m_HasExitTime = true;
    transition.m_InterruptionSource = 3;
    transition.m_CanTransitionToSelf = true;
    ValueArray values;
    values.m_BoolValues.Set(allocator.Construct<uint8_t>(3));
    values.m_BoolCount = 3;
    values.m_BoolValues[1] = 1;
    values.m_PositionValues.Set(allocator.Construct<float4>(1));
    values.m_PositionCount = 1;
    values.m_PositionValues[0] = float4(1.0f, -2.0f, 3.5f, 0.0f);

    // Covers the two reads as well as the two writes, because ReadSwapped opens no scope itself.
    BlobTransferAllocatorScope scope(&allocator);
    dynamic_array<uint8_t> swappedTransition, swappedValues;
    WriteObjectToBuffer(transition, swappedTransition, kSwapEndianess);
    WriteObjectToBuffer(values, swappedValues, kSwapEndianess);
    ASSERT_EQ(swappedTransition.size(), 44u + 2u * 16u);
    // The count 2 is stored as 00 00 00 02, so the 2 is found at byte 3; the order of fields and
    // the total size stay as in a normal write.
    EXPECT_EQ(swappedTransition[3], 2u) << "the count, most significant byte first";

    TransitionConstant back;
    ValueArray valuesBack;
    ASSERT_TRUE(ReadSwapped(back, swappedTransition));
    ASSERT_TRUE(ReadSwapped(valuesBack, swappedValues));
    ASSERT_EQ(back.m_ConditionConstantArray.size(), 2u);
    EXPECT_EQ(back.m_ConditionConstantArray[1].m_ConditionMode, 4u);
    EXPECT_EQ(back.m_ConditionConstantArray[1].m_EventID, 0x01020304u);
    EXPECT_EQ(back.m_ConditionConstantArray[1].m_EventThreshold, -2.5f);
    EXPECT_EQ(back.m_DestinationState, 7u);
    EXPECT_EQ(back.m_ExitTime, 0.75f);
    EXPECT_TRUE(back.m_HasExitTime);
    EXPECT_EQ(back.m_InterruptionSource, 3u);
    EXPECT_TRUE(back.m_CanTransitionToSelf);
    ASSERT_EQ(valuesBack.m_BoolCount, 3u);
    EXPECT_EQ(valuesBack.m_BoolValues[1], 1u);
    ASSERT_EQ(valuesBack.m_PositionCount, 1u);
    // Shows that each float is turned on its own. Reversing the 16 bytes as a whole would also
    // reverse the components, and y would come back as z's 3.5.
    EXPECT_EQ(valuesBack.m_PositionValues[0].y, -2.0f);
    EXPECT_EQ(valuesBack.m_PositionValues[0].z, 3.5f);
}
// Counts a default record, so its arrays are empty; the result is the record's own size and can be
// compared with sizeof.
template <class T> size_t CountedSize()
{
    T record;
    BlobSizeCounter counter;
    counter.Transfer(record);
    return counter.GetSize();
}

// The size counter measures records as they lie in memory: each member at
// its alignment (a vector aligned to 16 before and after its four floats),
// offset-pointer slots of 16 bytes, pointees and array elements elsewhere;
// a skipped member counts nothing.
TEST(BlobCopy, TheSizeCounterMeasuresRecordsInPlace)
{
    EXPECT_EQ(CountedSize<float4>(), 16u);
    EXPECT_EQ(CountedSize<xform>(), 48u);
    // Agreement with sizeof means the transfer visits the members in memory order and leaves none
    // out. A field added to the struct but not to its transfer can make the two differ.
    EXPECT_EQ(CountedSize<Node>(), sizeof(Node));
    EXPECT_EQ(CountedSize<Axes>(), sizeof(Axes));
    EXPECT_EQ(CountedSize<SkeletonPose>(), sizeof(SkeletonPose));
    // Nodes and IDs share m_Count, and their transfer meets it more than once; adding it each time
    // would make the sum too large.
    EXPECT_EQ(CountedSize<Skeleton>(), sizeof(Skeleton)) << "the shared count once";

    BlobSizeCounter counter;
    uint32_t count = 0;
    float4 vector;
    float length = 0.0f;
    counter.Transfer(count);
    counter.Transfer(vector);
    // The count takes bytes 0 to 3, the vector is moved up to 16 and ends at 32. Without the
    // alignment step this would be 20.
    EXPECT_EQ(counter.GetSize(), 32u);
    counter.SkipNextMember();
    counter.Transfer(length);
    EXPECT_EQ(counter.GetSize(), 32u) << "skipped";
    counter.Transfer(length);
    EXPECT_EQ(counter.GetSize(), 36u) << "the flag lasts one member";
}

// A flat copy lays the skeleton and its arrays out in one block, each array
// after the root at its alignment; the block is a working skeleton wherever
// it is copied to, byte for byte.
TEST(BlobCopy, AFlatCopyOfASkeletonIsOneBlockThatWorksAnywhere)
{
    memory::ChainedAllocator allocator(4096);
    Skeleton* skeleton = CreateSkeleton(3, 2, allocator);
    for (uint32_t node = 0; node < 3; ++node)
    {
        skeleton->m_Node[node].m_ParentId = int32_t(node) - 1;
        // Nodes 0 and 1 use axes 0 and 1, while node 2 has -1, so the copy has to carry negative
        // indices unchanged.
        skeleton->m_Node[node].m_AxesId = node < 2 ? int32_t(node) : -1;
        skeleton->m_ID[node] = 100u + node;
    }
    skeleton->m_AxesArray[1].m_Length = 2.5f;
    skeleton->m_AxesArray[1].m_Limit.m_Max = float4(1.0f, 2.0f, 3.0f, 4.0f);

    memory::KinemoAllocator heap;
    size_t size = 0;
    // Returns one allocation holding the root and its arrays, with the total in size. That is why
    // a single Deallocate of the root later releases everything.
    Skeleton* copy = CopyBlob(*skeleton, heap, size);
    ASSERT_NE(copy, nullptr);
    // Root, then 3 nodes, 3 ids and 2 axes, each aligned.
    const size_t nodes = sizeof(Skeleton);
    const size_t ids = nodes + 3 * sizeof(Node);
    // Rounds the end of the IDs up to the next multiple of 16, which the axes need for their
    // vectors; an end at 100, for example, gives 115 / 16 * 16 = 112. The nodes and IDs follow
    // without a gap.
    const size_t axes = (ids + 3 * sizeof(uint32_t) + 15) / 16 * 16;
    EXPECT_EQ(size, axes + 2 * sizeof(Axes));
    const uint8_t* block = reinterpret_cast<const uint8_t*>(copy);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(copy->m_Node.Get()), block + nodes);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(copy->m_ID.Get()), block + ids);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(copy->m_AxesArray.Get()), block + axes);

    std::vector<uint8_t> moved(size + 16);
    // Moves up to the next 16 byte boundary, for which the vector has 16 spare bytes. A remainder
    // of 8 adds 8; a remainder of 0 gives 16, which the outer modulo turns back to 0.
    uint8_t* aligned = moved.data() + (16 - reinterpret_cast<uintptr_t>(moved.data()) % 16) % 16;
    std::memcpy(aligned, copy, size);
    // The first copy is freed before the second is looked at, so the checks below depend on links
    // that stay inside the moved bytes.
    heap.Deallocate(copy);
    const Skeleton& again = *reinterpret_cast<const Skeleton*>(aligned);
    ASSERT_EQ(again.m_Count, 3u);
    ASSERT_EQ(again.m_AxesCount, 2u);
    EXPECT_EQ(again.m_Node[2].m_ParentId, 1);
    EXPECT_EQ(again.m_Node[1].m_AxesId, 1);
    EXPECT_EQ(FindSkeletonNode(again, 102u), 2);
    EXPECT_EQ(again.m_AxesArray[1].m_Length, 2.5f);
    EXPECT_EQ(again.m_AxesArray[1].m_Limit.m_Max.w, 4.0f);
    // The axes that were not touched keep their starting length of 1, so the change to element 1
    // did not spill over.
    EXPECT_EQ(again.m_AxesArray[0].m_Length, 1.0f);
}

// An empty array keeps its count 0 and a null slot and adds nothing; the
// swap flag writes every value in the other byte order.
TEST(BlobCopy, EmptyArraysAddNothingAndTheSwapFlagTurnsEveryValue)
{
    memory::KinemoAllocator heap;
    SkeletonPose empty;
    size_t size = 0;
    SkeletonPose* copy = CopyBlob(empty, heap, size);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(size, sizeof(SkeletonPose));
    EXPECT_EQ(copy->m_Count, 0u);
    EXPECT_TRUE(copy->m_X.IsNull());
    // Must happen before copy is assigned again below, or the first block would have no pointer
    // left to free it by.
    heap.Deallocate(copy);

    memory::ChainedAllocator allocator(4096);
    SkeletonPose pose;
    pose.m_Count = 1;
    pose.m_X.Set(allocator.Construct<xform>());
    pose.m_X[0].t = float4(1.0f, 2.0f, 3.0f, 0.0f);
    copy = CopyBlob(pose, heap, size, kSwapEndianess);
    ASSERT_NE(copy, nullptr);
    // The xform starts at the pose's size rounded up to 16, so the total is that offset plus one
    // xform.
    EXPECT_EQ(size, (sizeof(SkeletonPose) + 15) / 16 * 16 + sizeof(xform)) << "the pose at its alignment";
    // The count 1 reads as 0x01000000 here, so a swapped copy cannot be walked by its counts on
    // this machine until it is turned back.
    EXPECT_EQ(copy->m_Count, SwapEndianBytesCopy(uint32_t(1)));
    // The link is followed as usual, so the offset in its slot is in this machine's order although
    // the values are not. Swapped, 2.0f is 0x00000040, a tiny number and not a NaN, so comparing
    // for equality works.
    EXPECT_EQ(copy->m_X[0].t.y, SwapEndianBytesCopy(2.0f));
    EXPECT_EQ(copy->m_X[0].q.w, SwapEndianBytesCopy(1.0f));
    heap.Deallocate(copy);
}
} // namespace BlobTestsFile
