#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Media/Audio/mixer/AudioEffectHost.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Utilities/CommandLine.h"
#include "tests/Runtime/Media/Audio/AudioTestSupport.h"

namespace AudioStartUpTestsFile
{
using namespace AudioTests;

namespace
{
// The process's command line while it lives, put back after; the kit's debug
// level too.
class CommandLineFor
{
public:
    explicit CommandLineFor(std::vector<const char*> arguments)
        : m_SavedCount(GetCommandLineArgumentCount()), m_Saved(GetCommandLineArguments()), m_Level(AudioKit::Debug_GetLevel()),
          m_Arguments(std::move(arguments))
    {
        m_Arguments.insert(m_Arguments.begin(), "velko_audio_tests");
        SaveCommandLine(int(m_Arguments.size()), m_Arguments.data());
    }
    ~CommandLineFor()
    {
        SaveCommandLine(m_SavedCount, m_Saved);
        AudioKit::Debug_SetLevel(m_Level);
    }
    CommandLineFor(const CommandLineFor&) = delete;
    CommandLineFor& operator=(const CommandLineFor&) = delete;

private:
    int m_SavedCount;
    const char* const* m_Saved;
    unsigned int m_Level;
    std::vector<const char*> m_Arguments;
};
// A speaker looping a 500 Hz tone from a clip of that file name.
void PlayLoopingTone(AudioFixture& fixture, const char* file)
{
    AudioClip* clip = fixture.MakeSineClip(file, 500.0f, 48000);
    GameObject& object = fixture.MakeObject("Speaker", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    source.SetClip(clip);
    source.SetLoop(true);
    source.Play();
}

} // namespace

// Start-up reads the kit's debug level and the profiler from the command
// line, gives every stream its file buffer and plays the speaker mode the
// driver carries.
TEST(AudioStartUp, TheCommandLineTheDriverAndTheProjectSettingsShapeTheKit)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> arguments;
        int speakerMode;
        unsigned int debugLevel;
        bool profiled;
        int kitSpeakerMode;
    };
    const Case cases[] = {
        {"nothing asked", {}, 2, AudioKit::kDebugLevelNone, false, 2},
        {"the kit's errors", {"-audiokitdebuglevel", "2"}, 2, AudioKit::kDebugLevelError, false, 2},
        {"all the kit writes", {"-AudioKitDebugLevel", "3"}, 2, AudioKit::kDebugLevelLog | AudioKit::kDebugLevelError, false, 2},
        {"the profiler", {"-audiokitprofiler"}, 2, AudioKit::kDebugLevelNone, true, 2},
        {"mono", {}, 1, AudioKit::kDebugLevelNone, false, 1},
        // The stereo driver carries fewer speakers: the kit plays stereo
        // without a warning and the project's mode stays the applied one.
        {"surround on a stereo driver", {}, 5, AudioKit::kDebugLevelNone, false, 2},
    };
    for (const Case& c : cases)
    {
        CommandLineFor commandLine(c.arguments);
        AudioFixture fixture;
        AudioManager& manager = fixture.Manager();
        ReportCapture capture;
        if (c.speakerMode != manager.m_DefaultSpeakerMode)
        {
            manager.m_DefaultSpeakerMode = c.speakerMode;
            manager.AwakeAfterLoad(kAwakeDefault);
        }
        AudioKit::System* kit = manager.GetKitSystem();
        ASSERT_NE(kit, nullptr) << c.what;
        EXPECT_EQ(c.debugLevel, AudioKit::Debug_GetLevel()) << c.what;
        AudioKit::ProfileData profile;
        EXPECT_EQ(c.profiled ? AudioKit::kOK : AudioKit::kErrUnsupported, kit->getProfile(&profile)) << c.what;
        unsigned int streamBuffer = 0;
        kit->getStreamBufferSize(&streamBuffer, nullptr);
        EXPECT_EQ(64000u, streamBuffer) << c.what;
        int mode = 0;
        kit->getSpeakerMode(&mode);
        EXPECT_EQ(c.kitSpeakerMode, mode) << c.what;
        EXPECT_EQ(c.speakerMode, manager.GetAppliedSpeakerMode()) << c.what;
        EXPECT_EQ(0, capture.Count("speaker mode")) << c.what;
        EXPECT_EQ(0, capture.Count("The audio kit failed")) << c.what;
    }
}

