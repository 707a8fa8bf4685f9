/*
 * Holds a rigid body to another body, or to a place in the world when none is connected, by
 * keeping a kit joint in step with the component's fields. Waking an active object runs the kind's
 * Create(), which gets a kit joint, writes the kind's limits and drives, and ends in SetupJoint(),
 * where actors and local frames are settled. m_Joint is null while no kit joint exists, so setters
 * store their value first and touch the kit only when it is there. m_FramesInitialized lets a
 * repeated Create() keep the frames it already has. Limit angles are degrees in the fields and
 * radians in the kit.
 */
#include "Runtime/Simulation/Physics/Joints.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKitJoint.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"

namespace
{
// The largest finite float, which stands in for "no limit" where the kit is given a number.
const float kJointLargestFloat = 3.4028235e38f;

// Limit fields are in degrees and the kit takes radians: 180 becomes about 3.1416, 90 about
// 1.5708.
float JointRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * 3.1415927f;
}

// Positive infinity in a break field means the joint does not break; the kit gets the largest
// finite float for it. Other values pass through as they are.
float JointUnbreakable(float value)
{
    return std::isinf(value) && value > 0.0f ? kJointLargestFloat : value;
}

// Applies the lower bound first and the upper bound second, so low must not exceed high.
float JointClamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// The contact distance the kit gets for an angular limit: the given one,
// or a share of the span; tiny for a bouncing limit, at least 0.2 else.
float JointAutoContactDistance(float contactDegrees, float span, float restitution)
{
    // The span's share is at most 0.1, so without a given distance the floor below decides and a
    // non-bouncing limit gets 0.2. A given 20 degrees is about 0.349 and stays; a given 5 degrees
    // is about 0.087 and is raised to 0.2.
    float d = contactDegrees > 0.0f ? JointRadians(contactDegrees) : std::min(0.49f * span, 0.1f);
    return restitution > 0.0f ? 1e-5f : std::max(d, 0.2f);
}

// Placeholder frame for a new kit joint; the real frames are written later by SetLocalFrames().
PhysicsKit::Pose JointIdentity()
{
    return PhysicsKit::Pose();
}

// The component must be on a game object, since the reference is taken without a test.
const Transform& JointTransformOf(const Component& component)
{
    return *static_cast<const Transform*>(component.GetGameObject().GetTransform());
}

// Written as "greater than zero, else zero", so a NaN ends up as 0 as well as a negative value.
SoftJointLimitSpring JointNonNegative(const SoftJointLimitSpring& spring)
{
    return SoftJointLimitSpring{spring.spring > 0.0f ? spring.spring : 0.0f, spring.damper > 0.0f ? spring.damper : 0.0f};
}

// SetupJoint() ties the joint to the world instead of a connected body that fails this test.
bool JointActiveBody(Rigidbody* body)
{
    return body != nullptr && body->GetGameObjectPtr() != nullptr && body->GetGameObject().IsActiveInHierarchy();
}
} // namespace

// Axis helpers shared by the joint kinds.

Vector3f OrthoNormalVector(const Vector3f& v)
{
    // For a unit vector, |z| at or below 0.7071 leaves x*x + y*y at 0.5 or more, and a larger |z|
    // makes the other sum at least 0.5, so neither branch divides by a length near zero. (0, 0, 1)
    // gives (0, -1, 0), and (1, 0, 0) gives (0, 1, 0).
    if (std::fabs(v.z) > 0.70710677f)
    {
        float k = 1.0f / std::sqrt(v.y * v.y + v.z * v.z);
        return Vector3f(0.0f, -v.z * k, v.y * k);
    }
    float k = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
    return Vector3f(-v.y * k, v.x * k, 0.0f);
}

// Makes the pair unit length and perpendicular while keeping the direction of axis; normal is a
// hint that gets bent to fit. JointRotationFromAxes() relies on this having been done.
void OrthoNormalizeJointAxes(Vector3f& axis, Vector3f& normal)
{
    float length = Magnitude(axis);
    axis = length > 1e-5f ? axis / length : Vector3f(1.0f, 0.0f, 0.0f);
    // Removes the part of the hint that lies along the axis. With axis (1, 0, 0) and hint (3, 2,
    // 0) this leaves (0, 2, 0), which is then scaled to (0, 1, 0).
    normal = normal - axis * Dot(axis, normal);
    float normalLength = Magnitude(normal);
    // A hint that is zero or parallel to the axis leaves nothing to scale, so a perpendicular is
    // picked instead of dividing by almost zero.
    normal = normalLength < 1e-5f ? OrthoNormalVector(axis) : normal / normalLength;
}

