/*
 * Draws the grass and detail patches of a terrain through one material per render mode. Render
 * picks a window of patches around the camera, builds missing meshes from the terrain's
 * DetailDatabase, tests them against the view distance and the frustum, and hands visible ones to
 * MeshIntermediateRenderer with shared shader properties. Meshes stay cached in one map per mode
 * until a windowed Render finds them unvisited, ReleaseDirtyPatches finds their patch changed, or
 * ReloadAllDetails empties the maps. The map nodes come from a process-wide pool guarded by a
 * lock.
 */
#include "Runtime/Simulation/Terrain/DetailRenderer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/MeshIntermediateRenderer.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Allocator/MemoryPool.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/StaticInitialize.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Lighting/CullingGeometry.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Simulation/Terrain/TerrainShaders.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// Indexed by DetailRenderer::Mode, so the order here must follow that enum.
const char* const kDetailShaderNames[DetailRenderer::kModeCount] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                                                    "Hidden/TerrainEngine/Details/Vertexlit",
                                                                    "Hidden/TerrainEngine/Details/WavingDoublePass"};

// Kept for the process: each id is looked up again after the property table
// restarts (a plain integer would then name another property).
struct DetailPropertyNames
{
    ShaderPropertyID cutoff{"_Cutoff"}, mainTex{"_MainTex"}, maxDistanceSqr{"_maxDistanceSqr"}, cameraPosition{"_CameraPosition"},
        waveAndDistance{"_WaveAndDistance"}, wavingTint{"_WavingTint"}, cameraRight{"_CameraRight"}, cameraUp{"_CameraUp"};
};

// The names are built on the first call, not during static initialisation, so no property is
// looked up before something needs it.
const DetailPropertyNames& DetailProperties()
{
    static const DetailPropertyNames names{};
    return names;
}

// Truncation after lowering a negative value, as the patch window takes it.
int DetailFloor(float value)
{
    // For instance 2.75 gives 2, while -0.25 becomes about -1.25 and gives -1. Plain truncation
    // would give 0 there and treat a camera just outside the terrain as if it stood inside.
    return int(value < 0.0f ? value - 0.99999994f : value);
}

// A vector shorter than 0.00001 gives zero instead of a division by almost nothing. Render meets
// this case when the camera looks straight up or down.
Vector3f DetailNormalized(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length < 0.00001f ? Vector3f(0.0f, 0.0f, 0.0f) : v * (1.0f / length);
}
} // namespace

namespace
{
// The pool takes blocks of the first node size asked for; other sizes go to
// the general heap.
std::mutex s_DetailNodeLock;
MemoryPool* s_DetailNodePool = nullptr;
size_t s_DetailNodeSize = 0;
// Stops AllocateDetailMapNode from making a second pool once the first has been forgotten.
bool s_DetailNodePoolGone = false;

// The static pool list destroys the pool; this forgets it first (a later
// order is cleaned up earlier), so a node freed afterwards is ignored.
void ForgetDetailNodePool(void*)
{
    std::lock_guard<std::mutex> lock(s_DetailNodeLock);
    s_DetailNodePool = nullptr;
    s_DetailNodePoolGone = true;
}

// The constant exists for its initialiser, which registers the cleanup callback while the statics
// are set up.
[[maybe_unused]] const int s_DetailNodePoolRegistered = RegisterStaticInitCallback(0, nullptr, &ForgetDetailNodePool, 1, nullptr);
} // namespace

void* AllocateDetailMapNode(size_t size)
{
    {
        std::lock_guard<std::mutex> lock(s_DetailNodeLock);
        if (s_DetailNodePool == nullptr && !s_DetailNodePoolGone)
        {
            // The first request fixes the node size for the rest of the process. The pool is then
            // registered with the runtime, which destroys it, so nothing here deletes it.
            s_DetailNodePool = VELKO_NEW(MemoryPool, kMemPoolAlloc)("mempoolalloc", int(size), 32768, kMemPoolAlloc, 16);
            s_DetailNodeSize = size;
            RegisterStaticMemoryPool(s_DetailNodePool);
        }
        if (size == s_DetailNodeSize && s_DetailNodePool != nullptr)
        {
            void* node = s_DetailNodePool->Allocate();
            // Standard containers expect a failed allocation to throw, so a null from the pool
            // becomes bad_alloc.
            if (node == nullptr)
                throw std::bad_alloc();
            return node;
        }
    }
    return ::operator new(size);
}

void FreeDetailMapNode(void* node, size_t size)
{
    {
        std::lock_guard<std::mutex> lock(s_DetailNodeLock);
        // The recorded size outlives the pool, so late frees of pool blocks still end here and do
        // not reach operator delete, which did not hand them out. Zero means that no pool was ever
        // made.
        if (size == s_DetailNodeSize && s_DetailNodeSize != 0)
        {
            // After the stop the pool's memory went with it.
            if (s_DetailNodePool != nullptr)
                s_DetailNodePool->Deallocate(node);
            return;
        }
    }
    ::operator delete(node);
}

