// The player writing what it plays into a WAV file: the content's scene has
// one looping music source and a listener.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "tests/Support/ChildProcess.h"

namespace
{
TEST(PlayerAudioOut, SixtyFramesOfTheLoopingMusicAreWrittenToTheWavFile)
{
    ScratchFolder scratch;
    const std::filesystem::path data = scratch.Path() / "Data";
    ProcessResult built = RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" VELKO_CONTENT_FOLDER "' '" + data.string() + "'");
    ASSERT_EQ(0, built.exitCode) << built.output;
    ASSERT_TRUE(std::filesystem::exists(data / "audio" / "meadow_theme.ogg"));

    const std::filesystem::path wavPath = scratch.Path() / "heard.wav";
    ProcessResult run = RunCommand(ScratchHomeEnvironment(scratch.Path()) + "'" VELKO_PLAYER_PATH "' -batchmode -dataPath '" + data.string() +
                                   "' -frames 60 -audio-out '" + wavPath.string() + "'");
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("could not be decoded")) << run.output;

    std::ifstream file(wavPath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    AudioKit::DecodedAudio heard;
    ASSERT_EQ(AudioKit::kOK, AudioKit::DecodeWav(bytes.data(), bytes.size(), heard));
    EXPECT_EQ(2, heard.channels);
    EXPECT_EQ(AudioKit::kOutputRate, heard.frequency);
    // 60 frames at 60 a second: about one second, start-up and exit around it.
    const float seconds = float(heard.frames) / float(heard.frequency);
    EXPECT_GT(seconds, 0.7f);
    EXPECT_LT(seconds, 10.0f);
    double sum = 0.0;
    for (float v : heard.samples)
        sum += double(v) * v;
    const double rms = std::sqrt(sum / double(std::max<size_t>(heard.samples.size(), 1)));
    // The theme itself is quiet (about 0.03); a loaded machine adds silence
    // before the scene starts, so only "clearly not silent" is checked.
    EXPECT_GT(rms, 0.01);
    EXPECT_LT(rms, 0.7);
}
} // namespace
