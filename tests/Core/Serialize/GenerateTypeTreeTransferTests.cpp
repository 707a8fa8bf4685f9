/*
 * Runs small objects through GenerateTypeTreeTransfer and compares the resulting type tree, node
 * by node, with literal expectations. An object's Transfer template drives the generator, which
 * fills the TypeTree it was given with nodes in pre-order; the tests then read them back through
 * TypeTreeIterator or GetNodes. A root has to be opened first, by TransferRoot or by
 * BeginTransfer, and a BeginTransfer is closed by its EndTransfer. Byte offsets come from a
 * field's address within the object range passed to the constructor, so the object transferred
 * must be the one whose range was given. A last test checks the flag queries of TransferBase on
 * their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>

#include "Core/Serialize/CommonStrings.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "tests/Core/Serialize/SerializeTestFixtures.h"

namespace GenerateTypeTreeTransferTestsFile
{
using namespace SerializeTests;

namespace
{
// Gives the distance in bytes from the start of the object to one of its members. The member must
// lie inside that same object, otherwise the pointer difference means nothing.
int32_t OffsetOf(const EveryField& object, const void* member)
{
    return int32_t(static_cast<const char*>(member) - reinterpret_cast<const char*>(&object));
}

// What the fixture's template must produce, node by node in pre-order.
struct ExpectedNode
{
    // Type and name are compared as text, so it does not matter whether the tree keeps a string in
    // its own buffer or points to a common string.
    const char* type;
    const char* name;
    // The root has depth 0. Since the nodes are in pre-order, the depth alone fixes the parent: it
    // is the nearest earlier node whose depth is one less.
    int depth;
    bool isArray;
    // Holds -1 when the size is not fixed, as for strings, arrays and whatever contains them. A
    // fixed structure holds the sum of its fields: Vector3f has three floats of 4 bytes, so 12.
    int32_t byteSize;
    // Position in the pre-order count, except for a field left out of the count, which gets -1 and
    // uses up no number.
    int32_t index;
    int16_t version;
    // Alignment shows up as 0x4000 on the aligned node and 0x8000 on the nodes above it. Other
    // bits, such as 0x1 on m_Name, are passed down to the children: its Array has 0x4001 and the
    // size and data below have 0x1.
    uint32_t metaFlags;
    // Holds -1 for nodes that match no single member of the object, such as an Array node or its
    // data element, whose storage is on the heap or repeats.
    int32_t byteOffset;
};

// Builds the table from a live object, because the member offsets depend on how the compiler lays
// out EveryField and its library types. The other columns are literals. Adding or moving a field
// in the fixture shifts the index of the rows after it. Two rows break the usual pattern:
// TypelessData is itself the array node, with size and data directly below it, and m_Ignored has
// index -1, so m_Last follows with 47 and not 48.
std::vector<ExpectedNode> ExpectedEveryFieldNodes(const EveryField& o)
{
    // Captures the object by reference, which is enough because the lambda is used only while the
    // table is being built.
    auto at = [&](const void* member) { return OffsetOf(o, member); };
    // clang-format off
    return {
        {"EveryField",   "Base",        0, false, -1,  0, 3, 0x8000,   0},
        {"bool",         "m_Bool",      1, false,  1,  1, 1, 0,        at(&o.m_Bool)},
        {"SInt8",        "m_SInt8",     1, false,  1,  2, 1, 0,        at(&o.m_SInt8)},
        {"UInt8",        "m_UInt8",     1, false,  1,  3, 1, 0,        at(&o.m_UInt8)},
        {"char",         "m_Char",      1, false,  1,  4, 1, 0x4000,   at(&o.m_Char)},
        {"SInt16",       "m_SInt16",    1, false,  2,  5, 1, 0,        at(&o.m_SInt16)},
        {"UInt16",       "m_UInt16",    1, false,  2,  6, 1, 0,        at(&o.m_UInt16)},
        {"int",          "m_Int",       1, false,  4,  7, 1, 0,        at(&o.m_Int)},
        {"unsigned int", "m_UInt",      1, false,  4,  8, 1, 0,        at(&o.m_UInt)},
        {"SInt64",       "m_SInt64",    1, false,  8,  9, 1, 0,        at(&o.m_SInt64)},
        {"UInt64",       "m_UInt64",    1, false,  8, 10, 1, 0,        at(&o.m_UInt64)},
        {"float",        "m_Float",     1, false,  4, 11, 1, 0,        at(&o.m_Float)},
        {"double",       "m_Double",    1, false,  8, 12, 1, 0,        at(&o.m_Double)},
        {"string",       "m_Name",      1, false, -1, 13, 1, 0x8001,   at(&o.m_Name)},
        {"Array",        "Array",       2, true,  -1, 14, 1, 0x4001,   -1},
        {"int",          "size",        3, false,  4, 15, 1, 0x1,      -1},
        {"char",         "data",        3, false,  1, 16, 1, 0x1,      -1},
        {"vector",       "m_Shorts",    1, false, -1, 17, 1, 0x4000,   at(&o.m_Shorts)},
        {"Array",        "Array",       2, true,  -1, 18, 1, 0,        -1},
        {"int",          "size",        3, false,  4, 19, 1, 0,        -1},
        {"UInt16",       "data",        3, false,  2, 20, 1, 0,        -1},
        {"vector",       "m_Bytes",     1, false, -1, 21, 1, 0x8000,   at(&o.m_Bytes)},
        {"Array",        "Array",       2, true,  -1, 22, 1, 0x4000,   -1},
        {"int",          "size",        3, false,  4, 23, 1, 0,        -1},
        {"UInt8",        "data",        3, false,  1, 24, 1, 0,        -1},
        {"map",          "m_Map",       1, false, -1, 25, 1, 0x8000,   at(&o.m_Map)},
        {"Array",        "Array",       2, true,  -1, 26, 1, 0x8000,   -1},
        {"int",          "size",        3, false,  4, 27, 1, 0,        -1},
        {"pair",         "data",        3, false, -1, 28, 1, 0x8000,   -1},
        {"int",          "first",       4, false,  4, 29, 1, 0,        -1},
        {"string",       "second",      4, false, -1, 30, 1, 0x8000,   -1},
        {"Array",        "Array",       5, true,  -1, 31, 1, 0x4000,   -1},
        {"int",          "size",        6, false,  4, 32, 1, 0,        -1},
        {"char",         "data",        6, false,  1, 33, 1, 0,        -1},
        {"Vector3f",     "m_Position",  1, false, 12, 34, 1, 0x200001, at(&o.m_Position)},
        {"float",        "x",           2, false,  4, 35, 1, 0x200001, at(&o.m_Position.x)},
        {"float",        "y",           2, false,  4, 36, 1, 0x200001, at(&o.m_Position.y)},
        {"float",        "z",           2, false,  4, 37, 1, 0x200001, at(&o.m_Position.z)},
        {"Nested",       "m_Nested",    1, false, -1, 38, 2, 0x8000,   at(&o.m_Nested)},
        {"int",          "m_Count",     2, false,  4, 39, 1, 0,        at(&o.m_Nested.m_Count)},
        {"string",       "m_Label",     2, false, -1, 40, 1, 0x8000,   at(&o.m_Nested.m_Label)},
        {"Array",        "Array",       3, true,  -1, 41, 1, 0x4000,   -1},
        {"int",          "size",        4, false,  4, 42, 1, 0,        -1},
        {"char",         "data",        4, false,  1, 43, 1, 0,        -1},
        {"TypelessData", "m_ImageData", 1, true,  -1, 44, 1, 0x4000,   -1},
        {"int",          "size",        2, false,  4, 45, 1, 0,        at(&o.m_ImageSize)},
        {"UInt8",        "data",        2, false,  1, 46, 1, 0,        -1},
        {"int",          "m_Ignored",   1, false,  4, -1, 1, 0x1000,   at(&o.m_Ignored)},
        {"int",          "m_Last",      1, false,  4, 47, 1, 0,        at(&o.m_Last)},
    };
    // clang-format on
}
} // namespace

TEST(GenerateTypeTreeTransfer, EveryFieldKindMatchesGoldenNodeTable)
{
    // The same object must be used for the tree and for the expected table, since both derive
    // offsets from its address.
    EveryField object;
    TypeTree tree;
    // With this flag the ignored field gets index -1. The test after this one covers the numbering
    // without it.
    GenerateEveryFieldTree(object, tree, kNoIndexForIgnoredFields);

    const std::vector<ExpectedNode> expected = ExpectedEveryFieldNodes(object);
    // An ASSERT, because the loop below indexes the tree with positions from the expected table
    // and would run past the end of a shorter tree.
    ASSERT_EQ(tree.GetNodeCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // Adds the position and field name to a failure message, as the same nine checks run for
        // each node.
        SCOPED_TRACE(testing::Message() << "node " << i << " " << expected[i].name);
        const TypeTreeIterator it(&tree, i);
        const TypeTreeNode& node = it.GetNode();
        EXPECT_STREQ(it.Type(), expected[i].type);
        EXPECT_STREQ(it.Name(), expected[i].name);
        EXPECT_EQ(node.m_Depth, expected[i].depth);
        EXPECT_EQ(node.m_IsArray, expected[i].isArray ? 1 : 0);
        EXPECT_EQ(node.m_ByteSize, expected[i].byteSize);
        EXPECT_EQ(node.m_Index, expected[i].index);
        EXPECT_EQ(node.m_Version, expected[i].version);
        EXPECT_EQ(node.m_MetaFlag, expected[i].metaFlags);
        EXPECT_EQ(it.GetByteOffset(), expected[i].byteOffset);
    }

    // Every name here is a common string; the tree's own buffer holds the rest.
    EXPECT_TRUE(IsCommonStringPointer(TypeTreeIterator(&tree, 14).Type()));
    // Copies the buffer by its begin and end, so the terminators between the names are kept and
    // find searches past the first name.
    const std::string buffer(tree.GetStringBuffer().begin(), tree.GetStringBuffer().end());
    // The length of 7 takes in the terminator after the six letters, so a longer name that merely
    // starts with m_Bool would not count as a match.
    EXPECT_NE(buffer.find(std::string("m_Bool\0", 7)), std::string::npos);
    // "Array" is used by several nodes above, yet must not be copied into the tree's own buffer,
    // since those nodes point to the common string.
    EXPECT_EQ(buffer.find("Array"), std::string::npos);
}

// Here the ignored field takes a number like its neighbours. It is the last node but one, so it
// gets 47 and m_Last moves from 47 to 48.
TEST(GenerateTypeTreeTransfer, WithoutNoIndexFlagIgnoredFieldsAreCounted)
{
    EveryField object;
    TypeTree tree;
    GenerateEveryFieldTree(object, tree, kNoTransferInstructionFlags);
    const size_t count = tree.GetNodeCount();
    EXPECT_EQ(tree.GetNodes()[count - 2].m_Index, 47);
    EXPECT_EQ(tree.GetNodes()[count - 1].m_Index, 48);
}

// A generator must clear what the tree held before. If it appended instead, a second run would
// leave twice the nodes and a longer string buffer.
TEST(GenerateTypeTreeTransfer, RegeneratingIntoTheSameTreeStartsAfresh)
{
    EveryField object;
    TypeTree first;
    GenerateEveryFieldTree(object, first, 0);
    // Starting from a copy of a filled tree keeps the first result untouched for comparison.
    TypeTree tree = first;
    GenerateEveryFieldTree(object, tree, 0);
    ASSERT_EQ(tree.GetNodeCount(), first.GetNodeCount());
    // Compares raw bytes, so string references, padding and each numeric field of a node must
    // agree, and not just those that have an accessor.
    EXPECT_EQ(std::memcmp(tree.GetNodes().data(), first.GetNodes().data(), first.GetNodeCount() * sizeof(TypeTreeNode)), 0);
    EXPECT_EQ(tree.GetStringBuffer(), first.GetStringBuffer());
}

namespace
{
// Three fields of equal fixed size and no alignment, so the root can have a fixed size too.
struct ThreeFloats
{
    float a = 0, b = 0, c = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(a);
        TRANSFER(b);
        TRANSFER(c);
    }
};

// Together with ScriptInstance this models one serialized object whose fields live in two separate
// blocks of memory.
struct ScriptComponent
{
    int m_Enabled = 0;
};
struct ScriptInstance
{
    int m_Health = 0;
    float m_Speed = 0;
};
} // namespace

// The root's size is the sum of its children, 3 * 4 = 12. No alignment is asked for, so no flag is
// set on the root and the size stays fixed.
TEST(GenerateTypeTreeTransfer, FixedSizeStructureSumsItsFields)
{
    ThreeFloats object;
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, 0, &object, int32_t(sizeof(object)));
    transfer.TransferRoot(object, "ThreeFloats");

    ASSERT_EQ(tree.GetNodeCount(), 4u);
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root.GetNode().m_ByteSize, 12);
    EXPECT_EQ(root.GetNode().m_MetaFlag, 0u);
    EXPECT_EQ(root.GetByteOffset(), 0);
    // The root has index 0, so its children count 1, 2, 3 in the order in which Transfer names
    // them.
    int32_t index = 1;
    for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next())
    {
        EXPECT_EQ(child.GetNode().m_ByteSize, 4);
        EXPECT_EQ(child.GetNode().m_Index, index++);
    }
    // Once the root is closed there is no current node. A node still active here would mean that a
    // begin and an end did not pair up.
    EXPECT_TRUE(transfer.GetActiveNode().IsNull());
}

// The generator gets two address ranges. A field inside the first gets its plain offset, while one
// inside the second gets its offset with the top bit set, so that a reader of the tree can tell
// which block it belongs to.
TEST(GenerateTypeTreeTransfer, ScriptInstanceFieldsGetOffsetsWithTopBit)
{
    ScriptComponent component;
    ScriptInstance instance;
    // A local variable outside both objects, standing for a value that has no lasting place in
    // memory.
    float temporary = 0;
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, 0, &component, int32_t(sizeof(component)), &instance, int32_t(sizeof(instance)));
    // The root is opened by hand because its fields come from two objects and no single Transfer
    // method covers them both.
    transfer.BeginTransfer("Base", "TrellisBehaviour", &component, kNoTransferMetaFlags);
    transfer.Transfer(component.m_Enabled, "m_Enabled");
    transfer.Transfer(instance.m_Health, "m_Health");
    transfer.Transfer(instance.m_Speed, "m_Speed");
    transfer.Transfer(temporary, "m_Temporary");
    transfer.EndTransfer();

    ASSERT_EQ(tree.GetNodeCount(), 5u);
    EXPECT_STREQ(tree.Root().Type(), "TrellisBehaviour");
    EXPECT_TRUE(IsCommonStringPointer(tree.Root().Type()));
    EXPECT_EQ(tree.GetByteOffset(1), 0);
    // Compared as unsigned because the top bit makes the stored int32_t negative. m_Health is at
    // offset 0 of the instance, so just the marker bit remains.
    EXPECT_EQ(uint32_t(tree.GetByteOffset(2)), 0x80000000u);
    // m_Speed follows a 4-byte int, which gives 0x80000000 | 4 = 0x80000004.
    EXPECT_EQ(uint32_t(tree.GetByteOffset(3)), 0x80000000u | 4u);
    // Outside both ranges: no offset.
    EXPECT_EQ(tree.GetByteOffset(4), -1);
}

// Align marks the child written last in the current node. When the node has no child yet there is
// nothing to mark, and neither the node itself nor an earlier sibling may be marked instead.
TEST(GenerateTypeTreeTransfer, AlignWithoutChildrenChangesNothing)
{
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginTransfer("Base", "Empty", nullptr, kNoTransferMetaFlags);
    transfer.Align();
    int value = 0;
    transfer.BeginTransfer("m_Group", "Group", nullptr, kNoTransferMetaFlags);
    // The group has just been opened and is still empty. The root does have a child by now, the
    // group itself, but that must not get the flag.
    transfer.Align();
    transfer.Transfer(value, "m_Value");
    transfer.EndTransfer();
    transfer.EndTransfer();

    ASSERT_EQ(tree.GetNodeCount(), 3u);
    for (const TypeTreeNode& node : tree.GetNodes())
        EXPECT_EQ(node.m_MetaFlag, 0u);
    // No object range: no offsets at all.
    EXPECT_TRUE(tree.GetByteOffsets().empty());
}

// A parent's flags are handed down to its children, but the bit saying that some child is aligned
// describes the node's own content. It is dropped when passed in from outside, while 0x10 passes
// through to the group and on to m_Value.
TEST(GenerateTypeTreeTransfer, PaddingBitNeverTravelsDownward)
{
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, 0, nullptr, 0);
    int value = 0;
    transfer.BeginTransfer("Base", "Root", nullptr, kNoTransferMetaFlags);
    transfer.BeginTransfer("m_Group", "Group", nullptr, TransferMetaFlags(kAnyChildUsesAlignBytesMetaFlag | kMetaFlag0x10));
    transfer.Transfer(value, "m_Value");
    transfer.EndTransfer();
    transfer.EndTransfer();

    ASSERT_EQ(tree.GetNodeCount(), 3u);
    EXPECT_EQ(tree.GetNodes()[1].m_MetaFlag, uint32_t(kMetaFlag0x10));
    EXPECT_EQ(tree.GetNodes()[2].m_MetaFlag, uint32_t(kMetaFlag0x10));
    // Flags given to a child do not rise to its parent, and nothing was aligned, so the root stays
    // at 0.
    EXPECT_EQ(tree.GetNodes()[0].m_MetaFlag, 0u);
}

namespace
{
// Holds a container of fixed-size elements and a pair with one variable-size half, with an Align
// in between.
struct Containers
{
    std::set<int16_t> m_Set;
    std::pair<std::string, double> m_Pair;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Set);
        transfer.Align();
        TRANSFER(m_Pair);
    }
};
} // namespace

// A set is laid out like a vector, an Array with size and data, while a pair is a plain structure
// with the children first and second. The Align after m_Set puts 0x4000 on the set node. The
// string inside the pair brings its own alignment, so the pair gets 0x8000 and so does the root.
TEST(GenerateTypeTreeTransfer, SetAndPairShapes)
{
    Containers object;
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, 0, &object, int32_t(sizeof(object)));
    transfer.TransferRoot(object, "Containers");

    struct Expected
    {
        const char* type;
        const char* name;
        int depth;
        int32_t byteSize;
        uint32_t metaFlags;
    };
    const Expected expected[] = {
        {"Containers", "Base", 0, -1, 0x8000},
        {"set", "m_Set", 1, -1, 0x4000},
        {"Array", "Array", 2, -1, 0},
        {"int", "size", 3, 4, 0},
        {"SInt16", "data", 3, 2, 0},
        {"pair", "m_Pair", 1, -1, 0x8000},
        {"string", "first", 2, -1, 0x8000},
        {"Array", "Array", 3, -1, 0x4000},
        {"int", "size", 4, 4, 0},
        {"char", "data", 4, 1, 0},
        {"double", "second", 2, 8, 0},
    };
    ASSERT_EQ(tree.GetNodeCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(testing::Message() << "node " << i);
        const TypeTreeIterator it(&tree, i);
        EXPECT_STREQ(it.Type(), expected[i].type);
        EXPECT_STREQ(it.Name(), expected[i].name);
        EXPECT_EQ(it.GetNode().m_Depth, expected[i].depth);
        EXPECT_EQ(it.GetNode().m_ByteSize, expected[i].byteSize);
        EXPECT_EQ(it.GetNode().m_MetaFlag, expected[i].metaFlags);
    }
    // Nodes 5 and 6 are m_Pair and its first. The pair's members exist in the object itself, so
    // unlike container elements they have real offsets.
    EXPECT_EQ(tree.GetByteOffset(5), int32_t(reinterpret_cast<char*>(&object.m_Pair) - reinterpret_cast<char*>(&object)));
    EXPECT_EQ(tree.GetByteOffset(6), int32_t(reinterpret_cast<char*>(&object.m_Pair.first) - reinterpret_cast<char*>(&object)));
}

// Checks how single flag bits and combinations are turned into answers. A threaded reference read
// is reported only when the serialized-file flag is set as well; the third case sets the threaded
// bit alone and expects false.
TEST(TransferBase, FlagQueries)
{
    struct Case
    {
        uint32_t flags;
        bool remap, swap, ownersOut, threaded;
    };
    const Case cases[] = {
        {0, false, false, false, false},
        {kReadWriteFromSerializedFile, true, false, false, false},
        {kThreadedReferenceRead, false, false, false, false},
        {kReadWriteFromSerializedFile | kThreadedReferenceRead, true, false, false, true},
        {0x201, true, true, false, false},
        {kLeaveOutOwnerReferences, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        const TransferBase transfer(c.flags);
        EXPECT_EQ(transfer.NeedsInstanceIDRemapping(), c.remap);
        EXPECT_EQ(transfer.ConvertEndianess(), c.swap);
        EXPECT_EQ(transfer.IsLeavingOutOwnerReferences(), c.ownersOut);
        EXPECT_EQ(transfer.IsThreadedReferenceRead(), c.threaded);
        EXPECT_EQ(transfer.GetFlags(), c.flags);
    }
    // Checked by the compiler, so a wrong answer stops the build. Transfer templates need these
    // answers as constants in order to choose code with if constexpr.
    static_assert(!TransferBase::IsReading() && !TransferBase::IsWriting());
    static_assert(GenerateTypeTreeTransfer::IsGeneratingTypeTree() && !GenerateTypeTreeTransfer::IsReading());
}
} // namespace GenerateTypeTreeTransferTestsFile
