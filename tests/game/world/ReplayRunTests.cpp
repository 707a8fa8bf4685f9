// A run with a fixed frame rate, a seed and an input script repeats exactly:
// the same 20,000 frames (five and a half minutes) of a new game, running
// right and jumping, twice at once in separate processes, agree in the state
// hash every 1,000 frames. (Once the runs parted at frame 14,605, when the
// trigger stays of a bee swarm went to a wolf or to its bite in the order of
// the shapes' addresses, and so the wolf died in one run and lived in the
// other.)
#include <future>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/PlayerRunSupport.h"

namespace ReplayRunTestsFile
{
struct ReplayRun : PlayerRunSuite
{
};

constexpr int kFrames = 20000;
constexpr int kEvery = 1000;

// "state hash after frame N: <hex>" lines, as (N, hex).
std::vector<std::pair<long, std::string>> Hashes(const std::string& output)
{
    std::vector<std::pair<long, std::string>> hashes;
    std::istringstream lines(output);
    const std::string head = "state hash after frame ";
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind(head, 0) != 0)
            continue;
        const size_t colon = line.find(": ", head.size());
        if (colon != std::string::npos)
            hashes.emplace_back(std::stol(line.substr(head.size(), colon - head.size())), line.substr(colon + 2));
    }
    return hashes;
}

TEST_F(ReplayRun, TwentyThousandFramesOfPlayRepeatExactly)
{
    ASSERT_TRUE(s_Built);
    std::ostringstream script;
    script << "30 key down space\n32 key up space\n" << AfterTitle(90) << " key down right\n";
    for (int frame = AfterTitle(300); frame < kFrames; frame += 45)
        script << frame << " key down up\n" << frame + 10 << " key up up\n";
    const std::filesystem::path input = s_Scratch->Path() / "replay.input";
    std::ofstream(input) << script.str();
    // No picture is saved; the frames still submit their draws. The
    // rasterizer works on the frames' own thread: its threads would only wait.
    auto play = [&input](int run)
    {
        const std::filesystem::path home = s_Scratch->Path() / ("replay" + std::to_string(run));
        return RunCommand(ScratchHomeEnvironment(home) + "LP_NUM_THREADS=0 '" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                          "' -headless -rasterize-screenshot-only -fixed-fps 60 -random-seed 7 -frames " + std::to_string(kFrames) +
                          " -input-script '" + input.string() + "' -state-hash-every " + std::to_string(kEvery));
    };
    std::future<ProcessResult> first = std::async(std::launch::async, play, 1);
    std::future<ProcessResult> second = std::async(std::launch::async, play, 2);
    const ProcessResult runs[] = {first.get(), second.get()};
    for (const ProcessResult& run : runs)
    {
        ASSERT_EQ(0, run.exitCode) << run.output;
        EXPECT_NE(run.output.find("menuManager: a new game in slot 1"), std::string::npos) << run.output;
    }
    const std::vector<std::pair<long, std::string>> hashes[] = {Hashes(runs[0].output), Hashes(runs[1].output)};
    ASSERT_EQ(hashes[0].size(), size_t(kFrames / kEvery)) << runs[0].output;
    ASSERT_EQ(hashes[1].size(), hashes[0].size()) << runs[1].output;
    for (size_t i = 0; i < hashes[0].size(); ++i)
    {
        EXPECT_EQ(hashes[0][i].first, long(i + 1) * kEvery);
        ASSERT_EQ(hashes[0][i], hashes[1][i]) << "the runs part before frame " << hashes[0][i].first;
    }
}
} // namespace ReplayRunTestsFile
