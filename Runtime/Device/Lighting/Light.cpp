/*
 * Keeps a light's stored settings, the values derived from them and its place in the scene-wide
 * list. Setters, loading and transform messages end in UpdateDerivedValues, which refreshes the
 * final colour, spot terms, texture, keyword, halo and flare; the device setup methods then read
 * those results. The world position and matrix are cached separately by UpdateTransformCache.
 * LightManager links lights through a node inside each one and owns none of them. It exists only
 * between CreateLightManager and DestroyLightManager.
 */
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/LightOverlays.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Device/Textures/Texture.h"

namespace
{
// Null before creation and after destruction, which is why Light goes through GetLightManagerPtr
// and tests the result.
LightManager* s_LightManager = nullptr;

void HandleLightTransformChanged(Component* receiver, int, MessageData&)
{
    if (Light* light = dynamic_cast<Light*>(receiver))
        light->TransformChanged();
}

// Returns null for a component without a game object; callers fall back to a default or leave
// their cache alone.
Transform* TransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransform()) : nullptr;
}
} // namespace

Light::Light(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    // The back pointer lets the manager get from a list node to its light.
    m_ListNode.owner = this;
}

Light::~Light()
{
    // Keeps the manager's list from pointing at a destroyed light.
    m_ListNode.Unlink();
}

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Light, &Light::InitializeClass, nullptr, nullptr)

template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the order of the serialized fields, so moving one changes the
    // data layout.
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Type, "m_Type", TransferMetaFlags(0x800));
    transfer.Transfer(m_Color, "m_Color", TransferMetaFlags(0x800));
    TRANSFER(m_Intensity);
    transfer.Transfer(m_Range, "m_Range", TransferMetaFlags(0x800));
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", TransferMetaFlags(0x800));
    // Data up to version 2 carries no cookie size, so it is derived from the angle just read: 30
    // degrees gives 60. The angle must therefore be transferred first.
    if (!transfer.IsVersionSmallerOrEqual(2))
        TRANSFER(m_CookieSize);
    else
        m_CookieSize = 2.0f * m_SpotAngle;
    TRANSFER(m_Shadows);
    TRANSFER(m_Cookie);
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", TransferMetaFlags(0x800));
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", TransferMetaFlags(0x800001));
    // Pads the stream after the two flags so that the next field starts aligned.
    transfer.Align();
    TRANSFER(m_Flare);
    TRANSFER(m_RenderMode);
    TRANSFER(m_CullingMask);
    TRANSFER(m_Lightmapping);
    TRANSFER(m_BounceIntensity);
    if constexpr (TransferFunction::IsReading())
    {
        // Older data is brought to the current intensity scale by doubling. In linear colour space
        // the doubled value is then stored gamma encoded, because UpdateDerivedValues later runs
        // colour times intensity through GammaToLinearSpace.
        if (transfer.IsVersionSmallerOrEqual(5))
        {
            m_Intensity *= 2.0f;
            if (GetShaderActiveColorSpace() == kLinearColorSpace)
                m_Intensity = LinearToGammaSpace(m_Intensity);
        }
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Light)

void Light::InitializeClass()
{
    RegisterMessageHandler(ClassID::Light, kOnTransformChanged, &HandleLightTransformChanged, kMessageParameterInt);
    // Lets data saved under the name m_IndirectIntensity load into m_BounceIntensity.
    RegisterAllowNameConversion("Light", "m_IndirectIntensity", "m_BounceIntensity");
}

void Light::Reset()
{
    Super::Reset();
    m_Shadows = ShadowSettings();
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_CullingMask = BitField();
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_RenderMode = kLightRenderAuto;
    m_Lightmapping = 4;
    m_Type = kLightPoint;
    m_DrawHalo = false;
    m_ActuallyLightmapped = false;
    m_BounceIntensity = 1.0f;
    // Has to come last, as it computes from the fields set above.
    UpdateDerivedValues();
}

