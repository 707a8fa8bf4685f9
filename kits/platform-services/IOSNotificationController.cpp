/*
 * Schedules and cancels local notifications through the plugin and turns its text answers into
 * static events. A PAV_LocalNotification draws an id from a counter in PlayerPrefs, and Schedule
 * hands it to the controller, which converts its date to a delay in seconds. Awake picks up a
 * notification already waiting at launch, and Update pumps the services kit each frame. Answers
 * enter through three script methods that share HandleAnswer, where fields are checked before an
 * event is raised.
 */
#include "kits/platform-services/IOSNotificationController.h"

#include <cmath>
#include <limits>

#include "Platform/Services/NotificationPlugin.h"
#include "Platform/Services/ServicesKit.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "scripting-api/Application/Device.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Lang/ScriptValues.h"

PAV_Event<const IOSNotificationDeviceToken&> IOSNotificationController::OnDeviceTokenReceived;
PAV_Event<const PAV_Result&> IOSNotificationController::OnNotificationScheduleResult;
PAV_Event<int32_t> IOSNotificationController::OnNotificationSettingsInfoResult;
PAV_Event<const PAV_LocalNotification&> IOSNotificationController::OnLocalNotificationReceived;

// Each construction advances the stored counter, even when SetId replaces the id afterwards, as it
// does for received notifications.
PAV_LocalNotification::PAV_LocalNotification(DateTime time, std::string message, bool useSound)
    : _Id(IOSNotificationController::GetNextNotificationId()), _Date(time), _Message(std::move(message)), _UseSound(useSound)
{
}

void PAV_LocalNotification::Schedule()
{
    IOSNotificationController::instance()->ScheduleNotification(*this);
}

IOSNotificationDeviceToken::IOSNotificationDeviceToken(std::vector<uint8_t> tokenBytes) : _tokenBytes(std::move(tokenBytes))
{
    static const char kDigits[] = "0123456789abcdef";
    for (uint8_t byte : _tokenBytes)
    {
        // High half first: the byte 0x4f becomes "4f", and 0x05 keeps its leading zero as "05".
        _tokenString.push_back(kDigits[byte >> 4]);
        _tokenString.push_back(kDigits[byte & 15]);
    }
}

int32_t IOSNotificationController::GetNextNotificationId()
{
    Trellis::ScriptString* key = Trellis::NewString(PP_ID_KEY);
    // The first id is 1; after a stored 7 comes 8. The new value is written back at once, so the
    // next call does not hand out the same id.
    const int32_t id = VelkoEngine::PlayerPrefs::HasKey(key) ? VelkoEngine::PlayerPrefs::GetInt(key) + 1 : 1;
    VelkoEngine::PlayerPrefs::SetInt(key, id);
    return id;
}

bool IOSNotificationController::DelayOf(PAV_LocalNotification::DateTime date, PAV_LocalNotification::DateTime now, int32_t& delay)
{
    // 90.5 seconds become 91 and -0.5 becomes -1. A date in the past gives a negative delay, which
    // is passed on.
    const double seconds = std::round(std::chrono::duration<double>(date - now).count());
    // The range is tested while the value is still a double, because converting one that does not
    // fit to int32_t is undefined. On false, delay is left as it was.
    if (!(seconds >= double(std::numeric_limits<int32_t>::min()) && seconds <= double(std::numeric_limits<int32_t>::max())))
        return false;
    delay = int32_t(seconds);
    return true;
}

void IOSNotificationController::ScheduleNotification(const PAV_LocalNotification& notification)
{
    int32_t delay = 0;
    // The limit is 2147483647 seconds, about 68 years ahead; a date beyond it raises an overflow
    // error in place of being scheduled.
    if (!DelayOf(notification.Date(), std::chrono::system_clock::now(), delay))
        VelkoEngine::RaiseOverflow();
    // The id goes out as decimal text, the same form CancelLocalNotificationById sends, so the two
    // can be matched.
    _PAV_ScheduleNotification(delay, notification.Message().c_str(), notification.UseSound(), std::to_string(notification.Id()).c_str(),
                              notification.Badges(), notification.Data().c_str());
}

