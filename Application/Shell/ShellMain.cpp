#include "Application/Shell/ShellMain.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Application/Shell/InputScript.h"
#include "Application/Shell/ProcessEntry.h"
#include "Application/Shell/SdlBackend.h"
#include "Application/Shell/ShellApplication.h"
#include "Application/Shell/ShellCommandLine.h"
#include "Application/Shell/ShellRunLoop.h"
#include "Application/Shell/ShellServices.h"
#include "Platform/Media/CameraCapture.h"
#include "Platform/Services/ServicesKit.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Files/PlatformFolders.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/RuntimeInitialize.h"
#include "Core/Strings/PathUtilities.h"
#include "Core/Utilities/CommandLine.h"

namespace
{
// The engine's command line keeps pointers into these for the process's life.
std::vector<std::string> s_Arguments;
std::vector<const char*> s_ArgumentPointers;
// Its address names the shell's module registration in the start-up log.
const char kShellModuleRegistration[] = "shell";
} // namespace

int ShellMain(int argc, char** argv, void (*registerEngine)())
{
    ShellInitTrampoline();
    ShellOptions options;
    std::string error;
    if (!ParseShellCommandLine(argc, argv, options, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (options.help)
    {
        std::fputs(FormatShellHelp(argc > 0 ? argv[0] : "velko_player").c_str(), stdout);
        return 0;
    }

    s_Arguments = NormalizeShellArguments(argc, argv);
    for (const std::string& argument : s_Arguments)
        s_ArgumentPointers.push_back(argument.c_str());
    SaveCommandLine(int(s_ArgumentPointers.size()), s_ArgumentPointers.data());
    RuntimeInitialize();
    ReportShellSwitchWarnings(options);

    InstallShellServices();
    if (registerEngine != nullptr)
        registerEngine();
    PrintConsole("-> registered trellis modules %p\n", static_cast<const void*>(kShellModuleRegistration));
    RegisterFeatures();
    // A write to a closed socket fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    SetCameraSourceFile(ResolveAgainstStartFolder(options.cameraSource));
    Services::ServicesSettings& services = Services::GetServicesSettings();
    if (!options.servicesPlayer.empty())
        services.playerAlias = options.servicesPlayer;
    services.matchmaker = options.servicesMatchmaker;
    services.pushServer = options.servicesPushServer;
    services.pushAppId = options.servicesPushApp;
    services.pickerFolder = ResolveAgainstStartFolder(options.servicesPickerFolder);

    std::vector<InputScriptEvent> events;
    if (!options.inputScript.empty() && !LoadInputScript(options.inputScript, events, error))
    {
        PrintConsole("%s\n", error.c_str());
        return 1;
    }

    std::unique_ptr<ShellBackend> backend;
    // The Metal stand-in has no window to show in.
    if (options.renderer == "metal-standin")
        options.headless = true;
    if (!options.batchMode && !options.headless && IsWindowSystemAvailable())
    {
        auto window = std::make_unique<SdlBackend>(events);
        if (options.screenWidth > 0)
            window->SetWindowSize(int(options.screenWidth), int(options.screenHeight));
        if (window->Open(error))
            backend = std::move(window);
        else
            PrintConsole("%s; running without a window\n", error.c_str());
    }
    if (backend == nullptr)
    {
        options.headless = true;
        auto headless = std::make_unique<HeadlessBackend>(std::move(events));
        if (options.screenWidth > 0)
            headless->SetViewSize(float(options.screenWidth), float(options.screenHeight));
        // Headless opening cannot fail; it puts the script's controllers in place.
        headless->Open(error);
        backend = std::move(headless);
    }

    // The start-up stops without data; a new user is told where it looked and
    // how to get data there.
    const std::string dataFolder = !GetDataPathOverride().empty() ? GetDataPathOverride() : AppendPathName(GetBundlePath(), "Data");
    if (!IsFileCreated(AppendPathName(dataFolder, "mainData")))
        PrintConsole("No game data in '%s' (it has no file mainData): build it with ./velko content, or give the folder that holds it "
                     "with -dataPath DIR\n",
                     dataFolder.c_str());

    // The launch chooses the rendering API from the build settings and
    // creates its context on the back-end.
    ShellApplication application(options);
    return RunShellApplication(application, *backend, GetBundlePath());
}
