// The world's small props inside one process, through the engine's message
// dispatch and the scripts' own frames: objects kept at another's place,
// quest objects kept only at their step, the ice and the nest's keeper that
// wait for other objects to go, the urn a fire ball lights (the whale's
// belly is with the whale's tests), the morning's fog and the thunder's
// light, and the camera's shake.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "tests/game/ScriptWorld.h"

namespace WorldPropTestsFile
{
VelkoEngine::GameObject* Wrapped(GameObject& object)
{
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object));
}

Transform& TransformOf(GameObject& object)
{
    return *static_cast<Transform*>(object.GetTransform());
}

bool Gone(int32_t instanceID)
{
    return Object::IDToPointer(instanceID) == nullptr;
}

// What the physics sends `object` when `other` comes into or leaves its trigger.
void Touch(GameObject& object, Collider& other, const MessageIdentifier& message = kOnTriggerEnter)
{
    MessageData withOther;
    withOther.SetPointer(&other, ClassID::Collider);
    object.SendMessageAny(message, withOther);
}

// A follower is kept at its leader's x and y (the platform's a height above
// it), keeping its own depth: the steam over the train's chimney, the sky's
// flash at the gameplay camera.
TEST(WorldProps, AFollowerKeepsToItsLeadersPlaceAndItsOwnDepth)
{
    const struct
    {
        const char* script;
        float yOffset;
    } cases[] = {{"platformFollow", 6.2f}, {"cameraFollow", 0.0f}};
    for (const auto& c : cases)
    {
        ScriptWorld world;
        GameObject& cameraRoot = world.Make("001 - Camera");
        GameObject& leader = world.Make(std::string(c.script) == "cameraFollow" ? "Gameplay Camera" : "Chimney");
        TransformOf(leader).SetParent(&TransformOf(cameraRoot));
        TransformOf(leader).SetLocalPosition(Vector3f(3.0f, 4.0f, -20.0f));
        GameObject& follower = world.Make("Follower");
        TransformOf(follower).SetLocalPosition(Vector3f(0.0f, 0.0f, 60.0f));
        GameObject& host = std::string(c.script) == "cameraFollow" ? follower : leader;
        TrellisBehaviour* script = world.AddScript(host, c.script);
        ASSERT_NE(script, nullptr);
        if (std::string(c.script) == "platformFollow")
        {
            ScriptField<VelkoEngine::GameObject*>(script, "object") = Wrapped(follower);
            ScriptField<float>(script, "yOffset") = c.yOffset;
        }
        world.RunFrame(1.0 / 60.0);
        for (float x : {3.0f, 9.5f, -2.0f})
        {
            TransformOf(leader).SetLocalPosition(Vector3f(x, 4.0f - x, -20.0f));
            world.RunFrame(1.0 / 60.0);
            const Vector3f at = TransformOf(follower).GetPosition();
            EXPECT_FLOAT_EQ(at.x, x) << c.script;
            EXPECT_FLOAT_EQ(at.y, 4.0f - x + c.yOffset) << c.script;
            EXPECT_FLOAT_EQ(at.z, 60.0f) << c.script;
        }
    }
}

TEST(WorldProps, WithoutAGameplayCameraTheFollowerStaysWhereItIs)
{
    ScriptWorld world;
    GameObject& follower = world.Make("Follower");
    TransformOf(follower).SetLocalPosition(Vector3f(5.0f, 6.0f, 60.0f));
    ASSERT_NE(world.AddScript(follower, "cameraFollow"), nullptr);
    world.RunFor(0.2);
    EXPECT_EQ(TransformOf(follower).GetPosition(), Vector3f(5.0f, 6.0f, 60.0f));
}

