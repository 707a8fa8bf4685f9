/*
 * Checks what the script runtime gives the engine once it has started: the saved arguments,
 * internal calls found by name and held to their declared type, and log reports that carry a
 * script trace. The tests share one running runtime and one table of internal calls, so a function
 * registered in one test is still there in the next. MistypedCaller is the script side of a call
 * whose engine side the tests choose. The last test stops the runtime and has to start it again
 * for whatever runs after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "tests/Runtime/Simulation/Scripting/ScriptingTestSupport.h"

namespace
{
// ReturnsOne and ReturnsTwo are registered and then compared by address; the tests do not call
// them.
int ReturnsOne()
{
    return 1;
}
int ReturnsTwo()
{
    return 2;
}

// A script class whose one method reaches the engine through an internal call
// it declares as taking and giving whole numbers.
struct MistypedCaller : Trellis::ScriptObject
{
    static int32_t Scale(int32_t value);
};
// The name here carries its parameter list, while the tests register the function without one. The
// template argument is the type that a registered function has to match.
ScriptingInternalCall<int32_t (*)(int32_t)> s_Scale("VelkoTest.MistypedCaller::Scale(System.Int32)");
int32_t MistypedCaller::Scale(int32_t value)
{
    return s_Scale.Get()(value);
}
const Trellis::ClassRegistrationOf<MistypedCaller> s_MistypedCaller("VelkoTest", "VelkoTest", "MistypedCaller",
                                                                    [](auto& c) { c.template Method<&MistypedCaller::Scale>("Scale"); });

// The engine side that was written for fractions.
float ScaleFraction(float value)
{
    return value * 2.0f;
}
// Doubles just as ScaleFraction does, so the two differ in type alone.
int32_t ScaleWhole(int32_t value)
{
    return value * 2;
}
} // namespace

TEST(ScriptingRuntimeStart, PassesTheSavedCommandLineAndNamesTheRootDomain)
{
    const std::vector<std::string>& args = Trellis::GetCommandLineArgs();
    // Asserted rather than expected, because the next lines index the vector. The argument "level
    // 1" holds a space and must still arrive as one entry.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "velko_player");
    EXPECT_EQ(args[1], "-batchmode");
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
    // Names of their own: the engine's calls have other types.
    ScriptingAddInternalCall("VelkoTest.Time::get_deltaTime", &ReturnsOne);
    // Registered without parentheses. The lookups below add "()" or "(VelkoEngine.Vector3&)" and
    // must still reach it, so the parameter list does not decide the match.
    ScriptingAddInternalCall("VelkoTest.Transform::INTERNAL_get_position", &ReturnsOne);
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoTest.Time::get_deltaTime()"), reinterpret_cast<const void*>(&ReturnsOne));
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoTest.Transform::INTERNAL_get_position(VelkoEngine.Vector3&)"),
              reinterpret_cast<const void*>(&ReturnsOne));
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoTest.Time::get_time()"), nullptr);
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoTest.Time::get_time"), nullptr);
    // Registering a name a second time replaces the function, so the lookup must now give
    // ReturnsTwo.
    ScriptingAddInternalCall("VelkoTest.Time::get_deltaTime", &ReturnsTwo);
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoTest.Time::get_deltaTime()"), reinterpret_cast<const void*>(&ReturnsTwo));
}

TEST(ScriptingRuntimeStartDeathTest, AScriptClassCallingAMistypedInternalCallStopsTheStartNamingTheCall)
{
    // In this style the child process runs the test again from its start, so the wrong
    // registration is made in the child and the parent's table stays as it was.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // MistypedCaller's call is declared but need not have a function yet; a missing function does
    // not count as a mistyped one.
    EXPECT_TRUE(FindMistypedInternalCalls().empty());
    EXPECT_EXIT(
        {
            ScriptingAddInternalCall("VelkoTest.MistypedCaller::Scale", &ScaleFraction);
            InitializeScriptingRuntime();
        },
        ::testing::ExitedWithCode(1),
        "The internal call VelkoTest\\.MistypedCaller::Scale\\(System\\.Int32\\) is registered as 'float \\(\\*\\)\\(float\\)' but "
        "called as 'int \\(\\*\\)\\(int\\)'");
}

TEST(ScriptingRuntimeStart, AnInternalCallOfTheDeclaredTypeGoesThrough)
{
    // The right type: the call goes through.
    ScriptingAddInternalCall("VelkoTest.MistypedCaller::Scale", &ScaleWhole);
    EXPECT_TRUE(FindMistypedInternalCalls().empty());
    EXPECT_EQ(MistypedCaller::Scale(21), 42);
}

TEST(ScriptingRuntimeStart, RegistrationListIsOrderedByClassNameIgnoringCase)
{
    int count = 0;
    const InternalCallTable* tables = GetInternalCallTables(count);
    // Comparing neighbours is enough to prove the whole order. Equal names pass, so a class may
    // have more than one table.
    for (int i = 1; i < count; ++i)
        EXPECT_LE(StrICmp(tables[i - 1].managedClassName, tables[i].managedClassName), 0) << tables[i].managedClassName;
    for (int t = 0; t < count; ++t)
    {
        for (int i = 0; i < tables[t].count; ++i)
        {
            EXPECT_NE(tables[t].entries[i].function, nullptr);
            const std::string name = InternalCallName(tables[t], tables[t].entries[i]);
            // Looks each entry up by its composed name and compares the type, which shows that the
            // registered type survived the runtime start.
            EXPECT_EQ(Trellis::FindInternalCall(name.c_str()).type, tables[t].entries[i].type) << name;
        }
    }
}

TEST(ScriptingRuntimeStart, ReportsCarryTheScriptTrace)
{
    // A null expectedTrace means that the trace must be absent from the console text.
    struct Case
    {
        int mode;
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
        // A new capture for each case empties the shared text, so a trace from an earlier case
        // cannot satisfy a later one.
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
            // The thread is attached to the domain first, so the empty trace comes from its not
            // being the main thread rather than from its being unknown to the runtime.
            ScriptingThreadPtr thread = ScriptingThreadAttach(ScriptingDomainGet());
            ExtractScriptStackTraceForLog("m", processed, raw, "f", 1, kError);
            ScriptingThreadDetach(thread);
        })
        .join();
    EXPECT_EQ(raw, "");

    // The same call with the same arguments on the main thread does give a trace, the proof that
    // the thread made the difference.
    ExtractScriptStackTraceForLog("m", processed, raw, "f", 1, kError);
    EXPECT_EQ(raw, "Script.Frame()\n[f line 1]");

    // From here a fresh string takes the result, since raw still holds the trace of the call
    // above.
    CleanupScriptingRuntime();
    std::string afterStop;
    ExtractScriptStackTraceForLog("m", processed, afterStop, "f", 1, kError);
    EXPECT_EQ(afterStop, "");
    InitializeScriptingRuntime();
}
