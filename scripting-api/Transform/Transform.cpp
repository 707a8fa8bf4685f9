#include "scripting-api/Transform/Transform.h"

#include <cstring>
#include <string>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Detail::FloatsFromScript;

const char* const kRectTransformParentWarning =
    "Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, with the "
    "worldPositionStays argument set to false. This will retain local orientation and scale rather than world orientation and "
    "scale, which can prevent common UI scaling issues.";

// The engine transform behind the wrapper, or the null-reference error
// (empty message) for a null or dead one.
::Transform& Engine(Transform* self)
{
    ::Object* object = static_cast<::Object*>(ScriptingObjectGetCachedPtr(self));
    if (object == nullptr)
        RaiseNullExceptionForObject(self);
    return *static_cast<::Transform*>(object);
}

Transform* AsTransform(ScriptingObjectPtr wrapper)
{
    return static_cast<Transform*>(wrapper);
}

Transform* WrapperOf(::Transform* transform)
{
    return AsTransform(ScriptingWrapperFor(transform));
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

typedef void (Transform::*TranslateVector)(const Vector3&, Space);
typedef void (Transform::*TranslateXYZ)(float, float, float);
typedef void (Transform::*TranslateXYZIn)(float, float, float, Space);
typedef Vector3 (Transform::*PointFromVector)(const Vector3&);
typedef Vector3 (Transform::*PointFromXYZ)(float, float, float);
typedef void (Transform::*LookAtPosition)(const Vector3&, const Vector3&);
typedef void (Transform::*LookAtTargetUp)(Transform*, const Vector3&);
typedef void (Transform::*LookAtTarget)(Transform*);
typedef Vector3f (*MapVectorCall)(ScriptingObjectPtr, const Vector3f&);
typedef ScriptingObjectPtr (*TransformCall)(ScriptingObjectPtr);
} // namespace

// ---- Enumerator ------------------------------------------------------------

VELKO_API(Transform::Enumerator, bool, MoveNext, (), "MoveNext")
{
    if (outer == nullptr)
        RaiseNullExceptionForObject(nullptr);
    const int32_t count = outer->childCount();
    ++currentIndex;
    return currentIndex < count;
}

VELKO_API_GET(Transform::Enumerator, Transform*, Current)
{
    if (outer == nullptr)
        RaiseNullExceptionForObject(nullptr);
    return outer->GetChild(currentIndex);
}

VELKO_API(Transform, Transform::Enumerator*, GetEnumerator, (), "GetEnumerator")
{
    Enumerator* enumerator = Trellis::New<Enumerator>();
    enumerator->outer = this;
    enumerator->currentIndex = -1;
    return enumerator;
}

// ---- Values ----------------------------------------------------------------

VELKO_API_GET_AS(Transform, Vector3, position, Vector3f)
{
    return AsNative<Vector3>(Engine(this).GetPosition());
}

VELKO_API_SET_AS(Transform, const Vector3&, position, Vector3f)
{
    Engine(this).SetPosition(FloatsFromScript<Vector3f>(value));
}

// The stored local position.
VELKO_API_GET_AS(Transform, Vector3, localPosition, Vector3f)
{
    return AsNative<Vector3>(Engine(this).GetLocalPosition());
}

VELKO_API_SET_AS(Transform, const Vector3&, localPosition, Vector3f)
{
    Engine(this).SetLocalPosition(FloatsFromScript<Vector3f>(value));
}

VELKO_API_GET(Transform, Vector3, eulerAngles)
{
    return rotation().eulerAngles();
}

VELKO_API_SET(Transform, const Vector3&, eulerAngles)
{
    set_rotation(Quaternion::Euler(value));
}

VELKO_API_GET_AS(Transform, Vector3, localEulerAngles, Vector3f)
{
    return AsNative<Vector3>(Engine(this).GetLocalEulerAngles());
}

VELKO_API_SET_AS(Transform, const Vector3&, localEulerAngles, Vector3f)
{
    Engine(this).SetLocalEulerAngles(FloatsFromScript<Vector3f>(value));
}

VELKO_API_GET_AS(Transform, Quaternion, rotation, Quaternionf)
{
    return AsNative<Quaternion>(Engine(this).GetRotation());
}

// Normalised before it is stored.
VELKO_API_SET_AS(Transform, const Quaternion&, rotation, Quaternionf)
{
    Engine(this).SetRotationNormalized(FloatsFromScript<Quaternionf>(value));
}

// The stored local rotation.
VELKO_API_GET_AS(Transform, Quaternion, localRotation, Quaternionf)
{
    return AsNative<Quaternion>(Engine(this).GetLocalRotation());
}

VELKO_API_SET_AS(Transform, const Quaternion&, localRotation, Quaternionf)
{
    Engine(this).SetLocalRotation(FloatsFromScript<Quaternionf>(value));
}

