#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Device/Lighting/CullingGeometry.h"
#include "Core/Math/Vector4.h"

class BaseRenderer;
class Camera;
class OneFrameRendererList;
struct OcclusionKitTome;
struct OcclusionKitGateStates;
struct OcclusionKitVisibility;

struct RendererNode
{
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    int32_t staticIndex = -1;
    uint16_t lodManagerIndex = 0;
    uint16_t lodGroupIndex = 0;
    uint32_t lodMask = 0;
    uint8_t needsWillRenderCallback = 0;
    uint8_t boundsDirty = 0;
    uint8_t pendingRemoval = 0;
};

// One list handed to culling.
struct CullingNodeList
{
    const AABB* bounds = nullptr;
    const RendererNode* nodes = nullptr;
    int count = 0;
};

enum CullingNodeListIndex
{
    kStaticNodeList = 0,
    kDynamicNodeList = 1,
    kSceneFrameNodeList = 2,
    kCameraFrameNodeList = 3,
    kTerrainNodeList = 4,
    kCullingNodeListCount = 5,
};

// The active LOD masks of one LOD manager for the camera being culled.
struct LODDataArray
{
    const uint8_t* activeMasks = nullptr;
    const float* fadeValues = nullptr;
    int count = 0;
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

// Run after the tests of each node list: compacts `visible` (indices into
// `list`) in place.
typedef void (*SceneCustomCullCallback)(void* userData, const CullingNodeList& list, std::vector<int32_t>& visible);

// What the node tests read of the camera.
struct SceneCullingParameters
{
    CullingPlane cullingPlanes[kPlaneCount];
    int cullingPlaneCount = kPlaneCount;
    Vector3f position;
    uint32_t cullingMask = 0xFFFFFFFFu;
    int layerCullMode = kLayerCullNone;
    // Planar: the plane normal, and per layer the plane distance.
    Vector3f layerCullPlaneNormal;
    float layerCullDistances[32] = {};
    const LODDataArray* lodData = nullptr;
    int lodDataCount = 0;
    CullingNodeList lists[kCullingNodeListCount];
    SceneCustomCullCallback customCullCallback = nullptr;
    void* customCullUserData = nullptr;
    bool useOcclusionCulling = false;
    // The occlusion data and its portal states (null without occlusion).
    const OcclusionKitTome* kitTome = nullptr;
    const OcclusionKitGateStates* gateStates = nullptr;
    // What the camera's query found, once the renderers are culled with
    // occlusion: light and shadow-caster culling test against it.
    const OcclusionKitVisibility* kitVisibility = nullptr;
    bool cullLights = false;
    // Shadow-caster culling skips lightmapped renderers.
    bool excludeLightmappedShadowCasters = false;
    int renderPath = 1;
};

// Visible indices of each node list.
struct CullingOutput
{
    std::vector<int32_t> visible[kCullingNodeListCount];
};

// What shadow-caster culling reads of the camera: the per-layer shadow
// distances measured from the camera, and the shadow range as a plane or a
// sphere.
struct ShadowCullData
{
    Vector3f cameraPosition;
    float layerShadowCullDistances[32] = {};
    bool useSphericalLayerCulling = false;
    Vector3f shadowCullPlaneNormal;
    float shadowCullPlaneOffset = 0.0f;
    // The shadow range: a plane along the view, or a sphere round the
    // split's centre (inside the inner radius nothing needs testing).
    CullingPlane shadowCullPlane;
    bool useShadowCullSphere = false;
    Vector3f shadowCullSphereCenter;
    float shadowCullSphereInnerRadiusSqr = 0.0f;
    float shadowCullSphereRadius = 0.0f;

