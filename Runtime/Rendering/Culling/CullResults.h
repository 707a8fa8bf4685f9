#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Rendering/Culling/ShadowCulling.h"
#include "Core/Jobs/JobQueue.h"
#include "Runtime/Device/Lighting/LightCulling.h"

// One visible renderer of a cull.
struct VisibleItem
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    uint32_t transformType = 0;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    uint8_t hasOffscreenLights = 0;
};

// A light index and its importance at one renderer.
struct ObjectLightIndex
{
    int32_t lightIndex;
    float importance;
};

enum RenderingPath
{
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathDeferredLighting = 2,
    kRenderPathDeferredShading = 3,
};

struct OcclusionKitVisibility;
// Gives a kept occlusion query back to the kit; its index buffer is the
// cull's own static list.
struct OcclusionVisibilityRelease
{
    void operator()(OcclusionKitVisibility* visibility) const;
};

// What one camera cull produced, read by its render.
// A job fence that is waited for before its owner moves or goes: first in
// a record, it finishes the jobs before the members they write move.
struct OwnedJobFence
{
    JobFence fence;

    OwnedJobFence() = default;
    OwnedJobFence(const OwnedJobFence&) = delete;
    OwnedJobFence& operator=(const OwnedJobFence&) = delete;
    OwnedJobFence(OwnedJobFence&& other) noexcept { other.Sync(); }
    OwnedJobFence& operator=(OwnedJobFence&& other) noexcept
    {
        Sync();
        other.Sync();
        return *this;
    }
    ~OwnedJobFence() { Sync(); }
    bool IsEmpty() const { return fence.IsEmpty(); }
    void Sync();
};

struct CullResults
{
    // The jobs that write into the record; first, so a move waits for them:
    // the scene culling jobs, the gather of the visible renderers after
    // them, the per-object light lists.
    OwnedJobFence sceneCullingFence;
    OwnedJobFence nodeGatherFence;
    OwnedJobFence lightJobFence;
    SceneCullingParameters sceneCullParameters;
    // Per LOD manager: the camera's active masks and fades.
    std::vector<LODDataArray> lodDataArrays;
    // The terrains' tree renderers for this camera (the terrain node list).
    std::vector<RendererNode> treeNodes;
    std::vector<AABB> treeBounds;
    CullingOutput cullingOutput;
    std::vector<VisibleItem> visibleNodes;
    std::vector<BaseRenderer*> willRenderObjects;
    ActiveLights activeLights;
    // Item i's lights are lightIndices[lightOffsets[i], lightOffsets[i + 1]).
    std::vector<ObjectLightIndex> lightIndices;
    std::vector<int32_t> lightOffsets;
    // The camera's occlusion query of this cull (null without occlusion);
    // before the shadowed lights, whose maps were built from it.
    std::unique_ptr<OcclusionKitVisibility, OcclusionVisibilityRelease> occlusionVisibility;
    // Where the camera's shadows fall, and each shadowed light's casters
    // (their entries wait for their jobs when they go).
    std::unique_ptr<ShadowCullData> shadowCullData;
    std::vector<std::unique_ptr<ShadowedLightCull>> shadowedLights;
    int32_t replacementShaderID = 0;
    int32_t replacementTag = -1;
    // A stereo render's one cull for both eyes: the view and projection it
    // culled with, which its shadow maps are drawn from too.
    bool hasStereoCulling = false;
    Matrix4x4f stereoCullingView, stereoCullingProjection;
    int renderPath = kRenderPathForward;
    bool cullLights = false;
    bool isValid = false;

    CullResults() = default;
    // Waits for the jobs still writing into the record.
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;
    CullResults(CullResults&&) = default;
    CullResults& operator=(CullResults&&) = default;
    // Waits for every job of the cull that is still running.
    void SyncJobs();

    // Back to a fresh record's values; the arrays keep their room, so a cull
    // each frame into the same record writes pages it already has.
    void Reset();
};

// What the per-object light lists read beside the items and lights.
struct ObjectLightCullingFlags
{
    // Per item; empty means every item needs its list (vertex-lit and forward).
    std::vector<uint8_t> needsLights;
    bool lightProbesPresent = false;
    bool secondProbeSourcePresent = false;
};

// Deferred paths (2 and 3): an item needs its list when one of its
// materials (the default one for an empty slot) draws after the opaque
// queues or its shader has no pass for the path; the others are lit by the
// deferred path alone. Other paths: `out` is left empty (every item).
void ComputeObjectNeedsLights(int renderingPath, const std::vector<VisibleItem>& items, std::vector<uint8_t>& out);

// The light lists of every visible renderer, most important first, as jobs
// over ranges of the items and a combine step that writes the outputs; the
// fence completes when they are there. Nothing is scheduled (and the outputs
// stay as they were) without items or lights. The inputs must not change
// until the fence completes.
void ScheduleObjectLightCulling(JobFence& fence, int renderingPath, std::vector<VisibleItem>& items, const ActiveLights& lights,
                                std::vector<ObjectLightIndex>& lightIndices, std::vector<int32_t>& lightOffsets,
                                const ObjectLightCullingFlags& flags = ObjectLightCullingFlags());
void ObjectLightCullingJob(void* userData, unsigned rangeIndex);
void ObjectLightCullingCombine(void* userData);
