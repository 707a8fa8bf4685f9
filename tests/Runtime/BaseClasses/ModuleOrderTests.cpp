// The start-up takes the modules in dependency order and refuses a list in
// which a module comes before one it needs.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/EngineStartup.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace ModuleOrderTestsFile
{

// The needs arrays point at these constants, so each module is defined before the one that lists
// it.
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
    // An empty fault means the order is accepted, as it is for an empty list and for one with a
    // null entry. The last two faults differ because Middle is in the list but too late for Top,
    // while Base is not in the last list at all.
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

// The hook is a plain function with no state of its own, so the captured text lives here and each
// use must clear it first.
std::string s_Console;

int RecordConsole(int, const char* format, va_list args)
{
    char line[512];
    // Text beyond 511 characters is cut off, and successive messages are joined.
    std::vsnprintf(line, sizeof(line), format, args);
    s_Console += line;
    return 0;
}

// A wrong list is refused with the fault before anything starts: the
// binary's own engine keeps running.
TEST(ModuleOrderTest, AWrongOrderIsRefusedWithAClearMessage)
{
    // A copy, so the final comparison is with the list as it stood before the refused start.
    const std::vector<const EngineModule*> running(GetEngineModules().begin(), GetEngineModules().end());
    const EngineModule* const wrong[] = {&kBase, &kTop, &kMiddle};
    s_Console.clear();
    SetConsoleHook(&RecordConsole);
    const bool started = StartEngine(wrong);
    // Unhooked before the checks, so that later output is not captured.
    SetConsoleHook(nullptr);
    EXPECT_FALSE(started);
    EXPECT_EQ(s_Console, "Engine start-up refused: the module 'Top' needs the module 'Middle', which comes after it in the module list\n");
    EXPECT_EQ(std::vector<const EngineModule*>(GetEngineModules().begin(), GetEngineModules().end()), running);
}

} // namespace ModuleOrderTestsFile