// Turns two perpendicular unit axes into the rotation that carries X onto x and Y onto y. The
// third axis is their cross product, and the three form the columns of the matrix that is
// converted to a quaternion.
Quaternionf JointRotationFromAxes(const Vector3f& x, const Vector3f& y)
{
    const Vector3f z = Cross(x, y);
    const float m[3][3] = {{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}};
    float qx, qy, qz, qw;
    float t = m[0][0] + m[1][1] + m[2][2];
    // With a trace of zero or more, s is at least 1 and the division is well behaved. The identity
    // has trace 3, so s is 2 and qw is 1.
    if (t >= 0.0f)
    {
        float s = std::sqrt(t + 1.0f);
        qw = s / 2.0f;
        float k = 0.5f / s;
        qx = (m[2][1] - m[1][2]) * k;
        qy = (m[0][2] - m[2][0]) * k;
        qz = (m[1][0] - m[0][1]) * k;
    }
    else
    {
        // With a negative trace qw may be close to zero, so the component matching the largest
        // diagonal entry is solved first and the others are divided by it. For x = (1, 0, 0) and y
        // = (0, -1, 0) the trace is -1, i is 0, s is 2 and qx is 1: a half turn about X.
        int i = m[1][1] > m[0][0] ? 1 : 0;
        if (m[2][2] > m[i][i])
            i = 2;
        if (i == 0)
        {
            float s = std::sqrt(m[0][0] - m[1][1] - m[2][2] + 1.0f);
            qx = s / 2.0f;
            float k = 0.5f / s;
            qy = (m[0][1] + m[1][0]) * k;
            qz = (m[0][2] + m[2][0]) * k;
            qw = (m[2][1] - m[1][2]) * k;
        }
        else if (i == 1)
        {
            float s = std::sqrt(m[1][1] - m[0][0] - m[2][2] + 1.0f);
            qy = s / 2.0f;
            float k = 0.5f / s;
            qx = (m[0][1] + m[1][0]) * k;
            qz = (m[1][2] + m[2][1]) * k;
            qw = (m[0][2] - m[2][0]) * k;
        }
        else
        {
            float s = std::sqrt(m[2][2] - m[0][0] - m[1][1] + 1.0f);
            qz = s / 2.0f;
            float k = 0.5f / s;
            qx = (m[0][2] + m[2][0]) * k;
            qy = (m[1][2] + m[2][1]) * k;
            qw = (m[1][0] - m[0][1]) * k;
        }
    }
    // Takes out the rounding error, and any small error in the input axes, so the kit gets a unit
    // quaternion.
    float length = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    return Quaternionf(qx / length, qy / length, qz / length, qw / length);
}

// Keeps low at or below high. Only the angles trade places: a low of 50 and a high of -20 become
// -20 and 50, while bounciness and contact distance stay with the struct they were set on.
void ClampTwistLimits(SoftJointLimit& low, SoftJointLimit& high)
{
    low.limit = JointClamp(low.limit, -180.0f, 180.0f);
    high.limit = JointClamp(high.limit, -180.0f, 180.0f);
    if (high.limit < low.limit)
        std::swap(low.limit, high.limit);
}

// Joint

Joint::Joint(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

Joint::~Joint() = default;

// The kit joint holds a pointer back to this component in userData, so it has to go before the
// component does.
void Joint::CleanupBeforeDestroy()
{
    ReleaseJoint();
    Super::CleanupBeforeDestroy();
}

// Also the path by which freshly loaded values reach the kit, since Create() writes the settings
// again. An inactive object, or a component without one, must hold no kit joint.
void Joint::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
        Create();
    else
        ReleaseJoint();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    // A body cannot be joined to itself; the reference is cleared, which leaves the joint tied to
    // the world.
    if (m_ConnectedBody.GetInstanceID() != 0 && GetGameObjectPtr() != nullptr && GetConnectedBody() == GetOwnBody())
        m_ConnectedBody = PPtr<Rigidbody>();
}

// Puts the anchor at the top middle of the object's renderer bounds: a center.y of 0.5 with an
// extents.y of 1 gives (0, 1.5, 0). Without bounds it is the origin.
void Joint::Reset()
{
    Super::Reset();
    Vector3f center, extents;
    m_Anchor = GetGameObjectPtr() != nullptr && GetRendererBoundsOfGameObject(GetGameObjectPtr(), center, extents)
                   ? Vector3f(0.0f, center.y + extents.y, 0.0f)
                   : Vector3f();
    m_ConnectedAnchor = Vector3f();
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

// Released before the base class runs, so the bodies are woken while the game object can still be
// reached.
void Joint::Deactivate(DeactivateOperation operation)
{
    ReleaseJoint();
    Super::Deactivate(operation);
}

// Looked up afresh on each call instead of being cached, so a body added or removed later is
// noticed. Null without a game object or a Rigidbody on it.
Rigidbody* Joint::GetOwnBody() const
{
    return GetGameObjectPtr() != nullptr ? static_cast<Rigidbody*>(GetGameObject().QueryComponentExact(ClassID::Rigidbody)) : nullptr;
}

// Null means the other side of the joint is the world.
Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody;
}

// The gate at the top of each kind's Create(). It reports the missing body, and passing it is what
// lets SetupJoint() use the own body without a test.
bool Joint::HasOwnBody() const
{
    if (GetOwnBody() != nullptr)
        return true;
    ErrorStringObject("A joint needs a Rigidbody on its game object.", GetInstanceID());
    return false;
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // The flags are bits: 1 recomputes the frames' rotations, 2 their positions, 3 both. An axis
    // change leaves the anchors where they are.
    UpdateFrames(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    UpdateFrames(2);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    UpdateFrames(2);
}

// Turning this on replaces the stored connected anchor with a derived one as soon as the frames
// are updated; turning it off keeps the last derived value as the starting point.
void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    UpdateFrames(3);
}

void Joint::SetEnableCollision(bool value)
{
    m_EnableCollision = value;
    if (m_Joint != nullptr)
        m_Joint->SetConstraintFlag(PhysicsKit::kJointCollisionEnabled, value);
}

// SetupJoint() calls this with the member itself to bring a kit joint in line with the stored
// value.
void Joint::SetEnablePreprocessing(bool value)
{
    m_EnablePreprocessing = value;
    if (m_Joint == nullptr)
        return;
    // The kit's flag says "disable", hence the inversion. The response threshold is raised from
    // zero only while preprocessing is off.
    m_Joint->SetConstraintFlag(PhysicsKit::kJointDisablePreprocessing, !value);
    m_Joint->SetMinResponseThreshold(value ? 0.0f : 1e-8f);
}

