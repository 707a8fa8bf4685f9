// 10,000 billboard cards of two assets on a 1920 x 1080 frame: through the
// draw batcher and the billboard renderer's batched draw, against the same
// cards written by a plain loop and drawn by raw GLES in one draw with the
// same program, texture and values.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/BillboardAsset.h"
#include "Runtime/Rendering/Renderers/BillboardBatchManager.h"
#include "Runtime/Rendering/Renderers/BillboardRenderer.h"
#include "Runtime/Rendering/RenderLoop/DrawBatcher.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/GfxDevice/DynamicBatching.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "bench/SpriteBenchDevice.h"

namespace
{
// Draws one fixed set of cards in two ways, from a fixture both benchmarks share. At four vertices
// a card this makes 40,000, which 16-bit indices can still address, so the raw loop can draw them
// all in one call.
const int kBillboardCount = 10000;
const int kBillboardFrameWidth = SpriteBenchDevice::kWidth, kBillboardFrameHeight = SpriteBenchDevice::kHeight;

// Read at run time from the content folder; a file that can't be opened gives an empty text here,
// not an error.
std::string BillboardShaderText()
{
    std::ifstream stream(std::string(VELKO_CONTENT_FOLDER) + "/shaders/Billboard.shader", std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The scene both benchmarks draw: one material, two assets that share it, the cards, and a copy of
// their world matrices taken once so that neither loop times fetching them.
struct BillboardBenchFixture
{
    SpriteBenchDevice& d = GetSpriteBenchDevice();
    Velko::Material* material = nullptr;
    Texture2D* atlas = nullptr;
    BillboardAsset* assets[2] = {};
    std::vector<BillboardRenderer*> renderers;
    std::vector<Matrix4x4f> matrices;
    Matrix4x4f projection;
    std::string shaderText = BillboardShaderText();

    // Without a material it returns early and leaves the renderers and matrices empty, so a
    // benchmark must pass the Ready check before it touches renderers[0].
    BillboardBenchFixture()
    {
        material = d.MakeMaterial(shaderText.c_str(), "the billboard shader");
        if (material == nullptr)
            return;
        atlas = d.MakeAtlas(64, 64,
                            [](int x, int y, uint8_t* texel)
                            {
                                texel[0] = uint8_t(x * 4);
                                texel[1] = uint8_t(y * 4);
                                texel[2] = 90;
                                texel[3] = 255;
                            });
        material->SetTexture(FastPropertyName::FindOrCreate("_MainTex"), atlas);
        for (int a = 0; a < 2; ++a)
        {
            BillboardAsset* asset = static_cast<BillboardAsset*>(Object::Produce(ClassID::BillboardAsset));
            Object::AllocateInstanceID(asset);
            asset->width = 8.0f;
            // Only the height differs between the two assets (16 and 10).
            asset->height = a == 0 ? 16.0f : 10.0f;
            asset->imageTexCoords.assign(4, Vector4f(0, 0, 0.5f, 1.0f));
            asset->rotated.assign(4, 0);
            // A unit quad standing on its origin, cut into two triangles along the diagonal from
            // corner 0 to corner 2. The raw benchmark repeats this outline and index order, so
            // change them together.
            asset->vertices = {{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {-0.5f, 1.0f}};
            asset->indices = {0, 1, 2, 0, 2, 3};
            asset->material = PPtr<Velko::Material>(material);
            assets[a] = asset;
        }
        for (int i = 0; i < kBillboardCount; ++i)
        {
            GameObject* gameObject = CreateGameObjectWithComponents("card", "Transform", "BillboardRenderer", nullptr);
            // 37 and 53 share no factor with the frame's width and height, so the cards scatter
            // over the frame instead of piling up in a few columns. Card 60 lands at x = 8 + 2220
            // % 1920 = 308, y = 3180 % 1080 = 1020.
            const Vector3f position(8.0f + float((i * 37) % kBillboardFrameWidth), float((i * 53) % kBillboardFrameHeight), 0.0f);
            gameObject->QueryComponent<Transform>()->SetPosition(position);
            BillboardRenderer* renderer = gameObject->QueryComponent<BillboardRenderer>();
            // Neighbouring cards always have different assets, so a batch that broke on a change
            // of asset would hold a single card.
            renderer->SetBillboard(PPtr<BillboardAsset>(assets[i % 2]));
            renderers.push_back(renderer);
        }
        // Must come before the matrices are read below, so that the copies hold the positions just
        // set.
        ProcessPendingRendererUpdates();
        for (BillboardRenderer* renderer : renderers)
            matrices.push_back(renderer->GetTransformInfo().worldMatrix);
        // One world unit is one pixel, and the cards at z = 0 lie well within the depth range of
        // -100 to 100.
        projection.SetOrtho(0, float(kBillboardFrameWidth), 0, float(kBillboardFrameHeight), -100, 100);
        // Cards face a camera looking down -z.
        PropertyBlock& shared = GetBillboardBatchManager().m_SharedProperties;
        // This block belongs to the batch manager, not to the fixture, and the raw benchmark
        // applies the same one. Old values are cleared first, and the hash is computed last so
        // that it covers both properties.
        shared.Clear();
        const float tangent[4] = {1, 0, 0, 0};
        shared.AddVector(FastPropertyName::FindOrCreate("_BillboardTangent"), tangent);
        shared.AddFloat(FastPropertyName::FindOrCreate("_CameraXZAngle"), 0.0f);
        shared.ComputeHash();
    }
};

// Built on the first call and kept, so the 10,000 game objects are made once, outside the timed
// loops, whichever benchmark runs first.
BillboardBenchFixture& BillboardFixture()
{
    static BillboardBenchFixture s_Fixture;
    return s_Fixture;
}

void BM_BillboardRenderer10000(benchmark::State& state)
{
    BillboardBenchFixture& f = BillboardFixture();
    if (!f.d.Ready(state, f.material))
        return;
    GfxDeviceGLES& device = *f.d.device;
    BenchGfxDeviceScope scope(&device);
    // Raw GL calls change state without the device knowing, so what it remembers is dropped before
    // it draws.
    device.InvalidateState();
    // The first card's batch material serves for all of them, since both assets were given the
    // same material.
    Velko::Material* batchMaterial = f.renderers[0]->GetBatchMaterial();
    if (batchMaterial == nullptr)
    {
        state.SkipWithError("the cards have no batch material");
        return;
    }
    for (auto _ : state)
    {
        // Reset in every iteration, so the draw_calls counter reports the last frame and not a sum
        // over all of them.
        device.ResetFrameStats();
        device.BeginFrame();
        device.SetViewport(RectInt{0, 0, kBillboardFrameWidth, kBillboardFrameHeight});
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device.SetProjectionMatrix(f.projection);
        device.SetViewMatrix(Matrix4x4f());
        const Tintwork::ChannelBindings* bindings = batchMaterial->SetPass(0, GetGlobalShaderState());
        // Turns the pass's bindings into channel assignments: a target with a negative source is
        // left out, and with no bindings at all the set stays empty.
        ChannelAssigns channels;
        if (bindings != nullptr)
            for (int target = 0; target < ChannelAssigns::kVertexComponentCount; ++target)
                if (bindings->source[target] >= 0)
                    channels.Bind(bindings->source[target], target);
        DrawBatcher batcher(&device);
        for (int i = 0; i < kBillboardCount; ++i)
            batcher.Add(*f.renderers[size_t(i)], f.matrices[size_t(i)], 0, 0, channels);
        // Draws what the batcher still holds; without it the last cards added could be missing
        // from the frame.
        batcher.Flush();
        // Waits until the drawing is done, so its cost falls inside the iteration; the raw loop
        // ends the same way.
        device.GetApi().glFinish();
        device.EndFrame();
    }
    state.counters["cards"] = kBillboardCount;
    state.counters["draw_calls"] = double(device.GetFrameStats().GetCounters().drawCalls);
}
BENCHMARK(BM_BillboardRenderer10000)->Unit(benchmark::kMillisecond);

// The baseline: the same 40-byte vertices written by a plain loop into one
// buffer and drawn with one call of the batch material's program.
void BM_RawGLESBillboards10000(benchmark::State& state)
{
    BillboardBenchFixture& f = BillboardFixture();
    if (!f.d.Ready(state, f.material))
        return;
    Velko::Material* batchMaterial = f.renderers[0]->GetBatchMaterial();
    if (batchMaterial == nullptr)
    {
        state.SkipWithError("the cards have no batch material");
        return;
    }
    GfxDeviceGLES& device = *f.d.device;
    BenchGfxDeviceScope scope(&device);
    ApiLayerGLES& gl = device.GetApi();
    // The device sets up matrices, pass and shared values once, before the loop. The loop sets no
    // program or uniform of its own, so it relies on these staying bound.
    device.SetProjectionMatrix(f.projection);
    device.SetViewMatrix(Matrix4x4f());
    device.SetWorldMatrix(Matrix4x4f());
    batchMaterial->SetPass(0, GetGlobalShaderState());
    device.ApplyPropertyBlock(GetBillboardBatchManager().m_SharedProperties);
    GLint programName = 0;
    // Asked after SetPass, so this is the very program that the batch material bound.
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &programName);
    const GLuint program = GLuint(programName);
    std::vector<uint16_t> indices;
    // The bound keeps every vertex number within 16 bits; 10,000 cards end at 39,999 and never
    // reach it. Card 1 has base 4 and gives 4, 5, 6, 4, 6, 7.
    for (int i = 0; i < kBillboardCount && i * 4 + 3 < 65536; ++i)
    {
        const uint16_t base = uint16_t(i * 4);
        indices.insert(indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)});
    }
    GLuint vao = 0, buffers[2] = {};
    gl.glGenVertexArrays(1, &vao);
    // Bound before the buffers because the element buffer binding and the attribute pointers are
    // stored in the vertex array.
    gl.glBindVertexArray(vao);
    gl.glGenBuffers(2, buffers);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    const char* names[4] = {"_glesVertex", "_glesColor", "_glesMultiTexCoord0", "_glesMultiTexCoord1"};
    // The 40-byte vertex: position in 3 floats at 0, colour in 4 bytes at 12, outline corner in 2
    // floats at 16, and 4 instance floats at 24. The copies in the loop below must keep these
    // offsets.
    const GLint sizes[4] = {3, 4, 2, 4};
    const size_t offsets[4] = {0, 12, 16, 24};
    for (int a = 0; a < 4; ++a)
    {
        const GLint location = gl.glGetAttribLocation(program, names[a]);
        // GL gives -1 for a name the linked program doesn't use; such an attribute is skipped.
        if (location < 0)
            continue;
        gl.glEnableVertexAttribArray(GLuint(location));
        // Colour bytes are normalised, so a stored 1 reaches the program as 1/255.
        gl.glVertexAttribPointer(GLuint(location), sizes[a], a == 1 ? GL_UNSIGNED_BYTE : GL_FLOAT, a == 1 ? GL_TRUE : GL_FALSE,
                                 kBillboardVertexStride, reinterpret_cast<const void*>(offsets[a]));
    }
    const float outline[4][2] = {{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {-0.5f, 1.0f}};
    // Sized once for all cards (10,000 x 4 x 40 = 1,600,000 bytes), so the loop allocates nothing
    // here.
    std::vector<uint8_t> vertices(size_t(kBillboardCount) * 4 * kBillboardVertexStride);
    for (auto _ : state)
    {
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        uint8_t* out = vertices.data();
        for (int i = 0; i < kBillboardCount; ++i)
        {
            const Matrix4x4f& m = f.matrices[size_t(i)];
            // The translation column of the world matrix. All four vertices of a card get this
            // same point and differ only in their outline corner, so spreading them into a quad is
            // left to the program.
            const float position[3] = {m.Get(0, 3), m.Get(1, 3), m.Get(2, 3)};
            // The last byte is the card's asset number, by the same i % 2 that picked the asset in
            // the fixture.
            const uint8_t color[4] = {0, 0, 0, uint8_t(i % 2)};
            const float instance[4] = {1.0f, 1.0f, 0.0f, 0.0f};
            for (int v = 0; v < 4; ++v, out += kBillboardVertexStride)
            {
                memcpy(out, position, 12);
                memcpy(out + 12, color, 4);
                memcpy(out + 16, outline[v], 8);
                memcpy(out + 24, instance, 16);
            }
        }
        // Respecifies the whole buffer each frame, which lets the driver hand out new storage
        // instead of waiting for the last draw. It goes to buffers[0], still bound from the setup.
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size()), vertices.data(), GL_STREAM_DRAW);
        // With an element buffer bound, the null pointer means byte offset 0 in it.
        gl.glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        gl.glFinish();
    }
    gl.glDeleteBuffers(2, buffers);
    gl.glDeleteVertexArrays(1, &vao);
    // The raw calls above changed bindings without the device knowing, so its remembered state is
    // dropped before anything else draws through it.
    device.InvalidateState();
    state.counters["cards"] = kBillboardCount;
}
BENCHMARK(BM_RawGLESBillboards10000)->Unit(benchmark::kMillisecond);
} // namespace
