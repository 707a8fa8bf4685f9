// Realtime GI: one update of the box room (the demonstration's room: five
// walls, a light, the environment through its open side) on one worker
// thread, at three cluster counts; and the kit's bounce pass per cluster
// against a plain loop doing the same sums over the same form factors.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Rendering/GI/HLRTManager.h"
#include "tests/Platform/GIKit/GIKitTestScene.h"

namespace
{
// A system with outputs in plain buffers.
struct GIBenchSystem : GIKit::CpuSystem
{
    std::vector<uint8_t> buffers[2];
    int32_t pitch = 0;
    void AllocateOutput(int32_t index) override
    {
        // The pitch is in bytes, four per texel, so a width of 64 gives 256. Both buffers share
        // the one pitch field, since every index gets the same size.
        pitch = m_Core->header.outputWidth * 4;
        buffers[index].assign(size_t(pitch) * size_t(m_Core->header.outputHeight), 0);
    }
    // The cast is needed because the vector is const inside this const method, while the interface
    // hands out a writable pointer. From index 2 up there is no buffer and the result is null.
    uint8_t* GetOutputPointer(int32_t index) const override { return index < 2 ? const_cast<uint8_t*>(buffers[index].data()) : nullptr; }
    int32_t GetOutputPitch(int32_t) const override { return pitch; }
};

struct GIBenchManager : GIKit::MultithreadCpuUpdateManager
{
    explicit GIBenchManager(const GIKit::UpdateManagerProperties& p) : GIKit::MultithreadCpuUpdateManager(p, nullptr) {}
    // The size must be that of the derived type, or the vectors would be constructed past the end
    // of the block.
    GIKit::CpuSystem* CreateSystemObject() override { return new (GIKit::KitAllocate(sizeof(GIBenchSystem), 8, "bench")) GIBenchSystem(); }
};

// The room's objects, read back from their stored bytes as the player reads them.
struct GIBenchRoom
{
    GIKit::PrecomputeResult files;
    GIKit::InputWorkspace* input = nullptr;
    GIKit::RadSystemCore* core = nullptr;
    GIKit::VisibilityData* visibility = nullptr;
    std::vector<uint8_t> albedo, emission;
    explicit GIBenchRoom(float clusterSize)
    {
        // Only the 0.25 cluster size passes the threshold and gets 128; 1.0 and 0.5 get 64.
        GIKit::PrecomputeScene scene = GIKitTestScene::MakeBoxRoom(64, clusterSize <= 0.3f ? 128 : 64);
        // Must be set before Precompute, which builds the stored bytes from the scene.
        scene.systems[0].clusterSize = clusterSize;
        std::string error;
        GIKit::Precompute(scene, files, error);
        const GIKit::PrecomputedSystem& s = files.systems[0];
        GIKit::MemoryStream a(s.inputWorkspace.data(), s.inputWorkspace.size()), b(s.core.data(), s.core.size()),
            c(s.visibility.data(), s.visibility.size());
        input = GIKit::ReadInputWorkspace(a, GIKit::kInputWorkspaceReadFlags);
        core = GIKit::ReadRadSystemCore(b, GIKit::kSystemCoreReadFlags);
        visibility = GIKit::ReadVisibilityData(c);
        albedo = GIKitTestScene::PaintAlbedo(scene);
        // Zero emission, so the surfaces give off no light of their own.
        emission.assign(albedo.size(), 0);
    }
    ~GIBenchRoom()
    {
        // Anything still using these three objects, such as a manager, must be gone before the
        // room is destroyed.
        GIKit::ReleaseInputWorkspace(input);
        GIKit::ReleaseRadSystemCore(core);
        GIKit::ReleaseVisibilityData(visibility);
    }
};

float ClusterSizeOf(int64_t step)
{
    // Benchmark arguments 0, 1 and 2 give 1.0, 0.5 and 0.25; any other value also gives 0.25.
    return step == 0 ? 1.0f : step == 1 ? 0.5f : 0.25f;
}

void BM_GIUpdateBoxRoomOneWorker(benchmark::State& state)
{
    GIBenchRoom room(ClusterSizeOf(state.range(0)));
    GIKit::UpdateManagerProperties properties;
    properties.threadGroup = CreateHLRTThreadGroup(1);
    {
        // The inner block destroys the manager while the room, whose objects it was given, is
        // still alive.
        GIBenchManager manager(properties);
        GIKit::BaseSystem* system = manager.AllocateSystem(room.core, room.input, room.visibility, 1);
        manager.EnqueueAddSystem(system);
        GIKit::SystemAlbedoData albedo;
        albedo.albedo = room.albedo.data();
        albedo.emission = room.emission.data();
        manager.EnqueueSetSystemAlbedo(system->GetGuid(), albedo);
        manager.EnqueueUpdateLight({1, 1}, GIKitTestScene::MakeRoomLight(0.0f, 0.6f), 1, 0, 0, 1);
        // 6 * 8 * 8 * 4 is 1536 floats, all 0.3. The vector stays in scope through the loop, so
        // the pointer queued below is valid at each Update.
        std::vector<float> sky(6 * 8 * 8 * 4, 0.3f);
        manager.EnqueueUpdateEnvironment({0, 8}, 8, sky.data());
        // The id must match the one given to EnqueueUpdateEnvironment above.
        manager.EnqueueSetSystemEnvironment(system->GetGuid(), {0, 8});
        for (auto _ : state)
        {
            // Every update lights, bounces and writes all texels (nothing
            // is left out as unchanged).
            manager.EnqueueInvalidateAll();
            manager.Update();
        }
        state.counters["clusters"] = double(room.core->header.clusterCount);
    }
}
// Real time is reported because the work is meant for a worker thread, which the calling thread's
// CPU time would not count.
BENCHMARK(BM_GIUpdateBoxRoomOneWorker)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Both bounce benchmarks build their inputs here, so they start from equal values and sizes.
struct GIBounceInputs
{
    GIBenchRoom room;
    std::vector<float> albedo, emission, direct, previous, next, gathered;
    explicit GIBounceInputs(float clusterSize) : room(clusterSize)
    {
        // Arrays hold one entry per cluster: four floats in direct, three in the others. Code that
        // indexes them must keep these strides.
        const size_t n = size_t(room.core->header.clusterCount);
        albedo.assign(n * 3, 0.7f);
        emission.assign(n * 3, 0.0f);
        direct.assign(n * 4, 0.5f);
        previous.assign(n * 3, 0.4f);
        next.assign(n * 3, 0.0f);
        gathered.assign(n * 3, 0.0f);
    }
};

// The kit's bounce pass over every cluster.
void BM_GIBouncePerCluster(benchmark::State& state)
{
    GIBounceInputs in(ClusterSizeOf(state.range(0)));
    const int32_t n = in.room.core->header.clusterCount;
    for (auto _ : state)
    {
        // Previous and next are not swapped between iterations, so each pass works from the same
        // input. The 0.9 must equal the factor in the plain loop for the two timings to compare.
        GIKit::GatherBounce(*in.room.core, in.albedo.data(), in.emission.data(), in.direct.data(), in.previous.data(), in.next.data(),
                            in.gathered.data(), 0.9f, 0, n);
        benchmark::DoNotOptimize(in.next.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GIBouncePerCluster)->Arg(0)->Arg(1)->Arg(2);

// Baseline: the same sums over the same form factors, as a plain loop.
void BM_GIPlainFormFactorSums(benchmark::State& state)
{
    GIBounceInputs in(ClusterSizeOf(state.range(0)));
    const GIKit::RadSystemCore& core = *in.room.core;
    const uint64_t n = uint64_t(core.header.clusterCount);
    const uint8_t* bytes = static_cast<const uint8_t*>(core.blocks[0].data);
    // Block 0 is read as n records of 24 bytes, then n + 1 offsets, then the form factors. With n
    // = 100 the offsets start at byte 2400 and the factors at 2804.
    const uint32_t* offsets = reinterpret_cast<const uint32_t*>(bytes + n * 24);
    const GIKit::FormFactorEntry* factors = reinterpret_cast<const GIKit::FormFactorEntry*>(bytes + n * 24 + (n + 1) * 4);
    for (auto _ : state)
    {
        for (uint64_t i = 0; i < n; ++i)
        {
            float r = 0, g = 0, b = 0;
            // Cluster i owns the entries from offsets[i] up to, but not including, offsets[i + 1];
            // the extra last offset closes the final cluster. Equal offsets mean no entries, and
            // the sums stay zero.
            for (uint32_t k = offsets[i]; k < offsets[i + 1]; ++k)
            {
                const float* s = &in.previous[size_t(factors[k].cluster) * 3];
                r += factors[k].factor * s[0];
                g += factors[k].factor * s[1];
                b += factors[k].factor * s[2];
            }
            float* out = &in.next[i * 3];
            // With factors summing to 0.5, r is 0.5 * 0.4 = 0.2, and the result is 0 + 0.7 * (0.5
            // + 0.9 * 0.2) = 0.476.
            out[0] = in.emission[i * 3] + in.albedo[i * 3] * (in.direct[i * 4] + 0.9f * r);
            out[1] = in.emission[i * 3 + 1] + in.albedo[i * 3 + 1] * (in.direct[i * 4 + 1] + 0.9f * g);
            out[2] = in.emission[i * 3 + 2] + in.albedo[i * 3 + 2] * (in.direct[i * 4 + 2] + 0.9f * b);
        }
        // Keeps the compiler from dropping the sums, as nothing else reads next.
        benchmark::DoNotOptimize(in.next.data());
    }
    // One item is one cluster, as in the kit's benchmark, so items per second compare directly.
    state.SetItemsProcessed(state.iterations() * int64_t(n));
}
BENCHMARK(BM_GIPlainFormFactorSums)->Arg(0)->Arg(1)->Arg(2);
} // namespace
