#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "bench/Camera/CameraBenchFrames.h"
#include "bench/RawGLESQuad.h"

using Velko::Material;

namespace
{
// 2,000 textured 32x32 quads with one blended material over a 1920x1080
// target: a camera's forward loop against the same quads drawn with plain
// OpenGL ES calls (one program, one buffer, a matrix and a draw per quad).
constexpr int kQuadCount = 2000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr float kQuadSize = 32.0f;

const char kVertexSource[] = "#version 300 es\n"
                             "in vec4 _glesVertex;\nin vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\nout vec2 xlv_uv;\n"
                             "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_uv = _glesMultiTexCoord0.xy; }\n";
const char kFragmentSource[] = "#version 300 es\nprecision mediump float;\nin vec2 xlv_uv;\nuniform sampler2D _MainTex;\nout vec4 fragColor;\n"
                               "void main() { fragColor = texture(_MainTex, xlv_uv); }\n";

const char kShaderText[] = R"(Shader "Bench/TexturedBlended" {
Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Cull Off
        ZWrite Off
        ZTest Always
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec2 xlv_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, xlv_uv); }
#endif
"
            }
        }
    }
}
})";

Vector3f QuadPosition(int i)
{
    // 60 columns, overlapping a little, rows filling the height.
    return Vector3f(float(i % 60) * 31.5f + 16.0f, float(i / 60) * 31.5f + 16.0f, float(i) * 0.001f);
}

std::vector<uint8_t> QuadTexels()
{
    std::vector<uint8_t> texels(size_t(32 * 32 * 4));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            uint8_t* t = &texels[size_t((y * 32 + x) * 4)];
            t[0] = uint8_t(x * 8);
            t[1] = uint8_t(y * 8);
            t[2] = 160;
            t[3] = uint8_t(96 + ((x ^ y) & 7) * 16);
        }
    return texels;
}

struct ForwardBenchFixture
{
    GfxDeviceGLES* device = nullptr;
    std::string error;
    int width = 0, height = 0;
    Camera* camera = nullptr;

    ForwardBenchFixture()
    {
        if (GetGfxDevicePtr() == nullptr)
        {
            GLSurface* surface = CreateHeadlessGLSurface(kWidth, kHeight, 3, error);
            if (surface == nullptr)
                return;
            SetMainGLSurface(surface);
            SetGfxDevice(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        }
        device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
        if (device == nullptr)
        {
            error = "the device is not OpenGL ES";
            return;
        }
        width = GetMainGLSurface() != nullptr ? GetMainGLSurface()->GetWidth() : 0;
        height = GetMainGLSurface() != nullptr ? GetMainGLSurface()->GetHeight() : 0;
        if (width != kWidth || height != kHeight)
        {
            // An earlier benchmark of this run made the device on its own surface:
            // the figures would not be for 1920x1080.
            error = "the surface is " + std::to_string(width) + "x" + std::to_string(height) +
                    ", not 1920x1080: run these alone (--benchmark_filter=TwoThousand)";
            device = nullptr;
            return;
        }

        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        if (!shader->SetScriptAndParse(kShaderText))
        {
            error = "the benchmark shader does not build";
            device = nullptr;
            return;
        }
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        texture->Reset();
        texture->CreateStorage(32, 32, kTexFormatRGBA32, 0, 1);
        const std::vector<uint8_t> texels = QuadTexels();
        memcpy(texture->GetSharedData()->GetData(), texels.data(), texels.size());
        texture->Apply(false, false);
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetTexture(FastPropertyName::FindOrCreate("_MainTex"), texture);

        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        const float h = kQuadSize * 0.5f;
        const Vector3f positions[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetUV(0, uv, 4);
        mesh->SetTriangles(triangles, 6, 0);

        for (int i = 0; i < kQuadCount; ++i)
        {
            GameObject* quad = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            static_cast<Transform*>(quad->GetTransform())->SetPosition(QuadPosition(i));
            MeshRenderer& renderer = *quad->QueryComponent<MeshRenderer>();
            renderer.SetMaterialCount(1);
            renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
            quad->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        }
        GameObject* eye = CreateGameObjectWithComponents("Bench Camera", "Transform", "Camera", nullptr);
        static_cast<Transform*>(eye->GetTransform())->SetPosition(Vector3f(kWidth * 0.5f, kHeight * 0.5f, -10.0f));
        camera = eye->QueryComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(kHeight * 0.5f);
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f));
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(kWidth), float(kHeight)));
        ProcessPendingRendererUpdates();
    }
};

ForwardBenchFixture& Fixture()
{
    static ForwardBenchFixture s_Fixture;
    return s_Fixture;
}

void BM_ForwardLoopTwoThousandBlendedQuads(benchmark::State& state)
{
    ForwardBenchFixture& f = Fixture();
    if (f.device == nullptr)
    {
        state.SkipWithError(("cannot run: " + f.error).c_str());
        return;
    }
    f.camera->SetEnabled(true);
    RenderCameraFrames(state, *f.device);
    f.camera->SetEnabled(false);
    state.counters["draw_calls"] = double(f.device->GetFrameStats().GetCounters().drawCalls);
    state.counters["target_width"] = f.width;
    state.counters["target_height"] = f.height;
}
BENCHMARK(BM_ForwardLoopTwoThousandBlendedQuads)->Unit(benchmark::kMillisecond);

void BM_RawGLESTwoThousandBlendedQuads(benchmark::State& state)
{
    ForwardBenchFixture& f = Fixture();
    ApiLayerGLES* api = GetCurrentApiLayerGLES();
    if (f.device == nullptr || api == nullptr)
    {
        state.SkipWithError(("cannot run: " + f.error).c_str());
        return;
    }
    ApiLayerGLES& gl = *api;
    const float h = kQuadSize * 0.5f;
    const float vertices[16] = {-h, -h, 0, 0, h, -h, 1, 0, h, h, 1, 1, -h, h, 0, 1};
    const std::vector<uint8_t> texels = QuadTexels();
    RawGLESQuad quad = CreateRawGLESQuad(gl, kVertexSource, kFragmentSource, vertices, texels.data(), 32);
    const GLint mvpLocation = gl.glGetUniformLocation(quad.program, "glstate_matrix_mvp");

    Matrix4x4f projection, view, viewProjection;
    projection.SetOrtho(-kWidth * 0.5f, kWidth * 0.5f, -kHeight * 0.5f, kHeight * 0.5f, 0.3f, 1000.0f);
    view.SetTranslate(Vector3f(-kWidth * 0.5f, -kHeight * 0.5f, -10.0f));
    MultiplyMatrices4x4(projection, view, viewProjection);
    std::vector<Matrix4x4f> mvps(kQuadCount);
    for (int i = 0; i < kQuadCount; ++i)
    {
        Matrix4x4f world;
        world.SetTranslate(QuadPosition(i));
        MultiplyMatrices4x4(viewProjection, world, mvps[size_t(i)]);
    }

    UseRawGLESQuadOnScreen(gl, quad, kWidth, kHeight);
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (auto _ : state)
    {
        gl.glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        // The buffers a solid-colour camera clears.
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (int i = 0; i < kQuadCount; ++i)
        {
            gl.glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvps[size_t(i)].GetPtr());
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    DestroyRawGLESQuad(gl, quad);
    gl.glDisable(GL_BLEND);
    // The device's cached state no longer matches what is bound.
    f.device->InvalidateState();
    state.counters["draw_calls"] = kQuadCount;
}
BENCHMARK(BM_RawGLESTwoThousandBlendedQuads)->Unit(benchmark::kMillisecond);
} // namespace
