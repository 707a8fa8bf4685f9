// The deer's splashes on real particle systems: going into water bursts 100
// particles from the water emitter, standing still stops its emission while
// the burst lives on, and coming out bursts 100 more from a little lower
// down, the emitter put back after. The item effects and the bubbles under
// water play their emitters while they last and stop them after.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/PlayerPrefs.h"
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

// An emitter under the deer whose particles stay where they are born and
// live two seconds.
ParticleSystem& MakeEmitter(ScriptWorld& world, GameObject& deer, const char* name)
{
    GameObject& emitter = world.Make(name);
    static_cast<Transform*>(emitter.GetTransform())->SetParent(static_cast<Transform*>(deer.GetTransform()));
    AddComponent(emitter, ClassID::ParticleSystem, nullptr, nullptr);
    ParticleSystem& system = *emitter.QueryComponent<ParticleSystem>();
    system.GetSettings().playOnAwake = false;
    system.GetShapeModule().enabled = false;
    system.GetInitialModule().startSpeed.scalar = 0.0f;
    system.GetInitialModule().startLifetime.scalar = 2.0f;
    system.GetEmissionModule().rate.scalar = 10.0f;
    // Added from code it starts at once: stopped, as the scene's are.
    system.Stop();
    return system;
}

VelkoEngine::GameObject* WrapperOf(GameObject& object)
{
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object));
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

// Feather, lotus and coffee bean play their emitters from the use on; when
// the item wears off 20 seconds later the emitter stops giving off more,
// and what it gave off lives on. An effect object with no particle system
// is shown while the item works instead.
TEST(DeerItemParticles, AnItemPlaysItsEmitterUntilItWearsOff)
{
    const struct
    {
        const char* field;
        const char* message;
    } items[] = {
        {"featherParticle", "usedFeather"},
        {"lotusParticle", "usedLotus"},
        {"coffeeParticle", "usedCoffeebean"},
    };
    for (const auto& item : items)
    {
        SCOPED_TRACE(item.message);
        ScriptWorld world;
        GameObject& deer = world.Make("Player");
        TrellisBehaviour* controls = world.AddScript(deer, "playerControls");
        ASSERT_NE(controls, nullptr);
        ParticleSystem& system = MakeEmitter(world, deer, "Item Particle");
        ScriptField<VelkoEngine::GameObject*>(controls, item.field) = WrapperOf(*system.GetGameObjectPtr());
        world.RunFrame(0.05);
        system.UpdateParticles(1.0f);
        EXPECT_EQ(system.GetParticleCount(), 0u);

        WorldScripts::Broadcast(WrapperOf(deer), item.message);
        EXPECT_TRUE(system.IsPlaying());
        EXPECT_FALSE(system.GetState().stopEmitting);
        system.UpdateParticles(1.0f);
        const size_t given = system.GetParticleCount();
        EXPECT_NEAR(double(given), 10.0, 1.0) << "a second at 10 a second";

        world.RunFor(19.5);
        EXPECT_FALSE(system.GetState().stopEmitting) << "still working at 19.5 seconds";
        world.RunFor(1.0);
        EXPECT_TRUE(system.GetState().stopEmitting) << "worn off after 20";
        EXPECT_TRUE(system.GetGameObjectPtr()->IsSelfActive()) << "the emitter stays, so its particles live on";
        system.UpdateParticles(0.5f);
        EXPECT_EQ(system.GetParticleCount(), given) << "nothing new; what was given off lives on";
    }

    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* controls = world.AddScript(deer, "playerControls");
    ASSERT_NE(controls, nullptr);
    GameObject& plain = world.Make("Feather Glow");
    plain.SetActive(false);
    ScriptField<VelkoEngine::GameObject*>(controls, "featherParticle") = WrapperOf(plain);
    world.RunFrame(0.05);
    WorldScripts::Broadcast(WrapperOf(deer), "usedFeather");
    EXPECT_TRUE(plain.IsSelfActive());
    world.RunFor(20.5);
    EXPECT_FALSE(plain.IsSelfActive());
}

