// The per-thread temporary allocator against malloc/free for the short-lived,
// last-in-first-out blocks it serves (formatting buffers, paths, per-frame
// scratch): nested allocations of 16 to 512 bytes, touched, freed in reverse.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Allocator/StackAllocator.h"
#include "Core/Allocator/TLSAllocator.h"

namespace
{
const size_t kSizes[16] = {16, 48, 512, 96, 200, 32, 384, 64, 128, 24, 320, 80, 256, 160, 448, 40};
const int kDepth = 4;

template <class Allocate, class Free> void RunShortLived(benchmark::State& state, Allocate allocate, Free free)
{
    void* live[kDepth];
    size_t round = 0;
    for (auto _ : state)
    {
        for (int d = 0; d < kDepth; ++d)
        {
            const size_t size = kSizes[(round + d) & 15];
            char* p = static_cast<char*>(allocate(size));
            p[0] = 1;
            p[size - 1] = 2;
            benchmark::DoNotOptimize(p);
            live[d] = p;
        }
        for (int d = kDepth - 1; d >= 0; --d)
            free(live[d]);
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kDepth);
}

void BM_TempShortLived_Malloc(benchmark::State& state)
{
    RunShortLived(
        state, [](size_t size) { return std::malloc(size); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_TempShortLived_Malloc);

void BM_TempShortLived_StackAllocator(benchmark::State& state)
{
    StackAllocator stack(65536, "ALLOC_TEMP_THREAD");
    RunShortLived(
        state, [&](size_t size) { return stack.Allocate(size, 16); }, [&](void* p) { stack.Deallocate(p); });
}
BENCHMARK(BM_TempShortLived_StackAllocator);

// Through the thread-local slot and the virtual interface, as the memory
// manager reaches it. Uses the thread's own stack when it already has one.
void BM_TempShortLived_TLSAllocator(benchmark::State& state)
{
    TLSAllocator<StackAllocator> tls("ALLOC_TEMP_THREAD");
    BaseAllocator* allocator = &tls;
    const bool ownStack = tls.GetCurrentAllocator() == nullptr;
    if (ownStack)
        tls.ThreadInitialize(VELKO_NEW(StackAllocator, kMemManager)(65536, "ALLOC_TEMP_THREAD"));
    RunShortLived(
        state, [&](size_t size) { return allocator->Allocate(size, 16); }, [&](void* p) { allocator->Deallocate(p); });
    if (ownStack)
        tls.ThreadCleanup();
}
BENCHMARK(BM_TempShortLived_TLSAllocator);

// The whole labelled path for label 94 (memory manager included).
void BM_TempShortLived_TempAllocLabel(benchmark::State& state)
{
    RunShortLived(
        state, [](size_t size) { return VELKO_MALLOC(kMemTempAlloc, size); }, [](void* p) { VELKO_FREE(kMemTempAlloc, p); });
}
BENCHMARK(BM_TempShortLived_TempAllocLabel);
} // namespace
