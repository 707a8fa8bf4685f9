#include <cstring>
#include <string>

#include "Platform/GL/GLSurface.h"
#include "Classes/SdlBackend.h"
#include "Classes/ShellMain.h"
#include "Classes/ShellRunLoop.h"
#include "Platform/Shell/UserDefaults.h"
#include "Runtime/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/EngineStartup.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RuntimeInitialize.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Input/InputModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/Player/PlayerModule.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/SceneManager/SceneManagerModule.h"
#include "Runtime/Scripting/EngineRegistrations.h"
#include "Runtime/Scripting/ScriptingModule.h"
#include "Runtime/Shaders/BuiltinShaderValues.h"
#include "Runtime/Shaders/ShaderSystem.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "game/GameModule.h"
#include "scripting-api/Application/GraphicsCapsSystemInfo.h"
#include "scripting-api/ScriptingAPIModule.h"

namespace
{
// The player's engine, in dependency order.
const EngineModule* const kPlayerModules[] = {
    &kObjectsModule,
    &kInputModule,
    &kPlayerModule,
    &kAssetLoadingModule,
    &kSceneManagerModule,
    &kPhysicsModule,
    &kScriptingModule,
    &kScriptingAPIModule,
    &kShadersModule,
    &kTexturesModule,
    &kMeshesModule,
    &kTextModule,
    &kAudioModule,
    &kGameModule,
};

GLSurface* s_MainSurface = nullptr;

// A run without a window draws with the OpenGL ES 3 device into an
// off-screen surface of the view's size. The window's own context and this
// one cannot share the X connection yet, so a window run keeps the device
// without output, as does a run where EGL cannot make a surface.
void CreateMainSurface()
{
    if (!HasCommandLineSwitch("batchmode") && !HasCommandLineSwitch("headless") && IsWindowSystemAvailable())
        return;
    std::string error;
    s_MainSurface = CreateHeadlessGLSurface(int(HeadlessBackend::kViewWidth), int(HeadlessBackend::kViewHeight), 3, error);
    if (s_MainSurface == nullptr)
    {
        PrintConsole("No OpenGL ES surface (%s); drawing nothing\n", error.c_str());
        return;
    }
    SetMainGLSurface(s_MainSurface);
    SetShellRenderingAPI(kShellRenderingAPIOpenGLES3);
}

// After the engine stopped (and with it the graphics device).
void CleanupPlayerShell()
{
    RemoveUserDefaults();
    CleanupShaderSystem();
    if (s_MainSurface != nullptr)
    {
        SetMainGLSurface(nullptr);
        DestroyGLSurface(s_MainSurface);
        s_MainSurface = nullptr;
    }
}

// -audio-out FILE: what a player would have heard goes into a WAV file. A
// window run plays on the sound device; a run without one stays silent.
void SelectAudioOutput()
{
    AudioOutputSelection selection;
    selection.wavPath = GetFirstCommandLineValue("audio-out");
    if (!selection.wavPath.empty())
        selection.type = AudioKit::OutputType::kWavFile;
    else if (HasCommandLineSwitch("batchmode") || HasCommandLineSwitch("headless") || !IsWindowSystemAvailable())
        selection.type = AudioKit::OutputType::kNull;
    SetAudioOutputSelection(selection);
}

// The entry's part of the shell's start-up: the preference store, the
// graphics surface, then the engine; the shell has installed its own services
// already.
void RegisterPlayerEngine()
{
    // Preferences live in the user-defaults file from here on; the player's
    // clean-up closes them after their last write.
    InstallStandardUserDefaults();
    PlayerStartupServices& services = GetPlayerStartupServices();
    services.ShellCleanup = &CleanupPlayerShell;
    services.CheckGpuRequirements = &GetGpuNotSupportedMessage;
    services.GfxInited = &InstallGraphicsCapsSystemInfo;
    services.SetShaderTimeValues = &SetBuiltinTimeAndColorSpaceValues;
    CreateMainSurface();
    SelectAudioOutput();
    StartEngine(kPlayerModules);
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
    StartEngine(kPlayerModules);
    PrintEngineRegistrations();
    StopEngine();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (WantsRegistrations(argc, argv))
        return PrintRegistrations(argc, argv);
    return ShellMain(argc, argv, &RegisterPlayerEngine);
}