// Bubbles rise from the deer while it is under water: going into the
// trigger named "underwater" plays them, coming out stops them.
TEST(DeerItemParticles, BubblesPlayUnderWater)
{
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* controls = world.AddScript(deer, "playerControls");
    ASSERT_NE(controls, nullptr);
    ParticleSystem& bubbles = MakeEmitter(world, deer, "Bubble Particle");
    ScriptField<VelkoEngine::GameObject*>(controls, "bubbleParticle") = WrapperOf(*bubbles.GetGameObjectPtr());
    GameObject& water = world.Make("underwater");
    water.SetLayer(4);
    Collider* collider = static_cast<Collider*>(AddComponent(water, ClassID::BoxCollider, nullptr, nullptr));
    ASSERT_NE(collider, nullptr);
    world.RunFrame(0.05);

    SendTrigger(deer, *collider, kOnTriggerEnter);
    EXPECT_TRUE(bubbles.IsPlaying());
    EXPECT_FALSE(bubbles.GetState().stopEmitting);
    bubbles.UpdateParticles(0.5f);
    const size_t risen = bubbles.GetParticleCount();
    EXPECT_NEAR(double(risen), 5.0, 1.0);

    SendTrigger(deer, *collider, kOnTriggerExit);
    EXPECT_TRUE(bubbles.GetState().stopEmitting);
    bubbles.UpdateParticles(0.5f);
    EXPECT_EQ(bubbles.GetParticleCount(), risen) << "the bubbles out live on";
}

