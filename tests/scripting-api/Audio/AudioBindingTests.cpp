/*
 * Tests the audio bindings from both sides: as internal calls found by their signature, and
 * through the script classes that wrap native objects. The fixture builds an audio manager that is
 * pumped by hand and a game object with one AudioSource, which tests reach natively through
 * m_Source or from script through its wrapper. Script callbacks here are plain functions without
 * captures, so they record what they hear in static variables that a test clears before use. The
 * last test exercises the delegate types alone and needs no audio system.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Media/Audio/AudioClip.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Audio/Audio.h"
#include "tests/Support/ManualAudio.h"
#include "tests/Support/ScriptManagerSlot.h"
#include "tests/scripting-api/Application/ApplicationTestSupport.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace AudioBindingTestsFile
{

namespace
{
// Class prefixes that join with the string literal next to them: S "Stop()" becomes
// "VelkoEngine.AudioSource::Stop()". They are undefined again at the end of the namespace.
#define C "VelkoEngine.AudioClip::"
#define L "VelkoEngine.AudioListener::"
#define S "VelkoEngine.AudioSource::"
// Pairs the full signature, with parameter types spelled by their script names, with the function
// name its row must have. The size of this list is also the expected number of calls, so list and
// binding tables have to change together.
const ExpectedGeneratedCall kAudioSignatures[] = {
    {C "get_length()", "get_length"},
    {L "get_volume()", "get_volume"},
    {L "set_volume(System.Single)", "set_volume"},
    {S "get_volume()", "get_volume"},
    {S "set_volume(System.Single)", "set_volume"},
    {S "set_pitch(System.Single)", "set_pitch"},
    {S "get_clip()", "get_clip"},
    {S "set_clip(VelkoEngine.AudioClip)", "set_clip"},
    {S "Play(System.UInt64)", "Play"},
    {S "Stop()", "Stop"},
    {S "INTERNAL_CALL_Pause(VelkoEngine.AudioSource)", "INTERNAL_CALL_Pause"},
    {S "get_isPlaying()", "get_isPlaying"},
    {S "PlayOneShot(VelkoEngine.AudioClip,System.Single)", "PlayOneShot"},
    {S "set_loop(System.Boolean)", "set_loop"},
    {S "set_playOnAwake(System.Boolean)", "set_playOnAwake"},
};

// A manual-pump audio manager in its slot and one source, for the test.
class AudioBindingTest : public testing::Test
{
protected:
    // The script manager comes first, then the audio system, then the object whose source uses it.
    // TearDown goes through these in reverse.
    void SetUp() override
    {
        m_ScriptManager = MakeScriptManagerIfMissing();
        m_Audio = std::make_unique<ManualAudio>("velko_scripting_api_audio");
        m_Manager = &m_Audio->Manager();
        // The component names form a variable-length list, which the null pointer ends.
        m_Object = CreateGameObjectWithComponents("Speaker", "Transform", "AudioSource", nullptr);
        m_Source = m_Object->QueryComponent<AudioSource>();
    }
    // The object goes while the audio system still exists, because its source may hold on to audio
    // resources. The value returned by the script manager helper is handed back last.
    void TearDown() override
    {
        DestroyGameObjectHierarchy(*m_Object);
        m_Audio.reset();
        TakeAwayScriptManager(m_ScriptManager);
    }

    // Asks for the wrapper of the current m_Source on each call. A test that destroys the source
    // must fetch its script pointer beforehand.
    ScriptingObjectPtr Wrapper() { return ScriptingWrapperFor(m_Source); }
    VelkoEngine::AudioSource* Script() { return static_cast<VelkoEngine::AudioSource*>(Wrapper()); }

    Object* m_ScriptManager = nullptr;
    // Owns the audio system. m_Manager only points into it and is of no use after the reset in
    // TearDown.
    std::unique_ptr<ManualAudio> m_Audio;
    AudioManager* m_Manager = nullptr;
    GameObject* m_Object = nullptr;
    AudioSource* m_Source = nullptr;
};
} // namespace

TEST_F(AudioBindingTest, EverySignatureResolvesToItsGeneratedRow)
{
    int count = 0;
    // The call fills in how many tables there are, not how many rows they hold.
    const InternalCallTable* tables = GetAudioInternalCallTables(count);
    ExpectEverySignatureResolvesToItsRow(tables, count, kAudioSignatures);
    ExpectOneRowPerCall(tables, count, std::size(kAudioSignatures));
}

// Covers the calls that take an object as their first argument. The two listener calls are static
// and have no such argument, so they are absent.
TEST_F(AudioBindingTest, ANullSourceRaisesTheNullReferenceError)
{
    // RegisteredCall casts the registered function to the type given here. The compiler cannot
    // check it against the real function, so each type must match the parameters in the signature
    // text.
    typedef void (*SelfCall)(ScriptingObjectPtr);
    typedef void (*FloatCall)(ScriptingObjectPtr, float);
    typedef void (*BoolCall)(ScriptingObjectPtr, bool);
    const std::vector<std::function<void()>> calls = {
        [] { RegisteredCall<float (*)(ScriptingObjectPtr)>(S "get_volume()")(nullptr); },
        [] { RegisteredCall<FloatCall>(S "set_volume(System.Single)")(nullptr, 1.0f); },
        [] { RegisteredCall<FloatCall>(S "set_pitch(System.Single)")(nullptr, 1.0f); },
        [] { RegisteredCall<ScriptingObjectPtr (*)(ScriptingObjectPtr)>(S "get_clip()")(nullptr); },
        [] { RegisteredCall<void (*)(ScriptingObjectPtr, ScriptingObjectPtr)>(S "set_clip(VelkoEngine.AudioClip)")(nullptr, nullptr); },
        [] { RegisteredCall<void (*)(ScriptingObjectPtr, uint64_t)>(S "Play(System.UInt64)")(nullptr, 0); },
        [] { RegisteredCall<SelfCall>(S "Stop()")(nullptr); },
        [] { RegisteredCall<SelfCall>(S "INTERNAL_CALL_Pause(VelkoEngine.AudioSource)")(nullptr); },
        [] { RegisteredCall<bool (*)(ScriptingObjectPtr)>(S "get_isPlaying()")(nullptr); },
        []
        {
            RegisteredCall<void (*)(ScriptingObjectPtr, ScriptingObjectPtr, float)>(S "PlayOneShot(VelkoEngine.AudioClip,System.Single)")(
                nullptr, nullptr, 1.0f);
        },
        [] { RegisteredCall<BoolCall>(S "set_loop(System.Boolean)")(nullptr, true); },
        [] { RegisteredCall<BoolCall>(S "set_playOnAwake(System.Boolean)")(nullptr, true); },
        [] { RegisteredCall<float (*)(ScriptingObjectPtr)>(C "get_length()")(nullptr); },
    };
    // The expected pair is the exception's type and an empty message. The index is printed because
    // the closures have no names to tell them apart.
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(Raised(calls[i]), std::make_pair(std::string("System.NullReferenceException"), std::string())) << "call " << i;
}

// Here the script object still exists but its native source is gone, which must give the same
// error as a null reference.
TEST_F(AudioBindingTest, ADeadSourceRaisesTheNullReferenceError)
{
    // Fetched while the source is alive, since the wrapper cannot be looked up from a destroyed
    // object.
    VelkoEngine::AudioSource* script = Script();
    ASSERT_NE(nullptr, script);
    DestroyObjectWithChecks(m_Source, true);
    // Only the component was destroyed. The pointer is cleared so that nothing uses it, while
    // m_Object stays for TearDown.
    m_Source = nullptr;
    EXPECT_EQ(Raised([script] { script->set_volume(0.5f); }), std::make_pair(std::string("System.NullReferenceException"), std::string()));
    EXPECT_EQ(Raised([script] { script->Play(); }), std::make_pair(std::string("System.NullReferenceException"), std::string()));
}

TEST_F(AudioBindingTest, VolumesPitchAndTheDeprecatedDelay)
{
    VelkoEngine::AudioSource* script = Script();
    ASSERT_NE(nullptr, script);
    // The listener keeps a volume of 3 as given, whereas the source below limits the same value to
    // 1.
    RegisteredCall<void (*)(float)>(L "set_volume(System.Single)")(3.0f);
    EXPECT_EQ(3.0f, RegisteredCall<float (*)()>(L "get_volume()")());
    EXPECT_EQ(3.0f, VelkoEngine::AudioListener::volume());
    RegisteredCall<void (*)(ScriptingObjectPtr, float)>(S "set_volume(System.Single)")(Wrapper(), 3.0f);
    EXPECT_EQ(1.0f, script->volume());

    // Capturing starts after the volume calls, so the comparison below covers only messages from
    // the lines in between.
    ApplicationTests::LogCapture capture;
    script->set_pitch(1.25f);
    // Infinity and NaN are each refused with one message and leave the pitch at the earlier 1.25.
    script->set_pitch(INFINITY);
    script->set_pitch(NAN);
    EXPECT_EQ(1.25f, m_Source->GetPitch());
    // A one-shot without a clip and a Play on a source without a clip say nothing. The list below
    // is compared as a whole, so any message from them would fail the test.
    script->PlayOneShot(nullptr, 1.0f);
    script->Play();
    // Any delay other than zero asks for the deprecated behaviour; 44100 here yields the third
    // message.
    RegisteredCall<void (*)(ScriptingObjectPtr, uint64_t)>(S "Play(System.UInt64)")(Wrapper(), 44100);
    std::vector<std::string> messages;
    for (const ApplicationTests::LoggedReport& report : capture.Take())
        messages.push_back(report.message);
    const std::vector<std::string> expected = {
        "Attempt to set pitch to infinite value from script ignored!", "Attempt to set pitch to NaN value from script ignored!",
        "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"};
    EXPECT_EQ(expected, messages);

    script->set_loop(true);
    EXPECT_TRUE(m_Source->GetLoop());
    script->set_playOnAwake(false);
    EXPECT_FALSE(m_Source->GetPlayOnAwake());
    // No clip was ever set, so the source is not playing in spite of the two Play calls.
    EXPECT_EQ(nullptr, script->clip());
    EXPECT_FALSE(script->isPlaying());
}

namespace
{
// Shared by the handlers below, which get no user data they could record into.
std::vector<std::string> g_Heard;
// Set only while the restarting handler is subscribed, and cleared before the manager goes away.
AudioManager* g_Restarting = nullptr;

void HearFirst(Trellis::ScriptObject*, bool deviceWasChanged)
{
    g_Heard.push_back(deviceWasChanged ? "first device" : "first settings");
}
void HearSecond(Trellis::ScriptObject*, bool deviceWasChanged)
{
    g_Heard.push_back(deviceWasChanged ? "second device" : "second settings");
}
// A handler that changes the configuration again each time it runs.
void RestartAgain(Trellis::ScriptObject*, bool)
{
    g_Heard.push_back("restart");
    // Leads back into this same handler; what ends the recursion is the manager's own limit, not a
    // check here.
    g_Restarting->RestartSystem();
}
} // namespace

TEST_F(AudioBindingTest, ConfigurationChangesReachSubscribersInOrderAndStopAfterTwoNestedRuns)
{
    using VelkoEngine::AudioConfigurationChangeHandler;
    using VelkoEngine::AudioSettings;
    g_Heard.clear();
    // The subscriber list is static and outlives a test, so it is emptied at both ends. Invoking
    // it while null must do nothing.
    AudioSettings::OnAudioConfigurationChanged = nullptr;
    AudioSettings::InvokeOnAudioConfigurationChanged(true);
    EXPECT_TRUE(g_Heard.empty());

    // Combine keeps the order of its arguments: for each change HearFirst runs before HearSecond.
    AudioSettings::OnAudioConfigurationChanged = AudioConfigurationChangeHandler::Combine(
        AudioConfigurationChangeHandler::New(&HearFirst, nullptr), AudioConfigurationChangeHandler::New(&HearSecond, nullptr));
    // A restart is a settings change; a device change arrives through the kit.
    m_Manager->RestartSystem();
    // The kit's notice is followed by an Update, after which the subscribers must have heard a
    // device change and nothing may remain pending.
    m_Manager->GetKitSystem()->NotifyDeviceListChanged();
    m_Manager->Update();
    EXPECT_EQ((std::vector<std::string>{"first settings", "second settings", "first device", "second device"}), g_Heard);
    EXPECT_FALSE(m_Manager->IsConfigurationChangePending());

    g_Heard.clear();
    g_Restarting = m_Manager;
    AudioSettings::OnAudioConfigurationChanged = AudioConfigurationChangeHandler::New(&RestartAgain, nullptr);
    ApplicationTests::LogCapture capture;
    // The outer restart runs the handler once, and the restart inside it runs the handler a second
    // time. The third is refused with a message, so two entries and one report are expected.
    m_Manager->RestartSystem();
    EXPECT_EQ(2u, g_Heard.size());
    int recursion = 0;
    // Counts only the recursion message, so other log output from the restarts does not matter.
    for (const ApplicationTests::LoggedReport& report : capture.Take())
        recursion += report.message.find("is being called recursively") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, recursion);
    // Left in place, the handler would run on a later restart and use a manager that has been
    // destroyed.
    AudioSettings::OnAudioConfigurationChanged = nullptr;
    g_Restarting = nullptr;
}

TEST_F(AudioBindingTest, ClipCallbacksRunOnlyWhenSetAndCameraDevicesKeepTheirFlags)
{
    using namespace VelkoEngine;
    // A script clip made directly, with no native clip behind it; the two invoke methods need only
    // the callback fields.
    VelkoEngine::AudioClip clip{};
    clip.m_PCMReaderCallback = nullptr;
    clip.m_PCMSetPositionCallback = nullptr;
    // With no callbacks set, both calls must return without doing anything.
    clip.InvokePCMReaderCallback_Internal(nullptr);
    clip.InvokePCMSetPositionCallback_Internal(7);
    // Static because the lambda cannot capture. It starts at -1, so 42 can only have come from the
    // callback.
    static int32_t s_Position = -1;
    clip.m_PCMSetPositionCallback =
        PCMSetPositionCallback::New([](Trellis::ScriptObject*, int32_t position) { s_Position = position; }, nullptr);
    clip.InvokePCMSetPositionCallback_Internal(42);
    EXPECT_EQ(42, s_Position);

    struct FlagCase
    {
        int32_t flags;
        bool frontFacing;
    };
    // Only the lowest bit decides: 1 and 3 are front facing, 0 and 2 are not, so the second bit
    // has no influence.
    for (const FlagCase& c : {FlagCase{0, false}, FlagCase{1, true}, FlagCase{2, false}, FlagCase{3, true}})
        EXPECT_EQ(c.frontFacing, (WebCamDevice{nullptr, c.flags}.isFrontFacing())) << c.flags;

    // Takes a device to its native form and back; the name and the flag of 1 must both survive.
    WebCamDevice device{Trellis::NewString("Front camera"), 1};
    WebCamDeviceNative native = WebCamDeviceToNative(device);
    ASSERT_NE(nullptr, native.name);
    EXPECT_STREQ("Front camera", native.name);
    WebCamDevice back = WebCamDeviceFromNative(native);
    EXPECT_EQ("Front camera", Trellis::StringToUTF8(back.name()));
    EXPECT_TRUE(back.isFrontFacing());
    // The native form has a name that must be released after use. Cleaning up also sets the
    // pointer to null.
    WebCamDeviceCleanUpNative(native);
    EXPECT_EQ(nullptr, native.name);
}

TEST_F(AudioBindingTest, AScriptFedClipIsReadThroughItsReaderAndSeeksThroughItsPositionSetter)
{
    using namespace VelkoEngine;
    static std::vector<size_t> s_Lengths;
    static std::vector<int32_t> s_Positions;
    s_Lengths.clear();
    s_Positions.clear();
    ::AudioClip* clip = static_cast<::AudioClip*>(::Object::Produce(ClassID::AudioClip));
    clip->SetName("generated");
    VelkoEngine::AudioClip* script = static_cast<VelkoEngine::AudioClip*>(ScriptingWrapperFor(clip));
    ASSERT_NE(nullptr, script);
    // Writes 0.25 to even and -0.25 to odd places. The samples of the two channels alternate, so
    // one channel gets a constant 0.25 and the other -0.25, a level that is easy to recognise in
    // the output.
    script->m_PCMReaderCallback = PCMReaderCallback::New(
        [](Trellis::ScriptObject*, Trellis::ScriptArrayOf<float>* data)
        {
            s_Lengths.push_back(data->Length());
            for (size_t i = 0; i < data->Length(); ++i)
                data->Data()[i] = i % 2 == 0 ? 0.25f : -0.25f;
        },
        nullptr);
    script->m_PCMSetPositionCallback =
        PCMSetPositionCallback::New([](Trellis::ScriptObject*, int32_t position) { s_Positions.push_back(position); }, nullptr);
    // Two channels of 44,100 samples: 352,800 bytes of floats.
    clip->InitScriptPCM(44100, 2, 44100, true);
    ASSERT_NE(nullptr, clip->GetKitSound());
    unsigned frames = 0;
    clip->GetKitSound()->getLength(&frames, AudioKit::TimeUnit::kPCM);
    EXPECT_EQ(44100u, frames);
    EXPECT_NEAR(1.0f, clip->GetLength(), 1e-4f);

    SoundChannel channel = clip->CreateChannel(false, 0);
    ASSERT_TRUE(channel.IsAlive());
    // Flat playback keeps distance and position out of the level measured below.
    channel->GetKitChannel()->setMode(AudioKit::kMode2D | AudioKit::kModeLoopOff);
    channel->GetKitChannel()->setPaused(false);
    // Checked before the first Pump: starting the channel is enough to call the position setter.
    EXPECT_EQ(std::vector<int32_t>({0}), s_Positions) << "a new start seeks to the beginning";
    // 4,800 stereo frames take 9,600 floats. Pump is given the number of frames, not of floats.
    std::vector<float> out(4800 * 2);
    ASSERT_EQ(AudioKit::kOK, m_Manager->GetKitSystem()->Pump(out.data(), 4800));
    ASSERT_FALSE(s_Lengths.empty());
    for (size_t length : s_Lengths)
        EXPECT_EQ(2048u, length) << "1,024 stereo frames a read";
    // The peak must exceed 0.1, not reach 0.25 exactly, which leaves room for gains applied on the
    // way to the output.
    float loudest = 0.0f;
    for (float sample : out)
        loudest = std::max(loudest, std::fabs(sample));
    EXPECT_GT(loudest, 0.1f) << "the reader's samples were heard";

    // A reader that throws is reported with the clip, and its block is silent.
    script->m_PCMReaderCallback =
        PCMReaderCallback::New([](Trellis::ScriptObject*, Trellis::ScriptArrayOf<float>*) { Trellis::RaiseIndexOutOfRange(); }, nullptr);
    // Seeking back calls the position setter a second time, again before any pumping, and the next
    // Pump starts with the throwing reader.
    channel->GetKitChannel()->setPosition(0, AudioKit::TimeUnit::kPCM);
    EXPECT_EQ(std::vector<int32_t>({0, 0}), s_Positions);
    // Script exceptions go straight to the console.
    static std::string s_Console;
    s_Console.clear();
    SetConsoleHook(
        [](int, const char* format, va_list args)
        {
            // Longer messages are cut off at the buffer's size but remain terminated, which is
            // enough for the search below.
            char text[1024];
            vsnprintf(text, sizeof(text), format, args);
            s_Console += text;
            return 0;
        });
    // The result is kept and checked only once the hook is gone. A failing ASSERT leaves the test
    // at once and would otherwise keep the hook installed for later tests.
    const AudioKit::Result pumped = m_Manager->GetKitSystem()->Pump(out.data(), 512);
    SetConsoleHook(nullptr);
    ASSERT_EQ(AudioKit::kOK, pumped);
    EXPECT_NE(std::string::npos, s_Console.find("IndexOutOfRange")) << s_Console;
    // The buffer still holds audible samples from the first Pump, so zeros in these 1,024 floats
    // prove that silence was written over them.
    for (size_t i = 0; i < 512 * 2; ++i)
        EXPECT_EQ(0.0f, out[i]);
    // The clip was produced by this test and is not part of the fixture's object, so it is
    // destroyed here while the audio system still exists.
    DestroyObjectWithChecks(clip, true);
}

namespace
{
std::vector<std::string> g_DelegateCalls;
// Changes the samples in place, so a caller that sees halved values knows that the array was
// copied back.
void HalveSamples(Trellis::ScriptObject*, Trellis::ScriptArrayOf<float>* data)
{
    for (size_t i = 0; i < data->Length(); ++i)
        data->Data()[i] *= 0.5f;
    g_DelegateCalls.push_back("read " + std::to_string(data->Length()));
}
void HearPosition(Trellis::ScriptObject*, int32_t position)
{
    g_DelegateCalls.push_back("position " + std::to_string(position));
}
void HearChange(Trellis::ScriptObject*, bool deviceWasChanged)
{
    g_DelegateCalls.push_back(deviceWasChanged ? "device" : "settings");
}
} // namespace

TEST(AudioDelegates, BeginAndEndInvokeAndNativeArguments)
{
    using VelkoEngine::AudioConfigurationChangeHandler;
    using VelkoEngine::PCMReaderCallback;
    using VelkoEngine::PCMSetPositionCallback;
    g_DelegateCalls.clear();
    PCMSetPositionCallback* seek = PCMSetPositionCallback::New(&HearPosition, nullptr);
    // The delegate has already run when BeginInvoke returns, so the result is complete at once.
    // EndInvoke must not run it again: "position 7" appears a single time in the list below.
    Trellis::ScriptAsyncResult* result = seek->BeginInvoke(7, nullptr, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->IsCompleted());
    seek->EndInvoke(result);
    AudioConfigurationChangeHandler* change = AudioConfigurationChangeHandler::New(&HearChange, nullptr);
    change->EndInvoke(change->BeginInvoke(true, nullptr, nullptr));

    // Native samples go through a script array and come back changed.
    float samples[3] = {1.0f, -2.0f, 4.0f};
    // The native call takes a pointer and a count. All three samples are halved: 1, -2 and 4
    // become 0.5, -1 and 2.
    VelkoEngine::InvokeWithNativeArgument(PCMReaderCallback::New(&HalveSamples, nullptr), samples, 3);
    EXPECT_EQ(samples[0], 0.5f);
    EXPECT_EQ(samples[1], -1.0f);
    EXPECT_EQ(samples[2], 2.0f);
    VelkoEngine::InvokeWithNativeArgument(seek, 11);
    VelkoEngine::InvokeWithNativeArgument(change, false);
    // One list for all three delegate types, so it also proves the order of the calls.
    EXPECT_EQ(g_DelegateCalls, (std::vector<std::string>{"position 7", "device", "read 3", "position 11", "settings"}));

    for (ScriptingClassPtr klass : {Trellis::ClassOf<PCMReaderCallback>(), Trellis::ClassOf<PCMSetPositionCallback>(),
                                    Trellis::ClassOf<AudioConfigurationChangeHandler>()})
    {
        // BeginInvoke has three parameters, the delegate's own argument plus the two passed as
        // null above; EndInvoke takes just the result.
        EXPECT_NE(ScriptingClassFindMethod(klass, "BeginInvoke", 3), nullptr);
        EXPECT_NE(ScriptingClassFindMethod(klass, "EndInvoke", 1), nullptr);
    }
    g_DelegateCalls.clear();
}

#undef C
#undef L
#undef S
} // namespace AudioBindingTestsFile
