// Local notifications on this machine: each one waits in this run until its
// time, then arrives as the received-notification answer, its texts escaped
// so they cannot split the answer's fields.
#include "Platform/Services/NotificationPlugin.h"

#include <chrono>
#include <string>
#include <vector>

#include "Platform/Services/AppEventsPlugin.h"
#include "Platform/Services/ServicesKit.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PluginMessageQueue.h"

namespace
{
constexpr const char* kNotificationObject = "IOSNotificationController";
// Badge, sound and alert.
constexpr int32_t kAllowedNotificationTypes = 7;
// Counts the notifications still waiting; each one delivered or cancelled frees a place.
constexpr size_t kMaxScheduledNotifications = 64;
constexpr size_t kMaxNotificationText = 4096;

// The due time is on the steady clock, so setting the system's clock neither delays nor hastens
// it.
struct ScheduledNotification
{
    std::chrono::steady_clock::time_point due;
    std::string message;
    bool sound = false;
    std::string id;
    int32_t badges = 0;
    std::string data;
};

std::vector<ScheduledNotification> s_ScheduledNotifications;

// Turns null into an empty text and cuts long ones to the limit, counted in bytes.
std::string NotificationText(const char* text)
{
    std::string value = text != nullptr ? text : "";
    if (value.size() > kMaxNotificationText)
        value.resize(kMaxNotificationText);
    return value;
}
} // namespace

namespace Services
{
// Nothing arrives unless this is called: due notifications are delivered here, in the order they
// were scheduled rather than by due time. If the first is due after 5 seconds, the second after 3,
// and the next call comes at 6, the first still goes out first.
void PumpNotifications()
{
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < s_ScheduledNotifications.size();)
    {
        // A copy, because the erase below would leave a reference pointing at another element or
        // past the end.
        const ScheduledNotification notification = s_ScheduledNotifications[i];
        if (notification.due > now)
        {
            ++i;
            continue;
        }
        // The next element moves into this index, so i advances only past notifications that are
        // not yet due.
        s_ScheduledNotifications.erase(s_ScheduledNotifications.begin() + std::ptrdiff_t(i));
        // A count of 0 leaves the present badge as it is instead of clearing it.
        if (notification.badges > 0)
            _PAV_SetApplicationBagesNumber(notification.badges);
        // Fields are message, id, data and badge count. The id goes unescaped because scheduling
        // refused any that is not an answer identifier.
        PluginSendMessage(kNotificationObject, "OnLocalNotificationReceived_Event",
                          (EscapeAnswerField(notification.message) + "|" + notification.id + "|" + EscapeAnswerField(notification.data) +
                           "|" + std::to_string(notification.badges))
                              .c_str());
    }
}

int GetScheduledNotificationCount()
{
    return int(s_ScheduledNotifications.size());
}

// Drops what is waiting without delivering it, and clears the badge too, which cancelling does not
// do.
void ResetNotifications()
{
    s_ScheduledNotifications.clear();
    _PAV_SetApplicationBagesNumber(0);
}
} // namespace Services

extern "C"
{
    // Answers at once with 1 or 0 for accepted or refused, then the allowed types, as in 1|7. An
    // id already waiting is not replaced: both notifications stay and both arrive.
    void _PAV_ScheduleNotification(int32_t time, const char* message, bool sound, const char* nId, int32_t badges, const char* data)
    {
        const std::string id = NotificationText(nId);
        // An id that could split the answer, or a full schedule, is refused.
        if (!Services::IsAnswerIdentifier(id) || s_ScheduledNotifications.size() >= kMaxScheduledNotifications)
        {
            PluginSendMessage(kNotificationObject, "OnNotificationScheduleResultAction", ("0|" + std::to_string(kAllowedNotificationTypes)).c_str());
            return;
        }
        ScheduledNotification notification;
        // The time is in seconds from now; zero or less makes it due at the next pump.
        notification.due = std::chrono::steady_clock::now() + std::chrono::seconds(time > 0 ? time : 0);
        notification.message = NotificationText(message);
        notification.sound = sound;
        notification.id = id;
        notification.badges = badges > 0 ? badges : 0;
        notification.data = NotificationText(data);
        s_ScheduledNotifications.push_back(notification);
        PluginSendMessage(kNotificationObject, "OnNotificationScheduleResultAction", ("1|" + std::to_string(kAllowedNotificationTypes)).c_str());
    }

    void _PAV_CancelNotificationById(const char* nId)
    {
        // Cut the same way as when scheduling, so an overlong id is compared in the same form.
        const std::string id = NotificationText(nId);
        // Goes through the whole list, since several notifications may share the id. An unknown id
        // changes nothing, and no answer is sent.
        for (size_t i = 0; i < s_ScheduledNotifications.size();)
            if (s_ScheduledNotifications[i].id == id)
                s_ScheduledNotifications.erase(s_ScheduledNotifications.begin() + std::ptrdiff_t(i));
            else
                ++i;
    }

    void _PAV_CancelNotifications()
    {
        s_ScheduledNotifications.clear();
    }

    void _PAV_ApplicationIconBadgeNumber(int32_t badges)
    {
        _PAV_SetApplicationBagesNumber(badges);
    }

    void _PAV_RequestNotificationPermissions()
    {
        // Every type is allowed already; no answer follows.
    }

    void _PAV_RequestNotificationSettings()
    {
        PluginSendMessage(kNotificationObject, "OnNotificationSettingsInfoRetrived", std::to_string(kAllowedNotificationTypes).c_str());
    }

    void _PAV_ShowNotificationBanner(const char* title, const char* message)
    {
        // The banner is only a console line, and nothing is sent to the scripts. The temporary
        // texts live until the call returns, so their c_str pointers hold for its duration.
        PrintConsole("Services: banner: %s: %s\n", NotificationText(title).c_str(), NotificationText(message).c_str());
    }
}
