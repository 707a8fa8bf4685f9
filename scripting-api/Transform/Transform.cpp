/*
 * Implements the script-facing transform class on top of the engine's ::Transform. A member
 * resolves its wrapper through Engine, which raises for a null or dead one, then converts values
 * with FloatsFromScript on the way in and AsNative on the way out, and turns engine pointers back
 * into wrappers with WrapperOf. World Euler angles, axis directions, Translate, Rotate and the
 * child enumerator are composed from those basic members and so rely on the same check. The
 * transform's values stay in the engine object, while an enumerator holds just its transform and
 * an index. The registrations and row tables at the end expose the members to scripts.
 */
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

// Logged by set_parent alone; set_parentInternal changes the parent without this message.
const char* const kRectTransformParentWarning =
    "Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, with the "
    "worldPositionStays argument set to false. This will retain local orientation and scale rather than world orientation and "
    "scale, which can prevent common UI scaling issues.";

// The engine transform behind the wrapper, or the null-reference error
// (empty message) for a null or dead one.
::Transform& Engine(Transform* self)
{
    ::Object* object = static_cast<::Object*>(ScriptingObjectGetCachedPtr(self));
    // One test covers both cases, since a wrapper whose native object is gone has a null cached
    // pointer. The raise must not return, because the next statement dereferences the pointer.
    if (object == nullptr)
        RaiseNullExceptionForObject(self);
    // The cast checks no class. It relies on the wrapper being a Transform or a class derived from
    // it, which holds for calls made through the members below.
    return *static_cast<::Transform*>(object);
}

// An unchecked downcast, so it may only be given wrappers of transforms. WrapperOf meets this by
// starting from a ::Transform pointer.
Transform* AsTransform(ScriptingObjectPtr wrapper)
{
    return static_cast<Transform*>(wrapper);
}

// The way back from engine to script. A null transform gives a null wrapper, which is how a
// missing parent or an unmatched path reaches the script as null.
Transform* WrapperOf(::Transform* transform)
{
    return AsTransform(ScriptingWrapperFor(transform));
}

// The implicit truth of an engine object: not null and not destroyed.
bool IsAlive(Transform* object)
{
    // Unlike Engine this does not raise, so it suits arguments that may be missing, such as the
    // target of LookAt. The null test has to come first, as the second one reads a field of the
    // object.
    return object != nullptr && object->m_CachedPtr != nullptr;
}

// Decides whether set_parent warns. It compares class names and not a C++ type, so it works on the
// script class the object really has.
bool IsRectTransform(Transform* transform)
{
    if (transform == nullptr)
        return false;
    // Starts at the object's own class and climbs through its parents, so a class derived from
    // RectTransform matches as well. The climb ends at the root class, whose parent is null.
    for (ScriptingClassPtr klass = ScriptingObjectGetClass(transform); klass != nullptr; klass = ScriptingClassGetParent(klass))
    {
        // Both name and namespace must match; a script's own class called RectTransform in another
        // namespace does not count by itself.
        if (std::strcmp(ScriptingClassGetName(klass), "RectTransform") == 0 &&
            std::strcmp(ScriptingClassGetNamespace(klass), "VelkoEngine") == 0)
            return true;
    }
    return false;
}

// These pointer types pick one overload where a member name has several, since
// &Transform::Translate alone would be ambiguous in the row table. The three Translate types also
// select the Rotate overloads, which have the same signatures.
typedef void (Transform::*TranslateVector)(const Vector3&, Space);
typedef void (Transform::*TranslateXYZ)(float, float, float);
typedef void (Transform::*TranslateXYZIn)(float, float, float, Space);
typedef Vector3 (Transform::*PointFromVector)(const Vector3&);
typedef Vector3 (Transform::*PointFromXYZ)(float, float, float);
typedef void (Transform::*LookAtPosition)(const Vector3&, const Vector3&);
typedef void (Transform::*LookAtTargetUp)(Transform*, const Vector3&);
typedef void (Transform::*LookAtTarget)(Transform*);
// The internal-call signature shared by the direction and point mappings: the wrapper and a vector
// go in, and the mapped vector is returned by value.
typedef Vector3f (*MapVectorCall)(ScriptingObjectPtr, const Vector3f&);
typedef ScriptingObjectPtr (*TransformCall)(ScriptingObjectPtr);
} // namespace

