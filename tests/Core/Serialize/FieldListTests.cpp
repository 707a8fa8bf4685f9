/*
 * Checks that structs whose fields come from one row macro behave like the same struct spelled out
 * by hand. A row macro receives an expansion macro as X, so the same rows become declarations,
 * defaults, clamps, visits, transfers or setters depending on what is passed in. Two helpers run
 * an object's Transfer into a byte buffer and into a type tree and return plain vectors, which
 * lets two different record types be compared with EXPECT_EQ. The hand-written record is the
 * reference for the listed one, and the listed one is then the reference for the variant with
 * property setters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "Core/Serialize/FieldList.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TypeTree.h"

namespace FieldListTestsFile
{
// A field the list checks through its own CheckConsistency.
struct Inner
{
    int32_t count = 3;
    // Has a lower limit only: -2 becomes 0, while 8 stays 8.
    void CheckConsistency() { count = count < 0 ? 0 : count; }
    static const char* GetTypeString() { return "Inner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(count, "count"); }
};

// An option of this test's own: the expansions that do not know it pass it over.
struct Tag
{
    int value;
};

// A row gives type, member, default, stored name and then any number of options. The stored name
// need not match the member, as m_Distance shows. Row order is also the stored order, so moving a
// row changes the bytes.
#define FIELD_LIST_TEST_FIELDS(X)                                                                                                          \
    X(float, m_Level, 0.5f, "m_Level", FieldClamp(0.0f, 1.0f), Tag{7})                                                                     \
    X(bool, m_On, true, "m_On", FieldAlign())                                                                                              \
    X(float, m_Distance, 2.0f, "stored distance", FieldClampToLow(1.0f, 10.0f), FieldFlags(kStrongReferenceMetaFlag))                      \
    X(int32_t, m_Mode, 1, "m_Mode", FieldClamp(0, 2))                                                                                      \
    X(Inner, m_Inner, Inner(), "m_Inner", FieldNested())

// A field added to the list reaches all the expansions below at once, but HandWritten must gain
// the same line in the same place or the comparison fails.
struct Record
{
    FIELD_LIST_TEST_FIELDS(VELKO_FIELD_DECLARE)
    void Reset() { FIELD_LIST_TEST_FIELDS(VELKO_FIELD_RESET) }
    void CheckConsistency() { FIELD_LIST_TEST_FIELDS(VELKO_FIELD_CLAMP) }
    template <class Visit> void VisitFields(const Visit& visit) { FIELD_LIST_TEST_FIELDS(VELKO_FIELD_VISIT) }
    // HandWritten and WithProperties return this same string, so the type name cannot be what
    // makes their trees differ.
    static const char* GetTypeString() { return "Record"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { FIELD_LIST_TEST_FIELDS(VELKO_FIELD_TRANSFER) }
};

// The same record written out by hand: what the list must stand for.
struct HandWritten
{
    float m_Level = 0.5f;
    bool m_On = true;
    float m_Distance = 2.0f;
    int32_t m_Mode = 1;
    Inner m_Inner;
    static const char* GetTypeString() { return "Record"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Level, "m_Level");
        transfer.Transfer(m_On, "m_On");
        // The bool takes byte 4 and this pads bytes 5 to 7, so the next float starts at byte 8.
        // Without it the layout would no longer match the list's FieldAlign row.
        transfer.Align();
        transfer.Transfer(m_Distance, "stored distance", kStrongReferenceMetaFlag);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Inner, "m_Inner");
    }
};

// The object is taken by non-const reference because the records' Transfer is not const. A failed
// write is reported with EXPECT_TRUE, since the ASSERT macros return without a value and cannot be
// used in a function that returns one.
template <class T> std::vector<uint8_t> Bytes(T& object)
{
    dynamic_array<uint8_t> buffer;
    EXPECT_TRUE(WriteObjectToBuffer(object, buffer, 0));
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

// Flattens the type tree into one string per node, holding type, name, byte size and meta flags.
// Comparing two such vectors covers node order as well, and a mismatch prints readable text.
template <class T> std::vector<std::string> Tree(T& object)
{
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    generate.TransferRoot(object, "Record");
    std::vector<std::string> nodes;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        nodes.push_back(std::string(node.Type()) + " " + node.Name() + " " + std::to_string(node.GetNode().m_ByteSize) + " " +
                        std::to_string(node.GetNode().m_MetaFlag));
    }
    return nodes;
}

// The list declares, writes and describes the record exactly as the hand-
// written one: names, order, flags and the padding after the bool.
TEST(FieldList, TransfersAsTheHandWrittenRecordAndReadsBack)
{
    Record listed;
    HandWritten hand;
    EXPECT_EQ(Tree(listed), Tree(hand));
    EXPECT_EQ(Bytes(listed), Bytes(hand));
    // Level, the bool with its padding, distance, mode and the nested count take four bytes each,
    // 20 in all.
    EXPECT_EQ(Bytes(listed).size(), 4u + 4u + 4u + 4u + 4u);

    // Each value differs from its default, so a field the read skipped would show up below. Each
    // also lies inside its row's clamp range, so the result does not depend on whether reading
    // clamps.
    hand.m_Level = 0.25f, hand.m_On = false, hand.m_Distance = 7.0f, hand.m_Mode = 2, hand.m_Inner.count = 9;
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(WriteObjectToBuffer(hand, written, 0));
    MemoryCacheReader cacher(written);
    StreamedBinaryRead<false> read(0, kMemDefault);
    read.GetCachedReader().InitRead(cacher, 0, written.size());
    read.TransferRoot(listed, nullptr);
    // The read has to stop exactly at the end of the written bytes; a missing alignment step or an
    // extra field would leave it elsewhere.
    EXPECT_EQ(read.GetCachedReader().End(), written.size());
    EXPECT_EQ(listed.m_Level, 0.25f);
    EXPECT_FALSE(listed.m_On);
    EXPECT_EQ(listed.m_Distance, 7.0f);
    EXPECT_EQ(listed.m_Mode, 2);
    EXPECT_EQ(listed.m_Inner.count, 9);

    // The record still holds the values just read, so matching a fresh hand-written one shows that
    // the reset restores the defaults.
    listed.Reset();
    HandWritten fresh;
    EXPECT_EQ(Bytes(listed), Bytes(fresh));
}

// Each clamp keeps its own rule: FieldClamp leaves a NaN as it is,
// FieldClampToLow turns it (and anything below) into the low end; a nested
// field runs its own check.
TEST(FieldList, ClampsByTheRuleOfEachRow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float level, distance;
        int32_t mode, count;
        float wantLevel, wantDistance;
        int32_t wantMode, wantCount;
    };
    // The rows are, in order: all in range, all below, above the upper limits, and NaN for the two
    // floats. In the third, the count stays 8 because the nested check has no upper limit.
    const Case cases[] = {
        {0.5f, 2.0f, 1, 3, 0.5f, 2.0f, 1, 3},
        {-1.0f, 0.5f, -4, -2, 0.0f, 1.0f, 0, 0},
        {3.0f, 50.0f, 9, 8, 1.0f, 10.0f, 2, 8},
        {nan, nan, 0, 0, nan, 1.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        Record record;
        record.m_Level = c.level, record.m_Distance = c.distance, record.m_Mode = c.mode, record.m_Inner.count = c.count;
        record.CheckConsistency();
        // NaN compares unequal even to itself, so EXPECT_EQ would fail on the case where it is
        // meant to survive.
        if (std::isnan(c.wantLevel))
            EXPECT_TRUE(std::isnan(record.m_Level));
        else
            EXPECT_EQ(record.m_Level, c.wantLevel);
        EXPECT_EQ(record.m_Distance, c.wantDistance);
        EXPECT_EQ(record.m_Mode, c.wantMode);
        EXPECT_EQ(record.m_Inner.count, c.wantCount);
        // The bool's row carries no clamp option, so the check must leave its default in place.
        EXPECT_TRUE(record.m_On);
    }
}

// An array type has its bounds after the name in a declaration, which a row of type followed by
// member cannot express. The typedefs make each array type a single name.
typedef float Curve[3];
typedef float Grid[2][2];
typedef int32_t Pair[2];
// Entry i names element i of the pair. The spaces show that a stored name need not be a valid
// identifier.
constexpr const char* kPairNames[2] = {"first one", "second one"};

// FieldElements takes one separator per array level, so the one-dimensional curve has one and the
// grid two. The grid is stored under "Row", so m_Grid[1][0] appears as "Row1_0".
#define FIELD_LIST_ELEMENT_FIELDS(X)                                                                                                       \
    X(Curve, m_Curve, {}, "m_Curve", FieldElements("_"))                                                                                   \
    X(Grid, m_Grid, {}, "Row", FieldElements("", "_"))                                                                                     \
    X(Pair, m_Pair, {}, "m_Pair", FieldNames(kPairNames))

struct Elements
{
    FIELD_LIST_ELEMENT_FIELDS(VELKO_FIELD_DECLARE)
    static const char* GetTypeString() { return "Elements"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { FIELD_LIST_ELEMENT_FIELDS(VELKO_FIELD_TRANSFER) }
};

// Arrays stored element by element: each element under the field's name, a
// separator and its index (per level), or under the name its table gives.
TEST(FieldList, StoresArraysElementByElementUnderTheirNames)
{
    Elements elements;
    // One distinct value per array, placed away from the first element, so that a wrong element
    // order moves it to another offset.
    elements.m_Curve[2] = 4.0f;
    elements.m_Grid[1][0] = 5.0f;
    elements.m_Pair[1] = 6;
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    generate.TransferRoot(elements, "Elements");
    std::vector<std::string> names;
    // Walks the direct children of the root: three curve elements, four grid elements and two pair
    // elements, with no extra node for an array itself.
    for (TypeTreeIterator field = tree.Root().Children(); field; field = field.Next())
        names.push_back(field.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"m_Curve_0", "m_Curve_1", "m_Curve_2", "Row0_0", "Row0_1", "Row1_0", "Row1_1", "first one",
                                               "second one"}));
    const std::vector<uint8_t> bytes = Bytes(elements);
    ASSERT_EQ(bytes.size(), 9u * 4u);
    float curve2, grid10;
    int32_t pair1;
    // Offsets count four-byte elements from the start. Curve[2] is element 2, grid[1][0] is 3 + 1
    // * 2 + 0 = 5, and pair[1] is 3 + 4 + 1 = 8.
    std::memcpy(&curve2, &bytes[2 * 4], 4);
    std::memcpy(&grid10, &bytes[5 * 4], 4);
    std::memcpy(&pair1, &bytes[8 * 4], 4);
    EXPECT_EQ(curve2, 4.0f);
    EXPECT_EQ(grid10, 5.0f);
    EXPECT_EQ(pair1, 6);
}

// A visit hands each member with its options, in row order, so a family can
// read options of its own.
TEST(FieldList, VisitGivesEachMemberWithItsOptions)
{
    Record record;
    std::vector<int> tags;
    int members = 0;
    // The first argument is the member and the pack holds its row's options, so the outer body
    // runs once per row and the inner lambda once per option.
    const auto visit = [&](const auto&, const auto&... options) {
        ++members;
        (
            [&](const auto& option) {
                // The options arrive as const references, so the type is decayed before comparing.
                // The branch must be constexpr: for other option types the access to value is then
                // discarded instead of having to compile.
                if constexpr (std::is_same_v<std::decay_t<decltype(option)>, Tag>)
                    tags.push_back(option.value);
            }(options),
            ...);
    };
    record.VisitFields(visit);
    EXPECT_EQ(members, 5);
    EXPECT_EQ(tags, std::vector<int>{7});
}
} // namespace FieldListTestsFile

namespace FieldListTestsFile
{
struct Vector
{
    float x = 0.0f, y = 0.0f;
    bool operator==(const Vector&) const = default;
    static const char* GetTypeString() { return "Vector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// A clamp of this test's own, found beside its option type.
struct NoNegativeX
{
};
// Only x is limited: (-2, 3) becomes (0, 3), while (1, -1) is left alone. Argument-dependent
// lookup finds this overload through its argument types, so it has to stay in their namespace.
void ClampBy(Vector& value, const NoNegativeX&)
{
    value.x = value.x < 0.0f ? 0.0f : value.x;
}

// The first record's rows again, two of them (and one more) naming a property.
#define FIELD_LIST_PROPERTY_FIELDS(X)                                                                                                      \
    VELKO_FIELD_PROPERTY(X, Level, float, m_Level, 0.5f, "m_Level", FieldClamp(0.0f, 1.0f), Tag{7})                                        \
    X(bool, m_On, true, "m_On", FieldAlign())                                                                                              \
    X(float, m_Distance, 2.0f, "stored distance", FieldClampToLow(1.0f, 10.0f), FieldFlags(kStrongReferenceMetaFlag))                      \
    VELKO_FIELD_PROPERTY(X, Mode, int32_t, m_Mode, 1, "m_Mode", FieldClamp(0, 2))                                                          \
    X(Inner, m_Inner, Inner(), "m_Inner", FieldNested())
// Kept as a list of its own so that WithProperties can declare, reset and clamp m_Point without
// transferring or visiting it. Its stored form therefore stays identical to that of Record.
#define FIELD_LIST_POINT_FIELDS(X) VELKO_FIELD_PROPERTY(X, Point, Vector, m_Point, Vector(), "m_Point", NoNegativeX())

struct WithProperties
{
    FIELD_LIST_PROPERTY_FIELDS(VELKO_FIELD_DECLARE)
    FIELD_LIST_POINT_FIELDS(VELKO_FIELD_DECLARE)
    FIELD_LIST_PROPERTY_FIELDS(VELKO_FIELD_SETTER)
    FIELD_LIST_POINT_FIELDS(VELKO_FIELD_SETTER)
    void Reset() { FIELD_LIST_PROPERTY_FIELDS(VELKO_FIELD_RESET) FIELD_LIST_POINT_FIELDS(VELKO_FIELD_RESET) }
    void CheckConsistency() { FIELD_LIST_PROPERTY_FIELDS(VELKO_FIELD_CLAMP) FIELD_LIST_POINT_FIELDS(VELKO_FIELD_CLAMP) }
    template <class Visit> void VisitFields(const Visit& visit) { FIELD_LIST_PROPERTY_FIELDS(VELKO_FIELD_VISIT) }
    static const char* GetTypeString() { return "Record"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { FIELD_LIST_PROPERTY_FIELDS(VELKO_FIELD_TRANSFER) }

    // Takes one entry per call of the step, holding m_Level as it was at that moment. The length
    // counts the calls, and the value shows whether clamping came first.
    std::vector<float> levelsSeen;
    void PropertyChanged() { levelsSeen.push_back(m_Level); }
};

template <class T, class = void> constexpr bool kHasSetOn = false;
// Chosen only when &T::SetOn is well formed; otherwise substitution fails quietly and the primary
// template's false stands. This lets the test assert that a setter does not exist.
template <class T> constexpr bool kHasSetOn<T, std::void_t<decltype(&T::SetOn)>> = true;

// A property row is stored, reset, clamped and visited as the plain row; its
// setter takes a small value by value and a record by reference, assigns,
// clamps by the row and then calls the class's step, once. Plain rows have
// no setter.
TEST(FieldList, APropertyRowsSetterAssignsClampsAndCallsTheStep)
{
    static_assert(std::is_same_v<decltype(&WithProperties::SetLevel), void (WithProperties::*)(float)>);
    static_assert(std::is_same_v<decltype(&WithProperties::SetMode), void (WithProperties::*)(int32_t)>);
    static_assert(std::is_same_v<decltype(&WithProperties::SetPoint), void (WithProperties::*)(const Vector&)>);
    static_assert(!kHasSetOn<WithProperties>);

    WithProperties listed;
    Record plain;
    EXPECT_EQ(Tree(listed), Tree(plain));
    EXPECT_EQ(Bytes(listed), Bytes(plain));
    int tags = 0;
    // Adds one for each option that is a Tag. The trailing 0 gives the fold a value for a row
    // without options.
    listed.VisitFields([&](const auto&, const auto&... options) { tags += (std::is_same_v<std::decay_t<decltype(options)>, Tag> + ... + 0); });
    EXPECT_EQ(tags, 1);

    const struct
    {
        float level;
        int32_t mode;
        Vector point;
        float wantLevel;
        int32_t wantMode;
        Vector wantPoint;
    } cases[] = {
        {0.25f, 2, {1.0f, -1.0f}, 0.25f, 2, {1.0f, -1.0f}},
        {4.0f, -3, {-2.0f, 3.0f}, 1.0f, 0, {0.0f, 3.0f}},
        {-1.0f, 9, {0.0f, 0.0f}, 0.0f, 2, {0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        WithProperties record;
        record.SetLevel(c.level);
        // Checked before the other setters run, because their steps append the level again.
        ASSERT_EQ(record.levelsSeen, std::vector<float>{c.wantLevel}) << "the step sees the clamped value";
        record.SetMode(c.mode);
        record.SetPoint(c.point);
        // One entry for each of the three setters, so none of them skips the step or calls it
        // twice.
        EXPECT_EQ(record.levelsSeen.size(), 3u);
        EXPECT_EQ(record.m_Level, c.wantLevel);
        EXPECT_EQ(record.m_Mode, c.wantMode);
        EXPECT_EQ(record.m_Point, c.wantPoint);
        EXPECT_EQ(record.m_Distance, 2.0f) << "a plain row is left alone";

        // Assigns the member directly, bypassing the setter, so the clamping seen next can only
        // come from CheckConsistency.
        record.m_Point = c.point;
        record.CheckConsistency();
        EXPECT_EQ(record.m_Point, c.wantPoint) << "CheckConsistency clamps by the same rule";
        record.Reset();
        EXPECT_EQ(Bytes(record), Bytes(plain));
        // The point needs its own check after the reset, since the bytes compared above do not
        // include it.
        EXPECT_EQ(record.m_Point, Vector());
    }
}
} // namespace FieldListTestsFile
