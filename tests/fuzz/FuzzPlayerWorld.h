#pragma once

// The player's engine for the scene-load target: every module the player
// starts (the one engine module list),
// the shader system, a graphics device without output, silent audio, and the
// game's data built by the content builder into a folder of its own, so that
// a scene's references into the shared assets, built-in resources and sound
// files find what the player would.

#include <string>

// Starts it once; returns the data folder.
const std::string& StartFuzzPlayerWorld();
