/*
 * Moves a crowd of agents over a navmesh, one step per Update. Update lists the agents in use in
 * m_Active, and the phases address agents by their position in that list. Requested destinations
 * wait in m_MoveRequests for one shared path queue. A finished path fills the agent's corridor,
 * whose corners give a desired velocity that neighbours and walls then bend. The position is
 * integrated, pushed out of overlaps and put back on the surface. Phases started by RunPhase may
 * run as jobs over separate ranges with a query each, while steps that touch shared lists run
 * between them on the calling thread.
 */
#include "Runtime/Simulation/Navigation/Crowd.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Core/Jobs/JobQueue.h"
#include "Runtime/Simulation/Navigation/CarveHull.h"
#include "Runtime/Simulation/Navigation/HeightMeshQuery.h"
#include "Runtime/Simulation/Navigation/NavGeometry.h"
#include "Runtime/Simulation/Navigation/ObstacleSlices.h"

namespace
{
float CrowdHorizontalLength(const Vector3f& v)
{
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Points with the same x and z give the zero vector instead of a division by zero, so an agent
// standing on its corner gets no direction and no desired velocity from it.
Vector3f CrowdHorizontalUnit(const Vector3f& from, const Vector3f& to)
{
    Vector3f d(to.x - from.x, 0.0f, to.z - from.z);
    const float length = CrowdHorizontalLength(d);
    return length > 0.0f ? d / length : Vector3f();
}

// The velocity moved toward the target by at most maxDelta.
Vector3f CrowdApproach(const Vector3f& from, const Vector3f& to, float maxDelta)
{
    const Vector3f d = to - from;
    const float length = Magnitude(d);
    // The test for a zero length keeps the division defined. From (0,0,0) to (3,0,4) with maxDelta
    // 1 the length is 5, so the step is scaled by 0.2 and gives (0.6,0,0.8).
    return length <= maxDelta || length <= 0.0f ? to : from + d * (maxDelta / length);
}
} // namespace

Crowd::~Crowd()
{
    // The main query and the one in each job slot are made by InitNavMesh and belong to the crowd.
    DestroyNavMeshQuery(m_Query);
    for (JobSlot& slot : m_Slots)
        DestroyNavMeshQuery(slot.query);
}

// Splitting pays only from 50 agents on, and a job gets at least 50 of them. The limit kMaxJobs
// keeps a job's index within m_Slots. With 120 agents and 3 workers the other two limits are 16
// and 2, so at most 2 jobs run.
int Crowd::JobCount(int agents, int workers)
{
    if (workers <= 0 || agents < 50)
        return 1;
    return std::max(1, std::min({kMaxJobs, 4 * (workers + 1), agents / 50}));
}

// Each job takes an equal share of what the earlier ones left, so the ranges join without gaps or
// overlap and the last one ends at `agents`. Ten agents in 3 jobs give 0-3, 3-6 and 6-10. It needs
// k < jobs, or the last division is by zero.
void Crowd::JobRange(int agents, int jobs, int k, int& begin, int& end)
{
    begin = 0;
    for (int j = 0; j < k; ++j)
        begin += (agents - begin) / (jobs - j);
    end = begin + (agents - begin) / (jobs - k);
}

namespace
{
// Lives on the stack of RunPhase, which waits for the jobs before it returns.
struct CrowdPhaseJobs
{
    Crowd* crowd;
    float dt;
    int agents, jobs;
};
} // namespace

// Runs one phase over all active agents and returns when every range is done, so a phase sees the
// complete results of the one before it.
void Crowd::RunPhase(PhaseFunction phase, float dt)
{
    const int agents = int(m_Active.size());
    // A negative m_JobWorkers means the job system's own thread count is used; 0 forces the phase
    // to run inline.
    const int workers = m_JobWorkers >= 0 ? m_JobWorkers : GetJobQueueThreadCount();
    const int jobs = JobCount(agents, workers);
    if (jobs <= 1)
    {
        (this->*phase)(0, agents, m_Slots[0], dt);
        return;
    }
    // There is a single m_Phase for all jobs: it has to be set before they are scheduled and must
    // stay until the fence is passed, so two phases cannot overlap.
    m_Phase = phase;
    CrowdPhaseJobs data{this, dt, agents, jobs};
    JobFence fence;
    ScheduleJobForEach(fence, &Crowd::RunPhaseJob, &data, jobs, nullptr);
    SyncFence(fence);
}

// The job's index picks both its range and its slot, so no two jobs of a phase share a query, a
// grid scratch area or an avoidance query.
void Crowd::RunPhaseJob(void* userData, unsigned index)
{
    const CrowdPhaseJobs& data = *static_cast<const CrowdPhaseJobs*>(userData);
    int begin = 0, end = 0;
    JobRange(data.agents, data.jobs, int(index), begin, end);
    Crowd& crowd = *data.crowd;
    (crowd.*crowd.m_Phase)(begin, end, crowd.m_Slots[index], data.dt);
}

// Copies what agents need to know of each other. During a phase a job writes its own agents while
// other jobs look at them; reading the copy keeps the result independent of timing and of the
// number of jobs. Entry k belongs to m_Active[k], which is also the agent's item number in the
// grid.
void Crowd::TakeSnapshot()
{
    m_Snapshot.resize(m_Active.size());
    for (size_t k = 0; k < m_Active.size(); ++k)
    {
        const CrowdAgent& agent = m_Agents[size_t(m_Active[k])];
        m_Snapshot[k] = {agent.npos,          agent.vel,           CrowdHorizontalLength(agent.vel),
                         agent.params.radius, agent.params.height, agent.params.priority};
    }
}

// Sets up the agent and obstacle pools and drops all requests. The queries and the mesh are left
// to InitNavMesh, without which AddAgent refuses.
bool Crowd::Init(int maxAgents)
{
    m_Agents.clear();
    m_Filters.clear();
    m_Traversals.clear();
    m_FreeAgent = -1;
    m_Active.clear();
    m_MoveRequests.clear();
    m_Traversed.clear();
    m_PathRequest = 0;
    m_PathRequestAgent = -1;
    AvoidanceParams preset;
    for (AvoidanceParams& p : m_Avoidance)
        p = preset;
    m_DefaultFilter = NavQueryFilter();
    // At least one slot exists even for a maxAgents of 0 or less, so slot 0 is a valid head of the
    // free list.
    m_Agents.resize(size_t(std::max(maxAgents, 1)));
    // Filters and traversals are arrays parallel to m_Agents, indexed by the same handle; whatever
    // resizes one has to resize all three.
    m_Filters.assign(m_Agents.size(), m_DefaultFilter);
    m_Traversals.assign(m_Agents.size(), OffMeshLinkTraversal());
    // Free slots form a list through nextFree that ends in -1: with 3 agents the links are 1, 2
    // and -1.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i].nextFree = i + 1 < m_Agents.size() ? int32_t(i + 1) : -1;
    m_FreeAgent = 0;
    m_Obstacles.assign(4, CrowdObstacle());
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i].nextFree = i + 1 < m_Obstacles.size() ? int32_t(i + 1) : -1;
    m_FreeObstacle = 0;
    // The grid gets room for 8 entries per agent and obstacle slot, since one item can cover
    // several cells. Both pools repeat this sizing when they grow.
    return m_Grid.Init(int(m_Agents.size() + m_Obstacles.size()) * 8);
}

// Takes the first slot of the free list, doubling the pool when none is left. Handles are indices
// and stay valid through the growth; references into m_Obstacles do not.
int Crowd::AddObstacle()
{
    if (m_FreeObstacle < 0)
    {
        const size_t old = m_Obstacles.size(), grown = std::max<size_t>(1, old * 2);
        m_Obstacles.resize(grown);
        for (size_t i = old; i < grown; ++i)
            m_Obstacles[i].nextFree = i + 1 < grown ? int32_t(i + 1) : -1;
        m_FreeObstacle = int32_t(old);
        // The grid's capacity follows the number of slots. Its contents are entered anew by
        // RebuildGrid in the next step.
        m_Grid.Init(int(m_Agents.size() + m_Obstacles.size()) * 8);
    }
    const int handle = m_FreeObstacle;
    m_FreeObstacle = m_Obstacles[size_t(handle)].nextFree;
    m_Obstacles[size_t(handle)] = CrowdObstacle();
    // Kind 0 marks a free slot, so the obstacle is in use from here on. Until SetObstacleBox makes
    // it kind 2, it is handled as a capsule.
    m_Obstacles[size_t(handle)].kind = 1;
    return handle;
}

// The handle becomes -1 in every case, so removing twice through the same variable does nothing
// the second time. The slot goes to the front of the free list and is the next one handed out.
void Crowd::RemoveObstacle(int& handle)
{
    if (handle >= 0 && size_t(handle) < m_Obstacles.size() && m_Obstacles[size_t(handle)].kind != 0)
    {
        m_Obstacles[size_t(handle)] = CrowdObstacle();
        m_Obstacles[size_t(handle)].nextFree = m_FreeObstacle;
        m_FreeObstacle = handle;
    }
    handle = -1;
}

