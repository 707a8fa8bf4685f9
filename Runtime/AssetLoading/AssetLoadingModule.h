#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// Asset loading: its classes, and its part in the player: the persistent
// manager's creation, scene loads through the loading thread, the per-frame
// integration and the preload manager's stop and release.
extern const EngineModule kAssetLoadingModule;
