/*
 * Keeps the scene's renderers as nodes in parallel arrays and culls them for cameras and shadow
 * casters. A node's index is its handle; static nodes, whose positions match the objects of the
 * occlusion data, come first and dynamic ones after. Culling works on index lists that successive
 * tests shrink in place, and the after-culling callback hands the result to NotifyVisible, whose
 * flags NotifyInvisible later ages. While the scene is locked, additions are refused and removals
 * wait, so indices hold during callbacks.
 */
#include "Runtime/Rendering/Renderers/RendererScene.h"

#include <algorithm>

#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Culling/SceneSettings.h"
#include "Runtime/Rendering/Culling/OcclusionKitModule.h"
#include "Core/Jobs/JobQueue.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Meshes/BoundsGeometry.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

namespace
{
// A node first seen in a frame gets 1, then 5 once its renderer has been told. NotifyInvisible
// turns that into 2, and a node still at 2 on its next run has just left view.
enum VisibilityBits : uint8_t
{
    kVisibleNow = 1,
    kVisiblePreviousFrame = 2,
    kBecameVisibleDelivered = 4,
};

void CompactIndices(std::vector<int32_t>& list, auto keep)
{
    // Filters in place and keeps the order: the write position never passes the read position, so
    // no unread index is overwritten.
    size_t kept = 0;
    for (int32_t index : list)
        if (keep(index))
            list[kept++] = index;
    list.resize(kept);
}
} // namespace

RendererScene& GetRendererScene()
{
    static RendererScene s_Scene;
    return s_Scene;
}

namespace
{
// Made at start-up, so its place in the after-culling list is there before
// anyone copies the lists.
[[maybe_unused]] RendererScene& s_SceneAtStart = GetRendererScene();
} // namespace

bool IsSceneNodeVisible(const RendererNode& node, const SceneCullingParameters& params)
{
    if ((params.cullingMask & (1u << node.layer)) == 0 || node.renderer == nullptr || node.pendingRemoval != 0)
        return false;
    // A zero mask skips the LOD test. Otherwise the two masks must share a bit: 2 against an
    // active 3 passes, 2 against 1 does not. Indices beyond the camera's LOD data hide the node.
    if (node.lodMask == 0)
        return true;
    if (node.lodManagerIndex >= params.lodDataCount)
        return false;
    const LODDataArray& lod = params.lodData[node.lodManagerIndex];
    if (node.lodGroupIndex >= lod.count)
        return false;
    return (node.lodMask & lod.activeMasks[node.lodGroupIndex]) != 0;
}

bool IsSceneNodeWithinLayerDistance(const RendererNode& node, const AABB& bounds, const SceneCullingParameters& params)
{
    const float d = params.layerCullDistances[node.layer & 31];
    // Measured to the box's centre, with both sides squared: for d = 10 a centre 12 away gives 144
    // > 100 and is culled, however far the box reaches. A distance of 0 sets no limit here.
    if (params.layerCullMode == kLayerCullSpherical)
        return d == 0.0f || SqrMagnitude(bounds.m_Center - params.position) <= d * d;
    if (params.layerCullMode == kLayerCullPlanar)
        return !IsAABBOutsidePlane(bounds, CullingPlane(params.layerCullPlaneNormal, d));
    return true;
}

void ProcessNodeVisibility(const SceneCullingParameters& params, const RendererNode* nodes, int begin, int end, std::vector<int32_t>& out)
{
    for (int i = begin; i < end; ++i)
        if (IsSceneNodeVisible(nodes[i], params))
            out.push_back(i);
}

namespace
{
constexpr int kPlaneBlockCount = (kPlaneCount + 3) / 4;

// The parameters' planes four at a time (the x, y, z and d of four planes);
// the last block repeats the last plane. The padded plane count.
int PackCullingPlanes(const SceneCullingParameters& params, PlanesBlock4 (&blocks)[kPlaneBlockCount])
{
    // Clamped to what the fixed arrays can hold.
    const int count = std::clamp(params.cullingPlaneCount, 0, int(kPlaneCount));
    Plane planes[kPlaneCount];
    for (int i = 0; i < count; ++i)
        planes[i] = Plane{params.cullingPlanes[i].normal, params.cullingPlanes[i].distance};
    return PreparePlanesForSIMD(planes, count, blocks);
}
} // namespace

