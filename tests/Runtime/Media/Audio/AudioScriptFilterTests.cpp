/*
 * Tests scripts that process audio through OnAudioFilterRead. Small script classes generate,
 * scale, spoil or just record a block, and the fixture attaches them to game objects and renders.
 * A script's filter unit can work in two places: in the chain of a source or listener, or as the
 * voice itself when the source has no clip. The tests follow a unit through enabling, disabling,
 * deactivation, destruction and a kit restart, and check that the behaviour, its filter and the
 * playing source agree about it. The last tests cover the array in which samples reach the script.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Media/Audio/AudioCustomFilter.h"
#include "Runtime/Media/Audio/AudioFilters.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Media/Audio/AudioScriptBuffer.h"
#include "Runtime/Media/Audio/ScriptAudioFilters.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"
#include "tests/Runtime/Media/Audio/AudioTestSupport.h"
#include "tests/Support/ScriptManagerSlot.h"

namespace AudioScriptFilterTestsFile
{
using namespace AudioTests;

const char* const kImage = "GameScripts.dll";

// Makes a 750 Hz tone of amplitude 0.5 on every channel, whatever comes in.
struct toneFilter : VelkoEngine::TrellisBehaviour
{
    // Counts frames across calls, so the tone continues smoothly from one block to the next
    // instead of starting over at phase zero.
    int32_t frame = 0;
    void OnAudioFilterRead(Trellis::ScriptArrayOf<float>* data, int32_t channels)
    {
        // Only whole frames are written. Wrapping the counter at 48000 keeps the sine's argument
        // small and is not audible, because 750 Hz completes whole cycles in that many frames.
        for (size_t i = 0; i + size_t(channels) <= data->Length(); i += size_t(channels), ++frame)
            for (int32_t c = 0; c < channels; ++c)
                data->At(i + size_t(c)) = 0.5f * std::sin(2.0f * 3.14159265f * 750.0f * float(frame % 48000) / 48000.0f);
    }
};
// A namespace-scope object, so the class is registered before any test asks for it by type.
const ScriptBehaviourRegistration<toneFilter> s_ToneFilter(kImage, "AudioFilterTests", "toneFilter");

struct halvingFilter : VelkoEngine::TrellisBehaviour
{
    void OnAudioFilterRead(Trellis::ScriptArrayOf<float>* data, int32_t)
    {
        for (size_t i = 0; i < data->Length(); ++i)
            data->Data()[i] *= 0.5f;
    }
};
const ScriptBehaviourRegistration<halvingFilter> s_HalvingFilter(kImage, "AudioFilterTests", "halvingFilter");

// Silences its block, then reads past the end of it.
int s_ThrowingFilterCalls = 0;
struct throwingFilter : VelkoEngine::TrellisBehaviour
{
    void OnAudioFilterRead(Trellis::ScriptArrayOf<float>* data, int32_t)
    {
        // Counted before the failing access, so the call is recorded even though it does not
        // return normally.
        ++s_ThrowingFilterCalls;
        for (size_t i = 0; i < data->Length(); ++i)
            data->Data()[i] = 0.0f;
        // One past the last valid index; the bounds check of At turns this into a script
        // exception. The zeros written above must then not reach the output.
        data->At(data->Length()) = 1.0f;
    }
};
const ScriptBehaviourRegistration<throwingFilter> s_ThrowingFilter(kImage, "AudioFilterTests", "throwingFilter");

// What each block looked like: its array's length and the channel count.
size_t s_SeenLength = 0;
int32_t s_SeenChannels = 0;
// Kept only to compare addresses; it is never read through.
const void* s_SeenArray = nullptr;
struct blockShapeFilter : VelkoEngine::TrellisBehaviour
{
    void OnAudioFilterRead(Trellis::ScriptArrayOf<float>* data, int32_t channels)
    {
        s_SeenLength = data->Length();
        s_SeenChannels = channels;
        s_SeenArray = data;
    }
};
const ScriptBehaviourRegistration<blockShapeFilter> s_BlockShapeFilter(kImage, "AudioFilterTests", "blockShapeFilter");

// Has a script method but no OnAudioFilterRead, so it must never be given a filter unit.
struct plainScript : VelkoEngine::TrellisBehaviour
{
    void Update() {}
};
const ScriptBehaviourRegistration<plainScript> s_PlainScript(kImage, "AudioFilterTests", "plainScript");

class AudioScriptFilterTest : public testing::Test
{
protected:
    AudioScriptFilterTest()
    {
        // The script manager must exist before the fixture makes objects that carry scripts. The
        // destructor goes the other way round, so those objects are gone before the manager is
        // taken away.
        m_ScriptManager = MakeScriptManagerIfMissing();
        m_Fixture.reset(new AudioFixture());
    }
    ~AudioScriptFilterTest() override
    {
        m_Fixture.reset();
        TakeAwayScriptManager(m_ScriptManager);
    }

    // Returns null when the component could not be added or is not a behaviour, so callers assert
    // on the result before using it.
    template <class T> TrellisBehaviour* AddScript(GameObject& gameObject)
    {
        std::string error;
        Component* component = AddComponent(gameObject, ClassID::TrellisBehaviour, Trellis::ClassOf<T>(), &error);
        EXPECT_EQ(error, "");
        return dynamic_cast<TrellisBehaviour*>(component);
    }
    AudioSource& SourceOf(GameObject& gameObject) { return *gameObject.QueryComponent<AudioSource>(); }
    static bool Bypassed(AudioKit::DSP* dsp)
    {
        bool bypass = false;
        EXPECT_EQ(AudioKit::kOK, dsp->getBypass(&bypass));
        return bypass;
    }
    // Searches the units of one channel group by address; this is how a test tells whether the
    // listener has taken a filter.
    static bool InGroup(AudioKit::ChannelGroup* group, AudioKit::DSP* dsp)
    {
        int count = 0;
        group->getNumDSPs(&count);
        for (int i = 0; i < count; ++i)
        {
            AudioKit::DSP* unit = nullptr;
            group->getDSP(i, &unit);
            if (unit == dsp)
                return true;
        }
        return false;
    }

    Object* m_ScriptManager = nullptr;
    std::unique_ptr<AudioFixture> m_Fixture;
};

TEST_F(AudioScriptFilterTest, OnlyAScriptWithTheFilterMethodOnAnActiveObjectGetsAUnit)
{
    GameObject& speaker = m_Fixture->MakeObject("Speaker", "AudioSource");
    TrellisBehaviour* tone = AddScript<toneFilter>(speaker);
    TrellisBehaviour* plain = AddScript<plainScript>(speaker);
    ASSERT_NE(tone, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(tone->GetMethod(kScriptOnAudioFilterRead), nullptr) << "the method table holds it";
    EXPECT_EQ(plain->GetMethod(kScriptOnAudioFilterRead), nullptr);

    AudioKit::DSP* unit = GetScriptAudioFilterDSP(*tone);
    ASSERT_NE(unit, nullptr) << "made when the behaviour was enabled";
    EXPECT_EQ(AudioCustomFilter::FromDSP(unit), GetScriptAudioFilter(*tone));
    // Asking again returns the unit that already exists instead of making a second one.
    EXPECT_EQ(GetOrCreateScriptAudioFilter(*tone), unit);
    EXPECT_EQ(GetOrCreateScriptAudioFilter(*plain), nullptr);
    EXPECT_EQ(GetScriptAudioFilter(*plain), nullptr);
    // One unit for two scripts: the plain one adds nothing to the chain.
    EXPECT_EQ(AudioFilter::CollectChainUnits(speaker, false), std::vector<AudioKit::DSP*>{unit});

    // A behaviour on an inactive object gets none until asked while active.
    GameObject& sleeping = m_Fixture->MakeObject("Sleeping", "AudioSource");
    sleeping.Deactivate(kNormalDeactivate);
    TrellisBehaviour* asleep = AddScript<toneFilter>(sleeping);
    ASSERT_NE(asleep, nullptr);
    EXPECT_EQ(GetOrCreateScriptAudioFilter(*asleep), nullptr);
    EXPECT_TRUE(AudioFilter::CollectChainUnits(sleeping).empty());
    // Activating the object enables the behaviour, and that makes the unit which was refused while
    // it was inactive.
    sleeping.Activate();
    EXPECT_NE(GetScriptAudioFilterDSP(*asleep), nullptr);

    // The behaviour owns no filter: with the audio module's hooks empty, an
    // enabled script gets none.
    TrellisBehaviour* unheard = nullptr;
    {
        // Restores the hooks when this block ends. It has to be taken before they are emptied, or
        // the following tests would run without script filters.
        const HookSnapshot saved;
        GetAudioFilterScriptHooks().enable.Fill(nullptr);
        GetAudioFilterScriptHooks().disable.Fill(nullptr);
        GetAudioFilterScriptHooks().destroy.Fill(nullptr);
        unheard = AddScript<toneFilter>(speaker);
    }
    ASSERT_NE(unheard, nullptr);
    EXPECT_EQ(GetScriptAudioFilter(*unheard), nullptr);
}

TEST_F(AudioScriptFilterTest, ASourceWithoutAClipPlaysItsScriptFilterAsItsVoice)
{
    GameObject& speaker = m_Fixture->MakeObject("Speaker", "AudioSource");
    TrellisBehaviour* tone = AddScript<toneFilter>(speaker);
    ASSERT_NE(tone, nullptr);
    AudioSource& source = SourceOf(speaker);
    AudioKit::DSP* unit = GetScriptAudioFilterDSP(*tone);
    ASSERT_NE(unit, nullptr);

    // Started after the setup, so it holds only what Play itself reports.
    ReportCapture reports;
    source.Play();
    EXPECT_TRUE(reports.Messages().empty()) << reports.Messages().front();
    EXPECT_EQ(source.GetPlayingDSP(), unit);
    EXPECT_EQ(GetScriptAudioFilter(*tone)->m_PlayingSource, &source);
    EXPECT_TRUE(source.IsPlaying());
    ASSERT_TRUE(source.GetMainChannel().IsAlive());
    AudioKit::Channel* channel = source.GetMainChannel()->GetKitChannel();
    ASSERT_NE(channel, nullptr);
    float frequency = 0.0f;
    channel->getFrequency(&frequency);
    // The samples come from the script and have no clip rate of their own, so the channel runs at
    // the output rate and the tone keeps its pitch.
    EXPECT_EQ(frequency, float(AudioKit::kOutputRate));

    const std::vector<float> heard = m_Fixture->Render(9600);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The first 1024 frames are
    // skipped to leave out the start of the voice.
    EXPECT_NEAR(LeftRms(heard, 1024), 0.5f / std::sqrt(2.0f), 0.03f);
    EXPECT_NEAR(LeftFrequency(heard), 750.0f, 20.0f);

    source.Stop(true);
    // The source and the filter point at each other while playing, and stopping must clear both
    // sides.
    EXPECT_EQ(source.GetPlayingDSP(), nullptr);
    EXPECT_EQ(GetScriptAudioFilter(*tone)->m_PlayingSource, nullptr);
    EXPECT_FALSE(source.IsPlaying());
    // Rendered and thrown away, so that whatever is left of the stopped voice does not count in
    // the silence check.
    m_Fixture->Render(1024);
    EXPECT_LT(LeftRms(m_Fixture->Render(4800)), 0.001f);
}

TEST_F(AudioScriptFilterTest, PlayingWithoutAClipWarnsWhenTheFirstFilterCannotBeItsVoice)
{
    ReportCapture reports;
    // No filter and no clip: silence, nothing said.
    GameObject& bare = m_Fixture->MakeObject("Bare", "AudioSource");
    SourceOf(bare).Play();
    EXPECT_TRUE(reports.Messages().empty());

    // The order of components decides: the low pass filter comes first in the chain, so the script
    // filter after it cannot become the voice even though it would qualify.
    GameObject& builtIn = m_Fixture->MakeObject("LowFirst", "AudioSource", "AudioLowPassFilter");
    AddScript<toneFilter>(builtIn);
    SourceOf(builtIn).Play();
    EXPECT_EQ(reports.Count("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (LowFirst)."),
              1);
    EXPECT_EQ(SourceOf(builtIn).GetPlayingDSP(), nullptr);

    // The listener took the script filter first.
    GameObject& both = m_Fixture->MakeObject("Both", "AudioSource");
    TrellisBehaviour* tone = AddScript<toneFilter>(both);
    ASSERT_NE(tone, nullptr);
    std::string error;
    // Adding the listener while the source is idle lets it claim the filter at once. A filter can
    // serve only one of the two, so Play reports the conflict and starts nothing.
    ASSERT_NE(AddComponent(both, ClassID::AudioListener, nullptr, &error), nullptr) << error;
    EXPECT_EQ(GetScriptAudioFilter(*tone)->m_Listener, both.QueryComponent<AudioListener>());
    SourceOf(both).Play();
    EXPECT_EQ(reports.Count("GameObject has both an AudioSource and an AudioListener attached."), 1);
    EXPECT_EQ(SourceOf(both).GetPlayingDSP(), nullptr);
    EXPECT_FALSE(SourceOf(both).IsPlaying());
}

TEST_F(AudioScriptFilterTest, EnablingAndDisablingTheBehaviourSetsItsUnitsBypass)
{
    GameObject& speaker = m_Fixture->MakeObject("Speaker", "AudioSource");
    TrellisBehaviour* tone = AddScript<toneFilter>(speaker);
    ASSERT_NE(tone, nullptr);
    AudioKit::DSP* unit = GetScriptAudioFilterDSP(*tone);
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(Bypassed(unit));
    SourceOf(speaker).Play();
    EXPECT_GT(LeftRms(m_Fixture->Render(4800), 1024), 0.3f);

    tone->SetEnabled(false);
    // Disabling keeps the unit and only sets its bypass; the pointer stays valid until the object
    // is deactivated below.
    EXPECT_TRUE(Bypassed(unit));
    EXPECT_LT(LeftRms(m_Fixture->Render(4800)), 0.001f) << "a bypassed unit passes its silent input";
    // The source releases the game object's units; the behaviour's new one
    // starts bypassed.
    speaker.Deactivate(kNormalDeactivate);
    // The old pointer must not be used after deactivation, so the unit is fetched again. The new
    // one takes its bypass from the behaviour, which is still disabled.
    unit = GetOrCreateScriptAudioFilter(*tone);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(Bypassed(unit));

    speaker.Activate();
    tone->SetEnabled(true);
    unit = GetScriptAudioFilterDSP(*tone);
    EXPECT_FALSE(Bypassed(unit));
    // Deactivating the object ended the earlier playback, so the source has to be started again.
    SourceOf(speaker).Play();
    EXPECT_GT(LeftRms(m_Fixture->Render(4800), 1024), 0.3f);
}

TEST_F(AudioScriptFilterTest, AScriptFilterInTheChainProcessesTheClipsSound)
{
    struct Case
    {
        bool halving;
        // The clip has amplitude 0.5, so halving it gives an RMS of 0.25 / sqrt(2), about 0.177,
        // and leaving it untouched gives about 0.354. The count below is per block and is
        // multiplied by the four blocks rendered.
        float expectedRms;
        int exceptions;
    } cases[] = {
        {true, 0.25f / std::sqrt(2.0f), 0},
        // An exception leaves the block as the kit gave it.
        {false, 0.5f / std::sqrt(2.0f), 1},
    };
    for (const Case& c : cases)
    {
        GameObject& speaker = m_Fixture->MakeObject("Speaker", "AudioSource");
        TrellisBehaviour* script = c.halving ? AddScript<halvingFilter>(speaker) : AddScript<throwingFilter>(speaker);
        ASSERT_NE(script, nullptr);
        AudioSource& source = SourceOf(speaker);
        source.SetClip(m_Fixture->MakeSineClip(c.halving ? "half.wav" : "throw.wav", 500.0f, 48000));
        // The counter is shared by all instances and must start at 0 for each case.
        s_ThrowingFilterCalls = 0;
        source.Play();
        EXPECT_EQ(source.GetPlayingDSP(), nullptr) << "a clip is the voice";
        // Exactly four blocks, so the number of script calls is known. The level is taken from the
        // second block on.
        const std::vector<float> heard = m_Fixture->Render(int(AudioKit::kBlockFrames) * 4);
        EXPECT_NEAR(LeftRms(heard, AudioKit::kBlockFrames), c.expectedRms, 0.03f) << c.halving;
        // Called again every block after its exception.
        EXPECT_EQ(s_ThrowingFilterCalls, c.exceptions * 4);
        EXPECT_TRUE(source.IsPlaying());
        // Without this the first case's looping or remaining sound could mix into the second one's
        // measurement.
        source.Stop(true);
    }
}

TEST_F(AudioScriptFilterTest, TheListenerLeavesAFilterWithTheSourceThatPlaysIt)
{
    GameObject& speaker = m_Fixture->MakeObject("Speaker", "AudioSource");
    TrellisBehaviour* tone = AddScript<toneFilter>(speaker);
    ASSERT_NE(tone, nullptr);
    AudioKit::DSP* unit = GetScriptAudioFilterDSP(*tone);
    AudioSource& source = SourceOf(speaker);
    source.Play();
    ASSERT_EQ(source.GetPlayingDSP(), unit);

    std::string error;
    // Unlike the test where the listener comes first, the source is already playing the filter
    // here, so the listener has to leave it out of its own group.
    AudioListener* listener = static_cast<AudioListener*>(AddComponent(speaker, ClassID::AudioListener, nullptr, &error));
    ASSERT_NE(listener, nullptr) << error;
    AudioKit::ChannelGroup* listenerGroup = m_Fixture->Manager().GetChannelGroup_FX_IgnoreVolume();
    EXPECT_FALSE(InGroup(listenerGroup, unit));
    EXPECT_EQ(GetScriptAudioFilter(*tone)->m_Listener, nullptr);
    EXPECT_GT(LeftRms(m_Fixture->Render(4800), 1024), 0.3f) << "still the source's voice";

    // Once the source lets go, the listener takes it.
    source.Stop(true);
    // Stopping does not hand the filter over by itself in this test; the listener picks it up when
    // it collects its filters again.
    listener->ApplyFilters();
    EXPECT_TRUE(InGroup(listenerGroup, unit));
    EXPECT_EQ(GetScriptAudioFilter(*tone)->m_Listener, listener);
}

TEST_F(AudioScriptFilterTest, ReleasingAFilterThatIsTheVoiceStopsTheSource)
{
    GameObject& speaker = m_Fixture->MakeObject("Speaker", "AudioSource");
    TrellisBehaviour* tone = AddScript<toneFilter>(speaker);
    ASSERT_NE(tone, nullptr);
    AudioSource& source = SourceOf(speaker);
    source.Play();
    ASSERT_TRUE(source.IsPlaying());
    // Destroying the behaviour releases its unit while the source is playing it. The source must
    // stop and forget the pointer, or the next render would use a released unit.
    DestroyObjectWithChecks(tone, true);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.GetPlayingDSP(), nullptr);
    EXPECT_LT(LeftRms(m_Fixture->Render(4800), 1024), 0.001f);
}

TEST_F(AudioScriptFilterTest, AKitRestartKeepsEachScriptFiltersBypass)
{
    GameObject& speaker = m_Fixture->MakeObject("Speaker", "AudioSource");
    // An object with no source or listener, so the restart has to find this filter through its
    // behaviour and not through a chain.
    GameObject& lone = m_Fixture->MakeObject("Lone", nullptr);
    TrellisBehaviour* active = AddScript<toneFilter>(speaker);
    TrellisBehaviour* disabled = AddScript<halvingFilter>(speaker);
    TrellisBehaviour* alone = AddScript<toneFilter>(lone);
    ASSERT_TRUE(active && disabled && alone);
    disabled->SetEnabled(false);
    SourceOf(speaker).Play();

    // All units are made anew, so the bypass has to be carried over outside them, in
    // m_SavedBypassState. Only the disabled script may come back bypassed.
    m_Fixture->Manager().RestartSystem();
    for (TrellisBehaviour* behaviour : {active, disabled, alone})
    {
        AudioKit::DSP* unit = GetScriptAudioFilterDSP(*behaviour);
        ASSERT_NE(unit, nullptr) << "made again after the restart";
        EXPECT_EQ(Bypassed(unit), behaviour == disabled);
        EXPECT_EQ(GetScriptAudioFilter(*behaviour)->m_SavedBypassState, behaviour == disabled);
    }
    SourceOf(speaker).Play();
    EXPECT_GT(LeftRms(m_Fixture->Render(4800), 1024), 0.3f);
}
} // namespace AudioScriptFilterTestsFile

namespace AudioScriptFilterTestsFile
{
// A stereo block of 1024 frames is 2048 floats with 2 channels, and what the
// script leaves in the array is all that goes back: no more than the block.
TEST_F(AudioScriptFilterTest, AScriptSeesTheWholeBlockAndWritesNoMoreThanIt)
{
    // Set before the restart, because the kit takes its block size when it starts.
    m_Fixture->Manager().m_DSPBufferSize = 1024;
    m_Fixture->Manager().RestartSystem();
    GameObject& speaker = m_Fixture->MakeObject("Speaker", "AudioSource");
    ASSERT_NE(AddScript<blockShapeFilter>(speaker), nullptr);
    AudioSource& source = SourceOf(speaker);
    source.SetClip(m_Fixture->MakeSineClip("shape.wav", 500.0f, 48000));
    s_SeenLength = 0;
    source.Play();
    const std::vector<float> heard = m_Fixture->Render(2048);
    EXPECT_EQ(2048u, s_SeenLength);
    EXPECT_EQ(2, s_SeenChannels);
    // The script only looks at the block, so the clip must come through at its full level. This
    // shows that copying samples to the script's array and back changes nothing.
    EXPECT_NEAR(LeftRms(heard, 1024), 0.5f / std::sqrt(2.0f), 0.03f);
    source.Stop(true);
    m_Fixture->Manager().m_DSPBufferSize = 0;
}

// The filter array is made once on the main thread, for the kit's block in
// its most channels, and every block of that length reuses it; a block of
// another length gets an array of its own and leaves it in place.
TEST_F(AudioScriptFilterTest, TheFilterArrayIsSizedFromTheKitAndKeptForItsBlocks)
{
    m_Fixture->Manager().m_DSPBufferSize = 512;
    m_Fixture->Manager().RestartSystem();
    GameObject& speaker = m_Fixture->MakeObject("Speaker", "AudioSource");
    ASSERT_NE(AddScript<blockShapeFilter>(speaker), nullptr);
    AudioScriptBuffer& buffer = m_Fixture->Manager().GetScriptBuffer();
    // 512 frames in 2 channels make 1024 samples.
    EXPECT_EQ(1024u, buffer.GetFilterArrayLength());
    EXPECT_EQ(AudioScriptBuffer::kSampleArrayCapacity, buffer.GetSampleArrayLength());
    ScriptingArrayPtr kept = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(buffer.filterLock);
        kept = buffer.GetFilterArray(1024);
        ASSERT_NE(kept, nullptr);
        // A length that does not match the kept array gets a separate one of exactly 300 samples.
        // The next request for 1024 shows that this did not replace the kept array.
        ScriptingArrayPtr other = buffer.GetFilterArray(300);
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, kept);
        EXPECT_EQ(300, ScriptingArraySize(other));
        EXPECT_EQ(kept, buffer.GetFilterArray(1024));
    }

    AudioSource& source = SourceOf(speaker);
    source.SetClip(m_Fixture->MakeSineClip("shape.wav", 500.0f, 48000));
    s_SeenArray = nullptr;
    source.Play();
    m_Fixture->Render(2048);
    EXPECT_EQ(1024u, s_SeenLength);
    // The script was given the kept array itself, not another of the same length, so blocks of the
    // normal size need no new array.
    EXPECT_EQ(static_cast<const void*>(kept), s_SeenArray);
    source.Stop(true);
    m_Fixture->Manager().m_DSPBufferSize = 0;
}
} // namespace AudioScriptFilterTestsFile
