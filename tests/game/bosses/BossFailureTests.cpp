// What the bosses and the walking animals do with a part missing from
// their set-up: the handler stops with a null-reference error where its
// step needs the part, and what came before it stays done.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/game/ConsoleLines.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace BossFailureTestsFile
{
VelkoEngine::GameObject* Wrapped(GameObject& object)
{
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object));
}

bool Alive(int32_t instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

// `script` on `object`, standing at (0, 1, 0) over the ground.
TrellisBehaviour* StandingScript(GroundWorld& ground, GameObject& object, const char* script)
{
    static_cast<Transform*>(object.GetTransform())->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    return ground.world.AddScript(object, script);
}

struct BossFailure : KeysClearedTest
{
    BossFailure() : KeysClearedTest({"turtleDefeated", "cobraDefeated", "toadDefeated", "wolverineDefeated"}) {}
};

// The cobra and the wolverine die only with their rewards set (an empty
// list will do): without them the death stops after the death effect, and
// the boss stays.
TEST_F(BossFailure, ABossesDeathStopsAfterItsEffectWithoutItsRewards)
{
    for (const char* script : {"cobraBehavior", "wolverineBehavior"})
        for (bool withRewards : {false, true})
        {
            SCOPED_TRACE(std::string(script) + (withRewards ? ": an empty reward list" : ": no reward list"));
            // Ground under it: a boss with none below has left the world.
            GroundWorld ground;
            ScriptWorld& world = ground.world;
            GameObject& effect = world.Make("BossRemains");
            GameObject& boss = world.Make("Boss");
            TrellisBehaviour* behaviour = StandingScript(ground, boss, script);
            ASSERT_NE(behaviour, nullptr);
            ScriptField<VelkoEngine::GameObject*>(behaviour, "deathAnimation") = Wrapped(effect);
            if (withRewards)
                ScriptField<Trellis::ScriptObject*>(behaviour, "reward") =
                    Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GameObject>(), 0);
            ground.Run(0.02);
            const int32_t id = boss.GetInstanceID();
            ConsoleLines errors("NullReferenceException");
            WorldScripts::Send(Wrapped(boss), "doDeath");
            ground.Run(0.02);
            VelkoEngine::Ref<VelkoEngine::GameObject> made = VelkoEngine::GameObject::Find(WorldScripts::Text("BossRemains(Clone)"));
            EXPECT_TRUE(VelkoEngine::Object::op_Implicit(made)) << "the death effect comes first";
            if (made)
                VelkoEngine::Object::DestroyImmediate(made);
            EXPECT_EQ(Alive(id), !withRewards);
            EXPECT_EQ(errors.Seen(), withRewards ? 0 : 1);
        }
}

// A wolverine hit before its fight has a bar counts the hit and stops there
// with a null-reference error: no hit counts after it.
TEST_F(BossFailure, TheWolverinesHitWithoutItsBarStopsAfterTheDamage)
{
    GroundWorld ground;
    GameObject& wolverine = ground.world.Make("Wolverine");
    ASSERT_NE(StandingScript(ground, wolverine, "wolverineBehavior"), nullptr);
    ground.Run(0.02);
    ConsoleLines errors("NullReferenceException");
    WorldScripts::Send(Wrapped(wolverine), "thornsHit", WorldScripts::Boxed<int32_t>(39));
    EXPECT_EQ(errors.Seen(), 1);
    ground.Run(0.5);
    WorldScripts::Send(Wrapped(wolverine), "thornsHit", WorldScripts::Boxed<int32_t>(1));
    ground.Run(0.02);
    EXPECT_EQ(errors.Seen(), 1) << "the first hit's wait never ended: the second is not counted";
}

