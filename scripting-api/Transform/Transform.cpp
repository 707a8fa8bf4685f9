#include "scripting-api/Transform/Transform.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/Transform/TransformBindings.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Detail::MathCallSlot;

typedef void (*GetVectorCall)(ScriptingObjectPtr, Vector3f&);
typedef void (*SetVectorCall)(ScriptingObjectPtr, const Vector3f&);
typedef void (*GetRotationCall)(ScriptingObjectPtr, Quaternionf&);
typedef void (*SetRotationCall)(ScriptingObjectPtr, const Quaternionf&);
typedef void (*GetMatrixCall)(ScriptingObjectPtr, Matrix4x4f&);
typedef Vector3f (*MapVectorCall)(ScriptingObjectPtr, const Vector3f&);
typedef ScriptingObjectPtr (*GetTransformCall)(ScriptingObjectPtr);
typedef void (*SetTransformCall)(ScriptingObjectPtr, ScriptingObjectPtr);
typedef void (*LookAtCall)(ScriptingObjectPtr, const Vector3f&, const Vector3f&);
typedef void (*RotateAroundLocalCall)(ScriptingObjectPtr, const Vector3f&, float);
typedef ScriptingObjectPtr (*FindCall)(ScriptingObjectPtr, ICallString);
typedef int32_t (*GetCountCall)(ScriptingObjectPtr);
typedef ScriptingObjectPtr (*GetChildCall)(ScriptingObjectPtr, int32_t);
typedef bool (*GetFlagCall)(ScriptingObjectPtr);
typedef void (*SetFlagCall)(ScriptingObjectPtr, bool);

#define VELKO_TRANSFORM_SIGNATURE(member, parameters) "VelkoEngine.Transform::" #member "(" parameters ")"
MathCallSlot<GetVectorCall> s_GetPosition(VELKO_TRANSFORM_SIGNATURE(INTERNAL_get_position, "VelkoEngine.Vector3&"));
MathCallSlot<SetVectorCall> s_SetPosition(VELKO_TRANSFORM_SIGNATURE(INTERNAL_set_position, "VelkoEngine.Vector3&"));
MathCallSlot<GetVectorCall> s_GetLocalPosition(VELKO_TRANSFORM_SIGNATURE(INTERNAL_get_localPosition, "VelkoEngine.Vector3&"));
MathCallSlot<SetVectorCall> s_SetLocalPosition(VELKO_TRANSFORM_SIGNATURE(INTERNAL_set_localPosition, "VelkoEngine.Vector3&"));
MathCallSlot<GetRotationCall> s_GetRotation(VELKO_TRANSFORM_SIGNATURE(INTERNAL_get_rotation, "VelkoEngine.Quaternion&"));
MathCallSlot<SetRotationCall> s_SetRotation(VELKO_TRANSFORM_SIGNATURE(INTERNAL_set_rotation, "VelkoEngine.Quaternion&"));
MathCallSlot<GetRotationCall> s_GetLocalRotation(VELKO_TRANSFORM_SIGNATURE(INTERNAL_get_localRotation, "VelkoEngine.Quaternion&"));
MathCallSlot<SetRotationCall> s_SetLocalRotation(VELKO_TRANSFORM_SIGNATURE(INTERNAL_set_localRotation, "VelkoEngine.Quaternion&"));
MathCallSlot<GetVectorCall> s_GetLocalEulerAngles(VELKO_TRANSFORM_SIGNATURE(INTERNAL_get_localEulerAngles, "VelkoEngine.Vector3&"));
MathCallSlot<SetVectorCall> s_SetLocalEulerAngles(VELKO_TRANSFORM_SIGNATURE(INTERNAL_set_localEulerAngles, "VelkoEngine.Vector3&"));
MathCallSlot<GetVectorCall> s_GetLocalScale(VELKO_TRANSFORM_SIGNATURE(INTERNAL_get_localScale, "VelkoEngine.Vector3&"));
MathCallSlot<SetVectorCall> s_SetLocalScale(VELKO_TRANSFORM_SIGNATURE(INTERNAL_set_localScale, "VelkoEngine.Vector3&"));
MathCallSlot<GetVectorCall> s_GetLossyScale(VELKO_TRANSFORM_SIGNATURE(INTERNAL_get_lossyScale, "VelkoEngine.Vector3&"));
MathCallSlot<GetTransformCall> s_GetParent(VELKO_TRANSFORM_SIGNATURE(get_parentInternal, ""));
MathCallSlot<SetTransformCall> s_SetParent(VELKO_TRANSFORM_SIGNATURE(set_parentInternal, "VelkoEngine.Transform"));
MathCallSlot<GetMatrixCall> s_GetWorldToLocalMatrix(VELKO_TRANSFORM_SIGNATURE(INTERNAL_get_worldToLocalMatrix, "VelkoEngine.Matrix4x4&"));
MathCallSlot<GetMatrixCall> s_GetLocalToWorldMatrix(VELKO_TRANSFORM_SIGNATURE(INTERNAL_get_localToWorldMatrix, "VelkoEngine.Matrix4x4&"));
MathCallSlot<MapVectorCall> s_TransformDirection(VELKO_TRANSFORM_SIGNATURE(INTERNAL_CALL_TransformDirection,
                                                                           "VelkoEngine.Transform,VelkoEngine.Vector3&"));