// ---- Enumerator ------------------------------------------------------------

bool Transform::Enumerator::MoveNext()
{
    // An enumerator that was not made by GetEnumerator may have no transform, so the field is
    // tested before it is used.
    if (outer == nullptr)
        RaiseNullExceptionForObject(nullptr);
    // Read before the index moves: if the transform has been destroyed, childCount raises and
    // currentIndex keeps its value.
    const int32_t count = outer->childCount();
    ++currentIndex;
    // With two children the index goes from -1 to 0 and 1, both true, then to 2, which is false.
    // Further calls keep counting up, so a finished enumerator does not start over. With no
    // children the first call already gives 0 < 0, false.
    return currentIndex < count;
}

// Does not move the index, so repeated calls between two steps ask for the same position. The
// range check is left to GetChild, which rejects -1 before the first step and the child count
// after the last.
Transform* Transform::Enumerator::Current()
{
    if (outer == nullptr)
        RaiseNullExceptionForObject(nullptr);
    return outer->GetChild(currentIndex);
}

// Each call makes a new enumerator, so nested loops over the same children do not disturb each
// other.
Transform::Enumerator* Transform::GetEnumerator()
{
    Enumerator* enumerator = Trellis::New<Enumerator>();
    enumerator->outer = this;
    // MoveNext increments before it compares, so the start has to be one below the first child;
    // starting at 0 would skip that child.
    enumerator->currentIndex = -1;
    return enumerator;
}

// ---- Values ----------------------------------------------------------------

Vector3 Transform::position()
{
    // The pattern of the plain getters: Engine checks the wrapper, the engine computes or reads
    // the value, and AsNative turns it into the script's type.
    return AsNative<Vector3>(Engine(this).GetPosition());
}

void Transform::set_position(const Vector3& value)
{
    // The pattern of the plain setters: the script value is converted to the engine's float type
    // and the engine does the storing.
    Engine(this).SetPosition(FloatsFromScript<Vector3f>(value));
}

// The stored local position.
Vector3 Transform::localPosition()
{
    return AsNative<Vector3>(Engine(this).GetLocalPosition());
}

void Transform::set_localPosition(const Vector3& value)
{
    Engine(this).SetLocalPosition(FloatsFromScript<Vector3f>(value));
}

Vector3 Transform::eulerAngles()
{
    // Derived from the world rotation on each read, so different angles can come back for the same
    // orientation. For example, 370 degrees about one axis is the same turn as 10.
    return rotation().eulerAngles();
}

void Transform::set_eulerAngles(const Vector3& value)
{
    // Goes through set_rotation, so the angles set the world orientation and not the one relative
    // to the parent.
    set_rotation(Quaternion::Euler(value));
}

Vector3 Transform::localEulerAngles()
{
    // The local angles come from the engine itself, unlike the world angles above, which are
    // worked out from the quaternion on this side.
    return AsNative<Vector3>(Engine(this).GetLocalEulerAngles());
}

void Transform::set_localEulerAngles(const Vector3& value)
{
    Engine(this).SetLocalEulerAngles(FloatsFromScript<Vector3f>(value));
}

Quaternion Transform::rotation()
{
    return AsNative<Quaternion>(Engine(this).GetRotation());
}

// Normalised before it is stored.
void Transform::set_rotation(const Quaternion& value)
{
    // Normalising matters because scripts can pass any four floats, and a quaternion describes a
    // pure rotation only at unit length. For example, (0, 0, 0, 2) has length 2 and becomes (0, 0,
    // 0, 1).
    Engine(this).SetRotationNormalized(FloatsFromScript<Quaternionf>(value));
}

