// The deer's attack reaching an animal's health inside one process: the
// messages the deer's hit sends, with the damage its skills give, arrive at
// `enemyHealth` through the engine's message dispatch and its frames; every
// animal of the content offers the attack a trigger on its body. And the
// deer's collision filter through a real physics world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Simulation/Physics/CharacterController.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "game/player/DeerSkills.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ContentText.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace DeerHitTestsFile
{
// What the deer's hit sends the animal it touches.
void DeerHits(GameObject& animal, GameObject& deer)
{
    using namespace WorldScripts;
    auto* target = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&animal));
    const int32_t damage = DeerSkills::HitDamage(false, 0);
    Broadcast(target, "gotHit", Boxed<int32_t>(damage));
    Broadcast(target, "hitByTarget", static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&deer)));
    Broadcast(target, "hitFromLeft");
}

TEST(DeerHit, TheDeersAttackLowersAnAnimalsHealthOnceInHalfASecond)
{
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    GameObject& wolf = world.Make("Wolf(Clone)");
    wolf.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Enemy")));
    TrellisBehaviour* health = world.AddScript(wolf, "enemyHealth");
    ASSERT_NE(health, nullptr);
    ScriptField<bool>(health, "canHurt") = true;
    ScriptField<int32_t>(health, "healthAmount") = 3;
    world.RunFrame(0.05);
    const int32_t damage = DeerSkills::HitDamage(false, 0);
    ASSERT_GT(damage, 0);
    ASSERT_LT(damage, 3);

    DeerHits(wolf, deer);
    EXPECT_EQ(ScriptField<int32_t>(health, "healthAmount"), 3 - damage);
    world.RunFor(0.3);
    DeerHits(wolf, deer);
    EXPECT_EQ(ScriptField<int32_t>(health, "healthAmount"), 3 - damage) << "0.3 s after a hit the animal is still untouchable";
    world.RunFor(0.3);
    DeerHits(wolf, deer);
    EXPECT_EQ(ScriptField<int32_t>(health, "healthAmount"), 3 - 2 * damage) << "0.6 s after the first hit it counts";
}

// The deer's attack lands on what its controller overlaps in a trigger. An
// animal's body passes through the deer once the animal has seen it, and
// its children (sight, bite) carry no health: without a trigger on the
// body itself, the object with `enemyHealth`, no attack reached an animal
// that had seen the deer. Every such body in the content has one.
TEST(DeerHit, EveryAnimalsBodyOffersTheAttackATrigger)
{
    int animals = 0;
    auto check = [&](const std::filesystem::path& path, const std::string& text)
    {
        for (size_t at = text.find("\ngameobject "); at != std::string::npos; at = text.find("\ngameobject ", at + 1))
        {
            const std::string object = text.substr(at, text.find("\ngameobject ", at + 1) - at);
            if (object.find("m_Script = @enemyHealthScript") == std::string::npos)
                continue;
            ++animals;
            EXPECT_NE(object.find("m_IsTrigger = true"), std::string::npos)
                << path.filename() << ": " << object.substr(1, object.find('{') - 1);
        }
    };
    ForEachContentText(".content", check);
    EXPECT_GE(animals, 16);
}

// A dash into a wolf lands whether or not the wolf lets the deer through:
// one that has seen the deer lets its body pass, and the deer comes into
// the trigger on it; one that has not blocks it with its body, whose
// trigger is no wider, so the deer never comes into it and the attack
// lands on the contact. Either way the dash stops at the wolf.
TEST(DeerHit, ADashHitsAWolfThatBlocksTheDeerAndOneThatLetsItThrough)
{
    for (const bool passes : {true, false})
    {
        SCOPED_TRACE(passes ? "lets the deer through" : "blocks the deer");
        GroundWorld ground;
        GameObject& deer = ground.Walker("Player", Vector3f(0.0f, 1.1f, 0.5f), 0.5f, 2.0f);
        TrellisBehaviour* controls = ground.world.AddScript(deer, "playerControls");
        ASSERT_NE(controls, nullptr);
        GameObject& wolf = ground.Walker("Wolf(Clone)", Vector3f(4.0f, 0.7f, 0.5f), 0.5f, 1.2f);
        wolf.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Enemy")));
        AddComponentsByName(wolf, "BoxCollider", nullptr);
        BoxCollider& body = *wolf.QueryComponent<BoxCollider>();
        body.SetIsTrigger(true);
        body.SetSize(Vector3f(1.0f, 1.2f, 2.0f));
        TrellisBehaviour* health = ground.world.AddScript(wolf, "enemyHealth");
        ASSERT_NE(health, nullptr);
        ScriptField<bool>(health, "canHurt") = true;
        ScriptField<int32_t>(health, "healthAmount") = 3;
        if (passes)
            ground.physics.Manager().IgnoreCollision(*deer.QueryComponent<CharacterController>(), *wolf.QueryComponent<CharacterController>(), true);
        ground.Run(0.1);

        // A dash to the right at 20 units a second, as the skill sets it.
        ScriptField<bool>(controls, "isAttacking") = true;
        ScriptField<Vector3f>(controls, "vel") = Vector3f(20.0f, -1.0f, 0.0f);
        ScriptField<float>(controls, "goTime") = 1.0f;
        ground.Run(0.3);
        EXPECT_EQ(ScriptField<int32_t>(health, "healthAmount"), 3 - DeerSkills::HitDamage(false, 0));
        EXPECT_LT(static_cast<Transform*>(deer.GetTransform())->GetPosition().x, 4.0f) << "the dash stops at the wolf";
    }
}