// Position and velocity take effect at the next Update, which sweeps the obstacle's bounds along
// the velocity. The bounds themselves are not touched, so a turn needs SetObstacleCapsule or
// SetObstacleBox.
void Crowd::SetObstacleMotion(int handle, const Vector3f& position, const Vector3f& velocity)
{
    if (handle < 0 || size_t(handle) >= m_Obstacles.size() || m_Obstacles[size_t(handle)].kind == 0)
        return;
    m_Obstacles[size_t(handle)].position = position;
    m_Obstacles[size_t(handle)].velocity = velocity;
}

void Crowd::SetObstacleCapsule(int handle, const Vector3f& halfExtents, const Vector3f& axisX, const Vector3f& axisY, const Vector3f& axisZ)
{
    if (handle < 0 || size_t(handle) >= m_Obstacles.size() || m_Obstacles[size_t(handle)].kind == 0)
        return;
    CrowdObstacle& o = m_Obstacles[size_t(handle)];
    o.kind = 1;
    o.halfExtents = halfExtents;
    o.axes[0] = axisX;
    o.axes[1] = axisY;
    o.axes[2] = axisZ;
    // The world extents are worked out once per shape change and not per step; the grid and the
    // neighbour search read these instead of the axes.
    o.boundsExtents = CapsuleWorldExtents(halfExtents, axisX, axisY, axisZ);
}

// Kind 2 sends the avoidance and collision steps down their box branches, which use all three
// axes, while the capsule branches read only the second one.
void Crowd::SetObstacleBox(int handle, const Vector3f& halfExtents, const Vector3f& axisX, const Vector3f& axisY, const Vector3f& axisZ)
{
    if (handle < 0 || size_t(handle) >= m_Obstacles.size() || m_Obstacles[size_t(handle)].kind == 0)
        return;
    CrowdObstacle& o = m_Obstacles[size_t(handle)];
    o.kind = 2;
    o.halfExtents = halfExtents;
    o.axes[0] = axisX;
    o.axes[1] = axisY;
    o.axes[2] = axisZ;
    o.boundsExtents = BoxWorldExtents(halfExtents, axisX, axisY, axisZ);
}

// Binds the crowd to a mesh and makes all queries for it. The mesh and the height query are kept
// as plain pointers, so they have to outlive their use here. A null mesh or a failing path queue
// leaves m_Query null, which makes AddAgent and RequestMoveTarget refuse and Update stop early.
bool Crowd::InitNavMesh(const NavMesh* navMesh, const HeightMeshQuery* heightMeshQuery, int maxNodes, float agentRadius)
{
    m_Mesh = navMesh;
    m_Heights = heightMeshQuery;
    // The old queries refer to the previous mesh. They are destroyed and nulled before any early
    // return, so that none is left dangling.
    DestroyNavMeshQuery(m_Query);
    m_Query = nullptr;
    for (JobSlot& slot : m_Slots)
    {
        DestroyNavMeshQuery(slot.query);
        slot.query = nullptr;
    }
    // How far around a point a polygon is looked for: a radius of 0.5 gives half extents of 1,
    // 0.75 and 1.
    m_QueryExtents = Vector3f(2.0f * agentRadius, 1.5f * agentRadius, 2.0f * agentRadius);
    if (navMesh == nullptr || !m_PathQueue.Init(32, maxNodes, *navMesh))
        return false;
    m_Query = CreateNavMeshQuery(*navMesh, std::min(maxNodes, 512));
    bool created = m_Query != nullptr;
    // One query for each slot, as a query holds search state that two jobs cannot share. A failure
    // does not end the loop; it is remembered and returned.
    for (JobSlot& slot : m_Slots)
    {
        slot.query = CreateNavMeshQuery(*navMesh, 500);
        created = created && slot.query != nullptr;
    }
    return created;
}

// Doubles the three parallel arrays. New filters copy the default one. Pointers from GetAgent and
// references into the arrays are invalid afterwards.
bool Crowd::GrowAgents()
{
    const size_t old = m_Agents.size();
    const size_t grown = std::max<size_t>(1, old * 2);
    m_Agents.resize(grown);
    m_Filters.resize(grown, m_DefaultFilter);
    m_Traversals.resize(grown);
    // The last new slot links to the old head of the free list, so slots that were still free
    // would not be lost.
    for (size_t i = old; i < grown; ++i)
        m_Agents[i].nextFree = i + 1 < grown ? int32_t(i + 1) : m_FreeAgent;
    m_FreeAgent = int32_t(old);
    return m_Grid.Init(int(grown + m_Obstacles.size()) * 8);
}

// Returns the agent's handle, or -1 when there is no query, no polygon near the position or no
// room. The polygon is looked for before a slot is taken, so a failure there uses up none.
int Crowd::AddAgent(const Vector3f& position, const CrowdAgentParams& params)
{
    if (m_Query == nullptr)
        return -1;
    NavQueryFilter filter = m_DefaultFilter;
    filter.areaMask = params.walkableMask;
    NavRef ref = 0;
    Vector3f nearest;
    m_Query->findNearestPoly(position, m_QueryExtents, filter, &ref, &nearest);
    if (ref == 0)
        return -1;
    if (m_Heights != nullptr)
        m_Heights->GetHeight(nearest);
    // Growing may move the array, so the reference to the agent is taken only after this.
    if (m_FreeAgent < 0 && !GrowAgents())
        return -1;
    const int index = m_FreeAgent;
    CrowdAgent& agent = m_Agents[size_t(index)];
    // The link has to be read before the slot is overwritten on the next line, or the rest of the
    // free list is lost.
    m_FreeAgent = agent.nextFree;
    agent = CrowdAgent();
    m_Filters[size_t(index)] = filter;
    agent.corridor.Init(m_Mesh, 32);
    agent.corridor.Reset(ref, nearest);
    agent.boundary.Reset();
    agent.params = params;
    agent.npos = nearest;
    // Negative means the distance is not known; FindCornersOf puts in a real value during the next
    // step.
    agent.remainingDistance = -1.0f;
    agent.flags = kCrowdInUse;
    agent.targetPos = nearest;
    m_Traversals[size_t(index)] = OffMeshLinkTraversal();
    return index;
}

// Ends the agent's pending search, returns its slot to the free list and sets the caller's handle
// to -1, also when it was already invalid.
void Crowd::RemoveAgent(int& handle)
{
    if (handle < 0 || size_t(handle) >= m_Agents.size() || (m_Agents[size_t(handle)].flags & kCrowdInUse) == 0)
    {
        handle = -1;
        return;
    }
    CrowdAgent& agent = m_Agents[size_t(handle)];
    m_Traversals[size_t(handle)] = OffMeshLinkTraversal();
    for (size_t i = 0; i < m_MoveRequests.size(); ++i)
        if (m_MoveRequests[i] == handle)
        {
            // State 2 means this agent's search is the one in the queue. Left running, its result
            // would be for a slot that may by then hold a new agent.
            if (agent.targetState == 2)
            {
                m_PathQueue.Clear();
                m_PathRequest = 0;
                m_PathRequestAgent = -1;
            }
            m_MoveRequests.erase(m_MoveRequests.begin() + std::ptrdiff_t(i));
            break;
        }
    agent = CrowdAgent();
    agent.nextFree = m_FreeAgent;
    m_FreeAgent = handle;
    handle = -1;
}

// Null for a handle out of range or not in use. The pointer holds until agents are added, since
// growth can move the array.
const CrowdAgent* Crowd::GetAgent(int handle) const
{
    return handle >= 0 && size_t(handle) < m_Agents.size() && (m_Agents[size_t(handle)].flags & kCrowdInUse) ? &m_Agents[size_t(handle)]
                                                                                                             : nullptr;
}

const OffMeshLinkTraversal* Crowd::GetTraversal(int handle) const
{
    return GetAgent(handle) != nullptr ? &m_Traversals[size_t(handle)] : nullptr;
}

// Replaces the link's reference only during a traversal; with a ref of 0 there is none, and this
// cannot start one. The next Update lists the new ref as occupied.
void Crowd::SetTraversalRef(int handle, NavRef ref)
{
    if (GetAgent(handle) != nullptr && m_Traversals[size_t(handle)].ref != 0)
        m_Traversals[size_t(handle)].ref = ref;
}

void Crowd::UpdateAgentParameters(int handle, const CrowdAgentParams& params)
{
    if (GetAgent(handle) == nullptr)
        return;
    CrowdAgent& agent = m_Agents[size_t(handle)];
    agent.params = params;
    NavQueryFilter& filter = m_Filters[size_t(handle)];
    // Only a changed mask touches the path; other parameters are simply read by the next step.
    if (filter.areaMask != params.walkableMask)
    {
        filter.areaMask = params.walkableMask;
        // The kept ray cost was computed under the old filter.
        agent.cornerRayFound = false;
        // A stale corridor keeps being followed, but RequestPath no longer takes its shortcut for
        // the same target polygon, so the next request searches under the new mask.
        if (agent.cornerCount > 0 || agent.corridor.GetPathCount() > 1 || agent.corridor.IsPartial())
            agent.corridor.MarkStale(true);
        if (agent.targetState == 2)
            m_PathQueue.MarkStaleIfRunning(m_PathRequest);
    }
}

// At most 32 costs are read, and with a smaller count the remaining areas keep theirs. Current
// paths stay as they are; only the kept ray cost is dropped.
void Crowd::SetAgentAreaCosts(int handle, const float* costs, int count)
{
    if (GetAgent(handle) == nullptr)
        return;
    for (int i = 0; i < std::min(count, 32); ++i)
        m_Filters[size_t(handle)].areaCost[i] = costs[i];
    m_Agents[size_t(handle)].cornerRayFound = false;
}

