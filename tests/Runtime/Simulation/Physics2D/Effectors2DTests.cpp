/*
 * Checks the velocities and resting places that 2D effectors and constant forces give to bodies.
 * The Effector helper builds a collider and an effector on one object, a crate is placed in reach,
 * the world is stepped, and the body's state is compared with a value worked out by hand. Gravity
 * is zero unless a test turns it on, so a velocity can be traced to the effector alone. In the
 * table test the effector is built before the crate, and both are removed before the next case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <box2d/b2_body.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Simulation/Physics2D/ConstantForce2D.h"
#include "Runtime/Simulation/Physics2D/Effector2D.h"
#include "tests/Runtime/Simulation/Physics2D/Physics2DTestSupport.h"

namespace Effectors2DTestsFile
{
// Effector is public because the build functions call it through a plain Effectors2DTests
// reference. A protected member could not be reached that way from the derived class that TEST_F
// makes.
class Effectors2DTests : public Physics2DWorldTest
{
protected:
    void SetUp() override
    {
        Physics2DWorldTest::SetUp();
        m_Settings->m_Gravity = Vector2f(0, 0);
        m_Settings->AwakeAfterLoad(kAwakeDefault);
    }

public:
    // A collider used by an effector of the given class on one object.
    template <class T> T& Effector(const char* collider, const char* effector, const Vector2f& position, bool trigger)
    {
        // The effector string has to name the same class as T: the component is added by name but
        // fetched by type, and the result is dereferenced at once.
        GameObject& gameObject = Make("effector", position, collider, effector);
        Collider2D& shape = *gameObject.QueryComponent<Collider2D>();
        shape.SetIsTrigger(trigger);
        shape.SetUsedByEffector(true);
        return *gameObject.QueryComponent<T>();
    }
};

// One scene: build makes the effector, start places the crate, and check reads the crate's body
// after the steps.
struct PushCase
{
    const char* name;
    std::function<void(Effectors2DTests&)> build;
    Vector2f start;
    std::function<void(Rigidbody2D&)> check;
};

// Each effector's force on a body of mass 1 over a few steps of 0.1 s.
TEST_F(Effectors2DTests, EachEffectorPushesTheBodiesItTouches)
{
    const PushCase cases[] = {
        {"an area effector pushes along its angle",
         [](Effectors2DTests& t) { t.Effector<AreaEffector2D>("BoxCollider2D", "AreaEffector2D", {0, 0}, true).m_ForceAngle = 90; },
         {0, 0},
         // Contacts begin inside the first step: forces act from the second.
         [](Rigidbody2D& body) {
             EXPECT_NEAR(0.0f, body.GetVelocity().x, 1e-4f);
             // A force of 10 on mass 1 for four steps of 0.1 s gives 4 units a second. Counting
             // all five steps would give 5 and fail.
             EXPECT_NEAR(10.0f * 0.1f * 4, body.GetVelocity().y, 1e-3f);
         }},
        {"an area effector turned with its object pushes along the turned angle",
         [](Effectors2DTests& t) {
             AreaEffector2D& area = t.Effector<AreaEffector2D>("BoxCollider2D", "AreaEffector2D", {0, 0}, true);
             area.m_ForceAngle = 90;
             // This quaternion is a quarter turn about z. Added to the force angle of 90 it points
             // the push at 180 degrees, along -x.
             static_cast<Transform*>(area.GetGameObject().GetTransform())->SetRotation(Quaternionf(0, 0, 0.70710677f, 0.70710677f));
         },
         {0, 0}, [](Rigidbody2D& body) { EXPECT_NEAR(-4.0f, body.GetVelocity().x, 1e-3f); }},
        {"a point effector pulls towards its body",
         [](Effectors2DTests& t) {
             PointEffector2D& point = t.Effector<PointEffector2D>("CircleCollider2D", "PointEffector2D", {0, 0}, true);
             // The radius of 5 keeps the crate, which starts 2 units away, inside the circle for
             // all the steps.
             point.GetGameObject().QueryComponent<CircleCollider2D>()->SetRadius(5);
         },
         {2, 0}, [](Rigidbody2D& body) { EXPECT_NEAR(-4.0f, body.GetVelocity().x, 1e-3f); }},
        {"a point effector weakens with the square of the distance",
         [](Effectors2DTests& t) {
             PointEffector2D& point = t.Effector<PointEffector2D>("CircleCollider2D", "PointEffector2D", {0, 0}, true);
             point.GetGameObject().QueryComponent<CircleCollider2D>()->SetRadius(5);
             // A positive magnitude pushes away, so a body at x = -2 gains speed towards -x. The
             // four pushes are about 2.5, 2.44, 2.32 and 2.17, which over 0.1 s each add up to
             // 0.94.
             point.m_ForceMagnitude = 10;
             point.m_ForceMode = 2;
         },
         // 10 / 2^2 for 0.4 s at first, weakening as the body moves away.
         {-2, 0}, [](Rigidbody2D& body) { EXPECT_NEAR(-0.95f, body.GetVelocity().x, 0.05f); }},
        {"a surface effector drives along its top at its speed",
         [](Effectors2DTests& t) {
             // The box is 1 high and centred at y = -1, so its top is at -0.5. The crate's
             // underside starts 0.01 above it, and there is no gravity to press it down.
             SurfaceEffector2D& surface = t.Effector<SurfaceEffector2D>("BoxCollider2D", "SurfaceEffector2D", {0, -1}, false);
             surface.GetGameObject().QueryComponent<BoxCollider2D>()->SetSize(Vector2f(20, 1));
             surface.m_Speed = 2;
             surface.m_ForceScale = 1;
         },
         {0, 0.01f}, [](Rigidbody2D& body) { EXPECT_NEAR(2.0f, body.GetVelocity().x, 0.05f); }},
    };
    for (const PushCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.build(*this);
        GameObject& crate = Crate("crate", c.start);
        Step(5, 0.1f);
        c.check(*crate.QueryComponent<Rigidbody2D>());
        // The build functions hand back no object, so m_Objects is the one way to reach the
        // effector. The list is cleared after the loop, not while it is being walked.
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        m_Objects.clear();
    }
}

// A one-way platform lets a body through from below and holds it from above.
TEST_F(Effectors2DTests, AOneWayPlatformLetsBodiesUpAndHoldsThemOnTop)
{
    m_Settings->m_Gravity = Vector2f(0, -10);
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    Effector<PlatformEffector2D>("BoxCollider2D", "PlatformEffector2D", {0, 0}, false)
        .GetGameObject()
        .QueryComponent<BoxCollider2D>()
        ->SetSize(Vector2f(6, 0.5f));
    GameObject& jumper = Crate("jumper", Vector2f(0, -1.5f));
    // At 9 units a second against gravity of 10 an unhindered body rises about 81 / 20 = 4 units,
    // from -1.5 to roughly 2.5. That is well above the platform, so it can come down on top.
    jumper.QueryComponent<Rigidbody2D>()->SetVelocity(Vector2f(0, 9));
    Step(240);
    const float y = jumper.QueryComponent<Rigidbody2D>()->GetBody()->GetPosition().y;
    // The platform's top is at 0.25 and the crate's half height is 0.5, so it rests at 0.75. A
    // body stopped from below would stay under the platform instead.
    EXPECT_NEAR(0.25f + 0.5f, y, 0.05f);
}

// A constant force pushes only the body on its own object, turned by the
// body for the relative part; torque in degrees.
TEST_F(Effectors2DTests, AConstantForcePushesItsOwnBody)
{
    GameObject& crate = Crate("crate", Vector2f(0, 0));
    AddComponentsByName(crate, "ConstantForce2D", nullptr);
    ConstantForce2D& force = *crate.QueryComponent<ConstantForce2D>();
    force.m_RelativeForce = Vector2f(1, 0);
    force.m_Torque = 90;
    Rigidbody2D& body = *crate.QueryComponent<Rigidbody2D>();
    // With the body turned a quarter turn, its own x axis points along world y, so the relative
    // force (1, 0) must show up in y and leave x at zero.
    body.GetBody()->SetTransform(b2Vec2(0, 0), 1.5707964f);
    // Called by hand once before the step, because Box2D gathers forces until the next step uses
    // them. One unit of force on mass 1 for 0.5 s gives the expected 0.5; applying it twice would
    // give 1.
    force.FixedUpdate();
    Step(1, 0.5f);
    EXPECT_NEAR(0.0f, body.GetVelocity().x, 1e-4f);
    EXPECT_NEAR(0.5f, body.GetVelocity().y, 1e-4f);
    EXPECT_GT(body.GetBody()->GetAngularVelocity(), 0.0f);
}
} // namespace Effectors2DTestsFile
