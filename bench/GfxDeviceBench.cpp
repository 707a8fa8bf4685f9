// The OpenGL ES device against raw GLES calls on the same context (Mesa's
// llvmpipe, headless), and the cost of re-setting states that are current.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"

namespace
{
// Builds one headless surface, device and grid of quads on first use, then lets three benchmarks
// share them. Each benchmark calls Ready first and returns without timing anything if the setup
// failed. Two of them draw the same 10,000 quads in 100 batches and wait for the drawing to end in
// each iteration, one through the device and one through raw calls; both report lit_pixels, so
// their pictures can be compared. The raw one leaves GL changed and has to invalidate the device's
// state before another benchmark uses it. The third draws nothing and times state setters alone.
const int kQuadCount = 10000;
// Must divide kQuadCount evenly: the loops draw kQuadCount / kQuadsPerBatch batches, so a
// remainder would be counted as items but not drawn. Four times this value must also stay within
// the range of a 16-bit index.
const int kQuadsPerBatch = 100;

const char* const kProgramText =
    "!!GLES3#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0, 0.5, 0.0, 1.0); }\n"
    "#endif\n";

// One device on one headless context for the whole benchmark run.
struct DeviceFixture
{
    GLSurface* surface = nullptr;
    GfxDeviceGLES* device = nullptr;
    GpuProgram* program = nullptr;
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    ChannelAssigns channels;
    std::vector<float> positions;
    std::vector<uint16_t> quadIndices;
    std::string error;

    // Returns at the first failure and leaves the later members null, which is what Ready tests.
    // The surface is made the main one before the device is created on it.
    DeviceFixture()
    {
        surface = CreateHeadlessGLSurface(256, 256, 3, error);
        if (surface == nullptr)
            return;
        SetMainGLSurface(surface);
        device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        CreateGpuProgramOutput output;
        program = device->CreateGpuProgram(kProgramText, output);
        // Tiny quads on a grid: the rasteriser has little to do, the calls dominate.
        for (int q = 0; q < kQuadCount; ++q)
        {
            // The remainder gives the column and the quotient the row: q = 250 is column 50, row
            // 2, so x = 0.0 and y = -0.96. Cells are 0.02 wide and quads 0.01, so neighbours never
            // overlap, and 100 cells span the clip range from -1 to 1.
            const float x = -1.0f + 0.02f * static_cast<float>(q % 100);
            const float y = -1.0f + 0.02f * static_cast<float>((q / 100) % 100);
            const float s = 0.01f;
            const float quad[12] = {x, y, 0, x + s, y, 0, x + s, y + s, 0, x, y + s, 0};
            positions.insert(positions.end(), quad, quad + 12);
        }
        // 16-bit indices: each batch of 100 quads indexes its own 400 vertices.
        for (int q = 0; q < kQuadsPerBatch; ++q)
        {
            // The last quad has base 396 and reaches vertex 399. Its two triangles share the
            // diagonal from the first corner to the third.
            const uint16_t base = static_cast<uint16_t>(q * 4);
            const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)};
            quadIndices.insert(quadIndices.end(), quad, quad + 6);
        }
        vertices = device->CreateVertexBuffer();
        // All 40,000 vertices go into one buffer, while the index buffer covers a single batch; a
        // draw picks its batch by the offset into the vertices.
        device->UpdateVertexBuffer(vertices, 0, 0, static_cast<int>(positions.size() * sizeof(float)), positions.data());
        indices = device->CreateIndexBuffer();
        device->UpdateIndexBuffer(indices, 0, 0, static_cast<int>(quadIndices.size() * sizeof(uint16_t)), quadIndices.data());
        VertexChannelLayout layout;
        // Three floats feed a vec4 input; GL fills the absent w with 1, as a position needs.
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        declaration = device->GetVertexDeclaration(layout);
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
};

// The static is built on the first call, so the cost of setup falls in whichever benchmark runs
// first, ahead of its timed loop.
DeviceFixture& Fixture()
{
    static DeviceFixture s_Fixture;
    return s_Fixture;
}

