// A thrown fire ball meeting a wolf inside one process, through the engine's
// message dispatch: the trigger message the physics sends when the wolf's
// collider comes into the flying ball burns the wolf for the ball's damage,
// and the ball bursts on it; while the ball is still charged at the deer it
// goes through.
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Simulation/Physics/CharacterController.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "tests/Support/ShellTestSupport.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace FireBallHitTestsFile
{
TEST(FireBallHit, AThrownBallBurnsTheWolfItMeetsForItsDamageAndBursts)
{
    ScriptWorld world;
    GameObject& wolf = world.Make("Wolf(Clone)");
    wolf.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Enemy")));
    AddComponentsByName(wolf, "BoxCollider", nullptr);
    TrellisBehaviour* health = world.AddScript(wolf, "enemyHealth");
    ASSERT_NE(health, nullptr);
    ScriptField<bool>(health, "canHurt") = true;
    ScriptField<int32_t>(health, "healthAmount") = 5;

    GameObject& ball = world.Make("fireball(Clone)");
    TrellisBehaviour* fire = world.AddScript(ball, "iceandfireball");
    ASSERT_NE(fire, nullptr);
    world.RunFrame(1.0 / 60.0);
    Collider& wolfBody = *wolf.QueryComponent<Collider>();

    EnterTrigger(ball, wolfBody);
    world.RunFrame(1.0 / 60.0);
    EXPECT_EQ(ScriptField<int32_t>(health, "healthAmount"), 5) << "a ball being charged passes through";

    // Thrown at once: speed 12, so it deals 2.
    ASSERT_TRUE(fire->CallMethodByName("setBlast"));
    const int32_t ballId = ball.GetInstanceID();
    EnterTrigger(ball, wolfBody);
    world.RunFrame(1.0 / 60.0);
    EXPECT_EQ(ScriptField<int32_t>(health, "healthAmount"), 3) << "burnt for 2";
    EXPECT_EQ(Object::IDToPointer(ballId), nullptr) << "the ball bursts on the wolf's body";
}
} // namespace FireBallHitTestsFile

namespace FireBallHitTestsFile
{
// A grown deer (scale 2.6, its pivot in the middle of its controller) on the
// ground, a wolf standing `distance` ahead with the
// game's controller and health, and a ball set where the powers put it and
// thrown at once.
struct ThrowAtAStandingWolf
{
    GroundWorld ground;
    ScriptWorld& world = ground.world;
    TrellisBehaviour* health = nullptr;
    TrellisBehaviour* ball = nullptr;
    int32_t ballId = 0;

    ThrowAtAStandingWolf(float distance, bool ice)
    {
        GameObject& deer = world.Make("Player");
        deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
        Transform& deerTransform = *static_cast<Transform*>(deer.GetTransform());
        deerTransform.SetLocalScale(Vector3f(2.6f, 2.6f, 1.0f));
        deerTransform.SetPosition(Vector3f(0.0f, 2.7f, 0.5f));
        AddComponentsByName(deer, "CharacterController", nullptr);
        deer.QueryComponent<CharacterController>()->SetRadius(0.5f);

        GameObject& wolf = ground.Walker("Wolf(Clone)", Vector3f(distance, 0.7f, 0.5f), 0.5f, 1.2f);
        wolf.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Enemy")));
        health = world.AddScript(wolf, "enemyHealth");
        ScriptField<bool>(health, "canHurt") = true;
        ScriptField<int32_t>(health, "healthAmount") = 5;
        // The bite, which says when a freeze reaches it.
        world.AddScript(wolf, "attackScript");

        GameObject& thrown = world.Make(ice ? "iceball(Clone)" : "fireball(Clone)");
        Transform& ballTransform = *static_cast<Transform*>(thrown.GetTransform());
        ballTransform.SetParent(&deerTransform);
        ballTransform.SetPosition(deerTransform.GetPosition() + Vector3f(0.18f, 0.58f, 0.3f));
        AddComponentsByName(thrown, "CharacterController", nullptr);
        CharacterController& body = *thrown.QueryComponent<CharacterController>();
        body.SetRadius(0.4f);
        body.SetHeight(0.8f);
        body.SetStepOffset(0.1f);
        AddComponentsByName(thrown, "SphereCollider", nullptr);
        thrown.QueryComponent<SphereCollider>()->SetIsTrigger(true);
        thrown.QueryComponent<SphereCollider>()->SetRadius(0.5f);
        AddComponentsByName(thrown, "Rigidbody", nullptr);
        thrown.QueryComponent<Rigidbody>()->SetIsKinematic(true);
        ball = world.AddScript(thrown, "iceandfireball");
        ScriptField<bool>(ball, "isIce") = ice;
        ballId = thrown.GetInstanceID();
        world.RunFrame(1.0 / 60.0);
        EXPECT_TRUE(ball->CallMethodByName("setBlast"));
    }

    // Frames until the ball is gone (at most two seconds).
    void Fly()
    {
        for (int frame = 0; frame < 120 && Object::IDToPointer(ballId) != nullptr; ++frame)
            ground.Run(1.0 / 60.0);
        EXPECT_EQ(Object::IDToPointer(ballId), nullptr) << "the ball never burst";
    }

    int32_t Health() { return ScriptField<int32_t>(health, "healthAmount"); }
};

bool Logged(const ReportRecorder& reports, const std::string& line)
{
    for (const std::string& message : reports.GetMessages())
        if (message == line)
            return true;
    return false;
}

// The ball flies the arc its rules give (18 a second ahead, 3 up, falling at
// 50): from a grown deer's chest it comes down to a wolf's back 5.7 to 7.2
// ahead and passes over a nearer one. Where it comes down on the wolf, its
// own controller lands on the wolf's; the wolf is burnt for the thrown
// ball's 2 and the ball bursts on it, in that frame.
TEST(FireBallHit, AThrownBallBurnsAStandingWolfItComesDownOn)
{
    const struct
    {
        float distance;
        int32_t health;
        const char* burst;
    } cases[] = {
        {3.0f, 5, "fire hit ground"},
        {6.0f, 3, "fire hit Wolf(Clone)"},
        {7.0f, 3, "fire hit Wolf(Clone)"},
    };
    for (const auto& row : cases)
    {
        ThrowAtAStandingWolf scene(row.distance, false);
        // After the world: the script runtime's first start sets its own hook.
        ReportRecorder reports;
        scene.Fly();
        EXPECT_EQ(scene.Health(), row.health) << "a wolf " << row.distance << " ahead";
        EXPECT_TRUE(Logged(reports, row.burst)) << "a wolf " << row.distance << " ahead";
    }
}

// The ice ball's freeze reaches the animal's scripts, whose freeze takes
// its seconds as a float; it does no damage.
TEST(FireBallHit, AnIceBallFreezesTheWolfItComesDownOn)
{
    ThrowAtAStandingWolf scene(6.0f, true);
    ReportRecorder reports;
    scene.Fly();
    EXPECT_TRUE(Logged(reports, "bite received frozen update"));
    EXPECT_TRUE(Logged(reports, "fire hit Wolf(Clone)"));
    EXPECT_EQ(scene.Health(), 5);
    for (const std::string& message : reports.GetMessages())
        EXPECT_EQ(message.find("gotFrozen"), std::string::npos) << message;
}
} // namespace FireBallHitTestsFile
