#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Player/CallbackArray.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerPlugIns.h"
#include "Runtime/Player/RuntimeInitCallbacks.h"

namespace ModuleHooksTestsFile {

namespace
{
std::vector<int>& CallLog()
{
    static std::vector<int> log;
    return log;
}

template <int N> void Record()
{
    CallLog().push_back(N);
}

typedef CallbackArray<> PlainList;

class CallbackArrayTest : public testing::Test
{
protected:
    void SetUp() override { CallLog().clear(); }
    PlainList m_List{};
};

TEST_F(CallbackArrayTest, FillsTheFirstEmptySlot)
{
    EXPECT_TRUE(m_List.Register(&Record<0>));
    EXPECT_TRUE(m_List.Register(&Record<1>));
    EXPECT_TRUE(m_List.Register(&Record<2>));
    m_List.Unregister(&Record<1>);
    EXPECT_TRUE(m_List.Register(&Record<3>));
    EXPECT_EQ(&Record<0>, m_List.GetSlot(0));
    EXPECT_EQ(&Record<3>, m_List.GetSlot(1));
    EXPECT_EQ(&Record<2>, m_List.GetSlot(2));
    EXPECT_EQ(nullptr, m_List.GetSlot(3));
    m_List.Invoke();
    EXPECT_EQ((std::vector<int>{0, 3, 2}), CallLog());
}

TEST_F(CallbackArrayTest, TwentyFifthRegistrationIsDropped)
{
    for (int i = 0; i < kCallbackArraySlotCount; ++i)
        EXPECT_TRUE(m_List.Register(&Record<0>));
    EXPECT_FALSE(m_List.Register(&Record<1>));
    EXPECT_EQ(kCallbackArraySlotCount, m_List.GetCount());
    m_List.Invoke();
    EXPECT_EQ(std::vector<int>(kCallbackArraySlotCount, 0), CallLog());

    // A freed slot takes the next registration.
    m_List.Unregister(&Record<0>);
    EXPECT_EQ(0, m_List.GetCount());
    EXPECT_TRUE(m_List.Register(&Record<1>));
    EXPECT_EQ(&Record<1>, m_List.GetSlot(0));
}

TEST_F(CallbackArrayTest, UnregisterClearsEveryCopy)
{
    m_List.Register(&Record<0>);
    m_List.Register(&Record<1>);
    m_List.Register(&Record<0>);
    m_List.Unregister(&Record<0>);
    EXPECT_EQ(1, m_List.GetCount());
    EXPECT_EQ(&Record<1>, m_List.GetSlot(1));
    m_List.Unregister(&Record<2>); // not registered: nothing happens
    EXPECT_EQ(1, m_List.GetCount());
}

// Changes made by a callback during a run count for the slots not yet visited.
PlainList* s_Running = nullptr;

void RegistersAndUnregisters()
{
    CallLog().push_back(10);
    s_Running->Register(&Record<11>);
    s_Running->Unregister(&Record<12>);
}

TEST_F(CallbackArrayTest, ChangesDuringARunAffectLaterSlots)
{
    m_List.Register(&Record<1>);
    m_List.Register(&RegistersAndUnregisters);
    m_List.Register(&Record<2>);
    m_List.Register(&Record<12>);
    // Slot 0 is free again: the registration made during the run lands there,
    // behind the walk, while slot 3 is cleared ahead of it.
    m_List.Unregister(&Record<1>);
    s_Running = &m_List;
    m_List.Invoke();
    s_Running = nullptr;
    EXPECT_EQ((std::vector<int>{10, 2}), CallLog());
    EXPECT_EQ(&Record<11>, m_List.GetSlot(0));

    // A registration into a slot after the running one is called in the same run.
    CallLog().clear();
    PlainList list{};
    list.Register(&RegistersAndUnregisters);
    s_Running = &list;
    list.Invoke();
    s_Running = nullptr;
    EXPECT_EQ((std::vector<int>{10, 11}), CallLog());
}

std::string s_LastScene;
int s_LastMode = 0;

void OnSceneLoad(const std::string& scenePath, ObjectLoadQueue&, int mode)
{
    s_LastScene = scenePath;
    s_LastMode = mode;
}

TEST(GlobalCallbackListsTest, ListsLieBackToBackAndStartEmpty)
{
    const size_t list = kCallbackArraySlotCount * sizeof(void (*)());
    EXPECT_EQ(0 * list, offsetof(GlobalCallbackLists, levelLoadFinished));
    EXPECT_EQ(2 * list, offsetof(GlobalCallbackLists, unloadUnusedAssets));
    EXPECT_EQ(3 * list, offsetof(GlobalCallbackLists, sceneAwake));
    EXPECT_EQ(4 * list, offsetof(GlobalCallbackLists, sceneAwakeCompleted));
    EXPECT_EQ(5 * list, offsetof(GlobalCallbackLists, levelLoadEnd));
    EXPECT_EQ(7 * list, offsetof(GlobalCallbackLists, initEngineNoGraphicsDone));
    EXPECT_EQ(8 * list, offsetof(GlobalCallbackLists, gfxDeviceInitialized));
    EXPECT_EQ(9 * list, offsetof(GlobalCallbackLists, engineGraphicsInitialized));
    EXPECT_EQ(14 * list, offsetof(GlobalCallbackLists, playerCleanup));
    EXPECT_EQ(17 * list, offsetof(GlobalCallbackLists, neverRun17));
    EXPECT_EQ(18 * list, offsetof(GlobalCallbackLists, cameraWillRender));
    EXPECT_EQ(19 * list, offsetof(GlobalCallbackLists, beforeCameraRender));
    EXPECT_EQ(20 * list, offsetof(GlobalCallbackLists, afterCulling));

    // The process's lists are made as this one is; by now other tests and
    // classes (the build settings) may have registered into them.
    static const GlobalCallbackLists s_Fresh{};
    const void* const* slots = reinterpret_cast<const void* const*>(&s_Fresh);
    for (int i = 0; i < kGlobalCallbackListCount * kCallbackArraySlotCount; ++i)
        EXPECT_EQ(nullptr, slots[i]) << i;
}

TEST(GlobalCallbackListsTest, ListsPassTheirArguments)
{
    GlobalCallbackLists::SceneLoadList& list = GetGlobalCallbackLists().sceneAwake;
    ASSERT_TRUE(list.Register(&OnSceneLoad));
    list.Invoke("Assets/level1.scene", *reinterpret_cast<ObjectLoadQueue*>(&list), 2);
    list.Unregister(&OnSceneLoad);
    EXPECT_EQ("Assets/level1.scene", s_LastScene);
    EXPECT_EQ(2, s_LastMode);
    EXPECT_EQ(0, list.GetCount());
}

TEST(PlayerLoopHooksTest, HooksStartEmptyAndAreCalledOnlyWhenSet)
{
    const PlayerLoopHook* all = reinterpret_cast<const PlayerLoopHook*>(&GetPlayerLoopHooks());
    for (size_t i = 0; i < sizeof(PlayerLoopHooks) / sizeof(PlayerLoopHook); ++i)
        EXPECT_EQ(nullptr, all[i]) << i;

    CallLog().clear();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    CallPlayerLoopHook(hooks.AnimatorFixedUpdate); // absent module: nothing happens
    hooks.AnimatorFixedUpdate = &Record<6>;
    CallPlayerLoopHook(hooks.AnimatorFixedUpdate);
    CallPlayerLoopHook(hooks.AnimatorUpdate);
    hooks.AnimatorFixedUpdate = nullptr;
    CallPlayerLoopHook(hooks.AnimatorFixedUpdate);
    EXPECT_EQ(std::vector<int>{6}, CallLog());
}

// The start-up names every plug-in point nobody filled, and only those.
TEST(PlayerPlugInsTest, EmptyPointsAreNamedInFieldOrder)
{
    const PlayerStartupServices savedServices = GetPlayerStartupServices();
    const PlayerShellHooks savedShell = GetPlayerShellHooks();
    GetPlayerStartupServices() = PlayerStartupServices();
    GetPlayerShellHooks() = PlayerShellHooks();
    const std::vector<std::string> all = FindEmptyPlayerPlugIns();
    EXPECT_EQ(all, (std::vector<std::string>{"FindBundleScene", "NotifyGISceneLoaded", "SendHardwareStats",
                                             "ReleaseHardwareStatsRequest", "ResetCursorState", "NotifyVRPause", "FrameRateChanged",
                                             "DeliverPendingAppEvents", "MarkApplicationPausePending", "GfxInited", "ShellCleanup"}));
    GetPlayerStartupServices().ResetCursorState = &Record<1>;
    GetPlayerShellHooks().GfxInited = &Record<2>;
    const std::vector<std::string> left = FindEmptyPlayerPlugIns();
    EXPECT_EQ(all.size() - 2, left.size());
    EXPECT_EQ(std::count(left.begin(), left.end(), "ResetCursorState") + std::count(left.begin(), left.end(), "GfxInited"), 0);
    GetPlayerStartupServices() = savedServices;
    GetPlayerShellHooks() = savedShell;
}

std::vector<int> s_FrameRateChanges;

TEST(PlayerPlugInsTest, ANewFrameRateTargetReachesTheShell)
{
    const PlayerShellHooks saved = GetPlayerShellHooks();
    const int savedRate = GetTargetFrameRate();
    s_FrameRateChanges.clear();
    GetPlayerShellHooks().FrameRateChanged = nullptr;
    SetTargetFrameRate(30); // no shell: only stored
    EXPECT_EQ(30, GetTargetFrameRate());
    GetPlayerShellHooks().FrameRateChanged = [](int rate) { s_FrameRateChanges.push_back(rate); };
    SetTargetFrameRate(45);
    SetTargetFrameRate(-1);
    EXPECT_EQ(s_FrameRateChanges, (std::vector<int>{45, -1}));
    GetPlayerShellHooks() = saved;
    SetTargetFrameRate(savedRate);
}

TEST(ModuleInterfacesTest, SlotsStartEmptyAndHoldWhatIsSet)
{
    EXPECT_EQ(0u, offsetof(ModuleInterfaces, animationStateNetworkProvider));
    EXPECT_EQ(2 * sizeof(void*), offsetof(ModuleInterfaces, reserved));
    EXPECT_EQ(10 * sizeof(void*), offsetof(ModuleInterfaces, audio));
    EXPECT_EQ(12 * sizeof(void*), offsetof(ModuleInterfaces, playerLoopFrameOverride));
    EXPECT_EQ(14 * sizeof(void*), offsetof(ModuleInterfaces, vrDevice));

    EXPECT_EQ(nullptr, GetReservedModuleInterface());
    EXPECT_EQ(nullptr, GetPlayerLoopFrameOverride());

    int object = 0;
    void* fake = &object;
    const struct
    {
        const char* name;
        void* (*get)();
        void (*set)(void*);
    } slots[] = {
        {"IAnimationStateNetworkProvider", [] { return static_cast<void*>(GetIAnimationStateNetworkProvider()); },
         [](void* p) { SetIAnimationStateNetworkProvider(static_cast<IAnimationStateNetworkProvider*>(p)); }},
        {"IAnimation", [] { return static_cast<void*>(GetIAnimation()); }, [](void* p) { SetIAnimation(static_cast<IAnimation*>(p)); }},
        {"IGlobalIllumination", [] { return static_cast<void*>(GetIGlobalIllumination()); }, [](void* p) { SetIGlobalIllumination(static_cast<IGlobalIllumination*>(p)); }},
        {"IPhysics2D", [] { return static_cast<void*>(GetIPhysics2D()); }, [](void* p) { SetIPhysics2D(static_cast<IPhysics2D*>(p)); }},
        {"IPhysics", [] { return static_cast<void*>(GetIPhysics()); }, [](void* p) { SetIPhysics(static_cast<IPhysics*>(p)); }},
        {"ITextRendering", [] { return static_cast<void*>(GetITextRendering()); },
         [](void* p) { SetITextRendering(static_cast<TextRendering::ITextRendering*>(p)); }},
        {"IRaycast", [] { return static_cast<void*>(GetIRaycast()); }, [](void* p) { SetIRaycast(static_cast<IRaycast*>(p)); }},
        {"ITerrainManager", [] { return static_cast<void*>(GetITerrainManager()); },
         [](void* p) { SetITerrainManager(static_cast<ITerrainManager*>(p)); }},
        {"ITerrainPhysics", [] { return static_cast<void*>(GetITerrainPhysics()); },
         [](void* p) { SetITerrainPhysics(static_cast<ITerrainPhysics*>(p)); }},
        {"IAudio", [] { return static_cast<void*>(GetIAudio()); }, [](void* p) { SetIAudio(static_cast<IAudio*>(p)); }},
        {"IOcclusion", [] { return static_cast<void*>(GetIOcclusion()); }, [](void* p) { SetIOcclusion(static_cast<IOcclusion*>(p)); }},
        {"IParticleSystem", [] { return static_cast<void*>(GetIParticleSystem()); },
         [](void* p) { SetIParticleSystem(static_cast<IParticleSystem*>(p)); }},
        {"IVRDevice", [] { return static_cast<void*>(GetIVRDevice()); }, [](void* p) { SetIVRDevice(static_cast<IVRDevice*>(p)); }},
    };
    for (const auto& slot : slots)
    {
        SCOPED_TRACE(slot.name);
        EXPECT_EQ(nullptr, slot.get());
        slot.set(fake);
        EXPECT_EQ(fake, slot.get());
        // Each setter writes its own slot only.
        int filled = 0;
        const void* const* all = reinterpret_cast<const void* const*>(&g_ModuleInterfaces);
        for (int i = 0; i < 15; ++i)
            filled += all[i] != nullptr ? 1 : 0;
        EXPECT_EQ(1, filled);
        slot.set(nullptr);
    }
}

TEST(RuntimeInitCallbacksTest, StaticSetUpRunsOnceBeforeTheFirstRun)
{
    CallLog().clear();
    RuntimeInitCallbacks& callbacks = GetRuntimeInitCallbacks();
    EXPECT_FALSE(callbacks.staticSetupDone);
    callbacks.staticSetup.Register(&Record<0>);
    callbacks.initialize.Register(&Record<1>);
    callbacks.initialize.Register(&Record<2>);
    callbacks.cleanup.Register(&Record<3>);
    callbacks.unused.Register(&Record<9>);

    RunModuleInitializeCallbacks();
    RunModuleCleanupCallbacks();
    RunModuleInitializeCallbacks();
    EXPECT_TRUE(callbacks.staticSetupDone);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 1, 2}), CallLog());

    callbacks.staticSetup.Clear();
    callbacks.initialize.Clear();
    callbacks.cleanup.Clear();
    callbacks.unused.Clear();
    callbacks.staticSetupDone = false;
}
} // namespace

} // namespace ModuleHooksTestsFile
