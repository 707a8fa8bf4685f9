/*
 * Checks the internal call tables for this group of script classes against a hand-written list of
 * signatures, then checks that the script classes themselves carry the expected methods. The list
 * serves the first two tests twice over: its entries are resolved against the tables, and its
 * length is the expected number of rows. The last test doesn't use the list; it looks classes up
 * by name, and their methods by name and argument count. Adding or removing an internal call
 * therefore means changing the list as well, and the class cases too if a method named there is
 * affected.
 */
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/Time.h"
#include "tests/scripting-api/InternalCallTableChecks.h"

namespace ApplicationInternalCallTestsFile {

namespace
{
// Every signature name the script side resolves, as it spells it, with the
// generated row it must reach.
const ExpectedGeneratedCall kSignatures[] = {
    {"VelkoEngine.Application::Quit()", "Quit"},
    {"VelkoEngine.Application::get_loadedLevelName()", "get_loadedLevelName"},
    {"VelkoEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)", "LoadLevelAsync"},
    {"VelkoEngine.Application::get_isPlaying()", "get_isPlaying"},
    {"VelkoEngine.Application::get_isEditor()", "get_isEditor"},
    {"VelkoEngine.Application::get_platform()", "get_platform"},
    {"VelkoEngine.Application::get_dataPath()", "get_dataPath"},
    {"VelkoEngine.Application::get_persistentDataPath()", "get_persistentDataPath"},
    {"VelkoEngine.Application::OpenURL(System.String)", "OpenURL"},
    {"VelkoEngine.Application::PlayMovie(System.String,System.Boolean)", "PlayMovie"},
    {"VelkoEngine.Application::set_targetFrameRate(System.Int32)", "set_targetFrameRate"},
    {"VelkoEngine.Application::get_internetReachability()", "get_internetReachability"},
    {"VelkoEngine.Cursor::set_visible(System.Boolean)", "set_visible"},
    {"VelkoEngine.Debug::INTERNAL_CALL_DrawLine(VelkoEngine.Vector3&,VelkoEngine.Vector3&,VelkoEngine.Color&,System.Single,System.Boolean)", "INTERNAL_CALL_DrawLine"},
    {"VelkoEngine.Debug::Internal_Log(System.Int32,System.String,VelkoEngine.Object)", "Internal_Log"},
    {"VelkoEngine.Debug::get_isDebugBuild()", "get_isDebugBuild"},
    {"VelkoEngine.iOS.Device::get_generation()", "get_generation"},
    {"VelkoEngine.iOS.LocalNotification::get_alertBody()", "get_alertBody"},
    {"VelkoEngine.iOS.LocalNotification::get_userInfo()", "get_userInfo"},
    {"VelkoEngine.iOS.LocalNotification::Destroy()", "Destroy"},
    {"VelkoEngine.iOS.NotificationServices::get_localNotificationCount()", "get_localNotificationCount"},
    {"VelkoEngine.iOS.NotificationServices::GetLocalNotification(System.Int32)", "GetLocalNotification"},
    {"VelkoEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)", "TrySetInt"},
    {"VelkoEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)", "TrySetFloat"},
    {"VelkoEngine.PlayerPrefs::TrySetSetString(System.String,System.String)", "TrySetSetString"},
    {"VelkoEngine.PlayerPrefs::GetInt(System.String,System.Int32)", "GetInt"},
    {"VelkoEngine.PlayerPrefs::GetFloat(System.String,System.Single)", "GetFloat"},
    {"VelkoEngine.PlayerPrefs::GetString(System.String,System.String)", "GetString"},
    {"VelkoEngine.PlayerPrefs::HasKey(System.String)", "HasKey"},
    {"VelkoEngine.PlayerPrefs::DeleteKey(System.String)", "DeleteKey"},
    {"VelkoEngine.QualitySettings::GetQualityLevel()", "GetQualityLevel"},
    {"VelkoEngine.QualitySettings::get_pixelLightCount()", "get_pixelLightCount"},
    {"VelkoEngine.QualitySettings::set_pixelLightCount(System.Int32)", "set_pixelLightCount"},
    {"VelkoEngine.QualitySettings::set_shadowDistance(System.Single)", "set_shadowDistance"},
    {"VelkoEngine.QualitySettings::get_activeColorSpace()", "get_activeColorSpace"},
    {"VelkoEngine.SystemInfo::get_graphicsShaderLevel()", "get_graphicsShaderLevel"},
    {"VelkoEngine.SystemInfo::get_supportsRenderTextures()", "get_supportsRenderTextures"},
    {"VelkoEngine.SystemInfo::get_supportsImageEffects()", "get_supportsImageEffects"},
    {"VelkoEngine.SystemInfo::get_supports3DTextures()", "get_supports3DTextures"},
    {"VelkoEngine.SystemInfo::get_supportsComputeShaders()", "get_supportsComputeShaders"},
    {"VelkoEngine.SystemInfo::SupportsRenderTextureFormat(VelkoEngine.RenderTextureFormat)", "SupportsRenderTextureFormat"},
    {"VelkoEngine.SystemInfo::get_deviceUniqueIdentifier()", "get_deviceUniqueIdentifier"},
    {"VelkoEngine.Time::get_time()", "get_time"},
    {"VelkoEngine.Time::get_timeSinceLevelLoad()", "get_timeSinceLevelLoad"},
    {"VelkoEngine.Time::get_deltaTime()", "get_deltaTime"},
    {"VelkoEngine.Time::get_unscaledDeltaTime()", "get_unscaledDeltaTime"},
    {"VelkoEngine.Time::get_maximumDeltaTime()", "get_maximumDeltaTime"},
    {"VelkoEngine.Time::get_smoothDeltaTime()", "get_smoothDeltaTime"},
    {"VelkoEngine.Time::get_timeScale()", "get_timeScale"},
    {"VelkoEngine.Time::set_timeScale(System.Single)", "set_timeScale"},
    {"VelkoEngine.Time::get_frameCount()", "get_frameCount"},
    {"VelkoEngine.Time::get_realtimeSinceStartup()", "get_realtimeSinceStartup"},
};

TEST(ApplicationInternalCalls, EverySignatureResolves)
{
    int count = 0;
    // The call fills count through a reference and returns the matching array. The two belong
    // together, so pass both on and don't read count before this line.
    const InternalCallTable* tables = GetApplicationInternalCallTables(count);
    ExpectEverySignatureResolvesToItsRow(tables, count, kSignatures);
}

TEST(ApplicationInternalCalls, OneRegistrationFunctionPerCallInClassOrder)
{
    int count = 0;
    const InternalCallTable* tables = GetApplicationInternalCallTables(count);
    // The length of kSignatures goes in as the expected number of calls, so the list has to grow
    // and shrink together with the tables.
    ExpectOneRowPerCall(tables, count, std::size(kSignatures));

    // Running them again registers the same functions.
    RegisterApplicationInternalCalls();
    // Uses the table pointer and count fetched before the second registration, so a signature that
    // now led to a different row would show up as a mismatch.
    ExpectEverySignatureResolvesToItsRow(tables, count, kSignatures);
}

// Covers the methods scripts call, which differ from the internal calls beneath them. SetInt,
// LoadLevel and CallLogCallback are looked up here but have no entry in kSignatures, and DrawLine
// is found with 3 arguments while INTERNAL_CALL_DrawLine takes 5.
TEST(ApplicationInternalCalls, ScriptClassesCarryTheirMembers)
{
    struct Case
    {
        const char* name;
        // Each pair is a method name and its argument count. The count tells overloads apart, so
        // GetInt is listed once with 1 and once with 2, and both must exist.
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
        // Ends the whole test when a class is missing, so that a null class never reaches the
        // method lookups below. The later cases are then not run, and the streamed name shows
        // which class stopped it.
        ASSERT_NE(klass, nullptr) << c.name;
        for (const auto& [method, arguments] : c.methods)
            EXPECT_NE(ScriptingClassFindMethod(klass, method, arguments), nullptr) << c.name << "::" << method;
    }
    // The enums are checked for their kind rather than for methods: finding a type of that name
    // isn't enough, it must also be registered as an enum.
    for (const char* enumName : {"LogType", "RuntimePlatform", "NetworkReachability", "ColorSpace"})
    {
        ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine", enumName);
        // As with the classes above, a missing enum ends the test here instead of passing null to
        // ScriptingClassIsEnum.
        ASSERT_NE(klass, nullptr) << enumName;
        EXPECT_TRUE(ScriptingClassIsEnum(klass)) << enumName;
    }
}
} // namespace

} // namespace ApplicationInternalCallTestsFile
