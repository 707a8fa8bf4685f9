/*
 * Checks that type trees survive being written to bytes and read back, and that malformed bytes
 * are refused. Two stored forms are covered: a flat one (an 8-byte header with node count and
 * string buffer size, the node array, then the string buffer) and a recursive one, where a record
 * ends in its child count and its children follow it. Test data comes from writing a generated
 * tree or is put together by hand. It then goes through one reading helper, which returns success,
 * bytes consumed and messages reported, so a test can tell a silent refusal from a reported one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Serialize/CommonStrings.h"
#include "Core/Serialize/SwapEndianBytes.h"
#include "Core/Serialize/TypeTree.h"
#include "tests/Core/Serialize/SerializeTestFixtures.h"

namespace TypeTreeReadWriteTestsFile
{
using namespace SerializeTests;

namespace
{
const char kInvalidHeader[] = "Fatal error while reading file. Header is invalid!";

// Hand-made stored data in either byte order.
class Bytes
{
public:
    // True means the opposite of the host's byte order, because values are swapped rather than
    // laid out as big-endian. On a little-endian host this gives big-endian data.
    explicit Bytes(bool bigEndian = false) : m_Swap(bigEndian) {}

    // The value is taken by copy, so swapping it leaves the caller's variable alone. The type
    // argument sets how many bytes are stored, which is why callers spell it out.
    template <class T> Bytes& Value(T value)
    {
        if (m_Swap)
            SwapEndianBytes(value);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        m_Data.insert(m_Data.end(), p, p + sizeof(T));
        return *this;
    }
    Bytes& String(const char* text)
    {
        // The added 1 stores the terminating NUL, which is how the recursive form marks the end of
        // a name.
        m_Data.insert(m_Data.end(), text, text + std::strlen(text) + 1);
        return *this;
    }
    // A node record of the recursive form of format version 9.
    Bytes& Node(const char* type, const char* name, int32_t byteSize, int32_t childCount)
    {
        String(type).String(name).Value<int32_t>(byteSize);
        // In order: index -1, array flag 0, version 1 and meta flags 0. The byte size comes before
        // them and the child count after them.
        Value<int32_t>(-1).Value<int32_t>(0).Value<int32_t>(1).Value<uint32_t>(0);
        return Value<int32_t>(childCount);
    }
    // Returns a reference into this object. On a temporary, as in Bytes().Node(...).Data(), it
    // must be copied or used up within the same full expression.
    std::vector<uint8_t>& Data() { return m_Data; }

private:
    std::vector<uint8_t> m_Data;
    bool m_Swap;
};

struct ReadResult
{
    bool ok;
    // How far the reader moved the cursor, also when it failed.
    size_t consumed;
    std::vector<std::string> messages;
};

// Reads from an allocation of exactly the data's size, so that any read
// past the end is caught by the address sanitizer.
ReadResult Read(TypeTree& tree, const std::vector<uint8_t>& data, int version, bool swap = false)
{
    // Must exist before the read so that messages reported during it are recorded.
    ReportRecorder recorder;
    // Empty data still gets one byte of storage, but the end passed below equals the start, so the
    // reader sees an empty range.
    uint8_t* exact = new uint8_t[data.size() + (data.empty() ? 1 : 0)];
    if (!data.empty())
        std::memcpy(exact, data.data(), data.size());
    const uint8_t* cursor = exact;
    const bool ok = ReadTypeTree(tree, cursor, exact + data.size(), version, swap);
    // Distance and messages are taken before the buffer is freed, since the cursor points into it.
    ReadResult result{ok, size_t(cursor - exact), recorder.GetMessages()};
    delete[] exact;
    return result;
}

std::vector<uint8_t> Write(const TypeTree& tree, int version, bool swap = false)
{
    TypeTreeByteArray bytes;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed write is
    // recorded and the test goes on with whatever bytes there are.
    EXPECT_TRUE(WriteTypeTree(tree, bytes, version, swap));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TypeTree EveryFieldTree()
{
    EveryField object;
    TypeTree tree;
    GenerateEveryFieldTree(object, tree, kNoIndexForIgnoredFields);
    return tree;
}

// Compares names as text, so the two trees may hold them at different string offsets. Index and
// meta flags are left to the caller because version 3 does not store them. The ASSERT on the count
// leaves this helper, not the calling test.
void ExpectSameNodes(const TypeTree& a, const TypeTree& b)
{
    ASSERT_EQ(a.GetNodeCount(), b.GetNodeCount());
    for (size_t i = 0; i < a.GetNodeCount(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "node " << i);
        const TypeTreeIterator x(&a, i), y(&b, i);
        EXPECT_STREQ(x.Type(), y.Type());
        EXPECT_STREQ(x.Name(), y.Name());
        EXPECT_EQ(x.GetNode().m_Depth, y.GetNode().m_Depth);
        EXPECT_EQ(x.GetNode().m_IsArray, y.GetNode().m_IsArray);
        EXPECT_EQ(x.GetNode().m_ByteSize, y.GetNode().m_ByteSize);
        EXPECT_EQ(x.GetNode().m_Version, y.GetNode().m_Version);
    }
}

// Offset of a field of node i inside a flat stored tree.
size_t FlatField(size_t node, size_t fieldOffset)
{
    return 8 + node * sizeof(TypeTreeNode) + fieldOffset;
}

// Overwrites bytes in host order, so it fits data written without swapping. The position plus the
// size of T must lie inside the data; memcpy makes an unaligned position fine.
template <class T> void Patch(std::vector<uint8_t>& data, size_t at, T value)
{
    std::memcpy(data.data() + at, &value, sizeof(T));
}

// A flat tree of a root and `children` leaves, or a chain `depth` deep.
std::vector<uint8_t> FlatShape(int children, int depth)
{
    // The high bit marks an offset into the common string table instead of the tree's own buffer.
    // "int" sits at 225, so its reference is 0x800000E1. With both names common, the shape needs
    // no string buffer and its size is stored as 0.
    const int32_t intRef = int32_t(0x80000000u | uint32_t(FindCommonStringOffset("int")));
    const int32_t dataRef = int32_t(0x80000000u | uint32_t(FindCommonStringOffset("data")));
    std::vector<TypeTreeNode> nodes;
    // Field order is version, depth, array flag, type, name, byte size, index, meta flags.
    nodes.push_back({1, 0, 0, intRef, dataRef, 4, 0, 0});
    for (int i = 0; i < children; ++i)
        nodes.push_back({1, 1, 0, intRef, dataRef, 4, i + 1, 0});
    // A depth of 50 adds nodes at depths 1 to 50, so 51 nodes with the root. The depth is narrowed
    // to 8 bits, which limits this helper to 255.
    for (int d = 1; d <= depth; ++d)
        nodes.push_back({1, uint8_t(d), 0, intRef, dataRef, 4, d, 0});
    Bytes bytes;
    bytes.Value<uint32_t>(uint32_t(nodes.size())).Value<uint32_t>(0);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(nodes.data());
    bytes.Data().insert(bytes.Data().end(), raw, raw + nodes.size() * sizeof(TypeTreeNode));
    return bytes.Data();
}

// A recursive tree of a root and `children` leaves, or a chain `depth` deep.
std::vector<uint8_t> RecursiveShape(int children, int depth)
{
    Bytes bytes;
    // A depth above 0 selects the chain and the child count is then ignored.
    if (depth > 0)
    {
        // These records take depths 0 to depth - 1, each announcing one child, which is simply the
        // next record. The closing "int" therefore lies exactly at the requested depth.
        for (int d = 0; d < depth; ++d)
            bytes.Node("Link", "m_Next", -1, 1);
        bytes.Node("int", "m_End", 4, 0);
        return bytes.Data();
    }
    // The announced count must match the records appended below, or the test would fail for
    // missing data and not for the limit.
    bytes.Node("Wide", "Base", -1, children);
    for (int i = 0; i < children; ++i)
        bytes.Node("int", "data", 4, 0);
    return bytes.Data();
}
// Has the same field names, order and sizes as the hand-made stored tree it is compared with,
// where the root's byte size is 8 for two 4-byte fields.
struct Counter
{
    int32_t m_Signed = 0;
    uint32_t m_Unsigned = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Signed);
        TRANSFER(m_Unsigned);
    }
};
} // namespace

TEST(TypeTreeStorage, FlatRoundTripKeepsEveryNodeByteForByte)
{
    const TypeTree original = EveryFieldTree();
    for (int version : {10, 15})
    {
        for (bool swap : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (swap ? " swapped" : " native"));
            const std::vector<uint8_t> data = Write(original, version, swap);
            // Pins the node record at 24 bytes: 8 header bytes, 24 per node, then the string
            // buffer with no padding between.
            ASSERT_EQ(data.size(), 8 + original.GetNodeCount() * 24 + original.GetStringBuffer().size());
            uint32_t storedCount;
            std::memcpy(&storedCount, data.data(), 4);
            // The count is the first header field. Undoing the swap by hand shows that the writer
            // really swapped it, which a round trip alone would not prove.
            EXPECT_EQ(swap ? SwapEndianBytesCopy(storedCount) : storedCount, original.GetNodeCount());

            TypeTree tree;
            const ReadResult result = Read(tree, data, version, swap);
            ASSERT_TRUE(result.ok);
            EXPECT_EQ(result.consumed, data.size());
            EXPECT_TRUE(result.messages.empty());
            ASSERT_EQ(tree.GetNodeCount(), original.GetNodeCount());
            // A raw comparison also covers index, meta flags and string offsets. The offsets mean
            // the same in both trees because the string buffers are compared as well.
            EXPECT_EQ(std::memcmp(tree.GetNodes().data(), original.GetNodes().data(), original.GetNodeCount() * sizeof(TypeTreeNode)), 0);
            EXPECT_EQ(tree.GetStringBuffer(), original.GetStringBuffer());
            // Byte offsets are not part of the stored form, so a tree that was read has none.
            EXPECT_TRUE(tree.GetByteOffsets().empty());
            EXPECT_TRUE(TypeTreesEqual(tree.Root(), original.Root()));
        }
    }
}

TEST(TypeTreeStorage, RecursiveRoundTripPerFormatVersion)
{
    const TypeTree original = EveryFieldTree();
    // The form does not follow from a simple version threshold: 10 is flat, yet 11 is recursive
    // again.
    for (int version : {2, 3, 5, 9, 11})
    {
        for (bool swap : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (swap ? " swapped" : " native"));
            const std::vector<uint8_t> data = Write(original, version, swap);
            TypeTree tree;
            const ReadResult result = Read(tree, data, version, swap);
            ASSERT_TRUE(result.ok);
            EXPECT_EQ(result.consumed, data.size());
            ExpectSameNodes(tree, original);
            for (size_t i = 0; i < tree.GetNodeCount(); ++i)
            {
                const TypeTreeNode& node = tree.GetNodes()[i];
                // Version 3 stores neither index nor meta flags.
                EXPECT_EQ(node.m_Index, version == 3 ? -1 : original.GetNodes()[i].m_Index);
                EXPECT_EQ(node.m_MetaFlag, version == 3 ? 0u : original.GetNodes()[i].m_MetaFlag);
            }
            // Equality ignores the index but compares the alignment bit among the meta flags.
            // Version 3 drops those flags, so its trees must come back unequal.
            EXPECT_EQ(TypeTreesEqual(tree.Root(), original.Root()), version != 3);
        }
    }
}

TEST(TypeTreeStorage, RecursiveFormByteLayout)
{
    TypeTree tree;
    tree.SetTypeName(tree.Root(), "Root");
    tree.SetFieldName(tree.Root(), "Base");
    const std::vector<uint8_t> data = Write(tree, 3, true);
    Bytes expected(true);
    // The numbers are byte size, array flag, version and child count, 16 bytes after the 10 bytes
    // of the two names. The first three are what a newly constructed root holds.
    expected.String("Root").String("Base").Value<int32_t>(-1).Value<int32_t>(0).Value<int32_t>(1).Value<int32_t>(0);
    EXPECT_EQ(data, expected.Data());
}

TEST(TypeTreeStorage, FlatTreeWithoutNodesReadsAsEmptyTree)
{
    // A new tree already has a root node, so a count of 0 after the read shows that the old
    // content was replaced.
    TypeTree tree;
    const ReadResult result = Read(tree, Bytes().Value<uint32_t>(0).Value<uint32_t>(0).Data(), 15);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.consumed, 8u);
    EXPECT_EQ(tree.GetNodeCount(), 0u);
    EXPECT_TRUE(tree.Root().IsNull());
}

TEST(TypeTreeStorage, OldIntegerNamesReadAsCurrentCommonNames)
{
    Bytes bytes;
    // The root announces two children, so the records become nodes 0, 1 and 2 in the order
    // written.
    bytes.Node("Counter", "Base", 8, 2).Node("SInt32", "m_Signed", 4, 0).Node("UInt32", "m_Unsigned", 4, 0);
    TypeTree stored;
    ASSERT_TRUE(Read(stored, bytes.Data(), 9).ok);
    const TypeTreeIterator unsignedNode(&stored, 2);
    // Compares pointers, not text: the translated name has to refer to the common table. That
    // matters because two strings inside the table are equal by address alone.
    EXPECT_EQ(unsignedNode.Type(), GetCommonStringBlock() + FindCommonStringOffset("unsigned int"));
    EXPECT_STREQ(TypeTreeIterator(&stored, 1).Type(), "int");

    Counter counter;
    TypeTree generated;
    GenerateTypeTreeTransfer transfer(generated, 0, &counter, int32_t(sizeof(counter)));
    transfer.TransferRoot(counter, "Counter");
    // The stored index of -1 may differ from the generated one, since equality does not look at
    // it.
    EXPECT_TRUE(TypeTreesEqual(stored.Root(), generated.Root()));
}

// Tests both sides of each limit in both forms: 5000 children pass and 5001 fail, depth 49 passes
// and depth 50 fails.
TEST(TypeTreeStorage, ChildCountAndDepthLimits)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> data;
        int version;
        bool ok;
    };
    const Case cases[] = {
        {"recursive, 5000 children", RecursiveShape(5000, 0), 9, true},
        {"recursive, 5001 children", RecursiveShape(5001, 0), 9, false},
        {"recursive, 49 levels below the root", RecursiveShape(0, 49), 9, true},
        {"recursive, node at depth 50", RecursiveShape(0, 50), 9, false},
        {"flat, 5000 children", FlatShape(5000, 0), 15, true},
        {"flat, 5001 children", FlatShape(5001, 0), 15, false},
        {"flat, 49 levels below the root", FlatShape(0, 49), 15, true},
        {"flat, node at depth 50", FlatShape(0, 50), 15, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TypeTree tree;
        const ReadResult result = Read(tree, c.data, c.version);
        EXPECT_EQ(result.ok, c.ok);
        if (c.ok)
        {
            EXPECT_TRUE(result.messages.empty());
            EXPECT_EQ(result.consumed, c.data.size());
        }
        else
        {
            // One refusal gives exactly one message, even when the bad node lies 50 levels down.
            ASSERT_EQ(result.messages.size(), 1u);
            EXPECT_EQ(result.messages[0], kInvalidHeader);
        }
    }
}

// Stored trees are outside data: every malformed one is refused without
// reading outside the bytes given (the sanitizer build checks that).
TEST(TypeTreeStorage, MalformedTreesAreRefused)
{
    // Node 0 is the root, node 1 is m_Own, node 2 is m_Position and node 3 is the first child of
    // m_Position. The edits below rely on these positions.
    TypeTree small;
    {
        EveryField object;
        GenerateTypeTreeTransfer transfer(small, 0, &object, int32_t(sizeof(object)));
        transfer.BeginTransfer("Base", "Small", &object, kNoTransferMetaFlags);
        transfer.Transfer(object.m_Int, "m_Own");
        transfer.Transfer(object.m_Position, "m_Position");
        transfer.EndTransfer();
    }
    // Node 1 names its field from the tree's own buffer ("m_Own\0Small\0...").
    ASSERT_GE(small.GetNodes()[1].m_NameStrOffset, 0);
    const std::vector<uint8_t> flat = Write(small, 15);
    const std::vector<uint8_t> recursive = Write(small, 9);
    // Valid offsets run from 0 to this size minus 1, so the size itself is the smallest bad
    // offset.
    const uint32_t bufferSize = uint32_t(small.GetStringBuffer().size());
    const size_t nameField = offsetof(TypeTreeNode, m_NameStrOffset);
    const size_t typeField = offsetof(TypeTreeNode, m_TypeStrOffset);
    const size_t depthField = offsetof(TypeTreeNode, m_Depth);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> data;
        int version;
        bool swap;
        // True where the data is long enough but a field breaks a rule. False where the data ends
        // before what it announces, which is refused without a message.
        bool reported;
    };
    std::vector<Case> cases;
    // Edits a copy, so each case starts from the intact bytes and has a single defect.
    auto flatWith = [&](auto&& edit)
    {
        std::vector<uint8_t> data = flat;
        edit(data);
        return data;
    };
    cases.push_back({"flat, name offset past the string buffer",
                     flatWith([&](auto& d) { Patch<int32_t>(d, FlatField(1, nameField), int32_t(bufferSize)); }), 15, false, true});
    cases.push_back({"flat, name offset far past the string buffer",
                     flatWith([&](auto& d) { Patch<int32_t>(d, FlatField(1, nameField), 0x7fffffff); }), 15, false, true});
    cases.push_back(
        {"flat, type offset past the common strings",
         flatWith([&](auto& d) { Patch<uint32_t>(d, FlatField(2, typeField), 0x80000000u | uint32_t(kCommonStringTableSize)); }), 15, false,
         true});
    // With the high bit taken off, this is offset 0x7fffffff into the common table, far beyond its
    // end.
    cases.push_back({"flat, common offset with all bits set",
                     flatWith([&](auto& d) { Patch<uint32_t>(d, FlatField(0, typeField), 0xffffffffu); }), 15, false, true});
    // The string buffer ends the data, so the last byte is the NUL of the last string. Without it,
    // reading that string would run past the end.
    cases.push_back({"flat, string buffer without final NUL", flatWith([&](auto& d) { d.back() = 'x'; }), 15, false, true});
    cases.push_back({"flat, root below depth 0", flatWith([&](auto& d) { d[FlatField(0, depthField)] = 1; }), 15, false, true});
    cases.push_back({"flat, second root", flatWith([&](auto& d) { d[FlatField(2, depthField)] = 0; }), 15, false, true});
    // Node 2 has depth 1, so the node after it may have depth 2 at most; 3 would leave it without
    // a parent.
    cases.push_back({"flat, depth jumps two levels", flatWith([&](auto& d) { d[FlatField(3, depthField)] = 3; }), 15, false, true});
    cases.push_back({"flat, depth 255", flatWith([&](auto& d) { d[FlatField(1, depthField)] = 255; }), 15, false, true});
    cases.push_back({"flat, last byte missing", flatWith([&](auto& d) { d.pop_back(); }), 15, false, false});
    cases.push_back({"flat, header cut short", std::vector<uint8_t>(flat.begin(), flat.begin() + 7), 15, false, false});
    cases.push_back({"flat, no bytes at all", {}, 15, false, false});
    // The size must be computed in more than 32 bits: 0xffffffff * 24 would wrap to 0xffffffe8.
    cases.push_back({"flat, node count near 2^32", flatWith([&](auto& d) { Patch<uint32_t>(d, 0, 0xffffffffu); }), 15, false, false});
    // In 32 bits, 0xfffffff0 plus the 8 header bytes and the nodes would wrap to a small total
    // that seems to fit the data.
    cases.push_back({"flat, buffer size near 2^32", flatWith([&](auto& d) { Patch<uint32_t>(d, 4, 0xfffffff0u); }), 15, false, false});
    // Swapping makes a small count huge, for example 4 becomes 0x04000000, so the data is far too
    // short. It therefore fails silently, not as a bad header.
    cases.push_back({"flat, sizes read in the wrong byte order", flat, 15, true, false});
    cases.push_back({"recursive, negative child count", Bytes().Node("Root", "Base", -1, -1).Data(), 9, false, true});
    // INT32_MIN has no positive counterpart in 32 bits, so a check that negates the count would
    // not catch it.
    cases.push_back({"recursive, most negative child count", Bytes().Node("Root", "Base", -1, INT32_MIN).Data(), 9, false, true});
    // The count 1 reads as 0x01000000, or 16,777,216, which is over the child limit and so is
    // reported.
    cases.push_back({"recursive, child count in the wrong byte order", Bytes().Node("Root", "Base", -1, 1).Data(), 9, true, true});
    cases.push_back(
        {"recursive, more children than stored", Bytes().Node("Root", "Base", -1, 3).Node("int", "a", 4, 0).Data(), 9, false, false});
    // On a little-endian host these four bytes spell "Root", and the data ends right after them.
    cases.push_back({"recursive, type name without NUL", Bytes().Value<uint32_t>(0x746f6f52).Data(), 9, false, false});
    // "Small" and "Base" with their NULs take 11 bytes, so 14 leaves three of the four bytes of
    // the byte size.
    cases.push_back({"recursive, byte size cut short", std::vector<uint8_t>(recursive.begin(), recursive.begin() + 14), 9, false, false});
    cases.push_back({"recursive, last byte missing", std::vector<uint8_t>(recursive.begin(), recursive.end() - 1), 9, false, false});
    cases.push_back({"recursive, version 3 record cut short",
                     Bytes().String("Root").String("Base").Value<int32_t>(-1).Value<int32_t>(0).Data(), 3, false, false});
    cases.push_back({"recursive, version 2 record cut short",
                     Bytes().String("Root").String("Base").Value<int32_t>(-1).Value<int32_t>(0).Data(), 2, false, false});
    cases.push_back({"recursive, no bytes at all", {}, 9, false, false});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TypeTree tree;
        const ReadResult result = Read(tree, c.data, c.version, c.swap);
        EXPECT_FALSE(result.ok);
        if (c.reported)
        {
            ASSERT_EQ(result.messages.size(), 1u);
            EXPECT_EQ(result.messages[0], kInvalidHeader);
        }
        else
        {
            EXPECT_TRUE(result.messages.empty());
        }
    }

    // The unedited data reads fine in both forms.
    TypeTree tree;
    // Shows that the refusals above come from the edits and not from the data they started with.
    EXPECT_TRUE(Read(tree, flat, 15).ok);
    EXPECT_TRUE(Read(tree, recursive, 9).ok);
}

TEST(TypeTreeStorage, ShortFlatDataIsNotConsumed)
{
    std::vector<uint8_t> data = Write(EveryFieldTree(), 15);
    data.pop_back();
    TypeTree tree;
    const ReadResult result = Read(tree, data, 15);
    EXPECT_FALSE(result.ok);
    // The header is complete here, yet the cursor has not even moved past it: the flat reader
    // advances only when the whole tree is there.
    EXPECT_EQ(result.consumed, 0u);
    EXPECT_TRUE(result.messages.empty());
}

TEST(TypeTreeStorage, RecursiveFormNeedsARoot)
{
    TypeTree empty;
    // A constructed tree has a root, so reading a stored tree with zero nodes is how the test gets
    // one without.
    ASSERT_TRUE(Read(empty, Bytes().Value<uint32_t>(0).Value<uint32_t>(0).Data(), 15).ok);
    TypeTreeByteArray bytes;
    EXPECT_FALSE(WriteTypeTree(empty, bytes, 9, false));
    // The refused write left nothing behind, so the same array serves the flat write below and its
    // size is that of the bare header.
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(WriteTypeTree(empty, bytes, 15, false));
    EXPECT_EQ(bytes.size(), 8u);
}
} // namespace TypeTreeReadWriteTestsFile
