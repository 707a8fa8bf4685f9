#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Vector.h"

// The script-side record of a physics contact.
namespace VelkoEngine
{
struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;
};

struct Rigidbody;
struct Collider;
struct Transform;

struct Collision : Trellis::ScriptObject
{
    Vector3 m_RelativeVelocity;
    ScriptingObjectPtr m_Rigidbody;
    ScriptingObjectPtr m_Collider;
    Trellis::ScriptArrayOf<ContactPoint>* m_Contacts;

    // Null for a collider without body.
    Rigidbody* rigidbody() const;
    Collider* collider() const;
    // The body's transform while it lives, else the collider's (a null
    // collider raises the null-reference error).
    Transform* transform() const;
};
} // namespace VelkoEngine
