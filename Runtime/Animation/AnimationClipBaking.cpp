/*
 * Bakes a non-legacy clip's float curves of the animator class into a muscle clip. It gathers keys
 * and hashed names first, builds the clip in the clip's own allocator, then fills the index array
 * and bindings by curve position. If no curve qualifies it returns false and leaves the clip
 * unchanged.
 */
#include "Runtime/Animation/AnimationClipBaking.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Animation/kinemo/NameHash.h"

namespace
{
const int32_t kBakedCurveClassID = 95; // the animator's own curves
}

bool BakeMuscleClipFromCurves(AnimationClip& clip)
{
    if (clip.IsLegacy() || clip.GetValidMuscleClip() != nullptr)
        return false;
    std::vector<kinemo::BakeCurve> curves;
    std::vector<uint32_t> ids;
    float start = std::numeric_limits<float>::infinity();
    float stop = -std::numeric_limits<float>::infinity();
    for (const FloatCurve& source : clip.m_FloatCurves)
    {
        // Keyless curves must be dropped here, because front() and back() below need at least one
        // key.
        if (source.classID != kBakedCurveClassID || source.curve.GetKeyCount() == 0)
            continue;
        kinemo::BakeCurve curve;
        for (const KeyframeTpl<float>& key : source.curve.GetKeys())
            curve.keys.push_back({key.time, key.value, key.inSlope, key.outSlope});
        curve.id = kinemo::ComputeCRC32(source.attribute);
        curve.type = kinemo::kFloatType;
        // The range spans all kept curves: keys over 0 to 1 and 0.5 to 2 give 0 to 2.
        start = std::min(start, curve.keys.front().time);
        stop = std::max(stop, curve.keys.back().time);
        ids.push_back(curve.id);
        curves.push_back(std::move(curve));
    }
    if (curves.empty())
        return false;
    kinemo::BakeClipSettings settings;
    settings.startTime = start;
    settings.stopTime = std::max(stop, start);
    settings.loopTime = clip.m_WrapMode == kWrapLoop;
    uint32_t size = 0;
    clip.GetMuscleClipAllocator().Reset();
    kinemo::ClipMuscleConstant* muscle = kinemo::BakeMuscleClip(curves, {}, settings, clip.GetMuscleClipAllocator(), &size);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // i counts kept curves only: if sources 0 and 2 qualify, source 2 gets index 1. A curve
        // without a slot still gets its binding.
        const int32_t slot = kinemo::FindMuscleCurveIndex(ids[i]);
        if (slot >= 0)
            muscle->m_IndexArray[slot] = int32_t(i);
        GenericBinding& binding = clip.AppendGenericBinding();
        binding.attribute = ids[i];
        binding.classID = uint16_t(kBakedCurveClassID);
    }
    clip.SetMuscleClip(muscle, size);
    return true;
}
