#include "PlayerLoop/PlayerStartup.h"

#include <cstdlib>
#include <set>

#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/PreloadManager.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Media/Audio/AudioModule.h"
#include "Runtime/Media/Network/NetworkModule.h"
#include "Runtime/Media/Network/NetworkView.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Files/FileSystem.h"
#include "Core/Jobs/JobQueue.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Files/PlatformFolders.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/RuntimeInitialize.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Serialize/RemapPPtrTransfer.h"
#include "Core/Strings/PathUtilities.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "Runtime/Rendering/Camera/GraphicsSettings.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Input/GameControllers.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Objects/Input/TouchInput.h"
#include "Runtime/Simulation/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "Runtime/Device/Shaders/BuiltinShaderValues.h"
#include "Runtime/Device/Shaders/ShaderVariantCollection.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Diagnostics/StackTraceUtility.h"
#include "scripting-api/Resources/AssetBundle.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "PlayerLoop/PlayerBundle.h"
#include "PlayerLoop/PlayerLoop.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"
#include "Runtime/Simulation/SceneManager/SceneLifetime.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Interface/imgui/GUIStyle.h"
#include "Runtime/Device/Settings/RuntimeInitCallbacks.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/Settings/PlatformQueries.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"

namespace
{
int s_PauseState = kPlayerRunning;
// Between the first scene's load and the clean-up the world plays.
bool s_PlayModeEntered = false;
std::string s_DataFolder;
PlayerFirstScene s_FirstScene;

const char* const kMainDataFile = "mainData";
const char* const kFirstSharedAssetsFile = "sharedassets0.assets";
// Content made before this engine version (the first release; the build
// settings' own default is an alpha before it) receives no focus messages.
const char* const kFirstVersionWithFocusMessages = "1.0.0f1";

// What a new user needs to know after a failed start: the folder and file
// the player read and how to make them.
std::string s_StartupAdvice;

void StartupFailed(const char* what)
{
    PrintConsole("   %s\n", what);
    if (!s_StartupAdvice.empty())
        PrintConsole("%s\n", s_StartupAdvice.c_str());
    std::exit(1);
}

// The advice for data that is there and cannot be read: the folder, the
// file and what is wrong with it.
std::string UnreadableDataAdvice(const std::string& file, const std::string& failure)
{
    return FormatString("The game data in '%s' cannot be read: its file %s %s. Build the data with ./velko content, or give the folder "
                        "that holds it with -dataPath DIR",
                        s_DataFolder.c_str(), file.c_str(), failure.c_str());
}

bool IsBuildSettingsLoaded()
{
    return GetManagerFromContext(ManagerContext::kBuildSettings) != nullptr;
}

void SendToEveryActiveGameObject(const MessageIdentifier& message)
{
    MessageData data;
    SendMessageToEveryActiveGameObject(message, data);
}

void SendBoolToEveryActiveGameObject(const MessageIdentifier& message, bool value)
{
    MessageData data;
    data.SetBool(value);
    SendMessageToEveryActiveGameObject(message, data);
}
} // namespace

namespace
{
template <class Call> void WithInputManager(Call call)
{
    if (InputManager* input = GetInputManagerPtr())
        call(*input);
}

bool IsQuitRequested()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->IsQuitRequested();
}

// The build's scenes, for the -scene switch: a name it lacks is an error.
void ExitUnlessTheBuildHasScene(const std::string& scene)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr || settings->GetSceneIndex(scene) >= 0 || IsLoadedBundleScene(scene))
        return;
    std::string names;
    for (int i = 0; i < int(settings->GetScenes().size()); ++i)
    {
        const std::string name = settings->GetSceneName(i);
        if (!name.empty())
            names += (names.empty() ? "" : ", ") + name;
    }
    PrintConsole("-scene %s: the build has no scene of that name; its scenes are: %s\n", scene.c_str(), names.c_str());
    std::exit(1);
}

void PrewarmPreloadedShaders()
{
    if (const GraphicsSettings* settings = GetGraphicsSettingsPtr())
        PrewarmShaderVariantCollections(settings->GetPreloadedShaders());
}
} // namespace

void LogEmptyPlayerPlugIns()
{
    const std::vector<std::string> empty = FindEmptyHooks();
    if (empty.empty())
        return;
    std::string names;
    for (const std::string& name : empty)
        names += (names.empty() ? "" : ", ") + name;
    PrintConsole("Player start-up: hooks left empty: %s\n", names.c_str());
}

void EnableOrientationsFromPlayerSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return;
    ScreenManager& screen = GetScreenManager();
    screen.EnableOrientation(1, settings->GetAutorotationAllowed(PlayerSettings::kPortrait));
    screen.EnableOrientation(2, settings->GetAutorotationAllowed(PlayerSettings::kPortraitUpsideDown));
    screen.EnableOrientation(8, settings->GetAutorotationAllowed(PlayerSettings::kLandscapeRight));
    screen.EnableOrientation(4, settings->GetAutorotationAllowed(PlayerSettings::kLandscapeLeft));
}

void RequestOrientationFromPlayerSettings(int defaultOrientation)
{
    if (defaultOrientation >= 0 && defaultOrientation <= 3)
        GetScreenManager().RequestOrientation(ScreenOrientationFromSetting(defaultOrientation));
}

const std::string& GetPlayerDataFolder()
{
    return s_DataFolder;
}

int ScreenOrientationFromSetting(int setting)
{
    switch (setting)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 3;
    default:
        return 5;
    }
}

// --- Engine initialisation ---

bool InitializeEngineGraphics()
{
    if (IsAssetLayerGraphicsInitialized())
        return true;
    // The build carries no source revision of its own: a local build.
    PrintConsole("Initialize engine version: %s\n", (std::string(GetSerializedFileEngineVersion()) + " (local build)").c_str());
    // The workers live from here to the player's clean-up; without them every
    // job, the physics step among them, runs in place on the main thread.
    CreateJobQueue();
    // The built-in resources are named before the error shader is fetched
    // from them; the shaders the settings preload are warmed up when the
    // settings are there already.
    InitializeAssetLayerGraphics();
    Shader::GetErrorShader();
    PrewarmPreloadedShaders();
    SetGUIDefaultFont(nullptr);
    GetGlobalCallbackLists().engineGraphicsInitialized.Invoke();
    return true;
}

// --- Launch ---

void RegisterBuiltinResourceFiles(const std::string& dataFolder)
{
    // The built-in resource files are opened from the data folder in use,
    // also when -dataPath moved it away from the application.
    PathNamePersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    manager->SetPathRemap("library/velko default resources", AppendPathName(dataFolder, "velko default resources"));
    const std::string extra = "Resources/velko_builtin_extra";
    manager->SetPathRemap(ToLower(extra), extra);
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& /*applicationPath*/)
{
    if (!IsFileCreated(AppendPathName(dataFolder, kMainDataFile)))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        return false;
    }

    InitPersistentManager();
    GetFileSystem().SetCurrentDirectory(dataFolder.c_str());
    RegisterBuiltinResourceFiles(dataFolder);

    if (!IsEngineStarted())
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    const std::string failure = GetPersistentManager()->GetLoadFailure(kMainDataFile);
    if (!failure.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", GetPersistentManager()->GetLoadError(kMainDataFile).c_str());
        s_StartupAdvice = UnreadableDataAdvice(kMainDataFile, failure);
        return false;
    }
    std::string missingClass;
    const std::string error = PreloadGlobalManagers(kMainDataFile, &missingClass);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        s_StartupAdvice = FormatString("The game data in '%s' is incomplete: its file %s holds no %s. Build the data with ./velko "
                                       "content, or give the folder that holds it with -dataPath DIR",
                                       dataFolder.c_str(), kMainDataFile, missingClass.c_str());
        return false;
    }

    GetGlobalCallbackLists().initEngineNoGraphicsDone.Invoke();
    return true;
}

void InitApplicationNoGraphics(const std::string& applicationPath)
{
    InitScreenManager();
    // The -dataPath switch (or a test's override) points at another data folder.
    const std::string dataOverride = GetDataPathOverride();
    s_DataFolder = dataOverride.empty() ? AppendPathName(applicationPath, "Data") : dataOverride;
    const std::string managedFolder = AppendPathName(s_DataFolder, "Managed");

    if (!SetScriptingRuntimeFolders(managedFolder.c_str(), managedFolder.c_str()))
        StartupFailed("Trellis intialization failed");

    if (!PlayerInitEngineNoGraphics(s_DataFolder, applicationPath))
        StartupFailed("engine intialization failed");

    EnableOrientationsFromPlayerSettings();
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings != nullptr && settings->GetDefaultScreenOrientation() == 4)
        GetScreenManager().RequestOrientation(kAutoRotation);
    else if (settings != nullptr)
        RequestOrientationFromPlayerSettings(settings->GetDefaultScreenOrientation());
}

