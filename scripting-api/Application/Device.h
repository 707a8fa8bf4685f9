#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"

struct InternalCallTable;

// The device and its received local notifications (namespace
// "VelkoEngine.iOS"). On this platform the device is of unknown generation
// and receives no notifications unless the shell installs its services.
namespace VelkoEngine::iOS
{
enum class DeviceGeneration : int32_t
{
    Unknown = 0,
    iPhone = 1,
    iPhone3G = 2,
    iPhone3GS = 3,
    iPodTouch1Gen = 4,
    iPodTouch2Gen = 5,
    iPodTouch3Gen = 6,
    iPad1Gen = 7,
    iPhone4 = 8,
    iPodTouch4Gen = 9,
    iPad2Gen = 10,
    iPhone4S = 11,
    iPad3Gen = 12,
    iPhone5 = 13,
    iPodTouch5Gen = 14,
    iPadMini1Gen = 15,
    iPad4Gen = 16,
    iPhone5C = 17,
    iPhone5S = 18,
    iPadAir1 = 19,
    iPad5Gen = 19,
    iPadMini2Gen = 20,
    iPhone6 = 21,
    iPhone6Plus = 22,
    iPadMini3Gen = 23,
    iPadAir2 = 24,
    iPhoneUnknown = 10001,
    iPadUnknown = 10002,
    iPodTouchUnknown = 10003,
};

struct Device
{
    static DeviceGeneration generation();
};

// A handle to a received notification; the object owns the native side until
// Destroy or its finaliser.
struct LocalNotification : Trellis::ScriptObject
{
    void* m_Ptr;

    // Null when the notification has none or was destroyed.
    Trellis::ScriptString* alertBody();
    // The user information as a hash table (empty when there is none); null
    // once destroyed. A key that is no string, or a value of a kind scripts
    // have no class for, raises "Invalid key/value type.".
    Trellis::ScriptHashtable* userInfo();
    // Releases the native notification once; later calls do nothing.
    void Destroy();
    void Finalize() { Destroy(); }

    // Ticks (100 ns since 1 January of year 1) of the reference date of the
    // platform's date values, 1 January 2001 00:00:00 UTC.
    static int64_t m_NSReferenceDateTicks;
};

struct NotificationServices
{
    static int32_t localNotificationCount();
    // An index outside 0 to count - 1 raises "Index out of bounds.".
    static LocalNotification* GetLocalNotification(int32_t index);
    // Every received notification, in order.
    static Trellis::ScriptArrayOf<LocalNotification*>* localNotifications();
};

// The classes' internal calls.
InternalCallTable GetDeviceInternalCalls();
InternalCallTable GetLocalNotificationInternalCalls();
InternalCallTable GetNotificationServicesInternalCalls();
} // namespace VelkoEngine::iOS
