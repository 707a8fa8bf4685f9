#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Media/Audio/AudioListener.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Core/Files/PlatformFolders.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelTools.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/ManualAudio.h"
#include "tests/Support/ScriptManagerSlot.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace WexelToolsServiceTestsFile
{
using namespace UIKitTestSupport;

int s_WexelToolsPings = 0;

// Counts the messages it receives by the name "OnPing".
struct wexelToolsTestListener : VelkoEngine::TrellisBehaviour
{
    void OnPing() { ++s_WexelToolsPings; }
};
const ScriptBehaviourRegistration<wexelToolsTestListener>
    s_WexelToolsTestListener("KitScripts.dll", "", "wexelToolsTestListener",
                             [](auto& c) { c.template Method<&wexelToolsTestListener::OnPing>("OnPing"); });

struct WexelToolsServiceScene : UIScene
{
    std::unique_ptr<ManualAudio> audio;

    void SetUp() override
    {
        UIScene::SetUp();
        MakeRootCameraPanel(5);
        audio = std::make_unique<ManualAudio>("velko_kit_ui_sounds");
        s_WexelToolsPings = 0;
    }
    void TearDown() override
    {
        UIScene::TearDown();
        audio.reset();
        WexelTools::set_clipboard("");
    }
};

TEST_F(WexelToolsServiceScene, SoundsPlayFromTheScenesListenerAtTheKitsVolume)
{
    AudioClip* clip = audio->Tone("ping.wav", 660.0f);
    EXPECT_EQ(WexelTools::PlaySound(nullptr), nullptr);
    // 0.01 is not exceeded: nothing plays, and no listener is made.
    EXPECT_EQ(WexelTools::PlaySound(clip, 0.01f), nullptr);
    EXPECT_EQ(camera->GetGameObject().QueryComponent<AudioListener>(), nullptr);
    // The scene has no listener: one goes on its only camera, with a source.
    AudioSource* source = WexelTools::PlaySound(clip, 0.5f, 1.25f);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(&source->GetGameObject(), &camera->GetGameObject());
    EXPECT_NE(camera->GetGameObject().QueryComponent<AudioListener>(), nullptr);
    EXPECT_EQ(source->GetOneShotCount(), 1);
    EXPECT_FLOAT_EQ(source->GetPitch(), 1.25f);
    EXPECT_EQ(WexelTools::PlaySound(clip), source);
    EXPECT_EQ(source->GetOneShotCount(), 2);
}

// Only what the scene holds hears: a listener on an inactive object is
// passed over.
TEST_F(WexelToolsServiceScene, SoundsPassOverListenersOnInactiveObjects)
{
    AudioClip* clip = audio->Tone("ping.wav", 660.0f);
    // Inactive ones made before and after: one of them is listed first.
    std::string error;
    GameObject* awake = nullptr;
    for (const char* name : {"asleep", "awake", "asleep too"})
    {
        GameObject& go = Make(name);
        ASSERT_NE(AddComponent(go, ClassID::AudioListener, nullptr, &error), nullptr);
        if (std::string(name) == "awake")
            awake = &go;
        else
            go.Deactivate(kNormalDeactivate);
    }
    AudioSource* source = WexelTools::PlaySound(clip, 0.5f);
    ASSERT_NE(source, nullptr) << "the active listener, though an inactive one is listed first";
    EXPECT_EQ(&source->GetGameObject(), awake);
}

// The kept listener is passed over once it is disabled: sounds go to the
// first listener of the scene instead of going silent.
TEST_F(WexelToolsServiceScene, ADisabledKeptListenerGivesWayToTheScenesFirst)
{
    AudioClip* clip = audio->Tone("ping.wav", 660.0f);
    std::string error;
    auto* first = static_cast<AudioListener*>(AddComponent(Make("first ear"), ClassID::AudioListener, nullptr, &error));
    ASSERT_NE(first, nullptr);
    AudioSource* source = WexelTools::PlaySound(clip, 0.5f);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(&source->GetGameObject(), &first->GetGameObject());
    // A newer object is listed first; the kept one is switched off.
    GameObject& second = Make("second ear");
    ASSERT_NE(AddComponent(second, ClassID::AudioListener, nullptr, &error), nullptr);
    first->SetEnabled(false);
    source = WexelTools::PlaySound(clip, 0.5f);
    ASSERT_NE(source, nullptr) << "another enabled listener hears";
    EXPECT_EQ(&source->GetGameObject(), &second);
}

// A prefab asset's camera is no camera of the scene: it gains no listener
// and draws no layer, and the asset's scripts hear no broadcast.
struct WexelToolsAssetScene : UIScene
{
};

TEST_F(WexelToolsAssetScene, AnAssetsCameraGetsNoListenerAndHearsNoBroadcast)
{
    ManualAudio audio("velko_kit_ui_asset_sounds");
    AudioClip* clip = audio.Tone("ping.wav", 660.0f);
    GameObject& prefab = Make("prefab");
    auto* prefabCamera = static_cast<Camera*>(AddComponent(prefab, ClassID::Camera, nullptr, nullptr));
    ASSERT_NE(prefabCamera, nullptr);
    Object* scriptManager = MakeScriptManagerIfMissing();
    std::string error;
    AddComponent(prefab, ClassID::TrellisBehaviour, Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "wexelToolsTestListener"),
                 &error);
    const auto setAsset = [&](bool asset) {
        for (int i = 0; i < prefab.GetComponentCount(); ++i)
            prefab.GetComponentPtrAtIndex(i)->SetIsPersistent(asset);
        prefab.SetIsPersistent(asset);
    };
    setAsset(true);
    s_WexelToolsPings = 0;
    WexelTools::Broadcast("OnPing");
    EXPECT_EQ(s_WexelToolsPings, 0);
    EXPECT_EQ(WexelTools::PlaySound(clip), nullptr) << "the scene has no camera";
    EXPECT_EQ(prefab.QueryComponent<AudioListener>(), nullptr);
    EXPECT_EQ(WexelTools::FindCameraForLayer(0), nullptr);
    setAsset(false);
    TakeAwayScriptManager(scriptManager);
}

