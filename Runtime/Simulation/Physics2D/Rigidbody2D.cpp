/*
 * Ties a component to a Box2D body and keeps the two in step. The stored settings outlive the
 * body: setters record the value first and pass it on only while a body exists, and CreateBody
 * reads them all when it builds one. Transform changes and animator motion arrive as messages and
 * move or drive the body. Freeze constraints are joints to the ground body, so they are rebuilt
 * whenever the body is placed anew. Rotation can be driven temporarily, during which the real
 * angular velocity is kept aside until RestoreAngularMotion.
 */
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/RootMotion.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Math/Matrix3x3.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/Contacts2D.h"
#include "Runtime/Simulation/Physics2D/Joint2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"

namespace
{
void Rigidbody2DTransformChanged(Component* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->TransformChanged(data.GetInt());
}

// The handler ignores a message without motion data; otherwise RootMotion marks the data as
// applied through the reference it is given.
void Rigidbody2DRootMotion(Component* receiver, int, MessageData& data)
{
    if (AnimatorMoveData* motion = data.GetPointer<AnimatorMoveData>())
        static_cast<Rigidbody2D*>(receiver)->RootMotion(*motion);
}

// The test is written so that NaN fails it and comes out as low, where a plain min and max could
// let it through.
float ClampBody2D(float value, float low, float high)
{
    return value >= low ? std::min(value, high) : low;
}

// Twist about z in radians. A quarter turn has z = w = 0.7071, giving 2 * 0.7854 = 1.5708. The
// negated quaternion is the same rotation but gives -4.7124, a full turn away, so differences
// between such angles need wrapping.
float ZAngleOf2D(const Quaternionf& q)
{
    return 2.0f * std::atan2(q.z, q.w);
}

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return m.MultiplyVector3(v);
}

bool IsFiniteVector2D(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

Rigidbody2D::Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::InitializeClass()
{
    // The parameter kinds registered here must agree with what the handlers read: an int mask for
    // the first, a pointer to AnimatorMoveData for the second.
    RegisterMessageHandler(ClassID::Rigidbody2D, kOnTransformChanged, &Rigidbody2DTransformChanged, kMessageParameterInt);
    RegisterMessageHandler(ClassID::Rigidbody2D, kOnAnimatorMoveBuiltin, &Rigidbody2DRootMotion, kAnimatorMoveDataType);
}

// Dereferences both the game object and its transform, so callers must know that they exist.
Transform& Rigidbody2D::GetTransform() const
{
    return *static_cast<Transform*>(GetGameObject().GetTransform());
}

// Only the stored values change here; a live body sees them when ApplySettings runs.
void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_IsKinematic = false;
    m_Interpolate = 0;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

// Loaded values can be anything, so numbers are clamped to the ranges the setters use and unknown
// modes fall back to the values Reset gives.
void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = ClampBody2D(m_Mass, 1e-4f, 1e6f);
    m_LinearDrag = ClampBody2D(m_LinearDrag, 0.0f, 1e6f);
    m_AngularDrag = ClampBody2D(m_AngularDrag, 0.0f, 1e6f);
    m_GravityScale = ClampBody2D(m_GravityScale, -1e6f, 1e6f);
    if (m_Interpolate > 2)
        m_Interpolate = 0;
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

void Rigidbody2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy() && m_Body == nullptr)
        CreateBody();
    if (m_Body == nullptr)
        return;
    // A load with neither bit set may have changed the fields of an existing body, so they are all
    // pushed into it again.
    if ((mode & 1) == 0 && (mode & 4) == 0)
        ApplySettings();
    // The body exists by now, so enabled colliders found from this object down are created again
    // with it in place.
    if ((mode & 4) != 0)
    {
        std::vector<Component*> colliders;
        GetComponentsInChildren(GetGameObject(), false, ClassID::Collider2D, colliders);
        for (Component* component : colliders)
        {
            Collider2D* collider = static_cast<Collider2D*>(component);
            if (collider->GetEnabled())
                collider->ReCreate(false, nullptr);
        }
    }
}

