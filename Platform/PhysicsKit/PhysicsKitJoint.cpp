/*
 * Turns the kit's joints into Bullet constraints and keeps them in step with their actors. Setters
 * that shape the constraint store their value and mark the joint dirty. SceneJoints::Sync, run
 * before a step, rebuilds constraints that are out of date, updates hinge motors and applies
 * distance springs. SceneJoints::CheckBreaks, run after it, reads the solver's feedback and
 * disables overloaded joints. Distance joints have a constraint of their own, while the other
 * types share Bullet's six-axis one. A constraint refers to its bodies directly, so DetachActor
 * has to run before an actor's body goes away.
 */
#include "Platform/PhysicsKit/PhysicsKitJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
// Stands for no limit: motor forces are capped to it, so an infinite limit reaches Bullet as a
// finite number, and a joint with both break limits this high is not tested for breaking.
const float kJointLargestFloat = 3.4028235e38f;

// A distance range between two points, one row along the line joining
// them while the distance is outside the range. With the spring on, the row
// is soft: stiffness and damping as an implicit spring.
class KitDistanceConstraint : public btTypedConstraint
{
public:
    // The frames are in each body's centre-of-mass space, and only their origins matter here. The
    // type is the end marker of Bullet's list, so the constraint is not taken for one of Bullet's
    // own.
    KitDistanceConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), m_FrameA(frameA), m_FrameB(frameB)
    {
    }

    void buildJacobian() override {}
    void getInfo1(btConstraintInfo1* info) override
    {
        // The solver asks for getInfo1 before getInfo2, which relies on the points, normal and
        // side measured here.
        Measure();
        // A spring acts as an impulse before the step (ApplySpring).
        bool row = m_Side != 0 && !spring;
        info->m_numConstraintRows = row ? 1 : 0;
        info->nub = row ? 5 : 6;
    }
    void getInfo2(btConstraintInfo2* info) override
    {
        if (m_Side == 0 || spring)
            return;
        btVector3 rA = m_PointA - m_rbA.getCenterOfMassPosition();
        btVector3 rB = m_PointB - m_rbB.getCenterOfMassPosition();
        btVector3 n = m_Normal;
        // The row measures how fast the points close in along the normal, (vA - vB) . n. The cross
        // products add what each body's spin contributes at its point.
        btVector3 angularA = rA.cross(n);
        btVector3 angularB = -rB.cross(n);
        for (int k = 0; k < 3; ++k)
        {
            info->m_J1linearAxis[k] = n[k];
            info->m_J2linearAxis[k] = -n[k];
            info->m_J1angularAxis[k] = angularA[k];
            info->m_J2angularAxis[k] = angularB[k];
        }
        // Positive: the points are too far apart and are pulled together.
        float error = m_Side > 0 ? m_Distance - maxDistance : m_Distance - minDistance;
        // The speed asked of the solver to undo part of the error. At distance 5.5 with a maximum
        // of 5, 60 steps a second and an erp of 0.2, it is 60 * 0.2 * 0.5 = 6 units a second of
        // closing. Below the minimum the error is negative and the points are driven apart.
        info->m_constraintError[0] = info->fps * info->erp * error;
        // The impulse may act one way only: beyond the maximum it can pull but not push, and below
        // the minimum it can push but not pull.
        info->m_lowerLimit[0] = m_Side > 0 ? 0.0f : -SIMD_INFINITY;
        info->m_upperLimit[0] = m_Side > 0 ? SIMD_INFINITY : 0.0f;
    }

    // The spring outside the range as one implicit step along the line: an
    // impulse that is stable whatever the stiffness.
    void ApplySpring(float dt)
    {
        Measure();
        // Cleared before the early returns, so that GetConstraintForce does not report an old
        // spring force in a step where the spring is idle.
        springForce.setZero();
        springTorque.setZero();
        if (!spring || m_Side == 0 || dt <= 0.0f)
            return;
        btVector3 rA = m_PointA - m_rbA.getCenterOfMassPosition();
        btVector3 rB = m_PointB - m_rbB.getCenterOfMassPosition();
        const btVector3& n = m_Normal;
        btVector3 crossA = rA.cross(n), crossB = rB.cross(n);
        // How readily the two points move along the line for a unit impulse, counting both mass
        // and spin. An immovable body adds nothing, and when both are immovable the sum is zero
        // and there is nothing to push.
        float inverseMass = m_rbA.getInvMass() + m_rbB.getInvMass() + crossA.dot(m_rbA.getInvInertiaTensorWorld() * crossA) +
                            crossB.dot(m_rbB.getInvInertiaTensorWorld() * crossB);
        if (inverseMass <= 0.0f)
            return;
        // Stretch beyond the range and how fast it grows.
        float stretch = m_Side > 0 ? m_Distance - maxDistance : m_Distance - minDistance;
        btVector3 vA = m_rbA.getVelocityInLocalPoint(rA), vB = m_rbB.getVelocityInLocalPoint(rB);
        float speed = (vB - vA).dot(n);
        float soft = dt * stiffness + damping;
        // Solves the spring for the speed after the impulse instead of the one before it, which
        // gives the divisor. With dt 0.01, stiffness 100, no damping, a stretch of 0.5, no speed
        // and an inverse mass of 1, soft is 1 and the impulse is 0.01 * 50 / 1.01, about 0.495.
        // However stiff the spring, the impulse from stretch alone stays below stretch / (dt *
        // inverseMass), which would close the gap in one step.
        float impulse = dt * (stiffness * stretch + soft * speed) / (1.0f + dt * soft * inverseMass);
        if (impulse == 0.0f)
            return;
        // applyImpulse does not wake a sleeping body, so both are woken first. The zero test above
        // lets a pair with nothing to correct stay asleep.
        m_rbA.activate();
        m_rbB.activate();
        m_rbA.applyImpulse(n * impulse, rA);
        m_rbB.applyImpulse(-n * impulse, rB);
        // Kept as a force, impulse over time, to match the units of the solver's feedback that it
        // is added to.
        springForce = n * (impulse / dt);
        springTorque = rA.cross(springForce);
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0.0f; }

    float Distance()
    {
        // Measured afresh, so the answer follows bodies that have moved since the last step.
        Measure();
        return m_Distance;
    }

    float minDistance = 0.0f, maxDistance = 0.0f, stiffness = 0.0f, damping = 0.0f;
    // What the spring applied to the first body in the last step.
    btVector3 springForce{0, 0, 0}, springTorque{0, 0, 0};
    bool useMin = false, useMax = true, spring = false;

