// Path queries on a square mesh baked from a floor with pillars (10 m tiles,
// a pillar in some of the 2.5 m cells) against A* over a 0.25 m grid of the
// same walkable area, for the same start and goal pairs, in the same run. Each path query
// finds both polygons, searches, reads the path and its corners; the grid
// search runs to the goal cell (8 neighbours, octile distances). Sizes:
// 25 m, 50 m and 100 m squares.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <queue>
#include <random>
#include <vector>

#include "Runtime/Simulation/Navigation/Crowd.h"
#include "Runtime/Simulation/Navigation/NavGeometry.h"
#include "Runtime/Simulation/Navigation/NavMesh.h"
#include "Runtime/Simulation/Navigation/NavMeshBaker.h"
#include "Runtime/Simulation/Navigation/NavMeshQuery.h"
#include "bench/BenchJobQueue.h"

namespace
{
const float kNavBenchTile = 10.0f;
const int kNavBenchCellsPerTile = 4; // 2.5 m cells
const float kNavBenchGrid = 0.25f;
const int kNavBenchPairs = 32;

bool NavBenchPillar(int cellX, int cellZ)
{
    return (cellX * 7 + cellZ * 3) % 11 == 0;
}

struct NavBenchWorld
{
    NavMesh* mesh = nullptr;
    NavMeshQuery* query = nullptr;
    int gridSide = 0;
    std::vector<uint8_t> walkable;
    std::vector<std::pair<Vector3f, Vector3f>> pairs;

    // The floor and its pillars as static boxes, baked for agents of
    // `radius`; the grid marks the cells whose centre lies on the baked mesh,
    // so both search the same area.
    explicit NavBenchWorld(int metres, float radius = 0.25f)
    {
        const float cell = kNavBenchTile / float(kNavBenchCellsPerTile);
        const int cells = int(float(metres) / cell);
        NavBakeInput input;
        input.params.tileSize = kNavBenchTile;
        input.params.walkableHeight = 2.0f;
        input.params.walkableRadius = radius;
        input.params.walkableClimb = 0.5f;
        input.params.cellSize = 0.1f;
        NavBakeBox floor;
        floor.center = Vector3f(float(metres) * 0.5f, -0.5f, float(metres) * 0.5f);
        floor.halfExtents = Vector3f(float(metres) * 0.5f, 0.5f, float(metres) * 0.5f);
        input.boxes.push_back(floor);
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x)
                if (NavBenchPillar(x, z))
                {
                    NavBakeBox pillar;
                    pillar.center = Vector3f((float(x) + 0.5f) * cell, 1.0f, (float(z) + 0.5f) * cell);
                    pillar.halfExtents = Vector3f(cell * 0.3f, 1.0f, cell * 0.3f);
                    input.boxes.push_back(pillar);
                }
        mesh = CreateNavMesh();
        mesh->init(input.params);
        for (const std::vector<uint8_t>& tile : BakeNavMeshTiles(input))
        {
            unsigned char* data = static_cast<unsigned char*>(NavAllocate(tile.size()));
            std::copy(tile.begin(), tile.end(), data);
            mesh->addTile(data, int(tile.size()), kNavTileOwnsData, 1, nullptr);
        }
        query = CreateNavMeshQuery(*mesh, 4096);

        gridSide = int(float(metres) / kNavBenchGrid);
        walkable.assign(size_t(gridSide) * size_t(gridSide), 0);
        NavQueryFilter filter;
        for (int z = 0; z < gridSide; ++z)
            for (int x = 0; x < gridSide; ++x)
            {
                const Vector3f centre((float(x) + 0.5f) * kNavBenchGrid, 0, (float(z) + 0.5f) * kNavBenchGrid);
                NavRef ref = 0;
                Vector3f nearest;
                query->findNearestPoly(centre, Vector3f(0.01f, 0.5f, 0.01f), filter, &ref, &nearest);
                walkable[size_t(z) * size_t(gridSide) + size_t(x)] = ref != 0 && NavDistSqr2D(nearest, centre) < 1e-6f ? 1 : 0;
            }

