#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Device/Lighting/OwnedListNode.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector3.h"

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightShadows
{
    kShadowsNone = 0,
    kShadowsHard = 1,
    kShadowsSoft = 2,
};

enum LightRenderMode
{
    kLightRenderAuto = 0,
    kLightRenderImportant = 1,
    kLightRenderNotImportant = 2,
};

// Index of the light's keyword among the first five built-in keywords.
enum LightKeyword
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
};

struct ShadowSettings
{
    int32_t m_Type = kShadowsNone;
    int32_t m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;

    DECLARE_SERIALIZE(ShadowSettings)
};

template <class TransferFunction> void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type", TransferMetaFlags(0x800));
    TRANSFER(m_Resolution);
    TRANSFER(m_Strength);
    TRANSFER(m_Bias);
    TRANSFER(m_NormalBias);
}

// What the device's fixed-function set-light call takes.
struct VertexLightRecord
{
    Vector4f position{0, 0, 0, 1};
    Vector4f spotDirection{1, 0, 0, 0};
    ColorRGBAf color{0, 0, 0, 1};
    float range = 0.0f;
    float quadraticAttenuation = 0.0f;
    float spotAngle = -1.0f;
    int32_t type = kLightDirectional;
};

class GfxDevice;
class Texture;
class Light;

typedef OwnedListNode<Light> LightListNode;

// What the render pipeline keeps per light (its command buffers): owned by
// the light and destroyed with it.
class LightAttachment
{
public:
    virtual ~LightAttachment() = default;
};

// A spot, directional, point or area light. Every enabled light whose game
// object is active is linked into the light manager's list, in order of
// enabling; culling and the forward loop read the derived values.
class Light : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(Light, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Light)

