/*
 * Tests the terrain manager through the TerrainWorldTest fixture: its list of active terrains,
 * height queries, terrain objects, lightmap values, bounds and the drawing of mesh trees. Terrains
 * enter the manager's list when they are enabled, and the first test counts on that list being
 * empty at its start. Most expected numbers follow from the heightmap size: 17 samples make 16
 * steps, so the terrain is 16 times the horizontal scale wide.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"

namespace TerrainManagerTestsFile
{
using TerrainManagerTest = TerrainWorldTest;

TEST_F(TerrainManagerTest, ActiveTerrainsInTheOrderTheyCame)
{
    TerrainManager& manager = *GetTerrainManagerPtr();
    EXPECT_EQ(&manager, GetITerrainManager());
    EXPECT_EQ(nullptr, manager.GetActiveTerrain());
    Terrain* a = Make("A", Vector3f(), "Terrain").QueryComponent<Terrain>();
    Terrain* b = Make("B", Vector3f(), "Terrain").QueryComponent<Terrain>();
    EXPECT_EQ(a, manager.GetActiveTerrain());
    // Adding a listed terrain changes nothing, and the size stays 2.
    manager.AddTerrain(a);
    EXPECT_EQ(2u, manager.GetActiveTerrains().size());
    manager.RemoveTerrain(a);
    EXPECT_EQ(b, manager.GetActiveTerrain());
    // Removing a terrain that is no longer listed does nothing. Turning it off and on then lists
    // it again, now at the back: the order goes from a, b to b, a.
    manager.RemoveTerrain(a);
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(a, manager.GetActiveTerrains().back());
}

TEST_F(TerrainManagerTest, InterpolatedHeightInsideTheTerrainOnly)
{
    // 16 steps of 2 make the terrain 32 wide. From the origin it covers x from 10 to 42 and z from
    // -4 to 28, and both edges count as inside.
    TerrainData& data = Data(17, Vector3f(2.0f, 30.0f, 2.0f));
    TerrainManager& manager = *GetTerrainManagerPtr();
    const Vector3f origin(10.0f, 3.0f, -4.0f);
    struct Case
    {
        float x, z;
        bool inside;
    } cases[] = {{10.0f, -4.0f, true}, {42.0f, 28.0f, true}, {42.01f, 0.0f, false}, {9.99f, 0.0f, false}, {20.0f, 28.01f, false},
                 {20.0f, -4.01f, false}};
    for (const Case& c : cases)
    {
        // A value no height here can have, to show that a miss leaves the output alone.
        float height = -99.0f;
        EXPECT_EQ(c.inside, manager.GetInterpolatedHeight(&data, origin, Vector3f(c.x, 0.0f, c.z), height)) << c.x << ", " << c.z;
        // The heightmap is sampled at 0 to 1 across the terrain, so x = 42 becomes (42 - 10) / 32
        // = 1. The result is a world height, with the origin's y of 3 added.
        if (c.inside)
            EXPECT_FLOAT_EQ(origin.y + data.m_Heightmap.GetInterpolatedHeight((c.x - 10.0f) / 32.0f, (c.z + 4.0f) / 32.0f), height);
        else
            EXPECT_EQ(-99.0f, height);
    }
    float untouched = -1.0f;
    EXPECT_FALSE(manager.GetInterpolatedHeight(nullptr, origin, origin, untouched));
    EXPECT_FALSE(manager.GetInterpolatedHeight(m_Manager, origin, origin, untouched));
    EXPECT_EQ(-1.0f, untouched);
}

TEST_F(TerrainManagerTest, CreatedTerrainObjectsCarryTheirDataAndACollider)
{
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    GameObject* gameObject = GetTerrainManagerPtr()->CreateTerrainGameObject(&data);
    ASSERT_NE(nullptr, gameObject);
    m_Objects.push_back(gameObject);
    EXPECT_STREQ("Terrain", gameObject->GetName());
    ASSERT_NE(nullptr, gameObject->QueryComponent<Terrain>());
    // The terrain and its collider must both be ready on return, and the data must know the game
    // object as its user.
    EXPECT_EQ(&data, gameObject->QueryComponent<Terrain>()->GetTerrainData().Get());
    ASSERT_NE(nullptr, gameObject->QueryComponent<TerrainCollider>());
    EXPECT_NE(nullptr, gameObject->QueryComponent<TerrainCollider>()->GetShape());
    EXPECT_TRUE(data.IsUsedBy(gameObject));
}

TEST_F(TerrainManagerTest, LightmapIndicesAndOffsets)
{
    Terrain& terrain = *Make("T", Vector3f(), "Terrain").QueryComponent<Terrain>();
    TerrainReportCapture capture;
    // The index is kept in 16 bits, where 0xFFFF also stands for no lightmap. -1 and 65535 both
    // give that value without a message. 65536 does not fit: a plain cast would make it 0, a valid
    // index, so it is stored as 0xFFFF and reported once.
    struct Case
    {
        int32_t value;
        uint16_t stored;
        int messages;
    } cases[] = {{3, 3, 0}, {-1, 0xFFFF, 0}, {65535, 0xFFFF, 0}, {65536, 0xFFFF, 1}};
    for (const Case& c : cases)
    {
        // The messages add up, so they are cleared for each case to count its own.
        TerrainReportCapture::Messages().clear();
        terrain.SetLightmapIndex(c.value, 0);
        EXPECT_EQ(c.stored, terrain.GetLightmapIndex(0)) << c.value;
        EXPECT_EQ(c.messages, TerrainReportCapture::Count("Lightmap index must be less than 65535")) << c.value;
    }
    terrain.SetLightmapIndex(0, 0);
    terrain.ShiftLightmapIndex(3);
    EXPECT_EQ(3, terrain.GetLightmapIndex(0));
    terrain.SetLightmapIndex(-1, 0);
    terrain.ShiftLightmapIndex(3);
    // The shift wraps in 16 bits: 65535 + 3 = 65538, less 65536 is 2.
    EXPECT_EQ(2, terrain.GetLightmapIndex(0));
    terrain.m_LightmapTilingOffsetDynamic = Vector4f(2.0f, 3.0f, 0.5f, 0.25f);
    terrain.m_DynamicUVST = Vector4f(0.5f, 2.0f, 1.0f, 1.0f);
    // m_DynamicUVST applies first and the tiling offset after it. The scales multiply, 2 * 0.5 = 1
    // and 3 * 2 = 6. The inner offset is scaled before the outer one is added: 1 * 2 + 0.5 = 2.5
    // and 1 * 3 + 0.25 = 3.25.
    EXPECT_EQ(Vector4f(1.0f, 6.0f, 2.5f, 3.25f), terrain.GetLightmapST(1));
    // Clearing reaches disabled terrains too.
    terrain.SetLightmapIndex(5, 1);
    terrain.SetEnabled(false);
    GetTerrainManagerPtr()->ClearTerrainLightmaps();
    // Cleared means the index 0xFFFF with a tiling of 1 and an offset of 0.
    EXPECT_EQ(0xFFFF, terrain.GetLightmapIndex(1));
    EXPECT_EQ(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), terrain.m_LightmapTilingOffsetDynamic);
}

TEST_F(TerrainManagerTest, TheQuadMeshIsMadeOnceAndBoundsFollowTheTerrain)
{
    TerrainData& data = Data(17, Vector3f(2.0f, 10.0f, 2.0f));
    Terrain& terrain = *Make("T", Vector3f(5.0f, 1.0f, 0.0f), "Terrain").QueryComponent<Terrain>();
    Mesh* mesh = terrain.GetQuadMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(mesh, GetTerrainManagerPtr()->GetTerrainQuadMesh(&terrain));
    // A terrain without data still answers, with bounds of no size.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), terrain.GetWorldBounds().m_Extent);
    terrain.SetTerrainData(&data);
    // The bounds are in world space: 32 wide from x = 5, so the centre is at 21 and the extent is
    // 16.
    const AABB bounds = GetTerrainManagerPtr()->GetTerrainBoundsForGI(&terrain);
    EXPECT_FLOAT_EQ(5.0f + 16.0f, bounds.m_Center.x);
    EXPECT_FLOAT_EQ(16.0f, bounds.m_Center.z);
    EXPECT_FLOAT_EQ(16.0f, bounds.m_Extent.x);
}
} // namespace TerrainManagerTestsFile

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace TerrainManagerTestsFile
{
// Mesh trees within the tree distance of the camera are drawn, one renderer
// per material; those beyond it and those of broken prototypes are not.
TEST_F(TerrainManagerTest, MeshTreesAreDrawnWithinTheTreeDistance)
{
    // 16 steps of 10 make the terrain 160 metres wide, and tree positions are fractions of it.
    TerrainData& data = Data(17, Vector3f(10.0f, 10.0f, 10.0f));
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    const Vector3f corners[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    const uint32_t triangle[3] = {0, 1, 2};
    mesh->SetVertices(corners, 3);
    mesh->SetTriangles(triangle, 3, 0);
    GameObject& prefab = Make("Tree", Vector3f(), "MeshFilter", "MeshRenderer");
    prefab.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer& renderer = *prefab.QueryComponent<MeshRenderer>();
    // With one material a tree makes one renderer, so the drawn count below equals the number of
    // trees.
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(0, 0);
    GameObject& empty = Make("Empty", Vector3f());
    data.m_TreeDatabase.m_TreePrototypes.resize(2);
    data.m_TreeDatabase.m_TreePrototypes[0].prefab = &prefab;
    data.m_TreeDatabase.m_TreePrototypes[1].prefab = &empty;
    for (float x : {0.1f, 0.5f, 0.95f})
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.0f, 0.0f);
        data.m_TreeDatabase.m_TreeInstances.push_back(tree);
    }
    TreeInstance broken;
    // Points at the prototype whose prefab has no mesh. It must be skipped and not counted.
    broken.index = 1;
    data.m_TreeDatabase.m_TreeInstances.push_back(broken);
    GameObject& eye = Make("Eye", Vector3f(0.0f, 5.0f, 0.0f), "Camera");
    Camera& camera = *eye.QueryComponent<Camera>();
    TreeRenderer trees(&data, Vector3f(0.0f, 0.0f, 0.0f));
    // Instances at x = 16, 80 and 152 metres.
    trees.Render(&camera, 0, 100.0f);
    EXPECT_EQ(2, trees.GetDrawnCount());
    trees.Render(&camera, 0, 10.0f);
    // The count belongs to the last Render and does not add up: the nearest tree, 16 metres away,
    // is beyond 10.
    EXPECT_EQ(0, trees.GetDrawnCount());
    // The stored distance is squared and horizontal. With the eye's height of 5 it would be 256 +
    // 25 = 281 and not 256.
    EXPECT_NEAR(16.0f * 16.0f, data.m_TreeDatabase.m_TreeInstances[0].temporaryDistance, 1e-3f);
    // The camera's renderers are dropped before the mesh they draw is destroyed.
    camera.GetIntermediateRenderers().Clear();
    DestroyObjectWithChecks(mesh, true);
}
} // namespace TerrainManagerTestsFile
