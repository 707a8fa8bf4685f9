/*
 * Keeps the list of active terrains and, for the current camera, submits their ground patches,
 * details and trees. A single manager is created and destroyed through free functions and handed
 * to other modules as the terrain interface. CullAllTerrains filters m_ActiveTerrains into
 * m_RenderList, then selects levels, links neighbours, resolves seams and submits, in that order.
 * Trees also go through scene culling: CollectTreeRenderNodes gathers their nodes and clears
 * m_Visited, and the after-culling callback then binds wind for the visible ones. Beside this
 * stand height, bounds and lightmap queries, and a scene-load callback that shifts the lightmap
 * indices of loaded terrains.
 */
#include "Runtime/Simulation/Terrain/TerrainManager.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Simulation/Terrain/DetailRenderer.h"
#include "Runtime/Simulation/Terrain/SplatMaterials.h"
#include "Runtime/Simulation/Terrain/Terrain.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Simulation/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Simulation/Terrain/TreeRenderer.h"

namespace
{
// Null before CreateTerrainManager and after DestroyTerrainManager, so users of
// GetTerrainManagerPtr must expect null.
TerrainManager* s_TerrainManager = nullptr;

// Plain function for the callback list, which forwards to the manager. It passes only the terrain
// node list and the visible indices that belong to it.
void TreeWindAfterCulling(const SceneCullingParameters* params, const CullingOutput* output)
{
    if (s_TerrainManager == nullptr || params == nullptr || output == nullptr)
        return;
    const CullingNodeList& list = params->lists[kTerrainNodeList];
    s_TerrainManager->PrepareVisibleTreeWind(list.nodes, list.count, output->visible[kTerrainNodeList]);
}

// Shared by drawing, node collection and LOD collection, so the three agree on which terrains have
// trees. m_RenderFlags is a bit mask: 1 lets the heightmap draw, 2 the trees and 4 the details, so
// a value of 5 draws ground and details without trees.
bool TerrainDrawsTrees(const Terrain& terrain)
{
    return (terrain.m_RenderFlags & 2) != 0 && terrain.m_DrawTreesAndFoliage && terrain.m_TreeDistance > 0.001f;
}

bool TerrainDrawsHeightmap(const Terrain& terrain)
{
    return (terrain.m_RenderFlags & 1) != 0 && terrain.m_DrawHeightmap;
}
} // namespace

TerrainManager* GetTerrainManagerPtr()
{
    return s_TerrainManager;
}

void CreateTerrainManager()
{
    // A second call neither makes another manager nor registers the scene callback twice; it only
    // sets the interface again.
    if (s_TerrainManager == nullptr)
    {
        GetGlobalCallbackLists().sceneAwakeCompleted.Register(&OffsetLoadedTerrainLightmaps);
        s_TerrainManager = new TerrainManager();
    }
    SetITerrainManager(s_TerrainManager);
}

void DestroyTerrainManager()
{
    GetGlobalCallbackLists().sceneAwakeCompleted.Unregister(&OffsetLoadedTerrainLightmaps);
    // The interface is cleared before the delete, so other modules can't reach a destroyed manager
    // through it.
    SetITerrainManager(nullptr);
    delete s_TerrainManager;
    s_TerrainManager = nullptr;
}

// Terrains loaded into an already open scene store lightmap indices that count from their own
// scene's first map. They are shifted by the number of maps the open settings hold: with 3 maps
// open, each loaded terrain is shifted by 3.
void OffsetLoadedTerrainLightmaps(const std::string& scenePath, ObjectLoadQueue& queue, int loadMode)
{
    (void)scenePath;
    if (loadMode != 1 && loadMode != 5)
        return;
    std::vector<int32_t> managers;
    queue.GetGroupInstanceIDs(ObjectLoadQueue::kGameManagerGroup, managers);
    const LightmapSettings* loaded = nullptr;
    // The first lightmap settings found among the loaded managers are the ones used.
    for (int32_t id : managers)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->IsDerivedFrom<LightmapSettings>())
        {
            loaded = static_cast<const LightmapSettings*>(object);
            break;
        }
    }
    const LightmapSettings* open = GetLightmapSettingsPtr();
    // No shift is needed when the loaded scene brings no lightmaps, or when its settings are
    // themselves the open ones.
    if (loaded == nullptr || loaded->GetLightmaps().empty() || open == nullptr || open == loaded)
        return;
    const int held = int(open->GetLightmaps().size());
    if (held == 0)
        return;
    std::vector<int32_t> objects;
    queue.GetGroupInstanceIDs(ObjectLoadQueue::kGameObjectAndComponentGroup, objects);
    for (int32_t id : objects)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->IsDerivedFrom<Terrain>())
            static_cast<Terrain*>(object)->ShiftLightmapIndex(held);
    }
}

