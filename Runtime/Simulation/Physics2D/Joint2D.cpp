/*
 * Turns the settings of the 2D joint components into Box2D joints and takes those joints down
 * again. AwakeAfterLoad, AddToManager and the setters lead to ReCreate, which runs Cleanup and
 * then, for an enabled component on an active object, the subclass's Create. A Create scales the
 * anchors with Preamble, fills a Box2D definition and hands it to FinalizeCreateJoint, which
 * stores the result in m_Joint. Hinges and sliders also carry their reference angle from one joint
 * to the next. UpdateSpringJoints2D works the other way round: it walks the world's joints and
 * finds the spring components through their user data.
 */
#include "Runtime/Simulation/Physics2D/Joint2D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"

namespace
{
const float kJointDegreesToRadians = 0.017453292f;

// A hinge or slider keeps the zero angle of its first joint across rebuilds,
// until its component goes or it is rebuilt outside play.
template <class JointType> void KeepReferenceAngle(b2Joint* joint, bool discard, bool& has, float& saved)
{
    if (discard)
        has = false;
    else if (joint != nullptr)
    {
        // The static cast relies on JointType matching what the subclass's Create builds: revolute
        // for the hinge, prismatic for the slider. A null joint skips this branch, so an angle
        // saved earlier survives a time without a joint.
        saved = static_cast<JointType*>(joint)->GetReferenceAngle();
        has = true;
    }
}

// Box2D measures a joint's angle as B's angle minus A's minus this reference, in radians. With A
// at 0 and B at 0.5 the first joint gets 0.5 and reads 0. If B has turned to 0.8 by a rebuild, the
// saved 0.5 makes the new joint read 0.3, so its limits stay in place; a fresh reference would
// make that pose the new zero.
float ReferenceAngle(bool has, float saved, const b2Body& bodyA, const b2Body& bodyB)
{
    return has ? saved : bodyB.GetAngle() - bodyA.GetAngle();
}
} // namespace

// ---- Joint2D -----------------------------------------------------------------------------

Joint2D::Joint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
// Does not touch m_Joint. Cleanup must have run by now, since the Box2D joint's user data points
// at this object.
Joint2D::~Joint2D() = default;

void Joint2D::InitializeClass()
{
    // Lets data stored under m_CollideConnected load into m_EnableCollision, the name the field
    // list uses now.
    RegisterAllowNameConversion("Joint2D", "m_CollideConnected", "m_EnableCollision");
}

void Joint2D::Reset()
{
    Super::Reset();
    VELKO_JOINT_2D_FIELDS(VELKO_FIELD_RESET)
}

void Joint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Other modes leave the present joint as it is.
    if (mode == 0 || (mode & 4) != 0)
        ReCreate(false);
}

void Joint2D::Deactivate(DeactivateOperation operation)
{
    // Runs before the base class deactivates. Only the two destroying operations drop a saved
    // reference angle; after any other one the joint comes back with its old zero.
    Cleanup(operation == kWillDestroySingleComponentDeactivate || operation == kWillDestroyGameObjectDeactivate);
    Super::Deactivate(operation);
}

void Joint2D::AddToManager()
{
    // ReCreate rather than Create, because AwakeAfterLoad may have built a joint already; a second
    // one would overwrite m_Joint and leave the first in the world.
    ReCreate(false);
}

void Joint2D::RemoveFromManager()
{
    // Passing false keeps the reference angle for the next AddToManager.
    Cleanup(false);
}

void Joint2D::ReCreate(bool discardSavedState)
{
    // The virtual call reaches the hinge's and slider's overrides, which save their angle before
    // the joint goes. It runs even when nothing is built afterwards, so a rebuild on an inactive
    // or disabled component is a plain removal.
    Cleanup(discardSavedState);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy() && GetEnabled())
        Create();
}