    // What the shadow maps read of the camera (SetupShadowCullData). The
    // sphere above is the shadow culling sphere; its flag says stable fit.
    const Camera* camera = nullptr;
    Matrix4x4f cullingClipToWorld;
    Matrix4x4f cullingWorldToClip;
    Matrix4x4f cameraWorldToClip;
    Vector3f viewDir;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    CullingPlane shadowCullPlanes[kPlaneCount];
    float farPlaneOffset = 0.0f;
    float shadowCullSquareRadius = 0.0f;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float farPlaneScale = 0.0f;
    SceneCullingParameters sceneCullParameters;
    int32_t replacementShaderID = 0;
    int32_t replacementTag = -1;
    // Written per light by the shadow map.
    int cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    Vector4f splitSpheres[4];
    int resolutionShift = 0;
};

// One light's caster cull: point lights add their sphere, spot lights their
// matrices and the six planes of their frustum.
struct ShadowCasterCullParameters
{
    const ShadowCullData* cullData = nullptr;
    bool onlyNonLightmapped = false;
    uint32_t layerMask = 0xFFFFFFFFu;
    Vector3f lightSphereCenter;
    float lightSphereRadius = 0.0f;
    Matrix4x4f lightProjection;
    Matrix4x4f worldToLight;
    CullingPlane casterPlanes[kPlaneCount];
};

// Node tests: each filter compacts the index list in place, keeping order.
bool IsSceneNodeVisible(const RendererNode& node, const SceneCullingParameters& params);
bool IsSceneNodeWithinLayerDistance(const RendererNode& node, const AABB& bounds, const SceneCullingParameters& params);
void ProcessNodeVisibility(const SceneCullingParameters& params, const RendererNode* nodes, int begin, int end, std::vector<int32_t>& out);
void FrustumCullIndices(const SceneCullingParameters& params, const AABB* bounds, std::vector<int32_t>& list);
void LayerDistanceCullIndices(const SceneCullingParameters& params, const RendererNode* nodes, const AABB* bounds, std::vector<int32_t>& list);
void FrustumCullNodeRange(std::vector<int32_t>& out, const SceneCullingParameters& params, const AABB* bounds, int begin, int end);
// Visibility and layer distance together: the static objects an occlusion
// query returned, and shadow culling.
void NodeVisibilityAndDistanceCullIndices(const SceneCullingParameters& params, const RendererNode* nodes, const AABB* bounds,
                                          std::vector<int32_t>& list);
bool IsShadowCasterCandidate(const ShadowCasterCullParameters& params, const RendererNode& node, const AABB& bounds);
void ShadowCasterCullIndices(std::vector<int32_t>& list, const RendererNode* nodes, const AABB* bounds, const ShadowCasterCullParameters& params);
void ShadowCasterSphereCullIndices(std::vector<int32_t>& list, const RendererNode* nodes, const AABB* bounds,
                                   const ShadowCasterCullParameters& params);
void ShadowCasterFrustumCullIndices(std::vector<int32_t>& list, const RendererNode* nodes, const AABB* bounds,
                                    const ShadowCasterCullParameters& params);
bool IsWithinShadowDistance(const ShadowCullData& data, const AABB& bounds);
// Keeps the boxes the occlusion module's buffer reports visible.
struct OcclusionKitBuffer;
void OcclusionCullIndices(const AABB* bounds, const OcclusionKitBuffer* buffer, std::vector<int32_t>& list);
// Every list through the three tests, in list order; with occlusion data
// the static list comes from the portal query and the others are tested
// against its buffer.
void CullSceneNodeLists(const SceneCullingParameters& params, CullingOutput& output);

// Every renderer that takes part in culling; a renderer's handle is its
// node index. Main thread only.
class RendererScene
{
public:
    RendererScene();
    ~RendererScene();

    // -1 while the scene is locked.
    int AddRenderer(BaseRenderer* renderer);
    int AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds);
    // Null after reporting a bad handle.
    BaseRenderer* RemoveRenderer(int handle);
    void ApplyPendingRemovals();
    void UpdateDirtyBounds();
    // Queues the node for a bounds refresh before the next cull.
    void MarkBoundsDirty(int handle);

    void SetPreventAddRemove(bool prevent) { m_LockCount += prevent ? 1 : -1; }
    bool IsLocked() const { return m_LockCount > 0; }

    // After a camera's cull: became-visible of nodes visible now and not in the previous frame.
    void NotifyVisible(const CullingOutput& output);
    // Once a frame: became-invisible of nodes visible only in the previous frame.
    void NotifyInvisible();

    // The one-frame renderers of the whole scene, emptied at the end of every frame.
    OneFrameRendererList& GetFrameRenderers() { return *m_FrameRenderers; }
    void EndOfFrame();

    int GetNodeCount() const { return int(m_Nodes.size()); }
    // The occlusion data's object count, 0 without data.
    int GetStaticNodeCount() const { return m_StaticCount; }
    int GetDynamicNodeCount() const { return GetNodeCount() - GetStaticNodeCount(); }
    const AABB* GetStaticBounds() const { return m_Bounds.data(); }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + GetStaticNodeCount(); }
    RendererNode& GetNode(int handle) { return m_Nodes[size_t(handle)]; }
    const AABB& GetBounds(int handle) const { return m_Bounds[size_t(handle)]; }
    void SetBounds(int handle, const AABB& bounds) { m_Bounds[size_t(handle)] = bounds; }
    uint8_t GetVisibilityFlags(int handle) const { return m_VisibilityFlags[size_t(handle)]; }
    CullingNodeList GetStaticNodes() const;
    CullingNodeList GetDynamicNodes() const;

    // Occlusion: the static nodes follow the loaded scene's occlusion data.
    void InvalidateOcclusionMapping();
    void ClearOcclusionMapping();
    void RebuildOcclusionMapping();
    void RebuildOcclusionMappingIfDirty();
    void SetOcclusionPortalOpen(int portalIndex, bool open);
    const OcclusionKitTome* GetTome() const { return m_Tome; }
    const OcclusionKitGateStates* GetGateStates() const { return m_GateStates; }

private:
    // Swaps two nodes with their bounds and visibility, telling both renderers.
    void SwapNodes(size_t a, size_t b);

    std::unique_ptr<OneFrameRendererList> m_FrameRenderers;
    std::vector<int32_t> m_PendingRemovals;
    std::vector<RendererNode> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<uint8_t> m_VisibilityFlags;
    std::vector<int32_t> m_DirtyBounds;
    int m_LockCount = 0;
    const OcclusionKitTome* m_Tome = nullptr;
    OcclusionKitGateStates* m_GateStates = nullptr;
    int m_StaticCount = 0;
    bool m_OcclusionMappingDirty = false;
};

RendererScene& GetRendererScene();
