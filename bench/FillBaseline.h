#pragma once

#include <string>

// The fill baseline the frames of the game's scenes are measured against:
// one textured quad over the whole 1920x1080 screen, drawn with plain
// OpenGL ES calls in the benchmark's own process on its headless surface.

// A frame's time, and the processor time all threads spent on it: on a busy
// machine the second says more.
struct FillTimes
{
    double wallMs = -1.0;
    double cpuMs = -1.0;
};

// How a full-screen layer is drawn: the baseline, one opaque textured quad;
// the same with the depth test and writes the scene's opaque layers use;
// blended as the see-through ones are; alpha-tested (nothing cut) as the
// cut-out ones are; and a second quad behind the first, which the depth
// test rejects at every pixel.
enum class QuadLayer
{
    kOpaque,
    kDepthTested,
    kBlended,
    kAlphaTested,
    kHiddenBehind,
};

// One textured quad over the whole 1920x1080 screen drawn as `layer` says,
// after the clear a camera makes; the median of 31 frames and the processor
// time of the average one. Negative with the reason when there is no
// 1920x1080 OpenGL ES surface.
FillTimes QuadFrameMs(std::string& error, QuadLayer layer = QuadLayer::kOpaque);
