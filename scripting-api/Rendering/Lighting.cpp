// The members of VelkoEngine.Light, Skybox, RenderSettings and Screen, and
// the spherical-harmonics arithmetic, each written once with its script names
// and internal call. Instance members raise the null-reference error for a
// dead receiver. The render-settings members act on the level's settings and
// do nothing (or answer null) before a level has them.
#include <iterator>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Lighting/Skybox.h"
#include "Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Shaders/Material.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;
typedef ::Light NativeLight;
typedef ::Skybox NativeSkybox;
typedef ::RenderSettings NativeRenderSettings;

typedef void (*SetIntOfSelf)(ScriptingObjectPtr, int32_t);
typedef ScriptingObjectPtr (*ObjectOfSelf)(ScriptingObjectPtr);
typedef void (*SetObjectOfSelf)(ScriptingObjectPtr, ScriptingObjectPtr);

// The static classes have no instances; these stand for them in the runtime.
struct RenderSettingsTag : Trellis::ScriptObject
{
};
struct ScreenTag : Trellis::ScriptObject
{
};
// Internal calls only: the script side's spherical-harmonics arithmetic.
struct SphericalHarmonicsCalls
{
};
} // namespace

// Light.

VELKO_API_SET_CALL_AS(Light, LightType, type, SetIntOfSelf)
{
    SelfOf<NativeLight>(this).SetType(int32_t(value));
}

VELKO_API_GET_AS(Light, Color, color, ColorRGBAf)
{
    return Detail::AsNative<Color>(SelfOf<NativeLight>(this).GetColor());
}

VELKO_API_SET_AS(Light, const Color&, color, ColorRGBAf)
{
    SelfOf<NativeLight>(this).SetColor(Detail::FloatsFromScript<ColorRGBAf>(value));
}

VELKO_API_GET_CALL_AS(Light, float, intensity, float (*)(ScriptingObjectPtr))
{
    return SelfOf<NativeLight>(this).GetIntensity();
}

// Clamped to [0, 8].
VELKO_API_SET_CALL_AS(Light, float, intensity, void (*)(ScriptingObjectPtr, float))
{
    SelfOf<NativeLight>(this).SetIntensity(value);
}

VELKO_API_SET_CALL_AS(Light, LightShadows, shadows, SetIntOfSelf)
{
    SelfOf<NativeLight>(this).SetShadows(int32_t(value));
}

// The flare by instance ID (0 for null), stored and registered only when it
// differs.
VELKO_API_SET_CALL_AS(Light, Flare*, flare, SetObjectOfSelf)
{
    SelfOf<NativeLight>(this).SetFlare(RenderingBindings::InstanceIDOf(value));
}

// Skybox.

