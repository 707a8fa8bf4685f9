/*
 * Ties physic materials and the box, sphere and capsule colliders to the physics kit's materials,
 * actors and shapes. The stored fields are the lasting state; kit objects are built from them and
 * can be dropped and built again. AwakeAfterLoad, SetEnabled and Recreate lead through Create to
 * CreateShape, which puts the shape on the actor of the nearest rigidbody up the hierarchy, or on
 * a static actor of its own. After that, setters and messages adjust the live shape in place where
 * they can, and Cleanup takes it away. Subclasses supply ScaledGeometry for the size and WorldPose
 * for the placement; both read the fields, so a setter stores its value before it refreshes the
 * shape.
 */
#include "Runtime/Simulation/Physics/Collider.h"

#include <algorithm>
#include <limits>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Runtime/Simulation/Physics/ColliderGeometry.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"

// ---- PhysicMaterial ------------------------------------------------------------

PhysicMaterial::PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

PhysicMaterial::~PhysicMaterial()
{
    ReleaseKitMaterial();
}

// Clearing the pointer lets the next GetKitMaterial build a fresh kit material from the stored
// values.
void PhysicMaterial::ReleaseKitMaterial()
{
    PhysicsKit::ReleaseMaterial(m_Material);
    m_Material = nullptr;
}

// Drops the kit half of every PhysicMaterial found; the objects and their stored values stay.
void PhysicMaterial::ReleaseAllKitMaterials()
{
    std::vector<Object*> materials;
    Object::FindAllObjectsOfType(PhysicMaterial::GetClassIDStatic(), &materials, false);
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleaseKitMaterial();
}

// Changes stored values only. A kit material that already exists gets them when AwakeAfterLoad
// next copies them over.
void PhysicMaterial::Reset()
{
    Super::Reset();
    m_DynamicFriction = 0.6f;
    m_StaticFriction = 0.6f;
    m_Bounciness = 0.0f;
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_FrictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    m_DynamicFriction2 = 0.0f;
    m_StaticFriction2 = 0.0f;
}

void PhysicMaterial::InitializeClass()
{
    // Data saved under the spelling "bouncyness" still loads into the field now called
    // "bounciness".
    RegisterAllowNameConversion("PhysicMaterial", "bouncyness", "bounciness");
}

void PhysicMaterial::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (GetDynamicsScene() == nullptr)
        return;
    // A kit material made by this very call is already filled in; the copy matters for one that
    // existed before the load and still holds the old values.
    if (PhysicsKit::Material* material = GetKitMaterial())
        CopyTo(*material);
    // The kit's first material follows the physics manager's default one.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetDefaultMaterial() == this)
        if (PhysicsKit::Material* first = GetDefaultKitMaterial())
            CopyTo(*first);
}

// Creates the kit material on first use and keeps it. Returns null when the kit gives none, and
// since nothing is remembered about the failure, the next call tries again.
PhysicsKit::Material* PhysicMaterial::GetKitMaterial()
{
    if (m_Material == nullptr)
    {
        m_Material = PhysicsKit::CreateMaterial();
        if (m_Material == nullptr)
        {
            ErrorStringObject("Could not create Material. Maybe you have too many materials in your scene. Only 65535 are allowed.",
                              GetInstanceID());
            return nullptr;
        }
        CopyTo(*m_Material);
    }
    return m_Material;
}

// Stored values stay as given: the kit gets the bounciness clamped to
// [0, 1] and the frictions raised to 0, and takes a combine mode it does not
// know as the average.
void PhysicMaterial::CopyTo(PhysicsKit::Material& material) const
{
    // A negative friction would make the solver push along the surface.
    material.dynamicFriction = std::max(m_DynamicFriction, 0.0f);
    material.staticFriction = std::max(m_StaticFriction, 0.0f);
    // A bounciness of 1.5 reaches the kit as 1 and one of -0.2 as 0, while m_Bounciness keeps the
    // number it was given.
    material.restitution = std::clamp(m_Bounciness, 0.0f, 1.0f);
    material.frictionCombine = static_cast<PhysicsKit::CombineMode>(m_FrictionCombine);
    material.restitutionCombine = static_cast<PhysicsKit::CombineMode>(m_BounceCombine);
}

