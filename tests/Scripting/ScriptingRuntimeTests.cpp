/*
 * Checks the state of the script runtime after start, how internal calls are looked up by name,
 * the order of the registration list, and how a script trace gets into log reports. The tests
 * expect a runtime that is already running when they begin and share that one runtime through
 * global functions. The last test stops it and starts it again before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "tests/Scripting/ScriptingTestSupport.h"

namespace
{
// Only the addresses of these two functions are used. Their bodies differ, so a linker that merges
// identical functions cannot give both one address.
int ReturnsOne()
{
    return 1;
}
int ReturnsTwo()
{
    return 2;
}
} // namespace

TEST(ScriptingRuntimeStart, PassesTheSavedCommandLineAndNamesTheRootDomain)
{
    const std::vector<std::string>& args = Trellis::GetCommandLineArgs();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "velko_player");
    EXPECT_EQ(args[1], "-batchmode");
    // One argument with a space inside it: it must arrive whole, which is why the count above is
    // three.
    EXPECT_EQ(args[2], "level 1");
    EXPECT_EQ(Trellis::GetBaseFolder(), "");
    EXPECT_STREQ(Trellis::GetDomainName(ScriptingDomainGet()), "Trellis Root Domain");
    EXPECT_STREQ(Trellis::GetRuntimeVersion(), "v2.0.50727");
    EXPECT_EQ(Trellis::GetDebugLevel(), 0);
    EXPECT_TRUE(IsScriptingRuntimeRunning());
    EXPECT_NE(ScriptingThreadCurrent(), nullptr);
}

TEST(ScriptingRuntimeStart, InternalCallsResolveWithAndWithoutParameterLists)
{
    ScriptingAddInternalCall("VelkoEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&ReturnsOne));
    ScriptingAddInternalCall("VelkoEngine.Transform::INTERNAL_get_position", reinterpret_cast<const void*>(&ReturnsOne));
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoEngine.Time::get_deltaTime()"), reinterpret_cast<const void*>(&ReturnsOne));
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoEngine.Transform::INTERNAL_get_position(VelkoEngine.Vector3&)"),
              reinterpret_cast<const void*>(&ReturnsOne));
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoEngine.Time::get_time()"), nullptr);
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoEngine.Time::get_time"), nullptr);
    // A second registration under the same name replaces the first, so the lookup moves from
    // ReturnsOne to ReturnsTwo.
    ScriptingAddInternalCall("VelkoEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&ReturnsTwo));
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoEngine.Time::get_deltaTime()"), reinterpret_cast<const void*>(&ReturnsTwo));
}

TEST(ScriptingRuntimeStart, RegistrationListIsOrderedByClassNameIgnoringCase)
{
    int count = 0;
    const InternalCallRegistration* list = GetInternalCallRegistrations(count);
    // Equal neighbours pass, since one class may have several entries.
    for (int i = 1; i < count; ++i)
        EXPECT_LE(StrICmp(list[i - 1].managedClassName, list[i].managedClassName), 0) << list[i].managedClassName;
    for (int i = 0; i < count; ++i)
        EXPECT_NE(list[i].registerCalls, nullptr);
}

TEST(ScriptingRuntimeStart, ReportsCarryTheScriptTrace)
{
    struct Case
    {
        int mode;
        // Text that must follow the message and its newline; null means no script frame may show
        // up.
        const char* expectedTrace;
    } cases[] = {
        {kError, "Script.Frame()\n[Assets/Game.cs line 12]"},
        // 0x4000: the trace without the file and line.
        {kError | kMayIgnoreLineNumber, "Script.Frame() \n("},
        // 0x40000: no trace at all.
        {kError | kDontExtractStacktrace, nullptr},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        ReportMessage("traced message", 0, "Assets/Game.cs", 12, c.mode, 0);
        const std::string& text = ConsoleCapture::Text();
        EXPECT_NE(text.find("traced message"), std::string::npos);
        if (c.expectedTrace != nullptr)
            EXPECT_NE(text.find(std::string("traced message\n") + c.expectedTrace), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("Script.Frame()"), std::string::npos) << text;
    }
}

TEST(ScriptingRuntimeStart, NoScriptTraceOffTheMainThreadOrWhenStopped)
{
    std::string processed, raw;
    std::thread(
        [&]
        {
            // The thread is attached first, so the empty trace comes from being off the main
            // thread and not from being unknown to the runtime.
            ScriptingThreadPtr thread = ScriptingThreadAttach(ScriptingDomainGet());
            ExtractScriptStackTraceForLog("m", processed, raw, "f", 1, kError);
            ScriptingThreadDetach(thread);
        })
        .join();
    EXPECT_EQ(raw, "");

    ExtractScriptStackTraceForLog("m", processed, raw, "f", 1, kError);
    EXPECT_EQ(raw, "Script.Frame()\n[f line 1]");

    CleanupScriptingRuntime();
    // A fresh string is needed, because `raw` still holds the trace from the call above.
    std::string afterStop;
    ExtractScriptStackTraceForLog("m", processed, afterStop, "f", 1, kError);
    EXPECT_EQ(afterStop, "");
    // Later tests in this process need a running runtime.
    InitializeScriptingRuntime();
}
