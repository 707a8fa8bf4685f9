/*
 * Describes a terrain component that refers to its TerrainData by PPtr while keeping the drawing
 * state for itself. TerrainData::NotifyUsers reports changes by calling OnTerrainChanged with a
 * set of flags, and m_PendingChanges and FlushDirty belong to the same path. Settings are public
 * fields with usable defaults; the renderer sets, splat materials, quad mesh and pending flags are
 * private and reached through methods. The renderer sets are held by value in one array, one entry
 * for a camera.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Terrain/OwnedObject.h"

class Camera;
class Mesh;
class TerrainData;
class TerrainPatchRenderer;
class SplatMaterials;
class DetailRenderer;
class TreeRenderer;
namespace Velko
{
class Material;
}

// The renderers one camera keeps for one terrain.
struct TerrainRendererSet
{
    // Plain pointers with no destructor behind them: copying a set shares the same renderers, and
    // dropping a set frees none of them.
    Camera* camera = nullptr;
    TerrainPatchRenderer* heightmap = nullptr;
    TreeRenderer* trees = nullptr;
    DetailRenderer* details = nullptr;
    int32_t frame = 0;
};

// Places a terrain data in the world: its drawing settings, its splat
// materials and, for every camera that looks at it, a set of renderers.
class Terrain : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(Terrain, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Terrain)

public:
    Terrain(MemLabelIdentifier label, ObjectCreationMode mode);
    // Must be defined where SplatMaterials is a complete type, because the unique_ptr member
    // deletes it and this header only forward-declares it.
    ~Terrain() override;

    void Reset() override;
    void CleanupBeforeDestroy() override;

    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    void SetTerrainData(PPtr<TerrainData> data);
    PPtr<Velko::Material> GetMaterialTemplate() const { return m_MaterialTemplate; }
    void SetMaterialTemplate(PPtr<Velko::Material> material);

    TerrainRendererSet* GetRenderersForCurrentCamera();
    TerrainPatchRenderer* GetHeightmapRendererForCurrentCamera();
    TerrainRendererSet* FindRendererSet(const Camera* camera);
    void GarbageCollectRenderers();
    void FlushRendererSets();
    const dynamic_array<TerrainRendererSet>& GetRendererSets() const { return m_Renderers; }

    // TerrainData calls this before it sends the same flags to the game object as a
    // kOnTerrainChanged message.
    void OnTerrainChanged(int32_t flags);
    void FlushDirty();
    int32_t GetPendingChanges() const { return m_PendingChanges; }

    Vector4f GetLightmapST(int index) const;
    void SetLightmapTilingOffset(int index, const Vector4f& st);
    void SetLightmapIndex(int32_t value, int index);
    // Index 0 picks the first slot and every other value the dynamic one, so no index is out of
    // range.
    uint16_t GetLightmapIndex(int index) const { return index == 0 ? m_LightmapIndex : m_LightmapIndexDynamic; }
    void ShiftLightmapIndex(int32_t offset);

    Velko::Material* GetBaseMapMaterial() const;
    Mesh* GetQuadMesh();
    Vector3f GetPosition() const;
    AABB GetWorldBounds() const;
    // The first-pass, add-pass and base-map shader names of the material type.
    static const char* const* GetShaderRow(int32_t materialType);
    // The terrain keeps ownership; the result is null while no splat materials exist.
    SplatMaterials* GetSplatMaterials() const { return m_SplatMaterials.get(); }

    // Neighbours: left, right, bottom, top (the manager's order).
    // Leaves the manager and comes back, registering with its data again.
    void ReenterManager()
    {
        RemoveFromManager();
        AddToManager();
    }

    // The parameters put top second, unlike the array below, so match neighbours by name and not
    // by position.
    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    PPtr<Terrain> m_Neighbors[4];

    PPtr<TerrainData> m_TerrainData;
    float m_HeightmapPixelError = 5.0f;
    int32_t m_HeightmapMaximumLOD = 0;
    float m_SplatMapDistance = 1000.0f;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int32_t m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    bool m_CastShadows = true;
    bool m_DrawHeightmap = true;
    bool m_DrawTreesAndFoliage = true;
    bool m_DetailWindow = true;
    int32_t m_ReflectionProbeUsage = 1;
    int32_t m_MaterialType = 0;
    ColorRGBA32 m_LegacySpecular{127, 127, 127, 255};
    float m_LegacyShininess = 0.078125f;
    PPtr<Velko::Material> m_MaterialTemplate;
    // Scale one and offset zero leave the lightmap coordinates unchanged.
    Vector4f m_LightmapTilingOffset{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4f m_LightmapTilingOffsetDynamic{1.0f, 1.0f, 0.0f, 0.0f};
    // SetLightmapIndex takes an int32_t; -1 cut to 16 bits gives the same 0xFFFF as this default.
    uint16_t m_LightmapIndex = 0xFFFF;
    uint16_t m_LightmapIndexDynamic = 0xFFFF;
    Vector4f m_DynamicUVST{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4f m_ChunkDynamicUVST{1.0f, 1.0f, 0.0f, 0.0f};
    bool m_BakeLightProbesForTrees = true;
    int32_t m_RenderFlags = 7;
    // The world position the renderers were made at.
    Vector3f m_CachedPosition;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void DestroyRendererSet(TerrainRendererSet& set);
    void PushLightmapToRenderers();
    void DestroyQuadMesh();

    std::unique_ptr<SplatMaterials> m_SplatMaterials;
    OwnedObject<Mesh> m_QuadMesh;
    int32_t m_PendingChanges = 0;
    // Sets are stored by value, so a pointer to an element goes stale when the array grows or
    // elements move.
    dynamic_array<TerrainRendererSet> m_Renderers;
};

VELKO_DECLARE_CLASS_CALLBACKS(Terrain)