// Clamps first, since the values go straight into Box2D. The setters are reused for their side
// effects too: a kinematic body that is not being driven in rotation loses its velocity here, even
// if its type did not change.
void Rigidbody2D::ApplySettings()
{
    CheckConsistency();
    UpdateMassData();
    m_Body->SetLinearDamping(m_LinearDrag);
    // While rotation is driven the body's damping is held at zero; RestoreAngularMotion applies
    // m_AngularDrag later.
    if (!m_AngularVelocityOverridden)
        m_Body->SetAngularDamping(m_AngularDrag);
    SetGravityScale(m_GravityScale);
    SetIsKinematic(m_IsKinematic);
    m_PreviousPoseValid = false;
    m_Body->SetBullet(m_CollisionDetection == 1);
    SetSleepingMode(m_SleepingMode);
    UpdateConstraints(false);
}

void Rigidbody2D::Deactivate(DeactivateOperation operation)
{
    RemoveBody(int(operation));
    Super::Deactivate(operation);
}

// Colliders on child objects send their messages here too.
void Rigidbody2D::SupportedMessagesDidChange(uint32_t)
{
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->UpdateCollisionListening();
}

void Rigidbody2D::CreateBody()
{
    b2World* world = GetWorld2D();
    // Box2D creates no bodies while it is stepping, so a locked world leaves m_Body null and
    // callers must check it afterwards.
    if (m_Body != nullptr || world == nullptr || world->IsLocked())
        return;
    b2BodyDef definition;
    definition.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    definition.linearDamping = m_LinearDrag;
    definition.angularDamping = m_AngularDrag;
    definition.gravityScale = m_GravityScale;
    definition.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    definition.bullet = m_CollisionDetection == 1;
    definition.allowSleep = m_SleepingMode != 0;
    // Mode 2 matters only here: the body may sleep and starts asleep. SetSleepingMode does not put
    // a running body to sleep.
    definition.awake = m_SleepingMode != 2;
    // Lets code that holds only the Box2D body find its way back to this component.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
    {
        Vector3f position;
        Quaternionf rotation;
        GetTransform().GetPositionAndRotation(position, rotation);
        if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(ZAngleOf2D(rotation)))
        {
            definition.position.Set(position.x, position.y);
            definition.angle = ZAngleOf2D(rotation);
        }
        else
            WarningStringObject("A Rigidbody2D's transform has a non-finite position or rotation; its body starts at the origin.",
                                GetInstanceID());
        m_LastSyncedPose = Pose2D{position, rotation};
    }
    m_Body = world->CreateBody(&definition);
    UpdateMassData();
    m_PreviousPoseValid = false;
    // The freeze joints need a body to attach to, so they come after its creation, anchored at the
    // starting position.
    UpdateConstraints(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddRigidbody(*this);
}

// Takes everything off the body before destroying it, in an order that leaves no pointer to it
// behind: colliders, recorded contacts, freeze joints, attached joints, leftover fixtures. Does
// nothing without a body, so a repeated call is harmless.
void Rigidbody2D::RemoveBody(int kind)
{
    if (m_Body == nullptr)
        return;
    if (m_Body->GetFixtureList() != nullptr)
    {
        std::vector<Collider2D*> colliders;
        // Collected into a separate list because re-creating or cleaning up a collider can change
        // the fixture list being walked.
        GetAttachedColliders(colliders);
        const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy();
        for (Collider2D* collider : colliders)
        {
            if (active)
                collider->ReCreate(false, this);
            else
                collider->Cleanup(false);
        }
    }
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->RemoveRigidbodyContacts(*this);
    // DestroyBody would also destroy the freeze joints and leave m_FreezeJointX and m_FreezeJointY
    // dangling, so they are removed and nulled here first.
    UpdateConstraints(true);
    // Gathered before any cleanup, since destroying a joint removes its edge from the list. The
    // freeze joints carry no user data and would not be picked up.
    std::vector<Joint2D*> joints;
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint);
    for (Joint2D* joint : joints)
        joint->Cleanup(kind == 1 || kind == 2);
    // Whatever fixtures are left (their colliders went elsewhere) go with
    // the body.
    if (CollisionListener2D* listener = GetCollisionListener2D())
        for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            listener->ForgetFixture(fixture);
    if (b2World* world = GetWorld2D())
        world->DestroyBody(m_Body);
    m_Body = nullptr;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(*this);
}

