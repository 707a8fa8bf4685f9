// 5,000 sprites of one atlas on a 1920 x 1080 frame: through the render
// loop's draw batcher and the sprite renderer's batched draw (as the forward
// loop hands them over when they share a pass set-up) against raw GLES calls
// streaming the same quads with the same program and texture. And a canvas of
// 2,000 images of the same quads, rebuilt every frame, against the sprite
// path drawing those 2,000.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/RenderLoop/DrawBatcher.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Interface/Canvas/Canvas.h"
#include "Runtime/Interface/Canvas/CanvasRenderer.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "bench/SpriteBenchDevice.h"

namespace
{
const int kSpriteCount = 5000;
// Taken from the shared device, so the viewport, projection and canvas match the size of its
// surface.
const int kFrameWidth = SpriteBenchDevice::kWidth, kFrameHeight = SpriteBenchDevice::kHeight;

// Texture times vertex colour, premultiplied, as sprites draw.
const char kBenchSpriteShader[] = R"(Shader "Bench/Sprite" {
Properties { _MainTex ("Texture", 2D) = "white" {} }
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Cull Off ZWrite Off ZTest Always
        Blend One OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
out vec4 xlv_color;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_uv = _glesMultiTexCoord0.xy; xlv_color = _glesColor; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec2 xlv_uv;
in vec4 xlv_color;
uniform sampler2D _MainTex;
out vec4 _fragColor;
void main() { vec4 c = texture(_MainTex, xlv_uv) * xlv_color; _fragColor = vec4(c.rgb * c.a, c.a); }
#endif
"
            }
        }
    }
}
})";

// The scene shared by the sprite, canvas and raw GLES benchmarks. The member `d` is initialised
// before the constructor body runs, so the device has been attempted by the time the material is
// made. If there is no material the constructor stops and the atlas and lists stay empty; callers
// must go through `SpriteBenchReady` before indexing them.
struct SpriteBenchFixture
{
    SpriteBenchDevice& d = GetSpriteBenchDevice();
    Velko::Material* material = nullptr;
    Texture2D* atlas = nullptr;
    std::vector<Sprite*> sprites;
    std::vector<SpriteRenderer*> renderers;
    std::vector<Matrix4x4f> matrices;
    Matrix4x4f projection;

    SpriteBenchFixture()
    {
        material = d.MakeMaterial(kBenchSpriteShader, "the sprite shader");
        if (material == nullptr)
            return;
        // A 256 x 256 atlas of 16 x 16 cells of varied colours.
        atlas = d.MakeAtlas(256, 256,
                            [](int x, int y, uint8_t* texel)
                            {
                                // Every channel stays within a byte: x and y reach 255, and the
                                // blue value at most (15 + 15) x 8 = 240. Alpha is opaque, so the
                                // shader's premultiplying leaves these colours as they are.
                                texel[0] = uint8_t(x);
                                texel[1] = uint8_t(y);
                                texel[2] = uint8_t((x / 16 + y / 16) * 8);
                                texel[3] = 255;
                            });
        for (int cell = 0; cell < 256; ++cell)
        {
            Sprite* sprite = static_cast<Sprite*>(Object::Produce(ClassID::Sprite));
            // Cells are numbered row by row: cell 18 is column 2, row 1, a 16 x 16 rectangle at
            // (32, 16). The pivot in the middle puts the quad's centre at the position its matrix
            // gives.
            sprite->InitializeAsQuad(atlas, Rectf(float(cell % 16) * 16, float(cell / 16) * 16, 16, 16), Vector2f(0.5f, 0.5f), 1.0f);
            sprites.push_back(sprite);
        }
        for (int i = 0; i < kSpriteCount; ++i)
        {
            GameObject* gameObject = CreateGameObjectWithComponents("sprite", "Transform", "SpriteRenderer", nullptr);
            SpriteRenderer* renderer = gameObject->QueryComponent<SpriteRenderer>();
            // The 256 sprites are used in turn, so renderer 300 shows cell 44 and neighbouring
            // draws differ in their texture coordinates.
            renderer->SetSprite(PPtr<Sprite>(sprites[size_t(i) % sprites.size()]));
            renderers.push_back(renderer);
            Matrix4x4f m;
            // Scatters the sprites over the frame without randomness: sprite 100 lands at 8 + 3700
            // % 1920 = 1788 and 8 + 5300 % 1080 = 988. The pair of remainders repeats only after
            // 17,280 sprites, so no two of the 5,000 coincide. The game object's own Transform is
            // not moved; the draws take this matrix instead.
            m.SetTranslate(Vector3f(8.0f + float((i * 37) % kFrameWidth), 8.0f + float((i * 53) % kFrameHeight), 0.0f));
            matrices.push_back(m);
        }
        // One unit is one pixel, with the origin in a corner of the frame.
        projection.SetOrtho(0, float(kFrameWidth), 0, float(kFrameHeight), -1, 100);
    }
};

SpriteBenchFixture& SpriteFixture()
{
    // Built on first use and kept, because the benchmark library may call a benchmark function
    // several times while it settles on an iteration count.
    static SpriteBenchFixture s_Fixture;
    return s_Fixture;
}

// The first call builds the fixture. On false the benchmark has already been marked as skipped,
// and the caller must return without touching the sprites.
bool SpriteBenchReady(benchmark::State& state)
{
    SpriteBenchFixture& f = SpriteFixture();
    return f.d.Ready(state, f.material);
}

// The first `count` sprites, a frame an iteration.
void RunSpriteRendererFrames(benchmark::State& state, int count)
{
    if (!SpriteBenchReady(state))
        return;
    SpriteBenchFixture& f = SpriteFixture();
    GfxDeviceGLES& device = *f.d.device;
    SetGfxDevice(&device);
    // `BM_RawGLESSprites5000` changes GL state without going through the device, so what the
    // device remembers is dropped before it draws.
    device.InvalidateState();
    for (auto _ : state)
    {
        // Cleared every frame, so the counters read after the loop describe the last frame and not
        // the sum of all.
        device.ResetFrameStats();
        device.BeginFrame();
        device.SetViewport(RectInt{0, 0, kFrameWidth, kFrameHeight});
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device.SetProjectionMatrix(f.projection);
        device.SetViewMatrix(Matrix4x4f());
        // The pass is set once a frame, before any sprite is added, and all the sprites drawn in
        // that frame share it.
        const Tintwork::ChannelBindings* bindings = f.material->SetPass(0, GetGlobalShaderState());
        // Turns the pass's table into channel assignments: the index is the shader's input, the
        // value the vertex component feeding it, and a negative value means the input is not
        // bound. This shader's `Bind` lines cover position, colour and texture coordinate. Without
        // bindings the assignments stay empty.
        ChannelAssigns channels;
        if (bindings != nullptr)
            for (int target = 0; target < ChannelAssigns::kVertexComponentCount; ++target)
                if (bindings->source[target] >= 0)
                    channels.Bind(bindings->source[target], target);
        DrawBatcher batcher(&device);
        for (int i = 0; i < count; ++i)
            batcher.Add(*f.renderers[size_t(i)], f.matrices[size_t(i)], 0, 0, channels);
        // Sends whatever the batcher still holds; it has to come before `glFinish` for those
        // sprites to count in this frame.
        batcher.Flush();
        // Waits until GL has finished drawing, so the frame time includes the rendering and not
        // only the issuing of commands.
        device.GetApi().glFinish();
        device.EndFrame();
    }
    state.counters["sprites"] = count;
    // Shows how far the batcher merged the sprites: a figure well below the sprite count means
    // many quads per draw.
    state.counters["draw_calls"] = double(device.GetFrameStats().GetCounters().drawCalls);
}

void BM_SpriteRenderer5000(benchmark::State& state)
{
    RunSpriteRendererFrames(state, kSpriteCount);
}
BENCHMARK(BM_SpriteRenderer5000)->Unit(benchmark::kMillisecond);

// Must not exceed `kSpriteCount`, since both the canvas and the sprite path use it to index the
// first renderers or matrices of the sprite fixture.
const int kCanvasImageCount = 2000;

// The first 2,000 sprites' quads as images of one overlay canvas fitted to
// the frame: the same positions, atlas cells, material and texture.
struct CanvasBenchFixture
{
    GameObject* root = nullptr;
    UI::Canvas* canvas = nullptr;
    std::vector<UI::CanvasRenderer*> images;

    CanvasBenchFixture()
    {
        // Uses the sprites, matrices, material and atlas of the sprite fixture, so that one is
        // built first.
        SpriteBenchFixture& f = SpriteFixture();
        if (f.material == nullptr)
            return;
        // The back buffer and window sizes are set before the canvas is fitted, so that it is
        // fitted to the benchmark's frame.
        GetScreenManager().SetBackBufferSize(kFrameWidth, kFrameHeight);
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(kFrameWidth), float(kFrameHeight)));
        root = CreateGameObjectWithComponents("canvas", "RectTransform", "Canvas", nullptr);
        canvas = root->QueryComponent<UI::Canvas>();
        canvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
        canvas->FitRootRectTransform(false);
        // Sprite positions count from the frame's corner, the canvas's from its middle. A point at
        // (8, 8) becomes (-952, -532) after subtracting (960, 540).
        const Vector3f centre(kFrameWidth / 2.0f, kFrameHeight / 2.0f, 0);
        for (int i = 0; i < kCanvasImageCount; ++i)
        {
            GameObject* image = CreateGameObjectWithComponents("image", "RectTransform", "CanvasRenderer", nullptr);
            image->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>(), 0);
            UI::CanvasRenderer* renderer = image->QueryComponent<UI::CanvasRenderer>();
            const std::vector<SpriteVertex>& quad = f.sprites[size_t(i) % f.sprites.size()]->GetRenderData().vertices;
            // The sprite's strip order 0, 1, 3, 2 goes round the quad.
            UI::UIVertex vertices[4];
            const int corner[4] = {0, 1, 3, 2};
            for (int k = 0; k < 4; ++k)
            {
                const SpriteVertex& s = quad[size_t(corner[k])];
                // The sprite's translation is worked into the vertices, since the image's own
                // RectTransform is left unplaced. The batch then covers the same pixels as the
                // sprite path.
                vertices[k].position = f.matrices[size_t(i)].MultiplyPoint3(s.pos) - centre;
                vertices[k].uv0 = s.uv;
            }
            renderer->SetVertices(vertices, 4);
            renderer->SetMaterial(f.material->GetInstanceID());
            renderer->SetTexture(f.atlas->GetInstanceID());
            images.push_back(renderer);
        }
    }
};