// Decides how much work a new target needs. targetState is 1 while the request waits, 2 while its
// search runs and 0 otherwise. A waiting request keeps its place, a running search for the same
// polygon goes on, a search for another polygon is given up, and a fresh corridor already made for
// that polygon merely gets a new end point.
void Crowd::RequestPath(int index, NavRef poly, const Vector3f& point)
{
    CrowdAgent& agent = m_Agents[size_t(index)];
    if (agent.targetState == 1)
    {
        // Enough for a waiting request: UpdateMoveRequests looks the polygon up again from
        // targetPos when its turn comes.
        agent.targetRef = poly;
        return;
    }
    if (agent.targetState == 2)
    {
        if (poly == agent.targetRef)
            return;
        m_PathQueue.Clear();
        m_PathRequest = 0;
        m_PathRequestAgent = -1;
        // The running search belongs to the front entry, because requests are served from the
        // front and serving stops at the first one the queue does not accept. The agent is then
        // listed again at the back.
        if (!m_MoveRequests.empty())
            m_MoveRequests.erase(m_MoveRequests.begin());
    }
    else if (poly == agent.targetRef && !agent.corridor.IsStale())
    {
        // The end moves within the polygon the corridor was planned for, so no search is needed
        // and nothing is listed.
        agent.corridor.Retarget(poly, point);
        return;
    }
    m_MoveRequests.push_back(index);
    agent.targetRef = poly;
    agent.targetState = 1;
    agent.flags |= kCrowdPathPending;
    agent.targetNearest = point;
}

bool Crowd::RequestMoveTarget(int handle, const Vector3f& position)
{
    if (GetAgent(handle) == nullptr || m_Query == nullptr)
        return false;
    CrowdAgent& agent = m_Agents[size_t(handle)];
    // The destination is stored before it is known to be reachable, because replanning in Update
    // asks again with this very position.
    agent.targetPos = position;
    agent.flags |= kCrowdHasDestination;
    NavRef ref = 0;
    Vector3f nearest;
    m_Query->findNearestPoly(position, m_QueryExtents, m_Filters[size_t(handle)], &ref, &nearest);
    if (ref == 0)
    {
        // With no target polygon, a later request for the earlier one is not mistaken for a
        // retarget and searches again.
        agent.targetRef = 0;
        return false;
    }
    RequestPath(handle, ref, nearest);
    // An agent on a link keeps its state until UpdateOffMeshLinks brings it to the far end and
    // sets it moving.
    if (agent.state != kCrowdTraversing)
        agent.state = kCrowdMoving;
    return true;
}

// Moves the agent through its corridor, so it ends where the surface lets it go, which need not be
// the given position.
void Crowd::MoveAgent(int handle, const Vector3f& position)
{
    if (GetAgent(handle) == nullptr)
        return;
    CrowdAgent& agent = m_Agents[size_t(handle)];
    agent.corridor.MovePosition(position, *m_Query, m_Filters[size_t(handle)]);
    agent.npos = agent.corridor.GetPosition();
    if (m_Heights != nullptr)
        m_Heights->GetHeight(agent.npos);
    agent.remainingDistance = -1.0f;
}

// For an agent that is not idle only the position changes here, and the corridor follows in
// MoveAlongSurface. An idle one has no path to keep, so its corridor is moved at once and cut down
// to the polygon it ends in.
void Crowd::TeleportAgent(int handle, const Vector3f& position)
{
    if (GetAgent(handle) == nullptr)
        return;
    CrowdAgent& agent = m_Agents[size_t(handle)];
    agent.npos = position;
    agent.remainingDistance = -1.0f;
    if (agent.state == kCrowdIdle)
    {
        agent.corridor.MovePosition(position, *m_Query, m_Filters[size_t(handle)]);
        agent.corridor.Reset(agent.corridor.GetFirstPoly(), agent.corridor.GetPosition());
        agent.npos = agent.corridor.GetPosition();
        // The corners were found from the old place.
        agent.cornerCount = 0;
        agent.cornersFound = false;
    }
}

// Gives up the path but not the destination: the agent turns idle on polygon `first` (0 for none),
// and the replan flag makes Update request targetPos again. The desired velocity is zeroed while
// the actual one is left to slow down within the acceleration limit.
void Crowd::LoseAgent(CrowdAgent& agent, NavRef first)
{
    agent.corridor.Reset(first, agent.npos);
    agent.flags |= kCrowdReplan;
    agent.boundary.Reset();
    agent.cornerCount = 0;
    agent.cornersFound = false;
    agent.neighbourCount = 0;
    agent.flags &= ~uint32_t(kCrowdPathPending);
    // Without this, a request for the same polygon could just retarget the corridor that was given
    // up.
    agent.targetRef = 0;
    agent.state = kCrowdIdle;
    agent.remainingDistance = -1.0f;
    agent.dvel = Vector3f();
}

// Repairs corridors and flags agents that need a new path. It runs in jobs and therefore only sets
// kCrowdReplan; the request list and the path queue are shared, and Update handles them
// afterwards.
void Crowd::CheckPathValidity(int begin, int end, JobSlot& slot, float)
{
    NavMeshQuery& query = *slot.query;
    for (int k = begin; k < end; ++k)
    {
        CrowdAgent& agent = m_Agents[size_t(m_Active[size_t(k)])];
        const NavQueryFilter& filter = m_Filters[size_t(m_Active[size_t(k)])];
        if (agent.state == kCrowdTraversing)
            continue;
        CheckCorridor(agent, filter, query);
        // A destination with a broken or a stale partial path asks again.
        if (!(agent.flags & kCrowdHasDestination) || !(agent.params.flags & kCrowdAutoRepath))
            continue;
        // A partial path that has become stale is worth another search only once the agent stands
        // within its radius of that path's end; until then it keeps walking.
        if (!agent.corridor.IsValid())
            agent.flags |= kCrowdReplan;
        else if (agent.corridor.IsPartial() && agent.corridor.IsStale() && agent.cornerCount > 0 &&
                 (agent.cornerFlags[0] & kNavStraightPathEnd) &&
                 NavDistSqr2D(agent.npos, agent.cornerVerts[0]) <= agent.params.radius * agent.params.radius)
            agent.flags |= kCrowdReplan;
    }
}

// Mends a corridor whose polygons are gone or no longer allowed, with a short search around the
// gap instead of a full request. When that fails close to the agent, LoseAgent takes over.
void Crowd::CheckCorridor(CrowdAgent& agent, const NavQueryFilter& filter, NavMeshQuery& query)
{
    NavRef first = agent.corridor.GetFirstPoly();
    bool foundFirst = false;
    // The agent's own polygon is unusable, so the nearest allowed one takes its place and the
    // agent is moved onto it. With none in reach the agent is lost.
    if (!query.passes(first, filter))
    {
        NavRef ref = 0;
        Vector3f nearest;
        query.findNearestPoly(agent.npos, m_QueryExtents, filter, &ref, &nearest);
        if (ref == 0)
        {
            LoseAgent(agent, 0);
            return;
        }
        agent.npos = nearest;
        first = ref;
        foundFirst = true;
    }
    const NavRef* path = agent.corridor.GetPath();
    const int n = agent.corridor.GetPathCount();
    int failing = -1;
    // Only the 8 polygons ahead are tested, which bounds the cost per step; a break farther on is
    // found as the agent comes nearer.
    for (int i = 0; i < std::min(n, 8); ++i)
        if (!query.passes(path[i], filter))
        {
            failing = i;
            break;
        }
    if (failing < 0 && !foundFirst)
        return;
    if (failing < 0)
    {
        // The path itself passes but the agent was put on another polygon, so the corridor
        // restarts there and a new path is asked for.
        agent.corridor.Reset(first, agent.npos);
        agent.flags |= kCrowdReplan;
        return;
    }
    const int i = failing;
    int resume = -1;
    NavRef resumeRef = 0;
    // Up to 20 polygons after the gap are tried as the place to rejoin. With a gap at 3 and 50
    // polygons, those are 4 to 23.
    const int window = std::min(i + 21, n);
    for (int k = i + 1; k < window; ++k)
        if (query.passes(path[k], filter))
        {
            resume = k;
            resumeRef = path[k];
            break;
        }
    // The whole rest of the path was tried and none passes: the polygon now nearest to the target
    // becomes the end, and nothing of the old path follows it.
    if (resume < 0 && window == n)
    {
        Vector3f nearest;
        query.findNearestPoly(agent.corridor.GetTarget(), m_QueryExtents, filter, &resumeRef, &nearest);
        if (resumeRef != 0)
            resume = n - 1;
    }
    // No place to rejoin. A gap at the first or second polygon blocks the agent now; one farther
    // ahead is left alone and tried again in later steps.
    if (resume < 0)
    {
        if (i < 2)
            LoseAgent(agent, foundFirst ? first : 0);
        return;
    }
    // The search starts at the last good polygon before the gap, or at the agent's own when the
    // gap is right there.
    const NavRef startRef = i >= 2 ? path[i - 1] : first;
    Vector3f startPoint = agent.npos;
    if (i >= 2)
        query.closestPointOnPoly(startRef, agent.npos, startPoint);
    query.initSlicedFindPath(startRef, resumeRef, startPoint, agent.corridor.GetTarget(), filter);
    // The sliced search is run in one go here, with 128 iterations at most, which is enough for a
    // detour and keeps the step short. A result that does not reach the polygon to rejoin counts
    // as a failure.
    query.updateSlicedFindPath(128, nullptr);
    int count = 0;
    const NavStatusCode finalized = query.finalizeSlicedFindPath(&count);
    NavRef replanned[128];
    if (NavStatusFailed(finalized) || (finalized & kNavPartialResult) || NavStatusFailed(query.getSlicedPath(replanned, &count, 128)))
    {
        LoseAgent(agent, foundFirst ? first : 0);
        return;
    }
    // Joins the part before the gap, the detour and the rest. For a path A B C D E with C failing
    // and D good, the search from B gives B X D, and the result is A B X D E. The list is a
    // separate copy, as `path` points into the corridor that SetCorridor replaces.
    std::vector<NavRef> merged;
    if (i < 2)
        merged.push_back(foundFirst ? first : path[0]);
    else
        merged.insert(merged.end(), path, path + i);
    // The detour's first polygon is the one it started from, which is already in the list.
    merged.insert(merged.end(), replanned + 1, replanned + count);
    if (resume + 1 < n)
        merged.insert(merged.end(), path + resume + 1, path + n);
    const NavRef oldLast = agent.corridor.GetLastPoly();
    agent.corridor.SetCorridor(agent.corridor.GetTarget(), query, merged.data(), int(merged.size()), agent.corridor.IsPartial());
    // The end was moved to another polygon and is close, so a regular request looks for the true
    // target again.
    if (merged.size() <= 7 && (agent.params.flags & kCrowdAutoRepath) && agent.corridor.GetLastPoly() != oldLast)
        agent.flags |= kCrowdReplan;
}

