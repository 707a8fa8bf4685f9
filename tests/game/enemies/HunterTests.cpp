// A hunter on the ground of a physics world, its controller the size the
// content gives it (2 tall, 0.5 round): where the ground ends at a basin of
// water or at a drop with nothing under it, it stays on the rim, whether it
// chases a target beyond or strolls; and one with nothing at all below it
// has fallen out of the world and is removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Simulation/Physics/CharacterController.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace HunterTestsFile
{
constexpr double kFrame = 1.0 / 60.0;

Transform& TransformOf(GameObject& object)
{
    return *static_cast<Transform*>(object.GetTransform());
}

// Ground to the left of x 0 (its top at y 0), and to the right of it, as
// each case has it, a basin of `depth` full of water up to 0.4 under the
// rim from x 0 to 10 and ground again beyond, or nothing at all.
struct HunterWorld
{
    PhysicsForTest physics;
    ScriptWorld world;

    void Box(const char* name, float fromX, float toX, float bottom, float top, bool trigger = false)
    {
        GameObject& box = world.Make(name);
        TransformOf(box).SetPosition(Vector3f((fromX + toX) / 2.0f, (bottom + top) / 2.0f, 0.5f));
        AddComponentsByName(box, "BoxCollider", nullptr);
        auto* collider = box.QueryComponent<BoxCollider>();
        collider->SetSize(Vector3f(toX - fromX, top - bottom, 10.0f));
        collider->SetIsTrigger(trigger);
    }

    void Basin(float depth)
    {
        Box("ground", 0.0f, 10.0f, -depth - 1.0f, -depth);
        Box("underwater", 0.0f, 10.0f, -depth, -0.4f, true);
        Box("ground", 10.0f, 40.0f, -1.0f, 0.0f);
    }

    GameObject& Walker(const char* name, float x, float y)
    {
        GameObject& walker = world.Make(name);
        TransformOf(walker).SetPosition(Vector3f(x, y, 0.5f));
        AddComponentsByName(walker, "CharacterController", nullptr);
        walker.QueryComponent<CharacterController>()->SetRadius(0.5f);
        walker.QueryComponent<CharacterController>()->SetHeight(2.0f);
        return walker;
    }

    // The hunter standing at `x` on ground whose top is at `groundTop`.
    TrellisBehaviour* Hunter(float x, float groundTop = 0.0f)
    {
        hunter = &Walker("HunterBlue(Clone)", x, groundTop + 1.05f);
        hunter->SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Enemy")));
        hunterId = hunter->GetInstanceID();
        return world.AddScript(*hunter, "hunterBehavior");
    }

    bool HunterGone() const { return Object::IDToPointer(hunterId) == nullptr; }
    Vector3f HunterAt() { return TransformOf(*hunter).GetPosition(); }

    void Run(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-6 && !HunterGone(); t += kFrame)
        {
            physics.Manager().FixedStep(static_cast<float>(kFrame));
            world.RunFrame(kFrame);
        }
    }

    GameObject* hunter = nullptr;
    int32_t hunterId = 0;
};

TEST(Hunter, ItStaysOnTheRimOfDeepWaterAndOfADropWithNothingUnderIt)
{
    struct Case
    {
        const char* name;
        float basinDepth; // 0: nothing beyond x 0
        bool chases;      // a target beyond the rim, else it strolls
        bool entersBeyond;
    };
    const Case cases[] = {
        {"deep water, chasing", 3.0f, true, false},
        {"deep water, strolling", 3.0f, false, false},
        {"a drop with nothing under it, chasing", 0.0f, true, false},
        {"a drop with nothing under it, strolling", 0.0f, false, false},
        {"water shallower than it is tall", 1.5f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HunterWorld scene;
        // Strolling, it has a ledge 8 wide with nothing on its left either.
        scene.Box("ground", c.chases ? -40.0f : -8.0f, 0.0f, -1.0f, 0.0f);
        if (c.basinDepth > 0.0f)
            scene.Basin(c.basinDepth);
        TrellisBehaviour* hunter = scene.Hunter(-4.0f);
        ASSERT_NE(hunter, nullptr);
        if (c.chases)
        {
            GameObject& deer = scene.Walker("Player", 30.0f, 1.05f);
            scene.Run(0.1);
            auto* wrapper = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&hunter->GetGameObject()));
            wrapper->SendMessage(WorldScripts::Text("newTarget"), static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&deer)),
                                 VelkoEngine::SendMessageOptions::RequireReceiver);
        }
        float leastY = scene.HunterAt().y;
        float mostX = scene.HunterAt().x;
        float leastX = mostX;
        for (double t = 0.0; t < (c.chases ? 6.0 : 60.0) && !scene.HunterGone(); t += 0.1)
        {
            scene.Run(0.1);
            if (scene.HunterGone())
                break;
            leastY = std::min(leastY, scene.HunterAt().y);
            mostX = std::max(mostX, scene.HunterAt().x);
            leastX = std::min(leastX, scene.HunterAt().x);
        }
        if (c.entersBeyond)
        {
            EXPECT_GT(mostX, 1.0f) << "it wades in";
            continue;
        }
        ASSERT_FALSE(scene.HunterGone()) << "it never left the ground";
        EXPECT_GT(leastY, 0.9f) << "never below the rim";
        EXPECT_LT(mostX, 0.0f) << "its middle never past the rim";
        if (!c.chases)
        {
            EXPECT_GT(leastX, -8.0f) << "nor past the ledge's other end";
        }
    }
}

TEST(Hunter, OneWithNothingBelowItIsRemoved)
{
    for (const bool onGround : {true, false})
    {
        SCOPED_TRACE(onGround ? "on the ground" : "nothing below");
        HunterWorld scene;
        if (onGround)
            scene.Box("ground", -20.0f, 20.0f, -1.0f, 0.0f);
        ASSERT_NE(scene.Hunter(0.0f), nullptr);
        scene.Run(0.5);
        EXPECT_EQ(scene.HunterGone(), !onGround);
    }
}
} // namespace HunterTestsFile
