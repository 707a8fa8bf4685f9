// The texture generator against a plain loop: one 1024 x 1024 output of the
// sample material's four-node graph (noise, levels, a flat colour, their
// product) computed on one thread by a rendering handle, and the same pixels
// computed by one loop that knows the graph.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Texgen/ProctexRuntime.h"
#include "Platform/Texgen/TexgenGraph.h"
#include "tests/Runtime/Device/Textures/ProceduralTestSupport.h"

namespace
{
const uint32_t kTexgenBenchLog2 = 10;
uint64_t s_TexgenBenchChecksum = 0;

void* TexgenBenchMalloc(size_t size, size_t)
{
    return std::malloc(size);
}

void TexgenBenchOutput(ProctexHandle* handle, uint32_t index)
{
    ProctexOutputDesc desc{};
    ProctexImageRecord record{};
    if (ProctexRuntime::DescribeOutput(handle, index, &desc) == 0 && ProctexRuntime::FetchOutput(handle, 2, desc.uid, 1, &record) == 0)
    {
        s_TexgenBenchChecksum += static_cast<const uint8_t*>(record.pixels)[12345];
        std::free(record.pixels);
    }
}

struct TexgenBenchHandle
{
    ProctexContext* context = nullptr;
    ProctexHandle* handle = nullptr;
    std::vector<uint8_t> linked;
    uint32_t output = 0;

    TexgenBenchHandle()
    {
        ProctexRuntime::InitContext(&context, nullptr, 0x10004, 0);
        ProctexRuntime::SetContextCallback(context, kProctexCallbackMalloc, reinterpret_cast<ProctexCallback>(&TexgenBenchMalloc));
        ProctexRuntime::SetContextCallback(context, kProctexCallbackOutput, reinterpret_cast<ProctexCallback>(&TexgenBenchOutput));
        ProctexLinkerContext* lc = nullptr;
        ProctexLinkerHandle* lh = nullptr;
        ProctexLinker::CreateContext(&lc, 65537, 19);
        ProctexLinker::CreateHandle(&lh, lc);
        const std::vector<uint8_t> package = Texgen::WritePackage(Texgen::MakeSamplePackage(kTexgenBenchLog2));
        proctexLinkerHandlePushAssemblyMemory(lh, package.data(), package.size());
        ProctexChannelMapping mapping{};
        for (uint32_t k = 0; k < 4; ++k)
            mapping.entries[k] = {100, k, 0, 0};
        ProctexLinker::DeclareShuffledOutput(lh, &output, 0, 1, 2, &mapping);
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        proctexLinkerHandleLink(lh, &bytes, &size);
        linked.assign(bytes, bytes + size);
        ProctexLinker::ReleaseHandle(lh);
        ProctexLinker::ReleaseContext(lc);
        proctexHandleInit(&handle, context, linked.data(), linked.size(), 0);
    }
    ~TexgenBenchHandle()
    {
        ProctexRuntime::ReleaseHandle(handle);
        ProctexRuntime::ReleaseContext(context);
    }
};

void BM_TexgenGraph1024(benchmark::State& state)
{
    TexgenBenchHandle h;
    for (auto _ : state)
    {
        ProctexRuntime::PushOutputs(h.handle, kProctexOutputsValue, &h.output, 1, 0);
        ProctexRuntime::StartComputation(h.handle, 0);
        ProctexRuntime::EndPushes(h.handle);
    }
    benchmark::DoNotOptimize(s_TexgenBenchChecksum);
    state.SetItemsProcessed(state.iterations() * (int64_t(1) << (2 * kTexgenBenchLog2)));
}
BENCHMARK(BM_TexgenGraph1024)->Unit(benchmark::kMillisecond);

// The same output through the generation service: a material of the sample
// package asks for its colour output again (another roughness each time, so
// the kit computes), its worker generates it, and the frame's update hands
// it to the texture.
void BM_TexgenServiceGraph1024(benchmark::State& state)
{
    ProceduralSample sample(LoadingBehavior_Generate, kTexgenBenchLog2);
    sample.material->ClearFlag(kProctexFlagReadable);
    sample.PumpUntilIdle();
    ProctexSystem& system = *GetProctexSystem();
    int step = 0;
    for (auto _ : state)
    {
        const float roughness[4] = {(step++ % 2) == 0 ? 1.0f : 1.0f + 1e-3f, 0, 0, 0};
        sample.material->QueueInputValue("roughness", roughness);
        sample.material->RebuildTextures();
        // Frames come every quarter millisecond meanwhile: the main thread
        // leaves the worker its core.
        do
        {
            system.Update(false);
            Thread::Sleep(0.00025);
        } while (!system.IsLoadEpochDone());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t(1) << (2 * kTexgenBenchLog2)));
}
BENCHMARK(BM_TexgenServiceGraph1024)->Unit(benchmark::kMillisecond)->UseRealTime();

uint8_t TexgenBenchByte(float v)
{
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return uint8_t(v * 255.0f + 0.5f);
}

// The baseline: the same four nodes fused into one loop, the same pixels.
void BM_TexgenPlainLoop1024(benchmark::State& state)
{
    const Texgen::Package p = Texgen::MakeSamplePackage(kTexgenBenchLog2);
    const int size = 1 << kTexgenBenchLog2;
    const float* colour = p.inputs[0].defaults;
    const float* noise = p.nodes[0].params;
    const float* levels = p.nodes[1].params;
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    for (auto _ : state)
    {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const float n = Texgen::NoiseAt((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size), int(noise[0]), int(noise[1]),
                                                noise[3], 0);
                float l = std::min(1.0f, std::max(0.0f, (n - levels[0]) / (levels[1] - levels[0])));
                l = levels[3] + l * (levels[4] - levels[3]);
                uint8_t* d = &pixels[(size_t(y) * size + size_t(x)) * 4];
                d[0] = TexgenBenchByte(colour[0] * l);
                d[1] = TexgenBenchByte(colour[1] * l);
                d[2] = TexgenBenchByte(colour[2] * l);
                d[3] = TexgenBenchByte(colour[3]);
            }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
}
BENCHMARK(BM_TexgenPlainLoop1024)->Unit(benchmark::kMillisecond);
} // namespace