MathCallSlot<MapVectorCall> s_InverseTransformDirection(VELKO_TRANSFORM_SIGNATURE(INTERNAL_CALL_InverseTransformDirection,
                                                                                  "VelkoEngine.Transform,VelkoEngine.Vector3&"));
MathCallSlot<MapVectorCall> s_TransformPoint(VELKO_TRANSFORM_SIGNATURE(INTERNAL_CALL_TransformPoint,
                                                                       "VelkoEngine.Transform,VelkoEngine.Vector3&"));
MathCallSlot<MapVectorCall> s_InverseTransformPoint(VELKO_TRANSFORM_SIGNATURE(INTERNAL_CALL_InverseTransformPoint,
                                                                              "VelkoEngine.Transform,VelkoEngine.Vector3&"));
MathCallSlot<RotateAroundLocalCall> s_RotateAroundLocal(
    VELKO_TRANSFORM_SIGNATURE(INTERNAL_CALL_RotateAroundLocal, "VelkoEngine.Transform,VelkoEngine.Vector3&,System.Single"));
MathCallSlot<LookAtCall> s_LookAt(VELKO_TRANSFORM_SIGNATURE(INTERNAL_CALL_LookAt,
                                                            "VelkoEngine.Transform,VelkoEngine.Vector3&,VelkoEngine.Vector3&"));
MathCallSlot<GetTransformCall> s_GetRoot(VELKO_TRANSFORM_SIGNATURE(get_root, ""));
MathCallSlot<FindCall> s_Find(VELKO_TRANSFORM_SIGNATURE(Find, "System.String"));
MathCallSlot<GetCountCall> s_GetChildCount(VELKO_TRANSFORM_SIGNATURE(get_childCount, ""));
MathCallSlot<GetChildCall> s_GetChild(VELKO_TRANSFORM_SIGNATURE(GetChild, "System.Int32"));
MathCallSlot<GetFlagCall> s_GetHasChanged(VELKO_TRANSFORM_SIGNATURE(get_hasChanged, ""));
MathCallSlot<SetFlagCall> s_SetHasChanged(VELKO_TRANSFORM_SIGNATURE(set_hasChanged, "System.Boolean"));
#undef VELKO_TRANSFORM_SIGNATURE

const char* const kRectTransformParentWarning =
    "Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, with the "
    "worldPositionStays argument set to false. This will retain local orientation and scale rather than world orientation and "
    "scale, which can prevent common UI scaling issues.";

// Getters fill a zeroed local; setters pass a copy.
Vector3 GetVector(MathCallSlot<GetVectorCall>& slot, Transform* self)
{
    Vector3f value;
    slot.Get()(self, value);
    return AsNative<Vector3>(value);
}

void SetVector(MathCallSlot<SetVectorCall>& slot, Transform* self, const Vector3& value)
{
    const Vector3f copy = AsNative<Vector3f>(value);
    slot.Get()(self, copy);
}

Quaternion GetQuaternion(MathCallSlot<GetRotationCall>& slot, Transform* self)
{
    Quaternionf value(0.0f, 0.0f, 0.0f, 0.0f);
    slot.Get()(self, value);
    return AsNative<Quaternion>(value);
}

void SetQuaternion(MathCallSlot<SetRotationCall>& slot, Transform* self, const Quaternion& value)
{
    const Quaternionf copy = AsNative<Quaternionf>(value);
    slot.Get()(self, copy);
}

