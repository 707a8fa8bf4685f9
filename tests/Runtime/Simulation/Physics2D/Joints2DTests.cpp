/*
 * Checks that 2D joint components build the right Box2D joint, hold their constraint under load,
 * and rebuild or drop it when their settings change. Adding the component by name already builds a
 * joint where one is possible. Fields written directly take effect at the next ReCreate, while the
 * setters bring the joint up to date themselves. Because a rebuild makes a new Box2D joint, the
 * tests fetch it again through GetJoint after such a change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_revolute_joint.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Simulation/Physics2D/Joint2D.h"
#include "tests/Runtime/Simulation/Physics2D/Physics2DTestSupport.h"

namespace Joints2DTestsFile
{
// Unlike a weightless fixture, this one keeps the gravity of its base class, which is the load the
// joints are tested against.
class Joints2DTests : public Physics2DWorldTest
{
protected:
    Vector2f PositionOf(GameObject& gameObject)
    {
        // Read from the Box2D body, so the object must be active and have its body in the world.
        const b2Vec2 p = gameObject.QueryComponent<Rigidbody2D>()->GetBody()->GetPosition();
        return Vector2f(p.x, p.y);
    }
};

float Distance2D(const Vector2f& a, const Vector2f& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// One joint kind: joint is the class name to add, and configure and check are written for that
// kind. The casts in configure are unchecked, so the class they name has to fit the joint string.
struct JointCase
{
    const char* name;
    const char* joint;
    Vector2f start;
    std::function<void(Joint2D&)> configure;
    std::function<void(const Vector2f& position, Rigidbody2D& body)> check;
};

// Each joint kind holds its constraint while gravity pulls on the body.
TEST_F(Joints2DTests, EachJointKindHoldsItsConstraint)
{
    // No case sets a connected body, so the far end of each joint is a fixed point in the world,
    // and the checks measure from the origin.
    const JointCase cases[] = {
        {"a distance joint keeps the distance to its world anchor", "DistanceJoint2D", {3, 0},
         [](Joint2D& j) { static_cast<DistanceJoint2D&>(j).m_Distance = 3; },
         [](const Vector2f& p, Rigidbody2D&) { EXPECT_NEAR(3.0f, Distance2D(p, Vector2f(0, 0)), 0.02f); }},
        {"a max-distance joint lets the body come closer but not farther", "DistanceJoint2D", {1, 0},
         [](Joint2D& j) {
             // The body starts only 1 unit from the anchor, so it falls freely until the limit of
             // 3 stops it. A rigid distance joint would not allow that start.
             static_cast<DistanceJoint2D&>(j).m_Distance = 3;
             static_cast<DistanceJoint2D&>(j).m_MaxDistanceOnly = true;
         },
         [](const Vector2f& p, Rigidbody2D&) { EXPECT_NEAR(3.0f, Distance2D(p, Vector2f(0, 0)), 0.05f); }},
        {"a hinge pins its anchor to the world point", "HingeJoint2D", {2, 0},
         [](Joint2D& j) { static_cast<AnchoredJoint2D&>(j).m_Anchor = Vector2f(-2, 0); },
         [](const Vector2f& p, Rigidbody2D& body) {
             // The body starts at (2, 0), so its local point (-2, 0) lies on the world origin.
             // Mapping the same point back after the swing must still give the origin, whatever
             // the body's angle is by then.
             const b2Vec2 anchor = body.GetBody()->GetWorldPoint(b2Vec2(-2, 0));
             EXPECT_NEAR(0.0f, anchor.Length(), 0.02f);
             EXPECT_LT(p.y, -0.5f);
         }},
        {"a stiff spring settles below its length", "SpringJoint2D", {0, -1},
         [](Joint2D& j) {
             // For f = 4 the square of 2 pi f is about 632, so the stretch is 9.81 / 632, or
             // roughly 0.016. A damping ratio of 1 lets the swing die out well before the check.
             static_cast<SpringJoint2D&>(j).m_Frequency = 4;
             static_cast<SpringJoint2D&>(j).m_DampingRatio = 1;
         },
         [](const Vector2f& p, Rigidbody2D& body) {
             // Hanging at rest: stretched by g / (2 pi f)^2.
             EXPECT_NEAR(1.0f + 9.81f / std::pow(2.0f * 3.1415927f * 4.0f, 2.0f), -p.y, 0.02f);
             EXPECT_NEAR(0.0f, body.GetVelocity().y, 0.05f);
         }},
        {"a slider along x keeps the body at its height", "SliderJoint2D", {1, 0},
         [](Joint2D& j) { static_cast<SliderJoint2D&>(j).m_Angle = 0; },
         [](const Vector2f& p, Rigidbody2D&) { EXPECT_NEAR(0.0f, p.y, 0.01f); }},
    };
    for (const JointCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& bob = Crate("bob", c.start);
        bob.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(0.2f, 0.2f));
        AddComponentsByName(bob, c.joint, nullptr);
        // Looked up through the common base class, because the concrete joint class changes from
        // case to case.
        Joint2D& joint = *static_cast<Joint2D*>(bob.QueryComponentDerived(ClassID::Joint2D));
        c.configure(joint);
        // The joint made on adding the component used the default settings, so it has to be
        // rebuilt to take up what configure wrote.
        joint.ReCreate(false);
        ASSERT_NE(joint.GetJoint(), nullptr);
        Step(240);
        c.check(PositionOf(bob), *bob.QueryComponent<Rigidbody2D>());
        DestroyGameObjectHierarchy(bob);
        m_Objects.clear();
    }
}

// A wheel rides a sprung axis of its chassis; without a wheel body there is
// no joint and no message.
TEST_F(Joints2DTests, AWheelStaysOnItsAxisAndNeedsAWheelBody)
{
    GameObject& chassis = Crate("chassis", Vector2f(0, 0));
    // A kinematic chassis is not pulled down by gravity, so any movement of the wheel is movement
    // along the joint's axis.
    chassis.QueryComponent<Rigidbody2D>()->SetIsKinematic(true);
    GameObject& wheel = Make("wheel", Vector2f(0.3f, -1), "Rigidbody2D", "CircleCollider2D");
    AddComponentsByName(chassis, "WheelJoint2D", nullptr);
    WheelJoint2D& joint = *chassis.QueryComponent<WheelJoint2D>();
    EXPECT_EQ(nullptr, joint.GetJoint());
    // The anchor is given in the chassis' space and matches the wheel's centre. It is written
    // before the wheel is connected, because connecting builds the joint from the current fields.
    joint.m_Anchor = Vector2f(0.3f, -1);
    joint.SetConnectedBody(wheel.QueryComponent<Rigidbody2D>());
    ASSERT_NE(nullptr, joint.GetJoint());
    Step(120);
    const b2Vec2 p = wheel.QueryComponent<Rigidbody2D>()->GetBody()->GetPosition();
    EXPECT_NEAR(0.3f, p.x, 0.01f);
    // The wheel must sag, which shows that the spring gives, yet by less than half a unit, which
    // shows that it carries the weight.
    EXPECT_LT(p.y, -1.0f);
    EXPECT_GT(p.y, -1.5f);
}

// A joint connected to its own body warns and builds nothing; hinge limits
// given the wrong way round are swapped; a hinge keeps its zero angle across
// a disable and enable.
TEST_F(Joints2DTests, SelfConnectionWarnsAndHingesKeepTheirReferenceAngle)
{
    GameObject& door = Crate("door", Vector2f(0, 0));
    AddComponentsByName(door, "HingeJoint2D", nullptr);
    HingeJoint2D& hinge = *door.QueryComponent<HingeJoint2D>();
    {
        Physics2DReportCapture capture;
        hinge.SetConnectedBody(door.QueryComponent<Rigidbody2D>());
        EXPECT_EQ(1, Physics2DReportCapture::Count("Cannot create 2D joint on 'door' as it connects to itself."));
        EXPECT_EQ(nullptr, hinge.GetJoint());
    }
    // A null body ties the hinge to the world, which clears the self-connection and makes a joint
    // possible again.
    hinge.SetConnectedBody(nullptr);
    hinge.m_UseLimits = true;
    // The limits are in degrees here and in radians in Box2D: 90 becomes 1.5707964. Box2D expects
    // the lower limit not to exceed the upper one, hence the swap.
    hinge.m_AngleLimits.m_LowerAngle = 90;
    hinge.m_AngleLimits.m_UpperAngle = -90;
    hinge.ReCreate(false);
    b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(hinge.GetJoint());
    ASSERT_NE(nullptr, joint);
    EXPECT_NEAR(-1.5707964f, joint->GetLowerLimit(), 1e-5f);
    EXPECT_NEAR(1.5707964f, joint->GetUpperLimit(), 1e-5f);

    const float reference = joint->GetReferenceAngle();
    // The door is turned by 0.5 radians before the hinge is switched off. If enabling took the
    // current angle as the new zero, the reference would come back changed.
    door.QueryComponent<Rigidbody2D>()->GetBody()->SetTransform(b2Vec2(0, 0), 0.5f);
    hinge.SetEnabled(false);
    EXPECT_EQ(nullptr, hinge.GetJoint());
    hinge.SetEnabled(true);
    ASSERT_NE(nullptr, hinge.GetJoint());
    // The earlier joint pointer died with the disable, so the new joint is asked for its angle and
    // compared with the saved number.
    EXPECT_FLOAT_EQ(reference, static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetReferenceAngle());

    // Deactivating the body's object takes the joint away before the body.
    door.Deactivate(kNormalDeactivate);
    EXPECT_EQ(nullptr, hinge.GetJoint());
}
} // namespace Joints2DTestsFile

namespace Joints2DTestsFile
{
// A spring's stiffness follows the mass felt along its axis, turning terms
// included, and a later change of the body's mass.
TEST_F(Joints2DTests, ASpringsStiffnessFollowsTheMassAlongItsAxis)
{
    GameObject& bob = Crate("bob", Vector2f(0, -1));
    AddComponentsByName(bob, "SpringJoint2D", nullptr);
    SpringJoint2D& spring = *bob.QueryComponent<SpringJoint2D>();
    spring.m_Frequency = 2.0f;
    spring.m_DampingRatio = 0.5f;
    // Off the centre and across the axis, so the body turns as it swings.
    spring.m_Anchor = Vector2f(0.5f, 0.5f);
    // The anchor starts at (0.5, -0.5) in the world and the axis runs from there up to (0, 1). The
    // squared lever arm is then 0.4, so mass 1 feels like 1 / (1 + 0.4 * 6), about 0.29.
    spring.m_ConnectedAnchor = Vector2f(0.0f, 1.0f);
    spring.ReCreate(false);
    ASSERT_NE(spring.GetJoint(), nullptr);
    Rigidbody2D& body = *bob.QueryComponent<Rigidbody2D>();
    for (float mass : {1.0f, 4.0f})
    {
        SCOPED_TRACE(mass);
        // With no gravity on the body, the spring alone moves it between the two passes.
        body.GetBody()->SetGravityScale(0.0f);
        b2MassData data;
        body.GetBody()->GetMassData(&data);
        data.mass = mass;
        // Box2D takes the inertia about the body's origin, not its centre of mass, so the shift
        // term is added. A unit square has mass / 6 about its centre.
        data.I = mass / 6.0f + mass * b2Dot(data.center, data.center);
        body.GetBody()->SetMassData(&data);
        const b2DistanceJoint& joint = *static_cast<const b2DistanceJoint*>(spring.GetJoint());
        b2Vec2 axis = joint.GetAnchorB() - joint.GetAnchorA();
        axis.Normalize();
        // Axis and arm are measured before the step, as the stiffness checked afterwards belongs
        // to the pose at the start of that step. The same joint reference is read after it, so the
        // update must alter the joint in place.
        const b2Vec2 r = joint.GetAnchorA() - body.GetBody()->GetWorldCenter();
        const float arm = b2Cross(r, axis);
        Step(1);
        // The inverse mass along the axis is 1 / mass plus arm squared over the inertia about the
        // centre; its reciprocal is the mass the spring has to move.
        const float effective = 1.0f / (1.0f / mass + arm * arm / (mass / 6.0f));
        const float omega = 2.0f * 3.1415927f * 2.0f;
        // Stiffness is effective mass times omega squared, and damping is twice effective mass
        // times damping ratio times omega. Dividing by the expected value makes the tolerance
        // relative, so it suits both masses.
        EXPECT_NEAR(joint.GetStiffness() / (effective * omega * omega), 1.0f, 1e-4f);
        EXPECT_NEAR(joint.GetDamping() / (2.0f * effective * 0.5f * omega), 1.0f, 1e-4f);
        // Makes sure the pose really tests the turning part: if the arm were near zero, the
        // effective mass would equal the plain mass and the checks above would prove little.
        EXPECT_LT(effective, 0.5f * mass) << "the turning terms weigh in";
    }
}
} // namespace Joints2DTestsFile

namespace Joints2DTestsFile
{
// An anchor that is not finite becomes the origin; an anchor change rebuilds
// a built joint and leaves an unbuilt one unbuilt, where the collision switch
// builds it.
TEST_F(Joints2DTests, TheSettersMendTheAnchorsAndRebuildTheJoint)
{
    GameObject& bob = Crate("bob", Vector2f(0, 0));
    AddComponentsByName(bob, "HingeJoint2D", nullptr);
    HingeJoint2D& hinge = *bob.QueryComponent<HingeJoint2D>();
    ASSERT_NE(nullptr, hinge.GetJoint());
    const float inf = std::numeric_limits<float>::infinity();
    // One bad component resets the whole vector: the finite 1 in y is dropped along with the NaN
    // in x.
    hinge.SetAnchor(Vector2f(std::nanf(""), 1));
    EXPECT_EQ(Vector2f(), hinge.m_Anchor);
    hinge.SetAnchor(Vector2f(0.5f, 1));
    hinge.SetConnectedAnchor(Vector2f(2, inf));
    EXPECT_EQ(Vector2f(), hinge.m_ConnectedAnchor);
    hinge.SetConnectedAnchor(Vector2f(2, 3));
    ASSERT_NE(nullptr, hinge.GetJoint());
    // Fetched after the last anchor change, since each one replaces the joint. Side A is the
    // hinge's own body and side B the world.
    const b2RevoluteJoint& built = *static_cast<const b2RevoluteJoint*>(hinge.GetJoint());
    EXPECT_NEAR(0.5f, built.GetLocalAnchorA().x, 1e-6f);
    EXPECT_NEAR(3.0f, built.GetLocalAnchorB().y, 1e-6f);
    EXPECT_FALSE(built.GetCollideConnected());
    // This rebuilds the joint again, so the reference named built must not be used from here on.
    hinge.SetEnableCollision(true);
    ASSERT_NE(nullptr, hinge.GetJoint());
    EXPECT_TRUE(hinge.GetJoint()->GetCollideConnected());

    // Writing the field directly goes past the setter, so the bad value stays until
    // CheckConsistency mends it by the same rule.
    hinge.m_Anchor = Vector2f(inf, 2);
    hinge.CheckConsistency();
    EXPECT_EQ(Vector2f(), hinge.m_Anchor);

    // Takes the Box2D joint away while the component stays, which gives the unbuilt state the next
    // setters are tried on.
    hinge.Cleanup(false);
    hinge.SetAnchor(Vector2f(1, 1));
    EXPECT_EQ(nullptr, hinge.GetJoint());
    // The joint is built even though the switch is being turned off, and it must carry the new
    // value, not the earlier true.
    hinge.SetEnableCollision(false);
    ASSERT_NE(nullptr, hinge.GetJoint());
    EXPECT_FALSE(hinge.GetJoint()->GetCollideConnected());
}
} // namespace Joints2DTestsFile
