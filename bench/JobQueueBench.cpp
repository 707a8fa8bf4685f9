// The job queue's costs: 100,000 empty jobs scheduled and completed (per-job
// cost in nanoseconds), and a parallel-for over 10^7 floats against the same
// loop on one thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Core/Jobs/BlockRange.h"
#include "Core/Jobs/JobBatchDispatcher.h"
#include "Core/Jobs/JobQueue.h"
#include "bench/BenchJobQueue.h"

namespace
{
// Each job benchmark holds a BenchJobQueueScope while it runs and times scheduling together with
// the wait for completion. The empty jobs reach the queue in three ways: one call and one fence
// per job, through a batching dispatcher, or as a single for-each under one fence. The float loops
// run the same in-place kernels, either over the whole array on the calling thread or over block
// ranges picked by job index.
const int kEmptyJobs = 100000;
const int kFloats = 10000000;


void EmptyJob(void*) {}

void EmptyForEachJob(void*, unsigned) {}

// Callers still hold their queue scope here, so the worker count is that of the measured queue. An
// iteration of 15 ms over 100,000 jobs gives 150n.
void SetPerJobCounters(benchmark::State& state)
{
    // Shown as seconds per job (for example "150n" is 150 ns).
    state.counters["per_job"] = benchmark::Counter(kEmptyJobs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["workers"] = GetJobQueueThreadCount();
}

// range(0): schedule flags (0 through the group queue, 1 straight to the ready stack).
void BM_EmptyJobs_OneGroupEach(benchmark::State& state)
{
    BenchJobQueueScope queue;
    const int flags = static_cast<int>(state.range(0));
    // Allocated once outside the timed loop. The fences can be reused because each iteration syncs
    // them all before the next one schedules.
    std::vector<JobFence> fences(kEmptyJobs);
    for (auto _ : state)
    {
        for (JobFence& fence : fences)
            ScheduleJob(fence, EmptyJob, nullptr, flags);
        for (JobFence& fence : fences)
            SyncFence(fence);
    }
    SetPerJobCounters(state);
}
BENCHMARK(BM_EmptyJobs_OneGroupEach)->Arg(0)->Arg(kScheduleJobDirect)->UseRealTime()->Unit(benchmark::kMillisecond);

// range(0): jobs per batch.
void BM_EmptyJobs_Dispatcher(benchmark::State& state)
{
    BenchJobQueueScope queue;
    const int maximum = static_cast<int>(state.range(0));
    std::vector<JobFence> fences(kEmptyJobs);
    for (auto _ : state)
    {
        {
            // The inner block destroys the dispatcher before the first SyncFence, so no fence is
            // waited on while it still exists.
            JobBatchDispatcher dispatcher(0, maximum);
            for (JobFence& fence : fences)
                dispatcher.ScheduleJobDepends(fence, EmptyJob, nullptr, JobFence());
        }
        for (JobFence& fence : fences)
            SyncFence(fence);
    }
    SetPerJobCounters(state);
}
BENCHMARK(BM_EmptyJobs_Dispatcher)->Arg(16)->Arg(256)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EmptyJobs_OneForEach(benchmark::State& state)
{
    BenchJobQueueScope queue;
    for (auto _ : state)
    {
        JobFence fence;
        // One schedule call covers all the indices, so per_job here is the cost of an index, not
        // of a separately scheduled job.
        ScheduleJobForEach(fence, EmptyForEachJob, nullptr, kEmptyJobs, nullptr);
        SyncFence(fence);
    }
    SetPerJobCounters(state);
}
BENCHMARK(BM_EmptyJobs_OneForEach)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Parallel-for over 10^7 floats. Two kernels: a light one bound by memory
// bandwidth and a heavier one bound by arithmetic.

void LightKernel(float* data, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i)
        data[i] = data[i] * 1.0001f + 0.5f;
}

void HeavyKernel(float* data, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i)
    {
        float x = data[i];
        // Each step needs the previous result, so the 24 steps of one element run in sequence.
        // Starts from 0 to 0.999 settle near 0.293, so repeated passes over the same array stay
        // finite.
        for (int k = 0; k < 24; ++k)
            x = x * x * 0.5f + 0.25f;
        data[i] = x;
    }
}

typedef void (*Kernel)(float* data, size_t begin, size_t end);
// Indexed by range(0) without a check, so the registered arguments must stay 0 or 1.
const Kernel kKernels[] = {LightKernel, HeavyKernel};

struct ParallelFor
{
    Kernel kernel;
    float* data;
    BlockRange ranges[kMaxJobBatchCount];

    // Index selects one range, and its size is turned into an exclusive end: start 16384 with size
    // 16384 covers elements 16384 to 32767. Jobs write the shared array without a lock, which
    // relies on ranges that don't overlap.
    static void Run(void* userData, unsigned index)
    {
        ParallelFor* self = static_cast<ParallelFor*>(userData);
        const BlockRange& range = self->ranges[index];
        self->kernel(self->data, range.startIndex, range.startIndex + range.rangeSize);
    }
};

std::vector<float> MakeLoopFloats()
{
    std::vector<float> data(kFloats);
    for (int i = 0; i < kFloats; ++i)
        data[i] = static_cast<float>(i % 1000) * 0.001f;
    return data;
}

// range(0): kernel (0 light, 1 heavy).
void BM_FloatLoop_OneThread(benchmark::State& state)
{
    const Kernel kernel = kKernels[state.range(0)];
    std::vector<float> data = MakeLoopFloats();
    for (auto _ : state)
    {
        kernel(data.data(), 0, data.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFloats);
}
BENCHMARK(BM_FloatLoop_OneThread)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// range(0): kernel (0 light, 1 heavy).
void BM_FloatLoop_ParallelFor(benchmark::State& state)
{
    BenchJobQueueScope queue;
    std::vector<float> data = MakeLoopFloats();
    ParallelFor work;
    work.kernel = kKernels[state.range(0)];
    work.data = data.data();
    for (auto _ : state)
    {
        // Splitting is timed as part of the parallel-for. The returned count becomes the for-each
        // length, so Run reads only the entries filled here.
        const int count = ConfigureBlockRangesWithMinIndices(work.ranges, kFloats, 16384);
        JobFence fence;
        ScheduleJobForEach(fence, ParallelFor::Run, &work, count, nullptr);
        // The jobs hold a pointer to work on this stack frame, so they must finish before the next
        // iteration rewrites its ranges or the function returns.
        SyncFence(fence);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFloats);
    state.counters["workers"] = GetJobQueueThreadCount();
}
BENCHMARK(BM_FloatLoop_ParallelFor)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
