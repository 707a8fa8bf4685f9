#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Simulation/Navigation/LocalBoundary.h"
#include "Runtime/Simulation/Navigation/NavMeshQuery.h"
#include "Runtime/Simulation/Navigation/ObstacleAvoidance.h"
#include "Runtime/Simulation/Navigation/PathCorridor.h"
#include "Runtime/Simulation/Navigation/PathQueue.h"
#include "Runtime/Simulation/Navigation/ProximityGrid.h"

class HeightMeshQuery;

enum CrowdAgentParamFlags : uint8_t
{
    kCrowdAvoid = 1,
    kCrowdAutoTraverseLinks = 2,
    kCrowdBrake = 4,
    kCrowdAutoRepath = 8
};

struct CrowdAgentParams
{
    float radius = 0.5f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    float stoppingDistance = 0.0f;
    uint32_t walkableMask = 0xFFFFFFFFu;
    uint8_t priority = 49;
    uint8_t flags = kCrowdAvoid | kCrowdAutoTraverseLinks | kCrowdBrake | kCrowdAutoRepath;
    uint8_t avoidanceType = 4;
};

enum CrowdAgentState : uint8_t
{
    kCrowdIdle = 0,
    kCrowdMoving = 1,
    kCrowdTraversing = 2,
    kCrowdWaitingForLink = 3
};

enum CrowdAgentFlags : uint32_t
{
    kCrowdInUse = 1,
    kCrowdBrakeOverride = 2,
    kCrowdPathPending = 4,
    kCrowdHasDestination = 16,
    kCrowdReplan = 32
};

constexpr uint8_t kCrowdPathRetries = 3;

struct CrowdAgent
{
    static constexpr int kMaxNeighbours = 8;
    static constexpr int kMaxCorners = 4;
    struct Neighbour
    {
        uint16_t item;
        float time;
    };

    PathCorridor corridor;
    LocalBoundary boundary;
    CrowdAgentParams params;
    Neighbour neighbours[kMaxNeighbours];
    int neighbourCount = 0;
    Vector3f cornerVerts[kMaxCorners];
    uint8_t cornerFlags[kMaxCorners] = {};
    NavRef cornerRefs[kMaxCorners] = {};
    int cornerCount = 0;
    // The corridor revision and mesh change count the corners were found at,
    // and whether that search was partial: found again only when either moved.
    uint32_t cornerRevision = 0, cornerMeshChanges = 0;
    bool cornersFound = false, cornersPartial = false;
    // The path cost of the raycast from the first corner to the second, kept
    // while both corners, the polygon it starts in, the filter and the mesh stand.
    Vector3f cornerRayFrom, cornerRayTo;
    NavRef cornerRayStart = 0;
    float cornerRayCost = 0.0f;
    uint32_t cornerRayMeshChanges = 0;
    bool cornerRayFound = false;
    Vector3f npos, disp, dvel, vel, nvel;
    Vector3f previous; // the position before this frame's move, then the measured velocity
    float remainingDistance = -1.0f;
    float topologyTime = 0.0f;
    float desiredSpeed = 0.0f;
    Vector3f targetPos;
    NavRef targetRef = 0;
    Vector3f targetNearest;
    uint8_t targetState = 0; // 0 none, 1 queued, 2 waiting for the path queue
    uint8_t pathRetries = 0; // failed searches asked again since the last path
    uint8_t state = kCrowdIdle;
    uint32_t flags = 0;
    int32_t nextFree = -1;
};

struct OffMeshLinkTraversal
{
    Vector3f begin, start, end;
    NavRef ref = 0;
    float progress = 0.0f;
    float length = 0.0f;
};

// An obstacle the crowd avoids: kind 0 free slot, 1 capsule, 2 box.
struct CrowdObstacle
{
    Vector3f position, velocity, halfExtents, boundsExtents;
    Vector3f axes[3];
    uint8_t kind = 0;
    int32_t nextFree = -1;
};

// Moves every placed agent each frame: paths through the path queue,
// corridors kept valid, steering with braking and separation, avoidance by
// velocity sampling, overlaps resolved, moves along the surface and across
// off-mesh links.
class Crowd
{
public:
    Crowd() = default;
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    bool Init(int maxAgents);
    bool InitNavMesh(const NavMesh* navMesh, const HeightMeshQuery* heightMeshQuery, int maxNodes, float agentRadius);
    const AvoidanceParams& GetAvoidanceParams(int index) const { return m_Avoidance[index % 5]; }
    void SetAvoidanceParams(int index, const AvoidanceParams& params) { m_Avoidance[index % 5] = params; }
    void SetAvoidancePredictionTime(float t) { m_PredictionTime = t; }
    void SetPathfindingIterationsPerFrame(int n) { m_IterationsPerFrame = n; }

