// Point lights over an opaque room at 1136x640: the same scene drawn by a
// camera with the forward path (every light per pixel) and with deferred
// shading, at 0, 1, 4, 8 and 16 lights, so each path's cost without lights
// and per light, and the count where deferred starts to win, show.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/RenderLoop/DeferredRendering.h"
#include "Runtime/Rendering/Camera/GraphicsSettings.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "bench/Camera/CameraBenchFrames.h"

using Velko::Material;

namespace
{
constexpr int kDeferredWidth = 1136, kDeferredHeight = 640;
constexpr int kMaxBenchLights = 16;

std::string DeferredShaderFile(const char* name)
{
    std::string path(VELKO_CONTENT_FOLDER);
    path.append("/shaders/").append(name);
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

Shader* DeferredBenchShader(const char* file, std::string& error)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    if (!shader->SetScriptAndParse(DeferredShaderFile(file).c_str()))
    {
        error = std::string(file) + " does not build";
        return nullptr;
    }
    return shader;
}

// A box of six faces (the room's floor and walls), normals inward or out.
Mesh* DeferredBenchBox()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    std::vector<Vector3f> positions, normals;
    std::vector<uint32_t> triangles;
    const Vector3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float side : {-1.0f, 1.0f})
        {
            const Vector3f n = axes[a] * side, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3] * side;
            const uint32_t first = uint32_t(positions.size());
            for (int c = 0; c < 4; ++c)
            {
                const float su = (c == 1 || c == 2) ? 0.5f : -0.5f, sv = c >= 2 ? 0.5f : -0.5f;
                positions.push_back(n * 0.5f + u * su + v * sv);
                normals.push_back(n);
            }
            triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0);
    mesh->RecalculateBounds();
    return mesh;
}

// A sphere of latitude rings around the unit sphere: the point lights' volume.
Mesh* DeferredBenchSphere()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    std::vector<Vector3f> positions;
    std::vector<uint32_t> triangles;
    const int rings = 8, segments = 12;
    const float grow = 1.0f / std::cos(3.14159265f / float(segments));
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s)
        {
            const float lat = 3.14159265f * (float(r) / rings - 0.5f), lon = 2.0f * 3.14159265f * float(s) / segments;
            positions.push_back(Vector3f(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)) * (grow * grow));
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            const uint32_t a = uint32_t(r * (segments + 1) + s), b = a + uint32_t(segments + 1);
            triangles.insert(triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(positions.data(), uint32_t(positions.size()));
    mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0);
    mesh->RecalculateBounds();
    return mesh;
}

struct DeferredBenchFixture
{
    GfxDeviceGLES* device = nullptr;
    std::string error;
    Camera* camera = nullptr;
    std::vector<Light*> lights;