// Pushes just the break limits; other settings reach the kit through their own setters or through
// Create().
void Joint::PropertyChanged()
{
    if (m_Joint != nullptr)
        m_Joint->SetBreakForce(JointUnbreakable(m_BreakForce), JointUnbreakable(m_BreakTorque));
}

void Joint::SetConnectedBody(Rigidbody* body)
{
    m_ConnectedBody = body;
    // Running Create() again is enough to change partners: SetupJoint() sees that the actors
    // differ, swaps them in and recomputes both frames. Without a live joint the new body waits
    // for the next Create().
    if (m_Joint != nullptr && GetGameObject().IsActiveInHierarchy())
        Create();
}

// Entry point for the setters. Unlike SetLocalFrames() it does nothing on an inactive object.
void Joint::UpdateFrames(int flags)
{
    if (m_Joint != nullptr && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
        SetLocalFrames(flags);
}

// Gives the joint's anchor, axis and normal in world space. With worldAxes the axis and normal are
// taken as world directions already, but the anchor still goes through the transform, as it is
// local to the object in both cases.
void Joint::GlobalFrameFromNormal(const Vector3f& normalHint, bool worldAxes, Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    // Tests the squared length, so an axis shorter than about 0.003 counts as unset and becomes X.
    Vector3f a = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    Vector3f n = normalHint;
    OrthoNormalizeJointAxes(a, n);
    const Transform& transform = JointTransformOf(*this);
    anchor = transform.TransformPoint(m_Anchor);
    axis = worldAxes ? a : transform.TransformDirection(a);
    normal = worldAxes ? n : transform.TransformDirection(n);
}

// Takes the normal from the axis and the anchor. An anchor at the origin or along the axis gives a
// zero cross product, and OrthoNormalizeJointAxes() then picks a perpendicular. CharacterJoint and
// ConfigurableJoint use a stored second axis instead.
void Joint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    Vector3f a = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    GlobalFrameFromNormal(Cross(a, m_Anchor), false, anchor, axis, normal);
}

// Returns the connected anchor in world space. In the automatic mode it also overwrites
// m_ConnectedAnchor, so that the connected side starts exactly where this object's anchor is now.
Vector3f Joint::CalculateConnectedAnchorWorld(bool autoConfigure)
{
    Rigidbody* connected = GetConnectedBody();
    const Transform* other = connected != nullptr ? &connected->GetTransform() : nullptr;
    if (autoConfigure)
    {
        Vector3f world = JointTransformOf(*this).TransformPoint(m_Anchor);
        if (other == nullptr)
        {
            // Without a connected body the stored anchor is itself a world position, so nothing is
            // converted.
            m_ConnectedAnchor = world;
            return world;
        }
        m_ConnectedAnchor = other->InverseTransformPoint(world);
    }
    return other != nullptr ? other->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Expresses one world-space frame in the space of both sides, so the pose at the time of the call
// becomes the joint's rest pose. Frame 0 is written for the own body and frame 1 for the connected
// one or the world.
void Joint::SetLocalFrames(int flags)
{
    if (m_Joint == nullptr)
        return;
    Vector3f anchor, axis, normal;
    CalculateGlobalFrame(anchor, axis, normal);
    Vector3f connectedAnchor = CalculateConnectedAnchorWorld(m_AutoConfigureConnectedAnchor);

    const Transform& own = JointTransformOf(*this);
    // Starts from the kit's current pose so that a part not named in flags keeps its value.
    PhysicsKit::Pose frame0 = m_Joint->GetLocalPose(0);
    // A direction carries no position, so the body's position is subtracted by hand before the
    // offset is turned into its frame.
    if (flags & 2)
        frame0.p = own.InverseTransformDirection(anchor - own.GetPosition());
    if (flags & 1)
        frame0.q = JointRotationFromAxes(own.InverseTransformDirection(axis), own.InverseTransformDirection(normal));
    m_Joint->SetLocalPose(0, frame0);

    PhysicsKit::Pose frame1 = m_Joint->GetLocalPose(1);
    Rigidbody* connected = GetConnectedBody();
    if (connected != nullptr)
    {
        const Transform& other = connected->GetTransform();
        if (flags & 2)
            frame1.p = other.InverseTransformDirection(connectedAnchor - other.GetPosition());
        if (flags & 1)
            frame1.q = JointRotationFromAxes(other.InverseTransformDirection(axis), other.InverseTransformDirection(normal));
    }
    else
    {
        // The world has no transform to undo, so the world-space values go in directly.
        if (flags & 2)
            frame1.p = connectedAnchor;
        if (flags & 1)
            frame1.q = JointRotationFromAxes(axis, normal);
    }
    m_Joint->SetLocalPose(1, frame1);
}

// Gives zero for both when there is no kit joint.
void Joint::GetConstraintForce(Vector3f& force, Vector3f& torque) const
{
    if (m_Joint != nullptr)
        m_Joint->GetConstraintForce(force, torque);
    else
        force = torque = Vector3f();
}

// Makes the kit joint with the own body as actor 0 and the connected body, or null for the world,
// as actor 1. Returns null without a scene, an own body or an actor for it, and callers have to
// cope with that. Both frames are placeholders until SetupJoint() runs.
PhysicsKit::Joint* Joint::CreateKitJoint(int type)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    Rigidbody* own = GetOwnBody();
    if (scene == nullptr || own == nullptr)
        return nullptr;
    // A body may not have its actor yet at this point, and the kit joint is built on actors.
    own->EnsureActor();
    if (own->GetActor() == nullptr)
        return nullptr;
    Rigidbody* connected = GetConnectedBody();
    if (connected != nullptr)
        connected->EnsureActor();
    PhysicsKit::RigidActor* other = connected != nullptr ? connected->GetActor() : nullptr;
    return scene->CreateJoint(PhysicsKit::JointType(type), own->GetActor(), JointIdentity(), other, JointIdentity());
}

