#pragma once

#include <cstddef>

// Memory given back by one frame is kept by the process for the next: the
// heap's top keeps this much free room when it shrinks, so each frame's
// short-lived arrays (the engine's and the graphics driver's) reuse pages
// already mapped instead of faulting fresh ones in.
constexpr size_t kFrameHeapTopPad = size_t(16) << 20;
// Blocks up to this size come from the heap rather than a mapping of their
// own, so a large array freed and made again reuses the same pages...
constexpr size_t kFrameHeapMapThreshold = size_t(32) << 20;
// ... and the heap gives room back only when this much is free at its top.
constexpr size_t kFrameHeapTrimThreshold = size_t(64) << 20;

// Called once, first thing in the process's main. False where the C library
// has no such setting.
bool KeepHeapForFrames();
