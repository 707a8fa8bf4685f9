#pragma once

#include "Core/Misc/Hook.h"

// What start-up, level loading and shutdown ask of areas not built yet. Such
// an area's module fills its hooks when it starts; an empty hook is skipped
// (a query answers as documented), and the player's start-up names every
// empty one. Main thread only.
struct PlayerStartupServices
{
    // Hardware statistics: sent once the device exists, released at clean-up.
    Hook<void()> SendHardwareStats{"SendHardwareStats"};
    Hook<void()> ReleaseHardwareStatsRequest{"ReleaseHardwareStatsRequest"};
    // The cursor: back to the default at pause and quit.
    Hook<void()> ResetCursorState{"ResetCursorState"};
};

PlayerStartupServices& GetPlayerStartupServices();

// What a finished scene load asks of the areas above the scene layer: the
// script heap collected once the old scene is gone. The scripting module
// fills it.
struct SceneLoadServices
{
    Hook<void()> collectScriptGarbage{"SceneLoadServices.collectScriptGarbage"};
};

SceneLoadServices& GetSceneLoadServices();

// What the player asks of the application shell above it. The shell fills
// every hook in every program that has one; the player's start-up names
// the empty ones (a test world without a shell).
struct PlayerShellHooks
{
    // Told of every new script frame-rate target.
    Hook<void(int targetFrameRate)> FrameRateChanged{"FrameRateChanged"};
    // The platform events queued between frames, once a frame.
    Hook<void()> DeliverPendingAppEvents{"DeliverPendingAppEvents"};
    // "OnApplicationPause" at the next frame: true paused, false resumed.
    Hook<void(bool paused)> MarkApplicationPausePending{"MarkApplicationPausePending"};
    // Once the graphics device exists.
    Hook<void()> GfxInited{"GfxInited"};
    // The shell's own clean-up, last of the player's (the preference store
    // is closed here, after its last write).
    Hook<void()> ShellCleanup{"ShellCleanup"};
};

PlayerShellHooks& GetPlayerShellHooks();

// The scripts' frame-rate target (-1: as fast as the platform goes). Setting
// it tells the shell.
int GetTargetFrameRate();
void SetTargetFrameRate(int value);
