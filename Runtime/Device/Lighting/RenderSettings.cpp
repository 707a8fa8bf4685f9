/*
 * Holds a scene's fog, ambient, halo, flare and reflection settings and turns them into device
 * constants, global shader properties and fog keywords. Fog setters store a value and call
 * ApplyFog, ambient setters store one and rebuild m_RuntimeAmbientProbe, and AwakeAfterLoad does
 * both after a load. The setters store what they are given; limits are applied in
 * CheckConsistency. Colours are kept as gamma values and converted on use when the colour space is
 * linear. The fog mode last applied sits in a file static shared by all instances, so it can be
 * read without a RenderSettings object.
 */
#include "Runtime/Device/Lighting/RenderSettings.h"

#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include <cmath>
#include <vector>

#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/LightCulling.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
int s_CurrentFogMode = 0;
const char kSoftSpotCookieName[] = "Soft.psd";
// The fog keywords' fixed places among the built-in keywords.
constexpr int kKeywordFogLinear = 20, kKeywordFogExp = 21, kKeywordFogExp2 = 22;

bool IsLinearColorSpace()
{
    return GetShaderActiveColorSpace() == kLinearColorSpace;
}

// Intensity is applied before the conversion, and alpha is scaled but not converted. In linear
// space 0.5 at intensity 2 becomes 1.0; converting first would give about 0.43.
ColorRGBAf ScaledAndLinear(const ColorRGBAf& color, float intensity, bool linear)
{
    ColorRGBAf c(color.r * intensity, color.g * intensity, color.b * intensity, color.a * intensity);
    if (linear)
    {
        c.r = GammaToLinearSpace(c.r);
        c.g = GammaToLinearSpace(c.g);
        c.b = GammaToLinearSpace(c.b);
    }
    return c;
}

Vector4f ToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}
} // namespace

RenderSettings::RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

RenderSettings::~RenderSettings() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(RenderSettings, &RenderSettings::InitializeClass, nullptr, &RenderSettings::CleanupClass)

template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of the calls below, Align included, fixes the stored layout, so it has to stay as
    // it is for data already written in this version.
    transfer.SetVersion(6);
    transfer.Transfer(m_Fog, "m_Fog", TransferMetaFlags(0x800));
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", TransferMetaFlags(0x800));
    transfer.Transfer(m_FogMode, "m_FogMode", TransferMetaFlags(0x800));
    transfer.Transfer(m_FogDensity, "m_FogDensity", TransferMetaFlags(0x800));
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", TransferMetaFlags(0x800));
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", TransferMetaFlags(0x800));
    TRANSFER(m_AmbientSkyColor);
    TRANSFER(m_AmbientEquatorColor);
    TRANSFER(m_AmbientGroundColor);
    TRANSFER(m_AmbientIntensity);
    TRANSFER(m_AmbientMode);
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", TransferMetaFlags(0x800));
    TRANSFER(m_HaloStrength);
    TRANSFER(m_FlareStrength);
    TRANSFER(m_FlareFadeSpeed);
    TRANSFER(m_HaloTexture);
    TRANSFER(m_SpotCookie);
    TRANSFER(m_DefaultReflectionMode);
    TRANSFER(m_DefaultReflectionResolution);
    TRANSFER(m_ReflectionBounces);
    TRANSFER(m_ReflectionIntensity);
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", TransferMetaFlags(0x800));
    TRANSFER(m_AmbientProbe);
    TRANSFER(m_AmbientProbeInGamma);
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", TransferMetaFlags(0x800));
    TRANSFER(m_Sun);
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        // The upgrade steps build on each other, oldest first: version 1 data run through all of
        // them, and the flat mode set here steers the later ones. The single colour of version 1
        // is spread over all three.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            transfer.Transfer(m_OldAmbientLight, "m_AmbientLight");
            m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = m_OldAmbientLight;
            m_AmbientMode = kAmbientFlat;
        }
        // Data up to version 2 bring no gamma probe of their own, so the one probe read serves
        // both colour spaces.
        if (transfer.IsVersionSmallerOrEqual(2))
            m_AmbientProbeInGamma = m_AmbientProbe;
        // UpdateAmbientProbe lights flat mode from the sky colour, while data up to version 4
        // carry that colour as the equator's.
        if (transfer.IsVersionSmallerOrEqual(4) && m_AmbientMode == kAmbientFlat)
            m_AmbientSkyColor = m_AmbientEquatorColor;
        if (transfer.IsVersionSmallerOrEqual(5))
        {
            // Intensities are now applied as gamma values, so an older linear one is converted to
            // keep its strength; 1.0 stays 1.0. Gradient mode keeps its number.
            if (m_AmbientMode != kAmbientGradient && IsLinearColorSpace())
                m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
            m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
        }
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::InitializeClass()
{
    // Data stored under the first name are read into the field Transfer calls by the second, so
    // both must be registered before any settings are read.
    RegisterAllowNameConversion("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterAllowNameConversion("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    CreateLightManager();
    g_SceneFogMode.Fill(&GetCurrentFogMode);
}

void RenderSettings::CleanupClass()
{
    // Emptied before the light manager goes, undoing InitializeClass in reverse order.
    g_SceneFogMode.Fill(nullptr);
    DestroyLightManager();
}

void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = kFogExponentialSquared;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_SpotCookie.SetInstanceID(GetBuiltinResourceManager().GetResourceInstanceID(ClassID::Texture2D, kSoftSpotCookieName));
    // Null is a valid setting: ApplyHaloTexture then uses the built-in halo texture.
    m_HaloTexture = PPtr<Object>();
    // With the ambient mode and skybox the object had until now.
    UpdateAmbientProbe();
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_AmbientMode = kAmbientSkybox;
    m_CustomReflection = PPtr<Object>();
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // With fmax innermost a NaN turns into 0 instead of staying NaN.
    m_FogDensity = std::fmin(std::fmax(m_FogDensity, 0.0f), 1.0f);
    m_HaloStrength = std::fmin(std::fmax(m_HaloStrength, 0.0f), 1.0f);
    if (m_DefaultReflectionResolution < 2)
        m_DefaultReflectionResolution = 2;
    // Keeps a range ApplyFog can divide by: start 50 with end 20 becomes end 50.01. At very large
    // starts the 0.01 is lost in float rounding, and ApplyFog's own test takes over.
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    if (m_ReflectionBounces < 1)
        m_ReflectionBounces = 1;
    if (m_ReflectionBounces > 5)
        m_ReflectionBounces = 5;
}