// The turtle's and the toad's last hit writes the defeat; without the
// achievement manager it stops there, and the boss does not die (nor the
// turtle hide). The toad takes a hit only with its mouth open.
TEST_F(BossFailure, TheLastHitNeedsTheAchievementManager)
{
    const struct
    {
        const char* script;
        const char* opening; // what opens it to a hit, or null
        const char* key;
    } bosses[] = {{"turtleBossBehavior", nullptr, "turtleDefeated"}, {"toadBehavior", "doBabyAttack", "toadDefeated"}};
    for (const auto& boss : bosses)
        for (bool withManager : {false, true})
        {
            SCOPED_TRACE(std::string(boss.script) + (withManager ? ": with the manager" : ": without the manager"));
            PlayerPrefsDeleteKey(boss.key);
            GroundWorld ground;
            ScriptWorld& world = ground.world;
            world.Make("Music");
            if (withManager)
                world.Make("achievementManager");
            GameObject& object = world.Make("Boss");
            TrellisBehaviour* behaviour = StandingScript(ground, object, boss.script);
            ASSERT_NE(behaviour, nullptr);
            ScriptField<int32_t>(behaviour, "health") = 1;
            if (std::string(boss.script) == "toadBehavior")
                ScriptField<Trellis::ScriptObject*>(behaviour, "reward") =
                    Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GameObject>(), 0);
            ground.Run(0.02);
            if (boss.opening != nullptr)
                WorldScripts::Send(Wrapped(object), boss.opening);
            const int32_t id = object.GetInstanceID();
            WorldScripts::Send(Wrapped(object), "takeHealth", WorldScripts::Boxed<int32_t>(1));
            ground.Run(0.02);
            EXPECT_EQ(PlayerPrefsGetInt(boss.key), 1);
            EXPECT_EQ(Alive(id), !withManager);
        }
}

// A turtle with nothing under it has left the world; without the music its
// fall-out step stops before it removes itself.
TEST_F(BossFailure, TheTurtleFallingOutNeedsTheMusic)
{
    for (bool withMusic : {false, true})
    {
        SCOPED_TRACE(withMusic ? "with the music" : "without the music");
        ScriptWorld world;
        if (withMusic)
            world.Make("Music");
        GameObject& turtle = world.Make("Turtle");
        ASSERT_NE(world.AddScript(turtle, "turtleBossBehavior"), nullptr);
        const int32_t id = turtle.GetInstanceID();
        world.RunFrame(0.02);
        world.RunFrame(0.02);
        EXPECT_EQ(Alive(id), !withMusic);
    }
}

// The turtle's hiding needs its four pictures: without them the sequence
// stops at the first with an index error.
TEST_F(BossFailure, TheTurtlesHidingWithoutItsPicturesStopsWithAnIndexError)
{
    ScriptWorld world;
    GameObject& turtle = world.Make("Turtle");
    ASSERT_NE(world.AddScript(turtle, "turtleBossAnimator"), nullptr);
    world.RunFrame(0.02);
    ConsoleLines errors("IndexOutOfRangeException");
    WorldScripts::Send(Wrapped(turtle), "doHide");
    world.RunFrame(0.02);
    world.RunFrame(0.02);
    EXPECT_EQ(errors.Seen(), 1);
}

// A walking animal without its character controller stays where it is: its
// update stops every frame, it is not moved by its transform.
TEST(GroundEnemyFailure, AnAnimalWithoutItsControllerDoesNotMove)
{
    GroundWorld ground;
    GameObject& wolf = ground.world.Make("Wolf");
    TrellisBehaviour* behaviour = StandingScript(ground, wolf, "groundEnemyBehavior");
    ASSERT_NE(behaviour, nullptr);
    ScriptField<float>(behaviour, "walkSpeed") = 4.0f;
    GameObject& deer = ground.world.Make("Player");
    static_cast<Transform*>(deer.GetTransform())->SetPosition(Vector3f(6.0f, 1.0f, 0.0f));
    WorldScripts::Send(Wrapped(wolf), "newTarget", Wrapped(deer));
    ground.Run(2.0);
    const Vector3f at = static_cast<Transform*>(wolf.GetTransform())->GetPosition();
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 1.0f);
}
// A ridden animal whose rider is destroyed stops its updates with a
// null-reference error each frame: it neither walks on nor turns.
TEST(GroundEnemyFailure, ARiddenAnimalWhoseRiderIsGoneStops)
{
    GroundWorld ground;
    GameObject& tortoise = ground.Walker("Tortoise", Vector3f(0.0f, 0.6f, 0.0f), 0.4f, 1.0f);
    ASSERT_NE(ground.world.AddScript(tortoise, "groundEnemyBehavior"), nullptr);
    ground.Run(0.5);
    GameObject& rider = ground.world.Make("Player");
    WorldScripts::Send(Wrapped(tortoise), "gotRide", Wrapped(rider));
    ground.Run(0.5);
    const float ridden = static_cast<Transform*>(tortoise.GetTransform())->GetPosition().x;
    EXPECT_GT(ridden, 0.1f) << "the rider faces +x: the animal walks that way";
    DestroyObjectWithChecks(&rider, true);
    ConsoleLines errors("NullReferenceException");
    ground.Run(0.5);
    EXPECT_GE(errors.Seen(), 25);
    EXPECT_NEAR(static_cast<Transform*>(tortoise.GetTransform())->GetPosition().x, ridden, 1e-4f);
}
} // namespace BossFailureTestsFile