// The priest's flower belongs to quest 5 stage 1: at that step of the slot
// it stays (its switch done, turned off), at any other it is removed; a
// stage of 0 keeps it for the whole quest.
TEST(WorldProps, AQuestObjectStaysOnlyAtItsStepOfTheSlotPlayed)
{
    const struct
    {
        int32_t questId, questStage, slotQuest, slotStage;
        bool stays;
    } cases[] = {
        {5, 1, 5, 1, true}, {5, 1, 5, 2, false}, {5, 1, 4, 2, false}, {5, 0, 5, 2, true}, {5, 0, 6, 1, false},
    };
    using VelkoEngine::PlayerPrefs;
    for (const auto& c : cases)
    {
        PlayerPrefs::SetInt(WorldScripts::Text("saveNum"), 2);
        PlayerPrefs::SetInt(WorldScripts::Text("questNum2"), c.slotQuest);
        PlayerPrefs::SetInt(WorldScripts::Text("questStage2"), c.slotStage);
        ScriptWorld world;
        GameObject& flower = world.Make("Flower");
        const int32_t flowerID = flower.GetInstanceID();
        TrellisBehaviour* check = world.AddScript(flower, "checkQuest");
        ASSERT_NE(check, nullptr);
        ScriptField<int32_t>(check, "questId") = c.questId;
        ScriptField<int32_t>(check, "questStage") = c.questStage;
        world.RunFrame(1.0 / 60.0);
        world.RunFrame(1.0 / 60.0);
        const std::string step = std::to_string(c.slotQuest) + "/" + std::to_string(c.slotStage);
        ASSERT_EQ(!Gone(flowerID), c.stays) << step;
        if (c.stays)
        {
            EXPECT_FALSE(check->GetEnabled()) << step;
            EXPECT_EQ(ScriptField<int32_t>(check, "saveNum"), 2);
        }
        for (const char* key : {"saveNum", "questNum2", "questStage2"})
            PlayerPrefs::DeleteKey(WorldScripts::Text(key));
    }
}

// The nest's keeper waits for all three chicks, however they go: then the
// two water blockers and the keeper itself go.
TEST(WorldProps, TheNestsKeeperClearsTheWaterOnlyOnceAllThreeChicksAreGone)
{
    ScriptWorld world;
    GameObject& keeper = world.Make("babyManager");
    TrellisBehaviour* manager = world.AddScript(keeper, "babyManager");
    ASSERT_NE(manager, nullptr);
    GameObject* chicks[3];
    int32_t blockers[2];
    for (int i = 0; i < 3; ++i)
    {
        chicks[i] = &world.Make("BabyEagle");
        ScriptField<VelkoEngine::GameObject*>(manager, ("baby" + std::to_string(i + 1)).c_str()) = Wrapped(*chicks[i]);
    }
    for (int i = 0; i < 2; ++i)
    {
        GameObject& blocker = world.Make("waterBlocker");
        blockers[i] = blocker.GetInstanceID();
        ScriptField<VelkoEngine::GameObject*>(manager, ("waterBlocker" + std::to_string(i + 1)).c_str()) = Wrapped(blocker);
    }
    const int32_t keeperID = keeper.GetInstanceID();
    world.RunFor(0.2);
    for (int i = 0; i < 2; ++i)
    {
        VelkoEngine::Object::Destroy(Wrapped(*chicks[i]));
        world.RunFor(0.2);
        EXPECT_FALSE(Gone(keeperID)) << "with " << 2 - i << " chicks left";
        EXPECT_FALSE(Gone(blockers[0]) || Gone(blockers[1]));
    }
    VelkoEngine::Object::Destroy(Wrapped(*chicks[2]));
    world.RunFor(0.2);
    EXPECT_TRUE(Gone(blockers[0]) && Gone(blockers[1]));
    EXPECT_TRUE(Gone(keeperID));
}

// The frozen urn's ice melts once the frost crystal in front of it is gone.
TEST(WorldProps, TheIceMeltsOnlyOnceItsNodeIsGone)
{
    ScriptWorld world;
    GameObject& ice = world.Make("IceWall");
    GameObject& crystal = world.Make("FrostCrystal");
    TrellisBehaviour* melt = world.AddScript(ice, "meltIce");
    ASSERT_NE(melt, nullptr);
    ScriptField<VelkoEngine::GameObject*>(melt, "node") = Wrapped(crystal);
    world.RunFor(1.0);
    EXPECT_FALSE(ScriptField<bool>(melt, "isMelting"));
    VelkoEngine::Object::Destroy(Wrapped(crystal));
    world.RunFor(0.1);
    EXPECT_TRUE(ScriptField<bool>(melt, "isMelting"));
}

