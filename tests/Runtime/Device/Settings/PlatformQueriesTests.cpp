/*
 * Compares the platform queries with what uname, sysconf and the folder functions report, and pins
 * the clamping of anti-aliasing and frame rates. The settings queries are asked without any
 * settings object being set up.
 */
#include <sys/utsname.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/Shell/DeviceInfo.h"
#include "Core/Files/PlatformFolders.h"
#include "Runtime/Device/Settings/PlatformQueries.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "tests/Support/ShellTestSupport.h"

namespace PlatformQueriesTestsFile {

namespace
{
// Registered during static initialisation, before any test runs; GoogleTest owns the object and
// deletes it.
[[maybe_unused]] testing::Environment* const s_ConfigEnvironment = testing::AddGlobalTestEnvironment(new TemporaryConfigEnvironment());

TEST(PlatformQueriesTest, LinuxAnswers)
{
    EXPECT_EQ(8, GetRuntimePlatform());
    EXPECT_EQ(::sysconf(_SC_NPROCESSORS_ONLN), GetProcessorCount());
    struct utsname names;
    // A failed uname would leave the names unset, so the comparisons must not go on.
    ASSERT_EQ(0, ::uname(&names));
    EXPECT_EQ(names.sysname, PlatformSystemName());
    EXPECT_EQ(names.release, PlatformSystemVersion());
    EXPECT_EQ(names.machine, PlatformDeviceModel());
    EXPECT_EQ(GetDocumentsPath(), PlatformDocumentsPath());
    EXPECT_EQ(GetCachesPath(), PlatformCachesPath());

    const std::string identifier = GetDeviceUniqueIdentifier();
    EXPECT_TRUE(IsVendorIdentifierText(identifier)) << identifier;
    EXPECT_EQ(identifier, GetDeviceUniqueIdentifier());

    PlatformInputReset();
    PlatformResumeHook();
}

TEST(PlatformQueriesTest, SurfaceAntiAliasingIsClamped)
{
    const int cases[][2] = {{-5, 0}, {-1, 0}, {0, 0}, {2, 2}, {4, 4}, {8, 4}, {1000, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], ClampSurfaceAntiAliasing(c[0])) << c[0];
}

TEST(PlatformQueriesTest, DisplayLinkFrameRateIsClamped)
{
    // Zero and below give 30 rather than the lower bound 1; rates from 1 to 60 pass unchanged.
    const int cases[][2] = {{-1, 30}, {0, 30}, {1, 1}, {30, 30}, {45, 45}, {60, 60}, {61, 60}, {120, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], ClampDisplayLinkTargetFrameRate(c[0])) << c[0];
}
TEST(PlatformQueriesTest, TheDisplayLinkTakesTheScriptTargetClamped)
{
    const int cases[][2] = {{-1, 30}, {45, 45}, {120, 60}};
    for (const auto& c : cases)
    {
        SetTargetFrameRate(c[0]);
        EXPECT_EQ(GetDisplayLinkTargetFrameRate(), c[1]) << c[0];
    }
    // The target outlives the test, so the last case's 120 must not stay behind.
    SetTargetFrameRate(-1);
}

TEST(PlatformQueriesTest, SettingsReadBeforeTheSettingsLoadAnswerTheirNoneValues)
{
    // These answers differ from a default PlayerSettings, which has useOSAutorotation 1 and
    // accelerometerFrequency 60.
    EXPECT_FALSE(GetDisableDepthAndStencilBuffers());
    EXPECT_FALSE(GetUseOSAutorotation());
    EXPECT_FALSE(IsLinearColorSpace());
    EXPECT_EQ(GetTargetResolutionSetting(), 0);
    EXPECT_EQ(GetAccelerometerFrequency(), 0);
    EXPECT_EQ(GetAppInBackgroundBehavior(), 0);
}
} // namespace

} // namespace PlatformQueriesTestsFile