void FrustumCullIndices(const SceneCullingParameters& params, const AABB* bounds, std::vector<int32_t>& list)
{
    PlanesBlock4 blocks[kPlaneBlockCount];
    const int padded = PackCullingPlanes(params, blocks);
    CompactIndices(list, [&](int32_t i) { return IntersectAABBPlanesSIMD(bounds[i], blocks, padded); });
}

void LayerDistanceCullIndices(const SceneCullingParameters& params, const RendererNode* nodes, const AABB* bounds, std::vector<int32_t>& list)
{
    CompactIndices(list, [&](int32_t i) { return IsSceneNodeWithinLayerDistance(nodes[i], bounds[i], params); });
}

void FrustumCullNodeRange(std::vector<int32_t>& out, const SceneCullingParameters& params, const AABB* bounds, int begin, int end)
{
    PlanesBlock4 blocks[kPlaneBlockCount];
    const int padded = PackCullingPlanes(params, blocks);
    for (int i = begin; i < end; ++i)
        if (IntersectAABBPlanesSIMD(bounds[i], blocks, padded))
            out.push_back(i);
}

void NodeVisibilityAndDistanceCullIndices(const SceneCullingParameters& params, const RendererNode* nodes, const AABB* bounds,
                                          std::vector<int32_t>& list)
{
    CompactIndices(list, [&](int32_t i) { return IsSceneNodeVisible(nodes[i], params) && IsSceneNodeWithinLayerDistance(nodes[i], bounds[i], params); });
}

bool IsShadowCasterCandidate(const ShadowCasterCullParameters& params, const RendererNode& node, const AABB& bounds)
{
    const BaseRenderer* renderer = node.renderer;
    // A static slot can have a null renderer. This comes first because the tests below read
    // through the pointer.
    if (renderer == nullptr || renderer->GetCastShadows() == kShadowCastingOff)
        return false;
    if (params.onlyNonLightmapped && (renderer->GetLightmapIndices() & 0xFFFFu) != 0xFFFFu)
        return false;
    if ((params.layerMask & (1u << (node.layer & 31))) == 0)
        return false;
    const ShadowCullData& data = *params.cullData;
    const float d = data.layerShadowCullDistances[node.layer & 31];
    // Checked before either shape, so a layer with distance 0 has no limit in both.
    if (d == 0.0f)
        return true;
    if (data.useSphericalLayerCulling)
        return SqrMagnitude(bounds.m_Center - data.cameraPosition) <= d * d;
    return !IsAABBOutsidePlane(bounds, CullingPlane(data.shadowCullPlaneNormal, d + data.shadowCullPlaneOffset));
}

void ShadowCasterCullIndices(std::vector<int32_t>& list, const RendererNode* nodes, const AABB* bounds, const ShadowCasterCullParameters& params)
{
    CompactIndices(list, [&](int32_t i) { return IsShadowCasterCandidate(params, nodes[i], bounds[i]); });
}

void ShadowCasterSphereCullIndices(std::vector<int32_t>& list, const RendererNode* nodes, const AABB* bounds,
                                   const ShadowCasterCullParameters& params)
{
    CompactIndices(list,
                   [&](int32_t i)
                   {
                       return IsShadowCasterCandidate(params, nodes[i], bounds[i]) &&
                              IntersectSphereAABB(params.lightSphereCenter, params.lightSphereRadius, bounds[i]);
                   });
}

void ShadowCasterFrustumCullIndices(std::vector<int32_t>& list, const RendererNode* nodes, const AABB* bounds,
                                    const ShadowCasterCullParameters& params)
{
    Matrix4x4f lightClip;
    MultiplyMatrices4x4(params.lightProjection, params.worldToLight, lightClip);
    CompactIndices(list,
                   [&](int32_t i)
                   {
                       if (!IsShadowCasterCandidate(params, nodes[i], bounds[i]) || !IntersectAABBPlanes(bounds[i], params.casterPlanes, kPlaneCount))
                           return false;
                       // The renderer's own box in the light's frustum: tighter than the world box for rotated objects.
                       const TransformInfo& info = nodes[i].renderer->GetTransformInfo();
                       Matrix4x4f objectToLightClip;
                       MultiplyMatrices4x4(lightClip, info.worldMatrix, objectToLightClip);
                       // Planes extracted from an object-to-clip matrix lie in object space, so
                       // the local box can be tested without transforming it.
                       CullingPlane planes[kPlaneCount];
                       ExtractProjectionPlanes(objectToLightClip, planes);
                       return IntersectAABBPlanes(info.localAABB, planes, kPlaneCount);
                   });
}