// Takes out the entry at `at`. The following entry moves into its place, so a caller that loops
// must not advance after this.
void Crowd::RemoveMoveRequest(size_t at)
{
    CrowdAgent& agent = m_Agents[size_t(m_MoveRequests[at])];
    agent.flags &= ~uint32_t(kCrowdPathPending);
    // Only the request in flight is the queue's: another agent's leaving must not end it.
    if (m_MoveRequests[at] == m_PathRequestAgent)
    {
        m_PathQueue.Clear();
        m_PathRequest = 0;
        m_PathRequestAgent = -1;
    }
    m_MoveRequests.erase(m_MoveRequests.begin() + std::ptrdiff_t(at));
}

// Serves requests from the front until the iteration budget or the list is used up. An entry goes
// from waiting (1) to searching (2) to removed, and can do all of that in one call when the budget
// allows. `at` advances only past a search that is still running.
void Crowd::UpdateMoveRequests()
{
    int budget = m_IterationsPerFrame;
    for (size_t at = 0; at < m_MoveRequests.size() && budget > 0;)
    {
        CrowdAgent& agent = m_Agents[size_t(m_MoveRequests[at])];
        const NavQueryFilter& filter = m_Filters[size_t(m_MoveRequests[at])];
        // LoseAgent clears the pending flag without touching this list; such entries are dropped
        // here.
        if (!(agent.flags & kCrowdInUse) || !(agent.flags & kCrowdPathPending))
        {
            agent.targetState = 0;
            RemoveMoveRequest(at);
            continue;
        }
        if (agent.targetState == 1)
        {
            Vector3f nearest;
            // The polygon is looked up anew, since the mesh may have changed while the request
            // waited.
            m_Query->findNearestPoly(agent.targetPos, m_QueryExtents, filter, &agent.targetRef, &nearest);
            if (agent.targetRef == 0)
            {
                agent.targetState = 0;
                RemoveMoveRequest(at);
                continue;
            }
            agent.targetNearest = nearest;
            const NavRef first = agent.corridor.GetFirstPoly();
            if (first == 0)
            {
                agent.targetState = 0;
                RemoveMoveRequest(at);
                continue;
            }
            const uint32_t id = m_PathQueue.Request(first, agent.targetRef, agent.corridor.GetPosition(), nearest, filter);
            // The queue is busy with an earlier request: this one waits its turn instead of being lost.
            if (id == 0)
                break;
            m_PathRequest = id;
            m_PathRequestAgent = m_MoveRequests[at];
            agent.targetState = 2;
            // The old path is dropped and the agent stays on its current polygon. The search
            // starts from that polygon, so its result can be joined to the corridor below.
            agent.corridor.Reset(first, agent.corridor.GetPosition());
        }
        if (agent.targetState == 2)
        {
            budget -= m_PathQueue.Update(budget);
            const NavStatusCode status = m_PathQueue.GetRequestStatus(m_PathRequest);
            if (NavStatusFailed(status))
            {
                // Tiles carved while the search ran leave it holding polygons that are gone: it is
                // asked again, searching anew rather than retargeting the dead corridor, a few times.
                if (agent.pathRetries < kCrowdPathRetries && (agent.flags & kCrowdHasDestination))
                {
                    ++agent.pathRetries;
                    agent.flags |= kCrowdReplan;
                    agent.targetRef = 0;
                }
                agent.corridor.SetValid(false);
                agent.targetState = 0;
                RemoveMoveRequest(at);
                continue;
            }
            if (NavStatusSucceeded(status))
            {
                agent.pathRetries = 0;
                const int count = m_PathQueue.GetPathCount(m_PathRequest);
                // The count is rounded up to a multiple of 32 and 32 more are added: 40 polygons
                // give a buffer of 96.
                std::vector<NavRef> path(size_t((count + 31) / 32 * 32 + 32));
                int n = 0;
                Vector3f end;
                uint32_t version = 0;
                m_PathQueue.GetPathResult(m_PathRequest, path.data(), int(path.size()), n, end, version);
                agent.corridor.SetMeshVersion(version);
                // The path joins only where the corridor ends. If the agent was pushed from A to B
                // while waiting, the corridor may be B A, and a path A C gives B A C; the
                // corridor's last polygon is left out below so that A is not doubled.
                if (n > 0 && path[0] == agent.corridor.GetLastPoly())
                {
                    std::vector<NavRef> merged(agent.corridor.GetPath(), agent.corridor.GetPath() + agent.corridor.GetPathCount() - 1);
                    merged.insert(merged.end(), path.begin(), path.begin() + n);
                    const bool reaches = merged.back() == agent.targetRef;
                    Vector3f target = end;
                    bool ok = true;
                    // A path that ends short of the target gets its end point moved onto its last
                    // polygon, and the corridor is marked partial.
                    if (!reaches)
                        ok = !NavStatusFailed(m_Query->closestPointOnPoly(merged.back(), end, target));
                    if (ok)
                        agent.corridor.SetCorridor(target, *m_Query, merged.data(), int(merged.size()), !reaches);
                    agent.corridor.SetMeshVersion(version);
                }
                else
                    agent.flags |= kCrowdReplan; // pushed off its polygon while it waited: the path no longer joins, ask again
                agent.targetState = 0;
                RemoveMoveRequest(at);
                continue;
            }
        }
        // The search needs more iterations and continues in the next step from where it stopped.
        ++at;
    }
}

// Improves the route of at most one agent per step, the one waiting longest beyond half a second,
// so the cost does not grow with the crowd. Corridors of 2 polygons or fewer are skipped and
// gather no time.
void Crowd::UpdateTopology(float dt)
{
    int best = -1;
    for (int index : m_Active)
    {
        CrowdAgent& agent = m_Agents[size_t(index)];
        if (agent.state != kCrowdMoving || agent.corridor.GetPathCount() <= 2)
            continue;
        agent.topologyTime += dt;
        if (agent.topologyTime > 0.5f && (best < 0 || agent.topologyTime > m_Agents[size_t(best)].topologyTime))
            best = index;
    }
    if (best < 0)
        return;
    m_Agents[size_t(best)].corridor.OptimizePathTopology(*m_Query, m_Filters[size_t(best)]);
    m_Agents[size_t(best)].topologyTime = 0.0f;
}

