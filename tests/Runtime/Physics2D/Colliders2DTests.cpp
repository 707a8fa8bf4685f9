/*
 * Checks how 2D colliders turn their settings into Box2D fixtures: scaling, cutting polygons into
 * convex pieces, and what happens with input Box2D can't take. Tests build game objects in the
 * fixture's physics world, change a collider and look at the fixtures GetShapes returns, where an
 * empty list means nothing was made. Expected warnings are counted through Physics2DReportCapture,
 * which is set up before the bad call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "Runtime/BaseClasses/DestroyObject.h"
#include "tests/Runtime/Physics2D/Physics2DTestSupport.h"

namespace Colliders2DTestsFile
{
// An ordered comparison with NaN is false, so a range check alone can let it through; hence the
// cases with it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class Colliders2DTests : public Physics2DWorldTest
{
protected:
    PolygonCollider2D& Polygon(const std::vector<std::vector<Vector2f>>& paths)
    {
        // Each call makes a new object, so the polygons of one test share the origin. OverlapPoint
        // asks one collider and is not disturbed by the others.
        GameObject& gameObject = Make("polygon", Vector2f(0, 0), "PolygonCollider2D");
        PolygonCollider2D& polygon = *gameObject.QueryComponent<PolygonCollider2D>();
        polygon.SetPaths(paths);
        return polygon;
    }
};

std::vector<Vector2f> Square(float half)
{
    // Counter-clockwise from the lower left; half is half the side, so Square(0.5f) has side 1.
    return {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
}

TEST_F(Colliders2DTests, ABoxIsScaledIntoItsBodysFrame)
{
    GameObject& box = Make("box", Vector2f(0, 0), "BoxCollider2D");
    static_cast<Transform*>(box.GetTransform())->SetLocalScale(Vector3f(2, 3, 1));
    BoxCollider2D& collider = *box.QueryComponent<BoxCollider2D>();
    collider.SetOffset(Vector2f(1, 0));
    ASSERT_EQ(1u, collider.GetShapes().size());
    // Offset 1 and half width 0.5 are both scaled by 2, so x runs from 2 - 1 to 2 + 1; half the
    // height is 0.5 * 3 = 1.5. Box2D grows a polygon's bounds by its 0.01 skin, which the checks
    // take off.
    b2AABB bounds = collider.GetShapes()[0]->GetAABB(0);
    // The offset is in the collider's frame too: scaled with the shape.
    EXPECT_NEAR(1.0f, bounds.lowerBound.x + 0.01f, 1e-4f);
    EXPECT_NEAR(3.0f, bounds.upperBound.x - 0.01f, 1e-4f);
    EXPECT_NEAR(1.5f, bounds.upperBound.y - 0.01f, 1e-4f);
    // Within 1e-5 of the stored size nothing is rebuilt; (0, 0) stores the least size.
    b2Fixture* fixture = collider.GetShapes()[0];
    collider.SetSize(Vector2f(1.000001f, 1));
    EXPECT_EQ(fixture, collider.GetShapes()[0]);
    Physics2DReportCapture capture;
    collider.SetSize(Vector2f(0, 0));
    // The stored size is 1e-4, not 0. Scaled to 2e-4 by 3e-4 it is still too small for a shape, so
    // none is made.
    EXPECT_FLOAT_EQ(1e-4f, collider.GetSize().x);
    EXPECT_TRUE(collider.GetShapes().empty());
}

TEST_F(Colliders2DTests, PolygonsAreCutIntoConvexPiecesOfAtMostEightVertices)
{
    // The reset pentagon, first point straight up, clockwise.
    GameObject& fresh = Make("fresh", Vector2f(0, 0), "PolygonCollider2D");
    const std::vector<Vector2f>& pentagon = fresh.QueryComponent<PolygonCollider2D>()->GetPaths().at(0);
    ASSERT_EQ(5u, pentagon.size());
    EXPECT_NEAR(1.0f, pentagon[0].y, 1e-5f);
    // Corners are 72 degrees apart: sin 72 = 0.951 for the second x, cos 144 = -0.809 for the
    // third y.
    EXPECT_NEAR(0.951f, pentagon[1].x, 1e-3f);
    EXPECT_NEAR(-0.809f, pentagon[2].y, 1e-3f);

    EXPECT_EQ(1u, Polygon({Square(1)}).GetShapes().size());

    // An L with its inner corner at (1, 1); it is not convex, so one piece can't cover it. (1.5,
    // 1.5) lies in the notch.
    PolygonCollider2D& ell = Polygon({{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}});
    EXPECT_GE(ell.GetShapes().size(), 2u);
    EXPECT_TRUE(ell.OverlapPoint(Vector2f(0.5f, 1.5f)));
    EXPECT_FALSE(ell.OverlapPoint(Vector2f(1.5f, 1.5f)));

    // Both squares wind the same way, so the hole comes from the inner path lying within the outer
    // one, not from its direction. A ring round a square hole needs at least four convex pieces.
    PolygonCollider2D& ring = Polygon({Square(2), Square(1)});
    EXPECT_GE(ring.GetShapes().size(), 4u);
    EXPECT_TRUE(ring.OverlapPoint(Vector2f(1.5f, 0)));
    EXPECT_FALSE(ring.OverlapPoint(Vector2f(0, 0)));

    std::vector<Vector2f> circle;
    for (int i = 0; i < 20; ++i)
        circle.push_back(Vector2f(std::cos(i * 0.31415927f), std::sin(i * 0.31415927f)));
    PolygonCollider2D& round = Polygon({circle});
    // A 20-sided polygon splits into 18 triangles and a piece of eight corners holds at most 6 of
    // them, so at least 3 pieces are needed.
    EXPECT_GE(round.GetShapes().size(), 3u);
    for (b2Fixture* fixture : round.GetShapes())
        EXPECT_LE(static_cast<b2PolygonShape*>(fixture->GetShape())->m_count, 8);

    // Only the first path decides whether there is anything at all.
    EXPECT_TRUE(Polygon({{{0, 0}, {1, 0}}, Square(1)}).GetShapes().empty());
}

struct BadInputCase
{
    const char* name;
    std::function<void(Colliders2DTests&, GameObject&)> act;
    const char* warning;
    std::function<void(GameObject&)> check;
};

// Bad input reaches the library never: a clear warning and a safe shape or
// state instead.
TEST_F(Colliders2DTests, BadInputIsWarnedAndMadeSafe)
{
    const BadInputCase cases[] = {
        {"a box scaled flat has no area",
         [](Colliders2DTests&, GameObject& o) { static_cast<Transform*>(o.GetTransform())->SetLocalScale(Vector3f(0, 1, 1)); },
         "has no area", [](GameObject& o) { EXPECT_TRUE(o.QueryComponent<Collider2D>()->GetShapes().empty()); }},
        {"a non-finite box size", [](Colliders2DTests&, GameObject& o) { o.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(kNaN, 1)); },
         "size must be finite", [](GameObject& o) { EXPECT_FLOAT_EQ(1.0f, o.QueryComponent<BoxCollider2D>()->GetSize().x); }},
        {"a non-finite offset", [](Colliders2DTests&, GameObject& o) { o.QueryComponent<Collider2D>()->SetOffset(Vector2f(0, kNaN)); },
         "offset must be finite", [](GameObject& o) { EXPECT_EQ(1u, o.QueryComponent<Collider2D>()->GetShapes().size()); }},
        {"a NaN transform position",
         [](Colliders2DTests&, GameObject& o) { static_cast<Transform*>(o.GetTransform())->SetPosition(Vector3f(kNaN, 0, 0)); },
         "non-finite position", [](GameObject& o) { EXPECT_FLOAT_EQ(0.0f, o.QueryComponent<Rigidbody2D>()->GetBody()->GetPosition().x); }},
        {"a NaN velocity", [](Colliders2DTests&, GameObject& o) { o.QueryComponent<Rigidbody2D>()->SetVelocity(Vector2f(kNaN, 1)); },
         "velocity must be finite", [](GameObject& o) { EXPECT_FLOAT_EQ(0.0f, o.QueryComponent<Rigidbody2D>()->GetVelocity().x); }},
        {"a NaN force", [](Colliders2DTests&, GameObject& o) { o.QueryComponent<Rigidbody2D>()->AddForce(Vector2f(1, kNaN), 0); },
         "force given to a Rigidbody2D must be finite",
         [](GameObject& o) { EXPECT_FLOAT_EQ(0.0f, o.QueryComponent<Rigidbody2D>()->GetBody()->GetLinearVelocity().y); }},
    };
    for (const BadInputCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& crate = Crate("crate", Vector2f(0, 0));
        {
            // The inner scope limits the capture to act, so the count covers nothing from the
            // checks or the steps.
            Physics2DReportCapture capture;
            c.act(*this, crate);
            EXPECT_EQ(1, Physics2DReportCapture::Count(c.warning));
        }
        c.check(crate);
        Step(2);
        DestroyGameObjectHierarchy(crate);
        // The list is emptied with the object, so the next case starts without the destroyed
        // crate.
        m_Objects.clear();
    }
}

TEST_F(Colliders2DTests, BadShapesOfCirclesEdgesAndPolygonsAreWarnedAndMadeSafe)
{
    Physics2DReportCapture capture;
    GameObject& ball = Make("ball", Vector2f(0, 0), "CircleCollider2D");
    ball.QueryComponent<CircleCollider2D>()->SetRadius(-2.0f);
    EXPECT_EQ(1, Physics2DReportCapture::Count("radius must be positive"));
    ASSERT_EQ(1u, ball.QueryComponent<Collider2D>()->GetShapes().size());
    // A negative radius is replaced by the least one, 1e-4, so the circle still has its shape.
    EXPECT_FLOAT_EQ(1e-4f, ball.QueryComponent<Collider2D>()->GetShapes()[0]->GetShape()->m_radius);

    GameObject& line = Make("line", Vector2f(0, 0), "EdgeCollider2D");
    const Vector2f points[] = {{0, 0}, {kNaN, 1}, {1, 0}};
    line.QueryComponent<EdgeCollider2D>()->SetPoints(points, 3);
    EXPECT_EQ(1, Physics2DReportCapture::Count("non-finite points"));
    // The NaN point is in the middle; the two finite ones still make one shape.
    EXPECT_EQ(1u, line.QueryComponent<Collider2D>()->GetShapes().size());
    EXPECT_FALSE(line.QueryComponent<EdgeCollider2D>()->SetPoints(points, 1));

    EXPECT_TRUE(Polygon({{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}).GetShapes().empty());
    EXPECT_EQ(1, Physics2DReportCapture::Count("has no area"));
    // The broken path comes first, yet the good square after it still gives shapes, unlike the
    // finite two-point first path in the convex pieces test.
    PolygonCollider2D& half = Polygon({{{0, 0}, {kNaN, 0}, {1, 1}}, Square(1)});
    EXPECT_EQ(1, Physics2DReportCapture::Count("non-finite or huge points"));
    EXPECT_FALSE(half.GetShapes().empty());
}

struct ValidPolygonCase
{
    const char* name;
    std::vector<Vector2f> points;
    bool valid;
};

TEST_F(Colliders2DTests, PolygonValidationMirrorsWhatBox2DAccepts)
{
    // Box2D takes 3 to 8 corners, so two and nine fail on count alone. The sliver has enough
    // corners, but with base 1 and height 1e-7 its area is just 5e-8.
    const ValidPolygonCase cases[] = {
        {"a unit square", Square(0.5f), true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", {{0, 0}, {1, 0}, {2, 0.1f}, {3, 0.3f}, {4, 1}, {3, 2}, {2, 2.5f}, {1, 2.4f}, {0, 2}}, false},
        {"points closer than half the slop weld", {{0, 0}, {0.01f, 0}, {0, 0.01f}}, false},
        {"collinear points", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"a thin sliver", {{0, 0}, {1, 0}, {0.5f, 1e-7f}}, false},
        {"a non-finite corner", {{0, 0}, {kNaN, 0}, {0, 1}}, false},
    };
    for (const ValidPolygonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.valid, Collider2D::IsValidPolygon(c.points.data(), int(c.points.size())));
    }
}
} // namespace Colliders2DTestsFile