// A false result has already marked the run as skipped, so the caller must return without entering
// its loop. The tests run left to right, which keeps IsSupported from being called on a null
// program.
bool Ready(benchmark::State& state)
{
    DeviceFixture& f = Fixture();
    if (f.device == nullptr || f.program == nullptr || !f.program->IsSupported())
    {
        state.SkipWithError(("no OpenGL ES device: " + f.error).c_str());
        return false;
    }
    return true;
}

void BM_GfxDeviceIndexedQuads(benchmark::State& state)
{
    if (!Ready(state))
        return;
    DeviceFixture& f = Fixture();
    GfxDeviceGLES& device = *f.device;
    // Each run makes its program, as the raw baseline does: on llvmpipe a
    // program kept from an earlier run was seen to draw several times slower.
    CreateGpuProgramOutput output;
    GpuProgram* program = device.CreateGpuProgram(kProgramText, output);
    device.SetShadersThreadable(program, nullptr, nullptr);
    // The grid is already in clip coordinates, so both matrices stay at their default value, the
    // one the raw baseline uploads as its identity.
    device.SetViewMatrix(Matrix4x4f());
    device.SetProjectionMatrix(Matrix4x4f());
    GfxRasterDesc noCull;
    noCull.cullMode = kCullOff;
    DeviceRasterState* raster = device.CreateRasterState(noCull);
    DeviceBlendState* blend = device.CreateBlendState(GfxBlendDesc());
    DeviceDepthState* depth = device.CreateDepthState(GfxDepthDesc());
    for (auto _ : state)
    {
        device.BeginFrame();
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        for (int batch = 0; batch < kQuadCount / kQuadsPerBatch; ++batch)
        {
            // From the second batch on these three calls set what is already current, so the time
            // includes the device's handling of repeated states; the raw loop has no counterpart.
            device.SetBlendState(blend, 0.0f);
            device.SetDepthState(depth);
            device.SetRasterState(raster);
            VertexStreamSource stream;
            stream.buffer = f.vertices;
            stream.stride = 12;
            // A byte offset of 4 vertices of 12 bytes per quad: batch 3 starts at 3 * 100 * 4 * 12
            // = 14,400. Indices 0 to 399 then serve every batch.
            stream.offset = batch * kQuadsPerBatch * 4 * 12;
            DrawBuffersRange range;
            range.indexCount = kQuadsPerBatch * 6;
            range.vertexCount = kQuadsPerBatch * 4;
            device.DrawBuffers(f.indices, &stream, 1, &range, 1, f.declaration, f.channels);
        }
        device.EndFrame();
        device.FinishRendering();
    }
    {
        // The readback comes after the timed loop and sees the last frame only. Stepping by four
        // bytes tests just the red of each pixel.
        std::vector<uint8_t> px(256 * 256 * 4);
        device.CaptureScreenshot(0, 0, 256, 256, px.data());
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4) n += px[i] == 255;
        state.counters["lit_pixels"] = n;
    }
    // The program is taken off the device before it is destroyed, so the device is not left set to
    // a dead one.
    device.SetShadersThreadable(nullptr, nullptr, nullptr);
    device.DestroyGpuProgram(program);
    state.SetItemsProcessed(state.iterations() * kQuadCount);
}
BENCHMARK(BM_GfxDeviceIndexedQuads)->Unit(benchmark::kMicrosecond);

