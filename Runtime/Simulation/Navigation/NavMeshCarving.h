#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Core/Jobs/JobQueue.h"
#include "Runtime/Simulation/Navigation/CarveTile.h"

class NavMeshManager;

// What carving asks of an obstacle: the version of its footprint, raised
// whenever the footprint must be redone, and its shape.
class INavMeshCarveObstacle
{
public:
    virtual ~INavMeshCarveObstacle() = default;
    virtual int32_t GetCarveVersion() const = 0;
    virtual void RefreshCarveShape(NavMeshCarveShape& shape) = 0;
};

// Decides once a frame which tiles to carve again, carves them in jobs and
// then swaps them into the mesh: a carved tile in, a baked one back, or none.
class NavMeshCarving
{
public:
    explicit NavMeshCarving(NavMeshManager& manager) : m_Manager(manager) {}
    ~NavMeshCarving();
    NavMeshCarving(const NavMeshCarving&) = delete;
    NavMeshCarving& operator=(const NavMeshCarving&) = delete;

    void AddObstacle(INavMeshCarveObstacle* obstacle, int32_t& handle);
    void RemoveObstacle(int32_t& handle);
    void AddSurface(int32_t surfaceId) { m_PendingSurfaces.insert(surfaceId); }
    void PrepareJobs();
    void ScheduleJobs();
    void CompleteJobs();
    size_t GetJobCount() const { return m_Jobs.size(); }

    struct Box
    {
        Vector3f min, max;
    };
    struct Entry
    {
        NavMeshCarveShape shape;
        Box box{};
        bool hasBox = false;
        INavMeshCarveObstacle* obstacle = nullptr;
        int32_t version = -1;
    };
    struct Job
    {
        int32_t surfaceId, x, y;
        std::vector<NavMeshCarveShape> shapes;
    };

private:
    static void CarveTileJob(void* userData, unsigned index);

    NavMeshManager& m_Manager;
    JobFence m_Fence;
    bool m_Running = false;
    std::vector<Entry> m_Entries;
    std::vector<int32_t> m_Free;
    std::vector<Box> m_Dirty;
    std::set<int32_t> m_PendingSurfaces;
    std::vector<Job> m_Jobs;
    std::vector<CarveResult> m_Results;
};
