#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Allocator/MemoryLabels.h"

struct AABB;
struct SceneCullingParameters;

// Opaque records of the occlusion module.
struct UmbraTome;
struct UmbraGateStates;
struct UmbraVisibility;
struct UmbraOcclusionBuffer;
struct UmbraShadowCasterMap;

// The occlusion module's service, reached through GetIUmbra; the operations
// in the order of the interface's slots.
class IUmbra
{
public:
    virtual ~IUmbra() = default;
    // Null for no data; data of another format is refused with a warning.
    virtual UmbraTome* LoadTome(const uint8_t* bytes, int32_t size) = 0;
    virtual void UnloadTome(UmbraTome* tome) = 0;
    virtual int32_t GetTomeSize(const UmbraTome* tome) = 0;
    virtual int32_t GetStaticObjectCount(const UmbraTome* tome) = 0;
    virtual int32_t GetStaticObjectUserID(const UmbraTome* tome, int32_t index) = 0;
    virtual UmbraShadowCasterMap* CreateShadowCasterMap() = 0;
    virtual void DestroyShadowCasterMap(UmbraShadowCasterMap* map) = 0;
    virtual const UmbraOcclusionBuffer* GetOcclusionBuffer(const UmbraVisibility* visibility) = 0;
    // The visible static objects go into `indexBuffer` when one is given.
    virtual UmbraVisibility* CreateVisibility(const UmbraTome* tome, std::vector<int32_t>* indexBuffer, MemLabelIdentifier label) = 0;
    virtual void DestroyVisibility(UmbraVisibility* visibility, bool ownsIndexBuffer, MemLabelIdentifier label) = 0;
    virtual void SetPortalState(const UmbraTome* tome, UmbraGateStates* gates, int32_t portalIndex, bool open) = 0;
    // The portal states of the scene settings' data from its portal components.
    virtual UmbraGateStates* CreateGateStates() = 0;
    // Of the lights in [0, count) of `indices`, keeps those whose sphere the
    // camera's visibility holds; the new count.
    virtual int32_t CullLights(const UmbraVisibility* visibility, const float* spheres, int32_t* indices, int32_t count) = 0;
    // Keeps the casters whose boxes the light's map holds; the new count.
    virtual int32_t CullShadowCastersInRange(const UmbraShadowCasterMap* map, const AABB* bounds, int32_t* indices, int32_t count) = 0;
    virtual void CombineVisibility(UmbraVisibility* main, const UmbraTome* tome, UmbraVisibility* const* jobs, int32_t jobCount) = 0;
    // True when the query failed.
    virtual bool QueryPortalVisibility(int32_t jobIndex, const SceneCullingParameters& params, int32_t flags, UmbraVisibility* visibility,
                                       int32_t jobCount) = 0;
    virtual void BuildShadowCasterMap(UmbraShadowCasterMap* map, const UmbraVisibility* camera, const SceneCullingParameters& params,
                                      const float lightDirection[3], const float* receiverSegments, int32_t segmentCount) = 0;
    virtual void CullObjectsWithOcclusionBuffer(const AABB* bounds, const UmbraOcclusionBuffer* buffer, std::vector<int32_t>& list) = 0;
};
