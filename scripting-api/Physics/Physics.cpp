/*
 * Implements the script-facing physics classes on top of the engine's own. Its methods resolve a
 * script object to its engine object, convert vectors and quaternions between the two sides and
 * wrap engine objects on the way back. Static registrations describe the classes to the script
 * runtime, and the row tables near the end bind script names to the methods and feed the internal
 * call tables. InstallPhysicsScriptConverters gives the physics side the functions that build
 * contact and controller hit records. Where both sides have a class of the same name, the
 * unqualified one is the script's and the one with a leading :: the engine's.
 */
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
// AddForce is overloaded, so a bare &Rigidbody::AddForce would be ambiguous as a template
// argument; the rows below cast to one of these two types to pick the overload.
typedef void (Rigidbody::*AddForceVector)(const Vector3&, ForceMode);
typedef void (Rigidbody::*AddForceXYZ)(float, float, float, ForceMode);

// False for a direction too short to point anywhere; else normalised.
bool RayDirection(const Vector3& direction, Vector3f& unit)
{
    const Vector3f d = FloatsFromScript<Vector3f>(direction);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Written as a negated greater-than so that a NaN length is rejected too, which length <=
    // 1e-5f would let through. On failure unit is left unwritten, so callers must test the result
    // before using it. (0, 3, 4) has length 5 and gives (0, 0.6, 0.8); (0, 0, 0.000001) is
    // refused.
    if (!(length > 1e-5f))
        return false;
    unit = Vector3f(d.x / length, d.y / length, d.z / length);
    return true;
}

// Copies an engine hit into the script struct and replaces the engine collider with its script
// wrapper. The single raycast, RaycastAll and Collider::Raycast go through here, so a field added
// to the script's hit has to be filled in this one place.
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

// A script object can outlive the engine object it stands for. Such a reference is not null, but
// its cached engine pointer is, so both are tested; the null test comes first because the second
// one looks into the object.
bool IsLive(ScriptingObjectPtr object)
{
    return object != nullptr && ScriptingObjectGetCachedPtr(object) != nullptr;
}

// Adapter between the physics side's record and the report that ConvertCollisionToScript takes;
// InstallPhysicsScriptConverters hands it out as a callback. The pair is copied in its stored
// order, and the choice of side is left to the flipped flag.
ScriptingObject* ConvertCollisionRecord(const CollisionRecord& record)
{
    CollisionReport report;
    // A receiver on side 1 is told about body and collider 0, and a receiver on side 0 about body
    // and collider 1. The flag also decides the sign of the velocity and normals, so it must agree
    // with the order in which the pair is copied below.
    report.flipped = record.receivingSide == 1;
    report.rigidbodies[0] = record.rigidbodies[0];
    report.rigidbodies[1] = record.rigidbodies[1];
    report.colliders[0] = record.colliders[0];
    report.colliders[1] = record.colliders[1];
    report.relativeVelocity = AsNative<Vector3>(record.relativeVelocity);
    // One report contact for each node, in the record's order, so the script's contact array has
    // the same order.
    for (const ContactPointNode& node : record.contacts)
    {
        CollisionReport::Contact contact;
        // Contacts carry instance IDs instead of object references. A node with a collider of ID
        // 42 first and none second gives {42, 0}.
        for (int i = 0; i < 2; ++i)
            contact.colliderInstanceIDs[i] = node.colliders[i] != nullptr ? node.colliders[i]->GetInstanceID() : 0;
        contact.point = AsNative<Vector3>(node.point);
        contact.normal = AsNative<Vector3>(node.normal);
        report.contacts.push_back(contact);
    }
    return ConvertCollisionToScript(report);
}

// Builds the script object for a controller touching a collider. Unlike a collision it needs no
// intermediate report or flipping: the two objects are wrapped directly and the movement data is
// copied by value.
ScriptingObject* ConvertControllerHit(const ControllerHitRecord& record)
{
    ControllerColliderHit* hit = Trellis::New<ControllerColliderHit>();
    hit->m_Controller = ScriptingWrapperFor(record.controller);
    hit->m_Collider = ScriptingWrapperFor(record.other);
    hit->m_Point = AsNative<Vector3>(record.point);
    hit->m_Normal = AsNative<Vector3>(record.normal);
    hit->m_MoveDirection = AsNative<Vector3>(record.moveDirection);
    hit->m_MoveLength = record.moveLength;
    // Not taken from the record; a new hit starts with 0.
    hit->m_Push = 0;
    return hit;
}

