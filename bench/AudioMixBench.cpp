// The audio kit's mixer: 64 looping 3D voices at different places and
// pitches, each through its own group pair as sources play, mixed for one
// second of 48 kHz stereo (the time per iteration is the share of one second
// of one core). Against a flat loop that adds the same 64 sounds, resampled
// and panned, into one buffer.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

namespace
{
const int kVoices = 64;
const int kSoundFrames = 44100;

std::vector<float> MixBenchSine(int frames)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = 0.2f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / 44100.0f);
    return samples;
}

// Memory callbacks over malloc that count the blocks asked for.
std::atomic<int64_t> s_KitBlocks{0};
void* CountedAlloc(unsigned int size, AudioKit::MemoryType, const char*)
{
    s_KitBlocks.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void* CountedRealloc(void* block, unsigned int size, AudioKit::MemoryType, const char*)
{
    s_KitBlocks.fetch_add(1, std::memory_order_relaxed);
    return std::realloc(block, size);
}
void CountedFree(void* block, AudioKit::MemoryType, const char*)
{
    std::free(block);
}

// The kit's memory through counting callbacks while it lives.
struct CountedKitMemory
{
    explicit CountedKitMemory(bool on) : m_On(on)
    {
        if (m_On)
            AudioKit::Memory_Initialize(nullptr, 0, &CountedAlloc, &CountedRealloc, &CountedFree);
    }
    ~CountedKitMemory()
    {
        if (m_On)
            AudioKit::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr);
    }
    CountedKitMemory(const CountedKitMemory&) = delete;
    CountedKitMemory& operator=(const CountedKitMemory&) = delete;
    bool m_On;
};

// Argument 1: the kit's memory goes through callbacks; the blocks asked for
// per mixed block while it mixes are counted (none expected).
void BM_MixSixtyFour3DVoicesForOneSecond(benchmark::State& state)
{
    CountedKitMemory memory(state.range(0) != 0);
    AudioKit::System system;
    system.init(AudioKit::OutputType::kManual);
    std::vector<float> sine = MixBenchSine(kSoundFrames);
    std::vector<uint8_t> wav = AudioKit::EncodeWav16(sine.data(), kSoundFrames, 1, 44100);
    AudioKit::CreateSoundInfo info;
    info.memory = wav.data();
    info.memoryLength = wav.size();
    AudioKit::Sound* sound = nullptr;
    system.createSound("bench", AudioKit::kModeLoopNormal | AudioKit::kMode3D, &info, &sound);
    AudioKit::ChannelGroup* master = nullptr;
    system.getMasterChannelGroup(&master);
    for (int i = 0; i < kVoices; ++i)
    {
        AudioKit::ChannelGroup *wet = nullptr, *dry = nullptr;
        system.createChannelGroup("ASrcWetGroup", &wet);
        system.createChannelGroup("ASrcDryGroup", &dry);
        wet->addGroup(dry);
        AudioKit::Channel* channel = nullptr;
        system.playSound(sound, false, &channel);
        channel->setChannelGroup(dry);
        AudioKit::Vector position{float(i % 8) * 3.0f - 10.0f, 0.0f, float(i / 8) * 3.0f + 1.0f};
        AudioKit::Vector velocity{1.0f, 0.0f, -2.0f};
        channel->set3DAttributes(&position, &velocity);
        channel->setFrequency(44100.0f * (0.75f + 0.01f * float(i)));
    }
    system.update();
    std::vector<float> out(size_t(AudioKit::kOutputRate) * 2);
    // The first block sizes the buffers.
    system.Pump(out.data(), AudioKit::kBlockFrames);
    const int64_t blocksBefore = s_KitBlocks.load();
    for (auto _ : state)
    {
        system.Pump(out.data(), AudioKit::kOutputRate);
        benchmark::DoNotOptimize(out.data());
    }
    const double mixed = double(state.iterations()) * double(AudioKit::kOutputRate) / double(AudioKit::kBlockFrames);
    state.counters["kitBlocksPerMix"] = double(s_KitBlocks.load() - blocksBefore) / mixed;
    state.SetItemsProcessed(state.iterations() * kVoices * AudioKit::kOutputRate);
}
BENCHMARK(BM_MixSixtyFour3DVoicesForOneSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FlatMixSixtyFourVoicesForOneSecond(benchmark::State& state)
{
    std::vector<float> sine = MixBenchSine(kSoundFrames);
    std::vector<double> positions(kVoices, 0.0);
    std::vector<float> out(size_t(AudioKit::kOutputRate) * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v)
        {
            const double step = (0.75 + 0.01 * v) * 44100.0 / 48000.0;
            const float left = 0.5f, right = 0.25f;
            double position = positions[size_t(v)];
            for (int i = 0; i < AudioKit::kOutputRate; ++i)
            {
                int i0 = int(position);
                float t = float(position - i0);
                int i1 = i0 + 1 < kSoundFrames ? i0 + 1 : 0;
                float s = sine[size_t(i0)] + (sine[size_t(i1)] - sine[size_t(i0)]) * t;
                out[size_t(i) * 2] += s * left;
                out[size_t(i) * 2 + 1] += s * right;
                position += step;
                if (position >= kSoundFrames)
                    position -= kSoundFrames;
            }
            positions[size_t(v)] = position;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVoices * AudioKit::kOutputRate);
}
BENCHMARK(BM_FlatMixSixtyFourVoicesForOneSecond)->Unit(benchmark::kMillisecond);
} // namespace
