#pragma once

#include "Core/Misc/Hook.h"

class Camera;

// Drawn over a screen camera's picture once it has rendered: the realtime
// GI debug view fills it. Empty, nothing is drawn.
extern Hook<void(Camera& camera)> g_CameraDebugViewDraw;
