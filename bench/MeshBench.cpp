// Meshes: dynamic batching of many small meshes against drawing them one by
// one on the OpenGL ES device (Mesa's llvmpipe), and the batch vertex
// transform against the plain loop a user would write.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/TransformVertices.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshBatching.h"

namespace
{
// Times two comparisons. DrawMeshFrames draws one shared scene of quads with batching on or off,
// so the two mesh benchmarks differ only in that flag. The two vertex benchmarks each build a
// BatchSource and write the transformed vertices to its second buffer, once through
// TransformVertices and once in a hand-written loop. Scene and vertex data are built before the
// timed loops, so setup is not measured.
const int kMeshCount = 2000;

const char* const kMeshBenchProgram =
    "!!GLES3#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\nin vec4 _glesColor;\nuniform mat4 glstate_matrix_mvp;\nout vec4 vColor;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; vColor = _glesColor; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\nin vec4 vColor;\nout vec4 fragColor;\nvoid main() { fragColor = vColor; }\n"
    "#endif\n";

// The device the other device benchmarks made, or one of our own; and 2,000
// quad meshes on a grid (each its own mesh, as the sprite kit makes them).
struct MeshBenchFixture
{
    // Stays null when no surface or device could be made; the constructor then returns before
    // building meshes, and DrawMeshFrames skips on it.
    GfxDevice* device = nullptr;
    std::string error;
    std::vector<Mesh*> meshes;
    std::vector<MeshDrawItem> items;
    ChannelAssigns channels;

