#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// Native side of the script classes PlayerPrefs, Application, Debug,
// SystemInfo, Cursor and the device classes. Each function is a row of its
// class's internal-call table and does little more than convert between
// script and engine values around one call into the service that owns the
// state. A null script string arrives as the empty text. Main
// thread only.

// ---- PlayerPrefs ---------------------------------------------------------
// The preference store of the core (every "@" in a key becomes "_"). The
// setters answer whether the store took the value.
bool ScriptPlayerPrefsTrySetInt(ICallString key, int32_t value);
bool ScriptPlayerPrefsTrySetFloat(ICallString key, float value);
bool ScriptPlayerPrefsTrySetSetString(ICallString key, ICallString value);
// The stored value when it is of the getter's own kind, else the default.
int32_t ScriptPlayerPrefsGetInt(ICallString key, int32_t defaultValue);
float ScriptPlayerPrefsGetFloat(ICallString key, float defaultValue);
// Never null: a null default with no text stored gives the empty string.
ScriptingStringPtr ScriptPlayerPrefsGetString(ICallString key, ICallString defaultValue);
bool ScriptPlayerPrefsHasKey(ICallString key);
void ScriptPlayerPrefsDeleteKey(ICallString key);

// ---- Application ---------------------------------------------------------
// Asks the input manager to quit after the current frame.
void ScriptApplicationQuit();
ScriptingStringPtr ScriptApplicationGetLoadedLevelName();
// Index -1 looks the level up by name. Null (after the reported error) when
// the level is not in the build; otherwise a new object of the scripting
// manager's asynchronous-operation class that owns the queued operation's
// reference through its native-pointer field "m_Ptr".
ScriptingObjectPtr ScriptApplicationLoadLevelAsync(ICallString levelName, int32_t index, bool additive, bool mustCompleteNextFrame);
bool ScriptApplicationGetIsPlaying();
bool ScriptApplicationGetIsEditor();
int32_t ScriptApplicationGetPlatform();
ScriptingStringPtr ScriptApplicationGetDataPath();
ScriptingStringPtr ScriptApplicationGetPersistentDataPath();
void ScriptApplicationOpenURL(ICallString url);
void ScriptApplicationSetTargetFrameRate(int32_t framesPerSecond);
// 0 not reachable, 1 through the carrier's data network, 2 through a local
// network.
int32_t ScriptApplicationGetInternetReachability();

// Opening a URL is the shell's business; until it installs its handler the
// request goes nowhere. Null removes the handler.
typedef void (*OpenURLHandler)(const std::string& url);
void SetOpenURLHandler(OpenURLHandler handler);

// ---- Debug ---------------------------------------------------------------
// Debug lines are not drawn.
void ScriptDebugDrawLine(const Vector3f& start, const Vector3f& end, const ColorRGBAf& color, float duration, bool depthTest);
// Reports the message with the mode of the level (0 log, 1 warning, 2 error,
// anything else, negative values too, an assertion) and the context object's
// instance ID (0 for null).
void ScriptDebugInternalLog(int32_t level, ICallString message, ScriptingObjectPtr context);
// The file and line the reports of Internal_Log name.
extern const char* const kDebugLogFileName;
constexpr int kDebugLogLine = 65;
// The mode word Internal_Log reports a level with.
int DebugLogModeForLevel(int32_t level);
// The build settings' debug-build switch; false before they are loaded.
bool ScriptDebugGetIsDebugBuild();

// ---- SystemInfo and Cursor -----------------------------------------------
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

int32_t ScriptSystemInfoGetGraphicsShaderLevel();
bool ScriptSystemInfoGetSupportsRenderTextures();
// Render textures, and non-power-of-two ones in some form.
bool ScriptSystemInfoGetSupportsImageEffects();
bool ScriptSystemInfoGetSupports3DTextures();
bool ScriptSystemInfoGetSupportsComputeShaders();
// A format value of 22 or more as unsigned (so every negative one) raises the
// argument error.
bool ScriptSystemInfoSupportsRenderTextureFormat(int32_t format);
ScriptingStringPtr ScriptSystemInfoGetDeviceUniqueIdentifier();
// The screen's cursor switch, which does nothing on this platform.
void ScriptCursorSetVisible(bool visible);

// ---- VelkoEngine.iOS: Device, LocalNotification, NotificationServices -------
// What the device and its notification centre answer. The shell installs its
// services when it starts; without them (and after null) the calls answer as
// this platform does: generation 0 (Unknown) and no received local
// notifications.
struct DeviceServices
{
    int32_t (*generation)();
    int32_t (*localNotificationCount)();
    // A new handle on the received notification at `index`, which the caller
    // has checked to lie in 0 to count - 1. The script object owns it until
    // releaseNotification.
    void* (*copyLocalNotification)(int32_t index);
    std::string (*alertBody)(void* notification);
    void (*releaseNotification)(void* notification);
};
// `services` must outlive its installation.
void SetDeviceServices(const DeviceServices* services);
// Whether a shell installed them (the start-up names them when not).
bool HasDeviceServices();

int32_t ScriptDeviceGetGeneration();
// A null object, or one already destroyed, raises the null-reference error.
ScriptingStringPtr ScriptLocalNotificationGetAlertBody(ScriptingObjectPtr self);
// Null: the runtime has no dictionary type to carry the notification's user
// information. A null object raises the null-reference error.
ScriptingObjectPtr ScriptLocalNotificationGetUserInfo(ScriptingObjectPtr self);
// Releases the native notification once; later calls (the finaliser after an
// explicit destroy) do nothing. A null object raises the null-reference error.
void ScriptLocalNotificationDestroy(ScriptingObjectPtr self);
int32_t ScriptNotificationServicesGetLocalNotificationCount();
// A new LocalNotification; an index outside 0 to count - 1 raises
// "Index out of bounds.".
ScriptingObjectPtr ScriptNotificationServicesGetLocalNotification(int32_t index);

// ---- Registration ----------------------------------------------------------
// One internal-call table per script class above, ordered by managed class
// name.
const InternalCallTable* GetApplicationInternalCallTables(int& outCount);
// Registers every table above and links the script classes of these
// services. Call before the script runtime starts.
void RegisterApplicationInternalCalls();
