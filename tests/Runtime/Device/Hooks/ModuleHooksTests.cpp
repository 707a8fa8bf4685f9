#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Device/Hooks/CallbackArray.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "Runtime/Device/Settings/RuntimeInitCallbacks.h"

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
    EXPECT_EQ(17 * list, offsetof(GlobalCallbackLists, exitPlayMode));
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

// The shell, which fills these, is not in this binary.
TEST(PlayerStartupServicesTest, HooksStartEmptyAndAreCalledOnlyWhenFilled)
{
    HookSnapshot saved;
    PlayerStartupServices& services = GetPlayerStartupServices();
    const std::vector<std::string> empty = FindEmptyHooks();
    for (const char* name : {"SendHardwareStats", "ReleaseHardwareStatsRequest"})
        EXPECT_EQ(std::count(empty.begin(), empty.end(), name), 1) << name;

    CallLog().clear();
    services.ReleaseHardwareStatsRequest.CallIfFilled(); // absent area: nothing happens
    services.ReleaseHardwareStatsRequest.Fill(&Record<6>);
    services.ReleaseHardwareStatsRequest.CallIfFilled();
    services.SendHardwareStats.CallIfFilled();
    services.ReleaseHardwareStatsRequest.Fill(nullptr);
    services.ReleaseHardwareStatsRequest.CallIfFilled();
    EXPECT_EQ(std::vector<int>{6}, CallLog());
}

// The start-up names every hook nobody filled, and only those.
TEST(PlayerPlugInsTest, EmptyHooksAreNamed)
{
    HookSnapshot saved;
    PlayerStartupServices& services = GetPlayerStartupServices();
    PlayerShellHooks& shell = GetPlayerShellHooks();
    services.ResetCursorState.Fill(nullptr);
    shell.GfxInited.Fill(nullptr);
    const std::vector<std::string> before = FindEmptyHooks();
    EXPECT_TRUE(std::is_sorted(before.begin(), before.end()));
    EXPECT_EQ(std::count(before.begin(), before.end(), "ResetCursorState"), 1);
    EXPECT_EQ(std::count(before.begin(), before.end(), "GfxInited"), 1);
    services.ResetCursorState.Fill(&Record<1>);
    shell.GfxInited.Fill(&Record<2>);
    const std::vector<std::string> after = FindEmptyHooks();
    EXPECT_EQ(before.size() - 2, after.size());
    EXPECT_EQ(std::count(after.begin(), after.end(), "ResetCursorState") + std::count(after.begin(), after.end(), "GfxInited"), 0);
}

std::vector<int> s_FrameRateChanges;

TEST(PlayerPlugInsTest, ANewFrameRateTargetReachesTheShell)
{
    HookSnapshot saved;
    const int savedRate = GetTargetFrameRate();
    s_FrameRateChanges.clear();
    GetPlayerShellHooks().FrameRateChanged.Fill(nullptr);
    SetTargetFrameRate(30); // no shell: only stored
    EXPECT_EQ(30, GetTargetFrameRate());
    GetPlayerShellHooks().FrameRateChanged.Fill([](int rate) { s_FrameRateChanges.push_back(rate); });
    SetTargetFrameRate(45);
    SetTargetFrameRate(-1);
    EXPECT_EQ(s_FrameRateChanges, (std::vector<int>{45, -1}));
    SetTargetFrameRate(savedRate);
}

TEST(ModuleInterfacesTest, EachSetterFillsItsOwnHook)
{
    HookSnapshot saved;
    int object = 0;
    void* fake = &object;
    const struct
    {
        const char* name;
        void* (*get)();
        void (*set)(void*);
    } slots[] = {
        {"IAnimation", [] { return static_cast<void*>(GetIAnimation()); }, [](void* p) { SetIAnimation(static_cast<IAnimation*>(p)); }},
        {"IGlobalIllumination", [] { return static_cast<void*>(GetIGlobalIllumination()); },
         [](void* p) { SetIGlobalIllumination(static_cast<IGlobalIllumination*>(p)); }},
        {"IAudio", [] { return static_cast<void*>(GetIAudio()); }, [](void* p) { SetIAudio(static_cast<IAudio*>(p)); }},
        {"IParticleSystem", [] { return static_cast<void*>(GetIParticleSystem()); },
         [](void* p) { SetIParticleSystem(static_cast<IParticleSystem*>(p)); }},
        {"IVRDevice", [] { return static_cast<void*>(GetIVRDevice()); }, [](void* p) { SetIVRDevice(static_cast<IVRDevice*>(p)); }},
    };
    for (const auto& slot : slots)
        slot.set(nullptr);
    const std::vector<std::string> allEmpty = FindEmptyHooks();
    for (const auto& slot : slots)
    {
        SCOPED_TRACE(slot.name);
        slot.set(fake);
        EXPECT_EQ(fake, slot.get());
        // Each setter fills its own hook only.
        std::vector<std::string> expected = allEmpty;
        expected.erase(std::find(expected.begin(), expected.end(), slot.name));
        EXPECT_EQ(FindEmptyHooks(), expected);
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
