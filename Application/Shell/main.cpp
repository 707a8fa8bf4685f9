#include <cstdlib>
#include <cstring>
#include <string>

#include "Application/Shell/SdlBackend.h"
#include "Application/Shell/ShellMain.h"
#include "Platform/Shell/UserDefaults.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Core/Files/ApplicationFolders.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/RuntimeInitialize.h"
#include "Core/Utilities/CommandLine.h"
#include "Runtime/Device/GfxDevice/GLES/ProgramBinaryCacheGLES.h"
#include "Application/Modules/EngineModuleList.h"
#include "Runtime/Device/Settings/FrameHeap.h"
#include "PlayerLoop/PlayerStartup.h"
#include "Runtime/Simulation/Scripting/EngineRegistrations.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "scripting-api/Application/GraphicsCapsSystemInfo.h"

namespace
{
// Once the graphics device exists: linked program binaries are kept in the
// cache folder, so later runs skip compiling.
void PlayerGfxInited()
{
    InstallGraphicsCapsSystemInfo();
    const std::string caches = GetTemporaryCachePath();
    if (ApiLayerGLES* api = GetCurrentApiLayerGLES(); api != nullptr && !caches.empty())
        ProgramBinaryCacheGLES::InitProgramBinaryCache(*api, caches);
}

// After the engine stopped (and with it the graphics device); the shell
// releases the GL surface afterwards.
void CleanupPlayerShell()
{
    RemoveUserDefaults();
    ProgramBinaryCacheGLES::Shutdown();
    CleanupShaderSystem();
}

// -audio-out FILE: what a player would have heard goes into a WAV file. A
// window run plays on the sound device; a run without one stays silent. At a
// fixed frame rate the sound is mixed in game time, so the file lines up with
// the frames and a repeated run writes the same bytes.
void SelectAudioOutput()
{
    AudioOutputSelection selection;
    selection.gameTime = HasCommandLineSwitch("fixed-fps");
    selection.wavPath = GetFirstCommandLineValue("audio-out");
    if (!selection.wavPath.empty())
        selection.type = AudioKit::OutputType::kWavFile;
    else if (HasCommandLineSwitch("batchmode") || HasCommandLineSwitch("headless") || !IsWindowSystemAvailable())
        selection.type = AudioKit::OutputType::kNull;
    SetAudioOutputSelection(selection);
}

// The entry's part of the shell's start-up: the preference store, then the
// engine; the shell has installed its own services already, and makes the
// GL surface the device is created on once the back-end is open.
void RegisterPlayerEngine()
{
    // Preferences live in the user-defaults file from here on; the player's
    // clean-up closes them after their last write.
    InstallStandardUserDefaults();
    PlayerShellHooks& hooks = GetPlayerShellHooks();
    hooks.ShellCleanup.Fill(&CleanupPlayerShell);
    hooks.GfxInited.Fill(&PlayerGfxInited);
    SelectAudioOutput();
    if (!StartEngine(GetEngineModuleList()))
        std::exit(1);
    InitializeShaderSystem();
}

// -registrations: the classes and internal calls the player's engine
// registers, one a line, and nothing else.
bool WantsRegistrations(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-registrations") == 0 || std::strcmp(argv[i], "--registrations") == 0)
            return true;
    return false;
}

int PrintRegistrations(int argc, char** argv)
{
    SaveCommandLine(argc, argv);
    RuntimeInitialize();
    if (!StartEngine(GetEngineModuleList()))
        return 1;
    PrintEngineRegistrations();
    StopEngine();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    KeepHeapForFrames();
    if (WantsRegistrations(argc, argv))
        return PrintRegistrations(argc, argv);
    return ShellMain(argc, argv, &RegisterPlayerEngine);
}
