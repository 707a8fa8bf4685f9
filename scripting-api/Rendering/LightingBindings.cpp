/*
 * Forwards script calls on lights, render settings, skyboxes, the screen and spherical harmonics
 * to the engine. A call with a receiver first turns the script object into its native object
 * through SelfOf, then makes one or two calls on it. Render settings and the screen have no
 * receiver and are fetched again on each call, so no pointer to them is held between calls. The
 * constant tables at the end pair each function with its script name under a managed class name,
 * and GetLightingInternalCallTables hands them out.
 */
#include "scripting-api/Rendering/LightingBindings.h"

#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Shaders/Material.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"

using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;
using Velko::Material;

namespace LightingBindings
{
void Light_set_type(ScriptingObjectPtr self, int32_t value)
{
    SelfOf<Light>(self).SetType(value);
}

// The colour is returned through the reference parameter. If SelfOf raises, value has not been
// written.
void Light_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf& value)
{
    value = SelfOf<Light>(self).GetColor();
}

void Light_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf& value)
{
    SelfOf<Light>(self).SetColor(value);
}

float Light_get_intensity(ScriptingObjectPtr self)
{
    return SelfOf<Light>(self).GetIntensity();
}

void Light_set_intensity(ScriptingObjectPtr self, float value)
{
    SelfOf<Light>(self).SetIntensity(value);
}

void Light_set_shadows(ScriptingObjectPtr self, int32_t value)
{
    SelfOf<Light>(self).SetShadows(value);
}

void Light_set_flare(ScriptingObjectPtr self, ScriptingObjectPtr flare)
{
    // No flare is drawn yet, so there is no flare list to register with.
    SelfOf<Light>(self).SetFlareInstanceID(RenderingBindings::InstanceIDOf(flare));
}

void RenderSettings_set_fog(bool value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetUseFog(value);
}

void RenderSettings_INTERNAL_set_fogColor(const ColorRGBAf& value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetFogColor(value);
}

void RenderSettings_set_fogEndDistance(float value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetLinearFogEnd(value);
}

void RenderSettings_INTERNAL_set_ambientLight(const ColorRGBAf& value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetAmbientSkyColor(value);
}

// Two cases answer null here without a wrapper lookup or a raise: no settings object yet is
// handled by the test, while an unset skybox material is left to ScriptingWrapperFor.
ScriptingObjectPtr RenderSettings_get_skybox()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? ScriptingWrapperFor(settings->GetSkyboxMaterial()) : nullptr;
}

ScriptingObjectPtr Skybox_get_material(ScriptingObjectPtr self)
{
    const int32_t id = SelfOf<Skybox>(self).GetMaterialInstanceID();
    // Zero is the id Skybox_set_material stores for no material, so it is answered as null without
    // a lookup.
    return id != 0 ? ScriptingWrapperForLoadedID(id) : nullptr;
}

void Skybox_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    // The receiver is resolved before the argument, so a dead skybox raises even when the material
    // is null.
    Skybox& skybox = SelfOf<Skybox>(self);
    Material* native = LiveObjectOf<Material>(material);
    // Only the id is kept, not the pointer. A null or dead material is stored as 0, which clears
    // the slot.
    skybox.SetMaterialInstanceID(native != nullptr ? native->GetInstanceID() : 0);
}

void SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh)
{
    SHClear(sh);
}

void SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal(const ColorRGBAf& color, SphericalHarmonicsL2& sh)
{
    SHAddAmbient(sh, color);
}

void SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal(const Vector3f& direction, const ColorRGBAf& color,
                                                                    SphericalHarmonicsL2& sh)
{
    // The script signature puts the harmonics last, the engine function puts them first. The light
    // is added to what sh already holds, so a fresh sum needs the clear call first.
    SHAddDirectionalLight(sh, direction, color);
}

int32_t Screen_get_width()
{
    return GetScreenManager().GetWidth();
}

int32_t Screen_get_height()
{
    return GetScreenManager().GetHeight();
}

float Screen_get_dpi()
{
    return GetScreenManager().GetDPI();
}

int32_t Screen_get_orientation()
{
    return GetScreenManager().GetScreenOrientation();
}
} // namespace LightingBindings

namespace
{
using namespace LightingBindings;

// Each string is the name the script side binds to, so it must change together with the script
// declaration. The calls that pass a colour by reference carry the INTERNAL_ prefix, the
// plain-value ones do not.
const InternalCallEntry kLightCalls[] = {
    InternalCall<&Light_set_type>("set_type"),
    InternalCall<&Light_INTERNAL_get_color>("INTERNAL_get_color"),
    InternalCall<&Light_INTERNAL_set_color>("INTERNAL_set_color"),
    InternalCall<&Light_get_intensity>("get_intensity"),
    InternalCall<&Light_set_intensity>("set_intensity"),
    InternalCall<&Light_set_shadows>("set_shadows"),
    InternalCall<&Light_set_flare>("set_flare"),
};

const InternalCallEntry kRenderSettingsCalls[] = {
    InternalCall<&RenderSettings_set_fog>("set_fog"),
    InternalCall<&RenderSettings_INTERNAL_set_fogColor>("INTERNAL_set_fogColor"),
    InternalCall<&RenderSettings_set_fogEndDistance>("set_fogEndDistance"),
    InternalCall<&RenderSettings_INTERNAL_set_ambientLight>("INTERNAL_set_ambientLight"),
    InternalCall<&RenderSettings_get_skybox>("get_skybox"),
};

const InternalCallEntry kSphericalHarmonicsCalls[] = {
    InternalCall<&SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal>("INTERNAL_CALL_ClearInternal"),
    InternalCall<&SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal>("INTERNAL_CALL_AddAmbientLightInternal"),
    InternalCall<&SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal>("INTERNAL_CALL_AddDirectionalLightInternal"),
};

const InternalCallEntry kScreenCalls[] = {
    InternalCall<&Screen_get_width>("get_width"),
    InternalCall<&Screen_get_height>("get_height"),
    InternalCall<&Screen_get_dpi>("get_dpi"),
    InternalCall<&Screen_get_orientation>("get_orientation"),
};

const InternalCallEntry kSkyboxCalls[] = {
    InternalCall<&Skybox_get_material>("get_material"),
    InternalCall<&Skybox_set_material>("set_material"),
};

// Rows are in ordinal order of the class name: "RenderSettings" precedes "Rendering." because 'S'
// sorts before 'i'.
const InternalCallTable kLightingTables[] = {
    MakeInternalCallTable("VelkoEngine.Light", kLightCalls),
    MakeInternalCallTable("VelkoEngine.RenderSettings", kRenderSettingsCalls),
    MakeInternalCallTable("VelkoEngine.Rendering.SphericalHarmonicsL2", kSphericalHarmonicsCalls),
    MakeInternalCallTable("VelkoEngine.Screen", kScreenCalls),
    MakeInternalCallTable("VelkoEngine.Skybox", kSkyboxCalls),
};
} // namespace

const InternalCallTable* GetLightingInternalCallTables(int& outCount)
{
    // The count comes from the array, 5 for the rows above, so a new row needs no change here. The
    // array is static and stays owned by this code.
    outCount = CountOf(kLightingTables);
    return kLightingTables;
}
