#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>
#include <vector>

#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Runtime/Device/Meshes/TriangleStrips.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Simulation/Terrain/TerrainPatchIndices.h"
#include "Runtime/Simulation/Terrain/TerrainPatchRenderer.h"
#include "tests/Runtime/Simulation/Terrain/TerrainTestSupport.h"

namespace TerrainPatchTestsFile
{
// ---- Index lists ----

int PatchSide(uint32_t vertex, int& i, int& j)
{
    i = int(vertex) / 17;
    j = int(vertex) % 17;
    return 0;
}

// Twice the signed area in the (i, j) plane: positive for the orientation
// of (i, j), (i, j + 1), (i + 1, j + 1).
int TwiceArea(uint32_t a, uint32_t b, uint32_t c)
{
    int ai, aj, bi, bj, ci, cj;
    PatchSide(a, ai, aj);
    PatchSide(b, bi, bj);
    PatchSide(c, ci, cj);
    return -((bi - ai) * (cj - aj) - (ci - ai) * (bj - aj));
}

TEST(TerrainPatchIndices, EveryMaskCoversThePatchOnceWithOneOrientation)
{
    for (uint32_t mask = 0; mask < 16; ++mask)
    {
        const dynamic_array<uint32_t> triangles = BuildPatchTriangles(mask);
        const int stitched = 4 - std::popcount(mask);
        EXPECT_EQ(size_t(1536 - 24 * stitched), triangles.size()) << mask;
        int area = 0;
        std::set<uint32_t> used;
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const int a = TwiceArea(triangles[t], triangles[t + 1], triangles[t + 2]);
            EXPECT_GT(a, 0) << "mask " << mask << " triangle " << t / 3;
            area += a;
            used.insert({triangles[t], triangles[t + 1], triangles[t + 2]});
        }
        // 256 cells of area 1, counted twice.
        EXPECT_EQ(512, area) << mask;
        // A stitched side leaves its 8 odd vertices out.
        EXPECT_EQ(size_t(289 - 8 * stitched), used.size()) << mask;
        for (int k = 1; k < 16; k += 2)
        {
            const bool leftOut = !(mask & 1);
            EXPECT_EQ(!leftOut, used.count(uint32_t(k)) == 1) << mask;
        }
    }
}

TEST(TerrainPatchIndices, StripsAreCachedPerMaskAndExpandToTheSameTriangles)
{
    int count15 = 0, count0 = 0, count16 = 0;
    const uint16_t* strip15 = GetPatchIndexStrip(15, count15);
    const uint16_t* strip0 = GetPatchIndexStrip(0, count0);
    EXPECT_EQ(strip0, GetPatchIndexStrip(16, count16));
    EXPECT_EQ(count0, count16);
    int again = 0;
    EXPECT_EQ(strip15, GetPatchIndexStrip(15, again));
    ASSERT_GT(count15, 0);
    ASSERT_GT(count0, 0);
    std::vector<uint16_t> triangles(3 * CountStripTriangles(strip0, unsigned(count0)));
    StripToTriangles(strip0, unsigned(count0), triangles.data());
    EXPECT_EQ(1440u, triangles.size());
    int area = 0;
    for (size_t t = 0; t < triangles.size(); t += 3)
        area += TwiceArea(triangles[t], triangles[t + 1], triangles[t + 2]);
    EXPECT_EQ(512, area);
}

// ---- Level selection and seams ----

struct PatchRendererTest : TerrainWorldTest
{
    // A terrain data of L levels whose patch errors are all `error`.
    TerrainData& Levels(int levels, float error)
    {
        TerrainData& data = Data((16 << levels) + 1, Vector3f(1.0f, 10.0f, 1.0f));
        for (float& e : data.m_Heightmap.m_PrecomputedError)
            e = error;
        // Flat boxes at height 0: distances are plain to work out.
        for (float& h : data.m_Heightmap.m_MinMaxPatchHeights)
            h = 0.0f;
        return data;
    }
    static int CountState(const TerrainPatchRenderer& renderer, int state, int level = -1)
    {
        int n = 0;
        for (const TerrainPatch& p : renderer.GetPatches())
            n += p.state == state && (level < 0 || p.level == level);
        return n;
    }
};

TEST_F(PatchRendererTest, TheTableHoldsEveryLevel)
{
    for (int levels : {0, 2})
    {
        TerrainPatchRenderer renderer(0, &Levels(levels, 1.0f), Vector3f());
        EXPECT_EQ(levels == 0 ? 1u : 21u, renderer.GetPatches().size());
        EXPECT_EQ(levels, renderer.GetPatches().back().level);
    }
}

