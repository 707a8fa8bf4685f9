#include "scripting-api/Physics/Physics.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Physics/CharacterController.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/Object/ObjectNativeSupport.h"
#include "scripting-api/Physics/Collision.h"
#include "scripting-api/Physics/CollisionConversion.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Detail::FloatsFromScript;
typedef void (Rigidbody::*AddForceVector)(const Vector3&, ForceMode);
typedef void (Rigidbody::*AddForceXYZ)(float, float, float, ForceMode);

// False for a direction too short to point anywhere; else normalised.
bool RayDirection(const Vector3& direction, Vector3f& unit)
{
    const Vector3f d = FloatsFromScript<Vector3f>(direction);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 1e-5f))
        return false;
    unit = Vector3f(d.x / length, d.y / length, d.z / length);
    return true;
}

RaycastHit ScriptHit(const ::RaycastHit& native)
{
    RaycastHit hit;
    hit.m_Point = AsNative<Vector3>(native.m_Point);
    hit.m_Normal = AsNative<Vector3>(native.m_Normal);
    hit.m_FaceID = native.m_FaceID;
    hit.m_Distance = native.m_Distance;
    hit.m_UV = Vector2(native.m_UV[0], native.m_UV[1]);
    hit.m_Collider = ScriptingWrapperFor(native.m_Collider);
    return hit;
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

const Trellis::ClassRegistrationOf<ForceMode> s_ForceMode(kEngineImageName, "VelkoEngine", "ForceMode",
                                                          [](auto& c)
                                                          {
                                                              c.EnumValue("Force", ForceMode::Force);
                                                              c.EnumValue("Acceleration", ForceMode::Acceleration);
                                                              c.EnumValue("Impulse", ForceMode::Impulse);
                                                              c.EnumValue("VelocityChange", ForceMode::VelocityChange);
                                                          });

const Trellis::ClassRegistrationOf<CollisionFlags> s_CollisionFlags(kEngineImageName, "VelkoEngine", "CollisionFlags",
                                                                    [](auto& c)
                                                                    {
                                                                        c.EnumValue("None", CollisionFlags::None);
                                                                        c.EnumValue("Sides", CollisionFlags::Sides);
                                                                        c.EnumValue("Above", CollisionFlags::Above);
                                                                        c.EnumValue("Below", CollisionFlags::Below);
                                                                        c.EnumValue("CollidedSides", CollisionFlags::CollidedSides);
                                                                        c.EnumValue("CollidedAbove", CollisionFlags::CollidedAbove);
                                                                        c.EnumValue("CollidedBelow", CollisionFlags::CollidedBelow);
                                                                    });

const Trellis::ClassRegistrationOf<Physics> s_Physics(kEngineImageName, "VelkoEngine", "Physics",
                                                      [](auto& c)
                                                      {
                                                          c.Sealed();
                                                          AddScriptApiMethods<Physics>(c);
                                                      });
const Trellis::ClassRegistrationOf<Rigidbody> s_Rigidbody(kEngineImageName, "VelkoEngine", "Rigidbody",
                                                          [](auto& c)
                                                          {
                                                              c.template Parent<Component>();
                                                              AddScriptApiMethods<Rigidbody>(c);
                                                          });
const Trellis::ClassRegistrationOf<Collider> s_Collider(kEngineImageName, "VelkoEngine", "Collider",
                                                        [](auto& c)
                                                        {
                                                            c.template Parent<Component>();
                                                            AddScriptApiMethods<Collider>(c);
                                                        });
const Trellis::ClassRegistrationOf<BoxCollider> s_BoxCollider(kEngineImageName, "VelkoEngine", "BoxCollider",
                                                              [](auto& c)
                                                              {
                                                                  c.template Parent<Collider>();
                                                                  AddScriptApiMethods<BoxCollider>(c);
                                                              });
const Trellis::ClassRegistrationOf<SphereCollider> s_SphereCollider(kEngineImageName, "VelkoEngine", "SphereCollider",
                                                                    [](auto& c)
                                                                    {
                                                                        c.template Parent<Collider>();
                                                                        AddScriptApiMethods<SphereCollider>(c);
                                                                    });
const Trellis::ClassRegistrationOf<CapsuleCollider> s_CapsuleCollider(kEngineImageName, "VelkoEngine", "CapsuleCollider",
                                                                      [](auto& c)
                                                                      {
                                                                          c.template Parent<Collider>();
                                                                          AddScriptApiMethods<CapsuleCollider>(c);
                                                                      });
const Trellis::ClassRegistrationOf<MeshCollider> s_MeshCollider(kEngineImageName, "VelkoEngine", "MeshCollider",
                                                                [](auto& c)
                                                                {
                                                                    c.template Parent<Collider>();
                                                                    AddScriptApiMethods<MeshCollider>(c);
                                                                });
const Trellis::ClassRegistrationOf<CharacterController> s_CharacterController(kEngineImageName, "VelkoEngine", "CharacterController",
                                                                              [](auto& c)
                                                                              {
                                                                                  c.template Parent<Collider>();
                                                                                  AddScriptApiMethods<CharacterController>(c);
                                                                              });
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
        return body->transform();
    return IsLive(m_Collider) ? collider()->transform() : nullptr;
}

