// The whale inside one process, its transform moved as its controller
// would be: it rises only while below the surface, spouts there, swims the
// deer on its back to local x 80, opens its mouth and the door, and from
// then on ignores the deer's steps; the deer on its belly lifts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/Support/ShellTestSupport.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace WhaleTestsFile
{
VelkoEngine::GameObject* Wrapped(GameObject& object)
{
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object));
}

Vector3f LocalOf(GameObject& object)
{
    return static_cast<Transform*>(object.GetTransform())->GetLocalPosition();
}

// A whale sunk at (60, `y`) with its saddle, the saddle's point 2 above it
// and its door, shut; null when its script is missing.
struct SunkWhale
{
    SunkWhale(ScriptWorld& world, float y)
        : whale(world.Make("Whale")), saddle(world.Make("platform")), point(world.Make("platformPoint")), door(world.Make("outsideDoor"))
    {
        static_cast<Transform*>(point.GetTransform())->SetParent(static_cast<Transform*>(whale.GetTransform()));
        static_cast<Transform*>(point.GetTransform())->SetLocalPosition(Vector3f(0.0f, 2.0f, 0.0f));
        static_cast<Transform*>(whale.GetTransform())->SetLocalPosition(Vector3f(60.0f, y, 0.0f));
        door.SetActive(false);
        behaviour = world.AddScript(whale, "whaleBehavior");
        if (behaviour == nullptr)
            return;
        ScriptField<VelkoEngine::GameObject*>(behaviour, "platform") = Wrapped(saddle);
        ScriptField<VelkoEngine::GameObject*>(behaviour, "platformPoint") = Wrapped(point);
        ScriptField<VelkoEngine::GameObject*>(behaviour, "outsideDoor") = Wrapped(door);
    }
    GameObject& whale;
    GameObject& saddle;
    GameObject& point;
    GameObject& door;
    TrellisBehaviour* behaviour = nullptr;
};

TEST(Whale, RisesSpoutsSwimsTheDeerOverAndStopsWithItsMouthOpen)
{
    ScriptWorld world;
    SunkWhale sunk(world, -8.0f);
    ASSERT_NE(sunk.behaviour, nullptr);
    GameObject& whale = sunk.whale;
    GameObject& saddle = sunk.saddle;
    GameObject& door = sunk.door;
    world.RunFrame(0.05);
    auto send = [&](const char* message) { WorldScripts::Send(Wrapped(whale), message); };

    send("onWhale");
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(LocalOf(whale).x, 60.0f) << "below the surface the deer's steps change nothing";
    EXPECT_FLOAT_EQ(LocalOf(whale).y, -8.0f);
    // The deer on its belly: it rises at 1 a second until it surfaces past -6.5.
    send("startRise");
    world.RunFor(2.5);
    const float surfaced = LocalOf(whale).y;
    EXPECT_GT(surfaced, -6.5f);
    EXPECT_LT(surfaced, -5.5f) << "surfaced, it stops rising within half a second";
    world.RunFor(1.0);
    EXPECT_NEAR(LocalOf(whale).y, surfaced, 0.3f);
    send("startRise");
    world.RunFor(1.0);
    EXPECT_NEAR(LocalOf(whale).y, surfaced, 0.3f) << "a rise once surfaced changes nothing";
    // The saddle rides on its point.
    const Vector3f saddleAt = static_cast<Transform*>(saddle.GetTransform())->GetPosition();
    EXPECT_NEAR(saddleAt.y, LocalOf(whale).y + 2.0f, 0.2f);

    send("onWhale");
    world.RunFor(2.0);
    EXPECT_GT(LocalOf(whale).x, 62.0f) << "with the deer on its back it swims right at 2";
    send("offWhale");
    world.RunFor(1.0);
    const float stoppedAt = LocalOf(whale).x;
    world.RunFor(1.0);
    EXPECT_NEAR(LocalOf(whale).x, stoppedAt, 0.05f);
    EXPECT_FALSE(door.IsSelfActive());

    send("onWhale");
    for (int i = 0; i < 400 && !door.IsSelfActive(); ++i)
        world.RunFrame(0.05);
    EXPECT_TRUE(door.IsSelfActive()) << "past local x 80 it opens the door";
    EXPECT_GT(LocalOf(whale).x, 80.0f);
    world.RunFor(0.6);
    const float end = LocalOf(whale).x;
    EXPECT_LT(end, 81.0f) << "it stops within half a second";
    send("onWhale");
    world.RunFor(1.0);
    EXPECT_NEAR(LocalOf(whale).x, end, 0.05f) << "later steps on its back do nothing";
}

