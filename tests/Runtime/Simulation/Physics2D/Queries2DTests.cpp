/*
 * Runs the physics manager's point, line and pick ray queries against one fixed scene that SetUp
 * builds anew for each test. Each test walks a table of cases, sets the settings switch a case
 * needs, runs the query and compares the names of the colliders found. Names joins them in result
 * order, so the comparisons check sorting as well as membership. The boxes are one unit wide, so
 * each reaches 0.5 to either side of its position, and the expected fractions follow from that.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/Runtime/Simulation/Physics2D/Physics2DTestSupport.h"

namespace Queries2DTestsFile
{
const float kInf = std::numeric_limits<float>::infinity();

// A small scene: two stacked boxes at z 5 and z 2 around the origin, a
// trigger at x 4, a box on layer 8 at x -4, and a body with its collider on
// a child at x 8.
class Queries2DTests : public Physics2DWorldTest
{
protected:
    void SetUp() override
    {
        // Has to come first, since it creates the m_Settings written to next.
        Physics2DWorldTest::SetUp();
        m_Settings->m_Gravity = Vector2f(0, 0);
        m_Settings->AwakeAfterLoad(kAwakeDefault);
        // Made before "near" although it lies deeper, so an expected "near far" cannot come from
        // creation order.
        Box("far", Vector3f(0, 0, 5));
        Box("near", Vector3f(0, 0, 2));
        Box("zone", Vector3f(4, 0, 0)).QueryComponent<BoxCollider2D>()->SetIsTrigger(true);
        Box("masked", Vector3f(-4, 0, 0)).SetLayer(8);
        GameObject& owner = Make("owner", Vector2f(8, 0), "Rigidbody2D");
        GameObject& part = Box("part", Vector3f(8, 0, 0));
        // Parenting puts the collider of "part" under the body of "owner", which has no collider
        // of its own. The last pick ray case depends on it.
        static_cast<Transform*>(part.GetTransform())->SetParent(static_cast<Transform*>(owner.GetTransform()));
    }

    GameObject& Box(const char* name, const Vector3f& position)
    {
        GameObject& box = Make(name, Vector2f(position.x, position.y), "BoxCollider2D");
        // Make takes only x and y and leaves z at 0, so the depth that the queries filter and sort
        // by is set here.
        static_cast<Transform*>(box.GetTransform())->SetPosition(position);
        return box;
    }

    static std::string Names(const std::vector<Collider2D*>& colliders)
    {
        std::string names;
        for (Collider2D* collider : colliders)
            names += (names.empty() ? "" : " ") + std::string(collider->GetGameObject().GetName());
        return names;
    }

    // Names the collider's own object, so a hit on the child reads "part" here, while
    // GetRayHitGameObject gives "owner" for it.
    static std::string Names(const std::vector<RaycastHit2D>& hits)
    {
        std::string names;
        for (const RaycastHit2D& hit : hits)
            names += (names.empty() ? "" : " ") + std::string(hit.m_Collider->GetGameObject().GetName());
        return names;
    }
};

struct PointCase
{
    const char* name;
    Vector2f point;
    // One bit per layer: -1 takes all layers, and ~(1 << 8) takes all but layer 8.
    int mask;
    float minDepth, maxDepth;
    bool hitTriggers;
    const char* expected;
};

TEST_F(Queries2DTests, OverlapPointFindsCollidersByMaskDepthAndTriggerSwitch)
{
    // The point (0.2, 0.1) lies inside both stacked boxes, so only depth tells them apart: a range
    // of 3 to 10 keeps "far" at z 5 and drops "near" at z 2.
    const PointCase cases[] = {
        {"stacked boxes sort by depth", {0.2f, 0.1f}, -1, -kInf, kInf, true, "near far"},
        {"depth range keeps the far one", {0.2f, 0.1f}, -1, 3, 10, true, "far"},
        {"reversed depth bounds are swapped", {0.2f, 0.1f}, -1, 10, 3, true, "far"},
        {"outside every collider", {2, 2}, -1, -kInf, kInf, true, ""},
        {"trigger found while triggers are hit", {4, 0}, -1, -kInf, kInf, true, "zone"},
        {"trigger unseen otherwise", {4, 0}, -1, -kInf, kInf, false, ""},
        {"layer outside the mask", {-4, 0}, ~(1 << 8), -kInf, kInf, true, ""},
        {"layer inside the mask", {-4, 0}, 1 << 8, -kInf, kInf, true, "masked"},
    };
    for (const PointCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Written straight to the settings with no AwakeAfterLoad, so the case relies on the query
        // reading the switch when it is called.
        m_Settings->m_RaycastsHitTriggers = c.hitTriggers;
        std::vector<Collider2D*> found;
        Manager().QueryOverlapPointAll(c.point, c.mask, c.minDepth, c.maxDepth, found);
        EXPECT_EQ(c.expected, Names(found));
        Collider2D* first = Manager().QueryOverlapPoint(c.point, c.mask, c.minDepth, c.maxDepth);
        // The single query must agree with the head of the full list, or give null when the list
        // is empty.
        EXPECT_EQ(found.empty() ? nullptr : found.front(), first);
    }
}

struct LineCase
{
    const char* name;
    Vector2f start, end;
    bool startInColliders;
    const char* expected;
    // Distance to the first hit divided by the line's length; not compared when the line hits
    // nothing.
    float firstFraction;
};

TEST_F(Queries2DTests, LinecastsCollectEveryCrossedColliderByFraction)
{
    // From x -6 the left edge of "masked" at -4.5 is 1.5 along a line of length 16. From x 0 the
    // edge of "zone" at 3.5 gives 3.5 / 5. The stacked boxes tie on fraction, and the one with the
    // lower z is expected first.
    const LineCase cases[] = {
        {"left to right through all", {-6, 0}, {10, 0}, true, "masked near far zone part", 1.5f / 16.0f},
        {"starting inside reports that collider first", {0, 0}, {5, 0}, true, "near far zone", 0.0f},
        {"starting inside is skipped when switched off", {0, 0}, {5, 0}, false, "zone", 3.5f / 5.0f},
        {"a zero-length line only finds the start", {4, 0}, {4, 0}, true, "zone", 0.0f},
        {"a line missing everything", {-6, 3}, {10, 3}, true, "", 0.0f},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Settings->m_RaycastsStartInColliders = c.startInColliders;
        std::vector<RaycastHit2D> hits;
        Manager().QueryLinecast(c.start, c.end, -1, hits, -kInf, kInf);
        EXPECT_EQ(c.expected, Names(hits));
        if (!hits.empty())
        {
            EXPECT_NEAR(c.firstFraction, hits.front().m_Fraction, 2e-3f);
        }
    }
    // A start inside a collider reports a normal back along the line.
    std::vector<RaycastHit2D> hits;
    // Needs m_RaycastsStartInColliders on, as the last table case left it, because the start lies
    // inside both stacked boxes. The line runs towards +x, so the normal expected is -1 in x.
    Manager().QueryLinecast(Vector2f(0, 0), Vector2f(5, 0), -1, hits, -kInf, kInf);
    ASSERT_FALSE(hits.empty());
    EXPECT_FLOAT_EQ(-1.0f, hits.front().m_Normal.x);
}

// The camera's 3D pick ray: it meets the stacked colliders in the order of
// its own z direction, wherever it starts.
TEST_F(Queries2DTests, APickRayMeetsTheNearestColliderAlongItsDirection)
{
    struct RayCase
    {
        const char* name;
        Vector3f origin, direction;
        const char* expected;
    };
    // Only planes ahead of the origin count: from z 3 towards -z, "far" at z 5 is behind and
    // "near" at z 2 is met. The parallel ray starts in the very plane of "near" and still must not
    // hit.
    const RayCase cases[] = {
        {"from in front towards +z", {0.1f, 0.1f, -10}, {0, 0, 1}, "near"},
        {"from behind towards -z", {0.1f, 0.1f, 10}, {0, 0, -1}, "far"},
        // Starting at z 1.5: the original order compared the origin's z
        // with the direction's z and put the farther plane first here.
        {"from just in front towards +z", {0.1f, 0.1f, 1.5f}, {0, 0, 1}, "near"},
        {"from between the planes towards -z", {0.1f, 0.1f, 3}, {0, 0, -1}, "near"},
        {"parallel to the plane never hits", {0.1f, 0.1f, 2}, {1, 0, 0}, ""},
        {"a child collider names its body's object", {8, 0, -10}, {0, 0, 1}, "owner"},
    };
    for (const RayCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        RaycastHit2D hit;
        const bool found = Manager().GetRayIntersection(c.origin, c.direction, -1, hit, kInf);
        // The hit is turned into an object only when one was found; a miss compares as an empty
        // string.
        EXPECT_EQ(c.expected, found ? std::string(Manager().GetRayHitGameObject(hit)->GetName()) : std::string());
    }
}
} // namespace Queries2DTestsFile