// A thrown fire ball meeting the urn lights it: its flames show and its
// capsule stands 11 tall; the ball bursts on it.
TEST(WorldProps, AThrownFireBallLightsTheUrnItMeets)
{
    ScriptWorld world;
    GameObject& urn = world.Make("Urn");
    urn.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("triggerobject")));
    AddComponentsByName(urn, "CapsuleCollider", nullptr);
    GameObject& flames = world.Make("UrnFlames");
    TransformOf(flames).SetParent(&TransformOf(urn));
    flames.SetActive(false);
    TrellisBehaviour* fire = world.AddScript(urn, "urnFire");
    ASSERT_NE(fire, nullptr);
    ScriptField<VelkoEngine::GameObject*>(fire, "fire") = Wrapped(flames);
    GameObject& ball = world.Make("fireball(Clone)");
    TrellisBehaviour* thrown = world.AddScript(ball, "iceandfireball");
    ASSERT_NE(thrown, nullptr);
    world.RunFrame(1.0 / 60.0);
    auto* capsule = dynamic_cast<CapsuleCollider*>(urn.QueryComponent<Collider>());
    ASSERT_NE(capsule, nullptr);
    const float unlit = capsule->GetHeight();

    ASSERT_TRUE(thrown->CallMethodByName("setBlast"));
    const int32_t ballID = ball.GetInstanceID();
    Touch(ball, *capsule);
    world.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(flames.IsSelfActive());
    EXPECT_FLOAT_EQ(capsule->GetHeight(), 11.0f);
    EXPECT_NE(unlit, 11.0f);
    EXPECT_TRUE(Gone(ballID)) << "the ball bursts on the urn";
}

// Dawn's "doDay" closes the fog in at 5 a second from 120 to 35 (17
// seconds), then it clears again at the same pace; a dawn while it clears
// closes it in again from where it is.
TEST(WorldProps, TheMorningFogClosesInAtDawnAndClearsAgain)
{
    ScriptWorld world;
    GameObject& generators = world.Make("Morning Fog");
    TrellisBehaviour* fog = world.AddScript(generators, "morningFog");
    ASSERT_NE(fog, nullptr);
    world.RunFor(1.0);
    EXPECT_NEAR(ScriptField<float>(fog, "fogAmount"), 120.0f, 0.3f) << "clear before dawn";
    WorldScripts::Send(Wrapped(generators), "doDay");
    world.RunFor(8.0);
    EXPECT_NEAR(ScriptField<float>(fog, "fogAmount"), 80.0f, 0.3f);
    world.RunFor(9.0);
    EXPECT_NEAR(ScriptField<float>(fog, "fogAmount"), 35.0f, 0.3f) << "thickest 17 seconds after dawn";
    world.RunFor(6.0);
    const float clearing = ScriptField<float>(fog, "fogAmount");
    EXPECT_NEAR(clearing, 65.0f, 0.6f);
    WorldScripts::Send(Wrapped(generators), "doDay");
    world.RunFor(2.0);
    EXPECT_NEAR(ScriptField<float>(fog, "fogAmount"), clearing - 10.0f, 0.6f);
}

