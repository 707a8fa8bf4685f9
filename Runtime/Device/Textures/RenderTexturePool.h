#pragma once

#include "Core/Misc/Hook.h"

// Where a camera-relative temporary (width or height below 1) takes its
// size: the current camera's pixel size; false when no camera renders. The
// camera module fills it; empty, such requests are refused.
extern Hook<bool(int& width, int& height)> g_TemporaryCameraSize;
