/*
 * Takes the player from launch to its first scene and down again, with level changes, pause, focus
 * and quit in between. InitApplicationNoGraphics comes first, because it picks the data folder and
 * makes it the current directory; InitApplicationGraphics then brings up the device and loads
 * global managers, and LoadApplication loads the first scene. A failure in either of the first two
 * ends the process. For later levels, ResolveLevelToLoad finds the files and PlayerFinishLevelLoad
 * swaps the scenes. The steps share the pause state, the loaded-level record and a table of
 * optional services.
 */
#include "Runtime/Player/PlayerStartup.h"

#include <cstdlib>
#include <set>

#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/AssetLoading/PreloadManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/EngineStartup.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HierarchyQueries.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PlatformFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RuntimeInitialize.h"
#include "Runtime/Core/Misc/StaticInitialize.h"
#include "Runtime/Core/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Core/Strings/PathUtilities.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Utilities/PlayerPrefs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderBufferManager.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/IAudio.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/OptionalCall.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/RuntimeInitCallbacks.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
PlayerStartupServices s_Services;
// PlayerCleanup writes this directly; other changes go through SetPlayerPauseState.
int s_PauseState = kPlayerRunning;
// Empty until InitApplicationNoGraphics has run.
std::string s_DataFolder;

// constinit rules out construction at run time, so the wrapper is ready before the Register call
// below runs among the static initialisers.
constinit StaticGlobal<LoadedLevelState> s_LoadedLevelState("LoadedLevelState", kMemManager);
const int s_LoadedLevelStateRegistered = s_LoadedLevelState.Register(kStaticGlobalCreateOnInitialize);

const char* const kMainDataFile = "mainData";
const char* const kFirstSharedAssetsFile = "sharedassets0.assets";
// Content made before this engine version (the first release; the build
// settings' own default is an alpha before it) receives no focus messages.
const char* const kFirstVersionWithFocusMessages = "1.0.0f1";

// Does not return, so callers need no error path after it. The process ends with code 1 and
// PlayerCleanup is not run.
void StartupFailed(const char* what)
{
    PrintConsole("   %s\n", what);
    std::exit(1);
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

PlayerStartupServices& GetPlayerStartupServices()
{
    return s_Services;
}

LoadedLevelState* GetLoadedLevelState()
{
    return s_LoadedLevelState.Get();
}

const std::string& GetPlayerDataFolder()
{
    return s_DataFolder;
}

// The numbers do not simply shift by one: 0 and 1 give 1 and 2, but 2 gives 4 and 3 stays 3. Any
// other setting, negative ones included, gives 5.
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
    // The workers live from here to the player's clean-up; without them every
    // job, the physics step among them, runs in place on the main thread.
    CreateJobQueue();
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
    std::string name = extra;
    // The key is lowercased by hand, ASCII letters only, so the locale has no say:
    // "Resources/velko_builtin_extra" is registered as "resources/velko_builtin_extra". The target
    // keeps its capital and is relative, so it depends on the current directory.
    for (char& c : name)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    manager->SetPathRemap(name, extra);
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& /*applicationPath*/)
{
    // Checked with the full path, because the current directory moves to the data folder only
    // further down.
    if (!IsFileCreated(AppendPathName(dataFolder, kMainDataFile)))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        return false;
    }

    InitPersistentManager();
    // From here on relative names such as "mainData" resolve in the data folder; the manager
    // preload below and the later level loads depend on it.
    GetFileSystem().SetCurrentDirectory(dataFolder.c_str());
    RegisterBuiltinResourceFiles(dataFolder);

    // The engine must have been started before this call; here that is only checked.
    if (!IsEngineStarted())
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    // The loader answers with an error text, and an empty one means success.
    const std::string error = PreloadGlobalManagers(kMainDataFile);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }

    GetGlobalCallbackLists().initEngineNoGraphicsDone.Invoke();
    return true;
}

void InitApplicationNoGraphics(const std::string& applicationPath)
{
    // The -dataPath switch (or a test's override) points at another data folder.
    const std::string dataOverride = GetDataPathOverride();
    // Without an override, an application at "/apps/Game" uses "/apps/Game/Data". An override is
    // taken as it stands, with no "Data" appended.
    s_DataFolder = dataOverride.empty() ? AppendPathName(applicationPath, "Data") : dataOverride;
    const std::string managedFolder = AppendPathName(s_DataFolder, "Managed");

    // A missing service counts as success; only one that is set and returns false stops the start.
    if (s_Services.SetScriptingRuntimeFolders != nullptr && !s_Services.SetScriptingRuntimeFolders(managedFolder, managedFolder))
        StartupFailed("Trellis intialization failed");

    if (!PlayerInitEngineNoGraphics(s_DataFolder, applicationPath))
        StartupFailed("engine intialization failed");

    CallIfSet(s_Services.SetupScreenOrientations);
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (s_Services.SetRequestedScreenOrientation != nullptr && settings != nullptr)
        s_Services.SetRequestedScreenOrientation(ScreenOrientationFromSetting(settings->GetDefaultScreenOrientation()));
}