// Makes one material per mode, using the "Diffuse" shader where the mode's own is not found. If
// that is missing too, the slot stays null, and Render then skips billboards and submits the other
// modes with material id 0.
DetailRenderer::DetailRenderer(PPtr<TerrainData> data, const Vector3f& position) : m_TerrainData(data), m_Position(position)
{
    bool missing = false;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Shader* shader = FindTerrainShader(kDetailShaderNames[mode]);
        if (shader == nullptr)
        {
            shader = FindTerrainShader("Diffuse");
            missing = true;
        }
        if (shader == nullptr)
            continue;
        Velko::Material* material = Velko::Material::CreateMaterial(shader, Object::kHideAndDontSave);
        material->SetFloat(DetailProperties().cutoff, 0.375f);
        m_Materials[mode].Reset(material);
    }
    // Static, so the message appears once per process however many terrains are created.
    static bool s_DetailShadersReported = false;
    if (missing && !s_DetailShadersReported)
    {
        s_DetailShadersReported = true;
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
    }
}

DetailRenderer::~DetailRenderer()
{
    ReloadAllDetails();
}

void DetailRenderer::SetLightmapIndex(uint16_t baked, uint16_t realtime)
{
    m_LightmapIndex[0] = baked;
    m_LightmapIndex[1] = realtime;
}

void DetailRenderer::SetLightmapST(const Vector4f& baked, const Vector4f& realtime)
{
    m_LightmapST[0] = baked;
    m_LightmapST[1] = realtime;
}

int DetailRenderer::GetVisiblePatchCount(int mode) const
{
    int n = 0;
    for (const auto& [index, entry] : m_Patches[mode])
        n += entry.visible;
    return n;
}

// Drops the cached meshes whose patch the database marks dirty, or the whole cache when the
// terrain data is gone. Nothing is rebuilt here: the next Render that visits the patch finds no
// entry and makes a new mesh.
void DetailRenderer::ReleaseDirtyPatches()
{
    const TerrainData* data = m_TerrainData;
    for (auto& patches : m_Patches)
        for (auto it = patches.begin(); it != patches.end();)
        {
            if (data == nullptr || data->m_DetailDatabase.IsPatchDirty(it->second.x, it->second.z))
                it = patches.erase(it);
            else
                ++it;
        }
}

void DetailRenderer::ReloadAllDetails()
{
    for (auto& patches : m_Patches)
        patches.clear();
}