void IOSNotificationController::CancelLocalNotificationById(int32_t notificationId)
{
    _PAV_CancelNotificationById(std::to_string(notificationId).c_str());
}

void IOSNotificationController::CancelLocalNotification(const PAV_LocalNotification* notification)
{
    // A null argument raises the script null reference error before the id is read.
    if (notification == nullptr)
        RaiseNullReferenceException("%s", "");
    CancelLocalNotificationById(notification->Id());
}

void IOSNotificationController::CancelAllLocalNotifications()
{
    _PAV_CancelNotifications();
}

// Makes the same plugin call as CancelAllLocalNotifications.
void IOSNotificationController::CancelNotifications()
{
    _PAV_CancelNotifications();
}

void IOSNotificationController::ApplicationIconBadgeNumber(int32_t badges)
{
    _PAV_ApplicationIconBadgeNumber(badges);
}

void IOSNotificationController::RequestNotificationPermissions()
{
    _PAV_RequestNotificationPermissions();
}

void IOSNotificationController::RequestNotificationSettings()
{
    _PAV_RequestNotificationSettings();
}

void IOSNotificationController::ShowGmaeKitNotification(const std::string& title, const std::string& message)
{
    _PAV_ShowNotificationBanner(title.c_str(), message.c_str());
}

void IOSNotificationController::ShowNotificationBanner(const std::string& title, const std::string& message)
{
    _PAV_ShowNotificationBanner(title.c_str(), message.c_str());
}

void IOSNotificationController::RegisterForRemoteNotifications(int32_t)
{
}

void IOSNotificationController::OnDeviceTockeReceivedAction(const IOSNotificationDeviceToken& token)
{
    // Nothing is stored here; a token that arrives before anyone subscribes is not repeated.
    OnDeviceTokenReceived.Invoke(token);
}

void IOSNotificationController::Awake()
{
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
    using VelkoEngine::iOS::NotificationServices;
    // With nothing waiting, _LaunchNotification stays null. Otherwise only the first notification
    // is read.
    if (NotificationServices::localNotificationCount() < 1)
        return;
    VelkoEngine::iOS::LocalNotification* received = NotificationServices::GetLocalNotification(0);
    Trellis::ScriptString* body = received->alertBody();
    // The date is the time of this call, not the scheduled one, and a missing body becomes empty
    // text.
    auto launch = std::make_shared<PAV_LocalNotification>(std::chrono::system_clock::now(),
                                                          body != nullptr ? Trellis::StringToUTF8(body) : std::string(), true);
    int32_t id = 0;
    if (Trellis::ScriptHashtable* info = received->userInfo())
    {
        Trellis::ScriptString* alarmKey = Trellis::NewString("AlarmKey");
        Trellis::ScriptString* dataKey = Trellis::NewString("data");
        // A missing key leaves the id at 0 without a log line; a value that is no number is logged
        // and also ends as 0.
        if (info->ContainsKey(alarmKey) && !Pavrel::ParseInt32(VelkoEngine::ObjectToText(info->Item(alarmKey)), id))
        {
            Pavrel::PluginLog("IOSNotificationController: the launch notification's id is no number and was taken as 0");
            id = 0;
        }
        if (info->ContainsKey(dataKey))
            launch->SetData(VelkoEngine::ObjectToText(info->Item(dataKey)));
    }
    // Replaces the fresh id drawn by the constructor with the one the notification carried.
    launch->SetId(id);
    _LaunchNotification = launch;
}

void IOSNotificationController::Update()
{
    Services::PumpNotifications();
}

void IOSNotificationController::HandleAnswer(const std::string& method, const std::string& payload)
{
    const auto skip = [&method]() { Pavrel::PluginLog("IOSNotificationController: the answer " + method + " is malformed and was skipped"); };
    // Split once for the two answers with several fields; the settings answer is parsed from the
    // whole payload. A method name matched by no branch is ignored.
    const std::vector<std::string> fields = Pavrel::Split(payload, Pavrel::DATA_SPLITTER);
    if (method == "OnNotificationScheduleResultAction")
    {
        int32_t allowed = 0;
        // The first field is the outcome, where only "0" means failure, and the second is the
        // allowed types. Fields "1" and "7" mean success with badge, sound and alert allowed.
        if (fields.size() < 2 || !Pavrel::ParseInt32(fields[1], allowed))
            return skip();
        // Stored before the event, so that subscribers calling AllowedNotificationsType see the
        // new value.
        _AllowedNotificationsType = allowed;
        OnNotificationScheduleResult.Invoke(PAV_Result(fields[0] != "0"));
    }
    else if (method == "OnNotificationSettingsInfoRetrived")
    {
        int32_t allowed = 0;
        if (!Pavrel::ParseInt32(payload, allowed))
            return skip();
        // This value goes to subscribers only; _AllowedNotificationsType keeps what the last
        // schedule result set.
        OnNotificationSettingsInfoResult.Invoke(allowed);
    }
    else if (method == "OnLocalNotificationReceived_Event")
    {
        int32_t id = 0, badges = 0;
        // The order is message, id, data, badges. Both numbers must parse before a notification is
        // built, so a malformed answer draws no id from the counter.
        if (fields.size() < 4 || !Pavrel::ParseInt32(fields[1], id) || !Pavrel::ParseInt32(fields[3], badges))
            return skip();
        // The text fields are unescaped only after the split, so their restored content cannot
        // shift the other fields.
        PAV_LocalNotification notification(std::chrono::system_clock::now(), Services::UnescapeAnswerField(fields[0]), true);
        notification.SetData(Services::UnescapeAnswerField(fields[2]));
        notification.SetBadgesNumber(badges);
        notification.SetId(id);
        OnLocalNotificationReceived.Invoke(notification);
    }
}

void IOSNotificationController::OnNotificationScheduleResultAction(Trellis::ScriptString* data)
{
    HandleAnswer("OnNotificationScheduleResultAction", Pavrel::AnswerText(data));
}

void IOSNotificationController::OnNotificationSettingsInfoRetrived(Trellis::ScriptString* data)
{
    HandleAnswer("OnNotificationSettingsInfoRetrived", Pavrel::AnswerText(data));
}

void IOSNotificationController::OnLocalNotificationReceived_Event(Trellis::ScriptString* data)
{
    HandleAnswer("OnLocalNotificationReceived_Event", Pavrel::AnswerText(data));
}

void IOSNotificationController::ResetForTests()
{
    Services::ResetNotifications();
    ResetSingletonForTests();
    // Back to the value held before a schedule result; like the events, it is static and would
    // outlast the component.
    _AllowedNotificationsType = -1;
    OnDeviceTokenReceived.Clear();
    OnNotificationScheduleResult.Clear();
    OnNotificationSettingsInfoResult.Clear();
    OnLocalNotificationReceived.Clear();
}

namespace
{
const ScriptBehaviourRegistration<IOSNotificationController> s_NotificationControllerScript(
    "KitScripts.dll", "", "IOSNotificationController",
    [](auto& c)
    {
        IOSNotificationController::AddSingletonMessages(c);
        // These names are also the strings HandleAnswer compares, so both must change together.
        c.template Method<&IOSNotificationController::OnNotificationScheduleResultAction>("OnNotificationScheduleResultAction");
        c.template Method<&IOSNotificationController::OnNotificationSettingsInfoRetrived>("OnNotificationSettingsInfoRetrived");
        c.template Method<&IOSNotificationController::OnLocalNotificationReceived_Event>("OnLocalNotificationReceived_Event");
    });
} // namespace