void Joint2D::Cleanup(bool)
{
    if (m_Joint == nullptr)
        return;
    // With no world there is nothing to destroy the joint in, and just the pointer is dropped.
    if (b2World* world = GetWorld2D())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::SetConnectedBody(Rigidbody2D* body)
{
    // Stored first, because Create reads the field. Null is a valid value: the joint then ties to
    // the ground body, except for a wheel, which builds nothing.
    m_ConnectedRigidBody = body;
    ReCreate(false);
}

// Creates missing bodies as it goes, so a joint may be built before its Rigidbody2D has made its
// own. Go by the return value: on false, one of the two pointers may still be set.
bool Joint2D::GetBodies(b2Body*& bodyA, b2Body*& bodyB)
{
    bodyA = bodyB = nullptr;
    Rigidbody2D* own = static_cast<Rigidbody2D*>(GetGameObject().QueryComponentExact(ClassID::Rigidbody2D));
    if (own == nullptr)
    {
        WarningStringObject(FormatString("Cannot create 2D joint on '%s' as it has no Rigidbody2D.", GetGameObject().GetName()).c_str(),
                            GetInstanceID());
        return false;
    }
    own->CreateBody();
    bodyA = own->GetBody();
    Rigidbody2D* connected = m_ConnectedRigidBody;
    if (connected != nullptr)
    {
        connected->CreateBody();
        bodyB = connected->GetBody();
    }
    else
        bodyB = GetGroundBody2D();
    return bodyA != nullptr && bodyB != nullptr;
}

void Joint2D::FinalizeCreateJoint(b2JointDef& definition)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return;
    b2Body* bodyA;
    b2Body* bodyB;
    if (!GetBodies(bodyA, bodyB))
        return;
    // Happens when the connected body is the object's own Rigidbody2D. A Box2D joint needs two
    // different bodies.
    if (bodyA == bodyB)
    {
        ReportMessage(FormatString("Cannot create 2D joint on '%s' as it connects to itself.\n", GetGameObject().GetName()).c_str(), 0,
                      __FILE__, __LINE__, 512, GetInstanceID());
        return;
    }
    b2World* world = GetWorld2D();
    // Box2D refuses to create joints while the world is locked, that is, inside a step and its
    // callbacks. m_Joint then stays null until a later ReCreate.
    if (world == nullptr || world->IsLocked())
        return;
    definition.bodyA = bodyA;
    definition.bodyB = bodyB;
    definition.collideConnected = m_EnableCollision;
    // UpdateSpringJoints2D casts this value back to Joint2D*, so it must be exactly that pointer
    // type.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Joint = world->CreateJoint(&definition);
    // Creating a joint does not wake bodies in Box2D. Without these calls two sleeping bodies
    // would ignore the new joint until something else woke them.
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);
}

// ---- AnchoredJoint2D -----------------------------------------------------------------

AnchoredJoint2D::AnchoredJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Joint2D(label, mode) {}
AnchoredJoint2D::~AnchoredJoint2D() = default;

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    VELKO_ANCHORED_JOINT_2D_FIELDS(VELKO_FIELD_RESET)
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    VELKO_ANCHORED_JOINT_2D_FIELDS(VELKO_FIELD_CLAMP)
}

// Box2D bodies have no scale, so the anchors are multiplied by each object's world scale here: an
// anchor of (0.5, 1) on an object scaled (2, 3) becomes (1, 3). A later change of scale shows only
// after a rebuild.
bool AnchoredJoint2D::Preamble(Vector2f& localAnchorA, Vector2f& localAnchorB)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return false;
    Rigidbody2D* connected = m_ConnectedRigidBody;
    // A connected body on an inactive object blocks the joint; it does not fall back to the
    // ground.
    if (connected != nullptr && (connected->GetGameObjectPtr() == nullptr || !connected->GetGameObject().IsActiveInHierarchy()))
        return false;
    const Vector3f sA = static_cast<Transform*>(GetGameObject().GetTransform())->GetWorldScaleLossy();
    // The ground has no transform to ask, so its anchor is used unscaled.
    const Vector3f sB = connected != nullptr ? connected->GetTransform().GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    localAnchorA = Vector2f(sA.x * m_Anchor.x, sA.y * m_Anchor.y);
    localAnchorB = Vector2f(sB.x * m_ConnectedAnchor.x, sB.y * m_ConnectedAnchor.y);
    return true;
}

// ---- DistanceJoint2D -----------------------------------------------------------------

DistanceJoint2D::DistanceJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}
DistanceJoint2D::~DistanceJoint2D() = default;

