#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Simulation/Navigation/NavMeshBaker.h"
#include "Runtime/Simulation/Navigation/NavMeshQuery.h"
#include "tests/Runtime/Simulation/Navigation/NavTestMeshes.h"

namespace NavMeshBakerTestsFile
{
using namespace NavTestMeshes;

// An 8 m floor in four 4 m tiles with a wall across its middle (x 3.75-4.25, z 1-7).
TEST(NavMeshBaker, AFloorWithAWallBakesIntoTilesThatPathsGoAround)
{
    NavBakeInput input;
    input.params = TestParams(4.0f);
    input.boxes = {Box({4, -0.5f, 4}, {4, 0.5f, 4}), Box({4, 1, 4}, {0.25f, 1, 3})};
    const std::vector<std::vector<uint8_t>> tiles = BakeNavMeshTiles(input);
    ASSERT_EQ(tiles.size(), 4u);
    Mesh mesh = MakeMesh(4.0f);
    for (const std::vector<uint8_t>& tile : tiles)
    {
        ASSERT_TRUE(NavTileContentsAreValid(tile.data(), int(tile.size()), nullptr));
        unsigned char* copy = static_cast<unsigned char*>(NavAllocate(tile.size()));
        std::memcpy(copy, tile.data(), tile.size());
        ASSERT_EQ(mesh->addTile(copy, int(tile.size()), kNavTileOwnsData, 1, nullptr), kNavSuccess);
        const NavTileHeader* header = reinterpret_cast<const NavTileHeader*>(tile.data());
        EXPECT_GT(header->bvNodeCount, 0);
        EXPECT_LE(header->polyCount, 24);
    }
    Query query(CreateNavMeshQuery(*mesh, 1024));
    NavQueryFilter filter;
    const Vector3f a(1, 0, 4), b(7, 0, 4), half(0.2f, 0.5f, 0.2f);
    NavRef start = 0, end = 0, inWall = 0;
    query->findNearestPoly(a, half, filter, &start, nullptr);
    query->findNearestPoly(b, half, filter, &end, nullptr);
    query->findNearestPoly(Vector3f(4, 0, 4), Vector3f(0.3f, 0.5f, 0.2f), filter, &inWall, nullptr);
    ASSERT_NE(start, 0u);
    ASSERT_NE(end, 0u);
    EXPECT_EQ(inWall, 0u); // the wall's footprint, widened by the radius, is cut out
    // Its top is walkable at y 2, apart from the floor.
    NavRef top = 0;
    query->findNearestPoly(Vector3f(4, 2, 4), half, filter, &top, nullptr);
    EXPECT_NE(top, 0u);

    ASSERT_EQ(query->initSlicedFindPath(start, end, a, b, filter), kNavInProgress);
    query->updateSlicedFindPath(1000, nullptr);
    int count = 0;
    ASSERT_EQ(query->finalizeSlicedFindPath(&count), kNavSuccess);
    std::vector<NavRef> path(size_t(count) + 1);
    query->getSlicedPath(path.data(), &count, int(path.size()));
    Vector3f corners[8];
    int cornerCount = 0;
    ASSERT_EQ(query->findStraightPath(a, b, path.data(), count, corners, nullptr, nullptr, &cornerCount, 8), kNavSuccess);
    ASSERT_EQ(cornerCount, 4);
    // Around one end of the widened wall: (3.25, 0.5) and (4.75, 0.5), or the same at z 7.5.
    EXPECT_NEAR(corners[1].x, 3.25f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 4.75f, 1e-3f);
    EXPECT_NEAR(corners[1].z, corners[2].z, 1e-3f);
    EXPECT_TRUE(std::fabs(corners[1].z - 0.5f) < 1e-3f || std::fabs(corners[1].z - 7.5f) < 1e-3f) << corners[1].z;
}

TEST(NavMeshBaker, SteepBoxesAndNothingWalkableBakeNoTiles)
{
    NavBakeInput input;
    input.params = TestParams(4.0f);
    EXPECT_TRUE(BakeNavMeshTiles(input).empty());
    // Turned 45 degrees about z: no face is within 30 degrees of level.
    NavBakeBox tilted = Box({2, 0, 2}, {1, 1, 1});
    const float c = std::cos(0.7853982f), s = std::sin(0.7853982f);
    tilted.axes[1] = Vector3f(s, c, 0);
    tilted.axes[0] = Vector3f(c, -s, 0);
    input.maxSlopeDegrees = 30.0f;
    input.boxes = {tilted};
    EXPECT_TRUE(BakeNavMeshTiles(input).empty());
}
} // namespace NavMeshBakerTestsFile