// Brings loaded fields into range without touching the derived values; AwakeAfterLoad recomputes
// those.
void Light::CheckConsistency()
{
    Super::CheckConsistency();
    // Before the type clamp: an out-of-range type counts as not a point light.
    if (Object* cookie = m_Cookie.Get())
    {
        const bool cube = cookie->GetClassID() == ClassID::Cubemap;
        // A point light needs a cubemap cookie and other types must not have one. A mismatch
        // clears the reference.
        if (m_Type == kLightPoint ? !cube : cube)
            m_Cookie.SetInstanceID(0);
        else if (m_Type == kLightSpot && cookie->IsDerivedFrom<Texture>() &&
                 static_cast<Texture*>(cookie)->GetDataWidth() != static_cast<Texture*>(cookie)->GetDataHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
            m_Cookie.SetInstanceID(0);
        }
    }
    // The clamp relies on kLightSpot being the lowest type value and kLightArea the highest.
    m_Type = std::clamp(m_Type, int32_t(kLightSpot), int32_t(kLightArea));
    if (m_Lightmapping != 1 && m_Lightmapping != 2 && m_Lightmapping != 4)
        m_Lightmapping = 4;
    m_Range = std::max(m_Range, 0.0f);
    // Keeps the half angle between 0.5 and 89.5 degrees, where neither the sine nor the cosine
    // that UpdateDerivedValues divides by is zero.
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = std::clamp(m_Shadows.m_NormalBias, 0.0f, 3.0f);
}

void Light::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The transform is read only for an enabled, active light and when the lowest mode bit is
    // clear. The derived values are refreshed in every case.
    if ((mode & 1) == 0 && GetEnabled() && IsActive())
        UpdateTransformCache();
    UpdateDerivedValues();
}

void Light::SetType(int type)
{
    m_Type = type;
    UpdateDerivedValues();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    UpdateDerivedValues();
}

void Light::SetIntensity(float intensity)
{
    // Limited to 0 through 8, so 12 is stored as 8. The setters for type, colour, range and angle
    // store their argument as given.
    m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    UpdateDerivedValues();
}

void Light::SetRange(float range)
{
    m_Range = range;
    UpdateDerivedValues();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    UpdateDerivedValues();
}

bool Light::HasCookie() const
{
    // An ID whose object can't be found counts as no cookie, so UpdateLightTexture falls back to
    // the plain texture and keyword.
    return m_Cookie.GetInstanceID() != 0 && InstanceIDToObject(m_Cookie.GetInstanceID()) != nullptr;
}

// The light shines along its local +Z axis. The matrix without scale keeps the object's scale from
// changing the vector's length.
Vector3f Light::GetForward() const
{
    if (Transform* transform = TransformOf(*this))
        return transform->GetLocalToWorldMatrixNoScale().MultiplyVector3(Vector3f(0, 0, 1));
    return Vector3f(0, 0, 1);
}

// Rejects ranges and angles close to zero, which other methods here divide by. Types other than
// point and spot pass whatever their range.
bool Light::HasValidShape() const
{
    if (m_Type == kLightPoint)
        return m_Range >= 1e-8f;
    if (m_Type == kLightSpot)
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    return true;
}

// Takes the distance already squared. The result is 1 at the light and 1/26, about 0.038, at the
// full range, so it doesn't reach zero there.
float Light::AttenuationAt(float squaredDistance) const
{
    return 1.0f / (1.0f + 25.0f * squaredDistance / (m_Range * m_Range));
}

// Weighs the stored colour by brightness. The weights add up to 1, so a white light of intensity 2
// scores 2. It uses m_Color, not m_FinalColor, which keeps the score independent of the colour
// space.
float Light::GetImportance() const
{
    return m_Intensity * (0.3f * m_Color.r + 0.59f * m_Color.g + 0.11f * m_Color.b);
}