public:
    Light(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Light() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    int GetType() const { return m_Type; }
    // Any integer is kept; only the four known types derive a texture.
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    // Clamped to [0, 8].
    void SetIntensity(float intensity);
    int GetShadows() const { return m_Shadows.m_Type; }
    // Stores the shadow type and nothing else.
    void SetShadows(int type) { m_Shadows.m_Type = type; }
    int32_t GetFlareInstanceID() const { return m_Flare.GetInstanceID(); }
    // False when that flare is already the light's.
    bool SetFlareInstanceID(int32_t id)
    {
        if (m_Flare.GetInstanceID() == id)
            return false;
        m_Flare.SetInstanceID(id);
        return true;
    }
    // Stores another flare (0: none) and, while the light is enabled and
    // active, registers it with the flare manager again.
    void SetFlare(int32_t id);
    const ShadowSettings& GetShadowSettings() const { return m_Shadows; }
    // The light's shadow resolution (0 low .. 3 very high), or the quality
    // level's when it has none of its own (-1).
    int GetShadowResolution() const;
    void SetShadowResolution(int resolution) { m_Shadows.m_Resolution = resolution; }
    void SetShadowStrength(float strength) { m_Shadows.m_Strength = strength; }
    void SetShadowBias(float bias) { m_Shadows.m_Bias = bias; }
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    bool GetDrawHalo() const { return m_DrawHalo; }
    // Takes a halo record, or gives it back.
    void SetDrawHalo(bool draw);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetLightmapping() const { return m_Lightmapping; }
    void SetLightmapping(int mode) { m_Lightmapping = mode; }
    bool IsActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool baked) { m_ActuallyLightmapped = baked; }
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }
    int32_t GetCookieInstanceID() const { return m_Cookie.GetInstanceID(); }
    void SetCookieInstanceID(int32_t id) { m_Cookie.SetInstanceID(id); }
    bool HasCookie() const;

    // Colour x intensity, linearised in linear colour space; alpha x intensity.
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetSpotCotangent() const { return m_SpotCotangent; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    // The transform's rotated (0, 0, 1).
    Vector3f GetForward() const;
    int GetLightKeyword() const { return m_LightKeyword; }
    int GetLightTextureMode() const { return m_LightTextureMode; }

    // 2 for an area light, else the lightmapping mode.
    int GetEffectiveLightmapping() const { return m_Type == kLightArea ? 2 : m_Lightmapping; }
    bool HasValidShape() const;
    // 1 / (1 + 25 d² / range²).
    float AttenuationAt(float squaredDistance) const;
    // Intensity times the luminance of the colour.
    float GetImportance() const;
    void ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;
    void BuildVertexLightRecord(VertexLightRecord& out) const;
    // Fixed-function light `index`: the cached vertex record, rebuilt when
    // stale, with its colour x multiplier (alpha 1).
    void SetupVertexLight(GfxDevice& device, int index, float multiplier);
    // Clears the five light-type keywords of the global set and sets this
    // light's.
    void SetLightKeyword() const;
    // One additive pass: position or direction, light matrix, keyword, colour
    // and light texture.
    void SetupForwardAddLight(GfxDevice& device, float multiplier) const;
    // "_LightColor0" = final colour x multiplier; the light texture, when it
    // resolves, as the global "_LightTexture0".
    void SetLightColorAndTexture(GfxDevice& device, float multiplier) const;
    // Cookie, attenuation ramp or the render settings' spot cookie; null when
    // none or dangling.
    Texture* GetLightTexture() const;

    // Refreshes the cached matrix and position from the transform.
    void UpdateTransformCache();
    void UpdateDerivedValues();
    // The transform moved.
    void TransformChanged();
    int32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }

    static void InitializeClass();

    // The light manager's list link.
    LightListNode m_ListNode;

    LightAttachment* GetAttachment() const { return m_Attachment.get(); }
    void SetAttachment(std::unique_ptr<LightAttachment> attachment) { m_Attachment = std::move(attachment); }

    // The light texture and keyword for its type and cookie.
    void UpdateLightTexture();
    // The light's halo and flare records, kept while it is enabled and active.
    void UpdateHalo();
    void UpdateFlare();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    bool ShowsOverlays() const;

    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;

    std::unique_ptr<LightAttachment> m_Attachment;

    Matrix4x4f m_WorldToLocal;
    Vector3f m_WorldPosition;
    ShadowSettings m_Shadows;
    ColorRGBAf m_Color{1, 1, 1, 1};
    ColorRGBAf m_FinalColor{1, 1, 1, 1};
    PPtr<Object> m_Flare;
    PPtr<Object> m_Cookie;
    BitField m_CullingMask;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_SpotCotangent = 3.7320509f;
    float m_InvCosHalfSpotAngle = 1.0352762f;
    int32_t m_RenderMode = kLightRenderAuto;
    int32_t m_Lightmapping = 4;
    int32_t m_Type = kLightPoint;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    float m_BounceIntensity = 1.0f;
    PPtr<Object> m_LightTexture;
    int32_t m_LightTextureMode = 1;
    int32_t m_LightKeyword = kLightKeywordPoint;
    // Stale after any change of what it holds: the type, colour, intensity,
    // range, spot angle or the transform.
    VertexLightRecord m_VertexLightRecord;
    bool m_VertexLightRecordValid = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(Light)

// Clears the five light-type keywords of the global keyword set.
void DisableLightTypeKeywords();

// Every enabled light of an active game object, in order of enabling.
class LightManager
{
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Unlinks the light first when it is linked; appends at the tail.
    void AddLight(Light* light);
    void RemoveLight(Light* light);

    Light* First() const { return m_Head.next == &m_Head ? nullptr : m_Head.next->owner; }
    Light* Next(const Light* light) const { return light->m_ListNode.next == &m_Head ? nullptr : light->m_ListNode.next->owner; }
    int Count() const;
    // Every light of that type whose culling mask has the layer, in list order.
    std::vector<Light*> GetLights(int type, int layer) const;

private:
    LightListNode m_Head;
};

LightManager& GetLightManager();
LightManager* GetLightManagerPtr();
void CreateLightManager();
void DestroyLightManager();
