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
// Inside VelkoEngine the plain names Light, Skybox and RenderSettings mean the script types, so
// the engine's global classes get names of their own.
typedef ::Light NativeLight;
typedef ::Skybox NativeSkybox;
typedef ::RenderSettings NativeRenderSettings;

// Signatures for the internal-call rows below: the receiver comes first as a plain object pointer,
// and enums travel as 32-bit integers.
typedef void (*SetIntOfSelf)(ScriptingObjectPtr, int32_t);
typedef ScriptingObjectPtr (*ObjectOfSelf)(ScriptingObjectPtr);
typedef void (*SetObjectOfSelf)(ScriptingObjectPtr, ScriptingObjectPtr);

// The static classes have no instances; these stand for them in the runtime.
struct RenderSettingsTag : Trellis::ScriptObject
{
};
// Only the registration uses this type; the methods are taken from the Screen struct itself.
struct ScreenTag : Trellis::ScriptObject
{
};
// Internal calls only: the script side's spherical-harmonics arithmetic.
struct SphericalHarmonicsCalls
{
};
} // namespace

// Light.

void Light::set_type(LightType value)
{
    // The enum is passed on as its number with no range check here, so a script that casts an
    // arbitrary integer to LightType gets that integer through to SetType.
    SelfOf<NativeLight>(this).SetType(int32_t(value));
}

Color Light::color()
{
    return Detail::AsNative<Color>(SelfOf<NativeLight>(this).GetColor());
}

void Light::set_color(const Color& value)
{
    // Script and engine each have their own colour type, so the value is converted on the way in
    // here and on the way out in color().
    SelfOf<NativeLight>(this).SetColor(Detail::FloatsFromScript<ColorRGBAf>(value));
}

float Light::intensity()
{
    return SelfOf<NativeLight>(this).GetIntensity();
}

// Clamped to [0, 8].
void Light::set_intensity(float value)
{
    // The value is handed on as it came; keeping it in range is left to the native setter.
    SelfOf<NativeLight>(this).SetIntensity(value);
}

void Light::set_shadows(LightShadows value)
{
    SelfOf<NativeLight>(this).SetShadows(int32_t(value));
}

// The flare by instance ID (0 for null), stored and registered only when it
// differs.
void Light::set_flare(Flare* value)
{
    SelfOf<NativeLight>(this).SetFlare(RenderingBindings::InstanceIDOf(value));
}

// Skybox.