// The deer wading onto the sunk whale's belly lifts it: the belly sends
// "startRise" up to the whale; stepping off, "stopRise" stops it.
TEST(Whale, TheDeerOnItsBellyLiftsItAndSteppingOffStopsIt)
{
    ScriptWorld world;
    SunkWhale sunk(world, -12.0f);
    ASSERT_NE(sunk.behaviour, nullptr);
    GameObject& belly = world.Make("bellyTrigger");
    static_cast<Transform*>(belly.GetTransform())->SetParent(static_cast<Transform*>(sunk.whale.GetTransform()));
    ASSERT_NE(world.AddScript(belly, "bellyTrigger"), nullptr);
    GameObject& deer = world.Make("Player");
    deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
    AddComponentsByName(deer, "BoxCollider", nullptr);
    GameObject& bird = world.Make("Cardinal");
    AddComponentsByName(bird, "BoxCollider", nullptr);
    world.RunFrame(0.05);

    TriggerMessage(belly, *bird.QueryComponent<Collider>(), kOnTriggerEnter);
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(LocalOf(sunk.whale).y, -12.0f) << "only the deer lifts it";
    TriggerMessage(belly, *deer.QueryComponent<Collider>(), kOnTriggerEnter);
    world.RunFor(1.0);
    const float risen = LocalOf(sunk.whale).y;
    EXPECT_GT(risen, -11.5f);
    TriggerMessage(belly, *deer.QueryComponent<Collider>(), kOnTriggerExit);
    world.RunFor(1.0);
    EXPECT_NEAR(LocalOf(sunk.whale).y, risen, 0.1f) << "stepped off, it rises no more";
}

// A whale with no platform to carry says so each frame and stays put.
TEST(Whale, WithoutItsPlatformItSaysSoAndStaysPut)
{
    // The world first: the first world of a process starts the engine, which
    // sets the report handlers a recorder made before it would lose.
    ScriptWorld world;
    ReportRecorder reports;
    SunkWhale sunk(world, -8.0f);
    ASSERT_NE(sunk.behaviour, nullptr);
    ScriptField<VelkoEngine::GameObject*>(sunk.behaviour, "platformPoint") = nullptr;
    world.RunFrame(0.05);
    WorldScripts::Send(Wrapped(sunk.whale), "startRise");
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(LocalOf(sunk.whale).y, -8.0f);
    const std::vector<std::string> messages = reports.GetMessages();
    EXPECT_GT(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& line) { return line.find("whaleBehavior: no platform or platform point") != std::string::npos; }),
              1);
}

// The whale's inside: the hermit lit by the deer's fire walks left to his
// fire place (3 a second for 1.1 s), waits 2 s and lights it; the fire burns
// 3 s, the whale shakes 3.55 s, and the deer that came into the fire's
// trigger is knocked up, faded out and blown out 2 above the spout, the
// gameplay camera with it, the slot's matches spent (2); 3 s later the
// hermit is thrown out after it. A fire lit with no deer inside says so and
// burns on.
class WhaleInside : public KeysClearedTest
{
protected:
    WhaleInside() : KeysClearedTest({"saveNum", "matchesPickup3"}) {}
};

std::vector<GameObject*> Named(const char* name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfTypeCount(ClassID::GameObject, &objects, false);
    std::vector<GameObject*> found;
    for (Object* object : objects)
        if (auto* candidate = dynamic_cast<GameObject*>(object); candidate != nullptr && candidate->GetName() == std::string(name))
            found.push_back(candidate);
    return found;
}

