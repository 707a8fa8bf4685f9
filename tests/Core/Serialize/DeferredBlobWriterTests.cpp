#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/Serialize/DeferredBlobWriter.h"

namespace
{
// In-memory form of an offset pointer: distance, then the cached address.
struct Slot
{
    int64_t distance;
    uint64_t cache;
};
static_assert(sizeof(Slot) == kBlobOffsetPtrSize);

template <class T> T ReadAt(const uint8_t* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// Follows the slot at `offset`: the target's offset, or -1 for null.
int64_t Follow(const uint8_t* bytes, size_t offset)
{
    int64_t distance = ReadAt<int64_t>(bytes, offset);
    return distance == 0 ? -1 : static_cast<int64_t>(offset) + distance;
}

struct IntLink
{
    int32_t a;
    Slot p; // to int32
};

// The structure templates: align to 8 before each slot, then the slot; a
// scalar pointee appends itself on its first write.
void WriteIntLink(DeferredBlobWriter& writer, int32_t a, const int32_t* b)
{
    writer.Write(a);
    writer.Align(8);
    writer.WriteOffsetPtr(b != nullptr, alignof(int32_t));
    if (b != nullptr)
        writer.Write(*b);
}

class DeferredBlobWriterTest : public testing::Test
{
protected:
    BlobOutput m_Output;
    DeferredBlobWriter m_Writer{m_Output};

    void BeginRoot(size_t size, const void* root)
    {
        m_Writer.AppendAligned(size, root, 16);
        m_Writer.Align(16);
    }
};
} // namespace

TEST_F(DeferredBlobWriterTest, NullPointerLeavesAZeroSlotAndNothingAfter)
{
    IntLink root = {};
    BeginRoot(sizeof(root), &root);
    WriteIntLink(m_Writer, 0x11223344, nullptr);
    m_Writer.Pop();

    // clang-format off
    const std::vector<uint8_t> expected = {
        0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, // a, padding
        0, 0, 0, 0, 0, 0, 0, 0,             // slot: null
        0, 0, 0, 0, 0, 0, 0, 0,             // slot: cache word
    };
    // clang-format on
    EXPECT_EQ(expected, std::vector<uint8_t>(m_Output.begin(), m_Output.end()));
    EXPECT_EQ(0u, m_Writer.GetDepth());
    EXPECT_FALSE(m_Writer.GetAppendNext());
}

TEST_F(DeferredBlobWriterTest, TargetFollowsTheRootAtItsAlignment)
{
    IntLink root = {};
    int32_t b = 0x55667788;
    BeginRoot(sizeof(root), &root);
    WriteIntLink(m_Writer, 0x11223344, &b);
    m_Writer.Pop();

    // clang-format off
    const std::vector<uint8_t> expected = {
        0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, // a, padding
        16, 0, 0, 0, 0, 0, 0, 0,            // slot: from byte 8 to byte 24
        0, 0, 0, 0, 0, 0, 0, 0,             // slot: cache word
        0x88, 0x77, 0x66, 0x55,             // b
    };
    // clang-format on
    EXPECT_EQ(expected, std::vector<uint8_t>(m_Output.begin(), m_Output.end()));
    EXPECT_EQ(0u, m_Writer.GetDepth());
}

TEST_F(DeferredBlobWriterTest, ArraysArePlacedInWriteOrderEachAligned)
{
    struct TwoArrays
    {
        uint32_t countA;
        Slot a; // to uint16[countA]
        uint32_t countB;
        Slot b; // to double[countB]
    } root = {};
    const uint16_t a[3] = {0x0102, 0x0304, 0x0506};
    const double b[2] = {1.5, -2.0};

    BeginRoot(sizeof(root), &root);
    m_Writer.Write(uint32_t(3));
    m_Writer.Align(8);
    m_Writer.WriteOffsetPtr(true, alignof(uint16_t));
    m_Writer.AppendAligned(sizeof(a), a, alignof(uint16_t));
    for (uint16_t v : a)
        m_Writer.Write(v);
    m_Writer.Pop();
    m_Writer.Write(uint32_t(2));
    m_Writer.Align(8);
    m_Writer.WriteOffsetPtr(true, alignof(double));
    m_Writer.AppendAligned(sizeof(b), b, alignof(double));
    for (double v : b)
        m_Writer.Write(v);
    m_Writer.Pop();
    m_Writer.Pop();

    // Root 0..47, A at 48..53, two bytes of padding, B at 56..71.
    ASSERT_EQ(72u, m_Output.size());
    const uint8_t* bytes = m_Output.data();
    EXPECT_EQ(3u, ReadAt<uint32_t>(bytes, 0));
    EXPECT_EQ(48 - 8, ReadAt<int64_t>(bytes, 8));
    EXPECT_EQ(0u, ReadAt<uint64_t>(bytes, 16));
    EXPECT_EQ(2u, ReadAt<uint32_t>(bytes, 24));
    EXPECT_EQ(56 - 32, ReadAt<int64_t>(bytes, 32));
    EXPECT_EQ(0, std::memcmp(bytes + 48, a, sizeof(a)));
    EXPECT_EQ(0u, ReadAt<uint16_t>(bytes, 54));
    EXPECT_EQ(0, std::memcmp(bytes + 56, b, sizeof(b)));
}

namespace
{
// A three-node chain with a scalar at its end: root -> node -> node -> int.
struct Node
{
    float weight;
    Slot next; // to Node
    Slot leaf; // to int32
};

struct NodeData
{
    float weight;
    const NodeData* next;
    const int32_t* leaf;
};

void WriteNode(DeferredBlobWriter& writer, const NodeData& node)
{
    writer.Write(node.weight);
    writer.Align(8);
    writer.WriteOffsetPtr(node.next != nullptr, alignof(Node));
    if (node.next != nullptr)
    {
        // A structure pointee appends itself when told to, and ends itself.
        ASSERT_TRUE(writer.GetAppendNext());
        writer.AppendAligned(sizeof(Node), node.next, alignof(Node));
        WriteNode(writer, *node.next);
        writer.Pop();
    }
    writer.Align(8);
    writer.WriteOffsetPtr(node.leaf != nullptr, alignof(int32_t));
    if (node.leaf != nullptr)
        writer.Write(*node.leaf);
}
} // namespace

TEST(DeferredBlobWriter, CopiedBlockStaysValidAtAnyAddress)
{
    const int32_t leafA = 7, leafB = -9;
    const NodeData third = {3.0f, nullptr, &leafB};
    const NodeData second = {2.0f, &third, nullptr};
    const NodeData first = {1.0f, &second, &leafA};

    size_t size = 0;
    void* block = WriteBlobCopy(
        sizeof(Node), &first, [&](DeferredBlobWriter& writer) { WriteNode(writer, first); }, kMemAnimation, size);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16);
    // Depth first: the nodes at 0, 40 and 80, the last node's leaf at 120,
    // the root's leaf at 124.
    EXPECT_EQ(128u, size);

