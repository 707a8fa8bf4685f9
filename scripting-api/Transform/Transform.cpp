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
using Detail::FloatsFromScript;

typedef void (*GetVectorCall)(ScriptingObjectPtr, Vector3f&);
typedef void (*SetVectorCall)(ScriptingObjectPtr, const Vector3f&);
typedef void (*GetRotationCall)(ScriptingObjectPtr, Quaternionf&);
typedef void (*SetRotationCall)(ScriptingObjectPtr, const Quaternionf&);
typedef void (*GetMatrixCall)(ScriptingObjectPtr, Matrix4x4f&);
typedef Vector3f (*MapVectorCall)(ScriptingObjectPtr, const Vector3f&);

const char* const kRectTransformParentWarning =
    "Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, with the "
    "worldPositionStays argument set to false. This will retain local orientation and scale rather than world orientation and "
    "scale, which can prevent common UI scaling issues.";

// Getters fill a zeroed local; setters pass a copy.
Vector3 GetVector(GetVectorCall call, Transform* self)
{
    Vector3f value;
    call(self, value);
    return AsNative<Vector3>(value);
}

void SetVector(SetVectorCall call, Transform* self, const Vector3& value)
{
    const Vector3f copy = FloatsFromScript<Vector3f>(value);
    call(self, copy);
}

Quaternion GetQuaternion(GetRotationCall call, Transform* self)
{
    Quaternionf value(0.0f, 0.0f, 0.0f, 0.0f);
    call(self, value);
    return AsNative<Quaternion>(value);
}

void SetQuaternion(SetRotationCall call, Transform* self, const Quaternion& value)
{
    const Quaternionf copy = FloatsFromScript<Quaternionf>(value);
    call(self, copy);
}

Matrix4x4 GetMatrix(GetMatrixCall call, Transform* self)
{
    Matrix4x4f value;
    value.SetZero();
    call(self, value);
    return AsNative<Matrix4x4>(value);
}

Vector3 MapVector(MapVectorCall call, Transform* self, const Vector3& value)
{
    return AsNative<Vector3>(call(self, FloatsFromScript<Vector3f>(value)));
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
    const int32_t count = TransformBindings::get_childCount(outer);
    ++currentIndex;
    return currentIndex < count;
}

Transform* Transform::Enumerator::Current()
{
    return AsTransform(TransformBindings::GetChild(outer, currentIndex));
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
    return GetVector(TransformBindings::INTERNAL_get_position, this);
}

void Transform::set_position(const Vector3& value)
{
    SetVector(TransformBindings::INTERNAL_set_position, this, value);
}

Vector3 Transform::localPosition()
{
    return GetVector(TransformBindings::INTERNAL_get_localPosition, this);
}

void Transform::set_localPosition(const Vector3& value)
{
    SetVector(TransformBindings::INTERNAL_set_localPosition, this, value);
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
    return GetVector(TransformBindings::INTERNAL_get_localEulerAngles, this);
}

void Transform::set_localEulerAngles(const Vector3& value)
{
    SetVector(TransformBindings::INTERNAL_set_localEulerAngles, this, value);
}

Quaternion Transform::rotation()
{
    return GetQuaternion(TransformBindings::INTERNAL_get_rotation, this);
}

void Transform::set_rotation(const Quaternion& value)
{
    SetQuaternion(TransformBindings::INTERNAL_set_rotation, this, value);
}

Quaternion Transform::localRotation()
{
    return GetQuaternion(TransformBindings::INTERNAL_get_localRotation, this);
}

void Transform::set_localRotation(const Quaternion& value)
{
    SetQuaternion(TransformBindings::INTERNAL_set_localRotation, this, value);
}

Vector3 Transform::localScale()
{
    return GetVector(TransformBindings::INTERNAL_get_localScale, this);
}

void Transform::set_localScale(const Vector3& value)
{
    SetVector(TransformBindings::INTERNAL_set_localScale, this, value);
}

Vector3 Transform::lossyScale()
{
    return GetVector(TransformBindings::INTERNAL_get_lossyScale, this);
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
    return AsTransform(TransformBindings::get_parentInternal(this));
}

void Transform::set_parentInternal(Transform* value)
{
    TransformBindings::set_parentInternal(this, value);
}

Matrix4x4 Transform::worldToLocalMatrix()
{
    return GetMatrix(TransformBindings::INTERNAL_get_worldToLocalMatrix, this);
}

Matrix4x4 Transform::localToWorldMatrix()
{
    return GetMatrix(TransformBindings::INTERNAL_get_localToWorldMatrix, this);
}

Transform* Transform::root()
{
    return AsTransform(TransformBindings::get_root(this));
}

Transform* Transform::Find(Trellis::ScriptString* name)
{
    return AsTransform(TransformBindings::Find(this, ICallString{name}));
}

Transform* Transform::FindChild(Trellis::ScriptString* name)
{
    return Find(name);
}

int32_t Transform::childCount()
{
    return TransformBindings::get_childCount(this);
}

Transform* Transform::GetChild(int32_t index)
{
    return AsTransform(TransformBindings::GetChild(this, index));
}

bool Transform::hasChanged()
{
    return TransformBindings::get_hasChanged(this);
}

void Transform::set_hasChanged(bool value)
{
    TransformBindings::set_hasChanged(this, value);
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
    return MapVector(TransformBindings::INTERNAL_CALL_TransformDirection, this, direction);
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction)
{
    return MapVector(TransformBindings::INTERNAL_CALL_InverseTransformDirection, this, direction);
}

Vector3 Transform::TransformPoint(const Vector3& position)
{
    return MapVector(TransformBindings::INTERNAL_CALL_TransformPoint, this, position);
}

Vector3 Transform::TransformPoint(float x, float y, float z)
{
    return TransformPoint(Vector3(x, y, z));
}

Vector3 Transform::InverseTransformPoint(const Vector3& position)
{
    return MapVector(TransformBindings::INTERNAL_CALL_InverseTransformPoint, this, position);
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
    TransformBindings::INTERNAL_CALL_RotateAroundLocal(this, FloatsFromScript<Vector3f>(axis), angle);
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp)
{
    TransformBindings::INTERNAL_CALL_LookAt(this, FloatsFromScript<Vector3f>(worldPosition), FloatsFromScript<Vector3f>(worldUp));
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
