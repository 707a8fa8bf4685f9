// The start-up takes the modules in dependency order and refuses a list in
// which a module comes before one it needs.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Core/Files/AsyncReadManager.h"
#include "Core/Logging/LogAssert.h"

namespace ModuleOrderTestsFile
{

// The three modules form a chain: Middle needs Base, and Top needs both. Base, Middle, Top is
// therefore the one order of all three that the check can accept.
const EngineModule kBase = {.name = "Base"};
const EngineModule* const kMiddleNeeds[] = {&kBase};
const EngineModule kMiddle = {.name = "Middle", .needs = kMiddleNeeds};
const EngineModule* const kTopNeeds[] = {&kMiddle, &kBase};
const EngineModule kTop = {.name = "Top", .needs = kTopNeeds};

TEST(ModuleOrderTest, EveryModuleComesAfterTheModulesItNeeds)
{
    struct Case
    {
        std::vector<const EngineModule*> modules;
        std::string fault;
    };
    // An empty fault means the list is accepted, and an empty list or a null entry between modules
    // is no fault. With Base, Top, Middle, Top sits at index 1 and its need Middle at index 2,
    // which gives the "comes after it" text. A need found nowhere in the list gets a text of its
    // own.
    const Case cases[] = {
        {{&kBase, &kMiddle, &kTop}, ""},
        {{}, ""},
        {{&kBase, nullptr, &kMiddle}, ""},
        {{&kMiddle, &kBase, &kTop}, "the module 'Middle' needs the module 'Base', which comes after it in the module list"},
        {{&kBase, &kTop, &kMiddle}, "the module 'Top' needs the module 'Middle', which comes after it in the module list"},
        {{&kMiddle}, "the module 'Middle' needs the module 'Base', which the module list does not hold"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckModuleOrder(c.modules), c.fault);
}

std::string s_Console;

int RecordConsole(int, const char* format, va_list args)
{
    char line[512];
    // vsnprintf cuts the text at 511 characters and always terminates it, so the append below is
    // well defined for a message of any length.
    std::vsnprintf(line, sizeof(line), format, args);
    s_Console += line;
    return 0;
}

// A wrong list is refused with the fault before anything starts: the
// binary's own engine keeps running.
TEST(ModuleOrderTest, AWrongOrderIsRefusedWithAClearMessage)
{
    // The snapshot holds the module pointers from before the refused start, so the last check
    // notices a module swapped, added or dropped by it.
    const std::vector<const EngineModule*> running(GetEngineModules().begin(), GetEngineModules().end());
    const EngineModule* const wrong[] = {&kBase, &kTop, &kMiddle};
    s_Console.clear();
    SetConsoleHook(&RecordConsole);
    const bool started = StartEngine(wrong);
    SetConsoleHook(nullptr);
    EXPECT_FALSE(started);
    EXPECT_EQ(s_Console, "Engine start-up refused: the module 'Top' needs the module 'Middle', which comes after it in the module list\n");
    EXPECT_EQ(std::vector<const EngineModule*>(GetEngineModules().begin(), GetEngineModules().end()), running);
}

// The started engine has the reader thread that serialized files prefetch
// their blocks on.
TEST(EngineStartupTest, TheStartedEngineReadsFilesOnItsReaderThread)
{
    ASSERT_TRUE(IsEngineStarted());
    AsyncReadManager* manager = GetAsyncReadManagerPtr();
    ASSERT_NE(manager, nullptr);

    // mkstemp writes the chosen name over the six X characters, so the path has to be a writable
    // array.
    char path[] = "/tmp/velko-engine-read-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    const char contents[] = "block";
    // sizeof counts the terminating null, so six bytes go to the file and the bytes read back can
    // be compared as a C string.
    ASSERT_EQ(write(descriptor, contents, sizeof(contents)), ssize_t(sizeof(contents)));
    close(descriptor);

    char bytes[sizeof(contents)] = {};
    AsyncReadCommand read;
    read.path = path;
    read.buffer = bytes;
    read.size = sizeof(bytes);
    manager->QueueRequest(read);
    // The command and its buffer are locals that the read fills in, so the wait must finish before
    // either is looked at or goes out of scope.
    manager->WaitForRequest(read);
    manager->CloseCachedFile(path);
    unlink(path);
    EXPECT_EQ(read.status.load(), kAsyncReadComplete);
    EXPECT_STREQ(bytes, contents);
}

} // namespace ModuleOrderTestsFile