// --- Graphics ---

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    if (s_Services.CheckGpuRequirements != nullptr)
    {
        // An empty answer accepts the GPU. Any other text is the reason for refusal, and the start
        // stops before the managers are loaded.
        const std::string gpuError = s_Services.CheckGpuRequirements();
        if (!gpuError.empty())
        {
            PrintConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuError.c_str());
            return false;
        }
    }
    CallIfSet(s_Services.SendHardwareStats);

    // Unlike the preload in PlayerInitEngineNoGraphics, this pass over the same file runs with the
    // graphics device in place.
    const std::string error = PlayerLoadGlobalManagers(kMainDataFile);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    CallIfSet(s_Services.PrewarmPreloadedShaders);
    // A negative time means the current time.
    CallIfSet(s_Services.SetShaderTimeValues, -1.0f);
    return true;
}

void InitApplicationGraphics()
{
    // The device comes first, then the callbacks and the shell hear of it, and only then are the
    // engine's graphics and the managers set up.
    if (!InitializeGfxDevice())
        StartupFailed("gfx device intialization failed");
    GetGlobalCallbackLists().gfxDeviceInitialized.Invoke();
    CallIfSet(s_Services.GfxInited);
    if (!PlayerInitEngineGraphics())
        StartupFailed("gfx intialization failed");
    CallIfSet(s_Services.StartMotionSensors);
    CallIfSet(s_Services.InitTouches);
}

// --- The first scene and level loads ---

void LoadFirstSceneFromMainData()
{
    // The whole record is replaced, so the kept-object list and the bundle names return to their
    // defaults too, before the first scene takes index 0.
    if (LoadedLevelState* state = GetLoadedLevelState())
    {
        *state = LoadedLevelState();
        state->loadedLevelIndex = 0;
    }
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime(true);
    LoadSceneAndWait(kMainDataFile, kFirstSharedAssetsFile);
}

// Blocks until the preload manager has finished all its operations, not only this one. The
// operation is released after the wait, so it stays referenced while it runs. Without a persistent
// manager nothing is loaded and nothing is reported.
void LoadSceneAndWait(const std::string& scenePath, const std::string& sharedAssetsPath)
{
    if (GetPersistentManager() == nullptr)
        return;
    LoadSceneOperation* operation = CreateLoadSceneOperation(scenePath, sharedAssetsPath, 0, kSceneLoadMainData, true);
    GetPreloadManager().WaitForAllOperations();
    operation->Release();
}

void PlayerLoadFirstScene()
{
    // The managers loaded so far are already in their slots: the start-up
    // puts each one there as it is loaded.
    LoadFirstSceneFromMainData();
    // Runs after the blocking load, so the first scene is in place by then. The slot may be empty,
    // and the service then receives null.
    CallIfSet(s_Services.ExecuteRuntimeInitializeOnLoadMethods, GetManagerFromContext(ManagerContext::kRuntimeInitializeOnLoadManager));
}

void LoadApplication()
{
    PlayerLoadFirstScene();
    // Starts the device's frame statistics afresh, so that work done during the load is not
    // counted in the first frame.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ResetFrameStats();
}

// Turns a scene name (index -1) or a build index into file paths. Loaded bundles are asked first
// for a name, so a bundle scene hides a build scene of the same name. The outputs are cleared at
// the start, so a false return leaves empty paths and -1. Index 3, if its scene file exists, gives
// "sharedassets3.assets".
bool ResolveLevelToLoad(const std::string& name, int index, std::string& outScenePath, std::string& outSharedAssetsPath, int& outIndex)
{
    outScenePath.clear();
    outSharedAssetsPath.clear();
    outIndex = -1;
    const BuildSettings* build = GetBuildSettingsPtr();

    if (index == -1)
    {
        std::string bundleScenePath;
        if (s_Services.FindBundleScene != nullptr && s_Services.FindBundleScene(name, bundleScenePath))
        {
            outScenePath = bundleScenePath;
            outSharedAssetsPath = bundleScenePath + ".sharedAssets";
            // Kept as pending because the old level is still current; PlayerFinishLevelLoad takes
            // the name over. outIndex stays -1, which marks a bundle scene there.
            if (LoadedLevelState* state = GetLoadedLevelState())
                state->pendingBundleSceneName = name;
            return true;
        }
        // Without build settings the index stays -1 and the path below stays empty, so the call
        // ends in the error message.
        index = build != nullptr ? build->GetSceneIndex(name) : -1;
    }

    const std::string scenePath = build != nullptr ? build->GetLevelPathName(index) : std::string();
    // The data folder is the file system's current directory.
    if (!scenePath.empty() && IsFileCreated(scenePath))
    {
        outScenePath = scenePath;
        outSharedAssetsPath = FormatString("sharedassets%d.assets", index);
        outIndex = index;
        return true;
    }

    const std::string message = FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                                             "To add a level to the build settings use the menu File->Build Settings...",
                                             name.c_str(), index);
    ReportMessage(message.c_str(), 0, "", 0, kErrorMode, 0);
    return false;
}

