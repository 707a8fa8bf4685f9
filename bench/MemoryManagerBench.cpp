// Labelled allocation through the memory manager next to plain malloc/free,
// for the small blocks that dominate engine allocations.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Runtime/Core/Allocator/MemoryManager.h"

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

BENCHMARK(BM_LabelledAllocateFree)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_LabelledAllocateFreeBatch);
BENCHMARK(BM_MallocFreeBatch);
// Two threads on one allocator: what sharing its lock costs.
BENCHMARK(BM_LabelledAllocateFreeBatch)->Threads(2)->UseRealTime();
BENCHMARK(BM_MallocFreeBatch)->Threads(2)->UseRealTime();