// Receives the default reflection's instance ID, 0 for none, and its intensity at the end of
// AwakeAfterLoad.
Hook<void(int32_t texture, float intensity)> g_DefaultReflectionChanged("RenderSettings.defaultReflectionChanged");

void RenderSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    static const ShaderPropertyID s_LightTextureB0("_LightTextureB0");
    GetGlobalProperties().SetTexture(s_LightTextureB0, GetAttenuationTexture());
    // A cookie that is unset or does not resolve goes back to the built-in one Reset uses, or to 0
    // if that cannot be found either.
    if (m_SpotCookie.Get() == nullptr)
    {
        Object* cookie = GetBuiltinResourceManager().GetResource(ClassID::Texture2D, kSoftSpotCookieName);
        m_SpotCookie.SetInstanceID(cookie != nullptr ? cookie->GetInstanceID() : 0);
    }
    // Loading writes the fields without going through the setters, so their effects are applied
    // here.
    UpdateAmbientProbe();
    ApplyFog();
    ApplyHaloTexture();
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DisableLights(0);
    // With the low bit of the mode set, the lights are left as they are.
    if ((int(mode) & 1) == 0)
        RefreshLights();
    Object* reflection = GetDefaultReflection();
    g_DefaultReflectionChanged.CallIfFilled(reflection != nullptr ? reflection->GetInstanceID() : 0, m_ReflectionIntensity);
}

void RenderSettings::ApplyHaloTexture() const
{
    static const ShaderPropertyID s_HaloFalloff("_HaloFalloff");
    Texture2D* halo = dynamic_cast<Texture2D*>(m_HaloTexture.Get());
    GetGlobalProperties().SetTexture(s_HaloFalloff, halo != nullptr ? halo : GetHaloTexture());
}

void RenderSettings::RefreshLights()
{
    std::vector<Object*> lights;
    Object::FindObjectsOfTypeCount(ClassID::Light, &lights, false);
    for (Object* object : lights)
        if (Light* light = dynamic_cast<Light*>(object))
        {
            light->UpdateLightTexture();
            light->UpdateHalo();
            light->UpdateFlare();
        }
}

// In skybox mode UpdateAmbientProbe chooses between the stored probe and the plain sky colour by
// whether this material resolves, so a change has to rebuild the probe.
void RenderSettings::SetSkyboxMaterialInstanceID(int32_t id)
{
    m_SkyboxMaterial.SetInstanceID(id);
    UpdateAmbientProbe();
}

