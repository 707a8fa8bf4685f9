// The deer's splashes on real particle systems: going into water bursts 100
// particles from the water emitter, standing still stops its emission while
// the burst lives on, and coming out bursts 100 more from a little lower
// down, the emitter put back after.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/Collider.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/game/ScriptWorld.h"

namespace DeerSplashSceneTestsFile
{
void SendTrigger(GameObject& deer, Collider& other, const MessageIdentifier& message)
{
    MessageData data;
    data.SetPointer(&other, ClassID::Collider);
    deer.SendMessageAny(message, data);
}

TEST(DeerSplashScene, GoingInAndOutOfWaterBurstsTheRealEmitter)
{
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* animator = world.AddScript(deer, "playerAnimator");
    ASSERT_NE(animator, nullptr);
    GameObject& splash = world.Make("Water Splash");
    Transform& place = *static_cast<Transform*>(splash.GetTransform());
    place.SetParent(static_cast<Transform*>(deer.GetTransform()));
    place.SetLocalPosition(Vector3f(0, -0.6f, 0));
    ASSERT_NE(AddComponent(splash, ClassID::ParticleSystem, nullptr, nullptr), nullptr);
    ParticleSystem& system = *splash.QueryComponent<ParticleSystem>();
    system.GetSettings().moveWithTransform = false;
    system.GetShapeModule().enabled = false;
    system.GetInitialModule().startSpeed.scalar = 0.0f;
    ScriptField<VelkoEngine::GameObject*>(animator, "waterSplash") = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&splash));

    GameObject& water = world.Make("Water");
    water.SetLayer(4);
    Collider* collider = static_cast<Collider*>(AddComponent(water, ClassID::BoxCollider, nullptr, nullptr));
    ASSERT_NE(collider, nullptr);

    world.RunFrame(0.05);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    SendTrigger(deer, *collider, kOnTriggerEnter);
    EXPECT_EQ(system.GetParticleCount(), 100u) << "the burst going in";
    EXPECT_TRUE(system.IsPlaying());
    // Born where the emitter is (the deer grew to its stage's scale on start).
    const Transform& deerPlace = *static_cast<Transform*>(deer.GetTransform());
    const float scale = deerPlace.GetLocalScale().y;
    EXPECT_FLOAT_EQ(system.GetParticles().position[0].y, place.GetPosition().y);
    EXPECT_FLOAT_EQ(place.GetPosition().y, deerPlace.GetPosition().y - 0.6f * scale);

    // Standing still in the water: the emitter is stopped, the burst lives on.
    world.RunFrame(0.05);
    system.UpdateParticles(0.05f);
    EXPECT_TRUE(system.GetState().stopEmitting);
    EXPECT_EQ(system.GetParticleCount(), 100u);

    SendTrigger(deer, *collider, kOnTriggerExit);
    ASSERT_EQ(system.GetParticleCount(), 200u) << "the burst coming out";
    EXPECT_FLOAT_EQ(system.GetParticles().position[150].y, deerPlace.GetPosition().y - 1.0f * scale) << "from a little lower down";
    EXPECT_FLOAT_EQ(place.GetLocalPosition().y, -0.6f) << "and the emitter put back";
}
} // namespace DeerSplashSceneTestsFile
