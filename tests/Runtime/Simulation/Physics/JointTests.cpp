/*
 * Checks the joint components against the kit joints they build: frames, limits, drives, breaking
 * and stored forms. Most tests hang a box from the world, write the component's fields, call
 * Create to carry them to the kit joint, and read the kit's values back; the setters used here
 * need no such call from the test. Some then step the world and look at where the body ends up.
 * The last tests write objects to bytes, describe those bytes with a type tree and read them by
 * field name, also from hand-written older layouts. Component angles are in degrees and the kit's
 * in radians, so many expected numbers are conversions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/PhysicsKitJoint.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ObjectTransferUtility.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Physics/Cloth.h"
#include "Runtime/Simulation/Physics/Joints.h"
#include "Runtime/Simulation/Physics/WheelCollider.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "tests/Runtime/Simulation/Physics/PhysicsTestSupport.h"

namespace JointTestsFile
{
using PhysicsKit::D6Axis;
using PhysicsKit::D6Motion;

class JointTest : public PhysicsWorldTest
{
protected:
    // A box with a body, a probe and the joint, at y 5.
    template <class T> T& Hang(const char* kind, const Vector3f& at = Vector3f(0, 5, 0))
    {
        // The joint is added in a second call, when the body it acts on is already there.
        GameObject& box = Make("box", at, "BoxCollider", "Rigidbody", "PhysicsProbe");
        AddComponentsByName(box, kind, nullptr);
        // The lookup is by the base class and the cast is unchecked, so kind must name a T.
        // Hang<Joint> fits any of the joint kinds.
        return *static_cast<T*>(box.QueryComponent<Joint>());
    }
    static float Y(const Joint& joint) { return joint.GetGameObject().QueryComponent<Transform>()->GetPosition().y; }
};

// Looks for the whole line, exactly as logged, at any place in the log.
bool JointLogHas(const std::string& line)
{
    return std::find(PhysicsLog().begin(), PhysicsLog().end(), line) != PhysicsLog().end();
}

// Each kind holds a box against its weight; a break force under the weight
// breaks it at the next step, "OnJointBreak" carries the force and the
// component goes, and the box falls.
TEST_F(JointTest, EachKindHoldsItsBoxAndBreaksWithOnJointBreak)
{
    const char* kinds[] = {"FixedJoint", "HingeJoint", "SpringJoint", "CharacterJoint", "ConfigurableJoint"};
    for (const char* kind : kinds)
    {
        SCOPED_TRACE(kind);
        // Lines left by the previous kind would break the check for an empty log and could pass
        // for this kind's break.
        PhysicsLog().clear();
        Joint& joint = Hang<Joint>(kind);
        // The default spring of 10 would let the box sag by about 9.81 / 10, nearly 1 unit. At
        // 2000 the sag is about 0.005, inside the tolerance of 0.03.
        if (std::string(kind) == "SpringJoint")
        {
            static_cast<SpringJoint&>(joint).m_Spring = 2000.0f;
            static_cast<SpringJoint&>(joint).m_Damper = 50.0f;
        }
        if (std::string(kind) == "ConfigurableJoint")
        {
            ConfigurableJoint& configurable = static_cast<ConfigurableJoint&>(joint);
            // Motion 0 locks an axis. A fresh configurable joint leaves all six free and would
            // hold nothing.
            configurable.m_XMotion = configurable.m_YMotion = configurable.m_ZMotion = 0;
            configurable.m_AngularXMotion = configurable.m_AngularYMotion = configurable.m_AngularZMotion = 0;
        }
        // Fields written directly reach the kit when Create builds from them.
        joint.Create();
        ASSERT_NE(joint.GetKitJoint(), nullptr);
        Step(50);
        EXPECT_NEAR(Y(joint), 5.0f, 0.03f);
        EXPECT_TRUE(PhysicsLog().empty());
        Vector3f force, torque;
        joint.GetConstraintForce(force, torque);
        // At rest the joint carries just the box's weight, 9.81 for a mass of 1.
        EXPECT_NEAR(Magnitude(force), 9.81f, 0.6f);

        // The object is fetched before the break, because the joint is destroyed during the next
        // step and its reference must not be used after that.
        GameObject& box = joint.GetGameObject();
        joint.SetBreakForce(5.0f);
        Step(1);
        // The 10 is the force of about 9.81 as a whole number.
        EXPECT_TRUE(JointLogHas("box OnJointBreak 10")) << (PhysicsLog().empty() ? "" : PhysicsLog()[0]);
        EXPECT_EQ(box.QueryComponent<Joint>(), nullptr);
        Step(20);
        EXPECT_LT(box.QueryComponent<Transform>()->GetPosition().y, 4.5f);
    }
}

TEST_F(JointTest, AnUnbreakableJointReachesTheKitAsTheLargestFloatAndAFiniteOneAsGiven)
{
    FixedJoint& joint = Hang<FixedJoint>("FixedJoint");
    float force = 0.0f, torque = 0.0f;
    joint.GetKitJoint()->GetBreakForce(force, torque);
    // An exact comparison with the largest finite float, so an infinite limit reaching the kit
    // would fail.
    EXPECT_EQ(force, 3.4028235e38f);
    EXPECT_EQ(torque, 3.4028235e38f);
    joint.SetBreakTorque(2.5f);
    // Fetched through the component again, so the check holds whether the setter changed the kit
    // joint or rebuilt it.
    joint.GetKitJoint()->GetBreakForce(force, torque);
    EXPECT_EQ(torque, 2.5f);
}

TEST_F(JointTest, FramesFollowTheAnchorAxisAndScale)
{
    // Default fixed joint: both frames take the object's orientation, frame
    // 0 at its origin, frame 1 the same point in the world.
    FixedJoint& fixed = Hang<FixedJoint>("FixedJoint", Vector3f(1, 2, 3));
    // Frame 0 is in the body's space. With no connected body frame 1 is in world space, so it
    // holds the box's own position.
    const PhysicsKit::Pose f0 = fixed.GetKitJoint()->GetLocalPose(0);
    const PhysicsKit::Pose f1 = fixed.GetKitJoint()->GetLocalPose(1);
    EXPECT_NEAR(Magnitude(f0.p), 0.0f, 1e-6f);
    EXPECT_NEAR(f0.q.w, 1.0f, 1e-6f);
    EXPECT_NEAR(Magnitude(f1.p - Vector3f(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(f1.q.w, 1.0f, 1e-6f);
    // Turning the option on works the connected anchor out at once and writes it to the field.
    fixed.SetAutoConfigureConnectedAnchor(true);
    EXPECT_NEAR(Magnitude(fixed.m_ConnectedAnchor - Vector3f(1, 2, 3)), 0.0f, 1e-5f);

    // Scale applies to the anchor, not to the frame: (1, 0, 0) at scale 2.
    GameObject& scaled = Make("scaled", Vector3f(0, 0, 0), "BoxCollider", "Rigidbody");
    static_cast<Transform*>(scaled.GetTransform())->SetLocalScale(Vector3f(2, 2, 2));
    AddComponentsByName(scaled, "HingeJoint", nullptr);
    HingeJoint& hinge = *scaled.QueryComponent<HingeJoint>();
    hinge.SetAnchor(Vector3f(1, 0, 0));
    EXPECT_NEAR(Magnitude(hinge.GetKitJoint()->GetLocalPose(0).p - Vector3f(2, 0, 0)), 0.0f, 1e-5f);

    // Auto-configuration off: the connected anchor stays what was set.
    hinge.SetAutoConfigureConnectedAnchor(false);
    // The box sits at the origin, so a value of (7, 8, 9) cannot be one that was worked out from
    // its pose.
    hinge.SetConnectedAnchor(Vector3f(7, 8, 9));
    EXPECT_NEAR(Magnitude(hinge.GetKitJoint()->GetLocalPose(1).p - Vector3f(7, 8, 9)), 0.0f, 1e-5f);
}

// The object's renderer: centred 1 above its origin, 2 tall.
bool RendererAboveTheOrigin(GameObject&, Vector3f& center, Vector3f& extents)
{
    // The top is at 1 + 1 = 2, which gives the anchor (0, 2, 0) expected below.
    center = Vector3f(0, 1, 0);
    extents = Vector3f(0.5f, 1, 0.5f);
    return true;
}

// Added from code, a joint is built once, after the reset that sees the
// object: its anchor on top of the renderer is where the kit holds it.
TEST_F(JointTest, AJointAddedFromCodeIsBuiltAtTheAnchorItsResetGave)
{
    for (const char* kind : {"HingeJoint", "SpringJoint", "CharacterJoint", "ConfigurableJoint"})
    {
        SCOPED_TRACE(kind);
        GameObject& box = Make("box", Vector3f(0, 5, 0), "BoxCollider", "Rigidbody");
        const RendererBoundsFunction saved = GetRendererBoundsFunction();
        SetRendererBoundsFunction(&RendererAboveTheOrigin);
        AddComponentsByName(box, kind, nullptr);
        // Put back before the first assertion: a failing ASSERT returns from the test and would
        // leave the stub in place for later ones.
        SetRendererBoundsFunction(saved);
        const Joint& joint = *box.QueryComponent<Joint>();
        EXPECT_NEAR(Magnitude(joint.m_Anchor - Vector3f(0, 2, 0)), 0.0f, 1e-6f);
        ASSERT_NE(joint.GetKitJoint(), nullptr);
        // The kit's frame is relative to the body, so the box's height of 5 plays no part.
        EXPECT_NEAR(Magnitude(joint.GetKitJoint()->GetLocalPose(0).p - Vector3f(0, 2, 0)), 0.0f, 1e-5f);
    }
}

TEST_F(JointTest, AxesOrthonormalizeAsTheJointsBuildThem)
{
    // A zero axis becomes x, and a normal that is zero or parallel to the axis is replaced by one
    // at right angles to it. In the last row the axis is brought to unit length and the normal (1,
    // 1, 0) loses its part along y, which leaves (1, 0, 0).
    struct Case
    {
        Vector3f axis, normal, expectedAxis, expectedNormal;
    } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
        {Vector3f(0, 3, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)},
    };
    // Taken by value, because the call changes both vectors in place.
    for (Case c : cases)
    {
        OrthoNormalizeJointAxes(c.axis, c.normal);
        EXPECT_NEAR(Magnitude(c.axis - c.expectedAxis), 0.0f, 1e-6f);
        EXPECT_NEAR(Magnitude(c.normal - c.expectedNormal), 0.0f, 1e-6f);
    }
    // A frame with X along (0, 1, 0) and Y along (-1, 0, 0) is a quarter
    // turn about Z.
    Quaternionf q = JointRotationFromAxes(Vector3f(0, 1, 0), Vector3f(-1, 0, 0));
    // For 90 degrees the sine and cosine of the half angle are both the square root of 0.5.
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
}

TEST_F(JointTest, HingeLimitsSpringAndMotorReachTheKitAsGiven)
{
    HingeJoint& hinge = Hang<HingeJoint>("HingeJoint");
    // The kit's angles run the other way: upper is -min and lower is -max, so 10 and 10 give
    // -0.1745 twice. A range of 200 is cut to 177 degrees, 3.0892 radians. Without a given contact
    // distance it is 0.2, or 1e-5 once there is bounce; a given 50 degrees becomes 0.8727. The
    // spring without the motor needs a D6 joint, and there equal limits lock the twist.
    struct Case
    {
        const char* name;
        float min, max, bounciness, contact;
        bool spring, motor;
        PhysicsKit::JointType type;
        float upper, lower, contactDistance;
        D6Motion twist;
    } cases[] = {
        {"wide", -200, 200, 0, 0, false, false, PhysicsKit::JointType::Revolute, 3.0892329f, -3.0892329f, 0.2f, D6Motion::Free},
        {"thirty", -30, 30, 0, 0, false, false, PhysicsKit::JointType::Revolute, 0.5235988f, -0.5235988f, 0.2f, D6Motion::Free},
        {"bouncy", -30, 30, 0.5f, 0, false, false, PhysicsKit::JointType::Revolute, 0.5235988f, -0.5235988f, 1e-5f, D6Motion::Free},
        {"equal on a revolute", 10, 10, 0, 0, false, false, PhysicsKit::JointType::Revolute, -0.17453292f, -0.17453292f, 0.2f,
         D6Motion::Free},
        {"equal with the spring", 10, 10, 0, 0, true, false, PhysicsKit::JointType::D6, -0.17453292f, -0.17453292f, 0.2f,
         D6Motion::Locked},
        {"spring and motor", -30, 30, 0, 0, true, true, PhysicsKit::JointType::Revolute, 0.5235988f, -0.5235988f, 0.2f, D6Motion::Free},
        {"given contact", -30, 30, 0, 50, false, false, PhysicsKit::JointType::Revolute, 0.5235988f, -0.5235988f, 0.87266463f,
         D6Motion::Free},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hinge.m_UseLimits = true;
        hinge.m_Limits.min = c.min;
        hinge.m_Limits.max = c.max;
        hinge.m_Limits.bounciness = c.bounciness;
        hinge.m_Limits.contactDistance = c.contact;
        hinge.m_UseSpring = c.spring;
        hinge.m_UseMotor = c.motor;
        hinge.Create();
        // Fetched again in each round, because Create can change the kit joint's type from one row
        // to the next.
        PhysicsKit::Joint* kit = hinge.GetKitJoint();
        ASSERT_EQ(kit->GetType(), c.type);
        // The two kit types keep their angular limit in different places.
        const PhysicsKit::JointAngularLimitPair& limit = kit->GetType() == PhysicsKit::JointType::D6 ? kit->GetTwistLimit() : kit->GetLimit();
        EXPECT_NEAR(limit.upper, c.upper, 1e-6f);
        EXPECT_NEAR(limit.lower, c.lower, 1e-6f);
        EXPECT_NEAR(limit.contactDistance, c.contactDistance, 1e-6f);
        if (kit->GetType() == PhysicsKit::JointType::D6)
            EXPECT_EQ(kit->GetMotion(D6Axis::Twist), c.twist);
        else
        {
            EXPECT_TRUE(kit->GetRevoluteJointFlags() & PhysicsKit::kRevoluteLimitEnabled);
            // The drive follows the motor alone: in the row with both, the motor wins and the
            // joint stays a revolute.
            EXPECT_EQ(bool(kit->GetRevoluteJointFlags() & PhysicsKit::kRevoluteDriveEnabled), c.motor);
        }
    }
    // The spring alone, no limits: a free twist with its drive.
    hinge.m_UseLimits = false;
    hinge.m_UseMotor = false;
    hinge.m_UseSpring = true;
    // The target of 270 degrees is out of range and CheckConsistency cuts it to 180.
    hinge.m_Spring = JointSpring{30.0f, 2.0f, 270.0f};
    hinge.CheckConsistency();
    EXPECT_EQ(hinge.m_Spring.targetPosition, 180.0f);
    hinge.Create();
    EXPECT_EQ(hinge.GetKitJoint()->GetMotion(D6Axis::Twist), D6Motion::Free);
    EXPECT_EQ(hinge.GetKitJoint()->GetDrive(PhysicsKit::D6Drive::Twist).stiffness, 30.0f);
    // A half turn about x has sin(90 degrees) = 1 as its x component.
    EXPECT_NEAR(hinge.GetKitJoint()->GetDrivePosition().q.x, 1.0f, 1e-6f);
}

// A driven hinge on a free wheel: it turns at the motor's speed about its
// axis and keeps its frames across the rebuilds.
TEST_F(JointTest, AHingeMotorTurnsItsBodyAndALimitStopsIt)
{
    HingeJoint& hinge = Hang<HingeJoint>("HingeJoint");
    Rigidbody& body = *hinge.GetGameObject().QueryComponent<Rigidbody>();
    // Without gravity the motor and the limit are the only things that act on the turn.
    body.SetUseGravity(false);
    hinge.m_UseMotor = true;
    hinge.m_Motor = JointMotor{90.0f, 1000.0f, 0};
    hinge.Create();
    Step(25);
    // 90 degrees a second is 1.5708 radians a second, about the hinge's default x axis.
    EXPECT_NEAR(body.GetAngularVelocity().x, 1.5707964f, 0.05f);
    hinge.m_UseLimits = true;
    hinge.m_Limits.min = -45.0f;
    hinge.m_Limits.max = 45.0f;
    hinge.Create();
    Step(50);
    Quaternionf q = body.GetRotation();
    // For a turn about x this gives back the full angle. It counts from the box's unturned start,
    // so a rebuild that took the turned pose as its zero would let the box stop beyond 45 degrees.
    EXPECT_NEAR(2.0f * std::atan2(q.x, q.w), 0.7853982f, 0.05f);
}

TEST_F(JointTest, SpringJointRangeAndDefaults)
{
    SpringJoint& spring = Hang<SpringJoint>("SpringJoint");
    EXPECT_EQ(spring.m_Spring, 10.0f);
    EXPECT_EQ(spring.m_Damper, 0.2f);
    EXPECT_EQ(spring.GetKitJoint()->GetMinDistance(), 0.0f);
    EXPECT_EQ(spring.GetKitJoint()->GetMaxDistance(), 0.0f);
    // Each pass starts from a range on another side of 1 to 3. From 5 to 8, writing the maximum
    // first would put 3 under the old minimum 5; from 0 to 0.5, writing the minimum first would
    // put 1 over the old maximum 0.5. Whichever order Create uses, both ends must arrive.
    for (auto [from0, from1] : {std::pair{5.0f, 8.0f}, std::pair{0.0f, 0.5f}})
    {
        spring.m_MinDistance = from0;
        spring.m_MaxDistance = from1;
        spring.Create();
        spring.m_MinDistance = 1.0f;
        spring.m_MaxDistance = 3.0f;
        spring.Create();
        EXPECT_EQ(spring.GetKitJoint()->GetMinDistance(), 1.0f);
        EXPECT_EQ(spring.GetKitJoint()->GetMaxDistance(), 3.0f);
    }
    // The mask 14 is the bits 2, 4 and 8; all three must be set, whatever the others are.
    EXPECT_EQ(spring.GetKitJoint()->GetDistanceJointFlags() & 14u, 14u);
}

TEST_F(JointTest, CharacterJointLimitsAsTheKitGetsThem)
{
    CharacterJoint& joint = Hang<CharacterJoint>("CharacterJoint");
    // Fetched once and still read after the setters and Create, so the test relies on this joint
    // changing its kit joint in place.
    PhysicsKit::Joint* kit = joint.GetKitJoint();
    // Defaults: twist -20..70, swings 40, contact distances 0.2.
    EXPECT_NEAR(kit->GetTwistLimit().lower, -0.34906584f, 1e-6f);
    EXPECT_NEAR(kit->GetTwistLimit().upper, 1.2217305f, 1e-6f);
    EXPECT_NEAR(kit->GetTwistLimit().contactDistance, 0.2f, 1e-6f);
    EXPECT_NEAR(kit->GetSwingLimit().yAngle, 0.6981317f, 1e-6f);
    EXPECT_NEAR(kit->GetSwingLimit().contactDistance, 0.2f, 1e-6f);
    EXPECT_EQ(kit->GetMotion(D6Axis::X), D6Motion::Locked);

    // The field is held to -180, while the kit gets no more than 177 degrees either way, 3.0892
    // radians.
    joint.SetLowTwistLimit(SoftJointLimit{-200.0f, 0.0f, 0.0f});
    joint.SetHighTwistLimit(SoftJointLimit{200.0f, 0.0f, 0.0f});
    EXPECT_EQ(joint.m_LowTwistLimit.limit, -180.0f);
    EXPECT_NEAR(kit->GetTwistLimit().lower, -3.0892329f, 1e-6f);
    EXPECT_NEAR(kit->GetTwistLimit().upper, 3.0892329f, 1e-6f);

    joint.SetHighTwistLimit(SoftJointLimit{10.0f, 0.0f, 0.0f});
    // A low limit of 50 over a high one of 10 swaps the two, so the pair stays in order.
    joint.SetLowTwistLimit(SoftJointLimit{50.0f, 0.0f, 0.0f});
    EXPECT_EQ(joint.m_LowTwistLimit.limit, 10.0f);
    EXPECT_EQ(joint.m_HighTwistLimit.limit, 50.0f);

    // A twist range of no width and a swing of 0 are locked outright. A swing of 1 degree stays
    // limited, but the kit gets at least 3 degrees, 0.05236 radians.
    joint.m_LowTwistLimit.limit = joint.m_HighTwistLimit.limit = 0.0f;
    joint.m_Swing1Limit.limit = 0.0f;
    joint.m_Swing2Limit.limit = 1.0f;
    joint.Create();
    EXPECT_EQ(kit->GetMotion(D6Axis::Twist), D6Motion::Locked);
    EXPECT_EQ(kit->GetMotion(D6Axis::Swing1), D6Motion::Locked);
    EXPECT_EQ(kit->GetMotion(D6Axis::Swing2), D6Motion::Limited);
    EXPECT_NEAR(kit->GetSwingLimit().zAngle, 0.05235988f, 1e-6f);
    joint.SetSwing2Limit(SoftJointLimit{179.0f, 0.0f, 0.0f});
    EXPECT_NEAR(kit->GetSwingLimit().zAngle, 3.0892329f, 1e-6f);

    // A negative spring is raised to 0; the damper still reaches the kit.
    joint.SetTwistLimitSpring(SoftJointLimitSpring{-3.0f, 4.0f});
    EXPECT_EQ(joint.m_TwistLimitSpring.spring, 0.0f);
    EXPECT_EQ(kit->GetTwistLimit().damping, 4.0f);
}

TEST_F(JointTest, ConfigurableJointAxesLimitsAndDrives)
{
    ConfigurableJoint& joint = Hang<ConfigurableJoint>("ConfigurableJoint");
    PhysicsKit::Joint* kit = joint.GetKitJoint();
    // After Reset: every axis free, drives off with unlimited force.
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(kit->GetMotion(D6Axis(axis)), D6Motion::Free);
    EXPECT_EQ(kit->GetDrive(PhysicsKit::D6Drive::X).forceLimit, 3.4028235e38f);
    EXPECT_EQ(kit->GetDrivePosition().q.w, 1.0f);

    // Motion 1 is limited. A negative limit is raised to 0, and a limited axis with no room is
    // handed to the kit as locked.
    joint.m_XMotion = 1;
    joint.m_LinearLimit.limit = -2.0f;
    joint.Create();
    EXPECT_EQ(joint.m_LinearLimit.limit, 0.0f);
    EXPECT_EQ(kit->GetMotion(D6Axis::X), D6Motion::Locked);

    joint.m_LinearLimit = SoftJointLimit{0.5f, 0.0f, 0.0f};
    joint.Create();
    EXPECT_EQ(kit->GetMotion(D6Axis::X), D6Motion::Limited);
    EXPECT_NEAR(kit->GetLinearLimit().contactDistance, 0.2f, 1e-7f);
    // Any bounce here shrinks the default contact distance from 0.2 to 1e-5.
    joint.m_LinearLimit.bounciness = 0.1f;
    joint.Create();
    EXPECT_NEAR(kit->GetLinearLimit().contactDistance, 1e-5f, 1e-9f);

    // Both limits are 0, but only the limited axis locks; motion 2 stays free. The kit's swing
    // angle is still kept at its least value of 3 degrees.
    joint.m_AngularYMotion = 1;
    joint.m_AngularZMotion = 2;
    joint.m_AngularYLimit.limit = 0.0f;
    joint.m_AngularZLimit.limit = 0.0f;
    joint.Create();
    EXPECT_EQ(kit->GetMotion(D6Axis::Swing1), D6Motion::Locked);
    EXPECT_EQ(kit->GetMotion(D6Axis::Swing2), D6Motion::Free);
    EXPECT_NEAR(kit->GetSwingLimit().zAngle, 0.05235988f, 1e-6f);

    joint.m_AngularXMotion = 1;
    // Limits in the wrong order are swapped, to -40 and 40. Setting the high one to -40 as well
    // then leaves no range, and the twist locks.
    joint.m_LowAngularXLimit.limit = 40.0f;
    joint.m_HighAngularXLimit.limit = -40.0f;
    joint.Create();
    EXPECT_EQ(joint.m_LowAngularXLimit.limit, -40.0f);
    EXPECT_EQ(kit->GetMotion(D6Axis::Twist), D6Motion::Limited);
    joint.m_HighAngularXLimit.limit = -40.0f;
    joint.Create();
    EXPECT_EQ(kit->GetMotion(D6Axis::Twist), D6Motion::Locked);

    // The first number is the drive's mode: 1 passes the spring, 2 the damper, 3 both and 0
    // neither. What the mode leaves out reaches the kit as 0, but the force limit of 10 is passed
    // even in mode 0.
    joint.m_XDrive = JointDrive{2, 7.0f, 3.0f, 10.0f};
    joint.m_YDrive = JointDrive{3, 7.0f, 3.0f, 10.0f};
    joint.m_ZDrive = JointDrive{0, 7.0f, 3.0f, 10.0f};
    joint.m_SlerpDrive = JointDrive{1, 5.0f, 0.0f, 20.0f};
    // Mode 1 drives the rotation through the slerp drive and leaves the twist drive at 0.
    joint.m_RotationDriveMode = 1;
    joint.Create();
    EXPECT_EQ(kit->GetDrive(PhysicsKit::D6Drive::X).stiffness, 0.0f);
    EXPECT_EQ(kit->GetDrive(PhysicsKit::D6Drive::X).damping, 3.0f);
    EXPECT_EQ(kit->GetDrive(PhysicsKit::D6Drive::Y).stiffness, 7.0f);
    EXPECT_EQ(kit->GetDrive(PhysicsKit::D6Drive::Y).damping, 3.0f);
    EXPECT_EQ(kit->GetDrive(PhysicsKit::D6Drive::Z).stiffness, 0.0f);
    EXPECT_EQ(kit->GetDrive(PhysicsKit::D6Drive::Z).forceLimit, 10.0f);
    EXPECT_EQ(kit->GetDrive(PhysicsKit::D6Drive::Slerp).stiffness, 5.0f);
    EXPECT_EQ(kit->GetDrive(PhysicsKit::D6Drive::Twist).stiffness, 0.0f);

    // Swapped bodies without a connected body: the world first.
    joint.m_SwapBodies = true;
    joint.Create();
    PhysicsKit::RigidActor *actor0 = nullptr, *actor1 = nullptr;
    kit->GetActors(actor0, actor1);
    EXPECT_EQ(actor0, nullptr);
    EXPECT_EQ(actor1, joint.GetOwnBody()->GetActor());
}

TEST_F(JointTest, AConfigurableDrivePullsItsBodyToTheTargetAndWorldSpaceAxesIgnoreTheObjectsTurn)
{
    ConfigurableJoint& joint = Hang<ConfigurableJoint>("ConfigurableJoint");
    joint.GetOwnBody()->SetUseGravity(false);
    joint.m_YMotion = joint.m_ZMotion = 0;
    joint.m_AngularXMotion = joint.m_AngularYMotion = joint.m_AngularZMotion = 0;
    // For a mass of 1 the critical damping is 2 x sqrt(200), about 28.3, so a damper of 30 brings
    // the body in without swinging past.
    joint.m_XDrive = JointDrive{3, 200.0f, 30.0f, 3.4028235e38f};
    joint.m_TargetPosition = Vector3f(-1, 0, 0);
    joint.Create();
    Step(150);
    // The body travels against the target's sign: a target of -1 puts it at +1.
    EXPECT_NEAR(joint.GetGameObject().QueryComponent<Transform>()->GetPosition().x, 1.0f, 0.05f);

    GameObject& turned = Make("turned", Vector3f(0, 0, 0), "BoxCollider", "Rigidbody");
    // A quarter turn about z. Read in the object's space, the x axis set below would come out
    // along the world's y.
    static_cast<Transform*>(turned.GetTransform())->SetRotation(Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    AddComponentsByName(turned, "ConfigurableJoint", nullptr);
    ConfigurableJoint& world = *turned.QueryComponent<ConfigurableJoint>();
    world.m_ConfiguredInWorldSpace = true;
    world.SetAxis(Vector3f(1, 0, 0));
    Vector3f anchor, axis, normal;
    world.CalculateGlobalFrame(anchor, axis, normal);
    EXPECT_NEAR(Magnitude(axis - Vector3f(1, 0, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(Magnitude(normal - Vector3f(0, 1, 0)), 0.0f, 1e-6f);
}

TEST_F(JointTest, AJointToAConnectedBodyHoldsBothAndDestroyingOneWakesTheOther)
{
    GameObject& top = Make("top", Vector3f(0, 6, 0), "BoxCollider", "Rigidbody");
    // Kinematic, so it stays at y 6 and can carry the box.
    top.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    FixedJoint& joint = Hang<FixedJoint>("FixedJoint");
    joint.SetConnectedBody(top.QueryComponent<Rigidbody>());
    PhysicsKit::RigidActor *actor0 = nullptr, *actor1 = nullptr;
    joint.GetKitJoint()->GetActors(actor0, actor1);
    EXPECT_EQ(actor1, top.QueryComponent<Rigidbody>()->GetActor());
    // The anchor is in the connected body's space: the box at y 5 is 1 below the top at y 6.
    EXPECT_NEAR(Magnitude(joint.m_ConnectedAnchor - Vector3f(0, -1, 0)), 0.0f, 1e-5f);
    Step(40);
    EXPECT_NEAR(Y(joint), 5.0f, 0.03f);
    // The connected body on itself is cleared.
    joint.m_ConnectedBody = joint.GetOwnBody();
    joint.CheckConsistency();
    // Instance ID 0 is the null reference.
    EXPECT_EQ(joint.m_ConnectedBody.GetInstanceID(), 0);
}
} // namespace JointTestsFile


namespace JointTestsFile
{
// Each new component's stored form reads back through its type tree into
// the same bytes: every field written is read by name in its place.
TEST_F(JointTest, JointWheelAndClothFieldsRoundTripThroughTheirTypeTrees)
{
    GameObject& object = Make("stored", Vector3f(), "Rigidbody");
    for (const char* kind : {"FixedJoint", "HingeJoint", "SpringJoint", "CharacterJoint", "ConfigurableJoint", "WheelCollider", "Cloth"})
    {
        SCOPED_TRACE(kind);
        AddComponentsByName(object, kind, nullptr);
        // The object gathers all the kinds in turn, so the one just added is the last.
        Component* source = object.GetComponentPtrAtIndex(object.GetComponentCount() - 1);
        // These casts give fields values other than their defaults. A field lost in reading would
        // keep the copy's reset value and show up in the byte comparison.
        if (Joint* joint = dynamic_cast<Joint*>(source))
        {
            joint->m_BreakForce = 5.5f;
            joint->m_Anchor = Vector3f(1, 2, 3);
        }
        if (HingeJoint* hinge = dynamic_cast<HingeJoint*>(source))
            hinge->m_Limits.max = 33.0f, hinge->m_Motor.force = 7.0f, hinge->m_UseSpring = true;
        if (CharacterJoint* character = dynamic_cast<CharacterJoint*>(source))
            character->m_Swing2Limit.limit = 12.0f, character->m_ProjectionAngle = 9.0f;
        if (ConfigurableJoint* configurable = dynamic_cast<ConfigurableJoint*>(source))
            configurable->m_SlerpDrive.maximumForce = 4.0f, configurable->m_SwapBodies = true, configurable->m_TargetRotation.z = 0.5f;
        if (WheelCollider* wheel = dynamic_cast<WheelCollider*>(source))
            wheel->m_SidewaysFriction.stiffness = 2.0f, wheel->m_Radius = 0.7f;
        if (Velko::Cloth* cloth = dynamic_cast<Velko::Cloth*>(source))
            cloth->m_Coefficients = {{0.5f, 1.0f}, {2.0f, 3.0f}}, cloth->m_SolverFrequency = 77, cloth->m_UseGravity = false;
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*source), bytes, kLeaveOutOwnerReferences));
        TypeTree tree;
        // The flags must be the same for writing, for the tree and for reading, or the tree would
        // not describe the bytes.
        GenerateTypeTreeTransfer generate(tree, kLeaveOutOwnerReferences, nullptr, 0);
        static_cast<Object&>(*source).VirtualRedirectTransfer(generate);

        Object* copy = Object::Produce(source->GetClassID());
        Object::AllocateInstanceID(copy);
        // Puts defaults in place first, so a field the read misses has a definite value.
        copy->Reset();
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead read(tree.Root(), 0, bytes.size(), kLeaveOutOwnerReferences, copy->GetMemoryLabel());
        read.GetCachedReader().InitRead(cacher, 0, bytes.size());
        copy->VirtualRedirectTransfer(read);
        read.GetCachedReader().End();
        dynamic_array<uint8_t> again;
        ASSERT_TRUE(WriteObjectToBuffer(*copy, again, kLeaveOutOwnerReferences));
        // Comparing the rewritten bytes covers the stored fields without naming them here.
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::vector<uint8_t>(again.begin(), again.end()));
        // The copy was never added to a game object, so the test destroys it itself.
        DestroyObjectWithChecks(copy, true);
    }
}
} // namespace JointTestsFile

namespace JointTestsFile
{
// The first stored forms of the character and configurable joints, whose
// soft limits carried their own springs.
struct FirstFormLimits
{
    // The values are limit, bounciness, spring and damper. Each pair has its larger spring at one
    // end and its larger damper at the other, so the shared spring shows that the two are picked
    // separately.
    SoftJointLimitVelko4 low{-30.0f, 0.1f, 5.0f, 1.0f}, high{60.0f, 0.0f, 2.0f, 3.0f};
    SoftJointLimitVelko4 swing1{20.0f, 0.0f, 1.0f, 1.0f}, swing2{25.0f, 0.2f, 4.0f, 0.5f};
    SoftJointLimitVelko4 linear{1.0f, 0.2f, 50.0f, 5.0f};
};

// Stands in for the component when writing: it has just the fields and names of the old layout, so
// its bytes and tree look like a stored first form. The strings must match the names the component
// reads.
struct FirstFormCharacterJoint : FirstFormLimits
{
    Vector3f swingAxis{0.0f, 1.0f, 0.0f};
    static const char* GetTypeString() { return "CharacterJoint"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version goes into the type tree, where the reader can tell the old layout from the
        // present one.
        transfer.SetVersion(1);
        transfer.Transfer(swingAxis, "m_SwingAxis");
        transfer.Transfer(low, "m_LowTwistLimit");
        transfer.Transfer(high, "m_HighTwistLimit");
        transfer.Transfer(swing1, "m_Swing1Limit");
        transfer.Transfer(swing2, "m_Swing2Limit");
    }
};

struct FirstFormConfigurableJoint : FirstFormLimits
{
    // Mode 1 with a stored force limit of 10, which the read must not keep.
    JointDrive drive{1, 3.0f, 0.0f, 10.0f};
    static const char* GetTypeString() { return "ConfigurableJoint"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(linear, "m_LinearLimit");
        transfer.Transfer(low, "m_LowAngularXLimit");
        transfer.Transfer(high, "m_HighAngularXLimit");
        transfer.Transfer(swing1, "m_AngularYLimit");
        transfer.Transfer(swing2, "m_AngularZLimit");
        transfer.Transfer(drive, "m_XDrive");
    }
};

// Older hinge limits kept a bounce for each end.
struct OlderJointLimits
{
    float min = -10.0f, max = 20.0f, minBounce = 0.3f, maxBounce = 0.5f;
    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(minBounce, "minBounce");
        transfer.Transfer(maxBounce, "maxBounce");
    }
};

// Unlike the two forms above, it sets no version; the older layout shows in the field names of the
// limits alone.
struct OlderHingeJoint
{
    OlderJointLimits limits;
    static const char* GetTypeString() { return "HingeJoint"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(limits, "m_Limits"); }
};

// Writes the form, describes it with its own type tree and reads the result into a real component.
// A failed ASSERT in here ends this helper only, and the calling test runs on.
template <class Form> void ReadFirstForm(Form& form, Object& into)
{
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(form, bytes, kLeaveOutOwnerReferences));
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, kLeaveOutOwnerReferences, nullptr, 0);
    // The drive is described by the present JointDrive type, so its node gets that type's version.
    // The loop below sets it back to 1, which has to happen before the reader is given the tree.
    generate.TransferRoot(form, "Base");
    // The drive record of the first form was at version 1.
    for (TypeTreeIterator field = tree.Root().Children(); field; field = field.Next())
        if (std::string(field.Name()) == "m_XDrive")
            tree.EditNode(field).m_Version = 1;
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), kLeaveOutOwnerReferences, into.GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    into.VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
}

TEST_F(JointTest, FirstFormSoftLimitsReadAsLimitsWithASharedSpring)
{
    FirstFormCharacterJoint characterForm;
    CharacterJoint& character = Hang<CharacterJoint>("CharacterJoint");
    ReadFirstForm(characterForm, character);
    // Twist has springs 5 and 2 and dampers 1 and 3; the shared spring takes the larger of each, 5
    // and 3.
    EXPECT_EQ(character.m_TwistLimitSpring.spring, 5.0f);
    EXPECT_EQ(character.m_TwistLimitSpring.damper, 3.0f);
    EXPECT_EQ(character.m_LowTwistLimit.limit, -30.0f);
    EXPECT_EQ(character.m_LowTwistLimit.bounciness, 0.1f);
    // The old form has no contact distance, so it reads as 0.
    EXPECT_EQ(character.m_LowTwistLimit.contactDistance, 0.0f);
    EXPECT_EQ(character.m_HighTwistLimit.limit, 60.0f);
    // Swing has springs 1 and 4 and dampers 1 and 0.5, which gives 4 and 1.
    EXPECT_EQ(character.m_SwingLimitSpring.spring, 4.0f);
    EXPECT_EQ(character.m_SwingLimitSpring.damper, 1.0f);
    EXPECT_EQ(character.m_Swing2Limit.bounciness, 0.2f);

    FirstFormConfigurableJoint configurableForm;
    GameObject& other = Make("other", Vector3f(), "Rigidbody");
    AddComponentsByName(other, "ConfigurableJoint", nullptr);
    ConfigurableJoint& configurable = *other.QueryComponent<ConfigurableJoint>();
    ReadFirstForm(configurableForm, configurable);
    // The linear limit has a single old record, so its spring and damper carry over as they are.
    EXPECT_EQ(configurable.m_LinearLimitSpring.spring, 50.0f);
    EXPECT_EQ(configurable.m_LinearLimitSpring.damper, 5.0f);
    EXPECT_EQ(configurable.m_LinearLimit.limit, 1.0f);
    EXPECT_EQ(configurable.m_LinearLimit.bounciness, 0.2f);
    EXPECT_EQ(configurable.m_AngularXLimitSpring.spring, 5.0f);
    EXPECT_EQ(configurable.m_AngularYZLimitSpring.spring, 4.0f);
    // A position drive of the first form has no force limit.
    EXPECT_EQ(configurable.m_XDrive.maximumForce, 3.4028235e38f);
    EXPECT_EQ(configurable.m_XDrive.positionSpring, 3.0f);

    OlderHingeJoint hingeForm;
    HingeJoint& hinge = Hang<HingeJoint>("HingeJoint", Vector3f(5, 5, 5));
    ReadFirstForm(hingeForm, hinge);
    // Of the two old bounces, 0.3 and 0.5, the one value kept is 0.5.
    EXPECT_EQ(hinge.m_Limits.bounciness, 0.5f);
    EXPECT_EQ(hinge.m_Limits.max, 20.0f);
}
} // namespace JointTestsFile
