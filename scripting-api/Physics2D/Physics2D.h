#pragma once

#include <cstdint>
#include <limits>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Vector.h"

struct ContactRecord2D;

// The script face of 2D physics: the point query, the colliders' shape
// setters and the records collision messages carry. Members called on a
// null or dead collider raise the null-reference error before anything
// changes; their internal calls are generated from these members.
namespace VelkoEngine
{
struct PhysicsMaterial2D : Object
{
};

struct Rigidbody2D : Component
{
};

struct Collider2D : Behaviour
{
    void set_offset(const Vector2& value);
    // Fixtures keep their friction and bounciness until they are next built.
    void set_sharedMaterial(PhysicsMaterial2D* value);
};

struct BoxCollider2D : Collider2D
{
    void set_size(const Vector2& value);
};

struct CircleCollider2D : Collider2D
{
};

struct EdgeCollider2D : Collider2D
{
    // Fewer than 2 points (null counts as none) is an error and changes nothing.
    void set_points(Trellis::ScriptArrayOf<Vector2>* value);
};

struct PolygonCollider2D : Collider2D
{
    // One path of the points; an empty array gives one empty path.
    void set_points(Trellis::ScriptArrayOf<Vector2>* value);
};

// One point of a 2D contact, seen from the receiving collider.
struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    // The other collider and the receiving one.
    ScriptingObjectPtr m_Collider;
    ScriptingObjectPtr m_OtherCollider;

    Vector2 point() const { return m_Point; }
    Vector2 normal() const { return m_Normal; }
    Collider2D* collider() const { return static_cast<Collider2D*>(m_Collider); }
    Collider2D* otherCollider() const { return static_cast<Collider2D*>(m_OtherCollider); }
};

// The argument of the 2D collision messages: the other side of the pair.
struct Collision2D : Trellis::ScriptObject
{
    ScriptingObjectPtr m_Rigidbody;
    ScriptingObjectPtr m_Collider;
    Trellis::ScriptArrayOf<ContactPoint2D>* m_Contacts;
    Vector2 m_RelativeVelocity;
    bool m_Enabled;

    Rigidbody2D* rigidbody() const { return static_cast<Rigidbody2D*>(m_Rigidbody); }
    Collider2D* collider() const { return static_cast<Collider2D*>(m_Collider); }
    Trellis::ScriptArrayOf<ContactPoint2D>* contacts() const { return m_Contacts; }
    Vector2 relativeVelocity() const { return m_RelativeVelocity; }
    bool enabled() const { return m_Enabled; }
};

struct Physics2D
{
    // Every layer but layer 2.
    static constexpr int32_t kDefaultRaycastLayers = -5;

    // Bodies last switched off by disabling; an empty list once the class's
    // static constructor ran, null before.
    static Trellis::ScriptListOf<Rigidbody2D*>* m_LastDisabledRigidbody2D;
    // The static constructor: makes the empty list once.
    static void StaticConstructor();

    // The collider containing the point, at any depth; null for none.
    static Collider2D* OverlapPoint(const Vector2& point, int32_t layerMask = kDefaultRaycastLayers);
    // Depths bound the colliders' transform z.
    static Collider2D* INTERNAL_CALL_OverlapPoint(const Vector2& point, int32_t layerMask, float minDepth, float maxDepth);
};

// A new Collision2D for the side of the record being delivered to.
Collision2D* CreateCollision2D(const ContactRecord2D& record);

// Registers the classes' internal calls.
void RegisterPhysics2DInternalCalls();
// Collision messages carry Collision2D objects from now on (null: the
// contact record again).
void InstallPhysics2DScriptConverters(bool install);
void LinkPhysics2DClasses();
} // namespace VelkoEngine
