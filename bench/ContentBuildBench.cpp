// The content builder over the game's content changed in one line (the wolf
// the play-through places), as the game's tests build it: whole (the
// baseline), and taking from a whole build of the unchanged content what
// its costly steps made there (--reuse). An iteration's time is the builder
// process's processor time, user and system:
//   taskset -c 10 velko_bench --benchmark_filter=ContentBuildOneLineChanged
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "tests/Support/ChildProcess.h"
#include "tests/game/enemies/PlayThroughScript.h"

namespace
{
double ChildrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

void BM_ContentBuildOneLineChanged(benchmark::State& state)
{
    const bool reusing = state.range(0) == 1;
    ScratchFolder scratch;
    std::string error;
    const std::filesystem::path content = scratch.Path() / "content";
    const std::filesystem::path steps = scratch.Path() / "steps";
    const std::string builder = "'" VELKO_CONTENT_BUILDER_PATH "' ";
    if (!PlayThrough::ContentWithAWolf(VELKO_CONTENT_FOLDER, content, error) ||
        RunCommand(builder + "--keep '" + steps.string() + "' '" VELKO_CONTENT_FOLDER "' '" + (scratch.Path() / "game").string() + "'")
                .exitCode != 0)
    {
        state.SkipWithError(("the content could not be built: " + error).c_str());
        return;
    }
    const std::string reuse = reusing ? "--reuse '" + steps.string() + "' " : std::string();
    const std::string data = (scratch.Path() / "Data").string();
    for (auto _ : state)
    {
        std::filesystem::remove_all(data);
        const double before = ChildrenSeconds();
        const ProcessResult built = RunCommand(builder + reuse + "'" + content.string() + "' '" + data + "'");
        state.SetIterationTime(ChildrenSeconds() - before);
        if (built.exitCode != 0)
        {
            state.SkipWithError(built.output.c_str());
            return;
        }
    }
    state.SetLabel(reusing ? "reusing the game's steps" : "whole (baseline)");
}
BENCHMARK(BM_ContentBuildOneLineChanged)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace
