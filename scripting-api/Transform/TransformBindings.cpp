/*
 * Provides the internal calls of VelkoEngine.Transform as free functions that take the script
 * wrapper as their first argument. Self resolves that wrapper to the engine transform or raises,
 * and the function then forwards to one engine method, passing values in the engine's own types.
 * Related transforms go back to the script as wrappers. The functions are collected with their
 * script names in kTransformCalls, which kTables joins to the class name for the two functions at
 * the end to hand out or register.
 */
#include "scripting-api/Transform/TransformBindings.h"

#include <string>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"

namespace
{
// The transform behind the wrapper, or the null-reference error.
Transform& Self(ScriptingObjectPtr self)
{
    Object* object = static_cast<Object*>(ScriptingObjectGetCachedPtr(self));
    // A null wrapper and one whose native object was destroyed both end here. The raise must not
    // return, as the pointer is dereferenced right after.
    if (object == nullptr)
        RaiseNullExceptionForObject(self);
    // No class is checked, so the caller has to pass the wrapper of a transform; the calls are
    // bound to that script class.
    return *static_cast<Transform*>(object);
}
} // namespace

namespace TransformBindings
{
// The getters of vectors, quaternions and matrices write through a reference instead of returning
// the value. If Self raises, the assignment is not reached and the caller's variable keeps its
// content.
void INTERNAL_get_position(ScriptingObjectPtr self, Vector3f& value)
{
    value = Self(self).GetPosition();
}

// The setters take the value by const reference, matching the out reference of the getters, and
// leave any further work on it to the engine.
void INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f& value)
{
    Self(self).SetPosition(value);
}

void INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f& value)
{
    value = Self(self).GetLocalPosition();
}

void INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3f& value)
{
    Self(self).SetLocalPosition(value);
}

void INTERNAL_get_localEulerAngles(ScriptingObjectPtr self, Vector3f& value)
{
    // Angles come from the engine ready made; there is no call for world Euler angles in this
    // table.
    value = Self(self).GetLocalEulerAngles();
}

void INTERNAL_set_localEulerAngles(ScriptingObjectPtr self, const Vector3f& value)
{
    Self(self).SetLocalEulerAngles(value);
}

void INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf& value)
{
    value = Self(self).GetRotation();
}

void INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf& value)
{
    // The world rotation goes through the normalising engine call, so a script quaternion that is
    // not of unit length still ends up as a rotation.
    Self(self).SetRotationNormalized(value);
}

void INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf& value)
{
    value = Self(self).GetLocalRotation();
}

void INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf& value)
{
    // Passed on unchanged; the normalising variant is used for the world rotation only.
    Self(self).SetLocalRotation(value);
}

void INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f& value)
{
    value = Self(self).GetLocalScale();
}

void INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3f& value)
{
    Self(self).SetLocalScale(value);
}

ScriptingObjectPtr get_parentInternal(ScriptingObjectPtr self)
{
    // A root has no parent, and the null pointer then becomes a null wrapper.
    return ScriptingWrapperFor(Self(self).GetParent());
}

void set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    // Resolved first, so a dead transform raises before the parent argument is examined.
    Transform& transform = Self(self);
    Object* parentObject = static_cast<Object*>(ScriptingObjectGetCachedPtr(parent));
    // The parent does not go through Self, because null is a valid value here: it detaches the
    // transform. The flag keeps the world pose, so the engine adapts the local values to the new
    // parent.
    transform.SetParent(static_cast<Transform*>(parentObject), kWorldPositionStays);
}

void INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f& value)
{
    // Maps world coordinates into the transform's space; the matrix of the next call maps the
    // other way.
    value = Self(self).GetWorldToLocalMatrix();
}

void INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f& value)
{
    value = Self(self).GetLocalToWorldMatrix();
}

void INTERNAL_CALL_LookAt(ScriptingObjectPtr self, const Vector3f& worldPosition, const Vector3f& worldUp)
{
    Self(self).LookAt(worldPosition, worldUp);
}

// The four mapping calls return their vector by value, unlike the getters above, so the script
// side must declare them with that signature.
Vector3f INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3f& direction)
{
    return Self(self).TransformDirection(direction);
}

Vector3f INTERNAL_CALL_InverseTransformDirection(ScriptingObjectPtr self, const Vector3f& direction)
{
    return Self(self).InverseTransformDirection(direction);
}

Vector3f INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3f& position)
{
    return Self(self).TransformPoint(position);
}

Vector3f INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const Vector3f& position)
{
    return Self(self).InverseTransformPoint(position);
}

ScriptingObjectPtr get_root(ScriptingObjectPtr self)
{
    // The engine returns a reference here, hence the address; no null case arises as it does for
    // the parent.
    return ScriptingWrapperFor(&Self(self).GetRoot());
}

int32_t get_childCount(ScriptingObjectPtr self)
{
    return Self(self).GetChildrenCount();
}

ScriptingObjectPtr Find(ScriptingObjectPtr self, ICallString name)
{
    // Taken before the name is converted, so the null-reference error for a dead transform comes
    // ahead of the string work.
    Transform& transform = Self(self);
    const std::string path = ScriptingStringArgToUTF8(name);
    // The path is resolved relative to this transform, and a path without a match gives a null
    // wrapper and not an error.
    return ScriptingWrapperFor(transform.FindRelativeTransformWithPath(path, false));
}

