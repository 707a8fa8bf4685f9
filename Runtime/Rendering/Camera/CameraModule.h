#pragma once

#include "Core/Misc/EngineModule.h"

// Cameras, renderers, culling and the cameras' drawers.
extern const EngineModule kCameraModule;

// The cameras' frame steps, called by the player loop.
// Tells the renderers that went out of view (renderer visibility step).
void NotifyInvisibleRenderers();
// The cameras that target textures, then those of the screen, covering the
// screen as the screen manager knows it.
void RenderAllCameras();
// After presentation: the frame's renderer list is cleared.
void EndRendererSceneFrame();