// Removes the freeze joints and, unless removeOnly is set, builds them again at the body's present
// position. That makes it the call to use after a teleport: old joints would pull the body back to
// the old anchor.
void Rigidbody2D::UpdateConstraints(bool removeOnly)
{
    if (m_Body == nullptr)
        return;
    b2World* world = GetWorld2D();
    m_Body->SetFixedRotation((m_Constraints & kFreezeRotation) != 0);
    for (b2Joint** joint : {&m_FreezeJointX, &m_FreezeJointY})
        if (*joint != nullptr)
        {
            world->DestroyJoint(*joint);
            *joint = nullptr;
        }
    // When the fixed rotation flag changes, Box2D recomputes the mass from the fixtures; this puts
    // m_Mass back.
    UpdateMassData();
    if (removeOnly)
        return;
    for (int axis = 0; axis < 2; ++axis)
    {
        if ((m_Constraints & (axis == 0 ? kFreezePositionX : kFreezePositionY)) == 0)
            continue;
        b2WheelJointDef definition;
        // To freeze x the joint's axis is y, so the body slides along y and is held in x. A wheel
        // joint leaves rotation free, which keeps position and rotation constraints independent.
        // With both axes frozen, two joints pin the point.
        definition.Initialize(GetGroundBody2D(), m_Body, m_Body->GetPosition(), axis == 0 ? b2Vec2(0.0f, 1.0f) : b2Vec2(1.0f, 0.0f));
        // Without this, the joint would stop the body from colliding with fixtures on the ground
        // body.
        definition.collideConnected = true;
        definition.enableMotor = false;
        definition.motorSpeed = 0.0f;
        definition.maxMotorTorque = 0.0f;
        // No spring: free along the axis, held across it.
        definition.stiffness = 0.0f;
        definition.damping = 0.0f;
        (axis == 0 ? m_FreezeJointX : m_FreezeJointY) = world->CreateJoint(&definition);
    }
}

// Gives the body exactly m_Mass, whatever its fixtures weigh; they decide only the centre and how
// the mass is spread. Box2D recomputes mass itself when the type or fixed rotation changes, so
// this has to run again after such calls.
void Rigidbody2D::UpdateMassData()
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    float shapeMass = 0.0f, inertia = 0.0f;
    b2Vec2 centre(0.0f, 0.0f);
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        // Sensors and fixtures without density have no say in the centre or inertia.
        if (fixture->GetDensity() == 0.0f || fixture->IsSensor())
            continue;
        b2MassData data;
        fixture->GetMassData(&data);
        shapeMass += data.mass;
        centre += data.mass * data.center;
        inertia += data.I;
    }
    if (shapeMass > 0.0f)
        centre = (1.0f / shapeMass) * centre;
    b2MassData mass;
    mass.mass = m_Mass;
    mass.center = centre;
    // Box2D takes the inertia about the body origin, subtracts m·|c|² in
    // float and asserts on what is left: the central part is kept above that
    // rounding, computed in double.
    const double parallel = double(m_Mass) * (double(centre.x) * centre.x + double(centre.y) * centre.y);
    // The fixtures' inertia is moved to their common centre, then scaled to m_Mass. A 1 by 1 box
    // of density 1 at (2, 0) has mass 1 and inertia 4.1667 about the origin; with m_Mass 3 the
    // central part is 3 * (4.1667 - 4) = 0.5. Adding 3 * 4 = 12 gives 12.5, if 0.5 is above the
    // margin. Without fixtures the central part is 1.
    double centralInertia =
        inertia > 0.0f ? (double(m_Mass) / shapeMass) * (double(inertia) - double(shapeMass) * (double(centre.x) * centre.x + double(centre.y) * centre.y))
                       : 1.0;
    if (!(centralInertia > 0.0))
        centralInertia = 1.0;
    centralInertia = std::max(centralInertia, parallel * kMassMargin2D);
    mass.I = float(centralInertia + parallel);
    // Repeats the library's own float arithmetic, including its replacement of a non-positive mass
    // by 1, so this test sees the value the library would assert on.
    const float libraryMass = mass.mass > 0.0f ? mass.mass : 1.0f;
    if (!(mass.I - libraryMass * b2Dot(mass.center, mass.center) > 0.0f))
    {
        // No inertia the library can keep: the body does not turn.
        WarningStringObject("A 2D body's mass is too far from its origin for it to turn; it is kept from rotating.", GetInstanceID());
        // Box2D skips its inertia calculation for zero and leaves the inverse inertia at zero, so
        // torques have no effect.
        mass.I = 0.0f;
    }
    m_Body->SetMassData(&mass);
}

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = ClampBody2D(mass, 1e-4f, 1e6f);
    UpdateMassData();
}

