#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Navigation/NavMesh.h"

class NavMeshData;
struct NavMeshTileData;
class NavMeshQuery;
class HeightMeshQuery;
class Crowd;
class NavMeshCarving;
class NavMeshObstacle;
class NavMeshAgent;
class OffMeshLink;

// One baked tile's place, for carving.
struct NavMeshTileBounds
{
    Vector3f bmin;
    Vector3f bmax;
    int32_t x;
    int32_t y;
    int32_t surfaceId;
};

// The process's navigation state: the mesh built from the loaded data assets
// (one surface each), the shared path query and the height query, and the
// services the components use. Main thread only.
class NavMeshManager
{
public:
    static constexpr int kPathQueryNodes = 4096;

    struct LoadedSurface
    {
        NavMeshData* data = nullptr;
        std::vector<std::pair<int32_t, int32_t>> tilePositions;
        std::vector<NavRef> linkRefs;
    };

    NavMeshManager();
    ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // Surfaces. 0 on failure.
    int LoadData(NavMeshData& data);
    void UnloadData(int surfaceId);
    void UnloadDataAsset(NavMeshData& data);
    void Cleanup();
    void CollectDataInstanceIDs(std::set<int32_t>& ids) const;

    // Agents, obstacles and links keep their registry index; the last entry moves into a freed place.
    void RegisterAgent(NavMeshAgent& agent, int32_t& index);
    void UnregisterAgent(int32_t& index);
    const std::vector<NavMeshAgent*>& GetAgents() const { return m_Agents; }

    // Before the scripts' Update: last frame's carving applied, links kept up
    // to date (an agent crossing a rebuilt link keeps to it), then the crowd
    // and the agents' write-back. Nothing without a mesh.
    void UpdateBeforeScripts(float dt);
    void UpdateCrowdAndAgents(float dt);
    // The write-back's batches: min(count / 10 + 1, 16), later ones taking the remainder.
    static constexpr int kMaxAgentBatches = 16;
    static int SplitAgentBatches(int count, int sizes[kMaxAgentBatches]);

    // Obstacles: their records keep the carving and crowd handles (-1 for none).
    struct ObstacleRecord
    {
        NavMeshObstacle* obstacle;
        int32_t carvingHandle;
        int32_t crowdHandle;
    };
    void RegisterObstacle(NavMeshObstacle& obstacle, int32_t& index);
    void UnregisterObstacle(int32_t& index);
    const std::vector<ObstacleRecord>& GetObstacles() const { return m_Obstacles; }
    // After the scripts' Update: obstacles into carving while they stand, into the crowd while they move.
    void UpdateObstacles(float dt);

    void RegisterOffMeshLink(OffMeshLink& link, int32_t& index);
    void UnregisterOffMeshLink(int32_t& index);
    const std::vector<OffMeshLink*>& GetOffMeshLinks() const { return m_Links; }
    // Every link component keeps its connection up to date.
    void UpdateOffMeshLinks();

    // Off-mesh links of the components; nothing without a mesh.
    NavRef AddOffMeshLink(const Vector3f& start, const Vector3f& end, int32_t userId, uint8_t bidirectional, uint8_t area);
    void RemoveOffMeshLink(NavRef ref);
    void SetOffMeshLinkCostOverride(NavRef ref, float cost);
    void SetOffMeshLinkActivated(NavRef ref, bool activated);
    bool GetOffMeshLinkEnds(NavRef ref, Vector3f& start, Vector3f& end, float& radius) const;

    // Tiles, for carving.
    void CollectTileBounds(std::vector<NavMeshTileBounds>& out) const;
    const NavMeshTileData* FindBakedTile(int32_t surfaceId, int32_t x, int32_t y) const;
    void RemoveTile(int32_t surfaceId, int32_t x, int32_t y);
    void RestoreBakedTile(int32_t surfaceId, int32_t x, int32_t y);
    // The mesh owns the blob; refused, it is freed.
    NavStatusCode AddCarvedTile(unsigned char* data, int dataSize, int32_t surfaceId);

    NavMesh* GetNavMesh() const { return m_NavMesh; }
    NavMeshQuery* GetNavMeshQuery() const { return m_NavMeshQuery; }
    HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightMeshQuery; }
    Crowd* GetCrowd() const { return m_Crowd; }
    NavMeshCarving* GetCarving() const { return m_Carving; }
    const NavMeshParams& GetBakeParameters() const { return m_Params; }
    const std::map<int, LoadedSurface>& GetSurfaces() const { return m_Surfaces; }
    float GetAvoidancePredictionTime() const { return m_AvoidancePredictionTime; }
    int32_t GetPathfindingIterationsPerFrame() const { return m_PathfindingIterationsPerFrame; }

private:
    bool CreateNavMesh(const NavMeshData& data);
    bool InitCrowd(float agentRadius);
    int CreateSurface(NavMeshData& data);
    void DestroyMesh();

    NavMeshParams m_Params;
    float m_AvoidancePredictionTime = 2.0f;
    int32_t m_PathfindingIterationsPerFrame = 100;
    NavMesh* m_NavMesh = nullptr;
    NavMeshQuery* m_NavMeshQuery = nullptr;
    HeightMeshQuery* m_HeightMeshQuery = nullptr;
    Crowd* m_Crowd = nullptr;            // kept from the first mesh to the manager's end
    NavMeshCarving* m_Carving = nullptr; // likewise
    uint32_t m_NextSurfaceId = 0;
    std::map<int, LoadedSurface> m_Surfaces;
    std::vector<NavMeshAgent*> m_Agents;
    std::vector<ObstacleRecord> m_Obstacles;
    std::vector<OffMeshLink*> m_Links;
};

// The start-up and shutdown callbacks of the settings class.
void CreateNavMeshManager();
void DestroyNavMeshManager();
NavMeshManager* GetNavMeshManager();
