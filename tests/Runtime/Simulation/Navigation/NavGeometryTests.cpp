/*
 * Checks the plane geometry helpers of navigation on shapes small enough to work out by hand:
 * distances to segments and triangles, heights on a triangle, point and segment tests against
 * convex polygons, polygon overlap and box corners. The 2D helpers work on x and z, so several
 * cases give their points odd heights that must not matter. Results come back through reference or
 * array parameters beside the return value.
 */
#include <gtest/gtest.h>

#include "Runtime/Simulation/Navigation/NavGeometry.h"

namespace NavGeometryTestsFile
{
const Vector3f kSquare[4] = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}};

TEST(NavGeometry, SegmentDistancesClampTheirParameter)
{
    struct Case
    {
        // The last case projects to t 2.5, which is clamped to 1; from the end (2, 0) to (5, 1)
        // the squared distance is 9 + 1 = 10.
        Vector3f pt, p, q;
        float distance2D, t2D;
    } cases[] = {
        {{3, 5, 4}, {0, 0, 0}, {0, 0, 0}, 25.0f, 0.0f}, // zero length: the point itself, t 0
        {{1, 9, 1}, {0, 0, 0}, {2, 0, 0}, 1.0f, 0.5f},
        {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}, 4.0f, 0.0f},
        {{5, 0, 1}, {0, 0, 0}, {2, 0, 0}, 10.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        // Starts outside the range 0 to 1, so a call that does not write t fails the check.
        float t = -1;
        EXPECT_FLOAT_EQ(distancePtSegSqr2D(c.pt, c.p, c.q, t), c.distance2D);
        EXPECT_FLOAT_EQ(t, c.t2D);
    }
    float t = -1;
    // The 3D version counts the height: the point is 3 above the middle of the segment, so 9.
    EXPECT_FLOAT_EQ(distancePtSegSqr(Vector3f(1, 3, 0), Vector3f(0, 0, 0), Vector3f(2, 0, 0), t), 9.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
}

TEST(NavGeometry, HeightOnATriangleTakesItsEdgesAndRefusesPointsJustOutside)
{
    const Vector3f a(0, 1, 0), b(0, 1, 2), c(2, 3, 0);
    float h = 0;
    ASSERT_TRUE(closestHeightPointTriangle(Vector3f(1, 0, 0), a, b, c, h)); // on edge a-c
    EXPECT_FLOAT_EQ(h, 2.0f);
    // The point lies a quarter of the way along both a-b and a-c. Only c is higher, by 2, so the
    // height is 1 + 0.25 * 2 = 1.5; the point's own y plays no part.
    ASSERT_TRUE(closestHeightPointTriangle(Vector3f(0.5f, 0, 0.5f), a, b, c, h));
    EXPECT_FLOAT_EQ(h, 1.5f);
    // u along a-c is -0.001: outside.
    EXPECT_FALSE(closestHeightPointTriangle(Vector3f(-0.002f, 0, 1), a, b, c, h));
}

TEST(NavGeometry, ClosestPointOnATriangleByRegion)
{
    const Vector3f a(0, 0, 0), b(0, 0, 2), c(2, 0, 0);
    struct Case
    {
        Vector3f p, expected;
    } cases[] = {
        {{-1, 0, -1}, {0, 0, 0}},           // vertex a
        {{0, 0, 5}, {0, 0, 2}},             // vertex b
        {{1, 0, -3}, {1, 0, 0}},            // edge a-c
        {{0.5f, 4, 0.5f}, {0.5f, 0, 0.5f}}, // face
        {{2, 0, 2}, {1, 0, 1}},             // edge b-c
    };
    for (const Case& c2 : cases)
    {
        const Vector3f got = closestPtPointTriangle(c2.p, a, b, c);
        EXPECT_NEAR(got.x, c2.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c2.expected.y, 1e-5f);
        EXPECT_NEAR(got.z, c2.expected.z, 1e-5f);
    }
}

TEST(NavGeometry, PolygonTestsInsideAndAcross)
{
    EXPECT_TRUE(pointInConvexPoly2D(Vector3f(1, 0, 1), kSquare, 4));
    EXPECT_TRUE(pointInConvexPoly2D(Vector3f(0, 0, 1), kSquare, 4)); // on an edge
    EXPECT_FALSE(pointInConvexPoly2D(Vector3f(3, 0, 1), kSquare, 4));
    // With no vertices the answer is true, so a caller for whom an empty polygon means outside has
    // to test the count itself.
    EXPECT_TRUE(pointInConvexPoly2D(Vector3f(99, 0, 1), kSquare, 0));

    float dist[4], t[4];
    EXPECT_TRUE(distancePtPolyEdgesSqr(Vector3f(0.5f, 0, 1), kSquare, 4, dist, t));
    EXPECT_FLOAT_EQ(dist[0], 0.25f); // edge 0 runs from (0,0) to (0,2)
    EXPECT_FLOAT_EQ(t[0], 0.5f);
    EXPECT_FALSE(distancePtPolyEdgesSqr(Vector3f(3, 0, 1), kSquare, 4, dist, t));

    float tmin, tmax;
    int segMin, segMax;
    // Both ends are inside: the range stays 0 to 1 and -1 says that no edge limits it.
    ASSERT_TRUE(intersectSegmentPoly2D(Vector3f(0.5f, 0, 0.5f), Vector3f(1.5f, 0, 1.5f), kSquare, 4, tmin, tmax, segMin, segMax));
    EXPECT_EQ(tmin, 0.0f);
    EXPECT_EQ(tmax, 1.0f);
    EXPECT_EQ(segMin, -1);
    EXPECT_EQ(segMax, -1);
    // The segment runs from x -1 to 3, a length of 4; it enters at x 0, a quarter of the way, and
    // leaves at x 2, three quarters of the way.
    ASSERT_TRUE(intersectSegmentPoly2D(Vector3f(-1, 0, 1), Vector3f(3, 0, 1), kSquare, 4, tmin, tmax, segMin, segMax));
    EXPECT_FLOAT_EQ(tmin, 0.25f);
    EXPECT_FLOAT_EQ(tmax, 0.75f);
    EXPECT_EQ(segMin, 0); // enters through the edge from vertex 0
    EXPECT_EQ(segMax, 2);
    EXPECT_FALSE(intersectSegmentPoly2D(Vector3f(-1, 0, 5), Vector3f(3, 0, 5), kSquare, 4, tmin, tmax, segMin, segMax));
}

TEST(NavGeometry, SquaresThatShareAnEdgeAreApart)
{
    // This square only touches kSquare along x = 2, while the next one covers a 1 x 1 corner of
    // it.
    const Vector3f right[4] = {{2, 0, 0}, {2, 0, 2}, {4, 0, 2}, {4, 0, 0}};
    const Vector3f across[4] = {{1, 0, 1}, {1, 0, 3}, {3, 0, 3}, {3, 0, 1}};
    EXPECT_FALSE(overlapPolyPoly2D(kSquare, 4, right, 4));
    EXPECT_TRUE(overlapPolyPoly2D(kSquare, 4, across, 4));
    float lo, hi;
    projectPoly2D(Vector3f(1, 0, 0), across, 4, lo, hi);
    EXPECT_EQ(lo, 1.0f);
    EXPECT_EQ(hi, 3.0f);
}

TEST(NavGeometry, BoxCornersFollowTheBitsOfTheirIndex)
{
    Vector3f corners[8];
    orientedBoxCorners(Vector3f(10, 0, 0), Vector3f(1, 2, 3), Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(1, 0, 0), corners);
    // A clear bit subtracts its axis times the half size and a set bit adds it. Corner 0 has x =
    // 10 - 3 = 7, corner 7 has 10 + 3 = 13, and corner 1 sets only bit 0, which moves it along z.
    EXPECT_EQ(corners[0].x, 7.0f); // - axis2 * 3
    EXPECT_EQ(corners[0].z, -1.0f);
    EXPECT_EQ(corners[7].x, 13.0f);
    EXPECT_EQ(corners[7].y, 2.0f);
    EXPECT_EQ(corners[1].z, 1.0f);
}
} // namespace NavGeometryTestsFile
