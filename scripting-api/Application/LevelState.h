#pragma once

#include <string>

// Bookkeeping of the player's current-level record for the level loading.

// Starts the record afresh for the level of that index: no kept objects, no
// name, not from a scene bundle, no bundle scene names.
void ResetLevelState(int levelIndex);

// Whether a loaded scene bundle holds the scene and the persistent manager
// has that scene's file (its path inside the bundle) open.
bool IsStreamedSceneLoaded(const std::string& sceneName);
