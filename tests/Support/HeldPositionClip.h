#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Animation/kinemo/NameHash.h"

// Fills the clip with one looping second that holds the transform at `path`
// (below the animator) at x along the x axis.
inline void BakeHeldPositionClip(AnimationClip& clip, const char* path, float x)
{
    using namespace kinemo;
    std::vector<BakeCurve> curves(3);
    const float values[3] = {x, 0.0f, 0.0f};
    for (int axis = 0; axis < 3; ++axis)
    {
        curves[size_t(axis)].keys = {{0.0f, values[axis], 0.0f, 0.0f}, {1.0f, values[axis], 0.0f, 0.0f}};
        curves[size_t(axis)].id = ComputeCRC32(path);
        curves[size_t(axis)].typeID = GetBuiltinValueID(kBuiltinPositionX + axis);
        curves[size_t(axis)].type = kPositionType;
    }
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip(curves, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    clip.SetMuscleClip(muscle, size);
}