// With window set, only patches near the camera are visited and cached, and the rest are dropped
// at the end. Without it the whole terrain is visited and stays cached, though patches outside the
// window are still marked invisible.
void DetailRenderer::Render(Camera* camera, float viewDistance, float density, int layer, bool window)
{
    // Reset before the early returns, so a call that draws nothing reports zero.
    m_Submitted = 0;
    TerrainData* data = m_TerrainData;
    if (data == nullptr || camera == nullptr)
        return;
    DetailDatabase& details = data->m_DetailDatabase;
    density = std::clamp(density, 0.0f, 1.0f);
    if (IsWorldPlaying())
        if (TimeManager* time = GetTimeManagerPtr())
            m_WavePhase += time->GetDeltaTime() * details.m_WavingGrassStrength * 0.05f;
    ++m_RenderCount;
    m_Size = data->m_Heightmap.GetSize();
    const int P = details.m_PatchCount;
    if (P == 0)
        return;
    // The database is brought up to date before its atlas and patches are read below.
    details.UpdateIfDirty();
    const DetailPropertyNames& names = DetailProperties();
    for (OwnedObject<Velko::Material>& owned : m_Materials)
        if (Velko::Material* material = owned.Get(); material != nullptr && material->HasProperty(names.mainTex))
            material->SetTexture(names.mainTex, details.GetAtlas());

    const Transform* eye = camera->QueryComponent<Transform>();
    const Vector3f cameraPosition = eye != nullptr ? eye->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // The camera relative to the terrain's corner, the space in which the patch meshes and their
    // bounds lie.
    const Vector3f r = cameraPosition - m_Position;
    // The centre is the patch border nearest the camera, and the reach is rounded up with one
    // patch to spare. With 16 patches over 160 units, a camera at 42 gives 4.7 and so 4; a view
    // distance of 25 gives 3 + 1 = 4, so patches 0 to 8 are taken.
    const int cx = DetailFloor(float(P) * r.x / m_Size.x + 0.5f), cz = DetailFloor(float(P) * r.z / m_Size.z + 0.5f);
    const int nx = int(std::ceil(float(P) * viewDistance / m_Size.x) + 1.0f), nz = int(std::ceil(float(P) * viewDistance / m_Size.z) + 1.0f);
    const int x0 = std::clamp(cx - nx, 0, P - 1), x1 = std::clamp(cx + nx, 0, P - 1);
    const int z0 = std::clamp(cz - nz, 0, P - 1), z1 = std::clamp(cz + nz, 0, P - 1);
    CullingPlane planes[kPlaneCount];
    ExtractProjectionPlanes(camera->GetWorldToClipMatrix(), planes);
    Velko::Material* billboard = m_Materials[kBillboard].Get();
    const bool billboards = billboard != nullptr && billboard->GetShader() != nullptr && billboard->GetShader()->IsSupported();
    const float d2 = viewDistance * viewDistance;

    // Makes the patch's entry in each usable mode if needed, stamps it as used and decides its
    // visibility. Patches the database calls empty get no entry.
    auto visit = [&](int x, int z, bool inWindow) {
        if (details.IsPatchEmpty(x, z))
            return;
        for (int mode = 0; mode < kModeCount; ++mode)
        {
            if (mode == kBillboard && !billboards)
                continue;
            Entry& entry = m_Patches[mode][x + z * P];
            if (!entry.initialised)
            {
                // Density goes into the mesh as it is built, so a cached mesh keeps the density of
                // its first Render until it is released. A null result is cached as well, which
                // avoids asking again each frame.
                entry.mesh.Reset(details.CreatePatchMesh(x, z, mode, m_Size, density));
                entry.empty = entry.mesh.Get() == nullptr;
                entry.initialised = true;
                entry.x = x;
                entry.z = z;
            }
            entry.lastUsed = m_RenderCount;
            entry.visible = false;
            if (Mesh* mesh = entry.mesh.Get(); mesh != nullptr && inWindow)
            {
                const AABB bounds = mesh->GetBounds();
                AABB world = bounds;
                world.m_Center = world.m_Center + m_Position;
                // The distance is measured in terrain space, with r and the mesh's own bounds, but
                // the frustum planes are in world space and need the shifted box.
                entry.visible = CalculateSqrDistance(r, bounds) <= d2 && IntersectAABBPlanes(world, planes, kPlaneCount);
            }
        }
    };
    if (window)
    {
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                visit(x, z, true);
    }
    else
        for (int z = 0; z < P; ++z)
            for (int x = 0; x < P; ++x)
                visit(x, z, x >= x0 && x <= x1 && z >= z0 && z <= z1);

    // The camera's up and right in the world, flattened to its view plane.
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const Matrix4x4f cameraToWorld = camera->GetCameraToWorldMatrix();
    // World up is taken into camera space, loses its depth part and is turned back, which leaves
    // its projection on the view plane. Looking straight up or down leaves nothing, so up and
    // right both become zero.
    Vector3f up = worldToCamera.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    up.z = 0.0f;
    up = DetailNormalized(cameraToWorld.MultiplyVector3(up));
    const Vector3f back = cameraToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
    const Vector3f right = DetailNormalized(Cross(back, up));

    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Velko::Material* material = m_Materials[mode].Get();
        PropertyBlock block;
        block.AddFloat(names.maxDistanceSqr, d2);
        // The fourth value is the inverse squared view distance, with zero standing in when the
        // distance itself is zero.
        const float position[4] = {r.x, r.y, r.z, d2 > 0.0f ? 1.0f / d2 : 0.0f};
        block.AddVector(names.cameraPosition, position);
        // Vertex-lit details get a wave amount of zero; the other two modes use the terrain's
        // setting.
        const float wave[4] = {m_WavePhase, details.m_WavingGrassSpeed * 0.4f, mode == kVertexLit ? 0.0f : details.m_WavingGrassAmount * 6.0f,
                               d2};
        block.AddVector(names.waveAndDistance, wave);
        const ColorRGBAf& tint = details.m_WavingGrassTint;
        const float tintValues[4] = {tint.r, tint.g, tint.b, tint.a};
        block.AddVector(names.wavingTint, tintValues);
        const float rightValues[4] = {right.x, right.y, right.z, 0.0f}, upValues[4] = {up.x, up.y, up.z, 0.0f};
        block.AddVector(names.cameraRight, rightValues);
        block.AddVector(names.cameraUp, upValues);
        // Must follow the last added property and come before the block is given to a renderer.
        block.ComputeHash();
        for (auto& [index, entry] : m_Patches[mode])
        {
            Mesh* mesh = entry.mesh.Get();
            if (!entry.visible || mesh == nullptr)
                continue;
            MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(matrix, mesh, material != nullptr ? material->GetInstanceID() : 0,
                                                                                  layer, 0, true, 0, camera);
            renderer->SetProperties(block);
            for (int slot = 0; slot < 2; ++slot)
            {
                // 0xFFFF is the stored form of "no lightmap" and is passed on as -1.
                renderer->SetLightmapIndex(m_LightmapIndex[slot] == 0xFFFF ? -1 : int(m_LightmapIndex[slot]), slot);
                renderer->SetLightmapST(m_LightmapST[slot], slot);
            }
            ++m_Submitted;
        }
    }
    if (window)
        for (auto& patches : m_Patches)
            for (auto it = patches.begin(); it != patches.end();)
            {
                // Visited entries carry the current count, so a smaller one means the patch lay
                // outside this window, became empty, or belongs to a mode that was skipped.
                if (it->second.lastUsed < m_RenderCount)
                    it = patches.erase(it);
                else
                    ++it;
            }
}
