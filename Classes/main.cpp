#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "Platform/Shell/UserDefaults.h"
#include "Runtime/AssetLoading/AssetLoadingModule.h"
#include "Runtime/BaseClasses/EngineStartup.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Core/Files/PlatformFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RuntimeInitialize.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Input/InputModule.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerModule.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/SceneManager/SceneManagerModule.h"
#include "Runtime/Scripting/EngineRegistrations.h"
#include "Runtime/Scripting/ScriptingModule.h"
#include "game/GameModule.h"
#include "scripting-api/ScriptingAPIModule.h"

namespace
{
// Until the display link drives the frames: one frame per refresh of a
// 60 Hz display.
const std::chrono::nanoseconds kFrameInterval(1000000000 / 60);

// Frames fall due on a fixed schedule from the first one (frame k at
// start + k * interval), so the time a frame takes does not add to the
// interval. A player that falls more than a few frames behind (a long load,
// a stop in a debugger) starts a new schedule instead of running the missed
// frames back to back.
class FramePacer
{
public:
    typedef std::chrono::steady_clock Clock;

    explicit FramePacer(Clock::duration interval) : m_Interval(interval), m_Due(Clock::now() + interval) {}

    void WaitForNextFrame()
    {
        const Clock::time_point now = Clock::now();
        if (now - m_Due > kMaxFramesBehind * m_Interval)
            m_Due = now;
        else
            std::this_thread::sleep_until(m_Due);
        m_Due += m_Interval;
    }

private:
    static constexpr int kMaxFramesBehind = 4;
    Clock::duration m_Interval;
    Clock::time_point m_Due;
};

// Without a window the player runs this many frames unless -frames says
// otherwise, then quits as a quit request does.
const long kDefaultHeadlessFrames = 300;

// The frames to run from -frames N; 0 when the value is not a positive number.
long FramesToRun()
{
    if (!HasCommandLineSwitch("frames"))
        return kDefaultHeadlessFrames;
    const std::string given = GetFirstCommandLineValue("frames");
    char* end = nullptr;
    const long frames = std::strtol(given.c_str(), &end, 10);
    return end != nullptr && *end == '\0' && frames > 0 ? frames : 0;
}

// The player's engine, in dependency order.
const EngineModule* const kPlayerModules[] = {&kObjectsModule,      &kInputModule,     &kPlayerModule,       &kAssetLoadingModule,
                                              &kSceneManagerModule, &kScriptingModule, &kScriptingAPIModule, &kGameModule};
} // namespace

int main(int argc, char** argv)
{
    SaveCommandLine(argc, argv);
    RuntimeInitialize();
    const long framesToRun = FramesToRun();
    if (framesToRun == 0)
    {
        PrintConsole("-frames wants a positive number of frames, not '%s'\n", GetFirstCommandLineValue("frames").c_str());
        return 1;
    }
    // -registrations: the classes and internal calls the player's engine
    // registers, one a line, and nothing else.
    if (HasCommandLineSwitch("registrations"))
    {
        StartEngine(kPlayerModules);
        PrintEngineRegistrations();
        StopEngine();
        return 0;
    }
    // Preferences live in the user-defaults file from here on; the player's
    // clean-up closes them after their last write.
    InstallStandardUserDefaults();
    GetPlayerStartupServices().ShellCleanup = &RemoveUserDefaults;
    // The engine runs before the application reads its data.
    StartEngine(kPlayerModules);
    // A write to a closed socket fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Each of these ends the process with code 1 on failure.
    InitApplicationNoGraphics(GetBundlePath());
    InitApplicationGraphics();
    LoadApplication();
    SetPlayerFocus(true);

    // A quit request ends the process with code 0 inside the loop.
    const bool batchMode = HasCommandLineSwitch("batchmode");
    FramePacer pacer(kFrameInterval);
    for (long frame = 0; frame < framesToRun; ++frame)
    {
        if (!IsPlayerPaused())
            PlayerLoopAndCheckQuit(batchMode);
        pacer.WaitForNextFrame();
    }
    CleanupApplication();
    return 0;
}