// The stored local rotation.
Quaternion Transform::localRotation()
{
    return AsNative<Quaternion>(Engine(this).GetLocalRotation());
}

void Transform::set_localRotation(const Quaternion& value)
{
    // Handed over as given: this side does not normalise a local rotation, in contrast to
    // set_rotation.
    Engine(this).SetLocalRotation(FloatsFromScript<Quaternionf>(value));
}

// The stored local scale.
Vector3 Transform::localScale()
{
    return AsNative<Vector3>(Engine(this).GetLocalScale());
}

void Transform::set_localScale(const Vector3& value)
{
    Engine(this).SetLocalScale(FloatsFromScript<Vector3f>(value));
}

// There is no matching setter. Under a rotated child of an unevenly scaled parent the combined
// transform contains skew, which three scale factors cannot express, so the result is then an
// approximation.
Vector3 Transform::lossyScale()
{
    return AsNative<Vector3>(Engine(this).GetWorldScaleLossy());
}

Vector3 Transform::right()
{
    // A unit axis turned by the world rotation. Position and scale play no part, so a scaled
    // transform still gives a direction of length 1; up and forward work the same way.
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

Ref<Transform> Transform::parent()
{
    // The script-visible property adds nothing to parentInternal but the Ref around the result.
    return parentInternal();
}

void Transform::set_parent(Transform* value)
{
    // Only a warning, so the parent is still changed afterwards. It is logged before
    // set_parentInternal runs, and therefore also appears when that call refuses the new parent.
    if (IsRectTransform(this))
        WarningStringObject(kRectTransformParentWarning, m_InstanceID);
    // Does the checks on both transforms and the actual move.
    set_parentInternal(value);
}

// Null for a root.
Transform* Transform::parentInternal()
{
    // GetParent gives a null pointer for a root, and WrapperOf passes that on as null.
    return WrapperOf(Engine(this).GetParent());
}

// Keeps the world pose. A null or dead parent makes this a root (no error for
// the parent); a parent the engine refuses (this or a descendant, a hierarchy
// being activated) leaves this where it is, with only the engine's own report.
void Transform::set_parentInternal(Transform* value)
{
    ::Transform& transform = Engine(this);
    ::Object* parentObject = static_cast<::Object*>(ScriptingObjectGetCachedPtr(value));
    // The wrapper's native object is what the call trusts; a wrapper of another
    // class (a bridge or script slip) is refused instead of being read as one.
    if (parentObject != nullptr && !::Object::IsDerivedFrom(parentObject->GetClassID(), ClassID::Transform))
        RaiseArgumentException("Transform.parent: the new parent is a %s, not a Transform", parentObject->GetClassName());
    // The cast relies on the class check above. A null pointer skips that check and arrives here
    // as null, which detaches the transform.
    transform.SetParent(static_cast<::Transform*>(parentObject), kWorldPositionStays);
}

Matrix4x4 Transform::worldToLocalMatrix()
{
    return AsNative<Matrix4x4>(Engine(this).GetWorldToLocalMatrix());
}

Matrix4x4 Transform::localToWorldMatrix()
{
    return AsNative<Matrix4x4>(Engine(this).GetLocalToWorldMatrix());
}

Transform* Transform::root()
{
    // GetRoot returns a reference, so unlike parentInternal there is no null result from the
    // engine to handle.
    return WrapperOf(&Engine(this).GetRoot());
}

// The name is a path below this transform ("a/b", ".." for the parent);
// inactive game objects count. A null name is the empty path, which is this.
Transform* Transform::Find(Trellis::ScriptString* name)
{
    ::Transform& transform = Engine(this);
    // Converted after the transform was resolved, so a dead transform raises before the name is
    // looked at. ICallString wraps the script string in the form the conversion helper takes.
    const std::string path = ScriptingStringArgToUTF8(ICallString{name});
    return WrapperOf(transform.FindRelativeTransformWithPath(path, false));
}

// A second name for Find with the same path rules and the same null result when nothing matches.
Transform* Transform::FindChild(Trellis::ScriptString* name)
{
    return Find(name);
}

int32_t Transform::childCount()
{
    return Engine(this).GetChildrenCount();
}

// An index outside 0 to the child count - 1 raises the engine's exception
// "Transform child out of bounds".
Transform* Transform::GetChild(int32_t index)
{
    ::Transform& transform = Engine(this);
    // Checked here because the engine's GetChild yields a reference and so has no way to report a
    // missing child. With three children, 0 to 2 pass while -1 and 3 raise; with none, even 0
    // raises.
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseVelkoException("Transform child out of bounds");
    return WrapperOf(&transform.GetChild(index));
}

bool Transform::hasChanged()
{
    // Reading is not followed by a reset on this side; a script that wants to notice the next
    // change clears the flag through set_hasChanged.
    return Engine(this).GetHasChanged();
}

void Transform::set_hasChanged(bool value)
{
    Engine(this).SetHasChanged(value);
}

// ---- Movement --------------------------------------------------------------

void Transform::Translate(const Vector3& translation, Space relativeTo)
{
    const Vector3 start = position();
    // Both cases end in a world offset, because it is added to the world position. From (1, 0, 0),
    // a translation of (0, 0, 2) leads to (1, 0, 2) in World space; in Self space, with the
    // transform turned 180 degrees about y, it leads to (1, 0, -2).
    const Vector3 offset = relativeTo == Space::World ? translation : TransformDirection(translation);
    set_position(start + offset);
}

void Transform::Translate(float x, float y, float z)
{
    // Without a space argument the movement follows the transform's own axes.
    Translate(Vector3(x, y, z), Space::Self);
}

void Transform::Translate(float x, float y, float z, Space relativeTo)
{
    Translate(Vector3(x, y, z), relativeTo);
}

Vector3 Transform::TransformDirection(const Vector3& direction)
{
    return AsNative<Vector3>(Engine(this).TransformDirection(FloatsFromScript<Vector3f>(direction)));
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction)
{
    return AsNative<Vector3>(Engine(this).InverseTransformDirection(FloatsFromScript<Vector3f>(direction)));
}

Vector3 Transform::TransformPoint(const Vector3& position)
{
    return AsNative<Vector3>(Engine(this).TransformPoint(FloatsFromScript<Vector3f>(position)));
}

Vector3 Transform::TransformPoint(float x, float y, float z)
{
    return TransformPoint(Vector3(x, y, z));
}

Vector3 Transform::InverseTransformPoint(const Vector3& position)
{
    return AsNative<Vector3>(Engine(this).InverseTransformPoint(FloatsFromScript<Vector3f>(position)));
}

void Transform::Rotate(const Vector3& eulerAngles, Space relativeTo)
{
    // Built once from the degrees and used in either space; the branches differ in the side from
    // which it is applied.
    const Quaternion turn = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self)
    {
        // Multiplying on the right applies the turn before the existing local rotation, hence
        // about the transform's own axes. Swapping the operands would turn it about the parent's
        // axes instead.
        set_localRotation(localRotation() * turn);
        return;
    }
    const Quaternion current = rotation();
    // The bracket expresses the world turn in the transform's own frame. Multiplied out, current
    // and its inverse cancel and leave turn * current, which is the turn applied about the world
    // axes after the present rotation.
    set_rotation(current * (Quaternion::Inverse(current) * turn * current));
}

