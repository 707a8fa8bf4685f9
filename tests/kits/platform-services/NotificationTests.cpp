// Local notifications: the id counter in the preferences, the delay of a
// date, the answers, and notifications scheduled in the kit arriving.
#include "Platform/Services/AppEventsPlugin.h"
#include "Platform/Services/NotificationPlugin.h"
#include "Platform/Shell/PlatformValue.h"
#include "Platform/Trellis/TrellisException.h"
#include "kits/platform-services/IOSNotificationController.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace NotificationTestsFile
{
using namespace ServicesTestSupport;
using Clock = std::chrono::system_clock;

class Notifications : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        ForgetCounter();
    }
    void TearDown() override
    {
        IOSNotificationController::ResetForTests();
        ForgetCounter();
        ServicesTest::TearDown();
    }
    static void ForgetCounter() { VelkoEngine::PlayerPrefs::DeleteKey(Trellis::NewString(IOSNotificationController::PP_ID_KEY)); }
    static void DeliverAll()
    {
        for (const Answer& answer : TakeAnswers())
            if (answer.object == "IOSNotificationController")
                IOSNotificationController::instance()->HandleAnswer(answer.method, answer.payload);
    }
};

TEST_F(Notifications, IdsRiseByOnePerRecordFromTheStoredCounter)
{
    EXPECT_EQ(PAV_LocalNotification(Clock::now(), "a", false).Id(), 1);
    EXPECT_EQ(VelkoEngine::PlayerPrefs::GetInt(Trellis::NewString(IOSNotificationController::PP_ID_KEY)), 1);
    EXPECT_EQ(PAV_LocalNotification(Clock::now(), "b", false).Id(), 2);
    IOSNotificationController::instance()->HandleAnswer("OnLocalNotificationReceived_Event", "hello|7|d|0");
    EXPECT_EQ(PAV_LocalNotification(Clock::now(), "c", false).Id(), 4) << "the received record drew an id too";
}

TEST_F(Notifications, TheDelayIsRoundedHalvesAwayFromZero)
{
    const Clock::time_point now = Clock::now();
    struct Case
    {
        double seconds;
        bool fits;
        int32_t delay;
    };
    const Case cases[] = {{90.4, true, 90}, {90.5, true, 91}, {-10.0, true, -10}, {-2.5, true, -3}, {3e9, false, 0}};
    for (const Case& c : cases)
    {
        int32_t delay = 0;
        const auto date = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(c.seconds));
        EXPECT_EQ(IOSNotificationController::DelayOf(date, now, delay), c.fits) << c.seconds;
        if (c.fits)
        {
            EXPECT_EQ(delay, c.delay) << c.seconds;
        }
    }
}