// ---- Collider ------------------------------------------------------------------

namespace
{
void ColliderTransformChangedHandler(Component* receiver, int, MessageData& data)
{
    // While the manager has these messages switched off, a moved transform leaves the shape where
    // it was. With no manager at all the message goes through.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && !manager->GetColliderTransformMessagesEnabled())
        return;
    static_cast<Collider*>(receiver)->TransformChanged(data.GetInt());
}

void ColliderLayersChangedHandler(Component* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->UpdateFilterData();
}

void ColliderRecreateHandler(Component* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->Recreate();
}
} // namespace

Collider::Collider(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

// Does nothing more after CleanupBeforeDestroy has run: Cleanup returns at once without a shape,
// and the ignore list is already empty.
Collider::~Collider()
{
    Collider::Cleanup();
    ClearIgnores();
}

// The shape, the trigger pairs and the other colliders' ignore lists are the
// main thread's: a batch of deleted objects may be destroyed on the deleter
// thread while the main thread destroys a collider that ignored this one.
void Collider::CleanupBeforeDestroy()
{
    Collider::Cleanup();
    ClearIgnores();
    Super::CleanupBeforeDestroy();
}

void Collider::InitializeClass()
{
    RegisterMessageHandler(ClassID::Collider, kOnTransformChanged, &ColliderTransformChangedHandler, kMessageParameterInt);
    RegisterMessageHandler(ClassID::Collider, kOnLayersChanged, &ColliderLayersChangedHandler, 0);
    RegisterMessageHandler(ClassID::Collider, kForceRecreateCollider, &ColliderRecreateHandler, 0);
}

Transform& Collider::GetTransform() const
{
    return *static_cast<Transform*>(GetGameObject().GetTransform());
}

// Also runs on a collider that already has a shape: CreateShape begins with Cleanup, so the old
// shape is replaced and not doubled.
void Collider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_Enabled && GetGameObjectPtr() != nullptr && IsActive())
        Create();
    else
        Cleanup();
}

void Collider::Deactivate(DeactivateOperation operation)
{
    Cleanup();
    // Ignore pairs last only while both colliders stay active.
    ClearIgnores();
    // Cleanup forgets the pairs only if there was a shape to remove, so this call covers a
    // collider that had none.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfCollider(*this);
    Super::Deactivate(operation);
}

void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    // The filter words hold bits derived from the messages the game object handles, so they are
    // out of date as soon as that set changes.
    UpdateFilterData();
    if (mask & PhysicsFilter::kMessageTriggerStayBit)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AddTriggerStaysForCollider(*this);
}

void Collider::SetEnabled(bool enabled)
{
    // Setting the same value again must not rebuild the shape, which would make it leave and
    // re-enter the triggers it touches.
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    if (enabled && GetGameObjectPtr() != nullptr && IsActive())
        Create();
    else
        Cleanup();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape != nullptr)
    {
        m_Shape->SetTrigger(trigger);
        // Pairs the scene has already found were judged with the old trigger state and have to be
        // filtered again.
        if (GetDynamicsScene() != nullptr)
            GetDynamicsScene()->ResetFiltering(m_Shape->GetActor());
        // Triggers weigh nothing.
        if (Rigidbody* body = GetRigidbody())
            body->UpdateMassDistribution();
    }
}

void Collider::SetMaterial(PhysicMaterial* material)
{
    if (!SupportsMaterial())
        ErrorStringObject(FormatString("Setting the Material property is not supported for Colliders of type %s.", GetClassName())
                              .c_str(),
                          GetInstanceID());
    // Stored first, because KitMaterial reads this field.
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->SetMaterial(KitMaterial());
}

PhysicsKit::Material* Collider::KitMaterial() const
{
    PhysicMaterial* material = m_Material;
    PhysicsKit::Material* kit = material != nullptr ? material->GetKitMaterial() : nullptr;
    // A material the kit had no room for falls back to the first one.
    return kit != nullptr ? kit : GetDefaultKitMaterial();
}

