/*
 * Drives the AudioKit mixer by hand, with no clock of its own: a test makes a sound whose samples
 * come from callbacks, plays it, pumps a chosen number of frames and measures the stereo output.
 * The callbacks are static, so they find their state through the sound's user data, and that
 * object must outlive its use by the sound. Exact read counts, seek lists, levels and positions
 * then show when the mixer asked for data and what it did with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKitUserSoundTestsFile
{
using namespace AudioKit;

// Takes interleaved stereo and reads the even indices only. The range is half open and counted in
// frames, and an empty one gives 0 rather than a division by zero.
float LeftRms(const std::vector<float>& stereo, size_t fromFrame, size_t toFrame)
{
    double sum = 0.0;
    for (size_t i = fromFrame; i < toFrame; ++i)
        sum += double(stereo[i * 2]) * stereo[i * 2];
    return toFrame > fromFrame ? float(std::sqrt(sum / double(toFrame - fromFrame))) : 0.0f;
}

// A sine generator in float frames, mono, at 48 kHz; counts its reads and
// hears its seeks.
struct Generator
{
    // Counted in frames, not radians, so a seek can assign a position to it directly.
    double phase = 0.0;
    int reads = 0;
    std::vector<unsigned> seeks;
    static Result Read(Sound* sound, void* data, unsigned int length)
    {
        void* user = nullptr;
        sound->getUserData(&user);
        Generator* self = static_cast<Generator*>(user);
        ++self->reads;
        float* out = static_cast<float*>(data);
        // The length is in bytes and a float takes 4, so a read of 4,000 bytes writes 1,000
        // values.
        for (unsigned i = 0; i < length / 4; ++i, self->phase += 1.0)
            out[i] = 0.5f * float(std::sin(2.0 * 3.14159265358979 * 1000.0 * self->phase / 48000.0));
        return kOK;
    }
    static Result Seek(Sound* sound, int, unsigned int position, TimeUnit)
    {
        void* user = nullptr;
        sound->getUserData(&user);
        Generator* self = static_cast<Generator*>(user);
        self->seeks.push_back(position);
        // Ties the tone to the position: after a seek to 0 the sine starts again exactly as it did
        // on the first read.
        self->phase = double(position);
        return kOK;
    }
};

struct ManualSystem
{
    System system;
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns from its function without
    // a value and cannot be used in a constructor, nor in Render, which returns a vector.
    ManualSystem() { EXPECT_EQ(kOK, system.init(OutputType::kManual)); }
    std::vector<float> Render(int frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        // The update comes before the pump, so changes that pumping causes are not followed by an
        // update until the next Render or an explicit call.
        system.update();
        EXPECT_EQ(kOK, system.Pump(out.data(), frames));
        return out;
    }
};

// The length is in bytes, not frames. Both callbacks are Generator's and cast the user pointer
// unchecked, so it must point to a Generator unless the sound is refused before any read.
CreateSoundInfo UserInfo(void* user, SoundFormat format, int channels, uint64_t bytes)
{
    CreateSoundInfo info;
    info.numChannels = channels;
    info.defaultFrequency = 48000;
    info.format = format;
    info.length = bytes;
    info.pcmReadCallback = &Generator::Read;
    info.pcmSetPosCallback = &Generator::Seek;
    info.userData = user;
    return info;
}

TEST(AudioKitUserSounds, AStreamIsReadWhileItPlaysAndEndsAtItsLength)
{
    ManualSystem kit;
    Generator generator;
    CreateSoundInfo info = UserInfo(&generator, SoundFormat::kPCMFloat, 1, 24000 * 4);
    info.decodeBufferSize = 1000;
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, kit.system.createSound("stream", kModeOpenUser | kModeCreateStream | kModeLoopOff, &info, &sound));
    EXPECT_EQ(0, generator.reads) << "a stream reads nothing before it plays";
    unsigned length = 0;
    sound->getLength(&length, TimeUnit::kPCM);
    EXPECT_EQ(24000u, length);

    Channel* channel = nullptr;
    ASSERT_EQ(kOK, kit.system.playSound(sound, false, &channel));
    // Starting to play seeks to 0 once, before any frame is pumped.
    EXPECT_EQ(generator.seeks, std::vector<unsigned>({0u}));
    std::vector<float> out = kit.Render(12000);
    EXPECT_EQ(12, generator.reads) << "1,000 frames a read";
    // A sine of peak 0.5 has an RMS of about 0.354. At 48 frames a period, 12,000 frames hold 250
    // whole periods.
    EXPECT_NEAR(0.5f / std::sqrt(2.0f), LeftRms(out, 0, 12000), 0.01f);

    out = kit.Render(24000);
    // The first render used 12,000 of the 24,000 frames, so the sound ends halfway through this
    // one. The two ranges leave a few frames around that point unchecked.
    EXPECT_NEAR(0.5f / std::sqrt(2.0f), LeftRms(out, 0, 11990), 0.01f);
    EXPECT_EQ(0.0f, LeftRms(out, 12001, 24000)) << "the stream ended at its length";
    EXPECT_EQ(24, generator.reads);
    kit.system.update();
    EXPECT_EQ(0, kit.system.getNumPlayingChannels());
}

TEST(AudioKitUserSounds, AStreamWithNothingToReadWaitsSilentAndGoesOnWhenDataArrives)
{
    struct Queue
    {
        std::deque<int16_t> samples;
        static Result Read(Sound* sound, void* data, unsigned int length)
        {
            void* user = nullptr;
            sound->getUserData(&user);
            Queue* self = static_cast<Queue*>(user);
            // All or nothing: a short queue is left untouched, so no samples are lost when the
            // same read is tried again.
            if (self->samples.size() < length / 2)
                return kErrNotReady;
            int16_t* out = static_cast<int16_t*>(data);
            for (unsigned i = 0; i < length / 2; ++i)
            {
                out[i] = self->samples.front();
                self->samples.pop_front();
            }
            return kOK;
        }
    } queue;
    ManualSystem kit;
    CreateSoundInfo info;
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = SoundFormat::kPCM16;
    // So many bytes that the stream cannot reach its end within the test; only the empty queue can
    // silence it.
    info.length = 0xFFFFFFFFu;
    info.decodeBufferSize = 480;
    info.pcmReadCallback = &Queue::Read;
    info.userData = &queue;
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, kit.system.createSound("", kModeOpenUser | kModeCreateStream | kModeLoopOff, &info, &sound));
    Channel* channel = nullptr;
    ASSERT_EQ(kOK, kit.system.playSound(sound, false, &channel));
    EXPECT_EQ(0.0f, LeftRms(kit.Render(4800), 0, 4800));
    // Starts at 1 so that the 0 expected below has to be written by getPosition.
    unsigned position = 1;
    channel->getPosition(&position, TimeUnit::kPCM);
    EXPECT_EQ(0u, position);

    // Every sample has magnitude 16384 / 32768 = 0.5, so the RMS is 0.5 too. The 4,800 samples
    // fill ten buffers of 480.
    for (int i = 0; i < 4800; ++i)
        queue.samples.push_back(int16_t(i % 2 == 0 ? 16384 : -16384));
    std::vector<float> out = kit.Render(4800);
    EXPECT_NEAR(0.5f, LeftRms(out, 0, 4800), 0.01f);
    channel->getPosition(&position, TimeUnit::kPCM);
    // The 4,800 silent frames rendered earlier did not move the position; only frames that were
    // really read count.
    EXPECT_EQ(4800u, position);
    bool playing = false;
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing) << "an empty queue is not an end";
}

TEST(AudioKitUserSounds, ASampleIsReadWholeWhenMadeAndALoopingStreamSeeksBackToItsStart)
{
    ManualSystem kit;
    Generator generator;
    CreateSoundInfo info = UserInfo(&generator, SoundFormat::kPCMFloat, 2, 4800 * 2 * 4);
    Sound* sample = nullptr;
    ASSERT_EQ(kOK, kit.system.createSound("sample", kModeOpenUser | kModeCreateSample | kModeLoopNormal, &info, &sample));
    // Four full reads cover 4,096 frames and a fifth the last 704, all inside createSound, as
    // nothing has been played.
    EXPECT_EQ(5, generator.reads) << "4,800 frames in reads of 1,024";
    EXPECT_EQ(4800, sample->GetFrameCount());

    Generator looped;
    CreateSoundInfo loopInfo = UserInfo(&looped, SoundFormat::kPCMFloat, 1, 4800 * 4);
    Sound* stream = nullptr;
    ASSERT_EQ(kOK, kit.system.createSound("loop", kModeOpenUser | kModeCreateStream | kModeLoopNormal, &loopInfo, &stream));
    Channel* channel = nullptr;
    ASSERT_EQ(kOK, kit.system.playSound(stream, false, &channel));
    std::vector<float> out = kit.Render(12000);
    // One seek when play starts and one at each wrap, at frames 4,800 and 9,600; the render stops
    // during the third pass. A pass is 100 whole periods, so the tone joins without a jump.
    EXPECT_EQ(looped.seeks, std::vector<unsigned>({0u, 0u, 0u}));
    EXPECT_NEAR(0.5f / std::sqrt(2.0f), LeftRms(out, 0, 12000), 0.01f);
}

TEST(AudioKitUserSounds, BadUserSoundsAreRefused)
{
    struct Case
    {
        SoundFormat format;
        int channels;
        int frequency;
        uint64_t bytes;
        uint32_t mode;
        Result expected;
    };
    const uint32_t stream = kModeOpenUser | kModeCreateStream;
    // Each row breaks one rule. In the fifth, a stereo float frame needs 8 bytes and only 4 are
    // given; the last asks for a sample of 2^31 bytes, one more than a signed 32-bit integer
    // holds.
    const Case cases[] = {
        {SoundFormat::kNone, 1, 48000, 4000, stream, kErrFormat},
        {SoundFormat::kPCMFloat, 0, 48000, 4000, stream, kErrInvalidParam},
        {SoundFormat::kPCMFloat, 9, 48000, 4000, stream, kErrInvalidParam},
        {SoundFormat::kPCMFloat, 1, 0, 4000, stream, kErrInvalidParam},
        {SoundFormat::kPCMFloat, 2, 48000, 4, stream, kErrInvalidParam}, // less than one frame
        {SoundFormat::kPCMFloat, 1, 48000, uint64_t(1) << 31, kModeOpenUser | kModeCreateSample, kErrInvalidParam},
    };
    ManualSystem kit;
    for (const Case& c : cases)
    {
        // The user pointer is null and Generator::Read would dereference it, so each refusal has
        // to come before the first read.
        CreateSoundInfo info = UserInfo(nullptr, c.format, c.channels, c.bytes);
        info.defaultFrequency = c.frequency;
        // A non-null marker, never dereferenced, which proves that a failed createSound writes
        // null to its output.
        Sound* sound = reinterpret_cast<Sound*>(1);
        EXPECT_EQ(c.expected, kit.system.createSound("bad", c.mode, &info, &sound));
        EXPECT_EQ(nullptr, sound);
    }
    Sound* sound = nullptr;
    EXPECT_EQ(kErrInvalidParam, kit.system.createSound("no info", stream, nullptr, &sound));
}

TEST(AudioKitFormat, TheDSPBufferSizeIsSetBeforeInitAndSetsTheBlockLength)
{
    // A bare System, because ManualSystem calls init in its constructor and the size must be set
    // before that.
    System system;
    unsigned length = 0;
    int count = 0;
    ASSERT_EQ(kOK, system.getDSPBufferSize(&length, &count));
    EXPECT_EQ(unsigned(kBlockFrames), length);
    EXPECT_EQ(kErrInvalidParam, system.setDSPBufferSize(32, count));
    EXPECT_EQ(kErrInvalidParam, system.setDSPBufferSize(16384, count));
    EXPECT_EQ(kOK, system.setDSPBufferSize(1024, 2));
    ASSERT_EQ(kOK, system.init(OutputType::kManual));
    // The refused call must also leave the earlier values of 1,024 and 2 in place, as the next
    // lines check.
    EXPECT_EQ(kErrUnsupported, system.setDSPBufferSize(256, 2));
    system.getDSPBufferSize(&length, &count);
    EXPECT_EQ(1024u, length);
    EXPECT_EQ(2, count);

    // The mixer works in blocks of that length: a pump of 1,500 frames mixes two.
    std::vector<float> out(1500 * 2);
    system.Pump(out.data(), 1500);
    uint64_t clock = 0;
    system.getDSPClock(&clock);
    // The clock counts the frames handed out, not the 2,048 that two whole blocks hold.
    EXPECT_EQ(1500u, clock);
}
} // namespace AudioKitUserSoundTestsFile
