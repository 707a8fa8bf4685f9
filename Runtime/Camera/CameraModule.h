#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// Cameras, renderers, culling and the render loop.
extern const EngineModule kCameraModule;
