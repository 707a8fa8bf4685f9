// The wrappers behind the device-action screen across scene loads: they are
// kept, a call through one that is gone raises the null-reference error
// instead of ending the process, and every screen that wakes adds its
// picker handlers to the ones already there.
#include <algorithm>
#include <functional>

#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"
#include "kits/platform-services/IOSDateTimePicker.h"
#include "kits/platform-services/IOSSharedApplication.h"
#include "kits/platform-services/IOSVideoManager.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace DeviceActionsTestsFile
{
using namespace ServicesTestSupport;

// Holds the game objects of the screens a test opens, so TearDown can remove them along with the
// three wrappers. Each test then starts with no subscriptions and no destroyed wrapper left by the
// one before.
class DeviceActions : public ServicesTest
{
protected:
    void TearDown() override
    {
        // The screens go first, while the wrappers they subscribed to still exist. The wrappers
        // are reset next, and the base fixture's own teardown runs last.
        for (VelkoEngine::GameObject* screen : m_Screens)
            VelkoEngine::Object::DestroyImmediate(screen);
        IOSDateTimePicker::ResetSingletonForTests();
        IOSSharedApplication::ResetForTests();
        IOSVideoManager::ResetSingletonForTests();
        ServicesTest::TearDown();
    }
    // A device-action screen woken on a game object of its own.
    void OpenScreen()
    {
        Trellis::ScriptClass* screen = Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "NativeIOSActionsExample");
        ASSERT_NE(screen, nullptr);
        // The object is stored before the component is added, so TearDown still destroys it when
        // the assertion below fails.
        m_Screens.push_back(VelkoEngine::GameObject::New(Trellis::NewString("Native Actions Example")));
        ASSERT_NE(m_Screens.back()->AddComponent(Trellis::GetSystemType(screen)), nullptr);
    }
    // Gives the id of the game object and not of the component, because keptObjects is searched
    // for the object's id.
    static int32_t ObjectIdOf(VelkoEngine::Component* component) { return component->gameObject()->GetInstanceID(); }
    std::vector<VelkoEngine::GameObject*> m_Screens;
};

TEST_F(DeviceActions, TheWrappersAScreenUsesAreKeptAcrossSceneLoads)
{
    const LoadedLevelState* level = GetLoadedLevelState();
    ASSERT_NE(level, nullptr);
    const struct
    {
        const char* name;
        // A function and not a ready id, so that each wrapper is made inside the loop, under its
        // own SCOPED_TRACE name.
        std::function<int32_t()> make;
    } wrappers[] = {
        {"IOSDateTimePicker", [] { return ObjectIdOf(IOSDateTimePicker::instance()); }},
        {"IOSSharedApplication", [] { return ObjectIdOf(IOSSharedApplication::instance()); }},
        {"IOSVideoManager", [] { return ObjectIdOf(IOSVideoManager::instance()); }},
    };
    for (const auto& wrapper : wrappers)
    {
        SCOPED_TRACE(wrapper.name);
        const int32_t id = wrapper.make();
        EXPECT_NE(std::find(level->keptObjects.begin(), level->keptObjects.end(), id), level->keptObjects.end());
    }
}

TEST_F(DeviceActions, ACallThroughAWrapperThatIsGoneRaisesTheNullReferenceError)
{
    // instance() makes the wrapper if there is none, so there is something to destroy. Destroying
    // its game object at once is what turns IsDestroyed() true.
    VelkoEngine::Object::DestroyImmediate(IOSVideoManager::instance()->gameObject());
    ASSERT_TRUE(IOSVideoManager::IsDestroyed());
    bool raised = false;
    testing::internal::CaptureStdout();
    try
    {
        IOSVideoManager::instance()->PlayStreamingVideo("https://velko.example/videos/meadow.mp4");
    }
    catch (const Trellis::NullReferenceException&)
    {
        raised = true;
    }
    // The capture ends before any expectation is checked, so failure messages reach the real
    // output.
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(raised);
    EXPECT_NE(log.find("IOSVideoManager [Zib.Singleton] is already destroyed"), std::string::npos) << log;
}

// A screen opened twice subscribes twice, and what others subscribed stays.
TEST_F(DeviceActions, EveryScreenThatWakesAddsItsPickerHandlers)
{
    std::vector<PickerDateTime> closed;
    // Subscribed before either screen wakes, so a screen that replaced the handlers instead of
    // adding to them would leave closed empty.
    IOSDateTimePicker::instance()->OnPickerClosed.Add([&](const PickerDateTime& date) { closed.push_back(date); });
    OpenScreen();
    OpenScreen();
    testing::internal::CaptureStdout();
    IOSDateTimePicker::instance()->HandleAnswer("DateChangedEvent", "2026-12-29 07:15:04");
    IOSDateTimePicker::instance()->HandleAnswer("PickerClosed", "2015-06-30 18:05:00");
    const std::string log = testing::internal::GetCapturedStdout();
    // Counts occurrences of a text in the log. Two screens with one handler each must give 2; a
    // count of 1 would mean that the second screen did not subscribe.
    const auto count = [&](const std::string& line)
    {
        int found = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("OnDateChanged: 12/29/2026 07:15:04"), 2) << log;
    EXPECT_EQ(count("OnPickerClosed: 06/30/2015 18:05:00"), 2) << log;
    // Exactly one entry: the test's handler was added once, and the DateChangedEvent answer must
    // not reach the closed event.
    EXPECT_EQ(closed, (std::vector<PickerDateTime>{{2015, 6, 30, 18, 5, 0}}));
}
} // namespace DeviceActionsTestsFile