// The body that carries the shape now, read from the actor. Null without a shape or on a static
// actor. It relies on a dynamic actor's userData pointing to its Rigidbody.
Rigidbody* Collider::GetRigidbody() const
{
    if (m_Shape == nullptr || !m_Shape->GetActor()->IsDynamic())
        return nullptr;
    return static_cast<Rigidbody*>(m_Shape->GetActor()->userData);
}

// The body the shape should belong to by the hierarchy, which can differ from GetRigidbody just
// after a change of parent. The search starts at the collider's own object and the nearest body
// wins; a body without an actor is passed over, since a shape could not be attached to it.
Rigidbody* Collider::FindRigidbody() const
{
    for (Transform* t = &GetTransform(); t != nullptr; t = t->GetParent())
    {
        GameObject* gameObject = t->GetGameObjectPtr();
        Rigidbody* body = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
        if (body != nullptr && body->GetActor() != nullptr)
            return body;
    }
    return nullptr;
}

// Changes this collider's list only. ClearIgnores finds its partners through its own list, so a
// pair has to be set from both sides to be undone completely.
void Collider::SetIgnoring(Collider& other, bool ignore)
{
    // A collider in its own list would make ClearIgnores erase from the set it is looping over.
    if (&other == this)
        return;
    if (ignore)
        m_IgnoredColliders.insert(&other);
    else
        m_IgnoredColliders.erase(&other);
}

void Collider::ClearIgnores()
{
    for (Collider* other : m_IgnoredColliders)
        other->m_IgnoredColliders.erase(this);
    m_IgnoredColliders.clear();
}

// The plain transform pose, for shapes centred on their object. Position and rotation only: scale
// has to be worked into the geometry by ScaledGeometry.
void Collider::WorldPose(Vector3f& position, Quaternionf& rotation) const
{
    GetTransform().GetPositionAndRotation(position, rotation);
}

void Collider::Create()
{
    CreateShape(ScaledGeometry());
}

namespace
{
// One infinite or nan value among the seven is enough to refuse the pose.
bool ColliderFinitePose(const PhysicsKit::Pose& pose)
{
    const float values[] = {pose.p.x, pose.p.y, pose.p.z, pose.q.x, pose.q.y, pose.q.z, pose.q.w};
    return std::all_of(std::begin(values), std::end(values), [](float value) { return std::isfinite(value); });
}

// Where the body is drawn, not where its actor is: the two differ while an
// interpolating body is shown between steps, and shapes are placed against
// what the transforms show.
PhysicsKit::Pose BodyTransformPose(Rigidbody& body)
{
    PhysicsKit::Pose pose;
    static_cast<Transform*>(body.GetGameObject().GetTransform())->GetPositionAndRotation(pose.p, pose.q);
    return pose;
}
} // namespace

// The shape's pose relative to the body; the identity when it is not finite.
bool Collider::RelativePose(const PhysicsKit::Pose& bodyPose, PhysicsKit::Pose& local) const
{
    Vector3f position;
    Quaternionf rotation;
    WorldPose(position, rotation);
    // The conjugate, which is the inverse only for a unit quaternion. Example: a body at (1, 0, 0)
    // turned 90 degrees about y and a collider at (1, 0, 2) give the offset (0, 0, 2), which
    // turned back becomes the local position (-2, 0, 0).
    Quaternionf inverse(-bodyPose.q.x, -bodyPose.q.y, -bodyPose.q.z, bodyPose.q.w);
    Vector3f offset(position.x - bodyPose.p.x, position.y - bodyPose.p.y, position.z - bodyPose.p.z);
    local.p = ColliderGeometry::Rotate(inverse, offset);
    local.q = inverse * rotation;
    if (ColliderFinitePose(local))
        return true;
    ErrorStringObject("Infinity or nan floating point numbers appear when calculating matrices for collider.", GetInstanceID());
    local = PhysicsKit::Pose();
    return false;
}