// Common last step of each Create(): break limits, flags, actors, then frames. ownIndex is the
// slot for the own body, 0 or 1, and the connected body gets the other. Does nothing when no kit
// joint could be made; otherwise the own body must exist.
void Joint::SetupJoint(int ownIndex)
{
    if (m_Joint == nullptr)
        return;
    m_Joint->SetBreakForce(JointUnbreakable(m_BreakForce), JointUnbreakable(m_BreakTorque));
    m_Joint->userData = this;
    SetEnablePreprocessing(m_EnablePreprocessing);
    m_Joint->SetConstraintFlag(PhysicsKit::kJointCollisionEnabled, m_EnableCollision);

    Rigidbody* own = GetOwnBody();
    own->EnsureActor();
    // The frames are computed from the transforms, so the actors are first moved to where the
    // transforms are.
    own->TeleportToTransform();
    PhysicsKit::RigidActor* actors[2];
    m_Joint->GetActors(actors[0], actors[1]);
    PhysicsKit::RigidActor* wanted[2];
    wanted[ownIndex] = own->GetActor();
    Rigidbody* connected = GetConnectedBody();
    if (JointActiveBody(connected))
    {
        connected->EnsureActor();
        connected->TeleportToTransform();
        wanted[1 - ownIndex] = connected->GetActor();
    }
    else
        wanted[1 - ownIndex] = nullptr;
    // Frames belong to a given pair of actors, so new actors need new frames. This also covers a
    // connected body that was active before and is not now: its slot becomes null and frame 1
    // turns into a world frame.
    if (wanted[0] != actors[0] || wanted[1] != actors[1])
    {
        m_Joint->SetActors(wanted[0], wanted[1]);
        SetLocalFrames(3);
    }
    // A new joint can already have the right actors and would then keep its placeholder frames.
    // Once this has run, a repeated Create() with the same actors leaves the frames alone, so
    // bodies that have moved do not get a new rest pose.
    if (!m_FramesInitialized)
    {
        SetLocalFrames(3);
        m_FramesInitialized = true;
    }
}

// Can be called with or without a kit joint. Clearing m_FramesInitialized makes the next Create()
// measure the frames anew.
void Joint::ReleaseJoint()
{
    if (m_Joint != nullptr)
    {
        // When the scene is gone there is nothing to hand the joint back to, and the pointer is
        // just dropped.
        if (PhysicsKit::Scene* scene = GetDynamicsScene())
            scene->ReleaseJoint(m_Joint);
        m_Joint = nullptr;
        m_FramesInitialized = false;
    }
    if (GetGameObjectPtr() == nullptr)
        return;
    // A sleeping body would not notice that what held it has gone, so both sides are woken.
    if (Rigidbody* connected = GetConnectedBody())
        connected->WakeUp();
    if (Rigidbody* own = GetOwnBody())
        own->WakeUp();
}

// FixedJoint

FixedJoint::FixedJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}
FixedJoint::~FixedJoint() = default;

void FixedJoint::Reset()
{
    Super::Reset();
    // Overrides the anchor at the top of the renderer that the base class has just chosen.
    m_Anchor = Vector3f();
}

void FixedJoint::Create()
{
    if (!HasOwnBody())
        return;
    if (m_Joint == nullptr)
        m_Joint = CreateKitJoint(int(PhysicsKit::JointType::Fixed));
    // No test for a failed CreateKitJoint() is needed here, as SetupJoint() returns on a null
    // joint.
    SetupJoint(0);
}

// HingeJoint

HingeJoint::HingeJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}
HingeJoint::~HingeJoint() = default;

void HingeJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_Spring.targetPosition = JointClamp(m_Spring.targetPosition, -180.0f, 180.0f);
}

// Writes the limits to either kind of kit joint behind a hinge; m_Joint must exist.
void HingeJoint::ApplyLimits()
{
    float lo = JointRadians(JointClamp(m_Limits.min, -177.0f, 177.0f));
    float hi = JointRadians(JointClamp(m_Limits.max, -177.0f, 177.0f));
    float range = hi - lo;
    // A given contact distance is capped at the range itself: 30 degrees on a range of 20 is cut
    // to about 0.349 radians.
    float d = m_Limits.contactDistance > 0.0f ? std::min(JointRadians(m_Limits.contactDistance), range) : std::min(0.49f * range, 0.1f);
    d = m_Limits.bounciness > 0.0f ? 1e-5f : std::max(d, 0.2f);
    PhysicsKit::JointAngularLimitPair pair;
    pair.restitution = m_Limits.bounciness;
    pair.bounceThreshold = m_Limits.bounceMinVelocity;
    pair.contactDistance = d;
    // The kit's angle runs the other way, so the ends are negated and trade places: min -30 and
    // max 90 become lower -90 and upper 30 degrees.
    pair.upper = -lo;
    pair.lower = -hi;
    if (m_Joint->GetType() == PhysicsKit::JointType::D6)
    {
        m_Joint->SetMotion(PhysicsKit::D6Axis::Twist, PhysicsKit::D6Motion::Limited);
        m_Joint->SetTwistLimit(pair);
        // A range of no width is expressed as a locked axis. This has to follow the switch to
        // Limited above, which would undo it.
        if (m_Limits.min == m_Limits.max)
            m_Joint->SetMotion(PhysicsKit::D6Axis::Twist, PhysicsKit::D6Motion::Locked);
    }
    else
        m_Joint->SetLimit(pair);
    WakeJointActors();
}

