// The actor kit's components in one process, through the engine's messages
// and the scripts' own frames: the switch's firing rules and the timed
// components' delays.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "game/ScriptInstanceSlot.h"
#include "game/world/WorldScriptSupport.h"
#include "kits/tween/Swoosh.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UITweener.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "tests/game/GameScriptChecks.h"
#include "tests/game/ScriptWorld.h"

namespace ActorKitComponentTestsFile
{
VelkoEngine::GameObject* Wrapped(GameObject& object)
{
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object));
}

void Enter(GameObject& object, Collider& other)
{
    MessageData withOther;
    withOther.SetPointer(&other, ClassID::Collider);
    object.SendMessageAny(kOnTriggerEnter, withOther);
}

// A collider on an object with the tag.
Collider& Visitor(ScriptWorld& world, const char* tag)
{
    GameObject& visitor = world.Make("Visitor");
    visitor.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag(tag)));
    AddComponentsByName(visitor, "BoxCollider", nullptr);
    return *visitor.QueryComponent<Collider>();
}

// The game objects made as copies ("(Clone)" in their names).
std::vector<GameObject*> Clones()
{
    std::vector<Object*> all;
    Object::FindAllObjectsOfType(ClassID::GameObject, &all, false);
    std::vector<GameObject*> out;
    for (Object* o : all)
        if (std::string(static_cast<GameObject*>(o)->GetName()).find("(Clone)") != std::string::npos)
            out.push_back(static_cast<GameObject*>(o));
    return out;
}

Transform& TransformOf(GameObject& object)
{
    return *static_cast<Transform*>(object.GetTransform());
}

// Which visitors switch the target on: a "Player" trigger answers the
// invisible deer too, another tag does not; a trigger that needs the dash
// ignores entries; a delay without its switch set is no delay.
TEST(ActorKitComponents, TheSwitchFiresForItsTagAndOnlyOnce)
{
    const struct
    {
        const char* triggeredBy;
        const char* visitor;
        bool requiresDash;
        bool fires;
    } cases[] = {
        {"Player", "Player", false, true},  {"Player", "invisible", false, true}, {"Enemy", "invisible", false, false},
        {"Enemy", "Enemy", false, true},    {"Player", "Player", true, false},
    };
    for (const auto& c : cases)
    {
        ScriptWorld world;
        GameObject& target = world.Make("Target");
        target.SetActive(false);
        GameObject& trigger = world.Make("SmartTrigger");
        TrellisBehaviour* smart = world.AddScript(trigger, "SmartTrigger");
        ASSERT_NE(smart, nullptr);
        ScriptField<VelkoEngine::GameObject*>(smart, "GameObjectTarget") = Wrapped(target);
        ScriptField<Trellis::ScriptString*>(smart, "TriggeredByTag") = Trellis::NewString(c.triggeredBy);
        ScriptField<bool>(smart, "RequiresDash") = c.requiresDash;
        ScriptField<float>(smart, "DelaySeconds") = 5.0f;
        world.RunFrame(1.0 / 60.0);
        Enter(trigger, Visitor(world, c.visitor));
        world.RunFor(0.1, 1.0 / 60.0);
        EXPECT_EQ(target.IsSelfActive(), c.fires) << c.triggeredBy << " / " << c.visitor;
        // Once fired, the switch is off: hiding the target again stays hidden.
        target.SetActive(false);
        Enter(trigger, Visitor(world, c.visitor));
        world.RunFor(0.1, 1.0 / 60.0);
        EXPECT_FALSE(target.IsSelfActive() && c.fires) << c.triggeredBy << " / " << c.visitor;
    }
}

