#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Rendering/Culling/IOcclusionKit.h"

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

// The occlusion module over our occlusion kit; no state of its own.
class OcclusionKitModule final : public IOcclusionKit
{
public:
    OcclusionKitTome* LoadTome(const uint8_t* bytes, int32_t size) override;
    void UnloadTome(OcclusionKitTome* tome) override;
    int32_t GetTomeSize(const OcclusionKitTome* tome) override;
    int32_t GetStaticObjectCount(const OcclusionKitTome* tome) override;
    int32_t GetStaticObjectUserID(const OcclusionKitTome* tome, int32_t index) override;
    OcclusionKitShadowCasterMap* CreateShadowCasterMap() override;
    void DestroyShadowCasterMap(OcclusionKitShadowCasterMap* map) override;
    const OcclusionKitBuffer* GetOcclusionBuffer(const OcclusionKitVisibility* visibility) override;
    OcclusionKitVisibility* CreateVisibility(const OcclusionKitTome* tome, std::vector<int32_t>* indexBuffer, MemLabelIdentifier label) override;
    void DestroyVisibility(OcclusionKitVisibility* visibility, bool ownsIndexBuffer, MemLabelIdentifier label) override;
    void SetPortalState(const OcclusionKitTome* tome, OcclusionKitGateStates* gates, int32_t portalIndex, bool open) override;
    OcclusionKitGateStates* CreateGateStates() override;
    int32_t CullLights(const OcclusionKitVisibility* visibility, const float* spheres, int32_t* indices, int32_t count) override;
    int32_t CullShadowCastersInRange(const OcclusionKitShadowCasterMap* map, const AABB* bounds, int32_t* indices, int32_t count) override;
    void CombineVisibility(OcclusionKitVisibility* main, const OcclusionKitTome* tome, OcclusionKitVisibility* const* jobs, int32_t jobCount) override;
    bool QueryPortalVisibility(int32_t jobIndex, const SceneCullingParameters& params, int32_t flags, OcclusionKitVisibility* visibility,
                               int32_t jobCount) override;
    void BuildShadowCasterMap(OcclusionKitShadowCasterMap* map, const OcclusionKitVisibility* camera, const SceneCullingParameters& params,
                              const float lightDirection[3], const float* receiverSegments, int32_t segmentCount) override;
    void CullObjectsWithOcclusionBuffer(const AABB* bounds, const OcclusionKitBuffer* buffer, std::vector<int32_t>& list) override;
};

// Made at engine start (label "Culling") and put into the slot; freed at shutdown.
void CreateOcclusionKitModule();
void DestroyOcclusionKitModule();
// Frees the portal states the module made.
void FreeOcclusionKitGateStates(OcclusionKitGateStates* gates);