// Stores the ID and not the pointer, so an object destroyed before the next load is simply dropped
// from the list there. Null is recorded as 0, and duplicates are not filtered here.
void MarkDontDestroyOnLoad(Object* object)
{
    if (LoadedLevelState* state = GetLoadedLevelState())
        state->keptObjects.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

// A build scene gets its name from the build settings by index, a bundle scene from the name saved
// when its load finished. With neither, the answer is an empty string.
std::string GetLoadedLevelName()
{
    const LoadedLevelState* state = GetLoadedLevelState();
    if (state == nullptr)
        return std::string();
    if (state->loadedLevelIndex >= 0)
    {
        const BuildSettings* build = GetBuildSettingsPtr();
        return build != nullptr ? build->GetSceneName(state->loadedLevelIndex) : std::string();
    }
    if (state->loadedFromBundle)
        return state->bundleSceneName;
    return std::string();
}

// Swaps the levels: objects to keep are marked persistent, unused assets are unloaded, the marks
// come off, and only then are the new objects integrated and the scripts told. An index below 0
// stands for the bundle scene whose name ResolveLevelToLoad left pending.
void PlayerFinishLevelLoad(int index, const std::string& name, ObjectLoadQueue* loadData)
{
    CallIfSet(s_Services.HideKeyboard);

    LoadedLevelState* state = GetLoadedLevelState();

    // The kept objects and everything they reference survive the unload.
    InstanceIDSet kept;
    if (state != nullptr)
    {
        std::vector<int32_t>& ids = state->keptObjects;
        // A dead ID is overwritten by the last one and the same position is tested again, so i
        // advances only past live objects: with 5 gone, {5, 8, 9} becomes {9, 8}. Live IDs stay
        // listed for later loads as well.
        for (size_t i = 0; i < ids.size();)
        {
            if (Object::IDToPointer(ids[i]) == nullptr)
            {
                ids[i] = ids.back();
                ids.pop_back();
                continue;
            }
            CollectReferencedIDs(ids[i], kept);
            // Itself even when the reference walk is not installed.
            kept.insert(ids[i]);
            ++i;
        }
    }
    // Remembers only the objects marked here; those that were persistent before must keep the flag
    // after the unload.
    std::vector<int32_t> markedPersistent;
    for (int32_t instanceID : kept)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object != nullptr && !object->IsPersistent())
        {
            object->SetIsPersistent(true);
            markedPersistent.push_back(instanceID);
        }
    }

    if (IAudio* audio = GetIAudio())
        audio->PrepareLevelLoad();
    CallIfSet(s_Services.UnloadUnusedAssetsImmediate);

    // Each object is looked up again by ID, since a pointer from before the unload might no longer
    // be valid.
    for (int32_t instanceID : markedPersistent)
    {
        if (Object* object = Object::IDToPointer(instanceID))
            object->SetIsPersistent(false);
    }

    // Updated before integration and the level message, so a script that asks for the level name
    // in its handler gets the new one.
    if (state != nullptr)
    {
        state->loadedLevelIndex = index;
        state->loadedLevelName = name;
        state->loadedFromBundle = false;
        // The flag decides whether bundleSceneName counts: a later load by index clears the flag
        // but leaves the old name in place.
        if (index < 0)
        {
            state->loadedFromBundle = true;
            state->bundleSceneName = state->pendingBundleSceneName;
            state->pendingBundleSceneName.clear();
        }
    }

    CallIfSet(s_Services.IntegrateLoadedObjects, loadData);

    // Sent after integration, so active objects of the new level can receive it along with the
    // kept ones.
    MessageData levelIndex;
    levelIndex.SetInt(index);
    SendMessageToEveryActiveGameObject(kOnLevelWasLoaded, levelIndex);

    CallIfSet(s_Services.NotifyGISceneLoaded, name);
    GetGlobalCallbackLists().levelLoadFinished.Invoke();
    if (TimeManager* time = GetTimeManagerPtr())
        time->MarkLevelLoaded();
    if (IAudio* audio = GetIAudio())
        audio->PauseVideoTextures();
}

