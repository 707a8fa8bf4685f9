#pragma once

#include <string>

#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"

// The player's boot, level start and shutdown. It sits above every area it
// starts and calls them directly; the shell above it and the areas not built
// yet plug in through the records of Runtime/Device/Hooks/PlayerPlugIns.h.

// --- Shell entry points ---

// Launch: the data and script folders, the engine without graphics, the
// screen orientation. Ends the process with code 1 on failure.
void InitApplicationNoGraphics(const std::string& applicationPath);
// First activation: the graphics device and the engine's graphics. Ends the
// process with code 1 on failure.
void InitApplicationGraphics();
void LoadApplication();
// The world starts playing (list 16 of the global callbacks), once its first
// scene is in; the clean-up ends it again (list 17) before list 14.
void PlayerEnterPlayMode();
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
// A scene file of the data, or its shared assets, that a load found and
// could not read ends the run with code 1: true when there is one, after the
// message that names the data folder, the file and what is wrong with it.
bool ReportUnreadableGameData();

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

// The data folder of the running player ("" before start-up).
const std::string& GetPlayerDataFolder();

// The orientations auto-rotation may reach (portrait, upside down, landscape
// right, landscape left), from the player settings.
void EnableOrientationsFromPlayerSettings();
// Settings 0 to 3 (portrait, upside down, landscape right, landscape left)
// become the requested orientation; other values request nothing.
void RequestOrientationFromPlayerSettings(int defaultOrientation);

// Prints, once per start-up, the hooks no module or shell filled (one line).
void LogEmptyPlayerPlugIns();
