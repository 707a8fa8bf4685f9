#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Core/Math/Color.h"
#include "Core/Math/SphericalHarmonicsL2.h"

class GfxDevice;
namespace Velko
{
class Material;
}
class Light;

enum RenderFogMode
{
    kFogOff = 0,
    kFogLinear = 1,
    kFogExponential = 2,
    kFogExponentialSquared = 3,
};

enum AmbientMode
{
    kAmbientSkybox = 0,
    kAmbientGradient = 1,
    kAmbientFlat = 3,
    kAmbientCustom = 4,
};

template <> struct SerializeTraits<SphericalHarmonicsL2> : SerializeTraitsBase<SphericalHarmonicsL2>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template <class TransferFunction> static void Transfer(SphericalHarmonicsL2& data, TransferFunction& transfer)
    {
        static const char* const kNames[27] = {"sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
                                               "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
                                               "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < 27; ++i)
            transfer.Transfer(data.sh[i], kNames[i]);
    }
};

// The scene's fog, ambient light, skybox material, halo and flare strengths
// and default sun. One per loaded scene, in the render-settings manager slot.
class RenderSettings : public LevelGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(RenderSettings)

public:
    RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RenderSettings() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    static void InitializeClass();
    static void CleanupClass();

    bool GetUseFog() const { return m_Fog; }
    int GetFogMode() const { return m_FogMode; }
    float GetFogDensity() const { return m_FogDensity; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    const ColorRGBAf& GetAmbientEquatorColor() const { return m_AmbientEquatorColor; }
    const ColorRGBAf& GetAmbientGroundColor() const { return m_AmbientGroundColor; }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    int GetAmbientMode() const { return m_AmbientMode; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_RuntimeAmbientProbe; }
    // The skybox material reference: its instance ID, 0 for none.
    int32_t GetSkyboxMaterialInstanceID() const { return m_SkyboxMaterial.GetInstanceID(); }
    void SetSkyboxMaterialInstanceID(int32_t id);
    Object* GetSkyboxMaterial() const;
    // The cubemap objects reflect without a probe: the custom one in custom
    // mode (any mode but 0), else the one made from the skybox; may be null.
    Object* GetDefaultReflection() const;
    float GetReflectionIntensity() const { return m_ReflectionIntensity; }
    int GetReflectionBounces() const { return m_ReflectionBounces; }
    // m_Sun when it names a light, else the brightest directional light.
    Light* GetSun() const;
    // The default cookie of spot lights without one (null when none is set).
    Object* GetSpotCookieObject() const { return m_SpotCookie.Get(); }
    int32_t GetSpotCookieInstanceID() const { return m_SpotCookie.GetInstanceID(); }
    void SetSpotCookieInstanceID(int32_t id) { m_SpotCookie.SetInstanceID(id); }
    void SetHaloTextureInstanceID(int32_t id) { m_HaloTexture.SetInstanceID(id); }

    // 1 - exp(-(density d)²) with fog on (whatever the mode), else 0.
    float CalcFogFactor(float distance) const;
    ColorRGBAf GetScaledAmbientSkyColor() const;
    ColorRGBAf GetFixedFunctionAmbient() const;

    void SetUseFog(bool fog);
    void SetFogColor(const ColorRGBAf& color);
    void SetFogMode(int mode);
    void SetFogDensity(float density);
    void SetLinearFogStart(float start);
    void SetLinearFogEnd(float end);
    void SetAmbientSkyColor(const ColorRGBAf& color);
    void SetAmbientEquatorColor(const ColorRGBAf& color);
    void SetAmbientGroundColor(const ColorRGBAf& color);
    void SetAmbientMode(int mode);
    void SetAmbientIntensity(float intensity);

    // Per camera render: the ambient shader values and fixed-function ambient.
    void UpdateAmbientAndFog(GfxDevice& device) const;
    void UpdateAmbientProbe();
    // The fog shader values and keywords, and the process-wide fog mode.
    void ApplyFog();
    void ApplyFog(GfxDevice& device) const;
    // The global "_HaloFalloff": the halo texture, or the built-in one.
    void ApplyHaloTexture() const;
    // Every light's texture, halo and flare anew (strengths and cookie may
    // have changed).
    static void RefreshLights();

private:
    void ComputeAmbientColors(ColorRGBAf& sky, ColorRGBAf& equator, ColorRGBAf& ground) const;

    ColorRGBAf m_AmbientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};
    ColorRGBAf m_AmbientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
    ColorRGBAf m_AmbientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
    SphericalHarmonicsL2 m_AmbientProbe;
    SphericalHarmonicsL2 m_AmbientProbeInGamma;
    float m_AmbientIntensity = 1.0f;
    int32_t m_AmbientMode = kAmbientSkybox;
    SphericalHarmonicsL2 m_RuntimeAmbientProbe;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    bool m_Fog = false;
    int32_t m_FogMode = kFogExponentialSquared;
    ColorRGBAf m_FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    PPtr<Object> m_SpotCookie;
    PPtr<Object> m_HaloTexture;
    PPtr<Velko::Material> m_SkyboxMaterial;
    float m_ReflectionIntensity = 1.0f;
    int32_t m_DefaultReflectionMode = 0;
    int32_t m_DefaultReflectionResolution = 128;
    int32_t m_ReflectionBounces = 1;
    PPtr<Object> m_CustomReflection;
    PPtr<Object> m_GeneratedSkyboxReflection;
    PPtr<Object> m_Sun;
    // Read only by the old-data conversion.
    ColorRGBAf m_OldAmbientLight;
};

VELKO_DECLARE_CLASS_CALLBACKS(RenderSettings)

// Told the default reflection (texture instance ID, 0 for none) and its
// intensity whenever render settings come in: the reflection probes' manager
// of the cameras fills it.
extern Hook<void(int32_t texture, float intensity)> g_DefaultReflectionChanged;

// The render settings of the loaded scene, or null.
RenderSettings* GetRenderSettingsPtr();
RenderSettings& GetRenderSettings();

// 0 when fog is off, else the fog mode; written by ApplyFog.
int GetCurrentFogMode();
