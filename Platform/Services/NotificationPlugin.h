#pragma once

#include <cstdint>

// The native entry points of local notifications. The local kit keeps the
// scheduled notifications of this run and, once a frame (PumpNotifications,
// ServicesKit.h), tells of each one whose time has come; answers go to
// "IOSNotificationController". Every type is allowed. Main thread only.
extern "C"
{
    void _PAV_ScheduleNotification(int32_t time, const char* message, bool sound, const char* nId, int32_t badges, const char* data);
    void _PAV_CancelNotificationById(const char* nId);
    void _PAV_CancelNotifications();
    void _PAV_ApplicationIconBadgeNumber(int32_t badges);
    void _PAV_RequestNotificationPermissions();
    void _PAV_RequestNotificationSettings();
    void _PAV_ShowNotificationBanner(const char* title, const char* message);
}

namespace Services
{
// The scheduled notifications (tests); the badge is the application's
// (AppEventsPlugin.h).
int GetScheduledNotificationCount();
// Forgets the scheduled notifications and the badge number (tests).
void ResetNotifications();
} // namespace Services