TEST_F(PatchRendererTest, MaximumLODClampsAndACameraInsideSplitsDownToIt)
{
    TerrainPatchRenderer renderer(0, &Levels(2, 1.0f), Vector3f());
    struct Case
    {
        int maximumLOD, level, drawnAtLevel;
    } cases[] = {{-5, 0, 8}, {0, 0, 8}, {1, 1, 4}, {99, 2, 1}};
    // The camera stands inside the patch at the corner: distance 0 there.
    for (const Case& c : cases)
    {
        renderer.SelectLevels(Vector3f(1.0f, 5.0f, 1.0f), 60.0f, 640.0f, c.maximumLOD, 5.0f, 1000.0f);
        EXPECT_EQ(c.level, renderer.GetMaximumLevel()) << c.maximumLOD;
        if (c.level == 2)
        {
            EXPECT_EQ(1, CountState(renderer, TerrainPatch::kDrawn));
            continue;
        }
        // The corner patch at the finest allowed level is drawn.
        EXPECT_EQ(TerrainPatch::kDrawn, renderer.GetPatch(0, 0, c.level).state) << c.maximumLOD;
        EXPECT_GE(CountState(renderer, TerrainPatch::kDrawn, c.level), 1) << c.maximumLOD;
    }
}

// A far camera draws the root; the projected error decides.
TEST_F(PatchRendererTest, PixelErrorDecidesHowFarPatchesSplit)
{
    TerrainPatchRenderer renderer(0, &Levels(2, 1.0f), Vector3f());
    const float lodScale = 640.0f / (2.0f * 5.0f * std::tan(30.0f * 3.14159265f / 180.0f));
    // Just outside the distance at which the root's error shows.
    renderer.SelectLevels(Vector3f(32.0f, 0.0f, 64.0f + lodScale + 1.0f), 60.0f, 640.0f, 0, 5.0f, 1000.0f);
    EXPECT_NEAR(lodScale, renderer.GetLODScale(), 1e-2f);
    EXPECT_EQ(TerrainPatch::kDrawn, renderer.GetPatches().back().state);
    renderer.SelectLevels(Vector3f(32.0f, 0.0f, 64.0f + lodScale - 1.0f), 60.0f, 640.0f, 0, 5.0f, 1000.0f);
    EXPECT_EQ(TerrainPatch::kSplit, renderer.GetPatches().back().state);
}

// A drawn patch beside a patch two levels coarser forces that one to split.
TEST_F(PatchRendererTest, SeamsKeepNeighboursWithinOneLevel)
{
    TerrainPatchRenderer renderer(0, &Levels(3, 1.0f), Vector3f());
    // Only the patches around the camera split: level-0 patch (3, 0) is drawn
    // beside (4, 0), which the level-2 patch (1, 0) covers.
    renderer.SelectLevels(Vector3f(60.0f, 0.0f, 0.5f), 60.0f, 4.0f, 0, 5.0f, 1000.0f);
    EXPECT_EQ(TerrainPatch::kDrawn, renderer.GetPatch(3, 0, 0).state);
    EXPECT_EQ(TerrainPatch::kDrawn, renderer.GetPatch(1, 0, 2).state);
    renderer.ResolveSeams();
    EXPECT_EQ(TerrainPatch::kSplit, renderer.GetPatch(1, 0, 2).state);
    EXPECT_EQ(TerrainPatch::kDrawn, renderer.GetPatch(2, 0, 1).state);
    EXPECT_EQ(0, renderer.GetEdgeMask(renderer.GetPatch(3, 0, 0)) & 2);
    for (const TerrainPatch& p : renderer.GetPatches())
    {
        if (p.state != TerrainPatch::kDrawn)
            continue;
        for (int d = 0; d < 4; ++d)
        {
            static const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, 1, -1};
            const TerrainPatch* n = renderer.FindPatch(p.x + dx[d], p.y + dy[d], p.level);
            if (n == nullptr || n->state != TerrainPatch::kCovered)
                continue;
            // Covered across the side: its parent must be drawn.
            const TerrainPatch* parent = renderer.FindPatch(n->x / 2, n->y / 2, n->level + 1);
            ASSERT_NE(nullptr, parent);
            EXPECT_EQ(TerrainPatch::kDrawn, parent->state) << p.x << "," << p.y << "," << p.level << " side " << d;
            EXPECT_EQ(0, renderer.GetEdgeMask(p) & (1 << d));
        }
    }
    // The border without neighbour keeps its edge bits set.
    EXPECT_EQ(1, renderer.GetEdgeMask(renderer.GetPatch(0, 0, 0)) & 1);
}

TEST_F(PatchRendererTest, NearPatchesTakeTheSplatMaterialsAndFarOnesTheBaseMap)
{
    TerrainPatchRenderer renderer(0, &Levels(1, 0.0f), Vector3f());
    struct Case
    {
        float baseMapDistance;
        int splatCount, renderers;
    } cases[] = {{1000.0f, 2, 2}, {1000.0f, 0, 0}, {0.0f, 2, 1}, {0.0f, 0, 1}};
    for (const Case& c : cases)
    {
        renderer.SelectLevels(Vector3f(8.0f, 50.0f, 8.0f), 60.0f, 640.0f, 0, 5.0f, c.baseMapDistance);
        Velko::Material* materials[2] = {nullptr, nullptr};
        renderer.Submit(nullptr, 0, 1, 0, nullptr, materials, c.splatCount, nullptr);
        EXPECT_EQ(c.renderers, renderer.GetSubmittedRendererCount()) << c.baseMapDistance << " " << c.splatCount;
    }
    GetSceneFrameRenderers().Clear();
}
} // namespace TerrainPatchTestsFile