TEST_F(Notifications, AnswersAndTheKitsNotificationsArrive)
{
    IOSNotificationController* controller = IOSNotificationController::instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(IOSNotificationController::AllowedNotificationsType(), -1);
    std::vector<bool> scheduled;
    IOSNotificationController::OnNotificationScheduleResult.Add([&](const PAV_Result& r) { scheduled.push_back(r.IsSucceeded()); });
    controller->HandleAnswer("OnNotificationScheduleResultAction", "0|0");
    EXPECT_EQ(scheduled, (std::vector<bool>{false}));
    EXPECT_EQ(IOSNotificationController::AllowedNotificationsType(), 0);

    std::vector<std::string> received;
    IOSNotificationController::OnLocalNotificationReceived.Add(
        [&](const PAV_LocalNotification& n) { received.push_back(n.Message() + "/" + std::to_string(n.Id()) + "/" + n.Data() + "/" + std::to_string(n.Badges())); });
    PAV_LocalNotification now(Clock::now(), "Dawn|breaks", true);
    now.SetData("x=1");
    now.SetBadgesNumber(2);
    now.Schedule();
    PAV_LocalNotification later(Clock::now() + std::chrono::hours(1), "later", false);
    later.Schedule();
    PAV_LocalNotification cancelled(Clock::now(), "cancelled", false);
    cancelled.Schedule();
    controller->CancelLocalNotification(&cancelled);
    bool raised = false;
    try
    {
        controller->CancelLocalNotification(nullptr);
    }
    catch (const Trellis::NullReferenceException&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    Services::PumpNotifications();
    DeliverAll();
    EXPECT_EQ(scheduled, (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(IOSNotificationController::AllowedNotificationsType(), 7);
    EXPECT_EQ(received, (std::vector<std::string>{"Dawn|breaks/" + std::to_string(now.Id()) + "/x=1/2"}));
    EXPECT_EQ(Services::GetScheduledNotificationCount(), 1);
    EXPECT_EQ(Services::GetApplicationBadgeNumber(), 2);
    controller->CancelAllLocalNotifications();
    EXPECT_EQ(Services::GetScheduledNotificationCount(), 0);

    std::vector<int32_t> settings;
    IOSNotificationController::OnNotificationSettingsInfoResult.Add([&](int32_t types) { settings.push_back(types); });
    controller->RequestNotificationSettings();
    DeliverAll();
    EXPECT_EQ(settings, (std::vector<int32_t>{7}));
    controller->RegisterForRemoteNotifications(7);
    EXPECT_EQ(IOSNotificationDeviceToken({0x0A, 0xFF}).tokenString(), "0aff");
}
// A device that launched the application from one notification.
struct LaunchDevice
{
    static inline PlatformValue s_UserInfo;
    static inline bool s_HasUserInfo = false;
    static int32_t Generation() { return 0; }
    static int32_t Count() { return 1; }
    static void* Copy(int32_t) { return &s_UserInfo; }
    static bool AlertBody(void*, std::string& body)
    {
        body = "Come back";
        return true;
    }
    static const PlatformValue* UserInfo(void*) { return s_HasUserInfo ? &s_UserInfo : nullptr; }
    static void Release(void*) {}
    static constexpr DeviceServices kServices = {&Generation, &Count, &Copy, &AlertBody, &UserInfo, &Release};
};

TEST_F(Notifications, TheLaunchNotificationKeepsTheIdAndDataOfItsUserInformation)
{
    struct Case
    {
        const char* what;
        bool hasUserInfo;
        std::vector<std::pair<std::string, PlatformValue>> entries;
        int32_t id;
        std::string data;
    };
    const Case cases[] = {
        {"id text and data",
         true,
         {{"AlarmKey", PlatformValue::String("42")}, {"data", PlatformValue::String("x=1, 50%")}},
         42,
         "x=1, 50%"},
        {"id as a number", true, {{"AlarmKey", PlatformValue::Int32(9)}}, 9, ""},
        {"data that is a number", true, {{"data", PlatformValue::Int32(5)}}, 0, "5"},
        {"no id", true, {{"other", PlatformValue::String("1")}}, 0, ""},
        {"an id that is no number", true, {{"AlarmKey", PlatformValue::String("soon")}}, 0, ""},
        {"no user information", false, {}, 0, ""},
    };
    SetDeviceServices(&LaunchDevice::kServices);
    for (const Case& c : cases)
    {
        LaunchDevice::s_HasUserInfo = c.hasUserInfo;
        LaunchDevice::s_UserInfo = PlatformValue::Dictionary();
        for (const auto& [key, value] : c.entries)
        {
            LaunchDevice::s_UserInfo.keys.push_back(PlatformValue::String(key));
            LaunchDevice::s_UserInfo.values.push_back(value);
        }
        IOSNotificationController::ResetForTests();
        const std::shared_ptr<PAV_LocalNotification>& launch = IOSNotificationController::instance()->LaunchNotification();
        ASSERT_NE(launch, nullptr) << c.what;
        EXPECT_EQ(launch->Message(), "Come back") << c.what;
        EXPECT_EQ(launch->Id(), c.id) << c.what;
        EXPECT_EQ(launch->Data(), c.data) << c.what;
        EXPECT_TRUE(launch->UseSound()) << c.what;
    }
    SetDeviceServices(nullptr);
    LaunchDevice::s_UserInfo = PlatformValue();
}
} // namespace NotificationTestsFile
