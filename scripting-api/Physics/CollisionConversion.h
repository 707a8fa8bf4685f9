#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Vector.h"

class Object;

// The script-side record of a physics contact and its conversion from the
// physics glue's contact report.
namespace VelkoEngine
{
struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;
};

struct Collision : Trellis::ScriptObject
{
    Vector3 m_RelativeVelocity;
    ScriptingObjectPtr m_Rigidbody;
    ScriptingObjectPtr m_Collider;
    Trellis::ScriptArrayOf<ContactPoint>* m_Contacts;
};

// What the physics glue reports for one touching pair.
struct CollisionReport
{
    struct Contact
    {
        // Of the contact's first and second collider; 0 for a missing one.
        int32_t colliderInstanceIDs[2] = {0, 0};
        Vector3 point{};
        Vector3 normal{};
    };
    bool flipped = false;
    ::Object* rigidbodies[2] = {nullptr, nullptr};
    ::Object* colliders[2] = {nullptr, nullptr};
    Vector3 relativeVelocity{};
    std::vector<Contact> contacts;
};

// The script wrapper of an engine object (null for null). The script object
// services install it; without it objects convert to null.
typedef ScriptingObjectPtr (*ObjectWrapperFunction)(::Object* object);
void SetObjectWrapperFunction(ObjectWrapperFunction function);

// Not flipped: the second body and collider, the negated velocity, contact
// IDs (first, second) and normals as reported. Flipped: the first body and
// collider, the velocity as stored, the IDs swapped and normals negated.
Collision* ConvertCollisionToScript(const CollisionReport& report);

void LinkCollisionClasses();
} // namespace VelkoEngine
