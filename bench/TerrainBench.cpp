// Terrains: 1,000 rays a frame down onto a 513 x 513 terrain's collider,
// through the engine's ray query and through the physics kit's scene,
// against the same rays on a raw Bullet height field over the same heights;
// and the terrain drawn at 1136x640 with its patch levels of detail against
// the same heightmap drawn at full resolution as one mesh.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Simulation/Terrain/Terrain.h"
#include "Runtime/Simulation/Terrain/TerrainCollider.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"

namespace
{
// Every benchmark here works from one height formula, so their results can be compared. The ray
// benchmarks drop the same seeded rays on a terrain collider or on a Bullet world built by hand,
// and report how many hit. The drawing benchmarks share one scene that holds both the terrain and
// a full mesh of its samples, and show one of the two at a time. A drawing run first takes a
// picture of the other version, then times its own frames and reports how far the last one
// differs. A failed set-up leaves a null device, which the run tests before it uses the scene.
const int kTerrainBenchSize = 513;
const int kTerrainBenchRays = 1000;
// Samples lie one unit apart, so 513 of them span 512 units. The y value is the height that a raw
// sample of 32766 stands for in the Bullet baseline.
const Vector3f kTerrainBenchScale(1.0f, 60.0f, 1.0f);

// Sums three waves around 9000. The amplitudes add up to 9200, so results stay between -200 and
// 18200 and fit in 16 bits. At x = 0, z = 0 only the last wave counts, giving 9000 + 700 = 9700.
int16_t TerrainBenchHeight(int x, int z)
{
    return int16_t(9000.0 + 6000.0 * std::sin(x * 0.021) * std::cos(z * 0.017) + 2500.0 * std::sin(x * 0.09 + z * 0.05) +
                   700.0 * std::cos(x * 0.31 - z * 0.27));
}

// Built on the first call and then shared by the ray and drawing fixtures, so callers must neither
// change nor destroy it.
TerrainData* TerrainBenchData()
{
    static TerrainData* s_Data = [] {
        TerrainData* data = static_cast<TerrainData*>(Object::Produce(ClassID::TerrainData));
        data->SetName("bench terrain");
        std::vector<int16_t> heights(size_t(kTerrainBenchSize) * kTerrainBenchSize);
        // The heightmap is filled with z running fastest: sample (x, z) sits at z + x * 513. The
        // Bullet baseline stores the same samples the other way round.
        for (int x = 0; x < kTerrainBenchSize; ++x)
            for (int z = 0; z < kTerrainBenchSize; ++z)
                heights[size_t(z) + size_t(x) * kTerrainBenchSize] = TerrainBenchHeight(x, z);
        data->m_Heightmap.SetHeights(kTerrainBenchSize, heights.data(), kTerrainBenchScale);
        return data;
    }();
    return s_Data;
}

// The generator is seeded afresh on each call, so the ray benchmarks get identical origins and
// their hit counts can be compared. Offsets run from 0 to 512, which keeps the rays over the
// terrain. The start height of 100 clears the highest possible sample, about 33 units.
std::vector<Vector3f> TerrainBenchRayOrigins(const Vector3f& corner)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(0.0f, float(kTerrainBenchSize - 1));
    std::vector<Vector3f> origins(kTerrainBenchRays);
    for (Vector3f& o : origins)
        o = Vector3f(corner.x + across(random), corner.y + 100.0f, corner.z + across(random));
    return origins;
}

// Half of the 512 unit span, so the terrain is centred on the world origin in x and z.
const Vector3f kTerrainBenchCorner(-256.0f, 0.0f, -256.0f);

