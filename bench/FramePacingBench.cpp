// Sixty frames at 60 Hz, each doing 9 ms of work (a sleep, so a busy machine
// does not stretch it), paced by the shell's schedule; next to pacing each
// frame 1/60 s after its own start, which adds every wake-up's lateness.
// The counter "seconds" is when the 60th frame started: 1.0 is exact.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "Application/Shell/FrameSchedule.h"

namespace
{
typedef FrameSchedule::Clock Clock;

const int kFrames = 60;
const Clock::duration kWork = std::chrono::milliseconds(9);

void Report(benchmark::State& state, Clock::duration total)
{
    state.counters["seconds"] = std::chrono::duration<double>(total).count() / double(state.iterations());
}

void BM_FramePacingSchedule(benchmark::State& state)
{
    Clock::duration total{};
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        FrameSchedule schedule(start, 4);
        Clock::time_point frameStart = start;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            std::this_thread::sleep_until(schedule.NextDue(Clock::now(), 1));
            frameStart = Clock::now();
            std::this_thread::sleep_for(kWork);
        }
        total += frameStart - start;
    }
    Report(state, total);
}
BENCHMARK(BM_FramePacingSchedule)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FramePacingFromFrameStart(benchmark::State& state)
{
    const Clock::duration tick = std::chrono::nanoseconds(1000000000LL / 60);
    Clock::duration total{};
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        Clock::time_point frameStart = start;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            std::this_thread::sleep_until(frameStart + tick);
            frameStart = Clock::now();
            std::this_thread::sleep_for(kWork);
        }
        total += frameStart - start;
    }
    Report(state, total);
}
BENCHMARK(BM_FramePacingFromFrameStart)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