TerrainManager::TerrainManager() : m_Visited(kMemTerrain)
{
    // Registered for exactly the lifetime of the manager; the destructor removes it again.
    GetGlobalCallbackLists().afterCulling.Register(&TreeWindAfterCulling);
}

TerrainManager::~TerrainManager()
{
    GetGlobalCallbackLists().afterCulling.Unregister(&TreeWindAfterCulling);
}

PhysicsKit::HeightField* TerrainManager::GetPhysicsHeightfield(Heightmap& heightmap)
{
    return heightmap.GetPhysicsHeightField();
}

Vector3f TerrainManager::GetTerrainSize(const Heightmap& heightmap)
{
    return heightmap.GetSize();
}

// Maps a world position to 0..1 across the terrain and samples there, both edges included. A
// terrain at x = 100 with size 200 gives nx = 0.25 for position x = 150. When the object is no
// terrain data or the position lies outside, the result is false and height keeps its old value.
bool TerrainManager::GetInterpolatedHeight(const Object* object, const Vector3f& terrainPosition, const Vector3f& position, float& height)
{
    const TerrainData* data = dynamic_cast<const TerrainData*>(object);
    if (data == nullptr)
        return false;
    const Vector3f size = GetTerrainSize(data->m_Heightmap);
    const float nx = (position.x - terrainPosition.x) / size.x;
    if (nx > 1.0f)
        return false;
    const float nz = (position.z - terrainPosition.z) / size.z;
    if (nx < 0.0f || nz > 1.0f || nz < 0.0f)
        return false;
    // The heightmap's value is relative to the terrain, so its world y is added.
    height = terrainPosition.y + data->m_Heightmap.GetInterpolatedHeight(nx, nz);
    return true;
}

