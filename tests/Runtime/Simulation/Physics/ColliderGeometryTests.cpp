/*
 * Checks the arithmetic that turns a collider's size and its transform's scale into kit geometry,
 * using plain values and no physics world. Tables and single cases cover negative and zero scales,
 * the lower limits on sizes, and the turn from a capsule's direction to the kit's axis.
 */
#include <gtest/gtest.h>

#include "Runtime/Simulation/Physics/ColliderGeometry.h"

using namespace ColliderGeometry;

namespace
{
TEST(ColliderGeometry, ScaledSizesTable)
{
    // Box rows use half; the other rows use radius and halfHeight. Scale signs are dropped: size 1
    // at scale -3 gives a half extent of 1.5. For the capsule along Z at scale (3, 1, 2), the
    // radius is 0.5 x 3 = 1.5 and the half height (2 x 2 - 2 x 1.5) / 2 = 0.5.
    struct Case
    {
        const char* what;
        PhysicsKit::Geometry geometry;
        Vector3f half;
        float radius, halfHeight;
    } cases[] = {
        {"box under negative and zero scale", ScaledBox(Vector3f(2, 1, 1), Vector3f(1, -3, 0)), Vector3f(1, 1.5f, kMinimumBoxHalfExtent), 0,
         0},
        {"box unscaled", ScaledBox(Vector3f(1, 2, 4), Vector3f(1, 1, 1)), Vector3f(0.5f, 1, 2), 0, 0},
        {"sphere takes the largest axis", ScaledSphere(0.5f, Vector3f(1, 2, 3)), Vector3f(), 1.5f, 0},
        {"sphere under negative scale", ScaledSphere(0.5f, Vector3f(-4, 1, 1)), Vector3f(), 2.0f, 0},
        {"sphere under zero scale", ScaledSphere(0.5f, Vector3f(0, 0, 0)), Vector3f(), kMinimumExtent, 0},
        {"capsule along Y", ScaledCapsule(0.5f, 2, 1, Vector3f(1, 1, 1)), Vector3f(), 0.5f, 0.5f},
        {"capsule shorter than its diameter", ScaledCapsule(0.5f, 0.5f, 1, Vector3f(1, 1, 1)), Vector3f(), 0.5f, kMinimumExtent * 0.5f},
        {"capsule along Z", ScaledCapsule(0.5f, 2, 2, Vector3f(3, 1, 2)), Vector3f(), 1.5f, 0.5f},
        {"capsule under zero scale", ScaledCapsule(0.5f, 2, 1, Vector3f(0, 0, 0)), Vector3f(), kMinimumExtent, kMinimumExtent * 0.5f},
    };
    for (const Case& c : cases)
    {
        if (c.geometry.type == PhysicsKit::GeometryType::Box)
        {
            EXPECT_FLOAT_EQ(c.geometry.halfExtents.x, c.half.x) << c.what;
            EXPECT_FLOAT_EQ(c.geometry.halfExtents.y, c.half.y) << c.what;
            EXPECT_FLOAT_EQ(c.geometry.halfExtents.z, c.half.z) << c.what;
        }
        else
        {
            EXPECT_FLOAT_EQ(c.geometry.radius, c.radius) << c.what;
            EXPECT_FLOAT_EQ(c.geometry.halfHeight, c.halfHeight) << c.what;
        }
    }
}

TEST(ColliderGeometry, ControllerCapsule)
{
    ControllerCapsule plain = ScaledControllerCapsule(0.5f, 2, Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(plain.radius, 0.5f);
    EXPECT_FLOAT_EQ(plain.height, 1.0f);
    // Doubling x alone makes the radius 1, so the caps use up the whole height, 2 - 2 x 1 = 0, and
    // the cylinder is held at the minimum.
    ControllerCapsule wide = ScaledControllerCapsule(0.5f, 2, Vector3f(2, 1, 1));
    EXPECT_FLOAT_EQ(wide.radius, 1.0f);
    EXPECT_FLOAT_EQ(wide.height, kMinimumExtent);
}

TEST(ColliderGeometry, DirectionRotationTurnsTheKitAxis)
{
    for (int direction = 0; direction < 3; ++direction)
    {
        Vector3f axis = Rotate(CapsuleDirectionRotation(direction), Vector3f(1, 0, 0));
        // The kit's capsule lies along x. Either sense of the target axis will do, since a capsule
        // is symmetric.
        EXPECT_NEAR(std::fabs(axis[direction]), 1.0f, 1e-6f) << direction;
    }
    // A direction outside 0 to 2 gives no turn.
    Quaternionf outside = CapsuleDirectionRotation(7);
    EXPECT_EQ(outside.w, 1.0f);
}
} // namespace