private:
    void Measure()
    {
        m_PointA = m_rbA.getCenterOfMassTransform() * m_FrameA.getOrigin();
        m_PointB = m_rbB.getCenterOfMassTransform() * m_FrameB.getOrigin();
        btVector3 delta = m_PointB - m_PointA;
        m_Distance = delta.length();
        // Points that coincide give no direction, so the X axis stands in and a division by zero
        // is avoided.
        m_Normal = m_Distance > 1e-6f ? delta / m_Distance : btVector3(1, 0, 0);
        m_Side = 0;
        // Side 1 is too far, -1 too near and 0 within the range, where nothing acts. The maximum
        // is tested first, so it wins if the minimum is set above it.
        if (useMax && m_Distance > maxDistance)
            m_Side = 1;
        else if (useMin && m_Distance < minDistance)
            m_Side = -1;
    }

    btTransform m_FrameA, m_FrameB;
    btVector3 m_PointA, m_PointB, m_Normal;
    float m_Distance = 0.0f;
    int m_Side = 0;
};

// A joint's actor as Bullet sees it: a moving body and the frame in its
// centre-of-mass space, or the fixed body and the frame in the world.
bool JointBodyFrame(const RigidActor* actor, const Pose& frame, btRigidBody*& body, btTransform& bulletFrame)
{
    // Every static or missing actor maps to the same shared body, which is how Sync can tell that
    // neither end can move.
    if (actor == nullptr || !actor->IsDynamic())
    {
        body = &btTypedConstraint::getFixedBody();
        bulletFrame = actor != nullptr ? ToBt(actor->GetGlobalPose()) * ToBt(frame) : ToBt(frame);
        return true;
    }
    // The body cannot be constrained while it is outside the world; false tells Sync to do without
    // a constraint.
    if (!actor->GetImpl()->inWorld)
        return false;
    body = static_cast<btRigidBody*>(actor->GetImpl()->object);
    // Bullet places a body by its centre of mass, so the frame is restated from there. With the
    // centre at (0, 1, 0), unrotated, a frame at (0, 3, 0) becomes (0, 2, 0).
    bulletFrame = ToBt(actor->GetCMassLocalPose()).inverseTimes(ToBt(frame));
    return true;
}

