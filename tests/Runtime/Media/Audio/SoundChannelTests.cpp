/*
 * Runs the sound manager, its handles and its voices on audio written into a fixture's folder, and
 * compares the outcome with what the kit reports or renders. A test typically writes a file, gets
 * a handle from the manager, makes a voice from it, then reads kit getters or measures rendered
 * samples. Background loads move on through SoundManager::Update, so such tests pump it with
 * UpdateUntilLoaded before they look at the result. The last test works on the kit's DSP units
 * directly and follows a reverb as the manager moves it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "Runtime/Media/Audio/SoundManager.h"
#include "tests/Runtime/Media/Audio/AudioTestSupport.h"

namespace SoundChannelTestsFile
{
using namespace AudioTests;

// The playing time is frames / rate: 24000 frames at the default rate last 500 ms, the figure that
// length checks rely on.
std::vector<uint8_t> SineWav(float frequency, int frames, int rate = 48000)
{
    std::vector<float> sine = Sine(frequency, rate, frames);
    return AudioKit::EncodeWav16(sine.data(), frames, 1, rate);
}

void WriteFile(AudioFixture& fixture, const std::string& name, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary, so the file is flushed and closed when this statement ends, and a
    // sound opened right afterwards finds all its bytes.
    std::ofstream(fixture.Folder() + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Gives up after 5000 passes of at least a millisecond and returns normally, so a load that never
// ends shows up as a failed check in the caller, not as a hang.
void UpdateUntilLoaded(SoundManager& sounds)
{
    for (int i = 0; i < 5000 && sounds.GetLoadingCount() > 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sounds.Update();
    }
}

// The fourth argument of GetHandle picks the subsound, counted from 0. The three tones differ in
// both pitch and length (1000, 500 and 250 ms), so either one tells which of them was opened.
TEST(SoundManager, ABankOpensAsTheSubsoundAskedForAndAPlainFileAsItself)
{
    AudioFixture fixture;
    WriteFile(fixture, "sounds.bank", AudioKit::EncodeSampleBank({SineWav(300.0f, 48000), SineWav(600.0f, 24000), SineWav(900.0f, 12000)}));
    WriteFile(fixture, "plain.wav", SineWav(440.0f, 4800));
    SoundManager& sounds = *GetSoundManager();

    // Blocking: the bank, then its subsound, within the one call.
    SoundHandle second = sounds.GetHandle("sounds.bank", 0, 0, 1, AudioKit::kMode3D, 0, nullptr, false);
    ASSERT_EQ(SoundHandle::kLoaded, second.GetLoadState());
    // A sound from inside a bank keeps the bank in m_FSB; the plain file further down leaves it
    // null.
    EXPECT_NE(nullptr, second.GetInstance()->m_FSB);
    EXPECT_NEAR(500.0f, second.GetLengthMS(), 1.0f);
    SoundChannel voice = second.CreateChannel(true);
    ASSERT_TRUE(voice.IsAlive());
    voice->SetLoop(true);
    // The sound was opened as 3D; switching the channel to 2D keeps position and distance out of
    // the rendered tone.
    voice->GetKitChannel()->setMode(AudioKit::kMode2D);
    // The voice was created paused. Clearing the field is followed by UpdatePauseState(), which
    // carries the new state to the kit.
    voice->m_Paused = false;
    voice->UpdatePauseState();
    // The tolerance of 8 Hz is far smaller than the 300 Hz between neighbouring subsounds, so a
    // wrong one cannot pass.
    EXPECT_NEAR(600.0f, LeftFrequency(fixture.Render(24000)), 8.0f);

    // In the background: opening the bank, then the subsound.
    SoundHandle third = sounds.GetHandle("sounds.bank", 0, 0, 2, AudioKit::kMode3D | AudioKit::kModeNonBlocking, 0, nullptr, false);
    EXPECT_EQ(SoundHandle::kOpeningBank, third.GetLoadState());
    // Until the subsound is open its length reads as 0, so a caller cannot take 0 to mean an empty
    // sound.
    EXPECT_EQ(0.0f, third.GetLengthMS());
    UpdateUntilLoaded(sounds);
    EXPECT_EQ(SoundHandle::kLoaded, third.GetLoadState());
    EXPECT_NEAR(250.0f, third.GetLengthMS(), 1.0f);

    // A bank has no fourth sound; a plain file is its own sound.
    ReportCapture capture;
    SoundHandle fourth = sounds.GetHandle("sounds.bank", 0, 0, 3, AudioKit::kMode3D, 0, nullptr, false);
    EXPECT_FALSE(fourth.IsValid());
    // Subsound 0 is asked for, yet a file without subsounds opens as itself; its 4800 frames last
    // 100 ms.
    SoundHandle plain = sounds.GetHandle("plain.wav", 0, 0, 0, AudioKit::kMode3D, 0, nullptr, false);
    ASSERT_EQ(SoundHandle::kLoaded, plain.GetLoadState());
    EXPECT_EQ(nullptr, plain.GetInstance()->m_FSB);
    EXPECT_NEAR(100.0f, plain.GetLengthMS(), 1.0f);
}

// A voice may exist before its sound has loaded. Its setters then store the values in the voice's
// parameter buffer, mark them pending and return kOK; when the load ends, the voice gets its kit
// channel and the stored values are applied to it. The test sets everything while detached, checks
// that getters answer from the buffer, then loads and reads the values back from the kit channel.
TEST(SoundChannel, SettingsMadeWhileTheSoundLoadsWaitAndReachTheKitWhenItsChannelArrives)
{
    AudioFixture fixture;
    WriteFile(fixture, "late.wav", SineWav(440.0f, 48000));
    SoundManager& sounds = *GetSoundManager();
    AudioKit::ChannelGroup* group = nullptr;
    ASSERT_EQ(AudioKit::kOK, sounds.GetKitSystem()->createChannelGroup("waiting", &group));
    SoundHandle handle = sounds.GetHandle("late.wav", 0, 0, -1, AudioKit::kMode3D | AudioKit::kModeNonBlocking, 0, nullptr, false);
    ASSERT_EQ(SoundHandle::kOpeningBank, handle.GetLoadState());

    SoundChannel voice = handle.CreateChannel(true);
    ASSERT_TRUE(voice.IsAlive());
    EXPECT_FALSE(voice->IsAttached());
    // The sound counts the voices waiting for it; the count has to be back at 0 once they are
    // attached.
    EXPECT_EQ(1u, handle.GetInstance()->GetPendingCount());
    const AudioKit::Vector position{3.0f, 0.0f, 4.0f}, velocity{1.0f, 0.0f, 0.0f};
    EXPECT_EQ(AudioKit::kOK, voice->setMute(true));
    EXPECT_EQ(AudioKit::kOK, voice->SetLoop(true));
    EXPECT_EQ(AudioKit::kOK, voice->setChannelGroup(group));
    EXPECT_EQ(AudioKit::kOK, voice->set3DAttributes(&position, &velocity));
    EXPECT_EQ(AudioKit::kOK, voice->set3DMinMaxDistance(2.0f, 50.0f));
    EXPECT_EQ(AudioKit::kOK, voice->set3DPanLevel(1.7f));
    // The 64-bit clock value is passed as two 32-bit halves, high one first, so this is clock
    // 1234.
    EXPECT_EQ(AudioKit::kOK, voice->setDelay(SoundChannelInstance::kDelayDSPClockStart, 0, 1234));
    // Both start at 9 so that the expected 0 in `hi` proves getDelay wrote it.
    unsigned int hi = 9, lo = 9;
    voice->getDelay(SoundChannelInstance::kDelayDSPClockStart, &hi, &lo);
    EXPECT_EQ(0u, hi);
    EXPECT_EQ(1234u, lo);
    bool playing = true;
    EXPECT_EQ(AudioKit::kOK, voice->isPlaying(&playing));
    // A waiting voice is alive but not yet playing; `playing` starts as true so that the answer
    // must have been written.
    EXPECT_FALSE(playing);
    EXPECT_NE(0, voice->GetParameterBuffer().pending);
    EXPECT_NE(0, voice->GetParameterBuffer().pending3D);

    UpdateUntilLoaded(sounds);
    ASSERT_TRUE(voice.IsAlive());
    // The kit channel is used directly from here on, so the test has to end here if none arrived.
    ASSERT_TRUE(voice->IsAttached());
    EXPECT_EQ(0u, handle.GetInstance()->GetPendingCount());
    AudioKit::Channel* kit = voice->GetKitChannel();
    AudioKit::ChannelGroup* kitGroup = nullptr;
    kit->getChannelGroup(&kitGroup);
    EXPECT_EQ(group, kitGroup);
    AudioKit::Vector kitPosition, kitVelocity;
    kit->get3DAttributes(&kitPosition, &kitVelocity);
    // One component of each vector is enough, as 4 and 1 both differ from the zeros an untouched
    // channel would give.
    EXPECT_EQ(4.0f, kitPosition.z);
    EXPECT_EQ(1.0f, kitVelocity.x);
    uint64_t start = 0;
    kit->getDelayStart(&start);
    EXPECT_EQ(1234u, start);
    bool paused = false;
    kit->getPaused(&paused);
    // The pause asked for in CreateChannel(true) has to survive the wait too, or the voice would
    // be heard as soon as it loads.
    EXPECT_TRUE(paused);
    // Both masks must be empty after attaching; a bit left set would mean a setting that never
    // reached the kit.
    EXPECT_EQ(0, voice->GetParameterBuffer().pending);
    EXPECT_EQ(0, voice->GetParameterBuffer().pending3D);
    // The pan level is kept as given; the kit took it clamped.
    EXPECT_EQ(1.7f, voice->GetParameterBuffer().panlevel);
    voice->isPlaying(&playing);
    // A paused channel counts as playing once it is attached.
    EXPECT_TRUE(playing);

    // A velocity alone, set while detached, waits for a position.
    SoundHandle other = sounds.GetHandle("late.wav", 0, 0, -1, AudioKit::kMode3D | AudioKit::kModeNonBlocking, 0, nullptr, true);
    // The handle was requested with its last argument true, for a new sound, so this voice starts
    // out detached although late.wav was loaded before.
    SoundChannel second = other.CreateChannel(true);
    second->set3DAttributes(nullptr, &velocity);
    UpdateUntilLoaded(sounds);
    ASSERT_TRUE(second->IsAttached());
    second->GetKitChannel()->get3DAttributes(nullptr, &kitVelocity);
    // The velocity given was 1, so 0 shows that it was held back: no position was ever set.
    EXPECT_EQ(0.0f, kitVelocity.x);
}

// Without a kit channel there is nothing to stop yet, so Stop() only records the request. The end
// of the load honours it: the voice is dropped and the sound disposed, which empties `handle` as
// well.
TEST(SoundChannel, AVoiceStoppedWhileItsSoundLoadsNeverStartsAndTheSoundGoes)
{
    AudioFixture fixture;
    WriteFile(fixture, "late.wav", SineWav(440.0f, 48000));
    SoundManager& sounds = *GetSoundManager();
    SoundHandle handle = sounds.GetHandle("late.wav", 0, 0, -1, AudioKit::kMode3D | AudioKit::kModeNonBlocking, 0, nullptr, false);
    SoundChannel voice = handle.CreateChannel(false);
    ASSERT_TRUE(voice.IsAlive());
    voice->Stop();
    EXPECT_TRUE(voice->IsStopRequested());
    // Taken before the load ends, so a channel that was started and left running would show as a
    // higher count afterwards.
    const int playingBefore = sounds.GetKitSystem()->getNumPlayingChannels();
    UpdateUntilLoaded(sounds);
    EXPECT_FALSE(voice.IsAlive());
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(0u, sounds.GetDisposeCount());
    EXPECT_EQ(playingBefore, sounds.GetKitSystem()->getNumPlayingChannels());
}

TEST(SoundChannel, VolumeAndFrequencyComposeFromTheSourcesFactorsAndAnEndedVoiceEmpties)
{
    AudioFixture fixture;
    WriteFile(fixture, "low.wav", SineWav(440.0f, 22050, 22050));
    SoundManager& sounds = *GetSoundManager();
    SoundHandle handle = sounds.GetHandle("low.wav", 0, 0, -1, AudioKit::kMode3D, 0, nullptr, false);
    SoundChannel voice = handle.CreateChannel(true);
    ASSERT_TRUE(voice.IsAlive());
    struct Case
    {
        bool oneShot;
        float sourceVolume, scale, expected;
    };
    // For a one-shot the scale counts: 0.8 x 0.5 = 0.4. Otherwise it is ignored and the source
    // volume of 0.8 stands alone.
    for (const Case& c : {Case{true, 0.8f, 0.5f, 0.4f}, Case{false, 0.8f, 0.5f, 0.8f}})
    {
        voice->m_IsOneShot = c.oneShot;
        voice->m_SourceVolume = c.sourceVolume;
        voice->m_OneShotVolumeScale = c.scale;
        voice->UpdateVolume();
        float volume = 0.0f;
        voice->GetKitChannel()->getVolume(&volume);
        EXPECT_FLOAT_EQ(c.expected, volume);
    }
    // Pitch multiplies the sound's own rate, not the mixer's: 2 x 22050 = 44100 Hz. That is why
    // the file is written at 22050 Hz.
    voice->m_Pitch = 2.0f;
    voice->UpdatePitch();
    float frequency = 0.0f;
    voice->GetKitChannel()->getFrequency(&frequency);
    EXPECT_FLOAT_EQ(44100.0f, frequency);

    voice->Stop();
    // The test looks for the end of the voice only after a kit update; the manager's own Update()
    // is not needed for it.
    sounds.GetKitSystem()->update();
    EXPECT_FALSE(voice.IsAlive());
    // An ended voice yields null, so every use after a possible end needs an IsAlive() check
    // first.
    EXPECT_EQ(nullptr, voice.Get());
}
TEST(SoundChannel, AScheduledEndOrPauseCutsTheVoiceAtItsSampleOfTheMix)
{
    AudioFixture fixture;
    WriteFile(fixture, "tone.wav", SineWav(440.0f, 48000));
    SoundManager& sounds = *GetSoundManager();
    SoundHandle handle = sounds.GetHandle("tone.wav", 0, 0, -1, AudioKit::kMode3D, 0, nullptr, false);
    struct Case
    {
        SoundChannelInstance::DelayType type;
        bool endsVoice;
    };
    for (const Case& c : {Case{SoundChannelInstance::kDelayDSPClockEnd, true}, Case{SoundChannelInstance::kDelayDSPClockPause, false}})
    {
        SoundChannel voice = handle.CreateChannel(true);
        ASSERT_TRUE(voice.IsAlive());
        // The looping tone would fill the whole rendered stretch, so silence in it can come only
        // from the schedule.
        voice->SetLoop(true);
        voice->GetKitChannel()->setMode(AudioKit::kMode2D);
        uint64_t clock = 0;
        sounds.GetKitSystem()->getDSPClock(&clock);
        // 2400 frames after the next frame's mix starts; the frame update runs first.
        const uint64_t at = clock + 2400;
        EXPECT_EQ(AudioKit::kOK, voice->setDelay(c.type, unsigned(at >> 32), unsigned(at)));
        voice->m_Paused = false;
        voice->UpdatePauseState();
        std::vector<float> mix = fixture.Render(4800);
        // The output is interleaved stereo, so 2 * 2300 values are 2300 frames. Stopping 100
        // frames short keeps the cut itself out of the loud part.
        EXPECT_GT(LeftRms(std::vector<float>(mix.begin(), mix.begin() + 2 * 2300)), 0.1f);
        // From frame 2400 on the level must be exactly 0, which leaves no room for a fade or for a
        // cut at the next block.
        EXPECT_EQ(0.0f, LeftRms(mix, 2400));
        sounds.GetKitSystem()->update();
        // A scheduled end finishes the voice, while a scheduled pause leaves it alive and paused,
        // able to go on later.
        EXPECT_EQ(!c.endsVoice, voice.IsAlive());
        if (voice.IsAlive())
        {
            bool paused = false;
            voice->GetKitChannel()->getPaused(&paused);
            EXPECT_TRUE(paused);
            // A paused voice does not end by itself, so it is stopped before its case is over.
            voice->Stop();
            sounds.GetKitSystem()->update();
        }
    }
}

TEST(SoundChannel, AKitRefusalOfAnAttachedChannelIsLoggedWithItsCallText)
{
    AudioFixture fixture;
    WriteFile(fixture, "tone.wav", SineWav(440.0f, 48000));
    SoundHandle handle = GetSoundManager()->GetHandle("tone.wav", 0, 0, -1, AudioKit::kMode3D, 0, nullptr, false);
    SoundChannel voice = handle.CreateChannel(true);
    ASSERT_TRUE(voice.IsAlive());
    ASSERT_TRUE(voice->IsAttached());
    // The kit has no delay before the end in milliseconds.
    ReportCapture capture;
    // The kit's error is returned to the caller as well as logged.
    EXPECT_EQ(AudioKit::kErrUnsupported, voice->setDelay(SoundChannelInstance::kDelayEndMS, 0, 10));
    // The report quotes the source text of the call, so renaming the member or the parameters
    // changes it. The search stops at the bracket, before the kit's own error text.
    EXPECT_EQ(1, capture.Count("Error executing m_AudioKitChannel->setDelay(delaytype, delayhi, delaylo) ("));
    voice->Stop();
}

// User data on a kit object carries a tag computed from a text that names its type. OwnerOf checks
// the tag first, so a record of another type gives null and not a wrongly cast owner.
TEST(SoundChannel, KitUserDataIsTaggedWithTheChecksumOfItsTypeText)
{
    using ChannelData = SoundUserDataGeneric<SoundChannelInstance>;
    using SoundData = SoundUserDataGeneric<SoundHandle::Instance>;
    // This length is also the byte count of the checksum below, so the ending zero is not part of
    // the tag.
    EXPECT_EQ(87u, std::strlen(ChannelData::GetUserDataString()));
    EXPECT_EQ(88u, std::strlen(SoundData::GetUserDataString()));
    EXPECT_EQ(StandardCRC32(ChannelData::GetUserDataString(), 87), ChannelData::GetTypeTag());
    EXPECT_NE(ChannelData::GetTypeTag(), SoundData::GetTypeTag());
    // A sound's record is not taken for a voice's, and the other way round.
    SoundData sound = SoundData::Make(nullptr);
    EXPECT_EQ(nullptr, ChannelData::OwnerOf(&sound));
    EXPECT_EQ(nullptr, ChannelData::OwnerOf(nullptr));
}

std::string UnitName(AudioKit::DSP* unit)
{
    std::string name;
    unit->getInfo(&name);
    return name;
}

// Looks at direct inputs only, not at units further down, so it tells exactly which unit something
// is connected to.
bool HasInputNamed(AudioKit::DSP* unit, const char* name)
{
    int count = 0;
    unit->getNumInputs(&count);
    for (int i = 0; i < count; ++i)
    {
        AudioKit::DSP* input = nullptr;
        unit->getInput(i, &input);
        if (UnitName(input) == name)
            return true;
    }
    return false;
}

// The reverb starts as an input of the system's DSP head. Rerouting moves it to the unit reached
// from the master group's head by taking input 0 twice, which the test follows as head, first and
// target.
TEST(AudioManagerReverb, ReroutingPutsTheReverbBelowTheMastersFirstUnitsWhereItIsStillHeard)
{
    AudioFixture fixture;
    AudioKit::System& kit = *fixture.Manager().GetKitSystem();
    AudioKit::Reverb* reverb = nullptr;
    ASSERT_EQ(AudioKit::kOK, kit.createReverb(&reverb));
    AudioKit::Vector here;
    reverb->set3DAttributes(&here, 10.0f, 20.0f);
    AudioKit::ReverbProperties loud;
    loud.Room = 0;
    reverb->setProperties(&loud);
    AudioKit::DSP *root = nullptr, *head = nullptr, *first = nullptr, *target = nullptr;
    kit.getDSPHead(&root);
    ASSERT_TRUE(HasInputNamed(root, "SFX Reverb"));

    fixture.Manager().RerouteReverbUnits();
    AudioKit::ChannelGroup* master = nullptr;
    kit.getMasterChannelGroup(&master);
    master->getDSPHead(&head);
    head->getInput(0, &first);
    first->getInput(0, &target);
    EXPECT_FALSE(HasInputNamed(root, "SFX Reverb"));
    EXPECT_TRUE(HasInputNamed(target, "SFX Reverb"));
    EXPECT_EQ("ChannelGroup", UnitName(target)) << "the FX_UseVol group's head";

    const std::vector<uint8_t> burst = SineWav(700.0f, 2400);
    // `info` only points at the bytes of `burst`, which stays in scope until after the sound is
    // released.
    AudioKit::CreateSoundInfo info;
    info.memory = burst.data();
    info.memoryLength = burst.size();
    AudioKit::Sound* sound = nullptr;
    ASSERT_EQ(AudioKit::kOK, kit.createSound("burst", AudioKit::kModeLoopOff | AudioKit::kMode2D, &info, &sound));
    AudioKit::Channel* voice = nullptr;
    ASSERT_EQ(AudioKit::kOK, kit.playSound(sound, false, &voice));
    std::vector<float> out = fixture.Render(48000);
    // The burst lasts 2400 frames (50 ms) and does not loop. Measuring starts at frame 9600 (200
    // ms), so whatever is heard there comes from the reverb.
    EXPECT_GT(LeftRms(out, 9600), 0.002f) << "the tail after the burst";
    // Both objects were made by the kit directly, without a handle to dispose them, so the test
    // releases them itself.
    reverb->release();
    sound->release();
}
} // namespace SoundChannelTestsFile
