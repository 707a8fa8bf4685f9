/*
 * Writes TextAsset objects to bytes and reads them back, then checks the name, script and path
 * name that come out. The tests create their assets through the fixture, which deletes them at
 * tear-down. One test reads plain and byte-swapped data, one walks the generated type tree, one
 * reads an older layout through its type tree, and one checks the setters in memory. The shared
 * script text holds zero bytes, so a reader or writer that stopped at a terminator would fail.
 */
#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "Runtime/Objects/BaseClasses/ObjectTransferUtility.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTree.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"

namespace
{
class TextAssetTest : public testing::Test
{
protected:
    TextAsset& Make()
    {
        TextAsset* asset = ProduceTest<TextAsset>();
        // The fixture keeps the instance ID, not the pointer; TearDown turns it back into an
        // object before deleting it.
        m_Owned.push_back(asset->GetInstanceID());
        return *asset;
    }
    TextAsset& MakeAsset(const char* name, const std::string& script, const std::string& pathName)
    {
        TextAsset& asset = Make();
        asset.SetName(name);
        asset.SetScript(script);
        asset.SetPathName(pathName);
        return asset;
    }
    void TearDown() override
    {
        for (int32_t id : m_Owned)
            DeleteObjectUnderLock(Object::IDToPointerLocked(id, 1));
    }
    std::vector<int32_t> m_Owned;
};

// The layout of an older build: no path name.
struct StoredWithoutPathName
{
    DECLARE_SERIALIZE(TextAsset)
    std::string m_Name;
    std::string m_Script;
};

template <class TransferFunction> void StoredWithoutPathName::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Name);
    TRANSFER(m_Script);
}

// The length is given because a zero byte comes first: without it the string would end there and
// be empty. The eight bytes are 00, 01, the four letters, 00 and ff.
const std::string kBinary("\x00\x01text\x00\xff", 8);
} // namespace

TEST_F(TextAssetTest, ContentWithZeroBytesRoundTripsInBothByteOrders)
{
    TextAsset& source = MakeAsset("data", kBinary, "Assets/data.bytes");
    for (bool swapped : {false, true})
    {
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), bytes, swapped ? uint32_t(kSwapEndianess) : 0u));
        // Name, script and path, each a count, its bytes and padding to 4.
        EXPECT_EQ(bytes.size(), (4u + 4u) + (4u + 8u) + (4u + 20u));
        // The name takes bytes 0 to 7, so the script's count starts at 8. Its value 8 sits in byte
        // 8 in plain order and in byte 11 when swapped.
        EXPECT_EQ(bytes[8 + (swapped ? 3 : 0)], 8);

        TextAsset& copy = Make();
        MemoryCacheReader cacher(bytes);
        if (swapped)
        {
            StreamedBinaryRead<true> read(kSwapEndianess, copy.GetMemoryLabel());
            read.GetCachedReader().InitRead(cacher, 0, bytes.size());
            static_cast<Object&>(copy).VirtualRedirectTransfer(read);
            EXPECT_EQ(read.GetCachedReader().End(), bytes.size());
        }
        else
        {
            ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0));
        }
        EXPECT_STREQ(copy.GetName(), "data");
        EXPECT_EQ(copy.GetScript(), kBinary);
        EXPECT_EQ(copy.GetPathName(), "Assets/data.bytes");
    }
}

TEST_F(TextAssetTest, TypeTreeNamesBothStringsWithTheirFlags)
{
    TextAsset& asset = MakeAsset("a", "b", "c");
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, &asset, int32_t(sizeof(TextAsset)));
    static_cast<Object&>(asset).VirtualRedirectTransfer(generate);

    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type(), "TextAsset");
    struct Expected
    {
        const char* name;
        uint32_t metaFlags;
    } kStrings[] = {{"m_Name", 0x1}, {"m_Script", 0x4000001}, {"m_PathName", 0x1}};
    TypeTreeIterator field = root.Children();
    for (const Expected& expected : kStrings)
    {
        ASSERT_FALSE(field.IsNull()) << expected.name;
        EXPECT_STREQ(field.Name(), expected.name);
        EXPECT_STREQ(field.Type(), "string");
        // Other flag bits are masked out, so the tree may set more of them without failing here.
        EXPECT_EQ(field.GetNode().m_MetaFlag & 0x4000001u, expected.metaFlags) << expected.name;
        TypeTreeIterator array = field.Children();
        EXPECT_STREQ(array.Type(), "Array");
        // The characters are followed by padding.
        EXPECT_NE(array.GetNode().m_MetaFlag & kAlignBytesMetaFlag, 0u) << expected.name;
        EXPECT_STREQ(array.Children().Next().Type(), "char");
        EXPECT_EQ(array.Children().Next().GetNode().m_ByteSize, 1);
        field = field.Next();
    }
    // A fourth field would make this fail, so a newly stored field needs an entry in kStrings.
    EXPECT_TRUE(field.IsNull());
}

TEST_F(TextAssetTest, SafeReadOfDataWithoutPathNameKeepsThePathName)
{
    StoredWithoutPathName stored{"old", kBinary};
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    // Both the tree and the bytes come from the two-field struct, but the root bears the type name
    // TextAsset.
    generate.TransferRoot(stored, "TextAsset");
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(stored, bytes, 0));

    // Absent fields keep what the object had (a new asset: empty).
    TextAsset& asset = MakeAsset("new", "replaced", "Assets/kept.txt");
    MemoryCacheReader cacher(bytes);
    // The reader gets the stored layout from the tree; m_PathName is missing there, so the read
    // has nothing to put in the path name.
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, asset.GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object&>(asset).VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    EXPECT_FALSE(read.HasReadError());
    EXPECT_STREQ(asset.GetName(), "old");
    EXPECT_EQ(asset.GetScript(), kBinary);
    EXPECT_EQ(asset.GetPathName(), "Assets/kept.txt");
}

TEST_F(TextAssetTest, SetScriptChangesOnlyTheText)
{
    TextAsset& asset = MakeAsset("notes", "first", "Assets/notes.txt");
    EXPECT_TRUE(asset.SetScriptText("second"));
    EXPECT_EQ(asset.GetScript(), "second");
    // The explicit length of 6 keeps the zero after the five letters, which must count as part of
    // the text.
    asset.SetScript(std::string("third\0", 6));
    EXPECT_EQ(asset.GetScript(), std::string("third\0", 6));
    EXPECT_STREQ(asset.GetName(), "notes");
    EXPECT_EQ(asset.GetPathName(), "Assets/notes.txt");
    EXPECT_EQ(asset.GetScriptClassName(), "");
}
