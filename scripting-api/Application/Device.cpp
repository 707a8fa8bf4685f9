/*
 * Gives scripts the device generation and the received local notifications, and converts a
 * notification's platform values into script objects. The answers come from the DeviceServices
 * installed through SetDeviceServices; without them the generation is Unknown and the notification
 * count is zero. GetLocalNotification wraps a native copy in a script object, which hands the copy
 * back through Destroy, called either by the script or on collection. userInfo walks the payload
 * recursively through PlatformObjectToScriptAt, building hash tables and lists by invoking the
 * script classes' own Add methods.
 */
#include "scripting-api/Application/Device.h"

#include "Core/Misc/Hook.h"
#include <string>

#include "Platform/Shell/PlatformValue.h"
#include "Platform/Shell/PlatformValueJson.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingArguments.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/BindingText.h"
#include "scripting-api/Lang/SystemValues.h"
#include "scripting-api/ScriptApi.h"

namespace
{
// Shared by the failures of conversion: a missing script class, a key that is no string, a date
// out of range and an unhandled kind.
const char* const kInvalidPlatformValue = "Invalid key/value type.";

// A new collection of the class, its default constructor run, and its "Add"
// of `addArguments` parameters.
ScriptingObjectPtr NewScriptCollection(ScriptingClassPtr klass, int addArguments, ScriptingMethodPtr& outAdd)
{
    if (klass == nullptr)
        RaiseVelkoException("%s", kInvalidPlatformValue);
    ScriptingObjectPtr collection = ScriptingObjectNew(klass);
    // The invoked constructor hands back a script exception through this pointer instead of
    // raising it, so it has to be checked and raised again here.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectInvokeDefaultConstructor(collection, &exception);
    if (exception != nullptr)
        Trellis::Raise(exception);
    // Found by name and parameter count: two for a hash table's key and value, one for a list's
    // element.
    outAdd = ScriptingClassFindMethod(klass, "Add", addArguments);
    return collection;
}

// Adds one entry and raises whatever the script method threw; without the check a failed Add would
// silently lose the entry.
void InvokeCollectionAdd(ScriptingMethodPtr add, ScriptingObjectPtr collection, ScriptingArguments& arguments)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingRuntimeInvokeArgs(add, collection, arguments, &exception);
    if (exception != nullptr)
        Trellis::Raise(exception);
}

// Picks the boxed script type from the number's one-letter encoding. An encoding of another length
// or an unlisted letter gives null, which the collection loops take as "leave this entry out"
// rather than as an error.
ScriptingObjectPtr PlatformNumberToScript(const PlatformValue& number)
{
    const CommonScriptingClasses& classes = GetCommonScriptingClasses();
    if (number.encoding.size() != 1)
        return nullptr;
    switch (number.encoding[0])
    {
    // Boxed as a boolean, not as a character or a small integer.
    case 'c':
    {
        const bool value = number.BoolValue();
        return ScriptingValueBox(classes.boolean, &value);
    }
    case 'i':
    {
        const int32_t value = int32_t(number.integer);
        return ScriptingValueBox(classes.int_32, &value);
    }
    case 'q':
    {
        const int64_t value = number.integer;
        // The 64-bit class may be absent; the number then counts as one that cannot be converted.
        return classes.int64 != nullptr ? ScriptingValueBox(classes.int64, &value) : nullptr;
    }
    case 'f':
    {
        const float value = float(number.real);
        return ScriptingValueBox(classes.floatSingle, &value);
    }
    case 'd':
    {
        const double value = number.real;
        return ScriptingValueBox(classes.floatDouble, &value);
    }
    default:
        return nullptr;
    }
}

// Turns seconds relative to 1 January 2001 into a script DateTime. For example, 1.5 seconds is
// 15000000 ticks of 100 ns, which are then added to the ticks of the reference date.
ScriptingObjectPtr PlatformDateToScript(double secondsSinceReferenceDate)
{
    ScriptingClassPtr dateTime = GetCommonScriptingClasses().dateTime;
    if (dateTime == nullptr)
        RaiseVelkoException("%s", kInvalidPlatformValue);
    // Truncated as the platform does; a date out of the ticks' range is no date.
    const double ticks = secondsSinceReferenceDate * 10000000.0;
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    // The lower limit keeps the sum below positive: -6.3e17 plus the reference date's
    // 631139040000000000 is still above zero. The upper limit keeps it well inside int64_t.
    if (!(ticks > -6.3e17 && ticks < 2.5e18))
        RaiseVelkoException("%s", kInvalidPlatformValue);
    int64_t value = int64_t(ticks) + VelkoEngine::iOS::LocalNotification::m_NSReferenceDateTicks;
    // A zeroed DateTime is boxed first, then its one-argument constructor runs on that box and
    // fills it in place. The argument is the address of the local tick count, which must stay
    // alive until the invoke returns.
    const VelkoScript::Lang::DateTime zero{};
    ScriptingObjectPtr date = ScriptingValueBox(dateTime, &zero);
    ScriptingArguments arguments;
    arguments.AddStruct(&value);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingRuntimeInvokeArgs(ScriptingClassFindMethod(dateTime, ".ctor", 1), date, arguments, &exception);
    if (exception != nullptr)
        Trellis::Raise(exception);
    return date;
}