// The rotation Bullet's six-axis joint measures as three angles about X,
// then Y, then Z.
btVector3 JointEulerXYZ(const Quaternionf& q)
{
    btMatrix3x3 m(ToBt(q));
    // Rounding can push the element slightly past 1, where asin would give NaN, hence the clamp.
    // For a quarter turn about Z, m[0][1] is -1 and m[0][0] is 0, so z is atan2(1, 0), half of pi,
    // and the other two angles are 0.
    float y = std::asin(std::clamp(float(m[0][2]), -1.0f, 1.0f));
    float x = std::atan2(-float(m[1][2]), float(m[2][2]));
    float z = std::atan2(-float(m[0][1]), float(m[0][0]));
    return btVector3(x, y, z);
}

bool JointIsSoft(const JointLimitParameters& limit)
{
    return limit.stiffness > 0.0f || limit.damping > 0.0f;
}
} // namespace

// The Bullet side of a joint, together with the inputs it was last built from. Sync compares those
// inputs with the present ones to decide whether the constraint still fits.
struct Joint::Impl
{
    // Owned by the joint and null while nothing is built. It must leave the world before it is
    // deleted.
    btTypedConstraint* constraint = nullptr;
    // The solver writes here during the step through the pointer given to setJointFeedback, so it
    // has to live as long as the constraint.
    btJointFeedback feedback;
    bool dirty = true;
    btRigidBody* bodies[2] = {nullptr, nullptr};
    btTransform frames[2];
    // The actors' centre-of-mass poses at build time. If one changes, the frames given to Bullet
    // are out of date even though the joint itself was not touched.
    Pose massFrames[2];
    float dt = 0.0f;
    // The motor state last given to Bullet, so that an unchanged motor is not set again each step.
    bool motorOn = false;
};

Joint::Joint(Scene* scene, JointType type, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1)
    : m_Scene(scene), m_Type(type), m_Actors{actor0, actor1}, m_Frames{frame0, frame1}, m_Impl(new Impl)
{
    // Bullet's vectors start uninitialised; zeroing them makes a force read before the first step
    // come out as zero.
    m_Impl->feedback.m_appliedForceBodyA.setZero();
    m_Impl->feedback.m_appliedTorqueBodyA.setZero();
    m_Impl->feedback.m_appliedForceBodyB.setZero();
    m_Impl->feedback.m_appliedTorqueBodyB.setZero();
}

Joint::~Joint()
{
    // The world keeps a pointer to the constraint, so it is removed first. This needs the scene's
    // world, which must therefore outlive its joints.
    if (m_Impl->constraint != nullptr)
    {
        m_Scene->GetImpl()->world->removeConstraint(m_Impl->constraint);
        delete m_Impl->constraint;
    }
    delete m_Impl;
}

// Leaves the rebuild to the next Sync, so several setters in a row cost one rebuild. Dynamic
// actors are woken because a sleeping body would not respond to the new settings; kinematic ones
// are not moved by joints.
void Joint::Changed()
{
    m_Impl->dirty = true;
    for (RigidActor* actor : m_Actors)
        if (actor != nullptr && actor->IsDynamic() && !actor->IsKinematic())
            actor->WakeUp();
}

void Joint::GetActors(RigidActor*& actor0, RigidActor*& actor1) const
{
    actor0 = m_Actors[0];
    actor1 = m_Actors[1];
}

void Joint::SetActors(RigidActor* actor0, RigidActor* actor1)
{
    m_Actors[0] = actor0;
    m_Actors[1] = actor1;
    Changed();
}

void Joint::SetLocalPose(int index, const Pose& pose)
{
    // The mask keeps any index within the two frames: 2 means 0 and 3 means 1.
    m_Frames[index & 1] = pose;
    Changed();
}

void Joint::SetBreakForce(float force, float torque)
{
    // CheckBreaks reads the limits at each call, so no rebuild is needed and nothing is marked
    // dirty.
    m_BreakForce = force;
    m_BreakTorque = torque;
}

void Joint::GetBreakForce(float& force, float& torque) const
{
    force = m_BreakForce;
    torque = m_BreakTorque;
}

void Joint::SetConstraintFlag(uint32_t flag, bool value)
{
    uint32_t flags = value ? (m_ConstraintFlags | flag) : (m_ConstraintFlags & ~flag);
    if (flags == m_ConstraintFlags)
        return;
    m_ConstraintFlags = flags;
    // Bullet takes the collision choice only when the constraint is added to the world, so a
    // change of it needs a rebuild. Other flags are just stored.
    if ((flag & kJointCollisionEnabled) != 0)
        Changed();
}