Rigidbody* Collision::rigidbody() const
{
    return static_cast<Rigidbody*>(m_Rigidbody);
}

Collider* Collision::collider() const
{
    return static_cast<Collider*>(m_Collider);
}

Transform* Collision::transform() const
{
    if (IsLive(m_Rigidbody))
        return rigidbody()->transform();
    // A collider destroyed since the contact is as null as none.
    if (!IsLive(m_Collider))
        throw Trellis::NullReferenceException();
    return collider()->transform();
}

Collider* ControllerColliderHit::collider() const
{
    return static_cast<Collider*>(m_Collider);
}

// ---- Physics ---------------------------------------------------------------

VELKO_API_STATIC_OVERLOAD_AS(Physics, bool, Raycast, (const Vector3&, const Vector3&, float, int32_t),
                             (const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask), "Raycast",
                             "INTERNAL_CALL_Internal_RaycastTest", bool (*)(const Vector3f&, const Vector3f&, float, int32_t))
{
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && RayDirection(direction, unit) &&
           manager->RaycastTest(FloatsFromScript<Vector3f>(origin), unit, maxDistance, uint32_t(layerMask));
}

VELKO_API_STATIC_OVERLOAD_AS(Physics, bool, Raycast, (const Vector3&, const Vector3&, RaycastHit&, float, int32_t),
                             (const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask),
                             "Raycast", "INTERNAL_CALL_Internal_Raycast",
                             bool (*)(const Vector3f&, const Vector3f&, RaycastHit&, float, int32_t))
{
    hitInfo.m_Collider = nullptr;
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || !RayDirection(direction, unit))
        return false;
    ::RaycastHit native;
    if (!manager->Raycast(FloatsFromScript<Vector3f>(origin), unit, maxDistance, uint32_t(layerMask), &native))
        return false;
    hitInfo = ScriptHit(native);
    return true;
}

VELKO_API_METHOD_ROW(Physics, "Raycast", (static_cast<bool (*)(const Ray&, float, int32_t)>(&Physics::Raycast)))
bool Physics::Raycast(const Ray& ray, float maxDistance, int32_t layerMask)
{
    return Raycast(ray.m_Origin, ray.m_Direction, maxDistance, layerMask);
}

VELKO_API_METHOD_ROW(Physics, "Raycast", (static_cast<bool (*)(const Ray&, RaycastHit&, float, int32_t)>(&Physics::Raycast)))
bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
{
    return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask);
}

