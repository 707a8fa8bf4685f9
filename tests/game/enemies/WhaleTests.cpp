// The whale inside one process, its transform moved as its controller
// would be: it rises only while below the surface, spouts there, swims the
// deer on its back to local x 80, opens its mouth and the door, and from
// then on ignores the deer's steps; the deer on its belly lifts it.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics/Collider.h"
#include "game/world/WorldScriptSupport.h"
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

// What the physics sends `object` when `other` comes into or leaves its trigger.
void Touch(GameObject& object, Collider& other, const MessageIdentifier& message)
{
    MessageData withOther;
    withOther.SetPointer(&other, ClassID::Collider);
    object.SendMessageAny(message, withOther);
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

    Touch(belly, *bird.QueryComponent<Collider>(), kOnTriggerEnter);
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(LocalOf(sunk.whale).y, -12.0f) << "only the deer lifts it";
    Touch(belly, *deer.QueryComponent<Collider>(), kOnTriggerEnter);
    world.RunFor(1.0);
    const float risen = LocalOf(sunk.whale).y;
    EXPECT_GT(risen, -11.5f);
    Touch(belly, *deer.QueryComponent<Collider>(), kOnTriggerExit);
    world.RunFor(1.0);
    EXPECT_NEAR(LocalOf(sunk.whale).y, risen, 0.1f) << "stepped off, it rises no more";
}
} // namespace WhaleTestsFile