void Joint::GetConstraintForce(Vector3f& force, Vector3f& torque) const
{
    // A copy, so that adding the spring's share below does not pile up in the stored feedback. The
    // spring acts outside the solver, whose feedback knows nothing of it.
    btJointFeedback feedback = m_Impl->feedback;
    if (m_Type == JointType::Distance && m_Impl->constraint != nullptr)
    {
        const KitDistanceConstraint* distance = static_cast<const KitDistanceConstraint*>(m_Impl->constraint);
        feedback.m_appliedForceBodyA += distance->springForce;
        feedback.m_appliedTorqueBodyA += distance->springTorque;
    }
    force = FromBt(feedback.m_appliedForceBodyA);
    // Bullet gives the torque about the first body's centre of mass; the
    // joint's is about its point.
    btVector3 about = btVector3(0, 0, 0);
    if (m_Impl->constraint != nullptr)
    {
        const btRigidBody& body = m_Impl->constraint->getRigidBodyA();
        btVector3 point = body.getCenterOfMassTransform() * m_Impl->frames[0].getOrigin();
        about = point - body.getCenterOfMassPosition();
    }
    // Moves the torque from the centre of mass to the joint's point. A force of (0, 10, 0) at an
    // arm of (2, 0, 0) gives (0, 0, 20) about the centre; subtracting about x force leaves zero,
    // as a plain pull at the point should.
    torque = FromBt(feedback.m_appliedTorqueBodyA - about.cross(feedback.m_appliedForceBodyA));
}

void Joint::SetRevoluteJointFlag(uint32_t flag, bool value)
{
    m_RevoluteFlags = value ? (m_RevoluteFlags | flag) : (m_RevoluteFlags & ~flag);
    Changed();
}

void Joint::SetLimit(const JointAngularLimitPair& limit)
{
    // The hinge limit and the D6 twist limit share this field, so SetLimit and SetTwistLimit
    // overwrite each other.
    m_Twist = limit;
    Changed();
}

void Joint::SetDriveVelocity(float velocity)
{
    // The hinge's speed is kept in the x part of the D6 angular drive velocity, which the overload
    // taking two vectors replaces as a whole.
    m_DriveAngularVelocity.x = velocity;
    Changed();
}

void Joint::SetDriveForceLimit(float limit)
{
    m_DriveForceLimit = limit;
    Changed();
}

void Joint::SetMinDistance(float distance)
{
    // Negative distances become zero. The minimum is not compared with the maximum here.
    m_MinDistance = std::max(distance, 0.0f);
    Changed();
}

void Joint::SetMaxDistance(float distance)
{
    m_MaxDistance = std::max(distance, 0.0f);
    Changed();
}

void Joint::SetStiffness(float stiffness)
{
    m_Stiffness = stiffness;
    Changed();
}

void Joint::SetDamping(float damping)
{
    m_Damping = damping;
    Changed();
}

void Joint::SetDistanceJointFlags(uint32_t flags)
{
    m_DistanceFlags = flags;
    Changed();
}

float Joint::GetDistance() const
{
    // With a constraint the distance comes from Bullet's bodies; otherwise it is worked out from
    // the actors' poses, where a missing actor's frame counts as a world pose.
    if (m_Type == JointType::Distance && m_Impl->constraint != nullptr)
        return static_cast<KitDistanceConstraint*>(m_Impl->constraint)->Distance();
    btTransform world[2];
    for (int i = 0; i < 2; ++i)
        world[i] = m_Actors[i] != nullptr ? ToBt(m_Actors[i]->GetGlobalPose()) * ToBt(m_Frames[i]) : ToBt(m_Frames[i]);
    return (world[1].getOrigin() - world[0].getOrigin()).length();
}

void Joint::SetMotion(D6Axis axis, D6Motion motion)
{
    m_Motion[int(axis)] = motion;
    Changed();
}

void Joint::SetLinearLimit(const JointLinearLimit& limit)
{
    m_LinearLimit = limit;
    Changed();
}

void Joint::SetTwistLimit(const JointAngularLimitPair& limit)
{
    m_Twist = limit;
    Changed();
}

void Joint::SetSwingLimit(const JointLimitCone& limit)
{
    m_Swing = limit;
    Changed();
}

void Joint::SetDrive(D6Drive index, const D6JointDrive& drive)
{
    m_Drives[int(index)] = drive;
    Changed();
}

