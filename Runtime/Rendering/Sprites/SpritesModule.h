#pragma once

#include "Core/Misc/EngineModule.h"

// Sprites, the sprite renderer, lines and trails.
extern const EngineModule kSpritesModule;