// Destroyed a fixed time after its start, or switched off that long after
// each activation.
TEST(ActorKitComponents, TimedObjectsGoAfterTheirSeconds)
{
    ScriptWorld world;
    GameObject& shortLived = world.Make("Spark");
    TrellisBehaviour* destroying = world.AddScript(shortLived, "DisableAfterSeconds");
    ASSERT_NE(destroying, nullptr);
    const int32_t sparkID = shortLived.GetInstanceID();
    GameObject& pooled = world.Make("Pooled");
    TrellisBehaviour* disabling = world.AddScript(pooled, "DisableAfterSeconds");
    ASSERT_NE(disabling, nullptr);
    ScriptField<bool>(disabling, "Disable") = true;
    ScriptField<float>(disabling, "Seconds") = 1.0f;
    // The setting reaches the component before its first activation.
    pooled.SetActive(false);
    pooled.SetActive(true);
    world.RunFor(0.9);
    EXPECT_TRUE(pooled.IsSelfActive());
    EXPECT_NE(Object::IDToPointer(sparkID), nullptr);
    world.RunFor(0.2);
    EXPECT_FALSE(pooled.IsSelfActive());
    pooled.SetActive(true);
    world.RunFor(1.1);
    EXPECT_FALSE(pooled.IsSelfActive()) << "off again a second after its next activation";
    EXPECT_EQ(Object::IDToPointer(sparkID), nullptr) << "the default: destroyed 2 s after its start";
}

// While a number key is held, a copy of its gem appears every frame within
// `spread` of the spawner; a key whose gem is not set makes nothing.
TEST(ActorKitComponents, GemsAppearWhileTheirKeysAreHeld)
{
    ScriptWorld world;
    if (Object::ClassIDToRTTI(InputManager::GetClassIDStatic()) == nullptr)
        InputManager::RegisterThisClass();
    InputManager input{kMemBaseObject, kCreateObjectDefault};
    const ManagerContext savedContext = GetManagerContext();
    SetManagerPtrInContext(ManagerContext::kInputManager, &input);
    GameObject& spawnerObject = world.Make("Spawner");
    static_cast<Transform*>(spawnerObject.GetTransform())->SetPosition(Vector3f(10, 0, 0));
    TrellisBehaviour* spawner = world.AddScript(spawnerObject, "GemSpawner");
    ASSERT_NE(spawner, nullptr);
    const char* names[] = {"Ruby", "Opal", "Jade"};
    for (int i = 0; i < 3; ++i)
    {
        GameObject& gem = world.Make(names[i]);
        const std::string field = "gem" + std::to_string(i + 1);
        ScriptField<VelkoEngine::Transform*>(spawner, field.c_str()) =
            static_cast<VelkoEngine::Transform*>(ScriptingWrapperFor(gem.GetTransform()));
    }
    ScriptField<float>(spawner, "spread") = 2.0f;
    // One frame with the keys given held.
    const auto frame = [&](std::initializer_list<int> held) {
        for (int key : held)
            input.SetKeyState(key, true);
        world.RunFrame(1.0 / 60.0);
        for (int key : held)
            input.SetKeyState(key, false);
        input.ClearKeysDownUp();
    };
    frame({});
    EXPECT_TRUE(Clones().empty());
    // "1" and "4" held for two frames ("4" has no gem), then "3" for one.
    frame({49, 52});
    frame({49, 52});
    frame({51});
    frame({});
    std::map<std::string, int> made;
    for (GameObject* copy : Clones())
    {
        ++made[copy->GetName()];
        const Vector3f at = static_cast<Transform*>(copy->GetTransform())->GetPosition();
        EXPECT_LE(Magnitude(at - Vector3f(10, 0, 0)), 2.0f + 1e-4f) << copy->GetName();
    }
    EXPECT_EQ(made, (std::map<std::string, int>{{"Ruby(Clone)", 2}, {"Jade(Clone)", 1}}));
    for (GameObject* copy : Clones())
        DeleteWithComponents(*copy);
    GetManagerContext() = savedContext;
}