bool IsWithinShadowDistance(const ShadowCullData& data, const AABB& bounds)
{
    if (data.useShadowCullSphere)
    {
        // The inner radius is already squared. It accepts a box whose centre lies well inside
        // without the fuller sphere-against-box test.
        return SqrMagnitude(bounds.m_Center - data.shadowCullSphereCenter) < data.shadowCullSphereInnerRadiusSqr ||
               IntersectSphereAABB(data.shadowCullSphereCenter, data.shadowCullSphereRadius, bounds);
    }
    return !IsAABBOutsidePlane(bounds, data.shadowCullPlane);
}

namespace
{
// The portal query of a cull with occlusion data: its jobs' visibilities
// merged into the camera's, whose static objects go into the static list.
// Null when a job failed: occlusion is off for this cull.
OcclusionKitVisibility* QueryOcclusion(OcclusionKitModule& kit, const SceneCullingParameters& params, std::vector<int32_t>& staticVisible)
{
    const JobQueue* queue = GetJobQueue();
    const int jobCount = queue == nullptr || queue->GetWorkerCount() < 3 ? 1 : 6;
    std::vector<OcclusionKitVisibility*> jobs(size_t(jobCount), nullptr);
    // The first visibility alone is given the static list, and it is the one kept; the others
    // exist to be merged into it.
    jobs[0] = kit.CreateVisibility(params.kitTome, &staticVisible, kMemCulling);
    for (int j = 1; j < jobCount; ++j)
        jobs[size_t(j)] = kit.CreateVisibility(params.kitTome, nullptr, kMemCulling);
    // True from a query means failure. The |= does not cut the loop short, so the remaining
    // queries are still made after one fails.
    bool failed = false;
    for (int j = 0; j < jobCount; ++j)
        failed |= kit.QueryPortalVisibility(j, params, 0, jobs[size_t(j)], jobCount);
    if (!failed)
        kit.CombineVisibility(jobs[0], params.kitTome, jobs.data(), jobCount);
    // The helpers are released whether or not a query failed. On success jobs[0] passes to the
    // caller, who must destroy it.
    for (int j = 1; j < jobCount; ++j)
        kit.DestroyVisibility(jobs[size_t(j)], true, kMemCulling);
    if (failed)
    {
        kit.DestroyVisibility(jobs[0], false, kMemCulling);
        return nullptr;
    }
    return jobs[0];
}
} // namespace

void OcclusionCullIndices(const AABB* bounds, const OcclusionKitBuffer* buffer, std::vector<int32_t>& list)
{
    if (OcclusionKitModule* kit = GetOcclusionKitModulePtr())
        kit->CullObjectsWithOcclusionBuffer(bounds, buffer, list);
}

void CullSceneNodeLists(const SceneCullingParameters& params, CullingOutput& output)
{
    OcclusionKitModule* kit = GetOcclusionKitModulePtr();
    OcclusionKitVisibility* visibility = nullptr;
    if (params.useOcclusionCulling && params.kitTome != nullptr && kit != nullptr)
    {
        // Emptied before the query fills it. After a failed query the loop below clears it again
        // and culls the static list like the dynamic one.
        output.visible[kStaticNodeList].clear();
        visibility = QueryOcclusion(*kit, params, output.visible[kStaticNodeList]);
    }
    // Null without occlusion data or after a failed query; the lists are then culled by frustum
    // instead. The buffer comes from the visibility, which is therefore destroyed only after the
    // loop.
    const OcclusionKitBuffer* buffer = visibility != nullptr ? kit->GetOcclusionBuffer(visibility) : nullptr;
    for (int l = 0; l < kCullingNodeListCount; ++l)
    {
        const CullingNodeList& list = params.lists[l];
        std::vector<int32_t>& visible = output.visible[l];
        if (l == kStaticNodeList && visibility != nullptr)
        {
            // What the query found, within the list the camera was given.
            visible.erase(std::remove_if(visible.begin(), visible.end(), [&](int32_t i) { return i < 0 || i >= list.count; }), visible.end());
            NodeVisibilityAndDistanceCullIndices(params, list.nodes, list.bounds, visible);
        }
        else
        {
            visible.clear();
            visible.reserve(size_t(list.count));
            ProcessNodeVisibility(params, list.nodes, 0, list.count, visible);
            if (buffer != nullptr)
                OcclusionCullIndices(list.bounds, buffer, visible);
            else
                FrustumCullIndices(params, list.bounds, visible);
            LayerDistanceCullIndices(params, list.nodes, list.bounds, visible);
        }
        // Runs after the other tests, on the indices that survived them.
        if (params.customCullCallback != nullptr)
            params.customCullCallback(params.customCullUserData, list, visible);
    }
    if (visibility != nullptr)
        kit->DestroyVisibility(visibility, false, kMemCulling);
}

