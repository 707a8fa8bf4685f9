#pragma once

#include <cstdint>

#include "Runtime/Device/Lighting/CullingGeometry.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector4.h"

struct ChannelAssigns;
class BaseRenderer;

enum RendererType
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererSprite = 4,
    kRendererLegacyParticles = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererBillboard = 9,
    kRendererIntermediate = 10,
};

enum ShadowCastingMode
{
    kShadowCastingOff = 0,
    kShadowCastingOn = 1,
    kShadowCastingTwoSided = 2,
    kShadowCastingShadowsOnly = 3,
};

// Lightmap indices of 0xFFFE and above are not lightmaps.
constexpr uint16_t kNoLightmapIndex = 0xFFFF;
constexpr uint32_t kDefaultGlobalLayeringData = 0x80008000u;
// Bit of the transform type: odd negative scale.
constexpr uint32_t kOddNegativeScaleTransform = 1u << 2;

// What culling copies out of a renderer into each visible item.
struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    uint32_t transformType = 0;
};

// One pending draw of a batch: the object's world matrix and transform type,
// its renderer and the submesh.
struct BatchInstance
{
    Matrix4x4f transform;
    BaseRenderer* renderer = nullptr;
    int32_t subsetIndex = 0;
    uint32_t transformType = 0;
};

// A run of instances that share one pass set-up and renderer type; the
// switch allows merging their geometry into one draw.
struct BatchInstanceList
{
    const BatchInstance* instances = nullptr;
    int count = 0;
    bool dynamicBatching = false;
};

// Everything the culling and the render loops draw: renderer components and
// one-frame renderers. Culling reads the transform info and layer; the loops
// read materials, sorting values and lightmap fields and draw through the
// drawer interface of the render loop.
class BaseRenderer
{
public:
    explicit BaseRenderer(uint8_t rendererType);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws one submesh with the pass set up last; the drawable classes
    // (mesh, sprite, text, line and trail renderers) override it.
    virtual void Render(int subsetIndex, const ChannelAssigns& channels)
    {
        (void)subsetIndex;
        (void)channels;
    }
    virtual bool CanBatch() const { return false; }
    // Draws instances whose first renderer is this one; the kinds that can
    // batch override it.
    virtual void RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels)
    {
        (void)list;
        (void)channels;
    }
    virtual void RendererBecameVisible() { m_Visible = 1; }
    virtual void RendererBecameInvisible() { m_Visible = 0; }
    virtual uint32_t GetLayer() const = 0;
    // Subtracted from the sorting distance.
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    // The material reference of a slot (instance ID, 0 for none).
    virtual int32_t GetMaterialInstanceID(int slot) const = 0;
    virtual int GetSubsetIndex(int slot) const = 0;
    virtual int32_t GetStaticBatchIndex() const { return 0; }
    virtual uint16_t GetDistanceSortingOrder() const { return 0; }
    // Refreshes the transform info the dirty flags ask for.
    virtual void UpdateTransformInfo() = 0;
    // Identifies the renderer's own shader values (0 for none): draws with
    // different values never share a pass set-up.
    virtual uint32_t GetCustomPropertiesHash() const { return 0; }
    // The instance ID of the object the renderer belongs to, 0 for none.
    virtual int32_t GetRendererInstanceID() const { return 0; }
    // The transform whose place picks the renderer's probes (instance ID, 0
    // for none: its own bounds do).
    virtual int32_t GetProbeAnchorInstanceID() const { return 0; }

    // The world bounds, refreshed first when a dirty flag is set.
    const AABB& GetWorldAABB();
    const TransformInfo& GetTransformInfo();
    bool IsTransformInfoDirty() const { return m_TransformDirty || m_BoundsDirty; }

    // -1 for none (65535).
    int GetLightmapIndex(int slot) const;
    // -1 stores none; values above 65534 store none and report an error.
    void SetLightmapIndex(int value, int slot);
    void SetLightmapST(const Vector4f& scaleOffset, int slot) { (slot == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic) = scaleOffset; }
    const Vector4f& GetLightmapST(int slot) const { return slot == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic; }
    // Baked index in the low half, realtime in the high half.
    uint32_t GetLightmapIndices() const { return uint32_t(m_LightmapIndex) | uint32_t(m_LightmapIndexDynamic) << 16; }

    uint8_t GetRendererType() const { return m_RendererType; }
    int GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(int mode) { m_CastShadows = uint8_t(mode); }
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive ? 1 : 0; }
    bool IsVisible() const { return m_Visible != 0; }
    uint32_t GetGlobalLayeringData() const { return m_GlobalLayeringData; }
    int GetLightProbeUsage() const { return m_LightProbeUsage; }
    void SetLightProbeUsage(int usage) { m_LightProbeUsage = usage; }
    // The probe cell the last interpolation ended in (-1 for none), or the
    // probe's index for usage 2.
    int GetLightProbeHint() const { return m_LightProbeHint; }
    void SetLightProbeHint(int hint) { m_LightProbeHint = hint; }
    int GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    void SetReflectionProbeUsage(int usage) { m_ReflectionProbeUsage = usage; }

protected:
    Vector4f m_LightmapTilingOffset{1, 1, 0, 0};
    Vector4f m_LightmapTilingOffsetDynamic{1, 1, 0, 0};
    uint16_t m_LightmapIndex = kNoLightmapIndex;
    uint16_t m_LightmapIndexDynamic = kNoLightmapIndex;
    uint8_t m_RendererType;
    uint8_t m_CastShadows = kShadowCastingOn;
    uint8_t m_ReceiveShadows = 1;
    uint8_t m_Visible = 0;
    int32_t m_ReflectionProbeUsage = 0;
    uint8_t m_TransformDirty = 1;
    uint8_t m_BoundsDirty = 1;
    TransformInfo m_TransformInfo;
    uint32_t m_GlobalLayeringData = kDefaultGlobalLayeringData;
    int32_t m_LightProbeUsage = 0;
    int32_t m_LightProbeHint = -1;
};
