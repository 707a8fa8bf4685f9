#include "scripting-api/Application/Device.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Application/ApplicationBindings.h"

namespace VelkoEngine::iOS
{
namespace
{

// Days from 1 January of year 1 to 1 January of `year` (proleptic Gregorian).
constexpr int64_t DaysBeforeYear(int64_t year)
{
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}
constexpr int64_t kTicksPerDay = 864000000000LL;
} // namespace

int64_t LocalNotification::m_NSReferenceDateTicks = DaysBeforeYear(2001) * kTicksPerDay;

DeviceGeneration Device::generation()
{
    return static_cast<DeviceGeneration>(ScriptDeviceGetGeneration());
}

Trellis::ScriptString* LocalNotification::alertBody()
{
    return ScriptLocalNotificationGetAlertBody(this);
}

Trellis::ScriptObject* LocalNotification::userInfo()
{
    return ScriptLocalNotificationGetUserInfo(this);
}

void LocalNotification::Destroy()
{
    ScriptLocalNotificationDestroy(this);
}

int32_t NotificationServices::localNotificationCount()
{
    return ScriptNotificationServicesGetLocalNotificationCount();
}

LocalNotification* NotificationServices::GetLocalNotification(int32_t index)
{
    return static_cast<LocalNotification*>(ScriptNotificationServicesGetLocalNotification(index));
}

Trellis::ScriptArrayOf<LocalNotification*>* NotificationServices::localNotifications()
{
    const int32_t count = localNotificationCount();
    auto* notifications =
        static_cast<Trellis::ScriptArrayOf<LocalNotification*>*>(Trellis::NewArray(Trellis::ClassOf<LocalNotification>(), count));
    for (int32_t index = 0; index < count; ++index)
        notifications->Data()[index] = GetLocalNotification(index);
    return notifications;
}
} // namespace VelkoEngine::iOS