Matrix4x4 GetMatrix(MathCallSlot<GetMatrixCall>& slot, Transform* self)
{
    Matrix4x4f value;
    value.SetZero();
    slot.Get()(self, value);
    return AsNative<Matrix4x4>(value);
}

Vector3 MapVector(MathCallSlot<MapVectorCall>& slot, Transform* self, const Vector3& value)
{
    return AsNative<Vector3>(slot.Get()(self, AsNative<Vector3f>(value)));
}

Transform* AsTransform(ScriptingObjectPtr wrapper)
{
    return static_cast<Transform*>(wrapper);
}

// The implicit truth of an engine object: not null and not destroyed.
bool IsAlive(Transform* object)
{
    return object != nullptr && object->m_CachedPtr != nullptr;
}

bool IsRectTransform(Transform* transform)
{
    if (transform == nullptr)
        return false;
    for (ScriptingClassPtr klass = ScriptingObjectGetClass(transform); klass != nullptr; klass = ScriptingClassGetParent(klass))
    {
        if (std::strcmp(ScriptingClassGetName(klass), "RectTransform") == 0 &&
            std::strcmp(ScriptingClassGetNamespace(klass), "VelkoEngine") == 0)
            return true;
    }
    return false;
}
} // namespace

// ---- Enumerator ------------------------------------------------------------

bool Transform::Enumerator::MoveNext()
{
    const int32_t count = s_GetChildCount.Get()(outer);
    ++currentIndex;
    return currentIndex < count;
}

Transform* Transform::Enumerator::Current()
{
    return AsTransform(s_GetChild.Get()(outer, currentIndex));
}

Transform::Enumerator* Transform::GetEnumerator()
{
    Enumerator* enumerator = Trellis::New<Enumerator>();
    enumerator->outer = this;
    enumerator->currentIndex = -1;
    return enumerator;
}

// ---- Values ----------------------------------------------------------------

Vector3 Transform::position()
{
    return GetVector(s_GetPosition, this);
}

void Transform::set_position(const Vector3& value)
{
    SetVector(s_SetPosition, this, value);
}

Vector3 Transform::localPosition()
{
    return GetVector(s_GetLocalPosition, this);
}

void Transform::set_localPosition(const Vector3& value)
{
    SetVector(s_SetLocalPosition, this, value);
}

Vector3 Transform::eulerAngles()
{
    return rotation().eulerAngles();
}

void Transform::set_eulerAngles(const Vector3& value)
{
    set_rotation(Quaternion::Euler(value));
}

Vector3 Transform::localEulerAngles()
{
    return GetVector(s_GetLocalEulerAngles, this);
}

void Transform::set_localEulerAngles(const Vector3& value)
{
    SetVector(s_SetLocalEulerAngles, this, value);
}

Quaternion Transform::rotation()
{
    return GetQuaternion(s_GetRotation, this);
}

void Transform::set_rotation(const Quaternion& value)
{
    SetQuaternion(s_SetRotation, this, value);
}

Quaternion Transform::localRotation()
{
    return GetQuaternion(s_GetLocalRotation, this);
}

void Transform::set_localRotation(const Quaternion& value)
{
    SetQuaternion(s_SetLocalRotation, this, value);
}

Vector3 Transform::localScale()
{
    return GetVector(s_GetLocalScale, this);
}

void Transform::set_localScale(const Vector3& value)
{
    SetVector(s_SetLocalScale, this, value);
}

Vector3 Transform::lossyScale()
{
    return GetVector(s_GetLossyScale, this);
}

Vector3 Transform::right()
{
    return rotation() * Vector3::right();
}

Vector3 Transform::up()
{
    return rotation() * Vector3::up();
}

Vector3 Transform::forward()
{
    return rotation() * Vector3::forward();
}

// ---- Hierarchy -------------------------------------------------------------

Transform* Transform::parent()
{
    return parentInternal();
}

void Transform::set_parent(Transform* value)
{
    if (IsRectTransform(this))
        WarningStringObject(kRectTransformParentWarning, m_InstanceID);
    set_parentInternal(value);
}

Transform* Transform::parentInternal()
{
    return AsTransform(s_GetParent.Get()(this));
}

void Transform::set_parentInternal(Transform* value)
{
    s_SetParent.Get()(this, value);
}

Matrix4x4 Transform::worldToLocalMatrix()
{
    return GetMatrix(s_GetWorldToLocalMatrix, this);
}

Matrix4x4 Transform::localToWorldMatrix()
{
    return GetMatrix(s_GetLocalToWorldMatrix, this);
}

Transform* Transform::root()
{
    return AsTransform(s_GetRoot.Get()(this));
}

Transform* Transform::Find(Trellis::ScriptString* name)
{
    return AsTransform(s_Find.Get()(this, ICallString{name}));
}

Transform* Transform::FindChild(Trellis::ScriptString* name)
{
    return Find(name);
}

int32_t Transform::childCount()
{
    return s_GetChildCount.Get()(this);
}

Transform* Transform::GetChild(int32_t index)
{
    return AsTransform(s_GetChild.Get()(this, index));
}

bool Transform::hasChanged()
{
    return s_GetHasChanged.Get()(this);
}

void Transform::set_hasChanged(bool value)
{
    s_SetHasChanged.Get()(this, value);
}

// ---- Movement --------------------------------------------------------------

void Transform::Translate(const Vector3& translation, Space relativeTo)
{
    const Vector3 start = position();
    const Vector3 offset = relativeTo == Space::World ? translation : TransformDirection(translation);
    set_position(start + offset);
}

void Transform::Translate(float x, float y, float z)
{
    Translate(Vector3(x, y, z), Space::Self);
}

void Transform::Translate(float x, float y, float z, Space relativeTo)
{
    Translate(Vector3(x, y, z), relativeTo);
}

Vector3 Transform::TransformDirection(const Vector3& direction)
{
    return MapVector(s_TransformDirection, this, direction);
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction)
{
    return MapVector(s_InverseTransformDirection, this, direction);
}

Vector3 Transform::TransformPoint(const Vector3& position)
{
    return MapVector(s_TransformPoint, this, position);
}

Vector3 Transform::TransformPoint(float x, float y, float z)
{
    return TransformPoint(Vector3(x, y, z));
}

Vector3 Transform::InverseTransformPoint(const Vector3& position)
{
    return MapVector(s_InverseTransformPoint, this, position);
}

void Transform::Rotate(const Vector3& eulerAngles, Space relativeTo)
{
    const Quaternion turn = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self)
    {
        set_localRotation(localRotation() * turn);
        return;
    }
    const Quaternion current = rotation();
    set_rotation(current * (Quaternion::Inverse(current) * turn * current));
}

void Transform::Rotate(float xAngle, float yAngle, float zAngle)
{
    Rotate(Vector3(xAngle, yAngle, zAngle), Space::Self);
}

void Transform::Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo)
{
    Rotate(Vector3(xAngle, yAngle, zAngle), relativeTo);
}

void Transform::RotateAroundLocal(const Vector3& axis, float angle)
{
    s_RotateAroundLocal.Get()(this, AsNative<Vector3f>(axis), angle);
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp)
{
    s_LookAt.Get()(this, AsNative<Vector3f>(worldPosition), AsNative<Vector3f>(worldUp));
}

void Transform::LookAt(Transform* target, const Vector3& worldUp)
{
    if (IsAlive(target))
        LookAt(target->position(), worldUp);
}

void Transform::LookAt(Transform* target)
{
    LookAt(target, Vector3::up());
}

// ---- Registration ----------------------------------------------------------

