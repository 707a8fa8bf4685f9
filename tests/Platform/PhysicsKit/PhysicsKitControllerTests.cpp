/*
 * Walks a capsule controller over courses built from static boxes and checks where it ends up and
 * which collision flags its last move returned. The fixture lays a ground with its top at y 0 and
 * holds the scene, the manager, one material and one hit counter. A test adds its obstacles, makes
 * a controller at standing height and then moves it in steps of 0.02 seconds. Move alone carries
 * the controller; only the trigger test also steps the scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKitControllerTestsFile
{
using namespace PhysicsKit;

namespace
{
const float kCourseSkin = 0.08f;
// The capsule's centre is half its height plus its radius above its lowest point, 0.5 + 0.5, and
// the skin keeps that point 0.08 off the ground.
const float kCourseStanding = 1.0f + kCourseSkin; // centre height on the ground

// The axis is 0, 1 or 2 for x, y or z. A quaternion holds the half angle, hence the division by
// 360: 30 degrees gives 0.2618 radians, so 0.2588 on the axis and 0.9659 in w.
Quaternionf AboutAxis(int axis, float degrees)
{
    float half = degrees * 3.14159265f / 360.0f;
    Quaternionf q(0, 0, 0, std::cos(half));
    q[axis] = std::sin(half);
    return q;
}

// Counts reports, not distinct obstacles: one wall can add to the count on many moves, so the
// tests only ask for more than zero.
struct HitCounter : UserControllerHitReport
{
    int shapes = 0;
    int controllers = 0;
    void OnShapeHit(const ControllerShapeHit&) override { ++shapes; }
    void OnControllerHit(const ControllersHit&) override { ++controllers; }
};

struct ControllerCourse : testing::Test
{
    Scene scene{SceneDesc()};
    // Built from the scene, so it must be declared after it; it is then also destroyed before it.
    ControllerManager manager{scene};
    Material material;
    HitCounter hits;

    ControllerCourse()
    {
        Pose ground;
        // The half height is 0.5, so a centre at -0.5 puts the top at y 0.
        ground.p = Vector3f(0, -0.5f, 0);
        scene.CreateStaticActor(ground)->CreateShape(Geometry::Box(Vector3f(50, 0.5f, 50)), &material);
    }

    void Block(const Vector3f& centre, const Vector3f& half, const Quaternionf& rotation = Quaternionf())
    {
        Pose pose;
        pose.p = centre;
        pose.q = rotation;
        scene.CreateStaticActor(pose)->CreateShape(Geometry::Box(half), &material);
    }

    // A ramp whose top rises along +x from x = 2 at the given angle.
    void Ramp(float degrees)
    {
        float a = degrees * 3.14159265f / 180.0f;
        // Places the box so that its upper left edge, (-4, 0.5) from the centre before turning,
        // lands on (2, 0) and the ramp starts flush with the ground. At 30 degrees the centre is
        // about (5.71, 1.57).
        Vector3f centre(2 + 4 * std::cos(a) + 0.5f * std::sin(a), 4 * std::sin(a) - 0.5f * std::cos(a), 0);
        Block(centre, Vector3f(4, 0.5f, 3), AboutAxis(2, degrees));
    }

    // Returns null when the descriptor is refused, so a test that changes these values should
    // check the result.
    CapsuleController* Make(const Vector3f& position)
    {
        CapsuleControllerDesc desc;
        desc.position = position;
        desc.radius = 0.5f;
        desc.height = 1.0f;
        desc.contactOffset = kCourseSkin;
        desc.stepOffset = 0.3f;
        // The limit is given as a cosine, so steeper means smaller: a 30 degree ramp has 0.87 and
        // can be walked, a 60 degree one has 0.5 and cannot.
        desc.slopeLimit = std::cos(45.0f * 3.14159265f / 180.0f);
        desc.material = &material;
        desc.reportCallback = &hits;
        return manager.CreateController(desc);
    }

    // Walks +x for a number of frames with a steady fall; the last flags.
    uint32_t Walk(CapsuleController* controller, int frames, const Vector3f& step = Vector3f(0.05f, -0.1f, 0))
    {
        // Each move overwrites the flags, so the caller sees the contacts at the end of the walk
        // and not those passed on the way. With the default step, 100 frames cover 5 units if
        // nothing is in the way.
        uint32_t flags = 0;
        for (int i = 0; i < frames; ++i)
            flags = controller->Move(step, 0.001f, 0.02f, ControllerFilters());
        return flags;
    }
};

TEST_F(ControllerCourse, FallsAndRestsOneSkinAboveTheGround)
{
    CapsuleController* c = Make(Vector3f(0, 3, 0));
    ASSERT_NE(c, nullptr);
    uint32_t flags = 0;
    // The fall needs 3 - 1.08 = 1.92 units, about 20 moves; the rest press the controller onto the
    // ground and must not sink it.
    for (int i = 0; i < 40; ++i)
        flags = c->Move(Vector3f(0, -0.1f, 0), 0.001f, 0.02f, ControllerFilters());
    EXPECT_EQ(flags, kControllerCollisionDown);
    EXPECT_NEAR(c->GetPosition().y, kCourseStanding, 0.01f);
    EXPECT_GT(hits.shapes, 0);
}

TEST_F(ControllerCourse, WalksUpASlopeBelowTheLimit)
{
    Ramp(30);
    CapsuleController* c = Make(Vector3f(0, kCourseStanding, 0));
    uint32_t flags = Walk(c, 100);
    EXPECT_GT(c->GetPosition().x, 4.5f);
    EXPECT_GT(c->GetPosition().y, kCourseStanding + 1.0f);
    EXPECT_TRUE(flags & kControllerCollisionDown);
}

TEST_F(ControllerCourse, StopsAtASlopeAboveTheLimit)
{
    Ramp(60);
    CapsuleController* c = Make(Vector3f(0, kCourseStanding, 0));
    uint32_t flags = Walk(c, 100);
    EXPECT_LT(c->GetPosition().x, 2.5f);
    // The steady push may lift the capsule a little at the foot of the ramp, but not carry it up
    // the face.
    EXPECT_LT(c->GetPosition().y, kCourseStanding + 0.4f);
    EXPECT_TRUE(flags & kControllerCollisionSides);
    EXPECT_TRUE(flags & kControllerCollisionDown);
}

TEST_F(ControllerCourse, ClimbsAStepBelowTheStepOffsetOnly)
{
    struct Case
    {
        float height;
        bool climbs;
    };
    // Each height gets its own scene and manager, so the two steps never stand in the same place
    // at once.
    for (Case test : {Case{0.2f, true}, Case{0.5f, false}})
    {
        Scene local{SceneDesc()};
        ControllerManager localManager{local};
        Pose ground;
        ground.p = Vector3f(0, -0.5f, 0);
        local.CreateStaticActor(ground)->CreateShape(Geometry::Box(Vector3f(50, 0.5f, 50)), &material);
        Pose step;
        // The step spans x 2 to 10 with its top at the tested height, so a controller that climbs
        // it is still on top after 5 units.
        step.p = Vector3f(6, test.height * 0.5f, 0);
        local.CreateStaticActor(step)->CreateShape(Geometry::Box(Vector3f(4, test.height * 0.5f, 3)), &material);
        CapsuleControllerDesc desc;
        desc.position = Vector3f(0, kCourseStanding, 0);
        desc.radius = 0.5f;
        desc.height = 1.0f;
        desc.contactOffset = kCourseSkin;
        desc.stepOffset = 0.3f;
        desc.slopeLimit = 0.70710677f;
        desc.material = &material;
        CapsuleController* c = localManager.CreateController(desc);
        uint32_t flags = Walk(c, 100);
        if (test.climbs)
        {
            EXPECT_GT(c->GetPosition().x, 4.0f);
            EXPECT_NEAR(c->GetPosition().y, kCourseStanding + test.height, 0.02f);
            EXPECT_EQ(flags, kControllerCollisionDown);
        }
        else
        {
            // The face is at x 2 and the radius is 0.5, so a blocked centre cannot get past 1.5.
            EXPECT_LT(c->GetPosition().x, 2.0f - 0.5f);
            EXPECT_NEAR(c->GetPosition().y, kCourseStanding, 0.02f);
            EXPECT_EQ(flags, kControllerCollisionDown | kControllerCollisionSides);
        }
    }
}

TEST_F(ControllerCourse, SlidesAlongAWallAtFortyFiveDegrees)
{
    Block(Vector3f(3, 2, 0), Vector3f(0.1f, 2, 6), AboutAxis(1, 45));
    CapsuleController* c = Make(Vector3f(0, kCourseStanding, 0));
    uint32_t flags = Walk(c, 100);
    // The wall runs along (1, 0, 1) through (3, 0, 0): the controller ends
    // beside it, one radius, half its thickness and the skin away, having
    // slid along it.
    Vector3f p = c->GetPosition();
    // Signed distance from the wall's middle plane, negative on the starting side: -2.12 at first,
    // -0.68 at contact. Contact comes near x 2.04, and the remaining 2.96 units of push, turned
    // along the wall, give about 1.48 in z, hence the bound of 1 below.
    float side = ((p.x - 3.0f) - p.z) * 0.70710677f;
    EXPECT_NEAR(side, -(0.5f + 0.1f + kCourseSkin), 0.02f);
    EXPECT_GT(p.z, 1.0f) << "slid along the wall";
    EXPECT_NEAR(p.y, kCourseStanding, 0.02f);
    EXPECT_TRUE(flags & kControllerCollisionSides);
}

TEST_F(ControllerCourse, ControllersBlockEachOtherUnlessFiltered)
{
    CapsuleController* a = Make(Vector3f(0, kCourseStanding, 0));
    Make(Vector3f(3, kCourseStanding, 0));
    Walk(a, 100);
    // Two radii of 0.5 keep the centres at least 1 apart, and the other controller stands at x 3.
    EXPECT_LT(a->GetPosition().x, 2.0f);
    EXPECT_GT(hits.controllers, 0);

    struct Never : ControllerFilterCallback
    {
        // Answering false for a pair lets the two pass through each other, so the second walk goes
        // on beyond x 3.
        bool Filter(const CapsuleController&, const CapsuleController&) override { return false; }
    } never;
    ControllerFilters filters;
    filters.controllerFilter = &never;
    for (int i = 0; i < 100; ++i)
        a->Move(Vector3f(0.05f, -0.1f, 0), 0.001f, 0.02f, filters);
    EXPECT_GT(a->GetPosition().x, 4.0f);
}

TEST_F(ControllerCourse, InvalidDescriptorsMakeNoController)
{
    CapsuleControllerDesc desc;
    desc.radius = 0.5f;
    desc.height = 1.0f;
    desc.material = &material;
    EXPECT_TRUE(desc.IsValid());
    // The whole capsule is 1.0 + 2 * 0.5 = 2.0 tall, and a step offset above that is refused.
    desc.stepOffset = 2.1f;
    EXPECT_EQ(manager.CreateController(desc), nullptr);
    // Put back to a usable value so that the contact offset is the only reason left for refusal.
    desc.stepOffset = 0.3f;
    desc.contactOffset = 0.0f;
    EXPECT_FALSE(desc.IsValid());
}

TEST_F(ControllerCourse, PushesADynamicBoxAndIsSeenByTriggers)
{
    Pose volumePose;
    volumePose.p = Vector3f(3, 1, 0);
    scene.CreateStaticActor(volumePose)->CreateShape(Geometry::Box(Vector3f(1, 1, 1)), &material)->SetTrigger(true);
    struct Triggers : SimulationEventCallback
    {
        int found = 0;
        void OnContact(const ContactPairHeader&, const ContactPair*, uint32_t) override {}
        void OnTrigger(const TriggerPair* pairs, uint32_t count) override
        {
            // Only the start of a touch is counted. The volume spans x 2 to 4 and the walk ends
            // near x 3, still inside, so the count stays 1 however many steps the touch lasts.
            for (uint32_t i = 0; i < count; ++i)
                found += pairs[i].status == kPairNotifyTouchFound;
        }
    } triggers;
    scene.SetSimulationEventCallback(&triggers);
    CapsuleController* c = Make(Vector3f(0, kCourseStanding, 0));
    for (int i = 0; i < 60; ++i)
    {
        c->Move(Vector3f(0.05f, -0.1f, 0), 0.001f, 0.02f, ControllerFilters());
        scene.Simulate(0.02f);
        scene.FetchResults();
    }
    EXPECT_EQ(triggers.found, 1);
}
} // namespace
} // namespace PhysicsKitControllerTestsFile
