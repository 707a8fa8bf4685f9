// The play-through as a player process at 1920x1080 with -fixed-fps 60:
// the title, a new game, the walk over the first blocks, the bush, the brook
// and the wolf's fight, on two llvmpipe threads; and a boss's fight, the
// giant toad's, reached from a prepared slot. The player reports its
// average and worst frame (the worst includes the scene loads). Run beside
// the one-layer fill of the play scene, in one run:
//   LP_NUM_THREADS=2 taskset -c 6,7 velko_bench --benchmark_filter='PlayThrough1080p|BossFight1080p|FillPlayScene1080pCleared'
// The goal: an average within 1.5x of that fill.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Shell/UserDefaults.h"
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

// One player run an iteration at 1920x1080 with -fixed-fps 60 on two
// llvmpipe threads, for `frames` on `input`, each in a fresh home that
// `makeHome` prepares; the iteration's time is the run's average frame, and
// the counters the average and the worst of all runs.
template <class MakeHome>
void TimePlayerRuns(benchmark::State& state, const std::string& data, const std::filesystem::path& scratch,
                    const std::filesystem::path& input, int frames, MakeHome makeHome)
{
    double averageSum = 0.0, worst = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        const std::filesystem::path home = scratch / ("home" + std::to_string(runs));
        makeHome(home);
        const ProcessResult run = RunCommand(ScratchHomeEnvironment(home) + "LP_NUM_THREADS=2 '" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                             "' -headless -screen-size 1920x1080 -fixed-fps 60 -frames " + std::to_string(frames) +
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
    TimePlayerRuns(state, data, scratch.Path(), input, PlayThrough::kFrames, [](const std::filesystem::path&) {});
}
BENCHMARK(BM_PlayThrough1080p)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// A home whose slot 1 is a new game continued on the toad's arena (block
// 3), the deer at its start.
bool PrepareToadSlot(const std::string& data, const std::filesystem::path& home)
{
    const std::filesystem::path start = home.parent_path() / "start.input";
    std::ofstream(start) << "30 key down space\n32 key up space\n";
    if (RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data + "' -batchmode -fixed-fps 60 -frames " +
                   std::to_string(AfterTitle(120)) + " -input-script '" + start.string() + "'")
            .exitCode != 0)
        return false;
    std::ofstream(home / "data" / "velko" / "SaveData1.xml")
        << "<0><type>orchard-save-large01(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n"
           "<1><type>orchard-brook01(Clone)</type><x>37</x><y>0</y><z>0</z></1>\n"
           "<2><type>orchard-common-large02(Clone)</type><x>74</x><y>0</y><z>0</z></2>\n"
           "<3><type>swamp-uncommon-toad01(Clone)</type><x>111</x><y>0</y><z>0</z></3>\n"
           "<lastEndPosition><x>148.5</x><y>0</y></lastEndPosition>\n";
    UserDefaults keys((home / "config" / "velko" / "player.prefs").string());
    for (const char* key : {"playerBlock1", "saveBlock1"})
    {
        PlayerPrefsValue value;
        value.typeCode = "q";
        value.integer = 3;
        keys.SetValue(key, value);
    }
    for (const char* key : {"saveX1", "playerX1"})
        keys.SetValue(key, PlayerPrefsValue::Float(115.0f));
    for (const char* key : {"saveY1", "playerY1"})
        keys.SetValue(key, PlayerPrefsValue::Float(0.0f));
    return keys.Synchronize();
}

// The toad's fight: the slot continued from the title, the deer walking
// into the toad's sight and standing before it while the baby toads come
// and the tongue shoots, 1,500 frames after the title.
void BM_BossFight1080p(benchmark::State& state)
{
    ScratchFolder scratch;
    const std::string data = (scratch.Path() / "Data").string();
    const std::filesystem::path prepared = scratch.Path() / "prepared";
    if (RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" VELKO_CONTENT_FOLDER "' '" + data + "'").exitCode != 0 ||
        !PrepareToadSlot(data, prepared))
    {
        state.SkipWithError("the content or the prepared slot could not be made");
        return;
    }
    const std::filesystem::path input = scratch.Path() / "fight.input";
    std::ofstream(input) << AfterTitle("30 key down space\n32 key up space\n300 key down right\n400 key up right\n");
    TimePlayerRuns(state, data, scratch.Path(), input, AfterTitle(1500),
                   [&](const std::filesystem::path& home)
                   { std::filesystem::copy(prepared, home, std::filesystem::copy_options::recursive); });
}
BENCHMARK(BM_BossFight1080p)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
} // namespace
