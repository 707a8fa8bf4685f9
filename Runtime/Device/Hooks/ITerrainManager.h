#pragma once

#include <cstdint>
#include <vector>

// The terrain module's services, reached through GetITerrainManager by the
// areas below it (the camera culls and submits terrains, lighting asks for
// bounds).
class Camera;
class GameObject;
class Heightmap;
class Mesh;
class Object;
class Terrain;
class TerrainData;
struct AABB;
struct LODDataArray;
struct RendererNode;
struct Vector3f;
class LODGroupSet;
namespace PhysicsKit
{
class HeightField;
}
namespace Velko
{
class Material;
}

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
    virtual PhysicsKit::HeightField* GetPhysicsHeightfield(Heightmap& heightmap) = 0;
    virtual Vector3f GetTerrainSize(const Heightmap& heightmap) = 0;
    virtual bool GetInterpolatedHeight(const Object* object, const Vector3f& terrainPosition, const Vector3f& position, float& height) = 0;
    virtual void CullAllTerrains(uint32_t cullingMask) = 0;
    virtual void ClearTerrainLightmaps() = 0;
    virtual void AddTerrain(Terrain* terrain) = 0;
    virtual void RemoveTerrain(Terrain* terrain) = 0;
    virtual Terrain* GetActiveTerrain() = 0;
    virtual void UnloadTerrainGeometry() = 0;
    virtual void TerrainGeometryHook(void* pointer) = 0;
    virtual Velko::Material* GetTerrainTemplateMaterial(Terrain* terrain) = 0;
    virtual const char* GetBaseTexturePropertyName() = 0;
    virtual AABB GetTerrainBoundsForGI(Terrain* terrain) = 0;
    virtual AABB GetTerrainBoundsForReflectionProbes(Terrain* terrain) = 0;
    virtual Mesh* GetTerrainQuadMesh(Terrain* terrain) = 0;
    // A lightmap scale and offset of the terrain: kind 0 its baked one, 1 its
    // realtime one, 2 its placement inside its realtime GI chunk ("m_DynamicUVST").
    virtual void GetTerrainLightmapST(Terrain* terrain, int kind, float scaleOffset[4]) = 0;
    // The current camera's tree renderers' nodes, appended after the scene's.
    virtual void CollectTreeRenderNodes(std::vector<RendererNode>& nodes, std::vector<AABB>& bounds) = 0;
    // The level-of-detail sets of the trees the camera (every camera when
    // null) draws, each at its manager index of the table (grown to fit).
    virtual void CollectTreeLODData(const Camera* camera, std::vector<LODGroupSet*>& table) = 0;
    virtual GameObject* CreateTerrainGameObject(TerrainData* data) = 0;
    virtual void ReregisterTerrainsWithData() = 0;
};