namespace
{
void NotifyVisibleAfterCulling(const SceneCullingParameters*, const CullingOutput* output)
{
    if (output != nullptr)
        GetRendererScene().NotifyVisible(*output);
}
} // namespace

RendererScene::RendererScene() : m_FrameRenderers(std::make_unique<OneFrameRendererList>())
{
    GetGlobalCallbackLists().afterCulling.Register(&NotifyVisibleAfterCulling);
}

RendererScene::~RendererScene()
{
    GetGlobalCallbackLists().afterCulling.Unregister(&NotifyVisibleAfterCulling);
}

void RendererScene::EndOfFrame()
{
    m_FrameRenderers->Clear(0);
}

int RendererScene::AddRenderer(BaseRenderer* renderer)
{
    // Adding could reallocate the arrays during a walk over them. The caller gets -1, which
    // RemoveRenderer rejects as a handle.
    if (m_LockCount > 0)
        return -1;
    const AABB bounds = renderer->GetWorldAABB();
    return AddNode(renderer, renderer->GetLayer(), bounds);
}

int RendererScene::AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds)
{
    RendererNode node;
    node.renderer = renderer;
    node.layer = layer;
    // The three arrays share one index, so they must grow and shrink together. A null renderer is
    // allowed: RebuildOcclusionMapping adds such nodes as placeholders.
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_VisibilityFlags.push_back(0);
    return int(m_Nodes.size()) - 1;
}

BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= int(m_Nodes.size()))
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    BaseRenderer* renderer = m_Nodes[size_t(handle)].renderer;
    if (m_LockCount > 0)
    {
        // The renderer is returned at once, but its node stays until ApplyPendingRemovals. The
        // flag keeps culling, callbacks and bounds updates from using a pointer that may be dead
        // by then.
        m_PendingRemovals.push_back(handle);
        m_Nodes[size_t(handle)].pendingRemoval = 1;
        return renderer;
    }
    // A static node keeps its slot: it belongs to an occlusion object.
    if (handle < m_StaticCount)
    {
        m_VisibilityFlags[size_t(handle)] = 0;
        m_Nodes[size_t(handle)].renderer = nullptr;
        m_Nodes[size_t(handle)].boundsDirty = 0;
        return renderer;
    }
    // The last node fills the hole, so no others shift, but its handle changes: with nodes 0 to 4,
    // removing 1 moves node 4 to 1. An empty last node is not moved, merely dropped.
    const size_t last = m_Nodes.size() - 1;
    if (size_t(handle) != last && m_Nodes[last].renderer != nullptr)
    {
        m_Nodes[size_t(handle)] = m_Nodes[last];
        m_Bounds[size_t(handle)] = m_Bounds[last];
        m_VisibilityFlags[size_t(handle)] = m_VisibilityFlags[last] != 0 ? 1 : 0;
        // The dirty list still names the old index, which is about to go, so the new one is added.
        if (m_Nodes[size_t(handle)].boundsDirty)
            m_DirtyBounds.push_back(handle);
        // A renderer component keeps its node's index.
        if (Renderer* component = dynamic_cast<Renderer*>(m_Nodes[size_t(handle)].renderer))
            component->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_VisibilityFlags.pop_back();
    return renderer;
}

