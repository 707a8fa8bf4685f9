/*
 * Ties boxes to the world or to each other with joints, steps the scene, and checks the resulting
 * positions, forces and breaks. The fixture registers a log that collects the joints reported as
 * broken, and Run advances the scene in steps of 0.02 seconds. A null second actor ties the joint
 * to the world, and its second frame is then a world pose. Tests that need motion from drives or
 * springs alone turn gravity off first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/PhysicsKitJoint.h"

namespace PhysicsKitJointTestsFile
{
using namespace PhysicsKit;

Pose At(float x, float y, float z)
{
    Pose pose;
    pose.p = Vector3f(x, y, z);
    return pose;
}

struct BreakLog : SimulationEventCallback
{
    // Plain pointers that the log does not own; they must be cleared before the joints they name
    // are released and the log is read again.
    std::vector<Joint*> broken;
    void OnContact(const ContactPairHeader&, const ContactPair*, uint32_t) override {}
    void OnTrigger(const TriggerPair*, uint32_t) override {}
    void OnConstraintBreak(Joint* const* joints, uint32_t count) override { broken.insert(broken.end(), joints, joints + count); }
};

struct JointWorld : ::testing::Test
{
    Scene scene{SceneDesc()};
    BreakLog log;
    void SetUp() override { scene.SetSimulationEventCallback(&log); }
    RigidActor* Box(const Vector3f& at, float mass = 1.0f)
    {
        RigidActor* actor = scene.CreateDynamicActor(At(at.x, at.y, at.z));
        actor->CreateShape(Geometry::Box(Vector3f(0.25f, 0.25f, 0.25f)), nullptr);
        actor->SetMassAndUpdateInertia(mass);
        return actor;
    }
    // Fifty steps make one second.
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            scene.Simulate(0.02f);
            scene.FetchResults();
        }
    }
};

// A box hangs 1 below a world point by each kind of joint: each holds it
// (within the kind's freedom) until a break force below its weight is set.
struct HangCase
{
    const char* name;
    JointType type;
    float expectedDrop; // how far the box ends below its start
};

TEST_F(JointWorld, EachKindHoldsAHangingBoxAndBreaksUnderItsWeight)
{
    const HangCase cases[] = {
        {"fixed", JointType::Fixed, 0.0f},
        {"revolute", JointType::Revolute, 0.0f},
        {"distance 0..1", JointType::Distance, 0.0f},
        {"six-axis locked", JointType::D6, 0.0f},
    };
    for (const HangCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        RigidActor* box = Box(Vector3f(0, 5, 0));
        bool distance = c.type == JointType::Distance;
        // The two anchors must agree at the start or the box would be pulled. The frame 1 above
        // the box's centre meets the world point at y 6; the distance joint anchors at the centre,
        // leaving a gap of exactly its maximum of 1.
        Joint* joint = scene.CreateJoint(c.type, box, At(0, distance ? 0.0f : 1.0f, 0), nullptr, At(0, 6, 0));
        if (distance)
        {
            joint->SetMaxDistance(1.0f);
            joint->SetDistanceJointFlags(kDistanceMaxEnabled);
        }
        Run(50);
        EXPECT_NEAR(box->GetGlobalPose().p.y, 5.0f - c.expectedDrop, 0.02f);
        Vector3f force, torque;
        joint->GetConstraintForce(force, torque);
        // The joint carries the weight of 1 kg.
        EXPECT_NEAR(Magnitude(force), 9.81f, 0.5f);
        EXPECT_TRUE(log.broken.empty());

        // 5 is below the weight of 9.81, and the largest float as torque limit leaves the force as
        // the only cause of a break.
        joint->SetBreakForce(5.0f, 3.4028235e38f);
        Run(2);
        // Exactly one report is expected even though two steps have run.
        ASSERT_EQ(log.broken.size(), 1u);
        EXPECT_EQ(log.broken[0], joint);
        EXPECT_TRUE(joint->IsBroken());
        // Half a second of free fall is about 1.23 units, enough to take the box from 5 to below
        // 4.
        Run(25);
        EXPECT_LT(box->GetGlobalPose().p.y, 4.0f); // falls once broken
        // The log is emptied before the joint goes, so no dangling pointer stays in it and the
        // next kind starts with an empty log.
        log.broken.clear();
        scene.ReleaseJoint(joint);
        scene.ReleaseActor(box);
    }
    EXPECT_EQ(scene.GetJointCount(), 0u);
}

TEST_F(JointWorld, ABreakTorqueIsMeasuredAboutTheJointPoint)
{
    // A box held at its side by a fixed joint: the weight's torque about the
    // joint point is 9.81 * 0.5.
    RigidActor* box = Box(Vector3f(0, 5, 0));
    Joint* joint = scene.CreateJoint(JointType::Fixed, box, At(-0.5f, 0, 0), nullptr, At(-0.5f, 5, 0));
    Run(30);
    Vector3f force, torque;
    joint->GetConstraintForce(force, torque);
    EXPECT_NEAR(Magnitude(torque), 9.81f * 0.5f, 0.3f);
    // Now the force is unlimited and the torque limit of 4 lies below the 4.905 being carried, so
    // only torque can break the joint.
    joint->SetBreakForce(3.4028235e38f, 4.0f);
    Run(2);
    EXPECT_TRUE(joint->IsBroken());
}

TEST_F(JointWorld, ARevoluteDriveTurnsTheFirstActorAtItsVelocityAndLimitsStopIt)
{
    scene.SetGravity(Vector3f());
    RigidActor* wheel = Box(Vector3f(0, 0, 0));
    Joint* joint = scene.CreateJoint(JointType::Revolute, wheel, Pose(), nullptr, Pose());
    joint->SetDriveVelocity(2.0f);
    joint->SetDriveForceLimit(1000.0f);
    joint->SetRevoluteJointFlag(kRevoluteDriveEnabled, true);
    Run(20);
    EXPECT_NEAR(wheel->GetAngularVelocity().x, 2.0f, 0.05f);
    EXPECT_NEAR(wheel->GetAngularVelocity().y, 0.0f, 1e-3f);

    // Limited to [-0.5, 0.5] of the second actor relative to the first: the
    // first, driven on, stops at 0.5 the other way.
    wheel->SetGlobalPose(Pose());
    wheel->SetAngularVelocity(Vector3f());
    JointAngularLimitPair limit;
    limit.lower = -0.5f;
    limit.upper = 0.5f;
    joint->SetLimit(limit);
    joint->SetRevoluteJointFlag(kRevoluteLimitEnabled, true);
    // Unlimited, 1.2 seconds at 2 radians per second would turn it by 2.4.
    Run(60);
    Quaternionf q = wheel->GetGlobalPose().q;
    // For a turn about x alone, the half angle lies between q.x and q.w.
    float angle = 2.0f * std::atan2(q.x, q.w);
    EXPECT_NEAR(angle, 0.5f, 0.05f);
}

TEST_F(JointWorld, ADistanceSpringPullsBackToItsRangeAndLetsGoInside)
{
    scene.SetGravity(Vector3f());
    RigidActor* a = Box(Vector3f(0, 0, 0));
    RigidActor* b = Box(Vector3f(4, 0, 0));
    Joint* joint = scene.CreateJoint(JointType::Distance, a, Pose(), b, Pose());
    joint->SetMinDistance(1.0f);
    joint->SetMaxDistance(2.0f);
    joint->SetStiffness(50.0f);
    joint->SetDamping(5.0f);
    joint->SetDistanceJointFlags(kDistanceMinEnabled | kDistanceMaxEnabled | kDistanceSpringEnabled);
    // Read before any step, so it is computed from the poses and not left over from a solve.
    EXPECT_NEAR(joint->GetDistance(), 4.0f, 1e-5f);
    Run(150);
    // The spring is soft, so the bounds are a little wider than the range of 1 to 2.
    EXPECT_LT(joint->GetDistance(), 2.2f);
    EXPECT_GT(joint->GetDistance(), 0.9f);
}

TEST_F(JointWorld, ASixAxisDrivePullsTowardsItsTargetAndAReleasedActorLeavesTheWorldAsAnchor)
{
    scene.SetGravity(Vector3f());
    RigidActor* box = Box(Vector3f(0, 0, 0));
    Joint* joint = scene.CreateJoint(JointType::D6, box, Pose(), nullptr, Pose());
    // Only x is freed; the other axes stay locked, which is why y has to remain 0.
    joint->SetMotion(D6Axis::X, D6Motion::Free);
    D6JointDrive drive;
    drive.stiffness = 100.0f;
    // For a mass of 1 this is critical damping, 2 * sqrt(100), so the box settles without swinging
    // past its target.
    drive.damping = 20.0f;
    joint->SetDrive(D6Drive::X, drive);
    // The target is the second frame's place in the first's: the box goes
    // the other way, to x = -1.
    joint->SetDrivePosition(At(1, 0, 0));
    Run(150);
    EXPECT_NEAR(box->GetGlobalPose().p.x, -1.0f, 0.05f);
    EXPECT_NEAR(box->GetGlobalPose().p.y, 0.0f, 1e-3f);

    RigidActor* other = Box(Vector3f(3, 0, 0));
    joint->SetActors(box, other);
    scene.ReleaseActor(other);
    // Both start with the wrong answer, so GetActors has to write each of them, null included.
    RigidActor *actor0 = nullptr, *actor1 = box;
    joint->GetActors(actor0, actor1);
    EXPECT_EQ(actor0, box);
    EXPECT_EQ(actor1, nullptr);
    // Stepping on checks that the joint no longer reaches for the released actor.
    Run(2);
}
} // namespace PhysicsKitJointTestsFile
