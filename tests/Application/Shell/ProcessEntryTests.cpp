#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "Application/Shell/ProcessEntry.h"
#include "Application/Shell/ShellMain.h"

namespace
{
TEST(ProcessEntryDeathTest, AnUncaughtExceptionIsPrintedWithItsTypeAndReasonBeforeTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Thrown on a thread of its own, so nothing catches it.
    EXPECT_DEATH(
        {
            InstallUncaughtExceptionHandler();
            std::thread([] { throw std::runtime_error("the deer left the map"); }).join();
        },
        "Uncaught exception: std::runtime_error: the deer left the map\n");
    EXPECT_DEATH(
        {
            InstallUncaughtExceptionHandler();
            std::thread([] { throw 7; }).join();
        },
        "Uncaught exception: int: \n");
}

// The shell's own entry: what ends before the engine starts. (Apart from
// the command-line tests, which the sanitizer tree builds without the shell.)
TEST(ShellEntry, HelpAndMalformedSwitchesEndBeforeTheEngineStarts)
{
    const char* help[] = {"velko_player", "--help", nullptr};
    testing::internal::CaptureStdout();
    EXPECT_EQ(ShellMain(2, const_cast<char**>(help), nullptr), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("-input-script FILE"), std::string::npos);

    const char* malformed[] = {"velko_player", "-fixed-fps", "fast", nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShellMain(3, const_cast<char**>(malformed), nullptr), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "-fixed-fps wants a frame rate above 0, not 'fast'\n");
}
} // namespace