// A death: with ShakeCamera the registered camera's rig shakes, the death
// prefab is left where the object died, and two lethal hits in one frame
// leave it twice (the object goes only at the end of the frame).
TEST(ActorKitComponents, ADeathShakesTheRegisteredCameraAndLeavesItsPrefab)
{
    const struct
    {
        bool shakeCamera;
        int hits;
        size_t prefabs;
    } cases[] = {{true, 1, 1}, {false, 1, 1}, {true, 2, 2}};
    for (const auto& c : cases)
    {
        ScriptWorld world;
        SwooshKit::Swoosh::ResetForTests();
        GameObject& rig = world.Make("001 - Camera");
        TransformOf(rig).SetPosition(Vector3f(2, 3, -10));
        GameObject& cam = world.Make("Gameplay Camera");
        TransformOf(cam).SetParent(&TransformOf(rig));
        cam.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("MainCamera")));
        AddComponentsByName(cam, "Camera", nullptr);
        ASSERT_NE(world.AddScript(cam, "Smart2DCamera"), nullptr);
        GameObject& bones = world.Make("Bones");
        GameObject& wolf = world.Make("Wolf");
        TransformOf(wolf).SetPosition(Vector3f(5, 1, 0));
        TrellisBehaviour* health = world.AddScript(wolf, "Health");
        ASSERT_NE(health, nullptr);
        ScriptField<bool>(health, "ShakeCamera") = c.shakeCamera;
        ScriptField<VelkoEngine::GameObject*>(health, "DeathPrefab") = Wrapped(bones);
        GameObject& registry = world.Make("Registry");
        ASSERT_NE(world.AddScript(registry, "GameManager"), nullptr);
        world.RunFrame(0.1);
        world.RunFrame(0.1);
        const int32_t wolfID = wolf.GetInstanceID();
        for (int i = 0; i < c.hits; ++i)
            WorldScripts::Send(Wrapped(wolf), "OnDamage", WorldScripts::Boxed<int32_t>(1));
        const std::vector<GameObject*> left = Clones();
        EXPECT_EQ(left.size(), c.prefabs) << c.shakeCamera << " " << c.hits;
        for (GameObject* copy : left)
        {
            EXPECT_EQ(std::string(copy->GetName()), "Bones(Clone)");
            EXPECT_EQ(TransformOf(*copy).GetPosition(), Vector3f(5, 1, 0));
        }
        bool moved = false;
        for (int i = 0; i < 3; ++i)
        {
            world.RunFrame(0.1);
            moved = moved || !(TransformOf(rig).GetPosition() == Vector3f(2, 3, -10));
        }
        EXPECT_EQ(moved, c.shakeCamera) << c.hits;
        EXPECT_EQ(Object::IDToPointer(wolfID), nullptr);
        for (GameObject* copy : Clones())
            DeleteWithComponents(*copy);
        SwooshKit::Swoosh::ResetForTests();
    }
}

// A sprite animator on the object: the callbacks the game's scripts set
// through the kit land on it.
VexoScripts::vexoSpriteAnimator* AddSpriteAnimator(GameObject& object)
{
    return VexoScripts::AddKitScriptOf<VexoScripts::vexoSpriteAnimator>(Wrapped(object));
}

