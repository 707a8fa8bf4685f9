/*
 * Checks terrain colliders against the terrain data they are built from: the height surface, the
 * tree actors, and what happens when the data or the terrain changes. A test makes its data first,
 * then a game object, then a TerrainCollider through the fixture's helper, because assigning the
 * data is what builds the shape and the tree actors. Trees and prototypes therefore have to be in
 * the data before the collider gets it. Results are read through raycasts, physics steps or the
 * collider's accessors and compared with the heightmap's own answers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Simulation/Terrain/Terrain.h"
#include "Runtime/Simulation/Terrain/TerrainCollider.h"
#include "Runtime/Simulation/Terrain/TerrainManager.h"
#include "tests/Runtime/Simulation/Terrain/TerrainTestSupport.h"

namespace TerrainColliderTestsFile
{
// The expected side is the smallest one whose square times 64 holds the trees: 256 trees fit 2 x 2
// x 64 exactly, 257 need side 3. The rows sit on both sides of these limits, and no trees give
// side 0.
TEST(TerrainTreeColliderGrid, SizesByTreeCount)
{
    struct Case
    {
        size_t trees;
        int side;
    } cases[] = {{0, 0}, {1, 1}, {64, 1}, {65, 2}, {256, 2}, {257, 3}, {300, 3}, {576, 3}, {577, 4}, {1000, 4}, {1024, 4}, {1025, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(c.side, TerrainTreeColliderGridSize(c.trees)) << c.trees;
}

struct TerrainColliderTest : TerrainWorldTest
{
    // Adds the component without data and assigns the data after, so the shape is ready on return.
    // The collider belongs to the game object; the reference ends with it.
    TerrainCollider& Collider(GameObject& terrain, TerrainData& data)
    {
        TerrainCollider* collider = static_cast<TerrainCollider*>(AddComponentByName(terrain, "TerrainCollider", nullptr));
        collider->SetTerrainData(&data);
        return *collider;
    }
};

// Rays straight down on a grid of points meet the collider where the
// terrain's own height query puts the surface.
TEST_F(TerrainColliderTest, RaysMeetTheSurfaceWhereTheHeightQuerySays)
{
    TerrainData& data = Data(33, Vector3f(1.5f, 40.0f, 2.0f));
    const Vector3f origin(-10.0f, 2.0f, 5.0f);
    GameObject& terrain = Make("Terrain", origin);
    TerrainCollider& collider = Collider(terrain, data);
    ASSERT_NE(nullptr, collider.GetShape());
    const Vector3f size = data.m_Heightmap.GetSize();
    int checked = 0;
    for (float u = 0.0f; u <= 1.0f; u += 0.047f)
        for (float v = 0.0f; v <= 1.0f; v += 0.053f)
        {
            RaycastHit hit;
            const Vector3f from(origin.x + u * size.x, 100.0f, origin.z + v * size.z);
            ASSERT_TRUE(collider.Raycast(from, Vector3f(0, -1, 0), 200.0f, hit)) << u << ", " << v;
            float expected = 0.0f;
            ASSERT_TRUE(GetTerrainManagerPtr()->GetInterpolatedHeight(&data, origin, from, expected));
            EXPECT_NEAR(expected, hit.m_Point.y, 2e-3f) << u << ", " << v;
            EXPECT_EQ(&collider, hit.m_Collider);
            ++checked;
        }
    // 22 values of u by 19 of v make 418 rays. The lower bound keeps a broken loop from passing
    // with hardly a ray cast.
    EXPECT_GT(checked, 350);
}

TEST_F(TerrainColliderTest, AFallingBallLandsOnTheSurface)
{
    TerrainData& data = Data(17, Vector3f(2.0f, 20.0f, 2.0f));
    GameObject& terrain = Make("Terrain", Vector3f());
    Collider(terrain, data);
    GameObject& ball = Make("Ball", Vector3f(13.0f, 30.0f, 17.0f), "SphereCollider", "Rigidbody");
    Rigidbody* body = ball.QueryComponent<Rigidbody>();
    // Frozen along x and z: it lands where it was dropped.
    body->SetConstraints(2 | 8);
    // 200 steps of 0.02 simulate 4 seconds, enough to fall and come to rest.
    for (int i = 0; i < 200; ++i)
        m_Manager->FixedStep(0.02f);
    float surface = 0.0f;
    ASSERT_TRUE(GetTerrainManagerPtr()->GetInterpolatedHeight(&data, Vector3f(), Vector3f(13.0f, 0.0f, 17.0f), surface));
    const float y = static_cast<Transform*>(ball.GetTransform())->GetPosition().y;
    // The position is the ball's centre, so it rests about a radius above the surface. The band
    // fails a ball that fell through as well as one still in the air.
    EXPECT_GT(y, surface + 0.2f);
    EXPECT_LT(y, surface + 0.8f);
}

TEST_F(TerrainColliderTest, TreeCollidersFollowTheGridAndSkipUnsupportedColliders)
{
    TerrainData& data = Data(17, Vector3f(4.0f, 20.0f, 4.0f));
    GameObject& prefab = Make("Tree", Vector3f(), "CapsuleCollider");
    GameObject& meshTree = Make("MeshTree", Vector3f(), "MeshCollider");
    data.m_TreeDatabase.m_TreePrototypes.resize(2);
    data.m_TreeDatabase.m_TreePrototypes[0].prefab = &prefab;
    data.m_TreeDatabase.m_TreePrototypes[1].prefab = &meshTree;
    // Positions are fractions of the terrain: x runs from 0 to 1 over nine columns, z from 0 to
    // 7/8, so the trees reach all four cells of a 2 x 2 grid. Tree 0 alone uses the mesh
    // prototype.
    for (int i = 0; i < 65; ++i)
    {
        TreeInstance tree;
        tree.position = Vector3f(float(i % 9) / 8.0f, 0.1f, float(i / 9) / 8.0f);
        tree.index = i == 0 ? 1 : 0;
        data.m_TreeDatabase.m_TreeInstances.push_back(tree);
    }
    GameObject& terrain = Make("Terrain", Vector3f());
    // Set up before the collider, since the message is reported while the data is assigned.
    TerrainReportCapture capture;
    TerrainCollider& collider = Collider(terrain, data);
    EXPECT_EQ(1, TerrainReportCapture::Count("TerrainCollider: MeshCollider is not supported on terrain at the moment."));
    // The skipped mesh tree still counts towards the grid: 65 trees give side 2 and four actors,
    // 64 would give one.
    ASSERT_EQ(4u, collider.GetTreeActors().size());
    for (PhysicsKit::RigidActor* actor : collider.GetTreeActors())
        EXPECT_NE(nullptr, actor);
    // A tree at x = 1 lands in the last column.
    PhysicsKit::QueryHit hit;
    // The terrain is 16 x 4 = 64 wide, and the tree's centre is at height 0.1 x 20 = 2. The ray
    // passes 0.2 above it, so it meets the 0.5 radius at 64 + sqrt(0.25 - 0.04), about 64.458.
    const Vector3f size = data.m_Heightmap.GetSize();
    ASSERT_TRUE(GetDynamicsScene()->Raycast(Vector3f(size.x + 5.0f, 20.0f * 0.1f + 0.2f, 0.0f), Vector3f(-1, 0, 0), 10.0f,
                                            PhysicsKit::QueryFilter(), hit));
    EXPECT_NEAR(size.x + std::sqrt(0.25f - 0.04f), hit.position.x, 1e-3f);
    EXPECT_EQ(&collider, hit.shape->userData);
    // Off, they go.
    collider.SetEnableTreeColliders(false);
    EXPECT_TRUE(collider.GetTreeActors().empty());
    // The height shape is independent of the switch for trees.
    EXPECT_NE(nullptr, collider.GetShape());
}

TEST_F(TerrainColliderTest, DataBeingDestroyedCleansTheColliderUp)
{
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    GameObject& terrain = Make("Terrain", Vector3f(), "Terrain");
    terrain.QueryComponent<Terrain>()->SetTerrainData(&data);
    TerrainCollider& collider = Collider(terrain, data);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_EQ(1, data.m_Heightmap.GetColliderCount());
    // 257 contains the bit 256 and still leaves the shape alone: the message is told by its whole
    // value, not by a bit test.
    for (int flags : {257, 8})
    {
        data.NotifyUsers(flags);
        EXPECT_NE(nullptr, collider.GetShape()) << flags;
    }
    data.NotifyUsers(256);
    EXPECT_EQ(nullptr, collider.GetShape());
    EXPECT_EQ(0, data.m_Heightmap.GetColliderCount());
    TerrainReportCapture capture;
    collider.SetIsTrigger(true);
    EXPECT_FALSE(collider.GetIsTrigger());
    EXPECT_EQ(1, TerrainReportCapture::Count("TerrainColliders can no longer act as triggers since Velko 5.0"));
}

TEST_F(TerrainColliderTest, MovingTheTerrainMovesItsShape)
{
    TerrainData& data = Data(17, Vector3f(1.0f, 10.0f, 1.0f));
    GameObject& terrain = Make("Terrain", Vector3f());
    TerrainCollider& collider = Collider(terrain, data);
    static_cast<Transform*>(terrain.GetTransform())->SetPosition(Vector3f(100.0f, 5.0f, 0.0f));
    RaycastHit hit;
    EXPECT_FALSE(collider.Raycast(Vector3f(8.0f, 50.0f, 8.0f), Vector3f(0, -1, 0), 100.0f, hit));
    ASSERT_TRUE(collider.Raycast(Vector3f(108.0f, 50.0f, 8.0f), Vector3f(0, -1, 0), 100.0f, hit));
    // The hit is in world space: the terrain's height of 5 plus the data's height at 8 / 16 = 0.5
    // along both axes.
    EXPECT_NEAR(5.0f + data.m_Heightmap.GetInterpolatedHeight(0.5f, 0.5f), hit.m_Point.y, 1e-3f);
}
} // namespace TerrainColliderTestsFile