void DistanceJoint2D::Reset()
{
    Super::Reset();
    VELKO_DISTANCE_JOINT_2D_FIELDS(VELKO_FIELD_RESET)
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    VELKO_DISTANCE_JOINT_2D_FIELDS(VELKO_FIELD_CLAMP)
}

void DistanceJoint2D::Create()
{
    Vector2f a, b;
    if (!Preamble(a, b))
        return;
    b2DistanceJointDef definition;
    definition.localAnchorA.Set(a.x, a.y);
    definition.localAnchorB.Set(b.x, b.y);
    definition.length = m_Distance;
    // Only a maximum: a rope, free to come closer.
    definition.minLength = m_MaxDistanceOnly ? 0.0f : m_Distance;
    // With stiffness 0 just the length limits act. For a distance of 3, equal limits 3 and 3 make
    // a rigid rod, while 0 and 3 let the bodies move freely until they are 3 apart.
    definition.maxLength = m_Distance;
    definition.stiffness = 0.0f;
    definition.damping = 0.0f;
    FinalizeCreateJoint(definition);
}

// ---- SpringJoint2D -------------------------------------------------------------------

SpringJoint2D::SpringJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}
SpringJoint2D::~SpringJoint2D() = default;

void SpringJoint2D::Reset()
{
    Super::Reset();
    VELKO_SPRING_JOINT_2D_FIELDS(VELKO_FIELD_RESET)
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    VELKO_SPRING_JOINT_2D_FIELDS(VELKO_FIELD_CLAMP)
}

void SpringJoint2D::Create()
{
    Vector2f a, b;
    if (!Preamble(a, b))
        return;
    b2Body* bodyA;
    b2Body* bodyB;
    // Needed ahead of FinalizeCreateJoint, because b2LinearStiffness reads both bodies' masses.
    if (!GetBodies(bodyA, bodyB))
        return;
    b2DistanceJointDef definition;
    definition.localAnchorA.Set(a.x, a.y);
    definition.localAnchorB.Set(b.x, b.y);
    definition.length = m_Distance;
    if (m_Frequency > 0.0f)
    {
        // A soft spring about the length, with no hard limits.
        definition.minLength = 0.0f;
        definition.maxLength = FLT_MAX;
        // Starting values from the two masses alone. UpdateSpringJoints2D replaces them before a
        // step with ones that also count rotation.
        b2LinearStiffness(definition.stiffness, definition.damping, m_Frequency, m_DampingRatio, bodyA, bodyB);
    }
    else
        definition.minLength = definition.maxLength = m_Distance;
    // At frequency 0 the equal limits above make this a rigid rod, as in DistanceJoint2D.
    FinalizeCreateJoint(definition);
}

// Box2D 2.4 takes a spring's stiffness and damping as given; the 2D joints
// are tuned by frequency and damping ratio, which hold only for the mass
// felt along the spring's axis at its anchors. That mass changes with the
// pose and with the bodies' masses, so the two are derived again before
// every step, as the older solver did at every step.
void UpdateSpringJoints2D(b2World& world)
{
    for (b2Joint* joint = world.GetJointList(); joint != nullptr; joint = joint->GetNext())
    {
        if (joint->GetType() != e_distanceJoint)
            continue;
        // Valid only because FinalizeCreateJoint put a Joint2D* there. A distance joint added to
        // this world by other means would need the same kind of user data.
        const Joint2D* owner = reinterpret_cast<const Joint2D*>(joint->GetUserData().pointer);
        // DistanceJoint2D builds the same Box2D type, so the component's class tells the two
        // apart. Rigid springs with frequency 0 are passed over too.
        const SpringJoint2D* spring = dynamic_cast<const SpringJoint2D*>(owner);
        if (spring == nullptr || !(spring->m_Frequency > 0.0f))
            continue;
        b2DistanceJoint& distance = *static_cast<b2DistanceJoint*>(joint);
        const b2Vec2 anchorA = distance.GetAnchorA();
        const b2Vec2 anchorB = distance.GetAnchorB();
        b2Vec2 axis = anchorB - anchorA;
        // Anchors that nearly coincide give no usable direction. A zero axis makes the arm below
        // 0, so just the plain masses count.
        if (axis.Normalize() < b2_linearSlop)
            axis.SetZero();
        float inverseMass = 0.0f;
        for (b2Body* body : {joint->GetBodyA(), joint->GetBodyB()})
        {
            // Static and kinematic bodies do not yield to the spring, so they add nothing to the
            // inverse mass.
            if (body->GetType() != b2_dynamicBody)
                continue;
            const float mass = body->GetMass();
            const b2Vec2 r = (body == joint->GetBodyA() ? anchorA : anchorB) - body->GetWorldCenter();
            // GetInertia is taken about the body's origin. Subtracting mass times the squared
            // centre offset moves it to the centre of mass, from which r is measured. It is 0 for
            // a body with fixed rotation, and the turning term is then left out.
            const float central = body->GetInertia() - mass * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
            const float arm = b2Cross(r, axis);
            // With mass 2, central inertia 1 and arm 0.5 this adds 0.5 + 0.25 = 0.75. Against a
            // static body the felt mass is then 1 / 0.75, about 1.33, less than the body's own 2
            // because it can also turn.
            inverseMass += (mass > 0.0f ? 1.0f / mass : 0.0f) + (central > 0.0f ? arm * arm / central : 0.0f);
        }
        const float mass = inverseMass > 0.0f ? 1.0f / inverseMass : 0.0f;
        const float omega = 2.0f * b2_pi * spring->m_Frequency;
        // The usual spring formulas, k = m w^2 and c = 2 m z w. A mass of 1.33 at frequency 1
        // gives w = 6.28 and a stiffness of about 52.6; a damping ratio of 0.5 gives a damping of
        // about 8.4. With no dynamic body both come out 0.
        distance.SetStiffness(mass * omega * omega);
        distance.SetDamping(2.0f * mass * spring->m_DampingRatio * omega);
    }
}