void HingeJoint::WakeJointActors()
{
    if (m_Joint == nullptr)
        return;
    PhysicsKit::RigidActor* actors[2] = {};
    m_Joint->GetActors(actors[0], actors[1]);
    // A null actor is the world, and static or kinematic actors are passed over; the rest are
    // woken so that a resting body reacts to the changed joint.
    for (PhysicsKit::RigidActor* actor : actors)
        if (actor != nullptr && actor->IsDynamic() && !actor->IsKinematic())
            actor->WakeUp();
}

// Replaces the kit joint on each call instead of reusing it, because the spring needs a D6 joint
// and the other cases a revolute one. The motor wins when both spring and motor are on.
void HingeJoint::Create()
{
    if (!HasOwnBody())
        return;
    using namespace PhysicsKit;
    m_UseSpringDrive = m_UseSpring && !m_UseMotor;
    // The old joint's frames are carried over to the new one, since SetupJoint() will not
    // recompute them when the actors are unchanged. On a first call these are default poses, and
    // SetupJoint() fills in the real ones.
    Pose saved[2];
    if (m_Joint != nullptr)
    {
        saved[0] = m_Joint->GetLocalPose(0);
        saved[1] = m_Joint->GetLocalPose(1);
        // Goes to the scene directly and not through Joint::ReleaseJoint(), which would clear
        // m_FramesInitialized and lose the rest pose.
        GetDynamicsScene()->ReleaseJoint(m_Joint);
        m_Joint = nullptr;
    }
    m_Joint = CreateKitJoint(int(m_UseSpringDrive ? JointType::D6 : JointType::Revolute));
    if (m_Joint == nullptr)
        return;
    bool d6 = m_Joint->GetType() == JointType::D6;
    if (d6)
    {
        // Locking the other five axes leaves twist as the one free direction, which makes the D6
        // joint act as a hinge.
        m_Joint->SetMotion(D6Axis::X, D6Motion::Locked);
        m_Joint->SetMotion(D6Axis::Y, D6Motion::Locked);
        m_Joint->SetMotion(D6Axis::Z, D6Motion::Locked);
        m_Joint->SetMotion(D6Axis::Twist, m_UseLimits ? D6Motion::Limited : D6Motion::Free);
        m_Joint->SetMotion(D6Axis::Swing1, D6Motion::Locked);
        m_Joint->SetMotion(D6Axis::Swing2, D6Motion::Locked);
    }
    WakeJointActors();
    if (d6)
        m_Joint->SetMotion(D6Axis::Twist, m_UseLimits ? D6Motion::Limited : D6Motion::Free);
    else
        m_Joint->SetRevoluteJointFlag(kRevoluteLimitEnabled, m_UseLimits);
    WakeJointActors();
    if (m_UseLimits)
        ApplyLimits();
    if (m_UseSpringDrive)
    {
        D6JointDrive drive;
        drive.stiffness = m_Spring.spring;
        drive.damping = m_Spring.damper;
        drive.forceLimit = kJointLargestFloat;
        m_Joint->SetDrive(D6Drive::Twist, drive);
        float t = JointRadians(m_Spring.targetPosition);
        Pose target;
        // A rotation about X as a quaternion, built from half the angle: a target of 90 degrees
        // gives x and w of about 0.707.
        target.q = Quaternionf(std::sin(t / 2.0f), 0.0f, 0.0f, std::cos(t / 2.0f));
        m_Joint->SetDrivePosition(target);
        WakeJointActors();
    }
    if (m_UseMotor)
    {
        // A motor rules out the spring drive, so the joint is a revolute one here.
        m_Joint->SetRevoluteJointFlag(kRevoluteDriveEnabled, true);
        WakeJointActors();
    }
    if (!d6)
    {
        m_Joint->SetDriveVelocity(JointRadians(m_Motor.targetVelocity));
        m_Joint->SetDriveForceLimit(m_Motor.force);
        m_Joint->SetRevoluteJointFlag(kRevoluteDriveFreeSpin, m_Motor.freeSpin != 0);
        WakeJointActors();
    }
    m_Joint->SetLocalPose(0, saved[0]);
    m_Joint->SetLocalPose(1, saved[1]);
    WakeJointActors();
    SetupJoint(0);
}

// SpringJoint

SpringJoint::SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}
SpringJoint::~SpringJoint() = default;

void SpringJoint::Reset()
{
    Super::Reset();
    VELKO_SPRING_JOINT_FIELDS(VELKO_FIELD_RESET)
}

void SpringJoint::Create()
{
    if (!HasOwnBody())
        return;
    using namespace PhysicsKit;
    if (m_Joint == nullptr)
        m_Joint = CreateKitJoint(int(JointType::Distance));
    if (m_Joint == nullptr)
        return;
    m_Joint->SetStiffness(m_Spring);
    m_Joint->SetDamping(m_Damper);
    if (m_Joint->GetMinDistance() < m_MaxDistance)
    {
        m_Joint->SetMinDistance(m_MinDistance);
        m_Joint->SetMaxDistance(m_MaxDistance);
    }
    else
    {
        m_Joint->SetMaxDistance(m_MaxDistance);
        m_Joint->SetMinDistance(m_MinDistance);
    }
    // Adds the three flags to those already set, so other flags on a reused joint survive.
    m_Joint->SetDistanceJointFlags(m_Joint->GetDistanceJointFlags() | kDistanceMaxEnabled | kDistanceMinEnabled |
                                   kDistanceSpringEnabled);
    SetupJoint(0);
}

// CharacterJoint

CharacterJoint::CharacterJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}
CharacterJoint::~CharacterJoint() = default;