Material* Skybox::material()
{
    // The native skybox holds its material by instance ID, with 0 for none, so 0 answers null
    // without a wrapper being looked up. The downcast is unchecked and relies on the ID being a
    // material's, which holds for the IDs set_material stores.
    const int32_t id = SelfOf<NativeSkybox>(this).GetMaterialInstanceID();
    return id != 0 ? static_cast<Material*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

void Skybox::set_material(Material* value)
{
    // The receiver is resolved before the value, so a dead skybox raises its error whatever
    // material was passed.
    NativeSkybox& skybox = SelfOf<NativeSkybox>(this);
    ::Velko::Material* native = LiveObjectOf<::Velko::Material>(value);
    // No native material stores 0, which clears the skybox; material() then answers null.
    skybox.SetMaterialInstanceID(native != nullptr ? native->GetInstanceID() : 0);
}

// RenderSettings.

void RenderSettings::set_fog(bool value)
{
    // The settings are asked for on each call and not kept, since the level they belong to can
    // change between calls.
    if (NativeRenderSettings* settings = GetRenderSettingsPtr())
        settings->SetUseFog(value);
}

void RenderSettings::set_fogColor(const Color& value)
{
    if (NativeRenderSettings* settings = GetRenderSettingsPtr())
        settings->SetFogColor(Detail::FloatsFromScript<ColorRGBAf>(value));
}

void RenderSettings::set_fogEndDistance(float value)
{
    if (NativeRenderSettings* settings = GetRenderSettingsPtr())
        settings->SetLinearFogEnd(value);
}

void RenderSettings::set_ambientLight(const Color& value)
{
    // The script's single ambient colour is written to the engine's sky ambient colour; this
    // setter touches no other ambient value.
    if (NativeRenderSettings* settings = GetRenderSettingsPtr())
        settings->SetAmbientSkyColor(Detail::FloatsFromScript<ColorRGBAf>(value));
}

Material* RenderSettings::skybox()
{
    // The pointer is fetched once, so the test and the use see the same settings. Unlike
    // Skybox::material, this starts from the material object and not from an instance ID.
    NativeRenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? static_cast<Material*>(ScriptingWrapperFor(settings->GetSkyboxMaterial())) : nullptr;
}

// Screen: the shell's screen, its size in pixels, dots per inch and
// orientation.

int32_t Screen::width()
{
    // Read from the screen manager on every call, so a script that needs one consistent size
    // during a change should read it once and keep it.
    return GetScreenManager().GetWidth();
}

int32_t Screen::height()
{
    return GetScreenManager().GetHeight();
}

float Screen::dpi()
{
    return GetScreenManager().GetDPI();
}

ScreenOrientation Screen::orientation()
{
    // The engine's number becomes the script enum by a bare cast, so both sides must number the
    // orientations alike. The internal-call row turns it back into a 32-bit integer.
    return ScreenOrientation(GetScreenManager().GetScreenOrientation());
}

// Spherical harmonics.

namespace
{
void SphericalHarmonicsClear(::SphericalHarmonicsL2& sh)
{
    SHClear(sh);
}

// The internal calls pass the harmonics last while the engine's function takes them first, so this
// wrapper reorders the arguments. The coefficients are changed in place through the reference.
void SphericalHarmonicsAddAmbient(const ColorRGBAf& color, ::SphericalHarmonicsL2& sh)
{
    SHAddAmbient(sh, color);
}

// The direction goes on exactly as the script gave it; it is not normalized here.
void SphericalHarmonicsAddDirectional(const Vector3f& direction, const ColorRGBAf& color, ::SphericalHarmonicsL2& sh)
{
    SHAddDirectionalLight(sh, direction, color);
}

template <class T> using LightingReg = Trellis::ClassRegistrationOf<T>;

// Inside the generic lambda the type of c depends on a template parameter, so "template" is needed
// before Parent; without it the "<" would be read as less-than.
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

// Only the class and its parent are described, so scripts get a FlareLayer with what it inherits
// from Behaviour.
const LightingReg<FlareLayer> s_FlareLayerClass(kEngineImageName, "VelkoEngine", "FlareLayer",
                                                [](auto& c) { c.template Parent<Behaviour>(); });

// Two types work together: the tag is what gets registered, while the methods come from the rows
// of RenderSettings. Rows written for the tag would not be picked up here.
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

// SphericalHarmonicsCalls only serves as the key that ties these rows to their table; it is not
// registered as a class. The script class name is supplied in GetLightingInternalCallTables.
static const ScriptApiRows<SphericalHarmonicsCalls> s_SphericalHarmonicsCallsRows{
    ScriptApiRow::Internal<&SphericalHarmonicsClear>("INTERNAL_CALL_ClearInternal"),
    ScriptApiRow::Internal<&SphericalHarmonicsAddAmbient>("INTERNAL_CALL_AddAmbientLightInternal"),
    ScriptApiRow::Internal<&SphericalHarmonicsAddDirectional>("INTERNAL_CALL_AddDirectionalLightInternal"),
};

} // namespace

// Each member has two rows, one for the internal call with its plain signature and one for the
// method. The colour calls carry the INTERNAL_ prefix and the engine's colour type, while the rest
// share one name across both rows. The compiler doesn't check the strings, so a rename must reach
// both rows.
static const ScriptApiRows<Light> s_LightRows{
    ScriptApiRow::CallAs<&Light::set_type, SetIntOfSelf>("set_type"),
    ScriptApiRow::Method<&Light::set_type>("set_type"),
    ScriptApiRow::GetterAs<&Light::color, ColorRGBAf>("INTERNAL_get_color"),
    ScriptApiRow::Method<&Light::color>("get_color"),
    ScriptApiRow::SetterAs<&Light::set_color, ColorRGBAf>("INTERNAL_set_color"),
    ScriptApiRow::Method<&Light::set_color>("set_color"),
    ScriptApiRow::CallAs<&Light::intensity, float (*)(ScriptingObjectPtr)>("get_intensity"),
    ScriptApiRow::Method<&Light::intensity>("get_intensity"),
    ScriptApiRow::CallAs<&Light::set_intensity, void (*)(ScriptingObjectPtr, float)>("set_intensity"),
    ScriptApiRow::Method<&Light::set_intensity>("set_intensity"),
    ScriptApiRow::CallAs<&Light::set_shadows, SetIntOfSelf>("set_shadows"),
    ScriptApiRow::Method<&Light::set_shadows>("set_shadows"),
    ScriptApiRow::CallAs<&Light::set_flare, SetObjectOfSelf>("set_flare"),
    ScriptApiRow::Method<&Light::set_flare>("set_flare"),
};

static const ScriptApiRows<Skybox> s_SkyboxRows{
    ScriptApiRow::CallAs<&Skybox::material, ObjectOfSelf>("get_material"),
    ScriptApiRow::Method<&Skybox::material>("get_material"),
    ScriptApiRow::CallAs<&Skybox::set_material, SetObjectOfSelf>("set_material"),
    ScriptApiRow::Method<&Skybox::set_material>("set_material"),
};

// These members are static, so their call signatures have no receiver. A bool or float needs a
// single row, while colours and the material get a separate call row because the types differ
// between the two sides.
static const ScriptApiRows<RenderSettings> s_RenderSettingsRows{
    ScriptApiRow::Method<&RenderSettings::set_fog>("set_fog"),
    ScriptApiRow::StaticCallAs<&RenderSettings::set_fogColor, void (*)(const ColorRGBAf&)>("INTERNAL_set_fogColor"),
    ScriptApiRow::MethodOnly<&RenderSettings::set_fogColor>("set_fogColor"),
    ScriptApiRow::Method<&RenderSettings::set_fogEndDistance>("set_fogEndDistance"),
    ScriptApiRow::StaticCallAs<&RenderSettings::set_ambientLight, void (*)(const ColorRGBAf&)>("INTERNAL_set_ambientLight"),
    ScriptApiRow::MethodOnly<&RenderSettings::set_ambientLight>("set_ambientLight"),
    ScriptApiRow::StaticCallAs<&RenderSettings::skybox, ScriptingObjectPtr (*)()>("get_skybox"),
    ScriptApiRow::MethodOnly<&RenderSettings::skybox>("get_skybox"),
};

static const ScriptApiRows<Screen> s_ScreenRows{
    ScriptApiRow::Method<&Screen::width>("get_width"),
    ScriptApiRow::Method<&Screen::height>("get_height"),
    ScriptApiRow::Method<&Screen::dpi>("get_dpi"),
    ScriptApiRow::StaticCallAs<&Screen::orientation, int32_t (*)()>("get_orientation"),
    ScriptApiRow::MethodOnly<&Screen::orientation>("get_orientation"),
};

} // namespace VelkoEngine

// In order of the managed class name, built at first use.
const InternalCallTable* GetLightingInternalCallTables(int& outCount)
{
    // The order is by character code, not alphabetical without regard to case: RenderSettings
    // comes before Rendering because "S" (83) is below "i" (105) after the shared "Render". A new
    // table must go in by the same rule. Being a function-local static, the array is built once,
    // on the first call.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Light>("VelkoEngine.Light"),
        ScriptApiInternalCalls<VelkoEngine::RenderSettings>("VelkoEngine.RenderSettings"),
        ScriptApiInternalCalls<VelkoEngine::SphericalHarmonicsCalls>("VelkoEngine.Rendering.SphericalHarmonicsL2"),
        ScriptApiInternalCalls<VelkoEngine::Screen>("VelkoEngine.Screen"),
        ScriptApiInternalCalls<VelkoEngine::Skybox>("VelkoEngine.Skybox"),
    };
    // The count is taken from the array, five now, so it follows when a table is added.
    outCount = static_cast<int>(std::size(tables));
    // The array lives until the program ends, so the caller may keep the pointer and must not free
    // it.
    return tables;
}
