#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// The UI canvas: canvases, canvas renderers and groups, their batches and
// their place in the frame.
extern const EngineModule kCanvasModule;