// Swing limits are half-angles about the rest pose and cannot be negative, unlike the two twist
// limits, which are signed and kept in order.
void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    ClampTwistLimits(m_LowTwistLimit, m_HighTwistLimit);
    m_Swing1Limit.limit = JointClamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = JointClamp(m_Swing2Limit.limit, 0.0f, 180.0f);
    m_TwistLimitSpring = JointNonNegative(m_TwistLimitSpring);
    m_SwingLimitSpring = JointNonNegative(m_SwingLimitSpring);
}

void CharacterJoint::Reset()
{
    Super::Reset();
    m_TwistLimitSpring = SoftJointLimitSpring();
    m_LowTwistLimit = SoftJointLimit{-20.0f, 0.0f, 0.0f};
    m_HighTwistLimit = SoftJointLimit{70.0f, 0.0f, 0.0f};
    m_SwingLimitSpring = SoftJointLimitSpring();
    m_Swing1Limit = SoftJointLimit{40.0f, 0.0f, 0.0f};
    m_Swing2Limit = SoftJointLimit{40.0f, 0.0f, 0.0f};
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180.0f;
}

// The swing axis is the hint for the normal, so moving the anchor does not turn the frame as it
// can with the base class.
void CharacterJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    GlobalFrameFromNormal(m_SwingAxis, false, anchor, axis, normal);
}

// Changes one end of the twist range and leaves the other as the kit has it. The kit keeps one
// restitution for both ends, so the end set last decides it; in Create() that is the high one.
void CharacterJoint::SetTwistBound(bool high)
{
    using namespace PhysicsKit;
    JointAngularLimitPair pair = m_Joint->GetTwistLimit();
    const SoftJointLimit& limit = high ? m_HighTwistLimit : m_LowTwistLimit;
    pair.restitution = limit.bounciness;
    if (high)
        pair.upper = JointRadians(std::min(limit.limit, 177.0f));
    else
        pair.lower = JointRadians(std::max(limit.limit, -177.0f));
    pair.contactDistance = JointAutoContactDistance(limit.contactDistance, pair.upper - pair.lower, pair.restitution);
    // An earlier call may have locked the axis, so it is opened first and locked again below only
    // when both ends meet.
    m_Joint->SetMotion(D6Axis::Twist, D6Motion::Limited);
    m_Joint->SetTwistLimit(pair);
    if (pair.upper == pair.lower)
        m_Joint->SetMotion(D6Axis::Twist, D6Motion::Locked);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    ClampTwistLimits(m_LowTwistLimit, m_HighTwistLimit);
    if (m_Joint != nullptr)
        SetTwistBound(false);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    ClampTwistLimits(m_LowTwistLimit, m_HighTwistLimit);
    if (m_Joint != nullptr)
        SetTwistBound(true);
}

// The two swings share one cone, so its other angle is read back and kept, while restitution and
// contact distance are taken from the limit being set.
void CharacterJoint::SetSwingBound(bool second)
{
    using namespace PhysicsKit;
    JointLimitCone cone = m_Joint->GetSwingLimit();
    const SoftJointLimit& limit = second ? m_Swing2Limit : m_Swing1Limit;
    cone.restitution = limit.bounciness;
    // The kit gets 3 to 177 degrees although the field allows 0 to 180: a limit of 1 acts as 3. A
    // limit of exactly 0 is handled below by locking the axis.
    float angle = JointRadians(JointClamp(limit.limit, 3.0f, 177.0f));
    (second ? cone.zAngle : cone.yAngle) = angle;
    cone.contactDistance = JointAutoContactDistance(limit.contactDistance, std::min(cone.yAngle, cone.zAngle), cone.restitution);
    D6Axis axis = second ? D6Axis::Swing2 : D6Axis::Swing1;
    m_Joint->SetMotion(axis, D6Motion::Limited);
    m_Joint->SetSwingLimit(cone);
    if (limit.limit == 0.0f)
        m_Joint->SetMotion(axis, D6Motion::Locked);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    m_Swing1Limit.limit = JointClamp(limit.limit, 0.0f, 180.0f);
    if (m_Joint != nullptr)
        SetSwingBound(false);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    m_Swing2Limit.limit = JointClamp(limit.limit, 0.0f, 180.0f);
    if (m_Joint != nullptr)
        SetSwingBound(true);
}

void CharacterJoint::SetTwistLimitSpring(const SoftJointLimitSpring& spring)
{
    m_TwistLimitSpring = JointNonNegative(spring);
    if (m_Joint == nullptr)
        return;
    PhysicsKit::JointAngularLimitPair pair = m_Joint->GetTwistLimit();
    pair.stiffness = m_TwistLimitSpring.spring;
    pair.damping = m_TwistLimitSpring.damper;
    // Recomputed from the low limit's contact distance. As Create() calls this after both twist
    // bounds, that is the value the joint ends up with.
    pair.contactDistance = JointAutoContactDistance(m_LowTwistLimit.contactDistance, pair.upper - pair.lower, pair.restitution);
    m_Joint->SetTwistLimit(pair);
}

// Changes just the spring and damper of the cone; angles and contact distance stay as
// SetSwingBound() left them.
void CharacterJoint::SetSwingLimitSpring(const SoftJointLimitSpring& spring)
{
    m_SwingLimitSpring = JointNonNegative(spring);
    if (m_Joint == nullptr)
        return;
    PhysicsKit::JointLimitCone cone = m_Joint->GetSwingLimit();
    cone.stiffness = m_SwingLimitSpring.spring;
    cone.damping = m_SwingLimitSpring.damper;
    m_Joint->SetSwingLimit(cone);
}