// A frame an iteration: one image changes colour, so the canvas rebuilds its
// batch of all 2,000 quads and draws it.
void BM_CanvasRebuild2000(benchmark::State& state)
{
    if (!SpriteBenchReady(state))
        return;
    // Declared after the readiness check because its constructor needs the material. Being static,
    // it is filled once, outside the timed loop, and later calls reuse the same 2,000 images.
    static CanvasBenchFixture s_Canvas;
    GfxDeviceGLES& device = *SpriteFixture().d.device;
    SetGfxDevice(&device);
    device.InvalidateState();
    int frame = 0;
    for (auto _ : state)
    {
        device.ResetFrameStats();
        device.BeginFrame();
        device.SetViewport(RectInt{0, 0, kFrameWidth, kFrameHeight});
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        ++frame;
        s_Canvas.images[size_t(frame) % s_Canvas.images.size()]->SetColor(frame % 2 == 0 ? ColorRGBAf(1, 1, 1, 1) : ColorRGBAf(1, 0.9f, 0.9f, 1));
        // Unlike the sprite path, nothing here sets a projection, a view or a pass; the drawing is
        // left to the canvas manager.
        UI::GetCanvasManagerPtr()->DrawOverlayCanvases();
        device.GetApi().glFinish();
        device.EndFrame();
    }
    state.counters["images"] = kCanvasImageCount;
    // Counts the last frame only, as the statistics are reset at the start of each.
    state.counters["draw_calls"] = double(device.GetFrameStats().GetCounters().drawCalls);
}
BENCHMARK(BM_CanvasRebuild2000)->Unit(benchmark::kMillisecond);

// The baseline: the same 2,000 quads through the sprite path.
void BM_CanvasSpritePath2000(benchmark::State& state)
{
    RunSpriteRendererFrames(state, kCanvasImageCount);
}
BENCHMARK(BM_CanvasSpritePath2000)->Unit(benchmark::kMillisecond);

// The same quads streamed with plain GLES: one buffer update and draw per
// sprite, the matrix as a uniform.
void BM_RawGLESSprites5000(benchmark::State& state)
{
    if (!SpriteBenchReady(state))
        return;
    SpriteBenchFixture& f = SpriteFixture();
    // Corners 0, 1, 2, 3 are in strip order, so the second triangle is 2, 1, 3: it shares the edge
    // 1-2 and keeps the winding of the first.
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    // The stream buffer holds a single sprite, 4 vertices x 24 bytes = 96, and is overwritten for
    // each draw. `GL_ONE` matches the shader's `Blend One`, because the shader has already
    // multiplied the colour by alpha.
    SpriteBenchPass pass = BindSpriteBenchPass(f.d, *f.material, *f.atlas, 4 * 24, quad, sizeof(quad), GL_ONE);
    ApiLayerGLES& gl = f.d.device->GetApi();
    // Looked up once, as the location does not change while the program stays linked.
    const GLint mvp = gl.glGetUniformLocation(pass.program, "glstate_matrix_mvp");
    // Must match the attribute offsets in `BindSpriteBenchPass`: position at 0, colour at 12,
    // texture coordinate at 16, 24 bytes in all.
    struct RawVertex
    {
        float x, y, z;
        uint8_t color[4];
        float u, v;
    };
    for (auto _ : state)
    {
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < kSpriteCount; ++i)
        {
            const Sprite& sprite = *f.sprites[size_t(i) % f.sprites.size()];
            RawVertex vertices[4];
            for (int k = 0; k < 4; ++k)
            {
                const SpriteVertex& s = sprite.GetRenderData().vertices[size_t(k)];
                vertices[k] = RawVertex{s.pos.x, s.pos.y, s.pos.z, {255, 255, 255, 255}, s.uv.x, s.uv.y};
            }
            // Reusing the same bytes is correct because GL keeps commands in order: a draw issued
            // earlier still sees the vertices it was given.
            gl.glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices);
            Matrix4x4f m;
            // There is no view matrix to include, so projection times the sprite's translation is
            // the full transform. It is already stored by columns, hence no transpose in the
            // upload.
            MultiplyMatrices4x4(f.projection, f.matrices[size_t(i)], m);
            gl.glUniformMatrix4fv(mvp, 1, GL_FALSE, m.GetPtr());
            // With an index buffer bound, the null pointer means byte offset 0 in that buffer.
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    // Frees the buffers and makes the device drop its remembered state, so a later benchmark can
    // draw through it again.
    UnbindSpriteBenchPass(f.d, pass);
    state.counters["sprites"] = kSpriteCount;
}
BENCHMARK(BM_RawGLESSprites5000)->Unit(benchmark::kMillisecond);
} // namespace