// Enters each agent and obstacle with the area it may cover within m_PredictionTime. Agents come
// first under their position in m_Active, obstacles follow after them, and the other steps tell
// the two apart by comparing an item with m_Active.size().
void Crowd::RebuildGrid()
{
    const int na = std::min<int>(int(m_Active.size()), 65535);
    // Item numbers have 16 bits, so agents are entered first and obstacles get what is left: 65000
    // agents leave room for 535. If agents alone exceed the limit no obstacle is entered, so the
    // offset between the two ranges still holds.
    const int no = std::min<int>(int(m_ActiveObstacles.size()), 65535 - na);
    if (na + no == 0)
    {
        m_Grid.Clear(1.0f, 1.0f);
        return;
    }
    float width = 0.0f, depth = 0.0f;
    for (int k = 0; k < na; ++k)
    {
        const CrowdAgent& agent = m_Agents[size_t(m_Active[size_t(k)])];
        // Sums the swept widths for an average cell size. A radius of 0.5 with an x velocity of 2
        // and a prediction time of 1 adds 1 + 2 = 3.
        width += 2.0f * agent.params.radius + m_PredictionTime * std::fabs(agent.vel.x);
        depth += 2.0f * agent.params.radius + m_PredictionTime * std::fabs(agent.vel.z);
    }
    for (int k = 0; k < no; ++k)
    {
        const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[size_t(k)])];
        width += 2.0f * o.boundsExtents.x + m_PredictionTime * std::fabs(o.velocity.x);
        depth += 2.0f * o.boundsExtents.z + m_PredictionTime * std::fabs(o.velocity.z);
    }
    // Cells are as large as an average item, so most lookups touch few of them; the minimum of 1
    // avoids tiny cells for small, slow crowds.
    m_Grid.Clear(std::max(1.0f, width / float(na + no)), std::max(1.0f, depth / float(na + no)));
    for (int k = 0; k < na; ++k)
    {
        const CrowdAgent& agent = m_Agents[size_t(m_Active[size_t(k)])];
        const Vector3f a = agent.npos, b = agent.npos + agent.vel * m_PredictionTime;
        const float r = agent.params.radius;
        // Minimum and maximum of both ends are taken because the velocity can point either way.
        m_Grid.AddItem(uint16_t(k), std::min(a.x, b.x) - r, std::min(a.z, b.z) - r, std::max(a.x, b.x) + r, std::max(a.z, b.z) + r);
    }
    for (int k = 0; k < no; ++k)
    {
        const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[size_t(k)])];
        const Vector3f a = o.position, b = o.position + o.velocity * m_PredictionTime;
        const Vector3f& e = o.boundsExtents;
        m_Grid.AddItem(uint16_t(na + k), std::min(a.x, b.x) - e.x, std::min(a.z, b.z) - e.z, std::max(a.x, b.x) + e.x,
                       std::max(a.z, b.z) + e.z);
    }
}

// Collects for each avoiding agent the 8 others it could meet soonest, and the walls around it.
// The list serves separation, avoidance and collision handling later in the same step.
void Crowd::FindNeighbours(int begin, int end, JobSlot& slot, float)
{
    for (int k = begin; k < end; ++k)
    {
        CrowdAgent& agent = m_Agents[size_t(m_Active[size_t(k)])];
        // Cleared before the early exit, so that agents which do not look for neighbours keep none
        // from an earlier step.
        agent.neighbourCount = 0;
        if (agent.state == kCrowdTraversing || !(agent.params.flags & kCrowdAvoid))
            continue;
        const float reach = agent.params.radius + agent.params.maxSpeed * m_PredictionTime;
        uint16_t items[64];
        const int n =
            m_Grid.QueryItems(agent.npos.x - reach, agent.npos.z - reach, agent.npos.x + reach, agent.npos.z + reach, items, 64, slot.grid);
        // This is the desired velocity of the previous step, as steering runs after this phase.
        const float dvelLength = CrowdHorizontalLength(agent.dvel);
        // Kept sorted by time, the 8 soonest.
        auto keep = [&agent](uint16_t item, float time)
        {
            int at = agent.neighbourCount;
            // Strictly greater, so of two equal times the one found first stays in front.
            while (at > 0 && agent.neighbours[at - 1].time > time)
                --at;
            if (at >= CrowdAgent::kMaxNeighbours)
                return;
            // With 8 kept, the shift starts at the last slot and the latest one drops out; with 3
            // kept and a new one at 1, entries 2 and 1 move to 3 and 2.
            const int last = std::min(agent.neighbourCount, CrowdAgent::kMaxNeighbours - 1);
            for (int m = last; m > at; --m)
                agent.neighbours[m] = agent.neighbours[m - 1];
            agent.neighbours[at] = {item, time};
            agent.neighbourCount = std::min(agent.neighbourCount + 1, CrowdAgent::kMaxNeighbours);
        };
        auto consider = [&](uint16_t item)
        {
            if (item == k || item >= m_Active.size() + m_ActiveObstacles.size())
                return;
            Vector3f position;
            float radius, bottom, top, speed;
            if (item < m_Active.size())
            {
                const AgentSnapshot& other = m_Snapshot[item];
                // Agents with a smaller priority value are ignored; they are the ones that have to
                // give way.
                if (other.priority < agent.params.priority)
                    return;
                position = other.npos;
                speed = other.speed;
                radius = other.radius;
                bottom = position.y;
                top = position.y + other.height;
            }
            else
            {
                const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[item - m_Active.size()])];
                position = o.position;
                speed = CrowdHorizontalLength(o.velocity);
                // Half the diagonal of the obstacle's bounds, a circle that covers it at any
                // angle: extents of 3 and 4 give 5.
                radius = std::sqrt(o.boundsExtents.x * o.boundsExtents.x + o.boundsExtents.z * o.boundsExtents.z);
                bottom = o.position.y - o.boundsExtents.y;
                top = o.position.y + o.boundsExtents.y;
            }
            // Others entirely above or below, such as on another floor, cannot be met.
            if (top < agent.npos.y || bottom > agent.npos.y + agent.params.height)
                return;
            const Vector3f d(position.x - agent.npos.x, 0.0f, position.z - agent.npos.z);
            // Skips what lies behind the agent's desired direction by more than both radii. Below
            // 0.01 the direction means nothing, so no one is skipped.
            if (dvelLength > 0.01f && (d.x * agent.dvel.x + d.z * agent.dvel.z) / dvelLength < -(agent.params.radius + radius))
                return;
            // The soonest they could touch if they headed straight for each other, this agent at
            // its full speed. Overlapping ones get a negative time and so come first in the list.
            const float time = (CrowdHorizontalLength(d) - radius - agent.params.radius) / (agent.params.maxSpeed + speed);
            if (time > m_PredictionTime)
                return;
            keep(item, time);
        };
        int i = 0;
#if defined(__SSE2__)
        // Four other agents at a time, each lane through the tests of
        // `consider` in its operations: the same times to the bit, kept in
        // item order. A four with the agent itself or an obstacle goes one by one.
        const __m128 nx = _mm_set1_ps(agent.npos.x), ny = _mm_set1_ps(agent.npos.y), nz = _mm_set1_ps(agent.npos.z);
        const __m128 ceiling = _mm_set1_ps(agent.npos.y + agent.params.height);
        const __m128 dvx = _mm_set1_ps(agent.dvel.x), dvz = _mm_set1_ps(agent.dvel.z), dvl = _mm_set1_ps(dvelLength);
        const __m128 ownRadius = _mm_set1_ps(agent.params.radius), ownSpeed = _mm_set1_ps(agent.params.maxSpeed);
        const __m128 horizon = _mm_set1_ps(m_PredictionTime), signBit = _mm_set1_ps(-0.0f);
        const bool ahead = dvelLength > 0.01f;
        const int agents = int(m_Active.size());
        for (; i + 4 <= n; i += 4)
        {
            bool others = true;
            for (int j = 0; j < 4; ++j)
                others = others && items[i + j] != k && items[i + j] < agents;
            if (!others)
            {
                for (int j = 0; j < 4; ++j)
                    consider(items[i + j]);
                continue;
            }
            const AgentSnapshot* o[4] = {&m_Snapshot[items[i]], &m_Snapshot[items[i + 1]], &m_Snapshot[items[i + 2]],
                                         &m_Snapshot[items[i + 3]]};
            // _mm_set_ps takes the highest lane first, hence the reversed order: o[0] lands in
            // lane 0 and bit j of the mask belongs to o[j].
            const __m128 py = _mm_set_ps(o[3]->npos.y, o[2]->npos.y, o[1]->npos.y, o[0]->npos.y);
            const __m128 radius = _mm_set_ps(o[3]->radius, o[2]->radius, o[1]->radius, o[0]->radius);
            const __m128 top = _mm_add_ps(py, _mm_set_ps(o[3]->height, o[2]->height, o[1]->height, o[0]->height));
            // The negated comparisons let a lane with a NaN pass, just as the early returns in
            // `consider` would not be taken for it.
            __m128 pass = _mm_and_ps(_mm_cmpnlt_ps(top, ny), _mm_cmpngt_ps(py, ceiling));
            const __m128 dx = _mm_sub_ps(_mm_set_ps(o[3]->npos.x, o[2]->npos.x, o[1]->npos.x, o[0]->npos.x), nx);
            const __m128 dz = _mm_sub_ps(_mm_set_ps(o[3]->npos.z, o[2]->npos.z, o[1]->npos.z, o[0]->npos.z), nz);
            if (ahead)
            {
                const __m128 along = _mm_div_ps(_mm_add_ps(_mm_mul_ps(dx, dvx), _mm_mul_ps(dz, dvz)), dvl);
                // Flipping the sign bit negates the sum of the radii.
                pass = _mm_and_ps(pass, _mm_cmpnlt_ps(along, _mm_xor_ps(signBit, _mm_add_ps(ownRadius, radius))));
            }
            const __m128 speed = _mm_set_ps(o[3]->speed, o[2]->speed, o[1]->speed, o[0]->speed);
            const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)));
            const __m128 time = _mm_div_ps(_mm_sub_ps(_mm_sub_ps(length, radius), ownRadius), _mm_add_ps(ownSpeed, speed));
            pass = _mm_and_ps(pass, _mm_cmpngt_ps(time, horizon));
            // With 8 kept, a time not below the last one's cannot enter.
            if (agent.neighbourCount == CrowdAgent::kMaxNeighbours)
                pass = _mm_and_ps(pass, _mm_cmplt_ps(time, _mm_set1_ps(agent.neighbours[CrowdAgent::kMaxNeighbours - 1].time)));
            const int mask = _mm_movemask_ps(pass);
            if (mask == 0)
                continue;
            alignas(16) float times[4];
            _mm_store_ps(times, time);
            // Priority is tested per lane here, and `keep` checks the times once more, because an
            // insertion from the same four can change the last kept time.
            for (int j = 0; j < 4; ++j)
                if (((mask >> j) & 1) != 0 && o[j]->priority >= agent.params.priority)
                    keep(items[i + j], times[j]);
        }