namespace
{
using Trellis::ClassRegistrationOf;

const ClassRegistrationOf<Space> s_Space(kEngineImageName, "VelkoEngine", "Space",
                                         [](auto& c)
                                         {
                                             c.EnumValue("World", Space::World);
                                             c.EnumValue("Self", Space::Self);
                                         });

const ClassRegistrationOf<Transform::Enumerator>
    s_Enumerator(kEngineImageName, "VelkoEngine", "Transform/Enumerator",
                 [](auto& c)
                 {
                     c.Sealed();
                     c.Field("outer", &Transform::Enumerator::outer, Trellis::kFieldAttrPrivate);
                     c.Field("currentIndex", &Transform::Enumerator::currentIndex, Trellis::kFieldAttrPrivate);
                     c.template Method<&Transform::Enumerator::MoveNext>("MoveNext");
                     c.template Method<&Transform::Enumerator::Current>("get_Current");
                 });

typedef void (Transform::*TranslateVector)(const Vector3&, Space);
typedef void (Transform::*TranslateXYZ)(float, float, float);
typedef void (Transform::*TranslateXYZIn)(float, float, float, Space);
typedef Vector3 (Transform::*PointFromVector)(const Vector3&);
typedef Vector3 (Transform::*PointFromXYZ)(float, float, float);
typedef void (Transform::*LookAtPosition)(const Vector3&, const Vector3&);
typedef void (Transform::*LookAtTargetUp)(Transform*, const Vector3&);
typedef void (Transform::*LookAtTarget)(Transform*);

const ClassRegistrationOf<Transform>
    s_Transform(kEngineImageName, "VelkoEngine", "Transform",
                [](auto& c)
                {
                    c.template Parent<Component>();
                    c.template Method<&Transform::position>("get_position");
                    c.template Method<&Transform::set_position>("set_position");
                    c.template Method<&Transform::localPosition>("get_localPosition");
                    c.template Method<&Transform::set_localPosition>("set_localPosition");
                    c.template Method<&Transform::eulerAngles>("get_eulerAngles");
                    c.template Method<&Transform::set_eulerAngles>("set_eulerAngles");
                    c.template Method<&Transform::localEulerAngles>("get_localEulerAngles");
                    c.template Method<&Transform::set_localEulerAngles>("set_localEulerAngles");
                    c.template Method<&Transform::rotation>("get_rotation");
                    c.template Method<&Transform::set_rotation>("set_rotation");
                    c.template Method<&Transform::localRotation>("get_localRotation");
                    c.template Method<&Transform::set_localRotation>("set_localRotation");
                    c.template Method<&Transform::localScale>("get_localScale");
                    c.template Method<&Transform::set_localScale>("set_localScale");
                    c.template Method<&Transform::lossyScale>("get_lossyScale");
                    c.template Method<&Transform::right>("get_right");
                    c.template Method<&Transform::up>("get_up");
                    c.template Method<&Transform::forward>("get_forward");
                    c.template Method<&Transform::parent>("get_parent");
                    c.template Method<&Transform::set_parent>("set_parent");
                    c.template Method<&Transform::parentInternal>("get_parentInternal");
                    c.template Method<&Transform::set_parentInternal>("set_parentInternal");
                    c.template Method<&Transform::worldToLocalMatrix>("get_worldToLocalMatrix");
                    c.template Method<&Transform::localToWorldMatrix>("get_localToWorldMatrix");
                    c.template Method<static_cast<TranslateVector>(&Transform::Translate)>("Translate");
                    c.template Method<static_cast<TranslateXYZ>(&Transform::Translate)>("Translate");
                    c.template Method<static_cast<TranslateXYZIn>(&Transform::Translate)>("Translate");
                    c.template Method<&Transform::TransformDirection>("TransformDirection");
                    c.template Method<&Transform::InverseTransformDirection>("InverseTransformDirection");
                    c.template Method<static_cast<PointFromVector>(&Transform::TransformPoint)>("TransformPoint");
                    c.template Method<static_cast<PointFromXYZ>(&Transform::TransformPoint)>("TransformPoint");
                    c.template Method<&Transform::InverseTransformPoint>("InverseTransformPoint");
                    c.template Method<static_cast<TranslateVector>(&Transform::Rotate)>("Rotate");
                    c.template Method<static_cast<TranslateXYZ>(&Transform::Rotate)>("Rotate");
                    c.template Method<static_cast<TranslateXYZIn>(&Transform::Rotate)>("Rotate");
                    c.template Method<&Transform::RotateAroundLocal>("RotateAroundLocal");
                    c.template Method<static_cast<LookAtPosition>(&Transform::LookAt)>("LookAt");
                    c.template Method<static_cast<LookAtTargetUp>(&Transform::LookAt)>("LookAt");
                    c.template Method<static_cast<LookAtTarget>(&Transform::LookAt)>("LookAt");
                    c.template Method<&Transform::root>("get_root");
                    c.template Method<&Transform::Find>("Find");
                    c.template Method<&Transform::FindChild>("FindChild");
                    c.template Method<&Transform::childCount>("get_childCount");
                    c.template Method<&Transform::GetChild>("GetChild");
                    c.template Method<&Transform::hasChanged>("get_hasChanged");
                    c.template Method<&Transform::set_hasChanged>("set_hasChanged");
                    c.template Method<&Transform::GetEnumerator>("GetEnumerator");
                });
} // namespace

void LinkTransformClasses()
{
    // The registrations of the parent class and of the value types in the
    // members' signatures too.
    LinkScriptBehaviourClasses();
    LinkMathScriptClasses();
}
} // namespace VelkoEngine
