// Building shaders from their text, and setting an unchanged material's pass
// on the OpenGL ES device (Mesa's llvmpipe, headless), against binding the
// same program and states on the device directly.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"

namespace
{
// Finds the shader folder from this source file's own path: `/src/bench/ShaderBench.cpp` becomes
// `/src/content/shaders`. `__FILE__` is fixed when the program is built, so the source tree must
// still be there when the benchmark runs. Each directory entry becomes one text.
std::vector<std::string> BenchShaderTexts()
{
    std::vector<std::string> texts;
    const std::filesystem::path folder = std::filesystem::path(__FILE__).parent_path().parent_path() / "content" / "shaders";
    // With an error code, a missing folder gives an empty iteration instead of an exception. The
    // caller then sees an empty list and skips the benchmark.
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure))
    {
        std::ifstream stream(entry.path(), std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        texts.push_back(text.str());
    }
    return texts;
}

// Scanning, parsing and building every built-in shader (no GPU programs:
// the null renderer), milliseconds per round.
void BM_ShaderBuildAllBuiltin(benchmark::State& state)
{
    InitializeShaderSystem();
    // The files are read before the timed loop, so disk access is not part of the result.
    const std::vector<std::string> texts = BenchShaderTexts();
    if (texts.empty())
    {
        state.SkipWithError("no shader texts under content/shaders");
        return;
    }
    for (auto _ : state)
    {
        for (const std::string& text : texts)
        {
            // Errors and shader are made anew for each text and go out of scope inside the loop,
            // so their destruction is timed along with the build.
            ShaderErrors errors;
            auto shader = Tintwork::CreateShaderFromText(text.data(), text.size(), nullptr, nullptr, errors, kGfxRendererNull);
            benchmark::DoNotOptimize(shader.get());
        }
    }
    // An item is one shader text, so the rate is shaders per second while the reported time covers
    // the whole set: 10 rounds over 40 texts count as 400 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_ShaderBuildAllBuiltin)->Unit(benchmark::kMillisecond);

// One text carries both GLSL stages, told apart by `VERTEX` and `FRAGMENT`. `#version` must open a
// GLSL source, so it follows the quote directly, with no line break.
// `BM_DeviceSetProgramAndStates` repeats the `Blend` line by hand, so a change here must be made
// there too.
const char kBenchTintShader[] = R"(Shader "Bench/Tint" {
Properties { _Color ("Tint", Color) = (1, 0.5, 0, 1) }
SubShader { Pass {
    Cull Off ZTest Always Blend SrcAlpha OneMinusSrcAlpha
    Program "vp" { SubProgram "gles3 " {
        Bind "vertex" Vertex
        Matrix 0 [glstate_matrix_mvp]
        Vector 4 [_Color]
        "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 c;
void main() { c = _Color; }
#endif
"
    } }
} }
})";

// Each step needs the one before it, and the constructor stops at the first that fails, leaving
// the later pointers null. The benchmarks therefore test only `material`: when it is set, the
// surface, device and shader are there as well. Nothing is released here; the objects stay for the
// rest of the run.
struct SetPassFixture
{
    GLSurface* surface = nullptr;
    GfxDeviceGLES* device = nullptr;
    Shader* shader = nullptr;
    Velko::Material* material = nullptr;
    std::string error;

    SetPassFixture()
    {
        InitializeShaderSystem();
        surface = CreateHeadlessGLSurface(64, 64, 3, error);
        if (surface == nullptr)
            return;
        // Device creation is not handed a surface, so the main surface is registered first.
        SetMainGLSurface(surface);
        device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        if (shader != nullptr && shader->SetScriptAndParse(kBenchTintShader))
            material = Velko::Material::CreateMaterial(shader, 0);
    }
};

SetPassFixture& BenchSetPassFixture()
{
    // Built on the first call, so a run filtered to the shader building benchmark opens no GL
    // surface. Both pass benchmarks then share one device and material.
    static SetPassFixture s_SetPassFixture;
    return s_SetPassFixture;
}

// An unchanged material: variant lookup, uniform gathering and upload, and
// the four render states, nanoseconds per call.
void BM_MaterialSetPassUnchanged(benchmark::State& state)
{
    SetPassFixture& f = BenchSetPassFixture();
    if (f.material == nullptr)
    {
        state.SkipWithError(("no material on an OpenGL ES device: " + f.error).c_str());
        return;
    }
    // The fixture installs its device only while it is being built; another benchmark may have
    // made a different one current since.
    SetGfxDevice(f.device);
    GlobalShaderState& global = GetGlobalShaderState();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.material->SetPass(0, global));
}
BENCHMARK(BM_MaterialSetPassUnchanged);

// The baseline: the same program and the same (already current) states set
// on the device directly, values not gathered.
void BM_DeviceSetProgramAndStates(benchmark::State& state)
{
    SetPassFixture& f = BenchSetPassFixture();
    if (f.material == nullptr)
    {
        state.SkipWithError(("no material on an OpenGL ES device: " + f.error).c_str());
        return;
    }
    SetGfxDevice(f.device);
    // Goes past the material straight to pass 0, the pass `SetPass(0, ...)` sets in the other
    // benchmark, and picks its program before the loop, so the lookup is not timed.
    const Tintwork::Pass& pass = *f.shader->GetRuntimeShader()->GetActiveSubShader().m_Passes[0];
    Tintwork::SubProgram* variant = pass.m_State.programs[1]->GetSubProgram(0);
    // The shader's single `Blend` pair applies to colour and alpha alike, so both pairs of factors
    // are filled with the same values.
    GfxBlendDesc blend;
    blend.srcBlend = kBlendSrcAlpha;
    blend.dstBlend = kBlendOneMinusSrcAlpha;
    blend.srcBlendAlpha = kBlendSrcAlpha;
    blend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    // The state objects are created once, outside the loop, which leaves only the setting of them
    // to be measured.
    const DeviceBlendState* blendState = f.device->CreateBlendState(blend);
    const DeviceDepthState* depthState = f.device->CreateDepthState(GfxDepthDesc());
    const DeviceRasterState* rasterState = f.device->CreateRasterState(GfxRasterDesc());
    const DeviceStencilState* stencilState = f.device->CreateStencilState(GfxStencilDesc());
    for (auto _ : state)
    {
        f.device->SetShadersThreadable(variant->GetGpuProgram(), nullptr, nullptr);
        f.device->SetBlendState(blendState, 0.0f);
        f.device->SetDepthState(depthState);
        f.device->SetRasterState(rasterState);
        f.device->SetStencilState(stencilState, 0);
    }
}
BENCHMARK(BM_DeviceSetProgramAndStates);
} // namespace
