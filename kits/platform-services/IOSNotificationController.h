/*
 * Declares the local notification value, the device token and the controller that schedules,
 * cancels and receives notifications. A notification holds plain data and reaches the plugin
 * through the controller's instance. Events and the allowed types are static and shared, while the
 * launch notification belongs to the component.
 */
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kits/platform-services/PAV_Singleton.h"
#include "kits/platform-services/Pavrel.h"

// The bits of an allowed-types value.
struct PAV_NotificationType
{
    // The values combine by bitwise or: 5 is Badge with UAlert, 1 + 4.
    static constexpr int32_t None = 0;
    static constexpr int32_t Badge = 1;
    static constexpr int32_t Sound = 2;
    static constexpr int32_t UAlert = 4;
};

// A value that can be copied; a copy keeps the same id, so cancelling by that id does not tell the
// two apart.
class PAV_LocalNotification
{
public:
    typedef std::chrono::system_clock::time_point DateTime;

    // Draws its id from the controller's counter.
    PAV_LocalNotification(DateTime time, std::string message, bool useSound);

    int32_t Id() const { return _Id; }
    DateTime Date() const { return _Date; }
    const std::string& Message() const { return _Message; }
    bool UseSound() const { return _UseSound; }
    int32_t Badges() const { return _Badges; }
    const std::string& Data() const { return _Data; }
    // Overrides the drawn id without touching the stored counter.
    void SetId(int32_t id) { _Id = id; }
    // Set this and the data before Schedule, which reads them at the time of the call.
    void SetBadgesNumber(int32_t badges) { _Badges = badges; }
    void SetData(std::string data) { _Data = std::move(data); }
    void Schedule();

private:
    int32_t _Id = 0;
    DateTime _Date;
    std::string _Message;
    bool _UseSound = false;
    int32_t _Badges = 0;
    std::string _Data;
};

class IOSNotificationDeviceToken
{
public:
    // Takes the bytes over and builds the text once; neither changes afterwards.
    explicit IOSNotificationDeviceToken(std::vector<uint8_t> tokenBytes);
    const std::vector<uint8_t>& tokenBytes() const { return _tokenBytes; }
    // The bytes as lower-case hexadecimal, two digits each.
    const std::string& tokenString() const { return _tokenString; }

private:
    std::vector<uint8_t> _tokenBytes;
    std::string _tokenString;
};

// Local notifications: the one component on "IOSNotificationController".
struct IOSNotificationController : PAV_Singleton<IOSNotificationController>
{
    // The PlayerPrefs key of the last id handed out. Changing it would restart the ids at 1.
    static constexpr const char* PP_ID_KEY = "IOSNotificationControllerKey_ID";

    static PAV_Event<const IOSNotificationDeviceToken&> OnDeviceTokenReceived;
    static PAV_Event<const PAV_Result&> OnNotificationScheduleResult;
    static PAV_Event<int32_t> OnNotificationSettingsInfoResult;
    static PAV_Event<const PAV_LocalNotification&> OnLocalNotificationReceived;

    // -1 until the first well-formed schedule result, so test for that before reading bits: in -1
    // every bit is set.
    static int32_t AllowedNotificationsType() { return _AllowedNotificationsType; }
    // Null when no local notification was waiting during Awake.
    const std::shared_ptr<PAV_LocalNotification>& LaunchNotification() const { return _LaunchNotification; }

    // The delay in whole seconds from now to the date, halves away from
    // zero; false when it does not fit 32 bits.
    static bool DelayOf(PAV_LocalNotification::DateTime date, PAV_LocalNotification::DateTime now, int32_t& delay);
    // Raises an overflow error when DelayOf returns false.
    void ScheduleNotification(const PAV_LocalNotification& notification);
    void CancelLocalNotificationById(int32_t notificationId);
    // Uses only the id, so a different notification object with the same id works too.
    void CancelLocalNotification(const PAV_LocalNotification* notification);
    void CancelAllLocalNotifications();
    void CancelNotifications();
    void ApplicationIconBadgeNumber(int32_t badges);
    void RequestNotificationPermissions();
    void RequestNotificationSettings();
    void ShowGmaeKitNotification(const std::string& title, const std::string& message);
    void ShowNotificationBanner(const std::string& title, const std::string& message);
    // Remote notifications are not taken here: nothing happens.
    void RegisterForRemoteNotifications(int32_t notificationTypes);
    void OnDeviceTockeReceivedAction(const IOSNotificationDeviceToken& token);
    // Every call uses up an id, so it is no way to peek at the next one.
    static int32_t GetNextNotificationId();

    void Awake();
    // The kit's scheduled notifications arrive, once a frame.
    void Update();

    void OnNotificationScheduleResultAction(Trellis::ScriptString* data);
    void OnNotificationSettingsInfoRetrived(Trellis::ScriptString* data);
    void OnLocalNotificationReceived_Event(Trellis::ScriptString* data);
    // Takes the script method's name and the answer's text; malformed answers are logged and
    // dropped.
    void HandleAnswer(const std::string& method, const std::string& payload);
    static void ResetForTests();

private:
    // Static, so it is kept when the component is replaced.
    static inline int32_t _AllowedNotificationsType = -1;
    std::shared_ptr<PAV_LocalNotification> _LaunchNotification;
};
