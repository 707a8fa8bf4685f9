// The play-through as a player process at 1920x1080 with -fixed-fps 60:
// the title, a new game, the walk over the first blocks, the bush, the brook
// and the wolf's fight, on two llvmpipe threads; and a boss's fight, the
// giant toad's, reached from a prepared slot. Each run is timed beside its
// baseline, one opaque textured quad over the whole screen (FillBaseline.h),
// drawn in this process right after the run. The player reports each
// scene's frames apart from the frame that loaded it; the play scene's
// ("mainLevel") are what is measured:
//   LP_NUM_THREADS=2 taskset -c 2,3 velko_bench --benchmark_filter='PlayThrough1080p|BossFight1080p'
// The goals: the play scene's average within 1.5x of the quad, and no frame
// of it over twice its average (its loads reported apart). A frame over
// twice in one run and not in the others of the same game is the machine's;
// one during which a core stood idle had the driver's two raster threads
// put on the other by the scheduler (bench/pin-raster-threads.sh runs the
// benchmark with them held one to a core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Platform/Shell/UserDefaults.h"
#include "bench/FillBaseline.h"
#include "tests/Support/ChildProcess.h"
#include "tests/game/enemies/PlayThroughScript.h"

namespace
{
// A frame over twice its visit's average, with the times the player names
// it with.
struct OverFrame
{
    long frame = 0;
    double wallMs = 0.0;
    double processorMs = 0.0;
    double mainThreadMs = 0.0;