// The master effect sits at the master group's output and counts every mixed
// frame into the clock the effects read.
TEST(AudioStartUp, TheMasterEffectCountsTheMixedFramesIntoTheEffectsClock)
{
    AudioFixture fixture;
    AudioKit::ChannelGroup* master = nullptr;
    ASSERT_EQ(AudioKit::kOK, fixture.Manager().GetKitSystem()->getMasterChannelGroup(&master));
    int units = 0;
    master->getNumDSPs(&units);
    ASSERT_EQ(1, units);
    AudioKit::DSP* unit = nullptr;
    master->getDSP(0, &unit);
    std::string name;
    unit->getInfo(&name);
    EXPECT_EQ("MasterDSP", name);

    PlayLoopingTone(fixture, "tone.wav");
    fixture.Render(512);
    const uint64_t start = GetEffectHostState().sampleTick.load();
    for (int frames : {512, 1024, 100})
    {
        const uint64_t at = GetEffectHostState().sampleTick.load();
        const std::vector<float> mixed = fixture.Render(frames);
        EXPECT_EQ(at + uint64_t(frames), GetEffectHostState().sampleTick.load()) << frames;
        // The sound passes it unchanged.
        EXPECT_GT(LeftRms(mixed), 0.1f) << frames;
    }
    EXPECT_EQ(start + 1636u, GetEffectHostState().sampleTick.load());
}

// The file callbacks start-up gives the kit answer its results: a missing
// file, a null handle, a short read, a seek.
TEST(AudioStartUp, TheFileCallbacksReadThroughTheEnginesFilesAndAnswerTheKitsResults)
{
    AudioFixture fixture;
    const std::string path = fixture.Folder() + "/six.bytes";
    {
        std::ofstream file(path, std::ios::binary);
        file << "abcdef";
    }
    unsigned int size = 0;
    void* handle = nullptr;
    void* user = nullptr;
    const std::string missing = fixture.Folder() + "/missing.wav";
    EXPECT_EQ(AudioKit::kErrFileNotFound, AudioFileOpen(missing.c_str(), &size, &handle, &user));
    EXPECT_EQ(nullptr, handle);
    char buffer[16] = {};
    unsigned int read = 0;
    EXPECT_EQ(AudioKit::kErrInternal, AudioFileRead(nullptr, buffer, 4, &read, nullptr));
    EXPECT_EQ(AudioKit::kErrInternal, AudioFileSeek(nullptr, 0, nullptr));
    EXPECT_EQ(AudioKit::kErrFileBad, AudioFileClose(nullptr, nullptr));

    ASSERT_EQ(AudioKit::kOK, AudioFileOpen(path.c_str(), &size, &handle, &user));
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(6u, size);
    struct Step
    {
        int seekTo; // -1: no seek
        unsigned int asked;
        AudioKit::Result answer;
        std::string bytes;
    };
    const Step steps[] = {
        {-1, 4, AudioKit::kOK, "abcd"},
        {-1, 4, AudioKit::kErrFileEOF, "ef"},
        {1, 3, AudioKit::kOK, "bcd"},
        {0, 6, AudioKit::kOK, "abcdef"},
        {6, 1, AudioKit::kErrFileEOF, ""},
    };
    for (const Step& step : steps)
    {
        if (step.seekTo >= 0)
        {
            EXPECT_EQ(AudioKit::kOK, AudioFileSeek(handle, unsigned(step.seekTo), user)) << step.seekTo;
        }
        read = 99;
        EXPECT_EQ(step.answer, AudioFileRead(handle, buffer, step.asked, &read, user)) << step.bytes;
        EXPECT_EQ(std::string(buffer, read), step.bytes);
    }
    EXPECT_EQ(AudioKit::kOK, AudioFileClose(handle, user));
    std::remove(path.c_str());

    // Clips opened by path come through them: a clip plays.
    PlayLoopingTone(fixture, "through.wav");
    fixture.Render(512);
    EXPECT_GT(LeftRms(fixture.Render(1024)), 0.1f);
}

