/*
 * Checks in child processes that an exception nobody catches ends the process with its type and
 * reason printed.
 */
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "Classes/ProcessEntry.h"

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
    // An int carries no message, so the reason after the second colon is empty.
    EXPECT_DEATH(
        {
            InstallUncaughtExceptionHandler();
            std::thread([] { throw 7; }).join();
        },
        "Uncaught exception: int: \n");
}
} // namespace
