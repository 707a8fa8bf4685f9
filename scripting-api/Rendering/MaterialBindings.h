#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine side of VelkoEngine.Shader and VelkoEngine.Material. Property
// names come as ids (Shader.PropertyToID) or, where a call says so, as
// strings. `self` must be alive (else the null-reference error); texture and
// shader arguments are taken as native pointers, null for a null or dead
// wrapper.
namespace MaterialBindings
{
// A loaded shader by the name its text gives, or null.
ScriptingObjectPtr Shader_Find(ScriptingStringPtr name);
bool Shader_get_isSupported(ScriptingObjectPtr self);
void Shader_EnableKeyword(ScriptingStringPtr keyword);
void Shader_DisableKeyword(ScriptingStringPtr keyword);
// When different: the shader's own limit, and the active sub-shader chosen again.
void Shader_set_maximumLOD(ScriptingObjectPtr self, int32_t lod);
// When different: every loaded shader chooses its sub-shader again.
void Shader_set_globalMaximumLOD(int32_t lod);
// -1 for a null name; the same id for the same name.
int32_t Shader_PropertyToID(ScriptingStringPtr name);

// The error shader when none is set.
ScriptingObjectPtr Material_get_shader(ScriptingObjectPtr self);
void Material_set_shader(ScriptingObjectPtr self, ScriptingObjectPtr shader);
void Material_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, int32_t nameID, const ColorRGBAf& color);
// Zero when the material has no such property.
ColorRGBAf Material_GetColor(ScriptingObjectPtr self, int32_t nameID);
void Material_SetTexture(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture);
ScriptingObjectPtr Material_GetTexture(ScriptingObjectPtr self, int32_t nameID);
void Material_INTERNAL_CALL_SetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name, const Vector2f& offset);
void Material_INTERNAL_CALL_SetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name, const Vector2f& scale);
void Material_INTERNAL_CALL_SetMatrix(ScriptingObjectPtr self, int32_t nameID, const Matrix4x4f& matrix);
// A null buffer (or one without its native buffer) stores null.
void Material_SetBuffer(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr buffer);
// Applies the pass for immediate drawing (GL, Graphics.DrawMeshNow); a pass
// outside the material's is reported and refused, leaving the last pass as
// it was.
bool Material_SetPass(ScriptingObjectPtr self, int32_t pass);
void Material_SetFloat(ScriptingObjectPtr self, int32_t nameID, float value);
float Material_GetFloat(ScriptingObjectPtr self, int32_t nameID);
bool Material_HasProperty(ScriptingObjectPtr self, int32_t nameID);
ScriptingStringPtr Material_GetTag(ScriptingObjectPtr self, ScriptingStringPtr tag, bool searchFallbacks, ScriptingStringPtr defaultValue);
int32_t Material_get_passCount(ScriptingObjectPtr self);
// The material's own queue when set, else its shader's.
int32_t Material_get_renderQueue(ScriptingObjectPtr self);
// -1 goes back to the shader's queue.
void Material_set_renderQueue(ScriptingObjectPtr self, int32_t queue);
// The constructors: a new material bound to the script object being built.
// A null or dead shader or source raises the null-reference error.
void Material_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader);
void Material_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source);
// A null or dead source reports "Trying to copy properties from null material.".
void Material_CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source);
// The native gradient of a VelkoEngine.Gradient: made when missing; freed
// (and the handle cleared) by Cleanup, which a second time does nothing.
void Gradient_Init(ScriptingObjectPtr self);
void Gradient_Cleanup(ScriptingObjectPtr self);
} // namespace MaterialBindings

const InternalCallTable* GetMaterialInternalCallTables(int& outCount);
