#pragma once

#include <string>
#include <vector>

// What start-up, level loading and shutdown ask of areas not built yet. Such
// an area's module fills its fields when it starts; an empty field is
// skipped (a query answers as documented), and the player's start-up names
// every empty one. Main thread only.
struct PlayerStartupServices
{
    // Asset bundles: whether a loaded scene bundle holds a scene of that
    // name; its internal path out. Empty: no bundle scene is found.
    bool (*FindBundleScene)(const std::string& name, std::string& outScenePath);
    // Realtime global illumination: a level finished loading.
    void (*NotifyGISceneLoaded)(const std::string& sceneName);
    // Hardware statistics: sent once the device exists, released at clean-up.
    void (*SendHardwareStats)();
    void (*ReleaseHardwareStatsRequest)();
    // The cursor: back to the default at pause and quit.
    void (*ResetCursorState)();
    // VR: the player paused or resumed.
    void (*NotifyVRPause)(bool paused);
};

PlayerStartupServices& GetPlayerStartupServices();

// What the player asks of the application shell above it. The shell fills
// every field in every program that has one; the player's start-up names
// the empty ones (a test world without a shell).
struct PlayerShellHooks
{
    // Told of every new script frame-rate target.
    void (*FrameRateChanged)(int targetFrameRate);
    // The platform events queued between frames, once a frame.
    void (*DeliverPendingAppEvents)();
    // "OnApplicationPause" at the next frame: true paused, false resumed.
    void (*MarkApplicationPausePending)(bool paused);
    // Once the graphics device exists.
    void (*GfxInited)();
    // The shell's own clean-up, last of the player's (the preference store
    // is closed here, after its last write).
    void (*ShellCleanup)();
};

PlayerShellHooks& GetPlayerShellHooks();

// The names of the empty fields of both records, the start-up services
// first, in field order.
std::vector<std::string> FindEmptyPlayerPlugIns();

// The scripts' frame-rate target (-1: as fast as the platform goes). Setting
// it tells the shell.
int GetTargetFrameRate();
void SetTargetFrameRate(int value);
