/*
 * Exercises the audio mixer by running it inside a kit that mixes only when pumped, then compares
 * measured levels with ones worked out by hand. A mixer test authors a constant with
 * ConstantBuilder, lets MixerKit validate it, create the runtime and attach it, plays sine voices
 * into groups, and calls Frame, which updates the runtime before pumping. Tests of the constant
 * alone cover storage, byte order, validation and lookups, and the last group drives the effect
 * host directly. Plug-in callbacks leave what they saw in file-level variables, so tests reset the
 * counters they compare. Plug-ins stay registered process-wide until unregistered, so a test that
 * registers one also removes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Media/Audio/mixer/AudioEffectHost.h"
#include "Runtime/Media/Audio/mixer/AudioMixerRuntime.h"
#include "tests/Runtime/Media/Audio/AudioTestSupport.h"
#include "tests/Runtime/Media/Audio/MixerTestSupport.h"

namespace AudioMixerRuntimeTestsFile
{
using namespace AudioTests;
using MixerTests::ConstantBuilder;
using MixerTests::Guid;
using MixerTests::AppendName;
using MixerTests::CountingAllocator;

// Counted in frames, not floats: the output is interleaved stereo, so a buffer for n blocks holds
// n * kBlock * 2 floats while Pump is told n * kBlock.
constexpr int kBlock = AudioKit::kBlockFrames;

// A manual-pump kit with looping sine voices that play into mixer groups.
class MixerKit
{
public:
    // The reference is taken from the fixture, so fixture has to stay declared ahead of system:
    // members are initialised in declaration order whatever the initialiser list says.
    MixerKit() : system(*fixture.Manager().GetKitSystem()) {}
    // Runs before any member is destroyed, so the kit and the allocator are still there for the
    // runtime to give things back to. The constant is reached through the runtime, which is why
    // tests declare their ConstantBuilder ahead of the MixerKit: locals go in reverse order, and
    // the constant must outlive this call.
    ~MixerKit()
    {
        // A test that destroys the runtime itself sets the pointer to null, and this check then
        // keeps it from being destroyed twice.
        if (runtime != nullptr)
            AudioMixerRuntime::Destroy(runtime, runtime->GetConstant(), system, allocator);
        for (AudioKit::Sound* sound : sounds)
            sound->release();
    }

    // Validates the constant first, because the runtime relies on its indices being in range, then
    // creates the runtime and hangs its master below the FX output group so that pumped sound
    // passes through it. The start index goes through as given, even out of range; one test
    // depends on that.
    AudioMixerRuntime& Build(const AudioMixerConstant& constant, bool suspend = false, int32_t start = 0)
    {
        EXPECT_EQ("", constant.Validate());
        runtime = AudioMixerRuntime::Create(constant, system, allocator, start, suspend);
        EXPECT_NE(nullptr, runtime);
        EXPECT_TRUE(runtime->AttachOutput(fixture.Manager().GetChannelGroup_FX_UseVolume()));
        return *runtime;
    }
    // Makes one second of mono 16-bit sine and loops it, so a voice keeps sounding for as long as
    // a test pumps. Build must have run, since the group is looked up in the runtime. With the
    // default amplitude of 0.5 the RMS heard at unity gain is 0.5 / sqrt(2), about 0.354.
    AudioKit::Channel* Play(uint32_t group, float frequency, float amplitude = 0.5f)
    {
        std::vector<float> sine = Sine(frequency, AudioKit::kOutputRate, AudioKit::kOutputRate, amplitude);
        // The encoded bytes are kept in the kit because the sound is created from a pointer into
        // them. When the outer vector grows it moves the inner ones, which leaves their storage in
        // place, so pointers given to earlier sounds stay good.
        bytes.push_back(AudioKit::EncodeWav16(sine.data(), int(sine.size()), 1, AudioKit::kOutputRate));
        AudioKit::CreateSoundInfo info;
        info.memory = bytes.back().data();
        info.memoryLength = bytes.back().size();
        AudioKit::Sound* sound = nullptr;
        EXPECT_EQ(AudioKit::kOK, system.createSound("sine.wav", AudioKit::kModeCreateSample | AudioKit::kModeLoopNormal, &info, &sound));
        sounds.push_back(sound);
        AudioKit::Channel* channel = nullptr;
        // Started paused, moved to its mixer group and only then let go, so no block can carry the
        // voice through the group it was first given.
        EXPECT_EQ(AudioKit::kOK, system.playSound(sound, true, &channel));
        channel->setChannelGroup(runtime->GetChannelGroup(group));
        channel->setPaused(false);
        return channel;
    }
    // One frame: the mixer's update, then blocks of sound; the level of the last block.
    float Frame(float deltaTime, int blocks = 2, float suspendThreshold = 0.0f)
    {
        // The update comes first so that values it sets are in force for the blocks pumped next.
        // Only the last block is measured; the ones before it give gain ramps, filters and
        // envelopes time to settle. With 4 blocks the measurement starts at frame 3 * kBlock.
        runtime->Update(system, deltaTime, suspendThreshold);
        std::vector<float> out(size_t(blocks) * kBlock * 2);
        EXPECT_EQ(AudioKit::kOK, system.Pump(out.data(), blocks * kBlock));
        return LeftRms(out, size_t(blocks - 1) * kBlock);
    }

    // First in the list, so it is built before and destroyed after everything that uses the kit.
    AudioFixture fixture;
    AudioKit::System& system;
    CountingAllocator allocator;
    AudioMixerRuntime* runtime = nullptr;
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<AudioKit::Sound*> sounds;
};

// Amplitude ratio to decibels: 0.1 gives -20. The floor of 1e-9 turns silence into -180 dB instead
// of minus infinity, which keeps failed comparisons readable.
float Db(float ratio)
{
    return 20.0f * std::log10(std::max(ratio, 1e-9f));
}

// Destroying a runtime takes its whole tree out of the kit: the output it
// was attached to is as before, and the kit goes on mixing the voice that
// played into it. The record and its arrays go back to the allocator they
// came from.
TEST(AudioMixerRuntime, DestroyTakesTheGraphOutOfTheKit)
{
    ConstantBuilder b;
    // After the name come the parent's index (-1 for the root) and the indices of the group's
    // volume and pitch in a snapshot's value list. Here both groups use values 0 and 1, so the
    // snapshot {0, 1} means 0 dB at normal pitch.
    b.Group("Master", -1, 0, 1);
    b.Group("Music", 0, 0, 1);
    // An effect is given as type, group and index of its wet level. Negative types are the mixer's
    // own: -2 is the embedded fader and -5 the volume duck, so the graph to be taken down holds
    // more than plain groups.
    b.Effect(-2, 1, 0);
    b.Effect(-5, 0);
    b.Snapshot("Only", {0.0f, 1.0f});
    MixerKit kit;
    AudioKit::ChannelGroup* output = kit.fixture.Manager().GetChannelGroup_FX_UseVolume();
    int groups = 0, dsps = 0;
    // Counted before the runtime exists, as the baseline that the output must return to after
    // Destroy.
    ASSERT_EQ(AudioKit::kOK, output->getNumGroups(&groups));
    ASSERT_EQ(AudioKit::kOK, output->getNumDSPs(&dsps));
    kit.Build(b.Constant());
    EXPECT_GT(kit.allocator.taken, 10) << "the record and its arrays";
    kit.Play(1, 440.0f);
    EXPECT_GT(kit.Frame(0.0f), 0.1f);
    int attached = 0;
    output->getNumGroups(&attached);
    EXPECT_EQ(groups + 1, attached);

    AudioMixerRuntime::Destroy(kit.runtime, b.Constant(), kit.system, kit.allocator);
    // Without this the kit's destructor would destroy the same runtime again.
    kit.runtime = nullptr;
    EXPECT_EQ(kit.allocator.outstanding, 0);
    int after = 0, dspsAfter = 0;
    output->getNumGroups(&after);
    output->getNumDSPs(&dspsAfter);
    EXPECT_EQ(groups, after);
    EXPECT_EQ(dsps, dspsAfter);
    // The looping voice is still playing although its group is gone; a link left behind in the
    // graph would be followed by this pump.
    std::vector<float> out(size_t(2) * kBlock * 2);
    EXPECT_EQ(AudioKit::kOK, kit.system.Pump(out.data(), 2 * kBlock));
    // Destroying a null runtime is allowed and does nothing that the test could notice.
    AudioMixerRuntime::Destroy(nullptr, b.Constant(), kit.system, kit.allocator);
}

// -80 dB is the mixer's floor: at or below it the gain is exactly 0, not the 0.0001 the formula
// would give. Other checks in this file use the same value to mean off.
TEST(AudioMixerRuntime, DecibelConversionIsTheFastPowerOfTwoAndSilentAtMinus80)
{
    EXPECT_EQ(0.0f, MixerDecibelsToGain(-80.0f));
    EXPECT_EQ(0.0f, MixerDecibelsToGain(-200.0f));
    EXPECT_NEAR(1.0f, MixerDecibelsToGain(0.0f), 1e-6f);
    // Stored or given values far out of range stay defined: NaN is silence.
    EXPECT_EQ(0.0f, MixerDecibelsToGain(std::nanf("")));
    // The exponent is held at 127, the largest power of two a float can store, so an absurd input
    // gives a finite gain and not infinity.
    EXPECT_EQ(std::ldexp(1.0f, 127), MixerFastPow2(1e30f));
    // The tolerance is relative, half a percent of the exact gain or about 0.04 dB, so -60 dB is
    // judged as strictly as +12 dB.
    for (float db : {-60.0f, -20.0f, -6.0f, 6.0f, 12.0f})
        EXPECT_NEAR(std::pow(10.0f, db / 20.0f), MixerDecibelsToGain(db), 0.005f * std::pow(10.0f, db / 20.0f)) << db;
}

// Music at 0 dB in "Calm", at -20 dB in "Combat"; the move takes one second,
// each curve measured at its midpoint through the pump.
TEST(AudioMixerRuntime, SnapshotBlendFollowsEachCurveInTheOutputLevel)
{
    struct Case
    {
        uint32_t curve;
        float expectedDbAtHalf;
    } cases[] = {
        {0, -10.0f},                  // linear in decibels
        {1, -10.0f},                  // smoothstep is 0.5 at the middle
        {2, -5.0f},                   // t squared
        {3, -20.0f * std::sqrt(0.5f)}, // square root
        {4, -20.0f},                  // jumps at the start
        {5, 0.0f},                    // holds until the end
    };
    // Each curve gets a fresh kit, so no ramp or transition carries over. The expected level is
    // -20 dB times the curve's value at t = 0.5: t squared is 0.25 and gives -5 dB, the square
    // root is 0.707 and gives about -14.1 dB.
    for (const Case& c : cases)
    {
        ConstantBuilder b;
        b.Group("Master", -1, 0, 1);
        b.Group("Music", 0, 2, 1);
        b.Snapshot("Calm", {0.0f, 1.0f, 0.0f});
        // The two lists after the values pair a curve with a value index: value 2, the Music
        // volume, follows the curve under test. The curve belongs to the snapshot being moved to.
        b.Snapshot("Combat", {0.0f, 1.0f, -20.0f}, {c.curve}, {2});
        MixerKit kit;
        AudioMixerRuntime& runtime = kit.Build(b.Constant());
        kit.Play(1, 375.0f);
        // A frame of zero length still applies the start snapshot. Later levels are divided by
        // this one, so only the change made by the transition is judged.
        const float reference = kit.Frame(0.0f);
        ASSERT_GT(reference, 0.2f);
        runtime.SetTargetSnapshot(1, 1.0f);
        // The first half second brings the one-second move to t = 0.5, the next to its end. There
        // every curve has to arrive at -20 dB, including the one that holds its start value until
        // then.
        EXPECT_NEAR(c.expectedDbAtHalf, Db(kit.Frame(0.5f) / reference), 0.3f) << "curve " << c.curve;
        EXPECT_NEAR(-20.0f, Db(kit.Frame(0.5f) / reference), 0.3f) << "curve " << c.curve;
        EXPECT_EQ(1.0f, runtime.GetTransitionProgress());
    }
}

// Value 0 is -3 in both snapshots and has to come out as exactly -3 even under an unknown curve,
// so equal ends cannot go through the curve. Value 2 differs, so there the unknown curve shows.
TEST(AudioMixerRuntime, EqualValuesLandExactlyWhateverTheCurveAndZeroDurationAppliesAtOnce)
{
    ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Snapshot("A", {-3.0f, 1.0f, 5.0f});
    // Curve 9 is none of the six known ones, 0 to 5. It is assigned to value 0, which does not
    // change, and to value 2, which goes from 5 to 7.
    b.Snapshot("B", {-3.0f, 1.0f, 7.0f}, {9, 9}, {0, 2});
    MixerKit kit;
    AudioMixerRuntime& runtime = kit.Build(b.Constant());
    runtime.SetTargetSnapshot(1, 2.0f);
    // Half a second of a two-second move is t = 0.25, where a linear blend would have put value 2
    // at 5.5.
    runtime.Update(kit.system, 0.5f, 0.0f);
    EXPECT_EQ(-3.0f, runtime.GetCurrentValues()[0]);
    EXPECT_EQ(0.0f, runtime.GetCurrentValues()[2]); // an unknown curve gives 0
    // With a duration of 0 the values are in place after the next update, even one whose time step
    // is 0, so nothing divides by the duration.
    runtime.SetTargetSnapshot(0, 0.0f);
    runtime.Update(kit.system, 0.0f, 0.0f);
    EXPECT_EQ(5.0f, runtime.GetCurrentValues()[2]);
}

// A send in "Voice" feeds the receive in "Bus"; Voice's own output is at
// -80 dB, so what is heard is the send alone, at the send level.
TEST(AudioMixerRuntime, SendLevelsReachTheReceiveThroughThePump)
{
    struct Case
    {
        float sendDb;
        float expectedGain;
    } cases[] = {{0.0f, 1.0f}, {-6.0f, 0.501f}, {-20.0f, 0.1f}, {-80.0f, 0.0f}};
    // The expected level is the send's gain times the voice's RMS of 0.354: -6 dB is a gain of
    // 0.501 and gives about 0.177.
    for (const Case& c : cases)
    {
        ConstantBuilder b;
        b.Group("Master", -1, 0, 1);
        b.Group("Voice", 0, 2, 1);
        b.Group("Bus", 0, 0, 1);
        // Effect returns the index of what it adds. The receive is 0 and the send 1, so the send
        // can name its target below, and effect state 1 is the send's.
        const uint32_t receive = b.Effect(-4, 2);
        b.Effect(-3, 1, 3, receive);
        // Value 2 silences Voice's own path and value 3 is the send's level. Bus shares value 0
        // with the master and stays at 0 dB.
        b.Snapshot("Only", {0.0f, 1.0f, -80.0f, c.sendDb});
        MixerKit kit;
        kit.Build(b.Constant());
        kit.Play(1, 375.0f, 0.5f);
        const float level = kit.Frame(0.0f, 3);
        EXPECT_NEAR(c.expectedGain * 0.5f / std::sqrt(2.0f), level, 0.01f) << c.sendDb;
        // At the floor the send is bypassed outright and not merely turned down to nothing.
        if (c.sendDb <= -80.0f)
        {
            bool bypassed = false;
            kit.runtime->GetEffectState(1).dsp->getBypass(&bypassed);
            EXPECT_TRUE(bypassed);
        }
    }
}

// Music is measured with the voice's send off, on and off again. Changing only the send level
// between the snapshots shows that the side chain alone moves the music.
TEST(AudioMixerRuntime, DuckVolumeLowersMusicWhileTheSideChainIsLoud)
{
    ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    // The voice is not heard itself (-80 dB); its send still reaches the duck.
    b.Group("Voice", 0, 10, 1);
    b.Group("Music", 0, 0, 1);
    // The seven indices hand values 3 to 9 to the duck, in the order listed beside the snapshot
    // below. Value 2 is the send's level and value 10 the voice's own volume, so the two can be
    // set apart from each other.
    const uint32_t duck = b.Effect(-5, 2, kMixerNoIndex, kMixerNoIndex, {3, 4, 5, 6, 7, 8, 9});
    b.Effect(-3, 1, 2, duck);
    // threshold -30 dB, ratio 4, fast attack and release, no make-up, knee 2 dB, side chain only
    b.Snapshot("Talk", {0.0f, 1.0f, 0.0f, -30.0f, 4.0f, 0.001f, 0.001f, 0.0f, 2.0f, 1.0f, -80.0f});
    b.Snapshot("Quiet", {0.0f, 1.0f, -80.0f, -30.0f, 4.0f, 0.001f, 0.001f, 0.0f, 2.0f, 1.0f, -80.0f});
    MixerKit kit;
    // Starts in Quiet, where the send is at -80 dB, so the first level is that of the music with
    // no ducking.
    AudioMixerRuntime& runtime = kit.Build(b.Constant(), false, 1);
    kit.Play(2, 187.5f, 0.3f);
    // Amplitude 0.5 is an RMS of about -9 dB, which lies 21 dB over the -30 dB threshold. At ratio
    // 4 a quarter of the excess remains, so the duck should take off 21 * 3/4, about 15.7 dB.
    kit.Play(1, 750.0f, 0.5f);
    const float music = kit.Frame(0.0f, 4);
    runtime.SetTargetSnapshot(0, 0.0f);
    const float ducked = kit.Frame(0.0f, 4);
    EXPECT_NEAR(0.3f / std::sqrt(2.0f), music, 0.01f);
    // 21 dB over the threshold at ratio 4 takes about 15.7 dB off.
    EXPECT_NEAR(-15.7f, Db(ducked / music), 1.5f);
    runtime.SetTargetSnapshot(1, 0.0f);
    // The release is set to one millisecond, so the level is back within the four blocks pumped
    // here.
    EXPECT_NEAR(0.0f, Db(kit.Frame(0.0f, 4) / music), 0.3f);
}

// The wet level also sets the dry share, as 1 minus the wet gain. A 6 kHz tone through a 300 Hz
// low-pass makes the wet path almost silent, so what is heard is nearly the dry share alone.
TEST(AudioMixerRuntime, KitEffectWetLevelCrossFadesWithTheDryPathAndIsBypassedAtMinus80)
{
    struct Case
    {
        float wetDb;
        bool bypassed;
    } cases[] = {{-80.0f, true}, {-6.0f, false}, {0.0f, false}};
    float levels[3] = {};
    for (size_t i = 0; i < 3; ++i)
    {
        ConstantBuilder b;
        b.Group("Master", -1, 0, 1);
        // The wet level is value 2 and the filter's one parameter is value 3, set to 300.
        const uint32_t lowPass = b.Effect(int32_t(AudioKit::DSPType::kLowPass), 0, 2, kMixerNoIndex, {3});
        (void)lowPass;
        b.Snapshot("Only", {0.0f, 1.0f, cases[i].wetDb, 300.0f});
        MixerKit kit;
        kit.Build(b.Constant());
        kit.Play(0, 6000.0f, 0.5f);
        levels[i] = kit.Frame(0.0f, 4);
        bool bypassed = false;
        kit.runtime->GetEffectState(0).dsp->getBypass(&bypassed);
        EXPECT_EQ(cases[i].bypassed, bypassed) << cases[i].wetDb;
        // The dry connection is there in all three cases, even at a full wet level, so the mix can
        // be changed later without rebuilding the graph.
        EXPECT_NE(nullptr, kit.runtime->GetEffectState(0).dryConnection);
    }
    const float dry = 0.5f / std::sqrt(2.0f);
    EXPECT_NEAR(dry, levels[0], 0.01f);
    EXPECT_LT(levels[2], 0.05f * dry); // 6 kHz through a 300 Hz low-pass
    // A wet level of -6 dB is a gain of about 0.5, which leaves 0.5 for the dry path: 0.5 * 0.354
    // is about 0.177. The wider tolerance leaves room for the little the filter lets through.
    EXPECT_NEAR(0.5f * dry, levels[1], 0.04f); // half dry, half an almost silent wet
}

// The override wins over the snapshot on each update while it is set. Clearing it needs no
// snapshot change: the next update brings back the 0 dB of the snapshot still in force.
TEST(AudioMixerRuntime, ExposedOverrideReplacesTheSnapshotValueUntilCleared)
{
    ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Snapshot("Only", {0.0f, 1.0f});
    b.Expose("MasterVolume", 0);
    MixerKit kit;
    AudioMixerRuntime& runtime = kit.Build(b.Constant());
    kit.Play(0, 375.0f);
    const float reference = kit.Frame(0.0f);
    // Overrides go by the parameter's place in the exposed list, which the name is looked up for,
    // and not by the index of the value behind it. Both are 0 here.
    runtime.SetExposedParameterValue(b.Constant().FindExposedParameter("MasterVolume"), -12.0f);
    EXPECT_NEAR(-12.0f, Db(kit.Frame(0.0f) / reference), 0.2f);
    runtime.ClearExposedParameterValue(0);
    EXPECT_NEAR(0.0f, Db(kit.Frame(0.0f) / reference), 0.2f);
    EXPECT_EQ(kMixerNoIndex, b.Constant().FindExposedParameter("Unknown"));
}

// Suspension needs two things: the countdown has run out and the level has fallen below the
// threshold. The countdown is kept in frames of sound and goes down as blocks are mixed, so the
// time step passed to Update does not hurry it.
TEST(AudioMixerRuntime, AnIdleMixerSuspendsAndWakesWhenAVoicePlaysIntoIt)
{
    ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Snapshot("Only", {0.0f, 1.0f});
    MixerKit kit;
    AudioMixerRuntime& runtime = kit.Build(b.Constant(), true);
    EXPECT_TRUE(runtime.IsSuspended());
    // -1 marks a countdown that is not running, which is the state of a mixer created suspended.
    EXPECT_EQ(-1, runtime.GetVUFaderState(0).suspendCountdown.load());
    AudioKit::Channel* voice = kit.Play(0, 375.0f);
    const float threshold = 1e-8f; // -80 dB as a power ratio
    // The update in this frame finds the voice in the group and resumes the mixer.
    kit.Frame(0.0f, 2, threshold);
    EXPECT_FALSE(runtime.IsSuspended());
    // The countdown starts at the next update and the blocks count it down.
    EXPECT_GT(kit.Frame(0.0f, 2, threshold), 0.2f);
    // The countdown starts at one second of frames, and the two blocks pumped since that update
    // have come off it.
    EXPECT_EQ(AudioKit::kOutputRate - 2 * kBlock, runtime.GetVUFaderState(0).suspendCountdown.load());
    voice->stop();
    kit.system.update();
    // One second of countdown and the level's fall, then it stops.
    int frames = 0;
    // The cap of 60 frames lets the test fail instead of looping forever if the mixer stays awake.
    // The lower bound afterwards shows that it waited out the countdown and did not stop as soon
    // as the voice did.
    for (; frames < 60 && !runtime.IsSuspended(); ++frames)
        kit.Frame(0.05f, 4, threshold);
    EXPECT_TRUE(runtime.IsSuspended());
    EXPECT_GT(frames, 20);
}

// Attaching to the mixer's own master or to a group under it would close a loop in the channel
// graph, so both are refused with false. Build has already attached the mixer to a proper output.
TEST(AudioMixerRuntime, TheMasterIsNeverHungBelowItselfAndMutedGroupsAnswerTheMuteGroup)
{
    ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Group("Child", 0, 0, 1);
    b.Snapshot("Only", {0.0f, 1.0f});
    MixerKit kit;
    AudioMixerRuntime& runtime = kit.Build(b.Constant());
    EXPECT_FALSE(runtime.AttachOutput(runtime.GetChannelGroup(1)));
    EXPECT_FALSE(runtime.AttachOutput(runtime.GetMasterChannelGroup()));
    // The lookup by GUID gives the same channel group as the one by index, until the group is
    // muted.
    EXPECT_EQ(runtime.GetChannelGroup(1), runtime.GetGroupChannelGroup(b.c.groupGUIDs[1]));
    runtime.SetGroupMuted(1, true);
    // While a group is muted its GUID leads to the shared mute group, so a voice that asks for its
    // output by GUID is sent there and not to the group itself.
    EXPECT_EQ(runtime.GetMuteGroup(), runtime.GetGroupChannelGroup(b.c.groupGUIDs[1]));
    EXPECT_EQ(nullptr, runtime.GetGroupChannelGroup(Guid(999)));
}

// With an embedded fader among its effects a group gets no VU fader of its own; otherwise the
// volume would be applied twice. The master has no such effect and keeps its VU fader.
TEST(AudioMixerRuntime, AnEmbeddedFaderCarriesTheVolumeAndGroupPitchScalesItsVoices)
{
    ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Group("Music", 0, 2, 3);
    b.Effect(-2, 1);
    b.Snapshot("Low", {0.0f, 1.0f, -12.0f, 2.0f});
    MixerKit kit;
    AudioMixerRuntime& runtime = kit.Build(b.Constant());
    EXPECT_EQ(nullptr, runtime.GetVUFader(1));
    EXPECT_NE(nullptr, runtime.GetVUFader(0));
    // The target gain is already set when Create returns, before any update has run: -12 dB is
    // about 0.251.
    EXPECT_NEAR(MixerDecibelsToGain(-12.0f), runtime.GetEmbeddedFaderState(1).targetGain.load(), 1e-6f);
    kit.Play(1, 375.0f, 0.5f);
    runtime.Update(kit.system, 0.0f, 0.0f);
    std::vector<float> out(size_t(8 * kBlock) * 2);
    kit.system.Pump(out.data(), 8 * kBlock);
    // The first block is left out of the level because the fader may still be moving in it. Eight
    // blocks are pumped so that the frequency measured next has enough cycles to go by.
    EXPECT_NEAR(-12.0f, Db(LeftRms(out, kBlock) / (0.5f / std::sqrt(2.0f))), 0.3f);
    EXPECT_NEAR(750.0f, LeftFrequency(out), 20.0f); // pitch 2 an octave up
}

// The embedded fader sits on the master here, which leaves the master without the VU fader that
// elsewhere counts down to suspension. That is what makes this mixer suspend only once.
TEST(AudioMixerRuntime, StartSnapshotsAreClampedAndAMasterWithAnEmbeddedFaderSuspendsOnlyOnce)
{
    ConstantBuilder b;
    b.Group("Master", -1, 2, 1);
    b.Effect(-2, 0);
    b.Snapshot("Quiet", {0.0f, 1.0f, -12.0f});
    b.Snapshot("Full", {0.0f, 1.0f, 0.0f});
    // There are two snapshots, so 5 is brought down to the last index, 1, and -3 up to the first,
    // 0.
    for (int32_t start : {5, -3})
    {
        MixerKit kit;
        kit.Build(b.Constant(), false, start);
        EXPECT_EQ(start > 0 ? 1 : 0, kit.runtime->GetTargetSnapshot()) << start;
    }
    MixerKit kit;
    AudioMixerRuntime& runtime = kit.Build(b.Constant(), true);
    // Nothing counts the master's countdown down: suspended at once, and
    // after a resume has set the countdown, never again.
    EXPECT_TRUE(runtime.IsSuspended());
    AudioKit::Channel* voice = kit.Play(0, 375.0f);
    // The first frame wakes the mixer. By the end of the second the fader has reached the -12 dB
    // of Quiet, a gain of about 0.25.
    kit.Frame(0.0f, 2, 1e-8f);
    kit.Frame(0.0f, 2, 1e-8f);
    EXPECT_NEAR(0.25f, runtime.GetEmbeddedFaderState(0).currentGain, 0.01f);
    voice->stop();
    kit.system.update();
    // Silent for longer than the 60-frame limit would need elsewhere is not the point here: no
    // number of pumped blocks brings the countdown to its end, so the mixer must still be awake
    // after the loop.
    for (int frame = 0; frame < 40; ++frame)
        kit.Frame(0.05f, 4, 1e-8f);
    EXPECT_FALSE(runtime.IsSuspended());
    // A target within 0.001 of 1 passes the sound unchanged and keeps the
    // gain reached, so the next ramp starts from there.
    runtime.SetTargetSnapshot(1, 0.0f);
    kit.Play(0, 375.0f, 0.5f);
    EXPECT_NEAR(0.5f / std::sqrt(2.0f), kit.Frame(0.0f), 0.01f);
    // The sound is at full level although the stored gain still reads 0.25: the fader passed the
    // block through without ramping.
    EXPECT_NEAR(0.25f, runtime.GetEmbeddedFaderState(0).currentGain, 0.01f);
}

// A plug-in's definition is found by the constant's name for it and gets a
// side-chain buffer when it asks for one; a missing one is named.
int s_PlateCreated = 0;
// The buffer the host handed over at creation, kept to compare with the one in the runtime's
// effect state.
float* s_PlateChain = nullptr;
// Flags from the latest processed block. They change only when sound is pumped, so a test has to
// run a frame after muting before it reads them.
uint32_t s_PlateFlags = 0;
int PlateCreate(EffectState* state)
{
    ++s_PlateCreated;
    s_PlateChain = state->sideChainBuffer;
    return 0;
}
// Copies the input through unchanged, so the effect does not alter the sound; its use is in
// recording the flags the host passed for the block.
int PlateProcess(EffectState* state, float* input, float* output, unsigned int length, int channels, int)
{
    s_PlateFlags = state->flags;
    std::memcpy(output, input, size_t(length) * size_t(channels) * sizeof(float));
    return 0;
}
// Static storage, because the registry reads the definition through the plug-in's list after the
// registering call has returned. Two tests share it and fill it anew before registering.
EffectDefinition s_PlateDefinition;
EffectDefinition* s_PlateList[1] = {&s_PlateDefinition};
// The export a plug-in offers the host: it points the caller at an array of definition pointers
// and returns how many there are.
int PlatePlugin(EffectDefinition*** definitions)
{
    *definitions = s_PlateList;
    return 1;
}

TEST(AudioMixerRuntime, PlugInEffectsAreFoundByNameAndHearTheirGroupsMute)
{
    // Clears what another test may have left and makes the callbacks not set below null. It also
    // puts the terminator in place that strncpy does not write when it is given one byte less than
    // the array.
    std::memset(&s_PlateDefinition, 0, sizeof(s_PlateDefinition));
    std::strncpy(s_PlateDefinition.name, "Plate", sizeof(s_PlateDefinition.name) - 1);
    s_PlateDefinition.flags = kEffectDefinitionSideChainTarget;
    s_PlateDefinition.create = &PlateCreate;
    s_PlateDefinition.process = &PlateProcess;
    RegisterEffectPlugin(&PlatePlugin);
    ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Group("Room", 0, 0, 1);
    // Plug-in effects are numbered from 1000 in the order of the name buffer, so 1001 is Plate and
    // 1000 is Missing. Plate is added first and so has effect index 0.
    b.Effect(1001, 1);
    b.Effect(1000, 1);
    b.Effect(50, 1); // no kit unit has this number
    b.c.numSideChainBuffers = 1;
    AppendName(b.c.pluginEffectNameBuffer, "Missing");
    AppendName(b.c.pluginEffectNameBuffer, "Plate");
    b.Snapshot("Only", {0.0f, 1.0f});
    {
        // Opened before Build, since the reports come while the runtime is being created.
        ReportCapture capture;
        s_PlateCreated = 0;
        // Lives in an inner scope so that the runtime and its plug-in units are gone before the
        // plug-in is unregistered.
        MixerKit kit;
        AudioMixerRuntime& runtime = kit.Build(b.Constant());
        EXPECT_EQ(1, capture.Count("Audio effect Missing could not be found."));
        EXPECT_EQ(1, capture.Count("Could not initialise internal audio effect"));
        EXPECT_EQ(1, capture.Count("AudioMixer: Instantiation of DSP effect of type 50 failed."));
        EXPECT_EQ(1, s_PlateCreated);
        EXPECT_NE(nullptr, s_PlateChain);
        EXPECT_EQ(s_PlateChain, runtime.GetEffectState(0).sideChainBuffer);
        // The mute reaches the plug-in as a flag in its state, and it goes on being processed
        // while muted; otherwise the flag could not be seen here.
        runtime.SetGroupMuted(1, true);
        kit.Frame(0.0f);
        EXPECT_NE(0u, s_PlateFlags & kEffectStateMuted);
        runtime.SetGroupMuted(1, false);
        kit.Frame(0.0f);
        EXPECT_EQ(0u, s_PlateFlags & kEffectStateMuted);
    }
    UnregisterEffectPlugin(&PlatePlugin);
    // The registry is brought up to date when it is asked for. A count of 0 shows that nothing is
    // left over for the next test.
    int count = 0;
    GetEffectDefinitions(&count);
    EXPECT_EQ(0, count);
}

// A plug-in that is found but will not start is named and counted as a unit
// the platform could not make; the effect goes on without one.
int RefusingCreate(EffectState*)
{
    // Any result but 0 refuses the start; PlateCreate returns 0 to accept.
    return 1;
}

// A plug-in that refuses to start leaves its effect without a DSP, but the runtime is still
// created and still runs.
TEST(AudioMixerRuntime, PlugInThatFailsToStartIsReportedTwice)
{
    std::memset(&s_PlateDefinition, 0, sizeof(s_PlateDefinition));
    std::strncpy(s_PlateDefinition.name, "Plate", sizeof(s_PlateDefinition.name) - 1);
    s_PlateDefinition.create = &RefusingCreate;
    s_PlateDefinition.process = &PlateProcess;
    RegisterEffectPlugin(&PlatePlugin);
    ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Effect(1000, 0);
    AppendName(b.c.pluginEffectNameBuffer, "Plate");
    b.Snapshot("Only", {0.0f, 1.0f});
    {
        ReportCapture capture;
        MixerKit kit;
        AudioMixerRuntime& runtime = kit.Build(b.Constant());
        // The same text serves for a plug-in that is missing and for one that refuses, so this
        // message alone does not tell the two apart.
        EXPECT_EQ(1, capture.Count("Audio effect Plate could not be found."));
        EXPECT_EQ(1, capture.Count("AudioMixer: Instantiation of DSP effect of type 0 failed."));
        EXPECT_EQ(nullptr, runtime.GetEffectState(0).dsp);
        // The wet level is 0 and the unit null, and the frame after this shows that update and
        // mixing cope with such an effect.
        EXPECT_EQ(0.0f, runtime.GetEffectState(0).wetLevel.load());
        kit.Frame(0.0f);
    }
    UnregisterEffectPlugin(&PlatePlugin);
    int count = 0;
    GetEffectDefinitions(&count);
    EXPECT_EQ(0, count);
}

// A constant lies in a block and an array per list, all from the allocator
// it is made with: built from authoring data, copied, or read from its stored
// form (in either byte order), it holds the same, and Free gives every block
// back.
TEST(AudioMixerConstant, BuiltCopiedAndReadConstantsHoldTheSameAndGiveEveryBlockBack)
{
    ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Group("Music", 0, 2, 1);
    // Parameters use values 2 and 3, and value 3 is the wet level as well: nothing stops two uses
    // from sharing one value.
    b.Effect(int32_t(AudioKit::DSPType::kLowPass), 1, 3, kMixerNoIndex, {2, 3});
    b.Effect(-4, 0);
    b.Snapshot("Day", {0.0f, 1.0f, 500.0f, -6.0f}, {1, 4}, {2, 3});
    b.Snapshot("Night", {0.0f, 1.0f, 800.0f, 0.0f});
    AppendName(b.c.pluginEffectNameBuffer, "Plate");
    b.Expose("Cutoff", 2);
    const AudioMixerConstant& built = b.Constant();
    // Shared by all three ways of making a constant. An ASSERT that fails inside it leaves only
    // the lambda, so the test goes on; the trace names the form that failed.
    auto expectSame = [&](const AudioMixerConstant& c, const char* how)
    {
        SCOPED_TRACE(how);
        EXPECT_EQ("", c.Validate());
        ASSERT_EQ(2u, c.numGroups);
        EXPECT_EQ(0, c.groups[1].parentConstantIndex);
        EXPECT_EQ(2u, c.groups[1].volumeIndex);
        EXPECT_TRUE(c.groupGUIDs[1] == Guid(2));
        ASSERT_EQ(2u, c.numEffects);
        EXPECT_EQ((std::vector<uint32_t>{2, 3}), std::vector<uint32_t>(c.effects[0].ParameterIndices().begin(), c.effects[0].ParameterIndices().end()));
        EXPECT_EQ(0u, c.effects[1].numParameterIndices);
        EXPECT_TRUE(c.effects[1].parameterIndices.IsNull()) << "an empty list has no storage";
        EXPECT_EQ(kMixerNoIndex, c.effects[1].prevEffectIndex);
        EXPECT_EQ(1u, c.numSideChainBuffers);
        ASSERT_EQ(2u, c.numSnapshots);
        EXPECT_EQ(4u, c.GetValueCount());
        EXPECT_EQ(800.0f, c.snapshots[1].values[2]);
        ASSERT_EQ(2u, c.snapshots[0].numTransitions);
        EXPECT_EQ(4u, c.snapshots[0].transitionTypes[1]);
        EXPECT_EQ(3u, c.snapshots[0].transitionIndices[1]);
        EXPECT_EQ(1u, c.FindSnapshot("Night"));
        EXPECT_EQ(0u, c.FindExposedParameter("Cutoff"));
        EXPECT_EQ("Music", c.GetGroupName(1));
        EXPECT_EQ("Plate", c.GetPluginEffectName(1000));
    };
    expectSame(built, "built");
    // The number of blocks is the yardstick for the copy and the read forms: an equal count means
    // that they allocate list by list in the same way, with nothing for empty lists.
    const int builtBlocks = b.allocator.outstanding;
    // The block; groups and their ids; effects, their ids and one parameter
    // list; snapshots and their ids; two value lists and one snapshot's two
    // transition lists; three name buffers; the exposed names and indices.
    EXPECT_EQ(1 + 2 + 3 + 2 + 4 + 3 + 2, builtBlocks);

    CountingAllocator allocator;
    AudioMixerConstant* copy = AudioMixerConstant::CreateCopy(built, allocator);
    expectSame(*copy, "copied");
    EXPECT_EQ(builtBlocks, allocator.outstanding);
    // Different addresses show that the lists themselves were copied and that the two constants do
    // not share storage.
    EXPECT_NE(copy->snapshots[1].values.Get(), built.snapshots[1].values.Get());
    for (const bool swapped : {false, true})
    {
        const dynamic_array<uint8_t> bytes = MixerTests::WriteConstant(*copy, swapped);
        CountingAllocator readAllocator;
        // Reading fills a constant that already exists. It must be given the allocator that the
        // constant was made with, because Free later returns the block and the lists to one
        // allocator.
        AudioMixerConstant* read = AudioMixerConstant::CreateEmpty(readAllocator);
        if (swapped)
            MixerTests::ReadConstant<true>(bytes, *read, readAllocator);
        else
            MixerTests::ReadConstant<false>(bytes, *read, readAllocator);
        expectSame(*read, swapped ? "read swapped" : "read");
        EXPECT_EQ(builtBlocks, readAllocator.outstanding);
        // Writing what was read and comparing the bytes also catches fields that expectSame does
        // not look at.
        const dynamic_array<uint8_t> again = MixerTests::WriteConstant(*read, swapped);
        EXPECT_TRUE(again.size() == bytes.size() && std::equal(again.begin(), again.end(), bytes.begin())) << "written again byte for byte";
        AudioMixerConstant::Free(read, readAllocator);
        EXPECT_EQ(0, readAllocator.outstanding);
    }
    AudioMixerConstant::Free(copy, allocator);
    EXPECT_EQ(0, allocator.outstanding);

    AudioMixerConstant* empty = AudioMixerConstant::CreateEmpty(allocator);
    EXPECT_EQ(empty->GetValueCount(), 0u);
    EXPECT_EQ(allocator.outstanding, 1) << "the block alone";
    AudioMixerConstant::Free(empty, allocator);
    // Freeing null is allowed and leaves the allocator's count as it is.
    AudioMixerConstant::Free(nullptr, allocator);
    EXPECT_EQ(allocator.outstanding, 0);
}

// Two lists that share a count and come with different lengths (authoring
// data, or a stored form): the later count is kept, the earlier list is made
// as long (so nothing reads past it), and the constant is refused; every
// block still goes back.
TEST(AudioMixerConstant, ASharedCountGivenDifferentlyKeepsTheLaterCountAndIsRefused)
{
    // The sound starting point: two groups, one effect, two snapshots, one transition and one
    // exposed parameter. The counts in the messages below come from these. Each case changes the
    // length of one list only.
    auto author = [](ConstantBuilder& b)
    {
        b.Group("Master", -1, 0, 1);
        b.Group("Music", 0, 0, 1);
        b.Effect(int32_t(AudioKit::DSPType::kLowPass), 1, kMixerNoIndex, kMixerNoIndex, {1});
        b.Snapshot("Day", {0.0f, 1.0f}, {1}, {0});
        b.Snapshot("Night", {0.0f, 1.0f});
        b.Expose("Pitch", 1);
    };
    struct Case
    {
        const char* name;
        void (*change)(MixerAuthoring&);
        const char* fault;
    } cases[] = {
        {"more group GUIDs", [](MixerAuthoring& a) { a.groupGUIDs.push_back(Guid(9)); }, "it lists 2 group entries in one list and 3"},
        {"fewer group GUIDs", [](MixerAuthoring& a) { a.groupGUIDs.pop_back(); }, "it lists 2 group entries in one list and 1"},
        {"more effect GUIDs", [](MixerAuthoring& a) { a.effectGUIDs.push_back(Guid(9)); }, "it lists 1 effect entries in one list and 2"},
        {"fewer snapshot GUIDs", [](MixerAuthoring& a) { a.snapshotGUIDs.pop_back(); }, "it lists 2 snapshot entries in one list and 1"},
        {"more transition indices", [](MixerAuthoring& a) { a.snapshots[0].transitionIndices.push_back(1); },
         "it lists 1 transition entries in one list and 2"},
        {"fewer exposed indices", [](MixerAuthoring& a) { a.exposedParameterIndices.clear(); },
         "it lists 1 exposed parameter entries in one list and 0"},
    };
    for (const Case& c : cases)
    {
        ConstantBuilder b;
        author(b);
        c.change(b.c);
        // Finding the text at position 0 makes it a prefix test, so wording after the second
        // number does not matter. The change has to be made before the first call to Constant.
        EXPECT_EQ(0u, b.Constant().Validate().find(c.fault)) << c.name << ": " << b.Constant().Validate();
    }

    // The stored form: groups, then their GUIDs with another count.
    ConstantBuilder b;
    author(b);
    const dynamic_array<uint8_t> stored = MixerTests::WriteConstant(b.Constant(), false);
    // Once longer and once shorter than the two stored groups, so that the group list has to grow
    // in one round and shrink in the other.
    for (const uint32_t guids : {3u, 1u})
    {
        SCOPED_TRACE(guids);
        const dynamic_array<uint8_t> bytes = MixerTests::WithGroupGUIDCount(stored, 2, guids);
        CountingAllocator allocator;
        AudioMixerConstant* read = AudioMixerConstant::CreateEmpty(allocator);
        MixerTests::ReadConstant<false>(bytes, *read, allocator);
        EXPECT_EQ(guids, read->numGroups) << "the GUIDs, read last, set the count";
        EXPECT_EQ(0u, read->Validate().find(guids == 3 ? "it lists 2 group entries in one list and 3" : "it lists 2 group entries in one list and 1"))
            << read->Validate();
        EXPECT_EQ(1u, read->numEffects) << "the lists after it read as stored";
        EXPECT_EQ(1u, read->FindSnapshot("Night"));
        // With 3 GUIDs the group list has been lengthened by one record. Walking all of them by
        // the kept count shows that the added one is readable and does not name a parent beyond
        // the master.
        for (const GroupConstant& group : read->Groups())
            EXPECT_LE(group.parentConstantIndex, 0) << "the fitted list's records are all there to read";
        if (guids == 3)
        {
            EXPECT_TRUE(read->groupGUIDs[2] == Guid(102));
        }
        // A refused constant is freed like a good one, and fitting the list must not have lost the
        // block it replaced.
        AudioMixerConstant::Free(read, allocator);
        EXPECT_EQ(0, allocator.outstanding);
    }
}

// Stored constants that break what the runtime relies on are refused.
TEST(AudioMixerConstant, ValidationRefusesIndicesOutOfRangeAndCycles)
{
    // Three groups, two effects and three values, so 3 is the first index out of range for groups
    // and values, and 2 the first for effects. The cases below use just these, which catches a
    // check that is off by one.
    auto valid = [](ConstantBuilder& b) {
        b.Group("Master", -1, 0, 1);
        b.Group("A", 0, 0, 1);
        b.Group("B", 1, 0, 1);
        const uint32_t receive = b.Effect(-4, 2);
        b.Effect(-3, 1, 2, receive, {1});
        b.Snapshot("S", {0.0f, 1.0f, 0.0f});
        b.Expose("X", 2);
    };
    {
        // The base is checked unbroken first, so that a refusal further down comes from the one
        // change made and not from the base.
        ConstantBuilder b;
        valid(b);
        EXPECT_EQ("", b.Constant().Validate());
    }
    // Each case spoils one rule in a fresh copy. Some indices are in range and still wrong: A and
    // B as each other's parent never reach the master, and effect 0 lies in B while effect 1,
    // which names it as its predecessor, lies in A.
    struct Case
    {
        const char* name;
        void (*breakIt)(MixerAuthoring&);
    } cases[] = {
        {"no groups", [](MixerAuthoring& c) { c.groups.clear(), c.groupGUIDs.clear(); }},
        {"no snapshots", [](MixerAuthoring& c) { c.snapshots.clear(), c.snapshotGUIDs.clear(); }},
        {"value counts differ", [](MixerAuthoring& c) { c.snapshots.push_back(c.snapshots[0]), c.snapshotGUIDs.push_back({}), c.snapshots[1].values.pop_back(); }},
        {"value not a number", [](MixerAuthoring& c) { c.snapshots[0].values[2] = std::nanf(""); }},
        {"infinite value", [](MixerAuthoring& c) { c.snapshots[0].values[0] = INFINITY; }},
        {"transition index", [](MixerAuthoring& c) { c.snapshots[0].transitionTypes = {1}, c.snapshots[0].transitionIndices = {3}; }},
        {"master with parent", [](MixerAuthoring& c) { c.groups[0].parentConstantIndex = 1; }},
        {"parent out of range", [](MixerAuthoring& c) { c.groups[2].parentConstantIndex = 3; }},
        {"second root", [](MixerAuthoring& c) { c.groups[2].parentConstantIndex = -1; }},
        {"parent cycle", [](MixerAuthoring& c) { c.groups[1].parentConstantIndex = 2; }},
        {"a chain into a parent out of range", [](MixerAuthoring& c) { c.groups[1].parentConstantIndex = 2, c.groups[2].parentConstantIndex = 9; }},
        {"volume index", [](MixerAuthoring& c) { c.groups[1].volumeIndex = 3; }},
        {"pitch index", [](MixerAuthoring& c) { c.groups[2].pitchIndex = 0xFFFFFFFFu; }},
        {"effect group", [](MixerAuthoring& c) { c.effects[0].groupConstantIndex = 3; }},
        {"wet index", [](MixerAuthoring& c) { c.effects[1].wetMixLevelIndex = 3; }},
        {"send target", [](MixerAuthoring& c) { c.effects[1].sendTargetEffectIndex = 2; }},
        {"previous effect", [](MixerAuthoring& c) { c.effects[1].prevEffectIndex = 0; }},
        {"parameter index", [](MixerAuthoring& c) { c.effects[1].parameterIndices = {7}; }},
        {"exposed index", [](MixerAuthoring& c) { c.exposedParameterIndices[0] = 3; }},
    };
    for (const Case& c : cases)
    {
        ConstantBuilder b;
        valid(b);
        c.breakIt(b.c);
        EXPECT_NE("", b.Constant().Validate()) << c.name;
    }
    // A count read without its list (a short file) is refused, not followed.
    CountingAllocator allocator;
    AudioMixerConstant* missing = AudioMixerConstant::CreateEmpty(allocator);
    // Sets a count with no list behind it. Validate has to notice before it follows the null list,
    // and the lookups have to answer as if there were no snapshots.
    missing->numSnapshots = 2;
    EXPECT_EQ("its snapshots are counted but missing", missing->Validate());
    EXPECT_EQ(0u, missing->GetValueCount());
    EXPECT_EQ(kMixerNoIndex, missing->FindSnapshot("S"));
    // The count is put back in step with the missing list before Free is given the constant.
    missing->numSnapshots = 0;
    AudioMixerConstant::Free(missing, allocator);
}

// Lookups that find nothing give kMixerNoIndex for an index and an empty string for a name.
// Snapshots are found by the hash of the name, so with its hash replaced Night is no longer found
// by that name.
TEST(AudioMixerConstant, LookupsByNameHashGuidAndPluginNumber)
{
    ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Group("Music", 0, 0, 1);
    b.Snapshot("Day", {0.0f, 1.0f});
    b.Snapshot("Night", {0.0f, 1.0f});
    AppendName(b.c.pluginEffectNameBuffer, "Alpha");
    AppendName(b.c.pluginEffectNameBuffer, "Beta");
    AppendName(b.c.pluginEffectNameBuffer, "Gamma");
    b.c.snapshots[1].nameHash = 0; // the hash of no bytes
    const AudioMixerConstant& c = b.Constant();
    EXPECT_EQ(0u, c.FindSnapshot("Day"));
    EXPECT_EQ(kMixerNoIndex, c.FindSnapshot("Night"));
    EXPECT_EQ(1u, c.FindSnapshot(""));
    // Pins the hash function to one known result. Snapshots carry their hash with them, so a
    // changed function would no longer find those stored earlier.
    EXPECT_EQ(0x352441C2u, MixerNameHash("abc"));
    EXPECT_EQ(1u, c.FindGroup(Guid(2)));
    EXPECT_EQ(kMixerNoIndex, c.FindGroup(Guid(7)));
    // Numbers start at 1000, so 1002 is the third name in the buffer, and 1003 lies past the last
    // and gives an empty string.
    EXPECT_EQ("Gamma", c.GetPluginEffectName(1002));
    EXPECT_EQ("", c.GetPluginEffectName(1003));
    EXPECT_EQ("Music", c.GetGroupName(1));
    EXPECT_EQ("", c.GetGroupName(5));
}

// --- The effect host ---

int s_HostReleases = 0;
int s_HostProcessed = 0;
// The first sample of the side-chain buffer as the latest block saw it, or -1 when the unit was
// given no buffer. This tells a cleared buffer from an absent one.
float s_HostSideChainSeen = 0.0f;

int HostTestProcess(EffectState* state, float* input, float* output, unsigned int length, int channels, int)
{
    ++s_HostProcessed;
    s_HostSideChainSeen = state->sideChainBuffer != nullptr ? state->sideChainBuffer[0] : -1.0f;
    std::memcpy(output, input, size_t(length) * size_t(channels) * sizeof(float));
    return 0;
}

// Counts releases, which shows whether units are let go once each when they or their entry go
// away.
int HostTestRelease(EffectState*)
{
    ++s_HostReleases;
    return 0;
}

// Builds a definition with both sizes filled in and with the create callback left null, which the
// host accepts. The parameter array is only pointed to, so it must live at least until an entry
// has been made from the definition.
EffectDefinition HostTestDefinition(const char* name, EffectParameterDefinition* parameters, uint32_t count, uint64_t flags)
{
    EffectDefinition definition;
    std::memset(&definition, 0, sizeof(definition));
    definition.structSize = sizeof(EffectDefinition);
    definition.parameterDefinitionSize = sizeof(EffectParameterDefinition);
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.parameterCount = count;
    definition.parameterDefinitions = parameters;
    definition.flags = flags;
    definition.process = &HostTestProcess;
    definition.release = &HostTestRelease;
    return definition;
}

// Parameter texts come from memory that belongs to the caller. The test overwrites that memory and
// drops the entry, then reads the parameters back through the unit that is still alive.
TEST(AudioEffectHost, ParametersAreCopiedAndTheDescriptionLivesWhileAUnitDoes)
{
    AudioFixture fixture;
    AudioKit::System& system = *fixture.Manager().GetKitSystem();
    std::vector<std::string> texts = {"first", "second", "third"};
    EffectParameterDefinition parameters[3];
    std::memset(parameters, 0, sizeof(parameters));
    for (int i = 0; i < 3; ++i)
    {
        std::snprintf(parameters[i].name, sizeof(parameters[i].name), "P%d", i);
        std::snprintf(parameters[i].unit, sizeof(parameters[i].unit), "u%d", i);
        // Points into the strings of texts, which are overwritten later to show whether the entry
        // made its own copies.
        parameters[i].description = texts[size_t(i)].c_str();
        parameters[i].min = float(i);
        parameters[i].max = float(i + 10);
        parameters[i].defaultValue = float(i + 5);
    }
    s_HostReleases = 0;
    AudioKit::DSP* unit = nullptr;
    {
        EffectDefinitionEntry entry(HostTestDefinition("Tester", parameters, 3, 0), false);
        unit = Instantiate(entry, system, nullptr, nullptr);
        ASSERT_NE(nullptr, unit);
        // One reference is the entry's and one the unit's. When the entry goes at the end of the
        // scope, the unit's reference keeps the description alive.
        EXPECT_EQ(2, entry.GetDescription()->referenceCount);
    }
    texts.assign(3, std::string("gone"));
    int count = 0;
    unit->getNumParameters(&count);
    ASSERT_EQ(3, count);
    for (int i = 0; i < 3; ++i)
    {
        AudioKit::DSPParameterDesc info;
        ASSERT_EQ(AudioKit::kOK, unit->getParameterInfo(i, &info));
        EXPECT_EQ(float(i), info.min);
        EXPECT_EQ(float(i + 10), info.max);
        EXPECT_EQ(float(i + 5), info.defaultValue);
        EXPECT_EQ("P" + std::to_string(i), std::string(info.name));
        EXPECT_EQ("u" + std::to_string(i), std::string(info.label));
        EXPECT_STREQ(i == 0 ? "first" : i == 1 ? "second" : "third", info.description);
    }
    // Three parameters have the indices 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(AudioKit::kErrInvalidParam, unit->setParameter(3, 1.0f));
    EXPECT_EQ(AudioKit::kOK, unit->release());
    EXPECT_EQ(1, s_HostReleases);
}

// Senders add to the buffer, so it has to be emptied after each use. If the unit misses a block,
// what has gathered in the meantime belongs to an earlier time and must be dropped before the unit
// reads it.
TEST(AudioEffectHost, ASideChainTargetClearsItsBufferAfterEachBlockAndAfterAGap)
{
    AudioFixture fixture;
    AudioKit::System& system = *fixture.Manager().GetKitSystem();
    std::vector<float> chain(kBlock * 2, 0.0f);
    EffectDefinitionEntry entry(HostTestDefinition("Target", nullptr, 0, kEffectDefinitionSideChainTarget), false);
    AudioKit::DSP* unit = Instantiate(entry, system, nullptr, chain.data());
    ASSERT_NE(nullptr, unit);
    AudioKit::ChannelGroup* master = nullptr;
    system.getMasterChannelGroup(&master);
    master->addDSP(unit);
    std::vector<float> out(kBlock * 2);
    // Gives the unit a first processed block, so that the next one counts as consecutive.
    system.Pump(out.data(), kBlock);
    chain.assign(chain.size(), 0.25f);
    system.Pump(out.data(), kBlock);
    EXPECT_EQ(0.25f, s_HostSideChainSeen); // consecutive: read, then cleared
    // What the effect saw was still 0.25, so the clearing came after its process call and not
    // before.
    EXPECT_EQ(0.0f, chain[0]);
    // One block pumped in bypass makes the gap: time in the kit moves on while the unit is not
    // processed.
    unit->setBypass(true);
    system.Pump(out.data(), kBlock);
    unit->setBypass(false);
    chain.assign(chain.size(), 0.5f);
    system.Pump(out.data(), kBlock);
    EXPECT_EQ(0.0f, s_HostSideChainSeen); // after a missed block it is stale
    unit->release();
}

EffectDefinition s_PluginDefinitions[3];
EffectDefinition* s_PluginA[2] = {&s_PluginDefinitions[0], &s_PluginDefinitions[1]};
EffectDefinition* s_PluginB[1] = {&s_PluginDefinitions[2]};
// Can be lowered while the plug-in stays registered, which stands for a plug-in that stops
// exporting a definition.
int s_PluginACount = 2;

int PluginA(EffectDefinition*** definitions)
{
    *definitions = s_PluginA;
    return s_PluginACount;
}

int PluginB(EffectDefinition*** definitions)
{
    *definitions = s_PluginB;
    return 1;
}

// The registry asks the plug-ins again on each GetEffectDefinitions call. Three definitions with
// two names give two entries, and an entry that is no longer exported is dropped together with the
// units made from it.
TEST(AudioEffectHost, TheRegistryKeepsOneEntryANameAndDropsWhatPlugInsNoLongerExport)
{
    AudioFixture fixture;
    AudioKit::System& system = *fixture.Manager().GetKitSystem();
    s_PluginDefinitions[0] = HostTestDefinition("Shared", nullptr, 0, 0);
    s_PluginDefinitions[1] = HostTestDefinition("OnlyA", nullptr, 0, 0);
    s_PluginDefinitions[2] = HostTestDefinition("Shared", nullptr, 0, 0);
    s_PluginACount = 2;
    RegisterEffectPlugin(&PluginA);
    RegisterEffectPlugin(&PluginB);
    int count = 0;
    EffectDefinitionEntry** entries = GetEffectDefinitions(&count);
    ASSERT_EQ(2, count);
    // Picks the entry by name, so the test does not depend on the order in which the registry
    // lists them.
    EffectDefinitionEntry* onlyA = std::strcmp(entries[0]->GetDefinition().name, "OnlyA") == 0 ? entries[0] : entries[1];
    s_HostReleases = 0;
    // The units are not kept, because dropping the entry is what has to release them; the count of
    // 2 below shows that both were.
    ASSERT_NE(nullptr, Instantiate(*onlyA, system, nullptr, nullptr));
    ASSERT_NE(nullptr, Instantiate(*onlyA, system, nullptr, nullptr));
    // From the next query on, PluginA offers only Shared, so OnlyA has nobody left to export it.
    s_PluginACount = 1;
    GetEffectDefinitions(&count);
    EXPECT_EQ(1, count);
    EXPECT_EQ(2, s_HostReleases);
    UnregisterEffectPlugin(&PluginA);
    UnregisterEffectPlugin(&PluginB);
    // With no plug-in registered the result is a null array along with a count of 0.
    EXPECT_EQ(nullptr, GetEffectDefinitions(&count));
    EXPECT_EQ(0, count);
    ClearEffectDefinitions();
}
} // namespace AudioMixerRuntimeTestsFile