void Rigidbody2D::SetDrag(float linear, float angular)
{
    m_LinearDrag = ClampBody2D(linear, 0.0f, 1e6f);
    m_AngularDrag = ClampBody2D(angular, 0.0f, 1e6f);
    if (m_Body == nullptr)
        return;
    m_Body->SetLinearDamping(m_LinearDrag);
    if (!m_AngularVelocityOverridden)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampBody2D(scale, -1e6f, 1e6f);
    if (m_Body == nullptr)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body would not notice the new scale. With a scale of zero there is nothing to
    // react to, so it may sleep on.
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    const b2BodyType type = kinematic ? b2_kinematicBody : b2_dynamicBody;
    if (m_Body->GetType() != type)
    {
        m_Body->SetType(type);
        // SetType makes Box2D recompute the mass from the fixtures, so a body turned dynamic needs
        // m_Mass applied again.
        UpdateMassData();
    }
    m_Body->SetAwake(true);
    if (!kinematic)
        return;
    // During a drive the body keeps its current velocities, and the saved spin is cleared so that
    // RestoreAngularMotion ends with no rotation. Otherwise the body is stopped at once.
    if (m_AngularVelocityOverridden)
        m_SavedAngularVelocity = 0.0f;
    else
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        if (!m_Body->IsFixedRotation())
            m_Body->SetAngularVelocity(0.0f);
    }
}

void Rigidbody2D::SetSleepingMode(int mode)
{
    // Out-of-range modes become 1. Mode 0 forbids sleep and also wakes the body.
    m_SleepingMode = uint8_t(mode >= 0 && mode <= 2 ? mode : 1);
    if (m_Body == nullptr)
        return;
    m_Body->SetSleepingAllowed(m_SleepingMode != 0);
    if (m_SleepingMode == 0)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetConstraints(int constraints)
{
    // Only the low three bits are kept. The joints are rebuilt even if nothing changed, which
    // anchors them at the current position.
    m_Constraints = constraints & 7;
    UpdateConstraints(false);
}

void Rigidbody2D::SetInterpolation(int mode)
{
    m_Interpolate = uint8_t(mode >= 0 && mode <= 2 ? mode : 0);
    // The manager is given the body again after a mode change, so AddRigidbody has to accept one
    // it already holds.
    if (m_Body != nullptr)
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->AddRigidbody(*this);
}

// Mode 0 is a force spread over the step, any other mode an impulse felt at once. With mass 2, an
// impulse of 10 adds 5 to the velocity, while a force of 10 over a 0.02 step adds 0.1. Both act at
// the centre of mass and cause no spin.
void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    if (!IsFiniteVector2D(force))
    {
        WarningStringObject("A force given to a Rigidbody2D must be finite; it is ignored.", GetInstanceID());
        return;
    }
    if (mode == 0)
        m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    else
        m_Body->ApplyLinearImpulse(b2Vec2(force.x, force.y), m_Body->GetWorldCenter(), true);
}

// Turns the force by the body's own rotation, not the transform's, which can differ from it
// between steps. AddForce does the remaining checks.
void Rigidbody2D::AddRelativeForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr)
        return;
    const b2Vec2 world = b2Mul(m_Body->GetTransform().q, b2Vec2(force.x, force.y));
    AddForce(Vector2f(world.x, world.y), mode);
}

void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    if (!std::isfinite(torque))
    {
        WarningStringObject("A torque given to a Rigidbody2D must be finite; it is ignored.", GetInstanceID());
        return;
    }
    if (mode == 0)
        m_Body->ApplyTorque(torque, true);
    else
        m_Body->ApplyAngularImpulse(torque, true);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f();
    return Vector2f(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr)
        return;
    if (!IsFiniteVector2D(velocity))
    {
        WarningStringObject("A Rigidbody2D's velocity must be finite; the velocity is left as it was.", GetInstanceID());
        return;
    }
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

