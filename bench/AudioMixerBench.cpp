// The audio mixer at a game's size: 64 looping voices, each through its own
// group pair, into 4 mixer groups with 2 effects each (a kit filter with a
// wet level, and a send, receive, duck or embedded fader), updated 60 times a
// second while a snapshot transition runs, mixed for one second of 48 kHz
// stereo: the time per iteration is the share of one core. Against the same
// voices into 4 plain kit groups with 2 filters each and no mixer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Media/Audio/mixer/AudioMixerRuntime.h"
#include "tests/Runtime/Media/Audio/MixerTestSupport.h"

namespace
{
// Two benchmarks play the same voices through a MixerBenchKit and pull the mix by hand, so they
// differ in the groups and effects between the voices and the master group. The voices are dealt
// out by index over the groups: 64 over 4 groups is 16 each.
const int kMixerBenchVoices = 64;
const int kMixerBenchFrames = 60;

// Shared by both benchmarks, so that sound, pitches, routing per voice and block pattern stay
// equal; a change here moves both figures.
struct MixerBenchKit
{
    AudioKit::System system;
    std::vector<uint8_t> wav;
    AudioKit::Sound* sound = nullptr;

    MixerBenchKit()
    {
        system.init(AudioKit::OutputType::kManual);
        std::vector<float> sine(44100);
        // One second of 440 Hz is 440 whole cycles, so the loop's end meets its start without a
        // jump.
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = 0.2f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / 44100.0f);
        wav = AudioKit::EncodeWav16(sine.data(), int(sine.size()), 1, 44100);
        AudioKit::CreateSoundInfo info;
        info.memory = wav.data();
        info.memoryLength = wav.size();
        system.createSound("bench", AudioKit::kModeLoopNormal, &info, &sound);
    }
    // One second in 60 frames, each mixing the whole blocks an output would
    // have pulled by its end.
    template <class F> void MixOneSecond(std::vector<float>& out, F&& frameUpdate)
    {
        const int block = AudioKit::kBlockFrames;
        int pumped = 0;
        out.resize(size_t(2 * block) * 2);
        for (int frame = 0; frame < kMixerBenchFrames; ++frame)
        {
            // The update runs before the frame's blocks are pulled, so what it changes is already
            // in them.
            frameUpdate();
            // Multiplying before dividing keeps the targets exact: 800, 1600 and so on up to
            // 48000. Blocks needn't divide 800, so a frame may mix past its target and the next
            // one then pulls less. With 512-frame blocks, frame 0 stops at 1024 and frame 1 at
            // 2048.
            const int until = (frame + 1) * AudioKit::kOutputRate / kMixerBenchFrames;
            for (; pumped < until; pumped += block)
                system.Pump(out.data(), block);
        }
    }
    // The list must not be empty, since its size is the divisor that picks each voice's group. The
    // channel plays into dry, which sits in wet, which sits in the chosen group.
    void PlayVoices(const std::vector<AudioKit::ChannelGroup*>& groups)
    {
        for (int i = 0; i < kMixerBenchVoices; ++i)
        {
            AudioKit::ChannelGroup *wet = nullptr, *dry = nullptr;
            system.createChannelGroup("ASrcWetGroup", &wet);
            system.createChannelGroup("ASrcDryGroup", &dry);
            wet->addGroup(dry);
            groups[size_t(i) % groups.size()]->addGroup(wet);
            AudioKit::Channel* channel = nullptr;
            system.playSound(sound, false, &channel);
            channel->setChannelGroup(dry);
            // The pitches run from 0.75 to 1.38 times the sound's rate, so each voice is resampled
            // by its own step.
            channel->setFrequency(44100.0f * (0.75f + 0.01f * float(i)));
        }
        system.update();
    }
};