    DeferredBenchFixture()
    {
        if (GetGfxDevicePtr() == nullptr)
        {
            GLSurface* surface = CreateHeadlessGLSurface(kDeferredWidth, kDeferredHeight, 3, error);
            if (surface == nullptr)
                return;
            SetMainGLSurface(surface);
            SetGfxDevice(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        }
        device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
        const GLSurface* surface = GetMainGLSurface();
        if (device == nullptr || surface == nullptr || surface->GetWidth() != kDeferredWidth || surface->GetHeight() != kDeferredHeight)
        {
            error = "the device is not a 1136x640 OpenGL ES one: run these alone (--benchmark_filter=PointLights)";
            device = nullptr;
            return;
        }
        gGraphicsCaps.DeriveRenderPathSupport();
        // Forward lights every lamp per pixel, as deferred shading does.
        QualitySettings* quality = GetQualitySettingsPtr();
        if (quality == nullptr)
        {
            quality = static_cast<QualitySettings*>(Object::Produce(ClassID::QualitySettings));
            quality->Reset();
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        }
        quality->SetPixelLightCount(kMaxBenchLights);
        if (GetRenderBufferManager() == nullptr)
            InitRenderBufferManager();
        if (GetAttenuationTexture() == nullptr)
            CreateBuiltinTextures();
        Shader* lit = DeferredBenchShader("Lit-Diffuse.shader", error);
        Shader* deferred = DeferredBenchShader("Internal-DeferredShading.shader", error);
        Shader* blit = DeferredBenchShader("BlitCopy.shader", error);
        if (lit == nullptr || deferred == nullptr || blit == nullptr)
        {
            device = nullptr;
            return;
        }
        GraphicsSettings* settings = GetGraphicsSettingsPtr();
        if (settings == nullptr)
        {
            settings = static_cast<GraphicsSettings*>(Object::Produce(ClassID::GraphicsSettings));
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
        }
        settings->SetDeferredShaders(deferred->GetInstanceID(), 0);
        Mesh* sphere = DeferredBenchSphere();
        SetLightVolumeMesh(0, sphere->GetInstanceID());
        SetLightVolumeMesh(1, sphere->GetInstanceID());
        Material* material = Material::CreateMaterial(lit, 0);
        material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(0.8f, 0.8f, 0.8f, 1));
        Mesh* box = DeferredBenchBox();
        // Floor, back and side walls of a 20 x 6 x 20 room.
        const Vector3f places[4] = {{0, -0.1f, 10}, {0, 3, 20}, {-10, 3, 10}, {10, 3, 10}};
        const Vector3f sizes[4] = {{20, 0.2f, 20}, {20, 6, 0.2f}, {0.2f, 6, 20}, {0.2f, 6, 20}};
        for (int i = 0; i < 4; ++i)
        {
            GameObject* wall = CreateGameObjectWithComponents("Wall", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            Transform* t = static_cast<Transform*>(wall->GetTransform());
            t->SetPosition(places[i]);
            t->SetLocalScale(sizes[i]);
            MeshRenderer& renderer = *wall->QueryComponent<MeshRenderer>();
            renderer.SetMaterialCount(1);
            renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
            wall->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(box));
        }
        for (int i = 0; i < kMaxBenchLights; ++i)
        {
            GameObject* lamp = CreateGameObjectWithComponents("Lamp", "Transform", "Light", nullptr);
            static_cast<Transform*>(lamp->GetTransform())->SetPosition(Vector3f(-8.0f + float(i % 4) * 5.3f, 1.5f, 4.0f + float(i / 4) * 4.0f));
            Light& light = *lamp->QueryComponent<Light>();
            light.SetType(kLightPoint);
            light.SetRange(6.0f);
            light.SetRenderMode(1);
            lights.push_back(&light);
        }
        GameObject* eye = CreateGameObjectWithComponents("Bench Camera", "Transform", "Camera", nullptr);
        static_cast<Transform*>(eye->GetTransform())->SetPosition(Vector3f(0, 4, -6));
        camera = eye->QueryComponent<Camera>();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetFarClipPlane(60.0f);
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(kDeferredWidth), float(kDeferredHeight)));
        ProcessPendingRendererUpdates();
    }
};

DeferredBenchFixture& DeferredFixture()
{
    static DeferredBenchFixture s_Fixture;
    return s_Fixture;
}

// Arguments: the rendering path and the number of lights switched on.
void BM_PointLightsOverARoom(benchmark::State& state)
{
    DeferredBenchFixture& f = DeferredFixture();
    if (f.device == nullptr)
    {
        state.SkipWithError(("cannot run: " + f.error).c_str());
        return;
    }
    const int path = int(state.range(0));
    const int count = int(state.range(1));
    for (int i = 0; i < kMaxBenchLights; ++i)
        f.lights[size_t(i)]->SetEnabled(i < count);
    f.camera->SetRenderingPath(path);
    f.camera->SetEnabled(true);
    if (f.camera->CalculateRenderingPath() != path)
    {
        f.camera->SetEnabled(false);
        state.SkipWithError("the device cannot draw that path");
        return;
    }
    RenderCameraFrames(state, *f.device);
    f.camera->SetEnabled(false);
    state.SetLabel(path == 1 ? "forward" : "deferred shading");
    state.counters["lights"] = count;
    state.counters["draw_calls"] = double(f.device->GetFrameStats().GetCounters().drawCalls);
}
BENCHMARK(BM_PointLightsOverARoom)
    ->ArgsProduct({{1, 3}, {0, 1, 4, 8, 16}})
    ->Unit(benchmark::kMillisecond);
} // namespace