void Collider::CreateShape(const PhysicsKit::Geometry& geometry)
{
    // The old shape goes first, whatever follows: without a scene, or when no static actor can be
    // had, the collider is left with no shape, and the other methods take a null m_Shape as the
    // sign of that.
    Cleanup();
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    WorldPose(position, rotation);
    Rigidbody* body = FindRigidbody();
    if (body != nullptr)
    {
        PhysicsKit::Pose local;
        RelativePose(BodyTransformPose(*body), local);
        // With a body the actor's pose belongs to the body, so the collider's placement goes into
        // the shape's local pose. A bad pose has been reported by now and leaves the shape at the
        // body's origin.
        m_Shape = body->GetActor()->CreateShape(geometry, KitMaterial(), local);
    }
    else
    {
        PhysicsKit::Pose pose;
        pose.p = position;
        pose.q = rotation;
        // Without a body it is the actor that carries the world pose, and the shape is added with
        // no local pose. A non-null m_StaticActor is also how Cleanup and TransformChanged tell
        // the two cases apart.
        m_StaticActor = scene->CreateStaticActor(pose);
        if (m_StaticActor == nullptr)
        {
            ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
            return;
        }
        m_Shape = m_StaticActor->CreateShape(geometry, KitMaterial());
    }
    m_Shape->userData = this;
    m_Shape->SetTrigger(m_IsTrigger);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_Shape->SetContactOffset(manager->GetDefaultContactOffset());
    // Needs m_Shape to be set, as it returns early without one. The mass comes last because it
    // depends on the finished shape, including whether it is a trigger.
    UpdateFilterData();
    if (body != nullptr)
        body->UpdateMassDistribution();
}

// Swaps the geometry of the live shape and keeps its pose. Without a shape nothing is lost: the
// setters have stored their value, and Create reads it later.
void Collider::SetGeometry(const PhysicsKit::Geometry& geometry)
{
    if (m_Shape == nullptr)
        return;
    m_Shape->SetGeometry(geometry);
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

// Works out both sets of filter words from the layer, the handled messages and the body. It has to
// run again whenever one of these changes.
void Collider::UpdateFilterData()
{
    if (m_Shape == nullptr || GetGameObjectPtr() == nullptr)
        return;
    // The body's object may handle collision messages that the collider's own object does not, so
    // the pair flags are asked for on behalf of both.
    uint32_t messages = GetGameObject().GetSupportedMessages();
    Rigidbody* body = GetRigidbody();
    if (body != nullptr && body->GetGameObjectPtr() != nullptr)
        messages |= body->GetGameObject().GetSupportedMessages();
    PhysicsKit::FilterData data;
    data.word0 = (GetGameObject().GetLayer() & 0xFF) | PhysicsFilter::RequestedPairFlags(messages);
    PhysicsFilter::SetColliderWords(data, this);
    // A vehicle's own shapes carry its tag, so its wheel rays pass them.
    if (body != nullptr && body->GetVehicleIndex() >= 0)
        data.word2 = uint32_t(body->GetVehicleIndex() + 1) << 16;
    // The two sets differ only in word2: queries find the vehicle tag there, the simulation finds
    // the kind of actor and its detection bits.
    PhysicsKit::FilterData simulation = data;
    simulation.word2 = body != nullptr ? PhysicsFilter::kDynamicActor : PhysicsFilter::kStaticActor;
    if (body != nullptr)
    {
        // Mode 1 sets the static bit alone, mode 2 sets both, and other modes add neither.
        if (body->GetCollisionDetectionMode() == 1)
            simulation.word2 |= PhysicsFilter::kContinuousAgainstStatic;
        else if (body->GetCollisionDetectionMode() == 2)
            simulation.word2 |= PhysicsFilter::kContinuousAgainstStatic | PhysicsFilter::kContinuousAgainstDynamic;
        if (!body->GetDetectCollisions())
            simulation.word2 |= PhysicsFilter::kNoDetection;
    }
    m_Shape->SetSimulationFilterData(simulation);
    m_Shape->SetQueryFilterData(data);
    // After both sets are in place, so that existing pairs are judged again by the new words.
    if (GetDynamicsScene() != nullptr)
        GetDynamicsScene()->ResetFiltering(m_Shape->GetActor());
}

void Collider::Recreate()
{
    if (m_Enabled && GetGameObjectPtr() != nullptr && IsActive())
        Create();
    else
        Cleanup();
}

// Leaves the ignore list alone, so ignored pairs outlast a rebuild; Deactivate and destruction
// clear them separately.
void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfCollider(*this);
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (m_StaticActor != nullptr)
    {
        // The static actor exists for this one shape, so releasing the actor is enough. A body's
        // actor stays, and only the shape is taken off it.
        if (scene != nullptr)
            scene->ReleaseActor(m_StaticActor);
    }
    else if (m_Shape->GetActor() != nullptr)
        m_Shape->GetActor()->ReleaseShape(m_Shape);
    m_Shape = nullptr;
    m_StaticActor = nullptr;
}