// Describes the struct's memory to the script runtime, with field names equal to the C++ member
// names. RaycastAll finds the class again by this same image, namespace and name to create its
// array, so renaming it here means changing that lookup as well.
const Trellis::ClassRegistrationOf<RaycastHit>
    s_RaycastHit(kEngineImageName, "VelkoEngine", "RaycastHit",
                 [](auto& c)
                 {
                     c.Field("m_Point", &RaycastHit::m_Point, Trellis::kFieldAttrPrivate);
                     c.Field("m_Normal", &RaycastHit::m_Normal, Trellis::kFieldAttrPrivate);
                     c.Field("m_FaceID", &RaycastHit::m_FaceID, Trellis::kFieldAttrPrivate);
                     c.Field("m_Distance", &RaycastHit::m_Distance, Trellis::kFieldAttrPrivate);
                     c.Field("m_UV", &RaycastHit::m_UV, Trellis::kFieldAttrPrivate);
                     // The member is a generic object pointer, so the field is added by hand as a
                     // system object at the member's offset. RaycastHit::collider casts the
                     // reference back.
                     c.AddField("m_Collider", Trellis::GetSystemObjectClass()->GetType(),
                                Trellis::Detail::MemberOffset<RaycastHit>(&RaycastHit::m_Collider), Trellis::kFieldAttrPrivate);
                 });

// The two object references are added by offset as system objects, the value fields through their
// member pointers. ConvertControllerHit fills the same members.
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

// Publishes the names that scripts use for the modes. AddForce casts the value to int32_t and
// passes it to the engine unchanged, so the numbers behind these names have to be the ones the
// engine expects.
const Trellis::ClassRegistrationOf<ForceMode> s_ForceMode(kEngineImageName, "VelkoEngine", "ForceMode",
                                                          [](auto& c)
                                                          {
                                                              c.EnumValue("Force", ForceMode::Force);
                                                              c.EnumValue("Acceleration", ForceMode::Acceleration);
                                                              c.EnumValue("Impulse", ForceMode::Impulse);
                                                              c.EnumValue("VelocityChange", ForceMode::VelocityChange);
                                                          });

// Move and collisionFlags cast the engine's integer straight to this enum without translating it,
// so its values have to match the engine's flag bits.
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

// No parent is declared here, unlike for the component classes that follow. The methods are not
// listed in the callback; they come from the rows declared for the same class further down.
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
// The base of the concrete colliders below. They name it as their parent, so enabled, isTrigger,
// bounds, Raycast and the like are registered once, here, and not again for each shape.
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
// The shape classes repeat one pattern: Collider as parent, then the class's own rows. A new shape
// needs such a registration, a row table and an entry in GetPhysicsInternalCallTables.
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
// Registered as a kind of Collider, so what scripts can do with a collider, such as reading its
// bounds, also applies to a controller.
const Trellis::ClassRegistrationOf<CharacterController> s_CharacterController(kEngineImageName, "VelkoEngine", "CharacterController",
                                                                              [](auto& c)
                                                                              {
                                                                                  c.template Parent<Collider>();
                                                                                  AddScriptApiMethods<CharacterController>(c);
                                                                              });
} // namespace

// Returns the stored reference without a liveness test, so it may name a collider that has been
// destroyed since the cast. The two methods below test it before they use it.
Collider* RaycastHit::collider() const
{
    return static_cast<Collider*>(m_Collider);
}

// Asks the collider for its body at the time of the call, not of the cast, so the answer can
// change if the collider's body does. After a miss, or once the collider is destroyed, the result
// is null.
Rigidbody* RaycastHit::rigidbody() const
{
    return IsLive(m_Collider) ? collider()->attachedRigidbody() : nullptr;
}

// A hit on a collider that belongs to a body gives the body's transform, which may sit on another
// object than the collider. Without a body it is the collider's own, and with no live collider it
// is null, where Collision::transform raises an error.
Transform* RaycastHit::transform() const
{
    // Kept in a local so that the body is looked up once for both the test and the use.
    Rigidbody* body = rigidbody();
    if (IsLive(body))
        return body->transform();
    return IsLive(m_Collider) ? collider()->transform() : nullptr;
}

// Gives the body stored when the contact was converted. It is not looked up again through the
// collider, as RaycastHit::rigidbody does, so it stays the body of the contact itself.
Rigidbody* Collision::rigidbody() const
{
    return static_cast<Rigidbody*>(m_Rigidbody);
}

// As with the body, the stored reference comes back untested; it can be null or stand for a
// destroyed collider.
Collider* Collision::collider() const
{
    return static_cast<Collider*>(m_Collider);
}

