// The shadow caster pass of a 2,000-object scene into a 1024 x 1024 shadow
// map: the casters sorted and drawn with their materials' caster passes,
// against a raw depth-only pass of the same quads into the same map (one
// program, one buffer, a matrix and a draw per quad).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/RenderLoop/Shadows.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "bench/RawGLESQuad.h"

using Velko::Material;

namespace
{
constexpr int kCasterCount = 2000;
constexpr int kMapSize = 1024;

const char kCasterVertexSource[] = "#version 300 es\nin vec4 _glesVertex;\nin vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
                                   "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n";
const char kCasterFragmentSource[] = "#version 300 es\nprecision mediump float;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";

const char kCasterShaderText[] = R"(Shader "Bench/Caster" {
SubShader {
    Pass {
        Tags { "LightMode" = "ShadowCaster" }
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
#endif
"
            }
        }
    }
}
})";

// A grid of unit quads seen by a light looking down -z from z = 10.
Vector3f CasterPosition(int i)
{
    return Vector3f(float(i % 50) - 24.5f, float(i / 50) - 19.5f, float(i % 7) * 0.1f);
}

struct ShadowCasterBenchFixture
{
    GfxDeviceGLES* device = nullptr;
    std::string error;
    RenderTexture* map = nullptr;
    std::vector<RendererNode> nodes;
    std::vector<ShadowCaster> casters;
    std::vector<ShadowCasterPart> parts;
    ShadowCullData cullData;
    Matrix4x4f projection, view;

    ShadowCasterBenchFixture()
    {
        if (GetGfxDevicePtr() == nullptr)
        {
            GLSurface* surface = CreateHeadlessGLSurface(640, 360, 3, error);
            if (surface == nullptr)
                return;
            SetMainGLSurface(surface);
            SetGfxDevice(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        }
        device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
        if (device == nullptr || GetRenderBufferManager() == nullptr)
        {
            error = "no OpenGL ES device with a render-texture pool";
            device = nullptr;
            return;
        }
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        if (!shader->SetScriptAndParse(kCasterShaderText))
        {
            error = "the caster shader does not build";
            device = nullptr;
            return;
        }
        Material* material = Material::CreateMaterial(shader, 0);
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        const Vector3f positions[4] = {{-0.4f, -0.4f, 0}, {0.4f, -0.4f, 0}, {0.4f, 0.4f, 0}, {-0.4f, 0.4f, 0}};
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetTriangles(triangles, 6, 0);
        int passIndex = 0;
        shader->GetShadowCasterPass(0, passIndex);
        nodes.resize(kCasterCount);
        for (int i = 0; i < kCasterCount; ++i)
        {
            GameObject* quad = CreateGameObjectWithComponents("Caster", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            static_cast<Transform*>(quad->GetTransform())->SetPosition(CasterPosition(i));
            MeshRenderer& renderer = *quad->QueryComponent<MeshRenderer>();
            renderer.SetMaterialCount(1);
            renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
            quad->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
            nodes[size_t(i)].renderer = &renderer;
            ShadowCaster& caster = casters.emplace_back();
            caster.node = &nodes[size_t(i)];
            caster.worldAABB = renderer.GetTransformInfo().worldAABB;
            caster.partsBegin = uint32_t(parts.size());
            parts.push_back({0, shader, passIndex, 0, material});
            caster.partsEnd = uint32_t(parts.size());
            caster.cascadeMask = 1;
        }
        ProcessPendingRendererUpdates();
        projection.SetOrtho(-26.0f, 26.0f, -21.0f, 21.0f, 0.1f, 20.0f);
        view.SetTranslate(Vector3f(0, 0, -10));
        MultiplyMatrices4x4(projection, view, cullData.cullingWorldToClip);
        const int format = gGraphicsCaps.hasNativeShadowMap ? int(kRTFormatShadowmap) : int(kRTFormatDepth);
        map = GetTemporaryRenderTexture(GetRenderBufferManager(), kMapSize, kMapSize, 1, format, 0, kRTReadWriteLinear, 1);
        if (map == nullptr || EnsureRenderTextureCreated(map) == nullptr)
        {
            error = "no shadow map";
            device = nullptr;
        }
    }

    void BindMap()
    {
        RenderTextureSetActiveHelper(map, 0, -1, 0);
        device->SetViewport(RectInt{0, 0, kMapSize, kMapSize});
    }
};

ShadowCasterBenchFixture& CasterFixture()
{
    static ShadowCasterBenchFixture s_Fixture;
    return s_Fixture;
}

void BM_ShadowCasterPassTwoThousandObjects(benchmark::State& state)
{
    ShadowCasterBenchFixture& f = CasterFixture();
    ApiLayerGLES* api = GetCurrentApiLayerGLES();
    if (f.device == nullptr || api == nullptr)
    {
        state.SkipWithError(("cannot run: " + f.error).c_str());
        return;
    }
    GlobalShaderState& keywords = GetGlobalShaderState();
    f.device->BeginFrame();
    for (auto _ : state)
    {
        f.BindMap();
        f.device->Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
        f.device->SetProjectionMatrix(f.projection);
        f.device->SetViewMatrix(f.view);
        RenderShadowCasters(0, f.casters, f.parts, f.cullData, keywords);
        api->glFinish();
    }
    f.device->EndFrame();
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    state.counters["casters"] = kCasterCount;
}
BENCHMARK(BM_ShadowCasterPassTwoThousandObjects)->Unit(benchmark::kMillisecond);

void BM_RawGLESDepthOnlyPassTwoThousandObjects(benchmark::State& state)
{
    ShadowCasterBenchFixture& f = CasterFixture();
    ApiLayerGLES* api = GetCurrentApiLayerGLES();
    if (f.device == nullptr || api == nullptr)
    {
        state.SkipWithError(("cannot run: " + f.error).c_str());
        return;
    }
    ApiLayerGLES& gl = *api;
    const float vertices[16] = {-0.4f, -0.4f, 0, 0, 0.4f, -0.4f, 1, 0, 0.4f, 0.4f, 1, 1, -0.4f, 0.4f, 0, 1};
    const uint8_t texel[4 * 4 * 4] = {};
    f.device->BeginFrame();
    f.BindMap();
    RawGLESQuad quad = CreateRawGLESQuad(gl, kCasterVertexSource, kCasterFragmentSource, vertices, texel, 4);
    const GLint mvpLocation = gl.glGetUniformLocation(quad.program, "glstate_matrix_mvp");
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(f.projection, f.view, viewProjection);
    std::vector<Matrix4x4f> mvps(kCasterCount);
    for (int i = 0; i < kCasterCount; ++i)
    {
        Matrix4x4f world;
        world.SetTranslate(CasterPosition(i));
        MultiplyMatrices4x4(viewProjection, world, mvps[size_t(i)]);
    }
    gl.glUseProgram(quad.program);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_BLEND);
    gl.glViewport(0, 0, kMapSize, kMapSize);
    for (auto _ : state)
    {
        gl.glClearDepthf(1.0f);
        gl.glClear(GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < kCasterCount; ++i)
        {
            gl.glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvps[size_t(i)].GetPtr());
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    DestroyRawGLESQuad(gl, quad);
    // The device's cached state no longer matches what is bound.
    f.device->InvalidateState();
    f.device->EndFrame();
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    state.counters["casters"] = kCasterCount;
}
BENCHMARK(BM_RawGLESDepthOnlyPassTwoThousandObjects)->Unit(benchmark::kMillisecond);
} // namespace