// Converts one value and calls itself for the entries of dictionaries and arrays. The root has
// depth 0, so values at depths up to kMaxPlatformValueDepth - 1 are converted and the next level
// down raises.
ScriptingObjectPtr PlatformObjectToScriptAt(const PlatformValue& value, int depth)
{
    // A payload is outside input: its nesting is bounded as its reader's.
    if (depth >= kMaxPlatformValueDepth)
        RaiseVelkoException("The notification's user information nests deeper than %d levels.", kMaxPlatformValueDepth);
    const CommonScriptingClasses& classes = GetCommonScriptingClasses();
    // Filled by NewScriptCollection in the cases that build a collection.
    ScriptingMethodPtr add = nullptr;
    switch (value.kind)
    {
    case PlatformValue::kDictionary:
    {
        ScriptingObjectPtr table = NewScriptCollection(classes.hashtable, 2, add);
        for (size_t i = 0; i < value.keys.size(); ++i)
        {
            if (value.keys[i].kind != PlatformValue::kString)
                RaiseVelkoException("%s", kInvalidPlatformValue);
            ScriptingObjectPtr converted = PlatformObjectToScriptAt(value.values[i], depth + 1);
            // A number without a script form drops out together with its key; the rest of the
            // table is kept.
            if (converted == nullptr)
                continue;
            ScriptingArguments arguments;
            arguments.AddStringFromCoreString(value.keys[i].text);
            arguments.AddObject(converted);
            InvokeCollectionAdd(add, table, arguments);
        }
        return table;
    }
    case PlatformValue::kArray:
    {
        ScriptingObjectPtr list = NewScriptCollection(classes.arrayList, 1, add);
        for (const PlatformValue& element : value.values)
        {
            ScriptingObjectPtr converted = PlatformObjectToScriptAt(element, depth + 1);
            // Skipping closes the gap: if the second of three elements has no script form, the
            // third lands at index 1.
            if (converted == nullptr)
                continue;
            ScriptingArguments arguments;
            arguments.AddObject(converted);
            InvokeCollectionAdd(add, list, arguments);
        }
        return list;
    }
    case PlatformValue::kString:
        return NewScriptText(value.text);
    // Raw data becomes a list of boxed bytes, not a byte array: two bytes give a list of two
    // objects.
    case PlatformValue::kData:
    {
        ScriptingObjectPtr list = NewScriptCollection(classes.arrayList, 1, add);
        for (uint8_t byte : value.bytes)
        {
            ScriptingArguments arguments;
            arguments.AddObject(ScriptingValueBox(classes.byte, &byte));
            InvokeCollectionAdd(add, list, arguments);
        }
        return list;
    }
    case PlatformValue::kDate:
        return PlatformDateToScript(value.seconds);
    case PlatformValue::kNumber:
        return PlatformNumberToScript(value);
    default:
        // No return follows, so this relies on RaiseVelkoException not coming back.
        RaiseVelkoException("%s", kInvalidPlatformValue);
    }
}
} // namespace

ScriptingObjectPtr PlatformObjectToScript(const PlatformValue& value)
{
    return PlatformObjectToScriptAt(value, 0);
}