Transform* Collision::transform() const
{
    // Tested for being live, not just for being non-null: a script may keep the record after the
    // body is destroyed, and then the collider has to take over.
    if (IsLive(m_Rigidbody))
        return rigidbody()->transform();
    // A collider destroyed since the contact is as null as none.
    if (!IsLive(m_Collider))
        throw Trellis::NullReferenceException();
    return collider()->transform();
}

// The collider that the controller touched, not the controller itself, which is kept in
// m_Controller.
Collider* ControllerColliderHit::collider() const
{
    return static_cast<Collider*>(m_Collider);
}

// ---- Physics ---------------------------------------------------------------

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The order of the tests matters: unit is written by RayDirection and may be read only after
    // that succeeds. Without a manager, or with a direction too short to use, the answer is false,
    // just as for a miss. The mask is reinterpreted as unsigned, so -1 becomes 0xFFFFFFFF with all
    // 32 bits set.
    return manager != nullptr && RayDirection(direction, unit) &&
           manager->RaycastTest(FloatsFromScript<Vector3f>(origin), unit, maxDistance, uint32_t(layerMask));
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
{
    // Cleared before the early returns, so a failed cast cannot leave an old collider behind. The
    // other fields keep the caller's values on a miss, so the return value or the collider has to
    // be checked before they are read.
    hitInfo.m_Collider = nullptr;
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || !RayDirection(direction, unit))
        return false;
    ::RaycastHit native;
    if (!manager->Raycast(FloatsFromScript<Vector3f>(origin), unit, maxDistance, uint32_t(layerMask), &native))
        return false;
    // Replaces the whole struct. The engine's hit is read only here, after the cast has reported
    // success.
    hitInfo = ScriptHit(native);
    return true;
}

// The ray's direction need not have unit length, because the overload it forwards to normalises
// it. A direction of (0, 0, 10) with a maxDistance of 5 is cast as (0, 0, 1) with 5, so the length
// does not stretch the reach.
bool Physics::Raycast(const Ray& ray, float maxDistance, int32_t layerMask)
{
    return Raycast(ray.m_Origin, ray.m_Direction, maxDistance, layerMask);
}

// Forwards to the overload with separate origin and direction, so hitInfo follows the same rule:
// on a miss just its collider is cleared.
bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
{
    return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask);
}

// A new array, empty for a too-short direction.
Trellis::ScriptArrayOf<RaycastHit>* Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                        int32_t layerMask)
{
    // Looked up before the direction is tested, since the empty array needs its element class too.
    ScriptingClassPtr hitClass = FindScriptingClass(kEngineImageName, "VelkoEngine", "RaycastHit");
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // A missing physics manager is answered like a bad direction, with an array of length 0, so a
    // script can loop over the result in these cases as well.
    if (manager == nullptr || !RayDirection(direction, unit))
        return static_cast<Trellis::ScriptArrayOf<RaycastHit>*>(ScriptingArrayNew(hitClass, sizeof(RaycastHit), 0));
    const std::vector<::RaycastHit>& hits = manager->RaycastAll(FloatsFromScript<Vector3f>(origin), unit, maxDistance, uint32_t(layerMask));
    // Allocated once at the final size, because the loop writes straight into the array's storage.
    // The hits keep the order in which the manager returned them; they are not sorted here.
    Trellis::ScriptArrayOf<RaycastHit>* array =
        static_cast<Trellis::ScriptArrayOf<RaycastHit>*>(ScriptingArrayNew(hitClass, sizeof(RaycastHit), intptr_t(hits.size())));
    for (size_t i = 0; i < hits.size(); ++i)
        array->Data()[i] = ScriptHit(hits[i]);
    return array;
}

// Shares the normalising and the empty-array rule of the overload above.
Trellis::ScriptArrayOf<RaycastHit>* Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask)
{
    return RaycastAll(ray.m_Origin, ray.m_Direction, maxDistance, layerMask);
}

void Physics::IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore)
{
    ::Collider& a = NativeObjectFor<::Collider>(collider1);
    ::Collider& b = NativeObjectFor<::Collider>(collider2);
    // Both colliders are resolved to engine objects before this point, whether or not a manager
    // exists. Without one the request is dropped and not remembered for later.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreCollision(a, b, ignore);
}

// Works on layers and needs no script object to resolve. The numbers are passed on as given, and
// without a manager the call has no effect.
void Physics::IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreLayerCollision(layer1, layer2, ignore);
}

// ---- Rigidbody -------------------------------------------------------------

