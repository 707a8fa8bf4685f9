/*
 * Feeds short point lists to BuildLineStrip and colour keys to SampleColorKeys, then checks the
 * plain vertex and colour values that come back; no scene or device is set up. Each input point
 * yields two vertices, at 2i and 2i + 1, one for either edge of the ribbon.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Rendering/Sprites/LineStrip.h"

namespace
{
// Sizes the output for two vertices a point before the build writes through the raw pointer. The
// pointer is set anew on each call, so one LineParameters can serve several strips, as long as its
// output is not used after the returned vector is gone.
std::vector<GUIVertex> BuildStrip(LineParameters& parameters, const std::vector<Vector3f>& points)
{
    std::vector<GUIVertex> vertices(points.size() * 2);
    parameters.output = vertices.data();
    BuildLineStrip(parameters, points.data(), int(points.size()));
    return vertices;
}
} // namespace

TEST(LineStrip, WidthsRunByIndexAndTheRibbonFacesTheCamera)
{
    LineParameters parameters;
    parameters.startWidth = 1.0f;
    parameters.endWidth = 3.0f;
    // Along x in front of the camera (camera space: the eye at the origin).
    const std::vector<GUIVertex> v = BuildStrip(parameters, {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5)});
    // Widths run 1, 2, 3 over the three points; these are their halves.
    const float halves[3] = {0.5f, 1.0f, 1.5f};
    for (int i = 0; i < 3; ++i)
    {
        // The absolute value leaves open which edge lies above the other.
        EXPECT_FLOAT_EQ(std::fabs(v[2 * i].y - v[2 * i + 1].y), 2.0f * halves[i]) << i;
        EXPECT_FLOAT_EQ(v[2 * i].x, v[2 * i + 1].x);
        EXPECT_FLOAT_EQ(v[2 * i].u, float(i) / 2.0f);
        EXPECT_EQ(v[2 * i].v, 1.0f);
        EXPECT_EQ(v[2 * i + 1].v, 0.0f);
    }
}

TEST(LineStrip, PointsAlongTheViewAndRepeatedPointsGetNoOffset)
{
    LineParameters parameters;
    // Both points lie on one ray from the eye, so the line has no sideways direction to widen
    // along and the edges coincide.
    const std::vector<GUIVertex> along = BuildStrip(parameters, {Vector3f(0, 0, 1), Vector3f(0, 0, 5)});
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(along[2 * i].x, along[2 * i + 1].x);
        EXPECT_EQ(along[2 * i].y, along[2 * i + 1].y);
    }
    const std::vector<GUIVertex> repeated = BuildStrip(parameters, {Vector3f(1, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5)});
    EXPECT_EQ(repeated[0].y, repeated[1].y) << "a zero direction";
    // Point 1 repeats point 0 but has a distinct neighbour at x = 2, so it still gets a width.
    EXPECT_NE(repeated[2].y, repeated[3].y);
}

TEST(LineStrip, ColourKeysSampleInFixedPoint)
{
    const ColorRGBA32 keys[5] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                 ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 0)};
    // Scales t from 0 to 1 onto the integer range 0 to 262143, which is 2^18 - 1.
    const auto alphaAt = [&](float t) { return SampleColorKeys(keys, uint32_t(t * 262143.0f)).a; };
    EXPECT_EQ(alphaAt(0.0f), 255);
    EXPECT_EQ(alphaAt(0.75f), 255);
    // The last of four equal segments starts at 0.75, so 0.99 is 96% through it: 255 * 0.04 =
    // 10.2, which gives 10.
    EXPECT_EQ(alphaAt(0.99f), 10);
    EXPECT_EQ(alphaAt(1.0f), 0) << "a falling channel reaches the last key";
    const ColorRGBA32 rising[5] = {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(0, 0, 0, 0), ColorRGBA32(0, 0, 0, 0), ColorRGBA32(0, 0, 0, 0),
                                   ColorRGBA32(255, 255, 255, 255)};
    const ColorRGBA32 end = SampleColorKeys(rising, 262143);
    EXPECT_EQ(end.r, 254) << "a rising one stops one short";
    EXPECT_EQ(end.a, 254);
}

TEST(LineStrip, ColoursBlendFromStartToEndAndBoundsHoldTheInputPoints)
{
    LineParameters parameters;
    parameters.startColor = ColorRGBA32(255, 0, 0, 255);
    parameters.endColor = ColorRGBA32(0, 0, 255, 255);
    parameters.matrix.SetTranslate(Vector3f(0, 0, 10));
    // An inverted infinite box, so the first point sets both corners.
    LineBounds bounds{Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::infinity()),
                      Vector3f(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity())};
    parameters.bounds = &bounds;
    const std::vector<GUIVertex> v = BuildStrip(parameters, {Vector3f(-1, 2, 0), Vector3f(0, 0, 0), Vector3f(3, -1, 1)});
    // The middle point is halfway: 127.5 comes out as 128.
    EXPECT_EQ(v[2].color.r, 128);
    EXPECT_EQ(v[2].color.b, 128);
    EXPECT_EQ(v[0].z, 10.0f) << "vertices are in camera space";
    // With the matrix applied, z would run from 10 to 11 instead of 0 to 1.
    EXPECT_EQ(bounds.min, Vector3f(-1, -1, 0)) << "the box holds the untransformed points";
    EXPECT_EQ(bounds.max, Vector3f(3, 2, 1));
}
