#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/ApplicationScriptClasses.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/Time.h"

namespace
{
// One table per script class: its script-side method names and native functions.
const InternalCallEntry kApplicationCalls[] = {
    InternalCall<&ScriptApplicationQuit>("Quit"),
    InternalCall<&ScriptApplicationGetLoadedLevelName>("get_loadedLevelName"),
    InternalCall<&ScriptApplicationLoadLevelAsync>("LoadLevelAsync"),
    InternalCall<&ScriptApplicationGetIsPlaying>("get_isPlaying"),
    InternalCall<&ScriptApplicationGetIsEditor>("get_isEditor"),
    InternalCall<&ScriptApplicationGetPlatform>("get_platform"),
    InternalCall<&ScriptApplicationGetDataPath>("get_dataPath"),
    InternalCall<&ScriptApplicationGetPersistentDataPath>("get_persistentDataPath"),
    InternalCall<&ScriptApplicationOpenURL>("OpenURL"),
    InternalCall<&ScriptApplicationSetTargetFrameRate>("set_targetFrameRate"),
    InternalCall<&ScriptApplicationGetInternetReachability>("get_internetReachability"),
};
const InternalCallEntry kCursorCalls[] = {
    InternalCall<&ScriptCursorSetVisible>("set_visible"),
};
const InternalCallEntry kDebugCalls[] = {
    InternalCall<&ScriptDebugDrawLine>("INTERNAL_CALL_DrawLine"),
    InternalCall<&ScriptDebugInternalLog>("Internal_Log"),
    InternalCall<&ScriptDebugGetIsDebugBuild>("get_isDebugBuild"),
};
const InternalCallEntry kDeviceCalls[] = {
    InternalCall<&ScriptDeviceGetGeneration>("get_generation"),
};
const InternalCallEntry kLocalNotificationCalls[] = {
    InternalCall<&ScriptLocalNotificationGetAlertBody>("get_alertBody"),
    InternalCall<&ScriptLocalNotificationGetUserInfo>("get_userInfo"),
    InternalCall<&ScriptLocalNotificationDestroy>("Destroy"),
};
const InternalCallEntry kNotificationServicesCalls[] = {
    InternalCall<&ScriptNotificationServicesGetLocalNotificationCount>("get_localNotificationCount"),
    InternalCall<&ScriptNotificationServicesGetLocalNotification>("GetLocalNotification"),
};
const InternalCallEntry kPlayerPrefsCalls[] = {
    InternalCall<&ScriptPlayerPrefsTrySetInt>("TrySetInt"),
    InternalCall<&ScriptPlayerPrefsTrySetFloat>("TrySetFloat"),
    InternalCall<&ScriptPlayerPrefsTrySetSetString>("TrySetSetString"),
    InternalCall<&ScriptPlayerPrefsGetInt>("GetInt"),
    InternalCall<&ScriptPlayerPrefsGetFloat>("GetFloat"),
    InternalCall<&ScriptPlayerPrefsGetString>("GetString"),
    InternalCall<&ScriptPlayerPrefsHasKey>("HasKey"),
    InternalCall<&ScriptPlayerPrefsDeleteKey>("DeleteKey"),
};
const InternalCallEntry kSystemInfoCalls[] = {
    InternalCall<&ScriptSystemInfoGetGraphicsShaderLevel>("get_graphicsShaderLevel"),
    InternalCall<&ScriptSystemInfoGetSupportsRenderTextures>("get_supportsRenderTextures"),
    InternalCall<&ScriptSystemInfoGetSupportsImageEffects>("get_supportsImageEffects"),
    InternalCall<&ScriptSystemInfoGetSupports3DTextures>("get_supports3DTextures"),
    InternalCall<&ScriptSystemInfoGetSupportsComputeShaders>("get_supportsComputeShaders"),
    InternalCall<&ScriptSystemInfoSupportsRenderTextureFormat>("SupportsRenderTextureFormat"),
    InternalCall<&ScriptSystemInfoGetDeviceUniqueIdentifier>("get_deviceUniqueIdentifier"),
};

// In order of the managed class name. Built at first use: the generated
// tables exist once static construction is over.
const InternalCallTable* ApplicationTables()
{
    static const InternalCallTable tables[] = {
        MakeInternalCallTable("VelkoEngine.Application", kApplicationCalls),
        MakeInternalCallTable("VelkoEngine.Cursor", kCursorCalls),
        MakeInternalCallTable("VelkoEngine.Debug", kDebugCalls),
        MakeInternalCallTable("VelkoEngine.iOS.Device", kDeviceCalls),
        MakeInternalCallTable("VelkoEngine.iOS.LocalNotification", kLocalNotificationCalls),
        MakeInternalCallTable("VelkoEngine.iOS.NotificationServices", kNotificationServicesCalls),
        MakeInternalCallTable("VelkoEngine.PlayerPrefs", kPlayerPrefsCalls),
        VelkoEngine::GetQualitySettingsInternalCalls(),
        MakeInternalCallTable("VelkoEngine.SystemInfo", kSystemInfoCalls),
        VelkoEngine::GetTimeInternalCalls(),
    };
    return tables;
}
const int kApplicationTableCount = 10;
} // namespace

const InternalCallTable* GetApplicationInternalCallTables(int& outCount)
{
    outCount = kApplicationTableCount;
    return ApplicationTables();
}

void RegisterApplicationInternalCalls()
{
    LinkApplicationScriptClasses();
    RegisterInternalCallTables(ApplicationTables(), kApplicationTableCount);
}
