#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/ObjectScriptingHooks.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

// What code outside the physics area asks of it, through the interface the
// physics module installs (GetPhysicsInterface), null while the module has
// not started, so every caller tests it.
// Main thread only.
class Rigidbody;
class CapsuleCollider;
class Collider;
class MeshCollider;
class Component;
class GameObject;
class Mesh;
struct CollisionRecord;
struct RaycastHit;
class Matrix4x4f;

struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

struct PhysicsRay
{
    Vector3f origin;
    Vector3f direction; // unit length
};

struct PhysicsSegment
{
    int32_t tag = 0;
    Vector3f start;
    Vector3f end;
};

struct PhysicsSegmentHit
{
    int32_t segmentIndex = 0;
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID = 0;
    // The collider's rigidbody, or the collider itself without one.
    int32_t bodyInstanceID = 0;
};

// A kit collision mesh held for a caller; released through the interface.
struct CollisionMesh;

namespace PhysicsKit
{
class HeightField;
struct HeightFieldDesc;
} // namespace PhysicsKit

class IPhysics
{
public:
    virtual void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(const Rigidbody& body, RigidbodyState& state) = 0;
    virtual Vector3f GetRigidbodyVelocity(const Rigidbody& body) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual void SetCapsuleHeight(CapsuleCollider& capsule, float height) = 0;
    virtual ScriptingObject* CreateCollisionObject(const CollisionRecord& record) = 0;
    virtual int32_t GetColliderMaterialID(const Collider& collider) = 0;
    virtual int32_t GetMeshColliderMeshID(const MeshCollider& collider) = 0;
    // Null when the mesh cannot be cooked; the caller releases it.
    virtual CollisionMesh* CreateCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, uint8_t scaleKind) = 0;
    // Cooked bytes for CreateMeshFromCookedData; emptied when cooking fails.
    virtual void CookCollisionMesh(const Mesh& mesh, bool convex, std::vector<uint8_t>& bytes) = 0;
    virtual void ReleaseCollisionMesh(CollisionMesh* mesh) = 0;
    // Null for bytes that are not a whole cooked mesh of the asked kind.
    virtual CollisionMesh* CreateMeshFromCookedData(bool convex, const void* data, uint32_t size) = 0;
    // The rigidbody of the game object, if it has one.
    virtual Rigidbody* FindRigidbody(const GameObject& gameObject) = 0;
    // A cloth's exchange with its renderer's freshly skinned vertices (the
    // three streams share one stride): the skinned pose goes in, and with
    // writeBack the cloth's vertices come out into the same buffers.
    virtual void UpdateClothFromSkinnedMesh(Component& cloth, uint8_t* positions, uint8_t* normals, uint8_t* tangents, int stride,
                                            bool writeBack)
    {
        (void)cloth, (void)positions, (void)normals, (void)tangents, (void)stride, (void)writeBack;
    }
    // Gives a kit object the interface made back to the kit.
    virtual void ReleaseKitObject(PhysicsKit::HeightField* object) = 0;
    // The terrain heightmap's height field from its descriptor as it is;
    // null (reported) when the kit refuses it. The caller owns it.
    virtual PhysicsKit::HeightField* CreateHeightField(const PhysicsKit::HeightFieldDesc& desc) = 0;
    // Deletes memory the interface handed out; null is nothing.
    virtual void FreeMemory(void* pointer) = 0;

protected:
    ~IPhysics() = default;
};

// Queries of the physics scene; they find nothing while there is no
// physics manager.
// One record at most per segment: the nearest non-trigger hit.
int IntersectPhysicsSegments(const std::vector<PhysicsSegment>& segments, std::vector<PhysicsSegmentHit>& hits, uint32_t layerMask,
                             bool staticOnly);
bool RaycastPhysicsScene(const PhysicsRay& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit);
// Appends every hit along the ray.
void RaycastAllPhysicsScene(const PhysicsRay& ray, float maxDistance, uint32_t layerMask, std::vector<RaycastHit>& hits);
// The hit collider's rigidbody's game object, else the collider's own.
GameObject* GetPhysicsHitGameObject(const RaycastHit& hit);