void CharacterJoint::Create()
{
    if (!HasOwnBody())
        return;
    using namespace PhysicsKit;
    if (m_Joint == nullptr)
        m_Joint = CreateKitJoint(int(JointType::D6));
    if (m_Joint == nullptr)
        return;
    for (D6Axis axis : {D6Axis::X, D6Axis::Y, D6Axis::Z})
        m_Joint->SetMotion(axis, D6Motion::Locked);
    // Has to come before the limit setters, which may lock an axis again.
    for (D6Axis axis : {D6Axis::Twist, D6Axis::Swing1, D6Axis::Swing2})
        m_Joint->SetMotion(axis, D6Motion::Limited);
    m_Joint->SetProjectionLinearTolerance(m_ProjectionDistance);
    m_Joint->SetProjectionAngularTolerance(JointRadians(m_ProjectionAngle));
    m_Joint->SetConstraintFlag(kJointProjection, m_EnableProjection);
    // Each setter is given the joint's own member: it stores the value over itself, within bounds,
    // and writes it to the kit. The springs follow the limits because the twist spring reads the
    // finished range back.
    SetLowTwistLimit(m_LowTwistLimit);
    SetHighTwistLimit(m_HighTwistLimit);
    SetSwing1Limit(m_Swing1Limit);
    SetSwing2Limit(m_Swing2Limit);
    SetTwistLimitSpring(m_TwistLimitSpring);
    SetSwingLimitSpring(m_SwingLimitSpring);
    SetupJoint(0);
}

// ConfigurableJoint

ConfigurableJoint::ConfigurableJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}
ConfigurableJoint::~ConfigurableJoint() = default;

void ConfigurableJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LinearLimit.limit = std::max(m_LinearLimit.limit, 0.0f);
    ClampTwistLimits(m_LowAngularXLimit, m_HighAngularXLimit);
    m_AngularYLimit.limit = JointClamp(m_AngularYLimit.limit, 0.0f, 180.0f);
    m_AngularZLimit.limit = JointClamp(m_AngularZLimit.limit, 0.0f, 180.0f);
}

void ConfigurableJoint::Reset()
{
    Super::Reset();
    VELKO_CONFIGURABLE_JOINT_FIELDS(VELKO_FIELD_RESET)
}

// The second axis is the hint for the normal, and m_ConfiguredInWorldSpace decides whether both
// axes are world directions or local ones.
void ConfigurableJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    GlobalFrameFromNormal(m_SecondaryAxis, m_ConfiguredInWorldSpace, anchor, axis, normal);
}

namespace
{
// The mode is a pair of bits: 1 enables the spring and 2 the damper. Mode 3 passes both, mode 1
// passes a damping of zero, and mode 0 gives a drive without either.
PhysicsKit::D6JointDrive KitDriveOf(const JointDrive& drive)
{
    PhysicsKit::D6JointDrive kit;
    kit.stiffness = (drive.mode & 1) != 0 ? drive.positionSpring : 0.0f;
    kit.damping = (drive.mode & 2) != 0 ? drive.positionDamper : 0.0f;
    kit.forceLimit = drive.maximumForce;
    kit.flags = 0;
    return kit;
}
} // namespace