// Puts one terrain collider in the physics world for the length of a benchmark. A physics manager
// is made only if the process has none, and it stays registered afterwards for later fixtures.
struct TerrainRayFixture
{
    GameObject* terrain = nullptr;
    TerrainCollider* collider = nullptr;
    TerrainRayFixture()
    {
        if (GetPhysicsManagerPtr() == nullptr)
        {
            PhysicsManager* manager = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
            manager->Reset();
            SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
            manager->AwakeAfterLoad(kAwakeDefault);
        }
        // The null pointer ends the variable list of component names.
        terrain = CreateGameObjectWithComponents("Bench Terrain", "Transform", "TerrainCollider", nullptr);
        static_cast<Transform*>(terrain->GetTransform())->SetPosition(kTerrainBenchCorner);
        collider = terrain->QueryComponent<TerrainCollider>();
        collider->SetTerrainData(TerrainBenchData());
    }
    // Removes only the game object. The height data is shared and must outlive the fixture.
    ~TerrainRayFixture() { DestroyGameObjectHierarchy(*terrain); }
};

void BM_TerrainRaysEngineQuery(benchmark::State& state)
{
    TerrainRayFixture fixture;
    // The fixture has to come first: it creates the manager when none exists, and this pointer is
    // dereferenced without a test.
    PhysicsManager& manager = *GetPhysicsManagerPtr();
    const std::vector<Vector3f> origins = TerrainBenchRayOrigins(kTerrainBenchCorner);
    int hits = 0;
    for (auto _ : state)
    {
        // Restarted each iteration, so the counter shows the hits of one frame out of 1,000 rays,
        // not a total that grows with the iteration count.
        hits = 0;
        for (const Vector3f& o : origins)
        {
            RaycastHit hit;
            // A ray 500 long from y = 100 ends at y = -400, well below the lowest sample. The mask
            // has all its bits set.
            hits += manager.Raycast(o, Vector3f(0, -1, 0), 500.0f, 0xFFFFFFFFu, &hit) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.counters["rays"] = kTerrainBenchRays;
}
BENCHMARK(BM_TerrainRaysEngineQuery)->Unit(benchmark::kMicrosecond);

void BM_TerrainRaysKitScene(benchmark::State& state)
{
    TerrainRayFixture fixture;
    // Fetched after the fixture, which sets up the physics manager if needed.
    PhysicsKit::Scene& scene = *GetDynamicsScene();
    const std::vector<Vector3f> origins = TerrainBenchRayOrigins(kTerrainBenchCorner);
    const PhysicsKit::QueryFilter filter;
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (const Vector3f& o : origins)
        {
            PhysicsKit::QueryHit hit;
            // Same origins, direction and length as the engine query, so the difference in time is
            // the cost of the layer above the scene.
            hits += scene.Raycast(o, Vector3f(0, -1, 0), 500.0f, filter, hit) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.counters["rays"] = kTerrainBenchRays;
}
BENCHMARK(BM_TerrainRaysKitScene)->Unit(benchmark::kMicrosecond);

// The baseline: the same heights in a Bullet world of its own, placed by
// hand where the terrain lies, closest-hit rays.
void BM_TerrainRaysRawBullet(benchmark::State& state)
{
    const int n = kTerrainBenchSize;
    std::vector<short> heights(size_t(n) * n);
    // Starting from the opposite extremes lets the first sample set both bounds.
    short low = SHRT_MAX, high = SHRT_MIN;
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z)
        {
            const short h = TerrainBenchHeight(x, z);
            // Bullet reads a height field with y up as rows along x, so here x runs fastest:
            // sample (x, z) sits at z * n + x.
            heights[size_t(z) * n + size_t(x)] = h;
            low = std::min(low, h);
            high = std::max(high, h);
        }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    // Turns raw samples into world units: 9700 * 60 / 32766 is about 17.8.
    const float heightScale = kTerrainBenchScale.y / 32766.0f;
    // The shape keeps a pointer to the samples and does not copy them, so the vector must outlive
    // it. The bounds are raw sample values, because the scale is applied separately below.
    btHeightfieldTerrainShape shape(n, n, heights.data(), 1.0f, float(low), float(high), 1, PHY_SHORT, true);
    shape.setLocalScaling(btVector3(kTerrainBenchScale.x, heightScale, kTerrainBenchScale.z));
    btCollisionObject object;
    object.setCollisionShape(&shape);
    btTransform placement;
    placement.setIdentity();
    // Bullet centres a height field on its own origin, in height as well, halfway between the two
    // bounds. The object is therefore moved by half the span from the corner (-256 + 256 = 0) and
    // by the scaled middle height. Without the height part the surface would sit too low or too
    // high.
    placement.setOrigin(btVector3(kTerrainBenchCorner.x + 0.5f * float(n - 1), kTerrainBenchCorner.y + 0.5f * float(low + high) * heightScale,
                                  kTerrainBenchCorner.z + 0.5f * float(n - 1)));
    object.setWorldTransform(placement);
    // The transform is set before this call because adding the object computes its broadphase box
    // from it.
    world.addCollisionObject(&object);
    world.updateAabbs();
    const std::vector<Vector3f> origins = TerrainBenchRayOrigins(kTerrainBenchCorner);
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (const Vector3f& o : origins)
        {
            // Bullet takes two end points, not a direction and a length, so the 500 units are
            // subtracted here to get the same segment.
            const btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 500.0f, o.z);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            world.rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    // The object is declared after the world and so is destroyed before it. It must leave the
    // world first, because the world's destructor walks the objects it still holds.
    world.removeCollisionObject(&object);
    state.counters["hits"] = hits;
    state.counters["rays"] = kTerrainBenchRays;
}
BENCHMARK(BM_TerrainRaysRawBullet)->Unit(benchmark::kMicrosecond);

// The surface, the window rectangle and the read-back buffer all use this size, and a device that
// already exists must match it.
const int kTerrainDrawWidth = 1136;
const int kTerrainDrawHeight = 640;

// Lit by a fixed sun through the vertex normals, so both draws shade alike.
const char kTerrainBenchShaderText[] = R"(Shader "Bench/TerrainLit" {
SubShader {
    Pass {
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
out float xlv_light;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_light = 0.25 + 0.75 * max(0.0, dot(_glesNormal, normalize(vec3(0.4, 0.8, 0.3)))); }
#endif
#ifdef FRAGMENT
precision mediump float;
in float xlv_light;
out vec4 fragColor;
void main() { fragColor = vec4(vec3(0.35, 0.6, 0.25) * xlv_light, 1.0); }
#endif
"
            }
        }
    }
}
})";