// An agent beside the player attacks at once; the hit lands when the sprite
// animator reports the attack clip's end (the agent's callback, cleared
// then), or after the attack's frame when no animator could report it.
TEST(ActorKitComponents, AnAgentsHitLandsWhenItsAttackClipEnds)
{
    for (const bool animatorPresent : {true, false})
    {
        ScriptWorld world;
        GameObject& player = world.Make("Deer");
        player.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
        ASSERT_NE(world.AddScript(player, "PlayerController"), nullptr);
        TrellisBehaviour* health = world.AddScript(player, "Health");
        ScriptField<int32_t>(health, "hp") = 3;
        ASSERT_NE(world.AddScript(world.Make("Registry"), "GameManager"), nullptr);
        GameObject& wolf = world.Make("Wolf");
        TransformOf(wolf).SetPosition(Vector3f(1, 0, 0));
        VexoScripts::vexoSpriteAnimator* animator = animatorPresent ? AddSpriteAnimator(wolf) : nullptr;
        if (animatorPresent)
        {
            ASSERT_NE(animator, nullptr);
        }
        TrellisBehaviour* agent = world.AddScript(wolf, "Agent");
        ASSERT_NE(agent, nullptr);
        for (int i = 0; i < 6 && ScriptField<int32_t>(health, "hp") == 3 && (!animatorPresent || animator->m_HookCompleted == nullptr); ++i)
            world.RunFrame(0.05);
        if (!animatorPresent)
        {
            EXPECT_EQ(ScriptField<int32_t>(health, "hp"), 2) << "no animator: the attack ends after its frame";
            continue;
        }
        ASSERT_NE(animator->m_HookCompleted, nullptr) << "the attack waits for its clip";
        EXPECT_EQ(animator->m_HookCompletedUser, static_cast<void*>(agent->GetInstance()));
        world.RunFrame(0.05);
        EXPECT_EQ(ScriptField<int32_t>(health, "hp"), 3) << "no hit before the clip ends";
        animator->m_HookCompleted(animator->m_HookCompletedUser, "Attack");
        EXPECT_EQ(ScriptField<int32_t>(health, "hp"), 2);
        EXPECT_EQ(animator->m_HookCompleted, nullptr) << "the callback is cleared";
    }
}

// The platform player takes the sprite animator's frame events on wake:
// each "Run" event starts its dust, "Idle" and "Jump" stop it.
TEST(ActorKitComponents, ThePlayersDustFollowsItsClipsFrameEvents)
{
    ScriptWorld world;
    GameObject& dust = world.Make("Dust");
    AddComponentsByName(dust, "ParticleSystem", nullptr);
    ParticleSystem* system = dust.QueryComponent<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    system->Stop();
    GameObject& player = world.Make("Deer");
    VexoScripts::vexoSpriteAnimator* animator = AddSpriteAnimator(player);
    ASSERT_NE(animator, nullptr);
    TrellisBehaviour* controller = world.AddScript(player, "PlayerController");
    ASSERT_NE(controller, nullptr);
    ScriptField<Trellis::ScriptObject*>(controller, "DustEffect") = static_cast<Trellis::ScriptObject*>(ScriptingWrapperFor(system));
    ASSERT_NE(animator->m_HookFrameEvent, nullptr);
    EXPECT_EQ(animator->m_HookFrameEventUser, static_cast<void*>(controller->GetInstance()));
    const struct
    {
        const char* clip;
        bool dust;
    } events[] = {{"Run", true}, {"Falling", true}, {"Idle", false}, {"Run", true}, {"Jump", false}};
    for (const auto& e : events)
    {
        animator->m_HookFrameEvent(animator->m_HookFrameEventUser, e.clip, 0);
        EXPECT_EQ(system->IsPlaying() && !system->GetState().stopEmitting, e.dust) << e.clip;
    }
}

// The class-wide instance: a slot per type and tag, none once destroyed.
struct OtherSlot;
TEST(ActorKitComponents, AnInstanceSlotForgetsADestroyedInstance)
{
    ScriptWorld world;
    using Slot = ScriptInstanceSlot<VelkoEngine::Behaviour>;
    using Other = ScriptInstanceSlot<VelkoEngine::Behaviour, OtherSlot>;
    GameObject& holder = world.Make("Holder");
    TrellisBehaviour* script = world.AddScript(holder, "DisableAfterSeconds");
    ASSERT_NE(script, nullptr);
    auto* instance = static_cast<VelkoEngine::Behaviour*>(script->GetInstance());
    EXPECT_EQ(Slot::Get(), nullptr);
    Slot::Set(instance);
    EXPECT_EQ(Slot::Get(), instance);
    EXPECT_EQ(Other::Get(), nullptr);
    DestroyObjectWithChecks(script, true);
    world.RunFrame(1.0 / 60.0);
    EXPECT_EQ(Slot::Get(), nullptr);
    Slot::Set(nullptr);
}

