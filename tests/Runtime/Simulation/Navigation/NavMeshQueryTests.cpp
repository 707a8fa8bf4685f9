#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Simulation/Navigation/NavMeshQuery.h"
#include "tests/Runtime/Simulation/Navigation/NavTestMeshes.h"

namespace NavMeshQueryTestsFile
{
using namespace NavTestMeshes;

// Two tiles of 4 x 4 one-metre cells side by side, a wall (cells 2, 6, 10:
// x 2-3, z 0-3) in the first, a ramp (y = x / 4 from x 4) in the second and
// an island tile far off; an off-mesh link leads from the first to the island.
struct NavQueryFixture : testing::Test
{
    void SetUp() override
    {
        mesh = MakeMesh(4.0f);
        first = AddTile(*mesh, GridTile(0, 0, 4.0f, 4, 0.0f, {2, 6, 10}));
        NavTileWriterInput ramp = GridTile(1, 0, 4.0f, 4);
        for (Vector3f& v : ramp.verts)
            v.y = (v.x - 4.0f) * 0.25f;
        second = AddTile(*mesh, ramp);
        island = AddTile(*mesh, GridTile(4, 0, 4.0f, 1));
        query.reset(CreateNavMeshQuery(*mesh, 2048));
        ASSERT_NE(query, nullptr);
    }
    NavRef Cell(NavRef tile, int i, int j) const
    {
        // The first tile has three cells fewer; its polygons skip them.
        int index = j * 4 + i;
        if (tile == first)
            index -= (index > 2) + (index > 6) + (index > 10);
        return tile | NavRef(index);
    }
    std::vector<NavRef> Path(NavRef start, NavRef end, const Vector3f& a, const Vector3f& b, NavStatusCode* status = nullptr)
    {
        EXPECT_FALSE(NavStatusFailed(query->initSlicedFindPath(start, end, a, b, filter)));
        query->updateSlicedFindPath(10000, nullptr);
        int count = 0;
        const NavStatusCode finalized = query->finalizeSlicedFindPath(&count);
        std::vector<NavRef> path(size_t(std::max(count, 1)));
        const NavStatusCode read = query->getSlicedPath(path.data(), &count, int(path.size()) + 1);
        path.resize(size_t(count));
        if (status != nullptr)
            *status = finalized | read;
        return path;
    }
    Mesh mesh;
    Query query;
    NavQueryFilter filter;
    NavRef first = 0, second = 0, island = 0;
};

TEST(NavSearchNodes, PoolHashAndOpenListOrder)
{
    EXPECT_EQ(NavSearchNodePool::hashRef(1) & 1023u, 956u);
    NavSearchNodePool pool(3, 2);
    NavSearchNode* a = pool.getNode(7);
    EXPECT_EQ(pool.getNode(7), a);
    EXPECT_EQ(pool.findNode(7), a);
    pool.getNode(8);
    pool.getNode(9);
    EXPECT_EQ(pool.getNode(10), nullptr); // all three handed out
    EXPECT_EQ(pool.getNodeIndex(a), 1u);
    EXPECT_EQ(pool.getNodeAtIndex(1), a);
    pool.clear();
    EXPECT_EQ(pool.findNode(7), nullptr);

    NavSearchNodePool nodes(8, 4);
    NavSearchNodeQueue open(8);
    const float totals[] = {5, 3, 8, 1, 4, 9, 2};
    for (int i = 0; i < 7; ++i)
    {
        NavSearchNode* node = nodes.getNode(NavRef(i + 1));
        node->total = totals[i];
        open.push(node);
    }
    NavSearchNode* lowered = nodes.findNode(6); // total 9
    lowered->total = 0.5f;
    open.modify(lowered);
    std::vector<float> popped;
    while (!open.empty())
        popped.push_back(open.pop()->total);
    EXPECT_EQ(popped, (std::vector<float>{0.5f, 1, 2, 3, 4, 5, 8}));
}

TEST_F(NavQueryFixture, PathsAroundTheWallAndToThemselves)
{
    const Vector3f a(1.5f, 0, 0.5f), b(3.5f, 0, 0.5f);
    NavStatusCode status = 0;
    EXPECT_EQ(Path(Cell(first, 0, 0), Cell(first, 0, 0), a, a, &status), std::vector<NavRef>{Cell(first, 0, 0)});
    EXPECT_EQ(status, kNavSuccess);

    const std::vector<NavRef> path = Path(Cell(first, 1, 0), Cell(first, 3, 0), a, b, &status);
    EXPECT_EQ(status, kNavSuccess);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), Cell(first, 1, 0));
    EXPECT_EQ(path.back(), Cell(first, 3, 0));
    EXPECT_NE(std::find(path.begin(), path.end(), Cell(first, 2, 3)), path.end()); // through the gap

    Vector3f points[8];
    uint8_t flags[8];
    int count = 0;
    ASSERT_EQ(query->findStraightPath(a, b, path.data(), int(path.size()), points, flags, nullptr, &count, 8), kNavSuccess);
    struct Corner
    {
        float x, z;
        uint8_t flag;
    } corners[] = {{1.5f, 0.5f, kNavStraightPathStart}, {2, 3, 0}, {3, 3, 0}, {3.5f, 0.5f, kNavStraightPathEnd}};
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(points[i].x, corners[i].x) << i;
        EXPECT_FLOAT_EQ(points[i].z, corners[i].z) << i;
        EXPECT_EQ(flags[i], corners[i].flag) << i;
    }
    EXPECT_EQ(path, (std::vector<NavRef>{Cell(first, 1, 0), Cell(first, 1, 1), Cell(first, 1, 2), Cell(first, 1, 3), Cell(first, 2, 3),
                                           Cell(first, 3, 3), Cell(first, 3, 2), Cell(first, 3, 1), Cell(first, 3, 0)}));
    // Room for two points: the start and the first corner, and the output is full.
    EXPECT_EQ(query->findStraightPath(a, b, path.data(), int(path.size()), points, flags, nullptr, &count, 2),
              kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(count, 2);
    const NavRef none = 0;
    EXPECT_EQ(query->findStraightPath(a, b, &none, 1, points, flags, nullptr, &count, 8), kNavFailure | kNavInvalidParam);
}