    // The driver's two raster threads shared one core for most of the
    // frame: of the process's two cores one stood idle through over half of
    // it (processor time under 1.5 walls) while the main thread ran under a
    // quarter of it, so neither the game's own work nor more to fill made
    // the frame long.
    bool OnOneCore() const { return processorMs < 1.5 * wallMs && mainThreadMs < 0.25 * wallMs; }
};

// The play scene's frames of one run, over all its visits: "headless scene
// "mainLevel": loaded in L ms, N frames, average X ms, worst Y ms, K over
// twice the average", then the line naming those K frames with their times.
struct SceneFrames
{
    long frames = 0;
    double averageMs = 0.0;
    double worstMs = 0.0;
    long overTwice = 0;
    double worstLoadMs = 0.0;
    std::vector<OverFrame> over;
};

bool ReadSceneFrames(const std::string& output, const char* scene, SceneFrames& read)
{
    const std::string prefix = std::string("headless scene \"") + scene + "\": ";
    const std::string named = "over twice the average, frame wall/processor/main thread ms:";
    double total = 0.0;
    for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
    {
        const char* text = output.c_str() + at + prefix.size();
        if (output.compare(at + prefix.size(), named.size(), named) == 0)
        {
            const size_t end = output.find('\n', at);
            for (const char* cursor = text + named.size(); cursor < output.c_str() + std::min(end, output.size());)
            {
                OverFrame frame;
                int used = 0;
                if (std::sscanf(cursor, " %ld %lf/%lf/%lf%n", &frame.frame, &frame.wallMs, &frame.processorMs, &frame.mainThreadMs, &used) != 4)
                    return false;
                read.over.push_back(frame);
                cursor += used;
            }
            continue;
        }
        double load = 0.0, average = 0.0, worst = 0.0;
        long frames = 0, over = 0;
        if (std::sscanf(text, "loaded in %lf ms, %ld frames, average %lf ms, worst %lf ms, %ld over", &load, &frames, &average, &worst, &over) != 5)
            return false;
        read.frames += frames;
        total += average * double(frames);
        read.worstMs = std::max(read.worstMs, worst);
        read.overTwice += over;
        read.worstLoadMs = std::max(read.worstLoadMs, load);
    }
    if (read.frames == 0 || long(read.over.size()) != read.overTwice)
        return false;
    read.averageMs = total / double(read.frames);
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// One player run an iteration at 1920x1080 with -fixed-fps 60 on two
// llvmpipe threads, seeded as the play-through test is (so every run plays
// the same game), for `frames` on `input`, each in a fresh home that
// `makeHome` prepares, then the opaque quad; the iteration's time is the
// play scene's average frame. Counters: the medians of the scene's average
// and of the quad, their ratio, the spread of the runs' ratios, the worst
// frame of the scene over all runs, the frames over twice their run's
// average, how many of those frame numbers were over twice in every run
// (the game's own: a program built on a first draw) and how many had the
// raster threads on one core (the machine's scheduler or load), and the
// worst scene load. The label names each run's first frames over twice, a
// star on those on one core.
template <class MakeHome>
void TimePlayerRuns(benchmark::State& state, const std::string& data, const std::filesystem::path& scratch,
                    const std::filesystem::path& input, int frames, MakeHome makeHome)
{
    const char* threads = std::getenv("LP_NUM_THREADS");
    if (threads == nullptr || std::string(threads) != "2")
    {
        state.SkipWithError("run with LP_NUM_THREADS=2 (and taskset to two cores)");
        return;
    }
    std::vector<double> averages, quads, ratios;
    SceneFrames worst;
    std::string overFrames;
    std::map<long, int> runsOver;
    long onOneCore = 0;
    int runs = 0;
    for (auto _ : state)
    {
        const std::filesystem::path home = scratch / ("home" + std::to_string(runs));
        makeHome(home);
        const ProcessResult run = RunCommand(ScratchHomeEnvironment(home) + "LP_NUM_THREADS=2 '" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                             "' -headless -screen-size 1920x1080 -fixed-fps 60 -random-seed 1 -frames " + std::to_string(frames) +
                                             " -input-script '" + input.string() + "'");
        SceneFrames scene;
        if (run.exitCode != 0 || !ReadSceneFrames(run.output, "mainLevel", scene))
        {
            state.SkipWithError("the player run failed");
            return;
        }
        std::string error;
        const FillTimes quad = QuadFrameMs(error);
        if (quad.wallMs < 0.0)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(scene.averageMs * 1e-3);
        averages.push_back(scene.averageMs);
        quads.push_back(quad.wallMs);
        ratios.push_back(scene.averageMs / quad.wallMs);
        worst.frames += scene.frames;
        worst.worstMs = std::max(worst.worstMs, scene.worstMs);
        worst.overTwice += scene.overTwice;
        worst.worstLoadMs = std::max(worst.worstLoadMs, scene.worstLoadMs);
        std::string named;
        for (size_t i = 0; i < scene.over.size(); ++i)
        {
            const OverFrame& frame = scene.over[i];
            ++runsOver[frame.frame];
            onOneCore += frame.OnOneCore() ? 1 : 0;
            if (i < 8)
                named += " " + std::to_string(frame.frame) + (frame.OnOneCore() ? "*" : "");
        }
        if (scene.over.size() > 8)
            named += " (" + std::to_string(scene.over.size() - 8) + " more)";
        overFrames += "run " + std::to_string(runs + 1) + ":" + (named.empty() ? " none" : named) + "; ";
        ++runs;
    }
    long everyRun = 0;
    for (const auto& [frame, count] : runsOver)
        everyRun += count == runs ? 1 : 0;
    state.counters["scene_average_ms"] = Median(averages);
    state.counters["opaque_quad_ms"] = Median(quads);
    state.counters["ratio"] = Median(averages) / Median(quads);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["scene_worst_ms"] = worst.worstMs;
    state.counters["worst_in_averages"] = worst.worstMs / Median(averages);
    state.counters["over_twice"] = double(worst.overTwice);
    state.counters["over_twice_every_run"] = double(everyRun);
    state.counters["over_twice_on_one_core"] = double(onOneCore);
    state.counters["scene_frames"] = double(worst.frames);
    state.counters["load_worst_ms"] = worst.worstLoadMs;
    state.SetLabel("frames over twice the average (* on one core): " + overFrames);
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
BENCHMARK(BM_PlayThrough1080p)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_BossFight1080p)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace
