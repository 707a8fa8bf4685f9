/*
 * Holds a body's settings and the kit actor that simulates it. The actor lives from Create to
 * Release; setters store a value and pass it on, and without an actor velocities, mass frame and
 * inertia wait in m_Carried until Create restores them. Poses flow both ways: WriteBackPose moves
 * the transform after a step, TransformChanged moves the actor after a transform change. The
 * colliders' shapes sit on the actor, so creating it, releasing it or changing a setting the
 * shapes are built from rebuilds them. Frozen rotation is kept as zero inertia, so whatever
 * recomputes the inertia has to apply the constraints again.
 */
#include "Runtime/Simulation/Physics/Rigidbody.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Simulation/Physics/PhysicsFilter.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Platform/PhysicsKit/PhysicsKitVehicle.h"
#include "Runtime/Simulation/Physics/VehicleRegistry.h"
#include "Runtime/Simulation/Physics/WheelCollider.h"
#include "Runtime/Objects/BaseClasses/RootMotion.h"

namespace
{
void RigidbodyTransformChangedHandler(Component* receiver, int, MessageData& data)
{
    // Interpolation moves transforms of bodies only; while the step writes
    // poses back, a body that was not simulated (asleep, kinematic) still
    // follows a transform that moved with its parent.
    Rigidbody& body = *static_cast<Rigidbody*>(receiver);
    // Without a manager neither gate below applies and the change goes through.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && !manager->GetRigidbodyTransformMessagesEnabled())
        return;
    if (manager != nullptr && !manager->GetColliderTransformMessagesEnabled() && !body.GetIsKinematic() && !body.IsSleeping())
        return;
    body.TransformChanged(data.GetInt());
}

// Colliders on the body's game object and below it, up to another body.
void CollectRigidbodyColliders(Transform& transform, const Rigidbody& body, std::vector<Collider*>& out)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Rigidbody* own = gameObject->QueryComponent<Rigidbody>();
    // Another body owns everything from its object down, so the walk stops here. For a body on A
    // with child B carrying its own body and child C carrying none, the colliders of A and C are
    // collected and B's whole branch is left out.
    if (own != nullptr && own != &body)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentPtrAtIndex(i);
        if (component != nullptr && Object::IsDerivedFrom(component->GetClassID(), ClassID::Collider) &&
            component->GetClassID() != ClassID::CharacterController)
            out.push_back(static_cast<Collider*>(component));
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectRigidbodyColliders(transform.GetChild(i), body, out);
}
} // namespace

Rigidbody::Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

Rigidbody::~Rigidbody()
{
    Release();
    // Freed here because ForgetVehicle, which Release calls, leaves the array in place.
    delete[] m_WheelQueryResults;
}

// Takes ownership of results, which must come from new[]. The array held so far is deleted unless
// the same one is passed again, so a vehicle can be replaced while keeping its buffer.
void Rigidbody::SetVehicle(PhysicsKit::Vehicle* vehicle, PhysicsKit::WheelQueryResult* results, int32_t index)
{
    if (results != m_WheelQueryResults)
        delete[] m_WheelQueryResults;
    m_Vehicle = vehicle;
    m_WheelQueryResults = results;
    m_VehicleIndex = index;
}

void Rigidbody::ForgetVehicle(PhysicsKit::Vehicle* vehicle)
{
    // A call for a vehicle that has since been replaced must not clear the newer one.
    if (m_Vehicle != vehicle)
        return;
    m_Vehicle = nullptr;
    m_VehicleIndex = -1;
}

void Rigidbody::UpdateVehicleSprungMasses()
{
    // The wheels' shares follow from mass and mass centre, so the methods here that change either
    // on a live actor end in this call.
    if (m_Vehicle != nullptr)
        WheelCollider::UpdateSprungMasses(*this, *m_Vehicle, m_Mass);
}

namespace
{
Vector3f RotateByQuaternion(const Quaternionf& q, const Vector3f& v)
{
    // v + 2w(u x v) + 2u x (u x v), u the vector part.
    const Vector3f u(q.x, q.y, q.z);
    // Holds for unit quaternions only. For a quarter turn about z, u = (0, 0, 0.707) and w =
    // 0.707, and v = (1, 0, 0): t is (0, 1.414, 0), w * t adds (0, 1, 0), Cross(u, t) adds (-1, 0,
    // 0), and the result is (0, 1, 0).
    const Vector3f t = 2.0f * Cross(u, v);
    return v + q.w * t + Cross(u, t);
}

void RigidbodyRootMotionHandler(Component* receiver, int, MessageData& data)
{
    if (AnimatorMoveData* motion = data.GetPointer<AnimatorMoveData>())
        static_cast<Rigidbody*>(receiver)->ApplyRootMotion(*motion);
}
} // namespace

void Rigidbody::ApplyRootMotion(AnimatorMoveData& motion)
{
    // didApply marks the motion as used up; a receiver that finds it set leaves the motion alone,
    // so it is not applied twice.
    if (m_Actor == nullptr || motion.didApply)
        return;
    const PhysicsKit::Pose pose = m_Actor->GetGlobalPose();
    if (!m_Actor->IsKinematic())
    {
        const TimeManager* time = GetTimeManagerPtr();
        // Turns the frame's displacement into a velocity: 0.1 units at 50 frames a second become 5
        // units a second. Without a time manager the animation adds no velocity.
        const Vector3f animation = motion.deltaPosition * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
        const Quaternionf toLocal = Conjugate(pose.q);
        const Vector3f localAnimation = RotateByQuaternion(toLocal, animation);
        const Vector3f localVelocity = RotateByQuaternion(toLocal, m_Actor->GetLinearVelocity());
        const float weight = motion.gravityWeight;
        // Sideways motion comes from the animation; the body's own up axis is a blend. At weight 1
        // physics keeps it, at 0 the animation sets it, and at 0.25 a fall of -4 and an animated
        // rise of 2 give -1 + 1.5 = 0.5. This is why both velocities were first turned into the
        // body's space.
        const Vector3f local(localAnimation.x, weight * localVelocity.y + (1.0f - weight) * localAnimation.y, localAnimation.z);
        if (m_Actor->IsGravityEnabled())
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                AddForce(manager->GetGravity() * (weight - 1.0f), 0);
        SetVelocity(RotateByQuaternion(pose.q, local));
        MoveRotation(motion.targetRotation);
    }
    else
    {
        // Each call replaces one part of the pose. The second starts from what the first one left,
        // so both parts arrive.
        SetPosition(pose.p + motion.deltaPosition);
        SetRotation(motion.targetRotation);
    }
    motion.didApply = true;
}

void Rigidbody::InitializeClass()
{
    RegisterMessageHandler(ClassID::Rigidbody, kOnAnimatorMoveBuiltin, &RigidbodyRootMotionHandler, kAnimatorMoveDataType);
    RegisterMessageHandler(ClassID::Rigidbody, kOnTransformChanged, &RigidbodyTransformChangedHandler, kMessageParameterInt);
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    m_UseGravity = true;
    m_IsKinematic = false;
    m_Interpolate = 0;
    NoteInterpolationChange();
    m_Constraints = 0;
    m_CollisionDetection = 0;
    if (m_Actor != nullptr)
    {
        ApplyProperties();
        UpdateMassDistribution();
        // Compares with the mode the shapes were built with, so they are rebuilt here only if that
        // was not 0.
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_AppliedCollisionDetection = 0;
        m_DetectCollisions = true;
    }
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored mass that is not a number becomes the smallest too.
    m_Mass = m_Mass > 1e-7f ? std::min(m_Mass, 1e9f) : 1e-7f;
    m_Interpolate = std::min<uint8_t>(m_Interpolate, 2);
    m_CollisionDetection = std::clamp(m_CollisionDetection, 0, 2);
}

namespace
{
// Bodies may be read on a loading thread.
std::atomic<uint32_t> s_InterpolationChanges{0};
} // namespace

void Rigidbody::NoteInterpolationChange()
{
    // Relaxed order is enough, since the counter guards no other data: readers compare it with an
    // earlier value to learn that some body's mode may have changed.
    s_InterpolationChanges.fetch_add(1, std::memory_order_relaxed);
}

uint32_t Rigidbody::GetInterpolationChanges()
{
    return s_InterpolationChanges.load(std::memory_order_relaxed);
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = uint8_t(mode);
    NoteInterpolationChange();
}

Transform& Rigidbody::GetTransform() const
{
    // Needs a game object; methods that may run without one test GetGameObjectPtr first.
    return *static_cast<Transform*>(GetGameObject().GetTransform());
}

void Rigidbody::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // An actor that already exists means settings were loaded onto a live body: it takes the new
    // values instead of being built again.
    if (GetGameObjectPtr() != nullptr && IsActive())
    {
        if (m_Actor == nullptr)
            Create();
        else
        {
            ApplyProperties();
            UpdateMassDistribution();
            SetCollisionDetectionMode(m_CollisionDetection);
        }
        TeleportToTransform();
    }
    // Runs for inactive bodies as well: without an actor the call just takes the body out of the
    // lists.
    RegisterInOrderingList();
}

void Rigidbody::Deactivate(DeactivateOperation operation)
{
    // Goes before the base class, while the body can still reach its game object and colliders.
    Release();
    Super::Deactivate(operation);
}

void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && (mask & PhysicsFilter::kMessageTriggerStayBit))
        manager->AddTriggerStaysForRigidbody(*this);
    // The shapes' report bits combine this game object's receivers with
    // their own game object's.
    for (PhysicsKit::Shape* shape : m_Actor->GetShapes())
        if (Collider* collider = static_cast<Collider*>(shape->userData))
            collider->UpdateFilterData();
}

void Rigidbody::Create()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    PhysicsKit::Pose pose;
    GetTransform().GetPositionAndRotation(pose.p, pose.q);
    m_Actor = scene->CreateDynamicActor(pose);
    // Refused (a pose that is not finite): the colliders go without a body
    // and say so.
    if (m_Actor == nullptr)
    {
        RecreateColliders();
        return;
    }
    // Leads from a kit actor back to its component.
    m_Actor->userData = this;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_Actor->SetSolverIterationCount(manager->GetSolverIterationCount());
    // Its shapes are all built below, with the mode stored.
    m_AppliedCollisionDetection = m_CollisionDetection;
    // Must come before the mass distribution, which asks the actor whether it is kinematic.
    ApplyProperties();
    UpdateMassDistribution();
    // A new actor has no earlier pose to interpolate from.
    m_SkipInterpolation = true;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AddRigidbody(*this);
    // Waits until m_Actor is set, so that the rebuilt shapes can go onto it.
    RecreateColliders();
    // A body deactivated and activated again goes on as it went.
    if (m_Carried.valid)
    {
        // Used once: later changes go straight to the actor, and Release fills the record anew.
        m_Carried.valid = false;
        // With automatic distribution the mass frame and inertia just taken from the shapes stand,
        // and only the motion is carried over.
        if (!m_AutoMassDistribution)
        {
            m_Actor->SetCMassLocalPose(m_Carried.massFrame);
            m_Actor->SetMassSpaceInertiaTensor(m_Carried.inertia);
            UpdateVehicleSprungMasses();
        }
        // Goes through the setters, so axes frozen while the body had no actor lose their carried
        // motion.
        SetVelocity(m_Carried.velocity);
        SetAngularVelocity(m_Carried.angularVelocity);
    }
}

void Rigidbody::EnsureActor()
{
    // Colliders rebuilt inside Release could ask for an actor; the releasing flag keeps them from
    // bringing back the one that is going.
    if (m_Actor == nullptr && !m_ReleasingActor && GetGameObjectPtr() != nullptr && IsActive())
        Create();
}

void Rigidbody::Release()
{
    if (m_Actor == nullptr)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        // The manager holds pointers to this body in its trigger pairs, its body list and its
        // depth lists; all have to go before the actor does.
        manager->ForgetTriggerPairsOfRigidbody(*this);
        manager->RemoveRigidbody(*this);
        manager->RemoveFromOrderingList(*this);
    }
    // What the next actor carries on with, when the body comes back.
    m_Carried.valid = true;
    // Read while the actor still exists. The frame and inertia are saved in any case, but Create
    // uses them only when they were set by hand.
    m_Carried.velocity = m_Actor->GetLinearVelocity();
    m_Carried.angularVelocity = m_Actor->GetAngularVelocity();
    m_Carried.massFrame = m_Actor->GetCMassLocalPose();
    m_Carried.inertia = m_Actor->GetMassSpaceInertiaTensor();
    // The colliders' shapes go with the actor; they come back on static actors.
    std::vector<Collider*> colliders;
    // Collected once and used twice: first to take the shapes off the actor, then, after it is
    // gone, to build them again without it.
    if (GetGameObjectPtr() != nullptr)
        CollectRigidbodyColliders(GetTransform(), *this, colliders);
    for (Collider* collider : colliders)
        collider->Cleanup();
    // Every wheel left it; a vehicle still here has no wheel that knows it.
    if (m_Vehicle != nullptr)
    {
        // The index is needed here, before ForgetVehicle resets it to -1.
        VehicleRegistry::UnregisterVehicle(m_Vehicle, uint32_t(m_VehicleIndex));
        PhysicsKit::Vehicle::Free(m_Vehicle);
        ForgetVehicle(m_Vehicle);
    }
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
        scene->ReleaseActor(m_Actor);
    m_Actor = nullptr;
    // No shape built with the old mode is left, so applied and stored mode agree again.
    m_AppliedCollisionDetection = m_CollisionDetection;
    // The colliders and wheels find another body; this one is going.
    m_ReleasingActor = true;
    // On a game object that is being destroyed new shapes would be wasted, so its colliders stay
    // without them.
    if (GetGameObjectPtr() != nullptr && !GetGameObject().IsDestroying())
        for (Collider* collider : colliders)
            collider->Recreate();
    m_ReleasingActor = false;
}

void Rigidbody::RecreateColliders()
{
    std::vector<Collider*> colliders;
    // The list is complete before the first rebuild, so nothing a rebuild does can disturb the
    // walk over the hierarchy.
    CollectRigidbodyColliders(GetTransform(), *this, colliders);
    for (Collider* collider : colliders)
        collider->Recreate();
}

// Pushes the stored settings onto the actor. The position freeze bits 2, 4 and 8 are shifted down
// to the kit's lock flags 1, 2 and 4, and the mask drops the rotation bits: constraints 10 (x and
// z) give 5, constraints 112 give 0.
void Rigidbody::ApplyProperties()
{
    if (m_Actor == nullptr)
        return;
    m_Actor->SetKinematic(m_IsKinematic);
    m_Actor->SetMass(m_Mass);
    m_Actor->SetDamping(m_Drag, m_AngularDrag);
    m_Actor->SetGravityEnabled(m_UseGravity);
    // Frozen rotation is the mass frame's business (ApplyConstraints).
    m_Actor->SetLockFlags(static_cast<uint32_t>(m_Constraints >> 1) & 7u);
    // Uses the mode the shapes were built with, not the stored one, so actor and shapes agree;
    // SetCollisionDetectionMode updates it before calling here.
    m_Actor->SetContinuousDetection(m_AppliedCollisionDetection != 0);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_Actor->SetSleepThreshold(manager->GetSleepThreshold());
}

void Rigidbody::SetMass(float mass)
{
    // Not a number counts as too small.
    m_Mass = mass > 1e-7f ? std::min(mass, 1e9f) : 1e-7f;
    if (m_Actor == nullptr)
        return;
    // Automatic inertia scales with the mass and is worked out again. Values set by hand stay as
    // they are and only the mass changes.
    if (m_AutoMassDistribution)
        UpdateMassDistribution();
    else
    {
        m_Actor->SetMass(m_Mass);
        UpdateVehicleSprungMasses();
    }
}

// Settles mass centre and inertia for the current shapes: a kinematic body takes just the mass, a
// body with hand-set values keeps them, and any other has them computed from its solid shapes.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (m_Actor->IsKinematic())
    {
        m_Actor->SetMass(m_Mass);
        return;
    }
    if (!m_AutoMassDistribution)
    {
        UpdateVehicleSprungMasses();
        return;
    }
    bool solid = false;
    // Trigger shapes weigh nothing; one solid shape is enough to compute from.
    for (PhysicsKit::Shape* shape : m_Actor->GetShapes())
        solid = solid || !shape->IsTrigger();
    if (solid)
        m_Actor->SetMassAndUpdateInertia(m_Mass);
    else
    {
        // Nothing to weigh: a unit inertia about the actor's origin.
        m_Actor->SetMass(m_Mass);
        PhysicsKit::Pose frame = m_Actor->GetCMassLocalPose();
        // A mass centre left over from earlier shapes goes back to the origin; the frame's
        // rotation is kept.
        if (frame.p.x != 0.0f || frame.p.y != 0.0f || frame.p.z != 0.0f)
        {
            frame.p = Vector3f();
            m_Actor->SetCMassLocalPose(frame);
        }
        m_Actor->SetMassSpaceInertiaTensor(Vector3f(1.0f, 1.0f, 1.0f));
    }
    // The inertia just written has lost the zeros that freeze rotation axes, so they are put in
    // again.
    if (m_Constraints != 0)
        ApplyConstraints();
    UpdateVehicleSprungMasses();
}

// Puts the freezes into the actor's state: a frozen position axis loses its velocity and returns
// to where the transform has it, and a frozen rotation axis gets zero inertia. Needs a current
// mass frame, hence the call at the end of UpdateMassDistribution.
void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr)
        return;
    const PhysicsKit::Pose actor = m_Actor->GetGlobalPose();
    const PhysicsKit::Pose frame = m_Actor->GetCMassLocalPose();
    Vector3f transformPosition;
    Quaternionf transformRotation;
    GetTransform().GetPositionAndRotation(transformPosition, transformRotation);
    // The centre of mass in world space, once as simulated and once as the transform would place
    // it. With a local centre of (0, 1, 0), no rotation, the actor at (5, 2, 0), the transform at
    // (3, 2, 0) and x frozen, the centre becomes (3, 3, 0) and the actor ends at (3, 2, 0).
    const Vector3f fromActor = actor.p + RotateByQuaternion(actor.q, frame.p);
    const Vector3f fromTransform = transformPosition + RotateByQuaternion(transformRotation, frame.p);
    const bool kinematic = m_Actor->IsKinematic();

    Vector3f velocity = m_Actor->GetLinearVelocity();
    Vector3f centre = fromActor;
    for (int axis = 0; axis < 3; ++axis)
        if (m_Constraints & (2 << axis))
        {
            velocity[axis] = 0.0f;
            centre[axis] = fromTransform[axis];
        }
    if (!kinematic)
        m_Actor->SetLinearVelocity(velocity, false);

    const Quaternionf massFrame = actor.q * frame.q;
    // 112 is 16 + 32 + 64, the three rotation bits.
    if (m_Constraints & 112)
    {
        // The spin is turned into the mass frame because the inertia is given along that frame's
        // axes; the two can then be zeroed component by component.
        Vector3f spin = RotateByQuaternion(Conjugate(massFrame), m_Actor->GetAngularVelocity());
        Vector3f inertia = m_Actor->GetMassSpaceInertiaTensor();
        bool changed = false;
        for (int axis = 0; axis < 3; ++axis)
            if ((m_Constraints & (16 << axis)) && inertia[axis] > 0.0f)
            {
                // An axis that is already zero is skipped by the test above, so applying the same
                // constraints again writes nothing.
                inertia[axis] = 0.0f;
                spin[axis] = 0.0f;
                changed = true;
            }
        if (changed)
        {
            m_Actor->SetMassSpaceInertiaTensor(inertia);
            if (!kinematic)
                m_Actor->SetAngularVelocity(RotateByQuaternion(massFrame, spin), true);
        }
    }
    PhysicsKit::Pose pose;
    // Undoes the mass frame to get back to an actor pose: the rotation comes out as it was, and
    // the position is whatever puts the mass centre at the chosen point.
    pose.q = massFrame * Conjugate(frame.q);
    pose.p = centre - RotateByQuaternion(pose.q, frame.p);
    m_Actor->SetGlobalPose(pose, false);
}

void Rigidbody::TeleportToTransform()
{
    if (m_Actor == nullptr)
        return;
    PhysicsKit::Pose pose;
    GetTransform().GetPositionAndRotation(pose.p, pose.q);
    if (m_Actor->IsKinematic())
    {
        // Replaces a target set earlier, which would otherwise pull the body away from its new
        // place in the next step. The pose came from the transform, so there is nothing to write
        // back.
        m_Actor->SetKinematicTarget(pose);
        m_MovedByTarget = false;
    }
    m_Actor->SetGlobalPose(pose, true);
    m_SkipInterpolation = true;
}

void Rigidbody::RegisterInOrderingList()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    // Taken out first, so a body whose depth changed is not listed twice, and one without an actor
    // ends up in no list.
    manager->RemoveFromOrderingList(*this);
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    manager->SetRigidbodyDepth(GetTransform().GetDepth(), *this);
}

// Without an actor (an inactive game object) the motion and mass frame are
// kept for the next actor, as if an actor outside the scene held them.
Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? m_Actor->GetCMassLocalPose().p : m_Carried.massFrame.p;
}

void Rigidbody::SetCenterOfMass(const Vector3f& local)
{
    // From here on UpdateMassDistribution leaves the mass frame and inertia alone.
    m_AutoMassDistribution = false;
    if (m_Actor == nullptr)
    {
        m_Carried.massFrame.p = local;
        m_Carried.valid = true;
        return;
    }
    // Position and rotation of the mass frame are set as one pose, so the current one is read to
    // keep its rotation.
    PhysicsKit::Pose frame = m_Actor->GetCMassLocalPose();
    frame.p = local;
    m_Actor->SetCMassLocalPose(frame);
    UpdateVehicleSprungMasses();
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor != nullptr ? m_Actor->GetCMassLocalPose().q : m_Carried.massFrame.q;
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_AutoMassDistribution = false;
    if (m_Actor == nullptr)
    {
        m_Carried.massFrame.q = rotation;
        // Tells Create that there is something to restore.
        m_Carried.valid = true;
        return;
    }
    PhysicsKit::Pose frame = m_Actor->GetCMassLocalPose();
    frame.q = rotation;
    m_Actor->SetCMassLocalPose(frame);
    UpdateVehicleSprungMasses();
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? m_Actor->GetMassSpaceInertiaTensor() : m_Carried.inertia;
}

void Rigidbody::SetInertiaTensor(const Vector3f& inertia)
{
    m_AutoMassDistribution = false;
    const float smallest = 1.1920929e-7f;
    // Written as a negated test so that a component that is not a number is refused as well. Zero
    // is refused because it is how ApplyConstraints marks a frozen axis.
    if (!(inertia.x > smallest && inertia.y > smallest && inertia.z > smallest))
    {
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Actor != nullptr)
        m_Actor->SetMassSpaceInertiaTensor(inertia);
    else
    {
        m_Carried.inertia = inertia;
        m_Carried.valid = true;
    }
}

// Kept as given; the kit damps nothing for a negative drag.
void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    ApplyProperties();
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    ApplyProperties();
}

void Rigidbody::SetUseGravity(bool use)
{
    // A sleeping body given gravity falls at once.
    if (use && m_Actor != nullptr && !m_IsKinematic)
        m_Actor->WakeUp();
    m_UseGravity = use;
    if (m_Actor != nullptr)
        m_Actor->SetGravityEnabled(use);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    // Compared before the member is overwritten; setting the same value again must not rebuild the
    // colliders.
    const bool changed = m_IsKinematic != kinematic;
    m_IsKinematic = kinematic;
    ApplyProperties();
    // Mesh colliders take triangle shapes only on kinematic bodies.
    if (changed && GetGameObjectPtr() != nullptr)
        RecreateColliders();
}

void Rigidbody::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    // Released axes may move again at once.
    if ((m_Constraints & ~constraints) != 0 && m_Actor != nullptr && !m_Actor->IsKinematic())
        m_Actor->WakeUp();
    // Stored after the test above, which needs the old bits: going from 18 to 2 releases bit 16
    // and wakes the body, while going from 2 to 18 releases nothing.
    m_Constraints = constraints;
    if (m_Actor == nullptr)
        return;
    ApplyProperties();
    // Released rotation axes take their inertia from the shapes again.
    UpdateMassDistribution();
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    // Sets or clears the three rotation bits together and leaves the position bits alone: 2
    // becomes 114 and then 2 again.
    SetConstraints(freeze ? (m_Constraints | 112) : (m_Constraints & ~112));
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_DetectCollisions)
        return;
    m_DetectCollisions = detect;
    // The shapes take the setting when they are built. Without an actor it is just stored.
    if (m_Actor != nullptr && GetGameObjectPtr() != nullptr)
        RecreateColliders();
}

// The shapes take the mode when they are built: they are rebuilt only when
// it differs from the one they have.
void Rigidbody::SetCollisionDetectionMode(int mode)
{
    m_CollisionDetection = std::clamp(mode, 0, 2);
    if (m_CollisionDetection == m_AppliedCollisionDetection)
        return;
    // Updated before ApplyProperties, which reads the applied mode, and before the rebuild.
    m_AppliedCollisionDetection = m_CollisionDetection;
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    ApplyProperties();
    RecreateColliders();
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetLinearVelocity() : m_Carried.velocity;
}

namespace
{
// Zeroes the components whose axis bit (first << 0, 1, 2) is set.
Vector3f RigidbodyWithoutFrozen(Vector3f v, int constraints, int first)
{
    for (int axis = 0; axis < 3; ++axis)
        if (constraints & (first << axis))
            v[axis] = 0.0f;
    return v;
}
} // namespace

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    // 2 is the first position bit: with constraints 4 a velocity of (1, 5, 2) becomes (1, 0, 2).
    const Vector3f kept = RigidbodyWithoutFrozen(velocity, m_Constraints, 2);
    if (m_Actor != nullptr)
        m_Actor->SetLinearVelocity(kept);
    else
    {
        m_Carried.velocity = kept;
        m_Carried.valid = true;
    }
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetAngularVelocity() : m_Carried.angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    // 16 is the first rotation bit, so bits 16, 32 and 64 clear x, y and z.
    const Vector3f kept = RigidbodyWithoutFrozen(velocity, m_Constraints, 16);
    if (m_Actor != nullptr)
        m_Actor->SetAngularVelocity(kept);
    else
    {
        m_Carried.angularVelocity = kept;
        m_Carried.valid = true;
    }
}

