/*
 * Exercises the Application bindings from C++ and compares what each call returns, logs or
 * forwards with the engine state behind it. Tests that replace the loaded level record, the input
 * manager slot, the frame rate, the URL handler or the script log handlers put them back or clear
 * them before they end. Handlers append to file-level vectors, which each test using them clears
 * first. Log traffic is checked both by calling CallLogCallback and the delegates directly and by
 * sending engine reports through the report listener.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shell/Reachability.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Files/ApplicationFolders.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "tests/scripting-api/Application/ApplicationTestSupport.h"
#include "tests/scripting-api/Async/CoroutineTestSupport.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace ApplicationBindingTestsFile {

using ApplicationTests::LogCapture;
using VelkoEngine::Application;
using VelkoEngine::LogCallback;
using VelkoEngine::LogType;

namespace
{
TEST(ApplicationBinding, PlatformFacts)
{
    EXPECT_FALSE(Application::isEditor());
    EXPECT_TRUE(Application::isPlaying());
    EXPECT_EQ(Application::platform(), VelkoEngine::RuntimePlatform::IPhonePlayer);
    // Pins the number as well as the enumerator: renumbering the enum would still pass the check
    // above but fail here.
    EXPECT_EQ(static_cast<int>(Application::platform()), 8);
    EXPECT_EQ(Text(Application::dataPath()), GetDataPath());
    EXPECT_EQ(Text(Application::persistentDataPath()), GetPersistentDataPath());
    // The network state of the machine running the test isn't fixed, so only the range is checked,
    // both ends included.
    const int reachability = static_cast<int>(Application::internetReachability());
    EXPECT_GE(reachability, kNotReachable);
    EXPECT_LE(reachability, kReachableViaLocalAreaNetwork);
}

TEST(ApplicationBinding, LoadedLevelName)
{
    LoadedLevelState* state = GetLoadedLevelState();
    ASSERT_NE(state, nullptr);
    // A copy by value, because the live record is overwritten through the pointer and its old
    // contents have to be written back at the end.
    const LoadedLevelState saved = *state;
    *state = LoadedLevelState();
    EXPECT_EQ(Text(Application::loadedLevelName()), "");
    // The flag and the scene name are set together, as the name expected below is the bundle
    // scene's. Its non-ASCII letter checks that the text survives the trip through a script
    // string.
    state->loadedFromBundle = true;
    state->bundleSceneName = "caves \u00E9";
    EXPECT_EQ(Text(Application::loadedLevelName()), "caves \u00E9");
    *state = saved;
}

TEST(ApplicationBinding, LevelsOutsideTheBuildGiveNullAndTheError)
{
    // The name fills the first placeholder and the index the second. Inside this test the constant
    // hides the kError report mode that a later test passes to ReportMessage.
    const char* const kError = "Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                               "To add a level to the build settings use the menu File->Build Settings...";
    struct Case
    {
        const char* name;
        void (*call)();
        // Built along with the table: name "ignored" and index 3 give "Level 'ignored' (3)
        // couldn't be loaded...", so a message carries the name even when the level was asked for
        // by index.
        std::string message;
    } cases[] = {
        // LoadLevel asks by name (-1).
        {"LoadLevel", [] { Application::LoadLevel(Str("nowhere")); }, FormatString(kError, "nowhere", -1)},
        {"by index", [] { EXPECT_EQ(Application::LoadLevelAsync(Str("ignored"), 3, false, true), nullptr); },
         FormatString(kError, "ignored", 3)},
        {"by name", [] { EXPECT_EQ(Application::LoadLevelAsync(nullptr, -1, true, false), nullptr); }, FormatString(kError, "", -1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case: its constructor empties the shared report list, so the
        // count below covers this call alone.
        LogCapture log;
        c.call();
        std::vector<ApplicationTests::LoggedReport> reports = log.Take();
        // Has to stop the test on a wrong count, since reports[0] would read past the end of an
        // empty vector.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].message, c.message);
    }
}

TEST(ApplicationBinding, QuitAsksTheInputManager)
{
    Object* const saved = GetManagerFromContext(ManagerContext::kInputManager);
    SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
    Application::Quit(); // Nobody to ask: nothing happens.
    InputManager input(kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(ManagerContext::kInputManager, &input);
    Application::Quit();
    EXPECT_TRUE(input.IsQuitRequested());
    // The slot still points at the InputManager on this function's stack, so the earlier pointer
    // must go back before that object is destroyed.
    SetManagerPtrInContext(ManagerContext::kInputManager, saved);
}

TEST(ApplicationBinding, TargetFrameRateReachesThePlayer)
{
    const int saved = GetTargetFrameRate();
    // Zero and negative rates must come back exactly as set, without clamping, and so must 240.
    for (int rate : {45, 0, -1, 240})
    {
        Application::set_targetFrameRate(rate);
        EXPECT_EQ(GetTargetFrameRate(), rate);
    }
    SetTargetFrameRate(saved);
}

std::vector<std::string> s_OpenedURLs;

TEST(ApplicationBinding, OpenURLReachesTheShell)
{
    s_OpenedURLs.clear();
    Application::OpenURL(Str("https://example.org/")); // No handler: dropped.
    g_OpenURLHandler.Fill([](const std::string& url) { s_OpenedURLs.push_back(url); });
    Application::OpenURL(Str("https://example.org/a b?\u00E9=1"));
    Application::OpenURL(nullptr);
    // Cleared before the ASSERT below, which returns from the test on failure and would otherwise
    // leave the handler installed for later tests.
    g_OpenURLHandler.Fill(nullptr);
    // Three calls but two entries: the one made before the handler was filled is neither kept nor
    // replayed, while the null URL still reaches the handler as an entry of its own.
    ASSERT_EQ(s_OpenedURLs.size(), 2u);
    EXPECT_EQ(s_OpenedURLs[0], "https://example.org/a b?\u00E9=1");
    EXPECT_EQ(s_OpenedURLs[1], "");
}

std::vector<std::string> s_Calls;

// The delegate's target serves as a tag naming the handler that ran: target "first", condition
// "c", stack trace "s" and Warning are stored as "first:c:s:2". The cast is valid only for a
// ScriptString target, so bind this function with Str(...).
void Record(Trellis::ScriptObject* target, Trellis::ScriptString* condition, Trellis::ScriptString* stackTrace, LogType type)
{
    s_Calls.push_back(Text(static_cast<Trellis::ScriptString*>(target)) + ":" + Text(condition) + ":" + Text(stackTrace) + ":" +
                      std::to_string(static_cast<int>(type)));
}

TEST(ApplicationBinding, CallLogCallbackInvokesTheHandlers)
{
    s_Calls.clear();
    // Nothing subscribed: nothing happens.
    Application::CallLogCallback(Str("c"), Str("s"), LogType::Log, true);
    EXPECT_TRUE(s_Calls.empty());

    // Combine keeps the order of its arguments, which is why "first" is expected ahead of "second"
    // below.
    LogCallback* mainThread = LogCallback::Combine(LogCallback::New(&Record, Str("first")), LogCallback::New(&Record, Str("second")));
    Application::s_LogCallbackHandler = mainThread;
    Application::s_LogCallbackHandlerThreaded = LogCallback::New(&Record, Str("any"));

    // With true as the last argument both fields are used, the main-thread chain first and the
    // threaded handler after it.
    Application::CallLogCallback(Str("c"), Str("s"), LogType::Warning, true);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"first:c:s:2", "second:c:s:2", "any:c:s:2"}));
    s_Calls.clear();
    // From another thread only the handler for every thread runs.
    Application::CallLogCallback(Str("c"), Str("s"), LogType::Error, false);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"any:c:s:0"}));

    // Both fields are static, so handlers left here would go on receiving log messages during
    // later tests.
    Application::s_LogCallbackHandler = nullptr;
    Application::s_LogCallbackHandlerThreaded = nullptr;
    s_Calls.clear();
}
std::vector<std::string> s_Reported;

// Leaves the stack trace out of the entry, so the comparison depends only on the handler, the
// condition and the type.
void RecordReported(Trellis::ScriptObject* target, Trellis::ScriptString* condition, Trellis::ScriptString*, LogType type)
{
    s_Reported.push_back(Text(static_cast<Trellis::ScriptString*>(target)) + ":" + Text(condition) + ":" +
                         std::to_string(static_cast<int>(type)));
}

TEST(ApplicationBinding, TheEnginesReportsReachTheScriptLogHandlers)
{
    // The scripting manager hands the log path its CallLogCallback.
    ScriptAPIWorld world;
    // Declared after world and therefore destroyed before it. This order matters because the
    // capture's destructor asks whether the scripting runtime is running to decide which hook to
    // put back.
    LogCapture capture;
    SetReportListener(&ScriptingForwardReportToLogCallback);
    s_Reported.clear();
    Application::s_LogCallbackHandler = LogCallback::New(&RecordReported, Str("main"));
    Application::s_LogCallbackHandlerThreaded = LogCallback::New(&RecordReported, Str("any"));

    // Pairs each report mode with the LogType number a script handler should see. kLog and
    // kScriptingLog both arrive as 3, so a handler can't tell them apart by type.
    const struct
    {
        int mode;
        const char* type;
    } cases[] = {
        {kError, "0"}, {kAssert, "1"}, {kScriptingWarning, "2"}, {kLog, "3"}, {kScriptingLog, "3"}, {kScriptExceptionMode, "4"},
    };
    for (const auto& c : cases)
    {
        ReportMessage("hello", 0, "", 0, c.mode, 0);
        EXPECT_EQ(s_Reported, (std::vector<std::string>{std::string("main:hello:") + c.type, std::string("any:hello:") + c.type}))
            << c.mode;
        s_Reported.clear();
    }
    // From another thread only the handler for every thread runs.
    std::thread away([] { ReportMessage("away", 0, "", 0, kLog, 0); });
    // Joined before the check, so the vector is never read while the other thread could still be
    // appending to it.
    away.join();
    EXPECT_EQ(s_Reported, std::vector<std::string>{"any:away:3"});

    Application::s_LogCallbackHandler = nullptr;
    Application::s_LogCallbackHandlerThreaded = nullptr;
    s_Reported.clear();
}

std::vector<std::string> s_NativeCalls;
// Writes null pointers as "(null)", both because building a std::string from null is undefined and
// so that null stays distinct from empty text.
void RecordNative(const char* condition, const char* stackTrace, LogType type)
{
    s_NativeCalls.push_back(std::string(condition != nullptr ? condition : "(null)") + ":" + (stackTrace != nullptr ? stackTrace : "(null)") +
                            ":" + std::to_string(static_cast<int>(type)));
}

// Throws on every call, which lets the asynchronous test show at which point a handler's exception
// reaches the caller.
void Fail(Trellis::ScriptObject*, Trellis::ScriptString*, Trellis::ScriptString*, LogType)
{
    throw Trellis::ArgumentException("handler failed");
}

int s_Completions = 0;
// The result must already count as completed when the callback runs, and the state must be the
// very same object, as pointers are compared.
void Completed(Trellis::ScriptObject* state, Trellis::ScriptAsyncResult* result)
{
    ++s_Completions;
    EXPECT_TRUE(result->IsCompleted());
    EXPECT_EQ(result->AsyncState(), state);
}

TEST(ApplicationBinding, LogCallbacksOverNativeFunctionsGetUTF8Copies)
{
    s_NativeCalls.clear();
    LogCallback* native = LogCallback::FromNative(&RecordNative);
    native->Invoke(Str("caf\u00E9"), Str("at here"), LogType::Warning);
    native->Invoke(nullptr, Str("t"), LogType::Log);
    // Combined with a script method, the native one keeps its function.
    s_Calls.clear();
    LogCallback::Combine(native, LogCallback::New(&Record, Str("after")))->Invoke(Str("c"), Str("s"), LogType::Error);
    // The first two entries come from the direct calls, where a null condition arrives as a null
    // pointer. The third comes from the combined delegate, whose single Invoke also produces the
    // "after" entry checked next.
    EXPECT_EQ(s_NativeCalls, (std::vector<std::string>{"caf\u00E9:at here:2", "(null):t:3", "c:s:0"}));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"after:c:s:0"}));
    s_Calls.clear();
}

TEST(ApplicationBinding, LogCallbackBeginAndEndInvoke)
{
    s_Calls.clear();
    s_Completions = 0;
    LogCallback* handler = LogCallback::New(&Record, Str("h"));
    Trellis::ScriptString* state = Str("state");
    // The handler and the completion callback both run inside BeginInvoke, so their effects are
    // checked before EndInvoke is called.
    Trellis::ScriptAsyncResult* result =
        handler->BeginInvoke(Str("c"), Str("s"), LogType::Log, Trellis::ScriptAsyncCallback::New(&Completed, state), state);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->IsCompleted());
    EXPECT_TRUE(result->CompletedSynchronously());
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"h:c:s:3"}));
    EXPECT_EQ(s_Completions, 1);
    handler->EndInvoke(result);
    // A second end, or the result of another delegate, is refused.
    const std::pair<std::string, std::string> twice = Raised([&] { handler->EndInvoke(result); });
    EXPECT_EQ(twice.first, "System.InvalidOperationException");
    EXPECT_EQ(twice.second, "EndInvoke can only be called once for each asynchronous operation.");
    LogCallback* other = LogCallback::New(&Record, Str("o"));
    // Both delegates wrap Record, yet the result is refused: it belongs to the delegate that began
    // the call, not to the function behind it.
    EXPECT_EQ(Raised([&] { other->EndInvoke(handler->BeginInvoke(Str("c"), Str("s"), LogType::Log, nullptr, nullptr)); }).first,
              "System.InvalidOperationException");
    // What the call raised waits for EndInvoke.
    LogCallback* failing = LogCallback::New(&Fail, nullptr);
    Trellis::ScriptAsyncResult* failed = nullptr;
    EXPECT_NO_THROW(failed = failing->BeginInvoke(Str("c"), Str("s"), LogType::Log, nullptr, nullptr));
    EXPECT_EQ(Raised([&] { failing->EndInvoke(failed); }), std::make_pair(std::string("System.ArgumentException"), std::string("handler failed")));
    // The delegate class has both members by name.
    ScriptingClassPtr klass = Trellis::ClassOf<LogCallback>();
    // Five arguments: the handler's own three, then the callback and the state.
    EXPECT_NE(ScriptingClassFindMethod(klass, "BeginInvoke", 5), nullptr);
    EXPECT_NE(ScriptingClassFindMethod(klass, "EndInvoke", 1), nullptr);
    s_Calls.clear();
}
} // namespace

} // namespace ApplicationBindingTestsFile
