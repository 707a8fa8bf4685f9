#include <gtest/gtest.h>

#include "Core/Math/Segment2D.h"

namespace Segment2DTestsFile
{
namespace
{
TEST(Segment2D, TheClosestPointStaysOnTheSegment)
{
    struct Case
    {
        Vector2f p, a, b, closest;
    };
    const Case cases[] = {
        {{1, 1}, {0, 0}, {2, 0}, {1, 0}},
        // Beyond b, behind a.
        {{5, 3}, {0, 0}, {2, 0}, {2, 0}},
        {{-4, -1}, {0, 0}, {2, 0}, {0, 0}},
        // No length.
        {{3, 3}, {1, 1}, {1, 1}, {1, 1}},
        {{0, 2}, {0, 0}, {2, 2}, {1, 1}},
    };
    for (const Case& c : cases)
    {
        const Vector2f closest = ClosestPointOnSegment2D(c.p, c.a, c.b);
        EXPECT_NEAR(closest.x, c.closest.x, 1e-5f) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(closest.y, c.closest.y, 1e-5f) << c.p.x << "," << c.p.y;
    }
}
} // namespace
} // namespace Segment2DTestsFile
