/*
 * Checks box, plane, ray, sphere and frustum geometry against answers small enough to work out by
 * hand. Boxes come in two forms, centre with half extents and minimum with maximum, and some tests
 * put one question to both forms, or to two implementations, and expect the same answer. Planes
 * are a normal n and an offset d, and a point is inside when dot(n, p) + d is not negative.
 * Contact cases recur because the functions differ there: some count touching as a hit and others
 * do not. The tests share nothing but one constant box, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/BoundsGeometry.h"

namespace
{
// The second argument is a half extent, so this box is 2 wide and spans -1 to 1 on each axis.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

// The two flags part company at contact: intersects accepts a shared face, while strict needs
// shared volume. A row with strict set must therefore have intersects set too.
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
    // The second box spans x from 1 to 3 and shares just the plane x = 1 with the unit box. The
    // third starts at z = 2.5 - 1 = 1.5 while its x and y ranges coincide with the unit box, so
    // one separated axis has to be enough for a miss.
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
        // The min-max form follows the rule that contact counts, hence the comparison with
        // intersects and not with strict.
        EXPECT_EQ(MinMaxAABBOverlap(MinMaxAABB(kUnitBox.GetMin(), kUnitBox.GetMax()), MinMaxAABB(c.other.GetMin(), c.other.GetMax())),
                  c.intersects);
    }
    // These two checks pick rows by index, so reordering the table changes what they test. Row 3
    // spans -0.5 to 0.5 and fits; row 0 reaches x = 2 and sticks out.
    EXPECT_TRUE(IsAABBInsideAABB(cases[3].other, kUnitBox));
    EXPECT_FALSE(IsAABBInsideAABB(cases[0].other, kUnitBox));
}

TEST(Bounds, PointsOnFacesAreInside)
{
    // The point has x = 1 and z = -1, so it lies on the edge where two faces meet and tests the
    // upper and the lower bound at once.
    const Vector3f onFace(1, 0.5f, -1);
    EXPECT_TRUE(AABBContains(kUnitBox, onFace));
    EXPECT_EQ(CalculateSqrDistance(onFace, kUnitBox), 0.0f);
    EXPECT_FALSE(AABBContains(kUnitBox, Vector3f(1.001f, 0, 0)));
    // The point is 3 - 1 = 2 beyond the box in x and in y and within it in z, which gives 4 + 4 +
    // 0 = 8, a squared distance.
    EXPECT_FLOAT_EQ(CalculateSqrDistance(Vector3f(3, 3, 0), kUnitBox), 8.0f);
    // The nearest box point is (1, 0, 0), 1.5 from the centre, so 2.25 is compared with a squared
    // radius of 4. In the next check the two are equal at 4, and equality is a miss, unlike the
    // box against box test.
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
        // This is compared only for rows that hit; the 0 in the missing rows is a filler.
        float tNear;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Entry distances come from the slab planes: from x = -5 the face x = -1 is reached at t = 4.
    // A ray starting inside reports the crossing behind its origin, here y = -1 at t = -1, so
    // callers must expect negative values on a hit. Pointing away gives crossings at -4 and -6,
    // both behind the origin, and that is a miss.
    const RayCase cases[] = {
        {"straight in", {Vector3f(-5, 0, 0), Vector3f(1, 0, 0)}, true, 4.0f},
        {"from inside", {Vector3f(0, 0, 0), Vector3f(0, 1, 0)}, true, -1.0f},
        {"parallel outside a slab", {Vector3f(-5, 2, 0), Vector3f(1, 0, 0)}, false, 0.0f},
        {"pointing away", {Vector3f(-5, 0, 0), Vector3f(-1, 0, 0)}, false, 0.0f},
    };
    for (const RayCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting at infinity means that a hit which leaves t unwritten fails the comparison
        // below.
        float t = inf;
        EXPECT_EQ(IntersectRayAABB(c.ray, kUnitBox, t), c.hits);
        if (c.hits)
        {
            EXPECT_FLOAT_EQ(t, c.tNear);
        }
    }
    const Plane ground{Vector3f(0, 1, 0), 0.0f};
    float t = 0.0f;
    // The direction rises by just 5e-7 per unit, so the ray is almost parallel to the plane.
    // Solving for it would give t = -1 / 5e-7, about two million units behind the origin, and the
    // answer must be a miss.
    EXPECT_FALSE(IntersectRayPlane(Ray{Vector3f(0, 1, 0), Vector3f(1, 0.0000005f, 0)}, ground, t));
    EXPECT_TRUE(IntersectRayPlane(Ray{Vector3f(0, 2, 0), Vector3f(0, -1, 0)}, ground, t));
    EXPECT_FLOAT_EQ(t, 2.0f);
    Vector3f point;
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 0, 0), ground, point)); // ends on the plane
    // Both ends lie above the plane, at heights 1 and 0.5, so no sign change or zero is found
    // between them.
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 0.5f, 0), ground, point));
}

TEST(Bounds, BoxAgainstPlanesAndFrustum)
{
    // With a count of zero no plane can reject the box, so the answer is true and the null pointer
    // is acceptable.
    EXPECT_TRUE(IntersectAABBPlaneBounds(kUnitBox, nullptr, 0));
    const Plane behind{Vector3f(1, 0, 0), -2.0f}; // inside is x >= 2
    // The corner furthest along the normal decides: it has x = 1, giving 1 - 2 = -1 for the plane
    // above, which rejects the box, and 1 - 1 = 0 here, which keeps it. Contact with a plane
    // counts as inside.
    const Plane grazing{Vector3f(1, 0, 0), -1.0f};
    EXPECT_FALSE(IntersectAABBPlaneBounds(kUnitBox, &behind, 1));
    EXPECT_TRUE(IntersectAABBPlaneBounds(kUnitBox, &grazing, 1));
    // The six planes of the cube [-1, 1]^3.
    const Plane cube[6] = {{Vector3f(1, 0, 0), 1},  {Vector3f(-1, 0, 0), 1}, {Vector3f(0, 1, 0), 1},
                           {Vector3f(0, -1, 0), 1}, {Vector3f(0, 0, 1), 1},  {Vector3f(0, 0, -1), 1}};
    // The first box spans x from 0.5 to 2.5 and straddles the plane x = 1, so partial overlap
    // passes. The second has its top at y = -2, which is 1 below the plane y = -1.
    EXPECT_TRUE(IntersectAABBFrustumFull(AABB(Vector3f(1.5f, 0, 0), Vector3f(1, 1, 1)), cube));
    EXPECT_FALSE(IntersectAABBFrustumFull(AABB(Vector3f(0, -3, 0), Vector3f(1, 1, 1)), cube));
}

TEST(Bounds, TransformedBoxes)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 3, 1));
    // Row 0, column 3 holds the x translation. It moves the centre to 5 but must not leak into the
    // extents, which follow the scale alone.
    m.Get(0, 3) = 5.0f;
    AABB out;
    TransformAABB(kUnitBox, m, out);
    EXPECT_EQ(out.m_Center.x, 5.0f);
    EXPECT_EQ(out.m_Extent.x, 2.0f);
    EXPECT_EQ(out.m_Extent.y, 3.0f);
    AABB corners;
    // This second route to the same box has to agree with the first under a plain scale.
    TransformAABBCorners(kUnitBox, m, corners);
    EXPECT_EQ(corners.m_Extent.y, 3.0f);
    Vector3f points[8];
    // These spot checks fix the lower x for corner 0, the upper x for corner 1, the upper y for
    // corner 2 and the upper z for corner 4. They leave the x of corners 2 and 3 open.
    GetAABBCorners(kUnitBox, points);
    EXPECT_EQ(points[0].x, -1.0f);
    EXPECT_EQ(points[1].x, 1.0f);
    EXPECT_EQ(points[2].y, 1.0f);
    EXPECT_EQ(points[4].z, 1.0f);
    // The cross product of the two legs has length 4, and the area is half of it.
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)), 2.0f);
}

TEST(FrustumGeometry, CornersInterpolationAndClipping)
{
    Vector3f corners[8];
    // The expected corners form the cube [-1, 1]^3. They run around a face, so corner 3 is back at
    // x = -1 after corner 2 at x = 1, and corners 4 to 7 repeat the loop at the other depth.
    GetFrustumCorners(Matrix4x4f(), corners);
    EXPECT_EQ(corners[0].x, -1.0f);
    EXPECT_EQ(corners[2].x, 1.0f);
    EXPECT_EQ(corners[2].y, 1.0f);
    EXPECT_EQ(corners[3].x, -1.0f);
    EXPECT_EQ(corners[6].z, 1.0f);
    Vector3f same[8];
    // The fractions 0 and 1 ask for the whole depth range, so the depths must come back exactly,
    // without rounding.
    InterpolateFrustumCorners(corners, 0.0f, 1.0f, same);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(same[i].z, corners[i].z);

    const Vector3f triangle[3] = {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}};
    const Plane keepPositiveX{Vector3f(1, 0, 0), 0.0f};
    // Cutting a convex polygon with one plane adds at most one vertex, so eight entries are ample
    // for a triangle.
    Vector3f out[8], fresh[8];
    int outCount = 0, freshCount = 0;
    EXPECT_TRUE(ClipPolygonByPlane(3, triangle, keepPositiveX, outCount, out, freshCount, fresh));
    EXPECT_EQ(outCount, 3);
    EXPECT_EQ(freshCount, 0);
    // This plane keeps x <= 0, and the triangle starts at x = 1. A false result goes with an
    // output count of zero.
    const Plane keepNegativeX{Vector3f(-1, 0, 0), 0.0f};
    EXPECT_FALSE(ClipPolygonByPlane(3, triangle, keepNegativeX, outCount, out, freshCount, fresh));
    EXPECT_EQ(outCount, 0);
    // Cut in half: a quad with two new points.
    const Plane keepBelow{Vector3f(-1, 0, 0), 1.5f};
    // Resetting the count makes the 2 expected below refer to this cut alone. Signed distances to
    // x = 1.5 are 0.5, -0.5 and 0.5, so the second vertex goes and its two edges give (1.5, 1) and
    // (1.5, 1.5): two kept plus two new make four.
    freshCount = 0;
    EXPECT_TRUE(ClipPolygonByPlane(3, triangle, keepBelow, outCount, out, freshCount, fresh));
    EXPECT_EQ(outCount, 4);
    EXPECT_EQ(freshCount, 2);
}

TEST(Bounds, VertexNormalsOfUnusedVerticesStayZero)
{
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    const uint32_t triangles[3] = {0, 1, 2};
    Vector3f normals[4];
    // Both strides are 12 bytes, three packed floats, which is what lets the vector arrays be
    // passed as raw bytes.
    CalculateVertexNormals(reinterpret_cast<const uint8_t*>(positions), 12, triangles, 4, 1, reinterpret_cast<uint8_t*>(normals), 12);
    // The edges (1, 0, 0) and (0, 1, 0) cross to +z, so the winding 0, 1, 2 decides the sign.
    // Vertex 3 is in no triangle; dividing its zero sum by its length would give NaN, which the
    // checks below would catch.
    EXPECT_EQ(normals[0].z, 1.0f);
    EXPECT_EQ(normals[3].x, 0.0f);
    EXPECT_EQ(normals[3].z, 0.0f);
}

TEST(Bounds, PoseTransformsAndMinMaxCorners)
{
    // A quarter turn about z: x extents become y extents.
    const Quaternionf quarterZ(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    const AABB box(Vector3f(1, 0, 0), Vector3f(2, 1, 3));
    AABB posed;
    // The turn takes the centre (1, 0, 0) to (0, 1, 0) before the shift of 10 is added, giving
    // (10, 1, 0). Shifting first would give (0, 11, 0).
    TransformAABBByPose(box, Vector3f(10, 0, 0), quarterZ, posed);
    EXPECT_NEAR(posed.m_Center.x, 10.0f, 1e-5f);
    EXPECT_NEAR(posed.m_Center.y, 1.0f, 1e-5f);
    EXPECT_NEAR(posed.m_Extent.x, 1.0f, 1e-5f);
    EXPECT_NEAR(posed.m_Extent.y, 2.0f, 1e-5f);
    EXPECT_NEAR(posed.m_Extent.z, 3.0f, 1e-5f);
    AABB back;
    // The round trip returns the original box because a quarter turn maps axes onto axes. At 45
    // degrees the enclosing box would grow in each direction and not come back.
    InverseTransformAABB(posed, Vector3f(10, 0, 0), quarterZ, back);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(back.m_Center[i], box.m_Center[i], 1e-5f);
        EXPECT_NEAR(back.m_Extent[i], box.m_Extent[i], 1e-5f);
    }

    const MinMaxAABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Vector3f corners[8];
    GetMinMaxAABBCorners(unit, corners);
    const float expected[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(corners[i][k], expected[i][k]) << "corner " << i;

    Matrix4x4f m;
    // The turn sends (x, y) to (-y, x), so the y range 0 to 1 becomes the x range -1 to 0, while z
    // is just shifted by 5.
    m.SetTR(Vector3f(0, 0, 5), quarterZ);
    MinMaxAABB slow;
    TransformAABBSlow(unit, m, slow);
    EXPECT_NEAR(slow.m_Min.x, -1.0f, 1e-5f);
    EXPECT_NEAR(slow.m_Max.x, 0.0f, 1e-5f);
    EXPECT_NEAR(slow.m_Min.z, 5.0f, 1e-5f);
    EXPECT_NEAR(slow.m_Max.z, 6.0f, 1e-5f);
}

TEST(Bounds, ClosestPointAndBoxIntersection)
{
    Vector3f closest;
    // A negative start shows that the zero for a point on a face is really written.
    float distance = -1.0f;
    CalculateClosestPoint(Vector3f(1, 0.25f, 0), kUnitBox, closest, distance); // on a face
    EXPECT_EQ(distance, 0.0f);
    EXPECT_EQ(closest.y, 0.25f);
    // Each coordinate is clamped to the box on its own: 3 to 1, -4 to -1, and 0.5 stays. The
    // result is the squared distance, 2 * 2 + 3 * 3 = 13.
    CalculateClosestPoint(Vector3f(3, -4, 0.5f), kUnitBox, closest, distance);
    EXPECT_FLOAT_EQ(distance, 4.0f + 9.0f);
    EXPECT_EQ(closest.x, 1.0f);
    EXPECT_EQ(closest.y, -1.0f);
    EXPECT_EQ(closest.z, 0.5f);

    MinMaxAABB overlap;
    // The overlap takes the larger minimum and the smaller maximum per axis: x 1 to 2, y 0 to 1, z
    // 2 to 2.
    EXPECT_TRUE(IntersectMinMaxAABB(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2)), MinMaxAABB(Vector3f(1, -1, 2), Vector3f(3, 1, 4)),
                                    overlap));
    EXPECT_EQ(overlap.m_Min.x, 1.0f);
    EXPECT_EQ(overlap.m_Max.y, 1.0f);
    EXPECT_EQ(overlap.m_Min.z, 2.0f); // touching faces overlap as a flat box
    EXPECT_EQ(overlap.m_Max.z, 2.0f);
    EXPECT_FALSE(IntersectMinMaxAABB(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), MinMaxAABB(Vector3f(2, 0, 0), Vector3f(3, 1, 1)),
                                     overlap));
}

TEST(Bounds, PlanesMaskedFourAtATimeAndDepthBehind)
{
    const Plane cube[6] = {{Vector3f(1, 0, 0), 1},  {Vector3f(-1, 0, 0), 1}, {Vector3f(0, 1, 0), 1},
                           {Vector3f(0, -1, 0), 1}, {Vector3f(0, 0, 1), 1},  {Vector3f(0, 0, -1), 1}};
    PlanesBlock4 blocks[2];
    // Six planes are padded to two full blocks of four, and the returned 8 is the count handed to
    // the block test below. Repeating a plane cannot change whether a box passes them, whereas
    // unfilled lanes could reject it.
    ASSERT_EQ(PreparePlanesForSIMD(cube, 6, blocks), 8);
    EXPECT_EQ(blocks[1].nz[2], -1.0f); // the last two lanes repeat the sixth plane
    EXPECT_EQ(blocks[1].nz[3], -1.0f);
    EXPECT_EQ(blocks[1].d[3], 1.0f);

    // Boxes around the cube: each test must agree with the plain one.
    const AABB boxes[] = {
        AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(0, 0, -3), Vector3f(1, 1, 1)),
        AABB(Vector3f(0, 0, -3), Vector3f(1, 1, 2)),         AABB(Vector3f(5, 5, 0), Vector3f(1, 1, 1)),
    };
    for (const AABB& box : boxes)
    {
        const bool plain = IntersectAABBFrustumFull(box, cube);
        EXPECT_EQ(IntersectAABBPlanesSIMD(box, blocks, 8), plain);
        // The mask has one bit per plane, so 0x3F selects the six of them and must match the
        // unmasked test.
        EXPECT_EQ(IntersectAABBPlanesMasked(box, cube, 0x3F), plain);
    }
    EXPECT_FALSE(IntersectAABBFrustumFull(boxes[1], cube));
    // Leaving out the plane the box lies behind (z >= -1, bit 4) lets it pass.
    EXPECT_TRUE(IntersectAABBPlanesMasked(boxes[1], cube, 0x2F));
    EXPECT_TRUE(IntersectAABBPlanesMasked(boxes[1], cube, 0));

    EXPECT_EQ(PointBehindPlanesDistance(Vector3f(0, 0, 0), cube, 6), 0.0f);
    // Behind x <= 1 by 2 and y <= 1 by 0.5: the smaller depth.
    EXPECT_FLOAT_EQ(PointBehindPlanesDistance(Vector3f(3, 1.5f, 0), cube, 6), 0.5f);
}

TEST(Bounds, SphereAgainstTransformedBoxTable)
{
    Matrix4x4f rotated;
    rotated.SetTR(Vector3f(10, 0, 0), Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    Matrix4x4f uniform;
    uniform.SetTRS(Vector3f(0, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    Matrix4x4f stretched;
    stretched.SetTRS(Vector3f(0, 0, 0), Quaternionf::identity, Vector3f(4, 1, 1));
    Matrix4x4f sheared;
    sheared.SetIdentity();
    // With these two entries y' = 2y and x' = x + y, so the local face x = 1 becomes a slanted
    // line. The rest of the matrix relies on the identity set just before.
    sheared.Get(0, 1) = 1.0f; // x' = x + y
    sheared.Get(1, 1) = 2.0f; // stretched in y as well

    // The scale type is passed beside the matrix, so each row must name the one that fits its
    // matrix.
    struct Case
    {
        const char* name;
        const Matrix4x4f* matrix;
        int type;
        Sphere sphere;
        bool hits;
    };
    const AABB local(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Distances are just above or below the radius: the turned box still spans x 9 to 11, and a
    // centre at y = 1.5 is 0.5 away against 0.6. The row "sheared: further out" sits 0.4 from the
    // slanted face with radius 0.35. It lies within the axis-aligned bounds of the sheared box, -2
    // to 2 in x and y, so a test against those bounds would wrongly hit.
    const Case cases[] = {
        {"rotated: beside the turned box", &rotated, kNoScaleTransform, {Vector3f(10, 1.5f, 0), 0.6f}, true},
        {"rotated: beyond it", &rotated, kNoScaleTransform, {Vector3f(12, 0, 0), 0.9f}, false},
        {"uniform scale reaches", &uniform, kUniformScaleTransform, {Vector3f(2.5f, 0, 0), 0.6f}, true},
        {"uniform scale falls short", &uniform, kUniformScaleTransform, {Vector3f(2.5f, 0, 0), 0.4f}, false},
        {"stretched reaches along x", &stretched, kNonUniformScaleTransform, {Vector3f(4.5f, 0, 0), 0.6f}, true},
        {"stretched, short along y", &stretched, kNonUniformScaleTransform, {Vector3f(0, 1.5f, 0), 0.4f}, false},
        {"centre inside the sphere", &stretched, kNonUniformScaleTransform, {Vector3f(0, 0, 0.5f), 1.0f}, true},
        // The slanted face runs from (0, -2) to (2, 2); 0.3 out from its middle.
        {"sheared: by the slanted face", &sheared, kNonUniformScaleTransform, {Vector3f(1.2683f, -0.1342f, 0), 0.4f}, true},
        {"sheared: further out", &sheared, kNonUniformScaleTransform, {Vector3f(1.3578f, -0.1789f, 0), 0.35f}, false},
        {"sheared: off the slanted face", &sheared, kNonUniformScaleTransform, {Vector3f(3.5f, -2.5f, 0), 0.4f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntersectTransformedAABBSphere(local, *c.matrix, c.type, c.sphere), c.hits);
    }
}

TEST(FrustumGeometry, SliceSpheresAndSpotPyramids)
{
    // A slice whose far side is wide enough: the far diagonal's midpoint.
    Vector3f corners[8];
    Matrix4x4f identity;
    identity.SetIdentity();
    GetFrustumCorners(identity, corners);
    // The far corners move to (±4, ±4, 1). Half their diagonal is sqrt(32), about 5.66, and the
    // near corners are only sqrt(6), about 2.45, from its midpoint, so that sphere holds the whole
    // slice.
    for (int i = 4; i < 8; ++i)
        corners[i] = Scale(corners[i], Vector3f(4, 4, 1));
    Vector3f center;
    float radius = 0.0f;
    BoundingSphereOfFrustumSlice(corners, center, radius);
    EXPECT_NEAR(center.x, 0.0f, 1e-5f);
    EXPECT_NEAR(center.y, 0.0f, 1e-5f);
    EXPECT_NEAR(center.z, 1.0f, 1e-5f);
    EXPECT_NEAR(radius, std::sqrt(32.0f), 1e-4f);

    // A cube: neither diagonal holds the other side; the sphere through the
    // four corners is the cube's own circumsphere.
    GetFrustumCorners(identity, corners);
    // Here half a face diagonal is sqrt(2), about 1.41, while the opposite corners are sqrt(6)
    // from its midpoint, so the centre has to move between the faces.
    BoundingSphereOfFrustumSlice(corners, center, radius);
    EXPECT_NEAR(center.x, 0.0f, 1e-5f);
    EXPECT_NEAR(center.z, 0.0f, 1e-5f);
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-4f);

    Matrix4x4f light;
    light.SetTranslate(Vector3f(0, 5, 0));
    Vector3f pyramid[5];
    // Entry 0 is the apex at the light's position. The base corners lie 2 to either side of it, y
    // 3 to 7 around 5, at a depth of 4.
    GetSpotLightPyramid(light, 4.0f, 2.0f, pyramid);
    EXPECT_EQ(pyramid[0].y, 5.0f);
    EXPECT_EQ(pyramid[1].x, -2.0f);
    EXPECT_EQ(pyramid[1].y, 3.0f);
    EXPECT_EQ(pyramid[3].x, 2.0f);
    EXPECT_EQ(pyramid[3].y, 7.0f);
    EXPECT_EQ(pyramid[4].z, 4.0f);
}

TEST(FrustumGeometry, ClipSpaceBoundsStayInsideXY)
{
    // One large quad and one triangle half behind the clip plane z >= 0.
    const Vector3f points[7] = {{-5, -5, 1}, {5, -5, 1}, {5, 5, 1}, {-5, 5, 1}, {0, 0, -1}, {0.5f, 0, 3}, {0, 0.5f, 3}};
    // The counts split the point array in sequence: the first four points are the quad and the
    // next three the triangle.
    const uint8_t counts[2] = {4, 3};
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(1, 1, 4)); // z leaves [-1, 1]
    MinMaxAABB bounds;
    // The quad reaches ±5 in x and y, but the bounds are cut to ±1 there. Depth is not cut: the
    // triangle's z = 3 becomes 3 * 4 = 12 and must survive.
    ClipSpaceBoundsOfPolygons(points, counts, 2, Plane{Vector3f(0, 0, 1), 0.0f}, matrix, bounds);
    EXPECT_EQ(bounds.m_Min.x, -1.0f);
    EXPECT_EQ(bounds.m_Max.y, 1.0f);
    EXPECT_FLOAT_EQ(bounds.m_Min.z, 0.0f); // the clipped triangle's crossing on the plane
    EXPECT_FLOAT_EQ(bounds.m_Max.z, 12.0f);
}

TEST(FrustumGeometry, FrustumClippedToBoxAlongDirection)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    Vector3f corners[8];
    GetFrustumCorners(identity, corners); // the cube [-1, 1]^3
    std::vector<Vector3f> points;
    ClipFrustumToBoxAlongDirection(corners, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(5, 5, 5), Vector3f(6, 6, 6)), points);
    EXPECT_TRUE(points.empty());

    // The box holds the upper half of the cube; each clipped point is followed
    // by where a ray from it up (against the direction) leaves the box.
    const MinMaxAABB box(Vector3f(-2, 0, -2), Vector3f(2, 3, 2));
    ClipFrustumToBoxAlongDirection(corners, Vector3f(0, -1, 0), box, points);
    // Without this check an empty result would skip the loop and pass. The even size matters as
    // well, since the loop reads entry i + 1.
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(points.size() % 2, 0u);
    for (size_t i = 0; i < points.size(); i += 2)
    {
        EXPECT_GE(points[i].y, -1e-5f);
        EXPECT_LE(points[i].y, 1.0f + 1e-5f);
        EXPECT_FLOAT_EQ(points[i + 1].y, 3.0f);
        EXPECT_FLOAT_EQ(points[i + 1].x, points[i].x);
    }
}
