// 10,000 animated sprites of the sprite kit on a 1920 x 1080 frame: every
// frame each animator advances one frame, its sprite rewrites its vertices
// through the kit's cheap id switch, and the kit's meshes are gathered into
// one vertex buffer drawn in one call; against plain code writing the same
// quads into one vertex buffer and drawing them in one call, with the same
// program, texture and blending.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "bench/SpriteBenchDevice.h"
#include "kits/sprite/SpriteCollectionGenerator.h"
#include "kits/sprite/animation/vexoSpriteAnimator.h"
#include "kits/sprite/vexoSprite.h"
#include "tests/Support/ContentShaderText.h"

namespace
{
using namespace VexoKit;

// Loops, buffer sizes and the draw's index count all derive from this number, so changing it here
// carries through both benchmarks.
const int kVexoSpriteCount = 10000;
const int kVexoFrameWidth = SpriteBenchDevice::kWidth, kVexoFrameHeight = SpriteBenchDevice::kHeight;

// Copied byte for byte into the GL buffer: 12 bytes of position, 4 of colour, 8 of texture
// coordinates, 24 in all with no padding. The bench pass is told only the total size, so the field
// order has to agree with the attributes it sets up.
struct VexoBenchVertex
{
    float x, y, z;
    uint8_t color[4];
    float u, v;
};

// The animator shows its frames on its sprite.
struct VexoBenchTarget final : vexoAnimatorSpriteTarget
{
    // Not owned, and dereferenced without a check: it must be set before the animator can show a
    // frame.
    vexoSprite* sprite = nullptr;
    void SetSprite(vexoSpriteCollectionData* collection, int spriteId) override { sprite->SetSprite(collection, spriteId); }
};

// Member order matters. Destruction runs backwards, so animators go before the targets they point
// to, targets before their sprites, and all of them before the library and the collection.
struct VexoBenchFixture
{
    SpriteBenchDevice& d = GetSpriteBenchDevice();
    Velko::Material* material = nullptr;
    Texture2D* atlas = nullptr;
    vexoSpriteCollectionData collection;
    vexoSpriteAnimation library;
    std::vector<std::unique_ptr<vexoSprite>> sprites;
    std::vector<std::unique_ptr<VexoBenchTarget>> targets;
    std::vector<std::unique_ptr<vexoSpriteAnimator>> animators;
    std::vector<Vector2> placements;
    std::vector<VexoBenchVertex> vertices;
    std::vector<uint32_t> indices;
    SpriteBenchPass pass;

    // Without a material this stops early, with atlas null and the sprite lists empty; the
    // benchmarks check for that before they draw.
    VexoBenchFixture()
    {
        material = d.MakeMaterial(ReadContentShaderText("vexo-BlendVertexColor.shader").c_str(), "the kit's shader");
        if (material == nullptr)
            return;
        // Four 16 x 16 frames side by side.
        atlas = d.MakeAtlas(64, 16,
                            [](int x, int y, uint8_t* texel)
                            {
                                // An opaque disc around (8, 8) of each frame, transparent outside.
                                // At y = 8, x = 18 gives 2 - 8 = -6, and 36 < 40 is inside; x = 16
                                // gives 64 and is outside.
                                const bool inside = (x % 16 - 8) * (x % 16 - 8) + (y - 8) * (y - 8) < 40;
                                // Red tells the frames apart: 40, 100, 160 and 220 from left to
                                // right.
                                texel[0] = uint8_t(60 * (x / 16) + 40);
                                texel[1] = uint8_t(4 * y + 100);
                                texel[2] = 60;
                                texel[3] = inside ? 255 : 0;
                            });

        std::vector<Rect> regions;
        std::vector<Vector2> anchors;
        for (int i = 0; i < 4; ++i)
        {
            regions.push_back(Rect(16.0f * float(i), 0, 16, 16));
            anchors.push_back(Vector2(8, 8));
        }
        vexoRuntime::SpriteCollectionGenerator::CreateFromTexture(collection, nullptr, vexoSpriteCollectionSize::PixelsPerMeter(1),
                                                                  Vector2(64, 16), {"f0", "f1", "f2", "f3"}, regions, {}, anchors, {});
        vexoSpriteAnimationClip& clip = library.AddClip("run");
        // At 60 frames a second, the benchmark's step of 1/60 second moves a clip on by one frame
        // per update.
        clip.fps = 60;
        for (int i = 0; i < 4; ++i)
            clip.AddFrame(&collection, i);
        for (int i = 0; i < kVexoSpriteCount; ++i)
        {
            auto sprite = std::make_unique<vexoSprite>();
            sprite->collection = &collection;
            sprite->Awake();
            auto target = std::make_unique<VexoBenchTarget>();
            target->sprite = sprite.get();
            // The animator and its target hold raw pointers. The pointed-to objects sit on the
            // heap, so moving their unique_ptrs into vectors that grow leaves those addresses
            // unchanged.
            auto animator = std::make_unique<vexoSpriteAnimator>(target.get());
            animator->library = &library;
            // Neighbouring sprites start one frame apart, so all four columns of the atlas are in
            // use at any time.
            animator->PlayFromFrame("run", i % 4);
            sprites.push_back(std::move(sprite));
            targets.push_back(std::move(target));
            animators.push_back(std::move(animator));
            // Steps of 37 and 53, wrapped at the frame's size, scatter the sprites. Sprite 100
            // lands at x = 8 + 3700 % 1920 = 1788 and y = 8 + 5300 % 1080 = 988.
            placements.push_back(Vector2(8.0f + float((i * 37) % kVexoFrameWidth), 8.0f + float((i * 53) % kVexoFrameHeight)));
        }
        // Sized once for good: both benchmarks write through a bare pointer, exactly four vertices
        // per sprite, with no bounds check.
        vertices.resize(size_t(kVexoSpriteCount) * 4);
    }

