#pragma once

#include <cstdint>
#include <string>

#include "Core/Misc/Hook.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// The engine's side of the script classes PlayerPrefs, Application, Debug,
// SystemInfo, Cursor and the device classes: the services the shell and the
// graphics device install, and the classes' internal-call tables. The
// members themselves are in the classes' own files.

// Opening a URL is the shell's business: it fills the hook in every program
// that has one.
extern Hook<void(const std::string& url)> g_OpenURLHandler;
// So is a movie over the game (a path under the data folder, or absolute).
extern Hook<void(const std::string& path, bool cancelOnInput)> g_PlayMovieHandler;

// ---- Debug ---------------------------------------------------------------
// The file and line the reports of Internal_Log name.
extern const char* const kDebugLogFileName;
constexpr int kDebugLogLine = 65;
// The mode word Internal_Log reports a level with.
int DebugLogModeForLevel(int32_t level);

// ---- SystemInfo ----------------------------------------------------------
// What the system-information calls read of the graphics device.
struct SystemInfoCaps
{
    enum
    {
        // Script render-texture format values run from 0 to 21.
        kRenderTextureFormatCount = 22
    };
    int32_t shaderLevel = 0;
    bool hasRenderToTexture = false;
    // 0 none, 1 restricted, 2 full.
    int32_t npotRenderTextureSupport = 0;
    bool has3DTexture = false;
    bool hasComputeShaders = false;
    bool supportsRenderTextureFormat[kRenderTextureFormatCount] = {};
};
// The graphics device installs its source of the values when it starts.
// Without one (and after null) the calls answer as for a device without any
// of the capabilities, which is what the device without output is.
typedef const SystemInfoCaps& (*SystemInfoCapsSource)();
void SetSystemInfoCapsSource(SystemInfoCapsSource source);

// ---- VelkoEngine.iOS: Device, LocalNotification, NotificationServices -------
// What the device and its notification centre answer. The shell installs its
// services when it starts; without them (and after null) the calls answer as
// this platform does: generation 0 (Unknown) and no received local
// notifications.
struct PlatformValue;
struct DeviceServices
{
    int32_t (*generation)();
    int32_t (*localNotificationCount)();
    // A new handle on the received notification at `index`, which the caller
    // has checked to lie in 0 to count - 1. The script object owns it until
    // releaseNotification.
    void* (*copyLocalNotification)(int32_t index);
    // False when the notification has no alert body.
    bool (*alertBody)(void* notification, std::string& outBody);
    // The notification's user-information dictionary, or null for none.
    const PlatformValue* (*userInfo)(void* notification);
    void (*releaseNotification)(void* notification);
};
// `services` must outlive its installation.
void SetDeviceServices(const DeviceServices* services);

// A platform value as a script object: a dictionary as a
// System.Collections.Hashtable (string keys only), an array as an ArrayList,
// a string, data as an ArrayList of boxed bytes, a date as a System.DateTime,
// a number of type code "c", "i", "q", "f" or "d" boxed (any other code:
// null). Null values are left out of collections. A key that is not a string
// or a value of another kind raises "Invalid key/value type."; nesting deeper
// than kMaxPlatformValueDepth raises too.
ScriptingObjectPtr PlatformObjectToScript(const PlatformValue& value);

// ---- Registration ----------------------------------------------------------
// One internal-call table per script class above, ordered by managed class
// name.
const InternalCallTable* GetApplicationInternalCallTables(int& outCount);
// Registers every table above and links the script classes of these
// services. Call before the script runtime starts.
void RegisterApplicationInternalCalls();