#endif
        // Takes the remaining one to three items, or all of them where SSE2 is not available.
        for (; i < n; ++i)
            consider(items[i]);
        // Walls nearby.
        const int count = agent.corridor.GetPathCount();
        // Walls do not matter when the path lies in one polygon or when the next corner is its end
        // or a link; avoiding them there could keep the agent from arriving.
        if (count == 0 || agent.corridor.GetFirstPoly() == agent.corridor.GetLastPoly() ||
            (agent.cornerCount > 0 && (agent.cornerFlags[0] & (kNavStraightPathEnd | kNavStraightPathOffMesh))))
        {
            agent.boundary.Reset();
            continue;
        }
        const float range = agent.params.radius + m_PredictionTime * Magnitude(agent.vel);
        // The segments are kept until the agent has moved a quarter of the range: with a range of
        // 4 it collects them again after 1.
        if (NavDistSqr2D(agent.boundary.GetCenter(), agent.npos) >= (range * 0.25f) * (range * 0.25f) ||
            agent.boundary.GetCenter().x == FLT_MAX)
            agent.boundary.Update(agent.corridor.GetFirstPoly(), agent.npos, range, *slot.query, m_Filters[size_t(m_Active[size_t(k)])]);
    }
}

// Used by steering and again after the move. It keeps the corners in the agent and derives the
// remaining distance from them.
void Crowd::FindCornersOf(CrowdAgent& agent, NavMeshQuery& query)
{
    // Found once for both steps that ask (and again only after a change):
    // the same corridor on the same mesh gives the same corners.
    if (!agent.cornersFound || agent.cornerRevision != agent.corridor.GetRevision() || agent.cornerMeshChanges != m_Mesh->getChangeCount())
    {
        NavStatusCode status = 0;
        agent.cornerCount =
            agent.corridor.FindCorners(agent.cornerVerts, agent.cornerFlags, agent.cornerRefs, CrowdAgent::kMaxCorners, query, &status);
        agent.cornersPartial = (status & kNavPartialResult) != 0;
        agent.cornerRevision = agent.corridor.GetRevision();
        agent.cornerMeshChanges = m_Mesh->getChangeCount();
        agent.cornersFound = true;
    }
    if (agent.cornerCount > 0 && (agent.cornerFlags[agent.cornerCount - 1] & kNavStraightPathEnd))
    {
        // Summed on every call, since the agent moves while its corners stand. It is exact only
        // when the last corner is the path's end; if the path goes on beyond the corners found,
        // the distance is infinite.
        float length = 0.0f;
        Vector3f at = agent.npos;
        for (int i = 0; i < agent.cornerCount; ++i)
        {
            length += Magnitude(agent.cornerVerts[i] - at);
            at = agent.cornerVerts[i];
        }
        agent.remainingDistance = length;
    }
    else if (agent.cornerCount == 0 && agent.corridor.GetPathCount() == 1)
        agent.remainingDistance = Magnitude(agent.corridor.GetTarget() - agent.npos);
    else
        agent.remainingDistance = std::numeric_limits<float>::infinity();
    // The path breaks off before its first bend, so the corridor is declared invalid; with a
    // destination and automatic repathing, CheckPathValidity then flags it for a new search.
    if (agent.cornerCount == 1 && agent.cornersPartial)
        agent.corridor.SetValid(false);
}

// The cost of going straight from the first corner to the second; the agent needs at least two
// corners. SteerAgents compares it with a direct route.
float Crowd::CornerRayCost(CrowdAgent& agent, const NavQueryFilter& filter, const NavMeshQuery& query) const
{
    // Both corners stand for many frames while the agent walks toward the first.
    const NavRef start = agent.cornerRefs[0] != 0 ? agent.cornerRefs[0] : agent.corridor.GetFirstPoly();
    // Corners are compared by their bytes, so the smallest difference casts again. A change of
    // mask or area costs shows in none of these tests, which is why the setters clear
    // cornerRayFound.
    if (!agent.cornerRayFound || agent.cornerRayStart != start || agent.cornerRayMeshChanges != m_Mesh->getChangeCount() ||
        std::memcmp(&agent.cornerRayFrom, &agent.cornerVerts[0], sizeof(Vector3f)) != 0 ||
        std::memcmp(&agent.cornerRayTo, &agent.cornerVerts[1], sizeof(Vector3f)) != 0)
    {
        NavRaycastHit hit;
        query.raycast(start, agent.cornerVerts[0], agent.cornerVerts[1], filter, hit, nullptr, nullptr, 0);
        agent.cornerRayFrom = agent.cornerVerts[0];
        agent.cornerRayTo = agent.cornerVerts[1];
        agent.cornerRayStart = start;
        agent.cornerRayCost = hit.pathCost;
        agent.cornerRayMeshChanges = m_Mesh->getChangeCount();
        agent.cornerRayFound = true;
    }
    return agent.cornerRayCost;
}

// Turns each agent's corners into a desired velocity, first trying to shorten the corridor, then
// braking near the end and adding separation from the neighbours.
void Crowd::SteerAgents(int begin, int end, JobSlot& slot, float dt)
{
    NavMeshQuery& query = *slot.query;
    for (int k = begin; k < end; ++k)
    {
        const int index = m_Active[size_t(k)];
        CrowdAgent& agent = m_Agents[size_t(index)];
        const NavQueryFilter& filter = m_Filters[size_t(index)];
        if (agent.state == kCrowdMoving)
        {
            FindCornersOf(agent, query);
            const Vector3f& position = agent.corridor.GetPosition();
            // A partial search made the corridor invalid: it is planned anew,
            // not shortened toward a corner it may not reach.
            if (agent.cornerCount == 1 && !agent.cornersPartial && NavDistSqr2D(position, agent.cornerVerts[0]) >= 1e-4f)
                agent.corridor.OptimizePathVisibility(agent.cornerVerts[0], query, filter);
            else if (agent.cornerCount >= 2 && NavDistSqr2D(position, agent.cornerVerts[0]) >= 1e-4f)
            {
                // The ray toward the second corner is the one the shortcut
                // would cast again: cast once, with the polygons it visits.
                NavRaycastHit toSecond, toFirst;
                NavRef visited[32];
                int nvisited = 0;
                query.raycast(agent.corridor.GetFirstPoly(), position, agent.cornerVerts[1], filter, toSecond, visited, &nvisited, 32);
                const float c2 = toSecond.pathCost;
                if (c2 >= 1.0f)
                {
                    query.raycast(agent.corridor.GetFirstPoly(), position, agent.cornerVerts[0], filter, toFirst, nullptr, nullptr, 0);
                    const float c1 = toFirst.pathCost;
                    // The corner is skipped only when going direct is cheaper: with 4 to the first
                    // corner and 3 on to the second, a direct cost of 5 beats 7 and the visited
                    // polygons enter the corridor.
                    if (c2 < c1 + CornerRayCost(agent, filter, query))
                        agent.corridor.ApplyVisibility(toSecond, visited, nvisited);
                }
            }
        }
        agent.flags &= ~uint32_t(kCrowdBrakeOverride);
        // Idle, waiting and traversing agents want no velocity of their own. The brake flag was
        // cleared before this, as it counts for one step only.
        if (agent.state != kCrowdMoving)
        {
            agent.desiredSpeed = 0.0f;
            agent.dvel = Vector3f();
            continue;
        }
        Vector3f direction;
        if (agent.cornerCount > 0)
            direction = CrowdHorizontalUnit(agent.npos, agent.cornerVerts[0]);
        else if (agent.corridor.GetPathCount() > 0)
            direction = CrowdHorizontalUnit(agent.npos, agent.corridor.GetTarget());
        float speed = agent.params.maxSpeed;
        // Within the stopping distance the agent wants to stand. With an infinite remaining
        // distance, where the end is not yet in sight, this does not happen.
        if (agent.remainingDistance < agent.params.stoppingDistance && (agent.cornerCount > 0 || agent.corridor.GetPathCount() > 1))
            speed = 0.0f;
        if (agent.params.flags & kCrowdBrake)
        {
            bool hasEnd = true;
            Vector3f end;
            if (agent.cornerCount == 0)
                end = agent.corridor.GetTarget();
            else if (agent.cornerFlags[agent.cornerCount - 1] & kNavStraightPathEnd)
                end = agent.cornerVerts[agent.cornerCount - 1];
            else
                hasEnd = false;
            // D is the distance to the path's end, g the length of the braking zone and h the part
            // of that zone still ahead. With no end in sight h equals g, and neither branch below
            // is taken.
            const float D = hasEnd ? std::sqrt(NavDistSqr2D(agent.npos, end)) : 0.0f;
            const float g = 2.0f * agent.params.radius;
            const float h = hasEnd ? std::min(g, D) : g;
            const float s = Magnitude(agent.vel), u = dt * s;
            // The end would be reached or passed within this step, so the agent is put on it and
            // stopped. With a radius of 0.5, D = 0.05, speed 4 and dt 0.02, it would travel 0.08,
            // more than is left. The second part covers steps longer than the whole braking zone.
            if ((h < u + 1e-4f && h < g) || (g < u && hasEnd && D < u))
            {
                speed = 0.0f;
                agent.corridor.SnapToTarget();
                agent.npos = agent.corridor.GetTarget();
                agent.vel = Vector3f();
                agent.boundary.Reset();
                agent.flags |= kCrowdBrakeOverride;
            }
            else if (h < g && h * agent.params.maxSpeed < g * s)
            {
                // Slows at the constant rate s * s / (2 * h) that brings the agent to rest after
                // h. With h 0.5, s 4 and dt 0.02 the speed drops to 3.68. The condition above
                // holds when s exceeds maxSpeed * h / g.
                speed = s - dt * s * s / (2.0f * h);
                agent.boundary.Reset();
                agent.flags |= kCrowdBrakeOverride;
            }
        }
        agent.desiredSpeed = speed;
        agent.dvel = direction * speed;
        // Separation from the neighbours.
        Vector3f push;
        float count = 0.0f;
        const float reach = 2.5f * agent.params.radius;
        for (int n = 0; n < agent.neighbourCount; ++n)
        {
            if (agent.neighbours[n].item >= m_Active.size())
                continue; // obstacles are not separated from
            const AgentSnapshot& other = m_Snapshot[agent.neighbours[n].item];
            const Vector3f& otherPos = other.npos;
            const Vector3f d(agent.npos.x - otherPos.x, 0.0f, agent.npos.z - otherPos.z);
            const float d2 = d.x * d.x + d.z * d.z;
            // Closer than this no direction can be told, and the division below would blow up;
            // ResolveCollisions parts such agents.
            if (d2 < 1e-5f || d2 > reach * reach)
                continue;
            const float distance = std::sqrt(d2);
            // Equal priority counts once, an agent with a larger value twice, and a smaller one
            // not at all.
            const float f = other.priority == agent.params.priority ? 1.0f : (other.priority > agent.params.priority ? 2.0f : 0.0f);
            // The push fades with the square of the distance. At half the reach and equal priority
            // it is (1 - 0.25) * 0.7 = 0.525 long, as the division by distance cancels the length
            // of d.
            const float w = (1.0f - (distance / reach) * (distance / reach)) * 0.7f * f / distance;
            push = push + d * w;
            count += 1.0f;
        }
        if (count > 1e-4f)
        {
            agent.dvel = agent.dvel + push / count;
            const float d2 = SqrMagnitude(agent.dvel);
            // The factor is the square of the ratio, so the result is shorter than `speed`: at
            // speed 2 a length of 2.5 is scaled by 0.64 to 1.6. With a speed of 0 the push
            // vanishes, and a stopping agent is not shoved on.
            if (d2 > speed * speed && d2 > 0.0f)
                agent.dvel = agent.dvel * (speed * speed / d2);
        }
    }
}

