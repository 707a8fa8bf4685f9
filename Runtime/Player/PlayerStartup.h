#pragma once

#include <cstdint>
#include <string>
#include <vector>


class Object;
class ObjectLoadQueue;
struct MessageIdentifier;
struct MessageData;

// The services of other subsystems that start-up, level loading and
// shutdown use. Each owner stores its functions before start-up; an unset
// field is skipped (a query answers as documented). Main thread only.
struct PlayerStartupServices
{
    // --- Engine initialisation ---
    // The script manager's folders; false on failure. Unset: success.
    bool (*SetScriptingRuntimeFolders)(const std::string& managedFolder, const std::string& configFolder);

    // --- Scenes (the scene layer and the asset bundles, above the player) ---
    // Whether a loaded scene bundle holds a scene of that name; its internal
    // path out.
    bool (*FindBundleScene)(const std::string& name, std::string& outScenePath);
    // Enters the load data's game managers, awakes the loaded objects, runs
    // lists 3, 4 and 5 and releases the temporary render textures.
    void (*IntegrateLoadedObjects)(ObjectLoadQueue* loadData);
    void (*UnloadUnusedAssetsImmediate)();

    // --- Graphics ---
    // An empty text when the device meets the requirements, else why not.
    std::string (*CheckGpuRequirements)();
    void (*SetShaderTimeValues)(float time);
    // The shell's callback once the device exists.
    void (*GfxInited)();
    // After the global managers: the settings' shader variants are made to
    // exist on the device.
    void (*PrewarmPreloadedShaders)();

    // --- Screen, input, shell ---
    void (*SetupScreenOrientations)();
    void (*SetRequestedScreenOrientation)(int orientation);
    void (*ResetCursorState)();
    void (*SetQuitRequested)(bool requested);
    bool (*IsQuitRequested)();
    void (*HideKeyboard)();
    void (*MarkApplicationPausePending)(bool paused);
    void (*StartMotionSensors)();
    void (*InitTouches)();
    void (*CleanupInput)();
    void (*NotifyVRPause)(bool paused);

    // --- Others ---
    void (*ShutdownNetworkConnections)();
    void (*NotifyGISceneLoaded)(const std::string& sceneName);
    void (*ExecuteRuntimeInitializeOnLoadMethods)(Object* manager);
    void (*SendHardwareStats)();
    void (*ReleaseHardwareStatsRequest)();
    // The shell's own clean-up, last of the player's (the preference store
    // is closed here, after its last write).
    void (*ShellCleanup)();
};

PlayerStartupServices& GetPlayerStartupServices();

// --- Shell entry points ---

// Launch: the data and script folders, the engine without graphics, the
// screen orientation. Ends the process with code 1 on failure.
void InitApplicationNoGraphics(const std::string& applicationPath);
// First activation: the graphics device and the engine's graphics. Ends the
// process with code 1 on failure.
void InitApplicationGraphics();
void LoadApplication();
void CleanupApplication();
void SetPlayerPause(bool paused);
bool IsPlayerPaused();
void SetPlayerFocus(bool focused);
void NotifyWillPause();
void NotifyWillResume();

// --- Player operations ---

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationPath);
bool PlayerInitEngineGraphics();
void RegisterBuiltinResourceFiles(const std::string& dataFolder);
void PlayerLoadFirstScene();
void LoadFirstSceneFromMainData();
bool ResolveLevelToLoad(const std::string& name, int index, std::string& outScenePath, std::string& outSharedAssetsPath, int& outIndex);
void MarkDontDestroyOnLoad(Object* object);
std::string GetLoadedLevelName();
void PlayerFinishLevelLoad(int index, const std::string& name, ObjectLoadQueue* loadData);

enum PlayerPauseState
{
    kPlayerRunning = 0,
    kPlayerPausing = 1,
    kPlayerPaused = 2,
};
void SetPlayerPauseState(int state);
int GetPlayerPauseState();
void SendApplicationFocus(bool focused);
bool PlayerQuit(bool force);
bool PlayerCleanup(bool force);

// The engine itself starts before the application (StartEngine with the
// player's modules) and stops in PlayerCleanup.
bool InitializeEngineGraphics();

// The player setting defaultScreenOrientation to a screen orientation:
// 0 -> 1 (portrait), 1 -> 2, 2 -> 4, 3 -> 3, 4 -> 5 (auto-rotation).
int ScreenOrientationFromSetting(int setting);

// Queues a load-scene operation of the main data file's scene, waits until
// the preload manager has completed every queued operation and releases the
// operation. Without a persistent manager it does nothing.
void LoadSceneAndWait(const std::string& scenePath, const std::string& sharedAssetsPath);

// Delivers a built-in message to every game object active in the hierarchy
// (defined with the hierarchy queries).
void SendMessageToEveryActiveGameObject(const MessageIdentifier& message, MessageData& data);

// The state of the loaded level.
struct LoadedLevelState
{
    int32_t loadedLevelIndex = -1;
    std::string loadedLevelName;
    bool loadedFromBundle = false;
    std::vector<int32_t> keptObjects;
    std::string bundleSceneName;
    std::string pendingBundleSceneName;
};
// Null outside the runtime's initialise-to-cleanup span.
LoadedLevelState* GetLoadedLevelState();

// The data folder of the running player ("" before start-up).
const std::string& GetPlayerDataFolder();
