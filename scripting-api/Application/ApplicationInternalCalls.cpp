#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/ApplicationScriptClasses.h"

namespace
{
template <class Function> void Add(const char* name, Function function)
{
    ScriptingAddInternalCall(name, reinterpret_cast<const void*>(function));
}

// Each entry's lambda is the one registration function of its call.
#define VELKO_APP_CALL(klass, method, function)                                                                                            \
    {                                                                                                                                      \
        klass, [] { Add(klass "::" method, &function); }                                                                                   \
    }

const InternalCallRegistration kRegistrations[] = {
    VELKO_APP_CALL("VelkoEngine.Application", "Quit", ScriptApplicationQuit),
    VELKO_APP_CALL("VelkoEngine.Application", "get_loadedLevelName", ScriptApplicationGetLoadedLevelName),
    VELKO_APP_CALL("VelkoEngine.Application", "LoadLevelAsync", ScriptApplicationLoadLevelAsync),
    VELKO_APP_CALL("VelkoEngine.Application", "get_isPlaying", ScriptApplicationGetIsPlaying),
    VELKO_APP_CALL("VelkoEngine.Application", "get_isEditor", ScriptApplicationGetIsEditor),
    VELKO_APP_CALL("VelkoEngine.Application", "get_platform", ScriptApplicationGetPlatform),
    VELKO_APP_CALL("VelkoEngine.Application", "get_dataPath", ScriptApplicationGetDataPath),
    VELKO_APP_CALL("VelkoEngine.Application", "get_persistentDataPath", ScriptApplicationGetPersistentDataPath),
    VELKO_APP_CALL("VelkoEngine.Application", "OpenURL", ScriptApplicationOpenURL),
    VELKO_APP_CALL("VelkoEngine.Application", "set_targetFrameRate", ScriptApplicationSetTargetFrameRate),
    VELKO_APP_CALL("VelkoEngine.Application", "get_internetReachability", ScriptApplicationGetInternetReachability),
    VELKO_APP_CALL("VelkoEngine.Cursor", "set_visible", ScriptCursorSetVisible),
    VELKO_APP_CALL("VelkoEngine.Debug", "INTERNAL_CALL_DrawLine", ScriptDebugDrawLine),
    VELKO_APP_CALL("VelkoEngine.Debug", "Internal_Log", ScriptDebugInternalLog),
    VELKO_APP_CALL("VelkoEngine.Debug", "get_isDebugBuild", ScriptDebugGetIsDebugBuild),
    VELKO_APP_CALL("VelkoEngine.iOS.Device", "get_generation", ScriptDeviceGetGeneration),
    VELKO_APP_CALL("VelkoEngine.iOS.LocalNotification", "get_alertBody", ScriptLocalNotificationGetAlertBody),
    VELKO_APP_CALL("VelkoEngine.iOS.LocalNotification", "get_userInfo", ScriptLocalNotificationGetUserInfo),
    VELKO_APP_CALL("VelkoEngine.iOS.LocalNotification", "Destroy", ScriptLocalNotificationDestroy),
    VELKO_APP_CALL("VelkoEngine.iOS.NotificationServices", "get_localNotificationCount",
                   ScriptNotificationServicesGetLocalNotificationCount),
    VELKO_APP_CALL("VelkoEngine.iOS.NotificationServices", "GetLocalNotification", ScriptNotificationServicesGetLocalNotification),
    VELKO_APP_CALL("VelkoEngine.PlayerPrefs", "TrySetInt", ScriptPlayerPrefsTrySetInt),
    VELKO_APP_CALL("VelkoEngine.PlayerPrefs", "TrySetFloat", ScriptPlayerPrefsTrySetFloat),
    VELKO_APP_CALL("VelkoEngine.PlayerPrefs", "TrySetSetString", ScriptPlayerPrefsTrySetSetString),
    VELKO_APP_CALL("VelkoEngine.PlayerPrefs", "GetInt", ScriptPlayerPrefsGetInt),
    VELKO_APP_CALL("VelkoEngine.PlayerPrefs", "GetFloat", ScriptPlayerPrefsGetFloat),
    VELKO_APP_CALL("VelkoEngine.PlayerPrefs", "GetString", ScriptPlayerPrefsGetString),
    VELKO_APP_CALL("VelkoEngine.PlayerPrefs", "HasKey", ScriptPlayerPrefsHasKey),
    VELKO_APP_CALL("VelkoEngine.PlayerPrefs", "DeleteKey", ScriptPlayerPrefsDeleteKey),
    VELKO_APP_CALL("VelkoEngine.QualitySettings", "GetQualityLevel", ScriptQualitySettingsGetQualityLevel),
    VELKO_APP_CALL("VelkoEngine.QualitySettings", "get_pixelLightCount", ScriptQualitySettingsGetPixelLightCount),
    VELKO_APP_CALL("VelkoEngine.QualitySettings", "set_pixelLightCount", ScriptQualitySettingsSetPixelLightCount),
    VELKO_APP_CALL("VelkoEngine.QualitySettings", "set_shadowDistance", ScriptQualitySettingsSetShadowDistance),
    VELKO_APP_CALL("VelkoEngine.QualitySettings", "get_activeColorSpace", ScriptQualitySettingsGetActiveColorSpace),
    VELKO_APP_CALL("VelkoEngine.SystemInfo", "get_graphicsShaderLevel", ScriptSystemInfoGetGraphicsShaderLevel),
    VELKO_APP_CALL("VelkoEngine.SystemInfo", "get_supportsRenderTextures", ScriptSystemInfoGetSupportsRenderTextures),
    VELKO_APP_CALL("VelkoEngine.SystemInfo", "get_supportsImageEffects", ScriptSystemInfoGetSupportsImageEffects),
    VELKO_APP_CALL("VelkoEngine.SystemInfo", "get_supports3DTextures", ScriptSystemInfoGetSupports3DTextures),
    VELKO_APP_CALL("VelkoEngine.SystemInfo", "get_supportsComputeShaders", ScriptSystemInfoGetSupportsComputeShaders),
    VELKO_APP_CALL("VelkoEngine.SystemInfo", "SupportsRenderTextureFormat", ScriptSystemInfoSupportsRenderTextureFormat),
    VELKO_APP_CALL("VelkoEngine.SystemInfo", "get_deviceUniqueIdentifier", ScriptSystemInfoGetDeviceUniqueIdentifier),
    VELKO_APP_CALL("VelkoEngine.Time", "get_time", ScriptTimeGetTime),
    VELKO_APP_CALL("VelkoEngine.Time", "get_timeSinceLevelLoad", ScriptTimeGetTimeSinceLevelLoad),
    VELKO_APP_CALL("VelkoEngine.Time", "get_deltaTime", ScriptTimeGetDeltaTime),
    VELKO_APP_CALL("VelkoEngine.Time", "get_unscaledDeltaTime", ScriptTimeGetUnscaledDeltaTime),
    VELKO_APP_CALL("VelkoEngine.Time", "get_maximumDeltaTime", ScriptTimeGetMaximumDeltaTime),
    VELKO_APP_CALL("VelkoEngine.Time", "get_smoothDeltaTime", ScriptTimeGetSmoothDeltaTime),
    VELKO_APP_CALL("VelkoEngine.Time", "get_timeScale", ScriptTimeGetTimeScale),
    VELKO_APP_CALL("VelkoEngine.Time", "set_timeScale", ScriptTimeSetTimeScale),
    VELKO_APP_CALL("VelkoEngine.Time", "get_frameCount", ScriptTimeGetFrameCount),
    VELKO_APP_CALL("VelkoEngine.Time", "get_realtimeSinceStartup", ScriptTimeGetRealtimeSinceStartup),
};

#undef VELKO_APP_CALL
} // namespace

const InternalCallRegistration* GetApplicationInternalCallRegistrations(int& outCount)
{
    outCount = static_cast<int>(sizeof(kRegistrations) / sizeof(kRegistrations[0]));
    return kRegistrations;
}

void RegisterApplicationInternalCalls()
{
    LinkApplicationScriptClasses();
    for (const InternalCallRegistration& registration : kRegistrations)
        registration.registerCalls();
}
