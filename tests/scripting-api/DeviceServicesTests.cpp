#include <climits>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/Device.h"
#include "scripting-api/Application/UserAuthorizationDialog.h"
#include "tests/scripting-api/CoroutineTestSupport.h"

namespace DeviceServicesTestsFile {

using VelkoEngine::iOS::Device;
using VelkoEngine::iOS::DeviceGeneration;
using VelkoEngine::iOS::LocalNotification;
using VelkoEngine::iOS::NotificationServices;

namespace
{
const char* const kIndexError = "VelkoEngine.VelkoException: Index out of bounds.";
const char* const kNullObject = "System.NullReferenceException";

// A device with two received notifications; it counts the handles it hands
// out and takes back.
struct FakeNotification
{
    std::string alertBody;
    int copies = 0;
};

struct FakeDevice
{
    typedef FakeNotification Notification;
    static inline Notification s_Notifications[2];
    static inline int s_Released = 0;
    static inline int32_t s_Generation = 0;

    static int32_t Generation() { return s_Generation; }
    static int32_t Count() { return 2; }
    static void* Copy(int32_t index)
    {
        ++s_Notifications[index].copies;
        return &s_Notifications[index];
    }
    static std::string AlertBody(void* notification) { return static_cast<Notification*>(notification)->alertBody; }
    static void Release(void* notification)
    {
        --static_cast<Notification*>(notification)->copies;
        ++s_Released;
    }
    static constexpr DeviceServices kServices = {&Generation, &Count, &Copy, &AlertBody, &Release};
};

class DeviceServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FakeDevice::s_Notifications[0] = {"Wake up", 0};
        FakeDevice::s_Notifications[1] = {"Lunch is ready", 0};
        FakeDevice::s_Released = 0;
        FakeDevice::s_Generation = static_cast<int32_t>(DeviceGeneration::iPhone6);
        SetDeviceServices(&FakeDevice::kServices);
    }
    void TearDown() override { SetDeviceServices(nullptr); }

    static std::string AlertBodyOf(LocalNotification* notification) { return ScriptingStringToUTF8(notification->alertBody()); }
};

TEST(DeviceServicesDefault, AnswersAsADeviceWithoutNotifications)
{
    EXPECT_EQ(Device::generation(), DeviceGeneration::Unknown);
    EXPECT_EQ(NotificationServices::localNotificationCount(), 0);
    auto* notifications = NotificationServices::localNotifications();
    ASSERT_NE(notifications, nullptr);
    EXPECT_EQ(notifications->Length(), 0u);
    EXPECT_EQ(RaisedBy([] { NotificationServices::GetLocalNotification(0); }), kIndexError);
}

TEST_F(DeviceServicesTest, GenerationComesFromTheDevice)
{
    EXPECT_EQ(Device::generation(), DeviceGeneration::iPhone6);
    FakeDevice::s_Generation = static_cast<int32_t>(DeviceGeneration::iPadUnknown);
    EXPECT_EQ(Device::generation(), DeviceGeneration::iPadUnknown);
}

TEST_F(DeviceServicesTest, LocalNotificationsHoldEveryReceivedOneInOrder)
{
    EXPECT_EQ(NotificationServices::localNotificationCount(), 2);
    auto* notifications = NotificationServices::localNotifications();
    ASSERT_EQ(notifications->Length(), 2u);
    EXPECT_EQ(AlertBodyOf(notifications->At(0)), "Wake up");
    EXPECT_EQ(AlertBodyOf(notifications->At(1)), "Lunch is ready");
    EXPECT_EQ(ScriptingObjectGetClass(notifications->At(0)), Trellis::ClassOf<LocalNotification>());
    // Each script object owns its own handle.
    EXPECT_EQ(FakeDevice::s_Notifications[0].copies, 1);
    EXPECT_EQ(FakeDevice::s_Notifications[1].copies, 1);
    EXPECT_EQ(notifications->At(1)->userInfo(), nullptr);
    notifications->At(0)->Destroy();
    notifications->At(1)->Destroy();
    EXPECT_EQ(FakeDevice::s_Notifications[0].copies, 0);
    EXPECT_EQ(FakeDevice::s_Notifications[1].copies, 0);
}