// Impulse, velocity change and acceleration keep their kind; any other value
// is a plain force.
static PhysicsKit::ForceMode KitForceMode(int mode)
{
    switch (mode)
    {
    case 1:
        return PhysicsKit::ForceMode::Impulse;
    case 2:
        return PhysicsKit::ForceMode::VelocityChange;
    case 5:
        return PhysicsKit::ForceMode::Acceleration;
    default:
        return PhysicsKit::ForceMode::Force;
    }
}

namespace
{
bool RigidbodyIsZero(const Vector3f& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// All four components finite and the length within 0.01 of one.
bool RigidbodyIsUnit(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return std::isfinite(length) && std::fabs(length - 1.0f) < 0.01f;
}
} // namespace

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // A kinematic body follows its targets and takes no forces. Without an actor the force is
    // dropped, not kept as a velocity would be.
    if (m_Actor == nullptr || RigidbodyIsZero(force) || m_Actor->IsKinematic())
        return;
    // Per-mass modes go to the kit with the body's mass folded in.
    PhysicsKit::ForceMode kit = KitForceMode(mode);
    // Folding in the mass cancels the kit's division by it: an acceleration of 3 on a mass of 2
    // goes in as a force of 6, and a velocity change of 3 as an impulse of 6.
    if (kit == PhysicsKit::ForceMode::Acceleration)
        m_Actor->AddForce(force * m_Mass, PhysicsKit::ForceMode::Force);
    else if (kit == PhysicsKit::ForceMode::VelocityChange)
        m_Actor->AddForce(force * m_Mass, PhysicsKit::ForceMode::Impulse);
    else
        m_Actor->AddForce(force, kit);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    // Turned from the body's axes into world axes; AddForce does the remaining tests.
    if (m_Actor != nullptr)
        AddForce(RotateByQuaternion(m_Actor->GetGlobalPose().q, force), mode);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor == nullptr || RigidbodyIsZero(torque) || m_Actor->IsKinematic())
        return;
    // The mode goes through unchanged: angular motion is divided by the inertia, so folding in the
    // mass as AddForce does would give a wrong result.
    m_Actor->AddTorque(torque, KitForceMode(mode));
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr)
        AddTorque(RotateByQuaternion(m_Actor->GetGlobalPose().q, torque), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (m_Actor != nullptr)
        m_Actor->AddForceAtPosition(force, position, KitForceMode(mode));
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    // The current pose supplies the part that is not being moved.
    PhysicsKit::Pose pose = m_Actor->GetGlobalPose();
    pose.p = position;
    if (m_IsKinematic)
    {
        // A rotation moved to in the same step stays in the target.
        m_Actor->SetKinematicTarget(TargetWith(pose, false, false));
        // Lets WriteBackPose copy the pose of a kinematic body, which it otherwise skips.
        m_MovedByTarget = true;
    }
    else
        m_Actor->SetGlobalPose(pose);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    // Tested before the actor is looked at, so a bad rotation is reported on an inactive body too.
    if (!RigidbodyIsUnit(rotation))
    {
        ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    PhysicsKit::Pose pose = m_Actor->GetGlobalPose();
    pose.q = rotation;
    if (m_IsKinematic)
    {
        // A position moved to in the same step stays in the target.
        m_Actor->SetKinematicTarget(TargetWith(pose, false, true));
        m_MovedByTarget = true;
    }
    else
        m_Actor->SetGlobalPose(pose);
}

Vector3f Rigidbody::GetPosition() const
{
    // The simulated position, which may differ from the transform's while that is interpolated.
    // Without an actor the transform is the one source.
    return m_Actor != nullptr ? m_Actor->GetGlobalPose().p : GetTransform().GetPosition();
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? m_Actor->GetGlobalPose().q : GetTransform().GetRotation();
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    // Nothing is kept without an actor: Create takes its pose from the transform.
    if (m_Actor == nullptr)
        return;
    PhysicsKit::Pose pose = m_Actor->GetGlobalPose();
    pose.p = position;
    Teleport(pose, false);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!RigidbodyIsUnit(rotation))
    {
        ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    PhysicsKit::Pose pose = m_Actor->GetGlobalPose();
    pose.q = rotation;
    Teleport(pose, true);
}

// A jump: no interpolation across it; a kinematic body also takes the new
// part as its target, and the step writes its pose back.
void Rigidbody::Teleport(const PhysicsKit::Pose& pose, bool rotation)
{
    if (!m_IsKinematic)
        m_SkipInterpolation = true;
    else
    {
        // Passes on which part is new, so the other part of a target already set this step
        // survives.
        m_Actor->SetKinematicTarget(TargetWith(pose, false, rotation));
        m_MovedByTarget = true;
    }
    m_Actor->SetGlobalPose(pose, true);
}

// The kinematic target with the changed part of pose in it: all of it, or
// its rotation or position over the target already set (the actor's pose
// when none is).
PhysicsKit::Pose Rigidbody::TargetWith(const PhysicsKit::Pose& pose, bool whole, bool rotation) const
{
    // Starts as the full pose, which stands when no target has been set. After a move to (1, 0,
    // 0), a rotation arrives with the actor's old position in pose; the target already set
    // supplies (1, 0, 0) and only q is replaced.
    PhysicsKit::Pose target = pose;
    if (!whole && m_Actor->GetKinematicTarget(target))
    {
        if (rotation)
            target.q = pose.q;
        else
            target.p = pose.p;
    }
    return target;
}

bool Rigidbody::IsSleeping() const
{
    // A body without an actor counts as awake.
    return m_Actor != nullptr && m_Actor->IsSleeping();
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->PutToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->WakeUp();
}

void Rigidbody::WriteBackPose()
{
    // A sleeping body has not moved, so its transform is already right.
    if (m_Actor == nullptr || m_Actor->IsSleeping())
        return;
    PhysicsKit::Pose pose = m_Actor->GetGlobalPose();
    // A kinematic body without a new target was not moved by the kit, and its transform leads.
    if (m_IsKinematic && !m_MovedByTarget)
        return;
    // Cleared so that one target leads to one write-back.
    m_MovedByTarget = false;
    GetTransform().SetPositionAndRotation(pose.p, pose.q);
    if (GetGameObject().GetSupportedMessages() & PhysicsFilter::kMessageVelocityChangeBit)
    {
        // The message carries a pointer to this local, so receivers may use it only while the
        // message is being sent.
        Vector3f velocity = m_Actor->GetLinearVelocity();
        MessageData data;
        data.SetPointer(&velocity, kOnDidVelocityChange.parameterType);
        GetGameObject().SendMessageAny(kOnDidVelocityChange, data);
    }
}

void Rigidbody::TransformChanged(int mask)
{
    if (m_Actor == nullptr)
        return;
    const bool position = (mask & kPositionChanged) != 0, rotation = (mask & kRotationChanged) != 0;
    // A scale change takes the full pose, even when neither other bit is set.
    const bool whole = (position && rotation) || (mask & kScaleChanged) != 0;
    if (!whole && !position && !rotation)
        return;
    Transform& transform = GetTransform();
    PhysicsKit::Pose pose = m_Actor->GetGlobalPose();
    // With one part changed, the other stays as simulated: the transform may hold an interpolated
    // value there, which must not flow back into the actor.
    if (whole)
        transform.GetPositionAndRotation(pose.p, pose.q);
    else if (rotation)
        pose.q = transform.GetRotation();
    else
        pose.p = transform.GetPosition();
    if (!m_IsKinematic)
    {
        // A dynamic body jumps to the new pose, and interpolation must not draw the way between.
        m_Actor->SetGlobalPose(pose, true);
        m_SkipInterpolation = true;
        return;
    }
    // Animation that moves physics leaves the kinematic body to travel to
    // its target, pushing what is in the way.
    if ((mask & kAnimatedChanged) == 0)
        m_Actor->SetGlobalPose(pose, true);
    // A change of one part alone keeps the other part of a target set earlier in the step.
    m_Actor->SetKinematicTarget(TargetWith(pose, whole, rotation));
    // The transform is where the body goes: nothing to write back.
    m_MovedByTarget = false;
}

// InitializeClass is passed on here, so the message handlers are registered once for the class and
// not for each body.
VELKO_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Rigidbody, &Rigidbody::InitializeClass, nullptr, nullptr)
