#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/Time.h"
#include "tests/scripting-api/InternalCallTableChecks.h"

namespace ApplicationInternalCallTestsFile {

namespace
{
// Every signature name the script side resolves, as it spells it, with the
// native function it must reach.
const ExpectedInternalCall kSignatures[] = {
    {"VelkoEngine.Application::Quit()", InternalCallFunctionAddress(&ScriptApplicationQuit)},
    {"VelkoEngine.Application::get_loadedLevelName()", InternalCallFunctionAddress(&ScriptApplicationGetLoadedLevelName)},
    {"VelkoEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)",
     InternalCallFunctionAddress(&ScriptApplicationLoadLevelAsync)},
    {"VelkoEngine.Application::get_isPlaying()", InternalCallFunctionAddress(&ScriptApplicationGetIsPlaying)},
    {"VelkoEngine.Application::get_isEditor()", InternalCallFunctionAddress(&ScriptApplicationGetIsEditor)},
    {"VelkoEngine.Application::get_platform()", InternalCallFunctionAddress(&ScriptApplicationGetPlatform)},
    {"VelkoEngine.Application::get_dataPath()", InternalCallFunctionAddress(&ScriptApplicationGetDataPath)},
    {"VelkoEngine.Application::get_persistentDataPath()", InternalCallFunctionAddress(&ScriptApplicationGetPersistentDataPath)},
    {"VelkoEngine.Application::OpenURL(System.String)", InternalCallFunctionAddress(&ScriptApplicationOpenURL)},
    {"VelkoEngine.Application::set_targetFrameRate(System.Int32)", InternalCallFunctionAddress(&ScriptApplicationSetTargetFrameRate)},
    {"VelkoEngine.Application::get_internetReachability()", InternalCallFunctionAddress(&ScriptApplicationGetInternetReachability)},
    {"VelkoEngine.Cursor::set_visible(System.Boolean)", InternalCallFunctionAddress(&ScriptCursorSetVisible)},
    {"VelkoEngine.Debug::INTERNAL_CALL_DrawLine(VelkoEngine.Vector3&,VelkoEngine.Vector3&,VelkoEngine.Color&,System.Single,System.Boolean)",
     InternalCallFunctionAddress(&ScriptDebugDrawLine)},
    {"VelkoEngine.Debug::Internal_Log(System.Int32,System.String,VelkoEngine.Object)",
     InternalCallFunctionAddress(&ScriptDebugInternalLog)},
    {"VelkoEngine.Debug::get_isDebugBuild()", InternalCallFunctionAddress(&ScriptDebugGetIsDebugBuild)},
    {"VelkoEngine.iOS.Device::get_generation()", InternalCallFunctionAddress(&ScriptDeviceGetGeneration)},
    {"VelkoEngine.iOS.LocalNotification::get_alertBody()", InternalCallFunctionAddress(&ScriptLocalNotificationGetAlertBody)},
    {"VelkoEngine.iOS.LocalNotification::get_userInfo()", InternalCallFunctionAddress(&ScriptLocalNotificationGetUserInfo)},
    {"VelkoEngine.iOS.LocalNotification::Destroy()", InternalCallFunctionAddress(&ScriptLocalNotificationDestroy)},
    {"VelkoEngine.iOS.NotificationServices::get_localNotificationCount()",
     InternalCallFunctionAddress(&ScriptNotificationServicesGetLocalNotificationCount)},
    {"VelkoEngine.iOS.NotificationServices::GetLocalNotification(System.Int32)",
     InternalCallFunctionAddress(&ScriptNotificationServicesGetLocalNotification)},
    {"VelkoEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)", InternalCallFunctionAddress(&ScriptPlayerPrefsTrySetInt)},
    {"VelkoEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)", InternalCallFunctionAddress(&ScriptPlayerPrefsTrySetFloat)},
    {"VelkoEngine.PlayerPrefs::TrySetSetString(System.String,System.String)",
     InternalCallFunctionAddress(&ScriptPlayerPrefsTrySetSetString)},
    {"VelkoEngine.PlayerPrefs::GetInt(System.String,System.Int32)", InternalCallFunctionAddress(&ScriptPlayerPrefsGetInt)},
    {"VelkoEngine.PlayerPrefs::GetFloat(System.String,System.Single)", InternalCallFunctionAddress(&ScriptPlayerPrefsGetFloat)},
    {"VelkoEngine.PlayerPrefs::GetString(System.String,System.String)", InternalCallFunctionAddress(&ScriptPlayerPrefsGetString)},
    {"VelkoEngine.PlayerPrefs::HasKey(System.String)", InternalCallFunctionAddress(&ScriptPlayerPrefsHasKey)},
    {"VelkoEngine.PlayerPrefs::DeleteKey(System.String)", InternalCallFunctionAddress(&ScriptPlayerPrefsDeleteKey)},
    {"VelkoEngine.QualitySettings::GetQualityLevel()", InternalCallFunctionAddress(&VelkoEngine::QualitySettings::GetQualityLevel)},
    {"VelkoEngine.QualitySettings::get_pixelLightCount()", InternalCallFunctionAddress(&VelkoEngine::QualitySettings::pixelLightCount)},
    {"VelkoEngine.QualitySettings::set_pixelLightCount(System.Int32)",
     InternalCallFunctionAddress(&VelkoEngine::QualitySettings::set_pixelLightCount)},
    {"VelkoEngine.QualitySettings::set_shadowDistance(System.Single)",
     InternalCallFunctionAddress(&VelkoEngine::QualitySettings::set_shadowDistance)},
    {"VelkoEngine.QualitySettings::get_activeColorSpace()", InternalCallFunctionAddress(&VelkoEngine::QualitySettings::activeColorSpace)},
    {"VelkoEngine.SystemInfo::get_graphicsShaderLevel()", InternalCallFunctionAddress(&ScriptSystemInfoGetGraphicsShaderLevel)},
    {"VelkoEngine.SystemInfo::get_supportsRenderTextures()", InternalCallFunctionAddress(&ScriptSystemInfoGetSupportsRenderTextures)},
    {"VelkoEngine.SystemInfo::get_supportsImageEffects()", InternalCallFunctionAddress(&ScriptSystemInfoGetSupportsImageEffects)},
    {"VelkoEngine.SystemInfo::get_supports3DTextures()", InternalCallFunctionAddress(&ScriptSystemInfoGetSupports3DTextures)},
    {"VelkoEngine.SystemInfo::get_supportsComputeShaders()", InternalCallFunctionAddress(&ScriptSystemInfoGetSupportsComputeShaders)},
    {"VelkoEngine.SystemInfo::SupportsRenderTextureFormat(VelkoEngine.RenderTextureFormat)",
     InternalCallFunctionAddress(&ScriptSystemInfoSupportsRenderTextureFormat)},
    {"VelkoEngine.SystemInfo::get_deviceUniqueIdentifier()", InternalCallFunctionAddress(&ScriptSystemInfoGetDeviceUniqueIdentifier)},
    {"VelkoEngine.Time::get_time()", InternalCallFunctionAddress(&VelkoEngine::Time::time)},
    {"VelkoEngine.Time::get_timeSinceLevelLoad()", InternalCallFunctionAddress(&VelkoEngine::Time::timeSinceLevelLoad)},
    {"VelkoEngine.Time::get_deltaTime()", InternalCallFunctionAddress(&VelkoEngine::Time::deltaTime)},
    {"VelkoEngine.Time::get_unscaledDeltaTime()", InternalCallFunctionAddress(&VelkoEngine::Time::unscaledDeltaTime)},
    {"VelkoEngine.Time::get_maximumDeltaTime()", InternalCallFunctionAddress(&VelkoEngine::Time::maximumDeltaTime)},
    {"VelkoEngine.Time::get_smoothDeltaTime()", InternalCallFunctionAddress(&VelkoEngine::Time::smoothDeltaTime)},
    {"VelkoEngine.Time::get_timeScale()", InternalCallFunctionAddress(&VelkoEngine::Time::timeScale)},
    {"VelkoEngine.Time::set_timeScale(System.Single)", InternalCallFunctionAddress(&VelkoEngine::Time::set_timeScale)},
    {"VelkoEngine.Time::get_frameCount()", InternalCallFunctionAddress(&VelkoEngine::Time::frameCount)},
    {"VelkoEngine.Time::get_realtimeSinceStartup()", InternalCallFunctionAddress(&VelkoEngine::Time::realtimeSinceStartup)},
};

TEST(ApplicationInternalCalls, EverySignatureResolves)
{
    ExpectEverySignatureResolves(kSignatures);
}

TEST(ApplicationInternalCalls, OneRegistrationFunctionPerCallInClassOrder)
{
    int count = 0;
    const InternalCallTable* tables = GetApplicationInternalCallTables(count);
    ExpectOneRowPerCall(tables, count, std::size(kSignatures));

    // Running them again registers the same functions.
    RegisterApplicationInternalCalls();
    ExpectEverySignatureResolves(kSignatures);
}

TEST(ApplicationInternalCalls, ScriptClassesCarryTheirMembers)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, int>> methods;
    } cases[] = {
        {"Time", {{"get_time", 0}, {"get_deltaTime", 0}, {"set_timeScale", 1}, {"get_frameCount", 0}, {"get_realtimeSinceStartup", 0}}},
        {"PlayerPrefs", {{"SetInt", 2}, {"GetInt", 1}, {"GetInt", 2}, {"GetString", 1}, {"TrySetSetString", 2}, {"DeleteKey", 1}}},
        {"Debug", {{"Log", 1}, {"LogWarning", 2}, {"LogError", 1}, {"DrawLine", 3}, {"get_isDebugBuild", 0}}},
        {"Application", {{"Quit", 0}, {"LoadLevel", 1}, {"LoadLevelAsync", 4}, {"get_platform", 0}, {"CallLogCallback", 4}}},
        {"SystemInfo", {{"get_graphicsShaderLevel", 0}, {"SupportsRenderTextureFormat", 1}}},
        {"Cursor", {{"set_visible", 1}}},
        {"QualitySettings", {{"GetQualityLevel", 0}, {"set_shadowDistance", 1}, {"get_activeColorSpace", 0}}},
    };
    for (const Case& c : cases)
    {
        ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine", c.name);
        ASSERT_NE(klass, nullptr) << c.name;
        for (const auto& [method, arguments] : c.methods)
            EXPECT_NE(ScriptingClassFindMethod(klass, method, arguments), nullptr) << c.name << "::" << method;
    }
    for (const char* enumName : {"LogType", "RuntimePlatform", "NetworkReachability", "ColorSpace"})
    {
        ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine", enumName);
        ASSERT_NE(klass, nullptr) << enumName;
        EXPECT_TRUE(ScriptingClassIsEnum(klass)) << enumName;
    }
}
} // namespace

} // namespace ApplicationInternalCallTestsFile
