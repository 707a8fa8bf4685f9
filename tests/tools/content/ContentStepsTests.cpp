// A build that takes what an earlier build's costly steps made writes the
// same files as one that makes everything, and makes again what a changed
// line feeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/Support/ChildProcess.h"
#include "tests/Support/FileBytes.h"

namespace
{
namespace fs = std::filesystem;

// A little content of every kind of step: a generated picture, a terrain
// with its alpha map, a recipe of two sounds, and the launch picture.
void WriteSmallContent(const fs::path& folder)
{
    fs::create_directories(folder / "textures");
    fs::create_directories(folder / "terrain");
    fs::create_directories(folder / "audio");
    std::ofstream(folder / "scene.content") << R"(file "mainData"
object TimeManager { "Fixed Timestep" = 0.02 }

file "sharedassets0.assets"
object Texture2D sky {
    m_Name = "sky"
    recipe = "textures/sky.recipe"
}
object TerrainData ground {
    m_Name = "ground"
    recipe = "terrain/ground.terrain"
    m_SplatDatabase.m_Splats = [[@sky, null, [6, 6], [0, 0], [0, 0, 0, 0], 0], [@sky, null, [8, 8], [0, 0], [0, 0, 0, 0], 0]]
}
object AudioClip chime {
    m_Name = "chime"
    m_Resource = ["audio/chime.wav", 0, 0]
}

file "Library/velko default resources" as "velko default resources"
)";
    std::ofstream(folder / "textures/sky.recipe") << "size 16 16\nfill #87ceebff\ncircle 8 8 4 #fff3b0ff\n";
    std::ofstream(folder / "terrain/ground.terrain")
        << "size 33\nscale 1 20 1\nhills 3 0.5 0.05 7\nalphamap 32\nbasemap 32\nlayers grass rock\n";
    std::ofstream(folder / "audio/tones.sound")
        << "sound chime 0.2 wav\nvoice sine 0.1 0.3 \"E5 G5\"\n\nsound hum 0.2 ogg\nvoice triangle 0.2 0.2 \"A3\"\n";
}

bool ReplaceLine(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = ReadWholeFile(file);
    const size_t at = text.find(from + "\n");
    if (at == std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return true;
}

// Every file below the folder by its relative path.
std::map<std::string, std::string> FilesOf(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadWholeFile(entry.path());
    return files;
}

ProcessResult Build(const std::string& options, const fs::path& content, const fs::path& data)
{
    return RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' " + options + "'" + content.string() + "' '" + data.string() + "'");
}

// The paths of the files whose bytes differ, or that only one side has.
std::string Differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
    std::string differ;
    for (const auto& [path, bytes] : a)
        if (!b.count(path) || b.at(path) != bytes)
            differ += path + " ";
    for (const auto& [path, bytes] : b)
        if (!a.count(path))
            differ += path + " ";
    return differ;
}

// The small content built whole, its steps kept.
class ContentSteps : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteSmallContent(m_Content);
        const ProcessResult kept = Build("--keep '" + m_Steps.string() + "' ", m_Content, m_Data);
        ASSERT_EQ(0, kept.exitCode) << kept.output;
        EXPECT_NE(std::string::npos, kept.output.find("0 steps reused, 4 made")) << kept.output;
    }

    ScratchFolder m_Scratch;
    const fs::path m_Content = m_Scratch.Path() / "content";
    const fs::path m_Steps = m_Scratch.Path() / "steps";
    const fs::path m_Data = m_Scratch.Path() / "Data";
};
} // namespace

TEST_F(ContentSteps, ABuildTakingTheStepsOfAnotherWritesWhatAWholeBuildWrites)
{
    const fs::path& base = m_Content;
    const fs::path& steps = m_Steps;
    const std::map<std::string, std::string> original = FilesOf(m_Data);

    const struct
    {
        const char* what;
        const char* file;
        const char* from;
        const char* to;
        // The file the change shows in (none: every file is as before),
        // and the steps made again.
        const char* changed;
        const char* counts;
    } cases[] = {
        {"a picture's recipe", "textures/sky.recipe", "circle 8 8 4 #fff3b0ff", "circle 6 9 4 #fff3b0ff", "sharedassets0.assets",
         "3 steps reused, 1 made"},
        {"a sound", "audio/tones.sound", "voice sine 0.1 0.3 \"E5 G5\"", "voice sine 0.1 0.3 \"E5 A5\"", "audio/chime.wav",
         "3 steps reused, 1 made"},
        {"a terrain's recipe", "terrain/ground.terrain", "hills 3 0.5 0.05 7", "hills 3 0.5 0.05 8", "sharedassets0.assets",
         "3 steps reused, 1 made"},
        {"a description", "scene.content", "object TimeManager { \"Fixed Timestep\" = 0.02 }",
         "object TimeManager { \"Fixed Timestep\" = 0.025 }", "mainData", "4 steps reused, 0 made"},
        // The terrain's made fields name the line of its recipe (for a
        // fault in them): moved, they are made again, to the same bytes.
        {"the lines above a terrain", "scene.content", "file \"sharedassets0.assets\"", "file \"sharedassets0.assets\"\n", nullptr,
         "3 steps reused, 1 made"},
    };
    for (const auto& change : cases)
    {
        SCOPED_TRACE(change.what);
        ScratchFolder folder;
        const fs::path content = folder.Path() / "content";
        fs::copy(base, content, fs::copy_options::recursive);
        ASSERT_TRUE(ReplaceLine(content / change.file, change.from, change.to));
        const ProcessResult whole = Build("", content, folder.Path() / "whole");
        ASSERT_EQ(0, whole.exitCode) << whole.output;
        const ProcessResult reused = Build("--reuse '" + steps.string() + "' ", content, folder.Path() / "reused");
        ASSERT_EQ(0, reused.exitCode) << reused.output;
        EXPECT_NE(std::string::npos, reused.output.find(change.counts)) << reused.output;
        const std::map<std::string, std::string> wholeFiles = FilesOf(folder.Path() / "whole");
        EXPECT_EQ("", Differences(wholeFiles, FilesOf(folder.Path() / "reused")));
        if (change.changed != nullptr)
            EXPECT_NE(original.at(change.changed), wholeFiles.at(change.changed));
        else
            EXPECT_EQ("", Differences(original, wholeFiles));
    }
}

// A damaged entry (cut short, as by a full disk) is not taken: the step is
// made again.
TEST_F(ContentSteps, ADamagedEntryIsMadeAgain)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(m_Steps))
        fs::resize_file(entry.path(), fs::file_size(entry.path()) - 1);
    const fs::path reusedData = m_Scratch.Path() / "reused";
    const ProcessResult reused = Build("--reuse '" + m_Steps.string() + "' ", m_Content, reusedData);
    ASSERT_EQ(0, reused.exitCode) << reused.output;
    EXPECT_NE(std::string::npos, reused.output.find("0 steps reused, 4 made")) << reused.output;
    EXPECT_EQ("", Differences(FilesOf(m_Data), FilesOf(reusedData)));
}
