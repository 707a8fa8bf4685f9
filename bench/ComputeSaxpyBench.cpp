// A 4M-element saxpy (y = a x + y) as a compute kernel of a compute-shader
// asset dispatched on llvmpipe, against the scalar loop on one core; both
// times include nothing but the work (the device's time ends at a read-back
// of one element, which waits for the dispatch):
//   LP_NUM_THREADS=2 taskset -c 2,3 velko_bench --benchmark_filter='Saxpy'
// The goal: the dispatch faster than the loop.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Shaders/ComputeShader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"

namespace
{
// Runs the same y = a x + y update over equally sized and equally filled arrays, once as a loop
// over host vectors and once as a compute dispatch over two storage buffers. The dispatch
// benchmark brings up its own headless surface, device and shader system, builds a compute shader
// in memory, and takes them down again before it returns. In both, y keeps its result from one
// iteration to the next, so the input changes while the amount of work does not.
constexpr int kSaxpyElements = 4 * 1024 * 1024;

const char kSaxpyBenchKernel[] = R"(#version 310 es
layout(local_size_x = 256) in;
uniform float _A;
layout(std430, binding = 0) readonly buffer X { float x[]; };
layout(std430, binding = 1) buffer Y { float y[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    y[i] = _A * x[i] + y[i];
}
)";

// Kept scalar: the compiler would otherwise vectorise the loop.
#if defined(__GNUC__) && !defined(__clang__)
#define VELKO_SAXPY_SCALAR __attribute__((optimize("no-tree-vectorize")))
#else
#define VELKO_SAXPY_SCALAR
#endif
VELKO_SAXPY_SCALAR void SaxpyScalar(float a, const float* x, float* y, int count)
{
    for (int i = 0; i < count; ++i)
        y[i] = a * x[i] + y[i];
}
#undef VELKO_SAXPY_SCALAR

void BM_SaxpyScalarLoopBaseline(benchmark::State& state)
{
    std::vector<float> x(kSaxpyElements, 1.5f), y(kSaxpyElements, 0.25f);
    const float a = 1.0001f;
    for (auto _ : state)
    {
        SaxpyScalar(a, x.data(), y.data(), kSaxpyElements);
        // Handing out the pointer and then clobbering memory makes the compiler treat the stores
        // to y as observed; otherwise it could drop the loop's work.
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSaxpyElements);
}
BENCHMARK(BM_SaxpyScalarLoopBaseline)->Unit(benchmark::kMillisecond);

void BM_SaxpyComputeDispatch(benchmark::State& state)
{
    std::string error;
    GLSurface* surface = CreateHeadlessGLSurface(16, 16, 3, error);
    if (surface == nullptr)
    {
        state.SkipWithError(("no OpenGL ES surface: " + error).c_str());
        return;
    }
    SetMainGLSurface(surface);
    GfxDevice* device = CreateRealGfxDevice(kGfxRendererOpenGLES3x);
    if (device == nullptr || !gGraphicsCaps.hasComputeShaders)
    {
        state.SkipWithError("no compute on this device");
        VELKO_DELETE(device, kMemGfxDevice);
        // The main surface is unset before it is destroyed, so the global never points at a dead
        // surface; the normal teardown keeps the same order.
        SetMainGLSurface(nullptr);
        DestroyGLSurface(surface);
        return;
    }
    SetGfxDevice(device);
    InitializeShaderSystem();
    {
        // The inner scope ends the lives of the buffers and the shader while the device and the
        // shader system still exist.
        ComputeShader* shader = static_cast<ComputeShader*>(Object::Produce(ClassID::ComputeShader));
        ComputeShaderVariant variant;
        variant.targetRenderer = device->GetRenderer();
        variant.targetLevel = gGraphicsCaps.gles.level;
        ComputeShaderKernel kernel;
        // The array's size counts the terminating zero, which is left out of the kernel's code.
        kernel.code.assign(kSaxpyBenchKernel, kSaxpyBenchKernel + sizeof(kSaxpyBenchKernel) - 1);
        variant.kernels.push_back(kernel);
        shader->variants.push_back(variant);
        shader->AwakeAfterLoad(kAwakeLoadedFromFile);
        // The kernel states are fetched after the awake call; index 0 is the one kernel pushed
        // above.
        ComputeKernelState& kernelState = shader->GetKernelStates()[0];
        ComputeBuffer x(kSaxpyElements, 4, kComputeBufferDefault), y(kSaxpyElements, 4, kComputeBufferDefault);
        std::vector<float> xs(kSaxpyElements, 1.5f), ys(kSaxpyElements, 0.25f);
        x.SetData(xs.data(), xs.size() * 4);
        y.SetData(ys.data(), ys.size() * 4);
        const float a = 1.0001f;
        // The kernel declares a single loose uniform, _A, so the value can go to each parameter
        // without comparing names.
        for (const ComputeShaderParam& param : kernelState.looseParams)
            device->SetComputeUniform(kernelState.program, param, sizeof(a), &a);
        // The bind points repeat the binding numbers in the kernel's source: 0 for x, which is
        // read only, and 1 for y.
        ComputeBufferBinding bindings[2];
        bindings[0].resource = x.handle;
        bindings[0].bindPoint = 0;
        bindings[1].resource = y.handle;
        bindings[1].bindPoint = 1;
        float first = 0.0f;
        for (auto _ : state)
        {
            device->UpdateComputeResources(0, nullptr, 0, nullptr, 0, nullptr, 2, bindings);
            // The group count must follow local_size_x: 4194304 elements / 256 = 16384 groups,
            // below the 65535 per dimension that OpenGL ES 3.1 guarantees. An element count that
            // is no multiple of 256 would leave a tail unprocessed.
            device->DispatchComputeProgram(kernelState.program, kSaxpyElements / 256, 1, 1);
            device->GetComputeBufferData(y.handle, &first, sizeof(first));
            benchmark::DoNotOptimize(first);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kSaxpyElements);
        // The device buffers are given back explicitly while the device is still the current one.
        x.ReleaseDeviceBuffer();
        y.ReleaseDeviceBuffer();
        shader->ReleaseGpuResources();
        DestroyObjectWithChecks(shader, true);
    }
    CleanupShaderSystem();
    // The global device is cleared before the delete, so nothing can reach a destroyed device
    // through it.
    SetGfxDevice(nullptr);
    VELKO_DELETE(device, kMemGfxDevice);
    SetMainGLSurface(nullptr);
    DestroyGLSurface(surface);
}
BENCHMARK(BM_SaxpyComputeDispatch)->Unit(benchmark::kMillisecond);
} // namespace
