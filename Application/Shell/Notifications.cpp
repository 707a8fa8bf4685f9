/*
 * Keeps what the platform delegate reports in one shared store and hands it back to the engine's
 * readers. A remote payload is parsed once, on arrival, into a record; a local notification stays
 * a platform dictionary and is searched at each query, through a heap copy that the caller holds.
 * The calendar tables share the store but have their own life: InitNotificationTables fills them
 * and ClearNotifications leaves them alone.
 */
#include "Application/Shell/Notifications.h"

#include <map>

namespace
{
struct NotificationStore
{
    std::vector<PlatformValue> local;
    std::vector<RemoteNotificationRecord> remote;
    PlatformValue deviceToken;
    std::string registrationError;
    std::vector<std::string> calendars;
    std::map<std::string, int> calendarNumbers;
};

NotificationStore& Store()
{
    static NotificationStore s_Store;
    return s_Store;
}

// Entries that are absent leave the record's defaults in place, so a plain string alert keeps
// hasAction at 1.
void ParseAps(const PlatformValue& aps, RemoteNotificationRecord& record)
{
    if (aps.kind != PlatformValue::kDictionary)
        return;
    if (const PlatformValue* alert = aps.Find("alert"))
    {
        // For example, an alert with body "Hi" and show-view false gives alertBody "Hi" and
        // hasAction 0.
        if (alert->kind == PlatformValue::kDictionary)
        {
            if (const PlatformValue* body = alert->Find("body"))
                record.alertBody = body->text;
            if (const PlatformValue* showView = alert->Find("show-view"))
                record.hasAction = showView->BoolValue() ? 1 : 0;
        }
        else if (alert->kind == PlatformValue::kString)
            record.alertBody = alert->text;
    }
    if (const PlatformValue* badge = aps.Find("badge"))
        record.applicationIconBadgeNumber = int32_t(badge->IntegerValue());
    if (const PlatformValue* sound = aps.Find("sound"))
        record.soundName = sound->kind == PlatformValue::kString ? sound->text : std::string();
}
} // namespace

RemoteNotificationRecord ParseRemoteNotification(const PlatformValue& payload)
{
    RemoteNotificationRecord record;
    if (payload.kind != PlatformValue::kDictionary)
        return record;
    for (size_t i = 0; i < payload.keys.size(); ++i)
    {
        // Keys and values are parallel arrays, so the same index must be used for both.
        const PlatformValue& key = payload.keys[i];
        if (key.kind == PlatformValue::kString && key.text == "aps")
        {
            ParseAps(payload.values[i], record);
            continue;
        }
        // The dictionary is made at the first entry other than "aps"; readers can therefore tell
        // "no user information" by a null value.
        if (record.userInfo.IsNull())
            record.userInfo = PlatformValue::Dictionary();
        record.userInfo.keys.push_back(key);
        record.userInfo.values.push_back(payload.values[i]);
    }
    return record;
}

void AddLocalNotification(const PlatformValue& notification)
{
    Store().local.push_back(notification);
}

void AddRemoteNotification(const PlatformValue& payload)
{
    Store().remote.push_back(ParseRemoteNotification(payload));
}

void SetDeviceToken(const PlatformValue& token)
{
    Store().deviceToken = token;
}

void SetRemoteNotificationError(const char* localizedDescription)
{
    // The pointer is tested before it is read. As the stored text is never empty after a call, an
    // empty error means that no failure was reported since the last clear.
    Store().registrationError = localizedDescription != nullptr && *localizedDescription != '\0' ? localizedDescription : "unknown error";
}

int32_t GetLocalNotificationCount()
{
    return int32_t(Store().local.size());
}

void* CopyLocalNotification(int32_t index)
{
    const std::vector<PlatformValue>& local = Store().local;
    // With two entries, -1 and 2 both give null.
    if (index < 0 || size_t(index) >= local.size())
        return nullptr;
    return new PlatformValue(local[size_t(index)]);
}

void ReleaseLocalNotificationCopy(void* holder)
{
    // The cast back to the real type is needed for the destructor to run; null is accepted.
    delete static_cast<PlatformValue*>(holder);
}

bool GetLocalNotificationAlertBody(const void* holder, std::string& outBody)
{
    if (holder == nullptr)
        return false;
    const PlatformValue* body = static_cast<const PlatformValue*>(holder)->Find("alertBody");
    // On failure outBody keeps what the caller had in it.
    if (body == nullptr || body->kind != PlatformValue::kString)
        return false;
    outBody = body->text;
    return true;
}

const PlatformValue* GetLocalNotificationUserInfo(const void* holder)
{
    if (holder == nullptr)
        return nullptr;
    const PlatformValue* info = static_cast<const PlatformValue*>(holder)->Find("userInfo");
    return info != nullptr && info->kind == PlatformValue::kDictionary ? info : nullptr;
}

const std::vector<RemoteNotificationRecord>& GetRemoteNotifications()
{
    // This is the live list: a later AddRemoteNotification may move its elements, so don't hold
    // references to them across one.
    return Store().remote;
}

const PlatformValue& GetDeviceToken()
{
    return Store().deviceToken;
}

const std::string& GetRemoteNotificationError()
{
    return Store().registrationError;
}

void InitNotificationTables()
{
    NotificationStore& store = Store();
    if (!store.calendars.empty())
        return;
    // Every version of this platform has all eleven calendars.
    store.calendars = {"gregorian", "buddhist", "chinese", "hebrew", "islamic", "islamic-civil",
                       "japanese",  "roc",      "persian", "indian", "iso8601"};
    // A calendar's number is its position in the list, so "islamic-civil" gets 5; reordering the
    // list changes the numbers.
    for (size_t i = 0; i < store.calendars.size(); ++i)
        store.calendarNumbers[store.calendars[i]] = int(i);
}

const std::vector<std::string>& GetNotificationCalendarIdentifiers()
{
    return Store().calendars;
}

int GetNotificationCalendarNumber(const std::string& identifier)
{
    // A lookup with find adds nothing for an unknown name. Before InitNotificationTables every
    // name gives -1.
    const auto found = Store().calendarNumbers.find(identifier);
    return found != Store().calendarNumbers.end() ? found->second : -1;
}

void ClearNotifications()
{
    NotificationStore& store = Store();
    store.local.clear();
    store.remote.clear();
    store.deviceToken = PlatformValue();
    store.registrationError.clear();
}
