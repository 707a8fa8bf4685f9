/*
 * Carries script calls on 3D physics into the engine and the answers back. A call on a component
 * turns its wrapper into the native object through PhysicsSelf and forwards to it, while the
 * scene-wide queries and ignore rules go to the physics manager. Ray queries share two steps:
 * PhysicsRayDirection refuses or normalises the direction before the cast, and PhysicsToScriptHit
 * rewrites a native hit in the script layout after it. No changing state is held here. The
 * constant tables near the end pair the functions with the names scripts use, grouped by managed
 * class, and RegisterPhysicsInternalCalls hands them to the runtime.
 */
#include "scripting-api/Physics/PhysicsBindings.h"

#include <cmath>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"

namespace
{
// The cast to T is unchecked, so T has to fit the script class whose table lists the calling
// function; BoxCollider calls ask for BoxCollider, for instance. Bindings resolve self through
// here before they call into the engine, which is why a bad wrapper raises with the component
// untouched.
template <class T> T& PhysicsSelf(ScriptingObjectPtr self)
{
    Object* object = static_cast<Object*>(ScriptingObjectGetCachedPtr(self));
    // A null wrapper and one whose component is gone both show up as a null pointer, so one test
    // covers them. The raise has to leave the function, since the next statement dereferences the
    // pointer.
    if (object == nullptr)
        RaiseNullExceptionForObject(self);
    return *static_cast<T*>(object);
}

// False for a direction too short to point anywhere; else normalised.
bool PhysicsRayDirection(const Vector3f& direction, Vector3f& unit)
{
    float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // The negated comparison also refuses a NaN length, because NaN > 1e-5 is false. On this path
    // unit is not written, so callers have to test the result before they use it.
    if (!(length > 1e-5f))
        return false;
    // A direction of (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). Callers pass maxDistance on
    // unscaled, so it measures distance along the ray whatever the length of the script's vector.
    unit = Vector3f(direction.x / length, direction.y / length, direction.z / length);
    return true;
}

// Shared by the single, collect-all and per-collider raycasts. It writes every member of the
// script record, so the target needs no clearing beforehand.
void PhysicsToScriptHit(const RaycastHit& native, PhysicsBindings::ScriptRaycastHit& hit)
{
    hit.m_Point = native.m_Point;
    hit.m_Normal = native.m_Normal;
    hit.m_FaceID = native.m_FaceID;
    hit.m_Distance = native.m_Distance;
    hit.m_UV[0] = native.m_UV[0];
    hit.m_UV[1] = native.m_UV[1];
    // The other members are plain values and are copied, but a script can't hold a native
    // collider, so its wrapper is stored instead.
    hit.m_Collider = ScriptingWrapperFor(native.m_Collider);
}
} // namespace

namespace PhysicsBindings
{
bool INTERNAL_CALL_Internal_Raycast(const Vector3f& origin, const Vector3f& direction, ScriptRaycastHit& hit, float maxDistance,
                                    int32_t layerMask)
{
    // Cleared before any early return, so a miss, a missing manager or a refused direction leaves
    // no collider from an earlier query in the caller's record. The other members keep their old
    // values then and mean nothing unless the call returned true.
    hit.m_Collider = nullptr;
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || !PhysicsRayDirection(direction, unit))
        return false;
    RaycastHit native;
    // The mask is reinterpreted bit for bit. The script default of -5 becomes 0xFFFFFFFB, in which
    // every bit but bit 2 is set.
    if (!manager->Raycast(origin, unit, maxDistance, uint32_t(layerMask), &native))
        return false;
    PhysicsToScriptHit(native, hit);
    return true;
}

bool INTERNAL_CALL_Internal_RaycastTest(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The order of the tests matters: the manager is checked before it is used, and unit is filled
    // by PhysicsRayDirection before RaycastTest reads it. Short-circuiting stops at the first
    // failure and yields false.
    return manager != nullptr && PhysicsRayDirection(direction, unit) &&
           manager->RaycastTest(origin, unit, maxDistance, uint32_t(layerMask));
}

ScriptingArrayPtr INTERNAL_CALL_RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask)
{
    // Looked up ahead of the checks because the empty result needs the element class as well: with
    // no manager or a refused direction, the script gets a zero-length array, which it can loop
    // over without a null test.
    ScriptingClassPtr hitClass = FindScriptingClass(kEngineImageName, "VelkoEngine", "RaycastHit");
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || !PhysicsRayDirection(direction, unit))
        return ScriptingArrayNew(hitClass, sizeof(ScriptRaycastHit), 0);
    const std::vector<RaycastHit>& hits = manager->RaycastAll(origin, unit, maxDistance, uint32_t(layerMask));
    // The element size given here and in the loop below is that of ScriptRaycastHit, so the struct
    // must stay field for field the same as the managed RaycastHit, or the elements would be
    // written at wrong offsets.
    ScriptingArrayPtr array = ScriptingArrayNew(hitClass, sizeof(ScriptRaycastHit), intptr_t(hits.size()));
    for (size_t i = 0; i < hits.size(); ++i)
        PhysicsToScriptHit(hits[i], *static_cast<ScriptRaycastHit*>(ScriptingArrayElementAddress(array, int(i), sizeof(ScriptRaycastHit))));
    return array;
}

void IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, bool ignore)
{
    // Both wrappers are resolved before the manager is looked at. A dead second collider therefore
    // raises before any pair rule changes, and it raises even when there is no manager.
    Collider& a = PhysicsSelf<Collider>(collider1);
    Collider& b = PhysicsSelf<Collider>(collider2);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreCollision(a, b, ignore);
}

// Layers are numbers rather than wrappers, so nothing here can raise the null-reference error.
// They are forwarded without a range check, and without a manager the call does nothing.
void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreLayerCollision(layer1, layer2, ignore);
}

// Vector and quaternion getters answer through a reference parameter instead of a return value. If
// the wrapper is bad the raise comes before the assignment, so value keeps what it held.
void Rigidbody_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f& value)
{
    value = PhysicsSelf<Rigidbody>(self).GetVelocity();
}

void Rigidbody_INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector3f& value)
{
    PhysicsSelf<Rigidbody>(self).SetVelocity(value);
}

void Rigidbody_set_drag(ScriptingObjectPtr self, float value)
{
    PhysicsSelf<Rigidbody>(self).SetDrag(value);
}

void Rigidbody_set_useGravity(ScriptingObjectPtr self, bool value)
{
    PhysicsSelf<Rigidbody>(self).SetUseGravity(value);
}

bool Rigidbody_get_isKinematic(ScriptingObjectPtr self)
{
    return PhysicsSelf<Rigidbody>(self).GetIsKinematic();
}

void Rigidbody_set_isKinematic(ScriptingObjectPtr self, bool value)
{
    PhysicsSelf<Rigidbody>(self).SetIsKinematic(value);
}

void Rigidbody_set_freezeRotation(ScriptingObjectPtr self, bool value)
{
    PhysicsSelf<Rigidbody>(self).SetFreezeRotation(value);
}

// mode arrives as the bare number of the script's ForceMode, whose values are 0, 1, 2 and 5 with a
// gap between, and is forwarded unchanged. Renumbering that enum would change what the engine
// receives.
void Rigidbody_INTERNAL_CALL_AddForce(ScriptingObjectPtr self, const Vector3f& force, int32_t mode)
{
    PhysicsSelf<Rigidbody>(self).AddForce(force, mode);
}

void Rigidbody_INTERNAL_set_centerOfMass(ScriptingObjectPtr self, const Vector3f& value)
{
    PhysicsSelf<Rigidbody>(self).SetCenterOfMass(value);
}

void Rigidbody_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf& value)
{
    value = PhysicsSelf<Rigidbody>(self).GetRotation();
}

void Rigidbody_INTERNAL_CALL_MoveRotation(ScriptingObjectPtr self, const Quaternionf& value)
{
    PhysicsSelf<Rigidbody>(self).MoveRotation(value);
}

bool Collider_get_enabled(ScriptingObjectPtr self)
{
    return PhysicsSelf<Collider>(self).GetEnabled();
}

void Collider_set_enabled(ScriptingObjectPtr self, bool value)
{
    PhysicsSelf<Collider>(self).SetEnabled(value);
}

ScriptingObjectPtr Collider_get_attachedRigidbody(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(PhysicsSelf<Collider>(self).GetRigidbody());
}

bool Collider_get_isTrigger(ScriptingObjectPtr self)
{
    return PhysicsSelf<Collider>(self).GetIsTrigger();
}

void Collider_set_isTrigger(ScriptingObjectPtr self, bool value)
{
    PhysicsSelf<Collider>(self).SetIsTrigger(value);
}

void Collider_set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Collider& collider = PhysicsSelf<Collider>(self);
    Object* object = Object::IDToPointer(ScriptingObjectGetInstanceID(material));
    // The class check is what makes the downcast valid, since an instance ID can belong to any
    // kind of object. An ID that finds nothing, or finds something other than a PhysicMaterial,
    // sets a null material and raises no error.
    collider.SetMaterial(object != nullptr && object->GetClassID() == ClassID::PhysicMaterial ? static_cast<PhysicMaterial*>(object)
                                                                                              : nullptr);
}