// The heart in the user interface follows the registered player's hit
// points: shown with the sprite named by them (beating faster below 3),
// faded out five seconds after the last change and switched off when the
// fade ends; a change during a fade keeps it on. A message "OnDamage" to
// the heart's own object shows its value as hit points.
TEST(ActorKitComponents, TheHeartShowsTheHitPointsAndFadesFiveSecondsLater)
{
    ScriptWorld world;
    GameObject& player = world.Make("Deer");
    player.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
    ASSERT_NE(world.AddScript(player, "PlayerController"), nullptr);
    TrellisBehaviour* health = world.AddScript(player, "Health");
    ASSERT_NE(health, nullptr);
    ScriptField<int32_t>(health, "hp") = 3;
    GameObject& registry = world.Make("Registry");
    ASSERT_NE(world.AddScript(registry, "GameManager"), nullptr);
    GameObject& heartObject = world.Make("Heart");
    auto* heart = UI::UIBehaviour::Add<UI::UISprite>(heartObject);
    auto* scale = UI::UIBehaviour::Add<UI::TweenScale>(heartObject);
    auto* color = UI::UIBehaviour::Add<UI::TweenColor>(heartObject);
    GameObject& display = world.Make("Display");
    TrellisBehaviour* gui = world.AddScript(display, "GUIHealth");
    ASSERT_NE(gui, nullptr);
    for (const char* field : {"Heart", "Scale", "Color"})
        ScriptField<VelkoEngine::GameObject*>(gui, field) = Wrapped(heartObject);
    const auto run = [&](double seconds) {
        for (double t = 0.0; t < seconds - 1e-6; t += 0.1)
        {
            world.RunFrame(0.1);
            UI::UIBehaviour::RunFrame(0.1f);
        }
    };
    // Nothing changed yet: the first check fades the heart out.
    run(0.1);
    EXPECT_EQ(color->direction(), UI::AnimationOrTween::Direction::Reverse);
    EXPECT_EQ(color->duration, 2.0f);
    run(2.5);
    EXPECT_FALSE(heart->enabled());

    // A hit of 1: two hit points, a fast beat, faded in.
    WorldScripts::Send(Wrapped(player), "OnDamage", WorldScripts::Boxed<int32_t>(1));
    EXPECT_TRUE(heart->enabled());
    EXPECT_EQ(heart->spriteName(), "heart2");
    EXPECT_EQ(scale->duration, 0.25f);
    EXPECT_EQ(color->direction(), UI::AnimationOrTween::Direction::Forward);
    // Three, sent to the heart's object: a one-second beat.
    WorldScripts::Send(Wrapped(display), "OnDamage", WorldScripts::Boxed<int32_t>(3));
    EXPECT_EQ(heart->spriteName(), "heart3");
    EXPECT_EQ(scale->duration, 1.0f);
    run(4.5);
    EXPECT_TRUE(heart->enabled());
    EXPECT_EQ(color->direction(), UI::AnimationOrTween::Direction::Forward);
    // Five seconds on, the fade begins; a change during it keeps the heart,
    // also when its fade-in ends before the next check.
    run(1.2);
    EXPECT_EQ(color->direction(), UI::AnimationOrTween::Direction::Reverse);
    WorldScripts::Send(Wrapped(display), "OnDamage", WorldScripts::Boxed<int32_t>(4));
    run(2.5);
    EXPECT_TRUE(heart->enabled());
    EXPECT_EQ(heart->spriteName(), "heart4");
    // Left alone, it fades and goes.
    run(8.0);
    EXPECT_FALSE(heart->enabled());
    UI::UIBehaviour::DestroyHierarchy(heartObject);
    // The kit made a UI root with its own camera for the heart's panel: left
    // behind, that camera would be the first to see later tests' colliders.
    std::vector<GameObject*> roots;
    for (int i = 0; i < UI::UIRoot::list().size; ++i)
        roots.push_back(UI::UIRoot::list().buffer[i]->gameObject());
    for (GameObject* root : roots)
        UI::UIBehaviour::DestroyHierarchy(*root);
    EXPECT_EQ(UI::UIRoot::list().size, 0);
    UI::UIBehaviour::ResetFrames();
}