// Values: 0 master, 1 pitch, 2-4 group volumes, 5-8 wet levels, 9-10
// cut-offs, 11-12 send levels, 13-19 the duck's parameters.
void AuthorMixerBench(MixerTests::ConstantBuilder& b)
{
    b.Group("Master", -1, 0, 1);
    b.Group("Music", 0, 2, 1);
    b.Group("Effects", 0, 3, 1);
    b.Group("Voices", 0, 4, 1);
    const int32_t lowPass = int32_t(AudioKit::DSPType::kLowPass), highPass = int32_t(AudioKit::DSPType::kHighPass);
    b.Effect(-2, 0);
    const uint32_t receive = b.Effect(-4, 0);
    // The numbers returned here and for the duck are what the -3 effects below name as their
    // targets, so both must be added before them.
    b.Effect(lowPass, 1, 5, kMixerNoIndex, {9});
    const uint32_t duck = b.Effect(-5, 1, kMixerNoIndex, kMixerNoIndex, {13, 14, 15, 16, 17, 18, 19});
    b.Effect(highPass, 2, 6, kMixerNoIndex, {10});
    b.Effect(-3, 2, 11, receive);
    // Reads value 9 for its cut-off, as the low-pass on group 1 does, so one snapshot value sets
    // both.
    b.Effect(lowPass, 3, 7, kMixerNoIndex, {9});
    b.Effect(-3, 3, 12, duck);
    // The two snapshots differ only in value 2, the Music volume (0 or -12), so that is what a
    // transition moves.
    for (float music : {0.0f, -12.0f})
        b.Snapshot(music == 0.0f ? "Calm" : "Combat",
                   {0.0f, 1.0f, music, -3.0f, -6.0f, -3.0f, -6.0f, -3.0f, 0.0f, 2000.0f, 300.0f, -10.0f, 0.0f, -25.0f, 3.0f, 0.05f, 0.3f, 0.0f,
                    6.0f, 1.0f},
                   {1}, {2});
}

void BM_MixerSixtyFourVoicesFourGroupsTwoEffectsForOneSecond(benchmark::State& state)
{
    MixerBenchKit kit;
    MixerTests::ConstantBuilder b;
    AuthorMixerBench(b);
    const AudioMixerConstant& constant = b.Constant();
    kinemo::memory::KinemoAllocator allocator;
    AudioMixerRuntime* runtime = AudioMixerRuntime::Create(constant, kit.system, allocator, 0, false);
    AudioKit::ChannelGroup* master = nullptr;
    kit.system.getMasterChannelGroup(&master);
    runtime->AttachOutput(master);
    kit.PlayVoices({runtime->GetChannelGroup(0), runtime->GetChannelGroup(1), runtime->GetChannelGroup(2), runtime->GetChannelGroup(3)});
    std::vector<float> out;
    int32_t snapshot = 0;
    for (auto _ : state)
    {
        // Flips between 1 and 0, starting with 1, so every iteration heads for the other snapshot
        // and has a transition to run.
        snapshot = 1 - snapshot;
        runtime->SetTargetSnapshot(snapshot, 0.5f);
        kit.MixOneSecond(out, [&] { runtime->Update(kit.system, 1.0f / float(kMixerBenchFrames), 0.0f); });
        benchmark::DoNotOptimize(out.data());
    }
    // Destroy takes the constant, the system and the allocator again, so it must run while all
    // three locals are alive.
    AudioMixerRuntime::Destroy(runtime, constant, kit.system, allocator);
    state.SetItemsProcessed(state.iterations() * kMixerBenchVoices * AudioKit::kOutputRate);
}
BENCHMARK(BM_MixerSixtyFourVoicesFourGroupsTwoEffectsForOneSecond)->Unit(benchmark::kMillisecond);

void BM_PlainGroupsSixtyFourVoicesFourGroupsTwoFiltersForOneSecond(benchmark::State& state)
{
    MixerBenchKit kit;
    AudioKit::ChannelGroup* master = nullptr;
    kit.system.getMasterChannelGroup(&master);
    std::vector<AudioKit::ChannelGroup*> groups(4, nullptr);
    for (size_t g = 0; g < groups.size(); ++g)
    {
        // Groups 1 to 3 go under group 0 and only that one under the master, the same tree as the
        // mixer's.
        kit.system.createChannelGroup("Plain", &groups[g]);
        (g == 0 ? master : groups[0])->addGroup(groups[g]);
        for (AudioKit::DSPType type : {AudioKit::DSPType::kLowPass, AudioKit::DSPType::kHighPass})
        {
            AudioKit::DSP* unit = nullptr;
            kit.system.createDSPByType(type, &unit);
            // The same cut-offs as values 9 and 10 of the mixer's snapshots.
            unit->setParameter(0, type == AudioKit::DSPType::kLowPass ? 2000.0f : 300.0f);
            groups[g]->addDSP(unit);
        }
    }
    kit.PlayVoices(groups);
    std::vector<float> out;
    for (auto _ : state)
    {
        // An empty update keeps the same 60-frame block pattern without any mixer work.
        kit.MixOneSecond(out, [] {});
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kMixerBenchVoices * AudioKit::kOutputRate);
}
BENCHMARK(BM_PlainGroupsSixtyFourVoicesFourGroupsTwoFiltersForOneSecond)->Unit(benchmark::kMillisecond);
} // namespace
