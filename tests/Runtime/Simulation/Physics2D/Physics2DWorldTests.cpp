#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Simulation/Physics2D/Physics2DModule.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "tests/Runtime/Simulation/Physics2D/Physics2DTestSupport.h"

namespace Physics2DWorldTestsFile
{
class Physics2DWorldTests : public Physics2DWorldTest
{
};

Transform& TransformOf(GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.GetTransform());
}

// A box dropped on the ground comes to rest on it and falls asleep; the
// transform follows the body.
TEST_F(Physics2DWorldTests, AFallingBoxRestsOnTheGroundAndSleeps)
{
    Ground(Vector2f(0, 0), Vector2f(20, 1));
    GameObject& crate = Crate("crate", Vector2f(0, 5));
    Rigidbody2D& body = *crate.QueryComponent<Rigidbody2D>();
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_EQ(body.GetBody()->GetFixtureList()->GetUserData().pointer,
              reinterpret_cast<uintptr_t>(crate.QueryComponent<BoxCollider2D>()));

    Step(30);
    EXPECT_LT(TransformOf(crate).GetPosition().y, 4.0f);
    EXPECT_FALSE(body.IsSleeping());
    Step(270);
    const Vector3f resting = TransformOf(crate).GetPosition();
    EXPECT_NEAR(1.0f, resting.y, 0.03f);
    EXPECT_NEAR(0.0f, resting.x, 1e-3f);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_FLOAT_EQ(resting.y, body.GetBody()->GetPosition().y);
}

// The step that puts a body to sleep still moves it: the transform holds the
// body's pose after every step, the one it fell asleep in too.
TEST_F(Physics2DWorldTests, TheTransformHoldsThePoseOfTheStepABodyFellAsleepIn)
{
    Ground(Vector2f(0, 0), Vector2f(20, 1));
    GameObject& crate = Crate("crate", Vector2f(0.3f, 0.8f));
    Rigidbody2D& body = *crate.QueryComponent<Rigidbody2D>();
    body.GetBody()->SetAngularVelocity(0.4f);
    int steps = 0;
    for (; steps < 600 && !body.IsSleeping(); ++steps)
        Step(1);
    ASSERT_TRUE(body.IsSleeping());
    const Vector3f p = TransformOf(crate).GetPosition();
    EXPECT_EQ(p.x, body.GetBody()->GetPosition().x) << "asleep after " << steps << " steps";
    EXPECT_EQ(p.y, body.GetBody()->GetPosition().y);
    const Quaternionf q = TransformOf(crate).GetRotation();
    EXPECT_NEAR(body.GetBody()->GetAngle(), 2.0f * std::atan2(q.z, q.w), 1e-6f);
}

// The body keeps the transform's tilt about x and takes only the twist
// about z from the simulation; z stays.
TEST_F(Physics2DWorldTests, TheWriteBackKeepsTiltAndDepth)
{
    m_Settings->m_Gravity = Vector2f(0, 0);
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    GameObject& crate = Crate("crate", Vector2f(0, 0));
    Transform& transform = TransformOf(crate);
    transform.SetPosition(Vector3f(0, 0, 7));
    transform.SetRotation(EulerToQuaternion(Vector3f(0.5f, 0, 0)));
    Rigidbody2D& body = *crate.QueryComponent<Rigidbody2D>();
    body.GetBody()->SetAngularVelocity(1.0f);
    Step(1, 0.5f);
    const Quaternionf q = transform.GetRotation();
    EXPECT_NEAR(body.GetBody()->GetAngle(), 2.0f * std::atan2(q.z, q.w), 1e-4f);
    EXPECT_FLOAT_EQ(7.0f, transform.GetPosition().z);
    // The tilt survives: the local y axis still leans out of the xy plane.
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    EXPECT_NEAR(std::sin(0.5f), std::fabs(m.Get(2, 1)), 1e-3f);
}

// Moving the transform moves the body; the step only writes poses back.
TEST_F(Physics2DWorldTests, AMovedTransformCarriesItsBodyAndItsColliders)
{
    m_Settings->m_Gravity = Vector2f(0, 0);
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    GameObject& crate = Crate("crate", Vector2f(0, 0));
    Rigidbody2D& body = *crate.QueryComponent<Rigidbody2D>();
    b2Fixture* fixture = body.GetBody()->GetFixtureList();
    TransformOf(crate).SetPosition(Vector3f(3, 4, 0));
    EXPECT_FLOAT_EQ(3.0f, body.GetBody()->GetPosition().x);
    EXPECT_FLOAT_EQ(4.0f, body.GetBody()->GetPosition().y);
    // The collider sits on its own body: moving it needs no new fixture.
    EXPECT_EQ(fixture, body.GetBody()->GetFixtureList());

    // A collider without a body is rebuilt on the ground body when moved.
    GameObject& wall = Make("wall", Vector2f(10, 0), "BoxCollider2D");
    b2Fixture* wallFixture = wall.QueryComponent<BoxCollider2D>()->GetShapes().at(0);
    EXPECT_EQ(GetGroundBody2D(), wallFixture->GetBody());
    TransformOf(wall).SetPosition(Vector3f(12, 0, 0));
    ASSERT_EQ(1u, wall.QueryComponent<BoxCollider2D>()->GetShapes().size());
    EXPECT_TRUE(wall.QueryComponent<BoxCollider2D>()->OverlapPoint(Vector2f(12.4f, 0)));
    EXPECT_FALSE(wall.QueryComponent<BoxCollider2D>()->OverlapPoint(Vector2f(10, 0)));
}

// Bodies are written parents first: 64 depth buckets, the deepest in the last.
TEST_F(Physics2DWorldTests, BodiesAreFiledByDepthWithTheDeepestInTheLastBucket)
{
    GameObject& root = Make("root", Vector2f(0, 0), nullptr);
    Transform* parent = &TransformOf(root);
    for (int i = 0; i < 70; ++i)
    {
        GameObject& link = Make("link", Vector2f(0, 0), nullptr);
        TransformOf(link).SetParent(parent);
        parent = &TransformOf(link);
    }
    GameObject& deep = Make("deep", Vector2f(0, 0), "Rigidbody2D");
    TransformOf(deep).SetParent(parent);
    Rigidbody2D& body = *deep.QueryComponent<Rigidbody2D>();
    EXPECT_EQ(63, body.m_Bucket);
    const std::vector<Rigidbody2D*>& last = Manager().GetDepthBucket(63);
    EXPECT_NE(std::find(last.begin(), last.end(), &body), last.end());
}

// Interpolation weights: half a step is the midpoint; before the step the
// previous pose; past it the current one.
TEST_F(Physics2DWorldTests, InterpolationMovesBetweenThePreviousAndTheCurrentPose)
{
    m_Settings->m_Gravity = Vector2f(0, 0);
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    GameObject& crate = Crate("crate", Vector2f(0, 0));
    Rigidbody2D& body = *crate.QueryComponent<Rigidbody2D>();
    body.SetInterpolation(1);
    body.SetVelocity(Vector2f(2, 0));
    Step(2, 0.5f);
    ASSERT_EQ(1u, Manager().GetInterpolationList().size());
    EXPECT_TRUE(body.m_PreviousPoseValid);
    EXPECT_FLOAT_EQ(1.0f, body.m_PreviousPose.position.x);
    EXPECT_FLOAT_EQ(2.0f, body.m_CurrentPose.position.x);
}

// A body whose stepped pose is not finite is put at the origin at rest.
TEST_F(Physics2DWorldTests, ANonFiniteBodyIsPutBackAtTheOrigin)
{
    m_Settings->m_Gravity = Vector2f(0, 0);
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    GameObject& crate = Crate("crate", Vector2f(2, 2));
    TransformOf(crate).SetPosition(Vector3f(2, 2, 5));
    Rigidbody2D& body = *crate.QueryComponent<Rigidbody2D>();
    body.GetBody()->SetTransform(b2Vec2(std::numeric_limits<float>::quiet_NaN(), 0), 0);
    Step(1);
    const Vector3f p = TransformOf(crate).GetPosition();
    EXPECT_FLOAT_EQ(0.0f, p.x);
    EXPECT_FLOAT_EQ(0.0f, p.y);
    EXPECT_FLOAT_EQ(5.0f, p.z);
    EXPECT_FLOAT_EQ(0.0f, body.GetVelocity().x);
}

// The mass is the component's; triggers do not move the centre; a body
// without shapes with area turns with inertia 1.
TEST_F(Physics2DWorldTests, TheMassRuleTakesTheComponentsMassAndLeavesTriggersOut)
{
    GameObject& crate = Crate("crate", Vector2f(0, 0));
    Rigidbody2D& body = *crate.QueryComponent<Rigidbody2D>();
    body.SetMass(4.0f);
    EXPECT_FLOAT_EQ(4.0f, body.GetBody()->GetMass());
    // A unit box of shape mass 1 has inertia 1/6 about its centre: scaled to mass 4.
    EXPECT_NEAR(4.0f / 6.0f, body.GetBody()->GetInertia(), 1e-3f);

    GameObject& ghost = Make("ghost", Vector2f(5, 0), "Rigidbody2D", "CircleCollider2D");
    ghost.QueryComponent<CircleCollider2D>()->SetIsTrigger(true);
    Rigidbody2D& ghostBody = *ghost.QueryComponent<Rigidbody2D>();
    EXPECT_FLOAT_EQ(1.0f, ghostBody.GetBody()->GetMass());
    EXPECT_FLOAT_EQ(1.0f, ghostBody.GetBody()->GetInertia());

    GameObject& bare = Make("bare", Vector2f(-5, 0), "Rigidbody2D");
    EXPECT_FLOAT_EQ(1.0f, bare.QueryComponent<Rigidbody2D>()->GetBody()->GetInertia());
}

// Removing a rigid body moves its colliders to the ground body; deactivating
// its object takes their fixtures away.
TEST_F(Physics2DWorldTests, CollidersFollowTheirRigidbodyAwayAndBack)
{
    GameObject& crate = Crate("crate", Vector2f(0, 0));
    BoxCollider2D& box = *crate.QueryComponent<BoxCollider2D>();
    crate.Deactivate(kNormalDeactivate);
    EXPECT_TRUE(box.GetShapes().empty());
    crate.Activate();
    ASSERT_EQ(1u, box.GetShapes().size());
    EXPECT_EQ(crate.QueryComponent<Rigidbody2D>(), box.GetAttachedRigidbody());
    DestroyObjectWithChecks(crate.QueryComponent<Rigidbody2D>(), true);
    ASSERT_EQ(1u, box.GetShapes().size());
    EXPECT_EQ(nullptr, box.GetAttachedRigidbody());
    EXPECT_EQ(GetGroundBody2D(), box.GetBody());
}

// Freezing x keeps the body on its vertical line; gravity still pulls it down.
TEST_F(Physics2DWorldTests, FreezePositionXHoldsTheBodyOnItsLine)
{
    GameObject& crate = Crate("crate", Vector2f(2, 0));
    Rigidbody2D& body = *crate.QueryComponent<Rigidbody2D>();
    body.SetConstraints(Rigidbody2D::kFreezePositionX);
    body.AddForce(Vector2f(500, 0), 0);
    Step(30);
    EXPECT_NEAR(2.0f, TransformOf(crate).GetPosition().x, 0.01f);
    EXPECT_LT(TransformOf(crate).GetPosition().y, -0.5f);
}

// The settings clamp what they load; a short stored layer matrix is filled
// so that the missing layers collide.
TEST_F(Physics2DWorldTests, SettingsClampTheirValuesAndFillAShortLayerMatrix)
{
    m_Settings->m_VelocityIterations = 0;
    m_Settings->m_PositionIterations = -3;
    m_Settings->m_MinPenetrationForPenalty = 5.0f;
    m_Settings->m_TimeToSleep = 0.0f;
    m_Settings->m_LayerCollisionMatrix.assign(3, 0u);
    m_Settings->CheckConsistency();
    EXPECT_EQ(1, m_Settings->m_VelocityIterations);
    EXPECT_EQ(1, m_Settings->m_PositionIterations);
    EXPECT_FLOAT_EQ(1.0f, m_Settings->m_MinPenetrationForPenalty);
    EXPECT_FLOAT_EQ(0.0001f, m_Settings->m_TimeToSleep);
    ASSERT_EQ(32u, m_Settings->m_LayerCollisionMatrix.size());
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(2, 5));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(31, 5));
    {
        Physics2DReportCapture capture;
        EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(40, 1));
        EXPECT_EQ(1, Physics2DReportCapture::Count("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));
    }
    // Even a matrix shortened after loading is never read past its end.
    m_Settings->m_LayerCollisionMatrix.resize(2);
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(20, 1));
}