// The stored local scale.
VELKO_API_GET_AS(Transform, Vector3, localScale, Vector3f)
{
    return AsNative<Vector3>(Engine(this).GetLocalScale());
}

VELKO_API_SET_AS(Transform, const Vector3&, localScale, Vector3f)
{
    Engine(this).SetLocalScale(FloatsFromScript<Vector3f>(value));
}

VELKO_API_GET_AS(Transform, Vector3, lossyScale, Vector3f)
{
    return AsNative<Vector3>(Engine(this).GetWorldScaleLossy());
}

VELKO_API_GET(Transform, Vector3, right)
{
    return rotation() * Vector3::right();
}

VELKO_API_GET(Transform, Vector3, up)
{
    return rotation() * Vector3::up();
}

VELKO_API_GET(Transform, Vector3, forward)
{
    return rotation() * Vector3::forward();
}

// ---- Hierarchy -------------------------------------------------------------

VELKO_API_GET(Transform, Ref<Transform>, parent)
{
    return parentInternal();
}

VELKO_API_SET(Transform, Transform*, parent)
{
    if (IsRectTransform(this))
        WarningStringObject(kRectTransformParentWarning, m_InstanceID);
    set_parentInternal(value);
}

// Null for a root.
VELKO_API_GET_CALL_AS(Transform, Transform*, parentInternal, TransformCall)
{
    return WrapperOf(Engine(this).GetParent());
}

// Keeps the world pose. A null or dead parent makes this a root (no error for
// the parent); a parent the engine refuses (this or a descendant, a hierarchy
// being activated) leaves this where it is, with only the engine's own report.
VELKO_API_SET_CALL_AS(Transform, Transform*, parentInternal, void (*)(ScriptingObjectPtr, ScriptingObjectPtr))
{
    ::Transform& transform = Engine(this);
    ::Object* parentObject = static_cast<::Object*>(ScriptingObjectGetCachedPtr(value));
    // The wrapper's native object is what the call trusts; a wrapper of another
    // class (a bridge or script slip) is refused instead of being read as one.
    if (parentObject != nullptr && !::Object::IsDerivedFrom(parentObject->GetClassID(), ClassID::Transform))
        RaiseArgumentException("Transform.parent: the new parent is a %s, not a Transform", parentObject->GetClassName());
    transform.SetParent(static_cast<::Transform*>(parentObject), kWorldPositionStays);
}

VELKO_API_GET_AS(Transform, Matrix4x4, worldToLocalMatrix, Matrix4x4f)
{
    return AsNative<Matrix4x4>(Engine(this).GetWorldToLocalMatrix());
}

VELKO_API_GET_AS(Transform, Matrix4x4, localToWorldMatrix, Matrix4x4f)
{
    return AsNative<Matrix4x4>(Engine(this).GetLocalToWorldMatrix());
}

VELKO_API_GET_CALL_AS(Transform, Transform*, root, TransformCall)
{
    return WrapperOf(&Engine(this).GetRoot());
}

// The name is a path below this transform ("a/b", ".." for the parent);
// inactive game objects count. A null name is the empty path, which is this.
VELKO_API_AS(Transform, Transform*, Find, (Trellis::ScriptString * name), ScriptingObjectPtr (*)(ScriptingObjectPtr, ICallString))
{
    ::Transform& transform = Engine(this);
    const std::string path = ScriptingStringArgToUTF8(ICallString{name});
    return WrapperOf(transform.FindRelativeTransformWithPath(path, false));
}

VELKO_API(Transform, Transform*, FindChild, (Trellis::ScriptString * name), "FindChild")
{
    return Find(name);
}

VELKO_API_GET_CALL_AS(Transform, int32_t, childCount, int32_t (*)(ScriptingObjectPtr))
{
    return Engine(this).GetChildrenCount();
}

// An index outside 0 to the child count - 1 raises the engine's exception
// "Transform child out of bounds".
VELKO_API_AS(Transform, Transform*, GetChild, (int32_t index), ScriptingObjectPtr (*)(ScriptingObjectPtr, int32_t))
{
    ::Transform& transform = Engine(this);
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseVelkoException("Transform child out of bounds");
    return WrapperOf(&transform.GetChild(index));
}

VELKO_API_GET_CALL_AS(Transform, bool, hasChanged, bool (*)(ScriptingObjectPtr))
{
    return Engine(this).GetHasChanged();
}

VELKO_API_SET_CALL_AS(Transform, bool, hasChanged, void (*)(ScriptingObjectPtr, bool))
{
    Engine(this).SetHasChanged(value);
}

// ---- Movement --------------------------------------------------------------

VELKO_API_ROW(Transform, "Translate", (static_cast<TranslateVector>(&Transform::Translate)))
void Transform::Translate(const Vector3& translation, Space relativeTo)
{
    const Vector3 start = position();
    const Vector3 offset = relativeTo == Space::World ? translation : TransformDirection(translation);
    set_position(start + offset);
}