// The agent and the critter face by mirroring their x scale, on the script
// side's call as on their own.
TEST(ActorKitComponents, AgentsAndCrittersTurnAsTheyAreTold)
{
    ScriptWorld world;
    for (const char* kind : {"Agent", "Critter"})
    {
        GameObject& walker = world.Make(kind);
        ASSERT_NE(world.AddScript(walker, kind), nullptr);
        auto* wrapped = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&walker));
        struct Turn
        {
            int32_t facing;
            float scaleX;
        };
        for (const Turn turn : {Turn{0, -1.0f}, Turn{1, 1.0f}, Turn{0, -1.0f}})
        {
            WorldScripts::Send(wrapped, "RotateToward", WorldScripts::Boxed<int32_t>(turn.facing));
            EXPECT_EQ(walker.QueryComponent<Transform>()->GetLocalScale().x, turn.scaleX) << kind << " " << turn.facing;
        }
    }
}

// The movers and the platform player answer their operations and
// properties by name.
TEST(ActorKitComponents, TheMoversAnswerTheirMembersByName)
{
    ExpectGameScriptMethods({
        {"AgentMotor", "CheckTargetDistance", 0},     {"AgentMotor", "Stop", 0},
        {"AgentMotor", "Resume", 0},                  {"AgentMotor", "IsCloserThan", 1},
        {"AgentMotor", "MoveTowardTarget", 2},        {"AgentMotor", "MoveTowardTargetWithPath", 2},
        {"AgentMotor", "FaceTarget", 0},              {"AgentMotor", "SetTarget", 1},
        {"AgentMotor", "SetSpeed", 1},                {"AgentMotor", "get_TargetDistance", 0},
        {"AgentMotor", "get_Velocity", 0},            {"AgentMotor", "get_Speed", 0},
        {"AgentMotor", "get_AutoFaceTarget", 0},      {"AgentMotor", "set_AutoFaceTarget", 1},
        {"AgentMotor", "get_StoppingDistance", 0},    {"AgentMotor", "set_StoppingDistance", 1},
        {"AgentMotor", "get_Moving", 0},              {"Agent", "get_CachedTransform", 0},
        {"Agent", "get_Animator", 0},                 {"Agent", "get_AttackDamage", 0},
        {"Agent", "get_CanMove", 0},                  {"Critter", "get_CachedTransform", 0},
        {"Critter", "get_Animator", 0},               {"Critter", "get_CanMove", 0},
        {"PlayerController", "UpdateAnimations", 0},  {"PlayerController", "get_CachedTransform", 0},
        {"PlayerController", "get_Controller", 0},    {"PlayerController", "set_Controller", 1},
        {"PlayerController", "get_Position", 0},      {"InputManager", "get_Jump", 0},
        {"InputManager", "get_Left", 0},              {"InputManager", "get_Right", 0},
        {"InputManager", "get_Dash", 0},
    });
    ExpectGameScriptCoroutines({{"PlayerController", "DashAttack", 0}, {"PlayerController", "OnDamage", 0}});
}

