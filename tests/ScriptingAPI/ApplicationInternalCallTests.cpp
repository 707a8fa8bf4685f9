/*
 * Checks the application area's internal calls from three sides: the signatures resolve to the
 * right native functions, the registration list is well formed, and the script classes carry the
 * expected members. The first two tests share one table of signatures, which also fixes how many
 * registrations there must be. No test starts the runtime or does the first registration, so both
 * must have happened before these tests run.
 */
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/ApplicationBindings.h"

namespace
{
// Turns any function pointer type into the untyped pointer that the lookup returns, so that
// functions with different parameters fit in one table.
template <class Function> const void* Address(Function function)
{
    return reinterpret_cast<const void*>(function);
}

// Every signature name the script side resolves, as it spells it, with the
// native function it must reach.
struct Expected
{
    // Full name with the parameter list; by-reference parameters end in `&`, as in the DrawLine
    // row.
    const char* signature;
    const void* function;
};

// A new internal call needs a row here, because the registration count is compared with the number
// of rows. The doubled Set in TrySetSetString is part of the name and is spelled the same way in
// the member list further down.
const Expected kSignatures[] = {
    {"VelkoEngine.Application::Quit()", Address(&ScriptApplicationQuit)},
    {"VelkoEngine.Application::get_loadedLevelName()", Address(&ScriptApplicationGetLoadedLevelName)},
    {"VelkoEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)",
     Address(&ScriptApplicationLoadLevelAsync)},
    {"VelkoEngine.Application::get_isPlaying()", Address(&ScriptApplicationGetIsPlaying)},
    {"VelkoEngine.Application::get_isEditor()", Address(&ScriptApplicationGetIsEditor)},
    {"VelkoEngine.Application::get_platform()", Address(&ScriptApplicationGetPlatform)},
    {"VelkoEngine.Application::get_dataPath()", Address(&ScriptApplicationGetDataPath)},
    {"VelkoEngine.Application::get_persistentDataPath()", Address(&ScriptApplicationGetPersistentDataPath)},
    {"VelkoEngine.Application::OpenURL(System.String)", Address(&ScriptApplicationOpenURL)},
    {"VelkoEngine.Application::set_targetFrameRate(System.Int32)", Address(&ScriptApplicationSetTargetFrameRate)},
    {"VelkoEngine.Application::get_internetReachability()", Address(&ScriptApplicationGetInternetReachability)},
    {"VelkoEngine.Cursor::set_visible(System.Boolean)", Address(&ScriptCursorSetVisible)},
    {"VelkoEngine.Debug::INTERNAL_CALL_DrawLine(VelkoEngine.Vector3&,VelkoEngine.Vector3&,VelkoEngine.Color&,System.Single,System.Boolean)",
     Address(&ScriptDebugDrawLine)},
    {"VelkoEngine.Debug::Internal_Log(System.Int32,System.String,VelkoEngine.Object)", Address(&ScriptDebugInternalLog)},
    {"VelkoEngine.Debug::get_isDebugBuild()", Address(&ScriptDebugGetIsDebugBuild)},
    {"VelkoEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)", Address(&ScriptPlayerPrefsTrySetInt)},
    {"VelkoEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)", Address(&ScriptPlayerPrefsTrySetFloat)},
    {"VelkoEngine.PlayerPrefs::TrySetSetString(System.String,System.String)", Address(&ScriptPlayerPrefsTrySetSetString)},
    {"VelkoEngine.PlayerPrefs::GetInt(System.String,System.Int32)", Address(&ScriptPlayerPrefsGetInt)},
    {"VelkoEngine.PlayerPrefs::GetFloat(System.String,System.Single)", Address(&ScriptPlayerPrefsGetFloat)},
    {"VelkoEngine.PlayerPrefs::GetString(System.String,System.String)", Address(&ScriptPlayerPrefsGetString)},
    {"VelkoEngine.PlayerPrefs::HasKey(System.String)", Address(&ScriptPlayerPrefsHasKey)},
    {"VelkoEngine.PlayerPrefs::DeleteKey(System.String)", Address(&ScriptPlayerPrefsDeleteKey)},
    {"VelkoEngine.QualitySettings::GetQualityLevel()", Address(&ScriptQualitySettingsGetQualityLevel)},
    {"VelkoEngine.QualitySettings::get_pixelLightCount()", Address(&ScriptQualitySettingsGetPixelLightCount)},
    {"VelkoEngine.QualitySettings::set_pixelLightCount(System.Int32)", Address(&ScriptQualitySettingsSetPixelLightCount)},
    {"VelkoEngine.QualitySettings::set_shadowDistance(System.Single)", Address(&ScriptQualitySettingsSetShadowDistance)},
    {"VelkoEngine.QualitySettings::get_activeColorSpace()", Address(&ScriptQualitySettingsGetActiveColorSpace)},
    {"VelkoEngine.SystemInfo::get_graphicsShaderLevel()", Address(&ScriptSystemInfoGetGraphicsShaderLevel)},
    {"VelkoEngine.SystemInfo::get_supportsRenderTextures()", Address(&ScriptSystemInfoGetSupportsRenderTextures)},
    {"VelkoEngine.SystemInfo::get_supportsImageEffects()", Address(&ScriptSystemInfoGetSupportsImageEffects)},
    {"VelkoEngine.SystemInfo::get_supports3DTextures()", Address(&ScriptSystemInfoGetSupports3DTextures)},
    {"VelkoEngine.SystemInfo::get_supportsComputeShaders()", Address(&ScriptSystemInfoGetSupportsComputeShaders)},
    {"VelkoEngine.SystemInfo::SupportsRenderTextureFormat(VelkoEngine.RenderTextureFormat)",
     Address(&ScriptSystemInfoSupportsRenderTextureFormat)},
    {"VelkoEngine.SystemInfo::get_deviceUniqueIdentifier()", Address(&ScriptSystemInfoGetDeviceUniqueIdentifier)},
    {"VelkoEngine.Time::get_time()", Address(&ScriptTimeGetTime)},
    {"VelkoEngine.Time::get_timeSinceLevelLoad()", Address(&ScriptTimeGetTimeSinceLevelLoad)},
    {"VelkoEngine.Time::get_deltaTime()", Address(&ScriptTimeGetDeltaTime)},
    {"VelkoEngine.Time::get_unscaledDeltaTime()", Address(&ScriptTimeGetUnscaledDeltaTime)},
    {"VelkoEngine.Time::get_maximumDeltaTime()", Address(&ScriptTimeGetMaximumDeltaTime)},
    {"VelkoEngine.Time::get_smoothDeltaTime()", Address(&ScriptTimeGetSmoothDeltaTime)},
    {"VelkoEngine.Time::get_timeScale()", Address(&ScriptTimeGetTimeScale)},
    {"VelkoEngine.Time::set_timeScale(System.Single)", Address(&ScriptTimeSetTimeScale)},
    {"VelkoEngine.Time::get_frameCount()", Address(&ScriptTimeGetFrameCount)},
    {"VelkoEngine.Time::get_realtimeSinceStartup()", Address(&ScriptTimeGetRealtimeSinceStartup)},
};

TEST(ApplicationInternalCalls, EverySignatureResolves)
{
    // Nothing is registered here, so the rows resolve only if registration has already run. EXPECT
    // lets the loop go on after a mismatch, and the streamed signature tells which row failed.
    for (const Expected& e : kSignatures)
        EXPECT_EQ(Trellis::LookupInternalCall(e.signature), e.function) << e.signature;
}

TEST(ApplicationInternalCalls, OneRegistrationFunctionPerCallInClassOrder)
{
    int count = 0;
    const InternalCallRegistration* list = GetApplicationInternalCallRegistrations(count);
    // Ties the list to the table: a call added to one and not to the other fails here, even if
    // everything else resolves.
    EXPECT_EQ(count, static_cast<int>(sizeof(kSignatures) / sizeof(kSignatures[0])));
    // Equal pointers collapse into one element. If two of three entries shared a function, the set
    // would hold two and the size check after the loop would fail against a count of three.
    std::set<void (*)()> functions;
    for (int i = 0; i < count; ++i)
    {
        // A null would go into the set as one more distinct pointer and could slip past the size
        // check, so the test stops at the first one.
        ASSERT_NE(list[i].registerCalls, nullptr);
        functions.insert(list[i].registerCalls);
        // 12 is the length of "VelkoEngine." with its dot, so only the prefix is compared and a
        // class name may follow.
        EXPECT_EQ(std::strncmp(list[i].managedClassName, "VelkoEngine.", 12), 0) << list[i].managedClassName;
        if (i > 0)
        {
            // The list holds one entry per call, so a class with several calls repeats its name.
            // Two Application entries compare as 0 and pass, Application before Cursor is negative
            // and passes, and Cursor before Application would fail.
            EXPECT_LE(StrICmp(list[i - 1].managedClassName, list[i].managedClassName), 0) << list[i].managedClassName;
        }
    }
    EXPECT_EQ(functions.size(), static_cast<size_t>(count));

    // Running them again registers the same functions.
    RegisterApplicationInternalCalls();
    // The whole table is looked up again because registering a known name replaces its function; a
    // second run must put the same function back for each row.
    for (const Expected& e : kSignatures)
        EXPECT_EQ(Trellis::LookupInternalCall(e.signature), e.function) << e.signature;
}

TEST(ApplicationInternalCalls, ScriptClassesCarryTheirMembers)
{
    struct Case
    {
        // The bare class name; the lookup below takes "VelkoEngine" separately, unlike the dotted
        // names in the signature table.
        const char* name;
        // Method name and argument count. The count tells overloads apart, as with GetInt, listed
        // with one argument and with two. Some members have no signature row of their own: SetInt
        // is looked for here, while the table holds TrySetInt.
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
        // Stops the test on a missing class, since the method lookups below would otherwise be
        // handed a null class.
        ASSERT_NE(klass, nullptr) << c.name;
        for (const auto& [method, arguments] : c.methods)
            EXPECT_NE(ScriptingClassFindMethod(klass, method, arguments), nullptr) << c.name << "::" << method;
    }
    // These types have no methods to look for, so they are only required to exist and to be enums.
    for (const char* enumName : {"LogType", "RuntimePlatform", "NetworkReachability", "ColorSpace"})
    {
        ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine", enumName);
        ASSERT_NE(klass, nullptr) << enumName;
        EXPECT_TRUE(ScriptingClassIsEnum(klass)) << enumName;
    }
}
} // namespace
