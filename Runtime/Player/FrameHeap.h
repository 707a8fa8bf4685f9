#pragma once

#include <cstddef>

// Memory given back by one frame is kept by the process for the next: the
// heap's top keeps this much free room when it shrinks, so each frame's
// short-lived arrays (the engine's and the graphics driver's) reuse pages
// already mapped instead of faulting fresh ones in.
constexpr size_t kFrameHeapTopPad = size_t(16) << 20;

// Called once, first thing in the process's main. False where the C library
// has no such setting.
bool KeepHeapForFrames();