// A path that breaks part way (a polygon that is no neighbour, a polygon of
// another salt, a null reference) ends, partial, at the last good polygon's
// boundary nearest the goal, after the corners the funnel found before it.
TEST_F(NavQueryFixture, StraightPathsEndWhereThePathBreaks)
{
    const Vector3f a(1.5f, 0, 0.5f), b(3.5f, 0, 0.5f);
    const std::vector<NavRef> path = Path(Cell(first, 1, 0), Cell(first, 3, 0), a, b);
    ASSERT_EQ(path.size(), 9u); // up the left of the wall, over it and down
    const NavRef stale = path[5] + (NavRef(1) << 48);
    struct Case
    {
        const char* name;
        int at; // the index replaced
        NavRef ref;
        int before; // points before the break's: the start and the corners found
    } cases[] = {
        {"no neighbour", 3, Cell(first, 3, 1), 1},
        {"another salt", 5, stale, 1},
        {"null after the corners", 7, 0, 3},
        {"no neighbour at the end", 8, Cell(first, 0, 0), 3},
    };
    for (const Case& c : cases)
    {
        std::vector<NavRef> broken(path.begin(), path.end());
        broken[size_t(c.at)] = c.ref;
        Vector3f points[8];
        uint8_t flags[8];
        int count = 0;
        const NavStatusCode status = query->findStraightPath(a, b, broken.data(), int(broken.size()), points, flags, nullptr, &count, 8);
        EXPECT_EQ(status, kNavSuccess | kNavPartialResult) << c.name;
        Vector3f edge;
        ASSERT_FALSE(NavStatusFailed(query->closestPointOnPolyBoundary(broken[size_t(c.at - 1)], b, edge))) << c.name;
        ASSERT_EQ(count, c.before + 1) << c.name;
        EXPECT_EQ(flags[count - 1], 0) << c.name;
        EXPECT_FLOAT_EQ(points[count - 1].x, edge.x) << c.name;
        EXPECT_FLOAT_EQ(points[count - 1].z, edge.z) << c.name;
    }
}