// Mesh colliders are scenery the deer passes through: a rock with a mesh
// collider that falls on the deer's controller touches it once, and from
// then on the pair no longer collides, so the rock falls through. A box
// collider is no such scenery.
TEST(DeerCollision, AMeshColliderThatTouchesTheDeerNoLongerCollidesWithIt)
{
    PhysicsForTest physics;
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    AddComponentsByName(deer, "CharacterController", nullptr);
    ASSERT_NE(world.AddScript(deer, "playerControls"), nullptr);
    CharacterController& controller = *deer.QueryComponent<CharacterController>();
    // The controls find their controller as they start.
    world.RunFrame(0.02);

    GameObject& rock = world.Make("rock");
    static_cast<Transform*>(rock.GetTransform())->SetPosition(Vector3f(0.0f, 2.5f, 0.0f));
    AddComponentsByName(rock, "Rigidbody", nullptr);
    AddComponentsByName(rock, "MeshCollider", nullptr);
    MeshCollider& rockCollider = *rock.QueryComponent<MeshCollider>();
    rockCollider.SetConvex(true);
    rockCollider.SetSharedMesh(&physics.Box());

    GameObject& crate = world.Make("crate");
    static_cast<Transform*>(crate.GetTransform())->SetPosition(Vector3f(0.2f, 5.0f, 0.0f));
    AddComponentsByName(crate, "Rigidbody", nullptr);
    AddComponentsByName(crate, "BoxCollider", nullptr);
    Collider& crateCollider = *crate.QueryComponent<Collider>();

    for (int step = 0; step < 150; ++step)
        physics.Manager().FixedStep(0.02f);
    EXPECT_TRUE(controller.IsIgnoring(&rockCollider));
    EXPECT_FALSE(controller.IsIgnoring(&crateCollider));
    EXPECT_LT(static_cast<Transform*>(rock.GetTransform())->GetPosition().y, -2.0f) << "the rock falls through the deer";
    // The crate lands on the top of the deer's capsule, off its middle, and
    // slides off to the side.
    EXPECT_GT(static_cast<Transform*>(crate.GetTransform())->GetPosition().x, 0.5f) << "the crate meets the deer";
    EXPECT_NEAR(static_cast<Transform*>(rock.GetTransform())->GetPosition().x, 0.0f, 0.01f) << "the rock goes straight through";
}

// A coconut's controller landed on the deer's shoulder and broke there, in
// the frame it touched, before its trigger reported the deer: its point of
// damage was rarely done. The baboon's coconut now passes through the deer
// it is thrown at, so that its trigger reaches it.
TEST(BaboonThrow, TheCoconutPassesThroughTheDeerItIsThrownAt)
{
    PhysicsForTest physics;
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    AddComponentsByName(deer, "CharacterController", nullptr);
    GameObject& coconut = world.Make("Coconut");
    AddComponentsByName(coconut, "CharacterController", nullptr);
    static_cast<Transform*>(coconut.GetTransform())->SetPosition(Vector3f(50.0f, 50.0f, 0.0f));
    GameObject& baboon = world.Make("Baboon");
    static_cast<Transform*>(baboon.GetTransform())->SetPosition(Vector3f(4.0f, 7.0f, 0.0f));
    TrellisBehaviour* thrower = world.AddScript(baboon, "baboonBehavior");
    ASSERT_NE(thrower, nullptr);
    ScriptField<VelkoEngine::GameObject*>(thrower, "projectile") = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&coconut));
    world.RunFrame(0.02);
    auto* wrapped = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&baboon));
    WorldScripts::Send(wrapped, "newTarget", static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&deer)));
    WorldScripts::Send(wrapped, "doAttack");
    world.RunFor(0.6, 0.02);

    std::vector<Object*> objects;
    Object::FindObjectsOfTypeCount(ClassID::GameObject, &objects, false);
    GameObject* thrown = nullptr;
    for (Object* object : objects)
        if (auto* candidate = dynamic_cast<GameObject*>(object); candidate != nullptr && candidate->GetName() == std::string("Coconut(Clone)"))
            thrown = candidate;
    ASSERT_NE(thrown, nullptr) << "the baboon threw nothing";
    Collider* body = thrown->QueryComponent<Collider>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(deer.QueryComponent<Collider>()->IsIgnoring(body) || body->IsIgnoring(deer.QueryComponent<Collider>()));
    DeleteWithComponents(*thrown);
}
} // namespace DeerHitTestsFile
