/*
 * Checks the way from a sprite's alpha channel to its outline paths: tracing contours, building
 * paths that are offset and clipped to the region, simplifying them and mapping them around the
 * pivot. Regions are drawn as text, top row first, and converted to RGBA pixels stored from the
 * bottom row up. Contours come back as solids and holes, told apart by their sign. Built paths
 * keep two point lists: the saved points serve as input to simplification, and the working points
 * are the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteOutlineTrace.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// RGBA pixels, row by row from the bottom, opaque where `mask` has '#'.
std::vector<uint8_t> Region(const std::vector<const char*>& rowsTopFirst)
{
    // The first row sets the width, so all rows must be at least that long and the list must not
    // be empty.
    const int h = int(rowsTopFirst.size()), w = int(std::strlen(rowsTopFirst[0]));
    std::vector<uint8_t> rgba(size_t(w * h * 4), 0);
    // The row index is flipped and only the alpha byte is written. In a 3 x 3 region the centre is
    // pixel 4, so its alpha is byte 19.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba[size_t(((h - 1 - y) * w + x) * 4 + 3)] = rowsTopFirst[size_t(y)][x] == '#' ? 255 : 0;
    return rgba;
}

// Signed area of a closed ring, positive when the points run counter-clockwise with y up. The
// modulo joins the last point to the first; the unit square gives 1.
float RingArea(const std::vector<Vector2f>& ring)
{
    float area = 0.0f;
    for (size_t i = 0; i < ring.size(); ++i)
    {
        const Vector2f& a = ring[i];
        const Vector2f& b = ring[(i + 1) % ring.size()];
        area += (a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}
} // namespace

TEST(SpriteOutlineTrace, OnePixelGrowsIntoAPlusOfEightCorners)
{
    const std::vector<uint8_t> rgba = Region({"...", ".#.", "..."});
    const std::vector<OutlinePath> contours = TraceCornerContours(rgba.data(), 3, 3, 200, 0);
    ASSERT_EQ(contours.size(), 1u);
    const OutlinePath& plus = contours[0];
    EXPECT_EQ(plus.sign, kOutlineSolid);
    // The 3 x 3 region without its four corner triangles of 0.5 each.
    EXPECT_FLOAT_EQ(plus.area, 7.0f);
    // The start and direction are fixed as well as the shape: from (1, 0) along the bottom,
    // counter-clockwise.
    const float expected[8][2] = {{1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}};
    ASSERT_EQ(plus.points.size(), 8u);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(plus.points[size_t(i)].x, expected[i][0]) << i;
        EXPECT_EQ(plus.points[size_t(i)].y, expected[i][1]) << i;
    }

    // Its tessellation covers exactly the polygon.
    std::vector<Vector2f> points;
    std::vector<uint32_t> indices;
    TessellateOutlines(contours, points, indices);
    float area = 0.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const Vector2f a = points[indices[i]], b = points[indices[i + 1]], c = points[indices[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    EXPECT_FLOAT_EQ(area, 7.0f);
}

// The plus's spans keep their ends (3, 1), (2, 3), (0, 2) and (1, 0) in
// that order; offset outward and clipped to the region, the built path
// starts where its first point's edge in from (1, 0) meets the bottom.
TEST(SpriteOutlineTrace, ABuiltPathStartsAtTheEndOfItsFirstSpan)
{
    const std::vector<uint8_t> rgba = Region({"...", ".#.", "..."});
    const std::vector<OutlinePath> paths = BuildOutlinePaths(rgba.data(), 3, 3, 200, true, 0, 0.25f);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].savedPoints.size(), 4u) << "four points: not simplified";
    // The edges meeting at (3, 1) have outward normals along (1, -2) and (2, 1). Their sum points
    // along (3, -1), and one unit that way from the corner gives about (3.95, 0.68). That is
    // outside the region, so the saved points are the ones before clipping.
    EXPECT_NEAR(paths[0].savedPoints[0].x, 3.0f + 3.0f / std::sqrt(10.0f), 1e-5f);
    EXPECT_NEAR(paths[0].savedPoints[0].y, 1.0f - 1.0f / std::sqrt(10.0f), 1e-5f);
    ASSERT_FALSE(paths[0].points.empty());
    // The offset of (1, 0) is about (0.68, -0.95). The edge from there to the first saved point
    // crosses y = 0 near x = 2.58, which rounds to 3.
    EXPECT_EQ(paths[0].points[0].x, 3.0f);
    EXPECT_EQ(paths[0].points[0].y, 0.0f);
    for (const OutlinePoint& p : paths[0].points)
    {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 3.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 3.0f);
    }
}

TEST(SpriteOutlineTrace, ARingGivesABoundaryAndAHoleUnlessHolesAreOff)
{
    const std::vector<uint8_t> rgba = Region({
        "############",
        "############",
        "##........##",
        "##........##",
        "##........##",
        "##........##",
        "##........##",
        "##........##",
        "############",
        "############",
    });
    const std::vector<OutlinePath> contours = TraceCornerContours(rgba.data(), 12, 10, 200, 0);
    // The boundary comes before the hole it encloses, and the checks below rely on that order.
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(contours[0].sign, kOutlineSolid);
    EXPECT_EQ(contours[1].sign, kOutlineHole);
    // A hole reports a positive area; its sign field is what marks it as a hole.
    EXPECT_GT(contours[1].area, 4.0f);

    const std::vector<OutlinePath> with = BuildOutlinePaths(rgba.data(), 12, 10, 200, true, 0, 0.25f);
    // The only difference is the flag for holes, which drops the inner path and keeps the
    // boundary.
    const std::vector<OutlinePath> without = BuildOutlinePaths(rgba.data(), 12, 10, 200, false, 0, 0.25f);
    EXPECT_EQ(with.size(), 2u);
    EXPECT_EQ(without.size(), 1u);
}

TEST(SpriteOutlineTrace, EachRegionAndHoleIsTracedOnceWhateverItsShape)
{
    // The shapes have arms, gaps and several holes, where a tracer could start twice on one
    // contour or miss one. A blob standing free inside a ring is a solid of its own, so the last
    // case has two solids and one hole.
    struct Case
    {
        const char* name;
        std::vector<const char*> rows;
        int solids, holes;
    } cases[] = {
        {"a cup", {"..........", ".##....##.", ".##....##.", ".##....##.", ".########.", ".########.", ".........."}, 1, 0},
        {"an arch", {"..........", ".########.", ".########.", ".##....##.", ".##....##.", ".##....##.", ".........."}, 1, 0},
        {"two blobs", {"...........", ".##.....##.", ".##.....##.", "...........", "..........."}, 2, 0},
        {"a comb",
         {"...........", ".#########.", ".##..##..#.", ".##..##..#.", ".##..##..#.", ".##..##..#.", "..........."},
         1,
         0},
        {"a stair", {"..........", ".##.......", ".####.....", "...####...", ".....####.", ".......##.", ".........."}, 1, 0},
        {"two holes",
         {"####################", "####################", "##.......##.......##", "##.......##.......##", "##.......##.......##",
          "##.......##.......##", "##.......##.......##", "##.......##.......##", "####################", "####################"},
         1,
         2},
        {"a ring round a blob",
         {"####################", "####################", "##................##", "##................##", "##................##",
          "##................##", "##.......##.......##", "##.......##.......##", "##................##", "##................##",
          "##................##", "##................##", "####################", "####################"},
         2,
         1},
    };
    for (const Case& c : cases)
    {
        const int w = int(std::strlen(c.rows[0])), h = int(c.rows.size());
        const std::vector<uint8_t> rgba = Region(c.rows);
        int solids = 0, holes = 0;
        for (const OutlinePath& contour : TraceCornerContours(rgba.data(), w, h, 200, 0))
        {
            (contour.sign == kOutlineSolid ? solids : holes) += 1;
            // Holds for solids and holes alike: a contour that is returned has an area of at least
            // 4.
            EXPECT_GE(contour.area, 4.0f) << c.name;
        }
        EXPECT_EQ(solids, c.solids) << c.name;
        EXPECT_EQ(holes, c.holes) << c.name;
    }
}

TEST(SpriteOutlineTrace, SimplificationEndsOneBelowTheTargetAndNeverCutsIntoTheSolid)
{
    // A solid disc's boundary of 100 points, counter-clockwise.
    OutlinePath disc;
    disc.sign = kOutlineSolid;
    for (int i = 0; i < 100; ++i)
    {
        OutlinePoint p;
        const float a = float(i) * 6.2831853f / 100.0f;
        p.x = 50.0f + 40.0f * std::cos(a);
        p.y = 50.0f + 40.0f * std::sin(a);
        // Only the saved points are filled; the simplification reads them and writes its result to
        // the working points.
        disc.savedPoints.push_back(p);
    }
    // The argument 0.75 is the share to remove, so the target is 25 of 100 points, and the removal
    // stops one below it at 24.
    SimplifyOutlinePath(disc, 1.0f - 0.25f);
    ASSERT_EQ(disc.points.size(), 24u);
    // Every point of the disc's boundary stays inside or on the simplified ring.
    for (const OutlinePoint& q : disc.savedPoints)
        for (size_t i = 0; i < disc.points.size(); ++i)
        {
            const OutlinePoint& a = disc.points[i];
            const OutlinePoint& b = disc.points[(i + 1) % disc.points.size()];
            // The cross product is positive when q lies to the left of the edge, which is inside
            // for a counter-clockwise ring. The small negative bound leaves room for rounding.
            EXPECT_GE((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x), -0.01f) << "edge " << i;
        }

    // Fewer than 5 points: nothing goes. A square with a point on its left
    // side has nothing removable either: the corners' neighbours' normals
    // point apart, and the side point's are at right angles.
    OutlinePath square;
    // The loop below takes only the four corners; the fifth entry, halfway up the left side, is
    // added later.
    const float corners[5][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}};
    for (int i = 0; i < 4; ++i)
    {
        OutlinePoint p;
        p.x = corners[i][0];
        p.y = corners[i][1];
        square.savedPoints.push_back(p);
    }
    SimplifyOutlinePath(square, 1.0f);
    EXPECT_EQ(square.points.size(), 4u);
    OutlinePoint extra;
    extra.x = corners[4][0];
    extra.y = corners[4][1];
    square.savedPoints.push_back(extra);
    // The working points still hold the 4 from the call before. Ending with 5 shows that each call
    // starts again from the saved points.
    SimplifyOutlinePath(square, 0.0f);
    EXPECT_EQ(square.points.size(), 5u);
}

TEST(SpriteOutlineTrace, TinyContoursAreDroppedAndPathsStayInsideTheRegion)
{
    const std::vector<uint8_t> empty = Region({"....", "....", "....", "...."});
    EXPECT_TRUE(TraceCornerContours(empty.data(), 4, 4, 200, 0).empty());

    const std::vector<uint8_t> blob = Region({"......", ".####.", ".#####", "..###.", "......"});
    const std::vector<OutlinePath> paths = BuildOutlinePaths(blob.data(), 6, 5, 200, true, 0, 0.25f);
    // Without this the loops below would pass on an empty result.
    ASSERT_FALSE(paths.empty());
    for (const OutlinePath& path : paths)
        for (const OutlinePoint& p : path.points)
        {
            EXPECT_TRUE(p.x >= 0 && p.x <= 6 && p.y >= 0 && p.y <= 5) << p.x << ", " << p.y;
            // Clipped points are also rounded to whole pixels.
            EXPECT_EQ(p.x, std::floor(p.x));
        }
}

TEST(SpriteOutlineTrace, SpriteShapeMapsAroundThePivotAndRefusesRectsOutsideTheTexture)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    ASSERT_TRUE(texture->CreateStorage(8, 8, kTexFormatRGBA32, 0, 1));
    std::vector<uint8_t> rgba(8 * 8 * 4, 0);
    // An opaque 4 x 4 square in the middle of the texture; the colour bytes stay 0, as only alpha
    // matters here.
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            rgba[size_t((y * 8 + x) * 4 + 3)] = 255;
    std::memcpy(texture->GetSharedData()->GetData(), rgba.data(), rgba.size());

    std::vector<std::vector<Vector2f>> paths;
    GenerateSpriteShapeFromTexture(texture, Rectf(0, 0, 8, 8), Vector2f(0, 0), 200, true, 0, paths, 4.0f, 0.25f);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_GT(RingArea(paths[0]), 0.0f) << "solid boundaries run with positive area";
    // 8 texels at 4 a unit are 2 units, which lie from -1 to 1 around the centre.
    for (const Vector2f& p : paths[0])
        EXPECT_TRUE(std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 1.0f) << "inside the sprite's rect: " << p.x << ", " << p.y;

    // Seeded with a path of a single point. A real result also has one path, so the length of that
    // path tells whether the output was replaced.
    std::vector<std::vector<Vector2f>> untouched = {{Vector2f(9, 9)}};
    // The right edge is 1 + 8 = 9 on a texture 8 wide.
    GenerateSpriteShapeFromTexture(texture, Rectf(1, 0, 8, 8), Vector2f(0, 0), 200, true, 0, untouched, 4.0f, 0.25f);
    EXPECT_EQ(untouched.size(), 1u) << "one pixel beyond the right edge is accepted and clamped";
    EXPECT_NE(untouched[0].size(), 1u);
    // Both refused calls share this output, so the seed survives only if neither of them writes to
    // it.
    std::vector<std::vector<Vector2f>> refused = {{Vector2f(9, 9)}};
    GenerateSpriteShapeFromTexture(texture, Rectf(2, 0, 8, 8), Vector2f(0, 0), 200, true, 0, refused, 4.0f, 0.25f);
    GenerateSpriteShapeFromTexture(texture, Rectf(-1, 0, 4, 4), Vector2f(0, 0), 200, true, 0, refused, 4.0f, 0.25f);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].size(), 1u) << "two pixels beyond, or a negative left, give nothing";
    DestroyObjectWithChecks(texture, true);
}
