/*
 * Sets unit boxes along the x axis and checks what rays, sweeps and overlaps report about them.
 * Each box carries a filter word, and the fixture's callback turns it into a block, a touch or a
 * skip before the hit, and judges the hit again afterwards. A query returns true for a block,
 * while touches go to a separate list. One test uses a cooked triangle mesh instead, to check face
 * numbers and barycentrics.
 */
#include <gtest/gtest.h>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKitQueryTestsFile
{
using namespace PhysicsKit;

namespace
{
Pose PoseAt(float x, float y, float z)
{
    Pose pose;
    pose.p = Vector3f(x, y, z);
    return pose;
}

// Reports shapes whose query word0 has bit 0 as touches, skips bit 1.
struct TouchOrSkip : QueryFilterCallback
{
    QueryHitType PreFilter(const FilterData&, Shape* shape, RigidActor*) override
    {
        uint32_t word = shape->GetQueryFilterData().word0;
        // The skip bit is tested first, so it wins when both are set: 0 blocks, 1 touches, 2 and 3
        // are ignored.
        return (word & 2) ? QueryHitType::None : (word & 1) ? QueryHitType::Touch : QueryHitType::Block;
    }
    QueryHitType PostFilter(const FilterData&, const QueryHit& hit) override
    {
        // A hit at distance 0 is dropped whatever its word says; the others are sorted by bit 0 as
        // before.
        return hit.distance > 0.0f ? (hit.shape->GetQueryFilterData().word0 & 1 ? QueryHitType::Touch : QueryHitType::Block)
                                   : QueryHitType::None;
    }
};

struct KitQueries : testing::Test
{
    Scene scene{SceneDesc()};
    Material material;
    TouchOrSkip callback;

    // The box reaches 0.5 to each side of x, so a ray from the origin meets a box at 5 after 4.5
    // units.
    Shape* BoxAt(float x, uint32_t word0 = 0)
    {
        RigidActor* actor = scene.CreateStaticActor(PoseAt(x, 0, 0));
        Shape* shape = actor->CreateShape(Geometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), &material);
        FilterData data;
        data.word0 = word0;
        shape->SetQueryFilterData(data);
        return shape;
    }
    QueryFilter Filter()
    {
        QueryFilter filter;
        filter.flags = kQueryStatic | kQueryDynamic | kQueryPreFilter | kQueryPostFilter;
        // The filter points at the fixture's own callback, so it must not be used beyond the test.
        filter.callback = &callback;
        return filter;
    }
};

TEST_F(KitQueries, RaycastFindsClosestBlockWithPointNormalAndDistance)
{
    // The farther box is made first, so taking the first shape created would give the wrong
    // answer.
    BoxAt(10);
    Shape* near = BoxAt(5);
    QueryHit hit;
    ASSERT_TRUE(scene.Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 100, Filter(), hit));
    EXPECT_EQ(hit.shape, near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.position.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit.faceIndex, -1);
    // A length of 4 ends short of the face at 4.5.
    EXPECT_FALSE(scene.Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 4.0f, Filter(), hit));
    EXPECT_FALSE(scene.Raycast(Vector3f(0, 0, 0), Vector3f(-1, 0, 0), 100, Filter(), hit));
}

TEST_F(KitQueries, RaycastFromInsideABoxReportsTheNextShape)
{
    // The ray starts in the middle of this box, which must not hide the one behind it.
    BoxAt(0);
    Shape* next = BoxAt(5);
    QueryHit hit;
    ASSERT_TRUE(scene.Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 100, Filter(), hit));
    EXPECT_EQ(hit.shape, next);
}

TEST_F(KitQueries, TouchesAreAllKeptAndSkippedShapesIgnored)
{
    std::vector<QueryHit> touches;
    for (int i = 1; i <= 200; ++i)
        BoxAt(static_cast<float>(i * 2), 1);
    BoxAt(1000, 2);
    QueryHit block;
    // Touches alone do not make the query succeed. The box at 1000 is within reach but skipped, so
    // 200 hits remain.
    EXPECT_FALSE(scene.Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1e30f, Filter(), block, &touches));
    EXPECT_EQ(touches.size(), 200u);
}