// The same frame through raw GLES calls on the device's context: the
// baseline the device overhead is measured against.
void BM_RawGLESIndexedQuads(benchmark::State& state)
{
    if (!Ready(state))
        return;
    DeviceFixture& f = Fixture();
    ApiLayerGLES& gl = f.device->GetApi();
    GLuint program = 0, vbo = 0, ibo = 0, vao = 0;
    {
        CreateGpuProgramOutput output;
        GpuProgram* raw = f.device->CreateGpuProgram(kProgramText, output);
        // Only the GL name is borrowed. The wrapper still owns the program, so it is released
        // through DestroyGpuProgram and not by a GL delete.
        program = static_cast<GlslGpuProgramGLES*>(raw)->GetProgram();
        gl.glGenBuffers(1, &vbo);
        gl.glBindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.glBufferData(GL_ARRAY_BUFFER, f.positions.size() * sizeof(float), f.positions.data(), GL_STATIC_DRAW);
        gl.glGenVertexArrays(1, &vao);
        // The vertex array must be bound before the index buffer and the attribute enable, because
        // it records both; the draws rely on that and never bind the index buffer again.
        gl.glBindVertexArray(vao);
        gl.glGenBuffers(1, &ibo);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, f.quadIndices.size() * 2, f.quadIndices.data(), GL_STATIC_DRAW);
        gl.glUseProgram(program);
        const GLint mvp = gl.glGetUniformLocation(program, "glstate_matrix_mvp");
        const Matrix4x4f identity;
        // glUniform calls act on the program in use, so this has to follow glUseProgram.
        gl.glUniformMatrix4fv(mvp, 1, GL_FALSE, identity.GetPtr());
        gl.glEnableVertexAttribArray(0);
        gl.glDisable(GL_CULL_FACE);
        gl.glDisable(GL_BLEND);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LESS);
        // glClear obeys the depth mask. With writes off, the old depths would survive the clear,
        // and GL_LESS would reject the next frame's quads at equal depth.
        gl.glDepthMask(GL_TRUE);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glViewport(0, 0, 256, 256);
        for (auto _ : state)
        {
            gl.glClearColor(0, 0, 0, 1);
            gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            for (int batch = 0; batch < kQuadCount / kQuadsPerBatch; ++batch)
            {
                gl.glBindBuffer(GL_ARRAY_BUFFER, vbo);
                // With a buffer bound, the pointer is a byte offset into it; 48 is one quad's four
                // vertices of 12 bytes.
                gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<const void*>(static_cast<intptr_t>(batch * kQuadsPerBatch * 48)));
                gl.glDrawElements(GL_TRIANGLES, kQuadsPerBatch * 6, GL_UNSIGNED_SHORT, nullptr);
            }
            // Waits for the drawing, so each iteration pays for its own frame and not just for
            // queuing it.
            gl.glFinish();
        }
        {
            std::vector<uint8_t> px(256 * 256 * 4);
            gl.glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            int n = 0;
            for (size_t i = 0; i < px.size(); i += 4) n += px[i] == 255;
            state.counters["lit_pixels"] = n;
        }
        gl.glBindVertexArray(0);
        gl.glDeleteVertexArrays(1, &vao);
        gl.glDeleteBuffers(1, &vbo);
        gl.glDeleteBuffers(1, &ibo);
        f.device->DestroyGpuProgram(raw);
    }
    // Raw calls changed GL behind the device's back.
    f.device->InvalidateState();
    state.SetItemsProcessed(state.iterations() * kQuadCount);
}
BENCHMARK(BM_RawGLESIndexedQuads)->Unit(benchmark::kMicrosecond);

void BM_GfxDeviceSetCurrentStates(benchmark::State& state)
{
    if (!Ready(state))
        return;
    GfxDeviceGLES& device = *Fixture().device;
    DeviceBlendState* blend = device.CreateBlendState(GfxBlendDesc());
    DeviceDepthState* depth = device.CreateDepthState(GfxDepthDesc());
    DeviceStencilState* stencil = device.CreateStencilState(GfxStencilDesc());
    DeviceRasterState* raster = device.CreateRasterState(GfxRasterDesc());
    // Setting the four states once before the loop makes even the first timed call a repeat.
    device.SetBlendState(blend, 0.0f);
    device.SetDepthState(depth);
    device.SetStencilState(stencil, 0);
    device.SetRasterState(raster);
    for (auto _ : state)
    {
        for (int i = 0; i < 250; ++i)
        {
            device.SetBlendState(blend, 0.0f);
            device.SetDepthState(depth);
            device.SetStencilState(stencil, 0);
            device.SetRasterState(raster);
        }
        // Makes the compiler treat memory as observed here, so writes cannot be merged across
        // iterations.
        benchmark::ClobberMemory();
    }
    // 250 rounds of four setters are 1,000 calls an iteration. The inverted rate turns that into
    // time per call: an iteration of 5 microseconds reports 5 ns.
    state.counters["seconds_per_call"] =
        benchmark::Counter(1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GfxDeviceSetCurrentStates);
} // namespace
