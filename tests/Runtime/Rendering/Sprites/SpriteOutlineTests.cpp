/*
 * Checks the geometry steps that turn sprite outlines into triangles: dropping needless points,
 * tessellating paths and computing a detail factor. Outlines are written as plain coordinate
 * lists, turned into paths by small helpers, and the triangles are judged by their total area, so
 * the tests do not depend on how a shape is cut up. The direction of a path's points matters to
 * tessellation, while a hole's sign is set separately where it is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Rendering/Sprites/SpriteOutline.h"

namespace
{
std::vector<OutlinePoint> Points(const std::vector<Vector2f>& xy)
{
    std::vector<OutlinePoint> points;
    for (const Vector2f& p : xy)
    {
        OutlinePoint point;
        point.x = p.x;
        point.y = p.y;
        points.push_back(point);
    }
    return points;
}

// Fills only the working points; the saved points and the sign keep their defaults.
OutlinePath Path(const std::vector<Vector2f>& xy)
{
    OutlinePath path;
    path.points = Points(xy);
    return path;
}

// Adds up absolute areas, so the winding of a triangle does not matter. Overlapping triangles
// count twice, which makes the sum exceed the shape's area if the tessellation covers a part more
// than once.
float TriangleArea(const std::vector<Vector2f>& points, const std::vector<uint32_t>& indices)
{
    float area = 0.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const Vector2f a = points[indices[i]], b = points[indices[i + 1]], c = points[indices[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

// The plus shape a single opaque pixel grows into in a 3 x 3 region.
const std::vector<Vector2f> kPlus = {{1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}};
} // namespace

TEST(SpriteOutline, SimplifyDropsCollinearAndRepeatedPoints)
{
    struct Case
    {
        std::vector<Vector2f> in;
        size_t expected;
    };
    // The points form a closed ring, so the edge from last to first counts too. The final row has
    // a real corner at each point and must keep all 8.
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4u},         // the middle of three in a row
        {{{0, 0}, {0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4u},         // a repeated point
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}, 4u},         // on the closing edge
        {{{0, 1}, {0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4u},         // the first point on the closing edge
        {{{1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}}, 8u},
    };
    for (const Case& c : cases)
    {
        std::vector<OutlinePoint> points = Points(c.in);
        SimplifyOutline(points);
        EXPECT_EQ(points.size(), c.expected) << c.in.size();
    }
}

TEST(SpriteOutline, PlusShapeTessellatesToItsPolygonArea)
{
    std::vector<Vector2f> points;
    std::vector<uint32_t> indices;
    TessellateOutlines({Path(kPlus)}, points, indices);
    ASSERT_EQ(indices.size() % 3, 0u);
    // A polygon of 8 corners needs at least 6 triangles, hence 18 indices.
    EXPECT_GE(indices.size(), 18u);
    // The 3 x 3 square has an area of 9, and each of the four cut corners takes away 0.5.
    EXPECT_FLOAT_EQ(TriangleArea(points, indices), 7.0f);
    for (const Vector2f& p : points)
    {
        EXPECT_EQ(p.x, std::floor(p.x)) << "integer-rounded";
        EXPECT_TRUE(p.x >= 0 && p.x <= 3 && p.y >= 0 && p.y <= 3) << "inside the region";
    }
    EXPECT_EQ(points.size(), 8u) << "shared corners are welded";
}

TEST(SpriteOutline, NestedOutlinesOfOneOrientationFillAsOneRegion)
{
    const OutlinePath outer = Path({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const OutlinePath inner = Path({{2, 2}, {8, 2}, {8, 8}, {2, 8}});
    std::vector<Vector2f> points;
    std::vector<uint32_t> indices;
    TessellateOutlines({outer, inner}, points, indices);
    // The inner square of 36 lies inside the outer one and is not counted again: the sum is 100,
    // not 136.
    EXPECT_FLOAT_EQ(TriangleArea(points, indices), 100.0f);

    // Opposite orientation: the inner square is a hole.
    const OutlinePath hole = Path({{2, 2}, {2, 8}, {8, 8}, {8, 2}});
    // The vectors still hold the previous result, so the call has to replace it rather than
    // append. The area is 100 - 36 = 64.
    TessellateOutlines({outer, hole}, points, indices);
    EXPECT_FLOAT_EQ(TriangleArea(points, indices), 64.0f);

    std::vector<Vector2f> untouched = {{5, 5}};
    std::vector<uint32_t> kept = {7};
    // No outlines at all is different: the output vectors are left as they were, not emptied.
    TessellateOutlines({}, untouched, kept);
    EXPECT_EQ(untouched.size(), 1u);
    EXPECT_EQ(kept.size(), 1u);
}

TEST(SpriteOutline, DetailFactorCountsHolesAsTwo)
{
    OutlinePath solid = Path(kPlus);
    OutlinePath hole = Path({{1, 1}, {1, 2}, {2, 2}, {2, 1}});
    hole.sign = kOutlineHole;
    // s = (8 - 2) + 2 = 8.
    EXPECT_FLOAT_EQ(OutlineDetailFactor({solid, hole}, 2.0f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(OutlineDetailFactor({solid, hole}, 100.0f, 1.0f), 0.0f);
}