// A new array, empty for a too-short direction.
VELKO_API_STATIC_OVERLOAD_AS(Physics, Trellis::ScriptArrayOf<RaycastHit>*, RaycastAll, (const Vector3&, const Vector3&, float, int32_t),
                             (const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask), "RaycastAll",
                             "INTERNAL_CALL_RaycastAll", ScriptingArrayPtr (*)(const Vector3f&, const Vector3f&, float, int32_t))
{
    ScriptingClassPtr hitClass = FindScriptingClass(kEngineImageName, "VelkoEngine", "RaycastHit");
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || !RayDirection(direction, unit))
        return static_cast<Trellis::ScriptArrayOf<RaycastHit>*>(ScriptingArrayNew(hitClass, sizeof(RaycastHit), 0));
    const std::vector<::RaycastHit>& hits = manager->RaycastAll(FloatsFromScript<Vector3f>(origin), unit, maxDistance, uint32_t(layerMask));
    Trellis::ScriptArrayOf<RaycastHit>* array =
        static_cast<Trellis::ScriptArrayOf<RaycastHit>*>(ScriptingArrayNew(hitClass, sizeof(RaycastHit), intptr_t(hits.size())));
    for (size_t i = 0; i < hits.size(); ++i)
        array->Data()[i] = ScriptHit(hits[i]);
    return array;
}

VELKO_API_METHOD_ROW(Physics, "RaycastAll",
                     (static_cast<Trellis::ScriptArrayOf<RaycastHit>* (*)(const Ray&, float, int32_t)>(&Physics::RaycastAll)))
Trellis::ScriptArrayOf<RaycastHit>* Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask)
{
    return RaycastAll(ray.m_Origin, ray.m_Direction, maxDistance, layerMask);
}

VELKO_API_STATIC_AS(Physics, void, IgnoreCollision, (Collider * collider1, Collider* collider2, bool ignore), "IgnoreCollision",
                    "IgnoreCollision", void (*)(ScriptingObjectPtr, ScriptingObjectPtr, bool))
{
    ::Collider& a = NativeObjectFor<::Collider>(collider1);
    ::Collider& b = NativeObjectFor<::Collider>(collider2);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreCollision(a, b, ignore);
}

VELKO_API(Physics, void, IgnoreLayerCollision, (int32_t layer1, int32_t layer2, bool ignore), "IgnoreLayerCollision")
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreLayerCollision(layer1, layer2, ignore);
}

// ---- Rigidbody -------------------------------------------------------------

VELKO_API_GET_AS(Rigidbody, Vector3, velocity, Vector3f)
{
    return AsNative<Vector3>(NativeObjectFor<::Rigidbody>(this).GetVelocity());
}

VELKO_API_SET_AS(Rigidbody, const Vector3&, velocity, Vector3f)
{
    NativeObjectFor<::Rigidbody>(this).SetVelocity(FloatsFromScript<Vector3f>(value));
}

VELKO_API_SET_CALL_AS(Rigidbody, float, drag, void (*)(ScriptingObjectPtr, float))
{
    NativeObjectFor<::Rigidbody>(this).SetDrag(value);
}

VELKO_API_SET_CALL_AS(Rigidbody, bool, useGravity, void (*)(ScriptingObjectPtr, bool))
{
    NativeObjectFor<::Rigidbody>(this).SetUseGravity(value);
}

VELKO_API_GET_CALL_AS(Rigidbody, bool, isKinematic, bool (*)(ScriptingObjectPtr))
{
    return NativeObjectFor<::Rigidbody>(this).GetIsKinematic();
}

VELKO_API_SET_CALL_AS(Rigidbody, bool, isKinematic, void (*)(ScriptingObjectPtr, bool))
{
    NativeObjectFor<::Rigidbody>(this).SetIsKinematic(value);
}

VELKO_API_SET_CALL_AS(Rigidbody, bool, freezeRotation, void (*)(ScriptingObjectPtr, bool))
{
    NativeObjectFor<::Rigidbody>(this).SetFreezeRotation(value);
}

VELKO_API_CALL_AS(Rigidbody, "INTERNAL_CALL_AddForce", (static_cast<AddForceVector>(&Rigidbody::AddForce)),
                  void (*)(ScriptingObjectPtr, const Vector3f&, int32_t))
VELKO_API_ROW(Rigidbody, "AddForce", (static_cast<AddForceVector>(&Rigidbody::AddForce)))
void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    NativeObjectFor<::Rigidbody>(this).AddForce(FloatsFromScript<Vector3f>(force), int32_t(mode));
}

VELKO_API_ROW(Rigidbody, "AddForce", (static_cast<AddForceXYZ>(&Rigidbody::AddForce)))
void Rigidbody::AddForce(float x, float y, float z, ForceMode mode)
{
    AddForce(Vector3(x, y, z), mode);
}

