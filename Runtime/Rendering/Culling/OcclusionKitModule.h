#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Core/Allocator/MemoryLabels.h"
#include "Platform/Occlusion/OcclusionKit.h"

struct AABB;
struct SceneCullingParameters;

// The records behind the occlusion module's opaque handles.
struct OcclusionKitTome
{
    // The memory image: exactly the stored bytes.
    std::vector<uint8_t> bytes;
    OcclusionKit::Data data;
};

struct OcclusionKitGateStates
{
    OcclusionKit::GateStates gates;
};

struct OcclusionKitBuffer
{
    const OcclusionKitTome* tome = nullptr;
    OcclusionKit::Visibility visibility;
};

struct OcclusionKitVisibility
{
    // The static objects found, written into the caller's list when given.
    std::vector<int32_t>* objects = nullptr;
    OcclusionKitBuffer buffer;
};

struct OcclusionKitShadowCasterMap
{
    OcclusionKitBuffer buffer;
};

// Tests only, as no query over loaded data fails: what the portal queries
// report while a test holds it, and the job whose query then fails (-1: none).
struct OcclusionQueryTestSeam
{
    int failingJob = -1;
    std::atomic<int> queries{0};
    std::atomic<int> jobCount{0};
};

// The occlusion module over our occlusion kit, which the culling of its own
// library calls; no state of its own but a test's seam.
class OcclusionKitModule
{
public:
    // Null for no data; data of another format is refused with a warning.
    OcclusionKitTome* LoadTome(const uint8_t* bytes, int32_t size);
    void UnloadTome(OcclusionKitTome* tome);
    int32_t GetTomeSize(const OcclusionKitTome* tome);
    int32_t GetStaticObjectCount(const OcclusionKitTome* tome);
    int32_t GetStaticObjectUserID(const OcclusionKitTome* tome, int32_t index);
    OcclusionKitShadowCasterMap* CreateShadowCasterMap();
    void DestroyShadowCasterMap(OcclusionKitShadowCasterMap* map);
    const OcclusionKitBuffer* GetOcclusionBuffer(const OcclusionKitVisibility* visibility);
    // The visible static objects go into `indexBuffer` when one is given.
    OcclusionKitVisibility* CreateVisibility(const OcclusionKitTome* tome, std::vector<int32_t>* indexBuffer, MemLabelIdentifier label);
    void DestroyVisibility(OcclusionKitVisibility* visibility, bool ownsIndexBuffer, MemLabelIdentifier label);
    void SetPortalState(const OcclusionKitTome* tome, OcclusionKitGateStates* gates, int32_t portalIndex, bool open);
    // The portal states of the scene settings' data from its portal components.
    OcclusionKitGateStates* CreateGateStates();
    // Of the lights in [0, count) of `indices`, keeps those whose sphere the
    // camera's visibility holds; the new count.
    int32_t CullLights(const OcclusionKitVisibility* visibility, const float* spheres, int32_t* indices, int32_t count);
    // Keeps the casters whose boxes the light's map holds; the new count.
    int32_t CullShadowCastersInRange(const OcclusionKitShadowCasterMap* map, const AABB* bounds, int32_t* indices, int32_t count);
    void CombineVisibility(OcclusionKitVisibility* main, const OcclusionKitTome* tome, OcclusionKitVisibility* const* jobs, int32_t jobCount);
    // True when the query failed.
    bool QueryPortalVisibility(int32_t jobIndex, const SceneCullingParameters& params, int32_t flags, OcclusionKitVisibility* visibility,
                               int32_t jobCount);
    void BuildShadowCasterMap(OcclusionKitShadowCasterMap* map, const OcclusionKitVisibility* camera, const SceneCullingParameters& params,
                              const float lightDirection[3], const float* receiverSegments, int32_t segmentCount);
    void CullObjectsWithOcclusionBuffer(const AABB* bounds, const OcclusionKitBuffer* buffer, std::vector<int32_t>& list);

    // Set before the culls it watches are scheduled, cleared after they end.
    void SetQueryTestSeam(OcclusionQueryTestSeam* seam) { m_QueryTestSeam = seam; }

private:
    OcclusionQueryTestSeam* m_QueryTestSeam = nullptr;
};

// Made when the camera module starts (label "Culling"), freed when it stops.
void CreateOcclusionKitModule();
void DestroyOcclusionKitModule();
// Null before the camera module starts and after it stops.
OcclusionKitModule* GetOcclusionKitModulePtr();
// Frees the portal states the module made.
void FreeOcclusionKitGateStates(OcclusionKitGateStates* gates);
