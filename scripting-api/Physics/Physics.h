#pragma once

#include <cstdint>
#include <limits>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

struct InternalCallTable;
#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Math/Ray.h"
#include "scripting-api/Math/Vector.h"

// The script face of 3D physics: queries and layer rules (Physics), rigid
// bodies, colliders, character controllers and the records scripts receive.
// A member called on a null or dead component (or collider argument) raises
// the null-reference error (empty message) before anything changes; objects
// come back as their wrappers (null for none).
namespace VelkoEngine
{
struct Collider;
struct Rigidbody;

enum class ForceMode : int32_t
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    Acceleration = 5,
};

enum CollisionFlags : int32_t
{
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
    CollidedSides = 1,
    CollidedAbove = 2,
    CollidedBelow = 4,
};

struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID = 0;
    float m_Distance = 0.0f;
    Vector2 m_UV;
    ScriptingObjectPtr m_Collider = nullptr;

    Vector3 point() const { return m_Point; }
    void set_point(const Vector3& value) { m_Point = value; }
    Vector3 normal() const { return m_Normal; }
    float distance() const { return m_Distance; }
    Collider* collider() const;
    // The collider's attached body, or null.
    Rigidbody* rigidbody() const;
    // The body's transform, else the collider's, else null.
    Transform* transform() const;
};

struct ControllerColliderHit : Trellis::ScriptObject
{
    ScriptingObjectPtr m_Controller;
    ScriptingObjectPtr m_Collider;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength;
    int32_t m_Push;

    Collider* collider() const;
    Vector3 moveDirection() const { return m_MoveDirection; }
};

// A direction of length 1e-5 or less hits nothing; others are normalised.
struct Physics
{
    // Every layer but layer 2.
    static constexpr int32_t kDefaultRaycastLayers = -5;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers);
    static Trellis::ScriptArrayOf<RaycastHit>* RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                                                          int32_t layerMask = kDefaultRaycastLayers);
    static Trellis::ScriptArrayOf<RaycastHit>* RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                                          int32_t layerMask = kDefaultRaycastLayers);
    static void IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore = true);
    static void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore = true);
};

struct Rigidbody : Component
{
    Vector3 velocity();
    void set_velocity(const Vector3& value);
    void set_drag(float value);
    void set_useGravity(bool value);
    bool isKinematic();
    void set_isKinematic(bool value);
    void set_freezeRotation(bool value);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force);
    void set_centerOfMass(const Vector3& value);
    Quaternion rotation();
    void MoveRotation(const Quaternion& rotation);
};

struct Collider : Component
{
    bool enabled();
    void set_enabled(bool value);
    Rigidbody* attachedRigidbody();
    bool isTrigger();
    void set_isTrigger(bool value);
    void set_sharedMaterial(Object* value);
    Bounds bounds();
    bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance);
};

struct BoxCollider : Collider
{
    Vector3 center();
    void set_center(const Vector3& value);
    Vector3 size();
    void set_size(const Vector3& value);
};

struct SphereCollider : Collider
{
    void set_radius(float value);
};

struct CapsuleCollider : Collider
{
    void set_height(float value);
};

struct Mesh;
struct MeshCollider : Collider
{
    Mesh* sharedMesh();
    void set_sharedMesh(Mesh* value);
    void set_convex(bool value);
    // Kept for scripts that set it; the collision meshes need no smoothing.
    void set_smoothSphereCollisions(bool value);
};

struct CharacterController : Collider
{
    CollisionFlags Move(const Vector3& motion);
    bool isGrounded();
    Vector3 velocity();
    CollisionFlags collisionFlags();
};

// Makes the collision and controller-hit records of physics messages into
// their script objects from now on.
void InstallPhysicsScriptConverters();
void LinkPhysicsClasses();
} // namespace VelkoEngine

// The internal calls of Physics, Rigidbody and the colliders, one table per
// class in order of the managed class name, and their registration (before
// the script runtime starts).
const InternalCallTable* GetPhysicsInternalCallTables(int& outCount);
void RegisterPhysicsInternalCalls();
