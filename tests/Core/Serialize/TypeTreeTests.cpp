/*
 * Tests type trees in memory: the table of common strings, the nodes with their names, navigation,
 * equality and two string helpers. The table is one block of NUL-terminated strings, looked up
 * through hash buckets. A tree refers to a table string by its offset with the high bit set, and
 * to other strings by an offset into its own buffer. Nodes lie in pre-order, so an iterator can be
 * made from a tree and a node index, which is how the tests address nodes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Serialize/CommonStrings.h"
#include "Core/Serialize/TypeTree.h"

namespace
{
// Builds a tree from (depth, type, name) rows in pre-order.
struct Row
{
    int depth;
    const char* type;
    const char* name;
};

// Keeps in `open` the path from the root to the latest node. The first row must have depth 0, and
// a row may be at most one level deeper than the row before it, or its parent would be an empty
// iterator.
TypeTree BuildTree(std::initializer_list<Row> rows)
{
    TypeTree tree;
    std::vector<TypeTreeIterator> open;
    for (const Row& row : rows)
    {
        TypeTreeIterator node;
        if (row.depth == 0)
        {
            // The constructor already made the root, so a row of depth 0 names that node and adds
            // none.
            node = tree.Root();
        }
        else
        {
            // Cuts the path back to the ancestors of the new node, leaving its parent last. After
            // a node at depth 4 the path has five entries; a row of depth 1 cuts it to the root
            // alone.
            open.resize(size_t(row.depth));
            node = tree.AddChild(open.back());
        }
        tree.SetTypeName(node, row.type);
        tree.SetFieldName(node, row.name);
        open.push_back(node);
    }
    return tree;
}
} // namespace

TEST(CommonStrings, TableLayoutIsFixed)
{
    const char* table = GetCommonStringBlock();
    struct Entry
    {
        const char* text;
        int32_t offset;
    };
    // Offsets are part of the stored format.
    const Entry entries[] = {
        {"AABB", 0},
        {"Array", 49},
        {"Base", 55},
        {"data", 106},
        {"Generic Trellis", 183},
        {"int", 225},
        {"TrellisBehaviour", 266},
        {"m_Name", 436},
        {"PPtr<TrellisBehaviour>", 605},
        {"size", 810},
        {"string", 855},
        {"TypelessData", 909},
        {"UInt8", 943},
        {"m_ScriptingClassIdentifier", 1030},
        {"", 1057},
    };
    for (const Entry& entry : entries)
    {
        SCOPED_TRACE(entry.text);
        // Checks both directions, offset to text and text to offset.
        EXPECT_STREQ(table + entry.offset, entry.text);
        EXPECT_EQ(FindCommonStringOffset(entry.text), entry.offset);
    }
    EXPECT_EQ(kCommonStringTableSize, 1058u);
    EXPECT_EQ(table[kCommonStringTableSize - 1], '\0');
    // The last name starts at 1030 and takes 26 characters, so its NUL is at 1056. The empty
    // string is the single NUL at 1057, which makes the size 1058.
    EXPECT_EQ(table[kCommonStringTableSize - 2], '\0');

    // 99 names and the empty string, in table order.
    int count = 0;
    // A step skips one string and its NUL. The empty string at 1057 still moves the offset by 1,
    // to 1058, which ends the loop.
    for (size_t offset = 0; offset < kCommonStringTableSize; offset += std::strlen(table + offset) + 1)
        ++count;
    EXPECT_EQ(count, 100);
}

TEST(CommonStrings, EveryStringIsFoundInItsHashBucket)
{
    struct Case
    {
        const char* text;
        uint32_t hash;
    };
    // The value for "AABB" agrees with shifting left by 4 bits and adding the next character:
    // 0x41, 0x451, 0x4552, 0x45562.
    const Case hashes[] = {
        {"", 0u}, {"AABB", 0x45562u}, {"vector", 0x7cbab62u}, {"unsigned long long", 0x7e33c87u}, {"m_ScriptingClassIdentifier", 0x3761a22u},
    };
    for (const Case& c : hashes)
        EXPECT_EQ(CommonStringHash(c.text), c.hash) << c.text;

    const CommonStringTable& table = GetCommonStringTable();
    const char* block = GetCommonStringBlock();
    size_t entries = 0;
    for (int b = 0; b < kCommonStringBucketCount; ++b)
    {
        const std::vector<CommonStringEntry>& bucket = table.buckets[b];
        entries += bucket.size();
        EXPECT_EQ(bucket.capacity(), bucket.size()) << "bucket " << b << " is trimmed";
        for (const CommonStringEntry& entry : bucket)
        {
            EXPECT_EQ(entry.hash, CommonStringHash(entry.text));
            // The bucket is the hash modulo the bucket count. An entry in another bucket would
            // never be found by a lookup.
            EXPECT_EQ(int(entry.hash % kCommonStringBucketCount), b);
        }
    }
    // Equals the number of strings in the block. As the loop below finds each of them, none is
    // missing or entered twice.
    EXPECT_EQ(entries, 100u);

    // Every string of the block, the empty one at its end too, answers its
    // own place; a copy elsewhere is found by its text.
    for (size_t offset = 0; offset < kCommonStringTableSize; offset += std::strlen(block + offset) + 1)
    {
        // The copy lies outside the block, so the lookup has to go by hash and text, and must
        // still return the address inside the block.
        const std::string copy(block + offset);
        EXPECT_EQ(FindCommonString(table, copy.c_str()), block + offset) << copy;
    }
    EXPECT_EQ(FindCommonString(table, nullptr), nullptr);
    EXPECT_EQ(FindCommonString(table, "Vector"), nullptr) << "case counts";
    EXPECT_EQ(FindCommonString(table, block + 3), block + 3) << "a pointer inside the block is returned as it is";
}

TEST(CommonStrings, LookupAndEquality)
{
    const char* table = GetCommonStringBlock();
    EXPECT_EQ(FindCommonStringOffset("m_Position"), -1);
    // A mere beginning of a table string ("Array") does not count as a match.
    EXPECT_EQ(FindCommonStringOffset("Arra"), -1);
    EXPECT_EQ(FindCommonStringOffset(nullptr), -1);
    // A pointer already inside the table is its own offset, even mid-string.
    EXPECT_EQ(FindCommonStringOffset(table + 51), 51);

    const char* commonInt = table + 225;
    // Points 9 characters into "unsigned int". It reads "int" like the entry at 225 but has
    // another address.
    const char* tailOfUnsignedInt = std::strstr(table + FindCommonStringOffset("unsigned int"), "int");
    EXPECT_TRUE(TypeTreeStringEquals(commonInt, commonInt));
    // The literal lies outside the table, so here the text is compared.
    EXPECT_TRUE(TypeTreeStringEquals(commonInt, "int"));
    // Inside the table only the pointer counts.
    EXPECT_FALSE(TypeTreeStringEquals(commonInt, tailOfUnsignedInt));
    // The temporary string gives the second argument an address of its own, and it lives until the
    // call is over.
    EXPECT_TRUE(TypeTreeStringEquals("m_Foo", std::string("m_Foo").c_str()));
    EXPECT_FALSE(TypeTreeStringEquals("m_Foo", "m_Fo"));
    EXPECT_TRUE(TypeTreeStringEquals(nullptr, nullptr));
    // Null equals null but not the empty string, whichever side it is on.
    EXPECT_FALSE(TypeTreeStringEquals(nullptr, ""));
    EXPECT_FALSE(TypeTreeStringEquals("", nullptr));
}

TEST(TypeTree, ConstructionAndInterning)
{
    TypeTree tree;
    ASSERT_EQ(tree.GetNodeCount(), 1u);
    const TypeTreeNode& root = tree.GetNodes()[0];
    EXPECT_EQ(root.m_Version, 1);
    EXPECT_EQ(root.m_Depth, 0);
    EXPECT_EQ(root.m_IsArray, 0);
    EXPECT_EQ(root.m_TypeStrOffset, 0);
    EXPECT_EQ(root.m_NameStrOffset, 0);
    EXPECT_EQ(root.m_ByteSize, -1);
    EXPECT_EQ(root.m_Index, -1);
    EXPECT_EQ(root.m_MetaFlag, 0u);
    EXPECT_TRUE(tree.GetStringBuffer().empty());
    EXPECT_TRUE(tree.GetByteOffsets().empty());

    // A common string is referred to by its table offset and takes no room in the tree's buffer,
    // so the next new string still gets offset 0.
    EXPECT_EQ(uint32_t(tree.InternString("m_Name")), 0x80000000u | 436u);
    EXPECT_EQ(tree.InternString("m_Speed"), 0);
    // "m_Speed" and its NUL take bytes 0 to 7. "m_Mass" then takes 8 to 14, which puts the next
    // new string at 15.
    EXPECT_EQ(tree.InternString("m_Mass"), 8);
    EXPECT_EQ(tree.InternString("m_Speed"), 0);
    // A suffix of a stored string is a string of its own.
    EXPECT_EQ(tree.InternString("Speed"), 15);
    // The length 21 has to be given, since the constructor would otherwise stop at the first NUL
    // inside the literal.
    EXPECT_EQ(std::string(tree.GetStringBuffer().begin(), tree.GetStringBuffer().end()), std::string("m_Speed\0m_Mass\0Speed\0", 21));
    EXPECT_STREQ(tree.GetString(8), "m_Mass");
    // 21 is the size of the buffer and so the first offset outside it. The next line does the same
    // for the common table, where 2000 is beyond 1058.
    EXPECT_EQ(tree.GetString(21), nullptr);
    EXPECT_EQ(tree.GetString(int32_t(0x80000000u | 2000u)), nullptr);
}

TEST(TypeTree, ByteOffsetsGrowWithUnsetEntries)
{
    TypeTree tree = BuildTree({{0, "Root", "Base"}, {1, "int", "a"}, {1, "int", "b"}, {1, "int", "c"}});
    // Setting the entry of node 2 grows the array to three entries and fills the two before it
    // with -1, which stands for unset.
    tree.SetByteOffset(TypeTreeIterator(&tree, 2), 8);
    ASSERT_EQ(tree.GetByteOffsets().size(), 3u);
    EXPECT_EQ(tree.GetByteOffset(0), -1);
    EXPECT_EQ(tree.GetByteOffset(1), -1);
    EXPECT_EQ(tree.GetByteOffset(2), 8);
    // Node 3 has no entry at all and still answers -1, so a short array needs no special care from
    // callers.
    EXPECT_EQ(TypeTreeIterator(&tree, 3).GetByteOffset(), -1);
}

TEST(TypeTree, IteratorNavigation)
{
    // The numbers on the right are the node indices used below.
    TypeTree tree = BuildTree({
        {0, "Root", "Base"},     // 0
        {1, "Group", "m_A"},     // 1
        {2, "Inner", "m_A1"},    // 2
        {3, "int", "m_Deep"},    // 3
        {2, "Inner", "m_A2"},    // 4
        {3, "int", "m_Deeper"},  // 5
        {4, "int", "m_Deepest"}, // 6
        {1, "int", "m_B"},       // 7
    });
    const TypeTreeIterator root = tree.Root();
    const TypeTreeIterator a(&tree, 1);
    const TypeTreeIterator a2(&tree, 4);

    EXPECT_EQ(root.Children(), a);
    // The next sibling is found past the descendants in nodes 2 to 6.
    EXPECT_EQ(a.Next(), TypeTreeIterator(&tree, 7));
    EXPECT_EQ(a.Children().Next(), a2);
    // The last child of m_A has descendants and is followed by m_A's sibling.
    EXPECT_TRUE(a2.Next().IsNull());
    EXPECT_TRUE(TypeTreeIterator(&tree, 7).Next().IsNull());
    EXPECT_TRUE(TypeTreeIterator(&tree, 7).Children().IsNull());
    EXPECT_TRUE(root.Next().IsNull());

    EXPECT_EQ(TypeTreeIterator(&tree, 6).Father(), TypeTreeIterator(&tree, 5));
    EXPECT_EQ(a2.Father(), a);
    // The node stored just before node 7 is at depth 4, so the parent is not simply the previous
    // node but the nearest earlier one that is a level higher.
    EXPECT_EQ(TypeTreeIterator(&tree, 7).Father(), root);
    EXPECT_TRUE(root.Father().IsNull());
    // Last gives the last sibling, not the last descendant: m_A leads to m_B, while m_A2 is itself
    // the last although nodes 5 and 6 lie below it.
    EXPECT_EQ(a.Last(), TypeTreeIterator(&tree, 7));
    EXPECT_EQ(a2.Last(), a2);
    EXPECT_STREQ(TypeTreeIterator(&tree, 6).Name(), "m_Deepest");
    EXPECT_STREQ(TypeTreeIterator(&tree, 6).Type(), "int");
}

TEST(TypeTree, EqualityComparesLayoutNotBookkeeping)
{
    // Each call makes a new tree with the same four nodes, fills in index and byte size, and then
    // applies one edit, so a case differs from the reference in one respect.
    auto build = [](auto&& edit)
    {
        TypeTree tree = BuildTree({{0, "Root", "Base"}, {1, "int", "m_A"}, {1, "Pair", "m_P"}, {2, "float", "x"}});
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        {
            TypeTreeNode& node = tree.EditNode(TypeTreeIterator(&tree, i));
            node.m_Index = int32_t(i);
            node.m_ByteSize = 4;
        }
        edit(tree);
        return tree;
    };
    const TypeTree reference = build([](TypeTree&) {});

    struct Case
    {
        const char* what;
        bool equal;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*edit)(TypeTree&);
    };
    // Of the meta bits tried here, 0x4000 alone affects equality. The extra child gives node 2 a
    // second child, so the trees differ in shape while the nodes they share stay equal.
    const Case cases[] = {
        {"index", true, [](TypeTree& t) { t.EditNode(TypeTreeIterator(&t, 1)).m_Index = 99; }},
        {"other meta bits", true, [](TypeTree& t) { t.EditNode(TypeTreeIterator(&t, 3)).m_MetaFlag = 0x8000 | 0x40 | 0x1; }},
        {"array flag", true, [](TypeTree& t) { t.EditNode(TypeTreeIterator(&t, 2)).m_IsArray = 1; }},
        {"alignment bit", false, [](TypeTree& t) { t.EditNode(TypeTreeIterator(&t, 3)).m_MetaFlag = 0x4000; }},
        {"byte size", false, [](TypeTree& t) { t.EditNode(TypeTreeIterator(&t, 3)).m_ByteSize = 8; }},
        {"version", false, [](TypeTree& t) { t.EditNode(TypeTreeIterator(&t, 1)).m_Version = 2; }},
        {"field name", false, [](TypeTree& t) { t.SetFieldName(TypeTreeIterator(&t, 3), "y"); }},
        {"type name", false, [](TypeTree& t) { t.SetTypeName(TypeTreeIterator(&t, 1), "unsigned int"); }},
        {"extra child", false, [](TypeTree& t) { t.SetByteOffset(t.AddChild(TypeTreeIterator(&t, 2)), 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TypeTree edited = build(c.edit);
        EXPECT_EQ(TypeTreesEqual(reference.Root(), edited.Root()), c.equal);
        // Compares in both orders, so that an extra child is noticed whichever tree has it.
        EXPECT_EQ(TypeTreesEqual(edited.Root(), reference.Root()), c.equal);
    }
}

TEST(TypeTree, SmallStringHelpers)
{
    EXPECT_EQ(StrLenUntilDot("m_Position.x"), 10u);
    // Without a dot the result is the full length; with a leading dot it is 0.
    EXPECT_EQ(StrLenUntilDot("m_Position"), 10u);
    EXPECT_EQ(StrLenUntilDot(".x"), 0u);

    const uint8_t bytes[] = {'a', 'b', 0, 'c', 'd'};
    const uint8_t* cursor = bytes;
    std::string text;
    EXPECT_TRUE(ReadMetadataString(cursor, bytes + sizeof(bytes), text));
    EXPECT_EQ(text, "ab");
    // The cursor ends up behind the NUL, 2 characters plus 1, ready for the next string.
    EXPECT_EQ(cursor, bytes + 3);
    // No NUL before the end: the rest, and the cursor stops at the end.
    EXPECT_TRUE(ReadMetadataString(cursor, bytes + sizeof(bytes), text));
    EXPECT_EQ(text, "cd");
    EXPECT_EQ(cursor, bytes + sizeof(bytes));
    // With no bytes left the call still returns true and gives an empty text. The return value
    // therefore does not show that the data has ended; compare the cursor with the end for that.
    EXPECT_TRUE(ReadMetadataString(cursor, bytes + sizeof(bytes), text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(cursor, bytes + sizeof(bytes));
}