VELKO_API_GET_CALL_AS(Skybox, Material*, material, ObjectOfSelf)
{
    const int32_t id = SelfOf<NativeSkybox>(this).GetMaterialInstanceID();
    return id != 0 ? static_cast<Material*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

VELKO_API_SET_CALL_AS(Skybox, Material*, material, SetObjectOfSelf)
{
    NativeSkybox& skybox = SelfOf<NativeSkybox>(this);
    ::Velko::Material* native = LiveObjectOf<::Velko::Material>(value);
    skybox.SetMaterialInstanceID(native != nullptr ? native->GetInstanceID() : 0);
}

// RenderSettings.

VELKO_API_SET(RenderSettings, bool, fog)
{
    if (NativeRenderSettings* settings = GetRenderSettingsPtr())
        settings->SetUseFog(value);
}

VELKO_API_STATIC_AS(RenderSettings, void, set_fogColor, (const Color& value), "set_fogColor", "INTERNAL_set_fogColor",
                    void (*)(const ColorRGBAf&))
{
    if (NativeRenderSettings* settings = GetRenderSettingsPtr())
        settings->SetFogColor(Detail::FloatsFromScript<ColorRGBAf>(value));
}

VELKO_API_SET(RenderSettings, float, fogEndDistance)
{
    if (NativeRenderSettings* settings = GetRenderSettingsPtr())
        settings->SetLinearFogEnd(value);
}

VELKO_API_STATIC_AS(RenderSettings, void, set_ambientLight, (const Color& value), "set_ambientLight", "INTERNAL_set_ambientLight",
                    void (*)(const ColorRGBAf&))
{
    if (NativeRenderSettings* settings = GetRenderSettingsPtr())
        settings->SetAmbientSkyColor(Detail::FloatsFromScript<ColorRGBAf>(value));
}

VELKO_API_STATIC_AS(RenderSettings, Material*, skybox, (), "get_skybox", "get_skybox", ScriptingObjectPtr (*)())
{
    NativeRenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? static_cast<Material*>(ScriptingWrapperFor(settings->GetSkyboxMaterial())) : nullptr;
}

// Screen: the shell's screen, its size in pixels, dots per inch and
// orientation.

VELKO_API_GET(Screen, int32_t, width)
{
    return GetScreenManager().GetWidth();
}

VELKO_API_GET(Screen, int32_t, height)
{
    return GetScreenManager().GetHeight();
}

VELKO_API_GET(Screen, float, dpi)
{
    return GetScreenManager().GetDPI();
}

VELKO_API_STATIC_AS(Screen, ScreenOrientation, orientation, (), "get_orientation", "get_orientation", int32_t (*)())
{
    return ScreenOrientation(GetScreenManager().GetScreenOrientation());
}

// Spherical harmonics.

namespace
{
void SphericalHarmonicsClear(::SphericalHarmonicsL2& sh)
{
    SHClear(sh);
}
VELKO_API_INTERNAL_ROW(SphericalHarmonicsCalls, "INTERNAL_CALL_ClearInternal", &SphericalHarmonicsClear)

void SphericalHarmonicsAddAmbient(const ColorRGBAf& color, ::SphericalHarmonicsL2& sh)
{
    SHAddAmbient(sh, color);
}
VELKO_API_INTERNAL_ROW(SphericalHarmonicsCalls, "INTERNAL_CALL_AddAmbientLightInternal", &SphericalHarmonicsAddAmbient)

void SphericalHarmonicsAddDirectional(const Vector3f& direction, const ColorRGBAf& color, ::SphericalHarmonicsL2& sh)
{
    SHAddDirectionalLight(sh, direction, color);
}
VELKO_API_INTERNAL_ROW(SphericalHarmonicsCalls, "INTERNAL_CALL_AddDirectionalLightInternal", &SphericalHarmonicsAddDirectional)

template <class T> using LightingReg = Trellis::ClassRegistrationOf<T>;

const LightingReg<Light> s_LightClass(kEngineImageName, "VelkoEngine", "Light",
                                      [](auto& c)
                                      {
                                          c.template Parent<Behaviour>();
                                          AddScriptApiMethods<Light>(c);
                                      });

const LightingReg<Skybox> s_SkyboxClass(kEngineImageName, "VelkoEngine", "Skybox",
                                        [](auto& c)
                                        {
                                            c.template Parent<Behaviour>();
                                            AddScriptApiMethods<Skybox>(c);
                                        });

const LightingReg<FlareLayer> s_FlareLayerClass(kEngineImageName, "VelkoEngine", "FlareLayer",
                                                [](auto& c) { c.template Parent<Behaviour>(); });

const LightingReg<RenderSettingsTag> s_RenderSettingsClass(kEngineImageName, "VelkoEngine", "RenderSettings",
                                                           [](auto& c)
                                                           {
                                                               c.Sealed();
                                                               AddScriptApiMethods<RenderSettings>(c);
                                                           });

const LightingReg<ScreenTag> s_ScreenClass(kEngineImageName, "VelkoEngine", "Screen",
                                           [](auto& c)
                                           {
                                               c.Sealed();
                                               AddScriptApiMethods<Screen>(c);
                                           });
} // namespace
} // namespace VelkoEngine

// In order of the managed class name, built at first use.
const InternalCallTable* GetLightingInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Light>("VelkoEngine.Light"),
        ScriptApiInternalCalls<VelkoEngine::RenderSettings>("VelkoEngine.RenderSettings"),
        ScriptApiInternalCalls<VelkoEngine::SphericalHarmonicsCalls>("VelkoEngine.Rendering.SphericalHarmonicsL2"),
        ScriptApiInternalCalls<VelkoEngine::Screen>("VelkoEngine.Screen"),
        ScriptApiInternalCalls<VelkoEngine::Skybox>("VelkoEngine.Skybox"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
