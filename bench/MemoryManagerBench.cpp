// Labelled allocation through the memory manager next to plain malloc/free,
// for the small blocks that dominate engine allocations; and a frame's large
// short-lived arrays made fresh each frame, with the heap set up as the
// player sets it, against the same bytes written into arrays kept across
// frames, with the page faults of each frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include <sys/resource.h>

#include "Core/Allocator/MemoryManager.h"

namespace
{
// One allocate and free per iteration, one size per run.
void BM_LabelledAllocateFree(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        void* p = AllocateWithLabel(size, 16, kMemDefault, kAllocateOptionsNone, __FILE__, __LINE__);
        benchmark::DoNotOptimize(p);
        FreeWithLabel(p, kMemDefault);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MallocFree(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        void* p = std::malloc(size);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
    state.SetItemsProcessed(state.iterations());
}

// 256 live blocks of mixed sizes from 16 to 256 bytes, freed in another order.
// With two threads each runs its own batches against the same allocator.
const int kBatch = 256;

std::vector<size_t> BatchSizes()
{
    std::vector<size_t> sizes(kBatch);
    unsigned seed = 12345;
    for (size_t& size : sizes)
    {
        seed = seed * 1103515245u + 12345u;
        size = 16 + (seed >> 8) % 241;
    }
    return sizes;
}

void BM_LabelledAllocateFreeBatch(benchmark::State& state)
{
    const std::vector<size_t> sizes = BatchSizes();
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = AllocateWithLabel(sizes[i], 16, kMemDefault, kAllocateOptionsNone, __FILE__, __LINE__);
        benchmark::DoNotOptimize(blocks);
        for (int i = 0; i < kBatch; ++i)
            FreeWithLabel(blocks[(i * 97) % kBatch], kMemDefault);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MallocFreeBatch(benchmark::State& state)
{
    const std::vector<size_t> sizes = BatchSizes();
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = std::malloc(sizes[i]);
        benchmark::DoNotOptimize(blocks);
        for (int i = 0; i < kBatch; ++i)
            std::free(blocks[(i * 97) % kBatch]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
}

// A frame's large arrays: a vertex copy, a staging image, a cache.
const size_t kFrameArraySizes[] = {size_t(1) << 20, size_t(4) << 20, size_t(8) << 20, size_t(16) << 20};

long FrameBenchPageFaults()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_FrameLargeArraysFresh(benchmark::State& state)
{
    const long before = FrameBenchPageFaults();
    for (auto _ : state)
    {
        void* arrays[std::size(kFrameArraySizes)];
        for (size_t i = 0; i < std::size(kFrameArraySizes); ++i)
        {
            arrays[i] = std::malloc(kFrameArraySizes[i]);
            std::memset(arrays[i], int(i), kFrameArraySizes[i]);
            benchmark::DoNotOptimize(arrays[i]);
        }
        for (void* array : arrays)
            std::free(array);
    }
    state.counters["faults_per_frame"] = double(FrameBenchPageFaults() - before) / double(state.iterations());
}

void BM_FrameLargeArraysReused(benchmark::State& state)
{
    std::vector<std::vector<unsigned char>> arrays;
    for (size_t size : kFrameArraySizes)
        arrays.emplace_back(size);
    const long before = FrameBenchPageFaults();
    for (auto _ : state)
    {
        for (size_t i = 0; i < arrays.size(); ++i)
        {
            std::memset(arrays[i].data(), int(i), arrays[i].size());
            benchmark::DoNotOptimize(arrays[i].data());
        }
    }
    state.counters["faults_per_frame"] = double(FrameBenchPageFaults() - before) / double(state.iterations());
}

// 352: a Transform, the largest block a scene makes by the hundred.
BENCHMARK(BM_LabelledAllocateFree)->Arg(16)->Arg(64)->Arg(256)->Arg(352);
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(352);
BENCHMARK(BM_LabelledAllocateFreeBatch);
BENCHMARK(BM_MallocFreeBatch);
BENCHMARK(BM_FrameLargeArraysFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLargeArraysReused)->Unit(benchmark::kMillisecond);
// Two threads on one allocator: what sharing its lock costs.
BENCHMARK(BM_LabelledAllocateFreeBatch)->Threads(2)->UseRealTime();
BENCHMARK(BM_MallocFreeBatch)->Threads(2)->UseRealTime();