VELKO_API_ROW(Transform, "Translate", (static_cast<TranslateXYZ>(&Transform::Translate)))
void Transform::Translate(float x, float y, float z)
{
    Translate(Vector3(x, y, z), Space::Self);
}

VELKO_API_ROW(Transform, "Translate", (static_cast<TranslateXYZIn>(&Transform::Translate)))
void Transform::Translate(float x, float y, float z, Space relativeTo)
{
    Translate(Vector3(x, y, z), relativeTo);
}

VELKO_API_CALL_FORM_AS(Transform, Vector3, TransformDirection, (const Vector3& direction), MapVectorCall)
{
    return AsNative<Vector3>(Engine(this).TransformDirection(FloatsFromScript<Vector3f>(direction)));
}

VELKO_API_CALL_FORM_AS(Transform, Vector3, InverseTransformDirection, (const Vector3& direction), MapVectorCall)
{
    return AsNative<Vector3>(Engine(this).InverseTransformDirection(FloatsFromScript<Vector3f>(direction)));
}

VELKO_API_CALL_AS(Transform, "INTERNAL_CALL_TransformPoint", (static_cast<PointFromVector>(&Transform::TransformPoint)), MapVectorCall)
VELKO_API_ROW(Transform, "TransformPoint", (static_cast<PointFromVector>(&Transform::TransformPoint)))
Vector3 Transform::TransformPoint(const Vector3& position)
{
    return AsNative<Vector3>(Engine(this).TransformPoint(FloatsFromScript<Vector3f>(position)));
}

VELKO_API_ROW(Transform, "TransformPoint", (static_cast<PointFromXYZ>(&Transform::TransformPoint)))
Vector3 Transform::TransformPoint(float x, float y, float z)
{
    return TransformPoint(Vector3(x, y, z));
}

VELKO_API_CALL_FORM_AS(Transform, Vector3, InverseTransformPoint, (const Vector3& position), MapVectorCall)
{
    return AsNative<Vector3>(Engine(this).InverseTransformPoint(FloatsFromScript<Vector3f>(position)));
}

VELKO_API_ROW(Transform, "Rotate", (static_cast<TranslateVector>(&Transform::Rotate)))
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

VELKO_API_ROW(Transform, "Rotate", (static_cast<TranslateXYZ>(&Transform::Rotate)))
void Transform::Rotate(float xAngle, float yAngle, float zAngle)
{
    Rotate(Vector3(xAngle, yAngle, zAngle), Space::Self);
}

VELKO_API_ROW(Transform, "Rotate", (static_cast<TranslateXYZIn>(&Transform::Rotate)))
void Transform::Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo)
{
    Rotate(Vector3(xAngle, yAngle, zAngle), relativeTo);
}

// The angle in radians, as passed.
VELKO_API_CALL_FORM_AS(Transform, void, RotateAroundLocal, (const Vector3& axis, float angle),
                       void (*)(ScriptingObjectPtr, const Vector3f&, float))
{
    Engine(this).RotateAroundLocal(FloatsFromScript<Vector3f>(axis), angle);
}

VELKO_API_CALL_AS(Transform, "INTERNAL_CALL_LookAt", (static_cast<LookAtPosition>(&Transform::LookAt)),
                  void (*)(ScriptingObjectPtr, const Vector3f&, const Vector3f&))
VELKO_API_ROW(Transform, "LookAt", (static_cast<LookAtPosition>(&Transform::LookAt)))
void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp)
{
    Engine(this).LookAt(FloatsFromScript<Vector3f>(worldPosition), FloatsFromScript<Vector3f>(worldUp));
}

VELKO_API_ROW(Transform, "LookAt", (static_cast<LookAtTargetUp>(&Transform::LookAt)))
void Transform::LookAt(Transform* target, const Vector3& worldUp)
{
    if (IsAlive(target))
        LookAt(target->position(), worldUp);
}

VELKO_API_ROW(Transform, "LookAt", (static_cast<LookAtTarget>(&Transform::LookAt)))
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
                     AddScriptApiMethods<Transform::Enumerator>(c);
                 });

const ClassRegistrationOf<Transform> s_Transform(kEngineImageName, "VelkoEngine", "Transform",
                                                 [](auto& c)
                                                 {
                                                     c.template Parent<Component>();
                                                     AddScriptApiMethods<Transform>(c);
                                                 });
} // namespace

InternalCallTable GetTransformInternalCalls()
{
    return ScriptApiInternalCalls<Transform>("VelkoEngine.Transform");
}

void LinkTransformClasses()
{
    // The registrations of the parent class and of the value types in the
    // members' signatures too.
    LinkScriptBehaviourClasses();
    LinkMathScriptClasses();
}
} // namespace VelkoEngine
