/*
 * Drives a shell application through launch, activation, resigning, frames and termination, and
 * checks the order in which its callbacks run. The player's callbacks append short strings to one
 * file-scope log, and tests compare or count those strings. Some tests hand a whole script to a
 * headless run loop; others call DidFinishLaunching, DidBecomeActive and RunLoopTurn themselves,
 * in that order, before looking at a single frame. The shell, its managers and its hooks are
 * process-wide, so the fixture swaps in its own and puts the old ones back, and a test that
 * installs a local object must remove it before returning.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"

#include "Application/Shell/AppNotificationCenter.h"
#include "Application/Shell/LifeCycle.h"
#include "Application/Shell/PendingAppEvents.h"
#include "Application/Shell/ShellApplication.h"
#include "Platform/Services/AppEventsPlugin.h"
#include "Core/Misc/PluginMessageQueue.h"
#include "Application/Shell/ShellRunLoop.h"
#include "Application/Shell/ShellServices.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/Input/GameControllers.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Utilities/PlayerPrefsBackend.h"
#include "Runtime/Objects/Input/GameControllers.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/KeyCodes.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "PlayerLoop/PlayerLoop.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "PlayerLoop/PlayerStartup.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/Device.h"
#include "tests/Runtime/Device/Settings/SettingsTestSupport.h"

namespace
{
// Registers the classes that the tests create by hand: the fixture holds InputManager members, and
// one test produces a PlayerSettings by its class ID. The null checks skip a class that other code
// in the same test program has registered already.
class ShellClassEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        if (Object::ClassIDToRTTI(InputManager::GetClassIDStatic()) == nullptr)
            InputManager::RegisterThisClass();
        if (Object::ClassIDToRTTI(PlayerSettings::GetClassIDStatic()) == nullptr)
            PlayerSettings::RegisterThisClass();
        // Comes after both registrations, so the two classes are known when the class table is
        // initialized.
        Object::InitializeAllClasses();
    }
};

// The initializer runs during static initialization, before the tests start. Google Test takes
// ownership of the environment and deletes it, so nothing here frees it, and the pointer exists
// just to give the call a place to run.
[[maybe_unused]] testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ShellClassEnvironment);

// The recording callbacks capture nothing, so they reach the log through file scope. SetUp clears
// it, and TakeLog empties it between the phases of a test.
std::vector<std::string> s_LifecycleLog;
// Answer of the recording player's backgroundBehavior. With 0, losing the active state pauses the
// player; with -1, the player loses its focus but is not paused. SetUp resets it, so a test may
// change it without restoring it.
int s_BackgroundBehavior = 0;

void Log(const std::string& entry)
{
    s_LifecycleLog.push_back(entry);
}

// Stores nothing: lookups miss and writes are refused. Its one visible effect is the log entry, so
// the number of "prefs flushed" entries equals the number of flushes.
class CountingPrefs : public PlayerPrefsBackend
{
public:
    bool GetValue(const std::string&, PlayerPrefsValue&) override { return false; }
    bool SetValue(const std::string&, const PlayerPrefsValue&) override { return false; }
    void RemoveValue(const std::string&) override {}
    bool Synchronize() override
    {
        Log("prefs flushed");
        return true;
    }
};

// Keeps the console quiet during tests that do not look at what a run prints.
int SwallowConsole(int, const char*, va_list)
{
    return 0;
}

// The player's start-up and frame are stand-ins that log; pause, focus
// notification and the preference flush are the player's own.
ShellPlayer RecordingPlayer()
{
    ShellPlayer player = GetDefaultShellPlayer();
    player.initNoGraphics = [](const std::string& path) { Log("init " + path); };
    player.initGraphics = [] { Log("graphics"); };
    player.loadApplication = [] { Log("first scene"); };
    player.playerLoop = [](bool)
    {
        Log("frame");
        GetPlayerShellHooks().DeliverPendingAppEvents();
    };
    player.cleanup = [] { Log("cleanup"); };
    player.setFocus = [](bool focused) { Log(focused ? "focus" : "no focus"); };
    player.backgroundBehavior = [] { return s_BackgroundBehavior; };
    return player;
}

// Turns delivered events into log entries: a class and method pair is joined by a dot, a pause
// change is written with its flag. It is installed by address, so it lives at namespace scope,
// where it outlasts each test.
const PendingAppEventReceivers kReceivers = {[](const char* className, const char* method) { Log(std::string(className) + "." + method); },
                                             [](bool paused) { Log(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)"); },
                                             nullptr};

// Gives each test its own input manager, preference backend and event receivers. Since these are
// installed as raw pointers to fixture members, TearDown has to take them out again before the
// members are destroyed.
class ShellLifecycleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Copies the whole context before the first slot is replaced, so a single assignment in
        // TearDown restores all the slots.
        m_SavedContext = GetManagerContext();
        m_SavedPrefs = GetPlayerPrefsBackend();
        SetPlayerPrefsBackend(&m_Prefs);
        InstallShellServices();
        SetManagerPtrInContext(ManagerContext::kInputManager, &m_Input);
        // Pausing needs loaded build settings; any object stands in.
        SetManagerPtrInContext(ManagerContext::kBuildSettings, &m_SettingsStandIn);
        SetPendingAppEventReceivers(&kReceivers);
        SetConsoleHook(&SwallowConsole);
        s_LifecycleLog.clear();
        s_BackgroundBehavior = 0;
    }

    void TearDown() override
    {
        SetConsoleHook(nullptr);
        SetPendingAppEventReceivers(nullptr);
        // Runs once the receivers are cleared, so events that a test left pending are not logged
        // and do not turn up in the next test.
        DeliverPendingAppEvents();
        // A test may end while the application is resigned, and the pause state would otherwise
        // carry over to the next test.
        SetPlayerPauseState(kPlayerRunning);
        // A test registers the address of a local listener, which no longer exists at this point,
        // so the list must be empty before the next lifecycle event is raised.
        RemoveAllLifeCycleListeners();
        // m_Prefs dies with the fixture, so the backend pointer has to leave it first. The same
        // holds for the context below, which still points at m_Input.
        SetPlayerPrefsBackend(m_SavedPrefs);
        SetDeviceServices(nullptr);
        GetManagerContext() = m_SavedContext;
    }

    // Swaps the shared log with an empty one, so each call returns just the entries added since
    // the previous call.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(s_LifecycleLog);
        return log;
    }

    // Runs the application headless over the script text for the given
    // display-link frames (the two start frames count toward -frames).
    std::vector<std::string> Run(const std::string& script, long frames)
    {
        std::vector<InputScriptEvent> events;
        std::string error;
        EXPECT_TRUE(ParseInputScript(script, "test.input", events, error)) << error;
        ShellOptions options;
        // The caller counts display-link frames, while the option counts the two start frames as
        // well. Run("", 2) therefore sets 4, and its log holds four "frame" entries.
        options.frames = frames + 2;
        options.fixedFps = 30.0f;
        ShellApplication application(options, RecordingPlayer());
        HeadlessBackend backend(events);
        EXPECT_EQ(RunShellApplication(application, backend, "/app"), 0);
        return TakeLog();
    }

    ManagerContext m_SavedContext;
    HookSnapshot m_SavedHooks;
    PlayerPrefsBackend* m_SavedPrefs = nullptr;
    CountingPrefs m_Prefs;
    // Built with the fixture, which happens after the global environment has registered
    // InputManager.
    InputManager m_Input{kMemBaseObject, kCreateObjectDefault};
    InputManager m_SettingsStandIn{kMemBaseObject, kCreateObjectDefault};
};

// The underscore keeps the type apart from the Log function. Braced lists of this type stand in
// parentheses inside the assertions, because the preprocessor would split the macro argument at
// their commas.
typedef std::vector<std::string> Log_;

TEST_F(ShellLifecycleTest, TheShellAnswersTheScriptsDeviceQuestions)
{
    // The scripting enumeration is cast to int, so the check is that both sides agree, whatever
    // generation the services report on the machine running the test.
    EXPECT_EQ(int(VelkoEngine::iOS::Device::generation()), GetDeviceGeneration());
    EXPECT_EQ(VelkoEngine::iOS::NotificationServices::localNotificationCount(), 0);
}

TEST_F(ShellLifecycleTest, LaunchStartsGraphicsOnTheFirstActivationThenRunsFrames)
{
    // The whole log is compared, so an extra or a missing entry fails just as a wrong order does.
    EXPECT_EQ(Run("", 2), (Log_{"init /app", "graphics", "first scene",
                                // The first frame renders without presenting; the
                                // second is the start's repaint. The display list
                                // reaches scripts in the first.
                                "frame", "Display.FireDisplaysUpdated", "frame", "focus",
                                // Two display-link frames, then termination.
                                "frame", "frame", "cleanup"}));
}

TEST_F(ShellLifecycleTest, ResignPausesAfterALastFrameAndActivationResumesNextFrame)
{
    // The leading numbers count display-link frames from 0. Six are requested, but four "frame"
    // entries follow the start: frame 0, the last one before the pause, and frames 4 and 5.
    const Log_ log = Run("1 focus lost\n"
                         "3 background\n"
                         "4 foreground\n"
                         "4 focus gained\n",
                         6);
    const Log_ expected = {"init /app", "graphics", "first scene", "frame", "Display.FireDisplaysUpdated", "frame", "focus",
                           // Frame 0 runs.
                           "frame",
                           // Frame 1: focus lost; the last frame delivers the pause, then the
                           // player pauses and the preferences are written.
                           "no focus", "frame", "OnApplicationPause(true)", "prefs flushed",
                           // Frames 1 to 3: inactive, nothing runs.
                           // Frame 4: resumed, preferences written again, focus back; the
                           // frame delivers the resume.
                           "prefs flushed", "focus", "frame", "OnApplicationPause(false)",
                           // Frame 5.
                           "frame", "cleanup"};
    EXPECT_EQ(log, expected);
}

TEST_F(ShellLifecycleTest, KeepingRunningInTheBackgroundLosesOnlyTheFocus)
{
    s_BackgroundBehavior = -1;
    // Of the three display-link frames, two log an entry: frame 0 and frame 2. Frame 1 starts by
    // losing the focus and is skipped, because the application is inactive even though the player
    // is not paused.
    const Log_ log = Run("1 focus lost\n2 focus gained\n", 3);
    const Log_ expected = {"init /app", "graphics", "first scene", "frame", "Display.FireDisplaysUpdated", "frame", "focus", "frame",
                           // No pause, no extra frame, no flush; inactive frames skip.
                           "no focus", "focus", "frame", "cleanup"};
    EXPECT_EQ(log, expected);
}

TEST_F(ShellLifecycleTest, ScriptedInputReachesTheInputManagerBeforeItsFrame)
{
    ShellOptions options;
    ShellApplication application(options, RecordingPlayer());
    // The test has no run loop, so it registers the application itself. The pointer refers to a
    // local and is cleared at the end of the test.
    SetShellApplication(&application);
    application.DidFinishLaunching("/app", 320, 480);
    TouchTracker touches(application.GetGameView().GetTouchView());
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript("0 key down left shift\n0 axis 2 1 -0.5\n0 text hi\n0 touch began 3 10 20\n", "x", events, error))
        << error;
    bool quit = false;
    // Applies all the events at once, in script order. The frame number on each line plays no part
    // here, because the run loop that would wait for that frame is not used.
    for (const InputScriptEvent& event : events)
        ApplyInputScriptEvent(event, application, touches, 1.0, quit);
    // Scripted touches go through the tracker to the touch view; the frame's touch count is read
    // after this update has taken them up.
    UpdateTouches();
    // The script's "left shift" has to arrive as key code 304.
    EXPECT_TRUE(m_Input.GetKeyDown(304));
    EXPECT_FLOAT_EQ(m_Input.GetJoystickAxis(2, 1), -0.5f);
    EXPECT_EQ(m_Input.GetInputString(), "hi");
    EXPECT_EQ(GetFrameTouchCount(), 1);
    EXPECT_TRUE(touches.IsDown(3));
    EXPECT_FALSE(quit);
    // Touch 3 began and never ended, and a key is still down, so the input state is cleaned before
    // another test reads it.
    CleanupInput();
    SetShellApplication(nullptr);
}

// An input script's controllers are pads the game finds attached: their
// sticks and buttons reach the joysticks in attachment order, a detached one
// is gone, and a line for a controller not attached changes nothing.
TEST_F(ShellLifecycleTest, ScriptedControllersAreAttachedPadsInTheirOrder)
{
    ShellOptions options;
    ShellApplication application(options, RecordingPlayer());
    SetShellApplication(&application);
    application.DidFinishLaunching("/app", 320, 480);
    TouchTracker touches(application.GetGameView().GetTouchView());
    HeadlessBackend backend({});
    std::string error;
    // Opened by hand because no run loop does it here. Closing it at the end must also drop the
    // controller that is still attached.
    ASSERT_TRUE(backend.Open(error));
    std::vector<InputScriptEvent> events;
    // Controller 3 is attached before controller 1, so it becomes joystick 1 and controller 1
    // becomes joystick 2. The numbers in the script name the pads and do not decide their order.
    ASSERT_TRUE(ParseInputScript("0 controller 3 axis leftx 1\n"
                                 "0 controller attach 3\n0 controller attach 1\n"
                                 "0 controller 3 axis leftx 0.5\n0 controller 3 axis lefty 1\n"
                                 "0 controller 3 button a down\n0 controller 3 axis righttrigger 0.75\n"
                                 "0 controller 1 button left down\n",
                                 "x", events, error))
        << error;
    bool quit = false;
    for (const InputScriptEvent& event : events)
        ApplyInputScriptEvent(event, application, touches, 1.0, quit);
    UpdateTouches();
    ASSERT_EQ(GetGameControllerCount(), 2);
    EXPECT_EQ(GetGameControllerName(0), "[extended,wired] joystick 1 by Scripted Controller 3");
    EXPECT_FLOAT_EQ(m_Input.GetJoystickAxis(1, 0), 0.5f);
    // Pushed up, the engine's y axis reads negative.
    EXPECT_FLOAT_EQ(m_Input.GetJoystickAxis(1, 1), -1.0f);
    // The script's buttons arrive under joystick button numbers: "a" as 14 and the left direction
    // as 7. The right trigger is scripted as an axis, yet at 0.75 it also reads as a pressed
    // button, number 11.
    EXPECT_TRUE(m_Input.GetKey(StringToKeyCode("joystick 1 button 14")));
    EXPECT_TRUE(m_Input.GetKey(StringToKeyCode("joystick 1 button 11")));
    EXPECT_TRUE(m_Input.GetKey(StringToKeyCode("joystick 2 button 7")));
    // Controller 1 never pressed "a", so this fails if one pad's buttons leak into the other's.
    EXPECT_FALSE(m_Input.GetKey(StringToKeyCode("joystick 2 button 14")));

    // Drops the down and up marks of the first batch before the second one is applied, as happens
    // between two frames.
    m_Input.ClearKeysDownUp();
    ASSERT_TRUE(ParseInputScript("1 controller 3 button a up\n1 controller 3 button pause down\n1 controller detach 1\n", "x", events, error))
        << error;
    for (const InputScriptEvent& event : events)
        ApplyInputScriptEvent(event, application, touches, 1.0, quit);
    UpdateTouches();
    // Detaching controller 1 leaves controller 3 in place as joystick 1, so the key names below
    // still refer to it.
    EXPECT_EQ(GetGameControllerCount(), 1);
    EXPECT_FALSE(m_Input.GetKey(StringToKeyCode("joystick 1 button 14")));
    EXPECT_TRUE(m_Input.GetKey(StringToKeyCode("joystick 1 button 0"))) << "the pause press";
    backend.Close();
    EXPECT_EQ(GetGameControllerCount(), 0);
    CleanupInput();
    SetShellApplication(nullptr);
}

TEST_F(ShellLifecycleTest, ListenersHearTheEventsTheyHaveAndArraysForwardInOrder)
{
    // Just one callback is filled in. The listener also lives through a launch, an activation and
    // frames, so the events it has no callback for must be passed over.
    LifeCycleListener onlyResign;
    onlyResign.willResignActive = [] { Log("listener resign"); };
    RegisterLifeCycleListener(&onlyResign);
    // The array delegate is built from the addresses of these two, so they have to outlive its use
    // by the application. They differ on purpose: the first has no onFrameResolved.
    RenderPluginDelegate first, second;
    first.didBecomeActive = [] { Log("first active"); };
    second.didBecomeActive = [] { Log("second active"); };
    second.onFrameResolved = [] { Log("second resolved"); };
    RenderPluginDelegate array = MakeRenderPluginArrayDelegate({&first, &second});
    ShellOptions options;
    ShellApplication application(options, RecordingPlayer());
    application.SetRenderDelegate(&array);
    application.DidFinishLaunching("/app", 320, 480);
    application.DidBecomeActive();
    application.RunLoopTurn();
    // Throws away what the start logged, so the counts below cover one resignation and one
    // activation.
    TakeLog();
    application.WillResignActive();
    application.DidBecomeActive();
    const Log_ log = TakeLog();
    // Counts are used here instead of a whole log, because the pause adds a frame, a flush and
    // focus entries that are the subject of another test.
    EXPECT_EQ(std::count(log.begin(), log.end(), "listener resign"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "first active"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "second active"), 1);
    EXPECT_LT(std::find(log.begin(), log.end(), "first active"), std::find(log.begin(), log.end(), "second active"));
    // The last frame before the pause is still presented.
    EXPECT_EQ(std::count(log.begin(), log.end(), "second resolved"), 1);
    application.RunFrameBody();
    // The resume was left pending by the activation and is delivered by this frame's loop. Only
    // the second delegate reports the resolved frame, after the loop has finished.
    EXPECT_EQ(TakeLog(), (Log_{"frame", "OnApplicationPause(false)", "second resolved"}));
}

// The frame body reads the accelerometer's new readings before the touches
// and the loop, and not while the player is paused.
TEST_F(ShellLifecycleTest, TheFrameBodyReadsTheAccelerometerBeforeItsLoop)
{
    // Has static storage because the source is installed by address. Starting succeeds, stopping
    // does nothing, and polling leaves the entry whose position is checked.
    static const MotionSensorSource kLoggingSensors = {[](double) { return true; }, [] {}, [] { Log("poll"); }};
    ShellOptions options;
    ShellApplication application(options, RecordingPlayer());
    application.DidFinishLaunching("/app", 320, 480);
    application.DidBecomeActive();
    application.RunLoopTurn();
    // Whatever the launch started is stopped before the source changes, and the sensors are
    // started again afterwards, so the start, the polls and the final stop all go to the logging
    // source.
    StopMotionSensors();
    SetMotionSensorSource(&kLoggingSensors);
    StartMotionSensors(60);
    TakeLog();
    application.RunFrameBody();
    const Log_ log = TakeLog();
    ASSERT_EQ(std::count(log.begin(), log.end(), "poll"), 1);
    EXPECT_LT(std::find(log.begin(), log.end(), "poll"), std::find(log.begin(), log.end(), "frame"));
    // Stops while the logging source is still installed; removing the source first would leave the
    // stop without it.
    StopMotionSensors();
    SetMotionSensorSource(nullptr);
}

// A low-memory warning reaches the platform services' application events
// once they are subscribed, as the lifecycle's events do.
TEST_F(ShellLifecycleTest, AMemoryWarningReachesTheSubscribedApplicationEvents)
{
    ShellOptions options;
    ShellApplication application(options, RecordingPlayer());
    std::vector<PluginMessage> messages;
    // The first warning is raised before the subscription and must leave the queue empty. That
    // also means the single message checked later comes from the second warning.
    application.DidReceiveMemoryWarning();
    TakePluginMessages(messages);
    EXPECT_TRUE(messages.empty()) << "not subscribed yet";
    _PAVsubscribe();
    application.DidReceiveMemoryWarning();
    TakePluginMessages(messages);
    // Done before the assertions, because a failing ASSERT returns from the test at once and would
    // leave the subscription active for later tests.
    Services::UnsubscribeApplicationEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_STREQ(messages[0].m_ObjectName.c_str(), "PavrelAppEvents");
    EXPECT_STREQ(messages[0].m_MethodName.c_str(), "applicationDidReceiveMemoryWarning");
}

// -timed-from times the frames from that frame body on (the two start
// frames count, as for -screenshot-frame) apart from the run's own summary,
// and -state-hash adds the hash of the state they start from.
// What a headless run with these options prints.
std::string ConsoleOfHeadlessRun(const ShellOptions& options)
{
    // The hook is a lambda without captures, so it cannot hold the string itself; this static
    // pointer leads it to the string of the current call. Two overlapping calls would share it, so
    // the function is not reentrant.
    static std::string* s_Console = nullptr;
    std::string console;
    s_Console = &console;
    SetConsoleHook([](int, const char* format, va_list arguments) {
        char line[512];
        // A formatted piece longer than 511 characters is cut, and the result is still terminated.
        // The lines searched for by the tests are far shorter.
        vsnprintf(line, sizeof(line), format, arguments);
        *s_Console += line;
        return 0;
    });
    ShellApplication application(options, RecordingPlayer());
    std::vector<InputScriptEvent> events;
    HeadlessBackend backend(events);
    EXPECT_EQ(RunShellApplication(application, backend, "/app"), 0);
    // The hook is replaced before the pointer is cleared. The application and the backend are
    // destroyed after this, and a line printed then would otherwise go through a null pointer.
    SetConsoleHook(&SwallowConsole);
    s_Console = nullptr;
    return console;
}

TEST_F(ShellLifecycleTest, FramesFromTheTimedOneOnAreTimedOnTheirOwn)
{
    ShellOptions options;
    // Set directly, without the two extra frames that Run adds. Of the six frames, two belong to
    // the start, so the run's summary speaks of 4. Timing from frame 5 covers frames 5 and 6,
    // hence 2.
    options.frames = 6;
    options.fixedFps = 30.0f;
    options.timedFrom = 5;
    options.stateHash = true;
    const std::string console = ConsoleOfHeadlessRun(options);
    EXPECT_NE(console.find("headless run: 4 frames, average "), std::string::npos) << console;
    EXPECT_NE(console.find("\ntimed frames: 2 from frame 5, average "), std::string::npos) << console;
    EXPECT_NE(console.find(" ms, main thread "), std::string::npos) << "the frames' own thread is timed apart";
    EXPECT_NE(console.find("state hash before frame 5: "), std::string::npos) << console;
    // The colon directly after "hash" keeps the second search from matching the "before frame 5"
    // line, so it finds the hash printed at the end.
    EXPECT_LT(console.find("state hash before frame 5: "), console.find("state hash: ")) << console;
    // The first and the last occurrence are at the same position, which means the line appears
    // once.
    EXPECT_EQ(console.find("state hash before frame 5: "), console.rfind("state hash before frame 5: ")) << "printed once";
}

// -state-hash-every N prints the hash after every Nth frame body, the two
// start frames counted, each once.
TEST_F(ShellLifecycleTest, TheStateHashIsPrintedAfterEveryNthFrame)
{
    ShellOptions options;
    // An odd count, so the run goes one frame past the last multiple of 2: hashes follow frames 2,
    // 4 and 6, and frame 7 prints none.
    options.frames = 7;
    options.fixedFps = 30.0f;
    options.stateHashEvery = 2;
    const std::string console = ConsoleOfHeadlessRun(options);
    std::vector<std::string> frames;
    // Each match is cut at its colon, which leaves the label and drops the hash, since the hash
    // value is not what is tested. Searching on from at + 1 moves past the match just found.
    for (size_t at = console.find("state hash after frame "); at != std::string::npos; at = console.find("state hash after frame ", at + 1))
        frames.push_back(console.substr(at, console.find(':', at) - at));
    EXPECT_EQ(frames, (std::vector<std::string>{"state hash after frame 2", "state hash after frame 4", "state hash after frame 6"}))
        << console;
    EXPECT_EQ(console.find("state hash: "), std::string::npos) << "no hash at exit without -state-hash";
}

TEST(ShellFrames, DisplayLinkIntervalFollowsTheTargetFrameRate)
{
    // The creation column is the interval for a new display link, the change column the one after
    // a later change of the target. They differ for -1 and 0, which give 2 at creation but 1 on a
    // change. The positive rows agree with 60 divided by the target, truncated and at least 1: 20
    // gives 3, 45 gives 1, and 240 gives 1 rather than 0.
    const struct
    {
        int target;
        int creation;
        int change;
    } cases[] = {{-1, 2, 1}, {0, 2, 1}, {60, 1, 1}, {20, 3, 3}, {45, 1, 1}, {240, 1, 1}, {30, 2, 2}};
    ShellOptions options;
    ShellApplication application(options);
    for (const auto& c : cases)
    {
        EXPECT_EQ(ShellApplication::FrameIntervalForTarget(c.target), c.creation) << c.target;
        // One application goes through all the targets in turn, so each result must follow from
        // the new target and not from the interval set before it.
        application.CallbackFramerateChange(c.target);
        EXPECT_EQ(application.GetFrameInterval(), c.change) << c.target;
    }
}

TEST(ShellFrames, PendingEventsAreDeliveredOnceInTheirOrder)
{
    // This test does not use the fixture, so it installs the receivers, clears the log and removes
    // the receivers itself.
    SetPendingAppEventReceivers(&kReceivers);
    s_LifecycleLog.clear();
    // Queued in the reverse of the delivery order: the pause is expected before the resume, and
    // the display change, queued last, comes out first. Delivery follows a fixed order of events,
    // not the order of the calls.
    for (int event : {kPendingApplicationResumed, kPendingApplicationPaused})
        SetPendingAppEvent(event);
    // The advertising events through their own entry points.
    QueueBannerLoaded();
    // The second call adds nothing, as a pending event is held once however often it is queued.
    // The log shows a single FireBannerWasLoaded.
    QueueBannerLoaded();
    QueueInterstitialLoaded();
    QueueBannerClicked();
    SetPendingAppEvent(kPendingDisplayListChanged);
    DeliverPendingAppEvents();
    // A second delivery finds nothing pending. If the first one left its events in place, the
    // whole list would appear twice.
    DeliverPendingAppEvents();
    SetPendingAppEventReceivers(nullptr);
    EXPECT_EQ(s_LifecycleLog, (Log_{"Display.FireDisplaysUpdated", "ADBannerView.FireBannerWasClicked", "ADBannerView.FireBannerWasLoaded",
                           "ADInterstitialAd.FireInterstitialWasLoaded", "OnApplicationPause(true)", "OnApplicationPause(false)"}));
}
} // namespace

namespace
{
TEST_F(ShellLifecycleTest, TheFrameBodyPresentsUntilTheDevicePresentsItself)
{
    ShellOptions options;
    ShellApplication application(options, RecordingPlayer());
    application.SetPresentHandler([] { Log("present"); });
    SetShellApplication(&application);
    application.DidFinishLaunching("/app", 320, 480);
    application.DidBecomeActive();
    application.RunLoopTurn();
    // The first frame renders without presenting; the start's repaint presents.
    const Log_ start = TakeLog();
    EXPECT_EQ(std::count(start.begin(), start.end(), "present"), 1);

    // From here on the frame body leaves presenting to the device, for which NotifyPresent stands
    // in. If both presented, the log would hold "present" twice.
    SetDevicePresents(true);
    application.RunFrameBody();
    NotifyPresent();
    SetDevicePresents(false);
    EXPECT_EQ(TakeLog(), (Log_{"frame", "present"}));
    // While inactive nothing is presented.
    s_BackgroundBehavior = -1;
    // With the behavior set to -1, resigning runs no last frame. The log then holds the focus loss
    // alone, and a "present" from the call below would stand out.
    application.WillResignActive();
    NotifyPresent();
    EXPECT_EQ(TakeLog(), (Log_{"no focus"}));
    SetShellApplication(nullptr);
}
} // namespace

namespace
{
// What the present hands over: the device's counters of the frame, in the
// record's order, kept for whoever asks after it.
TEST_F(ShellLifecycleTest, ThePresentReceivesTheDevicesFrameStatistics)
{
    GfxDeviceRecording device;
    SetGfxDevice(&device);
    // The counters get different values, so two fields copied in the wrong order would show. The
    // recording player draws nothing, so they should still hold these values when the present is
    // notified.
    GfxDeviceStats::Counters& counters = device.GetFrameStats().GetCounters();
    counters.drawOperations = 3;
    counters.drawCalls = 5;
    counters.primitives = 120;
    counters.vertices = 360;
    counters.dynamicBatches = 2;
    counters.dynamicBatchedObjects = 7;
    counters.staticBatchedVertices = 44;
    counters.clearTime = 99;
    ShellOptions options;
    ShellApplication application(options, RecordingPlayer());
    SetShellApplication(&application);
    application.DidFinishLaunching("/app", 320, 480);
    application.DidBecomeActive();
    application.RunLoopTurn();
    SetDevicePresents(true);
    NotifyPresent();
    SetDevicePresents(false);
    const FrameStatistics& shown = application.GetPresentedFrameStatistics();
    EXPECT_EQ(shown.drawOperations, 3u);
    EXPECT_EQ(shown.drawCalls, 5u);
    EXPECT_EQ(shown.primitives, 120u);
    EXPECT_EQ(shown.vertices, 360u);
    EXPECT_EQ(shown.dynamicBatches, 2u);
    // The counter and the field it fills have slightly different names: dynamicBatchedObjects
    // arrives as dynamicBatchObjects, and staticBatchedVertices as staticBatchVertices.
    EXPECT_EQ(shown.dynamicBatchObjects, 7u);
    EXPECT_EQ(shown.staticBatchVertices, 44u);
    EXPECT_EQ(shown.clearTime, 99);
    // No counter feeds this field, so it has to stay zero.
    EXPECT_EQ(shown.reservedFirst, 0);
    SetShellApplication(nullptr);
    // The device is a local, so the global pointer is cleared before it goes out of scope.
    SetGfxDevice(nullptr);
    TakeLog();
}

// A window made tall while the interface autorotates turns it: observers hear
// the turn around the new layout, the content turns a quarter, the surface is
// re-created (its frame unpresented) and a frame of the new size shows at once.
// A turn toward an orientation the screen does not allow changes nothing but
// the view's size.
TEST_F(ShellLifecycleTest, AWindowTurnedTallTurnsTheInterfaceAndShowsAFrameOfTheNewSize)
{
    // The screen manager is one shared object. It is copied by value here and assigned back at the
    // end, which undoes the requested rotation, the allowed orientations and the size.
    const ScreenManagerIPhone saved = GetScreenManager();
    GetScreenManager().RequestOrientation(kAutoRotation);
    ShellApplication application(ShellOptions(), RecordingPlayer());
    SetShellApplication(&application);
    application.DidFinishLaunching("/app", 1136, 640);
    application.DidBecomeActive();
    application.RunLoopTurn();
    ASSERT_TRUE(application.IsAppReady());
    ASSERT_EQ(application.GetGameView().GetContentOrientation(), kLandscapeLeft);
    ViewControllerObserver observer;
    observer.interfaceWillChangeOrientation = [](const AppNotification& n)
    {
        EXPECT_EQ(n.object, GetAppRootViewController());
        // No player setting "useOSAutorotation": the turn is not animated.
        Log(std::string(n.name) + (AreViewAnimationsEnabled() ? " animated" : ""));
    };
    observer.interfaceDidChangeOrientation = [](const AppNotification& n) { Log(n.name); };
    SubscribeViewControllerNotifications(observer);
    TakeLog();

    application.ViewWillTransitionToSize(640, 1136);
    // The two frames lie between the two notifications: the first belongs to the re-created
    // surface and is not presented, the second is the one shown. No entry carries " animated", so
    // view animations were off during the turn.
    EXPECT_EQ(TakeLog(), (Log_{kVelkoInterfaceWillChangeOrientation, "frame", "frame", kVelkoInterfaceDidChangeOrientation}));
    EXPECT_EQ(application.GetGameView().GetContentOrientation(), kPortraitUpsideDown);
    EXPECT_EQ(GetScreenManager().GetScreenOrientation(), kPortraitUpsideDown);
    EXPECT_EQ(GetScreenManager().GetWidth(), 640);
    EXPECT_EQ(GetScreenManager().GetHeight(), 1136);
    EXPECT_FALSE(application.GetGameView().NeedsRecreate());
    // Animations are switched off just for the turn and have to be on again after it.
    EXPECT_TRUE(AreViewAnimationsEnabled());

    // Only portrait and upside down: back to wide would be landscape right.
    GetScreenManager().SetEnabledOrientations(0b0011);
    // An empty log means that observers heard nothing and no frame ran, in contrast to the turn
    // above.
    application.ViewWillTransitionToSize(1136, 640);
    EXPECT_TRUE(TakeLog().empty());
    // The view still takes the window's size; the screen manager fits the
    // content orientation to its shape.
    EXPECT_EQ(application.GetGameView().GetContentOrientation(), kLandscapeRight);
    EXPECT_TRUE(application.GetGameView().NeedsRecreate()) << "the next repaint re-creates it";

    // The observer is a local, so its subscription ends before it is destroyed.
    UnsubscribeViewControllerNotifications(observer);
    SetShellApplication(nullptr);
    GetScreenManager() = saved;
}
TEST_F(ShellLifecycleTest, AutoRotationReachesTheOrientationsThePlayerSettingsAllow)
{
    // The test owns this object: it is placed in the manager context for the duration of the
    // checks and deleted at the end.
    PlayerSettings& settings = *static_cast<PlayerSettings*>(Object::Produce(PlayerSettings::GetClassIDStatic()));
    // Feeds named values through the settings' own Transfer, so the private fields are filled the
    // way loaded data would fill them.
    SettingsTests::FieldValueRead values;
    // Landscape right is the one orientation allowed, so the checks below can tell this setting
    // from a default that allows them all.
    values.Set("allowedAutorotateToPortrait", false)
        .Set("allowedAutorotateToPortraitUpsideDown", false)
        .Set("allowedAutorotateToLandscapeRight", true)
        .Set("allowedAutorotateToLandscapeLeft", false);
    settings.Transfer(values);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, &settings);
    const ScreenManagerIPhone saved = GetScreenManager();
    // These two assertions make sure that the produced settings are the ones in use and that
    // Transfer took effect. Without them, a failure further down could come from the setup.
    ASSERT_EQ(GetPlayerSettingsPtr(), &settings);
    ASSERT_FALSE(settings.GetAutorotationAllowed(PlayerSettings::kPortrait));
    // The allowed orientations are taken over before autorotation is requested, so the request
    // already works with the restricted set.
    EnableOrientationsFromPlayerSettings();
    GetScreenManager().RequestOrientation(kAutoRotation);
    EXPECT_TRUE(GetScreenManager().IsAutorotating());
    EXPECT_FALSE(GetScreenManager().IsOrientationEnabled(kPortrait));
    EXPECT_FALSE(GetScreenManager().IsOrientationEnabled(kLandscapeLeft));
    EXPECT_TRUE(GetScreenManager().IsOrientationEnabled(kLandscapeRight));
    GetScreenManager() = saved;
    // The slot is emptied before the object is deleted, so the context never points at a destroyed
    // object.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    DeleteObjectUnderLock(&settings);
}
} // namespace