// ---- HingeJoint2D --------------------------------------------------------------------

HingeJoint2D::HingeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}
HingeJoint2D::~HingeJoint2D() = default;

void HingeJoint2D::Reset()
{
    Super::Reset();
    VELKO_HINGE_JOINT_2D_FIELDS(VELKO_FIELD_RESET)
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    VELKO_HINGE_JOINT_2D_FIELDS(VELKO_FIELD_CLAMP)
}

void HingeJoint2D::Cleanup(bool discardSavedState)
{
    // Must come before the base Cleanup, which destroys the joint the angle is read from.
    KeepReferenceAngle<b2RevoluteJoint>(m_Joint, discardSavedState, m_HasSavedReferenceAngle, m_SavedReferenceAngle);
    Super::Cleanup(discardSavedState);
}

void HingeJoint2D::Create()
{
    Vector2f a, b;
    b2Body* bodyA;
    b2Body* bodyB;
    // The bodies are fetched here as well as in FinalizeCreateJoint, since the reference angle
    // needs their current angles.
    if (!Preamble(a, b) || !GetBodies(bodyA, bodyB))
        return;
    b2RevoluteJointDef definition;
    definition.localAnchorA.Set(a.x, a.y);
    definition.localAnchorB.Set(b.x, b.y);
    definition.referenceAngle = ReferenceAngle(m_HasSavedReferenceAngle, m_SavedReferenceAngle, *bodyA, *bodyB);
    definition.enableLimit = m_UseLimits;
    definition.lowerAngle = m_AngleLimits.m_LowerAngle * kJointDegreesToRadians;
    definition.upperAngle = m_AngleLimits.m_UpperAngle * kJointDegreesToRadians;
    // Box2D expects lower <= upper, and the angle limits are not ordered elsewhere. Limits of 30
    // and -30 degrees become -30 to 30 in the definition; the component's fields keep their order.
    if (definition.lowerAngle > definition.upperAngle)
        std::swap(definition.lowerAngle, definition.upperAngle);
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kJointDegreesToRadians;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    FinalizeCreateJoint(definition);
}

// ---- SliderJoint2D -------------------------------------------------------------------

SliderJoint2D::SliderJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}
SliderJoint2D::~SliderJoint2D() = default;

void SliderJoint2D::Reset()
{
    Super::Reset();
    VELKO_SLIDER_JOINT_2D_FIELDS(VELKO_FIELD_RESET)
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    VELKO_SLIDER_JOINT_2D_FIELDS(VELKO_FIELD_CLAMP)
}

