// Every scene of the build opened, left for the next one and opened again
// in one player run: a scene must stand a second visit with the objects the
// first one kept, the assets the change unloaded and the services it made,
// so the run ends with code 0 and no scene reports on its second visit an
// error it did not report on its first.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/PlayerRunSupport.h"

namespace SceneRevisitRunTestsFile
{
const char* const kOpening = "Input script: opening the scene \"";

// The build's scenes, as the player names them when asked for one the build
// lacks.
std::vector<std::string> BuildSceneNames(const std::filesystem::path& home, const std::string& data)
{
    const ProcessResult asked =
        RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data + "' -batchmode -scene no-such-scene");
    const std::string marker = "its scenes are: ";
    const size_t at = asked.output.find(marker);
    std::vector<std::string> names;
    if (at == std::string::npos)
        return names;
    std::istringstream list(asked.output.substr(at + marker.size(), asked.output.find('\n', at) - at - marker.size()));
    for (std::string name; std::getline(list >> std::ws, name, ',');)
        names.push_back(name);
    return names;
}

// A line that reports something gone wrong.
bool IsErrorLine(const std::string& line)
{
    if (line.find("GL_") != std::string::npos)
        return false;
    for (const char* word : {"rror", "xception", "not found", "missing", "couldn't", "could not", "cannot", "ailed"})
        if (line.find(word) != std::string::npos)
            return true;
    return false;
}

// The error lines of each visit, by scene, in the order of the visits.
std::map<std::string, std::vector<std::set<std::string>>> ErrorsByVisit(const std::string& output)
{
    std::map<std::string, std::vector<std::set<std::string>>> visits;
    std::set<std::string>* current = nullptr;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind(kOpening, 0) == 0)
        {
            const std::string scene = line.substr(std::string(kOpening).size(), line.size() - std::string(kOpening).size() - 1);
            current = &visits[scene].emplace_back();
        }
        else if (current != nullptr && IsErrorLine(line))
            current->insert(line);
    }
    return visits;
}

struct SceneRevisitRun : PlayerRunSuite
{
};

TEST_F(SceneRevisitRun, EverySceneOfTheBuildStandsASecondVisit)
{
    ASSERT_TRUE(s_Built);
    const std::filesystem::path home = s_Scratch->Path() / "revisit";
    const std::vector<std::string> scenes = BuildSceneNames(home, s_Data);
    ASSERT_GT(scenes.size(), 40u);

    // Each scene for five frames, all of them twice over: a scene is left for
    // the next in the list and opened again one round later.
    constexpr int kFramesEach = 5;
    std::string input;
    int frame = 1;
    for (int round = 0; round < 2; ++round)
        for (const std::string& scene : scenes)
        {
            input += std::to_string(frame) + " scene " + scene + "\n";
            frame += kFramesEach;
        }
    const std::filesystem::path script = s_Scratch->Path() / "revisit.input";
    std::ofstream(script) << input;
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                                         "' -headless -rasterize-screenshot-only -fixed-fps 60 -random-seed 7 -frames " +
                                         std::to_string(frame + kFramesEach) + " -input-script '" + script.string() + "'");
    const size_t lastOpened = run.output.rfind(kOpening);
    ASSERT_EQ(run.exitCode, 0) << "the run ended while "
                               << (lastOpened == std::string::npos
                                       ? "starting"
                                       : run.output.substr(lastOpened, run.output.find('\n', lastOpened) - lastOpened))
                               << "\n"
                               << run.output;

    const auto visits = ErrorsByVisit(run.output);
    for (const std::string& scene : scenes)
    {
        SCOPED_TRACE(scene);
        const auto found = visits.find(scene);
        ASSERT_NE(found, visits.end()) << run.output;
        ASSERT_EQ(found->second.size(), 2u);
        for (const std::string& line : found->second[1])
            EXPECT_EQ(found->second[0].count(line), 1u) << "new on the second visit: " << line;
    }
}
} // namespace SceneRevisitRunTestsFile
