#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine side of the script class VelkoEngine.Transform, one function per
// internal call, named as the script calls it. `self` is the script wrapper of
// the transform: a null wrapper or one whose transform is gone raises the
// runtime's null-reference error (empty message) before anything changes.
// Values travel by reference in the engine's own layouts; value results are
// written into the caller's field, except for the INTERNAL_CALL_ forms, which
// return them. Transforms are handed back as their wrappers (null for none).
// C++ scripts may call these directly.
namespace TransformBindings
{
void INTERNAL_get_position(ScriptingObjectPtr self, Vector3f& value);
void INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f& value);
// The stored local position.
void INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f& value);
void INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3f& value);
// Degrees.
void INTERNAL_get_localEulerAngles(ScriptingObjectPtr self, Vector3f& value);
void INTERNAL_set_localEulerAngles(ScriptingObjectPtr self, const Vector3f& value);
void INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf& value);
// Normalised before it is stored.
void INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf& value);
// The stored local rotation.
void INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf& value);
// Normalised before it is stored.
void INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf& value);
// The stored local scale.
void INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f& value);
void INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3f& value);
// Null for a root.
ScriptingObjectPtr get_parentInternal(ScriptingObjectPtr self);
// Keeps the world pose. A null or dead parent makes self a root (no error
// for the parent); a parent the engine refuses (self or a descendant, a
// hierarchy being activated) leaves self where it is, with only the engine's
// own report.
void set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent);
void INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f& value);
void INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f& value);
void INTERNAL_CALL_LookAt(ScriptingObjectPtr self, const Vector3f& worldPosition, const Vector3f& worldUp);
Vector3f INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3f& direction);
Vector3f INTERNAL_CALL_InverseTransformDirection(ScriptingObjectPtr self, const Vector3f& direction);
Vector3f INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3f& position);
Vector3f INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const Vector3f& position);
ScriptingObjectPtr get_root(ScriptingObjectPtr self);
int32_t get_childCount(ScriptingObjectPtr self);
// The name is a path below self ("a/b", ".." for the parent); inactive game
// objects count. A null name is the empty path, which is self.
ScriptingObjectPtr Find(ScriptingObjectPtr self, ICallString name);
void INTERNAL_get_lossyScale(ScriptingObjectPtr self, Vector3f& value);
bool get_hasChanged(ScriptingObjectPtr self);
void set_hasChanged(ScriptingObjectPtr self, bool value);
// The angle in radians, as passed.
void INTERNAL_CALL_RotateAroundLocal(ScriptingObjectPtr self, const Vector3f& axis, float angle);
// An index outside 0 to the child count - 1 raises the engine's exception
// "Transform child out of bounds".
ScriptingObjectPtr GetChild(ScriptingObjectPtr self, int32_t index);
} // namespace TransformBindings

// The table of the calls above, in their order.
const InternalCallTable* GetTransformInternalCallTables(int& outCount);
// Registers the table.
void RegisterTransformInternalCalls();