namespace NavMeshBakerTestsFile
{
using namespace NavTestMeshes;

// A 12 m floor with a platform 1.5 m high (x 4-8, z 8-12) and a ramp up to
// it from z 3 on the floor to its edge at z 8, as wide as the platform.
std::vector<NavBakeBox> RampScene()
{
    const float rise = 1.5f, run = 5.0f, length = std::sqrt(rise * rise + run * run), thick = 0.2f;
    const Vector3f up(0, run / length, -rise / length), along(0, rise / length, run / length);
    NavBakeBox ramp = Box(Vector3f(6, rise * 0.5f, 5.5f) - up * (thick * 0.5f), {2, thick * 0.5f, length * 0.5f});
    ramp.axes[1] = up;
    ramp.axes[2] = along;
    return {Box({6, -0.5f, 6}, {6, 0.5f, 6}), Box({6, rise * 0.5f, 10}, {2, rise * 0.5f, 2}), ramp};
}

// Paths from the floor onto the platform go up the ramp, whether its ends lie
// on tile borders (4 m tiles) or inside one tile (16 m).
TEST(NavMeshBaker, ARampJoinsTheFloorToAPlatform)
{
    for (float tileSize : {4.0f, 16.0f})
    {
        SCOPED_TRACE(tileSize);
        NavBakeInput input;
        input.params = TestParams(tileSize);
        input.boxes = RampScene();
        Mesh mesh = MakeMesh(tileSize);
        for (const std::vector<uint8_t>& tile : BakeNavMeshTiles(input))
        {
            ASSERT_TRUE(NavTileContentsAreValid(tile.data(), int(tile.size()), nullptr));
            unsigned char* copy = static_cast<unsigned char*>(NavAllocate(tile.size()));
            std::memcpy(copy, tile.data(), tile.size());
            ASSERT_EQ(mesh->addTile(copy, int(tile.size()), kNavTileOwnsData, 1, nullptr), kNavSuccess);
        }
        Query query(CreateNavMeshQuery(*mesh, 2048));
        NavQueryFilter filter;
        const Vector3f half(0.2f, 0.6f, 0.2f);
        // Straight up the ramp from in front of it; from beside it, around its foot first.
        for (const Vector3f& from : {Vector3f(7, 0, 1), Vector3f(1, 0, 7)})
        {
            const Vector3f goal(6, 1.5f, 10.5f);
            NavRef start = 0, end = 0;
            query->findNearestPoly(from, half, filter, &start, nullptr);
            query->findNearestPoly(goal, half, filter, &end, nullptr);
            ASSERT_NE(start, 0u);
            ASSERT_NE(end, 0u);
            ASSERT_EQ(query->initSlicedFindPath(start, end, from, goal, filter), kNavInProgress);
            query->updateSlicedFindPath(2000, nullptr);
            int count = 0;
            ASSERT_EQ(query->finalizeSlicedFindPath(&count), kNavSuccess);
            NavRef path[256];
            query->getSlicedPath(path, &count, 256);
            ASSERT_EQ(path[count - 1], end);
            Vector3f corners[16];
            int cornerCount = 0;
            ASSERT_EQ(query->findStraightPath(from, goal, path, count, corners, nullptr, nullptr, &cornerCount, 16), kNavSuccess);
            if (from.z < 2.0f)
                EXPECT_EQ(cornerCount, 2) << corners[1].x << " " << corners[1].y << " " << corners[1].z;
            else
            {
                ASSERT_GE(cornerCount, 3);
                EXPECT_LT(corners[1].z, 4.2f);
            }
            // Halfway up the ramp stands on it: 0.75 m at z 5.5.
            float height = 0.0f;
            NavRef onRamp = 0;
            query->findNearestPoly({6, 0.75f, 5.5f}, half, filter, &onRamp, nullptr);
            ASSERT_NE(onRamp, 0u);
            ASSERT_EQ(query->getPolyHeight(onRamp, {6, 0.75f, 5.5f}, &height), kNavSuccess);
            EXPECT_NEAR(height, 0.75f, 1e-3f);
        }
        // The floor under the ramp's high end is cut out: the nearest surface there is the ramp's.
        NavRef under = 0;
        Vector3f nearest;
        query->findNearestPoly({6, 0, 7}, Vector3f(0.2f, 1.5f, 0.2f), filter, &under, &nearest);
        ASSERT_NE(under, 0u);
        EXPECT_NEAR(nearest.y, 1.2f, 1e-3f);
    }
}
} // namespace NavMeshBakerTestsFile