TEST_F(WexelToolsServiceScene, BroadcastsPrefabChildrenDestructionAndTheClipboard)
{
    // Every game object hears a broadcast; none needs a receiver.
    Object* scriptManager = MakeScriptManagerIfMissing();
    for (const char* name : {"one", "two"})
    {
        GameObject& go = Make(name);
        std::string error;
        AddComponent(go, ClassID::TrellisBehaviour,
                     Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "wexelToolsTestListener"), &error);
        EXPECT_EQ(error, "");
    }
    // Not one on an inactive object.
    GameObject& asleep = Make("asleep");
    std::string error;
    AddComponent(asleep, ClassID::TrellisBehaviour, Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "wexelToolsTestListener"),
                 &error);
    asleep.Deactivate(kNormalDeactivate);
    WexelTools::Broadcast("OnPing");
    WexelTools::Broadcast("OnNothing");
    EXPECT_EQ(s_WexelToolsPings, 2);
    TakeAwayScriptManager(scriptManager);

    // A prefab's instance under a parent, placed and layered as a new child is.
    GameObject& prefab = Make("prefab");
    Make("part", &prefab);
    T(prefab).SetLocalPosition(Vector3f(5, 6, 7));
    GameObject& parent = Make("parent");
    parent.SetLayer(3);
    GameObject* made = WexelTools::AddChild(&parent, &prefab);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, &prefab);
    EXPECT_EQ(T(*made).GetParent(), &T(parent));
    EXPECT_EQ(made->GetLayer(), 3u);
    EXPECT_EQ(T(*made).GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(T(*made).GetChildrenCount(), 1);
    EXPECT_EQ(WexelTools::AddChild(&parent, static_cast<GameObject*>(nullptr)), nullptr);

    // Destroyed after the frame's update, not at once.
    Object* savedCalls = GetManagerFromContext(ManagerContext::kDelayedCallManager);
    auto* calls = static_cast<DelayedCallManager*>(Object::Produce(ClassID::DelayedCallManager));
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, calls);
    GameObject& doomed = Make("doomed");
    const int32_t id = doomed.GetInstanceID();
    WexelTools::DestroyImmediate(&doomed);
    WexelTools::DestroyImmediate(nullptr);
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, savedCalls);
    DestroyObjectWithChecks(calls, true);

    // While playing, detached at once and destroyed once the kit's frame is
    // over: the rest of the frame still finds it and its components.
    GameObject& leaving = Make("leaving", &parent);
    UIWidget* widget = UIBehaviour::Add<UIWidget>(leaving);
    const int32_t leavingID = leaving.GetInstanceID();
    WexelTools::Destroy(&leaving);
    ASSERT_NE(Object::IDToPointer(leavingID), nullptr);
    EXPECT_EQ(T(leaving).GetParent(), nullptr);
    EXPECT_EQ(T(parent).GetChildrenCount(), 1) << "only the prefab's instance";
    EXPECT_EQ(UIBehaviour::Get<UIWidget>(&leaving), widget);
    UIBehaviour::RunFrame();
    EXPECT_EQ(Object::IDToPointer(leavingID), nullptr);
    // Outside play, at once.
    UIBehaviour::SetPlaying(false);
    GameObject& atOnce = Make("at once", &parent);
    const int32_t atOnceID = atOnce.GetInstanceID();
    WexelTools::Destroy(&atOnce);
    WexelTools::Destroy(nullptr);
    UIBehaviour::SetPlaying(true);
    EXPECT_EQ(Object::IDToPointer(atOnceID), nullptr);

    WexelTools::set_clipboard("meadow");
    EXPECT_EQ(WexelTools::clipboard(), "meadow");
}

