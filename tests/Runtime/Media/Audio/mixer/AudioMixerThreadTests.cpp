#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "Runtime/Media/Audio/mixer/AudioMixerRuntime.h"
#include "tests/Runtime/Media/Audio/MixerTestSupport.h"

namespace AudioMixerThreadTestsFile
{
// The mixer's graph processed by a real-time output thread while the main
// thread moves between snapshots, overrides values, mutes groups and
// suspends and resumes the mixer, then lets the graph go as it plays: the
// faders, sends, receives and the duck share their state with that thread.
TEST(AudioMixerThreads, TheOutputThreadMixesWhileTheMainThreadChangesEverything)
{
    AudioKit::System system;
    ASSERT_EQ(AudioKit::kOK, system.init(AudioKit::OutputType::kNull));
    MixerTests::ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Group("Music", 0, 2, 1);
    b.Group("Voice", 0, 3, 1);
    const uint32_t duck = b.Effect(-5, 1, kMixerNoIndex, kMixerNoIndex, {5, 6, 7, 7, 8, 9, 10});
    const uint32_t receive = b.Effect(-4, 0);
    b.Effect(-3, 2, 4, duck);
    b.Effect(-3, 2, 4, receive);
    b.Effect(-2, 2);
    b.Effect(int32_t(AudioKit::DSPType::kLowPass), 1, 4, kMixerNoIndex, {11});
    b.Snapshot("Calm", {0.0f, 1.0f, 0.0f, -6.0f, 0.0f, -20.0f, 2.0f, 0.01f, 0.0f, 6.0f, 1.0f, 2000.0f});
    b.Snapshot("Loud", {0.0f, 1.0f, -12.0f, 0.0f, -80.0f, -30.0f, 4.0f, 0.01f, 0.0f, 6.0f, 1.0f, 500.0f}, {1}, {2});
    b.Expose("Music", 2);
    ASSERT_EQ("", b.Constant().Validate());
    kinemo::memory::KinemoAllocator allocator;
    AudioMixerRuntime* runtime = AudioMixerRuntime::Create(b.Constant(), system, allocator, 0, true);
    ASSERT_NE(nullptr, runtime);
    AudioKit::ChannelGroup* master = nullptr;
    system.getMasterChannelGroup(&master);
    ASSERT_TRUE(runtime->AttachOutput(master));
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.4f * std::sin(float(i) * 0.05f);
    std::vector<uint8_t> wav = AudioKit::EncodeWav16(tone.data(), int(tone.size()), 1, 48000);
    AudioKit::CreateSoundInfo info;
    info.memory = wav.data();
    info.memoryLength = wav.size();
    AudioKit::Sound* sound = nullptr;
    ASSERT_EQ(AudioKit::kOK, system.createSound("tone", AudioKit::kModeLoopNormal, &info, &sound));
    for (uint32_t group : {1u, 2u})
    {
        AudioKit::Channel* channel = nullptr;
        ASSERT_EQ(AudioKit::kOK, system.playSound(sound, false, &channel));
        channel->setChannelGroup(runtime->GetChannelGroup(group));
    }
    uint64_t start = 0, clock = 0;
    system.getDSPClock(&start);
    for (int frame = 0; frame < 60; ++frame)
    {
        if (frame % 10 == 0)
            runtime->SetTargetSnapshot((frame / 10) % 2, 0.05f);
        if (frame % 7 == 0)
            runtime->SetExposedParameterValue(0, -float(frame % 20));
        if (frame % 11 == 0)
            runtime->ClearAllExposedParameterValues();
        runtime->SetGroupMuted(1, frame % 5 == 0);
        if (frame % 13 == 0)
            runtime->SetSuspended(frame % 2 == 0);
        runtime->Update(system, 0.005f, 1e-8f);
        runtime->ApplyEffectBypass();
        system.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    system.getDSPClock(&clock);
    EXPECT_GT(clock, start);
    AudioMixerRuntime::Destroy(runtime, b.Constant(), system, allocator);
    sound->release();
    system.close();
}
} // namespace AudioMixerThreadTestsFile