void Joint::SetDrivePosition(const Pose& pose)
{
    m_DrivePose = pose;
    Changed();
}

void Joint::SetDriveVelocity(const Vector3f& linear, const Vector3f& angular)
{
    m_DriveLinearVelocity = linear;
    m_DriveAngularVelocity = angular;
    Changed();
}

void Joint::GetDriveVelocity(Vector3f& linear, Vector3f& angular) const
{
    linear = m_DriveLinearVelocity;
    angular = m_DriveAngularVelocity;
}

Joint* Scene::CreateJoint(JointType type, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1)
{
    Joint* joint = new Joint(this, type, actor0, frame0, actor1, frame1);
    m_Impl->joints.push_back(joint);
    // Wakes the actors; the Bullet constraint itself appears at the next Sync.
    joint->Changed();
    return joint;
}

void Scene::ReleaseJoint(Joint* joint)
{
    if (joint == nullptr)
        return;
    // The pointer is looked up before it is used, so a joint that is not in this scene's list is
    // ignored without being read.
    auto it = std::find(m_Impl->joints.begin(), m_Impl->joints.end(), joint);
    if (it == m_Impl->joints.end())
        return;
    m_Impl->joints.erase(it);
    // Bodies that fell asleep held by the joint must wake, or they would stay hanging where it
    // left them.
    for (RigidActor* actor : joint->m_Actors)
        if (actor != nullptr && actor->IsDynamic() && !actor->IsKinematic())
            actor->WakeUp();
    delete joint;
}

uint32_t Scene::GetJointCount() const
{
    return static_cast<uint32_t>(m_Impl->joints.size());
}

const std::vector<Joint*>& Scene::GetJoints() const
{
    return m_Impl->joints;
}