void SliderJoint2D::Cleanup(bool discardSavedState)
{
    // As with the hinge, the angle has to be read while the joint still exists.
    KeepReferenceAngle<b2PrismaticJoint>(m_Joint, discardSavedState, m_HasSavedReferenceAngle, m_SavedReferenceAngle);
    Super::Cleanup(discardSavedState);
}

void SliderJoint2D::Create()
{
    Vector2f a, b;
    b2Body* bodyA;
    b2Body* bodyB;
    if (!Preamble(a, b) || !GetBodies(bodyA, bodyB))
        return;
    b2PrismaticJointDef definition;
    definition.localAnchorA.Set(a.x, a.y);
    definition.localAnchorB.Set(b.x, b.y);
    const float theta = m_Angle * kJointDegreesToRadians;
    // A unit vector in body A's frame, so the track turns with this object: 0 degrees slides along
    // its x axis, 90 along its y axis.
    definition.localAxisA.Set(std::cos(theta), std::sin(theta));
    definition.referenceAngle = ReferenceAngle(m_HasSavedReferenceAngle, m_SavedReferenceAngle, *bodyA, *bodyB);
    definition.enableLimit = m_UseLimits;
    definition.lowerTranslation = m_TranslationLimits.m_LowerTranslation;
    definition.upperTranslation = m_TranslationLimits.m_UpperTranslation;
    // CheckConsistency of the limits already orders them; this covers values that were set without
    // passing through it.
    if (definition.lowerTranslation > definition.upperTranslation)
        std::swap(definition.lowerTranslation, definition.upperTranslation);
    definition.enableMotor = m_UseMotor;
    definition.maxMotorForce = m_Motor.m_MaximumMotorForce;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kJointDegreesToRadians;
    FinalizeCreateJoint(definition);
}

// ---- WheelJoint2D --------------------------------------------------------------------

WheelJoint2D::WheelJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}
WheelJoint2D::~WheelJoint2D() = default;

void WheelJoint2D::Reset()
{
    Super::Reset();
    VELKO_WHEEL_JOINT_2D_FIELDS(VELKO_FIELD_RESET)
}

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    VELKO_WHEEL_JOINT_2D_FIELDS(VELKO_FIELD_CLAMP)
}

void WheelJoint2D::Create()
{
    // A wheel always needs its wheel body; the ground is never one.
    Rigidbody2D* connected = m_ConnectedRigidBody;
    if (connected == nullptr)
        return;
    Vector2f a, b;
    b2Body* bodyA;
    b2Body* bodyB;
    if (!Preamble(a, b) || !GetBodies(bodyA, bodyB))
        return;
    b2WheelJointDef definition;
    definition.localAnchorA.Set(a.x, a.y);
    definition.localAnchorB.Set(b.x, b.y);
    // Degrees to radians: the default 90 gives about 1.5708, an axis of (0, 1) in body A's frame,
    // so the wheel springs along the object's own y axis.
    const float phi = m_Suspension.m_Angle / 360.0f * 2.0f * 3.1415927f;
    definition.localAxisA.Set(std::cos(phi), std::sin(phi));
    definition.enableMotor = m_UseMotor;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kJointDegreesToRadians;
    // Frequency 0 gives stiffness 0, hence no spring. The values hold until the next build,
    // because UpdateSpringJoints2D handles distance joints only.
    b2LinearStiffness(definition.stiffness, definition.damping, m_Suspension.m_Frequency, m_Suspension.m_DampingRatio, bodyA, bodyB);
    FinalizeCreateJoint(definition);
}

// Joint2D alone passes an InitializeClass, through which its field's older name gets registered.
VELKO_IMPLEMENT_OBJECT_SERIALIZE(Joint2D)
VELKO_IMPLEMENT_CLASS_FULL(Joint2D, nullptr, true, &Joint2D::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)
VELKO_IMPLEMENT_CLASS_FULL(AnchoredJoint2D, nullptr, true, nullptr, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)
VELKO_IMPLEMENT_CLASS(DistanceJoint2D)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)
VELKO_IMPLEMENT_CLASS(SpringJoint2D)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)
VELKO_IMPLEMENT_CLASS(HingeJoint2D)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)
VELKO_IMPLEMENT_CLASS(SliderJoint2D)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)
VELKO_IMPLEMENT_CLASS(WheelJoint2D)
