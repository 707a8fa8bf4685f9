/*
 * Checks the script-facing Debug calls by what reaches the engine's log. Most tests run their
 * calls through Logged, which holds a LogCapture around them and hands back the collected reports;
 * the tests then compare message, mode, file, line and context instance ID. The context objects
 * are bare wrappers from WrapperWithID, recognised afterwards only by their number. The last test
 * leaves the log aside and reads the debug-build flag through a manager table that starts empty.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/Debug.h"
#include "tests/scripting-api/Application/ApplicationTestSupport.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace DebugBindingTestsFile {

using ApplicationTests::LogCapture;
using ApplicationTests::LoggedReport;
using VelkoEngine::Debug;

namespace
{
// A wrapper standing for the engine object with that instance ID.
ScriptingObjectWrapper* WrapperWithID(int32_t instanceID)
{
    // Nothing but the instance ID is filled in, because that number is what comes back as
    // contextInstanceID in the report.
    ScriptingObjectWrapper* wrapper = static_cast<ScriptingObjectWrapper*>(Trellis::NewObject(GetScriptingObjectWrapperClass()));
    wrapper->m_InstanceID = instanceID;
    return wrapper;
}

template <class Call> std::vector<LoggedReport> Logged(Call call)
{
    // The capture has to exist before the call runs, or the reports would go to the normal log.
    // Take runs before the capture is destroyed and the report hook is put back.
    LogCapture log;
    call();
    return log.Take();
}

TEST(DebugBinding, LevelsChooseTheModeAndTheReportCarriesEverything)
{
    struct Case
    {
        // Levels 0 to 2 each have a mode of their own. Level 3 and the out-of-range values -1 and
        // INT32_MIN share one mode, so an unknown level is reported as an assert instead of being
        // dropped.
        int32_t level;
        int mode;
        // The console type the mode gives: 3 log, 2 warning, 0 error, 1 assert.
        int consoleType;
    } cases[] = {
        {0, 17408, 3}, {1, 16896, 2}, {2, 16640, 0}, {3, 2113536, 1}, {-1, 2113536, 1}, {INT32_MIN, 2113536, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(DebugLogModeForLevel(c.level), c.mode);
        EXPECT_EQ(GetConsoleTypeForMode(c.mode), c.consoleType);
        // The accented letter makes the message more than plain ASCII, so a wrong text conversion
        // on the way to the log would show.
        std::vector<LoggedReport> reports = Logged([&] { Debug::Internal_Log(c.level, Str("message \u00E9"), WrapperWithID(1234)); });
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].message, "message \u00E9");
        EXPECT_EQ(reports[0].mode, c.mode);
        EXPECT_EQ(reports[0].file, kDebugLogFileName);
        EXPECT_EQ(reports[0].line, 65);
        EXPECT_EQ(reports[0].contextInstanceID, 1234);
    }
    // No context, no message.
    std::vector<LoggedReport> reports = Logged([] { Debug::Internal_Log(0, nullptr, nullptr); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "");
    EXPECT_EQ(reports[0].contextInstanceID, 0);
}

TEST(DebugBinding, MessageTextsOfTheLogCalls)
{
    struct Case
    {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers and a row needs
        // no state. A row that captured a local would no longer compile here.
        void (*call)();
        const char* message;
        int mode;
        int32_t context;
    } cases[] = {
        {"Log text", [] { Debug::Log(Str("hello")); }, "hello", 17408, 0},
        {"Log null", [] { Debug::Log(nullptr); }, "Null", 17408, 0},
        {"print of a script component", [] { VelkoEngine::TrellisBehaviour::print(Str("printed")); }, "printed", 17408, 0},
        {"Log number",
         []
         {
             // An object that is not a string is logged by its text form, so the boxed integer 42
             // arrives as "42".
             int32_t value = 42;
             Debug::Log(Boxed(value));
         },
         "42", 17408, 0},
        {"LogWarning", [] { Debug::LogWarning(Str("careful")); }, "careful", 16896, 0},
        {"LogWarning context", [] { Debug::LogWarning(Str("careful"), WrapperWithID(8)); }, "careful", 16896, 8},
        {"LogError", [] { Debug::LogError(Str("broken")); }, "broken", 16640, 0},
        {"LogError null", [] { Debug::LogError(nullptr); }, "Null", 16640, 0},
        {"LogError context", [] { Debug::LogError(Str("broken"), WrapperWithID(-12)); }, "broken", 16640, -12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<LoggedReport> reports = Logged(c.call);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].message, c.message);
        EXPECT_EQ(reports[0].mode, c.mode);
        EXPECT_EQ(reports[0].contextInstanceID, c.context);
    }
}

// Script code that logs; each answers the line of its call.
int LogHere()
{
    Debug::Log(Str("here"));
    return __LINE__ - 1;
}

int WarnThere()
{
    Debug::LogWarning(Str("there"), WrapperWithID(8));
    return __LINE__ - 1;
}

// A log line of a C++ script is followed by where the script wrote it, not
// by the binding's own file and line.
TEST(DebugBinding, ACallFromScriptCodeNamesItsOwnFileAndLine)
{
    // Filled in call order, so lines[0] belongs to reports[0] and lines[1] to reports[1].
    int lines[2] = {};
    std::vector<LoggedReport> reports = Logged(
        [&]
        {
            lines[0] = LogHere();
            lines[1] = WarnThere();
        });
    ASSERT_EQ(reports.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        // The path is written out in full, so moving or renaming this source file means changing
        // this text too.
        EXPECT_EQ(reports[size_t(i)].file, "tests/scripting-api/Application/DebugBindingTests.cpp");
        EXPECT_EQ(reports[size_t(i)].line, lines[i]);
    }
    EXPECT_EQ(reports[1].contextInstanceID, 8);
}

// Log and the one-argument LogError print a null message as "Null", as the table above shows.
// LogWarning in both forms, and LogError with a context, raise instead.
TEST(DebugBinding, NullMessageOfTheOtherFormsRaisesAndLogsNothing)
{
    void (*const calls[])() = {
        [] { Debug::LogWarning(nullptr); },
        [] { Debug::LogWarning(nullptr, WrapperWithID(8)); },
        [] { Debug::LogError(nullptr, WrapperWithID(8)); },
    };
    for (auto call : calls)
    {
        // The capture outlives the raise, so Take can show that nothing was logged before the
        // exception left the call.
        LogCapture log;
        EXPECT_EQ(Raised(call).first, "System.NullReferenceException");
        EXPECT_TRUE(log.Take().empty());
    }
}

TEST(DebugBinding, ScriptClassLogsThroughTheEngine)
{
    ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine", "Debug");
    ASSERT_NE(klass, nullptr);
    // The lookup goes by name and argument count: the 1 picks the Log that takes a message without
    // a context.
    ScriptingMethodPtr log = ScriptingClassFindMethod(klass, "Log", 1);
    ASSERT_NE(log, nullptr);
    void* args[] = {Str("from the runtime")};
    // Must still be null after Invoke, which separates a raise inside Log from a call that merely
    // logged nothing.
    ScriptingObjectPtr exception = nullptr;
    std::vector<LoggedReport> reports = Logged([&] { Trellis::Invoke(log, nullptr, args, &exception); });
    EXPECT_EQ(exception, nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "from the runtime");
    EXPECT_EQ(reports[0].mode, 17408);
}

TEST(DebugBinding, DrawLineDrawsNothing)
{
    std::vector<LoggedReport> reports = Logged(
        []
        {
            Debug::DrawLine(VelkoEngine::Vector3(0.0f, 0.0f, 0.0f), VelkoEngine::Vector3(1.0f, 2.0f, 3.0f),
                            VelkoEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
        });
    EXPECT_TRUE(reports.empty());
}

// Adds nothing to its base; it gives these tests a suite name of their own while ManagerTest
// supplies the empty manager table and restores the old one.
class DebugBuildTest : public ApplicationTests::ManagerTest
{
};

TEST_F(DebugBuildTest, IsDebugBuildReadsTheBuildSettings)
{
    // With no BuildSettings in the table the answer is false, not an error.
    EXPECT_FALSE(Debug::isDebugBuild());
    // Settings made in code keep the development-build default.
    BuildSettings* settings = Install<BuildSettings>(ManagerContext::kBuildSettings);
    ASSERT_NE(settings, nullptr);
    // The first check ties the answer to the installed settings object; the next one pins that
    // object's default to true, so two wrong but equal values cannot pass.
    EXPECT_EQ(Debug::isDebugBuild(), settings->GetIsDebugBuild());
    EXPECT_TRUE(Debug::isDebugBuild());
}
} // namespace

} // namespace DebugBindingTestsFile
