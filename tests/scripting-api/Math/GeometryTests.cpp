/*
 * Checks the script-side rectangle, box, ray and plane types with small cases whose results can be
 * worked out by hand. Tables of inputs cover containment and ray hits, including touching,
 * parallel, backward and degenerate ones. Some checks run in sequence on one object, so a later
 * expectation depends on the setters called before it. Each type's own equality rule is pinned
 * where it has one tested: exact for Rect, tolerant for the operators of Bounds.
 */
#include <gtest/gtest.h>

#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/Plane.h"
#include "scripting-api/Math/Ray.h"
#include "scripting-api/Math/Rect.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace GeometryTestsFile {

using namespace VelkoEngine;
// The engine's own Plane and Ray are global: in a unit with its headers the
// directive alone would leave the names ambiguous.
using VelkoEngine::Plane;
using VelkoEngine::Ray;

namespace
{
// EXPECT_FLOAT_EQ allows a few units in the last place, which leaves room for rounding in
// normalising and halving.
void ExpectVector(const Vector3& actual, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}
} // namespace

TEST(ScriptRect, ContainsLowerEdgesOnly)
{
    // A point is inside when it is at or above the lower edge and strictly below the upper one, so
    // x = 0 counts and x = 10 does not. The z of the point plays no part.
    struct Case
    {
        Rect rect;
        Vector3 point;
        bool inside;
    } cases[] = {
        {Rect(0.0f, 0.0f, 10.0f, 10.0f), Vector3(0.0f, 0.0f, 5.0f), true},
        {Rect(0.0f, 0.0f, 10.0f, 10.0f), Vector3(9.99f, 9.99f, 0.0f), true},
        {Rect(0.0f, 0.0f, 10.0f, 10.0f), Vector3(10.0f, 5.0f, 0.0f), false},
        {Rect(0.0f, 0.0f, 10.0f, 10.0f), Vector3(5.0f, 10.0f, 0.0f), false},
        {Rect(0.0f, 0.0f, 10.0f, 10.0f), Vector3(-0.01f, 5.0f, 0.0f), false},
        // Negative sizes contain nothing, not even the corner they start at.
        {Rect(10.0f, 0.0f, -10.0f, 10.0f), Vector3(5.0f, 5.0f, 0.0f), false},
        {Rect(10.0f, 0.0f, -10.0f, 10.0f), Vector3(10.0f, 5.0f, 0.0f), false},
        {Rect(0.0f, 10.0f, 10.0f, -10.0f), Vector3(5.0f, 5.0f, 0.0f), false},
        {Rect(0.0f, 0.0f, 0.0f, 10.0f), Vector3(0.0f, 5.0f, 0.0f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rect.Contains(c.point), c.inside) << Text(c.rect.ToString()) << " " << Text(c.point.ToString());
    // A Vector2 converts to a point with z = 0.
    EXPECT_TRUE(Rect(0.0f, 0.0f, 1.0f, 1.0f).Contains(Vector2(0.5f, 0.5f)));
}

TEST(ScriptRect, EdgeSettersKeepTheOppositeEdge)
{
    Rect r(2.0f, 0.0f, 10.0f, 5.0f);
    // The right edge stays at 2 + 10 = 12, so moving the left edge to 4 leaves a width of 8.
    r.set_xMin(4.0f);
    EXPECT_EQ(r.x(), 4.0f);
    EXPECT_EQ(r.width(), 8.0f);
    EXPECT_EQ(r.xMax(), 12.0f);
    // Setting the right edge keeps x at 4, which gives 20 - 4 = 16.
    r.set_xMax(20.0f);
    EXPECT_EQ(r.width(), 16.0f);

    // The far edge stays at 5, so the height becomes 5 - (-1) = 6; the next setter then gives 2 -
    // (-1) = 3.
    r.set_yMin(-1.0f);
    EXPECT_EQ(r.y(), -1.0f);
    EXPECT_EQ(r.height(), 6.0f);
    r.set_yMax(2.0f);
    EXPECT_EQ(r.height(), 3.0f);

    Rect c(0.0f, 0.0f, 4.0f, 2.0f);
    EXPECT_EQ(c.center().x, 2.0f);
    EXPECT_EQ(c.center().y, 1.0f);
    // Moving the centre keeps the size: x is 10 - 4 / 2 = 8 and y is 10 - 2 / 2 = 9.
    c.set_center(Vector2(10.0f, 10.0f));
    EXPECT_EQ(c.x(), 8.0f);
    EXPECT_EQ(c.y(), 9.0f);
    EXPECT_EQ(c.width(), 4.0f);
}

TEST(ScriptRect, ExactEqualityTextAndHash)
{
    Rect a(1.0f, 2.0f, 3.0f, 4.0f);
    // A difference of 0.000001 already makes two rectangles unequal, where the Bounds operator
    // lets it pass.
    Rect b(1.000001f, 2.0f, 3.0f, 4.0f);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == Rect(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(a.Equals(Boxed(a)));
    EXPECT_FALSE(a.Equals(Boxed(b)));
    EXPECT_FALSE(a.Equals(Boxed(Vector4(1.0f, 2.0f, 3.0f, 4.0f))));

    EXPECT_EQ(Text(a.ToString()), "(x:1.00, y:2.00, width:3.00, height:4.00)");
    // x, width, y, height: swapping y and width changes the hash.
    EXPECT_EQ(a.GetHashCode(), static_cast<int32_t>(0x0EC00000u));
    EXPECT_NE(a.GetHashCode(), Rect(1.0f, 3.0f, 2.0f, 4.0f).GetHashCode());
}

TEST(ScriptBounds, BoxArithmetic)
{
    // The constructor takes the centre and the full size, while extents are half of it, so size 2
    // reaches from -1 to 1.
    Bounds b(Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f));
    ExpectVector(b.min(), -1.0f, -1.0f, -1.0f);
    ExpectVector(b.max(), 1.0f, 1.0f, 1.0f);
    ExpectVector(b.size(), 2.0f, 2.0f, 2.0f);

    // The x range grows from -1..1 to -1..3, which moves the centre to 1 and makes the extent 2;
    // the other axes stay as they were.
    b.Encapsulate(Vector3(3.0f, 0.0f, 0.0f));
    ExpectVector(b.center(), 1.0f, 0.0f, 0.0f);
    ExpectVector(b.extents(), 2.0f, 1.0f, 1.0f);

    // This box spans 4.5 to 5.5 in y and lies within the first one on the other axes, so only the
    // upper y changes.
    Bounds other(Vector3(0.0f, 5.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
    b.Encapsulate(other);
    ExpectVector(b.min(), -1.0f, -1.0f, -1.0f);
    ExpectVector(b.max(), 3.0f, 5.5f, 1.0f);

    Bounds e(Vector3(1.0f, 1.0f, 1.0f), Vector3(2.0f, 2.0f, 2.0f));
    // The amount is added to the full size, so each extent grows by half of it: 1 + 1 = 2. The
    // vector form does the same per axis, giving 2 + 1, 2 + 2 and 2 + 3.
    e.Expand(2.0f);
    ExpectVector(e.extents(), 2.0f, 2.0f, 2.0f);
    ExpectVector(e.center(), 1.0f, 1.0f, 1.0f);
    e.Expand(Vector3(2.0f, 4.0f, 6.0f));
    ExpectVector(e.extents(), 3.0f, 4.0f, 5.0f);

    Bounds m;
    // Equal z limits are allowed and give a flat box with a z extent of 0.
    m.SetMinMax(Vector3(-1.0f, 0.0f, 2.0f), Vector3(3.0f, 2.0f, 2.0f));
    ExpectVector(m.center(), 1.0f, 1.0f, 2.0f);
    ExpectVector(m.extents(), 2.0f, 1.0f, 0.0f);
    // Each limit setter keeps the opposite limit and recomputes centre and extents: here the
    // minimum stays at (-1, 0, 2).
    m.set_max(Vector3(5.0f, 2.0f, 2.0f));
    ExpectVector(m.min(), -1.0f, 0.0f, 2.0f);
    ExpectVector(m.max(), 5.0f, 2.0f, 2.0f);
    // The maximum stays at (5, 2, 2), so the centre becomes the midpoint (3, 1, 1).
    m.set_min(Vector3(1.0f, 0.0f, 0.0f));
    ExpectVector(m.center(), 3.0f, 1.0f, 1.0f);
    m.set_size(Vector3(4.0f, 4.0f, 4.0f));
    ExpectVector(m.extents(), 2.0f, 2.0f, 2.0f);
}

TEST(ScriptBounds, IntersectsCountsTouchingBoxes)
{
    Bounds a(Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f));
    // The faces meet at x = 1, since 2 - 1 equals the first box's maximum, and touching counts. At
    // 2.1 below, a gap of 0.1 separates them.
    EXPECT_TRUE(a.Intersects(Bounds(Vector3(2.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f))));
    // A box lying wholly inside the other also counts as intersecting.
    EXPECT_TRUE(a.Intersects(Bounds(Vector3(0.5f, 0.5f, 0.5f), Vector3(0.1f, 0.1f, 0.1f))));
    EXPECT_FALSE(a.Intersects(Bounds(Vector3(2.1f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f))));
    EXPECT_FALSE(a.Intersects(Bounds(Vector3(0.0f, 0.0f, -3.0f), Vector3(2.0f, 2.0f, 2.0f))));
}

TEST(ScriptBounds, EngineQueries)
{
    Bounds b(Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f));
    // Points on a face are inside, unlike the upper edges of Rect.
    EXPECT_TRUE(b.Contains(Vector3(1.0f, 0.0f, -1.0f)));
    EXPECT_TRUE(b.Contains(Vector3(0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(b.Contains(Vector3(1.0001f, 0.0f, 0.0f)));

    // The distance is measured to the solid box, so points inside it or on its surface give 0.
    EXPECT_EQ(b.SqrDistance(Vector3(0.5f, 0.5f, 0.5f)), 0.0f);
    EXPECT_EQ(b.SqrDistance(Vector3(1.0f, 0.0f, 0.0f)), 0.0f);
    EXPECT_EQ(b.SqrDistance(Vector3(3.0f, 0.0f, 0.0f)), 4.0f);
    // The point is 1 beyond the box on both x and y, and 1 + 1 gives the squared distance 2.
    EXPECT_EQ(b.SqrDistance(Vector3(2.0f, -2.0f, 0.0f)), 2.0f);

    // Each coordinate is clamped to the box on its own: 3 becomes 1, 0.5 stays and -4 becomes -1.
    // A point already inside comes back unchanged.
    ExpectVector(b.ClosestPoint(Vector3(3.0f, 0.5f, -4.0f)), 1.0f, 0.5f, -1.0f);
    ExpectVector(b.ClosestPoint(Vector3(0.25f, -0.5f, 1.0f)), 0.25f, -0.5f, 1.0f);

    struct RayCase
    {
        Ray ray;
        bool hit;
        // The value expected in the out-parameter, which is 0 for a miss. In the last, diagonal
        // row x and y both enter the box after 4 steps from -5 to -1.
        float distance;
    } rays[] = {
        {Ray(Vector3(-5.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)), true, 4.0f},
        // Distances count in direction lengths.
        {Ray(Vector3(-5.0f, 0.0f, 0.0f), Vector3(2.0f, 0.0f, 0.0f)), true, 2.0f},
        // Starting inside: a negative entry.
        {Ray(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)), true, -1.0f},
        // The box lies behind the origin.
        {Ray(Vector3(-5.0f, 0.0f, 0.0f), Vector3(-1.0f, 0.0f, 0.0f)), false, 0.0f},
        // Parallel to a slab and outside it.
        {Ray(Vector3(-5.0f, 2.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)), false, 0.0f},
        {Ray(Vector3(-5.0f, -5.0f, 0.0f), Vector3(1.0f, 1.0f, 0.0f)), true, 4.0f},
    };
    for (const RayCase& c : rays)
    {
        // The starting value matches no expected result, so a call that leaves the out-parameter
        // unwritten fails the check.
        float distance = 123.0f;
        EXPECT_EQ(b.IntersectRay(c.ray, distance), c.hit) << Text(c.ray.ToString());
        EXPECT_FLOAT_EQ(distance, c.distance) << Text(c.ray.ToString());
        EXPECT_EQ(b.IntersectRay(c.ray), c.hit);
    }
}

TEST(ScriptBounds, EqualityTextAndHash)
{
    Bounds a(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 2.0f, 2.0f));
    Bounds nearly(Vector3(1.0f, 2.0f, 3.000001f), Vector3(2.0f, 2.0f, 2.0f));
    // The operator tolerates 0.000001 in the centre, while Equals on the boxed value does not.
    EXPECT_TRUE(a == nearly);
    EXPECT_FALSE(a.Equals(Boxed(nearly)));
    EXPECT_TRUE(a.Equals(Boxed(a)));
    EXPECT_TRUE(a != Bounds(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 2.0f, 2.1f)));

    // The text shows half sizes, so a size of 2 prints as 1.0. One decimal is the default, and a
    // format string changes it for both vectors.
    EXPECT_EQ(Text(a.ToString()), "Center: (1.0, 2.0, 3.0), Extents: (1.0, 1.0, 1.0)");
    EXPECT_EQ(Text(a.ToString(Str("F2"))), "Center: (1.00, 2.00, 3.00), Extents: (1.00, 1.00, 1.00)");
    // The shift goes through uint32_t because shifting a negative signed value left is undefined
    // before C++20.
    EXPECT_EQ(a.GetHashCode(), a.center().GetHashCode() ^ static_cast<int32_t>(static_cast<uint32_t>(a.extents().GetHashCode()) << 2));
}

TEST(ScriptRay, PointsAndText)
{
    Ray ray(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -2.0f, 0.0f));
    // The direction is kept as passed, without normalising, so the parameter counts direction
    // lengths: 10 + 3 * -2 = 4.
    ExpectVector(ray.GetPoint(3.0f), 0.0f, 4.0f, 0.0f);
    ExpectVector(ray.direction(), 0.0f, -2.0f, 0.0f);
    EXPECT_EQ(Text(ray.ToString()), "Origin: (0.0, 10.0, 0.0), Dir: (0.0, -2.0, 0.0)");
}

TEST(ScriptPlane, Construction)
{
    // The stored normal has length 1, but the distance is minus the dot product of the passed
    // normal and the point, -(2 * 5) = -10. The unit normal on the next plane gives -5 for the
    // same point.
    Plane fromPoint(Vector3(0.0f, 2.0f, 0.0f), Vector3(0.0f, 5.0f, 0.0f));
    ExpectVector(fromPoint.normal(), 0.0f, 1.0f, 0.0f);
    // The normal as passed enters the distance.
    EXPECT_EQ(fromPoint.distance(), -10.0f);
    EXPECT_EQ(Plane(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 5.0f, 0.0f)).distance(), -5.0f);

    // With a given distance only the normal is normalised; 2.5 is stored unchanged.
    Plane fromDistance(Vector3(0.0f, 0.0f, 3.0f), 2.5f);
    ExpectVector(fromDistance.normal(), 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(fromDistance.distance(), 2.5f);

    // The order of the points chooses the side the normal faces: the edges (0, 0, 1) and (1, 0, 0)
    // have the cross product (0, 1, 0). Swapping the last two points would flip it.
    Plane fromPoints(Vector3(0.0f, 3.0f, 0.0f), Vector3(0.0f, 3.0f, 1.0f), Vector3(1.0f, 3.0f, 0.0f));
    ExpectVector(fromPoints.normal(), 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(fromPoints.distance(), -3.0f);

    // A normal too short to normalise becomes zero.
    ExpectVector(Plane(Vector3(0.000001f, 0.0f, 0.0f), 1.0f).normal(), 0.0f, 0.0f, 0.0f);
}

TEST(ScriptPlane, Raycast)
{
    Plane ground(Vector3(0.0f, 1.0f, 0.0f), 0.0f);
    struct Case
    {
        Ray ray;
        bool hit;
        // The out-parameter is checked for misses as well. It is 0 when the ray is parallel and
        // negative when the plane lies behind, and only a value above 0 counts as a hit.
        float enter;
    } cases[] = {
        {Ray(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f)), true, 10.0f},
        {Ray(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -2.0f, 0.0f)), true, 5.0f},
        {Ray(Vector3(0.0f, 10.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)), false, 0.0f},
        // Pointing away: the plane is behind the origin.
        {Ray(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)), false, -10.0f},
        // Starting on the plane.
        {Ray(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f)), false, 0.0f},
    };
    for (const Case& c : cases)
    {
        float enter = 123.0f;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << Text(c.ray.ToString());
        EXPECT_FLOAT_EQ(enter, c.enter) << Text(c.ray.ToString());
    }

    // A zero normal sees every ray as parallel.
    Plane degenerate(Vector3(0.0f, 0.0f, 0.0f), 1.0f);
    float enter = 123.0f;
    // The first ray hits the ground plane, so the miss here comes from the zero normal alone.
    EXPECT_FALSE(degenerate.Raycast(cases[0].ray, enter));
    EXPECT_EQ(enter, 0.0f);
}

} // namespace GeometryTestsFile