VELKO_API_SET_AS(Rigidbody, const Vector3&, centerOfMass, Vector3f)
{
    NativeObjectFor<::Rigidbody>(this).SetCenterOfMass(FloatsFromScript<Vector3f>(value));
}

VELKO_API_GET_AS(Rigidbody, Quaternion, rotation, Quaternionf)
{
    return AsNative<Quaternion>(NativeObjectFor<::Rigidbody>(this).GetRotation());
}

VELKO_API_CALL_FORM_AS(Rigidbody, void, MoveRotation, (const Quaternion& rotation), void (*)(ScriptingObjectPtr, const Quaternionf&))
{
    NativeObjectFor<::Rigidbody>(this).MoveRotation(FloatsFromScript<Quaternionf>(rotation));
}

// ---- Colliders -------------------------------------------------------------

VELKO_API_GET_CALL_AS(Collider, bool, enabled, bool (*)(ScriptingObjectPtr))
{
    return NativeObjectFor<::Collider>(this).GetEnabled();
}

VELKO_API_SET_CALL_AS(Collider, bool, enabled, void (*)(ScriptingObjectPtr, bool))
{
    NativeObjectFor<::Collider>(this).SetEnabled(value);
}

VELKO_API_GET_CALL_AS(Collider, Rigidbody*, attachedRigidbody, ScriptingObjectPtr (*)(ScriptingObjectPtr))
{
    return static_cast<Rigidbody*>(ScriptingWrapperFor(NativeObjectFor<::Collider>(this).GetRigidbody()));
}

VELKO_API_GET_CALL_AS(Collider, bool, isTrigger, bool (*)(ScriptingObjectPtr))
{
    return NativeObjectFor<::Collider>(this).GetIsTrigger();
}

VELKO_API_SET_CALL_AS(Collider, bool, isTrigger, void (*)(ScriptingObjectPtr, bool))
{
    NativeObjectFor<::Collider>(this).SetIsTrigger(value);
}

// Anything but a live physic material clears it.
VELKO_API_SET_CALL_AS(Collider, Object*, sharedMaterial, void (*)(ScriptingObjectPtr, ScriptingObjectPtr))
{
    ::Collider& collider = NativeObjectFor<::Collider>(this);
    ::Object* object = ::Object::IDToPointer(ScriptingObjectGetInstanceID(value));
    collider.SetMaterial(object != nullptr && object->GetClassID() == ClassID::PhysicMaterial ? static_cast<PhysicMaterial*>(object)
                                                                                              : nullptr);
}

VELKO_API_GET_AS(Collider, Bounds, bounds, Bounds)
{
    Vector3f center, extents;
    NativeObjectFor<::Collider>(this).GetBounds(center, extents);
    Bounds bounds;
    bounds.m_Center = AsNative<Vector3>(center);
    bounds.m_Extents = AsNative<Vector3>(extents);
    return bounds;
}

VELKO_API_CALL_AS(Collider, "INTERNAL_CALL_Internal_Raycast", &Collider::Raycast,
                  bool (*)(ScriptingObjectPtr, const Ray&, RaycastHit&, float))
VELKO_API(Collider, bool, Raycast, (const Ray& ray, RaycastHit& hitInfo, float maxDistance), "Raycast")
{
    hitInfo.m_Collider = nullptr;
    ::Collider& collider = NativeObjectFor<::Collider>(this);
    Vector3f unit;
    if (!RayDirection(ray.m_Direction, unit))
        return false;
    ::RaycastHit native;
    if (!collider.Raycast(FloatsFromScript<Vector3f>(ray.m_Origin), unit, maxDistance, native))
        return false;
    hitInfo = ScriptHit(native);
    hitInfo.m_Collider = this;
    return true;
}

VELKO_API_GET_AS(BoxCollider, Vector3, center, Vector3f)
{
    return AsNative<Vector3>(NativeObjectFor<::BoxCollider>(this).GetCenter());
}