Vector3 Rigidbody::velocity()
{
    // The pattern for the accessors that follow: NativeObjectFor finds the engine object behind
    // this script object, and AsNative converts the result. The vector is a copy, so changing it
    // does not affect the body until it is passed to set_velocity.
    return AsNative<Vector3>(NativeObjectFor<::Rigidbody>(this).GetVelocity());
}

void Rigidbody::set_velocity(const Vector3& value)
{
    // FloatsFromScript is the counterpart of the getter's AsNative and turns the script's vector
    // into the engine's type.
    NativeObjectFor<::Rigidbody>(this).SetVelocity(FloatsFromScript<Vector3f>(value));
}

void Rigidbody::set_drag(float value)
{
    NativeObjectFor<::Rigidbody>(this).SetDrag(value);
}

void Rigidbody::set_useGravity(bool value)
{
    NativeObjectFor<::Rigidbody>(this).SetUseGravity(value);
}

// Read from the engine object on each call; no copy of the flag is kept on the script side, so
// changes made by the engine are seen as well.
bool Rigidbody::isKinematic()
{
    return NativeObjectFor<::Rigidbody>(this).GetIsKinematic();
}

void Rigidbody::set_isKinematic(bool value)
{
    NativeObjectFor<::Rigidbody>(this).SetIsKinematic(value);
}

void Rigidbody::set_freezeRotation(bool value)
{
    NativeObjectFor<::Rigidbody>(this).SetFreezeRotation(value);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    // The engine takes the mode as an integer, so the enum's value is passed through unchanged.
    NativeObjectFor<::Rigidbody>(this).AddForce(FloatsFromScript<Vector3f>(force), int32_t(mode));
}

// Packs the components and uses the overload above, so both forms take the same path into the
// engine.
void Rigidbody::AddForce(float x, float y, float z, ForceMode mode)
{
    AddForce(Vector3(x, y, z), mode);
}

void Rigidbody::set_centerOfMass(const Vector3& value)
{
    NativeObjectFor<::Rigidbody>(this).SetCenterOfMass(FloatsFromScript<Vector3f>(value));
}

Quaternion Rigidbody::rotation()
{
    // Same route as velocity, with the quaternion types in place of the vector types.
    return AsNative<Quaternion>(NativeObjectFor<::Rigidbody>(this).GetRotation());
}

// Hands the target to the engine body's own MoveRotation; it does not write the value that
// rotation reads by itself.
void Rigidbody::MoveRotation(const Quaternion& rotation)
{
    NativeObjectFor<::Rigidbody>(this).MoveRotation(FloatsFromScript<Quaternionf>(rotation));
}

// ---- Colliders -------------------------------------------------------------

bool Collider::enabled()
{
    return NativeObjectFor<::Collider>(this).GetEnabled();
}

// Switches the collider alone; the body it may be attached to is not touched here.
void Collider::set_enabled(bool value)
{
    NativeObjectFor<::Collider>(this).SetEnabled(value);
}

Rigidbody* Collider::attachedRigidbody()
{
    // The wrapper of a null engine object is null, so a collider without a body gives null. The
    // cast is needed because the wrapper comes back as a generic object.
    return static_cast<Rigidbody*>(ScriptingWrapperFor(NativeObjectFor<::Collider>(this).GetRigidbody()));
}

bool Collider::isTrigger()
{
    return NativeObjectFor<::Collider>(this).GetIsTrigger();
}

void Collider::set_isTrigger(bool value)
{
    NativeObjectFor<::Collider>(this).SetIsTrigger(value);
}

// Anything but a live physic material clears it.
void Collider::set_sharedMaterial(Object* value)
{
    ::Collider& collider = NativeObjectFor<::Collider>(this);
    ::Object* object = ::Object::IDToPointer(ScriptingObjectGetInstanceID(value));
    // The class ID is compared before the cast, because an instance ID can name an object of any
    // class and static_cast does not check. Passing a mesh, for example, fails the comparison and
    // clears the material like null does.
    collider.SetMaterial(object != nullptr && object->GetClassID() == ClassID::PhysicMaterial ? static_cast<PhysicMaterial*>(object)
                                                                                              : nullptr);
}

// Gives a snapshot: the struct is filled from the engine at the time of the call and does not
// follow the collider when it moves later.
Bounds Collider::bounds()
{
    // The engine returns the two halves through reference parameters, and each is converted on its
    // own into the script's struct.
    Vector3f center, extents;
    NativeObjectFor<::Collider>(this).GetBounds(center, extents);
    Bounds bounds;
    bounds.m_Center = AsNative<Vector3>(center);
    bounds.m_Extents = AsNative<Vector3>(extents);
    return bounds;
}