namespace
{
// The limit's softness for a step of h: an implicit spring as error
// reduction and constraint mixing.
void SoftenJointAxis(btGeneric6DofSpring2Constraint& c, int axis, const JointLimitParameters& limit, float dt)
{
    // Bounce applies to hard and soft limits alike, so it is set before the return for hard ones.
    if (limit.restitution > 0.0f)
        c.setBounce(axis, limit.restitution);
    if (!JointIsSoft(limit) || dt <= 0.0f)
        return;
    // Bullet's solver takes no large mixing term: a soft limit only pulls
    // back as fast as its spring would.
    float soft = dt * limit.stiffness + limit.damping;
    // The share of the error corrected in each step. With dt 0.02, stiffness 100 and damping 18,
    // soft is 2 + 18 = 20 and the share is 2 / 20 = 0.1. Damping alone gives 0, raised to 0.01 so
    // that the limit still holds; stiffness alone gives 1, lowered to 0.2.
    c.setParam(BT_CONSTRAINT_STOP_ERP, std::clamp(dt * limit.stiffness / soft, 0.01f, 0.2f), axis);
}

void DriveJointAxis(btGeneric6DofSpring2Constraint& c, int axis, const D6JointDrive& drive, float target, float velocity)
{
    if (velocity != 0.0f && drive.damping > 0.0f)
    {
        // A velocity target: the damper pulls towards it, up to the limit.
        c.enableMotor(axis, true);
        c.setTargetVelocity(axis, velocity);
        c.setMaxMotorForce(axis, std::min(drive.forceLimit, kJointLargestFloat));
    }
    if (drive.stiffness <= 0.0f && drive.damping <= 0.0f)
        return;
    c.enableSpring(axis, true);
    // The false stops Bullet from lowering the stiffness to what it judges stable for the step,
    // and likewise the damping below.
    c.setStiffness(axis, drive.stiffness, false);
    // With a velocity target the motor does the damping. A damped spring would work towards rest
    // and fight it.
    c.setDamping(axis, velocity != 0.0f ? 0.0f : drive.damping, false);
    c.setEquilibriumPoint(axis, target);
}

// The result belongs to the caller and is not yet in the world. The step length matters only to
// soft limits, whose correction depends on it.
btTypedConstraint* BuildJointConstraint(Joint& joint, btRigidBody& a, btRigidBody& b, const btTransform& fa, const btTransform& fb,
                                        float dt)
{
    if (joint.GetType() == JointType::Distance)
    {
        KitDistanceConstraint* c = new KitDistanceConstraint(a, b, fa, fb);
        uint32_t flags = joint.GetDistanceJointFlags();
        c->minDistance = joint.GetMinDistance();
        c->maxDistance = joint.GetMaxDistance();
        c->useMin = (flags & kDistanceMinEnabled) != 0;
        c->useMax = (flags & kDistanceMaxEnabled) != 0;
        c->spring = (flags & kDistanceSpringEnabled) != 0;
        c->stiffness = joint.GetStiffness();
        c->damping = joint.GetDamping();
        return c;
    }
    // The rotation order has to agree with JointEulerXYZ, which works out the drive's target
    // angles.
    btGeneric6DofSpring2Constraint* c = new btGeneric6DofSpring2Constraint(a, b, fa, fb, RO_XYZ);
    // Axes 0 to 2 are linear and 3 to 5 angular. Equal bounds lock an axis and a lower bound above
    // the upper one frees it, so all six start locked, a fixed joint needs nothing more, and (1,
    // -1) below means free.
    for (int axis = 0; axis < 6; ++axis)
        c->setLimit(axis, 0.0f, 0.0f);
    if (joint.GetType() == JointType::Revolute)
    {
        uint32_t flags = joint.GetRevoluteJointFlags();
        const JointAngularLimitPair& limit = joint.GetLimit();
        if ((flags & kRevoluteLimitEnabled) != 0)
        {
            // Axis 3 is the turn about the frame's X axis, the hinge. Its motor is left to
            // UpdateJointMotor, since it depends on the state at each step.
            c->setLimit(3, limit.lower, limit.upper);
            SoftenJointAxis(*c, 3, limit, dt);
        }
        else
            c->setLimit(3, 1.0f, -1.0f);
        return c;
    }
    if (joint.GetType() == JointType::Fixed)
        return c;

    const JointLinearLimit& linear = joint.GetLinearLimit();
    for (int axis = 0; axis < 3; ++axis)
    {
        D6Motion motion = joint.GetMotion(D6Axis(axis));
        if (motion == D6Motion::Free)
            c->setLimit(axis, 1.0f, -1.0f);
        else if (motion == D6Motion::Limited)
        {
            c->setLimit(axis, -linear.value, linear.value);
            SoftenJointAxis(*c, axis, linear, dt);
        }
    }
    const JointAngularLimitPair& twist = joint.GetTwistLimit();
    const JointLimitCone& swing = joint.GetSwingLimit();
    // The swing cone becomes two separate symmetric ranges: a yAngle of 0.5 allows -0.5 to 0.5
    // about Y whatever the angle about Z.
    const float bounds[3][2] = {{twist.lower, twist.upper}, {-swing.yAngle, swing.yAngle}, {-swing.zAngle, swing.zAngle}};
    for (int k = 0; k < 3; ++k)
    {
        D6Motion motion = joint.GetMotion(D6Axis(3 + k));
        if (motion == D6Motion::Free)
            c->setLimit(3 + k, 1.0f, -1.0f);
        else if (motion == D6Motion::Limited)
        {
            c->setLimit(3 + k, bounds[k][0], bounds[k][1]);
            SoftenJointAxis(*c, 3 + k, k == 0 ? static_cast<const JointLimitParameters&>(twist) : swing, dt);
        }
    }

    const Pose& target = joint.GetDrivePosition();
    Vector3f linearVelocity, angularVelocity;
    joint.GetDriveVelocity(linearVelocity, angularVelocity);
    const float targetPosition[3] = {target.p.x, target.p.y, target.p.z};
    const float linearVelocities[3] = {linearVelocity.x, linearVelocity.y, linearVelocity.z};
    // A locked axis gets no drive, as its limit already holds it at zero.
    for (int axis = 0; axis < 3; ++axis)
        if (joint.GetMotion(D6Axis(axis)) != D6Motion::Locked)
            DriveJointAxis(*c, axis, joint.GetDrive(D6Drive(axis)), targetPosition[axis], linearVelocities[axis]);
    btVector3 angles = JointEulerXYZ(target.q);
    const float angularVelocities[3] = {angularVelocity.x, angularVelocity.y, angularVelocity.z};
    const D6JointDrive& slerp = joint.GetDrive(D6Drive::Slerp);
    // Any slerp stiffness or damping puts the slerp drive on all three angular axes, and the twist
    // and swing drives are then ignored.
    bool useSlerp = slerp.stiffness > 0.0f || slerp.damping > 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        if (joint.GetMotion(D6Axis(3 + k)) == D6Motion::Locked)
            continue;
        const D6JointDrive& drive = useSlerp ? slerp : joint.GetDrive(k == 0 ? D6Drive::Twist : D6Drive::Swing);
        DriveJointAxis(*c, 3 + k, drive, angles[k], angularVelocities[k]);
    }
    return c;
}