// Picks the velocity that avoids neighbours and walls, then moves the agent. Others' positions and
// velocities come from the snapshot taken after steering, because this phase changes the live
// ones.
void Crowd::AvoidAndIntegrate(int begin, int end, JobSlot& slot, float dt)
{
    ObstacleAvoidanceQuery& avoidance = slot.avoidance;
    for (int k = begin; k < end; ++k)
    {
        CrowdAgent& agent = m_Agents[size_t(m_Active[size_t(k)])];
        // Remembered for traversing agents too, as MeasureVelocities turns it into the distance
        // covered in this step.
        agent.previous = agent.npos;
        if (agent.state == kCrowdTraversing)
            continue;
        if (agent.params.flags & kCrowdAvoid)
        {
            avoidance.Reset(agent.npos, agent.params.radius, agent.params.height);
            for (int n = 0; n < agent.neighbourCount; ++n)
            {
                if (agent.neighbours[n].item >= m_Active.size())
                {
                    const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[agent.neighbours[n].item - m_Active.size()])];
                    if (o.kind == 2)
                        avoidance.AddBox(o.position, o.halfExtents, o.axes, o.velocity);
                    else
                        avoidance.AddCapsule(o.position, o.halfExtents, o.axes[1], o.velocity);
                    continue;
                }
                const AgentSnapshot& seen = m_Snapshot[agent.neighbours[n].item];
                // The live agent is read only for its neighbour list, which this phase does not
                // write.
                const CrowdAgent& other = m_Agents[size_t(m_Active[agent.neighbours[n].item])];
                // How much of the avoiding this agent takes on: half between equals, all of it
                // toward one with a larger priority value.
                float weight = seen.priority == agent.params.priority ? 0.5f : (seen.priority > agent.params.priority ? 1.0f : 0.0f);
                bool listed = false;
                for (int m = 0; m < other.neighbourCount; ++m)
                    listed = listed || other.neighbours[m].item == uint16_t(k);
                // The other does not have this agent among its neighbours and will not give way,
                // so this one does all of it.
                if (!listed)
                    weight = 1.0f;
                avoidance.AddCircle(seen.npos, seen.vel, seen.radius, weight);
            }
            for (int s = 0; s < agent.boundary.GetSegmentCount(); ++s)
                avoidance.AddWall(agent.boundary.GetSegment(s).start, agent.boundary.GetSegment(s).end);
            agent.nvel = avoidance.SampleVelocityAdaptive(agent.vel, agent.dvel, m_Avoidance[agent.params.avoidanceType % 5],
                                                          agent.desiredSpeed, m_PredictionTime);
        }
        else
            agent.nvel = agent.dvel;
        // Moves with the velocity of the previous step; the one chosen above starts to count in
        // the next.
        agent.npos = agent.npos + agent.vel * dt;
        const float maxDelta = dt * agent.params.maxAcceleration;
        if (agent.flags & kCrowdBrakeOverride)
        {
            // When braking, slowing down ignores the acceleration limit, as the agent would
            // otherwise overshoot its target; speeding up still obeys it.
            agent.vel = Magnitude(agent.dvel) > Magnitude(agent.vel) ? CrowdApproach(agent.vel, agent.dvel, maxDelta) : agent.dvel;
            agent.nvel = agent.dvel = agent.vel;
        }
        else
            agent.vel = CrowdApproach(agent.vel, agent.nvel, maxDelta);
    }
}

// Pushes overlapping agents apart in 4 rounds. Each round first computes all displacements from
// the same positions and then applies them, so the order of agents has no effect. It reads live
// positions, which change between rounds, and hence runs on one thread.
void Crowd::ResolveCollisions()
{
    for (int iteration = 0; iteration < 4; ++iteration)
    {
        for (size_t k = 0; k < m_Active.size(); ++k)
        {
            CrowdAgent& agent = m_Agents[size_t(m_Active[k])];
            agent.disp = Vector3f();
            if (agent.state == kCrowdTraversing)
                continue;
            float contributions = 0.0f;
            for (int n = 0; n < agent.neighbourCount; ++n)
            {
                if (agent.neighbours[n].item >= m_Active.size())
                {
                    const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[agent.neighbours[n].item - m_Active.size()])];
                    float depth = 0.0f;
                    bool overlaps;
                    if (o.kind == 2)
                    {
                        Vector3f corners[8];
                        orientedBoxCorners(o.position, o.halfExtents, o.axes[0], o.axes[1], o.axes[2], corners);
                        overlaps = BoxObstaclePenetration(corners, agent.npos, agent.params.radius, agent.npos.y,
                                                          agent.npos.y + agent.params.height, depth);
                    }
                    else
                        overlaps = CapsuleObstaclePenetration(o.position, o.halfExtents, o.axes[1], agent.npos, agent.params.radius,
                                                              agent.npos.y, agent.npos.y + agent.params.height, depth);
                    if (!overlaps)
                        continue;
                    Vector3f away(agent.npos.x - o.position.x, 0.0f, agent.npos.z - o.position.z);
                    const float length = CrowdHorizontalLength(away);
                    // Right above or below the obstacle's centre there is no direction away from
                    // it, so +x is taken.
                    away = length < 1e-4f ? Vector3f(1, 0, 0) : away / length;
                    agent.disp = agent.disp + away * (depth * 0.7f);
                    contributions += 1.0f;
                    continue;
                }
                const int otherIndex = m_Active[agent.neighbours[n].item];
                const CrowdAgent& other = m_Agents[size_t(otherIndex)];
                const float r = agent.params.radius + other.params.radius;
                Vector3f d(agent.npos.x - other.npos.x, 0.0f, agent.npos.z - other.npos.z);
                const float d2 = d.x * d.x + d.z * d.z;
                if (d2 > r * r)
                    continue;
                const float distance = std::sqrt(d2);
                float w;
                if (distance < 1e-4f)
                {
                    // Agents on one spot are moved sideways to their desired velocity, with the
                    // side chosen by comparing indices: two that want the same velocity go
                    // opposite ways.
                    d = otherIndex < m_Active[k] ? Vector3f(-agent.dvel.z, 0, agent.dvel.x) : Vector3f(agent.dvel.z, 0, -agent.dvel.x);
                    w = 0.01f;
                }
                else
                {
                    const float f = other.params.priority == agent.params.priority
                                        ? 0.5f
                                        : (other.params.priority > agent.params.priority ? 1.0f : 0.0f);
                    // With r 1, a distance of 0.8 and equal priority each moves 0.2 * 0.5 * 0.7 =
                    // 0.07, so a pair closes 0.14 of its 0.2 overlap in a round.
                    w = (r - distance) * f * 0.7f / distance;
                }
                agent.disp = agent.disp + d * w;
                contributions += 1.0f;
            }
            if (contributions > 1e-4f)
                agent.disp = agent.disp / contributions;
        }
        for (int index : m_Active)
        {
            CrowdAgent& agent = m_Agents[size_t(index)];
            if (agent.state != kCrowdTraversing)
                agent.npos = agent.npos + agent.disp;
        }
    }
}