// --- Graphics ---

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    // The device the shell's surface gave must reach the level the player asks.
    {
        const std::string gpuError = GetGpuNotSupportedMessage();
        if (!gpuError.empty())
        {
            PrintConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuError.c_str());
            return false;
        }
    }
    GetPlayerStartupServices().SendHardwareStats.CallIfFilled();

    const std::string error = PlayerLoadGlobalManagers(kMainDataFile);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    PrewarmPreloadedShaders();
    // A negative time means the current time.
    SetBuiltinTimeAndColorSpaceValues(-1.0f);
    return true;
}

void InitApplicationGraphics()
{
    if (!InitializeGfxDevice())
        StartupFailed("gfx device intialization failed");
    GetGlobalCallbackLists().gfxDeviceInitialized.Invoke();
    GetPlayerShellHooks().GfxInited.CallIfFilled();
    if (!PlayerInitEngineGraphics())
        StartupFailed("gfx intialization failed");
    // The accelerometer samples only when the settings ask for a frequency
    // above 0 (and this platform reports none).
    StartMotionSensors(GetAccelerometerFrequency());
    InitTouches();
    // The modules and the device have filled their hooks by now.
    LogEmptyPlayerPlugIns();
}

// --- The first scene and level loads ---

void LoadFirstSceneFromMainData()
{
    if (LoadedLevelState* state = GetLoadedLevelState())
    {
        *state = LoadedLevelState();
        state->loadedLevelIndex = 0;
    }
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime(true);
    LoadSceneAndWait(kMainDataFile, kFirstSharedAssetsFile);
}

void LoadSceneAndWait(const std::string& scenePath, const std::string& sharedAssetsPath)
{
    if (GetPersistentManager() == nullptr)
        return;
    LoadSceneOperation* operation = CreateLoadSceneOperation(scenePath, sharedAssetsPath, 0, kSceneLoadMainData, true);
    GetPreloadManager().WaitForAllOperations();
    operation->Release();
}

void SetPlayerFirstScene(const PlayerFirstScene& firstScene)
{
    s_FirstScene = firstScene;
}

void PlayerLoadFirstScene()
{
    // The managers loaded so far are already in their slots: the start-up
    // puts each one there as it is loaded.
    LoadFirstSceneFromMainData();
    if (ReportUnreadableGameData())
        std::exit(1);
    Object* manager = GetManagerFromContext(ManagerContext::kRuntimeInitializeOnLoadManager);
    if (manager != nullptr && Object::IsDerivedFrom(manager->GetClassID(), RuntimeInitializeOnLoadManager::GetClassIDStatic()))
        ExecuteRuntimeInitializeOnLoadMethods(static_cast<RuntimeInitializeOnLoadManager*>(manager));
    // "-scene NAME": that scene of the build replaces the first one before
    // its first frame (the first scene's kept objects stay), so one scene
    // can be looked at alone. A name the build lacks ends the start-up with
    // the names it has.
    // "-bundle URL_OR_FILE": its scenes join the build's for "-scene".
    if (!s_FirstScene.bundle.empty() && !OpenStartupBundle(s_FirstScene.bundle))
        std::exit(1);
    const std::string& scene = s_FirstScene.scene;
    if (!scene.empty())
        ExitUnlessTheBuildHasScene(scene);
    std::string scenePath, sharedAssetsPath;
    int index = -1;
    if (!scene.empty() && ResolveLevelPath(scene, -1, scenePath, sharedAssetsPath, index))
        if (LoadSceneOperation* operation = CreateLoadSceneOperation(scenePath, sharedAssetsPath, index, kSceneLoadReplace, true))
        {
            GetPreloadManager().WaitForAllOperations();
            operation->Release();
            if (ReportUnreadableGameData())
                std::exit(1);
        }
}

bool ReportUnreadableGameData()
{
    const UnreadableSceneFile* unreadable = GetUnreadableSceneFile();
    if (unreadable == nullptr)
        return false;
    PrintConsole("%s\n", UnreadableDataAdvice(unreadable->path, unreadable->failure).c_str());
    return true;
}

void PlayerEnterPlayMode()
{
    s_PlayModeEntered = true;
    GetGlobalCallbackLists().enterPlayMode.Invoke();
}