// Builds the matrix that takes a world position to the light texture's coordinates. The form
// follows m_LightTextureMode, which UpdateLightTexture sets together with the texture and keyword.
void Light::ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    const float invRange = 1.0f / m_Range;
    switch (m_LightTextureMode)
    {
    case 0:
    {
        Matrix4x4f scale;
        scale.SetScale(Vector3f(invRange, invRange, invRange));
        Matrix4x4f projection;
        // Makes w equal to 2z / cotangent, so dividing by it puts the edge of the cone at 0.5. At
        // a 90 degree angle the cotangent is 1, and an edge point with x = z gives z / 2z.
        projection.Get(3, 2) = 2.0f / m_SpotCotangent;
        projection.Get(3, 3) = 0.0f;
        MultiplyMatrices4x4(scale, worldToLight, out);
        // Here out is both an input and the destination, so the multiply must allow the two to be
        // the same matrix.
        MultiplyMatrices4x4(projection, out, out);
        break;
    }
    case 1:
    {
        // Divides by the range only, so a point at full range ends up at length 1.
        Matrix4x4f scale;
        scale.SetScale(Vector3f(invRange, invRange, invRange));
        MultiplyMatrices4x4(scale, worldToLight, out);
        break;
    }
    case 2:
    {
        Matrix4x4f scale;
        // Maps one cookie tile around the light's axis to 0 through 1: with size 10, x = -5
        // becomes 0 and x = 5 becomes 1. Depth is flattened to 0, and the half offset must follow
        // the scaling.
        scale.SetScale(Vector3f(1.0f / m_CookieSize, 1.0f / m_CookieSize, 0.0f));
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        MultiplyMatrices4x4(scale, worldToLight, out);
        MultiplyMatrices4x4(translate, out, out);
        break;
    }
    // Mode 3, a directional light without a cookie, needs no matrix; out keeps its earlier
    // contents.
    default:
        break;
    }
}

// In position, w is 1 for a place and 0 for a direction. A spotAngle of -1 stands for a light
// without a cone.
void Light::BuildVertexLightRecord(VertexLightRecord& out) const
{
    out.type = m_Type;
    const Vector3f forward = GetForward();
    switch (m_Type)
    {
    case kLightSpot:
        out.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        out.spotDirection = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        out.spotAngle = m_SpotAngle;
        out.quadraticAttenuation = 25.0f / (m_Range * m_Range);
        break;
    case kLightDirectional:
        out.position = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        out.spotDirection = Vector4f(1, 0, 0, 0);
        out.spotAngle = -1.0f;
        out.quadraticAttenuation = 0.0f;
        break;
    case kLightPoint:
        out.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        out.spotDirection = Vector4f(1, 0, 0, 0);
        out.spotAngle = -1.0f;
        out.quadraticAttenuation = 25.0f / (m_Range * m_Range);
        break;
    case kLightArea:
        // Position, direction, angle and attenuation keep their previous values for an area light;
        // only type, colour and range are written.
        break;
    default:
        ErrorStringObject("Unsupported light type", GetInstanceID());
        break;
    }
    out.color = m_FinalColor;
    out.range = m_Range;
}

void Light::SetupVertexLight(GfxDevice& device, int index, float multiplier)
{
    // Built once per stale record, so an unsupported type is reported once
    // and keeps the geometry it had.
    if (!m_VertexLightRecordValid)
    {
        BuildVertexLightRecord(m_VertexLightRecord);
        m_VertexLightRecordValid = true;
    }
    const VertexLightRecord& record = m_VertexLightRecord;
    GfxVertexLight data;
    data.position = record.position;
    data.spotDirection = record.spotDirection;
    // The multiplier is applied here and not in the cached record, so a fade that differs per call
    // doesn't force a rebuild.
    data.color = ColorRGBAf(record.color.r * multiplier, record.color.g * multiplier, record.color.b * multiplier, 1.0f);
    data.range = record.range;
    data.quadAtten = record.quadraticAttenuation;
    data.spotAngle = record.spotAngle;
    data.type = record.type;
    device.SetLight(index, data);
}

// Works on the global keyword set and relies on the light keywords being consecutive from
// kLightKeywordSpot to kLightKeywordPointCookie.
void DisableLightTypeKeywords()
{
    ShaderKeywordSet& keywords = GetGlobalShaderState().m_GlobalKeywords;
    for (int keyword = kLightKeywordSpot; keyword <= kLightKeywordPointCookie; ++keyword)
        keywords.Disable(keyword);
}

void Light::SetLightKeyword() const
{
    // Clearing first leaves exactly one light-type keyword on, whichever light was set up before.
    DisableLightTypeKeywords();
    GetGlobalShaderState().m_GlobalKeywords.Enable(m_LightKeyword);
}

