/*
 * Keeps the tiles carved around the obstacles in three steps. PrepareJobs compares obstacle
 * versions and boxes with the tile bounds and collects the tiles to redo, ScheduleJobs runs
 * CarveTileJob over them, and CompleteJobs waits and swaps the results into the mesh. The steps
 * must run in that order: a collected job that never ran has an empty result, for which
 * CompleteJobs would take the tile out.
 */
#include "Runtime/Simulation/Navigation/NavMeshCarving.h"

#include <algorithm>

#include "Runtime/Simulation/Navigation/NavMeshData.h"
#include "Runtime/Simulation/Navigation/NavMeshManager.h"

namespace
{
// Boxes that only touch count as overlapping.
bool CarveBoxesOverlap(const NavMeshCarving::Box& a, const NavMeshCarving::Box& b)
{
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y && a.min.z <= b.max.z && a.max.z >= b.min.z;
}
} // namespace

NavMeshCarving::~NavMeshCarving()
{
    // Running jobs write to m_Results through this object, so they end before the members go.
    // Blobs still found here were never handed to the mesh.
    if (m_Running)
        SyncFence(m_Fence);
    for (CarveResult& result : m_Results)
        NavFree(result.blob);
}

void NavMeshCarving::AddObstacle(INavMeshCarveObstacle* obstacle, int32_t& handle)
{
    if (!m_Free.empty())
    {
        handle = m_Free.back();
        m_Free.pop_back();
    }
    else
    {
        handle = int32_t(m_Entries.size());
        m_Entries.emplace_back();
    }
    Entry& entry = m_Entries[size_t(handle)];
    // A reused slot still holds the shape and box of its last obstacle; the reset clears hasBox,
    // so that old box is not reported dirty again.
    entry = Entry();
    entry.obstacle = obstacle;
    entry.version = -1;
}

void NavMeshCarving::RemoveObstacle(int32_t& handle)
{
    // A free slot has a null obstacle, so a handle removed twice does not enter m_Free twice.
    if (handle < 0 || size_t(handle) >= m_Entries.size() || m_Entries[size_t(handle)].obstacle == nullptr)
    {
        handle = -1;
        return;
    }
    Entry& entry = m_Entries[size_t(handle)];
    entry.obstacle = nullptr;
    // The place the obstacle leaves has to be redone by the next PrepareJobs.
    if (entry.hasBox)
        m_Dirty.push_back(entry.box);
    m_Free.push_back(handle);
    handle = -1;
}

void NavMeshCarving::PrepareJobs()
{
    if (m_Running || !m_Jobs.empty())
        return; // the last batch is applied first
    bool anyObstacle = false;
    for (const Entry& entry : m_Entries)
        anyObstacle = anyObstacle || entry.obstacle != nullptr;
    if (!anyObstacle && m_Dirty.empty())
        return;
    std::vector<Box> changed;
    for (Entry& entry : m_Entries)
    {
        if (entry.obstacle == nullptr || entry.obstacle->GetCarveVersion() == entry.version)
            continue;
        entry.version = entry.obstacle->GetCarveVersion();
        // The old box is kept before the new shape replaces it: an obstacle that moves from one
        // tile to another makes the first dirty and the second touched.
        if (entry.hasBox)
            m_Dirty.push_back(entry.box);
        entry.obstacle->RefreshCarveShape(entry.shape);
        entry.box = {entry.shape.boundsMin, entry.shape.boundsMax};
        entry.hasBox = true;
        changed.push_back(entry.box);
    }
    if (changed.empty() && m_Dirty.empty() && m_PendingSurfaces.empty())
        return;
    const NavMeshParams& params = m_Manager.GetBakeParameters();
    const float h = params.walkableHeight, r = params.walkableRadius;
    std::vector<NavMeshTileBounds> tiles;
    m_Manager.CollectTileBounds(tiles);
    for (const NavMeshTileBounds& tile : tiles)
    {
        // Obstacles beside the tile, or less than walkableHeight above it, matter too. With a
        // radius of 0.5 each side grows by 0.7075; the bottom stays where it is.
        const Box widened = {Vector3f(tile.bmin.x - 1.415f * r, tile.bmin.y, tile.bmin.z - 1.415f * r),
                             Vector3f(tile.bmax.x + 1.415f * r, tile.bmax.y + h, tile.bmax.z + 1.415f * r)};
        const bool pending = m_PendingSurfaces.count(tile.surfaceId) != 0;
        bool dirty = false;
        for (const Box& box : m_Dirty)
            dirty = dirty || CarveBoxesOverlap(box, widened);
        bool touched = dirty;
        for (const Box& box : changed)
            touched = touched || CarveBoxesOverlap(box, widened);
        if (!pending && !touched)
            continue;
        Job job{tile.surfaceId, tile.x, tile.y, {}};
        for (const Entry& entry : m_Entries)
            if (entry.obstacle != nullptr && entry.hasBox && CarveBoxesOverlap(entry.box, widened))
                job.shapes.push_back(entry.shape);
        // A tile that its last obstacle left gets a job without shapes, so that it is redone. A
        // tile of a pending surface needs none, as it was just added in its baked form.
        if (!job.shapes.empty() || (!pending && dirty))
            m_Jobs.push_back(std::move(job));
    }
    m_Results.assign(m_Jobs.size(), CarveResult{nullptr, 0, 0});
    m_PendingSurfaces.clear();
    m_Dirty.clear();
}

