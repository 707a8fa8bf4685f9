/*
 * Plays tones through AudioMixer objects and judges them mostly by what comes out: a baseline
 * level is rendered first, and later frames are compared with it in decibels. MusicMixer builds a
 * mixer, its groups and its snapshots from one set of authoring data, and PlayInto and FrameLevel
 * supply and measure the sound. The mixer's description (its constant) and its runtime graph have
 * separate lives: the graph is built when something uses the mixer and goes on a kit restart,
 * while the description outlasts a restart but not a Cleanup. Other tests cover refused data,
 * muting, chained mixers and the stored form.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Media/Audio/AudioMixer.h"
#include "Runtime/Media/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTree.h"
#include "tests/Runtime/Media/Audio/AudioTestSupport.h"
#include "tests/Runtime/Media/Audio/MixerTestSupport.h"

namespace AudioMixerTestsFile
{
using namespace AudioTests;
using MixerTests::ConstantBuilder;

// Registers the new object in fixture.m_Objects, so the callers here never destroy it themselves.
// It does not call AwakeAfterLoad; a test that needs the object awake does that after filling its
// fields.
template <class T> T& Make(AudioFixture& fixture, const char* name)
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    Object::AllocateInstanceID(object);
    object->SetName(name);
    fixture.m_Objects.push_back(object);
    return *object;
}

// A mixer with a master and a "Music" group, snapshots "Calm" (music 0 dB)
// and "Combat" (music -20 dB), the music volume exposed as "MusicVolume".
struct MusicMixer
{
    AudioMixer* mixer = nullptr;
    AudioMixerGroup* master = nullptr;
    AudioMixerGroup* music = nullptr;
    AudioMixerSnapshot* calm = nullptr;
    AudioMixerSnapshot* combat = nullptr;

    // Its authoring data.
    static void Author(ConstantBuilder& b)
    {
        // Group indices follow the order of these calls, so Master is 0 and Music is 1, and a
        // parent of -1 marks the root. Music takes its volume from entry 2 of a snapshot's values,
        // which is 0 dB in Calm and -20 dB in Combat. The exposed name points at the same entry,
        // so the indices here must change together.
        b.Group("Master", -1, 0, 1);
        b.Group("Music", 0, 2, 1);
        b.Snapshot("Calm", {0.0f, 1.0f, 0.0f});
        b.Snapshot("Combat", {0.0f, 1.0f, -20.0f});
        b.Expose("MusicVolume", 2);
    }

    // With awake false the mixer is wired up but not awakened, so a test can break its fields
    // first and then call CheckConsistency itself.
    MusicMixer(AudioFixture& fixture, const char* name, bool awake = true)
    {
        ConstantBuilder b;
        Author(b);
        mixer = &Make<AudioMixer>(fixture, name);
        master = &Make<AudioMixerGroup>(fixture, "Master");
        music = &Make<AudioMixerGroup>(fixture, "Music");
        calm = &Make<AudioMixerSnapshot>(fixture, "Calm");
        combat = &Make<AudioMixerSnapshot>(fixture, "Combat");
        for (AudioMixerGroup* group : {master, music})
            group->m_AudioMixer = mixer;
        // The group objects must carry the GUIDs of the authoring data, because
        // GetGroupChannelGroup finds a group's channel group by that GUID.
        master->m_GroupID = b.c.groupGUIDs[0];
        music->m_GroupID = b.c.groupGUIDs[1];
        master->m_Children = {PPtr<AudioMixerGroup>(music)};
        calm->m_AudioMixer = combat->m_AudioMixer = mixer;
        mixer->m_MasterGroup = master;
        mixer->m_Snapshots = {PPtr<AudioMixerSnapshot>(calm), PPtr<AudioMixerSnapshot>(combat)};
        mixer->m_StartSnapshot = calm;
        // Turned off so that the level tests do not depend on when a quiet mixer would be
        // suspended.
        mixer->m_EnableSuspend = false;
        // The builder dies with this constructor while the tests go on reading GetConstant(), so
        // the mixer has to hold its own copy.
        mixer->SetConstant(b.c);
        if (awake)
            mixer->AwakeAfterLoad(kAwakeDefault);
    }
};

// Loops a one second tone, so the level stays steady however many frames a test renders. A whole
// number of hertz gives whole cycles in 48000 samples, so the loop has no jump at its seam.
AudioSource& PlayInto(AudioFixture& fixture, AudioMixerGroup* group, float frequency)
{
    GameObject& object = fixture.MakeObject("Player", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    source.SetClip(fixture.MakeSineClip("tone" + std::to_string(int(frequency)) + ".wav", frequency, 48000));
    source.Loop = true;
    // Set before Play, so the voice starts out in the group and nothing has to move it later.
    source.OutputAudioMixerGroup = group;
    source.Play();
    return source;
}

// Turns an amplitude ratio into decibels: 0.1 gives -20, 0.5 about -6. The floor of 1e-9 makes
// silence read as -180 instead of minus infinity, so a failed comparison still prints a usable
// number.
float Db(float ratio)
{
    return 20.0f * std::log10(std::max(ratio, 1e-9f));
}

// Two frames' worth of sound after a frame update; the level of the second half.
float FrameLevel(AudioFixture& fixture)
{
    // The first 1024 frames are left out so that a ramp from the previous level does not blur the
    // reading. At 48 kHz a 375 Hz tone repeats every 128 frames, so the 1024 measured frames hold
    // exactly 8 cycles and the result does not depend on phase.
    return LeftRms(fixture.Render(2048), 1024);
}

// Each reading is relative to the same calm level, so the expected numbers are the music group's
// volume in dB.
TEST(AudioMixer, ASourceRoutedToAGroupFollowsSnapshotsAndExposedParametersInTheOutput)
{
    AudioFixture fixture;
    MusicMixer m(fixture, "Mixer");
    PlayInto(fixture, m.music, 375.0f);
    const float calm = FrameLevel(fixture);
    // Every later check divides by this level, so a silent baseline has to end the test here.
    ASSERT_GT(calm, 0.2f);
    ASSERT_NE(nullptr, m.mixer->GetRuntime());
    m.mixer->TransitionToSnapshot(m.combat, 1.0f);
    // The target changes as soon as the transition starts, although the sound would need a second
    // to get there. The jump that follows spares the test that wait.
    EXPECT_EQ(1, m.mixer->GetRuntime()->GetTargetSnapshot());
    m.mixer->JumpToSnapshot(m.combat);
    EXPECT_NEAR(-20.0f, Db(FrameLevel(fixture) / calm), 0.3f);
    EXPECT_TRUE(m.mixer->SetExposedParameter("MusicVolume", -6.0f));
    // The exposed value replaces the snapshot's one and is not added to it: the result is -6 dB,
    // not -26 dB.
    EXPECT_NEAR(-6.0f, Db(FrameLevel(fixture) / calm), 0.3f);
    EXPECT_TRUE(m.mixer->ClearExposedParameter("MusicVolume"));
    // Clearing gives the volume back to the current snapshot, Combat, and so to -20 dB instead of
    // the calm level.
    EXPECT_NEAR(-20.0f, Db(FrameLevel(fixture) / calm), 0.3f);
    m.mixer->SetExposedParameter("MusicVolume", -40.0f);
    m.mixer->ResetToStartSnapshot();
    // The reset must drop the exposed value as well as the snapshot. Had the -40 dB override
    // survived, this would read -40 and not 0.
    EXPECT_NEAR(0.0f, Db(FrameLevel(fixture) / calm), 0.3f);
}

TEST(AudioMixer, AKitRestartLetsTheGraphGoAndTheNextFrameBuildsItAgain)
{
    AudioFixture fixture;
    MusicMixer m(fixture, "Mixer");
    PlayInto(fixture, m.music, 375.0f);
    const float calm = FrameLevel(fixture);
    m.mixer->JumpToSnapshot(m.combat);
    EXPECT_NEAR(-20.0f, Db(FrameLevel(fixture) / calm), 0.3f);
    fixture.Manager().RestartSystem();
    EXPECT_EQ(nullptr, m.mixer->GetRuntime());
    EXPECT_NE(nullptr, m.mixer->GetConstant()); // the description stays
    // Only this new voice may be heard: a second equal one still sounding in phase would raise the
    // level by about 6 dB and fail the check below.
    PlayInto(fixture, m.music, 375.0f);
    // Built again in its start snapshot, with the source routed into it.
    EXPECT_NEAR(0.0f, Db(FrameLevel(fixture) / calm), 0.3f);
    ASSERT_NE(nullptr, m.mixer->GetRuntime());
    // Combat was the target before the restart, so index 0 shows that the new graph does not
    // inherit the old one's state.
    EXPECT_EQ(0, m.mixer->GetRuntime()->GetTargetSnapshot());
}

TEST(AudioMixer, UnknownNamesWarnAndTheFirstSnapshotStandsIn)
{
    AudioFixture fixture;
    ReportCapture capture;
    MusicMixer m(fixture, "Mixer");
    EXPECT_FALSE(m.mixer->SetExposedParameter("Nope", 1.0f));
    EXPECT_FALSE(m.mixer->ClearExposedParameter("Nope"));
    EXPECT_EQ(2, capture.Count("Exposed name does not exist: Nope"));
    // The name is valid here, so the refusal comes from the value alone and has a message of its
    // own.
    EXPECT_FALSE(m.mixer->SetExposedParameter("MusicVolume", std::nanf("")));
    EXPECT_EQ(1, capture.Count("Exposed parameter MusicVolume cannot take a value that is not a finite number"));
    AudioMixerSnapshot& stranger = Make<AudioMixerSnapshot>(fixture, "Stranger");
    // Index 0 is both the answer for an unknown snapshot and the true index of the first one. The
    // result alone cannot tell a caller which it was; the warning does.
    EXPECT_EQ(0u, m.mixer->FindSnapshotIndex(&stranger));
    EXPECT_EQ(1, capture.Count("Snapshot name does not exist: Stranger"));
    EXPECT_EQ(1u, m.mixer->FindSnapshotIndex(m.combat));
    EXPECT_EQ(0u, m.mixer->FindSnapshotIndex(nullptr));
}

TEST(AudioMixer, ConsistencyPicksTheFirstSnapshotAndAnUnusedMixerBuildsNothing)
{
    AudioFixture fixture;
    MusicMixer m(fixture, "Mixer", false);
    // An empty start snapshot is replaced by the first in the list. Once the list is empty too,
    // the pointer stays null and the start index still answers 0.
    m.mixer->m_StartSnapshot = PPtr<AudioMixerSnapshot>();
    m.mixer->CheckConsistency();
    EXPECT_EQ(m.calm, m.mixer->m_StartSnapshot.Get());
    m.mixer->m_Snapshots.clear();
    m.mixer->m_StartSnapshot = PPtr<AudioMixerSnapshot>();
    m.mixer->CheckConsistency();
    EXPECT_EQ(nullptr, m.mixer->m_StartSnapshot.Get());
    EXPECT_EQ(0, m.mixer->GetStartSnapshotIndex());
    // Clearing parameters on a mixer that nothing has used yet must not build its graph as a side
    // effect.
    m.mixer->ClearAllExposedParameters();
    EXPECT_EQ(nullptr, m.mixer->GetRuntime());
    // Groups and snapshots made in code take a fresh identity; loaded ones keep theirs.
    const MixerGUID stored = m.music->m_GroupID;
    m.music->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(stored, m.music->m_GroupID);
    m.music->AwakeAfterLoad(kAwakeCreatedFromCode);
    m.calm->AwakeAfterLoad(kAwakeCreatedFromCode);
    EXPECT_FALSE(stored == m.music->m_GroupID);
    // The constructor of MusicMixer never sets m_SnapshotID, so the check is against a default
    // GUID instead of a stored one.
    EXPECT_FALSE(MixerGUID() == m.calm->m_SnapshotID);
    // Suspension off hands the runtime a threshold of 0; on, -80 dB as power.
    EXPECT_EQ(0.0f, m.mixer->GetSuspendThresholdRatio());
    m.mixer->m_EnableSuspend = true;
    // As a power ratio -80 dB is 10^(-80/10) = 1e-8; read as an amplitude it would be 1e-4, far
    // outside the tolerance.
    EXPECT_NEAR(1e-8f, m.mixer->GetSuspendThresholdRatio(), 1e-10f);
}

TEST(AudioMixer, WithAudioDisabledEveryOperationAnswersFalseWithoutAMessage)
{
    AudioFixture fixture;
    ReportCapture capture;
    MusicMixer m(fixture, "Mixer");
    // Switched off only after the mixer is set up, so that the three operations below are what
    // runs with audio disabled.
    fixture.Manager().m_DisableAudio = true;
    EXPECT_FALSE(m.mixer->SetExposedParameter("MusicVolume", 1.0f));
    EXPECT_EQ(nullptr, m.mixer->GetGroupChannelGroup(m.music->m_GroupID));
    EXPECT_EQ(nullptr, m.mixer->GetRuntime());
    EXPECT_TRUE(capture.Messages().empty());
    // Put back before the fixture is torn down, so that the teardown runs with audio enabled.
    fixture.Manager().m_DisableAudio = false;
}

TEST(AudioMixer, SoloMutesEverythingOutsideTheSoloedBranchAndMuteFollowsTheTree)
{
    AudioFixture fixture;
    // The tree is Master over Music and Effects, with Drums under Music.
    ConstantBuilder b;
    b.Group("Master", -1, 0, 1);
    b.Group("Music", 0, 0, 1);
    b.Group("Drums", 1, 0, 1);
    b.Group("Effects", 0, 0, 1);
    b.Snapshot("Only", {0.0f, 1.0f});
    struct Case
    {
        const char* name;
        bool mute[4], solo[4];
        // Muting goes down the tree: muting Music also mutes Drums. Solo leaves the soloed group
        // and what lies below it unmuted and mutes all the others, parents included: with Drums
        // soloed, Music and Master count as muted although Drums is not.
        bool muted[4];
    } cases[] = {
        {"nothing", {}, {}, {false, false, false, false}},
        {"music muted", {false, true, false, false}, {}, {false, true, true, false}},
        {"drums soloed", {}, {false, false, true, false}, {true, true, false, true}},
        {"music soloed", {}, {false, true, false, false}, {true, false, false, true}},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh copy, so the flags of one case do not reach the next.
        MixerAuthoring constant = b.c;
        for (int i = 0; i < 4; ++i)
        {
            constant.groups[size_t(i)].mute = c.mute[i];
            constant.groups[size_t(i)].solo = c.solo[i];
        }
        AudioMixer& mixer = Make<AudioMixer>(fixture, c.name);
        mixer.m_EnableSuspend = false;
        mixer.SetConstant(constant);
        ASSERT_TRUE(mixer.EnsureRuntime());
        for (uint32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(c.muted[i], mixer.GetRuntime()->IsGroupMuted(i)) << c.name << " group " << i;
            // A muted group answers with the runtime's shared mute group instead of its own
            // channel group, so whoever asks for a place to route a source is sent to the muted
            // one.
            AudioKit::ChannelGroup* expected = c.muted[i] ? mixer.GetRuntime()->GetMuteGroup() : mixer.GetRuntime()->GetChannelGroup(i);
            EXPECT_EQ(expected, mixer.GetGroupChannelGroup(constant.groupGUIDs[i])) << c.name << " group " << i;
        }
    }
}

// A feeds a group of B: using A builds B; destroying B cleans A up too.
TEST(AudioMixer, ChainedMixersBuildDownstreamAndCleanUpWhatFeedsThem)
{
    AudioFixture fixture;
    ReportCapture capture;
    MusicMixer a(fixture, "A");
    MusicMixer b(fixture, "B");
    a.mixer->m_OutputGroup = b.music;
    AudioSource& source = PlayInto(fixture, a.music, 375.0f);
    (void)source;
    const float level = FrameLevel(fixture);
    // Nothing was played into B directly; its graph exists because A's output needs a group to
    // feed.
    ASSERT_NE(nullptr, b.mixer->GetRuntime());
    AudioKit::ChannelGroup* parent = nullptr;
    a.mixer->GetRuntime()->GetMasterChannelGroup()->getParentGroup(&parent);
    EXPECT_EQ(b.mixer->GetRuntime()->GetChannelGroup(1), parent);
    // B's music group at -20 dB turns down everything A sends it.
    b.mixer->JumpToSnapshot(b.combat);
    EXPECT_NEAR(-20.0f, Db(FrameLevel(fixture) / level), 0.3f);

    b.mixer->Cleanup();
    EXPECT_EQ(nullptr, a.mixer->GetRuntime());
    // Cleaning up B takes A's description along with its graph, so A cannot build itself again and
    // each later use fails.
    EXPECT_EQ(nullptr, a.mixer->GetConstant());
    EXPECT_FALSE(a.mixer->SetExposedParameter("MusicVolume", 0.0f));
    EXPECT_GE(capture.Count("Mixer is not initialized"), 1);
    // The source is back on the manager's own groups and heard at full level.
    EXPECT_NEAR(0.0f, Db(FrameLevel(fixture) / level), 0.3f);
    // Every use of A reports, the frame's update and the routing ones too.
    const int before = capture.Count("Mixer is not initialized");
    a.mixer->Update(0.02f);
    EXPECT_EQ(nullptr, a.mixer->GetGroupChannelGroup(a.music->m_GroupID));
    a.mixer->RouteOutput();
    a.mixer->ResumeProcessing();
    EXPECT_EQ(before + 4, capture.Count("Mixer is not initialized"));
}

TEST(AudioMixer, MixersThatFeedEachOtherAreRefusedAndCleanUpOnce)
{
    AudioFixture fixture;
    ReportCapture capture;
    MusicMixer a(fixture, "A");
    MusicMixer b(fixture, "B");
    a.mixer->m_OutputGroup = b.music;
    b.mixer->m_OutputGroup = a.music;
    PlayInto(fixture, a.music, 375.0f);
    // Refusing the loop must not silence the source, which has to stay audible.
    EXPECT_GT(FrameLevel(fixture), 0.2f);
    EXPECT_GE(capture.Count("would feed back into itself"), 1);
    a.mixer->ResumeProcessing();
    // Cleanup reaches the mixers that feed this one, and here that leads from A to B and back to
    // A. It has to stop there, with both descriptions gone.
    a.mixer->Cleanup();
    EXPECT_EQ(nullptr, a.mixer->GetConstant());
    EXPECT_EQ(nullptr, b.mixer->GetConstant());
}

TEST(AudioMixer, StoredMixingDataWithABrokenTreeIsRefusedWithItsName)
{
    AudioFixture fixture;
    ReportCapture capture;
    MusicMixer m(fixture, "Broken");
    MixerTests::CountingAllocator allocator;
    AudioMixerConstant* broken = AudioMixerConstant::CreateCopy(*m.mixer->GetConstant(), allocator);
    // There are only two groups, so a parent index of 7 points outside the table.
    broken->groups[1].parentConstantIndex = 7;
    m.mixer->SetConstant(broken);
    // Freed straight after SetConstant, so the messages below can only come from the mixer's own
    // copy. The allocator's count of 0 shows that the whole copy was given back.
    AudioMixerConstant::Free(broken, allocator);
    EXPECT_EQ(0, allocator.outstanding);
    EXPECT_FALSE(m.mixer->EnsureRuntime());
    // The message names the mixer and the group at fault. The exposed parameter call that follows
    // reports only that the mixer is not initialized and does not repeat this one.
    EXPECT_EQ(1, capture.Count("AudioMixer Broken: its mixing data cannot be used: group 1 has no valid parent"));
    EXPECT_FALSE(m.mixer->SetExposedParameter("MusicVolume", 0.0f));
    EXPECT_EQ(1, capture.Count("Mixer is not initialized"));
    PlayInto(fixture, m.music, 375.0f);
    EXPECT_GT(FrameLevel(fixture), 0.2f); // its source plays through the manager's groups
}

TEST(AudioMixer, StoredFormRoundTripsAndAnEmptyConstantHasTwelveEntries)
{
    AudioFixture fixture;
    MusicMixer m(fixture, "Stored");
    ConstantBuilder withEffect;
    MusicMixer::Author(withEffect);
    withEffect.c.effects.emplace_back();
    // An effect with its own index list puts an array inside an array into the stored form, which
    // the groups and snapshots alone would not show. Its GUID goes into a separate list that must
    // stay the same length.
    withEffect.c.effects.back().parameterIndices = {2, 0};
    withEffect.c.effectGUIDs.push_back(MixerTests::Guid(9));
    m.mixer->SetConstant(withEffect.c);
    m.mixer->m_SuspendThreshold = -60.0f;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*m.mixer), bytes, 0));
    AudioMixer& copy = Make<AudioMixer>(fixture, "Copy");
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0));
    EXPECT_STREQ("Stored", copy.GetName());
    EXPECT_EQ(-60.0f, copy.m_SuspendThreshold);
    // The reference is read back in the same process, so it resolves to the very same snapshot
    // object.
    EXPECT_EQ(m.calm, copy.m_StartSnapshot.Get());
    ASSERT_NE(nullptr, copy.GetConstant());
    const AudioMixerConstant& c = *copy.GetConstant();
    EXPECT_EQ(2u, c.numGroups);
    EXPECT_EQ(m.mixer->GetConstant()->groupGUIDs[1], c.groupGUIDs[1]);
    ASSERT_EQ(1u, c.numEffects);
    EXPECT_EQ((std::vector<uint32_t>{2, 0}), std::vector<uint32_t>(c.effects[0].ParameterIndices().begin(), c.effects[0].ParameterIndices().end()));
    EXPECT_EQ(1u, c.FindSnapshot("Combat"));
    EXPECT_EQ(0u, c.FindExposedParameter("MusicVolume"));
    EXPECT_EQ("Music", c.GetGroupName(1));

    TypeTree tree;
    AudioMixer& empty = Make<AudioMixer>(fixture, "Empty");
    // With no groups, snapshots or effects, the type tree must still list every field, since it
    // describes the layout and not the content.
    empty.SetConstant(MixerAuthoring());
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(empty).VirtualRedirectTransfer(generate);
    TypeTreeIterator constant;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        if (std::string(child.Name()) == "m_MixerConstant")
            constant = child;
    ASSERT_FALSE(constant.IsNull());
    EXPECT_STREQ("AudioMixerConstant", constant.Type());
    int entries = 0;
    for (TypeTreeIterator child = constant.Children(); !child.IsNull(); child = child.Next())
        ++entries;
    EXPECT_EQ(12, entries);
}

// A mixer whose description was freed (what fed a destroyed mixer) is still
// written, with an empty description and the error naming it.
TEST(AudioMixer, AMixerWithoutItsDescriptionIsWrittenEmptyWithTheError)
{
    AudioFixture fixture;
    ReportCapture capture;
    MusicMixer a(fixture, "A");
    MusicMixer b(fixture, "B");
    a.mixer->m_OutputGroup = b.music;
    // A was never played, so this also covers a mixer that loses its description without having
    // had a graph.
    b.mixer->Cleanup();
    ASSERT_EQ(nullptr, a.mixer->GetConstant());
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*a.mixer), bytes, 0));
    EXPECT_EQ(1, capture.Count("Unable to generate valid runtime data for serialization of AudioMixer: A."));
    AudioMixer& copy = Make<AudioMixer>(fixture, "Copy");
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0));
    ASSERT_NE(nullptr, copy.GetConstant());
    // The copy reads back a real but empty description, so a loaded mixer has something to point
    // at even when the written one had nothing.
    EXPECT_EQ(0u, copy.GetConstant()->numGroups);
    EXPECT_TRUE(copy.GetConstant()->groups.IsNull());
    EXPECT_EQ(nullptr, a.mixer->GetConstant()) << "writing builds no description";
}
} // namespace AudioMixerTestsFile
