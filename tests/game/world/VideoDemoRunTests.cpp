// The video demonstration in the player: the camera texture on the screen
// plays the test movie that -camera-source names, frame for frame on the
// game's clock, and space plays that movie over the paused game, picture and
// 440 Hz tone, until it ends and the game goes on. With no camera the movie
// plays by itself after a second.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Media/MediaClip.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/game/PlayerRunSupport.h"

namespace VideoDemoRunTestsFile
{
struct VideoDemoRun : PlayerRunSuite
{
};

bool ShowsColour(const std::vector<uint8_t>& pixels, int width, int x, int y, const Media::TestClipColour& c)
{
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return std::abs(p[0] - c.r) <= 16 && std::abs(p[1] - c.g) <= 16 && std::abs(p[2] - c.b) <= 16;
}

// The samples of the left channel of a 16-bit WAV file.
std::vector<int16_t> LeftSamples(const std::string& path, int& rate)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    if (bytes.size() < 44)
        return left;
    rate = int(uint8_t(bytes[24]) | uint8_t(bytes[25]) << 8 | uint8_t(bytes[26]) << 16);
    for (size_t i = 44; i + 4 <= bytes.size(); i += 4)
        left.push_back(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    return left;
}

TEST_F(VideoDemoRun, TheCameraTexturePlaysTheSourceAndSpacePlaysTheMovieWithItsSound)
{
    ASSERT_TRUE(s_Built);
    const std::string movie = s_Data + "/Movies/testclip.mkv";
    // Frame 20 at 60 a second: the camera's movie shows its frame 9 (0.317 s at 30).
    const ProcessResult shown =
        RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / "video") + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                   "' -headless -fixed-fps 60 -frames 20 -scene videoDemo -screen-size 320x180 -camera-source '" + movie +
                   "' -screenshot '" + Shot("video") + "' -screenshot-frame 20 -rasterize-screenshot-only");
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_NE(shown.output.find("videoDemo: the camera texture plays"), std::string::npos) << shown.output;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("video"), pixels, width, height));
    EXPECT_TRUE(ShowsColour(pixels, width, width / 2, height * 3 / 5, Media::GetTestClipColour(9)));
    EXPECT_FALSE(ShowsColour(pixels, width, 4, 4, Media::GetTestClipColour(9))) << "the screen is inside the view";

    // Space at frame 20 starts the movie on the next turn; at frame 50 it has
    // played 0.48 s: its frame 14.
    const std::filesystem::path script = s_Scratch->Path() / "movie.input";
    std::ofstream(script) << "20 key down space\n22 key up space\n";
    const std::string sound = (s_Scratch->Path() / "movie.wav").string();
    const ProcessResult played =
        RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / "movie") + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                   "' -headless -fixed-fps 60 -frames 50 -scene videoDemo -screen-size 320x180 -input-script '" + script.string() +
                   "' -audio-out '" + sound + "' -screenshot '" + Shot("movie") + "'");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("videoDemo: the movie plays"), std::string::npos) << played.output;
    ASSERT_TRUE(ReadFramePng(Shot("movie"), pixels, width, height));
    // Fitted to the view: black beside the picture.
    EXPECT_LT(int(pixels[(size_t(height / 2) * width + 2) * 4]) + pixels[(size_t(height / 2) * width + 2) * 4 + 1], 8);
    const bool thirteen = ShowsColour(pixels, width, width / 2, height / 2, Media::GetTestClipColour(13));
    const bool fourteen = ShowsColour(pixels, width, width / 2, height / 2, Media::GetTestClipColour(14));
    EXPECT_TRUE(thirteen || fourteen);

    // Silence before the movie, then its tone at its level.
    int rate = 0;
    const std::vector<int16_t> left = LeftSamples(sound, rate);
    ASSERT_EQ(rate, 48000);
    ASSERT_GT(left.size(), size_t(rate * 0.7));
    int quietPeak = 0, tonePeak = 0, crossings = 0;
    for (size_t i = 0; i < size_t(rate * 0.3); ++i)
        quietPeak = std::max(quietPeak, std::abs(int(left[i])));
    const size_t from = size_t(rate * 0.45), to = size_t(rate * 0.75);
    for (size_t i = from; i < to; ++i)
    {
        tonePeak = std::max(tonePeak, std::abs(int(left[i])));
        if (i > from && (left[i - 1] < 0) != (left[i] < 0))
            ++crossings;
    }
    EXPECT_EQ(quietPeak, 0);
    EXPECT_NEAR(tonePeak / 32768.0, double(Media::kTestClipToneLevel), 0.02);
    EXPECT_NEAR(crossings / 2.0 / 0.3, double(Media::kTestClipToneHz), 10.0);
}
// With no camera and no -camera-source, a second in the movie plays by
// itself; 10 frames at 60 a second into it, it shows its frame 5 or 6.
TEST_F(VideoDemoRun, WithNoCameraTheMoviePlaysByItself)
{
    ASSERT_TRUE(s_Built);
    const ProcessResult run =
        RunCommand(ScratchHomeEnvironment(s_Scratch->Path() / "nocamera") + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                   "' -headless -fixed-fps 60 -frames 72 -scene videoDemo -screen-size 320x180 -screenshot '" + Shot("nocamera") +
                   "' -screenshot-frame 71");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("videoDemo: no camera delivers a picture"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("videoDemo: the movie plays"), std::string::npos) << run.output;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadFramePng(Shot("nocamera"), pixels, width, height));
    bool shown = false;
    for (int frame = 4; frame <= 7; ++frame)
        shown = shown || ShowsColour(pixels, width, width / 2, height / 2, Media::GetTestClipColour(frame));
    EXPECT_TRUE(shown);
}
} // namespace VideoDemoRunTestsFile