// An assigned sun wins; otherwise the brightest directional light is looked up on each call. Null
// is possible, for one when there is no light manager.
Light* RenderSettings::GetSun() const
{
    if (Light* sun = dynamic_cast<Light*>(m_Sun.Get()))
        return sun;
    LightManager* manager = GetLightManagerPtr();
    return manager != nullptr ? FindBrightestDirectionalLight(*manager, false) : nullptr;
}

// The share of fog, from 0 at the viewer towards 1 far away, on the squared exponential curve
// whatever the fog mode. Density 0.01 at distance 100 gives x = 1 and 1 - 1/e, about 0.63.
float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    const float x = m_FogDensity * distance;
    return 1.0f - std::exp(-(x * x));
}

// Stays in the colour space of the stored colour, unlike ComputeAmbientColors, which converts.
ColorRGBAf RenderSettings::GetScaledAmbientSkyColor() const
{
    const float i = m_AmbientIntensity;
    return ColorRGBAf(m_AmbientSkyColor.r * i, m_AmbientSkyColor.g * i, m_AmbientSkyColor.b * i, m_AmbientSkyColor.a * i);
}

ColorRGBAf RenderSettings::GetFixedFunctionAmbient() const
{
    ColorRGBAf c = ScaledAndLinear(m_AmbientSkyColor, m_AmbientIntensity, IsLinearColorSpace());
    return ColorRGBAf(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f);
}

// Like the other fog setters it takes effect at once; without a device just the shared fog mode is
// updated.
void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFog();
}

void RenderSettings::SetFogMode(int mode)
{
    m_FogMode = mode;
    ApplyFog();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFog();
}

void RenderSettings::SetLinearFogStart(float start)
{
    m_LinearFogStart = start;
    ApplyFog();
}

void RenderSettings::SetLinearFogEnd(float end)
{
    m_LinearFogEnd = end;
    ApplyFog();
}

// The ambient setters refresh the runtime probe alone; the device's ambient vectors follow at the
// next UpdateAmbientAndFog.
void RenderSettings::SetAmbientSkyColor(const ColorRGBAf& color)
{
    m_AmbientSkyColor = color;
    UpdateAmbientProbe();
}

void RenderSettings::SetAmbientEquatorColor(const ColorRGBAf& color)
{
    m_AmbientEquatorColor = color;
    UpdateAmbientProbe();
}

void RenderSettings::SetAmbientGroundColor(const ColorRGBAf& color)
{
    m_AmbientGroundColor = color;
    UpdateAmbientProbe();
}

void RenderSettings::SetAmbientMode(int mode)
{
    m_AmbientMode = mode;
    UpdateAmbientProbe();
}

void RenderSettings::SetAmbientIntensity(float intensity)
{
    m_AmbientIntensity = intensity;
    UpdateAmbientProbe();
}

void RenderSettings::ComputeAmbientColors(ColorRGBAf& sky, ColorRGBAf& equator, ColorRGBAf& ground) const
{
    const bool linear = IsLinearColorSpace();
    sky = ScaledAndLinear(m_AmbientSkyColor, m_AmbientIntensity, linear);
    equator = ScaledAndLinear(m_AmbientEquatorColor, m_AmbientIntensity, linear);
    ground = ScaledAndLinear(m_AmbientGroundColor, m_AmbientIntensity, linear);
}

void RenderSettings::UpdateAmbientProbe()
{
    SphericalHarmonicsL2& probe = m_RuntimeAmbientProbe;
    // The SHAdd calls below accumulate, so the earlier result has to be cleared first.
    SHClear(probe);
    const bool linear = IsLinearColorSpace();
    // Skybox mode without a material falls through to the plain colours.
    if (m_AmbientMode == kAmbientCustom || (m_AmbientMode == kAmbientSkybox && m_SkyboxMaterial.Get() != nullptr))
    {
        // The probe chosen already suits the colour space, so just the intensity needs converting.
        const float i = linear ? GammaToLinearSpace(m_AmbientIntensity) : m_AmbientIntensity;
        SHAddScaled(probe, linear ? m_AmbientProbe : m_AmbientProbeInGamma, i);
        return;
    }
    ColorRGBAf sky, equator, ground;
    ComputeAmbientColors(sky, equator, ground);
    // Without a gradient all three are the sky colour, so the differences below are zero and a
    // uniform probe remains. Any mode not tested here is treated as a gradient.
    if (m_AmbientMode == kAmbientSkybox || m_AmbientMode == kAmbientFlat)
        equator = ground = sky;
    // The equator colour fills every direction, and two opposed lights add what sky and ground
    // differ by. With red 0.5 for sky, 0.2 for equator and 0.1 for ground, the one above adds 0.3
    // and the one below -0.1, which darkens.
    SHAddAmbient(probe, equator);
    SHAddDirectionalLight(probe, Vector3f(0, 1, 0), ColorRGBAf(sky.r - equator.r, sky.g - equator.g, sky.b - equator.b, sky.a - equator.a));
    SHAddDirectionalLight(probe, Vector3f(0, -1, 0),
                          ColorRGBAf(ground.r - equator.r, ground.g - equator.g, ground.b - equator.b, ground.a - equator.a));
}