// --- Pause, focus, quit and clean-up ---

void SetPlayerPauseState(int state)
{
    // Three requests are ignored: a repeat of the current state, a step back from paused to
    // pausing, and anything before the build settings are loaded. Running to pausing to paused
    // goes through, and both of the latter can return to running.
    if (state == s_PauseState || (s_PauseState == kPlayerPaused && state == kPlayerPausing) || !IsBuildSettingsLoaded())
        return;

    if (IAudio* audio = GetIAudio())
        audio->SetApplicationPause(state != kPlayerRunning);
    if (TimeManager* time = GetTimeManagerPtr())
        time->MarkPauseChange();

    // The intermediate state silences audio and marks the time change, but leaves before the
    // cursor reset and the VR notice, which wait for the full pause.
    if (state == kPlayerPausing)
    {
        s_PauseState = kPlayerPausing;
        return;
    }
    if (state == kPlayerPaused && s_Services.ResetCursorState != nullptr)
        s_Services.ResetCursorState();
    s_PauseState = state;
    CallIfSet(s_Services.NotifyVRPause, state == kPlayerPaused);
}

int GetPlayerPauseState()
{
    return s_PauseState;
}

// Preferences are synced on resume as well as on pause, even when the state request was ignored.
void SetPlayerPause(bool paused)
{
    SetPlayerPauseState(paused ? kPlayerPaused : kPlayerRunning);
    PlayerPrefsSync();
}

// False during kPlayerPausing, although audio has been paused by then.
bool IsPlayerPaused()
{
    return s_PauseState == kPlayerPaused;
}

void SendApplicationFocus(bool focused)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Leaving before the static below is reached keeps its one-time decision open until the build
    // settings are there.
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

// Only leaves a mark for the shell to deliver; the pause state itself changes through
// SetPlayerPause.
void NotifyWillPause()
{
    CallIfSet(s_Services.MarkApplicationPausePending, true);
}

void NotifyWillResume()
{
    CallIfSet(s_Services.MarkApplicationPausePending, false);
}

// Returns whether the quit goes ahead. The request is set before the scripts are told, so one that
// clears it in its handler is noticed afterwards. With force, or without an IsQuitRequested
// service, scripts cannot cancel. Without player settings it returns true at once, with no message
// sent and nothing shut down.
bool PlayerQuit(bool force)
{
    if (GetManagerFromContext(ManagerContext::kPlayerSettings) == nullptr)
        return true;
    CallIfSet(s_Services.SetQuitRequested, true);
    SendToEveryActiveGameObject(kOnApplicationQuit);
    // A script may cancel the quit by clearing the request.
    if (!force && s_Services.IsQuitRequested != nullptr && !s_Services.IsQuitRequested())
        return false;

    // Shutdown begins only after the decision, so a cancelled quit leaves audio, network and
    // loading running.
    if (IAudio* audio = GetIAudio())
    {
        audio->StopVideoTextures();
        audio->Quit();
    }
    CallIfSet(s_Services.ShutdownNetworkConnections);
    CallIfSet(s_Services.ResetCursorState);
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->Stop();
    return true;
}

bool PlayerCleanup(bool force)
{
    // Set directly, without the audio, time and VR steps of SetPlayerPauseState, so that scripts
    // see a paused player during the quit message.
    s_PauseState = kPlayerPaused;
    if (!PlayerQuit(force))
    {
        // A cancelled quit ends in the running state, whatever the state was before the call.
        s_PauseState = kPlayerRunning;
        return false;
    }
    // The order matters: the callbacks still find the preload manager and the engine, the job
    // queue outlives the modules' clean-up in StopEngine, and the preferences are synced before
    // the shell's clean-up closes their store.
    GetGlobalCallbackLists().playerCleanup.Invoke();
    ReleasePreloadManager();
    PlayerPrefsSync();
    StopEngine();
    DestroyJobQueue();
    CallIfSet(s_Services.CleanupInput);
    CleanupPersistentManager();
    CallIfSet(s_Services.ReleaseHardwareStatsRequest);
    CallIfSet(s_Services.ShellCleanup);
    return true;
}

// Forced, so scripts cannot cancel and the result needs no check.
void CleanupApplication()
{
    PlayerCleanup(true);
    RuntimeCleanup();
}
