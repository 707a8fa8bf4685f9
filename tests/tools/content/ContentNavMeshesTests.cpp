// Navigation meshes baked by the content builder from a scene's static box
// colliders, placed through their hierarchy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Navigation/NavMeshData.h"
#include "Runtime/Simulation/Navigation/NavMeshQuery.h"
#include "tests/Support/ChildProcess.h"
#include "tools/content/ContentBuilder.h"

namespace ContentNavMeshesTestsFile
{
// A floor of 12 x 12 m under a parent that moves it 10 m along x and doubles
// its width; a wall across it, a trigger and a falling box that are no part
// of the surface.
const char kScene[] = R"(
file "navscene"
object NavMeshData sceneNavMesh { m_Name = "scene" m_NavMeshParams = [8, 2, 0.5, 0.4, 0.1] }
object NavMeshSettings { m_NavMeshData = @sceneNavMesh }
gameobject "Ground" {
    component Transform ground { m_LocalPosition = [10, 0, 0] m_LocalScale = [2, 1, 1] }
}
gameobject "Floor" {
    component Transform { m_Father = @ground m_LocalPosition = [0, -0.5, 0] }
    component BoxCollider { m_Size = [6, 1, 12] }
}
gameobject "Wall" {
    component Transform { m_LocalPosition = [10, 1, 0] }
    component BoxCollider { m_Size = [0.4, 2, 8] }
}
gameobject "Trigger" {
    component Transform { m_LocalPosition = [6, 1, 3] }
    component BoxCollider { m_Size = [1, 2, 1] m_IsTrigger = true }
}
gameobject "Crate" {
    component Transform { m_LocalPosition = [14, 1, 3] }
    component BoxCollider { m_Size = [1, 2, 1] }
    component Rigidbody {}
}
)";

// Lets a unique_ptr release the mesh through DestroyNavMesh instead of delete, also when a failed
// ASSERT leaves the test early.
struct NavMeshDeleter
{
    void operator()(NavMesh* mesh) const { DestroyNavMesh(mesh); }
};

// Builds the scene to disk, loads the baked data back as an object, and puts its tiles into a live
// mesh to ask which points are walkable. The floor's top lies at y = -0.5 + 0.5 = 0, the height of
// the points asked for.
TEST(ContentNavMeshes, ASceneSettingsDataIsBakedFromItsStaticBoxes)
{
    ScratchFolder folder;
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseContentDescription(kScene, "test.content", description, error)) << error;
    ContentBuildSummary summary;
    ASSERT_TRUE(BuildContent(description, folder.Path().string(), summary, error)) << error;

    PathNamePersistentManager& manager = *GetPersistentManager();
    // The built file lies in a scratch folder, so its plain name has to be mapped to that path
    // before an object can be looked up by it.
    manager.SetPathRemap("navscene", (folder.Path() / "navscene").string());
    // File ID 1 is the scene's first object, sceneNavMesh. The cast gives null for an object of
    // another class, which the next check catches.
    auto* data = dynamic_cast<NavMeshData*>(PPtr<Object>::FromInstanceID(manager.GetInstanceIDFromPathAndFileID("navscene", 1)).Get());
    ASSERT_NE(data, nullptr);
    // The floor spans x 4-16, z -6-6: tiles 0-1 by -1-0.
    ASSERT_EQ(data->m_NavMeshTiles.size(), 4u);
    std::unique_ptr<NavMesh, NavMeshDeleter> mesh(CreateNavMesh());
    ASSERT_EQ(mesh->init(data->m_NavMeshParams), kNavSuccess);
    for (NavMeshTileData& tile : data->m_NavMeshTiles)
    {
        ASSERT_TRUE(NavTileContentsAreValid(tile.m_MeshData.data(), int(tile.m_MeshData.size()), nullptr));
        // The mesh is told that it owns the tile's bytes, so it gets a block from NavAllocate and
        // not the vector's memory, which still belongs to the loaded object.
        unsigned char* copy = static_cast<unsigned char*>(NavAllocate(tile.m_MeshData.size()));
        std::memcpy(copy, tile.m_MeshData.data(), tile.m_MeshData.size());
        ASSERT_EQ(mesh->addTile(copy, int(tile.m_MeshData.size()), kNavTileOwnsData, 1, nullptr), kNavSuccess);
    }
    NavMeshQuery* query = CreateNavMeshQuery(*mesh, 256);
    NavQueryFilter filter;
    struct Case
    {
        Vector3f point;
        bool onMesh;
    };
    const Case cases[] = {
        {{5, 0, -5}, true},   // the floor, moved and widened by its parent
        {{10, 0, 0}, false},  // the wall, widened by the radius
        {{10.6f, 0, 0}, false},
        {{6, 0, 3}, true},    // under the trigger
        {{14, 0, 3}, true},   // under the falling box
        {{3, 0, 0}, false},   // beyond the floor
    };
    for (const Case& c : cases)
    {
        // Stays 0 when no polygon is found near the point.
        NavRef ref = 0;
        Vector3f nearest;
        query->findNearestPoly(c.point, Vector3f(1, 0.5f, 1), filter, &ref, &nearest);
        // The search also finds polygons beside the point, so a hit counts only if the nearest
        // place is the point itself in x and z. The wall spans x 9.8 to 10.2, and the radius of
        // 0.5 widens that to 9.3 to 10.7: for x = 10.6 the nearest place is about 0.1 away, and
        // the point is off the mesh. Height is left out of the comparison.
        const bool onMesh = ref != 0 && std::fabs(nearest.x - c.point.x) + std::fabs(nearest.z - c.point.z) < 1e-3f;
        EXPECT_EQ(onMesh, c.onMesh) << c.point.x << " " << c.point.z;
    }
    // The query was created on the mesh, so it goes first.
    DestroyNavMeshQuery(query);
    mesh.reset();
    DeleteObjectUnderLock(data);
}

// The first scene has no bake parameters; the second has valid ones but no collider to bake.
TEST(ContentNavMeshes, AMeshThatCannotBeBakedIsRefusedWithItsName)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"file \"a\"\nobject NavMeshData d { m_Name = \"plain\" }\nobject NavMeshSettings { m_NavMeshData = @d }",
         "\"a\": the navigation mesh \"plain\" needs bake parameters (tile size, height, cell size above 0; radius and climb at least 0) to be baked"},
        {"file \"a\"\nobject NavMeshData d { m_Name = \"bare\" m_NavMeshParams = [8, 2, 0.5, 0.4, 0.1] }\nobject NavMeshSettings { m_NavMeshData = @d }",
         "\"a\": the navigation mesh \"bare\" baked no tile: the scene has no walkable box collider"},
    };
    for (const Case& c : cases)
    {
        ScratchFolder folder;
        ContentDescription description;
        std::string error;
        // Both texts must parse, so that the refusal comes from the build and not from the parser.
        ASSERT_TRUE(ParseContentDescription(c.text, "test.content", description, error)) << error;
        ContentBuildSummary summary;
        EXPECT_FALSE(BuildContent(description, folder.Path().string(), summary, error));
        // The whole message is compared, so a change to its wording in the builder has to be
        // repeated here.
        EXPECT_EQ(error, c.error);
    }
}
} // namespace ContentNavMeshesTestsFile