void INTERNAL_get_lossyScale(ScriptingObjectPtr self, Vector3f& value)
{
    // Read only: the table holds no setter for the world scale.
    value = Self(self).GetWorldScaleLossy();
}

bool get_hasChanged(ScriptingObjectPtr self)
{
    return Self(self).GetHasChanged();
}

void set_hasChanged(ScriptingObjectPtr self, bool value)
{
    Self(self).SetHasChanged(value);
}

void INTERNAL_CALL_RotateAroundLocal(ScriptingObjectPtr self, const Vector3f& axis, float angle)
{
    // The angle is forwarded without conversion and is therefore in the unit the engine expects,
    // radians.
    Self(self).RotateAroundLocal(axis, angle);
}

ScriptingObjectPtr GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = Self(self);
    // The engine call below returns a reference and cannot report a missing child, so the range is
    // checked first. For two children, 0 and 1 pass while -1 and 2 raise.
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseVelkoException("Transform child out of bounds");
    return ScriptingWrapperFor(&transform.GetChild(index));
}
} // namespace TransformBindings

namespace
{
// The calls of VelkoEngine.Transform, in the order of the header.
const InternalCallEntry kTransformCalls[] = {
    InternalCall<&TransformBindings::INTERNAL_get_position>("INTERNAL_get_position"),
    InternalCall<&TransformBindings::INTERNAL_set_position>("INTERNAL_set_position"),
    InternalCall<&TransformBindings::INTERNAL_get_localPosition>("INTERNAL_get_localPosition"),
    InternalCall<&TransformBindings::INTERNAL_set_localPosition>("INTERNAL_set_localPosition"),
    InternalCall<&TransformBindings::INTERNAL_get_localEulerAngles>("INTERNAL_get_localEulerAngles"),
    InternalCall<&TransformBindings::INTERNAL_set_localEulerAngles>("INTERNAL_set_localEulerAngles"),
    InternalCall<&TransformBindings::INTERNAL_get_rotation>("INTERNAL_get_rotation"),
    InternalCall<&TransformBindings::INTERNAL_set_rotation>("INTERNAL_set_rotation"),
    InternalCall<&TransformBindings::INTERNAL_get_localRotation>("INTERNAL_get_localRotation"),
    InternalCall<&TransformBindings::INTERNAL_set_localRotation>("INTERNAL_set_localRotation"),
    InternalCall<&TransformBindings::INTERNAL_get_localScale>("INTERNAL_get_localScale"),
    InternalCall<&TransformBindings::INTERNAL_set_localScale>("INTERNAL_set_localScale"),
    InternalCall<&TransformBindings::get_parentInternal>("get_parentInternal"),
    InternalCall<&TransformBindings::set_parentInternal>("set_parentInternal"),
    InternalCall<&TransformBindings::INTERNAL_get_worldToLocalMatrix>("INTERNAL_get_worldToLocalMatrix"),
    InternalCall<&TransformBindings::INTERNAL_get_localToWorldMatrix>("INTERNAL_get_localToWorldMatrix"),
    InternalCall<&TransformBindings::INTERNAL_CALL_LookAt>("INTERNAL_CALL_LookAt"),
    InternalCall<&TransformBindings::INTERNAL_CALL_TransformDirection>("INTERNAL_CALL_TransformDirection"),
    InternalCall<&TransformBindings::INTERNAL_CALL_InverseTransformDirection>("INTERNAL_CALL_InverseTransformDirection"),
    InternalCall<&TransformBindings::INTERNAL_CALL_TransformPoint>("INTERNAL_CALL_TransformPoint"),
    InternalCall<&TransformBindings::INTERNAL_CALL_InverseTransformPoint>("INTERNAL_CALL_InverseTransformPoint"),
    InternalCall<&TransformBindings::get_root>("get_root"),
    InternalCall<&TransformBindings::get_childCount>("get_childCount"),
    InternalCall<&TransformBindings::Find>("Find"),
    InternalCall<&TransformBindings::INTERNAL_get_lossyScale>("INTERNAL_get_lossyScale"),
    InternalCall<&TransformBindings::get_hasChanged>("get_hasChanged"),
    InternalCall<&TransformBindings::set_hasChanged>("set_hasChanged"),
    InternalCall<&TransformBindings::INTERNAL_CALL_RotateAroundLocal>("INTERNAL_CALL_RotateAroundLocal"),
    InternalCall<&TransformBindings::GetChild>("GetChild"),
};

// Has to stay below kTransformCalls, from which it is built, because objects in one file are
// initialised in the order they are defined. The class name here and the strings in the entries
// together form the names scripts bind to.
const InternalCallTable kTables[] = {MakeInternalCallTable("VelkoEngine.Transform", kTransformCalls)};
} // namespace

// Hands out a pointer to the static array, which lives as long as the program and must not be
// freed by the caller.
const InternalCallTable* GetTransformInternalCallTables(int& outCount)
{
    // Counts tables, not calls: the result is 1, although that table holds 29 entries.
    outCount = CountOf(kTables);
    return kTables;
}

void RegisterTransformInternalCalls()
{
    // Registers the same array that the getter above hands out, so a call added to kTransformCalls
    // shows up in both without further changes.
    RegisterInternalCallTables(kTables, CountOf(kTables));
}
