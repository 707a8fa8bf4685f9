// The player writing what it plays into a WAV file: the content's scene has
// one looping music source and a listener. At a fixed frame rate the file is
// mixed in game time and, with the state hash, shows a run repeats exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/GameContent.h"

namespace
{
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(PlayerAudioOut, SixtyFramesOfTheLoopingMusicAreWrittenToTheWavFile)
{
    ScratchFolder scratch;
    // The runs only read the content: both tests share one build of it.
    const std::filesystem::path data = GameData();
    ASSERT_FALSE(data.empty()) << "the content builder failed";
    ASSERT_TRUE(std::filesystem::exists(data / "audio" / "meadow_theme.ogg"));

    const std::filesystem::path wavPath = scratch.Path() / "heard.wav";
    ProcessResult run = RunCommand(ScratchHomeEnvironment(scratch.Path()) + "'" VELKO_PLAYER_PATH "' -batchmode -dataPath '" + data.string() +
                                   "' -frames 60 -audio-out '" + wavPath.string() + "'");
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("could not be decoded")) << run.output;

    const std::vector<uint8_t> bytes = ReadWholeFile(wavPath);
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

// Two runs with the same frame rate, seed and input: the same hash of the scene and the saved keys, the same WAV bytes, and
// the WAV as long as the frames' game time (whole mixing blocks of it).
TEST(PlayerAudioOut, ARunAtAFixedFrameRateRepeatsItsStateAndItsSoundExactly)
{
    ScratchFolder scratch;
    const std::filesystem::path data = GameData();
    ASSERT_FALSE(data.empty()) << "the content builder failed";
    const std::filesystem::path input = scratch.Path() / "start.input";
    // The title's key starts a new game; the deer runs once the play scene is up.
    std::ofstream(input) << "30 key down space\n32 key up space\n200 key down right\n";

    std::string hashes[2];
    std::vector<uint8_t> sounds[2];
    for (int i = 0; i < 2; ++i)
    {
        const std::filesystem::path home = scratch.Path() / ("home" + std::to_string(i));
        const std::filesystem::path wav = scratch.Path() / ("heard" + std::to_string(i) + ".wav");
        const ProcessResult run =
            RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -batchmode -dataPath '" +
                       data.string() + "' -fixed-fps 60 -random-seed 17 -frames 302 -input-script '" + input.string() + "' -audio-out '" +
                       wav.string() + "' -state-hash");
        ASSERT_EQ(0, run.exitCode) << run.output;
        const size_t line = run.output.find("state hash: ");
        ASSERT_NE(std::string::npos, line) << run.output;
        hashes[i] = run.output.substr(line, run.output.find('\n', line) - line);
        EXPECT_EQ(hashes[i].size(), std::string("state hash: ").size() + 32) << hashes[i];
        sounds[i] = ReadWholeFile(wav);
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_TRUE(sounds[0] == sounds[1]) << "the two WAV files differ";

    AudioKit::DecodedAudio heard;
    ASSERT_EQ(AudioKit::kOK, AudioKit::DecodeWav(sounds[0].data(), sounds[0].size(), heard));
    // 300 frames after the two start frames: 5 s of game time.
    const int blocks = 5 * AudioKit::kOutputRate / AudioKit::kBlockFrames;
    EXPECT_EQ(blocks * AudioKit::kBlockFrames, heard.frames);
}
} // namespace
