#include "scripting-api/Application/Device.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine::iOS
{
namespace
{
using Detail::MathCallSlot;

// Days from 1 January of year 1 to 1 January of `year` (proleptic Gregorian).
constexpr int64_t DaysBeforeYear(int64_t year)
{
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}
constexpr int64_t kTicksPerDay = 864000000000LL;

MathCallSlot<int32_t (*)()> s_Generation("VelkoEngine.iOS.Device::get_generation()");
MathCallSlot<ScriptingStringPtr (*)(ScriptingObjectPtr)> s_AlertBody("VelkoEngine.iOS.LocalNotification::get_alertBody()");
MathCallSlot<ScriptingObjectPtr (*)(ScriptingObjectPtr)> s_UserInfo("VelkoEngine.iOS.LocalNotification::get_userInfo()");
MathCallSlot<void (*)(ScriptingObjectPtr)> s_Destroy("VelkoEngine.iOS.LocalNotification::Destroy()");
MathCallSlot<int32_t (*)()> s_LocalNotificationCount("VelkoEngine.iOS.NotificationServices::get_localNotificationCount()");
MathCallSlot<ScriptingObjectPtr (*)(int32_t)>
    s_GetLocalNotification("VelkoEngine.iOS.NotificationServices::GetLocalNotification(System.Int32)");
} // namespace

int64_t LocalNotification::m_NSReferenceDateTicks = DaysBeforeYear(2001) * kTicksPerDay;

DeviceGeneration Device::generation()
{
    return static_cast<DeviceGeneration>(s_Generation.Get()());
}

Trellis::ScriptString* LocalNotification::alertBody()
{
    return s_AlertBody.Get()(this);
}

Trellis::ScriptObject* LocalNotification::userInfo()
{
    return s_UserInfo.Get()(this);
}

void LocalNotification::Destroy()
{
    s_Destroy.Get()(this);
}

int32_t NotificationServices::localNotificationCount()
{
    return s_LocalNotificationCount.Get()();
}

LocalNotification* NotificationServices::GetLocalNotification(int32_t index)
{
    return static_cast<LocalNotification*>(s_GetLocalNotification.Get()(index));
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