void Transform::Rotate(float xAngle, float yAngle, float zAngle)
{
    // Defaults to Self, as the three-float Translate does.
    Rotate(Vector3(xAngle, yAngle, zAngle), Space::Self);
}

void Transform::Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo)
{
    Rotate(Vector3(xAngle, yAngle, zAngle), relativeTo);
}

// The angle in radians, as passed.
void Transform::RotateAroundLocal(const Vector3& axis, float angle)
{
    // Unlike Rotate, this takes no degrees: a quarter turn is about 1.5708 here and 90 there.
    Engine(this).RotateAroundLocal(FloatsFromScript<Vector3f>(axis), angle);
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp)
{
    // The first argument is a point in the world, not a direction; the second tells which way the
    // top should face.
    Engine(this).LookAt(FloatsFromScript<Vector3f>(worldPosition), FloatsFromScript<Vector3f>(worldUp));
}

void Transform::LookAt(Transform* target, const Vector3& worldUp)
{
    // The target is tested before this transform is touched, so with a missing target the call
    // returns without raising, even if this transform is dead itself.
    if (IsAlive(target))
        LookAt(target->position(), worldUp);
}

void Transform::LookAt(Transform* target)
{
    // Uses the world's up axis, and inherits the quiet return for a missing target.
    LookAt(target, Vector3::up());
}

