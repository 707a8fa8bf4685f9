#pragma once

#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine side of the script classes of 3D physics, one function per
// internal call, named as the script calls it. `self` and collider arguments
// are script wrappers: a null one, or one whose component is gone, raises
// the runtime's null-reference error (empty message) before anything
// changes. Objects come back as their wrappers (null for none).
namespace PhysicsBindings
{
// The script RaycastHit, field for field.
struct ScriptRaycastHit
{
    Vector3f m_Point;
    Vector3f m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    float m_UV[2];
    ScriptingObjectPtr m_Collider;
};

struct ScriptRay
{
    Vector3f origin;
    Vector3f direction;
};

struct ScriptBounds
{
    Vector3f center;
    Vector3f extents;
};

// A direction of length 1e-5 or less hits nothing; others are normalised.
bool INTERNAL_CALL_Internal_Raycast(const Vector3f& origin, const Vector3f& direction, ScriptRaycastHit& hit, float maxDistance,
                                    int32_t layerMask);
bool INTERNAL_CALL_Internal_RaycastTest(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask);
// A new array of RaycastHit, empty for a too-short direction.
ScriptingArrayPtr INTERNAL_CALL_RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask);
void IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, bool ignore);
void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore);

void Rigidbody_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f& value);
void Rigidbody_INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector3f& value);
void Rigidbody_set_drag(ScriptingObjectPtr self, float value);
void Rigidbody_set_useGravity(ScriptingObjectPtr self, bool value);
bool Rigidbody_get_isKinematic(ScriptingObjectPtr self);
void Rigidbody_set_isKinematic(ScriptingObjectPtr self, bool value);
void Rigidbody_set_freezeRotation(ScriptingObjectPtr self, bool value);
void Rigidbody_INTERNAL_CALL_AddForce(ScriptingObjectPtr self, const Vector3f& force, int32_t mode);
void Rigidbody_INTERNAL_set_centerOfMass(ScriptingObjectPtr self, const Vector3f& value);
void Rigidbody_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf& value);
void Rigidbody_INTERNAL_CALL_MoveRotation(ScriptingObjectPtr self, const Quaternionf& value);

bool Collider_get_enabled(ScriptingObjectPtr self);
void Collider_set_enabled(ScriptingObjectPtr self, bool value);
ScriptingObjectPtr Collider_get_attachedRigidbody(ScriptingObjectPtr self);
bool Collider_get_isTrigger(ScriptingObjectPtr self);
void Collider_set_isTrigger(ScriptingObjectPtr self, bool value);
void Collider_set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material);
void Collider_INTERNAL_get_bounds(ScriptingObjectPtr self, ScriptBounds& value);
bool Collider_INTERNAL_CALL_Internal_Raycast(ScriptingObjectPtr self, const ScriptRay& ray, ScriptRaycastHit& hit, float maxDistance);

void BoxCollider_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f& value);
void BoxCollider_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f& value);
void BoxCollider_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f& value);
void BoxCollider_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f& value);
void SphereCollider_set_radius(ScriptingObjectPtr self, float value);
void CapsuleCollider_set_height(ScriptingObjectPtr self, float value);
ScriptingObjectPtr MeshCollider_get_sharedMesh(ScriptingObjectPtr self);
void MeshCollider_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh);
void MeshCollider_set_convex(ScriptingObjectPtr self, bool value);

int32_t CharacterController_INTERNAL_CALL_Move(ScriptingObjectPtr self, const Vector3f& motion);
bool CharacterController_get_isGrounded(ScriptingObjectPtr self);
void CharacterController_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f& value);
int32_t CharacterController_get_collisionFlags(ScriptingObjectPtr self);
} // namespace PhysicsBindings

const InternalCallTable* GetPhysicsInternalCallTables(int& outCount);
void RegisterPhysicsInternalCalls();
