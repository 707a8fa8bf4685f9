#include "scripting-api/Physics/Physics.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/Physics/CollisionConversion.h"
#include "scripting-api/Physics/PhysicsBindings.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Detail::FloatsFromScript;
using PhysicsBindings::ScriptRaycastHit;

static_assert(sizeof(RaycastHit) == sizeof(ScriptRaycastHit), "the script hit and the engine's share one layout");

ScriptRaycastHit& AsScriptHit(RaycastHit& hit)
{
    return *reinterpret_cast<ScriptRaycastHit*>(&hit);
}

bool IsLive(ScriptingObjectPtr object)
{
    return object != nullptr && ScriptingObjectGetCachedPtr(object) != nullptr;
}

ScriptingObject* ConvertCollisionRecord(const CollisionRecord& record)
{
    CollisionReport report;
    report.flipped = record.receivingSide == 1;
    report.rigidbodies[0] = record.rigidbodies[0];
    report.rigidbodies[1] = record.rigidbodies[1];
    report.colliders[0] = record.colliders[0];
    report.colliders[1] = record.colliders[1];
    report.relativeVelocity = AsNative<Vector3>(record.relativeVelocity);
    for (const ContactPointNode& node : record.contacts)
    {
        CollisionReport::Contact contact;
        for (int i = 0; i < 2; ++i)
            contact.colliderInstanceIDs[i] = node.colliders[i] != nullptr ? node.colliders[i]->GetInstanceID() : 0;
        contact.point = AsNative<Vector3>(node.point);
        contact.normal = AsNative<Vector3>(node.normal);
        report.contacts.push_back(contact);
    }
    return ConvertCollisionToScript(report);
}

ScriptingObject* ConvertControllerHit(const ControllerHitRecord& record)
{
    ControllerColliderHit* hit = Trellis::New<ControllerColliderHit>();
    hit->m_Controller = ScriptingWrapperFor(record.controller);
    hit->m_Collider = ScriptingWrapperFor(record.other);
    hit->m_Point = AsNative<Vector3>(record.point);
    hit->m_Normal = AsNative<Vector3>(record.normal);
    hit->m_MoveDirection = AsNative<Vector3>(record.moveDirection);
    hit->m_MoveLength = record.moveLength;
    hit->m_Push = 0;
    return hit;
}

const Trellis::ClassRegistrationOf<RaycastHit>
    s_RaycastHit(kEngineImageName, "VelkoEngine", "RaycastHit",
                 [](auto& c)
                 {
                     c.Field("m_Point", &RaycastHit::m_Point, Trellis::kFieldAttrPrivate);
                     c.Field("m_Normal", &RaycastHit::m_Normal, Trellis::kFieldAttrPrivate);
                     c.Field("m_FaceID", &RaycastHit::m_FaceID, Trellis::kFieldAttrPrivate);
                     c.Field("m_Distance", &RaycastHit::m_Distance, Trellis::kFieldAttrPrivate);
                     c.Field("m_UV", &RaycastHit::m_UV, Trellis::kFieldAttrPrivate);
                     c.AddField("m_Collider", Trellis::GetSystemObjectClass()->GetType(),
                                Trellis::Detail::MemberOffset<RaycastHit>(&RaycastHit::m_Collider), Trellis::kFieldAttrPrivate);
                 });

const Trellis::ClassRegistrationOf<ControllerColliderHit> s_ControllerColliderHit(
    kEngineImageName, "VelkoEngine", "ControllerColliderHit",
    [](auto& c)
    {
        c.AddField("m_Controller", Trellis::GetSystemObjectClass()->GetType(),
                   Trellis::Detail::MemberOffset<ControllerColliderHit>(&ControllerColliderHit::m_Controller), Trellis::kFieldAttrPrivate);
        c.AddField("m_Collider", Trellis::GetSystemObjectClass()->GetType(),
                   Trellis::Detail::MemberOffset<ControllerColliderHit>(&ControllerColliderHit::m_Collider), Trellis::kFieldAttrPrivate);
        c.Field("m_Point", &ControllerColliderHit::m_Point, Trellis::kFieldAttrPrivate);
        c.Field("m_Normal", &ControllerColliderHit::m_Normal, Trellis::kFieldAttrPrivate);
        c.Field("m_MoveDirection", &ControllerColliderHit::m_MoveDirection, Trellis::kFieldAttrPrivate);
        c.Field("m_MoveLength", &ControllerColliderHit::m_MoveLength, Trellis::kFieldAttrPrivate);
        c.Field("m_Push", &ControllerColliderHit::m_Push, Trellis::kFieldAttrPrivate);
    });