// Integration and collision handling moved the agents freely; here the corridor takes them back
// onto the surface. The corners are found again from the new place, because UpdateOffMeshLinks
// looks at them next.
void Crowd::MoveAlongSurface(int begin, int end, JobSlot& slot, float)
{
    for (int k = begin; k < end; ++k)
    {
        const int index = m_Active[size_t(k)];
        CrowdAgent& agent = m_Agents[size_t(index)];
        if (agent.state == kCrowdTraversing)
        {
            agent.remainingDistance = std::numeric_limits<float>::infinity();
            continue;
        }
        agent.corridor.MovePosition(agent.npos, *slot.query, m_Filters[size_t(index)]);
        agent.npos = agent.corridor.GetPosition();
        if (agent.state == kCrowdIdle)
            agent.corridor.Reset(agent.corridor.GetFirstPoly(), agent.npos);
        FindCornersOf(agent, *slot.query);
        if (m_Heights != nullptr)
            m_Heights->GetHeight(agent.npos);
    }
}

// Lets agents onto off-mesh links, one at a time per link, then carries them across. The list of
// links in use is shared, so it runs outside the jobs.
void Crowd::UpdateOffMeshLinks(float dt)
{
    for (int index : m_Active)
    {
        CrowdAgent& agent = m_Agents[size_t(index)];
        if (agent.state == kCrowdTraversing)
            continue;
        const int last = agent.cornerCount - 1;
        // A waiting agent whose corners no longer end at a near link (none
        // left at all included) walks on.
        bool atLink = last >= 0 && (agent.cornerFlags[last] & kNavStraightPathOffMesh);
        if (atLink)
        {
            const float distance = std::sqrt(NavDistSqr2D(agent.npos, agent.cornerVerts[last]));
            // Near means within 2.25 radii, 1.125 for a radius of 0.5, or within what the agent
            // covers in one step, so that a fast one does not run past the link.
            atLink = distance < 2.25f * agent.params.radius || distance < dt * Magnitude(agent.vel);
        }
        if (!atLink)
        {
            if (agent.state == kCrowdWaitingForLink)
                agent.state = kCrowdMoving;
            continue;
        }
        // Set before the link is known to be free: while another agent is on it this one stands
        // and asks again in each step.
        agent.state = kCrowdWaitingForLink;
        const NavRef ref = agent.cornerRefs[last];
        if (IsTraversed(ref))
            continue;
        Vector3f start, end;
        if (agent.corridor.MoveOverOffMeshConnection(ref, *m_Query, start, end))
        {
            MarkTraversed(ref);
            OffMeshLinkTraversal& traversal = m_Traversals[size_t(index)];
            // Stores where the agent stands, both ends of the link, a progress of 0 and the
            // horizontal length. The nonzero ref is what lists the link as occupied in later
            // steps.
            traversal = {agent.npos, start, end, ref, 0.0f, std::sqrt(NavDistSqr2D(start, end))};
            agent.state = kCrowdTraversing;
            // The corridor now begins beyond the link, so the old corners no longer belong to it.
            agent.cornerCount = 0;
            agent.cornersFound = false;
            agent.neighbourCount = 0;
        }
        else
            agent.corridor.SetValid(false);
    }
    // Agents that entered a link just above already advance here in the same step. Those without
    // automatic traversal are left where they are.
    for (int index : m_Active)
    {
        CrowdAgent& agent = m_Agents[size_t(index)];
        OffMeshLinkTraversal& traversal = m_Traversals[size_t(index)];
        if (agent.state != kCrowdTraversing || !(agent.params.flags & kCrowdAutoTraverseLinks))
            continue;
        traversal.progress += 2.0f * agent.params.maxSpeed * dt;
        const float L = traversal.length;
        // The first part of the way leads from where the agent stood to the link's start. It is
        // 2.25 radii long but at most 15 percent of the link: with a length of 10 and a radius of
        // 0.5 that is 1.125.
        const float m = std::min(2.25f * agent.params.radius, 0.15f * L);
        Vector3f heading;
        if (traversal.progress < m)
        {
            agent.npos = Lerp(traversal.begin, traversal.start, m > 0.0f ? traversal.progress / m : 1.0f);
            heading = CrowdHorizontalUnit(traversal.begin, traversal.start);
        }
        else if (traversal.progress < L)
        {
            agent.npos = Lerp(traversal.start, traversal.end, L > m ? (traversal.progress - m) / (L - m) : 1.0f);
            heading = CrowdHorizontalUnit(traversal.start, traversal.end);
        }
        else
        {
            // Takes the link off the list on arrival; clearing the ref below keeps the next Update
            // from listing it again.
            const auto listed = std::lower_bound(m_Traversed.begin(), m_Traversed.end(), traversal.ref);
            if (listed != m_Traversed.end() && *listed == traversal.ref)
                m_Traversed.erase(listed);
            traversal.ref = 0;
            agent.state = kCrowdMoving;
            agent.remainingDistance = -1.0f;
            // Progress can exceed the length, so the point may lie past the end: with a length of
            // 10, m 1.125 and progress 10.5 the factor is about 1.056. MovePosition then brings it
            // onto the surface. A link of length 0 gets here at once with factor 1.
            const Vector3f at = traversal.start + (traversal.end - traversal.start) * (L > m ? (traversal.progress - m) / (L - m) : 1.0f);
            agent.corridor.MovePosition(at, *m_Query, m_Filters[size_t(index)]);
            agent.npos = agent.corridor.GetPosition();
            heading = CrowdHorizontalUnit(traversal.end, agent.npos);
        }
        agent.vel = agent.nvel = heading * agent.params.maxSpeed;
    }
}

// `previous` changes its meaning here, from the position before the step to the velocity actually
// achieved, pushes and links included. Update lets no dt of 0 or less get this far.
void Crowd::MeasureVelocities(int begin, int end, JobSlot&, float dt)
{
    for (int k = begin; k < end; ++k)
    {
        CrowdAgent& agent = m_Agents[size_t(m_Active[size_t(k)])];
        agent.previous = (agent.npos - agent.previous) / dt;
    }
}

bool Crowd::IsTraversed(NavRef ref) const
{
    return std::binary_search(m_Traversed.begin(), m_Traversed.end(), ref);
}

// Keeps the list sorted and free of duplicates, which the binary searches here and in
// UpdateOffMeshLinks rely on.
void Crowd::MarkTraversed(NavRef ref)
{
    const auto at = std::lower_bound(m_Traversed.begin(), m_Traversed.end(), ref);
    if (at == m_Traversed.end() || *at != ref)
        m_Traversed.insert(at, ref);
}

// Runs one step. The lists are rebuilt every time, also when the step is then skipped, so they
// hold no removed agents or obstacles.
void Crowd::Update(float dt)
{
    m_Active.clear();
    m_Traversed.clear();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        if (m_Agents[i].flags & kCrowdInUse)
        {
            m_Active.push_back(int(i));
            // A traversal carries over from step to step, so the occupied links are gathered from
            // the agents still on them; a removed agent thereby frees its link.
            if (m_Traversals[i].ref != 0)
                MarkTraversed(m_Traversals[i].ref);
        }
    m_ActiveObstacles.clear();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        if (m_Obstacles[i].kind != 0)
            m_ActiveObstacles.push_back(int(i));
    // The negated comparison also stops a dt that is not a number.
    if (m_Active.empty() || m_Query == nullptr || !(dt > 0.0f))
        return;
    RunPhase(&Crowd::CheckPathValidity, dt);
    for (int index : m_Active)
    {
        CrowdAgent& agent = m_Agents[size_t(index)];
        if (agent.flags & kCrowdReplan)
        {
            // Cleared before the request, so a destination that cannot be found is not asked for
            // again until something sets the flag anew.
            agent.flags &= ~uint32_t(kCrowdReplan);
            RequestMoveTarget(index, agent.targetPos);
        }
    }
    // Requests made just above can be served at once, and the topology step then works on the
    // corridors they produce.
    UpdateMoveRequests();
    UpdateTopology(dt);
    RebuildGrid();
    // Phases 8 and 9 read the others as the earlier steps left them; 9
    // may stop an agent at its target, so 10 reads them as 9 left them.
    TakeSnapshot();
    RunPhase(&Crowd::FindNeighbours, dt);
    RunPhase(&Crowd::SteerAgents, dt);
    TakeSnapshot();
    RunPhase(&Crowd::AvoidAndIntegrate, dt);
    ResolveCollisions();
    RunPhase(&Crowd::MoveAlongSurface, dt);
    UpdateOffMeshLinks(dt);
    RunPhase(&Crowd::MeasureVelocities, dt);
}