// Loads one light for an additive pass. Except for the directional vector, it reads the cached
// position and matrix, so UpdateTransformCache must have run since the light last moved.
void Light::SetupForwardAddLight(GfxDevice& device, float multiplier) const
{
    if (m_Type == kLightDirectional)
    {
        const Vector3f direction = -GetForward();
        SetBuiltinVectorByName(device, "_WorldSpaceLightPos0", Vector4f(direction.x, direction.y, direction.z, 0.0f));
    }
    else
        SetBuiltinVectorByName(device, "_WorldSpaceLightPos0", Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f));
    int matrixIndex = -1;
    if (IsBuiltinMatrixName("_LightMatrix0", &matrixIndex))
        ComputeLightMatrix(m_WorldToLocal, device.GetBuiltinMatrix(matrixIndex));
    SetLightKeyword();
    SetLightColorAndTexture(device, multiplier);
}

// Looks the object up on each call; null means it is gone or is not a texture.
Texture* Light::GetLightTexture() const
{
    Object* texture = m_LightTexture.Get();
    return texture != nullptr && texture->IsDerivedFrom<Texture>() ? static_cast<Texture*>(texture) : nullptr;
}

void Light::SetLightColorAndTexture(GfxDevice& device, float multiplier) const
{
    static const ShaderPropertyID s_LightTexture0("_LightTexture0");
    const ColorRGBAf& c = m_FinalColor;
    SetBuiltinVectorByName(device, "_LightColor0", Vector4f(c.r * multiplier, c.g * multiplier, c.b * multiplier, c.a * multiplier));
    // Without a texture the global property is left as it was.
    if (Texture* texture = GetLightTexture())
        GetGlobalProperties().SetTexture(s_LightTexture0, texture);
}

// Without a transform the previous position and matrix stay in place.
void Light::UpdateTransformCache()
{
    if (Transform* transform = TransformOf(*this))
    {
        m_WorldToLocal = transform->GetWorldToLocalMatrixNoScale();
        m_WorldPosition = transform->GetPosition();
    }
}

void Light::UpdateDerivedValues()
{
    // Every caller changed something the vertex record holds.
    m_VertexLightRecordValid = false;
    // Intensity is multiplied in before the colour-space conversion, so it is converted along with
    // the colour. Alpha is scaled but not converted.
    ColorRGBAf c(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a * m_Intensity);
    if (GetShaderActiveColorSpace() == kLinearColorSpace)
    {
        c.r = GammaToLinearSpace(c.r);
        c.g = GammaToLinearSpace(c.g);
        c.b = GammaToLinearSpace(c.b);
    }
    m_FinalColor = c;
    // Half the cone angle in radians: 30 degrees gives about 0.262, a cotangent of about 3.73 and
    // an inverse cosine of about 1.035.
    const float h = m_SpotAngle * 0.5f * 3.14159265358979f / 180.0f;
    m_SpotCotangent = std::cos(h) / std::sin(h);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(h);
    UpdateLightTexture();
    UpdateHalo();
    UpdateFlare();
}

// Created on the first call and shared by all lights. Slots may be empty, so callers test them or
// use CallIfFilled.
LightOverlayHooks& GetLightOverlayHooks()
{
    static LightOverlayHooks s_Hooks;
    return s_Hooks;
}

void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    UpdateHalo();
}

void Light::SetFlare(int32_t id)
{
    // A light that isn't showing overlays only stores the ID; AddToManager calls UpdateFlare
    // later.
    if (SetFlareInstanceID(id) && ShowsOverlays())
        UpdateFlare();
}

bool Light::ShowsOverlays() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return GetEnabled() && gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

namespace
{
// Linear to gamma encoding, its exponent as the data has it.
float LightOverlayGamma(float s)
{
    if (s <= 0.0f)
        return 0.0f;
    if (s <= 0.0031308f)
        return 12.92f * s;
    if (s < 1.0f)
        return 1.055f * std::pow(s, 0.41666f) - 0.055f;
    return std::pow(s, 0.45454547f);
}
} // namespace

