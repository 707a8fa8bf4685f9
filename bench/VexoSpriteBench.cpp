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

#include "Platform/GL/GLSurface.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Images/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderSystem.h"
#include "Runtime/Textures/Texture2D.h"
#include "kits/sprite/SpriteCollectionGenerator.h"
#include "kits/sprite/animation/vexoSpriteAnimator.h"
#include "kits/sprite/vexoSprite.h"
#include "tests/Support/ContentShaderText.h"

namespace
{
using namespace VexoKit;

const int kVexoSpriteCount = 10000;
const int kVexoFrameWidth = 1920, kVexoFrameHeight = 1080;

struct VexoBenchVertex
{
    float x, y, z;
    uint8_t color[4];
    float u, v;
};

// The animator shows its frames on its sprite.
struct VexoBenchTarget final : vexoAnimatorSpriteTarget
{
    vexoSprite* sprite = nullptr;
    void SetSprite(vexoSpriteCollectionData* collection, int spriteId) override { sprite->SetSprite(collection, spriteId); }
};

struct VexoBenchFixture
{
    GLSurface* surface = nullptr;
    GfxDeviceGLES* device = nullptr;
    Velko::Material* material = nullptr;
    Texture2D* atlas = nullptr;
    vexoSpriteCollectionData collection;
    vexoSpriteAnimation library;
    std::vector<std::unique_ptr<vexoSprite>> sprites;
    std::vector<std::unique_ptr<VexoBenchTarget>> targets;
    std::vector<std::unique_ptr<vexoSpriteAnimator>> animators;
    std::vector<Vector2> placements;
    std::vector<VexoBenchVertex> vertices;
    std::string error;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLint mvp = -1;

    VexoBenchFixture()
    {
        surface = CreateHeadlessGLSurface(kVexoFrameWidth, kVexoFrameHeight, 3, error);
        if (surface == nullptr)
            return;
        SetMainGLSurface(surface);
        device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        InitializeShaderSystem();
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        if (!shader->SetScriptAndParse(ReadContentShaderText("vexo-BlendVertexColor.shader")))
        {
            error = "the kit's shader does not build";
            return;
        }
        material = Velko::Material::CreateMaterial(shader, 0);
        // Four 16 x 16 frames side by side.
        atlas = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        atlas->CreateStorage(64, 16, kTexFormatRGBA32, 0, 1);
        uint8_t* texels = atlas->GetSharedData()->GetData();
        for (int i = 0; i < 64 * 16; ++i)
        {
            const int x = i % 64, y = i / 64;
            const bool inside = (x % 16 - 8) * (x % 16 - 8) + (y - 8) * (y - 8) < 40;
            texels[i * 4 + 0] = uint8_t(60 * (x / 16) + 40);
            texels[i * 4 + 1] = uint8_t(4 * y + 100);
            texels[i * 4 + 2] = 60;
            texels[i * 4 + 3] = inside ? 255 : 0;
        }
        atlas->Apply(false, false);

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
            auto animator = std::make_unique<vexoSpriteAnimator>(target.get());
            animator->library = &library;
            animator->PlayFromFrame("run", i % 4);
            sprites.push_back(std::move(sprite));
            targets.push_back(std::move(target));
            animators.push_back(std::move(animator));
            placements.push_back(Vector2(8.0f + float((i * 37) % kVexoFrameWidth), 8.0f + float((i * 53) % kVexoFrameHeight)));
        }
        vertices.resize(size_t(kVexoSpriteCount) * 4);
    }