// Holds the scene both drawing benchmarks use. It has no destructor, so the objects it creates
// stay until the process ends.
struct TerrainDrawFixture
{
    // Null means that set-up failed and the other members may be unset. The error text goes with
    // it.
    GfxDeviceGLES* device = nullptr;
    std::string error;
    Camera* camera = nullptr;
    GameObject* terrain = nullptr;
    GameObject* fullMesh = nullptr;

    TerrainDrawFixture()
    {
        // A device left by an earlier benchmark is reused, and the check below decides whether it
        // fits.
        if (GetGfxDevicePtr() == nullptr)
        {
            GLSurface* surface = CreateHeadlessGLSurface(kTerrainDrawWidth, kTerrainDrawHeight, 3, error);
            if (surface == nullptr)
                return;
            SetMainGLSurface(surface);
            SetGfxDevice(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        }
        // The cast gives null for a device of another kind, which the next test turns into an
        // error.
        device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
        if (device == nullptr || GetMainGLSurface() == nullptr || GetMainGLSurface()->GetWidth() != kTerrainDrawWidth ||
            GetMainGLSurface()->GetHeight() != kTerrainDrawHeight)
        {
            error = "the device is not OpenGL ES on a 1136x640 surface: run these alone (--benchmark_filter=TerrainDraw)";
            device = nullptr;
            return;
        }
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        if (!shader->SetScriptAndParse(kTerrainBenchShaderText))
        {
            error = "the benchmark shader does not build";
            // Cleared again although the device itself is usable, since a null here is the one
            // sign of failure that callers test.
            device = nullptr;
            return;
        }
        Velko::Material* material = Velko::Material::CreateMaterial(shader, 0);
        TerrainData* data = TerrainBenchData();

        // The terrain, with the material as its template and every patch near.
        terrain = CreateGameObjectWithComponents("Bench Terrain", "Transform", nullptr);
        static_cast<Transform*>(terrain->GetTransform())->SetPosition(kTerrainBenchCorner);
        Terrain* component = static_cast<Terrain*>(AddComponentByName(*terrain, "Terrain", nullptr));
        component->m_MaterialType = 3;
        component->SetMaterialTemplate(PPtr<Velko::Material>(material));
        component->m_RenderFlags = 1;
        component->SetTerrainData(data);
        // Off and then on, so that the component goes through being enabled after its material,
        // flags and data are set.
        component->SetEnabled(false);
        component->SetEnabled(true);

        // The same heights as one mesh of every sample, in 65 x 65 sample
        // pieces so the indices stay 16-bit.
        fullMesh = CreateGameObjectWithComponents("Full Terrain", "Transform", nullptr);
        static_cast<Transform*>(fullMesh->GetTransform())->SetPosition(kTerrainBenchCorner);
        const Heightmap& map = data->m_Heightmap;
        // 512 / 64 gives 8 pieces a side, 64 in all. Each has 65 * 65 = 4225 vertices, well within
        // 16-bit indices.
        const int piece = 64, pieces = (kTerrainBenchSize - 1) / piece;
        for (int px = 0; px < pieces; ++px)
            for (int pz = 0; pz < pieces; ++pz)
            {
                std::vector<Vector3f> positions, normals;
                std::vector<uint32_t> indices;
                // The inclusive bounds repeat the edge samples in neighbouring pieces: the first
                // ends at sample 64 and the next begins there, so no gap shows between them.
                for (int i = 0; i <= piece; ++i)
                    for (int j = 0; j <= piece; ++j)
                    {
                        const int x = px * piece + i, z = pz * piece + j;
                        // Positions are measured from the corner of the whole terrain, not of the
                        // piece, so a piece needs no offset under its parent.
                        positions.emplace_back(float(x) * kTerrainBenchScale.x, map.GetHeight(x, z), float(z) * kTerrainBenchScale.z);
                        normals.push_back(map.GetSampleNormal(x, z));
                    }
                for (int i = 0; i < piece; ++i)
                    for (int j = 0; j < piece; ++j)
                    {
                        const uint32_t v = uint32_t(i * (piece + 1) + j);
                        // Splits the cell along the diagonal from (i, j) to (i + 1, j + 1), with
                        // both triangles wound the same way. For i = 1, j = 2, v is 67 and the
                        // triangles are 67, 68, 133 and 67, 133, 132.
                        const uint32_t cell[6] = {v, v + 1, v + uint32_t(piece) + 2, v, v + uint32_t(piece) + 2, v + uint32_t(piece) + 1};
                        indices.insert(indices.end(), cell, cell + 6);
                    }
                Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
                mesh->SetVertices(positions.data(), uint32_t(positions.size()));
                mesh->SetNormals(normals.data(), uint32_t(normals.size()));
                mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0);
                GameObject* part = CreateGameObjectWithComponents("Full Terrain Piece", "Transform", "MeshFilter", "MeshRenderer", nullptr);
                static_cast<Transform*>(part->GetTransform())->SetParent(static_cast<Transform*>(fullMesh->GetTransform()), false);
                MeshRenderer& renderer = *part->QueryComponent<MeshRenderer>();
                renderer.SetMaterialCount(1);
                renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
                part->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
            }
        fullMesh->SetActive(false);

        GameObject* eye = CreateGameObjectWithComponents("Terrain Bench Camera", "Transform", "Camera", nullptr);
        Transform* eyeTransform = static_cast<Transform*>(eye->GetTransform());
        // Near the terrain's low corner and above its highest point, looking across the diagonal.
        // The far corner is about 660 units away, inside the far plane set below.
        eyeTransform->SetPosition(Vector3f(-200.0f, 70.0f, -220.0f));
        Quaternionf look;
        LookRotationToQuaternion(Normalize(Vector3f(1.0f, -0.25f, 1.0f)), Vector3f(0.0f, 1.0f, 0.0f), look);
        eyeTransform->SetRotation(look);
        camera = eye->QueryComponent<Camera>();
        camera->SetFarClipPlane(1000.0f);
        camera->SetClearFlags(kClearSolidColor);
        // Blue is stronger than green here, and the ground shader gives the reverse. The ground
        // count in the run relies on that.
        camera->SetBackgroundColor(ColorRGBAf(0.6f, 0.7f, 0.85f, 1.0f));
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(kTerrainDrawWidth), float(kTerrainDrawHeight)));
        ProcessPendingRendererUpdates();
    }

    // Keeps exactly one of the two versions active. The pending renderer updates are processed at
    // once, so the next frame sees the change.
    void Show(bool patches)
    {
        terrain->SetActive(patches);
        fullMesh->SetActive(!patches);
        ProcessPendingRendererUpdates();
    }

    // Draws one frame and returns its pixels. The wait for rendering and the read-back are part of
    // the timed work, equally for both versions.
    std::vector<uint8_t> Frame()
    {
        device->BeginFrame();
        GetRenderManager().RenderCameras();
        device->EndFrame();
        device->FinishRendering();
        std::vector<uint8_t> pixels(size_t(kTerrainDrawWidth) * kTerrainDrawHeight * 4);
        // Four bytes a pixel keep each row a multiple of four bytes, so rows are packed without
        // padding under the default alignment.
        GetCurrentApiLayerGLES()->glReadPixels(0, 0, kTerrainDrawWidth, kTerrainDrawHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

TerrainDrawFixture& TerrainDraw()
{
    // Built on first use, so filtered runs that draw no terrain never create a surface or device
    // for it.
    static TerrainDrawFixture s_Fixture;
    return s_Fixture;
}

void TerrainDrawRun(benchmark::State& state, bool patches)
{
    TerrainDrawFixture& f = TerrainDraw();
    if (f.device == nullptr)
    {
        state.SkipWithError(("cannot run: " + f.error).c_str());
        return;
    }
    // The camera is enabled only during a run and switched off at the end.
    f.camera->SetEnabled(true);
    // The picture of the other way, to say how far this one is from it.
    f.Show(!patches);
    const std::vector<uint8_t> other = f.Frame();
    f.Show(patches);
    std::vector<uint8_t> pixels;
    for (auto _ : state)
    {
        // Reset before each frame, so the draw call counter read after the loop covers the last
        // frame alone.
        f.device->ResetFrameStats();
        pixels = f.Frame();
    }
    double difference = 0.0;
    int far = 0, ground = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // The sky is the clear colour, blue over red; the ground green.
        ground += pixels[i + 1] > pixels[i + 2];
        // The largest difference among red, green and blue; alpha is left out. For (60, 100, 40)
        // against (90, 110, 40) it is 30, which also counts as far off.
        int worst = 0;
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(int(pixels[i + k]) - int(other[i + k])));
        difference += worst;
        far += worst > 24;
    }
    state.counters["draw_calls"] = double(f.device->GetFrameStats().GetCounters().drawCalls);
    // Dividing the byte count by four gives the number of pixels, 727,040.
    state.counters["mean_channel_difference"] = difference / double(pixels.size() / 4);
    state.counters["pixels_off_by_more_than_24"] = far;
    state.counters["ground_pixels"] = ground;
    f.camera->SetEnabled(false);
    // This hides the patches but shows the mesh, so the next line hides the mesh too and the
    // updates are processed once more. Neither version is left active.
    f.Show(false);
    f.fullMesh->SetActive(false);
    ProcessPendingRendererUpdates();
}

void BM_TerrainDrawPatchLevels(benchmark::State& state)
{
    TerrainDrawRun(state, true);
}
BENCHMARK(BM_TerrainDrawPatchLevels)->Unit(benchmark::kMillisecond);

void BM_TerrainDrawFullResolutionMesh(benchmark::State& state)
{
    TerrainDrawRun(state, false);
}
BENCHMARK(BM_TerrainDrawFullResolutionMesh)->Unit(benchmark::kMillisecond);
} // namespace