// Works in separate loops because a patch renderer is linked to those of neighbouring terrains:
// the levels of all listed terrains are chosen before any linking, and nothing is submitted until
// the seams are resolved.
void TerrainManager::CullAllTerrains(uint32_t cullingMask)
{
    m_RenderList.clear();
    Camera* camera = GetRenderManager().GetCurrentCamera();
    for (Terrain* terrain : m_ActiveTerrains)
    {
        GameObject* gameObject = terrain->GetGameObjectPtr();
        // One mask bit per layer: a terrain on layer 8 is kept only if bit 256 is set.
        if (gameObject == nullptr || (cullingMask & (1u << gameObject->GetLayer())) == 0)
            continue;
        m_RenderList.push_back(terrain);
        const Vector3f position = terrain->GetPosition();
        // A moved terrain drops its renderer sets here, before the set for this camera is
        // requested below, so this pass doesn't draw with renderers made for the old position.
        if (!(position == terrain->m_CachedPosition))
        {
            terrain->m_CachedPosition = position;
            terrain->FlushRendererSets();
        }
        terrain->GarbageCollectRenderers();
        terrain->FlushDirty();
        TerrainRendererSet* set = terrain->GetRenderersForCurrentCamera();
        if (set != nullptr)
            if (TerrainData* data = terrain->GetTerrainData())
                data->m_SplatDatabase.UpdateBasemapIfDirty();
        if (set != nullptr && set->heightmap != nullptr && TerrainDrawsHeightmap(*terrain))
        {
            // With only the heightmap bit set, the base map distance becomes the largest float, so
            // no patch is far enough to switch to the base map.
            const float baseMapDistance = terrain->m_RenderFlags == 1 ? std::numeric_limits<float>::max() : terrain->m_SplatMapDistance;
            set->heightmap->SelectLevels(camera, terrain->m_HeightmapMaximumLOD, terrain->m_HeightmapPixelError, baseMapDistance);
        }
    }
    // Gives null for a missing neighbour, for one that doesn't draw its heightmap and for one
    // without a renderer set for this camera, so SetNeighbors must accept null on each side.
    auto patchRendererOf = [camera](Terrain* terrain) -> TerrainPatchRenderer* {
        if (terrain == nullptr || !TerrainDrawsHeightmap(*terrain))
            return nullptr;
        TerrainRendererSet* set = terrain->FindRendererSet(camera);
        return set != nullptr ? set->heightmap : nullptr;
    };
    // The order of m_Neighbors differs from the parameter order of SetNeighbors: entries are
    // passed as 0, 3, 1, 2. Keep this mapping when changing either.
    for (Terrain* terrain : m_RenderList)
        if (TerrainPatchRenderer* renderer = patchRendererOf(terrain))
            renderer->SetNeighbors(patchRendererOf(terrain->m_Neighbors[0]), patchRendererOf(terrain->m_Neighbors[3]),
                                   patchRendererOf(terrain->m_Neighbors[1]), patchRendererOf(terrain->m_Neighbors[2]));
    // Kept apart from the loop above so that every listed renderer has its neighbours before the
    // first seam is resolved.
    for (Terrain* terrain : m_RenderList)
        if (TerrainPatchRenderer* renderer = patchRendererOf(terrain))
            renderer->ResolveSeams();
    for (Terrain* terrain : m_RenderList)
    {
        TerrainRendererSet* set = terrain->FindRendererSet(camera);
        if (set == nullptr)
            continue;
        if (set->heightmap != nullptr && TerrainDrawsHeightmap(*terrain))
        {
            int count = 0;
            Velko::Material* const* materials = nullptr;
            // The splat materials' own material, the base map, is what distant
            // patches draw with; the terrain's template only chooses the splat
            // shaders (and is none for the built-in material types).
            Velko::Material* baseMaterial = nullptr;
            if (SplatMaterials* splats = terrain->GetSplatMaterials())
            {
                materials = splats->GetMaterials(count);
                baseMaterial = splats->GetBaseMapMaterial();
            }
            // The anchor transform is looked up only when reflection probes are used; otherwise it
            // stays null.
            Transform* anchor = terrain->m_ReflectionProbeUsage > 0 ? terrain->GetGameObjectPtr()->QueryComponent<Transform>() : nullptr;
            set->heightmap->Submit(camera, int(terrain->GetGameObjectPtr()->GetLayer()), terrain->m_CastShadows ? 1 : 0,
                                   terrain->m_ReflectionProbeUsage, anchor, materials, count, baseMaterial);
        }
        if (set->details != nullptr && (terrain->m_RenderFlags & 4) != 0 && terrain->m_DrawTreesAndFoliage &&
            terrain->m_DetailObjectDistance > 0.001f)
            set->details->Render(camera, terrain->m_DetailObjectDistance, terrain->m_DetailObjectDensity,
                                 int(terrain->GetGameObjectPtr()->GetLayer()), terrain->m_DetailWindow);
        if (set->trees != nullptr && TerrainDrawsTrees(*terrain))
        {
            const int layer = int(terrain->GetGameObjectPtr()->GetLayer());
            LightManager* lightManager = GetLightManagerPtr();
            // Only directional lights that affect the terrain's layer reach the trees; without a
            // light manager the list is empty.
            const std::vector<Light*> lights = lightManager != nullptr ? lightManager->GetLights(kLightDirectional, layer) : std::vector<Light*>();
            int probeFirst = -1, probeCount = 0;
            GetTreeLightProbeRange(*terrain, probeFirst, probeCount);
            set->trees->SetLightProbeRange(probeFirst, probeCount);
            set->trees->Render(camera, lights, layer, terrain->m_TreeDistance, terrain->m_TreeBillboardDistance, terrain->m_TreeCrossFadeLength);
        }
    }
}

