// The game's sounds as the builder writes them from the recipes under
// content/audio: every clip the content describes is a file of the length
// the clip gives and is heard, the music loops are heard throughout, and
// the play scene's music has a song for the boss fights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "tests/Support/ChildProcess.h"
#include "tools/content/ContentAudio.h"

namespace GameAudioContentTestsFile
{
namespace fs = std::filesystem;

std::string TextOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What an AudioClip object of the content says about its sound.
struct DescribedClip
{
    std::string file; // below the data folder: "audio/meadow_theme.ogg"
    float length = 0.0f;
};

// Every `object AudioClip <name> { ... }` of the content's files, by name;
// a clip of a recipe's sound that gives no length has the recipe's, as the
// builder gives it.
std::map<std::string, DescribedClip> DescribedClips()
{
    std::map<std::string, DescribedClip> clips;
    std::vector<SoundRecipeHead> heads;
    std::string error;
    EXPECT_TRUE(ListSoundRecipes(VELKO_CONTENT_FOLDER, heads, error)) << error;
    std::map<std::string, float> recipeLengths;
    for (const SoundRecipeHead& head : heads)
        recipeLengths["audio/" + head.name + "." + head.format] = std::stof(head.seconds);
    const std::regex object(R"(object AudioClip (\w+) \{([^}]*)\})");
    const std::regex resource(R"(m_Resource = \["([^"]+)\")");
    const std::regex length(R"(m_Length = ([0-9.]+))");
    for (const auto& entry : fs::recursive_directory_iterator(VELKO_CONTENT_FOLDER))
    {
        if (entry.path().extension() != ".content")
            continue;
        const std::string text = TextOf(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), object), end; it != end; ++it)
        {
            const std::string body = (*it)[2];
            std::smatch found;
            DescribedClip clip;
            if (std::regex_search(body, found, resource))
                clip.file = found[1];
            if (std::regex_search(body, found, length))
                clip.length = std::stof(found[1]);
            else if (recipeLengths.count(clip.file) != 0)
                clip.length = recipeLengths[clip.file];
            clips[(*it)[1]] = clip;
        }
    }
    return clips;
}

// The content's sounds, built once into a scratch folder.
struct GameAudioContent : testing::Test
{
    static void SetUpTestSuite()
    {
        s_Scratch = new ScratchFolder();
        int written = 0;
        s_Built = BuildAudioContent(VELKO_CONTENT_FOLDER, s_Scratch->Path().string(), written, s_Error) && written > 0;
    }
    static void TearDownTestSuite()
    {
        delete s_Scratch;
        s_Scratch = nullptr;
    }

    // The sound file `file` decoded, mono; false when it cannot be read.
    static bool Decode(const std::string& file, AudioKit::DecodedAudio& decoded)
    {
        const std::string bytes = TextOf(s_Scratch->Path() / file);
        return !bytes.empty() &&
               AudioKit::DecodeAudio(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), decoded) == AudioKit::kOK &&
               decoded.channels == 1 && decoded.frequency > 0;
    }

    inline static ScratchFolder* s_Scratch = nullptr;
    inline static bool s_Built = false;
    inline static std::string s_Error;
};

double Rms(const float* samples, size_t count)
{
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return count == 0 ? 0.0 : std::sqrt(sum / double(count));
}

TEST_F(GameAudioContent, EveryClipIsWrittenAsLongAsItSaysAndIsHeard)
{
    ASSERT_TRUE(s_Built) << s_Error;
    const std::map<std::string, DescribedClip> clips = DescribedClips();
    ASSERT_GE(clips.size(), 10u);
    for (const auto& [name, clip] : clips)
    {
        SCOPED_TRACE(name);
        AudioKit::DecodedAudio decoded;
        ASSERT_TRUE(Decode(clip.file, decoded)) << clip.file;
        const float seconds = float(decoded.frames) / float(decoded.frequency);
        EXPECT_NEAR(seconds, clip.length, 0.01f) << clip.file;
        float peak = 0.0f;
        for (float v : decoded.samples)
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.05f) << clip.file << " is silent";
        EXPECT_LE(peak, 1.0f) << clip.file << " clips";
    }
}

// A loop under the play goes on under it: no half second of it falls
// silent, and its level sits with the other tracks'.
TEST_F(GameAudioContent, TheMusicIsHeardThroughoutAtOneLevel)
{
    ASSERT_TRUE(s_Built) << s_Error;
    // The music's recipes are those of music.sound.
    const std::string recipes = TextOf(fs::path(VELKO_CONTENT_FOLDER) / "audio" / "music.sound");
    std::vector<std::string> music;
    const std::regex sound(R"((^|\n)sound (\w+) )");
    for (std::sregex_iterator it(recipes.begin(), recipes.end(), sound), end; it != end; ++it)
        music.push_back((*it)[2]);
    int tracks = 0;
    for (const auto& [name, clip] : DescribedClips())
    {
        if (std::find(music.begin(), music.end(), fs::path(clip.file).stem().string()) == music.end())
            continue;
        SCOPED_TRACE(name);
        ++tracks;
        AudioKit::DecodedAudio decoded;
        ASSERT_TRUE(Decode(clip.file, decoded)) << clip.file;
        const double level = Rms(decoded.samples.data(), decoded.samples.size());
        EXPECT_GT(level, 0.04) << clip.file;
        EXPECT_LT(level, 0.3) << clip.file;
        const size_t window = size_t(decoded.frequency) / 2;
        for (size_t at = 0; at + window <= decoded.samples.size(); at += window)
            EXPECT_GT(Rms(decoded.samples.data() + at, window), 0.01) << clip.file << " at " << double(at) / decoded.frequency << " s";
    }
    EXPECT_GE(tracks, 3);
}

// The boss fights ask the play scene's music for its boss song: the scene
// gives one, a looping track of its own.
TEST_F(GameAudioContent, ThePlaySceneHasASongForTheBossFights)
{
    const std::string scene = TextOf(fs::path(VELKO_CONTENT_FOLDER) / "scenes" / "mainLevel.content");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(scene, found, std::regex(R"(m_Script = @musicManagerScript\s+songs = \[([^\]]*)\]([^}]*)\})")));
    const std::string playlist = found[1];
    std::smatch boss;
    const std::string rest = found[2];
    ASSERT_TRUE(std::regex_search(rest, boss, std::regex(R"(bossSong = @(\w+))"))) << "no boss song";
    const std::string song = boss[1];
    EXPECT_EQ(playlist.find("@" + song), std::string::npos) << "the boss song is one of its own, not a playlist's";
    const std::map<std::string, DescribedClip> clips = DescribedClips();
    ASSERT_EQ(clips.count(song), 1u) << song;
    EXPECT_GT(clips.at(song).length, 8.0f);
}
} // namespace GameAudioContentTestsFile