// Brings the live shape in line with a changed transform. In the mask, 0x20 stands for a new
// parent, 8 for a new scale and the top bit for a new centre or axis set on the collider itself.
void Collider::TransformChanged(int mask)
{
    if (m_Shape == nullptr)
        return;
    // A new parent may bring another body: the shape moves to it.
    if ((mask & 0x20) && FindRigidbody() != GetRigidbody())
    {
        // Rebuilding reads scale and pose afresh, so the other bits need no handling after it.
        Create();
        return;
    }
    if (mask & 8)
    {
        // A new scale gives a new geometry; the placement follows below.
        SetGeometry(ScaledGeometry());
    }
    Vector3f position;
    Quaternionf rotation;
    WorldPose(position, rotation);
    if (m_StaticActor != nullptr)
    {
        PhysicsKit::Pose pose;
        pose.p = position;
        pose.q = rotation;
        // The actor is this collider's own, so moving it moves the shape, and there is no body
        // whose mass needs an update.
        m_StaticActor->SetGlobalPose(pose);
        return;
    }
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
        return;
    // A body on the same object moves together with the collider, so a plain move or turn leaves
    // the local pose as it was. A collider on a child object can shift against the body and always
    // goes on.
    bool ownBody = body->GetGameObjectPtr() == GetGameObjectPtr();
    // On the body's own object only a new centre or scale moves the shape
    // relative to it.
    if (ownBody && !(mask & (8 | 0x80000000)))
        return;
    // Placed again, not rebuilt: a rebuilt shape would leave and re-enter
    // every trigger it stands in.
    PhysicsKit::Pose local;
    if (RelativePose(BodyTransformPose(*body), local))
    {
        m_Shape->SetLocalPose(local);
        // A sleeping body would not react to its shape having moved. Kinematic actors and those
        // outside a scene are not woken.
        PhysicsKit::RigidActor* actor = m_Shape->GetActor();
        if (actor->IsDynamic() && actor->GetScene() != nullptr && !actor->IsKinematic())
            actor->WakeUp();
    }
    // Mass properties depend on where the shapes sit and how large they are, and both may have
    // changed above.
    body->UpdateMassDistribution();
}

// Casts through the whole scene but lets only this shape count, so a collider in front does not
// block the ray. False without a shape or a scene.
bool Collider::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit) const
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (m_Shape == nullptr || scene == nullptr)
        return false;
    struct OnlyThis : PhysicsKit::QueryFilterCallback
    {
        const PhysicsKit::Shape* shape;
        PhysicsKit::QueryHitType PreFilter(const PhysicsKit::FilterData&, PhysicsKit::Shape* candidate, PhysicsKit::RigidActor*) override
        {
            return candidate == shape ? PhysicsKit::QueryHitType::Block : PhysicsKit::QueryHitType::None;
        }
        // A ray that starts inside the shape does not hit it.
        PhysicsKit::QueryHitType PostFilter(const PhysicsKit::FilterData&, const PhysicsKit::QueryHit& hit) override
        {
            return hit.distance > 0.0f ? PhysicsKit::QueryHitType::Block : PhysicsKit::QueryHitType::None;
        }
    } only;
    only.shape = m_Shape;
    PhysicsKit::QueryFilter filter;
    filter.flags = PhysicsKit::kQueryStatic | PhysicsKit::kQueryDynamic | PhysicsKit::kQueryPreFilter | PhysicsKit::kQueryPostFilter;
    filter.callback = &only;
    // An endless ray is cut to the largest finite float, so the kit never gets an infinite length.
    const float distance = maxDistance == std::numeric_limits<float>::infinity() ? std::numeric_limits<float>::max() : maxDistance;
    PhysicsKit::QueryHit found;
    if (!scene->Raycast(origin, direction, distance, filter, found))
        return false;
    ConvertKitRaycastHit(found, hit);
    hit.m_Collider = const_cast<Collider*>(this);
    return true;
}

namespace
{
// Supplied from outside through SetRendererBoundsFunction. While it is null no bounds are found,
// and SmartReset falls back to its fixed sizes.
RendererBoundsFunction s_RendererBounds = nullptr;
} // namespace

void SetRendererBoundsFunction(RendererBoundsFunction function)
{
    s_RendererBounds = function;
}

RendererBoundsFunction GetRendererBoundsFunction()
{
    return s_RendererBounds;
}

bool GetRendererBoundsOfGameObject(GameObject* gameObject, Vector3f& center, Vector3f& extents)
{
    return gameObject != nullptr && s_RendererBounds != nullptr && s_RendererBounds(*gameObject, center, extents);
}

// World bounds as a centre and half sizes: corners (0, 0, 0) and (2, 4, 6) give centre (1, 2, 3)
// and extents (1, 2, 3). Without a shape the extents are zero and the centre is the object's
// position, or the origin if there is no object.
void Collider::GetBounds(Vector3f& center, Vector3f& extents) const
{
    extents = Vector3f();
    if (m_Shape == nullptr)
    {
        center = GetGameObjectPtr() != nullptr ? GetTransform().GetPosition() : Vector3f();
        return;
    }
    Vector3f minimum, maximum;
    m_Shape->GetWorldBounds(minimum, maximum);
    center = (minimum + maximum) * 0.5f;
    extents = (maximum - minimum) * 0.5f;
}

// ---- Box, sphere, capsule ---------------------------------------------------------

namespace
{
// The centre is given in the object's space, so scale moves it too: centre (1, 0, 0) on an
// unrotated object at the origin with scale 2 ends up at (2, 0, 0).
void ColliderCentredPose(const Transform& transform, const Vector3f& center, Vector3f& position, Quaternionf& rotation)
{
    position = transform.TransformPoint(center);
    rotation = transform.GetRotation();
}
} // namespace

BoxCollider::BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}
BoxCollider::~BoxCollider() = default;

void BoxCollider::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f();
}

PhysicsKit::Geometry BoxCollider::ScaledGeometry() const
{
    return ColliderGeometry::ScaledBox(m_Size, GetTransform().GetWorldScaleLossy());
}

void BoxCollider::WorldPose(Vector3f& position, Quaternionf& rotation) const
{
    ColliderCentredPose(GetTransform(), m_Center, position, rotation);
}

void BoxCollider::SmartReset()
{
    Vector3f center, extents;
    if (GetRendererBoundsOfGameObject(GetGameObjectPtr(), center, extents))
    {
        // Extents are half sizes: (0.5, 1, 0.5) gives a box of size (1, 2, 1).
        SetSize(extents * 2.0f);
        SetCenter(center);
    }
    else
    {
        SetSize(Vector3f(1.0f, 1.0f, 1.0f));
        SetCenter(Vector3f());
    }
}

// The size does not affect the pose, so new geometry is enough.
void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
    SetGeometry(ScaledGeometry());
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The top bit gets the change past the check that skips shapes on the body's own object. Bits
    // 8 and 0x20 are clear, so neither the geometry nor the choice of body is looked at again.
    TransformChanged(int(0x80000003u));
}

SphereCollider::SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}
SphereCollider::~SphereCollider() = default;

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f();
}

PhysicsKit::Geometry SphereCollider::ScaledGeometry() const
{
    return ColliderGeometry::ScaledSphere(m_Radius, GetTransform().GetWorldScaleLossy());
}

void SphereCollider::WorldPose(Vector3f& position, Quaternionf& rotation) const
{
    ColliderCentredPose(GetTransform(), m_Center, position, rotation);
}