    // Move the block to an odd address: links are relative, so they hold.
    std::vector<uint8_t> moved(size + 3);
    std::memcpy(moved.data() + 3, block, size);
    VELKO_FREE(kMemAnimation, block);
    const uint8_t* bytes = moved.data() + 3;

    std::vector<float> weights;
    std::vector<int32_t> leaves;
    int64_t node = 0;
    while (node >= 0)
    {
        ASSERT_LE(static_cast<size_t>(node) + sizeof(Node), size);
        weights.push_back(ReadAt<float>(bytes, node));
        int64_t leaf = Follow(bytes, node + offsetof(Node, leaf));
        if (leaf >= 0)
        {
            EXPECT_GT(leaf, node) << "targets lie after their slot";
            leaves.push_back(ReadAt<int32_t>(bytes, leaf));
        }
        int64_t next = Follow(bytes, node + offsetof(Node, next));
        EXPECT_TRUE(next < 0 || next > node);
        node = next;
    }
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 3.0f}), weights);
    EXPECT_EQ((std::vector<int32_t>{7, -9}), leaves);
}

TEST_F(DeferredBlobWriterTest, FirstValueOfAFreshWriterIsItsOwnStructure)
{
    EXPECT_TRUE(m_Writer.GetAppendNext());
    m_Writer.Write(uint8_t(0xAB));
    m_Writer.Write(uint32_t(0x01020304)); // no structure left to write into
    EXPECT_EQ(0u, m_Writer.GetDepth());
    EXPECT_EQ((std::vector<uint8_t>{0xAB}), std::vector<uint8_t>(m_Output.begin(), m_Output.end()));
}

TEST_F(DeferredBlobWriterTest, WritesPastAStructureAreRefused)
{
    // Without the check the extra value would overwrite the pointee placed
    // right after the root.
    int32_t root[2] = {};
    int32_t pointee = 0x0A0B0C0D;
    BeginRoot(sizeof(root) + kBlobOffsetPtrSize, root);
    m_Writer.Write(int32_t(1));
    m_Writer.WriteOffsetPtr(true, 4);
    m_Writer.Write(pointee);
    m_Writer.Write(int32_t(-1));       // past the root's 24 bytes
    m_Writer.WriteOffsetPtr(false, 4); // likewise
    m_Writer.Pop();
    m_Writer.Pop(); // nothing left to pop
    ASSERT_EQ(28u, m_Output.size());
    EXPECT_EQ(0x0A0B0C0D, ReadAt<int32_t>(m_Output.data(), 24));
    EXPECT_EQ(0u, m_Writer.GetDepth());
}

TEST(DeferredBlobWriter, RunningPlatformQuery)
{
    BlobOutput output;
    DeferredBlobWriter running(output);
    EXPECT_TRUE(running.IsRunningPlatform());
    EXPECT_EQ(0u, running.GetFlags());
    DeferredBlobWriter other(output, 0, 9);
    EXPECT_FALSE(other.IsRunningPlatform());
}
