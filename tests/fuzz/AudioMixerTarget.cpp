// The stored mixing description of an audio mixer, read by the streamed
// reader (the first byte picks the byte order, 1 = the other one). A
// description the check accepts must keep every index the mixer's graph
// follows inside its lists: the walk below reads them all with bounds checks
// and stops the program where one falls outside.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Core/Serialize/StreamedBinaryRead.h"
#include "Runtime/Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Core/Serialize/TransferKinds.h"
#include "tests/Runtime/Audio/MixerTestSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
template <class T> const T& MixerFuzzAt(const MixerList<T>& list, size_t index)
{
    if (index >= list.size())
        std::abort();
    return list[index];
}

void WalkAcceptedMixer(const AudioMixerConstant& c)
{
    const uint32_t values = c.GetValueCount();
    const SnapshotConstant& first = MixerFuzzAt(c.snapshots, 0);
    for (const GroupConstant& group : c.groups)
    {
        MixerFuzzAt(first.values, group.volumeIndex);
        MixerFuzzAt(first.values, group.pitchIndex);
        // Every parent chain ends at the master within the group count.
        size_t steps = 0;
        for (int32_t parent = group.parentConstantIndex; parent > 0; parent = MixerFuzzAt(c.groups, size_t(parent)).parentConstantIndex)
            if (++steps > c.groups.size())
                std::abort();
    }
    for (size_t i = 0; i < c.groups.size(); ++i)
        if (c.FindGroup(MixerFuzzAt(c.groupGUIDs, i)) > i)
            std::abort();
    for (const EffectConstant& effect : c.effects)
    {
        MixerFuzzAt(c.groups, effect.groupConstantIndex);
        if (effect.wetMixLevelIndex != kMixerNoIndex)
            MixerFuzzAt(first.values, effect.wetMixLevelIndex);
        if (effect.sendTargetEffectIndex != kMixerNoIndex)
            MixerFuzzAt(c.effects, effect.sendTargetEffectIndex);
        for (uint32_t index : effect.parameterIndices)
            MixerFuzzAt(first.values, index);
        if (effect.type >= 1000)
            c.GetPluginEffectName(effect.type);
    }
    for (const SnapshotConstant& snapshot : c.snapshots)
    {
        if (snapshot.values.size() != values)
            std::abort();
        for (size_t k = 0; k < snapshot.transitionIndices.size(); ++k)
        {
            MixerFuzzAt(snapshot.transitionTypes, k);
            MixerFuzzAt(snapshot.values, snapshot.transitionIndices[k]);
        }
    }
    for (size_t k = 0; k < c.exposedParameterNames.size(); ++k)
        MixerFuzzAt(first.values, MixerFuzzAt(c.exposedParameterIndices, k));
    for (uint32_t g = 0; g <= c.groups.size(); ++g)
        c.GetGroupName(g);
}

template <bool kSwap> void ReadMixerConstant(const dynamic_array<uint8_t>& bytes, AudioMixerConstant& constant)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> transfer(kSwap ? uint32_t(kSwapEndianess) : 0u);
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    transfer.Transfer(constant, "m_MixerConstant");
    transfer.GetCachedReader().End();
}

std::vector<uint8_t> MixerSeed(AudioMixerConstant& constant, bool swapped)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite writer(swapped ? uint32_t(kSwapEndianess) : 0u);
    writer.GetCachedWriter().InitWrite(cacher);
    writer.Transfer(constant, "m_MixerConstant");
    writer.GetCachedWriter().CompleteWriting();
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
    AudioMixerConstant constant;
    if ((data[0] & 1) != 0)
        ReadMixerConstant<true>(bytes, constant);
    else
        ReadMixerConstant<false>(bytes, constant);
    if (constant.Validate().empty())
        WalkAcceptedMixer(constant);
    constant.FindSnapshot("Calm");
    constant.FindExposedParameter("MusicVolume");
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
    AudioMixerConstant& c = b.c;
    AudioMixerConstant empty;
    return {MixerSeed(c, false), MixerSeed(c, true), MixerSeed(empty, false)};
}
