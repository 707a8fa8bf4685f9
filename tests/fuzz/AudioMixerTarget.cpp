// The stored mixing description of an audio mixer, read by the streamed
// reader (the first byte picks the byte order, 1 = the other one). A
// description the check accepts must keep every index the mixer's graph
// follows inside its lists: the walk below reads them all with bounds checks
// and stops the program where one falls outside.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Media/Audio/mixer/AudioMixerConstant.h"
#include "Core/Containers/dynamic_array.h"
#include "tests/Runtime/Media/Audio/MixerTestSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
template <class T> const T& MixerFuzzAt(const MixerSpan<T>& list, size_t index)
{
    if (index >= list.size())
        std::abort();
    return list[index];
}

void WalkAcceptedMixer(const AudioMixerConstant& c)
{
    const uint32_t values = c.GetValueCount();
    const MixerSpan<GroupConstant> groups = c.Groups();
    const MixerSpan<EffectConstant> effects = c.Effects();
    const MixerSpan<float> first = MixerFuzzAt(c.Snapshots(), 0).Values();
    for (const GroupConstant& group : groups)
    {
        MixerFuzzAt(first, group.volumeIndex);
        MixerFuzzAt(first, group.pitchIndex);
        // Every parent chain ends at the master within the group count.
        size_t steps = 0;
        for (int32_t parent = group.parentConstantIndex; parent > 0; parent = MixerFuzzAt(groups, size_t(parent)).parentConstantIndex)
            if (++steps > groups.size())
                std::abort();
    }
    for (size_t i = 0; i < groups.size(); ++i)
        if (c.FindGroup(MixerFuzzAt(c.GroupGUIDs(), i)) > i)
            std::abort();
    for (const EffectConstant& effect : effects)
    {
        MixerFuzzAt(groups, effect.groupConstantIndex);
        if (effect.wetMixLevelIndex != kMixerNoIndex)
            MixerFuzzAt(first, effect.wetMixLevelIndex);
        if (effect.sendTargetEffectIndex != kMixerNoIndex)
            MixerFuzzAt(effects, effect.sendTargetEffectIndex);
        for (uint32_t index : effect.ParameterIndices())
            MixerFuzzAt(first, index);
        if (effect.type >= 1000)
            c.GetPluginEffectName(effect.type);
    }
    for (const SnapshotConstant& snapshot : c.Snapshots())
    {
        if (snapshot.Values().size() != values)
            std::abort();
        const MixerSpan<uint32_t> indices = snapshot.TransitionIndices();
        for (size_t k = 0; k < indices.size(); ++k)
        {
            MixerFuzzAt(snapshot.TransitionTypes(), k);
            MixerFuzzAt(snapshot.Values(), indices[k]);
        }
    }
    for (size_t k = 0; k < c.ExposedParameterNames().size(); ++k)
        MixerFuzzAt(first, MixerFuzzAt(c.ExposedParameterIndices(), k));
    for (uint32_t g = 0; g <= groups.size(); ++g)
        c.GetGroupName(g);
}

std::vector<uint8_t> MixerSeed(const AudioMixerConstant& constant, bool swapped)
{
    const dynamic_array<uint8_t> bytes = MixerTests::WriteConstant(constant, swapped);
    std::vector<uint8_t> seed(bytes.size() + 1);
    seed[0] = swapped ? 1 : 0;
    std::memcpy(seed.data() + 1, bytes.data(), bytes.size());
    return seed;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    dynamic_array<uint8_t> bytes;
    bytes.assign(data + 1, data + size);
    // Whatever the bytes, every list the read made goes back.
    MixerTests::CountingAllocator allocator;
    AudioMixerConstant* constant = AudioMixerConstant::CreateEmpty(allocator);
    if ((data[0] & 1) != 0)
        MixerTests::ReadConstant<true>(bytes, *constant, allocator);
    else
        MixerTests::ReadConstant<false>(bytes, *constant, allocator);
    if (constant->Validate().empty())
        WalkAcceptedMixer(*constant);
    constant->FindSnapshot("Calm");
    constant->FindExposedParameter("MusicVolume");
    AudioMixerConstant::Free(constant, allocator);
    if (allocator.outstanding != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    // A master over music and effects, a send from the effects to a duck on
    // the music, a low-pass with a wet level, two snapshots with curves.
    MixerTests::ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Group("Music", 0, 2, 1);
    b.Group("Effects", 0, 3, 1);
    const uint32_t duck = b.Effect(-5, 1, kMixerNoIndex, kMixerNoIndex, {4, 4, 4, 4, 4, 4, 4});
    b.Effect(-3, 2, 4, duck);
    b.Effect(3, 1, 5, kMixerNoIndex, {6});
    b.Effect(1000, 2);
    for (const char* name : {"Calm", "Combat"})
        b.Snapshot(name, {0.0f, 1.0f, -6.0f, 0.0f, -10.0f, 0.0f, 800.0f}, {1, 4}, {2, 6});
    MixerTests::AppendName(b.c.pluginEffectNameBuffer, "Plate");
    b.Expose("MusicVolume", 2);
    const AudioMixerConstant& c = b.Constant();
    AudioMixerConstant empty;
    // Group GUID lists longer and shorter than the groups: the later count
    // holds and the groups are fitted to it.
    FuzzSeeds seeds = {MixerSeed(c, false), MixerSeed(c, true), MixerSeed(empty, false)};
    for (const uint32_t guids : {5u, 1u})
    {
        const dynamic_array<uint8_t> bytes = MixerTests::WithGroupGUIDCount(MixerTests::WriteConstant(c, false), 3, guids);
        std::vector<uint8_t> seed(bytes.size() + 1, 0);
        std::memcpy(seed.data() + 1, bytes.data(), bytes.size());
        seeds.push_back(seed);
    }
    return seeds;
}
