#include <gtest/gtest.h>

#include "scripting-api/Math/Quaternion.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace QuaternionTestsFile {

using namespace VelkoEngine;

namespace
{
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNear(const Quaternion& actual, const Quaternion& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

void ExpectExactly(const Quaternion& actual, const Quaternion& expected)
{
    EXPECT_EQ(Bits(actual.x), Bits(expected.x));
    EXPECT_EQ(Bits(actual.y), Bits(expected.y));
    EXPECT_EQ(Bits(actual.z), Bits(expected.z));
    EXPECT_EQ(Bits(actual.w), Bits(expected.w));
}
} // namespace

TEST(ScriptQuaternion, IdentityLeavesEverythingAsItIs)
{
    Quaternion q(0.1f, -0.2f, 0.3f, 0.9f);
    ExpectExactly(Quaternion::identity() * q, q);
    ExpectExactly(q * Quaternion::identity(), q);
    Vector3 p = Quaternion::identity() * Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);
    ExpectNear(Quaternion::identity().eulerAngles(), Vector3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(Quaternion::kEpsilon, 9.99999997e-07f);
}

TEST(ScriptQuaternion, EulerDegreesRotateZThenXThenY)
{
    ExpectNear(Quaternion::Euler(0.0f, 90.0f, 0.0f) * Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f));
    ExpectNear(Quaternion::Euler(90.0f, 0.0f, 0.0f) * Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, -1.0f, 0.0f));
    ExpectNear(Quaternion::Euler(0.0f, 0.0f, 90.0f) * Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));

    // z first, then x, then y.
    Quaternion combined = Quaternion::Euler(30.0f, 40.0f, 50.0f);
    Quaternion composed =
        Quaternion::Euler(0.0f, 40.0f, 0.0f) * Quaternion::Euler(30.0f, 0.0f, 0.0f) * Quaternion::Euler(0.0f, 0.0f, 50.0f);
    ExpectNear(combined, composed);
    ExpectNear(Quaternion::Euler(Vector3(30.0f, 40.0f, 50.0f)), combined, 0.0f);
    ExpectNear(combined.eulerAngles(), Vector3(30.0f, 40.0f, 50.0f), 0.001f);

    // Read back in [0, 360).
    ExpectNear(Quaternion::Euler(-10.0f, 0.0f, 0.0f).eulerAngles(), Vector3(350.0f, 0.0f, 0.0f), 0.001f);
    ExpectNear(Quaternion::Euler(0.0f, -90.0f, 0.0f).eulerAngles(), Vector3(0.0f, 270.0f, 0.0f), 0.001f);
    // The engine normalises first; a zero quaternion reads as the identity.
    ExpectNear(Quaternion(0.0f, 0.0f, 0.0f, 0.0f).eulerAngles(), Vector3(0.0f, 0.0f, 0.0f), 0.0f);
    ExpectNear(Quaternion(0.0f, 0.0f, 0.0f, 5.0f).eulerAngles(), Vector3(0.0f, 0.0f, 0.0f), 0.0f);
}

TEST(ScriptQuaternion, ProductIsNotCommutative)
{
    Quaternion aboutY = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    Quaternion aboutX = Quaternion::Euler(90.0f, 0.0f, 0.0f);
    Vector3 p(0.0f, 0.0f, 1.0f);
    // a * b applies b first.
    ExpectNear((aboutX * aboutY) * p, aboutX * (aboutY * p));
    ExpectNear((aboutY * aboutX) * p, aboutY * (aboutX * p));
    ExpectNear((aboutX * aboutY) * p, Vector3(1.0f, 0.0f, 0.0f));
    ExpectNear((aboutY * aboutX) * p, Vector3(0.0f, -1.0f, 0.0f));
}

