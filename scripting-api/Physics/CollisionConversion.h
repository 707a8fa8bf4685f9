#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Physics/Collision.h"

class Object;

// The conversion of the physics glue's contact report to the script's
// collision record (the engine's side: C++ scripts include Collision.h).
namespace VelkoEngine
{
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