// A free-spinning drive only speeds the hinge up: past its target it lets go.
void UpdateJointMotor(Joint& joint, Joint::Impl& impl)
{
    // Runs at each Sync and not just on a rebuild, because free spin and the limit cut-off depend
    // on the hinge's present speed and angle.
    if (joint.GetType() != JointType::Revolute || impl.constraint == nullptr)
        return;
    uint32_t flags = joint.GetRevoluteJointFlags();
    bool on = (flags & kRevoluteDriveEnabled) != 0;
    // Bullet's motor turns the first body relative to the second, as the
    // drive does.
    float target = joint.GetDriveVelocity();
    btGeneric6DofSpring2Constraint* c = static_cast<btGeneric6DofSpring2Constraint*>(impl.constraint);
    if (on && (flags & kRevoluteDriveFreeSpin) != 0)
    {
        const btRigidBody& a = c->getRigidBodyA();
        const btRigidBody& b = c->getRigidBodyB();
        // The hinge axis in the world: the X axis of the first body's frame, turned with the body.
        btVector3 axis = a.getCenterOfMassTransform().getBasis() * impl.frames[0].getBasis().getColumn(0);
        float speed = (a.getAngularVelocity() - b.getAngularVelocity()).dot(axis);
        // With a target of 10 the motor is off at speed 12 and on at 4; with -10 it is on at -4
        // and off at -12. A target of zero leaves it off, so the hinge coasts.
        on = target > 0.0f ? speed < target : target < 0.0f ? speed > target : false;
    }
    if (on && (flags & kRevoluteLimitEnabled) != 0 && target != 0.0f)
    {
        // At the limit the drive lets go, so the limit holds the hinge there.
        c->calculateTransforms();
        float angle = -c->getAngle(0); // the first body's, relative to the second
        const JointAngularLimitPair& limit = joint.GetLimit();
        const float margin = 0.01f;
        // The sign flip turns the limits around as well: the first body's angle runs from -upper
        // to -lower. For limits of -1 and 0.5, a positive target drives until 0.99 and a negative
        // one until -0.49, the margin letting go just before the stop.
        on = target > 0.0f ? angle < -limit.lower - margin : angle > -limit.upper + margin;
    }
    // A changed target or force limit marks the joint dirty, so those values still get through
    // when the on state stays the same.
    if (on == impl.motorOn && !impl.dirty)
        return;
    impl.motorOn = on;
    c->enableMotor(3, on);
    c->setTargetVelocity(3, target);
    c->setMaxMotorForce(3, std::min(joint.GetDriveForceLimit(), kJointLargestFloat));
}
} // namespace

