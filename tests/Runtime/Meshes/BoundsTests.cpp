/*
 * Checks the geometry helpers for boxes, spheres, rays, planes and frustum corners, along with
 * polygon clipping and vertex normals. Most cases measure against one shared constant box and sit
 * on or near a boundary, where touching counts for some functions and not for others. The expected
 * numbers are small enough to work out by hand, and no test depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Meshes/AABB.h"

namespace
{
// Centre and half size, so the box runs from -1 to 1 on each axis and is 2 wide.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

// The two results differ only for boxes that touch without sharing volume.
struct BoxCase
{
    const char* name;
    AABB other;
    bool intersects;
    bool strict;
};
} // namespace

TEST(Bounds, BoxAgainstBoxTable)
{
    // Centres 2 apart equal the half sizes 1 + 1, which is touching; 2.5 exceeds them. The checks
    // after the loop pick rows 0 and 3 by position, so reordering the table changes what they
    // test.
    const BoxCase cases[] = {
        {"overlapping", AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), true, true},
        {"touching face to face", AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), true, false},
        {"apart on one axis", AABB(Vector3f(0, 0, 2.5f), Vector3f(1, 1, 1)), false, false},
        {"inside", AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), true, true},
    };
    for (const BoxCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntersectAABBAABB(kUnitBox, c.other), c.intersects);
        EXPECT_EQ(IntersectAABBAABBStrict(kUnitBox, c.other), c.strict);
        EXPECT_EQ(MinMaxAABBOverlap(MinMaxAABB(kUnitBox.GetMin(), kUnitBox.GetMax()), MinMaxAABB(c.other.GetMin(), c.other.GetMax())),
                  c.intersects);
    }
    EXPECT_TRUE(IsAABBInsideAABB(cases[3].other, kUnitBox));
    EXPECT_FALSE(IsAABBInsideAABB(cases[0].other, kUnitBox));
}

TEST(Bounds, PointsOnFacesAreInside)
{
    // Lies on the x and the z face at once, so it is a point on an edge.
    const Vector3f onFace(1, 0.5f, -1);
    EXPECT_TRUE(AABBContains(kUnitBox, onFace));
    EXPECT_EQ(CalculateSqrDistance(onFace, kUnitBox), 0.0f);
    EXPECT_FALSE(AABBContains(kUnitBox, Vector3f(1.001f, 0, 0)));
    // The point is 2 beyond the box in x and in y: 4 + 4 = 8.
    EXPECT_FLOAT_EQ(CalculateSqrDistance(Vector3f(3, 3, 0), kUnitBox), 8.0f);
    // The nearest face is at x = 1, so the distance is 1.5 against a radius of 2; in the next
    // check it is exactly 2.
    EXPECT_TRUE(IntersectSphereAABB(kUnitBox, Sphere{Vector3f(2.5f, 0, 0), 2.0f}));
    EXPECT_FALSE(IntersectSphereAABB(kUnitBox, Sphere{Vector3f(3, 0, 0), 2.0f})); // touching is not enough
}

TEST(Bounds, RaysSegmentsAndPlanes)
{
    struct RayCase
    {
        const char* name;
        Ray ray;
        bool hits;
        float tNear;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // From x = -5 the ray enters at x = -1, so t = 4. A ray that starts inside reports its entry
    // behind the origin, t = -1, so callers must expect negative values. On a miss t is not
    // checked.
    const RayCase cases[] = {
        {"straight in", {Vector3f(-5, 0, 0), Vector3f(1, 0, 0)}, true, 4.0f},
        {"from inside", {Vector3f(0, 0, 0), Vector3f(0, 1, 0)}, true, -1.0f},
        {"parallel outside a slab", {Vector3f(-5, 2, 0), Vector3f(1, 0, 0)}, false, 0.0f},
        {"pointing away", {Vector3f(-5, 0, 0), Vector3f(-1, 0, 0)}, false, 0.0f},
    };
    for (const RayCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        float t = inf;
        EXPECT_EQ(IntersectRayAABB(c.ray, kUnitBox, t), c.hits);
        if (c.hits)
        {
            EXPECT_FLOAT_EQ(t, c.tNear);
        }
    }
    const Plane ground{Vector3f(0, 1, 0), 0.0f};
    float t = 0.0f;
    // The ray is nearly parallel and climbs away; its line would meet the plane only at t =
    // -2000000.
    EXPECT_FALSE(IntersectRayPlane(Ray{Vector3f(0, 1, 0), Vector3f(1, 0.0000005f, 0)}, ground, t));
    EXPECT_TRUE(IntersectRayPlane(Ray{Vector3f(0, 2, 0), Vector3f(0, -1, 0)}, ground, t));
    EXPECT_FLOAT_EQ(t, 2.0f);
    Vector3f point;
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 0, 0), ground, point)); // ends on the plane
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 0.5f, 0), ground, point));
}

TEST(Bounds, BoxAgainstPlanesAndFrustum)
{
    // With no planes nothing can reject the box.
    EXPECT_TRUE(IntersectAABBPlaneBounds(kUnitBox, nullptr, 0));
    const Plane behind{Vector3f(1, 0, 0), -2.0f}; // inside is x >= 2
    // The box's farthest corner gives 1 - 1 = 0, which still counts as inside; for the plane above
    // it is 1 - 2 = -1.
    const Plane grazing{Vector3f(1, 0, 0), -1.0f};
    EXPECT_FALSE(IntersectAABBPlaneBounds(kUnitBox, &behind, 1));
    EXPECT_TRUE(IntersectAABBPlaneBounds(kUnitBox, &grazing, 1));
    // The six planes of the cube [-1, 1]^3.
    const Plane cube[6] = {{Vector3f(1, 0, 0), 1},  {Vector3f(-1, 0, 0), 1}, {Vector3f(0, 1, 0), 1},
                           {Vector3f(0, -1, 0), 1}, {Vector3f(0, 0, 1), 1},  {Vector3f(0, 0, -1), 1}};
    // Reaches from x = 0.5 to 2.5, so it is partly in the cube. The next box ends at y = -2,
    // wholly below the cube's floor at -1.
    EXPECT_TRUE(IntersectAABBFrustumFull(AABB(Vector3f(1.5f, 0, 0), Vector3f(1, 1, 1)), cube));
    EXPECT_FALSE(IntersectAABBFrustumFull(AABB(Vector3f(0, -3, 0), Vector3f(1, 1, 1)), cube));
}

TEST(Bounds, TransformedBoxes)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 3, 1));
    // Row 0, column 3 holds the x translation, which moves the centre but leaves the extent alone.
    m.Get(0, 3) = 5.0f;
    AABB out;
    TransformAABB(kUnitBox, m, out);
    EXPECT_EQ(out.m_Center.x, 5.0f);
    EXPECT_EQ(out.m_Extent.x, 2.0f);
    EXPECT_EQ(out.m_Extent.y, 3.0f);
    AABB corners;
    TransformAABBCorners(kUnitBox, m, corners);
    EXPECT_EQ(corners.m_Extent.y, 3.0f);
    Vector3f points[8];
    // In the corners checked, index bit 0 selects x, bit 1 y and bit 2 z.
    GetAABBCorners(kUnitBox, points);
    EXPECT_EQ(points[0].x, -1.0f);
    EXPECT_EQ(points[1].x, 1.0f);
    EXPECT_EQ(points[2].y, 1.0f);
    EXPECT_EQ(points[4].z, 1.0f);
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)), 2.0f);
}

TEST(FrustumGeometry, CornersInterpolationAndClipping)
{
    Vector3f corners[8];
    // An identity matrix yields the clip cube itself. The corners go round each face, so corner 3
    // is back at x = -1, unlike the bitwise order of GetAABBCorners.
    GetFrustumCorners(Matrix4x4f(), corners);
    EXPECT_EQ(corners[0].x, -1.0f);
    EXPECT_EQ(corners[2].x, 1.0f);
    EXPECT_EQ(corners[2].y, 1.0f);
    EXPECT_EQ(corners[3].x, -1.0f);
    EXPECT_EQ(corners[6].z, 1.0f);
    Vector3f same[8];
    // The range 0 to 1 spans the whole depth, so the corners come back unchanged.
    InterpolateFrustumCorners(corners, 0.0f, 1.0f, same);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(same[i].z, corners[i].z);

    const Vector3f triangle[3] = {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}};
    const Plane keepPositiveX{Vector3f(1, 0, 0), 0.0f};
    Vector3f out[8], fresh[8];
    int outCount = 0, freshCount = 0;
    EXPECT_TRUE(ClipPolygonByPlane(3, triangle, keepPositiveX, outCount, out, freshCount, fresh));
    EXPECT_EQ(outCount, 3);
    EXPECT_EQ(freshCount, 0);
    const Plane keepNegativeX{Vector3f(-1, 0, 0), 0.0f};
    EXPECT_FALSE(ClipPolygonByPlane(3, triangle, keepNegativeX, outCount, out, freshCount, fresh));
    EXPECT_EQ(outCount, 0);
    // Cut in half: a quad with two new points.
    const Plane keepBelow{Vector3f(-1, 0, 0), 1.5f};
    freshCount = 0;
    // Keeps x <= 1.5, which drops (2, 1). The two edges at that vertex are cut at (1.5, 1) and
    // (1.5, 1.5), so two old and two new points make four.
    EXPECT_TRUE(ClipPolygonByPlane(3, triangle, keepBelow, outCount, out, freshCount, fresh));
    EXPECT_EQ(outCount, 4);
    EXPECT_EQ(freshCount, 2);
}

TEST(Bounds, VertexNormalsOfUnusedVerticesStayZero)
{
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    const uint32_t triangles[3] = {0, 1, 2};
    Vector3f normals[4];
    CalculateVertexNormals(reinterpret_cast<const uint8_t*>(positions), 12, triangles, 4, 1, reinterpret_cast<uint8_t*>(normals), 12);
    EXPECT_EQ(normals[0].z, 1.0f);
    // No triangle uses vertex 3, so its sum has zero length; normalising that by plain division
    // would give NaN.
    EXPECT_EQ(normals[3].x, 0.0f);
    EXPECT_EQ(normals[3].z, 0.0f);
}
