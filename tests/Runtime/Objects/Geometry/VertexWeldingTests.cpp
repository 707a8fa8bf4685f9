/*
 * Exercises WeldVertices, which merges vertices with equal positions, rewrites the index list to
 * match and reports through remap where each old vertex went. A table of small cases fixes the
 * matching rules, while separate tests cover a large grid, the full 16-bit index range and refused
 * input. Positions and indices are changed in place, so each test builds its own arrays first. For
 * refusals, report hooks collect the error text for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Geometry/VertexWelding.h"

namespace
{
// Keeps reported errors off the console and records them.
class WeldingErrors
{
public:
    // Starts with an empty list, so an object made per case sees only that case's errors. The
    // hooks are global and the destructor sets them to null instead of restoring earlier ones, so
    // two of these objects must not overlap.
    WeldingErrors()
    {
        Messages().clear();
        SetReportPreprocessHook(&Record);
        SetConsoleHook(&Swallow);
    }
    ~WeldingErrors()
    {
        SetReportPreprocessHook(nullptr);
        SetConsoleHook(nullptr);
    }
    // Static because the hook is a plain function with no object to reach. The list therefore
    // outlives the object that filled it.
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    static void Record(const char* message, std::string&, std::string&, int, std::string&, int&, int mode, int32_t)
    {
        // Reports without the error bit are dropped, so other log output can't upset the exact
        // comparison of messages.
        if (mode & kError)
            Messages().push_back(message);
    }
    static int Swallow(int, const char*, va_list) { return 0; }
};

template <class T> std::vector<T> ToVector(const dynamic_array<T>& a)
{
    return std::vector<T>(a.begin(), a.end());
}

template <class T> dynamic_array<T> ToArray(const std::vector<T>& v)
{
    dynamic_array<T> a;
    a.assign(v.begin(), v.end());
    return a;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// merged is the expected return value, and remap holds the new index for each old vertex. Each
// welded index is remap[old index]: in FirstOccurrenceKeptInInputOrder, old index 5 becomes
// remap[5] = 2 and old index 3 becomes remap[3] = 2.
struct WeldCase
{
    const char* name;
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    bool merged;
    std::vector<uint16_t> remap;
    std::vector<Vector3f> weldedPositions;
    std::vector<uint16_t> weldedIndices;
};

// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the raw contents.
void PrintTo(const WeldCase& c, std::ostream* os)
{
    *os << c.name;
}

const WeldCase kWeldCases[] = {
    {"ExactDuplicate", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {0, 1, 2}, true, {0, 1, 0}, {{0, 0, 0}, {1, 0, 0}}, {0, 1, 0}},
    {"FirstOccurrenceKeptInInputOrder",
     {{5, 5, 5}, {1, 2, 3}, {5, 5, 5}, {7, 8, 9}, {1, 2, 3}, {7, 8, 9}},
     {5, 4, 3, 2, 1, 0},
     true,
     {0, 1, 0, 2, 1, 2},
     {{5, 5, 5}, {1, 2, 3}, {7, 8, 9}},
     {2, 1, 2, 0, 1, 0}},
    // No tolerance: a position one step away stays apart.
    {"NearDuplicateStaysApart",
     {{1, 1, 1}, {std::nextafter(1.0f, 2.0f), 1, 1}, {1, 1, 1.000001f}},
     {0, 1, 2},
     false,
     {0, 1, 2},
     {{1, 1, 1}, {std::nextafter(1.0f, 2.0f), 1, 1}, {1, 1, 1.000001f}},
     {0, 1, 2}},
    {"NegativeZeroMatchesZero", {{0, 0, 0}, {-0.0f, -0.0f, -0.0f}}, {1, 0}, true, {0, 0}, {{0, 0, 0}}, {0, 0}},
    {"NaNNeverMatches", {{kNaN, 0, 0}, {kNaN, 0, 0}}, {0, 1}, false, {0, 1}, {{kNaN, 0, 0}, {kNaN, 0, 0}}, {0, 1}},
    {"AllUnique", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {2, 1, 0}, false, {0, 1, 2}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {2, 1, 0}},
    {"AllTheSame", {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, {0, 1, 2, 3}, true, {0, 0, 0, 0}, {{3, 3, 3}}, {0, 0, 0, 0}},
    {"SingleVertex", {{1, 2, 3}}, {0, 0, 0}, false, {0}, {{1, 2, 3}}, {0, 0, 0}},
    {"Empty", {}, {}, false, {}, {}, {}},
};

// Compares bytes because == would fail on an unchanged NaN and would accept -0 in place of 0. That
// shows the kept vertex is the first one, bit for bit.
bool SameBits(const Vector3f& a, const Vector3f& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

class Welding : public ::testing::TestWithParam<WeldCase>
{
};

TEST_P(Welding, MergesEqualPositionsAndRewritesIndices)
{
    const WeldCase& c = GetParam();
    dynamic_array<Vector3f> positions = ToArray(c.positions);
    dynamic_array<uint16_t> indices = ToArray(c.indices);
    // Starts with nine stale entries, more than any case has vertices, so the call has to replace
    // the old contents and the old size. The Empty case must end with none.
    dynamic_array<uint16_t> remap = {9, 9, 9, 9, 9, 9, 9, 9, 9};

    EXPECT_EQ(WeldVertices(positions, indices, remap), c.merged);
    EXPECT_EQ(ToVector(remap), c.remap);
    EXPECT_EQ(ToVector(indices), c.weldedIndices);
    // Stops the test on a size mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(positions.size(), c.weldedPositions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_TRUE(SameBits(positions[i], c.weldedPositions[i])) << "position " << i;
}

INSTANTIATE_TEST_SUITE_P(VertexWelding, Welding, ::testing::ValuesIn(kWeldCases),
                         [](const ::testing::TestParamInfo<WeldCase>& info) { return info.param.name; });

// Many vertices share buckets; every one must still find its first twin.
TEST(VertexWelding, GridWithEveryVertexTwiceMapsToFirstCopies)
{
    dynamic_array<Vector3f> positions;
    const int side = 40;
    for (int copy = 0; copy < 2; ++copy)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                positions.push_back(Vector3f(x * 0.25f, y * 0.5f, float(x ^ y)));
    // 40 x 40 positions in two copies make n = 3200. Within one copy each x and y pair is unique,
    // so vertex 1600 + k has exactly one earlier twin, vertex k.
    const size_t n = positions.size();
    dynamic_array<uint16_t> indices;
    // Indices run backwards so that they differ from remap: the first is 3199 and must become 3199
    // % 1600 = 1599.
    for (size_t i = 0; i < n; ++i)
        indices.push_back(uint16_t(n - 1 - i));
    dynamic_array<uint16_t> remap;

    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    ASSERT_EQ(positions.size(), n / 2);
    ASSERT_EQ(remap.size(), n);
    for (size_t i = 0; i < n; ++i)
    {
        ASSERT_EQ(remap[i], i % (n / 2)) << "vertex " << i;
        ASSERT_EQ(indices[i], (n - 1 - i) % (n / 2)) << "index " << i;
    }
}

TEST(VertexWelding, BadInputIsReportedAndChangesNothing)
{
    struct BadCase
    {
        const char* name;
        size_t vertexCount;
        std::vector<uint16_t> indices;
        const char* message;
    };
    // Each case sits just past a limit: index 3 with 3 vertices, index 0 with none, and 65537
    // vertices where 16-bit indices reach 65536.
    const BadCase cases[] = {
        {"IndexPastLastVertex", 3, {0, 1, 3}, "WeldVertices: index 3 is out of range for 3 vertices"},
        {"IndexWithoutVertices", 0, {0}, "WeldVertices: index 0 is out of range for 0 vertices"},
        {"MoreVerticesThan16BitIndicesReach", 65537, {0}, "WeldVertices: 65537 vertices are more than 16-bit indices can address"},
    };
    for (const BadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WeldingErrors errors;
        // All positions equal, so a weld would visibly change them.
        dynamic_array<Vector3f> positions(c.vertexCount, Vector3f(1, 1, 1));
        dynamic_array<uint16_t> indices = ToArray(c.indices);
        dynamic_array<uint16_t> remap = {4, 4};

        EXPECT_FALSE(WeldVertices(positions, indices, remap));
        EXPECT_EQ(positions.size(), c.vertexCount);
        EXPECT_EQ(ToVector(indices), c.indices);
        // Remap is the exception to leaving the arguments alone: its two old entries are cleared
        // on failure, so no stale mapping remains.
        EXPECT_TRUE(remap.empty());
        EXPECT_EQ(WeldingErrors::Messages(), std::vector<std::string>{c.message});
    }
}

TEST(VertexWelding, FullSixteenBitRangeWelds)
{
    dynamic_array<Vector3f> positions;
    // Uses exactly 65536 vertices, the most that is accepted. Vertex i and vertex i + 32768 share
    // a position, so index 65535 becomes 32767 and 32768 becomes 0, while 1 stays.
    for (int i = 0; i < 65536; ++i)
        positions.push_back(Vector3f(float(i % 32768), 0, 0));
    dynamic_array<uint16_t> indices = {65535, 32768, 1};
    dynamic_array<uint16_t> remap;
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 32768u);
    EXPECT_EQ(ToVector(indices), (std::vector<uint16_t>{32767, 0, 1}));
}
} // namespace
