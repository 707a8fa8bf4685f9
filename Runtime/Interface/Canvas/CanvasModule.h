#pragma once

#include "Core/Misc/EngineModule.h"

// The UI canvas: canvases, canvas renderers and groups, their batches and
// their place in the frame.
extern const EngineModule kCanvasModule;

// The canvases' steps in the frame; the player loop calls them while the
// module runs. Early in the frame, before input: the root canvases fit the
// screen.
void CanvasFitRootCanvases();
// Late in the frame, before rendering: the camera canvases are placed, told
// they will render, and the world and camera canvases emitted.
void CanvasPrepareForRendering();
// Inside rendering, after the cameras: the overlay canvases.
void CanvasRenderOverlays();
