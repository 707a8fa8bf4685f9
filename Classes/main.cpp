#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "Platform/Shell/UserDefaults.h"
#include "Runtime/AssetLoading/PlayerServices.h"
#include "Runtime/Core/Files/PlatformFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RuntimeInitialize.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlaceholderManagers.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Scripting/TrellisBehaviour.h"
#include "Runtime/Scripting/TrellisManager.h"
#include "Runtime/Scripting/TrellisScript.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/ScriptingAPIClasses.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/Transform/TransformBindings.h"

namespace
{
// Until the display link drives the frames: one frame per refresh of a
// 60 Hz display.
const std::chrono::microseconds kFrameInterval(16667);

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

// The scripting bridge's engine classes join the class registry at engine
// start-up, with the other areas' classes.
void RegisterScriptingClasses()
{
    RegisterClassCallbacks_TextAsset();
    RegisterClassCallbacks_TrellisScript();
    RegisterClassCallbacks_TrellisBehaviour();
    RegisterClassCallbacks_TrellisManager();
    RegisterClassCallbacks_RuntimeInitializeOnLoadManager();
}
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
    // Preferences live in the user-defaults file from here on; the player's
    // clean-up closes them after their last write.
    InstallStandardUserDefaults();
    GetPlayerStartupServices().ShellCleanup = &RemoveUserDefaults;
    InstallAssetLoadingPlayerServices();
    GetPlayerStartupServices().registerClasses.Register(&RegisterScriptingClasses);
    GetPlayerStartupServices().registerClasses.Register(&RegisterPlaceholderManagerClasses);

    // Every internal call is registered before the script runtime starts.
    RegisterMathInternalCalls();
    RegisterTransformInternalCalls();
    RegisterApplicationInternalCalls();
    LinkScriptingAPIClasses();
    InitializeScriptingRuntime();
    // A write to a closed socket fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Each of these ends the process with code 1 on failure.
    InitApplicationNoGraphics(GetBundlePath());
    InitApplicationGraphics();
    LoadApplication();
    SetPlayerFocus(true);

    // A quit request ends the process with code 0 inside the loop.
    const bool batchMode = HasCommandLineSwitch("batchmode");
    for (long frame = 0; frame < framesToRun; ++frame)
    {
        const auto frameStart = std::chrono::steady_clock::now();
        if (!IsPlayerPaused())
            PlayerLoopAndCheckQuit(batchMode);
        std::this_thread::sleep_until(frameStart + kFrameInterval);
    }
    CleanupApplication();
    return 0;
}