// Writes the full set of fields to the kit; m_Joint must exist. Motions go first, because the
// limit sections below may turn a limited axis into a locked one.
void ConfigurableJoint::ApplySettings()
{
    using namespace PhysicsKit;
    // Brings a stored integer into 0 to 2 before the cast, so an out-of-range value cannot become
    // an unknown motion.
    auto motion = [](int32_t value) { return D6Motion(std::clamp(value, 0, 2)); };
    m_Joint->SetMotion(D6Axis::X, motion(m_XMotion));
    m_Joint->SetMotion(D6Axis::Y, motion(m_YMotion));
    m_Joint->SetMotion(D6Axis::Z, motion(m_ZMotion));
    m_Joint->SetMotion(D6Axis::Swing1, motion(m_AngularYMotion));
    m_Joint->SetMotion(D6Axis::Swing2, motion(m_AngularZMotion));
    m_Joint->SetMotion(D6Axis::Twist, motion(m_AngularXMotion));

    m_LinearLimit.limit = std::max(m_LinearLimit.limit, 0.0f);
    if (m_LinearLimit.limit == 0.0f)
    {
        // A limit of zero leaves no room to move, so axes with motion 1 are locked and no linear
        // limit is written. Axes with motion 0 or 2 keep what they were given. The cast below
        // needs X, Y and Z to be 0, 1 and 2.
        const int32_t motions[3] = {m_XMotion, m_YMotion, m_ZMotion};
        for (int axis = 0; axis < 3; ++axis)
            if (motions[axis] == 1)
                m_Joint->SetMotion(D6Axis(axis), D6Motion::Locked);
    }
    else
    {
        JointLinearLimit limit;
        limit.restitution = m_LinearLimit.bounciness;
        limit.bounceThreshold = 0.0f;
        limit.stiffness = m_LinearLimitSpring.spring;
        limit.damping = m_LinearLimitSpring.damper;
        limit.value = m_LinearLimit.limit;
        // The default of 0.01 is below the 0.2 floor, so only a given distance above 0.2 changes
        // the result for a limit that does not bounce.
        float c = m_LinearLimit.contactDistance > 0.0f ? m_LinearLimit.contactDistance : 0.01f;
        limit.contactDistance = m_LinearLimit.bounciness > 0.0f ? 1e-5f : std::max(c, 0.2f);
        m_Joint->SetLinearLimit(limit);
    }

    m_AngularYLimit.limit = JointClamp(m_AngularYLimit.limit, 0.0f, 180.0f);
    m_AngularZLimit.limit = JointClamp(m_AngularZLimit.limit, 0.0f, 180.0f);
    JointLimitCone cone;
    // One cone serves both swings: bounciness and contact distance come from the Y limit, and the
    // Z limit supplies just its angle.
    cone.restitution = m_AngularYLimit.bounciness;
    cone.bounceThreshold = 0.5f;
    cone.stiffness = m_AngularYZLimitSpring.spring;
    cone.damping = m_AngularYZLimitSpring.damper;
    cone.yAngle = JointRadians(JointClamp(m_AngularYLimit.limit, 3.0f, 177.0f));
    cone.zAngle = JointRadians(JointClamp(m_AngularZLimit.limit, 3.0f, 177.0f));
    float swingContact = m_AngularYLimit.contactDistance > 0.0f ? JointRadians(m_AngularYLimit.contactDistance)
                                                                 : std::min(0.49f * std::min(cone.yAngle, cone.zAngle), 0.1f);
    cone.contactDistance = cone.restitution > 0.0f ? 1e-5f : std::max(swingContact, 0.2f);
    m_Joint->SetSwingLimit(cone);
    // The cone cannot go below 3 degrees, so a zero limit is expressed by locking the axis,
    // provided its motion is 1.
    if (m_AngularYLimit.limit == 0.0f && m_AngularYMotion == 1)
        m_Joint->SetMotion(D6Axis::Swing1, D6Motion::Locked);
    if (m_AngularZLimit.limit == 0.0f && m_AngularZMotion == 1)
        m_Joint->SetMotion(D6Axis::Swing2, D6Motion::Locked);

    ClampTwistLimits(m_LowAngularXLimit, m_HighAngularXLimit);
    JointAngularLimitPair twist;
    // Limits of -20 and 70 give about -0.349 and 1.222, a span of 1.571. Bounciness and contact
    // distance come from the low limit.
    twist.lower = JointRadians(std::max(m_LowAngularXLimit.limit, -177.0f));
    twist.upper = JointRadians(std::min(m_HighAngularXLimit.limit, 177.0f));
    float span = twist.upper - twist.lower;
    twist.restitution = m_LowAngularXLimit.bounciness;
    twist.bounceThreshold = 0.5f;
    twist.stiffness = m_AngularXLimitSpring.spring;
    twist.damping = m_AngularXLimitSpring.damper;
    float twistContact = m_LowAngularXLimit.contactDistance > 0.0f ? std::min(JointRadians(m_LowAngularXLimit.contactDistance), span)
                                                                   : std::min(0.49f * span, 0.1f);
    twist.contactDistance = twist.restitution > 0.0f ? 1e-5f : std::max(twistContact, 0.2f);
    m_Joint->SetTwistLimit(twist);
    if (m_LowAngularXLimit.limit == m_HighAngularXLimit.limit && m_AngularXMotion == 1)
        m_Joint->SetMotion(D6Axis::Twist, D6Motion::Locked);

    m_Joint->SetDrive(D6Drive::X, KitDriveOf(m_XDrive));
    m_Joint->SetDrive(D6Drive::Y, KitDriveOf(m_YDrive));
    m_Joint->SetDrive(D6Drive::Z, KitDriveOf(m_ZDrive));
    // Mode 0 drives X as twist and gives Y and Z one shared swing drive; other modes use a single
    // drive for the whole rotation.
    if (m_RotationDriveMode == 0)
    {
        m_Joint->SetDrive(D6Drive::Twist, KitDriveOf(m_AngularXDrive));
        m_Joint->SetDrive(D6Drive::Swing, KitDriveOf(m_AngularYZDrive));
    }
    else
        m_Joint->SetDrive(D6Drive::Slerp, KitDriveOf(m_SlerpDrive));

    Pose target;
    target.p = m_TargetPosition;
    target.q = m_TargetRotation;
    m_Joint->SetDrivePosition(target);
    m_Joint->SetDriveVelocity(m_TargetVelocity, m_TargetAngularVelocity);
    m_Joint->SetProjectionLinearTolerance(m_ProjectionDistance);
    m_Joint->SetProjectionAngularTolerance(JointRadians(m_ProjectionAngle));
    // Projection is on for mode 1 alone; the two tolerances are written in either case.
    m_Joint->SetConstraintFlag(kJointProjection, m_ProjectionMode == 1);
}

void ConfigurableJoint::Create()
{
    if (!HasOwnBody())
        return;
    if (m_Joint == nullptr)
        m_Joint = CreateKitJoint(int(PhysicsKit::JointType::D6));
    if (m_Joint == nullptr)
        return;
    ApplySettings();
    // Swapping puts the own body in slot 1 and the connected body, or the world, in slot 0.
    SetupJoint(m_SwapBodies ? 1 : 0);
    if (m_SwapBodies)
    {
        PhysicsKit::Pose frame0 = m_Joint->GetLocalPose(0);
        PhysicsKit::Pose frame1 = m_Joint->GetLocalPose(1);
        m_Joint->SetLocalPose(0, frame1);
        m_Joint->SetLocalPose(1, frame0);
    }
}

// Joint is registered as abstract because building the kit joint is left to the Create() of the
// five kinds.
VELKO_IMPLEMENT_OBJECT_SERIALIZE(Joint)
VELKO_IMPLEMENT_ABSTRACT_CLASS(Joint)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)
VELKO_IMPLEMENT_CLASS(FixedJoint)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)
VELKO_IMPLEMENT_CLASS(HingeJoint)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)
VELKO_IMPLEMENT_CLASS(SpringJoint)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)
VELKO_IMPLEMENT_CLASS(CharacterJoint)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)
VELKO_IMPLEMENT_CLASS(ConfigurableJoint)