void LoadApplication()
{
    PlayerLoadFirstScene();
    PlayerEnterPlayMode();
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ResetFrameStats();
}

// --- Pause, focus, quit and clean-up ---

void SetPlayerPauseState(int state)
{
    if (state == s_PauseState || (s_PauseState == kPlayerPaused && state == kPlayerPausing) || !IsBuildSettingsLoaded())
        return;

    // The reserved interface would take the audio pause over; nothing fills it.
    if (GetReservedModuleInterface() == nullptr)
    {
        if (AudioModule* audio = GetAudioModule())
            audio->SetApplicationPause(state != kPlayerRunning);
    }
    if (TimeManager* time = GetTimeManagerPtr())
        time->MarkPauseChange();

    if (state == kPlayerPausing)
    {
        s_PauseState = kPlayerPausing;
        return;
    }
    if (state == kPlayerPaused)
    {
        GetPlayerStartupServices().ResetCursorState.CallIfFilled();
        // A paused player holds no cursor: it may not be locked until asked again.
        if (ScreenManagerIPhone* screen = GetScreenManagerPtr())
        {
            screen->SetCursorInsideWindow(false);
            screen->SetAllowCursorLock(false);
        }
    }
    s_PauseState = state;
    SetVRDevicePaused(state == kPlayerPaused);
}

int GetPlayerPauseState()
{
    return s_PauseState;
}

void SetPlayerPause(bool paused)
{
    SetPlayerPauseState(paused ? kPlayerPaused : kPlayerRunning);
    PlayerPrefsSync();
}

bool IsPlayerPaused()
{
    return s_PauseState == kPlayerPaused;
}

void SendApplicationFocus(bool focused)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr)
        return;
    // Decided once, on the first call.
    static const bool s_ContentWantsFocus = settings->GetNumericVersion() > ParseVersionNumber(kFirstVersionWithFocusMessages);
    if (s_ContentWantsFocus)
        SendBoolToEveryActiveGameObject(kOnApplicationFocus, focused);
}

void SetPlayerFocus(bool focused)
{
    SendApplicationFocus(focused);
}

void NotifyWillPause()
{
    GetPlayerShellHooks().MarkApplicationPausePending.CallIfFilled(true);
}

void NotifyWillResume()
{
    GetPlayerShellHooks().MarkApplicationPausePending.CallIfFilled(false);
}

bool PlayerQuit(bool force)
{
    if (GetManagerFromContext(ManagerContext::kPlayerSettings) == nullptr)
        return true;
    WithInputManager([](InputManager& input) { input.SetQuitRequested(true); });
    SendToEveryActiveGameObject(kOnApplicationQuit);
    // A script may cancel the quit by clearing the request.
    if (!force && GetInputManagerPtr() != nullptr && !IsQuitRequested())
        return false;

    if (AudioModule* audio = GetAudioModule())
    {
        audio->StopVideoTextures();
        audio->Quit();
    }
    if (IsEngineModuleRunning(kNetworkModule))
        NetworkShutdownOnQuit();
    GetPlayerStartupServices().ResetCursorState.CallIfFilled();
    // The desktop gets its cursor back as it was before the player.
    if (ScreenManagerIPhone* screen = GetScreenManagerPtr())
    {
        screen->SetShowCursor(true);
        screen->SetCursorInsideWindow(false);
        screen->SetLockCursor(false);
        screen->SetAllowCursorLock(false);
    }
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->Stop();
    return true;
}

bool PlayerCleanup(bool force)
{
    s_PauseState = kPlayerPaused;
    if (!PlayerQuit(force))
    {
        s_PauseState = kPlayerRunning;
        return false;
    }
    if (s_PlayModeEntered)
    {
        s_PlayModeEntered = false;
        GetGlobalCallbackLists().exitPlayMode.Invoke();
    }
    GetGlobalCallbackLists().playerCleanup.Invoke();
    ReleasePreloadManager();
    PlayerPrefsSync();
    StopEngine();
    DestroyJobQueue();
    CleanupInput();
    CleanupPersistentManager();
    GetPlayerStartupServices().ReleaseHardwareStatsRequest.CallIfFilled();
    GetPlayerShellHooks().ShellCleanup.CallIfFilled();
    return true;
}

void CleanupApplication()
{
    PlayerCleanup(true);
    RuntimeCleanup();
    ReleaseScreenManager();
}