        std::mt19937 random(7);
        std::uniform_real_distribution<float> along(0.1f, float(metres) - 0.1f);
        while (int(pairs.size()) < kNavBenchPairs)
        {
            const Vector3f a(along(random), 0, along(random)), b(along(random), 0, along(random));
            if (Walkable(a) && Walkable(b))
                pairs.emplace_back(a, b);
        }
    }
    ~NavBenchWorld()
    {
        DestroyNavMeshQuery(query);
        DestroyNavMesh(mesh);
    }
    bool Walkable(const Vector3f& p) const
    {
        return walkable[size_t(int(p.z / kNavBenchGrid)) * size_t(gridSide) + size_t(int(p.x / kNavBenchGrid))] != 0;
    }
};

// Cells and costs reused between searches; a search stamp marks what is current.
struct GridSearch
{
    std::vector<float> cost;
    std::vector<uint32_t> stamp;
    std::vector<int32_t> parent;
    uint32_t now = 0;

    int Run(const NavBenchWorld& world, const Vector3f& a, const Vector3f& b)
    {
        const int side = world.gridSide;
        const size_t count = size_t(side) * size_t(side);
        if (cost.size() != count)
        {
            cost.assign(count, 0.0f);
            stamp.assign(count, 0);
            parent.assign(count, -1);
        }
        ++now;
        const int sx = int(a.x / kNavBenchGrid), sz = int(a.z / kNavBenchGrid);
        const int gx = int(b.x / kNavBenchGrid), gz = int(b.z / kNavBenchGrid);
        const int goal = gz * side + gx;
        auto heuristic = [&](int x, int z)
        {
            const float dx = float(std::abs(x - gx)), dz = float(std::abs(z - gz));
            return (dx + dz) + (1.41421356f - 2.0f) * std::min(dx, dz);
        };
        typedef std::pair<float, int> Entry;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        const int start = sz * side + sx;
        cost[size_t(start)] = 0.0f;
        stamp[size_t(start)] = now;
        parent[size_t(start)] = -1;
        open.push({heuristic(sx, sz), start});
        static const int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        while (!open.empty())
        {
            const Entry top = open.top();
            open.pop();
            const int at = top.second;
            if (at == goal)
                break;
            const int x = at % side, z = at / side;
            if (top.first > cost[size_t(at)] + heuristic(x, z) + 0.0001f)
                continue; // a stale entry
            for (int k = 0; k < 8; ++k)
            {
                const int nx = x + kSteps[k][0], nz = z + kSteps[k][1];
                if (nx < 0 || nz < 0 || nx >= side || nz >= side)
                    continue;
                const int n = nz * side + nx;
                if (!world.walkable[size_t(n)])
                    continue;
                // Diagonal steps may not cut a blocked corner.
                if (k >= 4 && (!world.walkable[size_t(z * side + nx)] || !world.walkable[size_t(nz * side + x)]))
                    continue;
                const float c = cost[size_t(at)] + (k >= 4 ? 1.41421356f : 1.0f);
                if (stamp[size_t(n)] == now && c >= cost[size_t(n)])
                    continue;
                stamp[size_t(n)] = now;
                cost[size_t(n)] = c;
                parent[size_t(n)] = at;
                open.push({c + heuristic(nx, nz), n});
            }
        }
        int length = 0;
        if (stamp[size_t(goal)] == now)
            for (int at = goal; at >= 0; at = parent[size_t(at)])
                ++length;
        return length;
    }
};