// The thunder's light is dark from the first frame, whatever the scene gave
// it; switched on, a flash comes within 6 to 17 seconds: a flicker between
// 0.3 and 0.6, then 0.6 and the fade to dark in a quarter second. Switched
// off in the middle of a flicker, that flash still ends in its 0.6; no
// other follows.
TEST(WorldProps, TheThunderFlickersItsLightThenFlashesAndFades)
{
    ScriptWorld world;
    GameObject& thunder = world.Make("Thunder");
    GameObject& flash = world.Make("ThunderFlash");
    AddComponentsByName(flash, "Light", nullptr);
    Light& light = *flash.QueryComponent<Light>();
    light.SetIntensity(1.5f);
    TrellisBehaviour* manager = world.AddScript(thunder, "thunderManager");
    ASSERT_NE(manager, nullptr);
    ScriptField<VelkoEngine::GameObject*>(manager, "thunderLight") = Wrapped(flash);
    const double step = 1.0 / 60.0;
    world.RunFrame(step);
    EXPECT_EQ(light.GetIntensity(), 0.0f) << "dark from the first frame";
    const float wait = ScriptField<float>(manager, "thunderTime");
    EXPECT_GE(wait, 6.0f);
    EXPECT_LE(wait, 17.0f);

    WorldScripts::Send(Wrapped(thunder), "startParticle");
    int frames = 0;
    while (light.GetIntensity() == 0.0f && frames < 18 * 60)
    {
        world.RunFrame(step);
        ++frames;
    }
    EXPECT_NEAR(frames * step, wait, 0.05) << "the first flash when its time runs out";
    ASSERT_GT(light.GetIntensity(), 0.0f);
    WorldScripts::Send(Wrapped(thunder), "stopParticle");
    // The flicker's steps take two frames each (0.025 s at 60 a second).
    int flashFrame = -1, darkFrame = -1;
    for (int i = 0; i < 120 && darkFrame < 0; ++i)
    {
        EXPECT_LE(light.GetIntensity(), 0.6f + 1e-5f);
        if (flashFrame < 0 && ScriptField<float>(manager, "lightFloat") == 0.6f)
            flashFrame = i;
        if (flashFrame >= 0 && light.GetIntensity() <= 0.0f)
            darkFrame = i;
        world.RunFrame(step);
    }
    EXPECT_GE(flashFrame, 8 * 2 - 2) << "the flicker ends in the flash after 8 to 29 steps";
    EXPECT_LE(flashFrame, 29 * 2 + 1);
    EXPECT_NEAR((darkFrame - flashFrame) * step, 0.24, 2.0 * step) << "the flash fades in a quarter second";
    world.RunFor(20.0, step);
    EXPECT_EQ(light.GetIntensity(), 0.0f) << "switched off, no other flash";
}
// A shake of half a second steps the camera's local position about every
// 0.05 s by at most 0.03 per axis and leaves it where the steps took it;
// with `shakeX` off only y moves; "stopShaking" takes the steps back.
TEST(WorldProps, TheCameraShakesBySmallStepsForItsTime)
{
    for (const bool shakeX : {true, false})
    {
        SCOPED_TRACE(shakeX);
        ScriptWorld world;
        GameObject& cam = world.Make("Gameplay Camera");
        Transform& transform = TransformOf(cam);
        transform.SetLocalPosition(Vector3f(12, 6, -20));
        TrellisBehaviour* shake = world.AddScript(cam, "camerashake");
        ASSERT_NE(shake, nullptr);
        ScriptField<bool>(shake, "shakeX") = shakeX;
        world.RunFrame(0.01);
        WorldScripts::Send(Wrapped(cam), "startShaking", WorldScripts::Boxed(0.5f));
        int steps = 0;
        Vector3f last = transform.GetLocalPosition();
        for (int i = 0; i < 60; ++i)
        {
            world.RunFrame(0.01);
            const Vector3f at = transform.GetLocalPosition();
            if (at.x != last.x || at.y != last.y)
            {
                ++steps;
                EXPECT_LE(std::fabs(at.x - last.x), 0.03f + 1e-6f);
                EXPECT_LE(std::fabs(at.y - last.y), 0.03f + 1e-6f);
            }
            if (!shakeX)
            {
                EXPECT_EQ(at.x, 12.0f);
            }
            EXPECT_EQ(at.z, -20.0f);
            last = at;
        }
        EXPECT_GE(steps, 8);
        EXPECT_LE(steps, 10);
        EXPECT_FALSE(ScriptField<bool>(shake, "isShaking"));
        WorldScripts::Send(Wrapped(cam), "startShaking", WorldScripts::Boxed(5.0f));
        world.RunFor(0.3, 0.01);
        WorldScripts::Send(Wrapped(cam), "stopShaking");
        world.RunFor(0.3, 0.01);
        const Vector3f rest = transform.GetLocalPosition();
        EXPECT_NEAR(rest.x, last.x, 1e-4f);
        EXPECT_NEAR(rest.y, last.y, 1e-4f);
    }
}
} // namespace WorldPropTestsFile
