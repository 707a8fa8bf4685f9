#include "scripting-api/Application/Device.h"

#include "Runtime/Core/Misc/Hook.h"
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/BindingText.h"
#include "scripting-api/ScriptApi.h"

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

Hook<const DeviceServices*> s_Services("DeviceServices");

// The installed services, or null for this platform's own answers.
const DeviceServices* Services()
{
    return s_Services.Get();
}
} // namespace

int64_t LocalNotification::m_NSReferenceDateTicks = DaysBeforeYear(2001) * kTicksPerDay;

VELKO_API_STATIC_AS(Device, DeviceGeneration, generation, (), "get_generation", "get_generation", int32_t (*)())
{
    const DeviceServices* services = Services();
    return services != nullptr ? static_cast<DeviceGeneration>(services->generation()) : DeviceGeneration::Unknown;
}

// One already destroyed raises the null-reference error.
VELKO_API_GET_CALL_AS(LocalNotification, Trellis::ScriptString*, alertBody, ScriptingStringPtr (*)(ScriptingObjectPtr))
{
    if (m_Ptr == nullptr)
        RaiseNullExceptionForObject(this);
    // Only installed services hand out notifications; one may outlive them.
    const DeviceServices* services = Services();
    return NewScriptText(services != nullptr ? services->alertBody(m_Ptr) : std::string());
}

VELKO_API_GET_CALL_AS(LocalNotification, Trellis::ScriptObject*, userInfo, ScriptingObjectPtr (*)(ScriptingObjectPtr))
{
    return nullptr;
}

// Releases the native notification once; later calls (the finaliser after an
// explicit destroy) do nothing.
VELKO_API_AS(LocalNotification, void, Destroy, (), void (*)(ScriptingObjectPtr))
{
    void* notification = m_Ptr;
    if (notification == nullptr)
        return;
    // Cleared first: a second destroy must not release again.
    m_Ptr = nullptr;
    if (const DeviceServices* services = Services())
        services->releaseNotification(notification);
}

VELKO_API_ROW(LocalNotification, "Finalize", &LocalNotification::Finalize)

VELKO_API_GET(NotificationServices, int32_t, localNotificationCount)
{
    const DeviceServices* services = Services();
    const int32_t count = services != nullptr ? services->localNotificationCount() : 0;
    return count > 0 ? count : 0;
}

VELKO_API_STATIC_AS(NotificationServices, LocalNotification*, GetLocalNotification, (int32_t index), "GetLocalNotification",
                    "GetLocalNotification", ScriptingObjectPtr (*)(int32_t))
{
    if (index < 0 || index >= localNotificationCount())
        RaiseVelkoException("Index out of bounds.");
    LocalNotification* script = Trellis::New<LocalNotification>();
    script->m_Ptr = Services()->copyLocalNotification(index);
    return script;
}

VELKO_API_METHOD_ROW(NotificationServices, "get_localNotifications", &NotificationServices::localNotifications)
Trellis::ScriptArrayOf<LocalNotification*>* NotificationServices::localNotifications()
{
    const int32_t count = localNotificationCount();
    auto* notifications =
        static_cast<Trellis::ScriptArrayOf<LocalNotification*>*>(Trellis::NewArray(Trellis::ClassOf<LocalNotification>(), count));
    for (int32_t index = 0; index < count; ++index)
        notifications->Data()[index] = GetLocalNotification(index);
    return notifications;
}

InternalCallTable GetDeviceInternalCalls()
{
    return ScriptApiInternalCalls<Device>("VelkoEngine.iOS.Device");
}

InternalCallTable GetLocalNotificationInternalCalls()
{
    return ScriptApiInternalCalls<LocalNotification>("VelkoEngine.iOS.LocalNotification");
}

InternalCallTable GetNotificationServicesInternalCalls()
{
    return ScriptApiInternalCalls<NotificationServices>("VelkoEngine.iOS.NotificationServices");
}
} // namespace VelkoEngine::iOS

void SetDeviceServices(const DeviceServices* services)
{
    VelkoEngine::iOS::s_Services.Fill(services);
}
