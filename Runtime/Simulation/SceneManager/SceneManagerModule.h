#pragma once

#include "Core/Misc/EngineModule.h"

// The scene layer's part in the player: the persistent manager's creation,
// scene loads through the loading thread and their activation, the
// per-frame integration and the preload manager's stop and release.
extern const EngineModule kSceneManagerModule;