    MeshBenchFixture()
    {
        device = GetGfxDevicePtr();
        if (device == nullptr)
        {
            GLSurface* surface = CreateHeadlessGLSurface(256, 256, 3, error);
            if (surface == nullptr)
                return;
            SetMainGLSurface(surface);
            device = CreateRealGfxDevice(kGfxRendererOpenGLES3x);
            if (device == nullptr)
                return;
            SetGfxDevice(device);
        }
        for (int i = 0; i < kMeshCount; ++i)
        {
            Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
            const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
            // The cast wraps at 256, so mesh 256 has red 0 again and the colours repeat through
            // the grid.
            const ColorRGBA32 color(uint8_t(i), 128, 255, 255);
            const ColorRGBA32 colors[4] = {color, color, color, color};
            const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
            mesh->SetVertices(positions, 4);
            mesh->SetColors32(colors, 4);
            mesh->SetTriangles(triangles, 6, 0);
            // Uploaded before timing: the frames measure drawing, not the first upload.
            mesh->UploadBuffers(*device);
            meshes.push_back(mesh);
            MeshDrawItem item;
            item.mesh = mesh;
            item.matrix.SetScale(Vector3f(0.01f, 0.01f, 1.0f));
            // Fifty columns by forty rows: item 1999 is column 49, row 39, at x 0.96 and y 0.95.
            // Quads are 0.01 wide and at least 0.04 apart, so they neither overlap nor leave the
            // -1 to 1 range.
            item.matrix.Get(0, 3) = -1.0f + 0.04f * float(i % 50);
            item.matrix.Get(1, 3) = -1.0f + 0.05f * float(i / 50);
            items.push_back(item);
        }
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
    }
};

MeshBenchFixture& MeshFixture()
{
    // Built on the first call and kept, so both benchmarks and their repeated runs share one
    // scene. A failed setup is kept too, and later calls skip as well.
    static MeshBenchFixture s_Fixture;
    return s_Fixture;
}

void DrawMeshFrames(benchmark::State& state, bool batching)
{
    MeshBenchFixture& f = MeshFixture();
    if (f.device == nullptr)
    {
        state.SkipWithError(("no OpenGL ES device: " + f.error).c_str());
        return;
    }
    GfxDevice& device = *f.device;
    CreateGpuProgramOutput output;
    GpuProgram* program = device.CreateGpuProgram(kMeshBenchProgram, output);
    static_cast<GfxDeviceGLES&>(device).SetShadersThreadable(program, nullptr, nullptr);
    device.SetViewMatrix(Matrix4x4f());
    device.SetProjectionMatrix(Matrix4x4f());
    int drawCalls = 0;
    for (auto _ : state)
    {
        device.BeginFrame();
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        drawCalls = DrawMeshItems(device, f.items.data(), int(f.items.size()), f.channels, batching);
        device.EndFrame();
        // Inside the timed loop, so its cost counts towards every frame in both variants.
        device.FinishRendering();
    }
    // The count from the last frame; it stands for the run because every frame submits the same
    // items.
    state.counters["draw_calls"] = drawCalls;
    state.counters["meshes"] = kMeshCount;
    // The device outlives this run, so the program is unset before it is destroyed.
    static_cast<GfxDeviceGLES&>(device).SetShadersThreadable(nullptr, nullptr, nullptr);
    device.DestroyGpuProgram(program);
}

void BM_MeshesDynamicallyBatched(benchmark::State& state)
{
    DrawMeshFrames(state, true);
}
BENCHMARK(BM_MeshesDynamicallyBatched)->Unit(benchmark::kMillisecond);

void BM_MeshesOneByOne(benchmark::State& state)
{
    DrawMeshFrames(state, false);
}
BENCHMARK(BM_MeshesOneByOne)->Unit(benchmark::kMillisecond);

// 100,000 vertices of position, normal, colour and uv (36 bytes).
struct BatchSource
{
    std::vector<uint8_t> vertices;
    // Kept apart from the source: transforming in place would scale the previous result by 1.5
    // again on each iteration.
    std::vector<uint8_t> out;
    Matrix4x4f matrix;
    BatchSource() : vertices(100000 * 36), out(100000 * 36)
    {
        for (size_t i = 0; i < vertices.size() / 4; ++i)
        {
            // Values run from 0 to 0.96. Vertex 1 starts at float 9, so its position is (0.09,
            // 0.10, 0.11), which the matrix takes to (3.135, 0.15, 0.165).
            const float value = float(i % 97) * 0.01f;
            memcpy(vertices.data() + i * 4, &value, 4);
        }
        matrix.SetScale(Vector3f(1.5f, 1.5f, 1.5f));
        matrix.Get(0, 3) = 3.0f;
    }
};

void BM_BatchVertexTransform(benchmark::State& state)
{
    BatchSource s;
    for (auto _ : state)
    {
        // Same layout as the plain loop: normal at byte 12 of a 36-byte stride, and 12 bytes from
        // byte 24 carried along. Change both together or the comparison no longer holds.
        TransformVertices(s.out.data(), s.matrix, 100000, s.vertices.data(), 12, -1, 36, s.vertices.data() + 24, 12, 36, 0);
        benchmark::DoNotOptimize(s.out.data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_BatchVertexTransform)->Unit(benchmark::kMicrosecond);

// The baseline: the loop a user writes with the math types.
void BM_BatchVertexTransformPlainLoop(benchmark::State& state)
{
    BatchSource s;
    for (auto _ : state)
    {
        const uint8_t* in = s.vertices.data();
        uint8_t* out = s.out.data();
        for (int v = 0; v < 100000; ++v, in += 36, out += 36)
        {
            Vector3f position, normal;
            // Copied through memcpy because the buffer holds raw bytes, not Vector3f objects.
            memcpy(&position, in, 12);
            memcpy(&normal, in + 12, 12);
            position = s.matrix.MultiplyPoint3(position);
            normal = s.matrix.MultiplyVector3(normal);
            memcpy(out, &position, 12);
            memcpy(out + 12, &normal, 12);
            // Colour (4 bytes) and uv (8 bytes) pass through unchanged.
            memcpy(out + 24, in + 24, 12);
        }
        benchmark::DoNotOptimize(s.out.data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_BatchVertexTransformPlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace
