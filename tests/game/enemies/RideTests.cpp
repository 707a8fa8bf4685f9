// The riding tortoise and the eagle's chick inside one process, on the
// ground of a physics world, over frames on a clock the test moves: the
// tortoise carries the deer that stands on its saddle the way the deer
// faces, and lets it go when it steps off; a chick chases the deer it was
// given, lunges at it and hops at it from below.
#include <gtest/gtest.h>

#include "Core/Math/Random.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace RideTestsFile
{
VelkoEngine::GameObject* Wrapped(GameObject& object)
{
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object));
}

Transform& TransformOf(GameObject& object)
{
    return *static_cast<Transform*>(object.GetTransform());
}

// The content's riding tortoise, quicker (a ride is 1.5 times its run speed,
// 9 a second, where its own walks are 4 at the most).
TEST(TortoiseRide, TheDeerOnTheSaddleRidesTheWayItFacesUntilItStepsOff)
{
    // The tortoise's own walk turns at random: seeded, every run rides alike.
    const RandomState unseeded = GetScriptingRandomState();
    RandomSeed(GetScriptingRandomState(), 1);
    struct Restore
    {
        RandomState state;
        ~Restore() { GetScriptingRandomState() = state; }
    } restore{unseeded};
    GroundWorld ground;
    ScriptWorld& world = ground.world;
    GameObject& tortoise = ground.Walker("Tortoise", Vector3f(0.0f, 0.7f, 0.0f), 0.6f, 1.2f);
    tortoise.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Friendly")));
    TrellisBehaviour* walk = world.AddScript(tortoise, "groundEnemyBehavior");
    ASSERT_NE(walk, nullptr);
    ScriptField<float>(walk, "runSpeed") = 6.0f;
    ScriptField<float>(walk, "walkSpeed") = 1.5f;
    ScriptField<bool>(walk, "canAggro") = false;
    ScriptField<bool>(walk, "canJump") = false;
    ScriptField<bool>(walk, "isFriendly") = true;
    ScriptField<bool>(walk, "isTortoise") = true;
    GameObject& saddle = world.Make("Saddle");
    TransformOf(saddle).SetParent(&TransformOf(tortoise));
    TrellisBehaviour* platform = world.AddScript(tortoise, "turtlePlatform");
    ScriptField<VelkoEngine::GameObject*>(platform, "platform") = Wrapped(saddle);
    GameObject& deer = world.Make("Player");
    deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
    AddComponentsByName(deer, "BoxCollider", nullptr);
    Collider& deerBody = *deer.QueryComponent<Collider>();
    deerBody.SetIsTrigger(true);
    ground.Run(0.1);
    EXPECT_EQ(TransformOf(saddle).GetParent(), nullptr) << "the saddle is a free object";

    auto x = [](GameObject& object) { return TransformOf(object).GetPosition().x; };
    // Beside the tortoise, not on its saddle: no ride.
    EnterTrigger(tortoise, deerBody);
    float from = x(tortoise);
    ground.Run(2.0);
    EXPECT_LT(std::fabs(x(tortoise) - from), 8.5f);

    // On the saddle (the saddle's platform makes the deer its child) and
    // facing right: the tortoise walks right with it.
    TransformOf(deer).SetParent(&TransformOf(saddle));
    TransformOf(deer).SetLocalPosition(Vector3f(0.0f, 1.6f, 0.0f));
    EnterTrigger(tortoise, deerBody);
    from = x(tortoise);
    ground.Run(3.0);
    EXPECT_GT(x(tortoise) - from, 16.0f) << "ridden right";
    EXPECT_NEAR(x(deer), x(tortoise), 0.01f) << "the deer rides on its back";
    EXPECT_NEAR(x(saddle), x(tortoise), 0.01f);

    // The deer turns: so does the tortoise.
    TransformOf(deer).SetLocalScale(Vector3f(-1.0f, 1.0f, 1.0f));
    from = x(tortoise);
    ground.Run(3.0);
    EXPECT_LT(x(tortoise) - from, -12.0f) << "ridden left";

    // Off the saddle, back into the trigger: the ride is over; the tortoise
    // goes on its own way and the deer stays where it stepped off.
    TransformOf(deer).SetParent(nullptr);
    EnterTrigger(tortoise, deerBody);
    const float left = x(deer);
    ground.Run(2.0);
    EXPECT_FLOAT_EQ(x(deer), left);
    EXPECT_GT(std::fabs(x(tortoise) - left), 1.0f);
}

// A chick (speed 3) given the deer 10 to its right: it walks at it, lunges
// (four times its speed, slowing to a stop in a third of a second) once it
// is within 2, and keeps at it; a second target changes nothing; with the
// deer right above it, it hops.
TEST(EagleChick, ChasesItsDeerLungesWithinTwoAndHopsAtItFromBelow)
{
    GroundWorld ground;
    ScriptWorld& world = ground.world;
    GameObject& chick = ground.Walker("babyEagle", Vector3f(0.0f, 0.6f, 0.0f), 0.3f, 1.0f);
    TrellisBehaviour* behaviour = world.AddScript(chick, "babyEagleBehavior");
    ASSERT_NE(behaviour, nullptr);
    ScriptField<float>(behaviour, "speed") = 3.0f;
    // The bite that hears "startAggro".
    GameObject& bite = world.Make("bite");
    TransformOf(bite).SetParent(&TransformOf(chick));
    ScriptField<bool>(world.AddScript(bite, "attackScript"), "checkTerrain") = false;
    GameObject& deer = world.Make("Player");
    TransformOf(deer).SetPosition(Vector3f(10.0f, 1.0f, 0.0f));
    GameObject& other = world.Make("Other");
    TransformOf(other).SetPosition(Vector3f(-20.0f, 1.0f, 0.0f));
    ground.Run(0.5);
    auto at = [&]() { return TransformOf(chick).GetPosition(); };
    const float ground0 = at().y;
    EXPECT_NEAR(at().x, 0.0f, 0.01f) << "without a target it stays";

    WorldScripts::Send(Wrapped(chick), "newTarget", Wrapped(deer));
    WorldScripts::Send(Wrapped(chick), "newTarget", Wrapped(other));
    ground.Run(1.0);
    EXPECT_GT(at().x, 2.0f) << "at 3 a second, after a third of a second's start";
    EXPECT_LT(at().x, 3.1f);
    double waited = 0.0;
    while (10.0f - at().x > 2.0f && waited < 3.0)
    {
        ground.Run(1.0 / 60.0);
        waited += 1.0 / 60.0;
    }
    const float lungeFrom = at().x;
    EXPECT_NEAR(lungeFrom, 8.0f, 0.1f) << "it walks up to 2 from the deer";
    ground.Run(0.4);
    EXPECT_GT(at().x - lungeFrom, 1.5f) << "the lunge: about 2 in a third of a second";
    ground.Run(3.0);
    EXPECT_LT(std::fabs(10.0f - at().x), 2.5f) << "it stays at the deer";

    // The deer right above it: a hop at 8, about 0.6 high.
    TransformOf(deer).SetPosition(Vector3f(at().x, ground0 + 4.0f, 0.0f));
    float highest = at().y;
    for (int frame = 0; frame < 30; ++frame)
    {
        ground.Run(1.0 / 60.0);
        highest = std::max(highest, at().y);
    }
    EXPECT_GT(highest - ground0, 0.4f);
    EXPECT_LT(highest - ground0, 0.8f);
}
} // namespace RideTestsFile
