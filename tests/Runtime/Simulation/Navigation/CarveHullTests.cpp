/*
 * Checks the geometry that turns box and capsule obstacles into planes, flat hulls and height
 * slices. The first group builds hull planes from a shape, widened by an agent's radius and
 * lowered by its height, and tries the 2D hull helpers on their own. The second group cuts boxes
 * and capsules between two heights and measures how deep a circle reaches into the section. The 2D
 * work happens in the xz plane, with y as height.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Simulation/Navigation/CarveHull.h"
#include "Runtime/Simulation/Navigation/NavGeometry.h"
#include "Runtime/Simulation/Navigation/ObstacleSlices.h"

namespace CarveHullTestsFile
{
// Builds a shape of the given kind at its default position, turned about z by an angle in radians.
// Kind 1 is measured as a box, while the others, 0 for a capsule among them, use the capsule
// formula.
NavMeshCarveShape Shape(int kind, Vector3f extents, float turnAboutZ = 0.0f)
{
    NavMeshCarveShape shape;
    shape.shape = kind;
    shape.extents = extents;
    const float c = std::cos(turnAboutZ), s = std::sin(turnAboutZ);
    // x and y turn together and stay at right angles; z is the axis of the turn and keeps its
    // default.
    shape.axisX = Vector3f(c, s, 0);
    shape.axisY = Vector3f(-s, c, 0);
    const Vector3f world = kind == 1 ? BoxWorldExtents(extents, shape.axisX, shape.axisY, shape.axisZ)
                                     : CapsuleWorldExtents(extents, shape.axisX, shape.axisY, shape.axisZ);
    // The bounds enclose the turned shape and not the upright one, so they are worked out after
    // the axes are set.
    shape.boundsMin = shape.position - world;
    shape.boundsMax = shape.position + world;
    return shape;
}

TEST(CarveHull, AnUprightBoxGivesItsFootprintWidenedAndItsHeightBands)
{
    // The agent is 2 high with a radius of 0.5. The sides move out to 1 + 0.5 = 1.5, the bottom
    // drops to -1 - 2 = -3, and the top stays at 1.
    const std::vector<NavPlane> planes = BuildObstacleHullPlanes(Shape(1, {1, 1, 1}), Vector3f(), 2.0f, 0.5f);
    ASSERT_EQ(planes.size(), 6u); // four sides, bottom, top
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(planes[size_t(i)].distance, -1.5f, 1e-5f);                   // half a metre outside the box
        EXPECT_NEAR(planes[size_t(i)].SignedDistance(Vector3f()), -1.5f, 1e-5f); // facing outward
    }
    EXPECT_NEAR(planes[4].SignedDistance(Vector3f(0, -3, 0)), 0.0f, 1e-5f); // one agent height below
    EXPECT_NEAR(planes[5].SignedDistance(Vector3f(0, 1, 0)), 0.0f, 1e-5f);
    // Kind 2 is neither box nor capsule here and yields no planes at all.
    EXPECT_TRUE(BuildObstacleHullPlanes(Shape(2, {1, 1, 1}), Vector3f(), 2.0f, 0.5f).empty());
}

TEST(CarveHull, LeaningShapesGetLevelPlanes)
{
    struct Case
    {
        // Half sizes along the shape's own axes. The first two cases are long thin beams, for
        // which a lean matters.
        Vector3f extents;
        float turn;
        size_t planes;
    } cases[] = {
        {{2, 0.1f, 0.1f}, 0.5235988f, 8}, // 30 degrees: n.y about 0.88
        {{2, 0.1f, 0.1f}, 0.0872665f, 6}, // 5 degrees
        {{1, 1, 1}, 0.5235988f, 6},       // a cube stays upright however it turns
    };
    for (const Case& c : cases)
    {
        const std::vector<NavPlane> planes = BuildObstacleHullPlanes(Shape(1, c.extents, c.turn), Vector3f(), 2.0f, 0.5f);
        EXPECT_EQ(planes.size(), c.planes) << c.turn; // a rectangle's four sides, bottom, top and the level pair
    }
    // The y extent includes the round cap: 2 - 0.5 leaves 1.5 for half of the straight part.
    float r, h;
    CapsuleRadiusAndHalfHeight(Vector3f(0.5f, 2, 0.5f), r, h);
    EXPECT_EQ(r, 0.5f);
    EXPECT_EQ(h, 1.5f);
    const std::vector<NavPlane> capsule = BuildObstacleHullPlanes(Shape(0, {0.5f, 2, 0.5f}), Vector3f(), 2.0f, 0.5f);
    ASSERT_GE(capsule.size(), 5u);
    // The last plane is the top one. 0.5 * 1.0823922 + 1.5 is about 2.041, slightly above the
    // capsule's real top at 2, so the shape stays inside.
    EXPECT_NEAR(-capsule.back().distance, 0.5f * 1.0823922f + 1.5f, 1e-5f); // its highest point
}

TEST(CarveHull, HullsSimplificationAndOffsets)
{
    // The middle point lies on the line between the others and is dropped. Two points are still a
    // usable hull, but a single one gives none.
    const std::vector<Vector3f> line = ConvexHull2D({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(OffsetHull2D(line, 0.5f).size(), 4u); // both ends bevelled
    EXPECT_TRUE(ConvexHull2D({{1, 0, 1}}).empty());
    const std::vector<Vector3f> square = ConvexHull2D({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0.5f, 0, 0.5f}});
    ASSERT_EQ(square.size(), 4u);
    // Tests each corner with its two neighbours; (i + 3) % 4 is the one before. Areas strictly
    // above 0 mean one winding throughout and no corner on a straight line.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_GT(NavTriArea2D(square[(i + 3) % 4], square[i], square[(i + 1) % 4]), 0.0f);
    EXPECT_EQ(OffsetHull2D(square, 0.5f).size(), 4u);
    for (float off : {0.009f, 0.011f})
    {
        // The second point dents the edge from (0, 0, 0) to (2, 0, 0) by off. At 0.009 it is
        // within the tolerance of 0.01 and goes, at 0.011 it stays.
        std::vector<Vector3f> p = {{0, 0, 0}, {1, 0, off}, {2, 0, 0}, {1, 0, 2}};
        SimplifyHull2D(p, 0.01f);
        EXPECT_EQ(p.size(), off < 0.01f ? 3u : 4u) << off;
    }
}
} // namespace CarveHullTestsFile

namespace CarveHullTestsFile
{
TEST(ObstacleSlices, BoxSlicesAndPenetration)
{
    Vector3f corners[8];
    // The box stands from y 0 to y 2, so 3 to 4 passes above it and -3 to -2 below.
    orientedBoxCorners(Vector3f(0, 1, 0), Vector3f(1, 1, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), corners);
    EXPECT_TRUE(SliceBoxBetweenHeights(corners, 8, 3, 4).empty());
    EXPECT_TRUE(SliceBoxBetweenHeights(corners, 8, -3, -2).empty());
    EXPECT_EQ(SliceBoxBetweenHeights(corners, 8, 0.5f, 1.5f).size(), 8u); // four crossings at each height
    std::vector<float> segments;
    std::vector<Vector3f> hull;
    // Four segments of four floats each. The sides at 1 are moved out by 0.25, which gives the
    // 1.25 below.
    ASSERT_EQ(BoxObstacleSegments(corners, 0.5f, 1.5f, 0.25f, segments, hull), 4);
    ASSERT_EQ(segments.size(), 16u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(std::max(std::fabs(segments[4 * k]), std::fabs(segments[4 * k + 1])), 1.25f, 1e-5f); // each edge pushed out
    float depth = 0;
    // The hull returned beside the segments is not widened: at the centre the depth is 0.5 + 1 =
    // 1.5, without the 0.25.
    EXPECT_TRUE(PointHullPenetration(hull, Vector3f(0, 0, 0), 0.5f, depth));
    EXPECT_FLOAT_EQ(depth, 1.5f);                                                // radius + half the side
    EXPECT_FALSE(PointHullPenetration(hull, Vector3f(1.5f, 0, 0), 0.5f, depth)); // just touching
    EXPECT_TRUE(BoxObstaclePenetration(corners, Vector3f(1.2f, 0, 0), 0.5f, 0.5f, 1.5f, depth));
    // The side at 1 plus the radius 0.5 reaches to 1.5, and the point at 1.2 is 0.3 inside that.
    EXPECT_NEAR(depth, 0.3f, 1e-5f);
    // The point is right in the middle, but the box has nothing between heights 3 and 4.
    EXPECT_FALSE(BoxObstaclePenetration(corners, Vector3f(0, 0, 0), 0.5f, 3, 4, depth));
}

TEST(ObstacleSlices, CapsuleSections)
{
    // Upright: r 0.5, straight part from y 1 to y 3.
    Vector3f a, b;
    float r = 0;
    // The result counts the points of the section. The slab ends at 0.7, which is 0.3 below the
    // straight part, so only the lower cap is cut, with radius sqrt(0.25 - 0.09) = 0.4.
    EXPECT_EQ(CapsuleObstacleSection(Vector3f(0, 2, 0), Vector3f(0.5f, 1.5f, 0.5f), Vector3f(0, 1, 0), 0.0f, 0.7f, a, b, r), 1);
    EXPECT_NEAR(r, std::sqrt(0.25f - 0.09f), 1e-5f); // shrinks with the gap
    EXPECT_EQ(a.y, 1.0f);
    // Now the gap is 0.6, more than the radius, and the capsule is not reached.
    EXPECT_EQ(CapsuleObstacleSection(Vector3f(0, 2, 0), Vector3f(0.5f, 1.5f, 0.5f), Vector3f(0, 1, 0), 0.0f, 0.4f, a, b, r), 0);
    // The axis points down here, which must not matter. The slab crosses the straight part, so
    // there are two end points and the full radius.
    EXPECT_EQ(CapsuleObstacleSection(Vector3f(0, 2, 0), Vector3f(0.5f, 1.5f, 0.5f), Vector3f(0, -1, 0), 1.5f, 2.5f, a, b, r), 2);
    EXPECT_EQ(r, 0.5f);
    float depth = 0;
    EXPECT_TRUE(CapsuleObstaclePenetration(Vector3f(0, 2, 0), Vector3f(0.5f, 1.5f, 0.5f), Vector3f(0, 1, 0), Vector3f(0.8f, 0, 0), 0.5f,
                                           1.5f, 2.5f, depth));
    // Both radii together are 1 and the point is 0.8 from the axis, leaving 0.2.
    EXPECT_NEAR(depth, 0.2f, 1e-5f);
    EXPECT_FALSE(CapsuleObstaclePenetration(Vector3f(0, 2, 0), Vector3f(0.5f, 1.5f, 0.5f), Vector3f(0, 1, 0), Vector3f(2, 0, 0), 0.5f, 1.5f,
                                            2.5f, depth));
}
} // namespace CarveHullTestsFile