TEST_F(DeviceServicesTest, AnIndexOutsideTheReceivedOnesRaises)
{
    for (int32_t index : {-1, 2, INT32_MIN, INT32_MAX})
        EXPECT_EQ(RaisedBy([index] { NotificationServices::GetLocalNotification(index); }), kIndexError) << index;
    EXPECT_EQ(FakeDevice::s_Notifications[0].copies + FakeDevice::s_Notifications[1].copies, 0);
}

TEST_F(DeviceServicesTest, DestroyReleasesOnceAndTheFinaliserAfterItDoesNothing)
{
    LocalNotification* notification = NotificationServices::GetLocalNotification(1);
    ASSERT_EQ(FakeDevice::s_Notifications[1].copies, 1);
    notification->Destroy();
    EXPECT_EQ(FakeDevice::s_Notifications[1].copies, 0);
    EXPECT_EQ(notification->m_Ptr, nullptr);
    notification->Destroy();
    notification->Finalize();
    EXPECT_EQ(FakeDevice::s_Released, 1);
    // A destroyed notification has nothing left to read.
    EXPECT_EQ(RaisedBy([&] { notification->alertBody(); }), kNullObject);

    LocalNotification* finalised = NotificationServices::GetLocalNotification(0);
    finalised->Finalize();
    EXPECT_EQ(FakeDevice::s_Notifications[0].copies, 0);
    EXPECT_EQ(FakeDevice::s_Released, 2);
}