namespace VelkoEngine::iOS
{
namespace
{
// Days from 1 January of year 1 to 1 January of `year` (proleptic Gregorian).
constexpr int64_t DaysBeforeYear(int64_t year)
{
    const int64_t y = year - 1;
    // Whole years plus their leap days. For 2001 that is 730000 + 500 - 20 + 5 = 730485 days.
    return y * 365 + y / 4 - y / 100 + y / 400;
}
// 86400 seconds of 10000000 ticks each.
constexpr int64_t kTicksPerDay = 864000000000LL;

// Holds a bare pointer that SetDeviceServices fills; nothing here deletes the services.
Hook<const DeviceServices*> s_Services("DeviceServices");

// The installed services, or null for this platform's own answers.
const DeviceServices* Services()
{
    return s_Services.Get();
}
} // namespace

// 730485 days make 631139040000000000 ticks. The value is computed from constants alone, so it is
// set before any dynamic initialiser runs.
int64_t LocalNotification::m_NSReferenceDateTicks = DaysBeforeYear(2001) * kTicksPerDay;

DeviceGeneration Device::generation()
{
    const DeviceServices* services = Services();
    return services != nullptr ? static_cast<DeviceGeneration>(services->generation()) : DeviceGeneration::Unknown;
}

Trellis::ScriptString* LocalNotification::alertBody()
{
    // Only installed services hand out notifications; one may outlive them.
    const DeviceServices* services = Services();
    std::string body;
    // The order matters: the handle and the services are tested before the call. A false result
    // means there is no body and gives null, whereas a present but empty body gives an empty
    // string.
    if (m_Ptr == nullptr || services == nullptr || !services->alertBody(m_Ptr, body))
        return nullptr;
    return NewScriptText(body);
}

Trellis::ScriptHashtable* LocalNotification::userInfo()
{
    if (m_Ptr == nullptr)
        return nullptr;
    const DeviceServices* services = Services();
    const PlatformValue* info = services != nullptr ? services->userInfo(m_Ptr) : nullptr;
    const PlatformValue empty = PlatformValue::Dictionary();
    // The cast relies on the root being a dictionary, the one kind that converts to a hash table.
    // The empty dictionary stands in when the services are absent or return no information.
    return static_cast<Trellis::ScriptHashtable*>(PlatformObjectToScript(info != nullptr ? *info : empty));
}

// Releases the native notification once; later calls (the finaliser after an
// explicit destroy) do nothing.
void LocalNotification::Destroy()
{
    void* notification = m_Ptr;
    if (notification == nullptr)
        return;
    // Cleared first: a second destroy must not release again.
    m_Ptr = nullptr;
    // With no services installed the handle is only cleared.
    if (const DeviceServices* services = Services())
        services->releaseNotification(notification);
}

namespace
{
// Has the plain object signature the collector callback needs. The cast holds because
// GetLocalNotification registers it for LocalNotification objects alone.
void DestroyCollectedNotification(Trellis::ScriptObject* object)
{
    static_cast<LocalNotification*>(object)->Destroy();
}
} // namespace

int32_t NotificationServices::localNotificationCount()
{
    const DeviceServices* services = Services();
    const int32_t count = services != nullptr ? services->localNotificationCount() : 0;
    // A negative count from the services reads as zero, so the bounds check and the array size
    // below never see one.
    return count > 0 ? count : 0;
}

LocalNotification* NotificationServices::GetLocalNotification(int32_t index)
{
    // Without services the count is zero and every index raises here, before Services() is
    // dereferenced below.
    if (index < 0 || index >= localNotificationCount())
        RaiseVelkoException("Index out of bounds.");
    LocalNotification* script = Trellis::New<LocalNotification>();
    // The script object takes over this copy. A null copy leaves an object that behaves like a
    // destroyed one: its getters return null and Destroy does nothing.
    script->m_Ptr = Services()->copyLocalNotification(index);
    // A notification a script dropped without Destroy gives its copy back
    // when collected; Destroy raises nothing, so it may run there.
    Trellis::DestroyWhenCollected(script, &DestroyCollectedNotification);
    return script;
}

Trellis::ScriptArrayOf<LocalNotification*>* NotificationServices::localNotifications()
{
    // Sizes the array once, but GetLocalNotification checks the current count for each index, so a
    // list that shrinks meanwhile raises instead of leaving null entries.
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

// The engine signature returns int32_t, the underlying type of DeviceGeneration.
static const ScriptApiRows<Device> s_DeviceRows{
    ScriptApiRow::StaticCallAs<&Device::generation, int32_t (*)()>("get_generation"),
    ScriptApiRow::MethodOnly<&Device::generation>("get_generation"),
};

// Instance methods take the script object as the first parameter of their engine signature. The
// Finalize row leads to Destroy too, which tolerates running twice.
static const ScriptApiRows<LocalNotification> s_LocalNotificationRows{
    ScriptApiRow::CallAs<&LocalNotification::alertBody, ScriptingStringPtr (*)(ScriptingObjectPtr)>("get_alertBody"),
    ScriptApiRow::Method<&LocalNotification::alertBody>("get_alertBody"),
    ScriptApiRow::CallAs<&LocalNotification::userInfo, ScriptingObjectPtr (*)(ScriptingObjectPtr)>("get_userInfo"),
    ScriptApiRow::Method<&LocalNotification::userInfo>("get_userInfo"),
    ScriptApiRow::CallAs<&LocalNotification::Destroy, void (*)(ScriptingObjectPtr)>("Destroy"),
    ScriptApiRow::Method<&LocalNotification::Destroy>("Destroy"),
    ScriptApiRow::Method<&LocalNotification::Finalize>("Finalize"),
};

static const ScriptApiRows<NotificationServices> s_NotificationServicesRows{
    ScriptApiRow::Method<&NotificationServices::localNotificationCount>("get_localNotificationCount"),
    ScriptApiRow::StaticCallAs<&NotificationServices::GetLocalNotification, ScriptingObjectPtr (*)(int32_t)>("GetLocalNotification"),
    ScriptApiRow::MethodOnly<&NotificationServices::GetLocalNotification>("GetLocalNotification"),
    ScriptApiRow::MethodOnly<&NotificationServices::localNotifications>("get_localNotifications"),
};

} // namespace VelkoEngine::iOS

// Keeps the pointer and not a copy, so the services must stay alive for as long as calls can reach
// them.
void SetDeviceServices(const DeviceServices* services)
{
    VelkoEngine::iOS::s_Services.Fill(services);
}
