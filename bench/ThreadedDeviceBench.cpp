// The threaded device: device commands through the client's 8 MiB ring to
// the render thread against memcpy of the same bytes, and the play scene at
// 1920x1080 through the render thread against the device on the main
// thread, in the same run:
//   LP_NUM_THREADS=2 taskset -c 2,3 velko_bench --benchmark_filter='ThreadedDevice|CommandRing'
// The goals: the ring within 3x of memcpy; the play scene's frame within
// 1.05x of the direct device's wall time, its main thread busy at most 0.6x
// of the direct device's main thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxDeviceClient.h"
#include "tests/Support/ChildProcess.h"

namespace
{
constexpr int kMatricesPerIteration = 100000; // 6.8 MB of commands

// A world matrix a command: the commonest command of a frame, 68 bytes.
void BM_CommandRingWorldMatrices(benchmark::State& state)
{
    GfxDeviceNull* device = new GfxDeviceNull();
    SetRealGfxDevice(device);
    {
        GfxDeviceClient client(true, false);
        SetGfxDevice(&client);
        client.StartWorkerWith(device, true);
        Matrix4x4f matrix;
        matrix.SetIdentity();
        for (auto _ : state)
        {
            for (int i = 0; i < kMatricesPerIteration; ++i)
            {
                matrix.m_Data[12] = float(i);
                client.SetWorldMatrix(matrix);
            }
            // Delivered and run, not only queued.
            client.FinishRendering();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * kMatricesPerIteration * 68);
    }
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
}
BENCHMARK(BM_CommandRingWorldMatrices)->Unit(benchmark::kMillisecond);

// The baseline: the same bytes copied once, as the ring's writer copies them.
void BM_CommandRingMemcpyBaseline(benchmark::State& state)
{
    std::vector<uint8_t> target(size_t(kMatricesPerIteration) * 68);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    for (auto _ : state)
    {
        uint8_t* out = target.data();
        for (int i = 0; i < kMatricesPerIteration; ++i)
        {
            matrix.m_Data[12] = float(i);
            const uint32_t id = 10019;
            std::memcpy(out, &id, 4);
            std::memcpy(out + 4, &matrix, 64);
            out += 68;
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kMatricesPerIteration * 68);
}
BENCHMARK(BM_CommandRingMemcpyBaseline)->Unit(benchmark::kMillisecond);

struct TimedFrames
{
    double wallMs = -1.0;
    double mainThreadMs = -1.0;
    std::string hash;
};

std::string LineAfterText(const std::string& output, const std::string& head)
{
    const size_t at = output.find(head);
    if (at == std::string::npos)
        return std::string();
    const size_t end = output.find('\n', at);
    return output.substr(at + head.size(), end == std::string::npos ? std::string::npos : end - at - head.size());
}

// The play scene from frame 120 to 420, every frame filled at 1920x1080.
TimedFrames PlayTimed(const std::string& data, const std::filesystem::path& scratch, bool threaded)
{
    TimedFrames result;
    const std::filesystem::path home = scratch / (threaded ? "threaded" : "direct");
    std::filesystem::remove_all(home);
    const std::filesystem::path script = scratch / "walk.input";
    std::ofstream(script) << "90 key down right\n300 key up right\n320 key down space\n326 key up space\n";
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(home) + "LP_NUM_THREADS=2 '" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                         "' -headless -screen-size 1920x1080 -fixed-fps 60 -random-seed 7 -scene mainLevel -frames 420"
                                         " -timed-from 120 -state-hash -input-script '" +
                                         script.string() + "'" + (threaded ? " -threaded-device" : ""));
    long frames = 0, from = 0;
    double wall = 0.0, processor = 0.0, mainThread = 0.0;
    const std::string line = LineAfterText(run.output, "timed frames:");
    if (run.exitCode != 0 || std::sscanf(line.c_str(), " %ld from frame %ld, average %lf ms, processor %lf ms, main thread %lf ms", &frames,
                                         &from, &wall, &processor, &mainThread) != 5)
    {
        std::fprintf(stderr, "the timed play run failed (exit code %d)\n%s\n", run.exitCode,
                     run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0).c_str());
        return result;
    }
    result.wallMs = wall;
    result.mainThreadMs = mainThread;
    result.hash = LineAfterText(run.output, "state hash: ");
    return result;
}

double ThreadedMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_ThreadedDevicePlay1080p(benchmark::State& state)
{
    ScratchFolder scratch;
    const std::string data = (scratch.Path() / "Data").string();
    if (RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" VELKO_CONTENT_FOLDER "' '" + data + "'").exitCode != 0)
    {
        state.SkipWithError("the content builder failed");
        return;
    }
    std::vector<double> directWall, threadedWall, directMain, threadedMain, wallRatios, mainRatios;
    bool sameHash = true;
    for (auto _ : state)
    {
        const TimedFrames direct = PlayTimed(data, scratch.Path(), false);
        const TimedFrames threaded = PlayTimed(data, scratch.Path(), true);
        if (direct.wallMs <= 0.0 || threaded.wallMs <= 0.0)
        {
            state.SkipWithError("a timed play run failed");
            return;
        }
        sameHash = sameHash && direct.hash == threaded.hash;
        directWall.push_back(direct.wallMs);
        threadedWall.push_back(threaded.wallMs);
        directMain.push_back(direct.mainThreadMs);
        threadedMain.push_back(threaded.mainThreadMs);
        wallRatios.push_back(threaded.wallMs / direct.wallMs);
        mainRatios.push_back(threaded.mainThreadMs / direct.mainThreadMs);
        state.SetIterationTime((direct.wallMs + threaded.wallMs) / 1000.0);
    }
    state.counters["direct_frame_ms"] = ThreadedMedian(directWall);
    state.counters["threaded_frame_ms"] = ThreadedMedian(threadedWall);
    state.counters["frame_ratio"] = ThreadedMedian(wallRatios);
    state.counters["direct_main_thread_ms"] = ThreadedMedian(directMain);
    state.counters["threaded_main_thread_ms"] = ThreadedMedian(threadedMain);
    state.counters["main_thread_ratio"] = ThreadedMedian(mainRatios);
    state.counters["same_state_hash"] = sameHash ? 1.0 : 0.0;
}
BENCHMARK(BM_ThreadedDevicePlay1080p)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace
