/*
 * Answers the device and local-notification internal calls as free functions over an installed
 * DeviceServices, falling back to an Unknown generation and a count of zero when there is none.
 * GetLocalNotification stores a native copy in the script object's m_Ptr, the alert-body call
 * reads through that handle, and Destroy clears it and releases the copy.
 */
#include <atomic>
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/BindingText.h"
#include "scripting-api/Application/Device.h"

using VelkoEngine::iOS::LocalNotification;

namespace
{
// Atomic, so a thread that installs services and one that reads the pointer do not race on the
// pointer itself.
std::atomic<const DeviceServices*> s_Services{nullptr};

// The installed services, or null for this platform's own answers.
const DeviceServices* Services()
{
    return s_Services.load();
}

// Returns the native handle and raises for both a null object and one whose handle has been
// cleared by Destroy.
void* NotificationOf(ScriptingObjectPtr self)
{
    void* notification = self != nullptr ? static_cast<LocalNotification*>(self)->m_Ptr : nullptr;
    if (notification == nullptr)
        RaiseNullExceptionForObject(self);
    return notification;
}
} // namespace

void SetDeviceServices(const DeviceServices* services)
{
    s_Services.store(services);
}

bool HasDeviceServices()
{
    return s_Services.load() != nullptr;
}

int32_t ScriptDeviceGetGeneration()
{
    const DeviceServices* services = Services();
    return services != nullptr ? services->generation() : static_cast<int32_t>(VelkoEngine::iOS::DeviceGeneration::Unknown);
}

ScriptingStringPtr ScriptLocalNotificationGetAlertBody(ScriptingObjectPtr self)
{
    void* notification = NotificationOf(self);
    // Only installed services hand out notifications; one may outlive them.
    const DeviceServices* services = Services();
    // With the services gone the body is empty text rather than null.
    return NewScriptText(services != nullptr ? services->alertBody(notification) : std::string());
}

ScriptingObjectPtr ScriptLocalNotificationGetUserInfo(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullExceptionForObject(self);
    return nullptr;
}

void ScriptLocalNotificationDestroy(ScriptingObjectPtr self)
{
    // Only a null object raises. NotificationOf is not used, because it would turn a second
    // destroy into an error.
    if (self == nullptr)
        RaiseNullExceptionForObject(self);
    LocalNotification* script = static_cast<LocalNotification*>(self);
    void* notification = script->m_Ptr;
    if (notification == nullptr)
        return;
    // Cleared first: a second destroy must not release again.
    script->m_Ptr = nullptr;
    if (const DeviceServices* services = Services())
        services->releaseNotification(notification);
}

int32_t ScriptNotificationServicesGetLocalNotificationCount()
{
    const DeviceServices* services = Services();
    const int32_t count = services != nullptr ? services->localNotificationCount() : 0;
    // Clamped at zero, so a negative count refuses every index, as an empty list does.
    return count > 0 ? count : 0;
}

ScriptingObjectPtr ScriptNotificationServicesGetLocalNotification(int32_t index)
{
    // This check also covers missing services: their count is zero, so the Services() call below
    // is not reached.
    if (index < 0 || index >= ScriptNotificationServicesGetLocalNotificationCount())
        RaiseVelkoException("Index out of bounds.");
    LocalNotification* script = Trellis::New<LocalNotification>();
    script->m_Ptr = Services()->copyLocalNotification(index);
    return script;
}