void SphereCollider::SmartReset()
{
    Vector3f center, extents;
    if (GetRendererBoundsOfGameObject(GetGameObjectPtr(), center, extents))
    {
        // The largest half size becomes the radius: extents (1, 2, 0.5) give 2.
        SetRadius(std::max(extents.x, std::max(extents.y, extents.z)));
        SetCenter(center);
    }
    else
    {
        SetRadius(0.5f);
        SetCenter(Vector3f());
    }
}

void SphereCollider::GetBounds(Vector3f& center, Vector3f& extents) const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds(center, extents);
    // The kit's radius already includes the scale, unlike m_Radius.
    const float r = m_Shape->GetGeometry().radius;
    center = GetTransform().TransformPoint(m_Center);
    extents = Vector3f(r, r, r);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    SetGeometry(ScaledGeometry());
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    TransformChanged(int(0x80000003u));
}

CapsuleCollider::CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}
CapsuleCollider::~CapsuleCollider() = default;

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f();
}

// Takes the direction as well as the sizes, which is why SetDirection renews the geometry and not
// just the pose.
PhysicsKit::Geometry CapsuleCollider::ScaledGeometry() const
{
    return ColliderGeometry::ScaledCapsule(m_Radius, m_Height, m_Direction, GetTransform().GetWorldScaleLossy());
}

void CapsuleCollider::WorldPose(Vector3f& position, Quaternionf& rotation) const
{
    ColliderCentredPose(GetTransform(), m_Center, position, rotation);
    // Multiplied on the right, so the kit's capsule is first turned onto the chosen local axis and
    // then follows the object's rotation.
    rotation = rotation * ColliderGeometry::CapsuleDirectionRotation(m_Direction);
}

void CapsuleCollider::SmartReset()
{
    Vector3f center, extents;
    if (GetRendererBoundsOfGameObject(GetGameObjectPtr(), center, extents))
    {
        // Measures the capsule as standing along y: extents (0.5, 1, 0.25) give radius 0.5 and
        // height 2.
        SetRadius(std::max(extents.x, extents.z));
        SetHeight(extents.y * 2.0f);
        SetCenter(center);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f());
    }
    m_Direction = 1;
    TransformChanged(int(0x80000000u));
}

// A capsule is a segment with a radius around it, so each extent is the radius plus the segment's
// reach on that axis. With radius 0.5 and half height 1 lying along world x, the extents are (1.5,
// 0.5, 0.5).
void CapsuleCollider::GetBounds(Vector3f& center, Vector3f& extents) const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds(center, extents);
    const PhysicsKit::Geometry& geometry = m_Shape->GetGeometry();
    const float r = geometry.radius;
    center = GetTransform().TransformPoint(m_Center);
    Vector3f axis;
    // SetDirection stores whatever number it is given; the clamp keeps the index within the
    // vector.
    axis[std::clamp(int(m_Direction), 0, 2)] = geometry.halfHeight;
    const Vector3f v = GetTransform().TransformDirection(axis);
    // The segment runs both ways from the centre, so the sign of its direction must not shrink the
    // box.
    extents = Vector3f(r + std::fabs(v.x), r + std::fabs(v.y), r + std::fabs(v.z));
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    SetGeometry(ScaledGeometry());
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    SetGeometry(ScaledGeometry());
}

void CapsuleCollider::SetDirection(int direction)
{
    m_Direction = direction;
    SetGeometry(ScaledGeometry());
    TransformChanged(int(0x80000003u));
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    TransformChanged(int(0x80000003u));
}

// PhysicMaterial and Collider hand over their InitializeClass here, which is how the name
// conversion and the three message handlers get registered.
VELKO_IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(PhysicMaterial, &PhysicMaterial::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(Collider)
VELKO_IMPLEMENT_CLASS_FULL(Collider, nullptr, true, &Collider::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)
VELKO_IMPLEMENT_CLASS(BoxCollider)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)
VELKO_IMPLEMENT_CLASS(SphereCollider)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)
VELKO_IMPLEMENT_CLASS(CapsuleCollider)
