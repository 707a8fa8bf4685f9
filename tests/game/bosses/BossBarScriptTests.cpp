// The boss's health bar as its script runs it: a bar whose boss is destroyed
// with its block goes, while a bar told "deleteBar" keeps its second.
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ScriptWorld.h"

namespace BossBarScriptTestsFile
{
VelkoEngine::GameObject* Wrapped(GameObject& object)
{
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object));
}

bool Alive(int32_t instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

// The bar's prefab: a frame with its filling, both drawn, the script on the frame.
struct Bar
{
    explicit Bar(ScriptWorld& world) : frame(world.Make("Boss Bar")), filling(world.Make("Filling"))
    {
        static_cast<Transform*>(filling.GetTransform())->SetParent(static_cast<Transform*>(frame.GetTransform()));
        std::string error;
        for (GameObject* part : {&frame, &filling})
            EXPECT_NE(AddComponent(*part, ClassID::GUITexture, nullptr, &error), nullptr) << error;
        script = world.AddScript(frame, "bossHealthBar");
        ScriptField<VelkoEngine::GameObject*>(script, "healthBar") = Wrapped(filling);
        WorldScripts::Send(Wrapped(frame), "getBossHealth", WorldScripts::Boxed<int32_t>(40));
    }

    bool Shown() const { return filling.QueryComponent<GUITexture>()->GetEnabled(); }

    GameObject& frame;
    GameObject& filling;
    TrellisBehaviour* script = nullptr;
};

TEST(BossBarScript, ABarWhoseBossIsGoneWithoutDeleteBarGoesAndOneToldDeleteBarKeepsItsSecond)
{
    for (bool told : {false, true})
    {
        ScriptWorld world;
        Bar bar(world);
        GameObject& boss = world.Make("Wolverine");
        WorldScripts::Send(Wrapped(bar.frame), "getBoss", Wrapped(boss));
        world.RunFor(0.5);
        ASSERT_TRUE(bar.Shown()) << told;
        const int32_t barID = bar.frame.GetInstanceID();
        if (told)
            WorldScripts::Send(Wrapped(bar.frame), "deleteBar");
        VelkoEngine::Object::DestroyImmediate(Wrapped(boss));
        world.RunFor(0.5);
        EXPECT_EQ(Alive(barID), told) << told;
        if (told)
        {
            EXPECT_TRUE(bar.Shown());
            world.RunFor(0.6);
            EXPECT_FALSE(Alive(barID));
        }
    }
}

// Before a boss is named the bar shows, as it always did.
TEST(BossBarScript, ABarWithNoBossNamedShows)
{
    ScriptWorld world;
    Bar bar(world);
    world.RunFor(0.5);
    EXPECT_TRUE(bar.Shown());
}
} // namespace BossBarScriptTestsFile