void RendererScene::ApplyPendingRemovals()
{
    // Highest handle first, without duplicates. With 1 and 4 pending among nodes 0 to 4, 4 goes
    // first and then 3 moves into 1; in rising order node 4 would move to 1 and its own handle
    // would be out of range. The scene must be unlocked, or RemoveRenderer would append to the
    // list being walked.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    m_PendingRemovals.erase(std::unique(m_PendingRemovals.begin(), m_PendingRemovals.end()), m_PendingRemovals.end());
    for (auto it = m_PendingRemovals.rbegin(); it != m_PendingRemovals.rend(); ++it)
        RemoveRenderer(*it);
    m_PendingRemovals.clear();
}

void RendererScene::MarkBoundsDirty(int handle)
{
    RendererNode& node = m_Nodes[size_t(handle)];
    // The flag keeps a node from being listed again however often it moves before the next update.
    if (node.boundsDirty)
        return;
    node.boundsDirty = 1;
    m_DirtyBounds.push_back(handle);
}

void RendererScene::UpdateDirtyBounds()
{
    for (int32_t index : m_DirtyBounds)
    {
        // Removals can leave stale indices: past the end, or on a node that is clean. Both are
        // skipped.
        if (index >= int(m_Nodes.size()))
            continue;
        RendererNode& node = m_Nodes[size_t(index)];
        if (!node.boundsDirty)
            continue;
        // A renderer whose removal waits may be gone already.
        if (node.renderer != nullptr && !node.pendingRemoval)
            m_Bounds[size_t(index)] = node.renderer->GetWorldAABB();
        node.boundsDirty = 0;
    }
    m_DirtyBounds.clear();
}

void RendererScene::NotifyVisible(const CullingOutput& output)
{
    for (int32_t index : output.visible[kStaticNodeList])
        m_VisibilityFlags[size_t(index)] |= kVisibleNow;
    // Dynamic indices count from the first dynamic node: with 100 static nodes, index 5 is node
    // 105.
    for (int32_t index : output.visible[kDynamicNodeList])
        m_VisibilityFlags[size_t(index + GetStaticNodeCount())] |= kVisibleNow;
    SetPreventAddRemove(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        // Exactly 1 means seen now, not seen last frame and not yet told. A second camera's cull
        // in the same frame finds 5 and makes no second call.
        if (m_VisibilityFlags[i] != kVisibleNow || m_Nodes[i].renderer == nullptr || m_Nodes[i].pendingRemoval)
            continue;
        m_VisibilityFlags[i] |= kBecameVisibleDelivered;
        m_Nodes[i].renderer->RendererBecameVisible();
    }
    SetPreventAddRemove(false);
}

void RendererScene::NotifyInvisible()
{
    // The walk is locked: a renderer removed from inside the call leaves
    // after it, so indices stay valid.
    SetPreventAddRemove(true);
    const size_t count = m_Nodes.size();
    for (size_t i = 0; i < count; ++i)
        if (m_VisibilityFlags[i] == kVisiblePreviousFrame && m_Nodes[i].renderer != nullptr && !m_Nodes[i].pendingRemoval)
            m_Nodes[i].renderer->RendererBecameInvisible();
    SetPreventAddRemove(false);
    // Done after the calls, which test the old flags: 5 and 3 become 2, and 2 becomes 0, so a
    // renderer is told once that it left view.
    for (uint8_t& flags : m_VisibilityFlags)
        flags = uint8_t((flags & kVisibleNow) << 1);
    ApplyPendingRemovals();
}

CullingNodeList RendererScene::GetStaticNodes() const
{
    // The pointers go into the scene's own arrays and hold until nodes are added, removed or
    // swapped.
    return CullingNodeList{m_Bounds.data(), m_Nodes.data(), GetStaticNodeCount()};
}

CullingNodeList RendererScene::GetDynamicNodes() const
{
    const int start = GetStaticNodeCount();
    return CullingNodeList{m_Bounds.data() + start, m_Nodes.data() + start, int(m_Nodes.size()) - start};
}

void RendererScene::SwapNodes(size_t a, size_t b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_VisibilityFlags[a], m_VisibilityFlags[b]);
    for (size_t i : {a, b})
        if (Renderer* component = dynamic_cast<Renderer*>(m_Nodes[i].renderer))
            component->SetSceneHandle(int(i));
}

