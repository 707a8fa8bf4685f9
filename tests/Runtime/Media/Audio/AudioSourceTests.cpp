/*
 * Runs the audio runtime through whole objects: a test builds listeners, sources, clips and
 * filters with an AudioFixture, sets fields or calls setters, renders blocks of interleaved stereo
 * samples and judges them by level and frequency. Where the sound alone can't tell, it reads state
 * back from the kit's channels, units and sounds, or counts captured messages. Render also moves
 * the engine on, so its place between a change and a check matters. Fields written directly go
 * past the setters and reach the kit through a later Update, AwakeAfterLoad, AttachGroups or
 * render.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "Runtime/Media/Audio/AudioModule.h"
#include "Runtime/Media/Audio/mixer/AudioEffectHost.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Physics/PhysicsModuleInterfaces.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "tests/Runtime/Media/Audio/AudioTestSupport.h"
#include "tests/Support/ScopedPhysicsManager.h"
#include "tests/Support/StoredVersionRead.h"

namespace AudioSourceTestsFile
{
using namespace AudioTests;

namespace
{
// One row of the rolloff table: the settings of the source and the manager, the distance asked
// for, and the gain from 0 to 1 that must come back.
struct RolloffCase
{
    // Shown through SCOPED_TRACE, so a failing row can be told from the others that share the same
    // expectation.
    const char* name;
    int mode;
    float minDistance, maxDistance, rolloffScale, distance, expected;
};

// The logarithmic rows fit min / (min + scale * (distance - min)): at 4 that is 1 / (1 + 3) =
// 0.25, and with scale 2 at 3 it is 1 / (1 + 2 * 2) = 0.2. Linear at 6 between 2 and 10 is (10 -
// 6) / (10 - 2) = 0.5. The custom row looks its curve up at 250 / 500 = 0.5. Equal distances, a
// custom range of 0 and an unknown mode must give 1 rather than a division by zero.
const RolloffCase kRolloffCases[] = {
    {"log inside min", 0, 1.0f, 500.0f, 1.0f, 0.5f, 1.0f},
    {"log at min", 0, 1.0f, 500.0f, 1.0f, 1.0f, 1.0f},
    {"log at 4", 0, 1.0f, 500.0f, 1.0f, 4.0f, 0.25f},
    {"log scaled", 0, 1.0f, 500.0f, 2.0f, 3.0f, 0.2f},
    {"linear half", 1, 2.0f, 10.0f, 1.0f, 6.0f, 0.5f},
    {"linear beyond", 1, 2.0f, 10.0f, 1.0f, 12.0f, 0.0f},
    {"linear inside", 1, 2.0f, 10.0f, 1.0f, 1.0f, 1.0f},
    {"linear min equals max", 1, 5.0f, 5.0f, 1.0f, 3.0f, 1.0f},
    {"custom half", 2, 1.0f, 500.0f, 1.0f, 250.0f, 0.5f},
    {"custom max distance 0", 2, 0.0f, 0.0f, 1.0f, 250.0f, 1.0f},
    {"unknown mode", 7, 1.0f, 500.0f, 1.0f, 250.0f, 1.0f},
};

// Dereferences the query's result unchecked, so the object must have a Transform.
Transform& TransformOf(GameObject& gameObject)
{
    return *gameObject.QueryComponent<Transform>();
}

// A new source looping the clip, started.
AudioSource& PlayLooping(AudioFixture& fixture, AudioClip* clip, double time = 0.0)
{
    GameObject& object = fixture.MakeObject("Source", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    source.SetClip(clip);
    source.SetLoop(true);
    // A negative time delays the start by that many seconds, as the delayed play test uses it; the
    // default of 0 starts at once.
    source.Play(time);
    return source;
}
} // namespace

TEST(AudioRolloff, CurvesByMode)
{
    AudioFixture fixture;
    GameObject& object = fixture.MakeObject("Source", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    for (const RolloffCase& c : kRolloffCases)
    {
        SCOPED_TRACE(c.name);
        // The scale belongs to the manager, not the source, so it has to be set again for each row
        // along with the source's own fields.
        fixture.Manager().m_RolloffScale = c.rolloffScale;
        source.rolloffMode = c.mode;
        // The distances are written as fields because SetMaxDistance and CheckConsistency would
        // change rows such as the one where the minimum equals the maximum.
        source.MinDistance = c.minDistance;
        source.MaxDistance = c.maxDistance;
        EXPECT_NEAR(c.expected, source.GetRolloff(c.distance), 1e-5f);
    }
}

TEST(AudioSource, PlaysASineThroughTheMixAndALowPassFilterCutsIt)
{
    AudioFixture fixture;
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 1000.0f);
    ASSERT_EQ(SampleClip::kLoaded, clip->GetLoadState());
    // The fixture's default clip lasts a tenth of a second, shorter than the half-second blocks
    // rendered below, which is why the source has to loop.
    EXPECT_NEAR(0.1f, clip->GetLength(), 1e-4f);
    GameObject& listener = fixture.MakeObject("Ear", "AudioListener");
    (void)listener;
    GameObject& object = fixture.MakeObject("Source", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    source.SetClip(clip);
    source.SetLoop(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // At the listener: full level, the clip's own pitch.
    std::vector<float> out = fixture.Render(24000);
    // The RMS of a sine is its peak divided by the square root of 2, so a peak of 0.5 gives about
    // 0.354.
    EXPECT_NEAR(0.5f / std::sqrt(2.0f), LeftRms(out), 0.03f);
    EXPECT_NEAR(1000.0f, LeftFrequency(out), 10.0f);

    // A low-pass filter added at run time joins the source's chain at once.
    AudioLowPassFilter* lowPass = static_cast<AudioLowPassFilter*>(AddComponentByName(object, "AudioLowPassFilter", nullptr));
    ASSERT_NE(nullptr, lowPass);
    lowPass->m_CutoffFrequency = 100.0f;
    // The cutoff is a plain field; Update carries it into the filter's unit, so without this call
    // the render would not hear the new value.
    lowPass->Update();
    out = fixture.Render(24000);
    // The second argument skips the first 4800 frames, leaving out the stretch where the filter
    // still settles from the unfiltered tone.
    EXPECT_LT(LeftRms(out, 4800), 0.05f);

    // Pitch 2 plays an octave higher.
    lowPass->SetEnabled(false);
    // With the filter disabled the level must return to about 0.35, so the check below covers both
    // the pitch change and the filter leaving the signal alone.
    source.SetPitch(2.0f);
    out = fixture.Render(24000);
    EXPECT_NEAR(2000.0f, LeftFrequency(out), 20.0f);
    EXPECT_NEAR(0.35f, LeftRms(out), 0.03f);

    source.Stop(true);
    EXPECT_FALSE(source.IsPlaying());
    out = fixture.Render(4800);
    // The comparison is exact: a stopped voice must add nothing at all, not merely a faint tail.
    EXPECT_EQ(0.0f, LeftRms(out));
}

TEST(AudioSource, DistanceAttenuatesThroughTheRolloffCallback)
{
    AudioFixture fixture;
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 500.0f);
    fixture.MakeObject("Ear", "AudioListener");
    GameObject& object = fixture.MakeObject("Source", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    source.SetClip(clip);
    source.SetLoop(true);
    // Mode 1 is the linear rolloff, so at distance 5 with a range of 0 to 10 the gain is (10 - 5)
    // / 10 = 0.5.
    source.rolloffMode = 1;
    // Fully 3D at every distance.
    AnimationCurve::Keyframe key(0.0f, 1.0f);
    // A curve with one key has the same value everywhere, which makes the pan level 1 whatever the
    // distance.
    source.panLevelCustomCurve.Assign(&key, &key + 1);
    source.SetMinDistance(0.0f);
    source.SetMaxDistance(10.0f);
    TransformOf(object).SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    source.Play();
    // This short block is thrown away so that the start of the voice does not enter the measured
    // level.
    fixture.Render(480);
    std::vector<float> out = fixture.Render(24000);
    // Half the gain at half the distance; the voice is straight ahead, so both ears.
    EXPECT_NEAR(0.5f * 0.5f / std::sqrt(2.0f), LeftRms(out), 0.02f);
}

TEST(AudioSource, EveryVoiceGetsTheSourcesVelocityAndTheConeFollowsTheFacing)
{
    AudioFixture fixture;
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 500.0f);
    AudioSource& source = PlayLooping(fixture, clip);
    source.PlayOneShot(*clip, 1.0f);
    // 480 frames are 10 ms at 48 kHz, well inside the clip's 100 ms, so the one-shot is still
    // alive when it is counted and its channel is read below.
    fixture.Render(480);
    ASSERT_EQ(1, source.GetOneShotCount());

    Transform& transform = TransformOf(source.GetGameObject());
    transform.SetPosition(Vector3f(0.1f, 0.0f, 0.0f));
    // A quarter turn about the y axis takes the forward direction from +z to +x, hence the
    // expected cone of (1, 0, 0). Passing the angles on as a direction would point it along y
    // instead.
    transform.SetLocalEulerAngles(Vector3f(0.0f, 90.0f, 0.0f));
    source.Update();
    // Velocity is the distance moved since the last recorded position times the inverse frame
    // time, here 0.1 * invDelta along x.
    const float invDelta = GetTimeManager().GetInvDeltaTime();
    // The one-shot is updated first; the main voice after it sees the same movement.
    for (AudioKit::Channel* channel : {source.GetOneShots()[0]->GetKitChannel(), source.GetMainChannel()->GetKitChannel()})
    {
        AudioKit::Vector velocity, orientation;
        // Only the velocity is wanted, so null is passed in place of the position.
        channel->get3DAttributes(nullptr, &velocity);
        EXPECT_NEAR(0.1f * invDelta, velocity.x, 1e-3f);
        // The cone points where the object faces, not along its angles.
        channel->get3DConeOrientation(&orientation);
        EXPECT_NEAR(1.0f, orientation.x, 1e-4f);
        EXPECT_NEAR(0.0f, orientation.z, 1e-4f);
    }
}

// Loading, making by code and activating (bits 0, 2 and 3) restart the
// velocity from where the source is; other awakenings keep the last update's.
TEST(AudioSource, AwakeningRecordsTheLastPositionOnlyForSomeModes)
{
    AudioFixture fixture;
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 500.0f);
    AudioSource& source = PlayLooping(fixture, clip);
    Transform& transform = TransformOf(source.GetGameObject());
    // Modes 0 and 2 have none of the restarting bits, so the velocity spans the whole way from 0
    // to 0.3. Modes 3, 4 and 8 have bit 0, 2 or 3 set and record 0.1 on awakening, which leaves
    // 0.3 - 0.1 = 0.2.
    const struct
    {
        int mode;
        float moved;
    } kCases[] = {{0, 0.3f}, {2, 0.3f}, {3, 0.2f}, {4, 0.2f}, {8, 0.2f}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.mode);
        transform.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        // Records the origin as the last position, so a row does not inherit the 0.3 where the row
        // before it ended.
        source.Update();
        transform.SetPosition(Vector3f(0.1f, 0.0f, 0.0f));
        // Awakens the source between two moves, at 0.1, so that the next Update shows which
        // position it measured from.
        source.AwakeAfterLoad(AwakeFromLoadMode(c.mode));
        transform.SetPosition(Vector3f(0.3f, 0.0f, 0.0f));
        source.Update();
        AudioKit::Vector velocity;
        source.GetMainChannel()->GetKitChannel()->get3DAttributes(nullptr, &velocity);
        EXPECT_NEAR(c.moved * GetTimeManager().GetInvDeltaTime(), velocity.x, 1e-3f);
    }
}

TEST(AudioSource, OneShotVolumeScaleAndLoopRules)
{
    AudioFixture fixture;
    // 48000 samples make the clip one second long, so it is still sounding during the first block
    // and has ended after the later ones.
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 500.0f, 48000);
    GameObject& object = fixture.MakeObject("Source", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    // The setter clamps to 1, unlike the manager's SetVolume, which keeps values above 1.
    source.SetVolume(3.0f);
    EXPECT_EQ(1.0f, source.GetVolume());
    source.SetVolume(0.5f);
    source.SetLoop(true);
    // The scale multiplies the source's volume: 0.5 * 2.0 = 1, so the tone comes out at its full
    // 0.354 although the source is at half volume.
    source.PlayOneShot(*clip, 2.0f);
    std::vector<float> out = fixture.Render(4800);
    EXPECT_NEAR(0.5f / std::sqrt(2.0f), LeftRms(out), 0.03f);
    // The one-shot is audible here, yet IsPlaying is false, since it answers for the source's main
    // voice and Play was not called.
    EXPECT_FALSE(source.IsPlaying());
    // One-shots never loop: it ends after its one second.
    fixture.Render(48000);
    // A short extra block after the end of the clip gives the source a chance to drop the finished
    // voice before the count is read.
    fixture.Render(480);
    EXPECT_EQ(0, source.GetOneShotCount());
}

TEST(AudioSource, PitchRefusesInfiniteAndNaN)
{
    AudioFixture fixture;
    GameObject& object = fixture.MakeObject("Source", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    // Must exist before the setters run, as it counts the messages reported during its life.
    ReportCapture capture;
    source.SetPitch(1.5f);
    source.SetPitch(INFINITY);
    source.SetPitch(-INFINITY);
    source.SetPitch(NAN);
    // Refused values leave the last good pitch in place. Both infinities share one message, hence
    // two of it and one for NaN.
    EXPECT_EQ(1.5f, source.GetPitch());
    EXPECT_EQ(2, capture.Count("infinite value in AudioSource::SetPitch"));
    EXPECT_EQ(1, capture.Count("NaN value in AudioSource::SetPitch"));
}

TEST(AudioSource, ConsistencyClampsAndResetCurves)
{
    AudioFixture fixture;
    GameObject& object = fixture.MakeObject("Source", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    // Writing the fields directly puts the source into a state the setters would not allow, as
    // stored data could, and CheckConsistency has to repair it.
    source.MinDistance = 1.0f;
    source.MaxDistance = 0.5f;
    source.Priority = 300;
    source.m_Pitch = 5.0f;
    source.CheckConsistency();
    // The maximum is raised to just above the minimum, 1 + 0.000001, so that a linear range is
    // never zero wide after the check.
    EXPECT_FLOAT_EQ(1.000001f, source.MaxDistance);
    EXPECT_EQ(256, source.Priority);
    EXPECT_EQ(3.0f, source.m_Pitch);
    source.SetMaxDistance(0.5f);
    // The setter stops at the minimum itself, without the small margin that CheckConsistency adds.
    EXPECT_EQ(1.0f, source.GetMaxDistance());
    source.Reset();
    ASSERT_EQ(1, source.panLevelCustomCurve.GetKeyCount());
    // A pan level of 0 is the opposite end from the fully 3D value of 1, so a reset source is not
    // placed in space by default.
    EXPECT_EQ(0.0f, source.panLevelCustomCurve.GetKey(0).value);
    EXPECT_EQ(2, source.rolloffCustomCurve.GetKeyCount());
}

TEST(AudioManager, ConsistencyClampsTheSettings)
{
    AudioFixture fixture;
    AudioManager& manager = fixture.Manager();
    // Each value lies just outside its range, or well beyond it, so every clamp has to act:
    // speaker modes run from 1 to 7, virtual voices up to 4095, real voices from 1, and the stored
    // volume up to 1.
    manager.m_DefaultSpeakerMode = 0;
    manager.m_VirtualVoiceCount = 4096;
    manager.m_RealVoiceCount = 0;
    manager.m_Volume = 2.0f;
    manager.CheckConsistency();
    EXPECT_EQ(1, manager.m_DefaultSpeakerMode);
    EXPECT_EQ(4095, manager.m_VirtualVoiceCount);
    EXPECT_EQ(1, manager.m_RealVoiceCount);
    EXPECT_EQ(1.0f, manager.m_Volume);
    manager.m_DefaultSpeakerMode = 9;
    manager.CheckConsistency();
    EXPECT_EQ(7, manager.m_DefaultSpeakerMode);

    // The running volume and the stored setting are separate: SetVolume accepts 2.5 unclamped and
    // must leave m_Volume as it was.
    manager.SetVolume(2.5f);
    EXPECT_EQ(2.5f, manager.GetVolume());
    EXPECT_EQ(1.0f, manager.m_Volume);
}

TEST(AudioManager, NewSettingsRestartTheKitWithTheirRateAndSpeakerMode)
{
    AudioFixture fixture;
    AudioManager& manager = fixture.Manager();
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 1000.0f, 48000);
    // Keeps a voice playing across the restart, so the kit is taken down while it is in use.
    AudioSource& source = PlayLooping(fixture, clip);
    (void)source;
    ReportCapture capture;
    // A surround mode the stereo output cannot carry (7: asked of the output
    // whatever its driver carries) plays in stereo; the applied settings keep
    // what was asked, so loading them again changes nothing.
    manager.m_DefaultSpeakerMode = 7;
    manager.m_SampleRate = 44100;
    // Awakening compares nothing by itself for the test; it is the step that applies the edited
    // fields and so restarts the kit.
    manager.AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(1, capture.Count("could not set speaker mode"));
    EXPECT_EQ(7, manager.GetAppliedSpeakerMode());
    EXPECT_EQ(44100, manager.GetOutputSampleRate());
    int mode = 0;
    manager.GetKitSystem()->getSpeakerMode(&mode);
    // The kit reports the mode it really runs in, 2 for stereo, while GetAppliedSpeakerMode keeps
    // the 7 that was asked for.
    EXPECT_EQ(2, mode);
    manager.AwakeAfterLoad(kAwakeDefault);
    // The count is still 1: a second awakening with the same settings did not try the speaker mode
    // again.
    EXPECT_EQ(1, capture.Count("could not set speaker mode"));

    // The reloaded clip plays at its pitch at the new rate.
    GameObject& object = fixture.MakeObject("Again", "AudioSource");
    AudioSource& again = *object.QueryComponent<AudioSource>();
    again.SetClip(clip);
    again.SetLoop(true);
    again.Play();
    // Half a second at the new rate of 44100, not at the 48000 the other tests render with.
    std::vector<float> out = fixture.Render(44100 / 2);
    int crossings = 0;
    // Counts upward zero crossings of the left channel, stepping by 2 because the samples are
    // interleaved. Half a second of 1000 Hz has about 500, and doubling gives hertz; one crossing
    // missed at an edge shifts the result by 2, well within the tolerance of 12.
    for (size_t i = 2; i < out.size(); i += 2)
        crossings += out[i - 2] < 0.0f && out[i] >= 0.0f ? 1 : 0;
    EXPECT_NEAR(1000.0f, float(crossings) * 2.0f, 12.0f);

    // Mono mixes both sides alike.
    manager.m_DefaultSpeakerMode = 1;
    manager.AwakeAfterLoad(kAwakeDefault);
    manager.GetKitSystem()->getSpeakerMode(&mode);
    EXPECT_EQ(1, mode);
}

TEST(AudioManager, FocusAndTimeScalePauseAndResumeTheSound)
{
    AudioFixture fixture;
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 1000.0f);
    AudioSource& source = PlayLooping(fixture, clip);
    EXPECT_GT(LeftRms(fixture.Render(4800)), 0.3f);

    // Losing the focus pauses the player, which pauses the sound.
    ASSERT_NE(nullptr, GetIAudio());
    // The pause works at once: the very next block must be exactly silent, with no settling block
    // in between.
    GetIAudio()->SetApplicationPause(true);
    EXPECT_TRUE(fixture.Manager().IsPaused());
    EXPECT_EQ(0.0f, LeftRms(fixture.Render(48000)));
    GetIAudio()->SetApplicationPause(false);
    EXPECT_GT(LeftRms(fixture.Render(4800)), 0.3f);
    // Counts just the 48000 frames rendered during the pause; the 4800 before it and the 4800
    // after it are not included.
    EXPECT_EQ(uint64_t(48000), fixture.Manager().GetPausedSampleTicks());
    // A pause is not a stop, so the source still counts as playing throughout.
    EXPECT_TRUE(source.IsPlaying());

    // A time scale of 0 pauses it until time runs again.
    GetTimeManager().SetTimeScale(0.0f);
    // The time scale, unlike the application pause, is noticed while the engine updates, so one
    // short block passes before silence is expected. The same holds below when time runs again.
    fixture.Render(480);
    EXPECT_EQ(0.0f, LeftRms(fixture.Render(4800)));
    GetTimeManager().SetTimeScale(1.0f);
    fixture.Render(480);
    EXPECT_GT(LeftRms(fixture.Render(4800)), 0.3f);
}

TEST(AudioSource, PlayWhileTheManagerPausesResumesTheVoiceWithoutRestartingIt)
{
    AudioFixture fixture;
    // A one-second clip keeps the position from wrapping: at most a few thousand of its 48000
    // samples are played before it is read.
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 1000.0f, 48000);
    AudioSource& source = PlayLooping(fixture, clip);
    fixture.Render(4800);
    GetIAudio()->SetApplicationPause(true);
    fixture.Render(480);
    unsigned int before = 0;
    ASSERT_NE(nullptr, source.GetMainChannel().Get());
    source.GetMainChannel()->GetKitChannel()->getPosition(&before, AudioKit::TimeUnit::kPCM);
    // Shows that the voice had really moved on, by nearly the 4800 frames rendered; otherwise
    // equal positions below could both be 0 and prove nothing.
    EXPECT_GT(before, 4000u);
    // Play on a paused voice must neither rewind it nor let it sound before the manager resumes.
    source.Play(0.0);
    unsigned int after = 0;
    source.GetMainChannel()->GetKitChannel()->getPosition(&after, AudioKit::TimeUnit::kPCM);
    EXPECT_EQ(before, after);
    EXPECT_EQ(0.0f, LeftRms(fixture.Render(4800)));
    GetIAudio()->SetApplicationPause(false);
    EXPECT_GT(LeftRms(fixture.Render(4800)), 0.3f);
}

TEST(AudioManager, DelayedPlayStartsOnTheSampleClock)
{
    AudioFixture fixture;
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 1000.0f);
    // A start 0.05 s ahead is 0.05 * 48000 = 2400 frames, exactly half of the block rendered next.
    PlayLooping(fixture, clip, -0.05);
    std::vector<float> out = fixture.Render(4800);
    // Two floats make a frame, so this takes the first 2400 frames. They must be exactly silent,
    // which a start rounded down to an earlier buffer boundary would break.
    std::vector<float> head(out.begin(), out.begin() + 2 * 2400);
    EXPECT_EQ(0.0f, LeftRms(head));
    EXPECT_GT(LeftRms(out, 2400), 0.3f);
}

TEST(AudioClip, ACorruptOggIsReportedOnceAndPlaysSilence)
{
    AudioFixture fixture;
    std::vector<float> sine = Sine(440.0f, 48000, 4800);
    std::vector<uint8_t> ogg = AudioKit::EncodeOgg(sine.data(), 4800, 1, 48000, 0.3f);
    // Changes the start of the stream, where an Ogg file has its page marker and codec headers, so
    // the decoder cannot even open it.
    for (size_t i = 0; i < 120; ++i)
        ogg[i] ^= 0x5A;
    // Set up before the clip is made, because the message may come while loading as well as from
    // the two Play calls.
    ReportCapture capture;
    AudioClip* clip = fixture.MakeClip("broken.ogg", ogg);
    EXPECT_EQ(SampleClip::kFailed, clip->GetLoadState());
    GameObject& object = fixture.MakeObject("Source", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    source.SetClip(clip);
    source.Play();
    // The second Play checks that a failed clip does not report itself again.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(0.0f, LeftRms(fixture.Render(4800)));
    EXPECT_EQ(1, capture.Count("broken.ogg\" could not be decoded"));
}

TEST(AudioClip, AnOggClipPlays)
{
    AudioFixture fixture;
    std::vector<float> sine = Sine(440.0f, 48000, 48000);
    AudioClip* clip = fixture.MakeClip("tone.ogg", AudioKit::EncodeOgg(sine.data(), 48000, 1, 48000, 0.4f));
    ASSERT_EQ(SampleClip::kLoaded, clip->GetLoadState());
    // 48000 samples at 48000 a second are 1000 ms; the tolerance leaves room for the codec's block
    // sizes.
    EXPECT_NEAR(1000.0f, clip->GetSoundHandle().GetLengthMS(), 1.0f);
    GameObject& object = fixture.MakeObject("Source", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    source.SetClip(clip);
    source.Play();
    // The source does not loop, so the block is kept to half the clip's length and holds nothing
    // but tone.
    std::vector<float> out = fixture.Render(24000);
    EXPECT_NEAR(440.0f, LeftFrequency(out), 8.0f);
}

TEST(AudioFilters, ConsistencyClampsAndDefaults)
{
    AudioFixture fixture;
    GameObject& object = fixture.MakeObject("Filters", "AudioSource", "AudioLowPassFilter");
    ASSERT_NE(nullptr, AddComponentByName(object, "AudioEchoFilter", nullptr));
    AudioLowPassFilter& lowPass = *object.QueryComponent<AudioLowPassFilter>();
    lowPass.Reset();
    ASSERT_EQ(1, lowPass.GetCustomLowpassLevelCurve().GetKeyCount());
    EXPECT_NEAR(0.77272725f, lowPass.GetCustomLowpassLevelCurve().GetKey(0).value, 1e-6f);
    lowPass.m_CutoffFrequency = 30000.0f;
    lowPass.CheckConsistency();
    EXPECT_EQ(22000.0f, lowPass.m_CutoffFrequency);
    AudioEchoFilter& echo = *object.QueryComponent<AudioEchoFilter>();
    echo.m_Delay = 3;
    echo.CheckConsistency();
    EXPECT_EQ(10u, echo.m_Delay);
    // With the top bit set the delay would be negative as a signed number, and it ends at the
    // minimum of 10 rather than at an upper limit.
    echo.m_Delay = 0x80000000u;
    echo.CheckConsistency();
    EXPECT_EQ(10u, echo.m_Delay);
}

// Each filter's fields reach the unit parameter their row names: the echo's
// dry and wet mixes swap places, the reverb's reflections delay is the
// seventh, and the rolloff and the preset reach none.
TEST(AudioFilters, UpdateWritesEachFieldIntoItsUnitParameter)
{
    AudioFixture fixture;
    GameObject& object = fixture.MakeObject("Filters", "AudioSource", "AudioEchoFilter");
    ASSERT_NE(nullptr, AddComponentByName(object, "AudioReverbFilter", nullptr));
    ASSERT_NE(nullptr, AddComponentByName(object, "AudioChorusFilter", nullptr));
    // Creates the filter's unit if needed and reads back its first count parameters. Values start
    // at -1, so one that was never read does not pass for a real setting, and a null unit fails
    // the expectation without being dereferenced by the loop.
    auto parameters = [](AudioFilter& filter, int count) {
        std::vector<float> values(size_t(count), -1.0f);
        AudioKit::DSP* dsp = filter.GetOrCreateDSP();
        EXPECT_NE(nullptr, dsp);
        for (int i = 0; dsp != nullptr && i < count; ++i)
            dsp->getParameter(i, &values[size_t(i)]);
        return values;
    };

    AudioEchoFilter& echo = *object.QueryComponent<AudioEchoFilter>();
    // All four values differ, so a field written into the wrong parameter shows.
    echo.m_Delay = 250, echo.m_DecayRatio = 0.25f, echo.m_WetMix = 0.75f, echo.m_DryMix = 0.5f;
    echo.Update();
    const std::vector<float> echoValues = parameters(echo, 5);
    EXPECT_EQ(250.0f, echoValues[0]);
    EXPECT_EQ(0.25f, echoValues[1]);
    // Parameter 3 holds the dry mix and parameter 4 the wet one, the reverse of the order in which
    // the fields are set above.
    EXPECT_EQ(0.5f, echoValues[3]);
    EXPECT_EQ(0.75f, echoValues[4]);

    AudioChorusFilter& chorus = *object.QueryComponent<AudioChorusFilter>();
    chorus.m_DryMix = 0.1f, chorus.m_WetMix1 = 0.2f, chorus.m_WetMix2 = 0.3f, chorus.m_WetMix3 = 0.4f;
    chorus.m_Delay = 50.0f, chorus.m_Rate = 1.5f, chorus.m_Depth = 0.6f;
    chorus.Update();
    // The chorus keeps one order throughout: dry, three wet mixes, delay, rate, depth.
    EXPECT_EQ(parameters(chorus, 7), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 50.0f, 1.5f, 0.6f}));

    AudioReverbFilter& reverb = *object.QueryComponent<AudioReverbFilter>();
    // The fields stand in the order of the unit's parameters, so the index in this array is the
    // parameter index; a new or moved parameter has to be placed here accordingly.
    float* const fields[14] = {&reverb.m_DryLevel,     &reverb.m_Room,        &reverb.m_RoomHF,           &reverb.m_DecayTime,
                               &reverb.m_DecayHFRatio, &reverb.m_ReflectionsLevel, &reverb.m_ReflectionsDelay, &reverb.m_ReverbLevel,
                               &reverb.m_ReverbDelay,  &reverb.m_Diffusion,   &reverb.m_Density,          &reverb.m_HFReference,
                               &reverb.m_RoomLF,       &reverb.m_LFReference};
    std::vector<float> expected;
    // Gives each field its own number, -100, -101 and so on to -113, and records it as expected.
    // Two swapped fields then differ, and so does a value that Update clamps.
    for (int i = 0; i < 14; ++i)
        expected.push_back(*fields[i] = -100.0f - float(i));
    // Neither 5 nor 27 is among the fourteen expected values, so the comparison fails if the
    // rolloff or the preset leaks into a parameter.
    reverb.m_RoomRolloff = 5.0f;
    reverb.m_ReverbPreset = 27;
    reverb.Update();
    EXPECT_EQ(parameters(reverb, 14), expected);
}

TEST(AudioFilters, AHighPassCutsALowToneAndAChorusWithOnlyItsFirstVoiceDelaysIt)
{
    AudioFixture fixture;
    AudioClip* clip = fixture.MakeSineClip("low.wav", 200.0f);
    fixture.MakeObject("Ear", "AudioListener");
    GameObject& object = fixture.MakeObject("Source", "AudioSource", "AudioHighPassFilter");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    source.SetClip(clip);
    source.SetLoop(true);
    source.Play();
    AudioHighPassFilter& highPass = *object.QueryComponent<AudioHighPassFilter>();
    highPass.m_CutoffFrequency = 5000.0f;
    highPass.Update();
    std::vector<float> out = fixture.Render(24000);
    // The tone at 200 Hz lies far below the cutoff of 5000 Hz; the first 0.1 s is skipped while
    // the filter settles.
    EXPECT_LT(LeftRms(out, 4800), 0.05f);
    highPass.SetEnabled(false);
    out = fixture.Render(24000);
    EXPECT_NEAR(0.5f / std::sqrt(2.0f), LeftRms(out, 4800), 0.03f);

    // No dry signal and one still voice 40 ms late: 40 ms of silence from
    // a fresh start, then the tone at its full level.
    AudioChorusFilter* chorus = static_cast<AudioChorusFilter*>(AddComponentByName(object, "AudioChorusFilter", nullptr));
    ASSERT_NE(nullptr, chorus);
    chorus->m_DryMix = 0.0f;
    chorus->m_WetMix1 = 1.0f;
    chorus->m_WetMix2 = 0.0f;
    chorus->m_WetMix3 = 0.0f;
    chorus->m_Delay = 40.0f;
    // A depth of 0 keeps the delay from being modulated, so the voice stays exactly 40 ms late.
    chorus->m_Depth = 0.0f;
    chorus->Update();
    // The source was already playing, and without a restart the delayed tone would follow on from
    // the old sound with no gap to measure.
    source.Stop(true);
    source.Play();
    out = fixture.Render(24000);
    // 40 ms at 48 kHz are 1920 frames. The silent check ends at 1800, just before the tone, and
    // the level check starts at 2400, just after it.
    EXPECT_LT(LeftRms(std::vector<float>(out.begin(), out.begin() + 2 * 1800)), 0.01f);
    EXPECT_NEAR(0.5f / std::sqrt(2.0f), LeftRms(out, 2400), 0.03f);
}

TEST(AudioListener, FiltersOnTheListenerProcessTheMixUnlessASourceBypassesThem)
{
    AudioFixture fixture;
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 4000.0f);
    GameObject& ear = fixture.MakeObject("Ear", "AudioListener", "AudioLowPassFilter");
    AudioLowPassFilter& lowPass = *ear.QueryComponent<AudioLowPassFilter>();
    lowPass.m_CutoffFrequency = 200.0f;
    lowPass.Update();
    AudioSource& source = PlayLooping(fixture, clip);
    // The filter sits on the listener's object, not the source's, yet the source's 4000 Hz tone is
    // cut by it at 200 Hz.
    EXPECT_LT(LeftRms(fixture.Render(24000), 4800), 0.03f);

    source.BypassListenerEffects = true;
    // The flag alone does not move a voice that is already playing; AttachGroups routes it again
    // by the new value.
    source.AttachGroups();
    EXPECT_GT(LeftRms(fixture.Render(24000), 4800), 0.3f);
}

TEST(AudioManager, DisabledAudioMakesNoKitAndPlaysNothing)
{
    AudioFixture fixture;
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 1000.0f);
    AudioManager& manager = fixture.Manager();
    // The fixture starts with a running kit, so it is stopped before the flag is set and awakening
    // then has to leave it absent.
    manager.StopSystem();
    manager.m_DisableAudio = true;
    manager.AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(nullptr, manager.GetKitSystem());
    // With no kit to ask, the clock reads 0, so callers need no check of their own.
    EXPECT_EQ(0u, manager.GetDSPClock());
    AudioSource& source = PlayLooping(fixture, clip);
    // Play without a kit must do nothing, and must not leave the source claiming to play.
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(SampleClip::kUnloaded, clip->GetLoadState());
}

TEST(AudioSource, ARigidbodyGivesEveryVoiceItsVelocity)
{
    ASSERT_NE(GetPhysicsInterface(), nullptr);
    // Declared before the fixture and so destroyed after it: the physics world outlives the
    // fixture and what that tears down.
    ScopedPhysicsManager world;
    AudioFixture fixture;
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 500.0f);
    AudioSource& source = PlayLooping(fixture, clip);
    source.PlayOneShot(*clip, 1.0f);
    fixture.Render(480);
    std::string error;
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(source.GetGameObject(), ClassID::Rigidbody, nullptr, &error));
    ASSERT_NE(body, nullptr) << error;
    // Gravity would add a downward speed over time; without it the body keeps the velocity set
    // below.
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(3.0f, 0.0f, 0.0f));
    // At rest, yet the body moves at 3 units a second.
    source.Update();
    for (AudioKit::Channel* channel : {source.GetOneShots()[0]->GetKitChannel(), source.GetMainChannel()->GetKitChannel()})
    {
        AudioKit::Vector velocity;
        channel->get3DAttributes(nullptr, &velocity);
        EXPECT_FLOAT_EQ(3.0f, velocity.x);
    }
}

TEST(AudioClip, ABackgroundClipPlaysWhenLoadedWithTheSettingsAskedMeanwhile)
{
    AudioFixture fixture;
    std::vector<float> sine = Sine(440.0f, 48000, 48000);
    std::vector<uint8_t> wav = AudioKit::EncodeWav16(sine.data(), 48000, 1, 48000);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the clip begins to load it.
    std::ofstream(fixture.Folder() + "/late.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip));
    // The clip is produced by hand rather than by the fixture's own helpers, so it is entered in
    // the fixture's object list here.
    fixture.m_Objects.push_back(clip);
    clip->SetName("late.wav");
    clip->m_Resource.m_Source = "late.wav";
    clip->m_Resource.m_Size = wav.size();
    clip->m_Frequency = 48000;
    clip->m_LoadInBackground = true;
    // The resource, its size and the background flag must be filled in before this call, which
    // starts the load from them.
    clip->AwakeAfterLoad(kAwakeDefault);
    const SampleClip::LoadState first = clip->GetLoadState();
    // The load runs alongside the test and may already be done, so either state is right; a failed
    // or unstarted load is not.
    EXPECT_TRUE(first == SampleClip::kLoading || first == SampleClip::kLoaded);

    GameObject& object = fixture.MakeObject("Source", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    source.SetClip(clip);
    source.SetVolume(0.5f);
    source.Play();
    // The source counts as playing from the moment Play is called, even if the clip still has no
    // sound to give.
    EXPECT_TRUE(source.IsPlaying());
    // The sound manager polls the load once a frame.
    for (int i = 0; i < 5000 && clip->GetLoadState() == SampleClip::kLoading; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        GetSoundManager()->Update();
    }
    ASSERT_EQ(SampleClip::kLoaded, clip->GetLoadState());
    std::vector<float> out = fixture.Render(24000);
    EXPECT_NEAR(440.0f, LeftFrequency(out), 8.0f);
    // A loose floor that only tells sound from silence; the frequency check above identifies the
    // tone.
    EXPECT_GT(LeftRms(out), 0.05f);
}

namespace
{
// Reads the source's own stream back as if it had been stored at a version.
void ReadAsStoredVersion(AudioSource& source, AudioSource& into, int version)
{
    ReadAtStoredVersion(source, into, version);
}
} // namespace

TEST(AudioSource, OlderStoredFormsKeyCurvesByFractionsOfMaxDistance)
{
    AudioFixture fixture;
    GameObject& object = fixture.MakeObject("Source", "AudioSource", nullptr);
    AudioSource& source = *object.QueryComponent<AudioSource>();
    source.MaxDistance = 50.0f;
    // The times are distances, as the older forms stored them, and not the fractions of the
    // maximum distance expected after reading.
    AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, 1.0f), AnimationCurve::Keyframe(25.0f, 0.5f)};
    keys[1].inSlope = keys[1].outSlope = -0.02f;
    source.rolloffCustomCurve.Assign(keys, keys + 2);

    // Version 2 kept distances: the key at 25 of 50 lands at 0.5.
    GameObject& second = fixture.MakeObject("Second", "AudioSource", nullptr);
    AudioSource& fromTwo = *second.QueryComponent<AudioSource>();
    ReadAsStoredVersion(source, fromTwo, 2);
    ASSERT_EQ(2, fromTwo.rolloffCustomCurve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.5f, fromTwo.rolloffCustomCurve.GetKey(1).time);
    // Dividing the times by 50 makes the curve 50 times steeper, so the slope is scaled as well:
    // -0.02 * 50 = -1.
    EXPECT_FLOAT_EQ(-1.0f, fromTwo.rolloffCustomCurve.GetKey(1).inSlope);

    // Version 1 had volumes and a rolloff factor: the curve is rebuilt from
    // them (factor 1, volumes 0..1 when the stored data lacks them).
    GameObject& third = fixture.MakeObject("Third", "AudioSource", nullptr);
    AudioSource& fromOne = *third.QueryComponent<AudioSource>();
    // Set before the read because the rebuilt curve ends at this 500, not at the source's 50.
    fromOne.MaxDistance = 500.0f;
    source.m_Volume = 1.0f;
    ReadAsStoredVersion(source, fromOne, 1);
    EXPECT_EQ(2, fromOne.rolloffMode);
    const AnimationCurve& curve = fromOne.rolloffCustomCurve;
    // After the key at 0 the times double from 0.1: 0.1 * 2^12 = 409.6 is the thirteenth of them
    // and so has index 13. The maximum distance adds the last key, 1 + 13 + 1 = 15.
    ASSERT_EQ(15, curve.GetKeyCount()); // 0, 0.1 .. 409.6, 500
    EXPECT_FLOAT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(0).value);
    EXPECT_NEAR(409.6f, curve.GetKey(13).time, 1e-3f);
    EXPECT_FLOAT_EQ(500.0f, curve.GetKey(14).time);
    // With factor 1 the logarithmic gain at 500 is 1 / 500 = 0.002, not 0, so the sound does not
    // vanish at the maximum distance.
    EXPECT_NEAR(1.0f / 500.0f, curve.GetKey(14).value, 1e-4f);
}

TEST(AudioSource, ReverbSendRoomLevelsFromTheMix)
{
    // Up to 1 the level is 2000 * log10(mix): 0.5 gives -602 and 0.01 gives -4000. At 0 and below,
    // where the logarithm has no value, it is the floor of -10000. Above 1 it climbs much faster
    // than the logarithm, which would give about 83 for 1.1 instead of 1000.
    const struct
    {
        float mix;
        int room;
    } cases[] = {{1.1f, 1000}, {1.0f, 0}, {0.5f, -602}, {0.01f, -4000}, {0.0f, -10000}, {-0.5f, -10000}};
    for (const auto& c : cases)
        EXPECT_EQ(c.room, AudioSource::ReverbRoomFromMix(c.mix)) << c.mix;

    // A bypassing source sends nothing to the reverb.
    AudioFixture fixture;
    GameObject& listener = fixture.MakeObject("Listener", "AudioListener");
    (void)listener;
    AudioSource& source = PlayLooping(fixture, fixture.MakeSineClip("hum.wav", 220.0f));
    fixture.Render(512);
    AudioKit::ReverbChannelProperties reverb;
    ASSERT_NE(nullptr, source.GetMainChannel().Get());
    source.GetMainChannel()->GetKitChannel()->getReverbProperties(&reverb);
    // Room 0 is a full send, the same level that a mix of 1 gives in the table above.
    EXPECT_EQ(0, reverb.Room);
    source.BypassReverbZones = true;
    // The flag is a plain field that reaches the channel while a block is rendered, so the level
    // is read again only after this one.
    fixture.Render(512);
    source.GetMainChannel()->GetKitChannel()->getReverbProperties(&reverb);
    EXPECT_EQ(-10000, reverb.Room);
}

// Effects read the player's state from the host: every update sets the
// running bit, and the paused bit follows the application's pause.
TEST(AudioManager, EffectsSeeTheUpdatesThePauseAndTheOutputRate)
{
    AudioFixture fixture;
    EffectHostState& host = GetEffectHostState();
    // The host state is shared by the whole process, so flags left by earlier tests are cleared
    // before the first update is observed.
    host.flags.store(0);
    fixture.Render(480);
    EXPECT_EQ(uint32_t(kEffectStatePlaying), host.flags.load());
    EXPECT_EQ(uint32_t(fixture.Manager().GetOutputSampleRate()), host.sampleRate.load());
    GetIAudio()->SetApplicationPause(true);
    fixture.Render(480);
    // The bits are independent: pausing adds its own and leaves the running bit set, and resuming
    // below takes only the paused one away.
    EXPECT_EQ(uint32_t(kEffectStatePlaying | kEffectStatePaused), host.flags.load());
    GetIAudio()->SetApplicationPause(false);
    fixture.Render(480);
    EXPECT_EQ(uint32_t(kEffectStatePlaying), host.flags.load());
}

// How a clip's sound is made from its load type, channels and encoding, and
// the message of tracker music asked to load in the background.
TEST(AudioClip, TheLoadTypeChoosesHowTheSoundIsMade)
{
    AudioFixture fixture;
    // One combination of clip settings with the creation mode, the per-play flag and the number of
    // messages that it must lead to.
    struct Case
    {
        int loadType, channels, compression;
        bool tracker, background;
        uint32_t createMode;
        bool ownSoundPerPlay;
        int messages;
    };
    // Load type 0 decodes into a sample, 1 keeps the data compressed and 2 streams. The exception
    // is type 1 with six channels and format 1, which streams, while the same six channels in
    // format 0 stay compressed. The streamed rows and the tracker row need a sound of their own
    // for each play.
    const Case cases[] = {
        {0, 1, 0, false, false, AudioKit::kModeCreateSample, false, 0},
        {1, 2, 1, false, false, AudioKit::kModeCreateCompressedSample, false, 0},
        {1, 6, 1, false, false, AudioKit::kModeCreateStream, true, 0},
        {1, 6, 0, false, false, AudioKit::kModeCreateCompressedSample, false, 0},
        {2, 1, 0, false, true, AudioKit::kModeCreateStream, true, 0},
        {1, 1, 0, true, true, AudioKit::kModeCreateCompressedSample, true, 1},
    };
    AudioClip* clip = fixture.MakeSineClip("tone.wav", 440.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "load type " << c.loadType << ", " << c.channels << " channels, format " << c.compression
                                        << (c.tracker ? ", tracker" : "") << (c.background ? ", in the background" : ""));
        clip->m_LoadType = c.loadType;
        clip->m_Channels = c.channels;
        clip->m_CompressionFormat = c.compression;
        clip->m_IsTrackerFormat = c.tracker;
        clip->m_LoadInBackground = c.background;
        // Made anew for each row, so a message from one row is not counted in the next.
        ReportCapture capture;
        // The same clip serves all rows, so its sound has to be made again from the fields just
        // changed.
        clip->ReloadSound();
        EXPECT_EQ(c.messages, capture.Count("background loading of tracked music files is not supported"));
        SoundHandle::Instance* instance = clip->CreateSound().GetInstance();
        ASSERT_NE(nullptr, instance);
        // Masks out the other mode bits, so exactly one of the three creation kinds must be set
        // for the comparison to hold.
        const uint32_t kinds = AudioKit::kModeCreateSample | AudioKit::kModeCreateCompressedSample | AudioKit::kModeCreateStream;
        EXPECT_EQ(c.createMode, instance->m_Mode & kinds);
        // Tracker music falls back to a blocking load even when the background is asked for, which
        // is the case that reports the message.
        EXPECT_EQ(c.background && !c.tracker, (instance->m_Mode & AudioKit::kModeNonBlocking) != 0);
        EXPECT_EQ(c.ownSoundPerPlay, (instance->m_Flags & SoundHandle::kInstancePerPlay) != 0);
    }
}
} // namespace AudioSourceTestsFile
