#pragma once

#include "Core/Misc/EngineModule.h"

// The object model's classes: game objects, components, transforms,
// behaviours and the object model's own managers.
extern const EngineModule kObjectsModule;
