#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"

// One axis of a transform channel at `path` (below the animator) going from
// `from` at 0 to `to` at 1 s, leaving and reaching its keys at `slope`.
inline kinemo::BakeCurve TransformAxisCurve(const char* path, uint32_t type, int builtin, float from, float to, float slope = 0.0f)
{
    kinemo::BakeCurve curve;
    curve.keys = {{0.0f, from, slope, slope}, {1.0f, to, slope, slope}};
    curve.id = kinemo::ComputeCRC32(path);
    curve.typeID = kinemo::GetBuiltinValueID(builtin);
    curve.type = type;
    return curve;
}

// Fills the clip with the curves over one looping second.
inline void BakeLoopingSecond(AnimationClip& clip, const std::vector<kinemo::BakeCurve>& curves)
{
    uint32_t size = 0;
    kinemo::ClipMuscleConstant* muscle =
        kinemo::BakeMuscleClip(curves, {}, kinemo::BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    clip.SetMuscleClip(muscle, size);
}

// Fills the clip with one looping second that holds the transform at `path`
// (below the animator) at x along the x axis.
inline void BakeHeldPositionClip(AnimationClip& clip, const char* path, float x)
{
    std::vector<kinemo::BakeCurve> curves;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float value = axis == 0 ? x : 0.0f;
        curves.push_back(TransformAxisCurve(path, kinemo::kPositionType, kinemo::kBuiltinPositionX + axis, value, value));
    }
    BakeLoopingSecond(clip, curves);
}