    // The one vertex buffer, its indices and the pass state both sides draw
    // with. 40,000 vertices: past what 16-bit indices reach.
    void BindForDrawing()
    {
        // Filled on the first call and kept for later ones. Two triangles share the edge between
        // corners 0 and 3; sprite 1 gets 4, 7, 5 and 6, 7, 4.
        if (indices.empty())
            for (uint32_t i = 0; i < uint32_t(kVexoSpriteCount); ++i)
                for (uint32_t k : {0u, 3u, 1u, 2u, 3u, 0u})
                    indices.push_back(4 * i + k);
        pass = BindSpriteBenchPass(d, *material, *atlas, vertices.size() * sizeof(VexoBenchVertex), indices.data(), indices.size() * 4,
                                   GL_SRC_ALPHA);
        ApiLayerGLES& gl = d.device->GetApi();
        Matrix4x4f projection;
        // One unit is one pixel, with the origin at the lower left corner.
        projection.SetOrtho(0, float(kVexoFrameWidth), 0, float(kVexoFrameHeight), -1, 100);
        // glUniform writes to the program in use, so this has to follow the binding of the pass.
        gl.glUniformMatrix4fv(gl.glGetUniformLocation(pass.program, "glstate_matrix_mvp"), 1, GL_FALSE, projection.GetPtr());
    }

    void DrawFrame()
    {
        ApiLayerGLES& gl = d.device->GetApi();
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Overwrites storage that BindForDrawing has already sized; it cannot grow the buffer, and
        // the vertex buffer must still be bound.
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(VexoBenchVertex)), vertices.data());
        gl.glDrawElements(GL_TRIANGLES, kVexoSpriteCount * 6, GL_UNSIGNED_INT, nullptr);
        // Waits until the GPU is done, so an iteration's time includes the drawing and not just
        // the queuing of commands.
        gl.glFinish();
    }

    void Unbind() { UnbindSpriteBenchPass(d, pass); }
};

VexoBenchFixture& VexoFixture()
{
    // Built on the first call and shared by both benchmarks; that call comes before their timed
    // loops.
    static VexoBenchFixture s_VexoFixture;
    return s_VexoFixture;
}

bool VexoBenchReady(benchmark::State& state)
{
    VexoBenchFixture& f = VexoFixture();
    return f.d.Ready(state, f.material);
}

void BM_VexoAnimatedSprites10000(benchmark::State& state)
{
    if (!VexoBenchReady(state))
        return;
    VexoBenchFixture& f = VexoFixture();
    f.BindForDrawing();
    for (auto _ : state)
    {
        // All animators run before the gathering below, so the copied meshes already show this
        // iteration's frame.
        for (auto& animator : f.animators)
            animator->UpdateAnimation(1.0f / 60.0f);
        VexoBenchVertex* out = f.vertices.data();
        for (size_t i = 0; i < f.sprites.size(); ++i)
        {
            const vexoMeshBuffers& mesh = f.sprites[i]->mesh;
            const Vector2 p = f.placements[i];
            // One colour is read per sprite and given to all four corners.
            const Color32 c = mesh.meshColors[0];
            for (int k = 0; k < 4; ++k)
                *out++ = VexoBenchVertex{mesh.meshVertices[k].x + p.x,
                                         mesh.meshVertices[k].y + p.y,
                                         mesh.meshVertices[k].z,
                                         {c.r, c.g, c.b, c.a},
                                         mesh.meshUvs[k].x,
                                         mesh.meshUvs[k].y};
        }
        f.DrawFrame();
    }
    f.Unbind();
    state.counters["sprites"] = kVexoSpriteCount;
}
BENCHMARK(BM_VexoAnimatedSprites10000)->Unit(benchmark::kMillisecond);

// The baseline: the same quads, each frame's texture column picked by plain
// arithmetic and written straight into the buffer.
void BM_RawGLESAnimatedQuads10000(benchmark::State& state)
{
    if (!VexoBenchReady(state))
        return;
    VexoBenchFixture& f = VexoFixture();
    f.BindForDrawing();
    const std::vector<vexoSpriteDefinition>& defs = f.collection.spriteDefinitions;
    int tick = 0;
    for (auto _ : state)
    {
        ++tick;
        VexoBenchVertex* out = f.vertices.data();
        for (int i = 0; i < kVexoSpriteCount; ++i)
        {
            // Tick is 1 in the first iteration, so sprite 0 shows frame 1 and sprite 3 wraps round
            // to frame 0.
            const vexoSpriteDefinition& def = defs[size_t((i + tick) % 4)];
            const Vector2 p = f.placements[size_t(i)];
            for (int k = 0; k < 4; ++k)
                *out++ = VexoBenchVertex{
                    def.positions[k].x + p.x, def.positions[k].y + p.y, 0.0f, {255, 255, 255, 255}, def.uvs[k].x, def.uvs[k].y};
        }
        f.DrawFrame();
    }
    f.Unbind();
    state.counters["sprites"] = kVexoSpriteCount;
}
BENCHMARK(BM_RawGLESAnimatedQuads10000)->Unit(benchmark::kMillisecond);
} // namespace