// Leaves first at -1 and count at 0, meaning no probes, unless the terrain bakes tree probes and
// the settings hold probe data. The range is looked up by the terrain's instance ID.
void TerrainManager::GetTreeLightProbeRange(const Terrain& terrain, int& first, int& count)
{
    first = -1;
    count = 0;
    const TerrainData* data = terrain.GetTerrainData();
    if (!terrain.m_BakeLightProbesForTrees || data == nullptr)
        return;
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (const LightProbes* probes = settings != nullptr ? settings->GetLightProbes() : nullptr)
        probes->GetTerrainTreeProbeRange(terrain.GetInstanceID(), first, count);
}

void TerrainManager::ClearTerrainLightmaps()
{
    // Every loaded terrain of the scenes, enabled or not; assets keep theirs.
    std::vector<Object*> terrains;
    Object::FindAllObjectsOfType(ClassID::Terrain, &terrains, false);
    for (Object* object : terrains)
    {
        Terrain* terrain = static_cast<Terrain*>(object);
        if (terrain->IsPersistent())
            continue;
        // Index -1 detaches the map, for kind 0 and kind 1 alike; the tiling goes back to scale 1
        // and offset 0.
        terrain->SetLightmapIndex(-1, 0);
        terrain->SetLightmapIndex(-1, 1);
        terrain->SetLightmapTilingOffset(0, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
        terrain->SetLightmapTilingOffset(1, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    }
}

// Adding a terrain twice has no effect. New ones go to the end, which keeps the earliest one at
// the front for GetActiveTerrain.
void TerrainManager::AddTerrain(Terrain* terrain)
{
    if (std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain) == m_ActiveTerrains.end())
        m_ActiveTerrains.push_back(terrain);
}

void TerrainManager::RemoveTerrain(Terrain* terrain)
{
    auto found = std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain);
    if (found != m_ActiveTerrains.end())
        m_ActiveTerrains.erase(found);
    // The render list outlives a culling call, so the terrain must leave it too or a stale pointer
    // would remain until the next one.
    m_RenderList.remove(terrain);
}

Terrain* TerrainManager::GetActiveTerrain()
{
    return m_ActiveTerrains.empty() ? nullptr : m_ActiveTerrains.front();
}

// Covers the renderer sets of every camera, not just the current one.
void TerrainManager::UnloadTerrainGeometry()
{
    for (Terrain* terrain : m_ActiveTerrains)
        for (const TerrainRendererSet& set : terrain->GetRendererSets())
            if (set.heightmap != nullptr)
                set.heightmap->UnloadGeometry();
}

void TerrainManager::TerrainGeometryHook(void* pointer)
{
    for (Terrain* terrain : m_ActiveTerrains)
        for (const TerrainRendererSet& set : terrain->GetRendererSets())
            if (set.heightmap != nullptr)
                set.heightmap->GeometryHook(pointer);
}

// The splat materials' own material, the base map, carries the terrain's
// albedo in "_MainTex"; the template is the user's (none for the built-in types).
Velko::Material* TerrainManager::GetTerrainTemplateMaterial(Terrain* terrain)
{
    return terrain != nullptr ? terrain->GetBaseMapMaterial() : nullptr;
}

AABB TerrainManager::GetTerrainBoundsForGI(Terrain* terrain)
{
    return terrain->GetWorldBounds();
}

AABB TerrainManager::GetTerrainBoundsForReflectionProbes(Terrain* terrain)
{
    return terrain->GetWorldBounds();
}

Mesh* TerrainManager::GetTerrainQuadMesh(Terrain* terrain)
{
    return terrain->GetQuadMesh();
}

// Kind 0 reads the baked tiling and offset, kind 1 the dynamic one, and any other value
// m_DynamicUVST. The output is scale x, y followed by offset x, y.
void TerrainManager::GetTerrainLightmapST(Terrain* terrain, int kind, float scaleOffset[4])
{
    const Vector4f& st = kind == 0   ? terrain->m_LightmapTilingOffset
                         : kind == 1 ? terrain->m_LightmapTilingOffsetDynamic
                                     : terrain->m_DynamicUVST;
    scaleOffset[0] = st.x;
    scaleOffset[1] = st.y;
    scaleOffset[2] = st.z;
    scaleOffset[3] = st.w;
}

