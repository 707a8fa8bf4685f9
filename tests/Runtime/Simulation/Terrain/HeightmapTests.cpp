/*
 * Checks the terrain heightmap against samples computed independently by Sample(): height lookups,
 * normals, the patch hierarchy with its bounds and errors, vertex output and the validation of
 * stored sizes. Map() builds a new terrain on each call and returns the heightmap inside it, which
 * stays valid until TearDown() destroys the owner. Samples are stored with x as the slow axis,
 * while patches are numbered with x as the fast one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Simulation/Terrain/Heightmap.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "tests/Runtime/Simulation/Terrain/TerrainTestSupport.h"

namespace HeightmapTestsFile
{
struct HeightmapTest : testing::Test
{
    std::vector<TerrainData*> owned;
    void TearDown() override
    {
        for (TerrainData* data : owned)
            DestroyObjectWithChecks(data, true);
    }
    Heightmap& Map(int size = 17, const Vector3f& scale = Vector3f(2.0f, 100.0f, 3.0f))
    {
        return MakeTerrainData(owned, size, scale).m_Heightmap;
    }
};

float Sample(int x, int z, float scaleY = 100.0f)
{
    // A stored 32766 stands for the full height: 16383 at a scale of 100 gives 50.
    return float(TestTerrainHeight(x, z)) * scaleY / 32766.0f;
}

TEST_F(HeightmapTest, SizeAndClampedHeights)
{
    Heightmap& map = Map();
    // The size counts cells, not samples: 17 samples have 16 cells, so 16 * 2 = 32 and 16 * 3 =
    // 48.
    EXPECT_EQ(Vector3f(32.0f, 100.0f, 48.0f), map.GetSize());
    struct Case
    {
        // Each axis is clamped on its own to 0..16, so (-5, 20) reads sample (0, 16).
        int x, z, expectX, expectZ;
    } cases[] = {{3, 4, 3, 4}, {-5, 20, 0, 16}, {17, -1, 16, 0}, {16, 16, 16, 16}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Sample(c.expectX, c.expectZ), map.GetHeight(c.x, c.z)) << c.x << ", " << c.z;
}

// Each cell is split along the diagonal from (x, z) to (x + 1, z + 1).
TEST_F(HeightmapTest, InterpolatedHeightFollowsTheCellDiagonal)
{
    Heightmap& map = Map();
    struct Case
    {
        // u and v are fractions of the whole map: 3.75 / 16 falls in cell 3 with dx = 0.75. At (1,
        // 1) there is no further cell, so the last sample itself is expected.
        float u, v;
        float expected;
    } cases[] = {
        {0.0f, 0.0f, Sample(0, 0)},
        {1.0f, 1.0f, Sample(16, 16)},
        {3.0f / 16.0f, 5.0f / 16.0f, Sample(3, 5)},
        // dx 0.75 > dz 0.25: the triangle (00, 10, 11).
        {3.75f / 16.0f, 5.25f / 16.0f, Sample(3, 5) + 0.75f * (Sample(4, 5) - Sample(3, 5)) + 0.25f * (Sample(4, 6) - Sample(4, 5))},
        // dx 0.25 < dz 0.75: the triangle (00, 01, 11).
        {3.25f / 16.0f, 5.75f / 16.0f, Sample(3, 5) + 0.75f * (Sample(3, 6) - Sample(3, 5)) + 0.25f * (Sample(4, 6) - Sample(3, 6))},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, map.GetInterpolatedHeight(c.u, c.v), 1e-4f) << c.u << ", " << c.v;
}

TEST_F(HeightmapTest, NormalsOfAPlaneAndOfTheSamples)
{
    // A plane rising 1 height unit per x step: every normal is the same.
    std::vector<TerrainData*> local;
    // Kept out of the fixture's list and destroyed at the end of the test. A height scale of 32766
    // makes one stored step exactly one unit high.
    TerrainData& data = MakeTerrainData(local, 17, Vector3f(1.0f, 32766.0f, 1.0f));
    std::vector<int16_t> heights(17 * 17);
    for (int x = 0; x < 17; ++x)
        for (int z = 0; z < 17; ++z)
            heights[size_t(z + x * 17)] = int16_t(100 + x);
    data.m_Heightmap.SetHeights(17, heights.data(), Vector3f(1.0f, 32766.0f, 1.0f));
    // With slope 1 along x and 0 along z, the normal is (-1, 1, 0) normalised, about (-0.707,
    // 0.707, 0). The common factor 8 cancels out.
    const Vector3f expected = Normalize(Vector3f(-8.0f, 8.0f, 0.0f));
    for (const Vector3f& n : {data.m_Heightmap.GetSampleNormal(5, 5), data.m_Heightmap.GetInterpolatedNormal(0.4f, 0.6f)})
    {
        EXPECT_NEAR(expected.x, n.x, 1e-5f);
        EXPECT_NEAR(expected.y, n.y, 1e-5f);
        EXPECT_NEAR(0.0f, n.z, 1e-5f);
    }
    DestroyObjectWithChecks(&data, true);
}

TEST_F(HeightmapTest, PatchIndicesOfA513Map)
{
    Heightmap& map = Map(513, Vector3f(1.0f, 1.0f, 1.0f));
    // The highest level number, not the number of levels: 512 cells make 32 patches a side at
    // level 0, then 16, 8, 4, 2 and 1 at level 5.
    EXPECT_EQ(5, map.GetLevels());
    struct Case
    {
        // Levels follow one another, and within a level the index is x + z * patches per side.
        // Level 1 starts after 32 * 32 = 1024 patches, and the root after 1024 + 256 + 64 + 16 + 4
        // = 1364.
        int x, z, level, index;
    } cases[] = {{0, 0, 0, 0}, {31, 31, 0, 1023}, {0, 0, 1, 1024}, {1, 2, 1, 1024 + 1 + 2 * 16}, {0, 0, 5, 1364}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, map.GetPatchIndex(c.x, c.z, c.level));
    EXPECT_EQ(1365, map.GetPatchCount());
}

TEST_F(HeightmapTest, PatchBoundsAndErrors)
{
    Heightmap& map = Map(33);
    const AABB box = map.GetPatchBounds(1, 0, 0);
    // Patch 1 spans cells 16 to 32 along x, so its centre is at cell 24, or 48 units.
    EXPECT_FLOAT_EQ(16.0f * 2.0f * 1.5f, box.m_Center.x);
    EXPECT_FLOAT_EQ(16.0f * 3.0f * 0.5f, box.m_Center.z);
    // The box holds every sample of the patch.
    for (int x = 16; x <= 32; ++x)
        for (int z = 0; z <= 16; ++z)
        {
            EXPECT_LE(map.GetHeight(x, z), box.GetMax().y + 1e-4f);
            EXPECT_GE(map.GetHeight(x, z), box.GetMin().y - 1e-4f);
        }
    // The finest patches are exact; the root is the least exact.
    EXPECT_EQ(0.0f, map.GetPrecomputedError(0, 0, 0));
    EXPECT_GT(map.GetPrecomputedError(0, 0, 1), 0.0f);
    // A flat patch still has some height.
    std::vector<int16_t> flat(17 * 17, 500);
    map.SetHeights(17, flat.data(), Vector3f(1.0f, 1.0f, 1.0f));
    // The smallest extent keeps the box from collapsing to zero thickness when the samples are
    // equal.
    EXPECT_FLOAT_EQ(0.0001f, map.GetBounds().m_Extent.y);
}

TEST_F(HeightmapTest, PatchVerticesSampleTheirLevel)
{
    Heightmap& map = Map(33);
    struct Vertex
    {
        Vector3f position, normal;
        float uv[2];
    };
    // A patch has 17 x 17 = 289 vertices at any level; a coarser level only spaces its samples
    // further apart.
    std::vector<Vertex> vertices(289);
    uint8_t* base = reinterpret_cast<uint8_t*>(vertices.data());
    const int stride = int(sizeof(Vertex));
    // Positions, normals and uvs are interleaved at byte offsets 0, 12 and 24, so these offsets
    // must follow the layout of Vertex.
    map.FillPatchVertices({base, stride}, {base + 12, stride}, {base + 24, stride}, 0, 0, 1, nullptr);
    // Vertex (i, j) = 17 i + j samples (2 i, 2 j) at level 1.
    const Vertex& v = vertices[17 * 3 + 5];
    EXPECT_FLOAT_EQ(2.0f * 2.0f * 3.0f, v.position.x);
    EXPECT_FLOAT_EQ(3.0f * 2.0f * 5.0f, v.position.z);
    EXPECT_FLOAT_EQ(Sample(6, 10), v.position.y);
    EXPECT_FLOAT_EQ(6.0f / 32.0f, v.uv[0]);
    EXPECT_FLOAT_EQ(10.0f / 32.0f, v.uv[1]);
    const Vector3f n = map.GetSampleNormal(6, 10);
    EXPECT_FLOAT_EQ(n.y, v.normal.y);
}

TEST_F(HeightmapTest, StoredSizesThatDisagreeAreRefusedNamingTheAsset)
{
    Heightmap& map = Map(17);
    std::string error;
    EXPECT_TRUE(map.Validate("hills", &error));
    struct Case
    {
        // One level needs 33 samples a side, so 17 x 17 fits only level 0. A count of 40 has to be
        // refused by itself, since 16 << 40 does not fit in a 32-bit int.
        int width, height, levels;
        size_t samples;
        const char* part;
    } cases[] = {
        {17, 17, 1, 17 * 17, "levels has 17 x 17"},
        {33, 17, 1, 17 * 17, "levels has 33 x 17"},
        {17, 17, 0, 10, "holds 10 samples"},
        {17, 17, 40, 17 * 17, "40 levels"},
    };
    for (const Case& c : cases)
    {
        // A fresh map for each case, so that damage from one case cannot cause the failure
        // expected of the next.
        Heightmap& broken = Map(17);
        broken.m_Width = c.width;
        broken.m_Height = c.height;
        broken.m_Levels = c.levels;
        broken.m_Heights.resize(c.samples);
        EXPECT_FALSE(broken.Validate("hills", &error)) << c.part;
        EXPECT_NE(std::string::npos, error.find("Terrain data \"hills\"")) << error;
        EXPECT_NE(std::string::npos, error.find(c.part)) << error;
    }
}
} // namespace HeightmapTestsFile
