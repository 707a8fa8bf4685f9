// The height query's terrains: real terrain data, read through the terrain
// area's manager. A unit of its own: the terrain headers name the engine's
// Mesh, which the other navigation tests' meshes would meet in a shared unit.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Simulation/Navigation/HeightMeshQuery.h"
#include "Runtime/Simulation/Navigation/NavMeshData.h"
#include "Runtime/Simulation/Terrain/Heightmap.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Simulation/Terrain/TerrainManager.h"

namespace HeightTerrainTestsFile
{
// A flat terrain 10 x 10 wide, `ground` above its entry's position.
void MakeFlat(TerrainData& data, float ground)
{
    const int side = 17;
    const std::vector<int16_t> samples(size_t(side) * side, int16_t(kHeightmapFullHeight));
    ASSERT_TRUE(data.m_Heightmap.SetHeights(side, samples.data(), Vector3f(10.0f / (side - 1), ground, 10.0f / (side - 1))));
}

// The terrains a data asset lists give heights through the terrain manager;
// of a height mesh and a terrain at the same distance the terrain wins.
TEST(HeightMeshQuery, TerrainsGiveTheirHeightsThroughTheTerrainManager)
{
    TerrainData* terrain = static_cast<TerrainData*>(Object::Produce(ClassID::TerrainData));
    NavMeshData* other = static_cast<NavMeshData*>(Object::Produce(NavMeshData::GetClassIDStatic()));
    HeightMeshQuery query;
    query.Init(0.5f, 0.1f);
    std::vector<HeightmapData> maps(3);
    maps[0].position = Vector3f(0, 1, 0);
    maps[0].terrainData = PPtr<Object>(terrain);
    maps[1].position = Vector3f(0, 1.5f, 0);
    maps[1].terrainData.SetInstanceID(terrain->GetInstanceID() + 1000001); // nothing loaded: never asked
    maps[2].position = Vector3f(0, 1.5f, 0);
    maps[2].terrainData = PPtr<Object>(other); // loaded, but no terrain data
    std::vector<HeightMeshData> meshes(1);
    HeightMeshData& mesh = meshes[0];
    mesh.m_Vertices = {{0, 3, 0}, {0, 3, 4}, {4, 3, 0}};
    mesh.m_Indices = {0, 1, 2};
    mesh.m_Bounds = {{2, 3, 2}, {2, 0.1f, 2}};
    MakeFlat(*terrain, 0.0f);
    query.AddHeightData(1, nullptr, &maps);
    {
        // The terrain module stopped: no manager, no terrain height.
        DestroyTerrainManager();
        Vector3f p(1, 2, 1);
        EXPECT_FALSE(query.GetHeight(p)) << "no terrain manager, no terrain height";
        CreateTerrainManager();
    }
    ASSERT_NE(GetTerrainManagerPtr(), nullptr);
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
        MakeFlat(*terrain, c.ground);
        query.AddHeightData(1, c.withMesh ? &meshes : nullptr, &maps);
        Vector3f at = c.at;
        EXPECT_EQ(query.GetHeight(at), c.found) << c.at.x << " " << c.at.y;
        if (c.found)
        {
            EXPECT_FLOAT_EQ(at.y, c.height) << c.at.y;
        }
    }
    DestroyObjectWithChecks(other, true);
    DestroyObjectWithChecks(terrain, true);
}
} // namespace HeightTerrainTestsFile