// In degrees per second; 1 radian per second reads as about 57.3. During a drive the saved
// velocity is reported, so callers do not see the artificial spin.
float Rigidbody2D::GetAngularVelocityDegrees() const
{
    if (m_Body == nullptr)
        return 0.0f;
    return (m_AngularVelocityOverridden ? m_SavedAngularVelocity : m_Body->GetAngularVelocity()) * 57.29578f;
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

bool Rigidbody2D::IsBodyActive() const
{
    return m_Body != nullptr && m_Body->IsEnabled();
}

void Rigidbody2D::SavePreviousPose()
{
    m_PreviousPose = m_CurrentPose;
    m_PreviousPoseValid = true;
}

// Ends a drive begun by DriveRotationTo, putting back the saved spin and the damping. Without a
// drive in progress it does nothing, so it may be called freely.
void Rigidbody2D::RestoreAngularMotion()
{
    if (!m_AngularVelocityOverridden || m_Body == nullptr)
        return;
    m_AngularVelocityOverridden = false;
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(m_SavedAngularVelocity);
    m_Body->SetAngularDamping(m_AngularDrag);
}

// Puts the body at the origin at rest, so that the bad values do not spread through the next step.
// Its joints are created again because they were set up for the old pose.
void Rigidbody2D::ResetNonFinitePose()
{
    if (m_Body == nullptr)
        return;
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    m_Body->SetAwake(true);
    m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (!m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(0.0f);
    RebuildAttachedJoints();
}

void Rigidbody2D::RebuildAttachedJoints()
{
    if (m_Body == nullptr)
        return;
    // Copied first, because re-creating a joint alters the edge list. Freeze joints have no user
    // data and are skipped; UpdateConstraints looks after them.
    std::vector<Joint2D*> joints;
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint);
    for (Joint2D* joint : joints)
        joint->ReCreate(!IsWorldPlaying());
}

// Appends to the given vector without clearing it and returns how many were added. A collider cut
// into three fixtures is found three times, and sorting by address lets unique reduce it to one.
int Rigidbody2D::GetAttachedColliders(std::vector<Collider2D*>& colliders) const
{
    if (m_Body == nullptr)
        return 0;
    std::vector<Collider2D*> found;
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        if (Collider2D* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer))
            found.push_back(collider);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    colliders.insert(colliders.end(), found.begin(), found.end());
    return int(found.size());
}

void Rigidbody2D::TransformChanged(int mask)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    const bool messagesOn = manager == nullptr || manager->GetTransformMessagesEnabled();
    // With messages off, changes are ignored while m_WritingTransform is set or while an awake,
    // non-kinematic body is in charge of its own pose. A kinematic or sleeping body still follows
    // its transform.
    if (!messagesOn && (m_WritingTransform || (!m_IsKinematic && m_Body->IsAwake())))
        return;
    if ((mask & 0x20) != 0 && manager != nullptr)
        manager->AddRigidbody(*this);
    const bool positionBit = (mask & 1) != 0, rotationBit = (mask & 2) != 0;
    if (!positionBit && !rotationBit)
    {
        if (mask & 8)
            RebuildAttachedJoints();
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    GetTransform().GetPositionAndRotation(position, rotation);
    bool moved = false;
    // In interpolation mode 1 with a valid previous pose, a shift of at most 1e-4 per axis is
    // taken as no move. In the other cases a position bit counts as a move by itself.
    if (positionBit)
        moved = !m_PreviousPoseValid || m_Interpolate != 1 || std::fabs(position.x - m_LastSyncedPose.position.x) > 1e-4f ||
                std::fabs(position.y - m_LastSyncedPose.position.y) > 1e-4f;
    // Without the rotation bit the body keeps its own angle, so a pure move does not turn it.
    const float angle = rotationBit ? ZAngleOf2D(rotation) : m_Body->GetAngle();
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angle))
    {
        WarningStringObject("A Rigidbody2D's transform was given a non-finite position or rotation; its body stays where it was.",
                            GetInstanceID());
        return;
    }
    // Stored only after the comparison above, which needs the old pose, and after the finite
    // check, so a bad pose is never recorded here.
    m_LastSyncedPose = Pose2D{position, rotation};
    b2Vec2 target = m_Body->GetPosition();
    if (positionBit)
        target.Set(position.x, position.y);
    if (rotationBit || moved)
    {
        m_Body->SetTransform(target, angle);
        m_Body->SetAwake(true);
        // The freeze joints are still anchored at the old place and would drag the body back.
        UpdateConstraints(false);
    }
    // A move from outside makes the previous pose useless, and a rotation set from outside
    // overrules a drive in progress.
    if (messagesOn)
    {
        if (moved)
            m_PreviousPoseValid = false;
        if (rotationBit)
            RestoreAngularMotion();
    }
    RebuildAttachedJoints();
}

