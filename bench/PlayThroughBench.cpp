// The play-through as a player process at 1920x1080 with -fixed-fps 60:
// the title, a new game, the walk over the first blocks, the bush, the brook
// and the wolf's fight, on two llvmpipe threads. The player reports its
// average and worst frame; the goal is an average under 16.7 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/Support/ChildProcess.h"
#include "tests/game/enemies/PlayThroughScript.h"

namespace
{
// "headless run: N frames, average X ms, worst Y ms"
bool ReadFrameTimes(const std::string& output, double& average, double& worst)
{
    const size_t line = output.rfind("headless run:");
    long frames = 0;
    return line != std::string::npos &&
           std::sscanf(output.c_str() + line, "headless run: %ld frames, average %lf ms, worst %lf ms", &frames, &average, &worst) == 3;
}

void BM_PlayThrough1080p(benchmark::State& state)
{
    ScratchFolder scratch;
    std::string error;
    const std::filesystem::path content = scratch.Path() / "content";
    const std::string data = (scratch.Path() / "Data").string();
    if (!PlayThrough::ContentWithAWolf(VELKO_CONTENT_FOLDER, content, error) ||
        RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" + content.string() + "' '" + data + "'").exitCode != 0)
    {
        state.SkipWithError(("the content could not be built: " + error).c_str());
        return;
    }
    const std::filesystem::path input = scratch.Path() / "life.input";
    PlayThrough::WriteLifeInput(input);
    double averageSum = 0.0, worst = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        const std::filesystem::path home = scratch.Path() / ("home" + std::to_string(runs));
        const ProcessResult run =
            RunCommand(ScratchHomeEnvironment(home) + "LP_NUM_THREADS=2 '" VELKO_PLAYER_PATH "' -dataPath '" + data +
                       "' -headless -screen-size 1920x1080 -fixed-fps 60 -frames " + std::to_string(PlayThrough::kFrames) +
                       " -input-script '" + input.string() + "'");
        double average = 0.0, runWorst = 0.0;
        if (run.exitCode != 0 || !ReadFrameTimes(run.output, average, runWorst))
        {
            state.SkipWithError("the player run failed");
            return;
        }
        state.SetIterationTime(average * 1e-3);
        averageSum += average;
        worst = std::max(worst, runWorst);
        ++runs;
    }
    state.counters["average_ms"] = averageSum / runs;
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_PlayThrough1080p)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
} // namespace