const Trellis::ClassRegistrationOf<Physics> s_Physics(kEngineImageName, "VelkoEngine", "Physics", [](auto& c) { c.Sealed(); });
const Trellis::ClassRegistrationOf<Rigidbody> s_Rigidbody(kEngineImageName, "VelkoEngine", "Rigidbody",
                                                          [](auto& c) { c.template Parent<Component>(); });
const Trellis::ClassRegistrationOf<Collider> s_Collider(kEngineImageName, "VelkoEngine", "Collider",
                                                        [](auto& c) { c.template Parent<Component>(); });
const Trellis::ClassRegistrationOf<BoxCollider> s_BoxCollider(kEngineImageName, "VelkoEngine", "BoxCollider",
                                                              [](auto& c) { c.template Parent<Collider>(); });
const Trellis::ClassRegistrationOf<SphereCollider> s_SphereCollider(kEngineImageName, "VelkoEngine", "SphereCollider",
                                                                    [](auto& c) { c.template Parent<Collider>(); });
const Trellis::ClassRegistrationOf<CapsuleCollider> s_CapsuleCollider(kEngineImageName, "VelkoEngine", "CapsuleCollider",
                                                                      [](auto& c) { c.template Parent<Collider>(); });
const Trellis::ClassRegistrationOf<MeshCollider> s_MeshCollider(kEngineImageName, "VelkoEngine", "MeshCollider", [](auto& c) {
    c.template Parent<Collider>();
    c.template Method<&MeshCollider::set_smoothSphereCollisions>("set_smoothSphereCollisions");
});
const Trellis::ClassRegistrationOf<CharacterController> s_CharacterController(kEngineImageName, "VelkoEngine", "CharacterController",
                                                                              [](auto& c) { c.template Parent<Collider>(); });
} // namespace

Collider* RaycastHit::collider() const
{
    return static_cast<Collider*>(m_Collider);
}