// Creates, updates or removes the halo to match the current state, so it can be called after any
// change. Handle 0 means there is no halo.
void Light::UpdateHalo()
{
    LightOverlayHooks& hooks = GetLightOverlayHooks();
    if (m_DrawHalo && ShowsOverlays() && hooks.addHalo && hooks.updateHalo)
    {
        RenderSettings* settings = GetRenderSettingsPtr();
        const float s = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
        if (m_HaloHandle == 0)
            m_HaloHandle = hooks.addHalo();
        // The hook may return 0 for no halo; the next update then tries again.
        if (m_HaloHandle == 0)
            return;
        // The strength is gamma encoded for the colour but used as it is for the size: strength
        // 0.5 and range 10 give a size of 5.
        const float g = LightOverlayGamma(s) * m_Intensity;
        const ColorRGBA32 color = ColorRGBA32::FromColorRGBAf(ColorRGBAf(m_Color.r * g, m_Color.g * g, m_Color.b * g, m_Color.a * g));
        Transform* transform = TransformOf(*this);
        // ShowsOverlays has already established that the game object exists. The mask of 31 keeps
        // the shift within 32 bits.
        hooks.updateHalo(m_HaloHandle, color, 1u << (GetGameObjectPtr()->GetLayer() & 31),
                         transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0), s * m_Range);
        return;
    }
    if (m_HaloHandle != 0)
        hooks.removeHalo.CallIfFilled(m_HaloHandle);
    m_HaloHandle = 0;
}

// Works like UpdateHalo, except that -1 is the handle for no flare. An ID that is 0, can't be
// resolved or belongs to another class takes the removal path.
void Light::UpdateFlare()
{
    LightOverlayHooks& hooks = GetLightOverlayHooks();
    Object* flare = m_Flare.GetInstanceID() != 0 ? Object::IDToPointer(m_Flare.GetInstanceID()) : nullptr;
    if (flare != nullptr && flare->GetClassID() == ClassID::Flare && ShowsOverlays() && hooks.addFlare && hooks.updateFlare)
    {
        if (m_FlareHandle == -1)
            m_FlareHandle = hooks.addFlare();
        Transform* transform = TransformOf(*this);
        const bool directional = m_Type == kLightDirectional;
        Vector3f position(0, 0, 0);
        // For a directional light this argument carries the forward direction in place of a
        // position, and the flag after it tells the hook which one it gets.
        if (transform != nullptr)
            position = directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
        RenderSettings* settings = GetRenderSettingsPtr();
        const ColorRGBAf color(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a * m_Intensity);
        hooks.updateFlare(m_FlareHandle, flare->GetInstanceID(), position, directional, color, 6u,
                          settings != nullptr ? settings->GetFlareStrength() : 1.0f, settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f);
        return;
    }
    if (m_FlareHandle != -1)
        hooks.removeFlare.CallIfFilled(m_FlareHandle);
    m_FlareHandle = -1;
}

// Texture, mode and keyword are set together because ComputeLightMatrix and SetLightKeyword must
// agree on the same case.
void Light::UpdateLightTexture()
{
    const bool cookie = HasCookie();
    const int32_t cookieID = cookie ? m_Cookie.GetInstanceID() : 0;
    switch (m_Type)
    {
    case kLightPoint:
    {
        Texture2D* attenuation = cookie ? nullptr : GetAttenuationTexture();
        // A point light without a cookie samples the built-in attenuation texture, or gets ID 0 if
        // there is none.
        m_LightTexture.SetInstanceID(cookie ? cookieID : attenuation != nullptr ? attenuation->GetInstanceID() : 0);
        m_LightTextureMode = 1;
        m_LightKeyword = cookie ? kLightKeywordPointCookie : kLightKeywordPoint;
        break;
    }
    case kLightDirectional:
        m_LightTexture.SetInstanceID(cookieID);
        m_LightTextureMode = cookie ? 2 : 3;
        m_LightKeyword = cookie ? kLightKeywordDirectionalCookie : kLightKeywordDirectional;
        break;
    case kLightSpot:
    {
        int32_t texture = cookieID;
        // The scene's default spot cookie is used only while the light shows overlays; otherwise
        // the texture ID is 0. The keyword is the same with or without a cookie.
        if (!cookie && ShowsOverlays())
            if (RenderSettings* settings = GetRenderSettingsPtr())
                texture = settings->GetSpotCookieInstanceID();
        m_LightTexture.SetInstanceID(texture);
        m_LightTextureMode = 0;
        m_LightKeyword = kLightKeywordSpot;
        break;
    }
    // An area light keeps the texture, mode and keyword from before.
    default:
        break;
    }
}

