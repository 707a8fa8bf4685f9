#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Shell/PlatformValue.h"

// The notifications the application receives, kept on the engine side until
// scripts read them. A local notification is a platform dictionary with the
// keys "alertBody" (a string) and "userInfo" (a dictionary), each optional.
// Entries are never removed. Main thread only.

struct RemoteNotificationRecord
{
    std::string alertBody;
    int32_t hasAction = 1;
    int32_t applicationIconBadgeNumber = 0;
    std::string soundName;
    // Every top-level payload entry but "aps"; null when there is none.
    PlatformValue userInfo;
};

// The payload's "aps" entry gives the alert ("alert": a string, or a
// dictionary with "body" and "show-view"), "badge" and "sound"; every other
// top-level entry goes into the user information.
RemoteNotificationRecord ParseRemoteNotification(const PlatformValue& payload);

// The delegate's calls.
void AddLocalNotification(const PlatformValue& notification);
void AddRemoteNotification(const PlatformValue& payload);
void SetDeviceToken(const PlatformValue& token);
// The failure's localized description; null or an empty one for none keeps
// "unknown error".
void SetRemoteNotificationError(const char* localizedDescription);

int32_t GetLocalNotificationCount();
// A new holder with its own copy of the entry at `index` (0 to count - 1),
// which ReleaseLocalNotificationCopy frees.
void* CopyLocalNotification(int32_t index);
void ReleaseLocalNotificationCopy(void* holder);
// The holder's alert body; false when it has none.
bool GetLocalNotificationAlertBody(const void* holder, std::string& outBody);
// The holder's user-information dictionary, or null when it has none.
const PlatformValue* GetLocalNotificationUserInfo(const void* holder);
const std::vector<RemoteNotificationRecord>& GetRemoteNotifications();
const PlatformValue& GetDeviceToken();
const std::string& GetRemoteNotificationError();

// Calendar identifiers by number (0 Gregorian ... 10 ISO 8601) and back,
// built once at start-up.
void InitNotificationTables();
const std::vector<std::string>& GetNotificationCalendarIdentifiers();
// The number of a calendar identifier, or -1.
int GetNotificationCalendarNumber(const std::string& identifier);

// Empties every list (tests).
void ClearNotifications();
