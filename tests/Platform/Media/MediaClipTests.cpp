/*
 * Checks that MediaClip reads movies correctly, using clips the tests write themselves. The suite
 * writes one clip with sound and keeps it both as a file and as bytes; the tests open either, ask
 * for the frame at a time in seconds and convert it to pixels. Each picture carries its own
 * number, as a row of bright and dark cells and as a colour, so a test can tell which frame it
 * really got. ReadFrameAt has to come before ConvertFrame, which converts the frame read last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "Platform/Media/MediaClip.h"
#include "tests/Support/ShellTestSupport.h"

namespace MediaClipTestsFile
{
// The clip lasts 40 / 20 = 2 seconds. The width of 64 gives the eight counter cells 8 pixels each,
// and frame numbers have to stay below 256 to fit them.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 40;
constexpr int kFps = 20;

// One clip for the file: written once, read by every test.
class MediaClipTest : public testing::Test
{
protected:
    // Runs once before the first test. A failed write does not stop the suite from here, so
    // s_Written carries the result and the tests that use this clip assert it first.
    static void SetUpTestSuite()
    {
        s_Folder = new TemporaryFolder();
        std::string error;
        s_Written = Media::WriteTestClip(ClipPath(), kWidth, kHeight, kFrames, kFps, true, error);
        EXPECT_TRUE(s_Written) << error;
        s_Bytes = new std::string(ReadFileBytes(ClipPath()));
    }
    static void TearDownTestSuite()
    {
        delete s_Bytes;
        delete s_Folder;
        s_Bytes = nullptr;
        s_Folder = nullptr;
    }
    static std::string ClipPath() { return s_Folder->File("clip.mkv"); }

    // Rows are tight, 64 * 4 = 256 bytes each. A failed conversion is reported but still returns
    // the buffer, then full of zeros unless something was written.
    static std::vector<uint8_t> Pixels(Media::MediaClip& clip)
    {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        EXPECT_TRUE(clip.ConvertFrame(pixels.data(), size_t(kWidth) * 4, pixels.size(), Media::PixelOrder::kRGBA));
        return pixels;
    }
    // The frame number the picture's counter shows.
    static int Counter(const std::vector<uint8_t>& pixels)
    {
        // Reads the cells from left to right, highest bit first, at the centre of each: row 3,
        // columns 4, 12 and so on to 60. Frame 25 is 00011001, so cells 3, 4 and 7 are bright.
        int value = 0;
        for (int bit = 0; bit < 8; ++bit)
        {
            const size_t at = (size_t(kHeight / 16) * kWidth + size_t(bit * (kWidth / 8) + kWidth / 16)) * 4;
            value = value * 2 + (pixels[at] > 200 && pixels[at + 1] > 200 && pixels[at + 2] > 200 ? 1 : 0);
        }
        return value;
    }
    // Samples row 36, column 32, below the counter. Colours may be off by 12 a channel, but alpha
    // has to be exactly 255.
    static bool ShowsColourOf(const std::vector<uint8_t>& pixels, int frame)
    {
        const Media::TestClipColour c = Media::GetTestClipColour(frame);
        const size_t at = (size_t(kHeight * 3 / 4) * kWidth + kWidth / 2) * 4;
        return std::abs(pixels[at] - c.r) <= 12 && std::abs(pixels[at + 1] - c.g) <= 12 && std::abs(pixels[at + 2] - c.b) <= 12 &&
               pixels[at + 3] == 255;
    }

    static TemporaryFolder* s_Folder;
    static std::string* s_Bytes;
    static bool s_Written;
};
TemporaryFolder* MediaClipTest::s_Folder = nullptr;
std::string* MediaClipTest::s_Bytes = nullptr;
bool MediaClipTest::s_Written = false;

TEST_F(MediaClipTest, TheTestClipOpensWithItsSizeRateAndSound)
{
    ASSERT_TRUE(s_Written);
    Media::MediaClip clip;
    ASSERT_TRUE(clip.OpenFile(ClipPath())) << clip.GetError();
    EXPECT_TRUE(clip.HasVideo());
    EXPECT_EQ(clip.GetWidth(), kWidth);
    EXPECT_EQ(clip.GetHeight(), kHeight);
    EXPECT_DOUBLE_EQ(clip.GetFrameRate(), double(kFps));
    // The tolerance is a little more than one frame of 0.05 s.
    EXPECT_NEAR(clip.GetDuration(), double(kFrames) / kFps, 0.06);
    EXPECT_TRUE(clip.HasAudio());
    EXPECT_EQ(clip.GetAudioChannels(), 1);
    EXPECT_EQ(clip.GetAudioRate(), 48000);
}

TEST_F(MediaClipTest, FrameNShowsColourNAtEverySeek)
{
    ASSERT_TRUE(s_Written);
    Media::MediaClip clip;
    ASSERT_TRUE(clip.OpenMemory(s_Bytes->data(), s_Bytes->size(), "clip.mkv")) << clip.GetError();
    // Forward, backward across a key frame, a jump far ahead, the same frame.
    for (int frame : {0, 1, 7, 3, 25, 39, 2, 2, 30})
    {
        // Asks for the middle of the frame, so rounding cannot tip it into a neighbour: frame 7 is
        // shown from 0.35 to 0.40 s and is asked for at 0.375.
        const double at = (frame + 0.5) / kFps;
        const Media::FrameResult result = clip.ReadFrameAt(at);
        ASSERT_TRUE(result == Media::FrameResult::kNew || result == Media::FrameResult::kSame) << frame;
        // The clip reports when the frame starts, 0.35 s for frame 7, not the time that was asked
        // for.
        EXPECT_NEAR(clip.GetFrameTime(), double(frame) / kFps, 1e-6) << frame;
        const std::vector<uint8_t> pixels = Pixels(clip);
        EXPECT_EQ(Counter(pixels), frame);
        EXPECT_TRUE(ShowsColourOf(pixels, frame)) << frame;
    }
    // 30.7 / 20 = 1.535 s still lies in frame 30, which lasts until 1.55.
    EXPECT_EQ(clip.ReadFrameAt((30 + 0.7) / kFps), Media::FrameResult::kSame);
}

TEST_F(MediaClipTest, TheClipEndsAfterItsLastFrame)
{
    ASSERT_TRUE(s_Written);
    Media::MediaClip clip;
    ASSERT_TRUE(clip.OpenFile(ClipPath()));
    EXPECT_EQ(clip.ReadFrameAt(double(kFrames - 1) / kFps), Media::FrameResult::kNew);
    EXPECT_EQ(Counter(Pixels(clip)), kFrames - 1);
    // The last frame is shown from 1.95 to 2.0 s, so 2.01 is past the end.
    EXPECT_EQ(clip.ReadFrameAt(double(kFrames) / kFps + 0.01), Media::FrameResult::kEnd);
    EXPECT_EQ(clip.ReadFrameAt(100.0), Media::FrameResult::kEnd);
    // Rewinding plays it again.
    EXPECT_EQ(clip.ReadFrameAt(0.0), Media::FrameResult::kNew);
    EXPECT_EQ(Counter(Pixels(clip)), 0);
}

TEST_F(MediaClipTest, TheSoundTrackIsTheTone)
{
    ASSERT_TRUE(s_Written);
    Media::MediaClip clip;
    ASSERT_TRUE(clip.OpenFile(ClipPath()));
    std::vector<float> samples;
    ASSERT_TRUE(clip.DecodeAudio(samples)) << clip.GetError();
    // Whole blocks of 1024 up to the last picture's end.
    EXPECT_NEAR(double(samples.size()), 48000.0 * kFrames / kFps, 1024.0);
    float peak = 0.0f;
    int crossings = 0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        peak = std::max(peak, std::fabs(samples[i]));
        // A wave crosses zero twice per cycle. Half the crossings divided by the seconds of sound
        // is the pitch: 880 crossings in 2 seconds would be 220 Hz.
        if (i > 0 && (samples[i - 1] < 0.0f) != (samples[i] < 0.0f))
            ++crossings;
    }
    EXPECT_NEAR(peak, Media::kTestClipToneLevel, 0.01f);
    EXPECT_NEAR(crossings / 2.0 / (samples.size() / 48000.0), double(Media::kTestClipToneHz), 5.0);
    // The picture still reads from the start.
    EXPECT_EQ(clip.ReadFrameAt(0.0), Media::FrameResult::kNew);
    // Decoding the whole sound track must not leave the pictures at the end of the clip.
    EXPECT_EQ(Counter(Pixels(clip)), 0);
}

TEST_F(MediaClipTest, DamagedClipsFailWithTheirNameOrShowWhatReads)
{
    ASSERT_TRUE(s_Written);
    // One clip object is opened again and again here, so a failed open must not spoil the next.
    Media::MediaClip clip;
    const std::string junk(4096, 'x');
    EXPECT_FALSE(clip.OpenMemory(junk.data(), junk.size(), "junk.mkv"));
    // rfind with position 0 matches only at the start of the text, so the message has to begin
    // with the movie's name.
    EXPECT_EQ(clip.GetError().rfind("The movie 'junk.mkv' ", 0), 0u) << clip.GetError();
    EXPECT_FALSE(clip.OpenMemory(junk.data(), 0, "empty.mkv"));
    EXPECT_EQ(clip.GetError(), "The movie 'empty.mkv' is empty.");
    EXPECT_FALSE(clip.OpenFile(s_Folder->File("missing.mkv")));
    EXPECT_NE(clip.GetError().find("missing.mkv"), std::string::npos);

    // Cut short: the frames before the cut play, then the clip ends.
    const std::string half = s_Bytes->substr(0, s_Bytes->size() / 2);
    ASSERT_TRUE(clip.OpenMemory(half.data(), half.size(), "half.mkv")) << clip.GetError();
    int shown = 0;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        const Media::FrameResult result = clip.ReadFrameAt((frame + 0.5) / kFps);
        ASSERT_NE(result, Media::FrameResult::kError) << clip.GetError();
        if (result == Media::FrameResult::kNew)
            ++shown;
    }
    // The cut falls at half the bytes, not at a known frame, so only loose bounds can be asked
    // for.
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, kFrames);

    // Bytes overwritten in the middle: decoding goes on to the end.
    std::string damaged = *s_Bytes;
    // The damage starts a third of the way in, leaving the start of the file whole so that the
    // clip still opens.
    for (size_t i = damaged.size() / 3; i < damaged.size() / 3 + 600; ++i)
        damaged[i] = char(i * 7);
    ASSERT_TRUE(clip.OpenMemory(damaged.data(), damaged.size(), "damaged.mkv")) << clip.GetError();
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    // Runs five frames past the end as well. What the pictures show is not checked, only that the
    // calls return, and the same goes for the sound below.
    for (int frame = 0; frame < kFrames + 5; ++frame)
        if (clip.ReadFrameAt((frame + 0.5) / kFps) == Media::FrameResult::kNew)
            clip.ConvertFrame(pixels.data(), size_t(kWidth) * 4, pixels.size(), Media::PixelOrder::kBGRA);
    std::vector<float> samples;
    clip.DecodeAudio(samples);
}
TEST_F(MediaClipTest, ConversionNeverWritesPastTheBufferItIsGiven)
{
    // A width that is no multiple of the converter's block of pixels.
    std::string error;
    ASSERT_TRUE(Media::WriteTestClip(s_Folder->File("narrow.mkv"), 18, 16, 2, 10, false, error)) << error;
    Media::MediaClip clip;
    ASSERT_TRUE(clip.OpenFile(s_Folder->File("narrow.mkv")));
    ASSERT_EQ(clip.ReadFrameAt(0.0), Media::FrameResult::kNew);
    const size_t exact = 18 * 16 * 4;
    // The picture needs exactly 18 * 16 * 4 = 1296 bytes. The 512 bytes after it hold 0xAB, so a
    // write past the end shows up as a changed byte.
    std::vector<uint8_t> buffer(exact + 512, 0xAB);
    ASSERT_TRUE(clip.ConvertFrame(buffer.data(), 18 * 4, exact, Media::PixelOrder::kRGBA));
    for (size_t i = exact; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xAB) << i;
    EXPECT_EQ(buffer[exact - 1], 255) << "the last pixel's alpha";
    EXPECT_FALSE(clip.ConvertFrame(buffer.data(), 18 * 4, exact - 1, Media::PixelOrder::kRGBA)) << "too small";
}
} // namespace MediaClipTestsFile