// A level generator on its own object choosing among one block record:
// `prefab`, `width` units long.
TrellisBehaviour* LevelGeneratorOf(ScriptWorld& world, GameObject& prefab, int32_t width)
{
    GameObject& holder = world.Make("Level Generator");
    TrellisBehaviour* generator = world.AddScript(holder, "LevelGenerator");
    if (generator == nullptr)
        return nullptr;
    Trellis::ScriptClass* recordClass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", "LevelBlock");
    EXPECT_NE(recordClass, nullptr);
    if (recordClass == nullptr)
        return nullptr;
    Trellis::ScriptObject* record = Trellis::NewObject(recordClass);
    for (Trellis::ScriptField* field : recordClass->GetFields())
    {
        char* at = reinterpret_cast<char*>(record) + field->GetOffset();
        if (std::string(field->GetName()) == "Prefab")
            *reinterpret_cast<VelkoEngine::GameObject**>(at) = Wrapped(prefab);
        if (std::string(field->GetName()) == "Length")
            *reinterpret_cast<int32_t*>(at) = width;
    }
    auto* blocks = static_cast<Trellis::ScriptArrayOf<Trellis::ScriptObject*>*>(Trellis::NewArray(recordClass, 1));
    blocks->At(0) = record;
    ScriptField<Trellis::ScriptObject*>(generator, "Blocks") = blocks;
    ScriptField<int32_t>(generator, "LevelLength") = 25;
    ScriptField<VelkoEngine::Vector3>(generator, "StartingPosition") = VelkoEngine::Vector3(-8.0f, 1.0f, 0.5f);
    return generator;
}

// Where the copies named `name` stand along x, in order; they are removed.
std::vector<float> TakeLaid(const char* name)
{
    std::vector<float> laid;
    for (;;)
    {
        VelkoEngine::Ref<VelkoEngine::GameObject> made = VelkoEngine::GameObject::Find(WorldScripts::Text(name));
        if (!made)
            break;
        laid.push_back(made->transform()->position().x);
        VelkoEngine::Object::DestroyImmediate(made);
    }
    std::sort(laid.begin(), laid.end());
    return laid;
}

// The generator lays its records' prefabs edge to edge from its starting
// position until the run reaches its length; a record of no width lays
// nothing.
TEST(ActorKitComponents, TheLevelGeneratorLaysItsBlockRecordsEdgeToEdge)
{
    for (int32_t width : {10, 0})
    {
        SCOPED_TRACE(width);
        ScriptWorld world;
        GameObject& step = world.Make("Step");
        TrellisBehaviour* generator = LevelGeneratorOf(world, step, width);
        ASSERT_NE(generator, nullptr);
        world.RunFrame(0.02);
        EXPECT_EQ(TakeLaid("Step(Clone)"), width > 0 ? (std::vector<float>{-8.0f, 2.0f, 12.0f}) : std::vector<float>{});
    }
}

// "Draw" lays on from where the run stopped, and only while the run is
// shorter than the level: called again on a run long enough, it lays
// nothing.
TEST(ActorKitComponents, TheLevelGeneratorsDrawLaysOnOnlyWhileTheRunIsShort)
{
    ScriptWorld world;
    GameObject& step = world.Make("Step");
    TrellisBehaviour* generator = LevelGeneratorOf(world, step, 10);
    ASSERT_NE(generator, nullptr);
    world.RunFrame(0.02);
    EXPECT_EQ(TakeLaid("Step(Clone)"), (std::vector<float>{-8.0f, 2.0f, 12.0f}));
    EXPECT_EQ(ScriptField<int32_t>(generator, "currentLength"), 30);
    EXPECT_EQ(ScriptField<VelkoEngine::Vector3>(generator, "currentPosition"), VelkoEngine::Vector3(22.0f, 1.0f, 0.5f));
    auto* holder = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(generator->GetGameObjectPtr()));
    const auto draw = [&] { holder->SendMessage(WorldScripts::Text("Draw"), nullptr, VelkoEngine::SendMessageOptions::RequireReceiver); };
    draw();
    EXPECT_EQ(TakeLaid("Step(Clone)"), std::vector<float>{}) << "the run already reaches the level's length";
    EXPECT_EQ(ScriptField<int32_t>(generator, "currentLength"), 30);
    // A longer level: the run goes on from its end, not from the start.
    ScriptField<int32_t>(generator, "LevelLength") = 45;
    draw();
    EXPECT_EQ(TakeLaid("Step(Clone)"), (std::vector<float>{22.0f, 32.0f}));
    EXPECT_EQ(ScriptField<int32_t>(generator, "currentLength"), 50);
}
} // namespace ActorKitComponentTestsFile
