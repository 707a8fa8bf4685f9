// The notification demonstration screen: local notifications scheduled,
// cancelled and received, the device token and the game service's banner.
#include <chrono>
#include <memory>
#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/IOSDialog.h"
#include "kits/platform-services/IOSMessage.h"
#include "kits/platform-services/IOSNotificationController.h"
#include "kits/platform-services/PavrelAppEvents.h"
#include "kits/platform-services/PavrelPopUpManager.h"
#include "kits/platform-services/PavrelSettings.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"

namespace NotificationExampleFile
{
// Shared by the launch message and the one for a received notification, so both show the text and
// the data in the same form.
std::string NotificationText(const PAV_LocalNotification& notification)
{
    return "Messgae: " + notification.Message() + "\nNotification Data: " + notification.Data();
}

// Schedule is the centre of the screen: both schedule buttons go through it, and the identifier it
// keeps is what the button for cancelling the last one uses.
struct NotificationExample : BaseIOSFeaturePreview
{
    // Holds the newest identifier alone. After two notifications are scheduled, the earlier one
    // can be cancelled only together with all the others.
    int32_t lastNotificationId = 0;

    void Awake()
    {
        auto controller = IOSNotificationController::instance();
        // Permission is asked as soon as the screen wakes, before a button can schedule anything.
        controller->RequestNotificationPermissions();
        IOSNotificationController::OnLocalNotificationReceived.Add(&HandleOnLocalNotificationReceived);
        // Null when there is no launch notification to tell of, and then no message appears.
        // Otherwise it is shown here, apart from the event for those received while running.
        if (const std::shared_ptr<PAV_LocalNotification>& launch = controller->LaunchNotification())
            IOSMessage::Create("Launch Notification", NotificationText(*launch));
    }

    void OnGUI()
    {
        UpdateToStartPos();
        Title("Local and Push Notifications");
        // The zero asks for no badge, so this notification differs from the next button's in
        // sound, text and badge.
        if (FirstButton("Schedule Notification Silent"))
            Schedule("Your Notification Text No Sound", false, 0);
        if (NextButton("Schedule Notification"))
            Schedule("Your Notification Text", true, 1);
        if (NextButton("Cancel All Notifications"))
        {
            IOSNotificationController::instance()->CancelAllLocalNotifications();
            // The number on the icon is set separately from the list of notifications, so it is
            // cleared by a call of its own.
            PavrelUtility::SetApplicationBagesNumber(0);
        }
        if (NextButton("Cansel Last Notification"))
            IOSNotificationController::instance()->CancelLocalNotificationById(lastNotificationId);
        if (NextRowButton("Reg Device For Push Notif. "))
        {
            // The three kinds are single bits joined into one value. OnNotificationScheduleResult
            // tests the same bits one at a time.
            IOSNotificationController::instance()->RegisterForRemoteNotifications(
                IOSUIUserNotificationType::Alert | IOSUIUserNotificationType::Sound | IOSUIUserNotificationType::Badge);
            PreviewSubscribeOnce(IOSNotificationController::OnDeviceTokenReceived, &OnDeviceTokenReceived);
        }
        if (NextButton("Show Game Kit Notification"))
            IOSNotificationController::instance()->ShowGmaeKitNotification("Title", "Message");
    }

    void Schedule(const std::string& message, bool sound, int32_t badges)
    {
        // Subscribed before Schedule is called on the notification, so that a result given during
        // that call is still heard.
        PreviewSubscribeOnce(IOSNotificationController::OnNotificationScheduleResult, &OnNotificationScheduleResult);
        // The time is an absolute moment worked out at the press: pressed at 12:00:00, it is due
        // at 12:00:05.
        PAV_LocalNotification notification(std::chrono::system_clock::now() + std::chrono::seconds(5), message, sound);
        // The data and the badge must be set before the notification is scheduled. The data comes
        // back in the text built by NotificationText.
        notification.SetData("some_test_data");
        // Zero means that no badge number is set at all, which is not the same as setting the
        // number to zero.
        if (badges != 0)
            notification.SetBadgesNumber(badges);
        notification.Schedule();
        // Kept whatever the outcome, because the result is reported separately to
        // OnNotificationScheduleResult. The identifier from an earlier press is overwritten.
        lastNotificationId = notification.Id();
    }

    static void HandleOnLocalNotificationReceived(const PAV_LocalNotification& notification)
    {
        IOSMessage::Create("Notification Received", NotificationText(notification));
    }

    static void OnNotificationScheduleResult(const PAV_Result& result)
    {
        std::string text;
        if (result.IsSucceeded())
        {
            // The allowed kinds are read when the result arrives, so the message shows the
            // settings of that moment. With alerts and badges allowed but no sound the list reads
            // "Alert Badge ", and with nothing allowed it stays empty although scheduling
            // succeeded.
            const int32_t allowed = IOSNotificationController::AllowedNotificationsType();
            text = "Notification was successfully scheduled\n allowed notifications types: \n";
            if ((allowed & IOSUIUserNotificationType::Alert) != 0)
                text += "Alert ";
            if ((allowed & IOSUIUserNotificationType::Sound) != 0)
                text += "Sound ";
            if ((allowed & IOSUIUserNotificationType::Badge) != 0)
                text += "Badge ";
        }
        else
            text = "Notification scheduling failed";
        IOSMessage::Create("On Notification Schedule Result", text);
    }

    // The token is written to the log as well as shown, so it can be copied from there after the
    // dialog is closed.
    static void OnDeviceTokenReceived(const IOSNotificationDeviceToken& token)
    {
        Pavrel::AlwaysLog("OnTokenReceived");
        Pavrel::AlwaysLog(token.tokenString());
        IOSDialog::Create("OnTokenReceived", token.tokenString());
    }
};

// The last identifier is registered as a field, so a value set through it takes the place of the
// starting zero.
const ScriptBehaviourRegistration<NotificationExample, BaseIOSFeaturePreview>
    s_NotificationExampleScript("KitScripts.dll", "", "NotificationExample",
                                [](auto& c) { c.Field("lastNotificationId", &NotificationExample::lastNotificationId); });
} // namespace NotificationExampleFile
