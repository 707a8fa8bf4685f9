#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine side of VelkoEngine.Light, VelkoEngine.RenderSettings,
// VelkoEngine.Skybox, VelkoEngine.Screen and the spherical-harmonics
// arithmetic. Instance calls raise the null-reference error for a null or
// dead `self`. The render-settings calls act on the level's settings and do
// nothing (or answer null) before a level has them.
namespace LightingBindings
{
void Light_set_type(ScriptingObjectPtr self, int32_t value);
void Light_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf& value);
void Light_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf& value);
float Light_get_intensity(ScriptingObjectPtr self);
// Clamped to [0, 8].
void Light_set_intensity(ScriptingObjectPtr self, float value);
void Light_set_shadows(ScriptingObjectPtr self, int32_t value);
// The flare by instance ID (0 for null), stored only when it differs.
void Light_set_flare(ScriptingObjectPtr self, ScriptingObjectPtr flare);

void RenderSettings_set_fog(bool value);
void RenderSettings_INTERNAL_set_fogColor(const ColorRGBAf& value);
void RenderSettings_set_fogEndDistance(float value);
void RenderSettings_INTERNAL_set_ambientLight(const ColorRGBAf& value);
ScriptingObjectPtr RenderSettings_get_skybox();

ScriptingObjectPtr Skybox_get_material(ScriptingObjectPtr self);
void Skybox_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material);

void SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh);
void SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal(const ColorRGBAf& color, SphericalHarmonicsL2& sh);
void SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal(const Vector3f& direction, const ColorRGBAf& color,
                                                                    SphericalHarmonicsL2& sh);

// The shell's screen: size in pixels, dots per inch, orientation.
int32_t Screen_get_width();
int32_t Screen_get_height();
float Screen_get_dpi();
int32_t Screen_get_orientation();
} // namespace LightingBindings

const InternalCallTable* GetLightingInternalCallTables(int& outCount);