    // -1 when no polygon is near or the table cannot grow.
    int AddAgent(const Vector3f& position, const CrowdAgentParams& params);
    void RemoveAgent(int& handle);
    void UpdateAgentParameters(int handle, const CrowdAgentParams& params);
    void SetAgentAreaCosts(int handle, const float* costs, int count);
    bool RequestMoveTarget(int handle, const Vector3f& position);
    void MoveAgent(int handle, const Vector3f& position);
    void TeleportAgent(int handle, const Vector3f& position);
    const CrowdAgent* GetAgent(int handle) const;
    const OffMeshLinkTraversal* GetTraversal(int handle) const;
    void SetTraversalRef(int handle, NavRef ref);
    bool IsTraversed(NavRef ref) const;
    void MarkTraversed(NavRef ref);
    int GetActiveAgentCount() const { return int(m_Active.size()); }

    int AddObstacle();
    void RemoveObstacle(int& handle);
    void SetObstacleMotion(int handle, const Vector3f& position, const Vector3f& velocity);
    void SetObstacleCapsule(int handle, const Vector3f& halfExtents, const Vector3f& axisX, const Vector3f& axisY, const Vector3f& axisZ);
    void SetObstacleBox(int handle, const Vector3f& halfExtents, const Vector3f& axisX, const Vector3f& axisY, const Vector3f& axisZ);

    void Update(float dt);

    // The jobs of a phase over `agents` active agents with `workers` worker
    // threads: one below 50 agents or without workers, else min(16,
    // 4 x (workers + 1), agents / 50).
    static int JobCount(int agents, int workers);
    // Range k of `jobs` takes the remaining agents / (jobs - k) in list order.
    static void JobRange(int agents, int jobs, int k, int& begin, int& end);
    // The worker count the phases are split for; -1 (the default) asks the
    // job queue each frame, 0 runs every phase as a plain loop here.
    void SetJobWorkers(int workers) { m_JobWorkers = workers; }
    static constexpr int kMaxJobs = 16;

private:
    // One job of a phase: agents [begin, end) of the active list, with the
    // slot's own navigation and avoidance queries.
    struct JobSlot
    {
        NavMeshQuery* query = nullptr;
        ObstacleAvoidanceQuery avoidance;
        ProximityGridScratch grid;
    };
    using PhaseFunction = void (Crowd::*)(int begin, int end, JobSlot& slot, float dt);
    void RunPhase(PhaseFunction phase, float dt);
    static void RunPhaseJob(void* userData, unsigned index);
    // The active agents' positions and velocities as the earlier steps left
    // them, for a phase whose jobs read other agents while they move theirs.
    void TakeSnapshot();

    bool GrowAgents();
    void RequestPath(int index, NavRef poly, const Vector3f& point);
    void RemoveMoveRequest(size_t at);
    void CheckPathValidity(int begin, int end, JobSlot& slot, float dt);
    void CheckCorridor(CrowdAgent& agent, const NavQueryFilter& filter, NavMeshQuery& query);
    void UpdateMoveRequests();
    void UpdateTopology(float dt);
    void RebuildGrid();
    void FindNeighbours(int begin, int end, JobSlot& slot, float dt);
    void SteerAgents(int begin, int end, JobSlot& slot, float dt);
    void AvoidAndIntegrate(int begin, int end, JobSlot& slot, float dt);
    void ResolveCollisions();
    void MoveAlongSurface(int begin, int end, JobSlot& slot, float dt);
    void UpdateOffMeshLinks(float dt);
    void MeasureVelocities(int begin, int end, JobSlot& slot, float dt);
    void FindCornersOf(CrowdAgent& agent, NavMeshQuery& query);
    float CornerRayCost(CrowdAgent& agent, const NavQueryFilter& filter, const NavMeshQuery& query) const;
    void LoseAgent(CrowdAgent& agent, NavRef first);

    std::vector<CrowdAgent> m_Agents;
    std::vector<NavQueryFilter> m_Filters;
    std::vector<OffMeshLinkTraversal> m_Traversals;
    int32_t m_FreeAgent = -1;
    AvoidanceParams m_Avoidance[5];
    ProximityGrid m_Grid;
    // The connections being traversed, an ordered set kept as a sorted array:
    // rebuilt every frame, it keeps its room instead of allocating nodes.
    std::vector<NavRef> m_Traversed;
    std::vector<int> m_Active;
    std::vector<CrowdObstacle> m_Obstacles;
    int32_t m_FreeObstacle = -1;
    std::vector<int> m_ActiveObstacles;
    std::vector<int> m_MoveRequests;
    uint32_t m_PathRequest = 0;
    int32_t m_PathRequestAgent = -1; // the agent whose request is in flight
    PathQueue m_PathQueue;
    Vector3f m_QueryExtents = Vector3f(1, 1, 1);
    float m_PredictionTime = 2.0f;
    int m_IterationsPerFrame = 100;
    const NavMesh* m_Mesh = nullptr;
    const HeightMeshQuery* m_Heights = nullptr;
    NavMeshQuery* m_Query = nullptr;
    JobSlot m_Slots[kMaxJobs];
    PhaseFunction m_Phase = nullptr;
    int m_JobWorkers = -1;
    // Per active index, what the phases read of the other agents, packed.
    struct AgentSnapshot
    {
        Vector3f npos, vel;
        float speed; // horizontal
        float radius, height;
        uint8_t priority;
    };
    std::vector<AgentSnapshot> m_Snapshot;
    NavQueryFilter m_DefaultFilter;
};