// Uploads the ambient part; the fog constants come from ApplyFog.
void RenderSettings::UpdateAmbientAndFog(GfxDevice& device) const
{
    ColorRGBAf sky, equator, ground;
    ComputeAmbientColors(sky, equator, ground);
    device.SetAmbient(GetFixedFunctionAmbient());
    SetBuiltinVectorByName(device, "velko_AmbientSky", ToVector(sky));
    SetBuiltinVectorByName(device, "velko_AmbientEquator", ToVector(equator));
    SetBuiltinVectorByName(device, "velko_AmbientGround", ToVector(ground));
}

void RenderSettings::ApplyFog()
{
    // Set before the device test, so GetCurrentFogMode is up to date even without a device.
    s_CurrentFogMode = m_Fog ? m_FogMode : kFogOff;
    if (GfxDevice* device = GetGfxDevicePtr())
        ApplyFog(*device);
}

// Every constant is written on each call, with fog off too, so nothing from an earlier mode stays
// on the device.
void RenderSettings::ApplyFog(GfxDevice& device) const
{
    const int mode = m_Fog ? m_FogMode : kFogOff;
    s_CurrentFogMode = mode;
    float start = 10000.0f, end = 20000.0f, density = 0.0f;
    Vector4f params(0, 0, 0, 0);
    if (mode != kFogOff)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        params.x = density * 1.2011224f;
        params.y = density * 1.442695f;
        if (mode == kFogLinear)
        {
            const float d = end - start;
            // A range this narrow would divide by almost nothing, so s = 0 leaves z and w at zero.
            // The setters can produce one, since they do not clamp.
            const float s = std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
            // distance * z + w falls from 1 at the start to 0 at the end. For 0 to 300, z is
            // -1/300 and w is 1, so distance 150 gives 0.5.
            params.z = -s;
            params.w = end * s;
        }
    }
    SetBuiltinVectorByName(device, "velko_FogStart", Vector4f(start, start, start, start));
    SetBuiltinVectorByName(device, "velko_FogEnd", Vector4f(end, end, end, end));
    SetBuiltinVectorByName(device, "velko_FogDensity", Vector4f(density, density, density, density));
    SetBuiltinVectorByName(device, "velko_FogParams", params);
    ColorRGBAf color = m_FogColor;
    if (IsLinearColorSpace())
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    SetBuiltinVectorByName(device, "velko_FogColor", ToVector(color));
    ShaderKeywordSet& keywords = GetGlobalShaderState().m_GlobalKeywords;
    // At most one fog keyword may be on, and the previous mode is not known here, so all three go
    // off first. Fog off, or a mode not listed below, leaves none on.
    for (int keyword : {kKeywordFogLinear, kKeywordFogExp, kKeywordFogExp2})
        keywords.Disable(keyword);
    if (mode == kFogLinear)
        keywords.Enable(kKeywordFogLinear);
    else if (mode == kFogExponential)
        keywords.Enable(kKeywordFogExp);
    else if (mode == kFogExponentialSquared)
        keywords.Enable(kKeywordFogExp2);
}

Object* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial.Get();
}

// Mode 0 selects the reflection generated from the skybox, any other value the custom one. Either
// may be null, which AwakeAfterLoad reports as 0.
Object* RenderSettings::GetDefaultReflection() const
{
    return m_DefaultReflectionMode != 0 ? m_CustomReflection.Get() : m_GeneratedSkyboxReflection.Get();
}

RenderSettings* GetRenderSettingsPtr()
{
    return dynamic_cast<RenderSettings*>(GetManagerFromContext(ManagerContext::kRenderSettings));
}

// Requires the manager to exist, as the pointer is used without a test; where it may be absent,
// call GetRenderSettingsPtr and check for null.
RenderSettings& GetRenderSettings()
{
    return *GetRenderSettingsPtr();
}

int GetCurrentFogMode()
{
    return s_CurrentFogMode;
}
