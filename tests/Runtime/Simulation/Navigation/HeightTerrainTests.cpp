// The height query's terrains, through a terrain manager of the test's own.
// A unit of its own: the terrain interface names the engine's Mesh, which the
// other navigation tests' meshes would meet in a shared unit.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Simulation/Navigation/HeightMeshQuery.h"
#include "Runtime/Simulation/Navigation/NavMeshData.h"
#include "Runtime/Device/Hooks/ITerrainManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

namespace HeightTerrainTestsFile
{
// A terrain manager whose every terrain is flat, 10 x 10, `ground` above its
// entry's position; every other service answers nothing.
struct FlatTerrains final : ITerrainManager
{
    float ground = 0.0f;
    bool GetInterpolatedHeight(const Object* object, const Vector3f& at, const Vector3f& p, float& height) override
    {
        if (object == nullptr || p.x < at.x || p.x > at.x + 10 || p.z < at.z || p.z > at.z + 10)
            return false;
        height = at.y + ground;
        return true;
    }
    PhysicsKit::HeightField* GetPhysicsHeightfield(Heightmap&) override { return nullptr; }
    Vector3f GetTerrainSize(const Heightmap&) override { return Vector3f(); }
    void CullAllTerrains(uint32_t) override {}
    void ClearTerrainLightmaps() override {}
    void AddTerrain(Terrain*) override {}
    void RemoveTerrain(Terrain*) override {}
    Terrain* GetActiveTerrain() override { return nullptr; }
    void UnloadTerrainGeometry() override {}
    void TerrainGeometryHook(void*) override {}
    Velko::Material* GetTerrainTemplateMaterial(Terrain*) override { return nullptr; }
    const char* GetBaseTexturePropertyName() override { return ""; }
    AABB GetTerrainBoundsForGI(Terrain*) override { return AABB(); }
    AABB GetTerrainBoundsForReflectionProbes(Terrain*) override { return AABB(); }
    Mesh* GetTerrainQuadMesh(Terrain*) override { return nullptr; }
    void CollectTreeRenderNodes(std::vector<RendererNode>&, std::vector<AABB>&) override {}
    void CollectTreeLODData(const Camera*, std::vector<LODGroupSet*>&) override {}
    GameObject* CreateTerrainGameObject(TerrainData*) override { return nullptr; }
    void ReregisterTerrainsWithData() override {}
    void GetTerrainLightmapST(Terrain*, int, float*) override {}
};

// The terrains a data asset lists give heights through the terrain manager;
// of a height mesh and a terrain at the same distance the terrain wins.
TEST(HeightMeshQuery, TerrainsGiveTheirHeightsThroughTheTerrainManager)
{
    HookSnapshot hooks;
    FlatTerrains terrains;
    NavMeshData* asset = static_cast<NavMeshData*>(Object::Produce(NavMeshData::GetClassIDStatic()));
    HeightMeshQuery query;
    query.Init(0.5f, 0.1f);
    std::vector<HeightmapData> maps(2);
    maps[0].position = Vector3f(0, 1, 0);
    maps[0].terrainData = PPtr<Object>(asset);
    maps[1].position = Vector3f(0, 1.5f, 0);
    maps[1].terrainData.SetInstanceID(asset->GetInstanceID() + 1000001); // nothing loaded: never asked
    std::vector<HeightMeshData> meshes(1);
    HeightMeshData& mesh = meshes[0];
    mesh.m_Vertices = {{0, 3, 0}, {0, 3, 4}, {4, 3, 0}};
    mesh.m_Indices = {0, 1, 2};
    mesh.m_Bounds = {{2, 3, 2}, {2, 0.1f, 2}};
    query.AddHeightData(1, nullptr, &maps);
    Vector3f p(1, 2, 1);
    SetITerrainManager(nullptr);
    EXPECT_FALSE(query.GetHeight(p)) << "no terrain manager, no terrain height";
    SetITerrainManager(&terrains);
    struct Case
    {
        Vector3f at;
        float ground;
        bool withMesh, found;
        float height;
    } cases[] = {
        {{1, 2, 1}, 0.0f, false, true, 1.0f},  // the loaded terrain below
        {{1, 0.4f, 1}, 0.0f, false, false, 0}, // under it, even raised by the climb
        {{20, 2, 1}, 0.0f, false, false, 0},   // off the terrain
        {{1, 4, 1}, 0.0f, true, true, 3.0f},   // the height mesh nearer below
        {{1, 4, 1}, 3.2f, true, true, 4.2f},   // the terrain nearer below
    };
    for (const Case& c : cases)
    {
        terrains.ground = c.ground;
        query.AddHeightData(1, c.withMesh ? &meshes : nullptr, &maps);
        Vector3f at = c.at;
        EXPECT_EQ(query.GetHeight(at), c.found) << c.at.x << " " << c.at.y;
        if (c.found)
        {
            EXPECT_FLOAT_EQ(at.y, c.height) << c.at.y;
        }
    }
    DestroyObjectWithChecks(asset, true);
}
} // namespace HeightTerrainTestsFile