VELKO_API_SET_AS(BoxCollider, const Vector3&, center, Vector3f)
{
    NativeObjectFor<::BoxCollider>(this).SetCenter(FloatsFromScript<Vector3f>(value));
}

VELKO_API_GET_AS(BoxCollider, Vector3, size, Vector3f)
{
    return AsNative<Vector3>(NativeObjectFor<::BoxCollider>(this).GetSize());
}

VELKO_API_SET_AS(BoxCollider, const Vector3&, size, Vector3f)
{
    NativeObjectFor<::BoxCollider>(this).SetSize(FloatsFromScript<Vector3f>(value));
}

VELKO_API_SET_CALL_AS(SphereCollider, float, radius, void (*)(ScriptingObjectPtr, float))
{
    NativeObjectFor<::SphereCollider>(this).SetRadius(value);
}

VELKO_API_SET_CALL_AS(CapsuleCollider, float, height, void (*)(ScriptingObjectPtr, float))
{
    NativeObjectFor<::CapsuleCollider>(this).SetHeight(value);
}

VELKO_API_GET_CALL_AS(MeshCollider, Mesh*, sharedMesh, ScriptingObjectPtr (*)(ScriptingObjectPtr))
{
    return static_cast<Mesh*>(ScriptingWrapperFor(NativeObjectFor<::MeshCollider>(this).GetSharedMesh()));
}

VELKO_API_SET_CALL_AS(MeshCollider, Mesh*, sharedMesh, void (*)(ScriptingObjectPtr, ScriptingObjectPtr))
{
    ::MeshCollider& collider = NativeObjectFor<::MeshCollider>(this);
    collider.SetSharedMesh(PPtr<::Mesh>::FromInstanceID(ScriptingObjectGetInstanceID(value)));
}

VELKO_API_SET_CALL_AS(MeshCollider, bool, convex, void (*)(ScriptingObjectPtr, bool))
{
    NativeObjectFor<::MeshCollider>(this).SetConvex(value);
}

VELKO_API(MeshCollider, void, set_smoothSphereCollisions, (bool), "set_smoothSphereCollisions") {}

VELKO_API_CALL_FORM_AS(CharacterController, CollisionFlags, Move, (const Vector3& motion), int32_t (*)(ScriptingObjectPtr, const Vector3f&))
{
    return CollisionFlags(NativeObjectFor<::CharacterController>(this).Move(FloatsFromScript<Vector3f>(motion)));
}

VELKO_API_GET_CALL_AS(CharacterController, bool, isGrounded, bool (*)(ScriptingObjectPtr))
{
    return NativeObjectFor<::CharacterController>(this).IsGrounded();
}

VELKO_API_GET_AS(CharacterController, Vector3, velocity, Vector3f)
{
    return AsNative<Vector3>(NativeObjectFor<::CharacterController>(this).GetVelocity());
}

VELKO_API_GET_CALL_AS(CharacterController, CollisionFlags, collisionFlags, int32_t (*)(ScriptingObjectPtr))
{
    return CollisionFlags(NativeObjectFor<::CharacterController>(this).GetCollisionFlags());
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

// In order of the managed class name. Built at first use: the generated
// tables are complete only once every static row is.
const InternalCallTable* GetPhysicsInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::BoxCollider>("VelkoEngine.BoxCollider"),
        ScriptApiInternalCalls<VelkoEngine::CapsuleCollider>("VelkoEngine.CapsuleCollider"),
        ScriptApiInternalCalls<VelkoEngine::CharacterController>("VelkoEngine.CharacterController"),
        ScriptApiInternalCalls<VelkoEngine::Collider>("VelkoEngine.Collider"),
        ScriptApiInternalCalls<VelkoEngine::MeshCollider>("VelkoEngine.MeshCollider"),
        ScriptApiInternalCalls<VelkoEngine::Physics>("VelkoEngine.Physics"),
        ScriptApiInternalCalls<VelkoEngine::Rigidbody>("VelkoEngine.Rigidbody"),
        ScriptApiInternalCalls<VelkoEngine::SphereCollider>("VelkoEngine.SphereCollider"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterPhysicsInternalCalls()
{
    RegisterInternalCallTables(&GetPhysicsInternalCallTables);
}