void Collider_INTERNAL_get_bounds(ScriptingObjectPtr self, ScriptBounds& value)
{
    // GetBounds fills both halves of the script struct in place, centre first and extents second;
    // swapping the arguments would still compile, as both are Vector3f.
    PhysicsSelf<Collider>(self).GetBounds(value.center, value.extents);
}

bool Collider_INTERNAL_CALL_Internal_Raycast(ScriptingObjectPtr self, const ScriptRay& ray, ScriptRaycastHit& hit, float maxDistance)
{
    hit.m_Collider = nullptr;
    Collider& collider = PhysicsSelf<Collider>(self);
    Vector3f unit;
    if (!PhysicsRayDirection(ray.direction, unit))
        return false;
    RaycastHit native;
    if (!collider.Raycast(ray.origin, unit, maxDistance, native))
        return false;
    PhysicsToScriptHit(native, hit);
    // Replaces the wrapper PhysicsToScriptHit has just stored with the one the script called on,
    // so the hit names exactly the caller's object. It has to come after the conversion, which
    // would overwrite it.
    hit.m_Collider = self;
    return true;
}

void BoxCollider_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f& value)
{
    value = PhysicsSelf<BoxCollider>(self).GetCenter();
}

void BoxCollider_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f& value)
{
    PhysicsSelf<BoxCollider>(self).SetCenter(value);
}

void BoxCollider_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f& value)
{
    value = PhysicsSelf<BoxCollider>(self).GetSize();
}

void BoxCollider_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f& value)
{
    PhysicsSelf<BoxCollider>(self).SetSize(value);
}

void SphereCollider_set_radius(ScriptingObjectPtr self, float value)
{
    PhysicsSelf<SphereCollider>(self).SetRadius(value);
}

void CapsuleCollider_set_height(ScriptingObjectPtr self, float value)
{
    PhysicsSelf<CapsuleCollider>(self).SetHeight(value);
}

ScriptingObjectPtr MeshCollider_get_sharedMesh(ScriptingObjectPtr self)
{
    Mesh* mesh = PhysicsSelf<MeshCollider>(self).GetSharedMesh();
    return ScriptingWrapperFor(mesh);
}

void MeshCollider_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    MeshCollider& collider = PhysicsSelf<MeshCollider>(self);
    // The mesh is handed over as a reference by instance ID, not as a resolved pointer, so no
    // lookup or class check happens here. The collider is resolved first, so a dead one raises
    // before the mesh argument is read.
    collider.SetSharedMesh(PPtr<Mesh>::FromInstanceID(ScriptingObjectGetInstanceID(mesh)));
}

void MeshCollider_set_convex(ScriptingObjectPtr self, bool value)
{
    PhysicsSelf<MeshCollider>(self).SetConvex(value);
}

// The result is a bit set that scripts read as CollisionFlags: 1 for sides, 2 for above, 4 for
// below. A value of 5 means the move touched at the sides and below.
int32_t CharacterController_INTERNAL_CALL_Move(ScriptingObjectPtr self, const Vector3f& motion)
{
    return PhysicsSelf<CharacterController>(self).Move(motion);
}

bool CharacterController_get_isGrounded(ScriptingObjectPtr self)
{
    return PhysicsSelf<CharacterController>(self).IsGrounded();
}

void CharacterController_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f& value)
{
    value = PhysicsSelf<CharacterController>(self).GetVelocity();
}

int32_t CharacterController_get_collisionFlags(ScriptingObjectPtr self)
{
    return PhysicsSelf<CharacterController>(self).GetCollisionFlags();
}
} // namespace PhysicsBindings