void RendererScene::ClearOcclusionMapping()
{
    m_Tome = nullptr;
    FreeOcclusionKitGateStates(m_GateStates);
    m_GateStates = nullptr;
    // Must be zero before the removals below: RemoveRenderer keeps static slots, so with the old
    // count the loop would meet the same empty slot forever. The scene must be unlocked for the
    // same reason, as a queued removal leaves the slot too.
    m_StaticCount = 0;
    for (RendererNode& node : m_Nodes)
        node.staticIndex = -1;
    for (size_t i = 0; i < m_Nodes.size();)
    {
        // The index stays after a removal, because the slot now holds the node moved in or, when
        // the last node was empty too, is still empty. For A, empty, B, empty the tail is dropped
        // first, then B moves to 1.
        if (m_Nodes[i].renderer == nullptr)
            RemoveRenderer(int(i));
        else
            ++i;
    }
}

void RendererScene::InvalidateOcclusionMapping()
{
    // The mapping is dropped at once and rebuilt by the next RebuildOcclusionMappingIfDirty; until
    // then all nodes count as dynamic.
    ClearOcclusionMapping();
    m_OcclusionMappingDirty = true;
}

void RendererScene::RebuildOcclusionMappingIfDirty()
{
    if (!m_OcclusionMappingDirty)
        return;
    m_OcclusionMappingDirty = false;
    RebuildOcclusionMapping();
}

void RendererScene::RebuildOcclusionMapping()
{
    // Comes first because the dirty list holds indices, and SwapNodes does not remap them.
    UpdateDirtyBounds();
    ClearOcclusionMapping();
    SceneSettings* settings = GetSceneSettingsPtr();
    OcclusionKitModule* kit = GetOcclusionKitModulePtr();
    if (settings == nullptr || settings->GetTome() == nullptr || kit == nullptr)
        return;
    m_Tome = settings->GetTome();
    const int count = kit->GetStaticObjectCount(m_Tome);
    for (int i = 0; i < count; ++i)
    {
        const int32_t user = kit->GetStaticObjectUserID(m_Tome, i);
        // The user ID is an index into m_PVSObjectsArray; an object whose ID is out of range
        // claims no node.
        if (user < 0 || size_t(user) >= settings->m_PVSObjectsArray.size())
            continue;
        // Loaded objects only: the mapping never loads a renderer.
        Object* object = Object::IDToPointer(settings->m_PVSObjectsArray[size_t(user)].GetInstanceID());
        Renderer* renderer = object != nullptr && object->IsDerivedFrom<Renderer>() ? static_cast<Renderer*>(object) : nullptr;
        int handle = renderer != nullptr ? renderer->GetSceneHandle() : -1;
        // An object whose renderer is not loaded, not in the scene or already claimed by an
        // earlier object gets a placeholder node of its own.
        if (handle < 0 || handle >= int(m_Nodes.size()) || m_Nodes[size_t(handle)].staticIndex != -1)
            handle = AddNode(nullptr, 0, AABB());
        // The target position for the swaps below. Each swap puts a node in its final place, so
        // they come to an end: indices 2, 0, 1 become 1, 0, 2 and then 0, 1, 2.
        m_Nodes[size_t(handle)].staticIndex = i;
    }
    // Every object's position exists, claimed or not.
    while (int(m_Nodes.size()) < count)
        AddNode(nullptr, 0, AABB());
    // Each static node to the position of its object.
    for (size_t p = 0; p < m_Nodes.size(); ++p)
        while (m_Nodes[p].staticIndex != -1 && size_t(m_Nodes[p].staticIndex) != p)
            SwapNodes(p, size_t(m_Nodes[p].staticIndex));
    // Set once the nodes are in object order, since the static and dynamic lists split at this
    // count.
    m_StaticCount = count;
    m_GateStates = kit->CreateGateStates();
}

void RendererScene::SetOcclusionPortalOpen(int portalIndex, bool open)
{
    // The states live in m_GateStates, which a rebuild frees and creates anew, so what is set here
    // does not outlast one.
    if (OcclusionKitModule* kit = GetOcclusionKitModulePtr())
        kit->SetPortalState(m_Tome, m_GateStates, portalIndex, open);
}