// Through the registered table, as the script side reaches each entry point.
TEST(DeviceServicesEntryPoints, EveryEntryPointWithNullObjects)
{
    auto call = [](const char* signature) { return const_cast<void*>(Trellis::LookupInternalCall(signature)); };
    typedef ScriptingObjectPtr (*ObjectGetter)(ScriptingObjectPtr);
    const struct
    {
        const char* entry;
        std::function<void()> run;
        const char* raised;
    } cases[] = {
        {"Device::get_generation",
         [&] { EXPECT_EQ(reinterpret_cast<int32_t (*)()>(call("VelkoEngine.iOS.Device::get_generation()"))(), 0); }, ""},
        {"LocalNotification::get_alertBody",
         [&] {
             reinterpret_cast<ScriptingStringPtr (*)(ScriptingObjectPtr)>(call("VelkoEngine.iOS.LocalNotification::get_alertBody()"))(
                 nullptr);
         },
         kNullObject},
        {"LocalNotification::get_userInfo",
         [&] { reinterpret_cast<ObjectGetter>(call("VelkoEngine.iOS.LocalNotification::get_userInfo()"))(nullptr); }, kNullObject},
        {"LocalNotification::Destroy",
         [&] { reinterpret_cast<void (*)(ScriptingObjectPtr)>(call("VelkoEngine.iOS.LocalNotification::Destroy()"))(nullptr); },
         kNullObject},
        {"NotificationServices::get_localNotificationCount",
         [&]
         { EXPECT_EQ(reinterpret_cast<int32_t (*)()>(call("VelkoEngine.iOS.NotificationServices::get_localNotificationCount()"))(), 0); },
         ""},
        {"NotificationServices::GetLocalNotification",
         [&] {
             reinterpret_cast<ScriptingObjectPtr (*)(int32_t)>(
                 call("VelkoEngine.iOS.NotificationServices::GetLocalNotification(System.Int32)"))(0);
         },
         kIndexError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy(c.run), c.raised) << c.entry;
}

TEST(DeviceServicesScriptClasses, ReferenceDateIsTheFirstOf2001InTicks)
{
    EXPECT_EQ(LocalNotification::m_NSReferenceDateTicks, 631139040000000000LL);
    ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine.iOS", "LocalNotification");
    ASSERT_NE(klass, nullptr);
    ScriptingFieldPtr field = ScriptingClassGetFieldFromName(klass, "m_NSReferenceDateTicks");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(*static_cast<int64_t*>(field->GetStaticAddress()), 631139040000000000LL);
}

TEST(DeviceServicesScriptClasses, ClassesCarryTheirMembers)
{
    struct Case
    {
        const char* nameSpace;
        const char* name;
        std::vector<std::pair<const char*, int>> methods;
    } cases[] = {
        {"VelkoEngine.iOS", "Device", {{"get_generation", 0}}},
        {"VelkoEngine.iOS", "LocalNotification", {{"get_alertBody", 0}, {"get_userInfo", 0}, {"Destroy", 0}, {"Finalize", 0}}},
        {"VelkoEngine.iOS",
         "NotificationServices",
         {{"get_localNotificationCount", 0}, {"GetLocalNotification", 1}, {"get_localNotifications", 0}}},
        {"VelkoEngine", "UserAuthorizationDialog", {{"Start", 0}, {"OnGUI", 0}, {"DoUserAuthorizationDialog", 1}}},
    };
    for (const Case& c : cases)
    {
        ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", c.nameSpace, c.name);
        ASSERT_NE(klass, nullptr) << c.name;
        for (const auto& [method, arguments] : c.methods)
            EXPECT_NE(ScriptingClassFindMethod(klass, method, arguments), nullptr) << c.name << "::" << method;
    }
    ScriptingClassPtr generation = FindScriptingClass("VelkoEngine", "VelkoEngine.iOS", "DeviceGeneration");
    ASSERT_NE(generation, nullptr);
    EXPECT_TRUE(ScriptingClassIsEnum(generation));
    for (const char* value : {"Unknown", "iPadAir1", "iPad5Gen", "iPodTouchUnknown"})
        EXPECT_NE(ScriptingClassGetFieldFromName(generation, value), nullptr) << value;
}

TEST(DeviceServicesScriptClasses, UserAuthorizationDialogIsAScriptComponentThatDoesNothing)
{
    ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine", "UserAuthorizationDialog");
    ASSERT_NE(klass, nullptr);
    EXPECT_TRUE(ScriptingClassIsSubclassOf(klass, FindScriptingClass("VelkoEngine", "VelkoEngine", "TrellisBehaviour")));
    ScriptingFieldPtr windowRect = ScriptingClassGetFieldFromName(klass, "windowRect");
    ScriptingFieldPtr warningIcon = ScriptingClassGetFieldFromName(klass, "warningIcon");
    ASSERT_NE(windowRect, nullptr);
    ASSERT_NE(warningIcon, nullptr);
    EXPECT_EQ(ScriptingClassFromType(ScriptingFieldGetType(windowRect)), FindScriptingClass("VelkoEngine", "VelkoEngine", "Rect"));
    EXPECT_EQ(ScriptingClassFromType(ScriptingFieldGetType(warningIcon)), FindScriptingClass("VelkoEngine", "VelkoEngine", "Texture"));
    const struct
    {
        const char* name;
        int32_t value;
    } constants[] = {{"width", 385}, {"height", 155}};
    for (const auto& constant : constants)
    {
        ScriptingFieldPtr field = ScriptingClassGetFieldFromName(klass, constant.name);
        ASSERT_NE(field, nullptr) << constant.name;
        EXPECT_NE(ScriptingFieldGetFlags(field) & Trellis::kFieldAttrLiteral, 0u) << constant.name;
        EXPECT_EQ(*static_cast<const int32_t*>(field->GetStaticAddress()), constant.value) << constant.name;
    }
}
} // namespace

} // namespace DeviceServicesTestsFile