// Tests the ray against this one collider without asking the physics manager, so there is no layer
// mask and other colliders in the way do not count.
bool Collider::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance)
{
    // Cleared first, as in Physics::Raycast, so a failed test leaves no old collider in hitInfo.
    hitInfo.m_Collider = nullptr;
    ::Collider& collider = NativeObjectFor<::Collider>(this);
    Vector3f unit;
    if (!RayDirection(ray.m_Direction, unit))
        return false;
    ::RaycastHit native;
    if (!collider.Raycast(FloatsFromScript<Vector3f>(ray.m_Origin), unit, maxDistance, native))
        return false;
    hitInfo = ScriptHit(native);
    // Overwrites the wrapper that ScriptHit derived from the engine's hit, so the result names the
    // very script object the test was called on.
    hitInfo.m_Collider = this;
    return true;
}

// Resolves the object as a box, not just as a collider, because the value belongs to that shape.
Vector3 BoxCollider::center()
{
    return AsNative<Vector3>(NativeObjectFor<::BoxCollider>(this).GetCenter());
}

void BoxCollider::set_center(const Vector3& value)
{
    NativeObjectFor<::BoxCollider>(this).SetCenter(FloatsFromScript<Vector3f>(value));
}

Vector3 BoxCollider::size()
{
    return AsNative<Vector3>(NativeObjectFor<::BoxCollider>(this).GetSize());
}

// Takes the whole vector. Since size returns a copy, changing one component from a script means
// reading the size, changing the copy and passing it back here.
void BoxCollider::set_size(const Vector3& value)
{
    NativeObjectFor<::BoxCollider>(this).SetSize(FloatsFromScript<Vector3f>(value));
}

// The value goes to the engine's sphere unchanged; there is no range check on this side.
void SphereCollider::set_radius(float value)
{
    NativeObjectFor<::SphereCollider>(this).SetRadius(value);
}

// As with the sphere's radius, whatever limits apply to the height are left to the engine's
// capsule.
void CapsuleCollider::set_height(float value)
{
    NativeObjectFor<::CapsuleCollider>(this).SetHeight(value);
}

// The mesh comes back as its script wrapper, cast from the generic object type; with no mesh set
// on the engine side the wrapper is null.
Mesh* MeshCollider::sharedMesh()
{
    return static_cast<Mesh*>(ScriptingWrapperFor(NativeObjectFor<::MeshCollider>(this).GetSharedMesh()));
}

void MeshCollider::set_sharedMesh(Mesh* value)
{
    ::MeshCollider& collider = NativeObjectFor<::MeshCollider>(this);
    // Handed over as a reference built from the instance ID, where set_sharedMaterial resolves the
    // ID to a pointer and checks its class first.
    collider.SetSharedMesh(PPtr<::Mesh>::FromInstanceID(ScriptingObjectGetInstanceID(value)));
}

void MeshCollider::set_convex(bool value)
{
    NativeObjectFor<::MeshCollider>(this).SetConvex(value);
}

void MeshCollider::set_smoothSphereCollisions(bool) {}

CollisionFlags CharacterController::Move(const Vector3& motion)
{
    // The motion is passed on without any scaling here. The integer that comes back is cast to
    // CollisionFlags as it is, so a script can test single bits of it.
    return CollisionFlags(NativeObjectFor<::CharacterController>(this).Move(FloatsFromScript<Vector3f>(motion)));
}

bool CharacterController::isGrounded()
{
    return NativeObjectFor<::CharacterController>(this).IsGrounded();
}

// Comes from the controller's own engine object; no Rigidbody is involved.
Vector3 CharacterController::velocity()
{
    return AsNative<Vector3>(NativeObjectFor<::CharacterController>(this).GetVelocity());
}

// Reads the flags without moving the controller, in the same integer form that Move returns.
CollisionFlags CharacterController::collisionFlags()
{
    return CollisionFlags(NativeObjectFor<::CharacterController>(this).GetCollisionFlags());
}

// Has to run before physics events reach scripts. Collision records get their wrappers through the
// function set first, and without it their body and collider would be null. Controller hits call
// ScriptingWrapperFor directly and depend on the second call alone.
void InstallPhysicsScriptConverters()
{
    SetObjectWrapperFunction(&ScriptingWrapperFor);
    SetPhysicsScriptConverters(&ConvertCollisionRecord, &ConvertControllerHit);
}