// The kit's memory comes under the engine's label of its type.
TEST(AudioStartUp, TheKitsMemoryTypesTakeTheirLabels)
{
    struct Case
    {
        AudioKit::MemoryType type;
        const char* label;
    };
    const Case cases[] = {
        {AudioKit::kMemoryStreamFile, "AudioKitStream"},   {AudioKit::kMemoryStreamDecode, "AudioKitStream"},
        {AudioKit::kMemorySampleData, "AudioKitSample"},   {AudioKit::kMemoryDSPBuffer, "AudioKitExtraDSP"},
        {AudioKit::kMemoryNormal, "AudioKit"},             {AudioKit::MemoryType(0x10), "AudioKit"},
        {AudioKit::MemoryType(0x3), "AudioKit"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.label, GetMemLabelName(AudioKitMemoryLabel(c.type))) << "type " << unsigned(c.type);
}

// Start-up, before it makes the kit's system, gives the kit the engine's
// memory: every type's blocks are held under its label while they live, and
// a system already made keeps the memory it was given.
TEST(AudioStartUp, TheKitsBlocksComeFromTheEnginesMemory)
{
    ASSERT_EQ(AudioKit::kOK, AudioKit::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr));
    AudioFixture fixture;
    ASSERT_NE(nullptr, fixture.Manager().GetKitSystem());
    EXPECT_EQ(AudioKit::kErrInitialized, AudioKit::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr));
    const AudioKit::MemoryType types[] = {AudioKit::kMemoryNormal, AudioKit::kMemoryStreamFile, AudioKit::kMemoryStreamDecode,
                                          AudioKit::kMemorySampleData, AudioKit::kMemoryDSPBuffer};
    const size_t size = 256 * 1024;
    for (AudioKit::MemoryType type : types)
    {
        SCOPED_TRACE(GetMemLabelName(AudioKitMemoryLabel(type)));
        BaseAllocator* allocator = GetMemoryManager().GetAllocator(AudioKitMemoryLabel(type));
        const size_t before = allocator->GetAllocatedMemorySize();
        void* block = AudioKit::MemoryAlloc(size, type);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16);
        const size_t held = allocator->GetAllocatedMemorySize();
        EXPECT_GE(held, before + size);
        AudioKit::MemoryFree(block, type);
        EXPECT_LE(allocator->GetAllocatedMemorySize() + size, held);
    }
}

// The engine's reallocate keeps a block's bytes up to the smaller size.
TEST(AudioStartUp, TheKitsReallocateKeepsContents)
{
    struct Case
    {
        AudioKit::MemoryType type;
        unsigned int from, to;
    };
    const Case cases[] = {
        {AudioKit::kMemorySampleData, 48, 100000},
        {AudioKit::kMemoryDSPBuffer, 100000, 64},
        {AudioKit::kMemoryStreamFile, 4000, 4096},
        {AudioKit::kMemoryNormal, 32, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        auto* block = static_cast<uint8_t*>(AudioKitMemoryAlloc(c.from, c.type, "test"));
        ASSERT_NE(nullptr, block);
        for (unsigned int i = 0; i < c.from; ++i)
            block[i] = uint8_t(i * 13 + 5);
        auto* moved = static_cast<uint8_t*>(AudioKitMemoryRealloc(block, c.to, c.type, "test"));
        ASSERT_NE(nullptr, moved);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(moved) % 16);
        unsigned int same = 0;
        for (unsigned int i = 0; i < std::min(c.from, c.to); ++i)
            same += moved[i] == uint8_t(i * 13 + 5) ? 1u : 0u;
        EXPECT_EQ(std::min(c.from, c.to), same);
        AudioKitMemoryFree(moved, c.type, "test");
    }
}
} // namespace AudioStartUpTestsFile
