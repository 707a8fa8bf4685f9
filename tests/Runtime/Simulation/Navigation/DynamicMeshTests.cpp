/*
 * Clips convex holes out of a small square navigation mesh and checks the pieces that stay: how
 * many there are, their area, convexity, neighbours and vertex numbering. A hull is a set of
 * planes plus the polygon data values it may cut; ClipPolygons applies it, and Cleanup runs before
 * the leftover pieces are measured. Two further tests go below that level, one to the welding of
 * vertices and one to the functions that clip a polygon to planes and subtract the inside part.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Simulation/Navigation/DynamicMesh.h"
#include "Runtime/Simulation/Navigation/NavGeometry.h"

namespace DynamicMeshTestsFile
{
// A square from -1 to 1 wound the format's way, as polygon 0 of its mesh.
DynamicMesh SquareMesh(float tolerance = 0.001f)
{
    // AddVertex numbers the points in call order, so indices 0 to 3 below follow the corner list;
    // reordering the corners would turn the winding.
    DynamicMesh mesh(tolerance);
    for (const Vector3f& v : {Vector3f(-1, 0, -1), Vector3f(-1, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, -1)})
        mesh.AddVertex(v);
    const uint16_t square[4] = {0, 1, 2, 3};
    mesh.AddPolygon(square, 4, 7);
    return mesh;
}

// The hull inside x <= a, x >= b, z <= c and z >= d.
DynamicMesh::DetailHull Box(float minX, float maxX, float minZ, float maxZ, std::vector<int32_t> polygons = {7})
{
    DynamicMesh::DetailHull hull;
    // A point is inside a plane when normal · p + distance <= 0. With maxX 0.5 the first plane
    // reads x - 0.5 <= 0, and with minX -0.5 the second reads -x - 0.5 <= 0. No plane bounds the
    // height.
    hull.planes = {{{1, 0, 0}, -maxX}, {{-1, 0, 0}, minX}, {{0, 0, 1}, -maxZ}, {{0, 0, -1}, minZ}};
    hull.polygons = std::move(polygons);
    return hull;
}

float PolygonArea(const DynamicMesh& mesh, int i)
{
    const DynamicMesh::Polygon& poly = mesh.GetPolygon(i);
    float area = 0;
    // The polygon is fanned from its first vertex, which is right only for convex polygons.
    // NavTriArea2D gives twice a triangle's area, so the whole square sums to 4 + 4 and is halved
    // to 4.
    for (int k = 1; k + 1 < poly.vertexCount; ++k)
        area += NavTriArea2D(mesh.Vertices()[poly.vertices[0]], mesh.Vertices()[poly.vertices[k]], mesh.Vertices()[poly.vertices[k + 1]]);
    return area * 0.5f;
}

TEST(DynamicMesh, HullsOutsideInsideAndAcrossASquare)
{
    {
        DynamicMesh mesh = SquareMesh();
        // False means that no polygon was cut; the count and the status checked below stay as they
        // were.
        EXPECT_FALSE(mesh.ClipPolygons({Box(3, 4, 3, 4)}));
        EXPECT_FALSE(mesh.ClipPolygons({Box(-0.5f, 0.5f, -0.5f, 0.5f, {8})})); // names another polygon
        EXPECT_EQ(mesh.PolygonCount(), 1);
        EXPECT_EQ(mesh.GetPolygon(0).status, 0);
    }
    {
        DynamicMesh mesh = SquareMesh();
        EXPECT_TRUE(mesh.ClipPolygons({Box(-2, 2, -2, 2)}));
        EXPECT_EQ(mesh.PolygonCount(), 0);
    }
    {
        // One plane through the middle: the outer half stays, as one rectangle.
        DynamicMesh mesh = SquareMesh();
        // The hull is the half space x <= 0, so a rectangle 1 wide and 2 long remains, with area
        // 2.
        DynamicMesh::DetailHull half;
        half.planes = {{{1, 0, 0}, 0.0f}};
        half.polygons = {7};
        ASSERT_TRUE(mesh.ClipPolygons({half}));
        mesh.Cleanup();
        ASSERT_EQ(mesh.PolygonCount(), 1);
        EXPECT_EQ(mesh.GetPolygon(0).vertexCount, 4);
        // A piece left by a cut has status 1, where the untouched square had 0, and it keeps the
        // data value 7 of the polygon it came from.
        EXPECT_EQ(mesh.GetPolygon(0).status, 1);
        EXPECT_EQ(mesh.PolygonData(0), 7);
        EXPECT_FLOAT_EQ(PolygonArea(mesh, 0), 2.0f);
        for (int k = 0; k < 4; ++k)
            EXPECT_GE(mesh.Vertices()[mesh.GetPolygon(0).vertices[k]].x, 0.0f);
    }
}

TEST(DynamicMesh, AHoleLeavesConvexPiecesAroundItThatKnowTheirNeighbours)
{
    DynamicMesh mesh = SquareMesh();
    ASSERT_TRUE(mesh.ClipPolygons({Box(-0.5f, 0.5f, -0.5f, 0.5f)}));
    mesh.Cleanup();
    // A convex piece cannot border the inside of two sides of the hole, so its four sides need at
    // least four pieces.
    ASSERT_GE(mesh.PolygonCount(), 4);
    float area = 0;
    std::vector<bool> used(mesh.Vertices().size(), false);
    for (int i = 0; i < mesh.PolygonCount(); ++i)
    {
        const DynamicMesh::Polygon& poly = mesh.GetPolygon(i);
        ASSERT_LE(poly.vertexCount, 6);
        for (int k = 0; k < poly.vertexCount; ++k)
        {
            const int n = poly.vertexCount;
            // Each corner must turn the format's way by a clear margin, which rules out reflex
            // corners and nearly straight ones.
            EXPECT_GT(NavTriArea2D(mesh.Vertices()[poly.vertices[(k + n - 1) % n]], mesh.Vertices()[poly.vertices[k]],
                                   mesh.Vertices()[poly.vertices[(k + 1) % n]]),
                      0.01f);
            used[poly.vertices[k]] = true;
            // Neighbours name each other across the edge they share.
            if (const uint16_t other = poly.neighbours[k])
            {
                // Neighbours are stored as polygon index + 1, with 0 for none, hence the - 1 here
                // and the i + 1 in the search back.
                const DynamicMesh::Polygon& o = mesh.GetPolygon(other - 1);
                bool back = false;
                for (int m = 0; m < o.vertexCount; ++m)
                    back = back || o.neighbours[m] == i + 1;
                EXPECT_TRUE(back);
            }
        }
        area += PolygonArea(mesh, i);
    }
    EXPECT_NEAR(area, 4.0f - 1.0f, 1e-4f);                     // the ring
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0); // numbered without gaps
}

TEST(DynamicMesh, WeldingJoinsNewPointsButNeverTheTilesOwn)
{
    DynamicMesh mesh(0.01f);
    // AddVertex does not weld: the same point twice gives two indices.
    EXPECT_EQ(mesh.AddVertex(Vector3f(1, 0, 1)), 0);
    EXPECT_EQ(mesh.AddVertex(Vector3f(1, 0, 1)), 1);
    EXPECT_EQ(mesh.FindOrAddVertex(Vector3f(1.005f, 0, 1)), 1); // the newest of a bucket is found first
    EXPECT_EQ(mesh.FindOrAddVertex(Vector3f(-3, 0, 2)), 2);
    // The offset is about 0.0057 long, within the 0.01 tolerance; the next point is 0.02 from
    // vertex 2 and becomes a new one.
    EXPECT_EQ(mesh.FindOrAddVertex(Vector3f(-3.004f, 0.004f, 2)), 2);
    EXPECT_EQ(mesh.FindOrAddVertex(Vector3f(-3.02f, 0, 2)), 3);
}

TEST(DynamicMesh, ClippingLabelsTheEdgesOnThePlanes)
{
    const Vector3f square[4] = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    const NavPlane half[1] = {{{1, 0, 0}, 0.0f}};
    Vector3f out[32];
    uint8_t labels[32];
    ASSERT_EQ(ClipPolygonToPlanes(square, 4, half, 1, 0.001f, out, labels), 4);
    int onPlane = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The kept part is the half with x <= 0, and its one labelled edge runs along x = 0.
        EXPECT_LE(out[i].x, 0.0f);
        onPlane += labels[i] == 0x80;
    }
    EXPECT_EQ(onPlane, 1);
    // Here inside means x <= -5, which no corner reaches, so nothing is left.
    const NavPlane away[1] = {{{1, 0, 0}, 5.0f}};
    EXPECT_EQ(ClipPolygonToPlanes(square, 4, away, 1, 0.001f, out, labels), 0);
    // A single touching corner: a one-point inside part, fanned from it.
    const NavPlane corner[1] = {{{1, 0, 1}, 2.0f}};
    // Inside means x + z <= -2, which only the corner (-1, -1) meets, with exactly -2.
    ASSERT_EQ(ClipPolygonToPlanes(square, 4, corner, 1, 0.001f, out, labels), 1);
    std::vector<std::vector<Vector3f>> pieces;
    SubtractPolygon(square, 4, out, labels, 1, corner, 0.001f, pieces);
    EXPECT_EQ(pieces.size(), 2u); // the two edges away from the corner
}
} // namespace DynamicMeshTestsFile
