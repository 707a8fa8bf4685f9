// The bosses' timed steps run as their own coroutines in a world of
// scripts: the cobra's daze and the wait between its hits, the turtle's
// hide, the eagle's hurt flash and the cardinal's leaving, each with the
// lengths its fight is played with.
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/game/ConsoleLines.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace BossCoroutineTestsFile
{
VelkoEngine::GameObject* Wrapped(GameObject& object)
{
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object));
}

void Hit(GameObject& boss, const char* message, int32_t amount)
{
    WorldScripts::Send(Wrapped(boss), message, WorldScripts::Boxed<int32_t>(amount));
}

// A cobra on the ground that fights a deer 30 away (too far to lunge at),
// its bar made from a bare prefab.
struct CobraFight
{
    CobraFight()
    {
        static_cast<Transform*>(cobra.GetTransform())->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
        static_cast<Transform*>(deer.GetTransform())->SetPosition(Vector3f(30.0f, 1.0f, 0.0f));
        deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
        behaviour = ground.world.AddScript(cobra, "cobraBehavior");
        ScriptField<VelkoEngine::GameObject*>(behaviour, "healthBar") = Wrapped(barPrefab);
        ground.Run(0.02);
    }
    // The bar made for the fight is the world's to remove too.
    ~CobraFight()
    {
        VelkoEngine::Ref<VelkoEngine::GameObject> bar = VelkoEngine::GameObject::Find(WorldScripts::Text("CobraBar(Clone)"));
        if (bar)
            VelkoEngine::Object::DestroyImmediate(bar);
    }
    int32_t Health() { return ScriptField<int32_t>(behaviour, "health"); }

    GroundWorld ground;
    GameObject& cobra = ground.world.Make("Cobra");
    GameObject& deer = ground.world.Make("Deer");
    GameObject& barPrefab = ground.world.Make("CobraBar");
    TrellisBehaviour* behaviour = nullptr;
};

// Alert it takes no hit; a stalactite on its head dazes it for 4 s, in
// which a hit counts once per 0.2 s.
TEST(BossCoroutines, TheCobrasDazeAndTheWaitBetweenItsHits)
{
    CobraFight fight;
    WorldScripts::Send(Wrapped(fight.cobra), "newTarget", Wrapped(fight.deer));
    Hit(fight.cobra, "takeHealth", 5);
    EXPECT_EQ(fight.Health(), 40) << "alert, it takes no hit";
    WorldScripts::Send(Wrapped(fight.cobra), "stalactiteHit");
    fight.ground.Run(0.2);
    Hit(fight.cobra, "takeHealth", 5);
    Hit(fight.cobra, "takeHealth", 5);
    EXPECT_EQ(fight.Health(), 35) << "two hits at once count once";
    fight.ground.Run(0.15);
    Hit(fight.cobra, "takeHealth", 5);
    EXPECT_EQ(fight.Health(), 35) << "0.15 s after a hit";
    fight.ground.Run(0.1);
    Hit(fight.cobra, "takeHealth", 5);
    EXPECT_EQ(fight.Health(), 30) << "0.25 s after a hit";
    fight.ground.Run(3.2);
    Hit(fight.cobra, "takeHealth", 5);
    EXPECT_EQ(fight.Health(), 25) << "3.65 s into the daze";
    fight.ground.Run(0.45);
    Hit(fight.cobra, "takeHealth", 5);
    EXPECT_EQ(fight.Health(), 25) << "the daze is over after 4 s";
}

// Without its bar a hit is counted and stops there with a null-reference
// error: no hit counts after it.
TEST(BossCoroutines, TheCobrasHitWithoutItsBarStopsAfterTheDamage)
{
    CobraFight fight;
    WorldScripts::Send(Wrapped(fight.cobra), "stalactiteHit");
    fight.ground.Run(0.2);
    ConsoleLines errors("NullReferenceException");
    Hit(fight.cobra, "takeHealth", 5);
    EXPECT_EQ(errors.Seen(), 1);
    fight.ground.Run(0.5);
    EXPECT_EQ(fight.Health(), 35);
    Hit(fight.cobra, "takeHealth", 5);
    fight.ground.Run(0.02);
    EXPECT_EQ(fight.Health(), 35);
}

// Each counted hit sends the turtle's head into its shell for 1.7 s, in
// which hits do not count.
TEST(BossCoroutines, TheTurtleHidesForOnePointSevenSecondsAfterAHit)
{
    GroundWorld ground;
    ground.world.Make("Music");
    ground.world.Make("achievementManager");
    GameObject& turtle = ground.world.Make("Turtle");
    static_cast<Transform*>(turtle.GetTransform())->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    TrellisBehaviour* behaviour = ground.world.AddScript(turtle, "turtleBossBehavior");
    ground.Run(0.02);
    Hit(turtle, "takeHealth", 3);
    EXPECT_EQ(ScriptField<int32_t>(behaviour, "health"), 37);
    ground.Run(1.6);
    Hit(turtle, "takeHealth", 3);
    EXPECT_EQ(ScriptField<int32_t>(behaviour, "health"), 37) << "1.6 s into its hide";
    ground.Run(0.15);
    Hit(turtle, "takeHealth", 3);
    EXPECT_EQ(ScriptField<int32_t>(behaviour, "health"), 34) << "out of its shell after 1.7 s";
}

// Once its chicks are dead the eagle can be wounded, once per 0.25 s.
TEST(BossCoroutines, TheEagleIsWoundedOncePerAQuarterOfASecond)
{
    GroundWorld ground;
    GameObject& eagle = ground.world.Make("Eagle");
    static_cast<Transform*>(eagle.GetTransform())->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    TrellisBehaviour* behaviour = ground.world.AddScript(eagle, "eagleBehavior");
    ground.Run(0.02);
    Hit(eagle, "gotHit", 2);
    EXPECT_EQ(ScriptField<int32_t>(behaviour, "health"), 20) << "not while its chicks live";
    WorldScripts::Send(Wrapped(eagle), "babiesDied");
    Hit(eagle, "gotHit", 2);
    Hit(eagle, "gotHit", 2);
    ground.Run(0.02);
    EXPECT_EQ(ScriptField<int32_t>(behaviour, "health"), 18);
    ground.Run(0.2);
    Hit(eagle, "gotHit", 2);
    ground.Run(0.02);
    EXPECT_EQ(ScriptField<int32_t>(behaviour, "health"), 18) << "0.23 s after a hit";
    ground.Run(0.05);
    Hit(eagle, "gotHit", 2);
    ground.Run(0.02);
    EXPECT_EQ(ScriptField<int32_t>(behaviour, "health"), 16) << "0.32 s after a hit";
}
} // namespace BossCoroutineTestsFile