    // The one vertex buffer, its indices and the pass state both sides draw with.
    void BindForDrawing()
    {
        SetGfxDevice(device);
        ApiLayerGLES& gl = device->GetApi();
        material->SetPass(0, GetGlobalShaderState());
        GLint programName = 0;
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &programName);
        const GLuint program = GLuint(programName);
        gl.glGenVertexArrays(1, &vao);
        gl.glBindVertexArray(vao);
        gl.glGenBuffers(1, &vbo);
        gl.glBindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(VexoBenchVertex)), nullptr, GL_STREAM_DRAW);
        // 40,000 vertices: past what 16-bit indices reach.
        std::vector<uint32_t> indices32;
        indices32.reserve(size_t(kVexoSpriteCount) * 6);
        for (uint32_t i = 0; i < uint32_t(kVexoSpriteCount); ++i)
            for (uint32_t k : {0u, 3u, 1u, 2u, 3u, 0u})
                indices32.push_back(4 * i + k);
        gl.glGenBuffers(1, &ibo);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices32.size() * 4), indices32.data(), GL_STATIC_DRAW);
        const GLint positionAttrib = gl.glGetAttribLocation(program, "_glesVertex");
        const GLint colorAttrib = gl.glGetAttribLocation(program, "_glesColor");
        const GLint uvAttrib = gl.glGetAttribLocation(program, "_glesMultiTexCoord0");
        gl.glEnableVertexAttribArray(GLuint(positionAttrib));
        gl.glEnableVertexAttribArray(GLuint(colorAttrib));
        gl.glEnableVertexAttribArray(GLuint(uvAttrib));
        gl.glVertexAttribPointer(GLuint(positionAttrib), 3, GL_FLOAT, GL_FALSE, sizeof(VexoBenchVertex), nullptr);
        gl.glVertexAttribPointer(GLuint(colorAttrib), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(VexoBenchVertex),
                                 reinterpret_cast<const void*>(12));
        gl.glVertexAttribPointer(GLuint(uvAttrib), 2, GL_FLOAT, GL_FALSE, sizeof(VexoBenchVertex), reinterpret_cast<const void*>(16));
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, device->GetNativeTextureName(atlas->GetTextureID()));
        gl.glUseProgram(program);
        mvp = gl.glGetUniformLocation(program, "glstate_matrix_mvp");
        Matrix4x4f projection;
        projection.SetOrtho(0, float(kVexoFrameWidth), 0, float(kVexoFrameHeight), -1, 100);
        gl.glUniformMatrix4fv(mvp, 1, GL_FALSE, projection.GetPtr());
        gl.glDisable(GL_CULL_FACE);
        gl.glDisable(GL_DEPTH_TEST);
        gl.glEnable(GL_BLEND);
        gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glViewport(0, 0, kVexoFrameWidth, kVexoFrameHeight);
    }

    void DrawFrame()
    {
        ApiLayerGLES& gl = device->GetApi();
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(VexoBenchVertex)), vertices.data());
        gl.glDrawElements(GL_TRIANGLES, kVexoSpriteCount * 6, GL_UNSIGNED_INT, nullptr);
        gl.glFinish();
    }

    void Unbind()
    {
        ApiLayerGLES& gl = device->GetApi();
        gl.glDeleteBuffers(1, &vbo);
        gl.glDeleteBuffers(1, &ibo);
        gl.glDeleteVertexArrays(1, &vao);
        device->InvalidateState();
    }
};

VexoBenchFixture& VexoFixture()
{
    static VexoBenchFixture s_VexoFixture;
    return s_VexoFixture;
}

bool VexoBenchReady(benchmark::State& state)
{
    VexoBenchFixture& f = VexoFixture();
    if (f.device == nullptr || f.material == nullptr)
    {
        state.SkipWithError(("no OpenGL ES device: " + f.error).c_str());
        return false;
    }
    return true;
}

void BM_VexoAnimatedSprites10000(benchmark::State& state)
{
    if (!VexoBenchReady(state))
        return;
    VexoBenchFixture& f = VexoFixture();
    f.BindForDrawing();
    for (auto _ : state)
    {
        for (auto& animator : f.animators)
            animator->UpdateAnimation(1.0f / 60.0f);
        VexoBenchVertex* out = f.vertices.data();
        for (size_t i = 0; i < f.sprites.size(); ++i)
        {
            const vexoMeshBuffers& mesh = f.sprites[i]->mesh;
            const Vector2 p = f.placements[i];
            const Color32 c = mesh.colors[0];
            for (int k = 0; k < 4; ++k)
                *out++ = VexoBenchVertex{mesh.vertices[k].x + p.x,
                                         mesh.vertices[k].y + p.y,
                                         mesh.vertices[k].z,
                                         {c.r, c.g, c.b, c.a},
                                         mesh.uv[k].x,
                                         mesh.uv[k].y};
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
