// Animation clips as a serialized file stores them: the clip read from the
// input by the streamed reader (first byte: 1 = the other byte order), then,
// when its muscle clip was accepted, sampled over its whole range. The seeds
// are clips the project's baker and writer make: compressed rotations,
// streamed, dense and constant curves, events.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/RootMotion.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StreamedObjectFuzz.h"

namespace
{


// Bakes into memory from the clip's own allocator and hands the block over with its size, so
// nothing is freed here. The bake covers the range 0 to 1.
void BakeWalk(AnimationClip& clip)
{
    kinemo::BakeCurve x;
    x.keys = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 1.0f, 0.0f}};
    kinemo::BakeCurve y;
    // Both keys have the value 1, so this curve stays level, while x climbs from 0 to 2.
    y.keys = {{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    kinemo::BakeCurve height;
    height.keys = {{0.0f, 0.5f, 0.0f, 0.0f}};
    uint32_t size = 0;
    kinemo::ClipMuscleConstant* muscle = kinemo::BakeMuscleClip({x, y}, {height}, kinemo::BakeClipSettings{0.0f, 1.0f, true, 0.0f},
                                                                clip.GetMuscleClipAllocator(), &size);
    // Slots 0, 1 and 2 name curves 0, 2 and 1 of the three baked. The sampling loop below skips
    // slots with a negative index.
    muscle->m_IndexArray[0] = 0;
    muscle->m_IndexArray[1] = 2;
    muscle->m_IndexArray[2] = 1;
    clip.SetMuscleClip(muscle, size);
}
} // namespace

// Gives four seeds: an empty clip, the walk compressed in both byte orders, and the walk
// uncompressed. One walk object serves three of them, so each change to it must come after the
// seeds that need the earlier state.
FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    AnimationClip* empty = MakeFuzzObject<AnimationClip>();
    seeds.push_back(StreamedFuzzSeed(*empty, false));
    AnimationClip* walk = MakeFuzzObject<AnimationClip>();
    walk->SetName("walk");
    BakeWalk(*walk);
    walk->m_Compressed = true;
    QuaternionCurve turn;
    turn.path = "Root/Spine";
    // From no rotation to a half turn about y.
    KeyframeTpl<Quaternionf> keys[2] = {KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)),
                                        KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 1, 0, 0))};
    turn.curve.Assign(keys, keys + 2);
    walk->m_RotationCurves.push_back(turn);
    walk->m_Events.resize(1);
    walk->m_Events[0].time = 0.5f;
    walk->m_Events[0].functionName = "Footstep";
    seeds.push_back(StreamedFuzzSeed(*walk, false));
    seeds.push_back(StreamedFuzzSeed(*walk, true));
    walk->m_Compressed = false;
    seeds.push_back(StreamedFuzzSeed(*walk, false));
    DestroyObjectWithChecks(empty, true);
    DestroyObjectWithChecks(walk, true);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the byte order, so an empty input has nothing to read.
    if (size < 1)
        return 0;
    AnimationClip* clip = MakeFuzzObject<AnimationClip>();
    ReadStreamedFuzzInput(*clip, data, size);
    clip->AwakeAfterLoad(kAwakeDefault);
    // The results are dropped; the calls are made to run the range and length code on whatever
    // curves were read.
    clip->GetRange();
    clip->GetLength();
    if (const kinemo::ClipMuscleConstant* muscle = clip->GetMuscleClip(); muscle != nullptr && !muscle->m_Clip.IsNull())
    {
        kinemo::memory::KinemoAllocator allocator;
        const kinemo::Clip& curves = *muscle->m_Clip;
        const uint32_t count = kinemo::ClipTotalCurveCount(*muscle);
        kinemo::ClipMemory* memory = kinemo::CreateClipMemory(curves, count, allocator);
        // The extra element keeps data() pointing at real storage when the count is 0, and
        // widening before the addition keeps the largest 32-bit count from wrapping to 0.
        std::vector<float> values(size_t(count) + 1);
        // The times go below and above the baked range, and step back from 1 to 0.1 while the same
        // clip memory is carried from sample to sample.
        for (float t : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 0.1f, 10.0f})
        {
            kinemo::SampleClip(curves, t, *memory, values.data());
            for (int slot = 0; slot < kinemo::kMuscleCurveSlotCount; ++slot)
                if (muscle->m_IndexArray[slot] >= 0)
                    kinemo::SampleClipCurve(curves, t, *memory, uint32_t(muscle->m_IndexArray[slot]));
        }
        // As a leaf of a state plays it: root motion and the human pose.
        kinemo::LeafTiming timing;
        // For a clip as long as the baked one, 0 to 1, this single step of 2.5 passes the end
        // twice, at 1 and at 2.
        timing.m_PreviousTime = 0.2f;
        timing.m_Time = 2.7f;
        kinemo::RootMotionRecord record;
        kinemo::HumanPose pose;
        kinemo::EvaluateGenericRootMotion(*muscle, timing, record, *memory);
        // The values still hold the sample at time 10 from the loop, so they are taken again at
        // 0.5 for the human pose below.
        kinemo::SampleClip(curves, 0.5f, *memory, values.data());
        kinemo::SamplePreviousHumanMotion(*muscle, timing, record, *memory);
        kinemo::EvaluateHumanClipMotion(*muscle, timing, values.data(), record, pose, *memory);
        // Goes back to the allocator that made it, and before the clip is destroyed, because the
        // curves sampled with it belong to the clip.
        kinemo::DestroyClipMemory(memory, allocator);
    }
    DestroyObjectWithChecks(clip, true);
    return 0;
}
