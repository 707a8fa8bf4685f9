/*
 * Tests a hash map that stores four floats and two integers for each pair of grid cell and main
 * direction. A position is reduced to a cell, a direction to one of six indices, and both are
 * combined into a 64-bit key, so nearby queries reach the same record. The first tests check these
 * steps through static functions; the fixture then checks inserting, overwriting and growth
 * through Insert and Lookup. Two keys are reserved as markers by the map and cannot be stored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Core/Containers/HashedCellGrid.h"

namespace
{
struct Vec3
{
    float v[3];
};

const float kPayload[4] = {1.0f, 2.0f, 3.0f, 4.0f};
const float kOtherPayload[4] = {5.0f, 6.0f, 7.0f, 8.0f};

class CellGridTest : public testing::Test
{
protected:
    bool Insert(Vec3 p, Vec3 d, const float payload[4], int32_t v0, int32_t v1, float size = 1.0f)
    {
        return m_Grid.Insert(p.v, d.v, payload, v0, v1, size);
    }

    // Found, with the payload and both values it should hold.
    testing::AssertionResult Holds(Vec3 p, Vec3 d, const float payload[4], int32_t v0, int32_t v1, float size = 1.0f)
    {
        float out[4] = {};
        // Starts from -1 so that outputs a successful lookup failed to write do not look like
        // stored values.
        int32_t o0 = -1, o1 = -1;
        if (!m_Grid.Lookup(p.v, d.v, out, o0, o1, size))
            return testing::AssertionFailure() << "not found";
        for (int i = 0; i < 4; ++i)
            if (out[i] != payload[i])
                return testing::AssertionFailure() << "payload[" << i << "] is " << out[i];
        if (o0 != v0 || o1 != v1)
            return testing::AssertionFailure() << "values are " << o0 << ", " << o1;
        return testing::AssertionSuccess();
    }

    bool Found(Vec3 p, Vec3 d, float size = 1.0f)
    {
        float out[4];
        int32_t o0, o1;
        // Only the result counts; the outputs are left uninitialized and not read.
        return m_Grid.Lookup(p.v, d.v, out, o0, o1, size);
    }

    CellGrid m_Grid;
};
} // namespace

TEST(CellGridKeys, DirectionIndexFollowsDominantAxisAndSign)
{
    struct Case
    {
        Vec3 direction;
        uint32_t index;
    } cases[] = {
        {{1, 0, 0}, 0},  {{-1, 0, 0}, 1}, {{0, 2, 0}, 2},  {{0, -2, 0}, 3},          {{0, 0, 3}, 4}, {{0, 0, -3}, 5}, {{1, 1, 0}, 0},
        {{-1, 1, 1}, 1}, {{0, 1, 1}, 2},  {{0, -1, 1}, 3}, {{0.1f, 0.2f, -0.3f}, 5}, {{0, 0, 0}, 1}, // zero vector: x wins the tie, and 0
                                                                                                     // is not positive
    };
    // The index is twice the axis number, plus 1 when that component is not positive: z dominant
    // and negative gives 2 * 2 + 1 = 5. On equal magnitudes x goes before y and y before z, so (0,
    // 1, 1) gives 2.
    for (const Case& c : cases)
        EXPECT_EQ(c.index, CellGrid::GetDirectionIndex(c.direction.v))
            << c.direction.v[0] << ", " << c.direction.v[1] << ", " << c.direction.v[2];
}

TEST(CellGridKeys, CellsAreFourTimesTallerAndRoundDown)
{
    struct Case
    {
        Vec3 position;
        float size;
        int32_t cell[3];
    } cases[] = {
        {{0.5f, 3.9f, 0.5f}, 1.0f, {0, 0, 0}},
        {{0.5f, 0.1f, 0.5f}, 1.0f, {0, 0, 0}},
        {{0.5f, 4.0f, 0.5f}, 1.0f, {0, 1, 0}},
        {{-0.1f, -0.1f, -0.1f}, 1.0f, {-1, -1, -1}},
        {{1.5f, -5.0f, 3.2f}, 1.0f, {1, -2, 3}},
        {{5.0f, 7.9f, -2.5f}, 2.0f, {2, 0, -2}},
        {{1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()}, 1.0f, {2147483647, -2147483647 - 1, 0}},
    };
    for (const Case& c : cases)
    {
        int32_t cell[3];
        // Cells are size wide in x and z but 4 * size tall. For (1.5, -5, 3.2) at size 1, y is -5
        // / 4 = -1.25, rounded down to -2, where truncation would give -1. At size 2, y = 7.9 is
        // still in cell 0, because the cell is 8 tall. Values beyond the int32_t range stop at its
        // limits, and NaN becomes 0.
        CellGrid::GetCell(c.position.v, c.size, cell);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.cell[i], cell[i]) << "axis " << i << " of " << c.position.v[0] << ", " << c.position.v[1] << ", "
                                          << c.position.v[2];
    }
}

TEST(CellGridKeys, KeyIsCellHashXorDirection)
{
    // MurmurHash64 of the cell (1, -2, 3), from a separate implementation.
    const uint64_t cellHash = 0xd2ad8be2b102975aull;
    const Vec3 position = {{1.5f, -5.0f, 3.2f}};
    const Vec3 directions[6] = {{{1, 0, 0}}, {{-1, 0, 0}}, {{0, 1, 0}}, {{0, -1, 0}}, {{0, 0, 1}}, {{0, 0, -1}}};
    // The direction changes only the low three bits, so the six keys of a cell are distinct: the
    // last byte 0x5a becomes 0x5b for direction 1 and 0x5e for direction 4.
    for (uint32_t d = 0; d < 6; ++d)
        EXPECT_EQ(cellHash ^ d, CellGrid::ComputeKey(position.v, directions[d].v, 1.0f)) << "direction " << d;
}

TEST_F(CellGridTest, SameCellAndDirectionShareOneEntry)
{
    EXPECT_EQ(0u, m_Grid.GetSize());
    EXPECT_FALSE(Found({{2.5f, 1.0f, 2.5f}}, {{1, 0, 0}}));

    EXPECT_TRUE(Insert({{2.5f, 1.0f, 2.5f}}, {{1, 0, 0}}, kPayload, 10, 20));
    EXPECT_TRUE(Holds({{2.5f, 1.0f, 2.5f}}, {{1, 0, 0}}, kPayload, 10, 20));

    // Another point of the cell, another +x-dominant direction: overwrites.
    EXPECT_TRUE(Insert({{2.9f, 3.5f, 2.1f}}, {{3, 1, -2}}, kOtherPayload, 11, 21));
    // Both points lie in cell (2, 0, 2) and x dominates in both directions, so the second insert
    // replaces the record and the size stays at 1.
    EXPECT_EQ(1u, m_Grid.GetSize());
    EXPECT_TRUE(Holds({{2.5f, 1.0f, 2.5f}}, {{1, 0, 0}}, kOtherPayload, 11, 21));
}

TEST_F(CellGridTest, OppositeDirectionsAndOtherCellsAreSeparate)
{
    EXPECT_TRUE(Insert({{2.5f, 1.0f, 2.5f}}, {{1, 0, 0}}, kPayload, 1, 1));
    EXPECT_TRUE(Insert({{2.5f, 1.0f, 2.5f}}, {{-1, 0, 0}}, kOtherPayload, 2, 2));
    EXPECT_EQ(2u, m_Grid.GetSize());
    EXPECT_TRUE(Holds({{2.5f, 1.0f, 2.5f}}, {{1, 1, 0}}, kPayload, 1, 1)); // tie counts as +x
    EXPECT_TRUE(Holds({{2.5f, 1.0f, 2.5f}}, {{-1, 0, 0}}, kOtherPayload, 2, 2));
    EXPECT_FALSE(Found({{2.5f, 1.0f, 2.5f}}, {{0, 1, 0}}));
    // y = 4.0 is the first value of the next cell up, so the record is not found.
    EXPECT_FALSE(Found({{2.5f, 4.0f, 2.5f}}, {{1, 0, 0}}));
    // The size is part of the key through the cell: at 0.5 the same point falls in cell (5, 0, 5)
    // instead of (2, 0, 2).
    EXPECT_FALSE(Found({{2.5f, 1.0f, 2.5f}}, {{1, 0, 0}}, 0.5f));
}

TEST_F(CellGridTest, MarkerKeysStoreNothing)
{
    // Cell (0, 0, 0) with +x is the deleted marker; the farthest cell with
    // +x the empty marker. Neither may reach the map.
    EXPECT_FALSE(Insert({{0.5f, 0.5f, 0.5f}}, {{1, 0, 0}}, kPayload, 1, 1));
    // The lookup must reject the key as well, or it could match an unused or deleted bucket.
    EXPECT_FALSE(Found({{0.5f, 0.5f, 0.5f}}, {{1, 0, 0}}));
    EXPECT_FALSE(Insert({{1e30f, 1e30f, 1e30f}}, {{1, 0, 0}}, kPayload, 1, 1));
    EXPECT_FALSE(Found({{1e30f, 1e30f, 1e30f}}, {{1, 0, 0}}));
    // Refused inserts must not change the count.
    EXPECT_EQ(0u, m_Grid.GetSize());

    // The same cells with another direction are ordinary keys.
    EXPECT_TRUE(Insert({{0.5f, 0.5f, 0.5f}}, {{-1, 0, 0}}, kPayload, 3, 4));
    EXPECT_TRUE(Holds({{0.5f, 0.5f, 0.5f}}, {{-1, 0, 0}}, kPayload, 3, 4));
    EXPECT_TRUE(Insert({{1e30f, 1e30f, 1e30f}}, {{0, 0, 1}}, kPayload, 5, 6));
    EXPECT_TRUE(Holds({{1e30f, 1e30f, 1e30f}}, {{0, 0, 1}}, kPayload, 5, 6));
}

TEST_F(CellGridTest, GrowsAndKeepsEveryRecord)
{
    // The buckets exist before the first insert.
    EXPECT_EQ(32u, m_Grid.GetBucketCount());
    const Vec3 up = {{0, 1, 0}};
    int count = 0;
    for (int x = -20; x < 20; ++x)
        for (int z = -20; z < 20; ++z)
        {
            // The coordinates are part of the payload, so a record returned for the wrong cell is
            // recognised.
            float payload[4] = {float(x), 0.0f, float(z), 0.0f};
            // Adding 0.5 puts each point in the middle of its cell, also for negative x and z. The
            // up direction keeps cell (0, 0, 0) clear of the reserved +x key.
            EXPECT_TRUE(Insert({{x + 0.5f, 0.5f, z + 0.5f}}, up, payload, x, z));
            ++count;
        }
    EXPECT_EQ(static_cast<size_t>(count), m_Grid.GetSize());
    size_t buckets = m_Grid.GetBucketCount();
    // A power of two has a single bit set, so clearing its lowest set bit leaves 0. With 40 * 40 =
    // 1600 records at most half full, at least 3200 buckets are needed, which means 4096 or more.
    EXPECT_EQ(0u, buckets & (buckets - 1)) << "power of two";
    EXPECT_LE(m_Grid.GetSize() * 2, buckets) << "at most half full";

    // The second pass runs after all growth is done, so it shows that rehashing kept every record
    // reachable with its own values.
    for (int x = -20; x < 20; ++x)
        for (int z = -20; z < 20; ++z)
        {
            float payload[4] = {float(x), 0.0f, float(z), 0.0f};
            EXPECT_TRUE(Holds({{x + 0.5f, 0.5f, z + 0.5f}}, up, payload, x, z)) << x << ", " << z;
        }
}
