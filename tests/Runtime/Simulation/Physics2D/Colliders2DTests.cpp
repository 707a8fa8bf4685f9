/*
 * Checks how the 2D colliders turn their settings into Box2D fixtures. A setter or a change of the
 * transform rebuilds the shapes: size, offset and scale are brought into the body's frame, polygon
 * paths are cut into convex pieces, and whatever Box2D would assert on is dropped or replaced. The
 * tests look at the resulting fixtures through GetShapes, at the stored values, and at messages
 * counted by a report capture. Further tests cover the polygon validity check, the reset that fits
 * colliders to a sprite, and the path list that polygons store.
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

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Simulation/Physics2D/Physics2DTestSupport.h"

namespace Colliders2DTestsFile
{
// NaN compares false with any number, so a range check such as x < 0 lets it through. Setters need
// a test for finiteness to stop it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class Colliders2DTests : public Physics2DWorldTest
{
protected:
    // The component has an outline of its own when it is added, and SetPaths replaces it. The
    // result refers to the component and is valid as long as its object lives.
    PolygonCollider2D& Polygon(const std::vector<std::vector<Vector2f>>& paths)
    {
        GameObject& gameObject = Make("polygon", Vector2f(0, 0), "PolygonCollider2D");
        PolygonCollider2D& polygon = *gameObject.QueryComponent<PolygonCollider2D>();
        polygon.SetPaths(paths);
        return polygon;
    }
};

// Takes half the side length and runs counter-clockwise from the lower left corner.
std::vector<Vector2f> Square(float half)
{
    return {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
}

TEST_F(Colliders2DTests, ABoxIsScaledIntoItsBodysFrame)
{
    GameObject& box = Make("box", Vector2f(0, 0), "BoxCollider2D");
    static_cast<Transform*>(box.GetTransform())->SetLocalScale(Vector3f(2, 3, 1));
    BoxCollider2D& collider = *box.QueryComponent<BoxCollider2D>();
    collider.SetOffset(Vector2f(1, 0));
    ASSERT_EQ(1u, collider.GetShapes().size());
    // With the scale (2, 3), the offset moves the centre to x 2 and the unit box gets half sizes
    // of 1 and 1.5, so it spans 1 to 3 in x and reaches 1.5 in y. Box2D adds the polygon's skin
    // radius to the bounds, which the 0.01 below takes off again.
    b2AABB bounds = collider.GetShapes()[0]->GetAABB(0);
    // The offset is in the collider's frame too: scaled with the shape.
    EXPECT_NEAR(1.0f, bounds.lowerBound.x + 0.01f, 1e-4f);
    EXPECT_NEAR(3.0f, bounds.upperBound.x - 0.01f, 1e-4f);
    EXPECT_NEAR(1.5f, bounds.upperBound.y - 0.01f, 1e-4f);
    // Within 1e-5 of the stored size nothing is rebuilt; (0, 0) stores the least size.
    b2Fixture* fixture = collider.GetShapes()[0];
    // The same fixture pointer afterwards shows that nothing was rebuilt: the change of 1e-6 is
    // below the tolerance.
    collider.SetSize(Vector2f(1.000001f, 1));
    EXPECT_EQ(fixture, collider.GetShapes()[0]);
    Physics2DReportCapture capture;
    // The stored 1e-4 is scaled to 0.0002 by 0.0003, an area of 6e-8. That is below the float
    // epsilon, about 1.2e-7, which Box2D requires a polygon's area to exceed, so no fixture is
    // made.
    collider.SetSize(Vector2f(0, 0));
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
    // Each corner is 72 degrees on from the last: the sine of 72 is 0.951, and the cosine of 144
    // is -0.809.
    EXPECT_NEAR(0.951f, pentagon[1].x, 1e-3f);
    EXPECT_NEAR(-0.809f, pentagon[2].y, 1e-3f);
    // Before Reset or a load a collider holds the path list's own square.
    PolygonCollider2D* raw = static_cast<PolygonCollider2D*>(Object::Produce(PolygonCollider2D::GetClassIDStatic()));
    ASSERT_EQ(1u, raw->GetPaths().size());
    EXPECT_EQ(raw->GetPaths()[0], (std::vector<Vector2f>{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));
    // No game object holds this collider, so it has to be destroyed by hand.
    DestroyObjectWithChecks(raw, true);

    EXPECT_EQ(1u, Polygon({Square(1)}).GetShapes().size());

    // An L shape is concave and can't be a single Box2D polygon. The point (1.5, 1.5) lies in its
    // notch: inside the outline's bounds, but outside the shape.
    PolygonCollider2D& ell = Polygon({{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}});
    EXPECT_GE(ell.GetShapes().size(), 2u);
    EXPECT_TRUE(ell.OverlapPoint(Vector2f(0.5f, 1.5f)));
    EXPECT_FALSE(ell.OverlapPoint(Vector2f(1.5f, 1.5f)));

    // A path inside another cuts a hole. The band runs from 1 to 2, so x 1.5 is solid and the
    // centre is empty. Going round a square hole takes at least four convex pieces.
    PolygonCollider2D& ring = Polygon({Square(2), Square(1)});
    EXPECT_GE(ring.GetShapes().size(), 4u);
    EXPECT_TRUE(ring.OverlapPoint(Vector2f(1.5f, 0)));
    EXPECT_FALSE(ring.OverlapPoint(Vector2f(0, 0)));

    std::vector<Vector2f> circle;
    // The angle step is a twentieth of a full turn, so the 20 points go round once without
    // repeating the first.
    for (int i = 0; i < 20; ++i)
        circle.push_back(Vector2f(std::cos(i * 0.31415927f), std::sin(i * 0.31415927f)));
    PolygonCollider2D& round = Polygon({circle});
    // A polygon of 20 corners makes 18 triangles, and a piece with 8 corners covers at most 6 of
    // them, hence no fewer than 3 pieces.
    EXPECT_GE(round.GetShapes().size(), 3u);
    for (b2Fixture* fixture : round.GetShapes())
        EXPECT_LE(static_cast<b2PolygonShape*>(fixture->GetShape())->m_count, 8);

    // Only the first path decides whether there is anything at all.
    EXPECT_TRUE(Polygon({{{0, 0}, {1, 0}}, Square(1)}).GetShapes().empty());
}

TEST_F(Colliders2DTests, TessellateCarriesThePolygonsPathsIntoTheGivenFrame)
{
    // The second path has coordinates of 2e6, past the limit of 1e6. It stays in the stored list,
    // as the count of 2 shows, and is dropped only when shapes are made.
    PolygonCollider2D& polygon = Polygon({Square(1), {{0, 0}, {2e6f, 0}, {0, 2e6f}}});
    EXPECT_EQ(2u, polygon.GetPoly().m_Paths.size());
    polygon.SetOffset(Vector2f(1, 0));
    Matrix4x4f moved;
    moved.SetIdentity();
    // Row 0, column 3 holds the translation along x.
    moved.Get(0, 3) = 2.0f;
    std::vector<b2PolygonShape> shapes;
    // The huge path is left out and counted; the square is one piece,
    // offset and then carried by the matrix.
    EXPECT_EQ(1, polygon.Tessellate(moved, shapes));
    ASSERT_EQ(1u, shapes.size());
    b2AABB bounds;
    b2Transform identity;
    identity.SetIdentity();
    shapes[0].ComputeAABB(&bounds, identity, 0);
    // The square spans -1 to 1, the offset makes that 0 to 2, and the matrix 2 to 4. The skin
    // radius that ComputeAABB adds is taken off on both sides.
    EXPECT_NEAR(2.0f, bounds.lowerBound.x + shapes[0].m_radius, 1e-4f);
    EXPECT_NEAR(4.0f, bounds.upperBound.x - shapes[0].m_radius, 1e-4f);
    EXPECT_FLOAT_EQ(GetPhysics2DTuning().polygonRadius, shapes[0].m_radius);
}

// One bad input: act applies it to a new crate, warning is a fragment of the message it must
// cause, and check looks at what is left of the crate afterwards.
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
    // Values that are refused leave the old ones in place: the size stays 1, the body stays at 0
    // and the velocity stays 0. A scale of 0 is different: it is a finite value that is taken, and
    // leaves the collider without a shape.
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
            // The capture covers the act alone. The check and the steps after it run outside, so
            // their messages don't enter the count.
            Physics2DReportCapture capture;
            c.act(*this, crate);
            EXPECT_EQ(1, Physics2DReportCapture::Count(c.warning));
        }
        c.check(crate);
        // The simulation runs on with whatever the bad input left behind. A value that Box2D
        // asserts on would end the program here.
        Step(2);
        // The next case makes its crate at the same place, so this one has to go first or the two
        // would collide. The fixture's list is emptied too, so that it keeps no entry for a
        // destroyed object.
        DestroyGameObjectHierarchy(crate);
        m_Objects.clear();
    }
}

TEST_F(Colliders2DTests, BadShapesOfCirclesEdgesAndPolygonsAreWarnedAndMadeSafe)
{
    Physics2DReportCapture capture;
    GameObject& ball = Make("ball", Vector2f(0, 0), "CircleCollider2D");
    // A radius below zero is replaced by the least one, 1e-4, and the circle keeps a fixture. A
    // box set to zero size ends up with none.
    ball.QueryComponent<CircleCollider2D>()->SetRadius(-2.0f);
    EXPECT_EQ(1, Physics2DReportCapture::Count("radius must be positive"));
    ASSERT_EQ(1u, ball.QueryComponent<Collider2D>()->GetShapes().size());
    EXPECT_FLOAT_EQ(1e-4f, ball.QueryComponent<Collider2D>()->GetShapes()[0]->GetShape()->m_radius);

    GameObject& line = Make("line", Vector2f(0, 0), "EdgeCollider2D");
    // The middle point is the bad one. The edge must still have a shape afterwards, and the finite
    // points on either side are enough for one.
    const Vector2f points[] = {{0, 0}, {kNaN, 1}, {1, 0}};
    line.QueryComponent<EdgeCollider2D>()->SetPoints(points, 3);
    EXPECT_EQ(1, Physics2DReportCapture::Count("non-finite points"));
    EXPECT_EQ(1u, line.QueryComponent<Collider2D>()->GetShapes().size());
    // With a count of 1 only the finite first point is passed, so it is refused for being too few,
    // not for the NaN.
    EXPECT_FALSE(line.QueryComponent<EdgeCollider2D>()->SetPoints(points, 1));

    // Four equal points enclose nothing, so no piece is left to make a fixture from.
    EXPECT_TRUE(Polygon({{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}).GetShapes().empty());
    // Polygon paths and pieces that fail are skipped silently.
    EXPECT_EQ(0, Physics2DReportCapture::Count("has no area"));
    // A first path with a NaN is merely skipped and the square still gets its shapes, whereas a
    // first path with too few points leaves the whole collider empty.
    PolygonCollider2D& half = Polygon({{{0, 0}, {kNaN, 0}, {1, 1}}, Square(1)});
    EXPECT_EQ(0, Physics2DReportCapture::Count("non-finite or huge points"));
    EXPECT_FALSE(half.GetShapes().empty());
}

// Box2D asserts (and ends the program) when a body's inertia about its mass
// centre comes out as 0 in float: a shape too small for its distance from
// the body is left out with a warning, from a scene or from a script.
TEST_F(Colliders2DTests, AShapeTooSmallForItsDistanceOrTooFarFromItsBodyIsLeftOut)
{
    // A circle's own inertia per unit of mass is half its radius squared, and the distance squared
    // is added to it. At radius 0.5 and distance 10000 that is 0.125 beside 1e8, where
    // neighbouring floats are 8 apart, so the circle's share is lost. At (20, 5) it is 0.125
    // beside 425, where they are about 3e-5 apart, so it survives.
    struct Case
    {
        float radius;
        Vector2f offset;
        bool kept;
    } cases[] = {
        {0.01f, {1000, 0}, false},
        {0.5f, {10000, 0}, false},
        {0.5f, {0, -3e5f}, false},
        {0.5f, {20, 5}, true},
        {2.0f, {0, 0}, true},
    };
    for (const Case& c : cases)
    {
        Physics2DReportCapture capture;
        // The body's box keeps it a mass to move and turn.
        GameObject& body = Make("body", Vector2f(0, 0), "Rigidbody2D", "BoxCollider2D", "CircleCollider2D");
        CircleCollider2D& circle = *body.QueryComponent<CircleCollider2D>();
        // The radius is set while the offset is still 0, where even the smallest circle here is
        // accepted. The one warning expected below then comes from the offset.
        circle.SetRadius(c.radius);
        circle.SetOffset(c.offset);
        EXPECT_EQ(circle.GetShapes().size(), c.kept ? 1u : 0u) << c.radius << " at " << c.offset.x << ", " << c.offset.y;
        EXPECT_EQ(Physics2DReportCapture::Count("is too small for its distance from its body's origin"), c.kept ? 0 : 1);
        // The steps show that the body still has usable mass data even when its circle was left
        // out: a bad inertia would end the program or turn the position into NaN.
        body.QueryComponent<Rigidbody2D>()->SetMass(1e6f);
        Step(3);
        EXPECT_TRUE(std::isfinite(static_cast<Transform*>(body.GetTransform())->GetPosition().y));
    }
    // Coordinates past 1e6 have lost the precision Box2D's collision
    // algorithms assert on: such shapes are left out too, of every kind.
    Physics2DReportCapture capture;
    GameObject& far = Make("far", Vector2f(0, 0), "Rigidbody2D", "BoxCollider2D", "EdgeCollider2D");
    far.QueryComponent<BoxCollider2D>()->SetOffset(Vector2f(2e6f, 0));
    // 1e20 is itself a valid float, so this tests the distance limit and not the check for
    // non-finite values. Its square, though, would overflow to infinity.
    static_cast<Transform*>(far.GetTransform())->SetLocalScale(Vector3f(1e20f, 1, 1));
    EXPECT_TRUE(far.QueryComponent<BoxCollider2D>()->GetShapes().empty());
    EXPECT_TRUE(far.QueryComponent<EdgeCollider2D>()->GetShapes().empty());
    // At least 2, one for each collider. The box is out of range from its offset already and may
    // warn again when the scale rebuilds it.
    EXPECT_GE(Physics2DReportCapture::Count("reaches farther than 1e6 from its body's origin"), 2);
    Step(3);
}

// Pairs an outline with whether Box2D would take it as a single polygon.
struct ValidPolygonCase
{
    const char* name;
    std::vector<Vector2f> points;
    bool valid;
};

TEST_F(Colliders2DTests, PolygonValidationMirrorsWhatBox2DAccepts)
{
    // Box2D takes 3 to 8 corners, so two points and nine points fail by their number alone. The
    // thin sliver has an area of 5e-8, below the float epsilon, while the platform is just as flat
    // in proportion to the eye but has an area of 10. The far square passes because its area is
    // summed about its own corner, where it is still 1.
    const ValidPolygonCase cases[] = {
        {"a unit square", Square(0.5f), true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", {{0, 0}, {1, 0}, {2, 0.1f}, {3, 0.3f}, {4, 1}, {3, 2}, {2, 2.5f}, {1, 2.4f}, {0, 2}}, false},
        {"points closer than half the slop weld", {{0, 0}, {0.01f, 0}, {0, 0.01f}}, false},
        {"collinear points", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"a thin sliver", {{0, 0}, {1, 0}, {0.5f, 1e-7f}}, false},
        {"a non-finite corner", {{0, 0}, {kNaN, 0}, {0, 1}}, false},
        // Away from the origin a sliver's area summed about the origin is
        // rounding (3.8e-6); about its corner, as Box2D sums it, it is 9.5e-8,
        // below the float epsilon Box2D asserts it is above.
        {"a sliver away from the origin", {{10, 10}, {10.1f, 10}, {10.05f, 10.000001f}}, false},
        {"a long thin platform", {{-50, -0.05f}, {50, -0.05f}, {50, 0.05f}, {-50, 0.05f}}, true},
        {"a square far away", {{5000, 5000}, {5001, 5000}, {5001, 5001}, {5000, 5001}}, true},
    };
    for (const ValidPolygonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The check works on bare points and needs neither a collider nor a world.
        EXPECT_EQ(c.valid, Collider2D::IsValidPolygon(c.points.data(), int(c.points.size())));
    }
}

// A hand-made reset fits each collider to the sprite its object shows: a
// 2 x 2 unit sprite whose opaque pixels fill its left half.
TEST_F(Colliders2DTests, SmartResetFitsTheSpriteOrTakesTheDefaults)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    ASSERT_TRUE(texture->CreateStorage(8, 8, kTexFormatRGBA32, 0, 1));
    // Four bytes make one texel and the fourth is alpha: 255 for x below 4, and 0 for the rest.
    // The colour is white throughout, so only alpha tells the halves apart.
    uint8_t* texels = texture->GetSharedData()->GetData();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                texels[(y * 8 + x) * 4 + c] = c < 3 ? 255 : (x < 4 ? 255 : 0);
    Sprite* sprite = static_cast<Sprite*>(Object::Produce(ClassID::Sprite));
    // Eight pixels at 4 pixels per unit make 2 units, and the pivot in the middle puts the sprite
    // from -1 to 1 on both axes.
    sprite->InitializeAsQuad(texture, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f), 4.0f);

    // The object stands at x 3, so the points given to OverlapPoint further down are world
    // positions, 3 to the right of the local outline.
    GameObject& shown = Make("shown", Vector2f(3, 0), "SpriteRenderer", "BoxCollider2D", "CircleCollider2D");
    AddComponentsByName(shown, "EdgeCollider2D", nullptr);
    AddComponentsByName(shown, "PolygonCollider2D", nullptr);
    shown.QueryComponent<SpriteRenderer>()->SetSprite(PPtr<Sprite>(sprite));
    // Done before the first reset, so that the change of sprite has reached the renderer the
    // colliders are fitted to.
    ProcessPendingRendererUpdates();

    BoxCollider2D& box = *shown.QueryComponent<BoxCollider2D>();
    box.SmartReset();
    EXPECT_EQ(Vector2f(2, 2), box.GetSize());
    EXPECT_EQ(Vector2f(0, 0), box.GetOffset());
    CircleCollider2D& circle = *shown.QueryComponent<CircleCollider2D>();
    circle.SmartReset();
    // Half of the sprite's width of 2.
    EXPECT_FLOAT_EQ(1.0f, circle.GetRadius());
    EdgeCollider2D& edge = *shown.QueryComponent<EdgeCollider2D>();
    edge.SmartReset();
    // A level line through the middle, as wide as the sprite.
    EXPECT_EQ((std::vector<Vector2f>{Vector2f(-1, 0), Vector2f(1, 0)}), edge.GetPoints());
    // The polygon takes the traced outline of the opaque half (the tracer
    // pads it a little), not the whole sprite.
    PolygonCollider2D& polygon = *shown.QueryComponent<PolygonCollider2D>();
    polygon.SmartReset();
    ASSERT_EQ(1u, polygon.GetPaths().size());
    // Both start beyond the range of the sprite on the wrong side, so the first point replaces
    // them.
    float minX = 10, maxX = -10;
    for (const Vector2f& p : polygon.GetPaths()[0])
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_NEAR(-1.0f, minX, 0.05f);
    EXPECT_GT(maxX, 0.0f);
    // The whole sprite would reach 1, so staying below 0.9 shows that the transparent half was
    // left out.
    EXPECT_LT(maxX, 0.9f);
    // In the polygon's frame these points are at -0.5, in the opaque half, and at 0.9, in the
    // transparent one.
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(2.5f, 0.0f)));
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(3.9f, 0.0f)));

    // Without a renderer: box, circle and edge keep their shapes, the polygon
    // takes the pentagon of radius 1.
    GameObject& bare = Make("bare", Vector2f(0, 0), "BoxCollider2D", "EdgeCollider2D", "PolygonCollider2D");
    // A size other than the default, so that a reset which put the default back would be noticed.
    bare.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(3, 1));
    bare.QueryComponent<BoxCollider2D>()->SmartReset();
    EXPECT_EQ(Vector2f(3, 1), bare.QueryComponent<BoxCollider2D>()->GetSize());
    bare.QueryComponent<EdgeCollider2D>()->SmartReset();
    EXPECT_EQ((std::vector<Vector2f>{Vector2f(-0.5f, 0), Vector2f(0.5f, 0)}), bare.QueryComponent<EdgeCollider2D>()->GetPoints());
    PolygonCollider2D& pentagon = *bare.QueryComponent<PolygonCollider2D>();
    // A triangle goes in first, so the five points afterwards can only come from the reset.
    pentagon.SetPaths({{Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)}});
    pentagon.SmartReset();
    ASSERT_EQ(1u, pentagon.GetPaths().size());
    ASSERT_EQ(5u, pentagon.GetPaths()[0].size());
    EXPECT_NEAR(1.0f, pentagon.GetPaths()[0][0].y, 1e-5f);

    // The objects go before the sprite they show, and the sprite before the texture it was made
    // from, so nothing is destroyed while still in use.
    DestroyGameObjectHierarchy(shown);
    DestroyGameObjectHierarchy(bare);
    m_Objects.clear();
    DestroyObjectWithChecks(sprite, true);
    DestroyObjectWithChecks(texture, true);
}
TEST(PolygonPathList, ANewListIsTheSquareAndSettersKeepToItsPaths)
{
    Physics2DReportCapture capture;
    PolygonPathList list;
    ASSERT_EQ(list.GetPathCount(), 1);
    EXPECT_EQ(list.m_Paths[0], (std::vector<Vector2f>{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));

    const std::vector<Vector2f> triangle = {{0, 0}, {1, 0}, {0, 1}};
    // Index 1 is one past the only path. It is refused with a message and doesn't append, and the
    // same holds for a negative index.
    list.SetPath(1, triangle);
    EXPECT_EQ(Physics2DReportCapture::Count("Failed setting path. Index is out of bounds."), 1);
    list.SetPath(-1, triangle);
    // The capture adds up over the whole test, so this 2 includes the message from index 1.
    EXPECT_EQ(Physics2DReportCapture::Count("Failed setting path. Index is out of bounds."), 2);
    EXPECT_EQ(list.GetPathCount(), 1);
    list.SetPath(0, triangle);
    EXPECT_EQ(list.m_Paths[0], triangle);
    // From itself: unchanged.
    list.SetPath(0, list.m_Paths[0]);
    // The argument was the very path being written, so a setter that cleared its target before
    // copying could lose the points.
    EXPECT_EQ(list.m_Paths[0], triangle);

    // Growing keeps the paths already there and adds empty ones behind them.
    list.SetPathCount(3);
    EXPECT_EQ(list.GetPathCount(), 3);
    EXPECT_TRUE(list.m_Paths[2].empty());
    EXPECT_EQ(list.m_Paths[0], triangle);
    list.SetPathCount(0);
    EXPECT_EQ(list.GetPathCount(), 0);
    // Index 0 on an empty list makes the one path.
    list.SetPath(0, triangle);
    EXPECT_EQ(list.GetPathCount(), 1);
    // Still the two messages from before: setting index 0 on the empty list was not treated as out
    // of bounds.
    EXPECT_EQ(Physics2DReportCapture::Count("Failed setting path"), 2);

    const Vector2f points[2] = {{5, 5}, {6, 6}};
    // Two paths are set up first to show that SetPoints replaces the whole list with a single
    // path, not just the first entry.
    list.SetPathCount(2);
    list.SetPoints(points, 2);
    ASSERT_EQ(list.GetPathCount(), 1);
    EXPECT_EQ(list.m_Paths[0], (std::vector<Vector2f>{{5, 5}, {6, 6}}));
}
} // namespace Colliders2DTestsFile
