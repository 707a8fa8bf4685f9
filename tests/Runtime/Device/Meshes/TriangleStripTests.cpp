/*
 * Checks the conversion between triangle strips and triangle lists in both directions. Tables of
 * strips with known triangles drive the strip-to-list functions, while lists are turned into
 * strips by Stripify and expanded again, so that the round trip can be compared without fixing a
 * particular strip. StripBuilder is tested for its exact output, and its helpers, a chunked word
 * store and a radix sorter, have tests of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "Runtime/Device/Meshes/TriangleStripifier.h"
#include "Runtime/Device/Meshes/TriangleStrips.h"

namespace
{
// One strip with the list it must expand to. A triangle at an odd strip position has its first two
// indices swapped to keep the winding: in 0, 1, 2, 3 the second one, (1, 2, 3), comes out as (2,
// 1, 3).
struct StripCase
{
    const char* name;
    std::vector<uint16_t> strip;
    std::vector<uint16_t> triangles;
};

// GoogleTest finds this overload by argument type, so it has to stay in the namespace of the
// struct. Failures then show the case name.
void PrintTo(const StripCase& c, std::ostream* os)
{
    *os << c.name;
}

const StripCase kStripCases[] = {
    {"Quad", {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
    // Positions 1 and 2 are degenerate; position 3 is odd although it is
    // only the second triangle emitted.
    {"JoinedPieces", {0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
    {"FirstTwoEqual", {5, 5, 6, 7}, {6, 5, 7}},
    {"FirstEqualsThird", {1, 2, 1, 3}, {1, 2, 3}},
    {"AllDegenerate", {4, 4, 4, 4, 4}, {}},
    {"SingleTriangle", {7, 8, 9}, {7, 8, 9}},
    {"TwoIndices", {0, 1}, {}},
    {"OneIndex", {0}, {}},
    {"Empty", {}, {}},
};

class StripConversion : public ::testing::TestWithParam<StripCase>
{
};

TEST_P(StripConversion, CountsAndWritesBothWidths)
{
    const StripCase& c = GetParam();
    const unsigned count = unsigned(c.strip.size());
    // This has to stop the test on a mismatch: the buffers below are sized from the expected list,
    // and a larger count would write beyond their single guard element.
    ASSERT_EQ(CountStripTriangles(c.strip.data(), count) * 3, c.triangles.size());

    // A guard element past the end catches writes beyond 3 x count.
    std::vector<uint16_t> out16(c.triangles.size() + 1, 0xBEEF);
    StripToTriangles(c.strip.data(), count, out16.data());
    EXPECT_EQ(std::vector<uint16_t>(out16.begin(), out16.end() - 1), c.triangles);
    EXPECT_EQ(out16.back(), 0xBEEF);

    std::vector<uint32_t> out32(c.triangles.size() + 1, 0xDEADBEEF);
    StripToTriangles(c.strip.data(), count, out32.data());
    EXPECT_EQ(std::vector<uint32_t>(out32.begin(), out32.end() - 1), std::vector<uint32_t>(c.triangles.begin(), c.triangles.end()));
    EXPECT_EQ(out32.back(), 0xDEADBEEFu);
}

TEST_P(StripConversion, AppendKeepsEarlierContentInFront)
{
    const StripCase& c = GetParam();
    const unsigned count = unsigned(c.strip.size());

    dynamic_array<uint16_t> list16 = {100, 101, 102};
    AppendStripAsTriangles(c.strip.data(), count, list16);
    std::vector<uint16_t> expected16 = {100, 101, 102};
    expected16.insert(expected16.end(), c.triangles.begin(), c.triangles.end());
    EXPECT_EQ(std::vector<uint16_t>(list16.begin(), list16.end()), expected16);

    // 70000 does not fit in 16 bits, so it would change if existing entries were narrowed while
    // the 16-bit strip is appended.
    dynamic_array<uint32_t> list32 = {70000};
    AppendStripAsTriangles(c.strip.data(), count, list32);
    std::vector<uint32_t> expected32 = {70000};
    expected32.insert(expected32.end(), c.triangles.begin(), c.triangles.end());
    EXPECT_EQ(std::vector<uint32_t>(list32.begin(), list32.end()), expected32);
}

// Case names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(TriangleStrips, StripConversion, ::testing::ValuesIn(kStripCases),
                         [](const ::testing::TestParamInfo<StripCase>& info) { return info.param.name; });

TEST(TriangleStrips, NullStripWithNoIndicesGivesNothing)
{
    EXPECT_EQ(CountStripTriangles(nullptr, 0), 0u);
    dynamic_array<uint16_t> list;
    AppendStripAsTriangles(nullptr, 0, list);
    EXPECT_TRUE(list.empty());
}

// Triangles compared as sets of rotations: (a, b, c) equals (b, c, a).
std::vector<std::array<uint32_t, 3>> CanonicalTriangles(const uint32_t* indices, size_t count)
{
    std::vector<std::array<uint32_t, 3>> triangles;
    for (size_t i = 0; i + 2 < count; i += 3)
    {
        std::array<uint32_t, 3> t = {indices[i], indices[i + 1], indices[i + 2]};
        // Rotating the smallest index to the front keeps the winding: (2, 1, 3) becomes (1, 3, 2),
        // which still differs from (1, 2, 3). A flipped triangle therefore fails the comparison.
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        triangles.push_back(t);
    }
    // Sorting removes the order of the triangles but keeps duplicates, so one emitted twice is
    // noticed.
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

struct StripifyCase
{
    const char* name;
    std::vector<uint32_t> list;
};

void PrintTo(const StripifyCase& c, std::ostream* os)
{
    *os << c.name;
}

const StripifyCase kStripifyCases[] = {
    {"OneTriangle", {0, 1, 2}},
    {"Quad", {0, 1, 2, 2, 1, 3}},
    // A row of four quads: 0 2 4 6 8 on top, 1 3 5 7 9 below.
    {"QuadRow", {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7, 6, 7, 8, 8, 7, 9}},
    {"ListGivenOutOfOrder", {4, 3, 5, 0, 1, 2, 2, 3, 4, 2, 1, 3}},
    {"Fan", {0, 1, 2, 0, 2, 3, 0, 3, 4}},
    {"TrailingIndicesIgnored", {0, 1, 2, 2, 1, 3, 9, 9}},
    {"TwoSeparateTriangles", {0, 1, 2, 3, 4, 5}},
    // Triangles of opposite winding on one edge become two joined pieces.
    {"OppositeWinding", {0, 1, 2, 1, 2, 3}},
    // A 4 x 4 grid of quads.
    {"Grid", {0, 1,  5, 0, 5, 4,  1, 2,  6,  1, 6, 5,  2, 3,  7,  2, 7,  6,  4, 5,  9,  4,  9,  8,  5,  6,  10,
              5, 10, 9, 6, 7, 11, 6, 11, 10, 8, 9, 13, 8, 13, 12, 9, 10, 14, 9, 14, 13, 10, 11, 15, 10, 15, 14}},
};

class StripifyRoundTrip : public ::testing::TestWithParam<StripifyCase>
{
};

TEST_P(StripifyRoundTrip, OneStripGivesBackTheSameTriangles)
{
    const StripifyCase& c = GetParam();
    dynamic_array<uint32_t> strip;
    // The large reservation gives the capacity check below something to detect: on success the
    // strip must end up with no spare room.
    strip.reserve(100);
    ASSERT_TRUE(Stripify(c.list.data(), unsigned(c.list.size()), strip));
    EXPECT_EQ(strip.capacity(), strip.size());

    // The strip is narrowed to 16 bits for the expansion, so indices in the case table must stay
    // below 65536.
    std::vector<uint16_t> strip16(strip.begin(), strip.end());
    dynamic_array<uint32_t> back;
    AppendStripAsTriangles(strip16.data(), unsigned(strip16.size()), back);
    // Rounding down to whole triangles drops leftover indices: 8 / 3 * 3 = 6.
    EXPECT_EQ(CanonicalTriangles(back.data(), back.size()), CanonicalTriangles(c.list.data(), c.list.size() / 3 * 3));
}

INSTANTIATE_TEST_SUITE_P(TriangleStrips, StripifyRoundTrip, ::testing::ValuesIn(kStripifyCases),
                         [](const ::testing::TestParamInfo<StripifyCase>& info) { return info.param.name; });

TEST(TriangleStrips, StripifyFailsWithAnEmptyStrip)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> list;
    } cases[] = {
        {"Empty", {}},
        {"ThreeTrianglesOnOneEdge", {0, 1, 2, 1, 0, 3, 0, 1, 4}},
        {"OnlyDegenerate", {0, 0, 1}},
        {"FewerThanThreeIndices", {0, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Old contents show that a failed call empties the array. Its capacity stays as it was,
        // unlike after a success, where it is trimmed.
        dynamic_array<uint32_t> strip = {7, 7, 7};
        const size_t capacity = strip.capacity();
        EXPECT_FALSE(Stripify(c.list.data(), unsigned(c.list.size()), strip));
        EXPECT_TRUE(strip.empty());
        EXPECT_EQ(strip.capacity(), capacity);
    }
}
} // namespace

// Expects exact strips, so a change in where the builder starts or how it joins pieces shows here
// even if the triangles stay right. In 2, 0, 1, 1, 5, 5, 5, 3, 4 the repeated indices make
// degenerate triangles, and they put (5, 3, 4) at position 6, an even one, so its winding is kept.
TEST(TriangleStrips, StripBuilderGivesTheExpectedJoinedStrips)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> list;
        std::vector<uint32_t> strip;
    } cases[] = {
        {"TwoSharingAnEdge", {0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        {"OneTriangle", {0, 1, 2}, {2, 0, 1}},
        {"Separate", {0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
        {"InconsistentWinding", {0, 1, 2, 1, 2, 3}, {2, 0, 1, 1, 3, 3, 3, 1, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StripBuilder builder;
        StripBuildInput input;
        input.triangleCount = uint32_t(c.list.size() / 3);
        input.indices32 = c.list.data();
        StripBuildResult result;
        ASSERT_TRUE(builder.Init(input));
        ASSERT_TRUE(builder.Compute(result));
        // Separate pieces still come back as a single strip, so the first length covers the whole
        // output.
        ASSERT_EQ(result.stripCount, 1u);
        EXPECT_EQ(std::vector<uint32_t>(result.stripVertices, result.stripVertices + result.stripLengths[0]), c.strip);
    }
    // 16-bit input, and no triangles at all.
    const uint16_t pair[6] = {0, 1, 2, 2, 1, 3};
    StripBuilder builder;
    StripBuildInput input;
    input.triangleCount = 2;
    input.indices16 = pair;
    StripBuildResult result;
    ASSERT_TRUE(builder.Init(input) && builder.Compute(result));
    EXPECT_EQ(result.stripLengths[0], 4u);
    // The reset input has no triangles and null index pointers. Both calls still succeed and
    // report one strip of length zero.
    input = StripBuildInput();
    ASSERT_TRUE(builder.Init(input) && builder.Compute(result));
    EXPECT_EQ(result.stripLengths[0], 0u);
    EXPECT_EQ(result.stripVertices, nullptr);
    // Three triangles on one edge: no table, no strip.
    const uint32_t fan[9] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    input.triangleCount = 3;
    input.indices32 = fan;
    // The same builder succeeded just before, so this also shows that a failed Init leaves no
    // earlier result for Compute to return.
    EXPECT_FALSE(builder.Init(input));
    EXPECT_FALSE(builder.Compute(result));
}

// Words pushed past several doubling blocks come back in order.
TEST(TriangleStrips, ChunkedWordArrayKeepsOrderAcrossBlocks)
{
    // An empty store has nothing to flatten and returns null, both when new and after Clear.
    ChunkedWordArray store;
    EXPECT_EQ(nullptr, store.Flatten());
    // 1024 words fill the first block; 5000 reach the third.
    for (uint32_t i = 0; i < 5000; ++i)
        store.Push(i * 7u);
    EXPECT_EQ(5000u, store.GetCount());
    EXPECT_EQ(4999u * 7u, store.Back());
    const uint32_t* flat = store.Flatten();
    ASSERT_NE(nullptr, flat);
    std::vector<uint32_t> copy(5000);
    // Given a destination, Flatten fills it and returns that same pointer; without one it returns
    // an array the caller did not supply.
    EXPECT_EQ(copy.data(), store.Flatten(copy.data()));
    for (uint32_t i = 0; i < 5000; ++i)
    {
        ASSERT_EQ(i * 7u, flat[i]) << i;
        ASSERT_EQ(i * 7u, copy[i]) << i;
    }
    store.Clear();
    EXPECT_EQ(0u, store.GetCount());
    EXPECT_EQ(nullptr, store.Flatten());
}

// Signed keys put negatives first; consecutive sorts act as one sort on
// several keys, the last one most significant.
TEST(TriangleStrips, IndexRadixSorterOrdersSignedKeysAndKeepsEarlierOrder)
{
    // The two -1 entries test stability, and -70000 and 65536 need more than their low 16 bits to
    // sort correctly.
    const int32_t signedValues[] = {5, -1, 300, -70000, 0, 65536, -1};
    IndexRadixSorter sorter;
    const uint32_t* ranks = sorter.Sort(reinterpret_cast<const uint32_t*>(signedValues), 7, true).GetRanks();
    // Ranks are indices into the input, smallest key first: entry 3 holds -70000, then the equal
    // keys 1 and 6 keep their input order.
    const uint32_t expected[] = {3, 1, 6, 4, 0, 2, 5};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], ranks[i]) << i;
    // Unsigned: the negatives are the largest.
    IndexRadixSorter unsignedSorter;
    // A new sorter is used because a used one starts from the order of its last sort.
    const uint32_t* unsignedRanks = unsignedSorter.Sort(reinterpret_cast<const uint32_t*>(signedValues), 7, false).GetRanks();
    EXPECT_EQ(4u, unsignedRanks[0]);
    // Read as unsigned, the four non-negative values come first, then -70000, which is smaller
    // than -1.
    EXPECT_EQ(3u, unsignedRanks[4]);

    // Pairs (minor, major) interleaved: sorted by major, then minor.
    const uint32_t pairs[][2] = {{2, 1}, {1, 1}, {9, 0}, {0, 2}, {1, 0}};
    IndexRadixSorter keys;
    // The stride of 2 counts words, so each sort reads one column. Sorting by minor first and then
    // by major leaves entries 4 and 2, both with major 0, in the order of their minors 1 and 9.
    const uint32_t* order = keys.Sort(&pairs[0][0], 5, true, 2).Sort(&pairs[0][1], 5, true, 2).GetRanks();
    const uint32_t expectedOrder[] = {4, 2, 1, 0, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expectedOrder[i], order[i]) << i;
}