TEST_F(KitQueries, TouchesBeyondTheBlockAreDropped)
{
    BoxAt(2, 1);
    Shape* wall = BoxAt(4);
    BoxAt(6, 1);
    std::vector<QueryHit> touches;
    QueryHit block;
    ASSERT_TRUE(scene.Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 100, Filter(), block, &touches));
    // The wall's face is at 3.5: the touch at 1.5 lies before it and is kept, the one at 5.5 lies
    // behind it.
    EXPECT_EQ(block.shape, wall);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_NEAR(touches[0].distance, 1.5f, 1e-3f);
}

TEST_F(KitQueries, MeshHitsGiveTheCookedTriangleAndBarycentrics)
{
    // The first source triangle is degenerate, so cooked triangle 0 is source 1.
    const Vector3f vertices[] = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
    const uint32_t indices[] = {0, 0, 1, 0, 2, 1, 1, 2, 3};
    std::unique_ptr<TriangleMesh> mesh = Cooking::CookTriangleMesh(vertices, 4, indices, 9);
    ASSERT_NE(mesh, nullptr);
    RigidActor* floor = scene.CreateStaticActor(PoseAt(0, 0, 0));
    floor->CreateShape(Geometry::Mesh(mesh.get(), Vector3f(1, 1, 1)), &material);
    QueryHit hit;
    ASSERT_TRUE(scene.Raycast(Vector3f(-4, 3, -3), Vector3f(0, -1, 0), 10, Filter(), hit));
    EXPECT_EQ(hit.faceIndex, 0);
    // Face numbers count cooked triangles; the remap table leads back to the source.
    EXPECT_EQ(mesh->GetTrianglesRemap()[hit.faceIndex], 1u);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    // The cooked triangle runs through vertices 0, 2 and 1. From (-5, -5) the point is 2 of 10
    // units towards vertex 2 and 1 of 10 towards vertex 1, hence u 0.2 and v 0.1.
    EXPECT_NEAR(hit.u, 0.2f, 1e-3f);
    EXPECT_NEAR(hit.v, 0.1f, 1e-3f);
    ASSERT_TRUE(scene.Raycast(Vector3f(4, 3, 4), Vector3f(0, -1, 0), 10, Filter(), hit));
    EXPECT_EQ(hit.faceIndex, 1);
}

TEST_F(KitQueries, SphereSweepStopsAtTheFirstBox)
{
    Shape* box = BoxAt(5);
    QueryHit hit;
    ASSERT_TRUE(scene.Sweep(Geometry::Sphere(0.5f), PoseAt(0, 0, 0), Vector3f(1, 0, 0), 10, Filter(), hit));
    EXPECT_EQ(hit.shape, box);
    // The face at 4.5 less the sphere's radius of 0.5.
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-2f);
    // Raised to y 2, the sphere's lowest point is at 1.5 and passes over the box, whose top is at
    // 0.5.
    EXPECT_FALSE(scene.Sweep(Geometry::Sphere(0.5f), PoseAt(0, 2, 0), Vector3f(1, 0, 0), 10, Filter(), hit));
}

TEST_F(KitQueries, OverlapListsTouchingShapesOnce)
{
    Shape* a = BoxAt(0, 1);
    Shape* b = BoxAt(1.2f, 1);
    BoxAt(5, 1);
    std::vector<QueryHit> hits;
    // The sphere covers x -0.4 to 1.6, reaching the boxes that span -0.5 to 0.5 and 0.7 to 1.7 but
    // not the one starting at 4.5.
    EXPECT_EQ(scene.Overlap(Geometry::Sphere(1.0f), PoseAt(0.6f, 0, 0), Filter(), hits), 2u);
    ASSERT_EQ(hits.size(), 2u);
    // Either order is accepted, so callers should not count on one.
    EXPECT_TRUE((hits[0].shape == a && hits[1].shape == b) || (hits[0].shape == b && hits[1].shape == a));
}

TEST_F(KitQueries, DynamicAndStaticFlagsLimitTheQuery)
{
    BoxAt(5);
    QueryHit hit;
    QueryFilter dynamicOnly;
    // BoxAt makes static actors, so with only this flag the box straight ahead is left out.
    dynamicOnly.flags = kQueryDynamic;
    EXPECT_FALSE(scene.Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 100, dynamicOnly, hit));
}
} // namespace
} // namespace PhysicsKitQueryTestsFile