void Light::TransformChanged()
{
    // The record is dropped even for a light outside the manager, while the cache can wait because
    // AddToManager refreshes it.
    m_VertexLightRecordValid = false;
    if (IsAddedToManager())
    {
        UpdateTransformCache();
        UpdateDerivedValues();
    }
}

void Light::AddToManager()
{
    // Comes before registration, so the manager never lists a light whose cached position predates
    // this call.
    UpdateTransformCache();
    if (LightManager* manager = GetLightManagerPtr())
        manager->AddLight(this);
    UpdateHalo();
    UpdateFlare();
}

// Undoes AddToManager. Overlays are removed directly, without asking ShowsOverlays, and the
// handles are reset so that adding the light again requests new ones.
void Light::RemoveFromManager()
{
    if (LightManager* manager = GetLightManagerPtr())
        manager->RemoveLight(this);
    LightOverlayHooks& hooks = GetLightOverlayHooks();
    if (m_HaloHandle != 0)
        hooks.removeHalo.CallIfFilled(m_HaloHandle);
    if (m_FlareHandle != -1)
        hooks.removeFlare.CallIfFilled(m_FlareHandle);
    m_HaloHandle = 0;
    m_FlareHandle = -1;
}

// --- Light manager ---

LightManager::LightManager()
{
    // The list is a ring through this head node, and it is empty when the head's next is the head
    // itself.
    m_Head.MakeSentinel();
}

LightManager::~LightManager()
{
    // Detaches the lights without deleting them, so no node is left pointing at the destroyed
    // head.
    while (m_Head.next != &m_Head)
        m_Head.next->Unlink();
}

void LightManager::AddLight(Light* light)
{
    // Unlinked before the tail is read: a light that is the tail would
    // otherwise be linked after itself.
    light->m_ListNode.Unlink();
    // The head's prev is the tail, so lights stay in the order they were added. Adding a listed
    // light again moves it to the end instead of duplicating it.
    light->m_ListNode.InsertAfter(*m_Head.prev);
}

void LightManager::RemoveLight(Light* light)
{
    // The Light destructor unlinks again later, so Unlink has to accept a node that is in no list.
    light->m_ListNode.Unlink();
}

// Walks the whole list, so the cost grows with the number of lights.
int LightManager::Count() const
{
    int count = 0;
    for (const LightListNode* node = m_Head.next; node != &m_Head; node = node->next)
        ++count;
    return count;
}

// The layer must be 0 to 31, as it selects one bit of the culling mask: layer 3 tests the value 8.
// Results follow the order of adding.
std::vector<Light*> LightManager::GetLights(int type, int layer) const
{
    std::vector<Light*> lights;
    for (const LightListNode* node = m_Head.next; node != &m_Head; node = node->next)
        if (node->owner->GetType() == type && (node->owner->GetCullingMask() & (1u << layer)) != 0)
            lights.push_back(node->owner);
    return lights;
}

LightManager& GetLightManager()
{
    // Requires CreateLightManager to have run; use GetLightManagerPtr where that isn't certain.
    return *s_LightManager;
}

LightManager* GetLightManagerPtr()
{
    return s_LightManager;
}

void CreateLightManager()
{
    // A second call keeps the existing manager and its lights.
    if (s_LightManager == nullptr)
        s_LightManager = new LightManager();
}

void DestroyLightManager()
{
    delete s_LightManager;
    // Lights that outlive the manager see null and skip their removal from it.
    s_LightManager = nullptr;
}

int Light::GetShadowResolution() const
{
    // A resolution of -1 defers to the current quality level, or to 0 when there are no quality
    // settings.
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
}