namespace
{
using namespace PhysicsBindings;

// The strings have to equal the names the script side calls, and they carry no class prefix. A
// name needs to be unique only within its table: INTERNAL_CALL_Internal_Raycast appears here and
// again for Collider, with different parameters.
const InternalCallEntry kPhysicsCalls[] = {
    InternalCall<&INTERNAL_CALL_Internal_Raycast>("INTERNAL_CALL_Internal_Raycast"),
    InternalCall<&INTERNAL_CALL_Internal_RaycastTest>("INTERNAL_CALL_Internal_RaycastTest"),
    InternalCall<&INTERNAL_CALL_RaycastAll>("INTERNAL_CALL_RaycastAll"),
    InternalCall<&PhysicsBindings::IgnoreCollision>("IgnoreCollision"),
    InternalCall<&PhysicsBindings::IgnoreLayerCollision>("IgnoreLayerCollision"),
};
const InternalCallEntry kRigidbodyCalls[] = {
    InternalCall<&Rigidbody_INTERNAL_get_velocity>("INTERNAL_get_velocity"),
    InternalCall<&Rigidbody_INTERNAL_set_velocity>("INTERNAL_set_velocity"),
    InternalCall<&Rigidbody_set_drag>("set_drag"),
    InternalCall<&Rigidbody_set_useGravity>("set_useGravity"),
    InternalCall<&Rigidbody_get_isKinematic>("get_isKinematic"),
    InternalCall<&Rigidbody_set_isKinematic>("set_isKinematic"),
    InternalCall<&Rigidbody_set_freezeRotation>("set_freezeRotation"),
    InternalCall<&Rigidbody_INTERNAL_CALL_AddForce>("INTERNAL_CALL_AddForce"),
    InternalCall<&Rigidbody_INTERNAL_set_centerOfMass>("INTERNAL_set_centerOfMass"),
    InternalCall<&Rigidbody_INTERNAL_get_rotation>("INTERNAL_get_rotation"),
    InternalCall<&Rigidbody_INTERNAL_CALL_MoveRotation>("INTERNAL_CALL_MoveRotation"),
};
const InternalCallEntry kColliderCalls[] = {
    InternalCall<&Collider_get_enabled>("get_enabled"),
    InternalCall<&Collider_set_enabled>("set_enabled"),
    InternalCall<&Collider_get_attachedRigidbody>("get_attachedRigidbody"),
    InternalCall<&Collider_get_isTrigger>("get_isTrigger"),
    InternalCall<&Collider_set_isTrigger>("set_isTrigger"),
    InternalCall<&Collider_set_sharedMaterial>("set_sharedMaterial"),
    InternalCall<&Collider_INTERNAL_get_bounds>("INTERNAL_get_bounds"),
    InternalCall<&Collider_INTERNAL_CALL_Internal_Raycast>("INTERNAL_CALL_Internal_Raycast"),
};
const InternalCallEntry kBoxColliderCalls[] = {
    InternalCall<&BoxCollider_INTERNAL_get_center>("INTERNAL_get_center"),
    InternalCall<&BoxCollider_INTERNAL_set_center>("INTERNAL_set_center"),
    InternalCall<&BoxCollider_INTERNAL_get_size>("INTERNAL_get_size"),
    InternalCall<&BoxCollider_INTERNAL_set_size>("INTERNAL_set_size"),
};
const InternalCallEntry kSphereColliderCalls[] = {
    InternalCall<&SphereCollider_set_radius>("set_radius"),
};
const InternalCallEntry kCapsuleColliderCalls[] = {
    InternalCall<&CapsuleCollider_set_height>("set_height"),
};
const InternalCallEntry kMeshColliderCalls[] = {
    InternalCall<&MeshCollider_get_sharedMesh>("get_sharedMesh"),
    InternalCall<&MeshCollider_set_sharedMesh>("set_sharedMesh"),
    InternalCall<&MeshCollider_set_convex>("set_convex"),
};
const InternalCallEntry kCharacterControllerCalls[] = {
    InternalCall<&CharacterController_INTERNAL_CALL_Move>("INTERNAL_CALL_Move"),
    InternalCall<&CharacterController_get_isGrounded>("get_isGrounded"),
    InternalCall<&CharacterController_INTERNAL_get_velocity>("INTERNAL_get_velocity"),
    InternalCall<&CharacterController_get_collisionFlags>("get_collisionFlags"),
};

// Joins each list to the full managed class name it serves. A call added to one of the lists above
// is picked up from here, but a new class needs its own line.
const InternalCallTable kPhysicsTables[] = {
    MakeInternalCallTable("VelkoEngine.Physics", kPhysicsCalls),
    MakeInternalCallTable("VelkoEngine.Rigidbody", kRigidbodyCalls),
    MakeInternalCallTable("VelkoEngine.Collider", kColliderCalls),
    MakeInternalCallTable("VelkoEngine.BoxCollider", kBoxColliderCalls),
    MakeInternalCallTable("VelkoEngine.SphereCollider", kSphereColliderCalls),
    MakeInternalCallTable("VelkoEngine.CapsuleCollider", kCapsuleColliderCalls),
    MakeInternalCallTable("VelkoEngine.MeshCollider", kMeshColliderCalls),
    MakeInternalCallTable("VelkoEngine.CharacterController", kCharacterControllerCalls),
};
} // namespace

// The returned pointer refers to a constant array that lives as long as the program, so callers
// must not free it. outCount is taken from the array itself, 8 as it stands, and follows when a
// table is added.
const InternalCallTable* GetPhysicsInternalCallTables(int& outCount)
{
    outCount = CountOf(kPhysicsTables);
    return kPhysicsTables;
}

void RegisterPhysicsInternalCalls()
{
    RegisterInternalCallTables(kPhysicsTables, CountOf(kPhysicsTables));
}