// The skin radius of shapes made after a settings change follows it.
TEST_F(Physics2DWorldTests, TheSkinRadiusFollowsTheSettingForNewShapes)
{
    GameObject& before = Make("before", Vector2f(0, 0), "BoxCollider2D");
    m_Settings->m_MinPenetrationForPenalty = 0.05f;
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    GameObject& after = Make("after", Vector2f(5, 0), "BoxCollider2D");
    EXPECT_FLOAT_EQ(0.01f, before.QueryComponent<BoxCollider2D>()->GetShapes()[0]->GetShape()->m_radius);
    EXPECT_FLOAT_EQ(0.05f, after.QueryComponent<BoxCollider2D>()->GetShapes()[0]->GetShape()->m_radius);
}

// A non-zero gravity wakes sleeping bodies; zero leaves them asleep. An
// empty world is made anew after an unload, with the settings' gravity.
TEST_F(Physics2DWorldTests, GravityWakesSleepersAndReachesARecreatedWorld)
{
    GameObject& crate = Crate("crate", Vector2f(0, 0));
    b2Body* body = crate.QueryComponent<Rigidbody2D>()->GetBody();
    body->SetAwake(false);
    m_Settings->m_Gravity = Vector2f(0, 0);
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    EXPECT_FALSE(body->IsAwake());
    m_Settings->m_Gravity = Vector2f(0, -3);
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    EXPECT_TRUE(body->IsAwake());

    b2World* used = GetWorld2D();
    GetGlobalCallbackLists().unloadUnusedAssets.Invoke();
    EXPECT_EQ(used, GetWorld2D());
    DestroyObjectWithChecks(&crate, true);
    m_Objects.clear();
    GetGlobalCallbackLists().unloadUnusedAssets.Invoke();
    EXPECT_FLOAT_EQ(-3.0f, GetWorld2D()->GetGravity().y);
}

// The player loop's steps: one fixed step of the time manager's length, and
// nothing without a time manager.
TEST_F(Physics2DWorldTests, TheLoopsFixedStepTakesTheFixedTimeStep)
{
    GameObject& crate = Crate("crate", Vector2f(0, 5));
    Rigidbody2D& body = *crate.QueryComponent<Rigidbody2D>();
    Object* savedTime = GetManagerFromContext(ManagerContext::kTimeManager);
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    Physics2DFixedUpdate();
    EXPECT_FLOAT_EQ(0.0f, body.GetBody()->GetLinearVelocity().y);

    TimeManager time(kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(ManagerContext::kTimeManager, &time);
    Physics2DFixedUpdate();
    Physics2DInterpolate();
    SetManagerPtrInContext(ManagerContext::kTimeManager, savedTime);
    EXPECT_NEAR(-9.81f * time.GetFixedDeltaTime(), body.GetBody()->GetLinearVelocity().y, 1e-4f);
    EXPECT_LT(TransformOf(crate).GetPosition().y, 5.0f);
}
} // namespace Physics2DWorldTestsFile

namespace Physics2DWorldTestsFile
{
// Limits tighter than the library's own cap a step's motion as its solver
// would; the default ones leave fast bodies to the library.
TEST_F(Physics2DWorldTests, TightTuningLimitsCapEachStepsMotion)
{
    const Physics2DTuning saved = GetPhysics2DTuning();
    m_Settings->m_MaxTranslationSpeed = 0.05f;
    m_Settings->m_MaxRotationSpeed = 1.0f;
    m_Settings->ApplyTuning();
    GameObject& crate = Crate("crate", Vector2f(0, 0));
    Rigidbody2D& body = *crate.QueryComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    body.SetVelocity(Vector2f(60.0f, 0.0f));
    body.GetBody()->SetAngularVelocity(60.0f);
    Step(1);
    EXPECT_NEAR(body.GetBody()->GetPosition().x, 0.05f, 1e-4f);
    EXPECT_NEAR(body.GetBody()->GetAngle(), 1.0f * 3.1415927f / 180.0f, 1e-4f);

    GetPhysics2DTuning() = saved;
    body.SetVelocity(Vector2f(60.0f, 0.0f));
    body.GetBody()->SetAngularVelocity(0.0f);
    float before = body.GetBody()->GetPosition().x;
    Step(1);
    EXPECT_NEAR(body.GetBody()->GetPosition().x - before, 1.0f, 1e-3f);
}
} // namespace Physics2DWorldTestsFile
