#pragma once

#include <cstdint>
#include <vector>

#include "Core/Allocator/MemoryLabels.h"

struct AABB;
struct SceneCullingParameters;

// Opaque records of the occlusion module.
struct OcclusionKitTome;
struct OcclusionKitGateStates;
struct OcclusionKitVisibility;
struct OcclusionKitBuffer;
struct OcclusionKitShadowCasterMap;

// The occlusion module's service, reached through GetIOcclusionKit; the operations
// in the order of the interface's slots.
class IOcclusionKit
{
public:
    virtual ~IOcclusionKit() = default;
    // Null for no data; data of another format is refused with a warning.
    virtual OcclusionKitTome* LoadTome(const uint8_t* bytes, int32_t size) = 0;
    virtual void UnloadTome(OcclusionKitTome* tome) = 0;
    virtual int32_t GetTomeSize(const OcclusionKitTome* tome) = 0;
    virtual int32_t GetStaticObjectCount(const OcclusionKitTome* tome) = 0;
    virtual int32_t GetStaticObjectUserID(const OcclusionKitTome* tome, int32_t index) = 0;
    virtual OcclusionKitShadowCasterMap* CreateShadowCasterMap() = 0;
    virtual void DestroyShadowCasterMap(OcclusionKitShadowCasterMap* map) = 0;
    virtual const OcclusionKitBuffer* GetOcclusionBuffer(const OcclusionKitVisibility* visibility) = 0;
    // The visible static objects go into `indexBuffer` when one is given.
    virtual OcclusionKitVisibility* CreateVisibility(const OcclusionKitTome* tome, std::vector<int32_t>* indexBuffer, MemLabelIdentifier label) = 0;
    virtual void DestroyVisibility(OcclusionKitVisibility* visibility, bool ownsIndexBuffer, MemLabelIdentifier label) = 0;
    virtual void SetPortalState(const OcclusionKitTome* tome, OcclusionKitGateStates* gates, int32_t portalIndex, bool open) = 0;
    // The portal states of the scene settings' data from its portal components.
    virtual OcclusionKitGateStates* CreateGateStates() = 0;
    // Of the lights in [0, count) of `indices`, keeps those whose sphere the
    // camera's visibility holds; the new count.
    virtual int32_t CullLights(const OcclusionKitVisibility* visibility, const float* spheres, int32_t* indices, int32_t count) = 0;
    // Keeps the casters whose boxes the light's map holds; the new count.
    virtual int32_t CullShadowCastersInRange(const OcclusionKitShadowCasterMap* map, const AABB* bounds, int32_t* indices, int32_t count) = 0;
    virtual void CombineVisibility(OcclusionKitVisibility* main, const OcclusionKitTome* tome, OcclusionKitVisibility* const* jobs, int32_t jobCount) = 0;
    // True when the query failed.
    virtual bool QueryPortalVisibility(int32_t jobIndex, const SceneCullingParameters& params, int32_t flags, OcclusionKitVisibility* visibility,
                                       int32_t jobCount) = 0;
    virtual void BuildShadowCasterMap(OcclusionKitShadowCasterMap* map, const OcclusionKitVisibility* camera, const SceneCullingParameters& params,
                                      const float lightDirection[3], const float* receiverSegments, int32_t segmentCount) = 0;
    virtual void CullObjectsWithOcclusionBuffer(const AABB* bounds, const OcclusionKitBuffer* buffer, std::vector<int32_t>& list) = 0;
};