TEST_F(WexelToolsServiceScene, FilesAreSavedLoadedAndDeletedInThePersistentFolder)
{
    ScratchFolder scratch;
    SetDocumentsPathOverride(scratch.Path().c_str());
    const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
    EXPECT_TRUE(WexelTools::Save("slots.bin", &bytes));
    std::vector<uint8_t> back;
    EXPECT_TRUE(WexelTools::Load("slots.bin", back));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "slots.bin.tmp")) << "the file is replaced whole";
    // No bytes: the file goes.
    EXPECT_TRUE(WexelTools::Save("slots.bin", nullptr));
    EXPECT_FALSE(WexelTools::Load("slots.bin", back));
    EXPECT_TRUE(back.empty());
    // A name that would leave the folder is refused with an error.
    struct Case
    {
        const char* name;
    };
    for (const Case c : {Case{"../escape.bin"}, Case{"a/b.bin"}, Case{".."}, Case{""}})
    {
        log.clear();
        EXPECT_FALSE(WexelTools::Save(c.name, &bytes)) << c.name;
        EXPECT_FALSE(log.empty()) << c.name;
        EXPECT_FALSE(WexelTools::Load(c.name, back)) << c.name;
    }
    // A file that cannot be made: false, and the reason goes to the debug
    // overlay, which outside play hands it to the log.
    std::filesystem::create_directory(scratch.Path() / "taken.bin.tmp");
    UIBehaviour::SetPlaying(false);
    log.clear();
    EXPECT_FALSE(WexelTools::Save("taken.bin", &bytes));
    UIBehaviour::SetPlaying(true);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Unable to create " + (scratch.Path() / "taken.bin").string());
    SetDocumentsPathOverride("");
}

double s_FakeClock = 0.0;

// The real-time clock is one component on an object of its own, made on
// first use at the time of its clock then; each kit frame steps it, a long
// pause counting as one second.
TEST_F(WexelToolsServiceScene, TheRealTimeClockStartsAtItsMakingAndCapsItsSteps)
{
    ASSERT_NE(RealTime::instance(), nullptr);
    UIBehaviour::DestroyHierarchy(*RealTime::instance()->gameObject());
    EXPECT_EQ(RealTime::instance(), nullptr);
    s_FakeClock = 100.0;
    RealTime::SetClock([] { return s_FakeClock; });
    EXPECT_FLOAT_EQ(RealTime::time(), 100.0f) << "the clock's time at its making, not 0";
    EXPECT_EQ(RealTime::deltaTime(), 0.0f);
    RealTime* clock = RealTime::instance();
    ASSERT_NE(clock, nullptr);
    EXPECT_STREQ(clock->gameObject()->GetName(), "_RealTime");
    struct Step
    {
        double to;
        float delta;
    };
    for (const Step& step : {Step{100.25, 0.25f}, Step{103.25, 1.0f}, Step{103.0, 0.0f}})
    {
        s_FakeClock = step.to;
        // With a clock set, the frame's own delta is not read.
        UIBehaviour::RunFrame(5.0f);
        EXPECT_FLOAT_EQ(RealTime::deltaTime(), step.delta) << step.to;
        EXPECT_FLOAT_EQ(RealTime::time(), float(step.to)) << step.to;
    }
    EXPECT_EQ(RealTime::instance(), clock);
    // Another clock: the next step measures from its time of setting.
    s_FakeClock = 50.0;
    RealTime::SetClock([] { return s_FakeClock + 7.0; });
    s_FakeClock = 50.5;
    UIBehaviour::RunFrame(5.0f);
    EXPECT_FLOAT_EQ(RealTime::deltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(RealTime::time(), 57.5f);
    // Without one, the frames' deltas add up to the time.
    RealTime::SetClock(nullptr);
    UIBehaviour::ResetFrames();
    UIBehaviour::RunFrame(0.5f);
    EXPECT_FLOAT_EQ(RealTime::time(), 0.5f);
    UIBehaviour::RunFrame(0.25f);
    EXPECT_FLOAT_EQ(RealTime::time(), 0.75f);
    EXPECT_FLOAT_EQ(RealTime::deltaTime(), 0.25f);
}
} // namespace WexelToolsServiceTestsFile
