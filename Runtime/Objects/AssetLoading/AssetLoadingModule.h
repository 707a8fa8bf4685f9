#pragma once

#include "Core/Misc/EngineModule.h"

// Asset loading: its classes (a scene's preload list, the resource manager).
extern const EngineModule kAssetLoadingModule;
