#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/IUmbra.h"

// The records behind the occlusion module's opaque handles.
struct UmbraTome
{
    // The memory image: exactly the stored bytes.
    std::vector<uint8_t> bytes;
    OcclusionKit::Data data;
};

struct UmbraGateStates
{
    OcclusionKit::GateStates gates;
};

struct UmbraOcclusionBuffer
{
    const UmbraTome* tome = nullptr;
    OcclusionKit::Visibility visibility;
};

struct UmbraVisibility
{
    // The static objects found, written into the caller's list when given.
    std::vector<int32_t>* objects = nullptr;
    UmbraOcclusionBuffer buffer;
};

struct UmbraShadowCasterMap
{
    UmbraOcclusionBuffer buffer;
};

// The occlusion module over our occlusion kit; no state of its own.
class UmbraModule final : public IUmbra
{
public:
    UmbraTome* LoadTome(const uint8_t* bytes, int32_t size) override;
    void UnloadTome(UmbraTome* tome) override;
    int32_t GetTomeSize(const UmbraTome* tome) override;
    int32_t GetStaticObjectCount(const UmbraTome* tome) override;
    int32_t GetStaticObjectUserID(const UmbraTome* tome, int32_t index) override;
    UmbraShadowCasterMap* CreateShadowCasterMap() override;
    void DestroyShadowCasterMap(UmbraShadowCasterMap* map) override;
    const UmbraOcclusionBuffer* GetOcclusionBuffer(const UmbraVisibility* visibility) override;
    UmbraVisibility* CreateVisibility(const UmbraTome* tome, std::vector<int32_t>* indexBuffer, MemLabelIdentifier label) override;
    void DestroyVisibility(UmbraVisibility* visibility, bool ownsIndexBuffer, MemLabelIdentifier label) override;
    void SetPortalState(const UmbraTome* tome, UmbraGateStates* gates, int32_t portalIndex, bool open) override;
    UmbraGateStates* CreateGateStates() override;
    int32_t CullLights(const UmbraVisibility* visibility, const float* spheres, int32_t* indices, int32_t count) override;
    int32_t CullShadowCastersInRange(const UmbraShadowCasterMap* map, const AABB* bounds, int32_t* indices, int32_t count) override;
    void CombineVisibility(UmbraVisibility* main, const UmbraTome* tome, UmbraVisibility* const* jobs, int32_t jobCount) override;
    bool QueryPortalVisibility(int32_t jobIndex, const SceneCullingParameters& params, int32_t flags, UmbraVisibility* visibility,
                               int32_t jobCount) override;
    void BuildShadowCasterMap(UmbraShadowCasterMap* map, const UmbraVisibility* camera, const SceneCullingParameters& params,
                              const float lightDirection[3], const float* receiverSegments, int32_t segmentCount) override;
    void CullObjectsWithOcclusionBuffer(const AABB* bounds, const UmbraOcclusionBuffer* buffer, std::vector<int32_t>& list) override;
};

// Made at engine start (label "Culling") and put into the slot; freed at shutdown.
void CreateUmbraModule();
void DestroyUmbraModule();
// Frees the portal states the module made.
void FreeUmbraGateStates(UmbraGateStates* gates);