// Appends the tree nodes of the current camera's sets. It must run before culling reports visible
// nodes, since m_Visited gets one entry for each node in the list, including those the caller
// already had there.
void TerrainManager::CollectTreeRenderNodes(std::vector<RendererNode>& nodes, std::vector<AABB>& bounds)
{
    for (Terrain* terrain : m_ActiveTerrains)
    {
        if (!TerrainDrawsTrees(*terrain))
            continue;
        TerrainRendererSet* set = terrain->GetRenderersForCurrentCamera();
        if (set != nullptr && set->trees != nullptr)
            set->trees->CollectRenderNodes(nodes, bounds);
    }
    m_Visited.resize(nodes.size());
    // Resizing alone would keep the marks of the previous collection, and those trees would get no
    // wind.
    std::fill(m_Visited.begin(), m_Visited.end(), uint8_t(0));
}

// Places each LOD group set at its manager index, so the table can hold null gaps that readers
// must skip. A set with index 5 grows a table of 2 entries to 6. A null camera collects the sets
// of all cameras.
void TerrainManager::CollectTreeLODData(const Camera* camera, std::vector<LODGroupSet*>& table)
{
    for (Terrain* terrain : m_ActiveTerrains)
    {
        if (!TerrainDrawsTrees(*terrain))
            continue;
        for (const TerrainRendererSet& set : terrain->GetRendererSets())
        {
            if (set.trees == nullptr || (camera != nullptr && set.camera != camera))
                continue;
            LODGroupSet& groups = set.trees->GetLODGroups();
            const size_t index = size_t(groups.GetManagerIndex());
            if (table.size() <= index)
                table.resize(index + 1, nullptr);
            table[index] = &groups;
        }
    }
}

// Binds wind at most once per node between two collections, even if several cullings report it
// visible. Indices outside the node list or m_Visited are skipped.
void TerrainManager::PrepareVisibleTreeWind(const RendererNode* nodes, int count, const std::vector<int32_t>& visible)
{
    for (int32_t index : visible)
    {
        if (index < 0 || index >= count || size_t(index) >= m_Visited.size() || m_Visited[size_t(index)] != 0)
            continue;
        // The list may hold renderers other than trees, hence the cast. Legacy trees bind no wind,
        // yet they are marked as well, so the test isn't repeated.
        if (TreeIntermediateRenderer* tree = dynamic_cast<TreeIntermediateRenderer*>(nodes[size_t(index)].renderer))
            if (tree->GetKind() != TreeIntermediateRenderer::kLegacy)
                tree->BindWind();
        m_Visited[size_t(index)] = 1;
    }
}

// Returns null if the object can't be made. The collider is added only when a physics module is
// present, so a terrain without one is a valid result.
GameObject* TerrainManager::CreateTerrainGameObject(TerrainData* data)
{
    GameObject* gameObject = CreateGameObjectWithComponents("Terrain", "Transform", "Terrain", nullptr);
    if (gameObject == nullptr)
        return nullptr;
    if (Terrain* terrain = gameObject->QueryComponent<Terrain>())
        terrain->SetTerrainData(PPtr<TerrainData>(data));
    if (ITerrainPhysics* physics = GetITerrainPhysics())
        physics->CreateTerrainCollider(*gameObject, data);
    return gameObject;
}

void TerrainManager::ReregisterTerrainsWithData()
{
    // Iterates over a copy, so m_ActiveTerrains may change during ReenterManager without breaking
    // the loop.
    std::vector<Terrain*> terrains(m_ActiveTerrains.begin(), m_ActiveTerrains.end());
    for (Terrain* terrain : terrains)
    {
        TerrainData* data = terrain->GetTerrainData();
        // Only terrains whose data doesn't yet list their game object as a user need to enter
        // again.
        if (data == nullptr || data->IsUsedBy(terrain->GetGameObjectPtr()))
            continue;
        terrain->ReenterManager();
    }
}