Rigidbody* RaycastHit::rigidbody() const
{
    return IsLive(m_Collider) ? collider()->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const
{
    Rigidbody* body = rigidbody();
    if (IsLive(body))
        return body->get_transform();
    return IsLive(m_Collider) ? collider()->get_transform() : nullptr;
}

Collider* ControllerColliderHit::collider() const
{
    return static_cast<Collider*>(m_Collider);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask)
{
    return PhysicsBindings::INTERNAL_CALL_Internal_RaycastTest(FloatsFromScript<Vector3f>(origin), FloatsFromScript<Vector3f>(direction), maxDistance,
                                                               layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
{
    return PhysicsBindings::INTERNAL_CALL_Internal_Raycast(FloatsFromScript<Vector3f>(origin), FloatsFromScript<Vector3f>(direction), AsScriptHit(hitInfo),
                                                           maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int32_t layerMask)
{
    return Raycast(ray.m_Origin, ray.m_Direction, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
{
    return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask);
}

Trellis::ScriptArrayOf<RaycastHit>* Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                        int32_t layerMask)
{
    return static_cast<Trellis::ScriptArrayOf<RaycastHit>*>(
        PhysicsBindings::INTERNAL_CALL_RaycastAll(FloatsFromScript<Vector3f>(origin), FloatsFromScript<Vector3f>(direction), maxDistance, layerMask));
}

Trellis::ScriptArrayOf<RaycastHit>* Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask)
{
    return RaycastAll(ray.m_Origin, ray.m_Direction, maxDistance, layerMask);
}

void Physics::IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore)
{
    PhysicsBindings::IgnoreCollision(collider1, collider2, ignore);
}

void Physics::IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    PhysicsBindings::IgnoreLayerCollision(layer1, layer2, ignore);
}

Vector3 Rigidbody::velocity()
{
    Vector3f value;
    PhysicsBindings::Rigidbody_INTERNAL_get_velocity(this, value);
    return AsNative<Vector3>(value);
}

void Rigidbody::set_velocity(const Vector3& value)
{
    PhysicsBindings::Rigidbody_INTERNAL_set_velocity(this, FloatsFromScript<Vector3f>(value));
}

void Rigidbody::set_drag(float value)
{
    PhysicsBindings::Rigidbody_set_drag(this, value);
}

void Rigidbody::set_useGravity(bool value)
{
    PhysicsBindings::Rigidbody_set_useGravity(this, value);
}

bool Rigidbody::isKinematic()
{
    return PhysicsBindings::Rigidbody_get_isKinematic(this);
}

void Rigidbody::set_isKinematic(bool value)
{
    PhysicsBindings::Rigidbody_set_isKinematic(this, value);
}

void Rigidbody::set_freezeRotation(bool value)
{
    PhysicsBindings::Rigidbody_set_freezeRotation(this, value);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    PhysicsBindings::Rigidbody_INTERNAL_CALL_AddForce(this, FloatsFromScript<Vector3f>(force), int32_t(mode));
}

void Rigidbody::AddForce(float x, float y, float z, ForceMode mode)
{
    AddForce(Vector3(x, y, z), mode);
}

void Rigidbody::set_centerOfMass(const Vector3& value)
{
    PhysicsBindings::Rigidbody_INTERNAL_set_centerOfMass(this, FloatsFromScript<Vector3f>(value));
}

Quaternion Rigidbody::rotation()
{
    Quaternionf value;
    PhysicsBindings::Rigidbody_INTERNAL_get_rotation(this, value);
    return AsNative<Quaternion>(value);
}

void Rigidbody::MoveRotation(const Quaternion& rotation)
{
    PhysicsBindings::Rigidbody_INTERNAL_CALL_MoveRotation(this, FloatsFromScript<Quaternionf>(rotation));
}

bool Collider::enabled()
{
    return PhysicsBindings::Collider_get_enabled(this);
}

void Collider::set_enabled(bool value)
{
    PhysicsBindings::Collider_set_enabled(this, value);
}

Rigidbody* Collider::attachedRigidbody()
{
    return static_cast<Rigidbody*>(PhysicsBindings::Collider_get_attachedRigidbody(this));
}

bool Collider::isTrigger()
{
    return PhysicsBindings::Collider_get_isTrigger(this);
}

void Collider::set_isTrigger(bool value)
{
    PhysicsBindings::Collider_set_isTrigger(this, value);
}

void Collider::set_sharedMaterial(Object* material)
{
    PhysicsBindings::Collider_set_sharedMaterial(this, material);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance)
{
    PhysicsBindings::ScriptRay native{FloatsFromScript<Vector3f>(ray.m_Origin), FloatsFromScript<Vector3f>(ray.m_Direction)};
    return PhysicsBindings::Collider_INTERNAL_CALL_Internal_Raycast(this, native, AsScriptHit(hitInfo), maxDistance);
}

Vector3 BoxCollider::center()
{
    Vector3f value;
    PhysicsBindings::BoxCollider_INTERNAL_get_center(this, value);
    return AsNative<Vector3>(value);
}

void BoxCollider::set_center(const Vector3& value)
{
    PhysicsBindings::BoxCollider_INTERNAL_set_center(this, FloatsFromScript<Vector3f>(value));
}

Vector3 BoxCollider::size()
{
    Vector3f value;
    PhysicsBindings::BoxCollider_INTERNAL_get_size(this, value);
    return AsNative<Vector3>(value);
}

void BoxCollider::set_size(const Vector3& value)
{
    PhysicsBindings::BoxCollider_INTERNAL_set_size(this, FloatsFromScript<Vector3f>(value));
}

void SphereCollider::set_radius(float value)
{
    PhysicsBindings::SphereCollider_set_radius(this, value);
}

void CapsuleCollider::set_height(float value)
{
    PhysicsBindings::CapsuleCollider_set_height(this, value);
}

Mesh* MeshCollider::sharedMesh()
{
    return reinterpret_cast<Mesh*>(PhysicsBindings::MeshCollider_get_sharedMesh(this));
}

void MeshCollider::set_sharedMesh(Mesh* value)
{
    PhysicsBindings::MeshCollider_set_sharedMesh(this, reinterpret_cast<ScriptingObjectPtr>(value));
}

void MeshCollider::set_convex(bool value)
{
    PhysicsBindings::MeshCollider_set_convex(this, value);
}

CollisionFlags CharacterController::Move(const Vector3& motion)
{
    return CollisionFlags(PhysicsBindings::CharacterController_INTERNAL_CALL_Move(this, FloatsFromScript<Vector3f>(motion)));
}

bool CharacterController::isGrounded()
{
    return PhysicsBindings::CharacterController_get_isGrounded(this);
}

Vector3 CharacterController::velocity()
{
    Vector3f value;
    PhysicsBindings::CharacterController_INTERNAL_get_velocity(this, value);
    return AsNative<Vector3>(value);
}

CollisionFlags CharacterController::collisionFlags()
{
    return CollisionFlags(PhysicsBindings::CharacterController_get_collisionFlags(this));
}

void InstallPhysicsScriptConverters()
{
    SetObjectWrapperFunction(&ScriptingWrapperFor);
    SetPhysicsScriptConverters(&ConvertCollisionRecord, &ConvertControllerHit);
}

void LinkPhysicsClasses()
{
    LinkScriptBehaviourClasses();
    LinkMathScriptClasses();
    LinkCollisionClasses();
}
} // namespace VelkoEngine
