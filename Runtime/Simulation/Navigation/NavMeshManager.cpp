/*
 * Owns the navigation mesh with its queries, crowd and carving, and keeps the registries of
 * agents, obstacles and links. LoadData makes the mesh from the first asset and adds one surface
 * per call; unloading the last surface destroys the mesh again, while the crowd and the carving
 * stay for the next one. Each frame UpdateBeforeScripts applies finished carving, refreshes the
 * links and then moves the agents. Baked tiles are read in place from their NavMeshData, carved
 * ones belong to the mesh, so an asset must outlive its surfaces.
 */
#include "Runtime/Simulation/Navigation/NavMeshManager.h"

#include <algorithm>
#include <new>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Jobs/JobQueue.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Navigation/Crowd.h"
#include "Runtime/Simulation/Navigation/HeightMeshQuery.h"
#include "Runtime/Simulation/Navigation/NavMeshAgent.h"
#include "Runtime/Simulation/Navigation/NavMeshCarving.h"
#include "Runtime/Simulation/Navigation/NavMeshData.h"
#include "Runtime/Simulation/Navigation/NavMeshObstacle.h"
#include "Runtime/Simulation/Navigation/NavMeshQuery.h"
#include "Runtime/Simulation/Navigation/OffMeshLink.h"

namespace
{
NavMeshManager* s_NavMeshManager = nullptr;

void* NavManagerAllocate(size_t size)
{
    return AllocateWithLabel(size, 16, kMemAI, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
}
void NavManagerFree(void* block)
{
    // Blocks go back under the label they were allocated with: kMemAI here, kMemTempAlloc for the
    // temporary pair.
    if (block != nullptr)
        FreeWithLabel(block, kMemAI);
}
void* NavManagerAllocateTemp(size_t size)
{
    return AllocateWithLabel(size, 16, kMemTempAlloc, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
}
void NavManagerFreeTemp(void* block)
{
    if (block != nullptr)
        FreeWithLabel(block, kMemTempAlloc);
}
void* NavManagerReallocate(void* block, size_t size)
{
    return ReallocateWithLabel(block, size, 16, kMemAI, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
}

const NavMemoryHooks kNavManagerMemoryHooks = {&NavManagerAllocate, &NavManagerFree, &NavManagerAllocateTemp, &NavManagerFreeTemp,
                                               &NavManagerReallocate};

// Null for a blob too short to hold a header, which includes the empty blob of a missing tile.
const NavTileHeader* BakedTileHeader(const NavMeshTileData& tile)
{
    return tile.m_MeshData.size() >= sizeof(NavTileHeader) ? reinterpret_cast<const NavTileHeader*>(tile.m_MeshData.data()) : nullptr;
}
} // namespace

void CreateNavMeshManager()
{
    if (s_NavMeshManager != nullptr)
        return;
    s_NavMeshManager = new (VELKO_MALLOC(kMemAI, sizeof(NavMeshManager))) NavMeshManager();
}

void DestroyNavMeshManager()
{
    if (s_NavMeshManager == nullptr)
        return;
    // The pointer is cleared only after the destructor, so code called from it can still reach the
    // manager through GetNavMeshManager.
    s_NavMeshManager->~NavMeshManager();
    VELKO_FREE(kMemAI, s_NavMeshManager);
    s_NavMeshManager = nullptr;
}

NavMeshManager* GetNavMeshManager()
{
    return s_NavMeshManager;
}

NavMeshManager::NavMeshManager()
{
    // The hooks are set before any mesh, query or tile is made and are taken back last in the
    // destructor, so blocks are freed by the same functions that allocated them.
    setNavMemoryHooks(&kNavManagerMemoryHooks);
}

NavMeshManager::~NavMeshManager()
{
    // The order matters. Carving goes first, as its destructor waits for jobs that read the
    // surfaces. Cleanup then takes the agents out of the crowd, which must still exist for that,
    // and the crowd goes after it.
    if (m_Carving != nullptr)
    {
        m_Carving->~NavMeshCarving();
        VELKO_FREE(kMemAI, m_Carving);
        m_Carving = nullptr;
    }
    Cleanup();
    if (m_Crowd != nullptr)
    {
        m_Crowd->~Crowd();
        VELKO_FREE(kMemAI, m_Crowd);
        m_Crowd = nullptr;
    }
    setNavMemoryHooks(nullptr);
}

// The crowd is made once and kept when the mesh is destroyed; the last three calls run for each
// new mesh and bind the crowd to it.
bool NavMeshManager::InitCrowd(float agentRadius)
{
    if (m_Crowd == nullptr)
    {
        void* block = VELKO_MALLOC_NULL(kMemAI, sizeof(Crowd));
        if (block == nullptr)
            return false;
        m_Crowd = new (block) Crowd();
        if (!m_Crowd->Init(4))
            return false;
        const AvoidanceParams base = m_Crowd->GetAvoidanceParams(0);
        // Divisions, rings and depth of four avoidance levels. They go to slots 1 to 4 and slot 0
        // keeps the crowd's own values: the third row, 7, 2, 3, ends up in slot 3. The other
        // parameters are copied from slot 0.
        const uint8_t presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i)
        {
            AvoidanceParams params = base;
            params.adaptiveDivisions = presets[i][0];
            params.adaptiveRings = presets[i][1];
            params.adaptiveDepth = presets[i][2];
            m_Crowd->SetAvoidanceParams(i + 1, params);
        }
    }
    m_Crowd->SetAvoidancePredictionTime(m_AvoidancePredictionTime);
    m_Crowd->SetPathfindingIterationsPerFrame(m_PathfindingIterationsPerFrame);
    return m_Crowd->InitNavMesh(m_NavMesh, m_HeightMeshQuery, kPathQueryNodes, agentRadius);
}

void NavMeshManager::DestroyMesh()
{
    // The query was created on the mesh, so it goes before it.
    DestroyNavMeshQuery(m_NavMeshQuery);
    m_NavMeshQuery = nullptr;
    DestroyNavMesh(m_NavMesh);
    m_NavMesh = nullptr;
    if (m_HeightMeshQuery != nullptr)
    {
        m_HeightMeshQuery->~HeightMeshQuery();
        VELKO_FREE(kMemAI, m_HeightMeshQuery);
        m_HeightMeshQuery = nullptr;
    }
}

void NavMeshManager::Cleanup()
{
    // Running carving jobs read the surfaces' blobs: they end first.
    if (m_Carving != nullptr)
        m_Carving->CompleteJobs();
    // Links and agents let go of the mesh and the crowd while both still exist; DestroyMesh comes
    // after them.
    for (OffMeshLink* link : m_Links)
        link->RemoveConnection();
    for (NavMeshAgent* agent : m_Agents)
        agent->RemoveFromCrowd();
    if (m_NavMesh != nullptr)
        for (const auto& surface : m_Surfaces)
            for (NavRef link : surface.second.linkRefs)
                m_NavMesh->removeOffMeshLink(link);
    DestroyMesh();
    // With no surface left the ids may start again; CreateSurface turns the 0 into 1.
    m_NextSurfaceId = 0;
    m_Surfaces.clear();
    m_AvoidancePredictionTime = 2.0f;
    m_PathfindingIterationsPerFrame = 100;
}

bool NavMeshManager::CreateNavMesh(const NavMeshData& data)
{
    // Drops every loaded surface, which is why LoadData comes here only when there is no mesh.
    Cleanup();
    if (data.m_NavMeshTiles.empty())
        return false;
    m_Params = data.m_NavMeshParams;
    // Each step runs only if the one before it succeeded. The first failure sets the text, and a
    // single Cleanup below destroys whatever was already made.
    const char* failure = nullptr;
    m_NavMesh = ::CreateNavMesh();
    if (m_NavMesh == nullptr)
        failure = "Out of memory";
    else if (NavStatusFailed(m_NavMesh->init(m_Params)))
        failure = "Initialization";
    else if ((m_NavMeshQuery = CreateNavMeshQuery(*m_NavMesh, kPathQueryNodes)) == nullptr)
        failure = "Query allocation";
    else
    {
        void* block = VELKO_MALLOC_NULL(kMemAI, sizeof(HeightMeshQuery));
        if (block == nullptr)
            failure = "Height query allocation";
        else
        {
            m_HeightMeshQuery = new (block) HeightMeshQuery();
            // The height tolerance is 5 percent over the climb: a walkableClimb of 0.4 gives 0.42.
            m_HeightMeshQuery->Init(m_Params.walkableClimb * 1.05f, m_Params.cellSize);
            // The agent radius given to the crowd is ten times the baked one, so 0.5 becomes 5.
            if (!InitCrowd(m_Params.walkableRadius * 10.0f))
                failure = "Crowd initialization";
        }
    }
    if (failure != nullptr)
    {
        ErrorString(FormatString("Creating NavMesh failed: '%s'", failure).c_str());
        Cleanup();
        return false;
    }
    // Survives Cleanup, so the obstacles it knows carry over to the next mesh.
    if (m_Carving == nullptr)
        m_Carving = new (VELKO_MALLOC(kMemAI, sizeof(NavMeshCarving))) NavMeshCarving(*this);
    return true;
}

// Adds all tiles of the asset under one new id, then its height data and links. Returns 0 on
// failure, with its tiles taken out again; needs the mesh and the height query to exist.
int NavMeshManager::CreateSurface(NavMeshData& data)
{
    // 0 means failure to the callers, so ids start at 1. A failed surface uses up its id as well.
    uint32_t id = m_NextSurfaceId == 0 ? 1 : m_NextSurfaceId;
    m_NextSurfaceId = id + 1;
    LoadedSurface surface;
    surface.data = &data;
    for (size_t i = 0; i < data.m_NavMeshTiles.size(); ++i)
    {
        std::vector<uint8_t>& blob = data.m_NavMeshTiles[i].m_MeshData;
        if (blob.empty())
            continue;
        NavRef ref = 0;
        // Flags of 0 leave the blob with the asset: the mesh reads it in place and does not free
        // it.
        const NavStatusCode status = m_NavMesh->addTile(blob.data(), int(blob.size()), 0, id, &ref);
        if (NavStatusFailed(status))
        {
            if (status & (kNavWrongMagic | kNavWrongVersion))
                ErrorString("Loading NavMesh failed - wrong format. Please rebake the NavMesh.");
            else if (status & kNavOutOfMemory)
                ErrorString("Loading NavMesh failed - out of memory.");
            else
            {
                // The blob is outside data: say what is wrong with it, with the asset.
                std::string reason;
                if (status & kNavInvalidParam)
                    NavTileContentsAreValid(blob.data(), int(blob.size()), &reason);
                ErrorStringObject(FormatString("Loading NavMesh tile #%i failed. Error code: %x%s%s%s", int(i), status,
                                               reason.empty() ? "" : " (", reason.c_str(), reason.empty() ? "" : ")")
                                      .c_str(),
                                  data.GetInstanceID());
            }
            // Tiles added so far read the asset in place: they go with the failed surface.
            for (const auto& position : surface.tilePositions)
                m_NavMesh->removeTile(m_NavMesh->getTileRefAt(id, position.first, position.second), nullptr, nullptr);
            return 0;
        }
        // The header can be read without a size check, as addTile has accepted the blob.
        const NavTileHeader* header = reinterpret_cast<const NavTileHeader*>(blob.data());
        surface.tilePositions.emplace_back(header->x, header->y);
    }
    // The height query gets the addresses of the asset's own lists, one more reason why the asset
    // has to outlive the surface.
    m_HeightMeshQuery->AddHeightData(int(id), &data.m_HeightMeshes, &data.m_Heightmaps);
    for (const AutoOffMeshLinkData& link : data.m_OffMeshLinks)
    {
        NavOffMeshLinkParams params;
        params.start = link.m_Start;
        params.end = link.m_End;
        params.radius = link.m_Radius;
        params.costOverride = -1.0f;
        params.direction = link.m_LinkDirection;
        // One bit per area, with the mask keeping the shift below 32: area 3 gives 8, and area 33
        // gives 2 like area 1.
        params.flags = 1u << (link.m_Area & 31);
        params.area = link.m_Area;
        params.linkType = link.m_LinkType;
        // No component stands behind a baked link. UpdateBeforeScripts skips links whose user id
        // is 0.
        params.userId = 0;
        if (const NavRef ref = m_NavMesh->addOffMeshLink(params))
            surface.linkRefs.push_back(ref);
    }
    m_Surfaces[int(id)] = std::move(surface);
    // Marks the new tiles for the next PrepareJobs, so obstacles that have not moved are carved
    // into them too.
    if (m_Carving != nullptr)
        m_Carving->AddSurface(int32_t(id));
    return int(id);
}

// Returns the surface id, or 0 if nothing was loaded. Later assets must match the bake settings of
// the one that made the mesh.
int NavMeshManager::LoadData(NavMeshData& data)
{
    if (m_NavMesh == nullptr)
    {
        if (!CreateNavMesh(data))
            return 0;
    }
    else if (!sameBakeSettings(m_Params, data.m_NavMeshParams))
    {
        ErrorString("Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings.");
        return 0;
    }
    const int id = CreateSurface(data);
    // Without this the empty mesh would stay and hold later assets to the bake settings of the
    // failed one.
    if (id == 0 && m_Surfaces.empty())
        Cleanup();
    // Agents enabled before there was a surface get their chance to join the crowd now.
    if (id != 0)
        for (size_t i = 0; i < m_Agents.size(); ++i)
            m_Agents[i]->CreateAgentIfMissing();
    return id;
}

void NavMeshManager::UnloadData(int surfaceId)
{
    // Running jobs look up surfaces and read their blobs, so they end before the surface is taken
    // out.
    if (m_Carving != nullptr)
        m_Carving->CompleteJobs();
    auto found = m_Surfaces.find(surfaceId);
    if (found == m_Surfaces.end())
        return;
    m_HeightMeshQuery->RemoveHeightData(surfaceId);
    // The tile at a position may be baked, carved or absent, so it is looked up by position now
    // instead of by a stored reference.
    for (const auto& position : found->second.tilePositions)
        if (const NavRef ref = m_NavMesh->getTileRefAt(uint32_t(surfaceId), position.first, position.second))
            m_NavMesh->removeTile(ref, nullptr, nullptr);
    for (NavRef link : found->second.linkRefs)
        m_NavMesh->removeOffMeshLink(link);
    m_Surfaces.erase(found);
    if (m_Surfaces.empty())
        Cleanup();
}

void NavMeshManager::UnloadDataAsset(NavMeshData& data)
{
    // UnloadData erases from m_Surfaces, which would break a loop over it, so the ids are gathered
    // first. One asset may have been loaded as several surfaces.
    std::vector<int> ids;
    for (const auto& surface : m_Surfaces)
        if (surface.second.data == &data)
            ids.push_back(surface.first);
    for (int id : ids)
        UnloadData(id);
}

void NavMeshManager::CollectDataInstanceIDs(std::set<int32_t>& ids) const
{
    for (const auto& surface : m_Surfaces)
        ids.insert(surface.second.data->GetInstanceID());
}

// The link takes the baked agent radius. Returns 0 when there is no mesh or the link could not be
// added; userId leads back to the component in UpdateBeforeScripts.
NavRef NavMeshManager::AddOffMeshLink(const Vector3f& start, const Vector3f& end, int32_t userId, uint8_t bidirectional, uint8_t area)
{
    if (m_NavMesh == nullptr)
        return 0;
    NavOffMeshLinkParams params;
    params.start = start;
    params.end = end;
    params.radius = m_Params.walkableRadius;
    params.costOverride = -1.0f;
    params.direction = bidirectional;
    params.flags = 1u << (area & 31);
    params.area = area;
    params.linkType = 0;
    params.userId = userId;
    return m_NavMesh->addOffMeshLink(params);
}

void NavMeshManager::RemoveOffMeshLink(NavRef ref)
{
    if (m_NavMesh != nullptr)
        m_NavMesh->removeOffMeshLink(ref);
}

void NavMeshManager::SetOffMeshLinkCostOverride(NavRef ref, float cost)
{
    if (m_NavMesh != nullptr)
        m_NavMesh->setOffMeshLinkCostOverride(ref, cost);
}

void NavMeshManager::SetOffMeshLinkActivated(NavRef ref, bool activated)
{
    if (m_NavMesh == nullptr)
        return;
    const NavOffMeshLink* link = m_NavMesh->getOffMeshLinkByRef(ref);
    if (link == nullptr)
        return;
    // Flags of 0 mean switched off. A link already in the wanted state is left alone; switching on
    // rebuilds the bit from the area, so area 2 gives 4.
    if ((activated && link->flags != 0) || (!activated && link->flags == 0))
        return;
    m_NavMesh->setOffMeshLinkFlags(ref, activated ? 1u << (link->area & 31) : 0u);
}

// On false the three outputs are left as they were.
bool NavMeshManager::GetOffMeshLinkEnds(NavRef ref, Vector3f& start, Vector3f& end, float& radius) const
{
    if (m_NavMesh == nullptr)
        return false;
    const NavOffMeshLink* link = m_NavMesh->getOffMeshLinkByRef(ref);
    if (link == nullptr)
        return false;
    start = link->ends[0].pos;
    end = link->ends[1].pos;
    radius = link->radius;
    return true;
}

// Reads the baked headers and not the live tiles, so a tile that carving has removed entirely is
// still listed and can come back later.
void NavMeshManager::CollectTileBounds(std::vector<NavMeshTileBounds>& out) const
{
    for (const auto& surface : m_Surfaces)
        for (const NavMeshTileData& tile : surface.second.data->m_NavMeshTiles)
            if (const NavTileHeader* h = BakedTileHeader(tile))
                out.push_back({Vector3f(h->bmin), Vector3f(h->bmax), h->x, h->y, surface.first});
}

// Carving jobs call this from their threads, so it only reads. The result points into the asset
// and lasts as long as its tile list stays unchanged.
const NavMeshTileData* NavMeshManager::FindBakedTile(int32_t surfaceId, int32_t x, int32_t y) const
{
    auto found = m_Surfaces.find(surfaceId);
    if (found == m_Surfaces.end())
        return nullptr;
    for (const NavMeshTileData& tile : found->second.data->m_NavMeshTiles)
        if (const NavTileHeader* h = BakedTileHeader(tile); h != nullptr && h->x == x && h->y == y)
            return &tile;
    return nullptr;
}

void NavMeshManager::RemoveTile(int32_t surfaceId, int32_t x, int32_t y)
{
    if (m_NavMesh == nullptr)
        return;
    if (const NavRef ref = m_NavMesh->getTileRefAt(uint32_t(surfaceId), x, y))
        m_NavMesh->removeTile(ref, nullptr, nullptr);
}

void NavMeshManager::RestoreBakedTile(int32_t surfaceId, int32_t x, int32_t y)
{
    if (m_NavMesh == nullptr)
        return;
    const NavMeshTileData* baked = FindBakedTile(surfaceId, x, y);
    if (baked == nullptr)
        return;
    const NavMeshTile* live = m_NavMesh->getTileAt(uint32_t(surfaceId), x, y);
    // The same data address means that the baked tile is already live, so it is not taken out and
    // added again for nothing.
    if (live != nullptr && live->data == baked->m_MeshData.data())
        return;
    if (live != nullptr)
        m_NavMesh->removeTile(m_NavMesh->getTileRef(live), nullptr, nullptr);
    // The cast is needed because addTile takes a writable pointer; flags of 0 again leave the blob
    // with the asset.
    std::vector<uint8_t>& blob = const_cast<NavMeshTileData*>(baked)->m_MeshData;
    m_NavMesh->addTile(blob.data(), int(blob.size()), 0, uint32_t(surfaceId), nullptr);
}

// Takes over the blob in every case: the mesh owns it on success, and it is freed here on failure
// or without a mesh. The caller must not use it afterwards.
NavStatusCode NavMeshManager::AddCarvedTile(unsigned char* data, int dataSize, int32_t surfaceId)
{
    if (m_NavMesh == nullptr)
    {
        NavFree(data);
        return kNavFailure;
    }
    const NavStatusCode status = m_NavMesh->addTile(data, dataSize, kNavTileOwnsData, uint32_t(surfaceId), nullptr);
    if (NavStatusFailed(status))
        NavFree(data);
    return status;
}

namespace
{
const char kAgentAndObstacleWarning[] =
    "NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to errorneous behavior.";
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int32_t& index)
{
    index = int32_t(m_Agents.size());
    m_Agents.push_back(&agent);
    GameObject* gameObject = agent.GetGameObjectPtr();
    // RegisterObstacle makes the same check the other way round, so the warning comes whichever of
    // the two is registered second.
    if (const NavMeshObstacle* obstacle = gameObject != nullptr ? gameObject->QueryComponent<NavMeshObstacle>() : nullptr;
        obstacle != nullptr && obstacle->m_RegistryIndex != -1)
        WarningStringObject(kAgentAndObstacleWarning, gameObject->GetInstanceID());
}

void NavMeshManager::UnregisterAgent(int32_t& index)
{
    if (index < 0 || size_t(index) >= m_Agents.size())
    {
        index = -1;
        return;
    }
    // The last agent fills the gap and is told its new index, which makes removal quick but
    // changes the order. Removing index 0 of three moves agent 2 to slot 0.
    if (size_t(index) + 1 != m_Agents.size())
    {
        m_Agents[size_t(index)] = m_Agents.back();
        m_Agents[size_t(index)]->RegistryIndex() = index;
    }
    m_Agents.pop_back();
    index = -1;
}

// Splits the agents into batches whose sizes differ by at most one, and returns how many there
// are. If the cap allows three, 25 agents give 25 / 10 + 1 = 3 batches of 8, 8 and 9. Dividing
// what remains by the batches left spreads the rest, so no agent is lost and no batch is empty.
int NavMeshManager::SplitAgentBatches(int count, int sizes[kMaxAgentBatches])
{
    if (count <= 0)
        return 0;
    const int batches = std::min(count / 10 + 1, kMaxAgentBatches);
    int remaining = count;
    for (int b = 0; b < batches; ++b)
    {
        sizes[b] = remaining / (batches - b);
        remaining -= sizes[b];
    }
    return batches;
}

namespace
{
// A range of the manager's agent list. It points into the vector, so no agent may be registered or
// removed while the jobs run.
struct AgentBatch
{
    NavMeshAgent* const* agents;
    int first;
    int count;
    float dt;
};

// Shared by all batches of one update. Each agent has its own slot in rotations and turned, so the
// jobs need no lock.
struct AgentBatchTable
{
    AgentBatch batches[NavMeshManager::kMaxAgentBatches];
    Quaternionf* rotations;
    uint8_t* turned;
};

// A batch's headings: read from the crowd and the agents' rotations, written
// to the agents' own heading and the batch's slots; transforms are written
// on the main thread, where their change counter lives.
void UpdateAgentHeadingsJob(void* userData, unsigned index)
{
    AgentBatchTable& table = *static_cast<AgentBatchTable*>(userData);
    const AgentBatch& batch = table.batches[index];
    for (int i = batch.first; i < batch.first + batch.count; ++i)
        table.turned[i] = batch.agents[i]->UpdateHeading(batch.dt, table.rotations[i]) ? 1 : 0;
}
} // namespace

void NavMeshManager::UpdateBeforeScripts(float dt)
{
    if (m_NavMeshQuery == nullptr)
        return;
    // Finished tiles go in before the links and the crowd use the mesh this frame.
    if (m_Carving != nullptr)
        m_Carving->CompleteJobs();
    // Agents on a link whose component may rebuild it this frame.
    std::vector<std::pair<size_t, int32_t>> crossing;
    for (size_t i = 0; i < m_Agents.size(); ++i)
        if (const NavRef ref = m_Agents[i]->GetCurrentOffMeshLinkRef())
        {
            int32_t user = 0;
            if (NavStatusSucceeded(m_NavMesh->getOffMeshLinkUserId(ref, &user)) && user != 0)
                crossing.emplace_back(i, user);
        }
    UpdateOffMeshLinks();
    for (const auto& [i, user] : crossing)
    {
        const OffMeshLink* link = dynamic_cast<const OffMeshLink*>(InstanceIDToObject(user));
        // A rebuilt link has a new reference, and the agent would otherwise hold on to the old one
        // halfway across. The index is checked again in case the list became shorter meanwhile.
        if (link != nullptr && link->GetConnection() != 0 && i < m_Agents.size())
            m_Agents[i]->SetCurrentOffMeshLinkRef(link->GetConnection());
    }
    UpdateCrowdAndAgents(dt);
}

void NavMeshManager::UpdateCrowdAndAgents(float dt)
{
    // Written this way round, the test also turns away a dt that is not a number.
    if (!(dt > 0.0f) || m_Agents.empty())
        return;
    // The crowd outlives the mesh, so both are checked. It moves first, as the headings below are
    // read from its result.
    if (m_Crowd != nullptr && m_NavMesh != nullptr)
        m_Crowd->Update(dt);
    const int count = int(m_Agents.size());
    std::vector<Quaternionf> rotations(static_cast<size_t>(count));
    // Whole bytes, because jobs write neighbouring slots at the same time; std::vector<bool> packs
    // its flags into shared words, which would make that a data race.
    std::vector<uint8_t> turned(size_t(count), 0);
    AgentBatchTable table;
    table.rotations = rotations.data();
    table.turned = turned.data();
    int sizes[kMaxAgentBatches];
    const int batches = SplitAgentBatches(count, sizes);
    for (int b = 0, first = 0; b < batches; first += sizes[b], ++b)
        table.batches[b] = {m_Agents.data(), first, sizes[b], dt};
    JobFence fence;
    ScheduleJobForEach(fence, &UpdateAgentHeadingsJob, &table, batches, nullptr);
    // The table and both vectors are locals that the jobs write through, so the wait cannot be
    // moved or dropped.
    SyncFence(fence);
    // The writes, then the messages to everyone but the agents themselves.
    std::vector<uint32_t> masks(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        masks[size_t(i)] = m_Agents[size_t(i)]->WriteTransform(turned[size_t(i)] != 0 ? &rotations[size_t(i)] : nullptr);
    // With the handler off, agents do not take their own movement for a change from outside. The
    // former state is put back, not simply switched on.
    const bool was = NavMeshAgent::SetTransformChangedHandlerActive(false);
    // Receivers of the message may remove agents, so the list size is checked on every pass.
    for (int i = 0; i < count && i < int(m_Agents.size()); ++i)
        if (masks[size_t(i)] != 0)
            if (Transform* transform = m_Agents[size_t(i)]->QueryComponent<Transform>())
                transform->SendTransformChanged(int(masks[size_t(i)]));
    NavMeshAgent::SetTransformChangedHandlerActive(was);
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int32_t& index)
{
    index = int32_t(m_Obstacles.size());
    // Both handles start at -1: the obstacle joins the carving or the crowd only in the next
    // UpdateObstacles.
    m_Obstacles.push_back({&obstacle, -1, -1});
    GameObject* gameObject = obstacle.GetGameObjectPtr();
    if (const NavMeshAgent* agent = gameObject != nullptr ? gameObject->QueryComponent<NavMeshAgent>() : nullptr;
        agent != nullptr && agent->IsRegistered())
        WarningStringObject(kAgentAndObstacleWarning, gameObject->GetInstanceID());
}

void NavMeshManager::UnregisterObstacle(int32_t& index)
{
    if (index < 0 || size_t(index) >= m_Obstacles.size())
    {
        index = -1;
        return;
    }
    ObstacleRecord& record = m_Obstacles[size_t(index)];
    // Both handles are given back before the last record overwrites this one, since they would be
    // lost with it.
    if (m_Carving != nullptr && record.carvingHandle != -1)
        m_Carving->RemoveObstacle(record.carvingHandle);
    if (m_Crowd != nullptr && record.crowdHandle != -1)
        m_Crowd->RemoveObstacle(record.crowdHandle);
    if (size_t(index) + 1 != m_Obstacles.size())
    {
        record = m_Obstacles.back();
        record.obstacle->m_RegistryIndex = index;
    }
    m_Obstacles.pop_back();
    index = -1;
}

// Sorts each obstacle into one of two roles: one that carves and stands still cuts the mesh, any
// other is something the crowd steers around. A carving obstacle that starts to move changes to
// the crowd and changes back once it rests.
void NavMeshManager::UpdateObstacles(float dt)
{
    for (ObstacleRecord& record : m_Obstacles)
    {
        NavMeshObstacle& obstacle = *record.obstacle;
        obstacle.UpdateMoveState(dt);
        const bool carves = obstacle.m_Carve && !obstacle.IsMoving();
        if (m_Carving != nullptr)
        {
            // Comparing with the handle makes this act only when the role changes; an obstacle
            // that goes on carving is followed through its version in PrepareJobs.
            if (carves && record.carvingHandle == -1)
                m_Carving->AddObstacle(&obstacle, record.carvingHandle);
            else if (!carves && record.carvingHandle != -1)
                m_Carving->RemoveObstacle(record.carvingHandle);
        }
        if (m_Crowd == nullptr)
            continue;
        if (carves)
        {
            if (record.crowdHandle != -1)
                m_Crowd->RemoveObstacle(record.crowdHandle);
            continue;
        }
        if (record.crowdHandle == -1)
            record.crowdHandle = m_Crowd->AddObstacle();
        Vector3f centre, axes[3];
        obstacle.GetWorldCenterAndAxes(centre, axes);
        // Position and shape are sent on every update, as the obstacle may have moved, turned or
        // been resized.
        m_Crowd->SetObstacleMotion(record.crowdHandle, centre, obstacle.GetVelocity());
        // Shape 1 is a box; any other value is treated as a capsule.
        if (obstacle.m_Shape == 1)
            m_Crowd->SetObstacleBox(record.crowdHandle, obstacle.GetScaledExtents(), axes[0], axes[1], axes[2]);
        else
            m_Crowd->SetObstacleCapsule(record.crowdHandle, obstacle.GetScaledExtents(), axes[0], axes[1], axes[2]);
    }
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int32_t& index)
{
    index = int32_t(m_Links.size());
    m_Links.push_back(&link);
}

void NavMeshManager::UnregisterOffMeshLink(int32_t& index)
{
    if (index < 0 || size_t(index) >= m_Links.size())
    {
        index = -1;
        return;
    }
    // Filled from the end as for the agents, so a link's index can change while it is registered.
    if (size_t(index) + 1 != m_Links.size())
    {
        m_Links[size_t(index)] = m_Links.back();
        m_Links[size_t(index)]->m_RegistryIndex = index;
    }
    m_Links.pop_back();
    index = -1;
}

// May give links new connections, which is why UpdateBeforeScripts notes the agents on a link
// before this call and updates their references after it.
void NavMeshManager::UpdateOffMeshLinks()
{
    for (OffMeshLink* link : m_Links)
        link->UpdatePositions();
}
