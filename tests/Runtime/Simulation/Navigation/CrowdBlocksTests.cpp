#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Simulation/Navigation/LocalBoundary.h"
#include "Runtime/Simulation/Navigation/NavMeshQuery.h"
#include "Runtime/Simulation/Navigation/ObstacleAvoidance.h"
#include "Runtime/Simulation/Navigation/PathCorridor.h"
#include "Runtime/Simulation/Navigation/PathQueue.h"
#include "Runtime/Simulation/Navigation/ProximityGrid.h"
#include "tests/Runtime/Simulation/Navigation/NavTestMeshes.h"

namespace CrowdBlocksTestsFile
{
using namespace NavTestMeshes;

// One tile of 4 x 4 one-metre cells with a wall of cells 2, 6 and 10 (x 2-3, z 0-3).
struct CrowdBlocksTest : testing::Test
{
    void SetUp() override
    {
        mesh = MakeMesh(4.0f);
        tile = AddTile(*mesh, GridTile(0, 0, 4.0f, 4, 0.0f, {2, 6, 10}));
        query.reset(CreateNavMeshQuery(*mesh, 512));
    }
    NavRef Cell(int i, int j) const
    {
        int index = j * 4 + i;
        index -= (index > 2) + (index > 6) + (index > 10);
        return tile | NavRef(index);
    }
    Mesh mesh;
    NavRef tile = 0;
    Query query;
    NavQueryFilter filter;
};

TEST_F(CrowdBlocksTest, PathQueueDeliversOnceAndDropsWhatIsNotFetched)
{
    PathQueue queue;
    ASSERT_TRUE(queue.Init(32, 256, *mesh));
    const uint32_t id = queue.Request(Cell(1, 0), Cell(3, 0), Vector3f(1.5f, 0, 0.5f), Vector3f(3.5f, 0, 0.5f), filter);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(queue.Request(Cell(0, 0), Cell(1, 0), Vector3f(), Vector3f(), filter), 0u); // one at a time
    EXPECT_EQ(queue.GetRequestStatus(id), 0u);
    EXPECT_GT(queue.Update(100), 0);
    EXPECT_EQ(queue.GetRequestStatus(id), kNavSuccess);
    EXPECT_EQ(queue.GetPathCount(id), 9);
    NavRef path[16];
    int count = 0;
    Vector3f end;
    uint32_t version = 0;
    EXPECT_EQ(queue.GetPathResult(id, path, 16, count, end, version), kNavSuccess);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(version, mesh->getMeshVersion());
    EXPECT_EQ(queue.GetPathResult(id, path, 16, count, end, version), kNavFailure); // fetched once

    const uint32_t held = queue.Request(Cell(0, 0), Cell(1, 0), Vector3f(0.5f, 0, 0.5f), Vector3f(1.5f, 0, 0.5f), filter);
    queue.Update(100);
    queue.Update(100);
    queue.Update(100);
    EXPECT_EQ(queue.GetRequestStatus(held), kNavSuccess);
    queue.Update(100); // the third update after delivery drops it
    EXPECT_EQ(queue.GetRequestStatus(held), kNavFailure);
}

TEST_F(CrowdBlocksTest, CorridorsFindCornersMoveAndMerge)
{
    PathCorridor corridor;
    corridor.Init(mesh.get(), 32);
    corridor.Reset(Cell(1, 0), Vector3f(1.5f, 0, 0.5f));
    EXPECT_FALSE(corridor.IsStale());
    const NavRef path[] = {Cell(1, 0), Cell(1, 1), Cell(1, 2), Cell(1, 3), Cell(2, 3), Cell(3, 3), Cell(3, 2), Cell(3, 1), Cell(3, 0)};
    corridor.SetCorridor(Vector3f(3.5f, 2, 0.5f), *query, path, 9, false);
    EXPECT_EQ(corridor.GetTarget().y, 0.0f); // the target takes the last polygon's height
    Vector3f corners[4];
    uint8_t flags[4];
    NavRef refs[4];
    ASSERT_EQ(corridor.FindCorners(corners, flags, refs, 4, *query), 3);
    EXPECT_EQ(corners[0].x, 2.0f); // the start is dropped: the first corner is the wall's end
    EXPECT_EQ(corners[0].z, 3.0f);
    EXPECT_EQ(flags[2], kNavStraightPathEnd);

    // Walking up one cell leaves the first polygon behind.
    corridor.MovePosition(Vector3f(1.5f, 0, 1.5f), *query, filter);
    EXPECT_EQ(corridor.GetFirstPoly(), Cell(1, 1));
    EXPECT_EQ(corridor.GetPathCount(), 8);
    EXPECT_EQ(corridor.GetPosition().z, 1.5f);
    // Into the wall: it stops at the wall's side.
    corridor.MovePosition(Vector3f(2.5f, 0, 1.5f), *query, filter);
    EXPECT_FLOAT_EQ(corridor.GetPosition().x, 2.0f);
    EXPECT_EQ(corridor.GetFirstPoly(), Cell(1, 1));

    EXPECT_FALSE(corridor.Retarget(Cell(0, 0), Vector3f()));
    EXPECT_TRUE(corridor.Retarget(Cell(3, 0), Vector3f(3.2f, 0, 0.2f)));
    corridor.MarkStale(true);
    EXPECT_TRUE(corridor.IsStale());
    EXPECT_FALSE(corridor.Retarget(Cell(3, 0), Vector3f()));
    corridor.SnapToTarget();
    EXPECT_EQ(corridor.GetPathCount(), 1);
    EXPECT_EQ(corridor.GetFirstPoly(), Cell(3, 0));
    EXPECT_EQ(corridor.GetPosition().x, 3.2f);
    corridor.Reset(0, Vector3f(9, 9, 9));
    EXPECT_FALSE(corridor.IsValid());
    EXPECT_EQ(corridor.GetPosition().x, 3.2f);
}

// The crowd finds an agent's corners again only when the corridor's
// revision or the mesh's change count moved: each change of the position,
// target or path moves the first, and nothing else does; every tile or link
// change moves the second.
TEST_F(CrowdBlocksTest, CorridorRevisionsAndMeshChangesFollowWhatCornersComeFrom)
{
    PathCorridor corridor;
    corridor.Init(mesh.get(), 32);
    auto changes = [&](auto&& step)
    {
        const uint32_t before = corridor.GetRevision();
        step();
        return corridor.GetRevision() != before;
    };
    const NavRef path[] = {Cell(1, 0), Cell(1, 1), Cell(1, 2), Cell(1, 3), Cell(2, 3), Cell(3, 3), Cell(3, 2), Cell(3, 1), Cell(3, 0)};
    EXPECT_TRUE(changes([&] { corridor.Reset(Cell(1, 0), Vector3f(1.5f, 0, 0.5f)); }));
    EXPECT_TRUE(changes([&] { corridor.SetCorridor(Vector3f(3.5f, 0, 0.5f), *query, path, 9, false); }));
    EXPECT_FALSE(changes([&] { corridor.MovePosition(Vector3f(1.5f, 1, 0.5f), *query, filter); })) << "the same x and z";
    EXPECT_TRUE(changes([&] { corridor.MovePosition(Vector3f(1.5f, 0, 1.5f), *query, filter); }));
    EXPECT_FALSE(changes([&] { corridor.MarkStale(true); }));
    EXPECT_FALSE(changes([&] { corridor.MarkStale(false); }));
    EXPECT_FALSE(changes([&] { corridor.SetValid(false); }));
    EXPECT_FALSE(changes([&] { corridor.SetValid(true); }));
    EXPECT_FALSE(changes([&] { corridor.Retarget(Cell(0, 0), Vector3f()); })) << "not its last polygon";
    EXPECT_TRUE(changes([&] { corridor.Retarget(Cell(3, 0), Vector3f(3.2f, 0, 0.2f)); }));
    EXPECT_TRUE(changes([&] { corridor.SnapToTarget(); }));
    EXPECT_TRUE(changes([&] { corridor.Reset(0, Vector3f()); }));

    uint32_t count = mesh->getChangeCount();
    const NavRef added = AddTile(*mesh, GridTile(1, 0, 4.0f, 2));
    EXPECT_NE(mesh->getChangeCount(), count) << "a tile added";
    count = mesh->getChangeCount();
    EXPECT_EQ(query->findNearestPoly(Vector3f(1.5f, 0, 0.5f), Vector3f(1, 1, 1), filter, nullptr, nullptr), kNavSuccess);
    EXPECT_EQ(mesh->getChangeCount(), count) << "a query changes nothing";
    mesh->removeTile(added, nullptr, nullptr);
    EXPECT_NE(mesh->getChangeCount(), count) << "a tile removed";
    count = mesh->getChangeCount();
    NavOffMeshLinkParams link;
    link.start = Vector3f(0.5f, 0, 0.5f);
    link.end = Vector3f(0.5f, 0, 3.5f);
    link.flags = 1;
    link.radius = 0.5f;
    ASSERT_NE(mesh->addOffMeshLink(link), 0u);
    EXPECT_NE(mesh->getChangeCount(), count) << "a link added";
}

// A caller that casts the visibility ray itself (the crowd, which needs the
// ray's cost anyway) gets the same shortcut as the corridor casting it.
TEST_F(CrowdBlocksTest, AVisibilityRayCastOutsideGivesTheSameShortcut)
{
    const NavRef path[] = {Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(1, 2), Cell(1, 1)};
    PathCorridor corridors[2];
    for (PathCorridor& corridor : corridors)
    {
        corridor.Init(mesh.get(), 32);
        corridor.Reset(Cell(0, 0), Vector3f(0.5f, 0, 0.5f));
        corridor.SetCorridor(Vector3f(1.5f, 0, 1.5f), *query, path, 5, false);
    }
    corridors[0].OptimizePathVisibility(Vector3f(1.5f, 0, 1.5f), *query, filter);
    NavRaycastHit hit;
    NavRef visited[32];
    int n = 0;
    query->raycast(corridors[1].GetFirstPoly(), corridors[1].GetPosition(), Vector3f(1.5f, 0, 1.5f), filter, hit, visited, &n, 32);
    corridors[1].ApplyVisibility(hit, visited, n);
    ASSERT_LT(corridors[0].GetPathCount(), 5) << "the ray cuts the corner";
    ASSERT_EQ(corridors[1].GetPathCount(), corridors[0].GetPathCount());
    EXPECT_TRUE(std::equal(corridors[0].GetPath(), corridors[0].GetPath() + corridors[0].GetPathCount(), corridors[1].GetPath()));
}

TEST_F(CrowdBlocksTest, BoundariesKeepTheClosestWalls)
{
    LocalBoundary boundary;
    boundary.Update(Cell(1, 1), Vector3f(1.5f, 0, 1.5f), 1.2f, *query, filter);
    ASSERT_GE(boundary.GetSegmentCount(), 1);
    // The wall's side at x = 2 is the closest, half a metre away.
    EXPECT_FLOAT_EQ(boundary.GetSegment(0).distanceSqr, 0.25f);
    for (int i = 1; i < boundary.GetSegmentCount(); ++i)
        EXPECT_GE(boundary.GetSegment(i).distanceSqr, boundary.GetSegment(i - 1).distanceSqr);
    // Twelve walls keep the eight closest, in increasing order.
    LocalBoundary many;
    for (int i = 12; i > 0; --i)
        many.AddSegment(float(i), Vector3f(), Vector3f());
    ASSERT_EQ(many.GetSegmentCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(many.GetSegment(i).distanceSqr, float(i + 1));
    boundary.Update(0, Vector3f(), 1.0f, *query, filter);
    EXPECT_EQ(boundary.GetSegmentCount(), 0);
}

TEST(ProximityGrid, NearestCellsComeFirstAndTheCellHash)
{
    ProximityGrid grid;
    ASSERT_TRUE(grid.Init(256));
    grid.Clear(1.0f, 1.0f);
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            grid.AddItem(uint16_t((x + 3) * 7 + (z + 3)), float(x) + 0.5f, float(z) + 0.5f, float(x) + 0.5f, float(z) + 0.5f);
    uint16_t ids[64];
    EXPECT_EQ(grid.QueryItems(0.1f, 0.1f, 0.9f, 0.9f, ids, 64), 1);
    EXPECT_EQ(ids[0], 3 * 7 + 3);
    const int n = grid.QueryItems(-2.5f, -2.5f, 2.5f, 2.5f, ids, 9);
    ASSERT_EQ(n, 9);
    for (int i = 0; i < n; ++i)
    {
        const int x = ids[i] / 7 - 3, z = ids[i] % 7 - 3;
        EXPECT_LE(std::abs(x), 1); // the 3 x 3 cells around the centre
        EXPECT_LE(std::abs(z), 1);
    }
    EXPECT_EQ(ids[1], 4 * 7 + 3); // then (1, 0)
    EXPECT_EQ(grid.HashCell(1, 0), 73856093u & 255u);
}

// Items spanning several cells, some cells sharing a bucket, queried with
// ranges of odd and even sides, partly outside the occupied cells and below
// zero: the answers are those of the spiral walked plainly, cell by cell
// of its odd-sided square, each cell's items newest first.
TEST(ProximityGrid, QueriesAnswerAsThePlainSpiral)
{
    struct Box
    {
        uint16_t id;
        float minX, minZ, maxX, maxZ;
    };
    std::vector<Box> boxes;
    uint32_t seed = 12345;
    auto next = [&seed](float range)
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * range;
    };
    for (int i = 0; i < 300; ++i)
    {
        const float x = next(40.0f) - 20.0f, z = next(40.0f) - 20.0f;
        boxes.push_back({uint16_t(i), x, z, x + next(6.0f), z + next(6.0f)});
    }
    ProximityGrid grid;
    ASSERT_TRUE(grid.Init(4096));
    const float width = 2.5f, depth = 3.0f;
    grid.Clear(width, depth);
    for (const Box& b : boxes)
        grid.AddItem(b.id, b.minX, b.minZ, b.maxX, b.maxZ);
    ASSERT_LT(grid.GetItemCount(), 4096); // none dropped
    auto cellOf = [](float v, float size) { return int(std::floor(v * (1.0f / size))); };
    int bounds[4] = {1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (const Box& b : boxes)
    {
        bounds[0] = std::min(bounds[0], cellOf(b.minX, width));
        bounds[1] = std::min(bounds[1], cellOf(b.minZ, depth));
        bounds[2] = std::max(bounds[2], cellOf(b.maxX, width));
        bounds[3] = std::max(bounds[3], cellOf(b.maxZ, depth));
    }
    auto plainly = [&](float minX, float minZ, float maxX, float maxZ, int max)
    {
        const int x0 = std::max(cellOf(minX, width), bounds[0]), x1 = std::min(cellOf(maxX, width), bounds[2]);
        const int y0 = std::max(cellOf(minZ, depth), bounds[1]), y1 = std::min(cellOf(maxZ, depth), bounds[3]);
        std::vector<uint16_t> found;
        if (x0 > x1 || y0 > y1)
            return found;
        auto cell = [&](int x, int y, bool unique)
        {
            for (size_t i = boxes.size(); i-- > 0 && int(found.size()) < max;)
            {
                const Box& b = boxes[i];
                const bool inside = x >= cellOf(b.minX, width) && x <= cellOf(b.maxX, width) && y >= cellOf(b.minZ, depth) &&
                                    y <= cellOf(b.maxZ, depth);
                if (inside && !(unique && std::find(found.begin(), found.end(), b.id) != found.end()))
                    found.push_back(b.id);
            }
        };
        if (x0 == x1 && y0 == y1)
        {
            cell(x0, y0, false);
            return found;
        }
        int side = std::max(x1 - x0 + 1, y1 - y0 + 1);
        side += (side & 1) == 0 ? 1 : 0;
        // The spiral as runs of 1, 1, 2, 2, 3, 3, ... cells going +x, +z, -x, -z.
        std::vector<std::pair<int, int>> spiral = {{0, 0}};
        const int directions[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (int run = 0; int(spiral.size()) < side * side; ++run)
            for (int step = 0; step < run / 2 + 1 && int(spiral.size()) < side * side; ++step)
                spiral.push_back({spiral.back().first + directions[run % 4][0], spiral.back().second + directions[run % 4][1]});
        for (const auto& [dx, dy] : spiral)
        {
            const int x = (x0 + x1) / 2 + dx, y = (y0 + y1) / 2 + dy;
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
                cell(x, y, true);
        }
        return found;
    };
    struct Query
    {
        float minX, minZ, maxX, maxZ;
        int max;
    } queries[] = {
        {0.2f, 0.2f, 0.3f, 0.3f, 64},     // one cell
        {-7.0f, -7.0f, 7.0f, 7.0f, 64},   // odd sides around the origin
        {-7.0f, -7.0f, 7.0f, 7.0f, 9},    // cut short: the nearest cells win
        {-4.0f, 1.0f, 5.9f, 3.5f, 64},    // even width, one row
        {-19.0f, -19.0f, -6.0f, -12.0f, 64}, // below zero, even sides
        {15.0f, 15.0f, 60.0f, 60.0f, 64}, // mostly beyond the occupied cells
        {-30.0f, -30.0f, 30.0f, 30.0f, 64},
        {-30.0f, -30.0f, 30.0f, 30.0f, 1},
        {50.0f, 50.0f, 60.0f, 60.0f, 64}, // wholly beyond
    };
    for (const Query& q : queries)
    {
        uint16_t ids[64];
        const int n = grid.QueryItems(q.minX, q.minZ, q.maxX, q.maxZ, ids, q.max);
        const std::vector<uint16_t> expected = plainly(q.minX, q.minZ, q.maxX, q.maxZ, q.max);
        EXPECT_EQ(std::vector<uint16_t>(ids, ids + n), expected) << q.minX << " " << q.minZ << " " << q.maxX << " " << q.maxZ << " " << q.max;
    }
}
} // namespace CrowdBlocksTestsFile

namespace CrowdBlocksTestsFile
{
TEST(ObstacleAvoidance, ScoresAndSamples)
{
    ObstacleAvoidanceQuery query;
    AvoidanceParams params;
    const Vector3f dvel(1, 0, 0), vel(1, 0, 0);
    query.Reset(Vector3f(0, 0, 0), 0.5f, 2.0f);
    // Nothing to avoid, or no time to look ahead: the desired velocity.
    EXPECT_EQ(query.SampleVelocityAdaptive(vel, dvel, params, 1.0f, 2.0f).x, 1.0f);
    query.AddCircle(Vector3f(1.5f, 0, 0), Vector3f(), 0.5f, 0.5f);
    EXPECT_EQ(query.SampleVelocityAdaptive(vel, dvel, params, 1.0f, 0.0f).x, 1.0f);
    EXPECT_EQ(query.SampleVelocityAdaptive(vel, dvel, params, 0.0f, 2.0f).x, 0.0f);

    // Head on toward a standing agent: the chosen velocity turns aside and scores better.
    const Vector3f chosen = query.SampleVelocityAdaptive(vel, dvel, params, 1.0f, 2.0f);
    EXPECT_GT(std::fabs(chosen.z) + (1.0f - chosen.x), 0.05f); // aside or slower
    EXPECT_LT(query.ScoreCandidate(chosen.x, chosen.z, vel, dvel), query.ScoreCandidate(1, 0, vel, dvel));

    // Circles tested four at a time score to the bit as one at a time: each
    // circle in turn left over after the blocks of four gives the same.
    const Vector3f circles[5] = {Vector3f(1.2f, 0, 0.3f), Vector3f(2.5f, 0, -0.7f), Vector3f(0.9f, 0, -0.4f), Vector3f(3.1f, 0, 1.9f),
                                 Vector3f(0.3f, 0, 0.45f)};
    float first = 0.0f;
    for (int last = 0; last < 5; ++last)
    {
        ObstacleAvoidanceQuery crowded;
        crowded.Reset(Vector3f(0, 0, 0), 0.4f, 2.0f);
        for (int k = 0; k < 5; ++k)
            if (k != last)
                crowded.AddCircle(circles[k], Vector3f(-0.3f * float(k), 0, 0.2f), 0.3f, 0.25f * float(k));
        crowded.AddCircle(circles[last], Vector3f(-0.3f * float(last), 0, 0.2f), 0.3f, 0.25f * float(last));
        crowded.SampleVelocityAdaptive(vel, dvel, params, 1.0f, 2.0f);
        const float score = crowded.ScoreCandidate(0.8f, 0.1f, vel, dvel);
        if (last == 0)
            first = score;
        EXPECT_EQ(score, first) << "circle " << last << " tested alone";
    }
    // Without an impact the score would be 2 / 1.1 + 0.3 x |(-0.2, 0.1)|: a circle is met.
    EXPECT_GT(first, 2.0f / 1.1f + 0.3f * std::sqrt(0.05f) + 0.01f);

    // Touching a wall and moving into it: the time of impact is 0, weight / 0.1.
    ObstacleAvoidanceQuery wall;
    // (The walkable side of a wall from p to q is on its right, toward -z here.)
    wall.Reset(Vector3f(0, 0, -0.01f), 0.5f, 2.0f);
    wall.AddWall(Vector3f(-5, 0, 0), Vector3f(5, 0, 0));
    ASSERT_EQ(wall.WallCount(), 1);
    wall.SampleVelocityAdaptive(Vector3f(), Vector3f(0, 0, 1), params, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(wall.ScoreCandidate(0, 1, Vector3f(), Vector3f(0, 0, 1)), 2.0f / 0.1f + 0.1f);
    EXPECT_LT(wall.ScoreCandidate(0, -1, Vector3f(), Vector3f(0, 0, 1)), 2.0f / 0.1f); // away from it
    // A wall the agent stands behind is left out.
    ObstacleAvoidanceQuery behind;
    behind.Reset(Vector3f(0, 0, 2), 0.5f, 2.0f);
    behind.AddWall(Vector3f(-5, 0, 0), Vector3f(5, 0, 0));
    behind.AddWall(Vector3f(5, 0, 0), Vector3f(-5, 0, 0));
    EXPECT_EQ(behind.WallCount(), 1);
}
} // namespace CrowdBlocksTestsFile

namespace CrowdBlocksTestsFile
{
// Candidates scored a lane each give every score to the bit as one at a
// time, with circles, walls (one touching), obstacle edges, and a count
// that leaves a remainder after the fours.
TEST(ObstacleAvoidance, CandidatesScoredTogetherScoreAsOneAtATime)
{
    const Vector3f axes[3] = {Vector3f(0.8f, 0, 0.6f), Vector3f(0, 1, 0), Vector3f(-0.6f, 0, 0.8f)};
    struct Case
    {
        const char* name;
        int circles;
        bool walls, obstacles;
    } cases[] = {
        {"five circles", 5, false, false},
        {"circles and walls", 3, true, false},
        {"walls alone", 0, true, false},
        {"a box and a capsule", 2, false, true},
        {"everything", 9, true, true},
    };
    for (const Case& c : cases)
    {
        ObstacleAvoidanceQuery query;
        query.Reset(Vector3f(0.2f, 0, -0.1f), 0.4f, 2.0f);
        for (int k = 0; k < c.circles; ++k)
            query.AddCircle(Vector3f(1.5f * std::cos(0.7f * float(k)), 0, 1.3f * std::sin(0.9f * float(k))),
                            Vector3f(-0.4f + 0.1f * float(k), 0, 0.3f), 0.3f, 0.25f * float(k % 5));
        if (c.walls)
        {
            query.AddWall(Vector3f(-5, 0, 2), Vector3f(5, 0, 2));
            query.AddWall(Vector3f(3, 0, -4), Vector3f(3, 0, 4));
            query.AddWall(Vector3f(-5, 0, -0.12f), Vector3f(5, 0, -0.12f)); // touching
        }
        if (c.obstacles)
        {
            query.AddBox(Vector3f(-1.5f, 0.5f, 1.0f), Vector3f(0.6f, 0.5f, 0.3f), axes, Vector3f(0.2f, 0, 0));
            query.AddCapsule(Vector3f(1.0f, 1.0f, -1.5f), Vector3f(0.4f, 1.0f, 0.4f), axes[1], Vector3f(0, 0, 0.5f));
        }
        const Vector3f vel(0.3f, 0, 0.8f), dvel(0.9f, 0, 0.1f);
        query.SampleVelocityAdaptive(vel, dvel, AvoidanceParams(), 1.2f, 2.0f);
        std::vector<float> vx, vz;
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
            {
                vx.push_back(-1.2f + 0.3f * float(i));
                vz.push_back(-1.2f + 0.3f * float(j));
            }
        std::vector<float> scores(vx.size());
        query.ScoreCandidates(vx.data(), vz.data(), int(vx.size()), vel, dvel, scores.data());
        std::vector<float> ones;
        for (size_t k = 0; k < vx.size(); ++k)
        {
            const float one = query.ScoreCandidate(vx[k], vz[k], vel, dvel);
            ones.push_back(one);
            EXPECT_EQ(std::memcmp(&one, &scores[k], sizeof(float)), 0) << c.name << ", candidate " << k << ": " << one << " " << scores[k];
        }
        // Against a best so far: each score is its own, or one not below the
        // best for a candidate whose own is not below it either.
        std::vector<float> sorted = ones;
        std::sort(sorted.begin(), sorted.end());
        for (const float best : {sorted.front(), sorted[sorted.size() / 4], sorted[sorted.size() / 2], sorted.back() + 1.0f})
        {
            query.ScoreCandidates(vx.data(), vz.data(), int(vx.size()), vel, dvel, scores.data(), best);
            for (size_t k = 0; k < vx.size(); ++k)
                if (std::memcmp(&ones[k], &scores[k], sizeof(float)) != 0)
                {
                    EXPECT_GE(scores[k], best) << c.name << ", candidate " << k;
                    EXPECT_GE(ones[k], best) << c.name << ", candidate " << k;
                }
        }
    }
}

// A box enters as the edges of its slice that face the agent, or that it
// touches once moved out by its radius, and the corners at their ends.
TEST(ObstacleAvoidance, BoxesEnterAsTheirFacingEdgesAndCorners)
{
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    struct Case
    {
        const char* name;
        Vector3f agent;
        int edges, circles;
    } cases[] = {
        {"beside a side", Vector3f(3, 0, 0.2f), 1, 2},
        {"off a corner", Vector3f(3, 0, 3), 2, 3},
        {"touching a side moved out", Vector3f(1.5f, 0, 0), 1, 2},
        {"above it", Vector3f(3, 1.5f, 0), 0, 0},
        {"below it", Vector3f(3, -3.5f, 0), 0, 0},
    };
    for (const Case& c : cases)
    {
        ObstacleAvoidanceQuery query;
        query.Reset(c.agent, 0.5f, 2.0f);
        query.AddBox(Vector3f(0, 0.5f, 0), Vector3f(1, 1, 1), axes, Vector3f());
        EXPECT_EQ(query.EdgeCount(), c.edges) << c.name;
        EXPECT_EQ(query.CircleCount(), c.circles) << c.name;
    }
}

// The sampling as written out plainly, every candidate scored one at a
// time: the query's choice is the same to the bit.
TEST(ObstacleAvoidance, SamplingChoosesAsScoringEveryCandidate)
{
    auto plainly = [](const ObstacleAvoidanceQuery& query, const Vector3f& vel, const Vector3f& dvel, const AvoidanceParams& params,
                      float vmax)
    {
        const int rings = params.adaptiveRings, divisions = params.adaptiveDivisions;
        std::vector<float> pattern = {0.0f, 0.0f};
        const float step = 2.0f * 3.14159265f / float(divisions), start = std::atan2(dvel.z, dvel.x);
        for (int i = 0; i < rings; ++i)
            for (int k = 0; k < divisions; ++k)
            {
                const float a = start + ((i & 1) != 0 ? step * 0.5f : 0.0f) + float(k) * step;
                pattern.push_back(float(rings - i) / float(rings) * std::cos(a));
                pattern.push_back(float(rings - i) / float(rings) * std::sin(a));
            }
        float cx = params.velocityBias * dvel.x + 0.04f * dvel.z, cz = -0.04f * dvel.x + params.velocityBias * dvel.z;
        float cr = vmax * (1.0f - params.velocityBias), bestX = 0.0f, bestZ = 0.0f, bestScore = FLT_MAX;
        for (int level = 0; level < params.adaptiveDepth; ++level)
        {
            for (size_t k = 0; k < pattern.size() / 2; ++k)
            {
                float vx = dvel.x, vz = dvel.z;
                if (level != 0 || k != 0)
                {
                    vx = cx + cr * pattern[2 * k];
                    vz = cz + cr * pattern[2 * k + 1];
                    if (vx * vx + vz * vz > (vmax + 0.001f) * (vmax + 0.001f))
                        continue;
                }
                const float score = query.ScoreCandidate(vx, vz, vel, dvel);
                if (score < bestScore)
                {
                    bestScore = score;
                    bestX = vx;
                    bestZ = vz;
                }
            }
            cx = bestX;
            cz = bestZ;
            cr *= 0.5f;
        }
        return Vector3f(bestX, 0.0f, bestZ);
    };
    struct Case
    {
        const char* name;
        int circles;
        bool wall;
        Vector3f vel, dvel;
        AvoidanceParams params;
    } cases[] = {
        {"a crowd ahead", 8, false, Vector3f(0.9f, 0, 0.2f), Vector3f(1.0f, 0, 0.1f), AvoidanceParams()},
        {"a crowd and a wall", 8, true, Vector3f(0.4f, 0, 0.8f), Vector3f(0.2f, 0, 1.1f), AvoidanceParams()},
        {"one far circle", 1, false, Vector3f(1.1f, 0, 0), Vector3f(1.2f, 0, 0), AvoidanceParams()},
        {"standing", 5, true, Vector3f(), Vector3f(), AvoidanceParams()},
        {"a low preset", 6, true, Vector3f(0.5f, 0, -0.5f), Vector3f(0.7f, 0, -0.6f), AvoidanceParams{0.7f, 0.2f, 0.1f, 2.0f, 5, 2, 1}},
    };
    for (const Case& c : cases)
        for (int spin = 0; spin < 12; ++spin)
        {
            ObstacleAvoidanceQuery query;
            query.Reset(Vector3f(0.1f, 0, 0.3f), 0.5f, 2.0f);
            for (int k = 0; k < c.circles; ++k)
            {
                const float a = 0.6f * float(spin) + 0.8f * float(k), d = 1.2f + 0.9f * float((k * 5 + spin) % 7);
                query.AddCircle(Vector3f(d * std::cos(a), 0, d * std::sin(a)), Vector3f(0.5f * std::sin(a), 0, -0.4f), 0.5f,
                                k % 3 == 0 ? 1.0f : 0.5f);
            }
            if (c.wall)
                query.AddWall(Vector3f(-6, 0, 2.5f - 0.2f * float(spin)), Vector3f(6, 0, 2.0f));
            const Vector3f chosen = query.SampleVelocityAdaptive(c.vel, c.dvel, c.params, 1.5f, 2.0f);
            const Vector3f expected = plainly(query, c.vel, c.dvel, c.params, 1.5f);
            EXPECT_EQ(std::memcmp(&chosen.x, &expected.x, sizeof(float)), 0) << c.name << " " << spin;
            EXPECT_EQ(std::memcmp(&chosen.z, &expected.z, sizeof(float)), 0) << c.name << " " << spin;
        }
}
} // namespace CrowdBlocksTestsFile