TEST_F(WhaleInside, TheHermitLightsTheFireAndTheDeerIsBlownOutOfTheSpout)
{
    PlayerPrefsSetInt("saveNum", 3);
    GroundWorld ground;
    ScriptWorld& world = ground.world;
    // After the world: the script runtime's first start sets its own hook.
    ReportRecorder reports;
    GameObject& spout = world.Make("spout");
    static_cast<Transform*>(spout.GetTransform())->SetPosition(Vector3f(30.0f, 10.0f, 0.0f));
    GameObject& hermitPrefab = world.Make("thrownHermit");
    // The camera's rig: its root at the origin, the gameplay camera under it.
    GameObject& rig = world.Make("001 - Camera");
    GameObject& view = world.Make("Gameplay Camera");
    static_cast<Transform*>(view.GetTransform())->SetParent(static_cast<Transform*>(rig.GetTransform()));
    static_cast<Transform*>(view.GetTransform())->SetLocalPosition(Vector3f(12.0f, 6.0f, -20.0f));
    auto fireAt = [&](const char* name, GameObject& light) -> TrellisBehaviour*
    {
        light.SetActive(false);
        GameObject& fire = world.Make(name);
        TrellisBehaviour* behaviour = world.AddScript(fire, "whaleFire");
        ScriptField<VelkoEngine::GameObject*>(behaviour, "fireLight") = Wrapped(light);
        ScriptField<VelkoEngine::GameObject*>(behaviour, "sprayParticle") = Wrapped(spout);
        ScriptField<VelkoEngine::GameObject*>(behaviour, "thrownHermit") = Wrapped(hermitPrefab);
        return behaviour;
    };
    GameObject& light = world.Make("fireLight");
    TrellisBehaviour* fire = fireAt("fire", light);
    TrellisBehaviour* emptyFire = fireAt("emptyFire", world.Make("otherLight"));
    GameObject& hermit = ground.Walker("hermit", Vector3f(5.0f, 1.1f, 0.0f), 0.3f, 2.0f);
    TrellisBehaviour* walker = world.AddScript(hermit, "whaleHermit");
    ScriptField<VelkoEngine::GameObject*>(walker, "fireTarget") = Wrapped(*fire->GetGameObjectPtr());
    GameObject& deer = world.Make("Player");
    deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
    static_cast<Transform*>(deer.GetTransform())->SetPosition(Vector3f(2.0f, 1.0f, 0.0f));
    AddComponentsByName(deer, "BoxCollider", nullptr);
    deer.QueryComponent<Collider>()->SetIsTrigger(true);
    ground.Run(0.5);
    EnterTrigger(*fire->GetGameObjectPtr(), *deer.QueryComponent<Collider>());
    auto hermitX = [&]() { return static_cast<Transform*>(hermit.GetTransform())->GetPosition().x; };
    auto deerAt = [&]() { return static_cast<Transform*>(deer.GetTransform())->GetPosition(); };

    // Lit as the deer's fire lights him (and the second fire as he lights the first).
    WorldScripts::Send(Wrapped(hermit), "lightFire");
    WorldScripts::Send(Wrapped(*emptyFire->GetGameObjectPtr()), "lightFire");
    ground.Run(1.5);
    EXPECT_NEAR(hermitX(), 5.0f - 3.3f, 0.25f) << "he walks left 1.1 s at 3";
    ground.Run(1.4);
    EXPECT_NEAR(hermitX(), 5.0f - 3.3f, 0.25f) << "and waits at his fire place";
    EXPECT_FALSE(light.IsSelfActive());
    ground.Run(0.3);
    EXPECT_TRUE(light.IsSelfActive()) << "3.1 s after he was lit, he lights the fire";

    ground.Run(6.9);
    EXPECT_NEAR(deerAt().x, 2.0f, 1e-3f) << "still inside 6.9 s after the fire was lit";
    EXPECT_EQ(PlayerPrefsGetInt("matchesPickup3", 0), 0);
    ground.Run(0.4);
    EXPECT_NEAR(deerAt().x, 30.0f, 1e-3f) << "blown out of the spout";
    EXPECT_NEAR(deerAt().y, 12.0f, 1e-3f);
    EXPECT_EQ(PlayerPrefsGetInt("matchesPickup3", 0), 2);
    const Vector3f viewAt = static_cast<Transform*>(view.GetTransform())->GetPosition();
    EXPECT_NEAR(viewAt.x, 30.0f, 1e-3f) << "the gameplay camera comes out with the deer";
    EXPECT_NEAR(viewAt.y, 12.0f, 1e-3f);
    EXPECT_NEAR(viewAt.z, -20.0f, 1e-3f) << "at its own depth";
    EXPECT_NEAR(static_cast<Transform*>(rig.GetTransform())->GetPosition().x, 0.0f, 1e-3f) << "its rig stays";
    EXPECT_TRUE(Named("thrownHermit(Clone)").empty());
    ground.Run(3.1);
    const std::vector<GameObject*> thrown = Named("thrownHermit(Clone)");
    ASSERT_EQ(thrown.size(), 1u) << "the hermit is thrown out after the deer";
    EXPECT_NEAR(static_cast<Transform*>(thrown[0]->GetTransform())->GetPosition().y, 12.0f, 1e-3f);
    DeleteWithComponents(*thrown[0]);

    const std::vector<std::string> messages = reports.GetMessages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& line)
                            { return line.find("whaleFire: no deer entered the fire's trigger") != std::string::npos; }),
              1)
        << "the fire with no deer";
}
} // namespace WhaleTestsFile