void BM_NavMeshPathQueries(benchmark::State& state)
{
    NavBenchWorld world(int(state.range(0)));
    NavQueryFilter filter;
    const Vector3f half(0.5f, 1.0f, 0.5f);
    NavRef path[512];
    Vector3f corners[64];
    for (auto _ : state)
        for (const auto& pair : world.pairs)
        {
            NavRef start = 0, end = 0;
            world.query->findNearestPoly(pair.first, half, filter, &start, nullptr);
            world.query->findNearestPoly(pair.second, half, filter, &end, nullptr);
            world.query->initSlicedFindPath(start, end, pair.first, pair.second, filter);
            int iterations = 0;
            world.query->updateSlicedFindPath(1 << 20, &iterations);
            state.counters["nodes"] += double(iterations);
            int count = 0;
            world.query->finalizeSlicedFindPath(&count);
            world.query->getSlicedPath(path, &count, 512);
            int cornerCount = 0;
            world.query->findStraightPath(pair.first, pair.second, path, count, corners, nullptr, nullptr, &cornerCount, 64);
            benchmark::DoNotOptimize(cornerCount);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kNavBenchPairs);
    state.counters["nodes"] /= double(state.iterations()) * kNavBenchPairs; // searched per path
}
BENCHMARK(BM_NavMeshPathQueries)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_GridAStarBaseline(benchmark::State& state)
{
    NavBenchWorld world(int(state.range(0)));
    GridSearch search;
    for (auto _ : state)
        for (const auto& pair : world.pairs)
            benchmark::DoNotOptimize(search.Run(world, pair.first, pair.second));
    state.SetItemsProcessed(int64_t(state.iterations()) * kNavBenchPairs);
}
BENCHMARK(BM_GridAStarBaseline)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
} // namespace

namespace
{
// One crowd frame of n agents walking to goals at least 15 m away on the
// 100 m mesh, baked for them as a scene bakes its mesh for its agents, with
// the agents' defaults throughout (a 0.5 m radius, 3.5 m/s, the best
// avoidance quality) and the manager's query extents. Their paths are
// planned before the timing starts, and every run times the same frames,
// 30 to 150 of the walk, so every agent is still on its way (a run that
// went on until they arrived would time agents standing at their goals).
// With `workers` -1 the phases run as the player runs them, on the queue's
// jobs (the queue has a worker per online processor whatever the affinity,
// so under `taskset -c N` they all share that core); the baseline, 0, runs
// the same steps over the same data as plain loops on this thread. The counters give the agents' mean
// neighbours and boundary walls and the share still walking at the end.
const int kCrowdBenchFrames = 120;

void RunCrowdFrames(benchmark::State& state, int workers)
{
    BenchJobQueueScope queue;
    const CrowdAgentParams params;
    NavBenchWorld world(100, params.radius);
    Crowd crowd;
    crowd.SetJobWorkers(workers);
    crowd.Init(4);
    crowd.InitNavMesh(world.mesh, nullptr, 4096, 10.0f * params.radius);
    crowd.SetPathfindingIterationsPerFrame(1 << 20);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> along(0.5f, 99.5f);
    const int count = int(state.range(0));
    std::vector<int> handles;
    while (int(handles.size()) < count)
    {
        const Vector3f at(along(random), 0, along(random)), goal(along(random), 0, along(random));
        if (!world.Walkable(at) || !world.Walkable(goal) || NavDistSqr2D(at, goal) < 15.0f * 15.0f)
            continue;
        const int handle = crowd.AddAgent(at, params);
        if (handle < 0)
            continue;
        crowd.RequestMoveTarget(handle, goal);
        handles.push_back(handle);
    }
    for (int frame = 0; frame < 30; ++frame)
        crowd.Update(1.0f / 60.0f);
    // Timed with the crowd's own per-frame search budget.
    crowd.SetPathfindingIterationsPerFrame(100);
    for (auto _ : state)
        crowd.Update(1.0f / 60.0f);
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    double neighbours = 0.0, walls = 0.0, walking = 0.0;
    for (const int handle : handles)
    {
        const CrowdAgent& agent = *crowd.GetAgent(handle);
        neighbours += double(agent.neighbourCount);
        walls += double(agent.boundary.GetSegmentCount());
        walking += SqrMagnitude(agent.vel) > 0.25f ? 1.0 : 0.0;
    }
    state.counters["neighbours"] = neighbours / double(count);
    state.counters["walls"] = walls / double(count);
    state.counters["walking"] = walking / double(count);
}

void BM_CrowdFrame(benchmark::State& state)
{
    RunCrowdFrames(state, -1);
}
BENCHMARK(BM_CrowdFrame)->Arg(100)->Arg(1000)->Arg(4000)->Iterations(kCrowdBenchFrames)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CrowdFramePlainLoopsBaseline(benchmark::State& state)
{
    RunCrowdFrames(state, 0);
}
BENCHMARK(BM_CrowdFramePlainLoopsBaseline)->Arg(100)->Arg(1000)->Arg(4000)->Iterations(kCrowdBenchFrames)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
