/*
 * Stores objects in one layout and reads them back into another with SafeBinaryRead, which finds
 * fields by name in the stored type tree, converts types where a converter is registered and
 * leaves unmatched fields alone. Stored builds the tree and the bytes, and SafeRead runs one read
 * over them and reports whether it succeeded. For a read, InitRead comes before the transfer, and
 * SafeRead calls End before it asks for errors. Converters and renames live in a global registry
 * that tests fill and clear again. Later tests damage the bytes or the tree and check that reading
 * stops with the remaining fields untouched and that the work stays bounded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "tests/Core/Serialize/SerializeTestFixtures.h"
#include "tests/Core/Serialize/StreamTestFixtures.h"

namespace SafeBinaryReadTestsFile
{
using namespace StreamTests;
using SerializeTests::ReportRecorder;

namespace
{
// The layout as an older program stored it.
struct OldLayout
{
    int32_t m_Speed = 0;
    int32_t m_Removed = 0;
    std::string m_OldTitle;
    std::vector<std::string> m_Names;
    int64_t m_Big = 0;
    uint8_t m_Flag = 0;
    std::map<int32_t, std::string> m_Table;
    std::vector<Inner> m_Items;
    int32_t m_Last = 0;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Stored with the tree, which is how a reader with a newer layout can ask whether it is
        // looking at version 2.
        transfer.SetVersion(2);
        TRANSFER(m_Speed);
        TRANSFER(m_Removed);
        TRANSFER(m_OldTitle);
        TRANSFER(m_Names);
        TRANSFER(m_Big);
        TRANSFER(m_Flag);
        // m_Flag takes a single byte, so this pads the stream before the map. NewLayout aligns
        // after the same field.
        transfer.Align();
        TRANSFER(m_Table);
        TRANSFER(m_Items);
        TRANSFER(m_Last);
    }
};

// The current layout: a field became a float, one was renamed, one is new,
// one was removed, an integer widened, a 64-bit one narrowed, and the order changed.
struct NewLayout
{
    // The initial values differ from the stored ones, so a field that keeps its start value is
    // told apart from one that was read.
    float m_Speed = -1;
    std::string m_Title = "default title";
    int32_t m_Added = 77;
    std::vector<std::string> m_Names;
    int32_t m_Big = 55;
    int32_t m_Flag = -1;
    std::map<int32_t, std::string> m_Table;
    std::vector<Inner> m_Items;
    int32_t m_Last = 0;
    // These three start as the opposite of what the test expects, so a Transfer that failed to set
    // them would be noticed.
    bool m_SawCurrentVersion = true;
    bool m_SawVersionTwo = false;
    bool m_FoundAdded = true;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Must come before the version queries below, which compare the stored version with it.
        transfer.SetVersion(3);
        m_SawCurrentVersion = transfer.IsCurrentVersion();
        m_SawVersionTwo = transfer.IsOldVersion(2);
        // Stored last but asked for first, which forces the reader to step over the fields in
        // front of it and come back for them afterwards.
        TRANSFER(m_Last);
        TRANSFER(m_Speed);
        TRANSFER(m_Title);
        TRANSFER(m_Added);
        // Asks about the field transferred just before, so it has to follow m_Added directly. The
        // other transfers used with this layout are not required to have the method.
        if constexpr (TransferFunction::IsSafeBinaryRead())
            m_FoundAdded = transfer.DidReadLastProperty();
        TRANSFER(m_Names);
        TRANSFER(m_Big);
        TRANSFER(m_Flag);
        transfer.Align();
        TRANSFER(m_Table);
        TRANSFER(m_Items);
    }
};

// The values are chosen for their limits: 5000000000 does not fit into 32 bits, and 200 would
// become -56 if the byte were taken as signed. The names have different lengths, one of them zero,
// so the position of an element cannot be computed from its index.
OldLayout MakeOldLayout()
{
    OldLayout o;
    o.m_Speed = 12;
    o.m_Removed = 99;
    o.m_OldTitle = "renamed";
    o.m_Names = {"zero", "one", "", "three", "four!"};
    o.m_Big = 5000000000ll;
    o.m_Flag = 200;
    o.m_Table = {{3, "c"}, {1, "a"}};
    o.m_Items = {Inner{1, "x"}, Inner{2, "yy"}, Inner{3, ""}};
    o.m_Last = 1234;
    return o;
}

// A stored object: its tree and its bytes in one byte order.
template <class T> struct Stored
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes;

    Stored(T& object, const char* className, bool bigEndian)
    {
        // Works on the tree by reference, so the tree is complete once TransferRoot returns.
        GenerateTypeTreeTransfer generate(tree, 0, &object, int32_t(sizeof(object)));
        generate.TransferRoot(object, className);
        // Swapping is relative to the machine, so the flag gives big-endian data on a
        // little-endian host. An EXPECT is used because the ASSERT macros return from the
        // function, which a constructor does not allow.
        EXPECT_TRUE(WriteObjectToBuffer(object, bytes, bigEndian ? uint32_t(kSwapEndianess) : 0u));
    }
};

// Reads one object that occupies size bytes from offset. The default size, the largest size_t,
// means up to the end of the bytes. The result is false after a read error, and the object may
// then be partly filled.
template <class T>
bool SafeRead(T& object, const char* className, const TypeTree& tree, const dynamic_array<uint8_t>& bytes, bool bigEndian,
              size_t offset = 0, size_t size = ~size_t(0))
{
    if (size == ~size_t(0))
        size = bytes.size() - offset;
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead transfer(tree.Root(), offset, size, bigEndian ? uint32_t(kSwapEndianess) : 0u, kMemDefault);
    // The range is given twice, to the transfer for finding fields and to the cached reader for
    // fetching bytes, and the two must agree.
    transfer.GetCachedReader().InitRead(cacher, offset, size);
    transfer.TransferRoot(object, className);
    // Ends the cached read before the error state is queried.
    transfer.GetCachedReader().End();
    return !transfer.HasReadError();
}

// The parameter is the byte order: true for swapped data.
class SafeBinaryReadTest : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        RegisterStandardTypeConversions();
        // The rule holds for the class named "NewLayout" alone, so tests that need the rename
        // store their object under that name.
        RegisterAllowNameConversion("NewLayout", "m_OldTitle", "m_Title");
    }
    // The registry is global. Without this, rules would pile up from test to test, and the
    // converter count checked in another test would be off.
    void TearDown() override { ClearTypeConversions(); }
};
} // namespace

TEST_P(SafeBinaryReadTest, SameLayoutReadsEveryField)
{
    const bool bigEndian = GetParam();
    AllFields source = MakeAllFields();
    Stored<AllFields> stored(source, "AllFields", bigEndian);
    AllFields back = MakeSentinelFields();
    EXPECT_TRUE(SafeRead(back, "AllFields", stored.tree, stored.bytes, bigEndian));
    EXPECT_TRUE(back == source);
}

TEST_P(SafeBinaryReadTest, ChangedLayoutConvertsRenamesSkipsAndKeeps)
{
    const bool bigEndian = GetParam();
    OldLayout old = MakeOldLayout();
    // Stored under the name of the current class, since both the root type and the rename rule are
    // matched by it.
    Stored<OldLayout> stored(old, "NewLayout", bigEndian);
    ReportRecorder recorder;
    NewLayout current;
    // Missing fields, removed fields and types without a converter are normal for an older object,
    // so the read succeeds and reports nothing.
    EXPECT_TRUE(SafeRead(current, "NewLayout", stored.tree, stored.bytes, bigEndian));
    EXPECT_TRUE(recorder.GetMessages().empty());

    EXPECT_EQ(12.0f, current.m_Speed);     // "int" -> "float"
    EXPECT_EQ("renamed", current.m_Title); // found under its old name
    EXPECT_EQ(77, current.m_Added);        // not stored: keeps its value
    EXPECT_FALSE(current.m_FoundAdded);
    EXPECT_EQ(old.m_Names, current.m_Names); // variable-size elements walked
    EXPECT_EQ(55, current.m_Big);            // "SInt64" -> "int": no converter
    EXPECT_EQ(200, current.m_Flag);          // "UInt8" -> "int"
    EXPECT_EQ(old.m_Table, current.m_Table);
    EXPECT_EQ(old.m_Items, current.m_Items);
    EXPECT_EQ(1234, current.m_Last); // asked for first, stored last
    EXPECT_FALSE(current.m_SawCurrentVersion);
    EXPECT_TRUE(current.m_SawVersionTwo);
}

// Positions in the tree count from the start of the object, so the reader has to add the offset.
// Forgetting it in one place would yield bytes of 0xEE, and running past the end would yield 0xDD,
// both unlike the real values.
TEST_P(SafeBinaryReadTest, ObjectInsideALargerStream)
{
    const bool bigEndian = GetParam();
    OldLayout old = MakeOldLayout();
    Stored<OldLayout> stored(old, "NewLayout", bigEndian);
    // The object sits at offset 100 of a longer stream, between other bytes.
    dynamic_array<uint8_t> file(100, uint8_t(0xEE));
    file.insert(file.end(), stored.bytes.begin(), stored.bytes.end());
    file.insert(file.end(), size_t(300), uint8_t(0xDD));
    NewLayout current;
    EXPECT_TRUE(SafeRead(current, "NewLayout", stored.tree, file, bigEndian, 100, stored.bytes.size()));
    EXPECT_EQ(old.m_Items, current.m_Items);
    EXPECT_EQ(1234, current.m_Last);
}

// Runs each TEST_P of this fixture once per byte order, including the one further down, because
// the tests are combined when the program starts and not at this line.
INSTANTIATE_TEST_SUITE_P(BothOrders, SafeBinaryReadTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "BigEndian" : "LittleEndian"; });

// Uses plain TEST, so there is no fixture to fill and clear the registry and the test does both
// itself.
TEST(SafeBinaryRead, StandardConverterTable)
{
    RegisterStandardTypeConversions();
    EXPECT_EQ(74u, GetTypeConversionCount());
    // Equal types need no converter. Going from SInt64 to int or from float to int is not offered
    // either, so such fields keep their value, as m_Big does in the layout test.
    EXPECT_EQ(nullptr, FindTypeConversion("bool", "bool"));
    EXPECT_EQ(nullptr, FindTypeConversion("SInt64", "int"));
    EXPECT_EQ(nullptr, FindTypeConversion("float", "int"));
    EXPECT_NE(nullptr, FindTypeConversion("int", "float"));
    EXPECT_NE(nullptr, FindTypeConversion("bool", "UInt64"));
    // Names compare as strings, not pointers.
    EXPECT_NE(nullptr, FindTypeConversion(std::string("UInt8").c_str(), std::string("SInt8").c_str()));

    struct Case
    {
        const char* stored;
        const char* requested;
        // The low bytes are copied into the stream, as many as the stored type takes.
        uint64_t storedBits;
        double expected;
    };
    // The cases show plain C++ conversion rules. 255 seen as a signed byte is -1, 0xFE is -2 and
    // keeps its sign when widened, a nonzero int becomes true, and 0x1234 cut to one byte leaves
    // 0x34. The largest unsigned int must widen to 4294967295 and not to -1.
    const Case cases[] = {
        {"UInt8", "SInt8", 255, -1},
        {"SInt8", "int", 0xFE, -2},
        {"int", "bool", 0xFFFFFFFF, 1},
        {"bool", "int", 1, 1},
        {"UInt16", "UInt8", 0x1234, 0x34},
        {"int", "float", 3, 3},
        {"unsigned int", "UInt64", 0xFFFFFFFF, 4294967295.0},
    };
    for (const Case& c : cases)
    {
        // One stored field "v" of the stored type.
        TypeTree tree;
        // An empty tree already has a root, so the field can be added before the root gets its
        // names.
        TypeTreeIterator field = tree.AddChild(tree.Root());
        tree.SetTypeName(tree.Root(), "Holder");
        tree.SetFieldName(tree.Root(), "Base");
        tree.SetTypeName(field, c.stored);
        tree.SetFieldName(field, "v");
        const int size = std::string(c.stored) == "UInt64"                                             ? 8
                         : std::string(c.stored).find("16") != std::string::npos                       ? 2
                         : (std::string(c.stored) == "int" || std::string(c.stored) == "unsigned int") ? 4
                                                                                                       : 1;
        // With a single field, the root is exactly as large as that field.
        tree.EditNode(field).m_ByteSize = size;
        tree.EditNode(tree.Root()).m_ByteSize = size;
        dynamic_array<uint8_t> bytes(size_t(size), uint8_t(0));
        std::memcpy(bytes.data(), &c.storedBits, size_t(size));

        MemoryCacheReader cacher(bytes);
        SafeBinaryRead transfer(tree.Root(), 0, bytes.size(), 0, kMemDefault);
        transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
        // No case expects -999, so a requested type that none of the branches below handles fails
        // the check.
        double result = -999;
        ConversionFunction converter = nullptr;
        // A result of 1 means that name and type match and the value can be read directly.
        ASSERT_EQ(1, transfer.BeginTransfer("Base", "Holder", &converter, true));
        // A result of -1 means that the field was found with another type and that converter now
        // holds the function for the pair.
        const int found = transfer.BeginTransfer("v", c.requested, &converter, false);
        ASSERT_EQ(-1, found) << c.stored << " -> " << c.requested;
        ASSERT_NE(nullptr, converter);
        const std::string requested = c.requested;
        // The converter writes through an untyped pointer, so the variable must have exactly the
        // requested type. A smaller one would be overwritten past its end.
        if (requested == "SInt8")
        {
            int8_t v = 0;
            // Reads the stored value at the field opened above, so the call has to come before
            // that field's EndTransfer.
            converter(&v, transfer);
            result = v;
        }
        else if (requested == "int")
        {
            int32_t v = 0;
            converter(&v, transfer);
            result = v;
        }
        else if (requested == "bool")
        {
            bool v = false;
            converter(&v, transfer);
            result = v;
        }
        else if (requested == "UInt8")
        {
            uint8_t v = 0;
            converter(&v, transfer);
            result = v;
        }
        else if (requested == "float")
        {
            float v = 0;
            converter(&v, transfer);
            result = v;
        }
        else if (requested == "UInt64")
        {
            uint64_t v = 0;
            converter(&v, transfer);
            result = double(v);
        }
        EXPECT_EQ(c.expected, result) << c.stored << " -> " << c.requested;
        // One end for the field and one for the root.
        transfer.EndTransfer();
        transfer.EndTransfer();
        transfer.GetCachedReader().End();
    }
    ClearTypeConversions();
    EXPECT_EQ(0u, GetTypeConversionCount());
}

TEST(SafeBinaryRead, RootOfAnotherNameIsReportedAndReadAnyway)
{
    OldLayout old = MakeOldLayout();
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, &old, int32_t(sizeof(old)));
    // Opened by hand because TransferRoot would name the root "Base". The name exists just in the
    // tree, so the bytes written below are not affected by it.
    generate.BeginTransfer("NotBase", "OldLayout", &old, kNoTransferMetaFlags);
    old.Transfer(generate);
    generate.EndTransfer();
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(old, bytes, 0));

    ReportRecorder recorder;
    OldLayout back;
    EXPECT_TRUE(SafeRead(back, "OldLayout", tree, bytes, false));
    // The odd name is worth exactly one message, but the fields are still matched and the read
    // succeeds.
    ASSERT_EQ(1u, recorder.GetMessages().size());
    EXPECT_EQ("name != m_OldBaseType.Name ()", recorder.GetMessages()[0]);
    EXPECT_EQ(old.m_Items, back.m_Items);
}

// Reads the bytes 0, 0, 0, 7 with swapping on, which gives 7. On a little-endian host they would
// be 0x07000000 without the swap.
TEST(SafeBinaryRead, SwappedValueByPosition)
{
    TypeTree tree;
    tree.SetTypeName(tree.Root(), "Holder");
    tree.SetFieldName(tree.Root(), "Base");
    TypeTreeIterator field = tree.AddChild(tree.Root());
    tree.SetTypeName(field, "int");
    tree.SetFieldName(field, "m_Value");
    tree.EditNode(field).m_ByteSize = 4;
    tree.EditNode(tree.Root()).m_ByteSize = 4;
    dynamic_array<uint8_t> bytes = {0, 0, 0, 7};
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead transfer(tree.Root(), 0, 4, kSwapEndianess, kMemDefault);
    transfer.GetCachedReader().InitRead(cacher, 0, 4);
    int32_t value = 0;
    // The root has to be entered before a field can be looked up by name.
    ASSERT_EQ(2, transfer.BeginTransfer("Base", "Holder", nullptr, true) + 1);
    transfer.Transfer(value, "m_Value");
    EXPECT_EQ(7, value);
    EXPECT_TRUE(transfer.DidReadLastProperty());
    transfer.EndTransfer();
}

// Malformed stored data: each case patches the bytes of a valid object and
// must fail with one message, leaving the damaged field (and what is not
// reached) as it was.
TEST(SafeBinaryRead, MalformedDataFailsCleanly)
{
    RegisterStandardTypeConversions();
    OldLayout old = MakeOldLayout();
    Stored<OldLayout> stored(old, "OldLayout", false);
    // Byte offsets of the counts in the stored data.
    const size_t titleCount = 8;
    // Behind the title's 4-byte length come the 7 letters of "renamed", padded to 8, so the count
    // of m_Names is at 8 + 4 + 8 = 20. Changing the title or the fields before it moves this.
    const size_t namesCount = 8 + 4 + 8;
    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
        // Zero means that the value is patched into the bytes at the given place. Any other number
        // leaves the bytes alone and shortens the object to that many.
        size_t truncateTo;
    };
    // The values aim at size arithmetic: 0x40000000 elements of 4 bytes make 2^32, which is 0 in
    // 32 bits. The place namesCount + 4 is the length of the first name. A cut at 30 falls inside
    // the text of "zero", which covers bytes 28 to 31, and a cut at 1 falls inside m_Speed.
    const Case cases[] = {
        {"negative string length", titleCount, -1, 0},
        {"huge string length", titleCount, 0x7FFFFFF0, 0},
        {"huge array count", namesCount, 0x40000000, 0},
        {"negative array count", namesCount, -7, 0},
        {"element string too long", namesCount + 4, 100000, 0},
        {"truncated object", 0, 0, 30},
        {"truncated to nothing", 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        ReportRecorder recorder;
        // A fresh copy for each case, so that damage does not add up.
        dynamic_array<uint8_t> bytes = stored.bytes;
        if (c.truncateTo == 0)
            std::memcpy(bytes.data() + c.at, &c.value, 4);
        const size_t size = c.truncateTo != 0 ? c.truncateTo : bytes.size();
        OldLayout back;
        // Known values in the target show which fields the failed read has touched.
        back.m_OldTitle = "kept";
        back.m_Names = {"kept"};
        back.m_Items = {Inner{9, "kept"}};
        back.m_Last = -5;
        EXPECT_FALSE(SafeRead(back, "OldLayout", stored.tree, bytes, false, 0, size)) << c.what;
        // One message in total: after the first error the fields that follow must not each report
        // again.
        EXPECT_EQ(1u, recorder.GetMessages().size()) << c.what;
        // m_Last and m_Items lie behind the damage in each case, so they must keep the values set
        // above.
        EXPECT_EQ(-5, back.m_Last) << c.what;
        EXPECT_TRUE(back.m_Items.size() == 1 && back.m_Items[0].m_Text == "kept") << c.what;
        if (c.at == titleCount && c.truncateTo == 0)
        {
            EXPECT_EQ("kept", back.m_OldTitle) << c.what;
        }
    }
    ClearTypeConversions();
}

TEST(SafeBinaryRead, HostileTreeSizesFailCleanly)
{
    OldLayout old = MakeOldLayout();
    Stored<OldLayout> stored(old, "OldLayout", false);
    // The sizes include a negative one that is not the -1 used for variable size, the largest int,
    // and a large power of two that could overflow when added or multiplied.
    for (int32_t badSize : {-2, 0x7FFFFFFF, 1 << 30})
    {
        // Works on a copy, so that one bad size does not remain for the next round.
        TypeTree tree = stored.tree;
        // m_Speed gets an impossible size; everything after it is unreachable.
        TypeTreeIterator speed = tree.Root().Children();
        tree.EditNode(speed).m_ByteSize = badSize;
        ReportRecorder recorder;
        OldLayout back;
        back.m_Last = -5;
        // The result is ignored on purpose: what counts is that m_Last stays untouched and that at
        // most one message appears.
        SafeRead(back, "OldLayout", tree, stored.bytes, false);
        EXPECT_LE(recorder.GetMessages().size(), 1u) << badSize;
        EXPECT_EQ(-5, back.m_Last) << badSize;
    }
}

namespace
{
// A structure without fields. Stored with the alignment flag (as a hostile
// file may mark it) its size is no longer fixed, yet it takes no bytes.
struct Empty
{
    DECLARE_SERIALIZE(Empty)
};
template <class TransferFunction> void Empty::Transfer(TransferFunction&) {}

// The outer elements are arrays that take just their 4-byte count, as the elements inside have no
// bytes. A small object can therefore claim a huge number of elements.
struct NestedEmpties
{
    std::vector<std::vector<Empty>> m_Nested;
    int32_t m_Last = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Nested);
        TRANSFER(m_Last);
    }
};

// Asks for the field after the nested arrays only: the reader walks over them.
struct LastOnly
{
    int32_t m_Last = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Last); }
};

// 1 MB: an outer array of inner arrays that each claim `innerCount` empty
// elements, then m_Last = 4321.
struct MegabyteOfNestedArrays
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes;

    // The tree is generated from an empty layout object, but the bytes are put together by hand,
    // since the counts claim far more elements than a test would want to build.
    MegabyteOfNestedArrays(int32_t innerCount, bool alignedElements)
    {
        NestedEmpties layout;
        GenerateTypeTreeTransfer generate(tree, 0, &layout, int32_t(sizeof(layout)));
        generate.TransferRoot(layout, "NestedEmpties");
        if (alignedElements)
        {
            // Root, m_Nested, Array, size, data (vector<Empty>), Array, size, data (Empty).
            TypeTreeIterator element = tree.Root().Children().Children().Children().Next().Children().Children().Next();
            // An EXPECT does not stop the test, so the check below is still needed before the node
            // is edited.
            EXPECT_FALSE(element.IsNull());
            if (!element.IsNull())
                tree.EditNode(element).m_MetaFlag |= kAlignBytesMetaFlag;
        }
        // The outer count and m_Last take 4 bytes each, which leaves 1048576 / 4 - 2 = 262142
        // inner counts and makes the whole object exactly 1 MB.
        const int32_t outerCount = (1 << 20) / 4 - 2;
        auto put = [&](int32_t value)
        {
            const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), raw, raw + 4);
        };
        put(outerCount);
        for (int32_t i = 0; i < outerCount; ++i)
            put(innerCount);
        put(4321);
    }
};
} // namespace

// Nested arrays of elements that take no bytes made the old reader walk
// every element of every inner array, again for each field (hours for a
// megabyte). The work is now counted in node visits, a few per stored byte,
// whatever the counts claim.
TEST(SafeBinaryRead, MegabyteOfNestedArraysReadsInWorkLinearInItsSize)
{
    for (bool aligned : {false, true})
    {
        // One element per array is valid. With 1000 elements, an array fits the bytes left until
        // close to the end of the data. The last value, 1048560, is just below the object size, so
        // it fits for the first few arrays alone.
        for (int32_t innerCount : {1, 1000, (1 << 20) - 16})
        {
            SCOPED_TRACE(testing::Message() << "aligned " << aligned << ", inner count " << innerCount);
            MegabyteOfNestedArrays stored(innerCount, aligned);
            const size_t size = stored.bytes.size();
            MemoryCacheReader cacher(stored.bytes);

            // Walked over to reach the field behind it.
            {
                ReportRecorder recorder;
                LastOnly back;
                SafeBinaryRead transfer(stored.tree.Root(), 0, size, 0, kMemDefault);
                transfer.GetCachedReader().InitRead(cacher, 0, size);
                transfer.TransferRoot(back, "NestedEmpties");
                transfer.GetCachedReader().End();
                // Two visits per byte are eight per inner array. Visiting each claimed element
                // would take about 262 million visits for a count of 1000, far above this limit of
                // about 2 million.
                EXPECT_LE(transfer.GetNodeVisits(), 2 * size);
                // More empty elements than bytes left is refused as ever.
                EXPECT_EQ(innerCount != 1, transfer.HasReadError());
                EXPECT_EQ(innerCount != 1 ? 1u : 0u, recorder.GetMessages().size());
                if (innerCount == 1)
                {
                    EXPECT_EQ(4321, back.m_Last);
                }
            }
            // Read: all the arrays of empty elements together may hold as
            // many elements as the object has bytes; more is corruption.
            {
                ReportRecorder recorder;
                NestedEmpties back;
                SafeBinaryRead transfer(stored.tree.Root(), 0, size, 0, kMemDefault);
                transfer.GetCachedReader().InitRead(cacher, 0, size);
                transfer.TransferRoot(back, "NestedEmpties");
                transfer.GetCachedReader().End();
                // The limit is higher than for walking over, because here the inner arrays are
                // also built in the target.
                EXPECT_LE(transfer.GetNodeVisits(), 4 * size);
                if (innerCount == 1)
                {
                    EXPECT_FALSE(transfer.HasReadError());
                    // The outer array must come back with its full length, the 262142 computed
                    // when the bytes were made.
                    EXPECT_EQ(size / 4 - 2, back.m_Nested.size());
                    EXPECT_EQ(4321, back.m_Last);
                }
                else
                {
                    EXPECT_TRUE(transfer.HasReadError());
                    EXPECT_EQ(1u, recorder.GetMessages().size());
                }
            }
        }
    }
}

namespace
{
// An object whose array makes up nearly the whole data, next to one fixed-size field.
struct ManyItems
{
    int32_t m_Header = 0;
    std::vector<Inner> m_Items;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Header);
        TRANSFER(m_Items);
    }
};

// The same with the array under its former name: the object's layout
// changed, its elements' did not.
struct ManyItemsStored
{
    int32_t m_Header = 0;
    std::vector<Inner> m_Entries;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Header);
        TRANSFER(m_Entries);
    }
};
} // namespace

// Elements whose stored layout is the current one are read in one streamed
// pass, in both byte orders; damage inside them still fails cleanly.
TEST_P(SafeBinaryReadTest, UnchangedElementsOfAChangedObjectReadBackAndFailCleanly)
{
    // Removed again by the fixture's TearDown, like the rules from SetUp.
    RegisterAllowNameConversion("ManyItems", "m_Entries", "m_Items");
    const bool bigEndian = GetParam();
    ManyItemsStored old;
    old.m_Header = 3;
    // Text lengths run from 0 to 6, so the elements have different sizes and the padding takes
    // different values.
    for (int32_t i = 0; i < 100; ++i)
        old.m_Entries.push_back(Inner{i, std::string(size_t(i % 7), 'a' + char(i % 26))});
    Stored<ManyItemsStored> stored(old, "ManyItems", bigEndian);

    ManyItems back;
    ASSERT_TRUE(SafeRead(back, "ManyItems", stored.tree, stored.bytes, bigEndian));
    EXPECT_EQ(3, back.m_Header);
    EXPECT_EQ(old.m_Entries, back.m_Items);

    // The 51st element's text claims more bytes than are left.
    size_t position = 8;
    for (int32_t i = 0; i < 50; ++i)
        position += 4 + 4 + ((size_t(i % 7) + 3) & ~size_t(3));
    dynamic_array<uint8_t> damaged = stored.bytes;
    // The constant is written already swapped for big-endian data, so that the reader sees the
    // same length, 0x7FFFFF00, in both orders.
    const uint32_t huge = bigEndian ? 0x00FFFF7Fu : 0x7FFFFF00u;
    // The extra 4 steps over the element's integer to its text length, at 636.
    std::memcpy(damaged.data() + position + 4, &huge, 4);
    ReportRecorder recorder;
    ManyItems refused;
    EXPECT_FALSE(SafeRead(refused, "ManyItems", stored.tree, damaged, bigEndian));
    // Asks for at least one message and leaves the exact number open.
    EXPECT_FALSE(recorder.GetMessages().empty());
}
} // namespace SafeBinaryReadTestsFile
