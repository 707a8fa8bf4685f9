#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "Core/Containers/dynamic_array.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Hooks/ITerrainManager.h"

class ObjectLoadQueue;

// The terrain module's service: the active terrains, their culling and
// submission per camera, and the queries other areas make of terrains.
class TerrainManager : public ITerrainManager
{
public:
    typedef std::list<Terrain*> TerrainList;

    TerrainManager();
    ~TerrainManager() override;

    PhysicsKit::HeightField* GetPhysicsHeightfield(Heightmap& heightmap) override;
    Vector3f GetTerrainSize(const Heightmap& heightmap) override;
    bool GetInterpolatedHeight(const Object* object, const Vector3f& terrainPosition, const Vector3f& position, float& height) override;
    void CullAllTerrains(uint32_t cullingMask) override;
    void ClearTerrainLightmaps() override;
    void AddTerrain(Terrain* terrain) override;
    void RemoveTerrain(Terrain* terrain) override;
    Terrain* GetActiveTerrain() override;
    const TerrainList& GetActiveTerrains() const { return m_ActiveTerrains; }
    void UnloadTerrainGeometry() override;
    void TerrainGeometryHook(void* pointer) override;
    Velko::Material* GetTerrainTemplateMaterial(Terrain* terrain) override;
    const char* GetBaseTexturePropertyName() override { return "_MainTex"; }
    AABB GetTerrainBoundsForGI(Terrain* terrain) override;
    AABB GetTerrainBoundsForReflectionProbes(Terrain* terrain) override;
    Mesh* GetTerrainQuadMesh(Terrain* terrain) override;
    void GetTerrainLightmapST(Terrain* terrain, int kind, float scaleOffset[4]) override;
    void CollectTreeRenderNodes(std::vector<RendererNode>& nodes, std::vector<AABB>& bounds) override;
    void CollectTreeLODData(const Camera* camera, std::vector<LODGroupSet*>& table) override;
    // Binds the wind of the visible tree renderers, once each a frame.
    void PrepareVisibleTreeWind(const RendererNode* nodes, int count, const std::vector<int32_t>& visible);
    // The probes baked for a terrain's trees: (-1, 0) unless the terrain bakes
    // them, has data and the scene's lightmap settings hold light probes.
    static void GetTreeLightProbeRange(const Terrain& terrain, int& first, int& count);
    GameObject* CreateTerrainGameObject(TerrainData* data) override;
    void ReregisterTerrainsWithData() override;

    const TerrainList& GetRenderList() const { return m_RenderList; }

private:
    TerrainList m_RenderList;
    TerrainList m_ActiveTerrains;
    dynamic_array<uint8_t> m_Visited;
};

// Null before the module starts and after it stops.
TerrainManager* GetTerrainManagerPtr();
// The start-up also enters OffsetLoadedTerrainLightmaps into the list run
// after a loaded scene's objects are awoken; the shutdown takes it out.
void CreateTerrainManager();
void DestroyTerrainManager();
// An additive load (modes 1 and 5) that brings lightmap settings with
// lightmaps moves its terrains' lightmap indices past the lightmaps already
// held, as the lightmap settings then append the loaded ones. It must run
// before that merge, so the terrain module starts before the camera module.
void OffsetLoadedTerrainLightmaps(const std::string& scenePath, ObjectLoadQueue& queue, int loadMode);
