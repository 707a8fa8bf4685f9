#pragma once

// The scene world of the loading targets: game objects, transforms and rect
// transforms, the message tables and the player's wiring of the asset layer.

#include <cstdint>
#include <vector>

#include "Runtime/Objects/AssetLoading/Writer/SerializedFileWriter.h"

void StartFuzzSceneWorld();

// A scene as the writer stores it: a small hierarchy of game objects with
// transforms (one a rect transform), in the given form.
std::vector<uint8_t> WriteFuzzScene(const SerializedFileWriter::Settings& settings);

// The seeds both loading targets start from: the scene in several forms.
std::vector<std::vector<uint8_t>> FuzzSceneSeeds();