// ---- Registration ----------------------------------------------------------

namespace
{
using Trellis::ClassRegistrationOf;

// Gives scripts the enum names with the values 0 and 1 of the C++ enum, which travel as plain
// integers in calls to Translate and Rotate.
const ClassRegistrationOf<Space> s_Space(kEngineImageName, "VelkoEngine", "Space",
                                         [](auto& c)
                                         {
                                             c.EnumValue("World", Space::World);
                                             c.EnumValue("Self", Space::Self);
                                         });

// The slash in the name marks a class nested in Transform. Its two fields are registered as
// private, so script code is meant to go through MoveNext and Current, although the C++ members
// are public.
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
                                                     // The registered parent has to agree with the C++
                                                     // base class, since wrappers are cast between these
                                                     // types.
                                                     c.template Parent<Component>();
                                                     AddScriptApiMethods<Transform>(c);
                                                 });
} // namespace

InternalCallTable GetTransformInternalCalls()
{
    // Builds the table from the members' rows below, so a change to a member's body reaches the
    // internal call as well.
    return ScriptApiInternalCalls<Transform>("VelkoEngine.Transform");
}

void LinkTransformClasses()
{
    // The registrations of the parent class and of the value types in the
    // members' signatures too.
    LinkScriptBehaviourClasses();
    // Transform's signatures use vectors, quaternions and matrices, so their registrations have to
    // be linked along with it.
    LinkMathScriptClasses();
}

// Current is exposed as get_Current, the getter name of a script property, which together with
// MoveNext is what a foreach loop calls.
static const ScriptApiRows<Transform::Enumerator> s_TransformEnumeratorRows{
    ScriptApiRow::Method<&Transform::Enumerator::MoveNext>("MoveNext"),
    ScriptApiRow::Method<&Transform::Enumerator::Current>("get_Current"),
};