TEST_F(NavQueryFixture, UnreachableEndsFullPoolsAndStartsOffTheMeshAnswerWithStatusCodes)
{
    const Vector3f a(0.5f, 0, 0.5f), far(16.5f, 0, 0.5f);
    NavStatusCode status = 0;
    const std::vector<NavRef> partial = Path(Cell(first, 0, 0), island, a, far, &status);
    EXPECT_EQ(status, kNavSuccess | kNavPartialResult);
    ASSERT_FALSE(partial.empty());
    EXPECT_EQ(partial.back(), Cell(second, 3, 0)); // the nearest to the island by the heuristic

    // A path of exactly the buffer's length sets buffer too small.
    ASSERT_FALSE(NavStatusFailed(query->initSlicedFindPath(Cell(first, 0, 0), Cell(first, 1, 0), a, Vector3f(1.5f, 0, 0.5f), filter)));
    query->updateSlicedFindPath(100, nullptr);
    int count = 0;
    ASSERT_EQ(query->finalizeSlicedFindPath(&count), kNavSuccess);
    ASSERT_EQ(count, 2);
    NavRef two[2];
    EXPECT_EQ(query->getSlicedPath(two, &count, 2), kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(count, 2);

    Query small(CreateNavMeshQuery(*mesh, 4));
    ASSERT_EQ(small->initSlicedFindPath(Cell(first, 0, 0), Cell(first, 3, 0), a, Vector3f(3.5f, 0, 0.5f), filter), kNavInProgress);
    const NavStatusCode updated = small->updateSlicedFindPath(1000, nullptr);
    EXPECT_EQ(updated, kNavSuccess | kNavOutOfNodes);
    EXPECT_EQ(small->finalizeSlicedFindPath(&count), kNavSuccess | kNavOutOfNodes | kNavPartialResult);

    NavRef ref = 99;
    Vector3f nearest;
    EXPECT_EQ(query->findNearestPoly(Vector3f(-20, 0, 0), Vector3f(1, 1, 1), filter, &ref, &nearest), kNavSuccess);
    EXPECT_EQ(ref, 0u);
    EXPECT_EQ(query->initSlicedFindPath(0, island, a, far, filter), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(query->updateSlicedFindPath(10, nullptr), kNavFailure);
    EXPECT_EQ(query->finalizeSlicedFindPath(&count), kNavFailure);
    NavQueryFilter none;
    none.areaMask = 0;
    EXPECT_EQ(query->initSlicedFindPath(Cell(first, 0, 0), island, a, far, none), kNavFailure);
}

TEST_F(NavQueryFixture, NearestPolygonsHeightsAndRaysGiveExactAnswers)
{
    struct Nearest
    {
        Vector3f center;
        int i, j;
        bool onSecond;
        Vector3f point;
    } nearests[] = {
        {{0.5f, 0.3f, 0.5f}, 0, 0, false, {0.5f, 0, 0.5f}},
        {{2.5f, 0.0f, 1.5f}, 1, 1, false, {2.0f, 0, 1.5f}},       // inside the wall: its nearer side is x 2
        {{6.5f, 0.625f, 2.5f}, 2, 2, true, {6.5f, 0.625f, 2.5f}}, // on the ramp
    };
    for (const Nearest& c : nearests)
    {
        NavRef ref = 0;
        Vector3f point;
        ASSERT_EQ(query->findNearestPoly(c.center, Vector3f(0.6f, 2, 0.6f), filter, &ref, &point), kNavSuccess);
        EXPECT_EQ(ref, Cell(c.onSecond ? second : first, c.i, c.j));
        EXPECT_FLOAT_EQ(point.x, c.point.x);
        EXPECT_FLOAT_EQ(point.y, c.point.y);
        EXPECT_FLOAT_EQ(point.z, c.point.z);
    }

    float h = 0;
    ASSERT_EQ(query->getPolyHeight(Cell(second, 1, 1), Vector3f(5.5f, 9, 1.5f), &h), kNavSuccess);
    EXPECT_FLOAT_EQ(h, 0.375f);
    // Just outside the polygon: the nearest detail edge's height.
    ASSERT_EQ(query->getPolyHeight(Cell(second, 1, 1), Vector3f(6.2f, 9, 1.5f), &h), kNavSuccess);
    EXPECT_FLOAT_EQ(h, 0.5f);
    EXPECT_EQ(query->getPolyHeight(first | 99, Vector3f(), &h), kNavFailure | kNavInvalidParam);

    struct Ray
    {
        Vector3f from, to;
        float t, normalX, normalZ;
        bool ended;
    } rays[] = {
        {{0.5f, 0, 0.5f}, {1.5f, 0, 2.5f}, 1.0f, 0, 0, true},
        {{1.5f, 0, 1.5f}, {3.5f, 0, 1.5f}, 0.25f, -1, 0, false},
        {{0.5f, 0, 3.5f}, {6.5f, 0, 3.5f}, 1.0f, 0, 0, true}, // across the gap and the tile border
    };
    for (const Ray& r : rays)
    {
        NavRef start = 0;
        query->findNearestPoly(r.from, Vector3f(0.1f, 1, 0.1f), filter, &start, nullptr);
        NavRaycastHit hit;
        NavRef path[16];
        int count = 0;
        ASSERT_EQ(query->raycast(start, r.from, r.to, filter, hit, path, &count, 16), kNavSuccess);
        EXPECT_FLOAT_EQ(hit.t, r.t);
        EXPECT_FLOAT_EQ(hit.normalX, r.normalX);
        EXPECT_FLOAT_EQ(hit.normalZ, r.normalZ);
        if (r.ended)
        {
            EXPECT_EQ(hit.lastRef, hit.hitRef);
            EXPECT_EQ(hit.lastRef, path[count - 1]);
        }
        else
            EXPECT_EQ(hit.hitRef, 0u);
    }
}

// A ray across three cells, the middle one of area 3: the filter's cost
// for the area weighs its share of the path cost, and a filter without the
// area stops the ray at its border, naming it as the polygon hit.
TEST(NavMeshRaycast, AreasCostAndStopTheRay)
{
    NavTileWriterInput in = GridTile(0, 0, 3.0f, 3);
    in.polys[1].area = 3;
    const Mesh mesh = MakeMesh(3.0f);
    const NavRef tile = AddTile(*mesh, in);
    const Query query(CreateNavMeshQuery(*mesh, 256));
    struct Case
    {
        const char* name;
        uint32_t mask;
        float t, pathCost;
        NavRef last, hitRef;
        float normalX;
    } cases[] = {
        {"through, the area costing 2", 0xFFFFFFFFu, 1.0f, (0.25f + 0.5f * 2.0f + 0.25f) * 2.0f, tile | 2, tile | 2, 0.0f},
        {"the area left out", ~(1u << 3), 0.25f, 0.25f * 2.0f, tile | 0, tile | 1, -1.0f},
    };
    for (const Case& c : cases)
    {
        NavQueryFilter filter;
        filter.areaCost[3] = 2.0f;
        filter.areaMask = c.mask;
        NavRaycastHit hit;
        NavRef path[8];
        int count = 0;
        ASSERT_EQ(query->raycast(tile | 0, Vector3f(0.5f, 0, 0.5f), Vector3f(2.5f, 0, 0.5f), filter, hit, path, &count, 8), kNavSuccess)
            << c.name;
        EXPECT_FLOAT_EQ(hit.t, c.t) << c.name;
        EXPECT_FLOAT_EQ(hit.pathCost, c.pathCost) << c.name;
        EXPECT_EQ(hit.lastRef, c.last) << c.name;
        EXPECT_EQ(hit.hitRef, c.hitRef) << c.name;
        EXPECT_FLOAT_EQ(hit.normalX, c.normalX) << c.name;
        EXPECT_EQ(path[count - 1], c.last) << c.name;
    }
}

TEST_F(NavQueryFixture, MovingAlongTheSurfaceStopsAtTheWall)
{
    Vector3f result;
    NavRef visited[16];
    int count = 0;
    ASSERT_EQ(
        query->moveAlongSurface(Cell(first, 1, 1), Vector3f(1.5f, 0, 1.5f), Vector3f(2.5f, 0, 1.2f), filter, result, visited, &count, 16),
        kNavSuccess);
    EXPECT_FLOAT_EQ(result.x, 2.0f);
    EXPECT_FLOAT_EQ(result.z, 1.2f);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(visited[0], Cell(first, 1, 1));
    ASSERT_EQ(
        query->moveAlongSurface(Cell(first, 0, 0), Vector3f(0.5f, 0, 0.5f), Vector3f(1.5f, 0, 1.5f), filter, result, visited, &count, 16),
        kNavSuccess);
    EXPECT_FLOAT_EQ(result.x, 1.5f);
    EXPECT_EQ(visited[count - 1], Cell(first, 1, 1));
    EXPECT_EQ(query->moveAlongSurface(0, Vector3f(), Vector3f(), filter, result, visited, &count, 16), kNavFailure | kNavInvalidParam);
}

TEST_F(NavQueryFixture, WallsAndNeighbourhoods)
{
    float segments[6 * 8];
    NavRef refs[8];
    int count = 0;
    // Cell (1, 0): walls on -z and +x (the wall cell), neighbours on -x and +z.
    ASSERT_EQ(query->getPolyWallSegments(Cell(first, 1, 0), filter, segments, nullptr, &count, 8), kNavSuccess);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(query->getPolyWallSegments(Cell(first, 1, 0), filter, segments, refs, &count, 8), kNavSuccess);
    EXPECT_EQ(count, 4);
    // Cell (3, 0) of the first tile: its +x edge is the tile border, a portal to the second tile.
    ASSERT_EQ(query->getPolyWallSegments(Cell(first, 3, 0), filter, segments, refs, &count, 8), kNavSuccess);
    int portals = 0;
    for (int i = 0; i < count; ++i)
        portals += refs[i] == Cell(second, 0, 0);
    EXPECT_EQ(portals, 1);
    EXPECT_EQ(query->getPolyWallSegments(Cell(first, 1, 0), filter, segments, nullptr, &count, 1), kNavSuccess | kNavBufferTooSmall);

    NavRef found[16], parents[16];
    ASSERT_EQ(query->findLocalNeighbourhood(Cell(first, 0, 0), Vector3f(0.5f, 0, 0.5f), 1.2f, filter, found, parents, &count, 16),
              kNavSuccess);
    EXPECT_EQ(count, 4); // itself, (1, 0), (0, 1) and (1, 1)
    EXPECT_EQ(parents[0], 0u);
    EXPECT_EQ(query->findLocalNeighbourhood(Cell(first, 0, 0), Vector3f(0.5f, 0, 0.5f), 1.2f, filter, found, parents, &count, 2),
              kNavSuccess | kNavBufferTooSmall);
}

TEST_F(NavQueryFixture, StraightPathsThroughAnOffMeshLinkFlagItsFirstLandingPoint)
{
    NavOffMeshLinkParams params;
    params.start = Vector3f(7.5f, 0.875f, 0.5f);
    params.end = Vector3f(16.5f, 0, 0.5f);
    params.flags = 1;
    const NavRef link = mesh->addOffMeshLink(params);
    ASSERT_NE(link, 0u);
    const Vector3f a(0.5f, 0, 3.5f), b(16.8f, 0, 0.5f);
    NavStatusCode status = 0;
    const std::vector<NavRef> path = Path(Cell(first, 0, 3), island, a, b, &status);
    EXPECT_EQ(status, kNavSuccess);
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path[path.size() - 2], link);
    Vector3f points[16];
    uint8_t flags[16];
    NavRef refs[16];
    int count = 0;
    ASSERT_EQ(query->findStraightPath(a, b, path.data(), int(path.size()), points, flags, refs, &count, 16), kNavSuccess);
    ASSERT_GE(count, 4);
    EXPECT_EQ(flags[count - 3], kNavStraightPathOffMesh);
    EXPECT_EQ(refs[count - 3], link);
    EXPECT_FLOAT_EQ(points[count - 3].x, 7.5f);
    EXPECT_FLOAT_EQ(points[count - 2].x, 16.5f);
    EXPECT_EQ(flags[count - 2], 0);
    EXPECT_EQ(flags[count - 1], kNavStraightPathEnd);
    EXPECT_FLOAT_EQ(query->getAreaCost(link, filter), 1.0f);
}
} // namespace NavMeshQueryTestsFile
