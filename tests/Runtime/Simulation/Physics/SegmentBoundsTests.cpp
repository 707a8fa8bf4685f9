/*
 * Checks the box computed around a list of segments and the test of one segment's box against an
 * array of boxes, on plain values without a physics world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Simulation/Physics/SegmentBounds.h"

namespace SegmentBoundsTestsFile
{
namespace
{
PhysicsSegment Segment(const Vector3f& start, const Vector3f& end)
{
    PhysicsSegment segment;
    segment.start = start;
    segment.end = end;
    return segment;
}

TEST(SegmentBounds, TheListsBoxSpansEveryPointAndSkipsNaN)
{
    const float inf = std::numeric_limits<float>::infinity();
    // With no points the box stays inside out, so the first point merged into such a box would set
    // both corners.
    const MinMaxAABB empty = CalculateSegmentsBounds({});
    EXPECT_EQ(empty.m_Min, Vector3f(inf, inf, inf));
    EXPECT_EQ(empty.m_Max, Vector3f(-inf, -inf, -inf));

    const MinMaxAABB one = CalculateSegmentsBounds({Segment(Vector3f(1, 2, 3), Vector3f(-1, 5, 0))});
    EXPECT_EQ(one.m_Min, Vector3f(-1, 2, 0));
    EXPECT_EQ(one.m_Max, Vector3f(1, 5, 3));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN drops out alone, not the whole point: x is taken from 2, 0 and 0, and y from 0, 1 and
    // 0.
    const MinMaxAABB withNaN = CalculateSegmentsBounds({Segment(Vector3f(nan, 0, 0), Vector3f(2, nan, 1)), Segment(Vector3f(0, 1, 0), Vector3f(0, 0, 0))});
    EXPECT_EQ(withNaN.m_Min, Vector3f(0, 0, 0));
    EXPECT_EQ(withNaN.m_Max, Vector3f(2, 1, 1));
}

TEST(SegmentBounds, ASegmentsBoxMeetsABoxItTouches)
{
    struct Case
    {
        Vector3f start, end, centre;
        bool meets;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0), true},
        {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(3.5f, 0, 0), false},
        // The points in either order.
        {Vector3f(2, 0, 0), Vector3f(0, 0, 0), Vector3f(3, 0, 0), true},
        {Vector3f(2, 0, 0), Vector3f(0, 0, 0), Vector3f(3.5f, 0, 0), false},
        {Vector3f(0, 5, 0), Vector3f(0, -5, 0), Vector3f(0, 0, 1), true},
        {Vector3f(0, 5, 0), Vector3f(0, -5, 0), Vector3f(0, 0, 1.5f), false},
    };
    for (const Case& c : cases)
    {
        // The far box comes first, so a hit has to be found by going on to the second. With a half
        // size of 1, a centre at x 3 spans 2 to 4 and touches the segment's end at 2, while one at
        // 3.5 starts at 2.5.
        const AABB boxes[2] = {AABB(Vector3f(100, 100, 100), Vector3f(1, 1, 1)), AABB(c.centre, Vector3f(1, 1, 1))};
        EXPECT_EQ(SegmentBoundsIntersectAny(Segment(c.start, c.end), boxes, 2), c.meets) << c.centre.x;
    }
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // This box does overlap the segment, so the answer can only come from the count of 0.
    EXPECT_FALSE(SegmentBoundsIntersectAny(Segment(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), &box, 0));
}
} // namespace
} // namespace SegmentBoundsTestsFile
