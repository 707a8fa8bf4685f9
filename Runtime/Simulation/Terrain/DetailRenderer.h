/*
 * Declares the per-camera cache and renderer of terrain detail meshes, together with the allocator
 * that feeds its maps from a shared node pool. Render fills and prunes the maps, and the counters
 * describe its last run. The two release methods make later Render calls build meshes anew.
 */
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Simulation/Terrain/OwnedObject.h"

class Camera;
class Mesh;
class TerrainData;

// The cache maps' nodes come from one pool of the process ("mempoolalloc",
// thread-safe, made on first use and freed at the runtime's stop).
void* AllocateDetailMapNode(size_t size);
void FreeDetailMapNode(void* node, size_t size);
// Holds no state, so any instance can free what another allocated, and the comparisons below say
// so. Sizes are passed back on release because the size decides between pool and heap.
template <class T> struct DetailMapAllocator
{
    typedef T value_type;
    DetailMapAllocator() = default;
    // std::map converts the allocator to its own node type through this constructor.
    template <class U> DetailMapAllocator(const DetailMapAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateDetailMapNode(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreeDetailMapNode(p, n * sizeof(T)); }
    template <class U> bool operator==(const DetailMapAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const DetailMapAllocator<U>&) const { return false; }
};

// The grass and detail meshes of one terrain for one camera: one cached
// mesh per patch and render mode, drawn while near and in view.
class DetailRenderer
{
public:
    enum Mode
    {
        kBillboard = 0,
        kVertexLit = 1,
        kWavingGrass = 2,
        kModeCount = 3,
    };

    DetailRenderer(PPtr<TerrainData> data, const Vector3f& position);
    ~DetailRenderer();
    // Not copyable, since it owns its materials and cached meshes.
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    void Render(Camera* camera, float viewDistance, float density, int layer, bool window);
    void ReleaseDirtyPatches();
    void ReloadAllDetails();
    void SetLightmapIndex(uint16_t baked, uint16_t realtime);
    void SetLightmapST(const Vector4f& baked, const Vector4f& realtime);

    // Also counts entries whose mesh came out null.
    int GetCachedPatchCount(int mode) const { return int(m_Patches[mode].size()); }
    int GetVisiblePatchCount(int mode) const;
    int GetSubmittedCount() const { return m_Submitted; }
    Velko::Material* GetMaterial(int mode) const { return m_Materials[mode].Get(); }
    float GetWavePhase() const { return m_WavePhase; }

private:
    struct Entry
    {
        OwnedObject<Mesh> mesh;
        bool visible = false;
        bool empty = true;
        bool initialised = false;
        // Value of m_RenderCount at the last visit, compared when unused patches are dropped.
        int32_t lastUsed = 0;
        // Patch coordinates kept beside the mesh, so ReleaseDirtyPatches need not work them out
        // from the map key.
        int32_t x = 0, z = 0;
    };

    OwnedObject<Velko::Material> m_Materials[kModeCount];
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_Size;
    uint16_t m_LightmapIndex[2] = {0xFFFF, 0xFFFF};
    Vector4f m_LightmapST[2] = {{1, 1, 0, 0}, {1, 1, 0, 0}};
    // The key is x + z * patches per side; with 16 per side, patch (3, 2) has key 35.
    typedef std::map<int, Entry, std::less<int>, DetailMapAllocator<std::pair<const int, Entry>>> PatchMap;
    PatchMap m_Patches[kModeCount];
    Vector3f m_Position;
    int32_t m_RenderCount = 0;
    float m_WavePhase = 0.0f;
    int m_Submitted = 0;
};