// Sets the angular velocity that reaches the angle in one fixed step, so the body turns through
// the simulation instead of jumping.
void Rigidbody2D::DriveRotationTo(float angle)
{
    if (m_Body == nullptr)
        return;
    const float difference = angle - m_Body->GetAngle();
    // Wraps the difference to the shorter way round: from -3.0 to 3.0 is 6.0, which becomes
    // -0.2832, or -14.16 radians per second at a step of 0.02.
    const float delta = std::atan2(std::sin(difference), std::cos(difference));
    // Only the first call of a drive saves the velocity; later ones would save the driven value
    // instead.
    if (!m_AngularVelocityOverridden)
        m_SavedAngularVelocity = m_Body->GetAngularVelocity();
    TimeManager* time = GetTimeManagerPtr();
    const float fixedDelta = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(delta / fixedDelta);
    // Damping would slow the turn and leave it short of the target.
    m_Body->SetAngularDamping(0.0f);
    m_AngularVelocityOverridden = true;
}

// Applies animator motion once, as didApply stops a second use. A kinematic body is simply placed;
// a dynamic one gets a velocity, so that it still collides on the way.
void Rigidbody2D::RootMotion(AnimatorMoveData& data)
{
    if (m_Body == nullptr || data.didApply)
        return;
    const float angle = ZAngleOf2D(data.targetRotation);
    if (m_IsKinematic)
    {
        const b2Vec2 p = m_Body->GetPosition();
        m_Body->SetTransform(b2Vec2(p.x + data.deltaPosition.x, p.y + data.deltaPosition.y), angle);
    }
    else
    {
        const float weight = data.gravityWeight;
        if (m_GravityScale > 0.0f)
        {
            const Physics2DSettings* settings = GetPhysics2DSettings();
            const Vector2f g = settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f);
            // Cancels the share of gravity the animation takes over. With weight 0, scale 1, mass
            // 2 and gravity -9.81 the force is 19.62 upwards, a full cancel; with weight 1 it is
            // zero.
            const float k = -(1.0f - weight) * m_GravityScale * m_Mass;
            AddForce(Vector2f(k * g.x, k * g.y), 0);
        }
        TimeManager* time = GetTimeManagerPtr();
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const Quaternionf r = GetTransform().GetRotation();
        const Quaternionf inverse = Conjugate(r);
        const Vector3f a(data.deltaPosition.x * inverseDelta, data.deltaPosition.y * inverseDelta, data.deltaPosition.z * inverseDelta);
        const Vector3f v(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y, 0.0f);
        const Vector3f la = RotateVectorByQuat(inverse, a);
        const Vector3f lv = RotateVectorByQuat(inverse, v);
        // In the object's own axes x and z come from the animation, while y is blended: weight
        // 0.25 takes a quarter of the body's velocity and three quarters of the animation's. This
        // lets falling survive under horizontal root motion.
        const Vector3f local(la.x, weight * lv.y + (1.0f - weight) * la.y, la.z);
        const Vector3f world = RotateVectorByQuat(r, local);
        m_Body->SetLinearVelocity(b2Vec2(world.x, world.y));
        DriveRotationTo(angle);
    }
    m_Body->SetAwake(true);
    data.didApply = true;
}

// InitializeClass is passed on as a class callback here, and the two message handlers depend on it
// being run.
VELKO_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Rigidbody2D, &Rigidbody2D::InitializeClass, nullptr, nullptr)
