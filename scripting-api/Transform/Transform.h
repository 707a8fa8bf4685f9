#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Math/Vector.h"

struct InternalCallTable;

// The script face of the engine's transform hierarchy. Values are read and
// written straight on the engine's transform; the direction vectors, the
// Euler-angle forms, Translate, Rotate and the child enumerator are computed
// here. Members called on a null or dead transform raise the null-reference
// error (empty message) before anything changes. The internal calls of the
// script class (INTERNAL_get_position, ...) are generated from these members.
namespace VelkoEngine
{
// The space Translate and Rotate work in.
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};

struct Transform : Component
{
    // Steps through the children of `outer` by index. The count is read at
    // every step, so children added or removed meanwhile shift what later
    // steps see.
    struct Enumerator : Trellis::ScriptObject
    {
        Transform* outer;
        // -1 before the first step.
        int32_t currentIndex;

        // The null-reference error when `outer` is null.
        bool MoveNext();
        // "Transform child out of bounds" before the first step and after the last.
        Transform* Current();
    };

    Vector3 position();
    void set_position(const Vector3& value);
    Vector3 localPosition();
    void set_localPosition(const Vector3& value);
    // Degrees: the angles of `rotation`, normalised, not necessarily the
    // values written.
    Vector3 eulerAngles();
    void set_eulerAngles(const Vector3& value);
    Vector3 localEulerAngles();
    void set_localEulerAngles(const Vector3& value);
    Quaternion rotation();
    void set_rotation(const Quaternion& value);
    Quaternion localRotation();
    void set_localRotation(const Quaternion& value);
    Vector3 localScale();
    void set_localScale(const Vector3& value);
    Vector3 lossyScale();

    // The world directions of the local x, y and z axes.
    Vector3 right();
    Vector3 up();
    Vector3 forward();

    // Null for a root.
    Ref<Transform> parent();
    // Keeps the world pose; null detaches. Warns first when this transform
    // is a RectTransform.
    void set_parent(Transform* value);
    Transform* parentInternal();
    void set_parentInternal(Transform* value);

    Matrix4x4 worldToLocalMatrix();
    Matrix4x4 localToWorldMatrix();

    // Moves by the translation; in Self space it is a local direction.
    void Translate(const Vector3& translation, Space relativeTo);
    void Translate(float x, float y, float z);
    void Translate(float x, float y, float z, Space relativeTo);

    Vector3 TransformDirection(const Vector3& direction);
    Vector3 InverseTransformDirection(const Vector3& direction);
    Vector3 TransformPoint(const Vector3& position);
    Vector3 TransformPoint(float x, float y, float z);
    Vector3 InverseTransformPoint(const Vector3& position);

    // Degrees, applied z, then x, then y; about the local axes in Self space,
    // about the world axes in World space.
    void Rotate(const Vector3& eulerAngles, Space relativeTo);
    void Rotate(float xAngle, float yAngle, float zAngle);
    void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo);
    // The angle in radians.
    void RotateAroundLocal(const Vector3& axis, float angle);

    void LookAt(const Vector3& worldPosition, const Vector3& worldUp);
    // Nothing when the target is null or dead.
    void LookAt(Transform* target, const Vector3& worldUp);
    void LookAt(Transform* target);

    Transform* root();
    // A path of names below this transform ("a/b"); null when nothing matches.
    Transform* Find(Trellis::ScriptString* name);
    Transform* FindChild(Trellis::ScriptString* name);
    int32_t childCount();
    // "Transform child out of bounds" outside 0 to childCount - 1.
    Transform* GetChild(int32_t index);
    bool hasChanged();
    void set_hasChanged(bool value);
    Enumerator* GetEnumerator();
};

// The internal calls of VelkoEngine.Transform, in the engine's layouts.
InternalCallTable GetTransformInternalCalls();
// Links these classes' registrations into the program; before the runtime starts.
void LinkTransformClasses();
} // namespace VelkoEngine
