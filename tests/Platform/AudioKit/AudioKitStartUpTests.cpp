/*
 * Checks what a System reports and how it is set up around init: console lines by debug level, the
 * profiler, driver answers, and how sound files are read. ConsoleLines hooks the kit's console
 * output for a scope and lets a test count the lines it caught. CountedFile and PathFiles are two
 * in-memory files behind the kit's file callbacks, both recording the size of each read; the first
 * is handed over with one sound, the second serves every path a system opens. Most tests run a
 * table of cases with a fresh System each, because the output and the file callbacks are fixed
 * once init has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Core/Logging/LogAssert.h"

namespace AudioKitStartUpTestsFile
{
using namespace AudioKit;

namespace
{
// The console lines written while it lives; the debug level is put back.
class ConsoleLines
{
public:
    // Remembers the debug level so that a test may change it freely. Only one may live at a time,
    // since the hook finds its list through the shared s_Lines.
    ConsoleLines() : m_Level(Debug_GetLevel())
    {
        // Set before the hook goes in, because Hook writes through this pointer without checking
        // it. The destructor undoes the two in the opposite order for the same reason.
        s_Lines = &m_Lines;
        SetConsoleHook(&ConsoleLines::Hook);
    }
    ~ConsoleLines()
    {
        SetConsoleHook(nullptr);
        s_Lines = nullptr;
        Debug_SetLevel(m_Level);
    }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    // Counts lines, not matches: a line that holds the text twice adds one.
    int Count(const std::string& part) const
    {
        int count = 0;
        for (const std::string& line : m_Lines)
            count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    // Formats the line as the console would. Text beyond 1023 characters is cut off, so an
    // expected string must lie within that length.
    static int Hook(int, const char* format, va_list args)
    {
        char text[1024];
        std::vsnprintf(text, sizeof(text), format, args);
        s_Lines->push_back(text);
        return 0;
    }
    static inline std::vector<std::string>* s_Lines = nullptr;
    std::vector<std::string> m_Lines;
    unsigned int m_Level;
};

// The encoded size is 44 + 2 x frames bytes, which the read-size tests rely on: 4978 frames make
// exactly 10000 bytes.
std::vector<uint8_t> ToneWav(int frames)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / 48000.0f);
    return EncodeWav16(samples.data(), frames, 1, 48000);
}

Sound* MakeTone(System& system, const std::vector<uint8_t>& wav)
{
    CreateSoundInfo info;
    info.memory = wav.data();
    info.memoryLength = wav.size();
    Sound* sound = nullptr;
    // The name "tone" shows up in the kit's log line, which the debug level test looks for.
    EXPECT_EQ(kOK, system.createSound("tone", kModeLoopNormal, &info, &sound));
    return sound;
}

// A file served through the callbacks that records the size of each read.
struct CountedFile
{
    // The whole file. Its size is what Open reports and what Read measures the remaining bytes
    // against.
    std::vector<uint8_t> bytes;
    size_t position = 0;
    std::vector<unsigned int> reads;
    // The name is not a path here but the CountedFile itself, passed through
    // CreateSoundInfo::fileName. The callback takes it as const, hence the cast.
    static Result Open(const void* name, unsigned int* size, void** handle, void** user)
    {
        CountedFile* file = static_cast<CountedFile*>(const_cast<void*>(name));
        *size = unsigned(file->bytes.size());
        *handle = file;
        *user = nullptr;
        // Opening again starts a fresh record, so reads covers only the latest opening.
        file->position = 0;
        file->reads.clear();
        return kOK;
    }
    static Result Close(void*, void*) { return kOK; }
    static Result Read(void* handle, void* buffer, unsigned int size, unsigned int* read, void*)
    {
        CountedFile* file = static_cast<CountedFile*>(handle);
        // Records what was asked for, not what was delivered. A caller that asks for more than is
        // left would show up as too large a number.
        file->reads.push_back(size);
        *read = unsigned(std::min<size_t>(size, file->bytes.size() - file->position));
        std::memcpy(buffer, file->bytes.data() + file->position, *read);
        file->position += *read;
        // A short read still delivers its bytes and says so in read, with the end of file as its
        // answer. With 2000 bytes left, asking for 2000 is kOK and asking for 4000 is kErrFileEOF.
        return *read < size ? kErrFileEOF : kOK;
    }
    // The position counts from the start of the file and is taken as given.
    static Result Seek(void* handle, unsigned int position, void*)
    {
        static_cast<CountedFile*>(handle)->position = position;
        return kOK;
    }
};
} // namespace

TEST(AudioKitStartUp, TheDebugLevelChoosesWhatTheKitWrites)
{
    struct Case
    {
        const char* what;
        unsigned int level;
        // How many lines of each sort the level lets through: the output opening and closing, the
        // sound made, and the sound that did not open.
        int outputLines, soundLines, failureLines;
    };
    const Case cases[] = {
        {"nothing", kDebugLevelNone, 0, 0, 0},
        {"the log", kDebugLevelLog, 2, 1, 0},
        {"the errors", kDebugLevelError, 0, 0, 1},
        {"both", kDebugLevelLog | kDebugLevelError, 2, 1, 1},
    };
    const std::vector<uint8_t> wav = ToneWav(480);
    for (const Case& c : cases)
    {
        // Outlives the System below, because the line about closing the output is written when the
        // System goes.
        ConsoleLines console;
        // Comes after the ConsoleLines, which has already saved the earlier level and will restore
        // it.
        ASSERT_EQ(kOK, Debug_SetLevel(c.level));
        EXPECT_EQ(c.level, Debug_GetLevel()) << c.what;
        {
            System system;
            ASSERT_EQ(kOK, system.init(OutputType::kManual));
            MakeTone(system, wav);
            Sound* missing = nullptr;
            // A path that does not exist, to make the kit write its error line.
            EXPECT_EQ(kErrFileNotFound, system.createSound("/no/such/folder/tone.wav", kModeLoopOff, nullptr, &missing)) << c.what;
        }
        // Opening and closing are counted together, so the expected 2 is one line of each.
        EXPECT_EQ(console.Count("AudioKit: mixing into the manual pump: 48000 Hz, stereo") + console.Count("AudioKit: closed the manual pump"),
                  c.outputLines)
            << c.what;
        EXPECT_EQ(console.Count("AudioKit: made the sound \"tone\": 480 frames, 1 channels, 48000 Hz"), c.soundLines) << c.what;
        EXPECT_EQ(console.Count("AudioKit: the sound \"/no/such/folder/tone.wav\" did not open (File not found.)"), c.failureLines) << c.what;
        // The total has to equal the sum of the expected lines, so a kit line that nobody expected
        // fails the test as well.
        EXPECT_EQ(console.Count("AudioKit"), c.outputLines + c.soundLines + c.failureLines) << c.what;
    }
}

TEST(AudioKitStartUp, TheProfilerMeasuresTheBlocksItMixesAndReportsThemAtTheClose)
{
    struct Case
    {
        const char* what;
        unsigned int flags;
        int frames;
        // Blocks hold 512 frames, and a started block counts as one: 1536 frames are 3 blocks, and
        // 1100 frames are 512 + 512 + 76, also 3.
        uint64_t blocks;
    };
    const Case cases[] = {
        {"no profiler", kInitNormal, 1024, 0},
        {"whole blocks", kInitEnableProfile, 1536, 3},
        {"a short last block", kInitEnableProfile, 1100, 3},
    };
    const std::vector<uint8_t> wav = ToneWav(4800);
    for (const Case& c : cases)
    {
        ConsoleLines console;
        {
            System system;
            ASSERT_EQ(kOK, system.init(OutputType::kManual, std::string(), 64, c.flags));
            Channel* voice = nullptr;
            ASSERT_EQ(kOK, system.playSound(MakeTone(system, wav), false, &voice));
            std::vector<float> out(size_t(c.frames) * 2);
            // One pump for all frames, so the profiler has to split the request into blocks
            // itself.
            ASSERT_EQ(kOK, system.Pump(out.data(), c.frames));
            ProfileData profile;
            const Result answer = system.getProfile(&profile);
            // Without the flag the answer is an error, and the contents of the profile are not
            // looked at.
            EXPECT_EQ(c.flags == kInitNormal ? kErrUnsupported : kOK, answer) << c.what;
            if (answer == kOK)
            {
                EXPECT_EQ(profile.blocks, c.blocks) << c.what;
                // Frames are those asked for, not blocks times the block size: the short row
                // expects 1100, not 1536.
                EXPECT_EQ(profile.frames, uint64_t(c.frames)) << c.what;
                // The longest block is one of those summed in the mixing time, so it cannot exceed
                // it. No absolute time is checked, as that would depend on the machine.
                EXPECT_LE(profile.longestBlockMicroseconds, profile.mixMicroseconds) << c.what;
                EXPECT_EQ(profile.mostVoices, 1) << c.what;
            }
        }
        // Looked for after the System has closed, since that is when the report is written.
        const std::string report = "AudioKit profile: " + std::to_string(c.blocks) + " blocks, " + std::to_string(c.frames) + " frames";
        EXPECT_EQ(console.Count(report), c.flags == kInitNormal ? 0 : 1) << c.what;
    }
    // A profile reaches only the system that asked for it.
    System system;
    ProfileData profile;
    EXPECT_EQ(kErrUnsupported, system.getProfile(&profile));
    // A null target is refused as an invalid parameter even on a system without a profiler.
    EXPECT_EQ(kErrInvalidParam, system.getProfile(nullptr));
}

// Outputs that are not devices carry stereo at the mixing rate, before init
// and after; only driver 0 exists.
TEST(AudioKitStartUp, DriverCapsAnswerTheFormatTheOutputPlays)
{
    // Each row asks one driver index on one output, either before or after init.
    struct Case
    {
        const char* what;
        OutputType output;
        bool initialised;
        int index;
        Result answer;
    };
    const Case cases[] = {
        {"the manual pump, before init", OutputType::kManual, false, 0, kOK},
        {"the manual pump", OutputType::kManual, true, 0, kOK},
        {"the null output, before init", OutputType::kNull, false, 0, kOK},
        {"the null output", OutputType::kNull, true, 0, kOK},
        {"a second driver", OutputType::kManual, false, 1, kErrInvalidParam},
        {"a negative driver", OutputType::kNull, true, -1, kErrInvalidParam},
    };
    for (const Case& c : cases)
    {
        System system;
        // A rate other than the default 48000, so an answer of 44100 can only come from this
        // setting.
        ASSERT_EQ(kOK, system.setSoftwareFormat(44100));
        ASSERT_EQ(kOK, system.setOutput(c.output));
        if (c.initialised)
        {
            ASSERT_EQ(kOK, system.init(c.output));
            // Once init has run, the output can no longer be changed.
            EXPECT_EQ(kErrUnsupported, system.setOutput(OutputType::kAuto)) << c.what;
        }
        // Starts at -1 so that the expected 0 must have been written by the call.
        int driver = -1, drivers = 0;
        EXPECT_EQ(kOK, system.getDriver(&driver)) << c.what;
        EXPECT_EQ(0, driver) << c.what;
        EXPECT_EQ(kOK, system.getNumDrivers(&drivers)) << c.what;
        EXPECT_EQ(1, drivers) << c.what;
        int rate = 0, mode = 0;
        EXPECT_EQ(c.answer, system.getDriverCaps(c.index, &rate, &mode)) << c.what;
        // A refused index has no rate or mode to compare.
        if (c.answer != kOK)
            continue;
        EXPECT_EQ(44100, rate) << c.what;
        EXPECT_EQ(int(System::kSpeakerModeStereo), mode) << c.what;
        // Both results are optional, and a caller may ask only whether the driver exists.
        EXPECT_EQ(kOK, system.getDriverCaps(c.index, nullptr, nullptr)) << c.what;
    }
}

TEST(AudioKitStartUp, TheStreamBufferSizeIsHowManyBytesASoundFileIsReadIn)
{
    // The reads column lists the sizes CountedFile should have been asked for, in order.
    struct Case
    {
        const char* what;
        unsigned int size;
        TimeUnit unit;
        Result answer;
        std::vector<unsigned int> reads; // of a 10000-byte file
    };
    const std::vector<uint8_t> wav = ToneWav(4978); // 44 + 2 x 4978 bytes
    ASSERT_EQ(10000u, wav.size());
    const Case cases[] = {
        {"the kit's own", 0, TimeUnit::kRawBytes, kOK, {10000}},
        {"4000 bytes", 4000, TimeUnit::kRawBytes, kOK, {4000, 4000, 2000}},
        {"the whole file", 64000, TimeUnit::kRawBytes, kOK, {10000}},
        {"no bytes", 0, TimeUnit::kRawBytes, kErrInvalidParam, {10000}},
        {"frames", 4000, TimeUnit::kPCM, kErrInvalidParam, {10000}},
        {"milliseconds", 4000, TimeUnit::kMS, kErrInvalidParam, {10000}},
    };
    for (const Case& c : cases)
    {
        System system;
        ASSERT_EQ(kOK, system.init(OutputType::kManual));
        unsigned int size = 0;
        TimeUnit unit = TimeUnit::kPCM;
        ASSERT_EQ(kOK, system.getStreamBufferSize(&size, &unit));
        // The default is 16384 raw bytes, more than the file holds, so an unchanged system reads
        // it in one go.
        EXPECT_EQ(16384u, size) << c.what;
        EXPECT_EQ(TimeUnit::kRawBytes, unit) << c.what;
        // Only the first row makes no call: size 0 with kOK stands for leaving the setting alone.
        // The "no bytes" row also has size 0, but its expected error sends it through here.
        if (c.size != 0 || c.answer != kOK)
        {
            EXPECT_EQ(c.answer, system.setStreamBufferSize(c.size, c.unit)) << c.what;
        }
        system.getStreamBufferSize(&size, nullptr);
        // A refused size leaves the old one in force, so those rows still answer 16384.
        EXPECT_EQ(c.answer == kOK && c.size != 0 ? c.size : 16384u, size) << c.what;

        CountedFile file;
        file.bytes = wav;
        CreateSoundInfo info;
        info.fileOpen = &CountedFile::Open;
        info.fileClose = &CountedFile::Close;
        info.fileRead = &CountedFile::Read;
        info.fileSeek = &CountedFile::Seek;
        // Reaches CountedFile::Open as the name, which casts it back to the object. The file must
        // therefore stay alive until the sound has been created.
        info.fileName = &file;
        Sound* sound = nullptr;
        ASSERT_EQ(kOK, system.createSound("", kModeLoopOff, &info, &sound)) << c.what;
        // The last read asks only for what is left: 4000, 4000, then 2000. A 64000-byte buffer
        // still gives a single read of 10000.
        EXPECT_EQ(c.reads, file.reads) << c.what;
    }
}

namespace
{
// The file every path opens through the system's callbacks, with the names
// opened and the size of each read.
struct PathFiles
{
    // All members are static because Open gets only a path here and has no object to find. What
    // one case leaves behind has to be cleared before the next.
    static inline std::vector<uint8_t> bytes;
    static inline std::vector<std::string> opened;
    static inline std::vector<unsigned int> reads;
    static inline size_t position = 0;
    static Result Open(const void* name, unsigned int* size, void** handle, void** user)
    {
        // Unlike CountedFile::Open, the name is a real string: the path given to createSound.
        opened.push_back(static_cast<const char*>(name));
        *size = unsigned(bytes.size());
        *handle = &bytes;
        *user = nullptr;
        position = 0;
        return kOK;
    }
    static Result Close(void*, void*) { return kOK; }
    // Records the size asked for before cutting it to what is left, under the same end-of-file
    // rule as CountedFile::Read.
    static Result Read(void*, void* buffer, unsigned int size, unsigned int* read, void*)
    {
        reads.push_back(size);
        *read = unsigned(std::min<size_t>(size, bytes.size() - position));
        std::memcpy(buffer, bytes.data() + position, *read);
        position += *read;
        return *read < size ? kErrFileEOF : kOK;
    }
    static Result Seek(void*, unsigned int at, void*)
    {
        position = at;
        return kOK;
    }
};
} // namespace

TEST(AudioKitStartUp, SoundsOpenedByPathReadThroughTheSystemsFileCallbacks)
{
    struct Case
    {
        const char* what;
        // The read size is rounded up to a multiple of this: 4000 becomes 6000 for blocks of 3000,
        // which leaves 4000 of the 10000 bytes. At -1 and 0 nothing is rounded. Blocks of 12000
        // exceed the file, so it is read at once.
        int blockAlign;
        std::vector<unsigned int> reads; // of a 10000-byte file, 4000 bytes a read
    };
    const Case cases[] = {
        {"no alignment", -1, {4000, 4000, 2000}},
        {"any length", 0, {4000, 4000, 2000}},
        {"whole blocks of 3000", 3000, {6000, 4000}},
        {"blocks larger than the buffer", 12000, {10000}},
    };
    PathFiles::bytes = ToneWav(4978);
    for (const Case& c : cases)
    {
        // Records from the previous case would otherwise be compared as this one's.
        PathFiles::opened.clear();
        PathFiles::reads.clear();
        System system;
        // Close is missing. The callbacks are taken as a full set or not at all.
        EXPECT_EQ(kErrInvalidParam, system.setFileSystem(&PathFiles::Open, nullptr, &PathFiles::Read, &PathFiles::Seek, c.blockAlign))
            << c.what;
        ASSERT_EQ(kOK, system.setFileSystem(&PathFiles::Open, &PathFiles::Close, &PathFiles::Read, &PathFiles::Seek, c.blockAlign));
        ASSERT_EQ(kOK, system.init(OutputType::kManual));
        // After init the callbacks are fixed, and even taking them away is refused.
        EXPECT_EQ(kErrUnsupported, system.setFileSystem(nullptr, nullptr, nullptr, nullptr, 0)) << c.what;
        ASSERT_EQ(kOK, system.setStreamBufferSize(4000, TimeUnit::kRawBytes));
        Sound* sound = nullptr;
        ASSERT_EQ(kOK, system.createSound("sounds/tone.wav", kModeLoopOff, nullptr, &sound)) << c.what;
        unsigned int frames = 0;
        sound->getLength(&frames, TimeUnit::kPCM);
        // The frame count shows that the bytes were put together correctly from several reads, not
        // just asked for in the right sizes.
        EXPECT_EQ(4978u, frames) << c.what;
        // Exactly one opening, with the path as the caller wrote it.
        EXPECT_EQ(PathFiles::opened, std::vector<std::string>{"sounds/tone.wav"}) << c.what;
        EXPECT_EQ(PathFiles::reads, c.reads) << c.what;
    }
    // All four taken away: the kit reads the files itself again.
    System system;
    ASSERT_EQ(kOK, system.setFileSystem(&PathFiles::Open, &PathFiles::Close, &PathFiles::Read, &PathFiles::Seek, -1));
    // Before init a later call replaces an earlier one.
    ASSERT_EQ(kOK, system.setFileSystem(nullptr, nullptr, nullptr, nullptr, -1));
    ASSERT_EQ(kOK, system.init(OutputType::kManual));
    PathFiles::opened.clear();
    Sound* sound = nullptr;
    EXPECT_EQ(kErrFileNotFound, system.createSound("/no/such/folder/tone.wav", kModeLoopOff, nullptr, &sound));
    // The missing path alone would not prove much, but no name recorded means the callbacks were
    // not asked.
    EXPECT_TRUE(PathFiles::opened.empty());
    // Static bytes would otherwise stay for the rest of the process.
    PathFiles::bytes.clear();
}
} // namespace AudioKitStartUpTestsFile
