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
    if (object == nullptr)
        RaiseNullExceptionForObject(self);
    return *static_cast<Transform*>(object);
}
} // namespace

namespace TransformBindings
{
void INTERNAL_get_position(ScriptingObjectPtr self, Vector3f& value)
{
    value = Self(self).GetPosition();
}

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
    Self(self).SetRotationNormalized(value);
}

void INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf& value)
{
    value = Self(self).GetLocalRotation();
}

void INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf& value)
{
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
    return ScriptingWrapperFor(Self(self).GetParent());
}

void set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = Self(self);
    Object* parentObject = static_cast<Object*>(ScriptingObjectGetCachedPtr(parent));
    transform.SetParent(static_cast<Transform*>(parentObject), kWorldPositionStays);
}

void INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f& value)
{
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
    return ScriptingWrapperFor(&Self(self).GetRoot());
}

int32_t get_childCount(ScriptingObjectPtr self)
{
    return Self(self).GetChildrenCount();
}

ScriptingObjectPtr Find(ScriptingObjectPtr self, ICallString name)
{
    Transform& transform = Self(self);
    const std::string path = ScriptingStringArgToUTF8(name);
    return ScriptingWrapperFor(transform.FindRelativeTransformWithPath(path, false));
}

void INTERNAL_get_lossyScale(ScriptingObjectPtr self, Vector3f& value)
{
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
    Self(self).RotateAroundLocal(axis, angle);
}

ScriptingObjectPtr GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = Self(self);
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseVelkoException("Transform child out of bounds");
    return ScriptingWrapperFor(&transform.GetChild(index));
}
} // namespace TransformBindings

// Every call, in the order of the header.
#define VELKO_TRANSFORM_INTERNAL_CALLS(X)                                                                                                  \
    X(INTERNAL_get_position)                                                                                                               \
    X(INTERNAL_set_position)                                                                                                               \
    X(INTERNAL_get_localPosition)                                                                                                          \
    X(INTERNAL_set_localPosition)                                                                                                          \
    X(INTERNAL_get_localEulerAngles)                                                                                                       \
    X(INTERNAL_set_localEulerAngles)                                                                                                       \
    X(INTERNAL_get_rotation)                                                                                                               \
    X(INTERNAL_set_rotation)                                                                                                               \
    X(INTERNAL_get_localRotation)                                                                                                          \
    X(INTERNAL_set_localRotation)                                                                                                          \
    X(INTERNAL_get_localScale)                                                                                                             \
    X(INTERNAL_set_localScale)                                                                                                             \
    X(get_parentInternal)                                                                                                                  \
    X(set_parentInternal)                                                                                                                  \
    X(INTERNAL_get_worldToLocalMatrix)                                                                                                     \
    X(INTERNAL_get_localToWorldMatrix)                                                                                                     \
    X(INTERNAL_CALL_LookAt)                                                                                                                \
    X(INTERNAL_CALL_TransformDirection)                                                                                                    \
    X(INTERNAL_CALL_InverseTransformDirection)                                                                                             \
    X(INTERNAL_CALL_TransformPoint)                                                                                                        \
    X(INTERNAL_CALL_InverseTransformPoint)                                                                                                 \
    X(get_root)                                                                                                                            \
    X(get_childCount)                                                                                                                      \
    X(Find)                                                                                                                                \
    X(INTERNAL_get_lossyScale)                                                                                                             \
    X(get_hasChanged)                                                                                                                      \
    X(set_hasChanged)                                                                                                                      \
    X(INTERNAL_CALL_RotateAroundLocal)                                                                                                     \
    X(GetChild)

namespace
{
#define VELKO_TRANSFORM_REGISTER_FUNCTION(name)                                                                                            \
    void Register_##name()                                                                                                                 \
    {                                                                                                                                      \
        ScriptingAddInternalCall("VelkoEngine.Transform::" #name, reinterpret_cast<const void*>(&TransformBindings::name));                \
    }
VELKO_TRANSFORM_INTERNAL_CALLS(VELKO_TRANSFORM_REGISTER_FUNCTION)
#undef VELKO_TRANSFORM_REGISTER_FUNCTION

#define VELKO_TRANSFORM_REGISTRATION_ENTRY(name) {"VelkoEngine.Transform", &Register_##name},
const InternalCallRegistration kRegistrations[] = {VELKO_TRANSFORM_INTERNAL_CALLS(VELKO_TRANSFORM_REGISTRATION_ENTRY)};
#undef VELKO_TRANSFORM_REGISTRATION_ENTRY
} // namespace

#undef VELKO_TRANSFORM_INTERNAL_CALLS

const InternalCallRegistration* GetTransformInternalCallRegistrations(int& outCount)
{
    outCount = static_cast<int>(sizeof(kRegistrations) / sizeof(kRegistrations[0]));
    return kRegistrations;
}

void RegisterTransformInternalCalls()
{
    for (const InternalCallRegistration& registration : kRegistrations)
        registration.registerCalls();
}