// The halo shows with light karma past 25 (its material's alpha); while it
// is clear its renderer is off, since clear motes add nothing to the picture
// yet cost every pixel they cover. Its motes drift on either way.
TEST(DeerHalo, TheHaloIsDrawnOnlyWhileTheKarmaShowsIt)
{
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* animator = world.AddScript(deer, "playerAnimator");
    ASSERT_NE(animator, nullptr);
    ParticleSystem& system = MakeEmitter(world, deer, "Halo");
    GameObject& halo = *system.GetGameObjectPtr();
    // The particle system brought its renderer.
    ASSERT_NE(halo.QueryComponent<Renderer>(), nullptr);
    Renderer& renderer = *halo.QueryComponent<Renderer>();
    Velko::Material* glow = Velko::Material::CreateMaterial(nullptr, 0);
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(glow->GetInstanceID(), 0);
    ScriptField<VelkoEngine::GameObject*>(animator, "halo") = WrapperOf(halo);
    SlotPreferences& preferences = GetScriptPreferences();
    world.RunFrame(0.05);
    const std::string key = SlotKey("lightKarma", WorldScripts::CurrentSlot());

    preferences.SetFloat(key, 10.0f);
    world.RunFor(1.2);
    EXPECT_FALSE(renderer.GetEnabled()) << "no halo at 10";
    preferences.SetFloat(key, 60.0f);
    world.RunFor(1.2);
    EXPECT_TRUE(renderer.GetEnabled()) << "a halo at 60";
    Velko::Material* shown = dynamic_cast<Velko::Material*>(Object::IDToPointer(renderer.GetMaterialInstanceID(0)));
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(shown->GetColor(FastPropertyName::FindOrCreate("_Color")).w, 0.35f);
    preferences.SetFloat(key, 0.0f);
    world.RunFor(1.2);
    EXPECT_FALSE(renderer.GetEnabled()) << "gone again at 0";

    VelkoEngine::PlayerPrefs::DeleteKey(WorldScripts::Text(key));
    if (shown != glow)
        DestroyObjectWithChecks(shown, true);
    DestroyObjectWithChecks(glow, true);
}
// The dash flip-book's renderer draws only while a frame past the clear
// resting one is up: off from the start, on through a dash's eight frames
// (0.32 s), off again with the resting frame; a second dash that starts
// while the first runs keeps it drawn until the last frame of its own.
TEST(DeerDashStreaks, TheFlipBookIsDrawnOnlyWhileADashShowsIt)
{
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    GameObject& streaks = world.Make("Dash Streaks");
    static_cast<Transform*>(streaks.GetTransform())->SetParent(static_cast<Transform*>(deer.GetTransform()));
    ASSERT_NE(AddComponent(streaks, ClassID::MeshRenderer, nullptr, nullptr), nullptr);
    Renderer& renderer = *streaks.QueryComponent<Renderer>();
    Velko::Material* material = Velko::Material::CreateMaterial(nullptr, 0);
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
    // The frames: what the flip-book hands its material matters not here.
    auto* frames = static_cast<EnemyScripts::ObjectArray*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Object>(), 9));
    for (size_t i = 0; i < 9; ++i)
        frames->At(i) = static_cast<VelkoEngine::Object*>(ScriptingWrapperFor(material));
    TrellisBehaviour* animator = world.AddScript(streaks, "dashAnimator");
    ASSERT_NE(animator, nullptr);
    ScriptField<EnemyScripts::ObjectArray*>(animator, "textures") = frames;

    world.RunFrame(0.02);
    EXPECT_FALSE(renderer.GetEnabled()) << "at rest";
    WorldScripts::Broadcast(WrapperOf(deer), "dashed");
    EXPECT_TRUE(renderer.GetEnabled()) << "the dash's first frame";
    world.RunFor(0.2);
    EXPECT_TRUE(renderer.GetEnabled()) << "midway";
    WorldScripts::Broadcast(WrapperOf(deer), "dashed");
    world.RunFor(0.2);
    EXPECT_TRUE(renderer.GetEnabled()) << "the first dash has ended, the second runs on";
    world.RunFor(0.3);
    EXPECT_FALSE(renderer.GetEnabled()) << "both have ended";

    Object* own = Object::IDToPointer(renderer.GetMaterialInstanceID(0));
    if (own != material)
        DestroyObjectWithChecks(own, true);
    DestroyObjectWithChecks(material, true);
}
// The moonflower swaps the deer's material; the frames chosen after the
// swap, and the karma's tint, reach the material the renderer draws: while
// invisible the moon material shows the frame that was up, and once the
// flower is over the wake-up's standing frame and a dark karma's tint show
// on the normal one.
TEST(DeerMoonflower, FramesAndTintReachTheMaterialDrawnAfterTheSwap)
{
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    ASSERT_NE(AddComponent(deer, ClassID::MeshRenderer, nullptr, nullptr), nullptr);
    Renderer& renderer = *deer.QueryComponent<Renderer>();
    Velko::Material* normal = Velko::Material::CreateMaterial(nullptr, 0);
    Velko::Material* moon = Velko::Material::CreateMaterial(nullptr, 0);
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(normal->GetInstanceID(), 0);
    std::vector<Texture2D*> textures;
    auto frames = [&](size_t count)
    {
        auto* array = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Texture*>*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Texture>(), count));
        for (size_t i = 0; i < count; ++i)
        {
            Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
            texture->Reset();
            texture->AwakeAfterLoad(kAwakeCreatedFromCode);
            textures.push_back(texture);
            array->At(i) = static_cast<VelkoEngine::Texture*>(ScriptingWrapperFor(texture));
        }
        return array;
    };
    TrellisBehaviour* animator = world.AddScript(deer, "playerAnimator");
    ASSERT_NE(animator, nullptr);
    auto* idle = frames(2);
    auto* misc = frames(8);
    ScriptField<Trellis::ScriptArrayOf<VelkoEngine::Texture*>*>(animator, "youngIdle") = idle;
    ScriptField<Trellis::ScriptArrayOf<VelkoEngine::Texture*>*>(animator, "youngMisc") = misc;
    ScriptField<VelkoEngine::Material*>(animator, "normalMat") = static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(normal));
    ScriptField<VelkoEngine::Material*>(animator, "moonMat") = static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(moon));
    const std::string darkKey = SlotKey("darkKarma", WorldScripts::CurrentSlot());
    GetScriptPreferences().SetFloat(darkKey, 100.0f);
    const int mainTexture = FastPropertyName::FindOrCreate("_MainTex");
    std::vector<Velko::Material*> drawn;
    auto drawnMaterial = [&]
    {
        Velko::Material* material = dynamic_cast<Velko::Material*>(Object::IDToPointer(renderer.GetMaterialInstanceID(0)));
        if (material != nullptr && std::find(drawn.begin(), drawn.end(), material) == drawn.end())
            drawn.push_back(material);
        return material;
    };
    auto shows = [&] { return drawnMaterial() != nullptr ? drawnMaterial()->GetTexture(mainTexture) : nullptr; };
    Texture2D* const standing = textures[0];
    Texture2D* const lying = textures[2 + 3];

    world.RunFrame(0.05);
    EXPECT_EQ(shows(), lying) << "waking, lying down";
    WorldScripts::Broadcast(WrapperOf(deer), "usedMoonflower");
    EXPECT_EQ(deer.GetTag(), GetTagManager().StringToTag("invisible"));
    ASSERT_NE(drawnMaterial(), normal);
    EXPECT_EQ(shows(), lying) << "the moon material shows the frame that was up";
    world.RunFor(0.5);
    WorldScripts::Broadcast(WrapperOf(deer), "removeMoonflower");
    EXPECT_EQ(deer.GetTag(), GetTagManager().StringToTag("Player"));
    world.RunFor(4.5);
    EXPECT_EQ(shows(), standing) << "the wake-up's last frame reaches the drawn material";
    EXPECT_FLOAT_EQ(drawnMaterial()->GetColor(FastPropertyName::FindOrCreate("_Color")).y, 0.25f) << "and so does the tint";

    VelkoEngine::PlayerPrefs::DeleteKey(WorldScripts::Text(darkKey));
    for (Velko::Material* material : drawn)
        if (material != normal && material != moon)
            DestroyObjectWithChecks(material, true);
    DestroyObjectWithChecks(normal, true);
    DestroyObjectWithChecks(moon, true);
    for (Texture2D* texture : textures)
        DestroyObjectWithChecks(texture, true);
}
} // namespace DeerSplashSceneTestsFile
