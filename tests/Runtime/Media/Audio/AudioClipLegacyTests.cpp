/*
 * Exercises audio clips whose samples come from a queue, a script or a file, together with the
 * manager settings and module calls around them. Each test builds its own AudioFixture, which runs
 * the sound system and renders output on request, so playback advances only when a test calls
 * Render. Queue tests push bytes into a clip and then either render them or take them back
 * directly; others compare a clip's stored length with the length of its sound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Media/Audio/AudioModule.h"
#include "Runtime/Media/Audio/SoundManager.h"
#include "tests/Runtime/Media/Audio/AudioTestSupport.h"

namespace AudioClipLegacyTestsFile
{
using namespace AudioTests;

// The clip has a name but no sound or legacy data yet; a test adds those through one of the Init
// calls. Adding it to the fixture's objects leaves its lifetime to the fixture.
AudioClip* MakeBareClip(AudioFixture& fixture, const char* name)
{
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip));
    clip->SetName(name);
    fixture.m_Objects.push_back(clip);
    return clip;
}

// The sign flips every 25 frames, a period of 50, or 441 Hz at 22,050 Hz. Since the size of each
// sample is constant, the RMS equals level / 32768: 16384 gives 0.5.
std::vector<int16_t> Square(int frames, int16_t level)
{
    std::vector<int16_t> samples(size_t(frames), 0);
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = (i / 25) % 2 == 0 ? level : int16_t(-level);
    return samples;
}

TEST(AudioClipLegacy, AQueueFedClipPlaysWhatItsSourceQueuesAndWaitsSilentWhenTheQueueRunsDry)
{
    AudioFixture fixture;
    AudioClip* clip = MakeBareClip(fixture, "radio");
    int source = 0;
    // A non-null source is what makes the clip count as fed from outside; here the address of a
    // local int is enough.
    ASSERT_TRUE(clip->InitWWWStream(nullptr, &source, true, false, 0));
    ASSERT_NE(nullptr, clip->GetLegacyData());
    EXPECT_TRUE(clip->GetLegacyData()->externallyFed);
    EXPECT_EQ(0.0f, clip->GetLength()) << "a queue has no end to measure";
    ASSERT_TRUE(clip->GetSoundHandle().IsValid());
    int channels = 0, frequency = 0;
    // No format was passed in, so these are the defaults of a queue-fed clip: one channel at
    // 22,050 Hz.
    clip->GetKitSound()->getFormat(&channels, &frequency);
    EXPECT_EQ(1, channels);
    EXPECT_EQ(22050, frequency);

    SoundChannel channel = clip->CreateChannel(false, 0);
    ASSERT_TRUE(channel.IsAlive());
    channel->GetKitChannel()->setMode(AudioKit::kMode2D | AudioKit::kModeLoopOff);
    channel->GetKitChannel()->setPaused(false);
    EXPECT_EQ(0.0f, LeftRms(fixture.Render(4800))) << "nothing queued yet";

    // 0.2 s of a square wave at half scale: 4,410 frames, read 4,096 frames at a time.
    std::vector<int16_t> square = Square(4410, 16384);
    // The size is in bytes: 4,410 frames of 2 bytes are 8,820.
    clip->QueueAudioData(square.data(), square.size() * sizeof(int16_t));
    std::vector<float> out = fixture.Render(4800);
    EXPECT_NEAR(0.5f, LeftRms(out), 0.05f);
    // The queue gave whole reads only: what is left is less than one.
    std::vector<uint8_t> rest(4096);
    // One read of 4,096 frames leaves 314 frames, or 628 bytes, so 4,096 bytes are refused. An
    // untouched queue of 8,820 bytes would have granted them.
    EXPECT_FALSE(clip->GetQueuedAudioData(rest.data(), 4096));
    bool playing = false;
    channel->GetKitChannel()->isPlaying(&playing);
    EXPECT_TRUE(playing) << "a dry queue is a pause, not an end";
}

TEST(AudioClipLegacy, OnlyAClipFedFromOutsideMeasuresItsSound)
{
    AudioFixture fixture;
    // A resource clip answers its stored length before its sound exists and
    // after it loaded, whatever the sound's own length.
    AudioClip* stored = MakeBareClip(fixture, "stored");
    // The clip has no sound at this point, so 3 can only come from the field.
    stored->m_Length = 3.0f;
    EXPECT_EQ(3.0f, stored->GetLength());
    AudioClip* tone = fixture.MakeSineClip("tone.wav", 1000.0f);
    ASSERT_EQ(SampleClip::kLoaded, tone->GetLoadState());
    // Overwritten after loading, so that the stored length differs from the tone's own and the
    // test can tell which one is returned.
    tone->m_Length = 2.5f;
    EXPECT_EQ(2.5f, tone->GetLength());

    // A script clip of 0.1 s measures its sound.
    AudioClip* script = MakeBareClip(fixture, "script");
    script->InitScriptPCM(4410, 1, 44100, true);
    ASSERT_TRUE(script->GetSoundHandle().IsValid());
    // A wrong value on purpose: the answer must be 4410 / 44100 = 0.1, not this 9.
    script->m_Length = 9.0f;
    EXPECT_NEAR(0.1f, script->GetLength(), 1e-3f);
}

TEST(AudioClipLegacy, TheQueueGivesOnlyWholeRequests)
{
    AudioFixture fixture;
    AudioClip* clip = MakeBareClip(fixture, "queue");
    uint8_t out[4] = {};
    EXPECT_FALSE(clip->GetQueuedAudioData(out, 2)) << "no legacy data";
    // Without a source the call still succeeds and creates the legacy data, which is all the queue
    // needs.
    ASSERT_TRUE(clip->InitWWWStream(nullptr, nullptr, true, false, 20));
    EXPECT_FALSE(clip->GetLegacyData()->externallyFed) << "without a data source nothing feeds it";
    const uint8_t bytes[3] = {1, 2, 3};
    clip->QueueAudioData(bytes, 3);
    // A refused request takes nothing out: asking for 4 of the 3 bytes fails, and the next two
    // requests still get 1, 2 and then 3, in the order queued.
    EXPECT_FALSE(clip->GetQueuedAudioData(out, 4));
    ASSERT_TRUE(clip->GetQueuedAudioData(out, 2));
    EXPECT_EQ(1, out[0]);
    EXPECT_EQ(2, out[1]);
    ASSERT_TRUE(clip->GetQueuedAudioData(out, 1));
    EXPECT_EQ(3, out[0]);
}

TEST(AudioClipLegacy, KitCallbacksMetWithAClipWithoutLegacyDataSaySo)
{
    AudioFixture fixture;
    // Loaded from a file, so it has no legacy data, yet it is handed to createSound below as the
    // object that the read callback will meet.
    AudioClip* clip = fixture.MakeSineClip("plain.wav", 440.0f);
    AudioKit::CreateSoundInfo info;
    info.numChannels = 1;
    info.defaultFrequency = 22050;
    info.format = AudioKit::SoundFormat::kPCM16;
    info.length = 4096;
    info.pcmReadCallback = &AudioClip::pcmread;
    SoundHandle handle;
    ASSERT_EQ(AudioKit::kOK, GetSoundManager()->createSound("plain", AudioKit::kModeOpenUser | AudioKit::kModeCreateStream, &info,
                                                            handle, 0, clip));
    // Starts after the sound is created, so only reports from here on, while the channel is made
    // and rendered, are counted.
    ReportCapture capture;
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel.IsAlive());
    channel->GetKitChannel()->setPaused(false);
    fixture.Render(512);
    // The expected text spells out the full signature of pcmread, so it has to change along with
    // that signature.
    EXPECT_EQ(1, capture.Count("Trying to call static AudioKit::Result AudioClip::pcmread(AudioKit::Sound*, void*, unsigned int) on "
                               "non-legacy AudioClip!"));
    handle.Release();
}

TEST(AudioManagerSettings, TheDSPBufferSizeReachesTheKitAndSmoothingCoefficientsFollowTheirFormula)
{
    AudioFixture fixture;
    unsigned length = 0;
    fixture.Manager().GetKitSystem()->getDSPBufferSize(&length, nullptr);
    EXPECT_EQ(unsigned(AudioKit::kBlockFrames), length) << "0 keeps the kit's";
    fixture.Manager().m_DSPBufferSize = 1024;
    // The new size is set before the restart, and the kit system is fetched again afterwards
    // instead of keeping a pointer from before.
    fixture.Manager().RestartSystem();
    fixture.Manager().GetKitSystem()->getDSPBufferSize(&length, nullptr);
    EXPECT_EQ(1024u, length);

    struct Case
    {
        float fraction, samples;
    };
    // The fast logarithm and power are a few percent off the exact curve.
    for (const Case& c : {Case{0.5f, 1.0f}, Case{0.9f, 10.0f}, Case{0.99f, 4800.0f}, Case{0.25f, 3.5f}})
    {
        // The coefficient is the share of the remaining gap closed at each sample, chosen so that
        // the given fraction is covered after that many samples. For 0.9 over 10 it is 1 -
        // 0.1^(1/10), about 0.206. The tolerance is 6% of the exact value, so small coefficients
        // are held as tightly as large ones.
        const float exact = 1.0f - std::pow(1.0f - c.fraction, 1.0f / c.samples);
        EXPECT_NEAR(exact, AudioManager::ComputeSmoothingCoefficient(c.fraction, c.samples), exact * 0.06f)
            << c.fraction << " over " << c.samples;
    }
    // With zero or fewer samples there is no time to smooth over, so the result is 1, the whole
    // step at once.
    EXPECT_EQ(1.0f, AudioManager::ComputeSmoothingCoefficient(0.5f, 0.0f));
    EXPECT_EQ(1.0f, AudioManager::ComputeSmoothingCoefficient(0.5f, -3.0f));
    // The whole gap: the logarithm of 0 is taken as -127.
    EXPECT_NEAR(1.0f - std::exp2(-12.7f), AudioManager::ComputeSmoothingCoefficient(1.0f, 10.0f), 2e-5f);
    EXPECT_EQ(1.0f, AudioManager::ComputeSmoothingCoefficient(1.0f, 0.5f)) << "2^-127 is nothing next to 1";
}
TEST(AudioModuleInterface, FormatsByExtensionBypassAndAwakeningTheManager)
{
    AudioFixture fixture;
    AudioModule module;
    struct Case
    {
        const char* extension;
        bool supported;
    };
    // Upper and lower case are paired to show that case does not matter, for refused extensions as
    // well as supported ones. An empty extension is refused too.
    for (const Case& c : {Case{"mp3", true}, Case{"MP3", true}, Case{"wav", true}, Case{"xm", true}, Case{"ogg", false}, Case{"OGG", false},
                          Case{"flac", false}, Case{"", false}})
        EXPECT_EQ(c.supported, module.IsFormatSupported(c.extension)) << c.extension;

    AudioKit::DSP* unit = nullptr;
    ASSERT_EQ(AudioKit::kOK, fixture.Manager().GetKitSystem()->createDSPByType(AudioKit::DSPType::kLowPass, &unit));
    // The result code alone would not show that the bypass took effect, so the unit itself is
    // asked as well.
    EXPECT_EQ(AudioKit::kOK, module.SetDSPBypass(unit, true));
    bool bypass = false;
    unit->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    // A null unit comes back as an error code from the call.
    EXPECT_EQ(AudioKit::kErrInvalidHandle, module.SetDSPBypass(nullptr, true));
    // The test created this unit itself, so it releases it while the fixture's sound system is
    // still running.
    unit->release();

    // Awakening applies the manager's settings again: a new volume reaches the kit.
    fixture.Manager().m_Volume = 0.25f;
    module.AwakeAudioManager(kAwakeDefault);
    EXPECT_NEAR(0.25f, fixture.Manager().GetVolume(), 1e-6f);
}

} // namespace AudioClipLegacyTestsFile