// The classes register themselves through static objects, and a linker may leave out a library's
// object file that nothing refers to. Calling a function in such a file keeps it in the program
// with its registrations, which is why LinkCollisionClasses is called although its body is empty.
void LinkPhysicsClasses()
{
    LinkScriptBehaviourClasses();
    LinkMathScriptClasses();
    LinkCollisionClasses();
}

// A StaticCallAs row restates the signature with engine types such as Vector3f, while a MethodOnly
// row keeps the script types. The two must agree parameter by parameter, so a changed method means
// changing both rows. Raycast and RaycastAll are overloaded, hence the static_cast that picks each
// one. The Ray forms have no StaticCallAs row of their own.
static const ScriptApiRows<Physics> s_PhysicsRows{
    ScriptApiRow::StaticCallAs<static_cast<bool (*)(const Vector3&, const Vector3&, float, int32_t)>(&Physics::Raycast),
                               bool (*)(const Vector3f&, const Vector3f&, float, int32_t)>("INTERNAL_CALL_Internal_RaycastTest"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(const Vector3&, const Vector3&, float, int32_t)>(&Physics::Raycast)>("Raycast"),
    ScriptApiRow::StaticCallAs<static_cast<bool (*)(const Vector3&, const Vector3&, RaycastHit&, float, int32_t)>(&Physics::Raycast),
                               bool (*)(const Vector3f&, const Vector3f&, RaycastHit&, float, int32_t)>("INTERNAL_CALL_Internal_Raycast"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(const Vector3&, const Vector3&, RaycastHit&, float, int32_t)>(&Physics::Raycast)>(
        "Raycast"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(const Ray&, float, int32_t)>(&Physics::Raycast)>("Raycast"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(const Ray&, RaycastHit&, float, int32_t)>(&Physics::Raycast)>("Raycast"),
    ScriptApiRow::StaticCallAs<static_cast<Trellis::ScriptArrayOf<RaycastHit>* (*)(const Vector3&, const Vector3&, float, int32_t)>(
                                   &Physics::RaycastAll),
                               ScriptingArrayPtr (*)(const Vector3f&, const Vector3f&, float, int32_t)>("INTERNAL_CALL_RaycastAll"),
    ScriptApiRow::MethodOnly<static_cast<Trellis::ScriptArrayOf<RaycastHit>* (*)(const Vector3&, const Vector3&, float, int32_t)>(
        &Physics::RaycastAll)>("RaycastAll"),
    ScriptApiRow::MethodOnly<static_cast<Trellis::ScriptArrayOf<RaycastHit>* (*)(const Ray&, float, int32_t)>(&Physics::RaycastAll)>(
        "RaycastAll"),
    ScriptApiRow::StaticCallAs<&Physics::IgnoreCollision, void (*)(ScriptingObjectPtr, ScriptingObjectPtr, bool)>("IgnoreCollision"),
    ScriptApiRow::MethodOnly<&Physics::IgnoreCollision>("IgnoreCollision"),
    ScriptApiRow::Method<&Physics::IgnoreLayerCollision>("IgnoreLayerCollision"),
};

// The same names appear in pairs here. In a CallAs signature the leading ScriptingObjectPtr stands
// for the object the method is called on, and GetterAs or SetterAs name the engine type of the
// value. AddForce has its mode as int32_t in the restated signature, and its three-float form has
// a Method row alone.
static const ScriptApiRows<Rigidbody> s_RigidbodyRows{
    ScriptApiRow::GetterAs<&Rigidbody::velocity, Vector3f>("INTERNAL_get_velocity"),
    ScriptApiRow::Method<&Rigidbody::velocity>("get_velocity"),
    ScriptApiRow::SetterAs<&Rigidbody::set_velocity, Vector3f>("INTERNAL_set_velocity"),
    ScriptApiRow::Method<&Rigidbody::set_velocity>("set_velocity"),
    ScriptApiRow::CallAs<&Rigidbody::set_drag, void (*)(ScriptingObjectPtr, float)>("set_drag"),
    ScriptApiRow::Method<&Rigidbody::set_drag>("set_drag"),
    ScriptApiRow::CallAs<&Rigidbody::set_useGravity, void (*)(ScriptingObjectPtr, bool)>("set_useGravity"),
    ScriptApiRow::Method<&Rigidbody::set_useGravity>("set_useGravity"),
    ScriptApiRow::CallAs<&Rigidbody::isKinematic, bool (*)(ScriptingObjectPtr)>("get_isKinematic"),
    ScriptApiRow::Method<&Rigidbody::isKinematic>("get_isKinematic"),
    ScriptApiRow::CallAs<&Rigidbody::set_isKinematic, void (*)(ScriptingObjectPtr, bool)>("set_isKinematic"),
    ScriptApiRow::Method<&Rigidbody::set_isKinematic>("set_isKinematic"),
    ScriptApiRow::CallAs<&Rigidbody::set_freezeRotation, void (*)(ScriptingObjectPtr, bool)>("set_freezeRotation"),
    ScriptApiRow::Method<&Rigidbody::set_freezeRotation>("set_freezeRotation"),
    ScriptApiRow::CallAs<static_cast<AddForceVector>(&Rigidbody::AddForce), void (*)(ScriptingObjectPtr, const Vector3f&, int32_t)>(
        "INTERNAL_CALL_AddForce"),
    ScriptApiRow::Method<static_cast<AddForceVector>(&Rigidbody::AddForce)>("AddForce"),
    ScriptApiRow::Method<static_cast<AddForceXYZ>(&Rigidbody::AddForce)>("AddForce"),
    ScriptApiRow::SetterAs<&Rigidbody::set_centerOfMass, Vector3f>("INTERNAL_set_centerOfMass"),
    ScriptApiRow::Method<&Rigidbody::set_centerOfMass>("set_centerOfMass"),
    ScriptApiRow::GetterAs<&Rigidbody::rotation, Quaternionf>("INTERNAL_get_rotation"),
    ScriptApiRow::Method<&Rigidbody::rotation>("get_rotation"),
    ScriptApiRow::CallAs<&Rigidbody::MoveRotation, void (*)(ScriptingObjectPtr, const Quaternionf&)>("INTERNAL_CALL_MoveRotation"),
    ScriptApiRow::Method<&Rigidbody::MoveRotation>("MoveRotation"),
};

// Rows shared by the collider shapes, which do not repeat them. Object arguments and results, such
// as the body and the material, are ScriptingObjectPtr in the restated signatures and typed
// pointers in the methods. Ray, RaycastHit and Bounds keep their script types in both.
static const ScriptApiRows<Collider> s_ColliderRows{
    ScriptApiRow::CallAs<&Collider::enabled, bool (*)(ScriptingObjectPtr)>("get_enabled"),
    ScriptApiRow::Method<&Collider::enabled>("get_enabled"),
    ScriptApiRow::CallAs<&Collider::set_enabled, void (*)(ScriptingObjectPtr, bool)>("set_enabled"),
    ScriptApiRow::Method<&Collider::set_enabled>("set_enabled"),
    ScriptApiRow::CallAs<&Collider::attachedRigidbody, ScriptingObjectPtr (*)(ScriptingObjectPtr)>("get_attachedRigidbody"),
    ScriptApiRow::Method<&Collider::attachedRigidbody>("get_attachedRigidbody"),
    ScriptApiRow::CallAs<&Collider::isTrigger, bool (*)(ScriptingObjectPtr)>("get_isTrigger"),
    ScriptApiRow::Method<&Collider::isTrigger>("get_isTrigger"),
    ScriptApiRow::CallAs<&Collider::set_isTrigger, void (*)(ScriptingObjectPtr, bool)>("set_isTrigger"),
    ScriptApiRow::Method<&Collider::set_isTrigger>("set_isTrigger"),
    ScriptApiRow::CallAs<&Collider::set_sharedMaterial, void (*)(ScriptingObjectPtr, ScriptingObjectPtr)>("set_sharedMaterial"),
    ScriptApiRow::Method<&Collider::set_sharedMaterial>("set_sharedMaterial"),
    ScriptApiRow::GetterAs<&Collider::bounds, Bounds>("INTERNAL_get_bounds"),
    ScriptApiRow::Method<&Collider::bounds>("get_bounds"),
    ScriptApiRow::CallAs<&Collider::Raycast, bool (*)(ScriptingObjectPtr, const Ray&, RaycastHit&, float)>(
        "INTERNAL_CALL_Internal_Raycast"),
    ScriptApiRow::Method<&Collider::Raycast>("Raycast"),
};

// The C++ getter center is published as get_center, the accessor name that a managed property
// uses. Both properties are vectors, so each accessor has a row under an INTERNAL_ name with
// Vector3f next to its plain one.
static const ScriptApiRows<BoxCollider> s_BoxColliderRows{
    ScriptApiRow::GetterAs<&BoxCollider::center, Vector3f>("INTERNAL_get_center"),
    ScriptApiRow::Method<&BoxCollider::center>("get_center"),
    ScriptApiRow::SetterAs<&BoxCollider::set_center, Vector3f>("INTERNAL_set_center"),
    ScriptApiRow::Method<&BoxCollider::set_center>("set_center"),
    ScriptApiRow::GetterAs<&BoxCollider::size, Vector3f>("INTERNAL_get_size"),
    ScriptApiRow::Method<&BoxCollider::size>("get_size"),
    ScriptApiRow::SetterAs<&BoxCollider::set_size, Vector3f>("INTERNAL_set_size"),
    ScriptApiRow::Method<&BoxCollider::set_size>("set_size"),
};

// A float needs no converted type, so both rows use the same name, unlike the vector properties of
// the box.
static const ScriptApiRows<SphereCollider> s_SphereColliderRows{
    ScriptApiRow::CallAs<&SphereCollider::set_radius, void (*)(ScriptingObjectPtr, float)>("set_radius"),
    ScriptApiRow::Method<&SphereCollider::set_radius>("set_radius"),
};

// Same form as the sphere's table: a lone float setter, once with the object as an explicit first
// parameter and once as a method.
static const ScriptApiRows<CapsuleCollider> s_CapsuleColliderRows{
    ScriptApiRow::CallAs<&CapsuleCollider::set_height, void (*)(ScriptingObjectPtr, float)>("set_height"),
    ScriptApiRow::Method<&CapsuleCollider::set_height>("set_height"),
};

// The mesh crosses as a generic object reference in the restated signatures, and the methods see
// it as Mesh.
static const ScriptApiRows<MeshCollider> s_MeshColliderRows{
    ScriptApiRow::CallAs<&MeshCollider::sharedMesh, ScriptingObjectPtr (*)(ScriptingObjectPtr)>("get_sharedMesh"),
    ScriptApiRow::Method<&MeshCollider::sharedMesh>("get_sharedMesh"),
    ScriptApiRow::CallAs<&MeshCollider::set_sharedMesh, void (*)(ScriptingObjectPtr, ScriptingObjectPtr)>("set_sharedMesh"),
    ScriptApiRow::Method<&MeshCollider::set_sharedMesh>("set_sharedMesh"),
    ScriptApiRow::CallAs<&MeshCollider::set_convex, void (*)(ScriptingObjectPtr, bool)>("set_convex"),
    ScriptApiRow::Method<&MeshCollider::set_convex>("set_convex"),
    ScriptApiRow::Method<&MeshCollider::set_smoothSphereCollisions>("set_smoothSphereCollisions"),
};

// Move and collisionFlags return int32_t in the restated signatures and CollisionFlags in the
// methods, one more reason for the enum's values to match the engine's. The velocity row reuses a
// name from the Rigidbody rows, which does not clash because the rows belong to different classes.
static const ScriptApiRows<CharacterController> s_CharacterControllerRows{
    ScriptApiRow::CallAs<&CharacterController::Move, int32_t (*)(ScriptingObjectPtr, const Vector3f&)>("INTERNAL_CALL_Move"),
    ScriptApiRow::Method<&CharacterController::Move>("Move"),
    ScriptApiRow::CallAs<&CharacterController::isGrounded, bool (*)(ScriptingObjectPtr)>("get_isGrounded"),
    ScriptApiRow::Method<&CharacterController::isGrounded>("get_isGrounded"),
    ScriptApiRow::GetterAs<&CharacterController::velocity, Vector3f>("INTERNAL_get_velocity"),
    ScriptApiRow::Method<&CharacterController::velocity>("get_velocity"),
    ScriptApiRow::CallAs<&CharacterController::collisionFlags, int32_t (*)(ScriptingObjectPtr)>("get_collisionFlags"),
    ScriptApiRow::Method<&CharacterController::collisionFlags>("get_collisionFlags"),
};

} // namespace VelkoEngine

// In order of the managed class name. Built at first use: the generated
// tables are complete only once every static row is.
const InternalCallTable* GetPhysicsInternalCallTables(int& outCount)
{
    // A function-local static is initialised once, even with several threads, and lives until the
    // program ends, so callers may keep the returned pointer. A class that gets rows above needs
    // an entry here too, in its place by name. RaycastHit, Collision and the enums have no rows
    // and so no entry.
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
    // Set on each call, not just the one that builds the tables, and derived from the array so
    // that it follows added entries.
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterPhysicsInternalCalls()
{
    // Passes the getter's address and not its result, so registering does not itself build the
    // tables; that waits until the getter is called.
    RegisterInternalCallTables(&GetPhysicsInternalCallTables);
}
