/*
 * Collects the keyed float curves of a non-legacy clip as bake input, each with an id and a
 * generic binding, and has the kinemo builder turn them into a muscle clip in the clip's own
 * allocator. The order of the collected curves ties everything together: the index array and the
 * appended bindings both refer to a curve by its position there. The clip stays untouched until at
 * least one curve is found.
 */
#include "Runtime/Simulation/Animation/AnimationClipBaking.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/GenericBindingCache.h"
#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"

namespace
{
const int32_t kBakedCurveClassID = 95; // the animator's own curves
}

bool BakeMuscleClipFromCurves(AnimationClip& clip)
{
    // GetValidMuscleClip also gives null for a muscle clip whose stored size is 0, so such a clip
    // is still baked.
    if (clip.IsLegacy() || clip.GetValidMuscleClip() != nullptr)
        return false;
    std::vector<kinemo::BakeCurve> curves;
    // Runs parallel to curves and bindings. Curves without keys are skipped, so positions can
    // differ from m_FloatCurves: if the second of three is empty, the third gets index 1.
    std::vector<uint32_t> ids;
    std::vector<GenericBinding> bindings;
    float start = std::numeric_limits<float>::infinity();
    float stop = -std::numeric_limits<float>::infinity();
    for (const FloatCurve& source : clip.m_FloatCurves)
    {
        if (source.curve.GetKeyCount() == 0)
            continue;
        GenericBinding binding;
        binding.classID = uint16_t(source.classID);
        binding.attribute = kinemo::ComputeCRC32(source.attribute);
        binding.script.SetInstanceID(source.script.GetInstanceID());
        if (source.classID != kBakedCurveClassID)
        {
            // A property of the object at the path: a field, or a value an
            // area binds itself (blend-shape weights, renderer properties).
            binding.path = kinemo::ComputeCRC32(source.path);
            // Without a cache the type stays 0, and the binding keeps the plain hash of the
            // attribute name.
            const GenericBindingCache* cache = GetGenericBindingCache();
            AnimationGenericBinding custom;
            const int32_t type = cache != nullptr ? cache->GenerateCustomBinding(source.classID, source.attribute, false, custom) : 0;
            if (type != 0)
            {
                binding.customType = uint8_t(type);
                binding.attribute = custom.attribute;
            }
        }
        kinemo::BakeCurve curve;
        for (const KeyframeTpl<float>& key : source.curve.GetKeys())
            curve.keys.push_back({key.time, key.value, key.inSlope, key.outSlope});
        // One value per property, whichever clip animates it.
        curve.id = source.classID == kBakedCurveClassID
                       ? binding.attribute
                       : kinemo::ComputeCRC32(source.path + "|" + std::to_string(source.classID) + "|" + source.attribute);
        curve.type = kinemo::kFloatType;
        // Relies on keys in time order; front and back exist because curves without keys were
        // skipped above.
        start = std::min(start, curve.keys.front().time);
        stop = std::max(stop, curve.keys.back().time);
        ids.push_back(curve.id);
        bindings.push_back(binding);
        curves.push_back(std::move(curve));
    }
    if (curves.empty())
        return false;
    kinemo::BakeClipSettings settings;
    settings.startTime = start;
    settings.stopTime = std::max(stop, start);
    settings.loopTime = clip.m_WrapMode == kWrapLoop;
    uint32_t size = 0;
    // Must come before the bake, which allocates from the same allocator this call frees.
    clip.ClearMuscleClip();
    kinemo::ClipMuscleConstant* muscle = kinemo::BakeMuscleClip(curves, {}, settings, clip.GetMuscleClipAllocator(), &size);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // Curves of other classes get -1 without a lookup, so a hash of theirs that happens to
        // match a muscle curve cannot claim a slot.
        const int32_t slot = bindings[i].classID == kBakedCurveClassID ? kinemo::FindMuscleCurveIndex(ids[i]) : -1;
        if (slot >= 0)
            muscle->m_IndexArray[slot] = int32_t(i);
        clip.AppendGenericBinding() = bindings[i];
    }
    clip.SetMuscleClip(muscle, size);
    return true;
}
