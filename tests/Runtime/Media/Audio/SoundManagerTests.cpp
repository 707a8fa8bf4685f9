/*
 * Follows sounds through their life in the sound manager: opening, sharing, playing, disposal and
 * failure, both for bare handles and for clips that own them. Giving up the last handle or
 * unloading a clip only queues a sound; a later Update() frees it, so the tests read the dispose
 * count before and after that call. Background loads also finish through Update(), which is why
 * loops pump it with short sleeps. The final test checks that this interface halts when it is used
 * off the main thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <thread>

#include "Runtime/Media/Audio/SoundManager.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "tests/Runtime/Media/Audio/AudioTestSupport.h"

namespace SoundManagerTestsFile
{
using namespace AudioTests;

namespace
{
// Writes a 48 kHz mono tone, so 24000 frames last half a second. The temporary stream closes the
// file before the function returns.
void WriteSine(AudioFixture& fixture, const std::string& name, int frames)
{
    std::vector<float> sine = Sine(440.0f, 48000, frames);
    std::vector<uint8_t> wav = AudioKit::EncodeWav16(sine.data(), frames, 1, 48000);
    std::ofstream(fixture.Folder() + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
}

// Frames until the sound manager has no sound loading (or a few seconds passed).
void UpdateUntilLoaded(SoundManager& sounds)
{
    // Update() has to run on every pass, since the loading count is brought down there; the sleep
    // gives the background load time to proceed.
    for (int i = 0; i < 5000 && sounds.GetLoadingCount() > 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sounds.Update();
    }
}
// Console output goes to stderr, where a death test looks for it.
int ConsoleToStderr(int, const char* format, va_list args)
{
    return std::vfprintf(stderr, format, args);
}
// A 48 kHz clip of the fixture's folder whose audio data is loaded on request.
AudioClip* MakeOnDemandClip(AudioFixture& fixture, const char* name, int loadType)
{
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip));
    // The fixture's list now holds the clip, so a test that deletes the clip itself must take it
    // off this list first.
    fixture.m_Objects.push_back(clip);
    clip->SetName(name);
    clip->m_Resource.m_Source = name;
    clip->m_Frequency = 48000;
    clip->m_LoadType = loadType;
    clip->m_PreloadAudioData = false;
    // Comes last, so that the clip wakes with all the fields above in place; with preloading off,
    // its audio waits for LoadAudioData().
    clip->AwakeAfterLoad(kAwakeDefault);
    return clip;
}
} // namespace

TEST(SoundManager, BlockingLoadsShareOnRequestAndLastHandleDisposes)
{
    AudioFixture fixture;
    WriteSine(fixture, "tone.wav", 24000);
    SoundManager& sounds = *GetSoundManager();
    // Later counts are compared with this one, so sounds that already exist do not matter.
    const size_t before = sounds.GetLoadedCount();
    const uint32_t mode = AudioKit::kMode3D;

    SoundHandle shared = sounds.GetHandle("tone.wav", 0, 0, -1, mode, SoundHandle::kShareable, nullptr, false);
    ASSERT_TRUE(shared.IsValid());
    EXPECT_EQ(SoundHandle::kLoaded, shared.GetLoadState());
    EXPECT_NEAR(500.0f, shared.GetLengthMS(), 1.0f);
    // Going from the kit's sound back to its owner must lead to the same instance the handle
    // holds.
    EXPECT_EQ(shared.GetInstance(), SoundHandle::Instance::FromKitSound(shared.GetKitSound()));

    // Equal requests share a shareable sound; always-new or another mode do not.
    SoundHandle same = sounds.GetHandle("tone.wav", 0, 0, -1, mode, SoundHandle::kShareable, nullptr, false);
    SoundHandle fresh = sounds.GetHandle("tone.wav", 0, 0, -1, mode, SoundHandle::kShareable, nullptr, true);
    SoundHandle otherMode = sounds.GetHandle("tone.wav", 0, 0, -1, AudioKit::kMode2D, SoundHandle::kShareable, nullptr, false);
    EXPECT_EQ(shared.GetInstance(), same.GetInstance());
    EXPECT_NE(shared.GetInstance(), fresh.GetInstance());
    EXPECT_NE(shared.GetInstance(), otherMode.GetInstance());
    // Four handles stand for three sounds, as `shared` and `same` are one.
    EXPECT_EQ(before + 3, sounds.GetLoadedCount());

    // The sound goes once its last handle does, at the next update.
    same.Release();
    // `shared` still holds the sound, so nothing is queued yet.
    EXPECT_EQ(0u, sounds.GetDisposeCount());
    shared.Release();
    // The last handle is gone, but the sound is only queued; the Update() below frees it.
    EXPECT_EQ(1u, sounds.GetDisposeCount());
    sounds.Update();
    EXPECT_EQ(0u, sounds.GetDisposeCount());
    // `fresh` and `otherMode` keep their own two sounds, which shows that disposal touched just
    // the shared one.
    EXPECT_EQ(before + 2, sounds.GetLoadedCount());

    // An empty handle: state 0, length 0, no voice.
    SoundHandle empty;
    EXPECT_EQ(SoundHandle::kUnloaded, empty.GetLoadState());
    EXPECT_EQ(0.0f, empty.GetLengthMS());
    EXPECT_FALSE(empty.CreateChannel(false).IsAlive());
}

TEST(SoundManager, AResourceTheKitCannotOpenIsReportedWithAnEmptyHandle)
{
    AudioFixture fixture;
    ReportCapture capture;
    SoundHandle handle = GetSoundManager()->GetHandle("missing.wav", 0, 0, -1, AudioKit::kMode3D, 0, nullptr, false);
    EXPECT_FALSE(handle.IsValid());
    // Exactly one report is expected, and the text compared ends at the bracket, before the kit's
    // reason.
    EXPECT_EQ(1, capture.Count("Error: Cannot create AudioKit::Sound instance for resource missing.wav, ("));
    // Outside the data folder is refused the same way.
    handle = GetSoundManager()->GetHandle("../../etc/passwd", 0, 0, -1, AudioKit::kMode3D, 0, nullptr, false);
    EXPECT_FALSE(handle.IsValid());
}

// Overlapping plays of this clip cannot share one sound, so each gets its own instance. The
// instances are linked in a circular list, and the clip's handle points at the latest; the ring
// ties the older ones to it, so that unloading the clip reaches them all.
TEST(SoundManager, StreamedClipGivesEachOverlappingPlayItsOwnSoundInOneRing)
{
    AudioFixture fixture;
    WriteSine(fixture, "music.wav", 48000);
    AudioClip* clip = MakeOnDemandClip(fixture, "music.wav", 2);
    SoundManager& sounds = *GetSoundManager();
    const size_t before = sounds.GetLoadedCount();
    ASSERT_TRUE(clip->LoadAudioData());
    ASSERT_EQ(SampleClip::kLoaded, clip->GetLoadState());

    SoundChannel first = clip->CreateChannel(false, 0);
    SoundChannel second = clip->CreateChannel(false, 0);
    ASSERT_TRUE(first.IsAlive());
    ASSERT_TRUE(second.IsAlive());
    // Both voices were created unpaused; this passes that state on to the kit before anything is
    // rendered.
    first->UpdatePauseState();
    second->UpdatePauseState();
    // Loading the clip and playing it twice add up to two sounds, not three.
    EXPECT_EQ(before + 2, sounds.GetLoadedCount());
    SoundHandle::Instance* latest = clip->GetSoundHandle().GetInstance();
    ASSERT_NE(nullptr, latest);
    // Together the three checks describe a ring of exactly two: the neighbour is another instance,
    // it is the same one in both directions, and two steps lead back to the start.
    EXPECT_NE(latest, latest->GetRingNext());
    EXPECT_EQ(latest->GetRingNext(), latest->GetRingPrevious());
    EXPECT_EQ(latest, latest->GetRingNext()->GetRingNext());
    EXPECT_GT(LeftRms(fixture.Render(4800)), 0.3f);

    // Unloading the clip stops and disposes both sounds.
    EXPECT_TRUE(clip->UnloadAudioData());
    // Both sounds are queued at once, although the clip's own handle points at only one of them.
    EXPECT_EQ(2u, sounds.GetDisposeCount());
    // Rendering also runs the frame update, which empties the dispose queue, so no separate
    // Update() is needed.
    fixture.Render(512);
    EXPECT_EQ(0u, sounds.GetDisposeCount());
    EXPECT_EQ(before, sounds.GetLoadedCount());
    EXPECT_FALSE(first.IsAlive());
    EXPECT_FALSE(second.IsAlive());
    EXPECT_EQ(0.0f, LeftRms(fixture.Render(4800)));
}

TEST(SoundManager, LeavingPlayModeUnloadsClipsLoadedOnDemand)
{
    AudioFixture fixture;
    WriteSine(fixture, "ondemand.wav", 4800);
    AudioClip* clip = MakeOnDemandClip(fixture, "ondemand.wav", 0);
    ASSERT_TRUE(clip->LoadAudioData());
    ASSERT_EQ(SampleClip::kLoaded, clip->GetLoadState());

    // The manager listens to the global exit-play-mode list from its construction.
    GetGlobalCallbackLists().exitPlayMode.Invoke();
    // The state is read straight after Invoke(), so the unloading has to happen inside the
    // callback and not at a later update.
    EXPECT_EQ(SampleClip::kUnloaded, clip->GetLoadState());
}

// The batch deleter unregisters a clip here and frees it on its own thread:
// the clip lets go of its sound and the on-demand list here, and its
// destruction over there needs neither.
TEST(SoundManager, AClipHandedToTheDeleterLetsGoOfItsSoundOnThisThread)
{
    AudioFixture fixture;
    WriteSine(fixture, "handed.wav", 4800);
    AudioClip* clip = MakeOnDemandClip(fixture, "handed.wav", 0);
    SoundManager& sounds = *GetSoundManager();
    ASSERT_TRUE(clip->LoadAudioData());
    ASSERT_EQ(SampleClip::kLoaded, clip->GetLoadState());
    // The clip is deleted by hand below, so it leaves the fixture's list; it was added last, which
    // makes it the back entry.
    fixture.m_Objects.pop_back();
    {
        // The lock covers the preparation only and is gone before the other thread starts. Were it
        // still held, a deletion that needs it would wait for this thread while join() waits for
        // the deletion.
        ObjectCreationAutoLock lock;
        PrepareObjectForDeletion(clip);
    }
    // Checked before the other thread exists, which proves that the sound was let go on this one.
    EXPECT_EQ(1u, sounds.GetDisposeCount());
    std::thread deleter([clip] { Object::DeleteObject(clip); });
    // The clip must be completely gone before the update and the callback below, or they could run
    // alongside its destruction.
    deleter.join();
    sounds.Update();
    EXPECT_EQ(0u, sounds.GetDisposeCount());
    // The freed clip is on no list the manager goes through.
    GetGlobalCallbackLists().exitPlayMode.Invoke();
}

TEST(SoundManager, ADisposedSoundStillLoadingWaitsForItsLoadAndCannotPlay)
{
    AudioFixture fixture;
    // Two seconds of audio, a longer load than in the other tests, to make it likelier that
    // disposal meets a load in progress.
    WriteSine(fixture, "late.wav", 96000);
    SoundManager& sounds = *GetSoundManager();
    SoundHandle handle = sounds.GetHandle("late.wav", 0, 0, -1, AudioKit::kMode3D | AudioKit::kModeNonBlocking, 0, nullptr, false);
    ASSERT_TRUE(handle.IsValid());
    SoundHandle::Instance* instance = handle.GetInstance();
    const SoundHandle::LoadState state = handle.GetLoadState();
    // The load runs alongside the test and may already be over, so both states are accepted.
    EXPECT_TRUE(state == SoundHandle::kOpeningBank || state == SoundHandle::kLoaded) << state;

    // Losing the last handle while loading keeps it; disposing moves it aside.
    sounds.DisposeSound(instance);
    EXPECT_EQ(1u, sounds.GetDisposeCount());
    {
        ReportCapture capture;
        // Refusing to play gives an empty voice and one report, so a caller has to check IsAlive()
        // on what it gets.
        EXPECT_FALSE(handle.CreateChannel(false).IsAlive());
        EXPECT_EQ(1, capture.Count("Trying to play disposed sound!"));
    }
    // Waits for the dispose count, not the loading count as UpdateUntilLoaded() does, because the
    // sound is on the dispose list now and leaves it only after its load has ended.
    for (int i = 0; i < 5000 && sounds.GetDisposeCount() > 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sounds.Update();
    }
    EXPECT_EQ(0u, sounds.GetDisposeCount());
    EXPECT_FALSE(handle.IsValid());
    // Being disposed is not a failure; the handle just becomes empty. HasFailed() is for loads
    // that went wrong, as in the next test.
    EXPECT_FALSE(handle.HasFailed());
}

TEST(SoundManager, ABackgroundLoadThatFailsIsDisposedAndRemembered)
{
    AudioFixture fixture;
    // A WAV file begins with "RIFF", so 4096 equal bytes cannot be opened as one.
    std::vector<uint8_t> junk(4096, 0x5A);
    std::ofstream(fixture.Folder() + "/junk.wav", std::ios::binary).write(reinterpret_cast<const char*>(junk.data()), std::streamsize(junk.size()));
    SoundManager& sounds = *GetSoundManager();
    SoundHandle handle = sounds.GetHandle("junk.wav", 0, 0, -1, AudioKit::kMode3D | AudioKit::kModeNonBlocking, 0, nullptr, false);
    // The kit may refuse the file at once or only in the background. Only in the second case was
    // there an instance whose failure the handle can remember, so HasFailed() is compared with
    // this value and not with true.
    const bool opened = handle.IsValid();
    if (opened)
        UpdateUntilLoaded(sounds);
    // One more update lets a sound that failed on the last pass be disposed before the counts are
    // read.
    sounds.Update();
    EXPECT_EQ(opened, handle.HasFailed());
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(0u, sounds.GetDisposeCount());
    EXPECT_FALSE(handle.CreateChannel(false).IsAlive());
}

// A clip of compression format 7 starts with 2112 samples of encoder
// priming: its loop runs from sample 2112 to length x frequency + 2112, on
// the sound that plays (a bank's subsound, a plain file's own sound), also
// when it loaded in the background. Here the priming is silent and the
// rest a tone, so a loop that went back to 0 would play a silent gap.
TEST(SoundManager, AFormatSevenClipLoopsPastItsPrimingSamples)
{
    // The file has 2112 + 4800 = 6912 frames, so the expected loop runs from 2112 to 0.1 s x 48000
    // + 2112 = 6912, its very end.
    constexpr int kPriming = 2112, kTone = 4800, kFrames = kPriming + kTone;
    std::vector<float> samples(kPriming, 0.0f);
    const std::vector<float> tone = Sine(440.0f, 48000, kTone);
    samples.insert(samples.end(), tone.begin(), tone.end());
    const std::vector<uint8_t> wav = AudioKit::EncodeWav16(samples.data(), kFrames, 1, 48000);
    // A constant, so the lambdas below can use it without a capture; with a capture they would not
    // convert to the plain function pointer `open`.
    const uint32_t mode = AudioKit::kMode2D | AudioKit::kModeLoopNormal;
    struct Case
    {
        const char* name;
        SoundHandle (*open)(SoundManager& sounds, SampleClip* clip);
        bool background;
    };
    const Case cases[] = {
        {"a plain file",
         [](SoundManager& sounds, SampleClip* clip) { return sounds.GetHandle("primed.wav", 0, 0, -1, mode, 0, clip, true); }, false},
        {"a bank's subsound",
         [](SoundManager& sounds, SampleClip* clip) { return sounds.GetHandle("primed.bank", 0, 0, 0, mode, 0, clip, true); }, false},
        {"a plain file in the background",
         [](SoundManager& sounds, SampleClip* clip)
         { return sounds.GetHandle("primed.wav", 0, 0, -1, mode | AudioKit::kModeNonBlocking, 0, clip, true); },
         true},
        {"a sound made directly in the background",
         [](SoundManager& sounds, SampleClip* clip)
         {
             // createSound returns the kit's result and fills the handle it is given. EXPECT_EQ is
             // needed here, since an ASSERT returns no value and cannot stand in a function that
             // returns a handle.
             SoundHandle made;
             EXPECT_EQ(AudioKit::kOK, sounds.createSound("primed.wav", mode | AudioKit::kModeNonBlocking, nullptr, made, 0, clip));
             return made;
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fixture for each case, so that files and sounds of one case do not reach the next.
        AudioFixture fixture;
        AudioClip* clip = fixture.MakeClip("primed.wav", wav);
        const std::vector<uint8_t> bank = AudioKit::EncodeSampleBank({wav});
        std::ofstream(fixture.Folder() + "/primed.bank", std::ios::binary)
            .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
        // These fields are set before the sound is opened, because its loop points are worked out
        // from them.
        clip->m_CompressionFormat = 7;
        clip->m_Frequency = 48000;
        // The length covers the tone alone, 0.1 s, without the priming; the 2112 samples are added
        // to the loop's end separately.
        clip->m_Length = float(kTone) / 48000.0f;
        SoundManager& sounds = *GetSoundManager();
        SoundHandle handle = c.open(sounds, clip);
        ASSERT_TRUE(handle.IsValid());
        if (c.background)
        {
            // Loaded only once the kit has opened it.
            AudioKit::OpenState open = AudioKit::kOpenStateLoading;
            if (handle.GetLoadState() == SoundHandle::kLoaded)
            {
                handle.GetKitSound()->getOpenState(&open);
                EXPECT_EQ(AudioKit::kOpenStateReady, open);
            }
            UpdateUntilLoaded(sounds);
        }
        ASSERT_EQ(SoundHandle::kLoaded, handle.GetLoadState());
        // Created paused, so that looping is set before the first sample is played.
        SoundChannel voice = handle.CreateChannel(true);
        ASSERT_TRUE(voice.IsAlive());
        voice->SetLoop(true);
        voice->m_Paused = false;
        voice->UpdatePauseState();
        // Renders one whole pass of 6912 frames and then 2112 more, as many as a wrong loop would
        // spend in the silent priming.
        const std::vector<float> out = fixture.Render(kFrames + kPriming);
        // Frames 200 to 1912, inside the priming of the first pass; the margin of 200 frames on
        // each side keeps the edges out.
        const std::vector<float> firstPriming(out.begin() + 2 * 200, out.begin() + 2 * (kPriming - 200));
        // Frames 7112 to 8824, just after the loop. A jump to 2112 plays the tone here, a jump to
        // 0 plays silence.
        const std::vector<float> afterLoop(out.begin() + 2 * (kFrames + 200), out.begin() + 2 * (kFrames + kPriming - 200));
        EXPECT_LT(LeftRms(firstPriming), 0.01f) << "the first pass plays the priming";
        EXPECT_GT(LeftRms(afterLoop), 0.2f) << "the loop went back into the priming";
    }
}

// Handles and the manager accessor are the main thread's: used elsewhere,
// even empty, they halt at once.
TEST(SoundManagerDeathTest, HandlesUsedOffTheMainThreadHalt)
{
    // `name` becomes part of a regular expression, so it must hold no characters that are special
    // there.
    struct Case
    {
        const char* name;
        void (*use)();
    };
    // No fixture is made and the handles are empty, so the thread check has to fire before any
    // sound is looked at.
    const Case cases[] = {
        {"void SoundHandle::Release", [] { SoundHandle().Release(); }},
        {"SoundHandle::operator=", [] {
             SoundHandle a, b;
             a = b;
         }},
        {"SoundChannel SoundHandle::CreateChannel", [] { SoundHandle().CreateChannel(false); }},
        {"SoundHandleAPI::GetLoadState", [] { (void)SoundHandle().GetLoadState(); }},
        {"float SoundHandleAPI::GetLengthMS", [] { (void)SoundHandle().GetLengthMS(); }},
        {"GetSoundManager", [] { (void)GetSoundManager(); }},
    };
    // This style runs the death statement in a newly started process instead of a bare fork, which
    // suits a statement that starts a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The console hook is set inside the death statement, so it affects only the child process. If
    // `use` returned without halting, join() would return, the statement would finish alive and
    // the check would fail.
    for (const Case& c : cases)
        EXPECT_DEATH(
            {
                SetConsoleHook(&ConsoleToStderr);
                std::thread other(c.use);
                other.join();
            },
            std::string("Function .*") + c.name + ".* may only be called from main thread!")
            << c.name;
}
} // namespace SoundManagerTestsFile