// Brings each joint's constraint up to date before the step. A broken joint is passed over, and
// one that cannot be built now loses its constraint but stays in the scene's list.
void SceneJoints::Sync(Scene::Impl& scene, float dt)
{
    for (Joint* joint : scene.joints)
    {
        Joint::Impl& impl = *joint->m_Impl;
        if (joint->m_Broken)
            continue;
        btRigidBody* bodies[2] = {nullptr, nullptr};
        btTransform frames[2];
        bool ready = true;
        for (int i = 0; i < 2; ++i)
            ready = JointBodyFrame(joint->m_Actors[i], joint->m_Frames[i], bodies[i], frames[i]) && ready;
        bool moved = false;
        for (int i = 0; i < 2 && ready && !impl.dirty; ++i)
        {
            const RigidActor* actor = joint->m_Actors[i];
            Pose massFrame = actor != nullptr ? actor->GetCMassLocalPose() : Pose();
            // A different body or a shifted centre of mass makes the frames held by Bullet wrong,
            // so either one calls for a rebuild.
            moved = moved || bodies[i] != impl.bodies[i] || !(massFrame.p == impl.massFrames[i].p) ||
                    !(massFrame.q == impl.massFrames[i].q);
        }
        // These types may have dt worked into their limits by SoftenJointAxis. A fixed joint does
        // not use it, and a distance joint gets it anew in ApplySpring.
        bool soft = joint->m_Type == JointType::D6 || joint->m_Type == JointType::Revolute;
        if (impl.dirty || moved || !ready || (soft && dt != impl.dt))
        {
            if (impl.constraint != nullptr)
            {
                scene.world->removeConstraint(impl.constraint);
                delete impl.constraint;
                impl.constraint = nullptr;
            }
            // With both ends on one body, such as two static actors, there is nothing to hold
            // together and no constraint is made.
            if (!ready || bodies[0] == bodies[1])
                continue;
            impl.constraint = BuildJointConstraint(*joint, *bodies[0], *bodies[1], frames[0], frames[1], dt);
            impl.constraint->setJointFeedback(&impl.feedback);
            // The second argument turns off collision between the two linked bodies, which is the
            // case unless the joint's flag asks for it.
            scene.world->addConstraint(impl.constraint, (joint->m_ConstraintFlags & kJointCollisionEnabled) == 0);
            for (int i = 0; i < 2; ++i)
            {
                impl.bodies[i] = bodies[i];
                impl.frames[i] = frames[i];
                impl.massFrames[i] = joint->m_Actors[i] != nullptr ? joint->m_Actors[i]->GetCMassLocalPose() : Pose();
            }
            impl.dt = dt;
            // A new constraint starts with its motor off, so the record is reset to match. The
            // dirty mark is cleared only after UpdateJointMotor, which reads it to know that the
            // values must be set.
            impl.motorOn = false;
            UpdateJointMotor(*joint, impl);
            impl.dirty = false;
            if (joint->m_Type == JointType::Distance)
                static_cast<KitDistanceConstraint*>(impl.constraint)->ApplySpring(dt);
            continue;
        }
        UpdateJointMotor(*joint, impl);
        // Called once per Sync: the impulse changes the velocities at once, and a second call
        // would add another step's worth of spring.
        if (joint->m_Type == JointType::Distance && impl.constraint != nullptr)
            static_cast<KitDistanceConstraint*>(impl.constraint)->ApplySpring(dt);
    }
}

void SceneJoints::CheckBreaks(Scene::Impl& scene)
{
    // Broken joints are gathered first and reported in one call, so the host's callback runs after
    // the walk over the scene's joints has ended.
    std::vector<Joint*> broken;
    for (Joint* joint : scene.joints)
    {
        Joint::Impl& impl = *joint->m_Impl;
        if (joint->m_Broken || impl.constraint == nullptr)
            continue;
        if (joint->m_BreakForce >= kJointLargestFloat && joint->m_BreakTorque >= kJointLargestFloat)
            continue;
        const btRigidBody& a = impl.constraint->getRigidBodyA();
        const btRigidBody& b = impl.constraint->getRigidBodyB();
        // When both bodies are inactive the solver leaves the joint alone, and the feedback is
        // from an earlier step.
        if (!a.isActive() && !b.isActive())
            continue;
        Vector3f force, torque;
        joint->GetConstraintForce(force, torque);
        // Exceeding either limit breaks the joint; a load exactly at the limit holds.
        if (Magnitude(force) <= joint->m_BreakForce && Magnitude(torque) <= joint->m_BreakTorque)
            continue;
        joint->m_Broken = true;
        // The constraint stays in the world, switched off, and m_Broken keeps Sync from rebuilding
        // it. It is deleted with the joint or when an actor is detached.
        impl.constraint->setEnabled(false);
        broken.push_back(joint);
    }
    SimulationEventCallback* events = scene.owner->GetSimulationEventCallback();
    if (!broken.empty() && events != nullptr)
        events->OnConstraintBreak(broken.data(), static_cast<uint32_t>(broken.size()));
}

// Drops the constraint at once, not at the next Sync, because it refers to the body of an actor
// that is leaving. Both ends are checked, since one actor may hold both.
void SceneJoints::DetachActor(Scene::Impl& scene, RigidActor* actor)
{
    for (Joint* joint : scene.joints)
        for (int i = 0; i < 2; ++i)
            if (joint->m_Actors[i] == actor)
            {
                Joint::Impl& impl = *joint->m_Impl;
                if (impl.constraint != nullptr)
                {
                    scene.world->removeConstraint(impl.constraint);
                    delete impl.constraint;
                    impl.constraint = nullptr;
                }
                joint->m_Actors[i] = nullptr;
                impl.dirty = true;
            }
}

// The destructors take their constraints out of the world, so this must run while the world still
// exists. They do not touch the list, which is cleared afterwards.
void SceneJoints::ReleaseAll(Scene::Impl& scene)
{
    for (Joint* joint : scene.joints)
        delete joint;
    scene.joints.clear();
}
} // namespace PhysicsKit
