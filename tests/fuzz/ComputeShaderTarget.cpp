// Compute shaders as a serialized file stores them, read by the streamed
// reader (first byte: 1 = the other byte order) and made on the OpenGL ES
// device over Mesa: each kernel's program compiled from its stored code, its
// lists rebuilt from the program where the driver takes it, the constant
// buffers sized and made. Then what a dispatch does before it runs: the
// loose values set and the constant buffers uploaded and bound (no kernel
// runs: a stored one need not end). Whatever the file says, the memory a
// shader sizes stays within what its kernels bind. The seeds are the
// kernels of the game's scene and of the tests, in both byte orders.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Shaders/ComputeShader.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "tests/fuzz/FuzzGLDevice.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StreamedObjectFuzz.h"

namespace
{
// The scene's kernel and the tests' saxpy, with a loose value, a storage
// buffer, an image and a constant buffer among them.
const char kSceneKernel[] = "#version 310 es\n"
                            "layout(local_size_x = 8, local_size_y = 8) in;\n"
                            "uniform float _Time;\n"
                            "layout(std430, binding = 0) writeonly buffer Pixels { uint pixels[]; };\n"
                            "void main()\n"
                            "{\n"
                            "    uvec2 p = gl_GlobalInvocationID.xy;\n"
                            "    pixels[p.y * 64u + p.x] = uint(_Time);\n"
                            "}\n";
const char kSaxpyKernel[] = "#version 310 es\n"
                            "layout(local_size_x = 64) in;\n"
                            "uniform float _A;\n"
                            "layout(std430, binding = 0) buffer X { float x[]; };\n"
                            "layout(std430, binding = 1) buffer Y { float y[]; };\n"
                            "layout(binding = 0, offset = 0) uniform atomic_uint _Written;\n"
                            "void main()\n"
                            "{\n"
                            "    uint i = gl_GlobalInvocationID.x;\n"
                            "    y[i] = _A * x[i] + y[i];\n"
                            "    atomicCounterIncrement(_Written);\n"
                            "}\n";
const char kBlockKernel[] = "#version 310 es\n"
                            "layout(local_size_x = 4) in;\n"
                            "layout(std140, binding = 2) uniform Params { vec4 scale; mat4 turn; float weights[4]; };\n"
                            "layout(rgba8, binding = 1) writeonly uniform highp image2D _Result;\n"
                            "uniform sampler2D _Source;\n"
                            "void main()\n"
                            "{\n"
                            "    ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
                            "    imageStore(_Result, p, turn * scale * weights[p.x & 3] + texelFetch(_Source, p, 0));\n"
                            "}\n";

ComputeShaderResource Resource(const char* name, int32_t bindPoint, int32_t secondary = 0)
{
    ComputeShaderResource resource;
    resource.name = FastPropertyName::FindOrCreate(name);
    resource.bindPoint = bindPoint;
    resource.secondaryBindPoint = secondary;
    return resource;
}

ComputeShaderKernel Kernel(const char* name, const char* code)
{
    ComputeShaderKernel kernel;
    kernel.name = FastPropertyName::FindOrCreate(name);
    kernel.code.assign(code, code + std::char_traits<char>::length(code));
    return kernel;
}

// What a dispatch does with the kernels before they run.
void PrepareDispatches(ComputeShader& shader)
{
    GfxDevice& device = GetGfxDevice();
    const ComputeShaderVariant& variant = *shader.FindVariantForDevice(kComputeRendererRunningDevice, 0);
    const unsigned buffers = unsigned(variant.constantBuffers.size());
    uint32_t sizes[kMaxComputeConstantBuffers] = {}, offsets[kMaxComputeConstantBuffers] = {};
    for (unsigned i = 0; i < buffers && i < unsigned(kMaxComputeConstantBuffers); ++i)
    {
        sizes[i] = uint32_t(shader.GetConstantBufferSizes()[i]);
        offsets[i] = uint32_t(shader.GetConstantBufferOffsets()[i]);
        if (uint64_t(offsets[i]) + sizes[i] > uint64_t(shader.GetConstantBufferDataSize()))
            std::abort();
    }
    std::vector<float> values;
    for (int k = 0; k < shader.GetKernelStateCount(); ++k)
    {
        ComputeKernelState& state = shader.GetKernelStates()[k];
        for (const ComputeShaderParam& param : state.looseParams)
        {
            const int64_t count = int64_t(param.rowCount) * param.colCount * param.arraySize;
            if (count <= 0 || count > (1 << 16))
                continue;
            values.assign(size_t(count), 0.5f);
            device.SetComputeUniform(state.program, param, values.size() * sizeof(float), values.data());
        }
        if (buffers <= unsigned(kMaxComputeConstantBuffers))
            device.UpdateComputeConstantBuffers(buffers, const_cast<void**>(shader.GetConstantBufferHandles()), ~0u,
                                                shader.GetConstantBufferData(), sizes, offsets, state.cbBindPoints);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule, &kShadersModule};
    StartEngine(kModules);
    StartFuzzGLESDevice();
    if (!gGraphicsCaps.hasComputeShaders)
    {
        std::fprintf(stderr, "the OpenGL ES context runs no compute shaders\n");
        std::exit(1);
    }
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    const int renderer = GetGfxDevice().GetRenderer();
    const int level = gGraphicsCaps.gles.level;
    ComputeShader* shader = MakeFuzzObject<ComputeShader>();
    // The scene's asset: its lists left to the program.
    ComputeShaderVariant scene;
    scene.targetRenderer = renderer;
    scene.targetLevel = level;
    scene.kernels.push_back(Kernel("CSMain", kSceneKernel));
    shader->variants = {scene};
    seeds.push_back(StreamedFuzzSeed(*shader, false));
    seeds.push_back(StreamedFuzzSeed(*shader, true));
    // Three kernels with their lists stored, merged with the programs'.
    ComputeShaderVariant stored;
    stored.targetRenderer = renderer;
    stored.targetLevel = level;
    stored.resourcesResolved = true;
    ComputeShaderKernel saxpy = Kernel("Saxpy", kSaxpyKernel);
    saxpy.inBuffers = {Resource("X", 0), Resource("Y", 1, 0)};
    ComputeShaderKernel block = Kernel("Block", kBlockKernel);
    block.cbs = {Resource("Params", 2)};
    block.textures = {Resource("_Source", 0, 0)};
    block.builtinSamplers = {{1, 0}};
    block.outBuffers = {Resource("_Result", int32_t(kComputeImageBindFlag | 1u))};
    stored.kernels = {saxpy, Kernel("CSMain", kSceneKernel), block};
    ComputeShaderCB params;
    params.name = FastPropertyName::FindOrCreate("Params");
    params.byteSize = 96;
    ComputeShaderParam scale;
    scale.name = FastPropertyName::FindOrCreate("scale");
    scale.arraySize = 1;
    scale.rowCount = 4;
    scale.colCount = 1;
    ComputeShaderParam turn = scale;
    turn.name = FastPropertyName::FindOrCreate("turn");
    turn.offset = 16;
    turn.colCount = 4;
    ComputeShaderParam weights = scale;
    weights.name = FastPropertyName::FindOrCreate("weights");
    weights.offset = 80;
    weights.arraySize = 4;
    weights.rowCount = 1;
    params.params = {scale, turn, weights};
    stored.constantBuffers = {params};
    shader->variants = {stored};
    seeds.push_back(StreamedFuzzSeed(*shader, false));
    seeds.push_back(StreamedFuzzSeed(*shader, true));
    // A kernel the driver refuses, whose stored lists are kept; another back
    // end's variant beside it.
    ComputeShaderVariant refused = stored;
    refused.kernels = {Kernel("Broken", "#version 310 es\nno kernel here")};
    refused.kernels[0].cbs = {Resource("Params", 3)};
    ComputeShaderVariant metal = stored;
    metal.targetRenderer = 16;
    metal.targetLevel = 0;
    shader->variants = {metal, refused};
    seeds.push_back(StreamedFuzzSeed(*shader, false));
    // The tests' stored buffers and values, past what a kernel binds and at
    // its bounds: {sizes}, then {offset, array size, rows, columns} of values
    // in the last buffer.
    struct Stored
    {
        std::vector<int32_t> sizes;
        std::vector<std::array<int32_t, 4>> values;
    };
    const Stored kStored[] = {
        {{-16}, {}},
        {{16, 65537}, {}},
        {{64}, {{60, 1, 4, 1}}},
        {{64}, {{0, 1, 5, 1}}},
        {{64}, {{-4, 1, 1, 1}}},
        {{64}, {{0, 0x7FFFFFFF, 4, 4}}},
        {{0x7FFFFFFF}, {}},
        {{0x7FFFFFF0, 0x7FFFFFF0}, {}},
        {{16, 65536}, {{65520, 1, 4, 1}, {0, 1024, 4, 4}}},
    };
    for (const Stored& s : kStored)
    {
        refused.constantBuffers.clear();
        for (int32_t size : s.sizes)
        {
            ComputeShaderCB cb;
            cb.name = FastPropertyName::FindOrCreate("Params");
            cb.byteSize = size;
            refused.constantBuffers.push_back(cb);
        }
        for (const std::array<int32_t, 4>& v : s.values)
        {
            ComputeShaderParam param = scale;
            param.offset = v[0];
            param.arraySize = v[1];
            param.rowCount = v[2];
            param.colCount = v[3];
            refused.constantBuffers.back().params.push_back(param);
        }
        shader->variants = {refused};
        seeds.push_back(StreamedFuzzSeed(*shader, false));
    }
    DestroyObjectWithChecks(shader, true);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    ComputeShader* shader = MakeFuzzObject<ComputeShader>();
    ReadStreamedFuzzInput(*shader, data, size);
    shader->AwakeAfterLoad(kAwakeLoadedFromFile);
    if (shader->GetConstantBufferDataSize() < 0 ||
        shader->GetConstantBufferDataSize() > kMaxComputeConstantBuffers * kMaxComputeConstantBufferSize)
        std::abort();
    PrepareDispatches(*shader);
    DestroyObjectWithChecks(shader, true);
    return 0;
}