// Many members have two rows: GetterAs, SetterAs and CallAs describe the internal call in the
// engine's types, and Method describes the script method. Members with a Method row alone, such as
// right, Translate or FindChild, are built here from other members or, for GetEnumerator, need no
// engine call. A name may repeat, as Translate does, when the signatures differ. The strings are
// the names scripts bind to, so renaming a C++ member must leave them unchanged.
static const ScriptApiRows<Transform> s_TransformRows{
    ScriptApiRow::Method<&Transform::GetEnumerator>("GetEnumerator"),
    ScriptApiRow::GetterAs<&Transform::position, Vector3f>("INTERNAL_get_position"),
    ScriptApiRow::Method<&Transform::position>("get_position"),
    ScriptApiRow::SetterAs<&Transform::set_position, Vector3f>("INTERNAL_set_position"),
    ScriptApiRow::Method<&Transform::set_position>("set_position"),
    ScriptApiRow::GetterAs<&Transform::localPosition, Vector3f>("INTERNAL_get_localPosition"),
    ScriptApiRow::Method<&Transform::localPosition>("get_localPosition"),
    ScriptApiRow::SetterAs<&Transform::set_localPosition, Vector3f>("INTERNAL_set_localPosition"),
    ScriptApiRow::Method<&Transform::set_localPosition>("set_localPosition"),
    ScriptApiRow::Method<&Transform::eulerAngles>("get_eulerAngles"),
    ScriptApiRow::Method<&Transform::set_eulerAngles>("set_eulerAngles"),
    ScriptApiRow::GetterAs<&Transform::localEulerAngles, Vector3f>("INTERNAL_get_localEulerAngles"),
    ScriptApiRow::Method<&Transform::localEulerAngles>("get_localEulerAngles"),
    ScriptApiRow::SetterAs<&Transform::set_localEulerAngles, Vector3f>("INTERNAL_set_localEulerAngles"),
    ScriptApiRow::Method<&Transform::set_localEulerAngles>("set_localEulerAngles"),
    ScriptApiRow::GetterAs<&Transform::rotation, Quaternionf>("INTERNAL_get_rotation"),
    ScriptApiRow::Method<&Transform::rotation>("get_rotation"),
    ScriptApiRow::SetterAs<&Transform::set_rotation, Quaternionf>("INTERNAL_set_rotation"),
    ScriptApiRow::Method<&Transform::set_rotation>("set_rotation"),
    ScriptApiRow::GetterAs<&Transform::localRotation, Quaternionf>("INTERNAL_get_localRotation"),
    ScriptApiRow::Method<&Transform::localRotation>("get_localRotation"),
    ScriptApiRow::SetterAs<&Transform::set_localRotation, Quaternionf>("INTERNAL_set_localRotation"),
    ScriptApiRow::Method<&Transform::set_localRotation>("set_localRotation"),
    ScriptApiRow::GetterAs<&Transform::localScale, Vector3f>("INTERNAL_get_localScale"),
    ScriptApiRow::Method<&Transform::localScale>("get_localScale"),
    ScriptApiRow::SetterAs<&Transform::set_localScale, Vector3f>("INTERNAL_set_localScale"),
    ScriptApiRow::Method<&Transform::set_localScale>("set_localScale"),
    ScriptApiRow::GetterAs<&Transform::lossyScale, Vector3f>("INTERNAL_get_lossyScale"),
    ScriptApiRow::Method<&Transform::lossyScale>("get_lossyScale"),
    ScriptApiRow::Method<&Transform::right>("get_right"),
    ScriptApiRow::Method<&Transform::up>("get_up"),
    ScriptApiRow::Method<&Transform::forward>("get_forward"),
    ScriptApiRow::Method<&Transform::parent>("get_parent"),
    ScriptApiRow::Method<&Transform::set_parent>("set_parent"),
    ScriptApiRow::CallAs<&Transform::parentInternal, TransformCall>("get_parentInternal"),
    ScriptApiRow::Method<&Transform::parentInternal>("get_parentInternal"),
    ScriptApiRow::CallAs<&Transform::set_parentInternal, void (*)(ScriptingObjectPtr, ScriptingObjectPtr)>("set_parentInternal"),
    ScriptApiRow::Method<&Transform::set_parentInternal>("set_parentInternal"),
    ScriptApiRow::GetterAs<&Transform::worldToLocalMatrix, Matrix4x4f>("INTERNAL_get_worldToLocalMatrix"),
    ScriptApiRow::Method<&Transform::worldToLocalMatrix>("get_worldToLocalMatrix"),
    ScriptApiRow::GetterAs<&Transform::localToWorldMatrix, Matrix4x4f>("INTERNAL_get_localToWorldMatrix"),
    ScriptApiRow::Method<&Transform::localToWorldMatrix>("get_localToWorldMatrix"),
    ScriptApiRow::CallAs<&Transform::root, TransformCall>("get_root"),
    ScriptApiRow::Method<&Transform::root>("get_root"),
    ScriptApiRow::CallAs<&Transform::Find, ScriptingObjectPtr (*)(ScriptingObjectPtr, ICallString)>("Find"),
    ScriptApiRow::Method<&Transform::Find>("Find"),
    ScriptApiRow::Method<&Transform::FindChild>("FindChild"),
    ScriptApiRow::CallAs<&Transform::childCount, int32_t (*)(ScriptingObjectPtr)>("get_childCount"),
    ScriptApiRow::Method<&Transform::childCount>("get_childCount"),
    ScriptApiRow::CallAs<&Transform::GetChild, ScriptingObjectPtr (*)(ScriptingObjectPtr, int32_t)>("GetChild"),
    ScriptApiRow::Method<&Transform::GetChild>("GetChild"),
    ScriptApiRow::CallAs<&Transform::hasChanged, bool (*)(ScriptingObjectPtr)>("get_hasChanged"),
    ScriptApiRow::Method<&Transform::hasChanged>("get_hasChanged"),
    ScriptApiRow::CallAs<&Transform::set_hasChanged, void (*)(ScriptingObjectPtr, bool)>("set_hasChanged"),
    ScriptApiRow::Method<&Transform::set_hasChanged>("set_hasChanged"),
    ScriptApiRow::Method<static_cast<TranslateVector>(&Transform::Translate)>("Translate"),
    ScriptApiRow::Method<static_cast<TranslateXYZ>(&Transform::Translate)>("Translate"),
    ScriptApiRow::Method<static_cast<TranslateXYZIn>(&Transform::Translate)>("Translate"),
    ScriptApiRow::CallAs<&Transform::TransformDirection, MapVectorCall>("INTERNAL_CALL_TransformDirection"),
    ScriptApiRow::Method<&Transform::TransformDirection>("TransformDirection"),
    ScriptApiRow::CallAs<&Transform::InverseTransformDirection, MapVectorCall>("INTERNAL_CALL_InverseTransformDirection"),
    ScriptApiRow::Method<&Transform::InverseTransformDirection>("InverseTransformDirection"),
    ScriptApiRow::CallAs<static_cast<PointFromVector>(&Transform::TransformPoint), MapVectorCall>("INTERNAL_CALL_TransformPoint"),
    ScriptApiRow::Method<static_cast<PointFromVector>(&Transform::TransformPoint)>("TransformPoint"),
    ScriptApiRow::Method<static_cast<PointFromXYZ>(&Transform::TransformPoint)>("TransformPoint"),
    ScriptApiRow::CallAs<&Transform::InverseTransformPoint, MapVectorCall>("INTERNAL_CALL_InverseTransformPoint"),
    ScriptApiRow::Method<&Transform::InverseTransformPoint>("InverseTransformPoint"),
    ScriptApiRow::Method<static_cast<TranslateVector>(&Transform::Rotate)>("Rotate"),
    ScriptApiRow::Method<static_cast<TranslateXYZ>(&Transform::Rotate)>("Rotate"),
    ScriptApiRow::Method<static_cast<TranslateXYZIn>(&Transform::Rotate)>("Rotate"),
    ScriptApiRow::CallAs<&Transform::RotateAroundLocal, void (*)(ScriptingObjectPtr, const Vector3f&, float)>(
        "INTERNAL_CALL_RotateAroundLocal"),
    ScriptApiRow::Method<&Transform::RotateAroundLocal>("RotateAroundLocal"),
    ScriptApiRow::CallAs<static_cast<LookAtPosition>(&Transform::LookAt), void (*)(ScriptingObjectPtr, const Vector3f&, const Vector3f&)>(
        "INTERNAL_CALL_LookAt"),
    ScriptApiRow::Method<static_cast<LookAtPosition>(&Transform::LookAt)>("LookAt"),
    ScriptApiRow::Method<static_cast<LookAtTargetUp>(&Transform::LookAt)>("LookAt"),
    ScriptApiRow::Method<static_cast<LookAtTarget>(&Transform::LookAt)>("LookAt"),
};

} // namespace VelkoEngine