TEST(ScriptQuaternion, UnnormalisedValuesAreTakenAsTheyStand)
{
    // Twice a quarter turn about z, not unit length: rotates and scales.
    Quaternion q(0.0f, 0.0f, 1.0f, 1.0f);
    Vector3 p = q * Vector3(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(p.x, -1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 0.0f);
    ExpectExactly(Quaternion::Inverse(Quaternion(1.0f, 2.0f, 3.0f, 4.0f)), Quaternion(-1.0f, -2.0f, -3.0f, 4.0f));
}

TEST(ScriptQuaternion, LookRotation)
{
    ExpectNear(Quaternion::LookRotation(Vector3(1.0f, 0.0f, 0.0f)) * Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f));
    ExpectNear(Quaternion::LookRotation(Vector3(0.0f, 0.0f, 5.0f)), Quaternion::identity());

    // Forward along the up vector: the turn of (0, 0, 1) onto it.
    ExpectNear(Quaternion::LookRotation(Vector3(0.0f, 1.0f, 0.0f)), Quaternion(-0.7071068f, 0.0f, 0.0f, 0.7071068f));

    ConsoleCapture console;
    ExpectExactly(Quaternion::LookRotation(Vector3(0.0f, 0.0f, 0.0f)), Quaternion::identity());
    EXPECT_EQ(ConsoleCapture::Count("Look rotation viewing vector is zero"), 1) << ConsoleCapture::Text();
    ExpectExactly(Quaternion::LookRotation(Vector3(0.000001f, 0.0f, 0.0f)), Quaternion::identity());
    EXPECT_EQ(ConsoleCapture::Count("Look rotation viewing vector is zero"), 2);
}

TEST(ScriptQuaternion, InterpolationClampsAndTakesTheShorterArc)
{
    Quaternion from = Quaternion::identity();
    Quaternion to = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    ExpectExactly(Quaternion::Slerp(from, to, 2.0f), Quaternion::Slerp(from, to, 1.0f));
    ExpectExactly(Quaternion::Lerp(from, to, 2.0f), Quaternion::Lerp(from, to, 1.0f));
    ExpectExactly(Quaternion::Slerp(from, to, -1.0f), Quaternion::Slerp(from, to, 0.0f));
    ExpectNear(Quaternion::Slerp(from, to, 1.0f), to);
    ExpectNear(Quaternion::Slerp(from, to, 0.5f), Quaternion::Euler(0.0f, 45.0f, 0.0f));
    ExpectNear(Quaternion::Lerp(from, to, 0.0f), from);

    // q and -q are the same rotation: halfway between them is q.
    Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    ExpectNear(Quaternion::Lerp(q, negated, 0.5f), q);
    // The shorter arc towards -to gives the same rotations as towards to.
    Quaternion farTo(-to.x, -to.y, -to.z, -to.w);
    ExpectNear(Quaternion::Slerp(from, farTo, 0.5f), Quaternion::Slerp(from, to, 0.5f));
    // Lerp normalises.
    Quaternion mid = Quaternion::Lerp(from, to, 0.5f);
    EXPECT_NEAR(mid.x * mid.x + mid.y * mid.y + mid.z * mid.z + mid.w * mid.w, 1.0f, 1e-6f);
}

TEST(ScriptQuaternion, EqualsTextAndHash)
{
    Quaternion q(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(q.Equals(Boxed(q)));
    EXPECT_FALSE(q.Equals(Boxed(Quaternion(-0.5f, -0.5f, -0.5f, -0.5f))));
    EXPECT_FALSE(q.Equals(Boxed(Vector4(0.5f, 0.5f, 0.5f, 0.5f))));
    EXPECT_EQ(Text(Quaternion::identity().ToString()), "(0.0, 0.0, 0.0, 1.0)");
    EXPECT_EQ(Text(Quaternion(0.25f, -0.5f, 0.75f, 0.04f).ToString()), "(0.3, -0.5, 0.8, 0.0)");
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, -1.0f).GetHashCode(), static_cast<int32_t>(0xDFC00000u));
    EXPECT_EQ(Quaternion(1.0f, 2.0f, 3.0f, 0.0f).GetHashCode(), Vector4(1.0f, 2.0f, 3.0f, 0.0f).GetHashCode());
}

} // namespace QuaternionTestsFile