void NavMeshCarving::CarveTileJob(void* userData, unsigned index)
{
    NavMeshCarving& carving = *static_cast<NavMeshCarving*>(userData);
    Job& job = carving.m_Jobs[index];
    CarveResult& result = carving.m_Results[index];
    // This stays when the baked tile is not found: CompleteJobs then removes the tile and adds
    // none.
    result = {nullptr, 0, 2};
    const NavMeshTileData* baked = carving.m_Manager.FindBakedTile(job.surfaceId, job.x, job.y);
    if (baked == nullptr)
        return;
    // Slot order depends on which handles were reused; sorting by position, then larger extents
    // first, makes the order depend on the shapes instead.
    std::sort(job.shapes.begin(), job.shapes.end(),
              [](const NavMeshCarveShape& a, const NavMeshCarveShape& b)
              {
                  if (a.position.x != b.position.x)
                      return a.position.x < b.position.x;
                  if (a.position.z != b.position.z)
                      return a.position.z < b.position.z;
                  if (a.position.y != b.position.y)
                      return a.position.y < b.position.y;
                  return SqrMagnitude(a.extents) > SqrMagnitude(b.extents);
              });
    const NavMeshParams& params = carving.m_Manager.GetBakeParameters();
    CarveTile(result, baked->m_MeshData.data(), int(job.shapes.size()), job.shapes.data(), params.walkableHeight, params.walkableRadius,
              params.tileSize);
}

void NavMeshCarving::ScheduleJobs()
{
    if (m_Jobs.empty() || m_Running)
        return;
    ScheduleJobForEach(m_Fence, &CarveTileJob, this, int(m_Jobs.size()), nullptr);
    m_Running = true;
}

void NavMeshCarving::CompleteJobs()
{
    if (m_Running)
    {
        SyncFence(m_Fence);
        m_Running = false;
    }
    for (size_t i = 0; i < m_Jobs.size() && i < m_Results.size(); ++i)
    {
        const Job& job = m_Jobs[i];
        CarveResult& result = m_Results[i];
        if (result.status == 1)
            m_Manager.RestoreBakedTile(job.surfaceId, job.x, job.y);
        else
        {
            // The old tile leaves before the carved one is added at the same position.
            m_Manager.RemoveTile(job.surfaceId, job.x, job.y);
            if (result.status == 0 && result.blob != nullptr && result.size > 0)
                m_Manager.AddCarvedTile(result.blob, result.size, job.surfaceId);
            else
                NavFree(result.blob);
            // AddCarvedTile takes the blob over even when it fails, so it must not be freed again
            // here.
            result.blob = nullptr;
        }
    }
    m_Jobs.clear();
    m_Results.clear();
}
