#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Math/Half.h"
#include "Core/Math/Rotation.h"
#include "tests/Core/Math/MathTestUtilities.h"

namespace
{
// Expected values from a double-precision model of the formulas; the Euler
// results are the angles moved into [0, 2pi).
struct EulerCase
{
    Vector3f euler;
    Quaternionf quaternion;
    Vector3f eulerBack;
};

const EulerCase kEulerCases[] = {
    {{0.3f, 0.0f, 0.0f}, {0.1494381f, 0.0f, 0.0f, 0.9887711f}, {0.3f, 0.0f, 0.0f}},
    {{0.0f, 0.7f, 0.0f}, {0.0f, 0.3428978f, 0.0f, 0.9393727f}, {0.0f, 0.7f, 0.0f}},
    {{0.0f, 0.0f, -0.4f}, {0.0f, 0.0f, -0.1986693f, 0.9800666f}, {0.0f, 0.0f, 5.8831855f}},
    {{0.3f, 0.7f, -0.4f}, {0.07022156f, 0.3601779f, -0.2347495f, 0.9001297f}, {0.3f, 0.7f, 5.8831855f}},
    {{1.2f, -2.5f, 3.0f}, {-0.7686744f, -0.233002f, 0.2974985f, -0.5160856f}, {1.2f, 3.7831855f, 3.0f}},
    {{0.0f, kHalfPI, 0.0f}, {0.0f, 0.7071068f, 0.0f, 0.7071068f}, {0.0f, kHalfPI, 0.0f}},
};

TEST(EulerTest, ToQuaternionAndBackInZXYOrder)
{
    for (const EulerCase& c : kEulerCases)
    {
        SCOPED_TRACE(testing::Message() << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        Quaternionf q = EulerToQuaternion(c.euler);
        ExpectNear(q, c.quaternion, 1e-6f);
        ExpectNear(QuaternionToEuler(q), c.eulerBack, 2e-5f);
        // The order is z first, then x, then y.
        Quaternionf qx(std::sin(c.euler.x / 2), 0, 0, std::cos(c.euler.x / 2));
        Quaternionf qy(0, std::sin(c.euler.y / 2), 0, std::cos(c.euler.y / 2));
        Quaternionf qz(0, 0, std::sin(c.euler.z / 2), std::cos(c.euler.z / 2));
        ExpectNear(qy * qx * qz, q, 1e-6f);
    }
}

TEST(EulerTest, IdentityGivesZeroAngles)
{
    ExpectNear(QuaternionToEuler(Quaternionf::identity), Vector3f(0, 0, 0), 0.0f);
}

TEST(EulerTest, GimbalCasesFoldZIntoY)
{
    // x a quarter turn either way: z = 0 and y absorbs the z rotation.
    Matrix3x3f m;
    Vector3f euler;
    QuaternionToMatrix3x3(EulerToQuaternion(Vector3f(kHalfPI, 0.5f, 0.3f)), m);
    EXPECT_FALSE(MatrixToEuler(m, euler));
    ExpectNear(euler, Vector3f(1.5707964f, 0.2f, 0.0f), 1e-5f);

    QuaternionToMatrix3x3(EulerToQuaternion(Vector3f(-kHalfPI, 0.5f, 0.3f)), m);
    EXPECT_FALSE(MatrixToEuler(m, euler));
    ExpectNear(euler, Vector3f(4.712389f, 0.8f, 0.0f), 1e-5f);

    // Both describe the same rotation as the angles they came from.
    ExpectSameRotation(EulerToQuaternion(Vector3f(1.5707964f, 0.2f, 0.0f)), EulerToQuaternion(Vector3f(kHalfPI, 0.5f, 0.3f)), 1e-6f);
    ExpectSameRotation(EulerToQuaternion(Vector3f(4.712389f, 0.8f, 0.0f)), EulerToQuaternion(Vector3f(-kHalfPI, 0.5f, 0.3f)), 1e-6f);
}

TEST(EulerTest, SmallNegativeAnglesStayNegative)
{
    Vector3f small = QuaternionToEuler(EulerToQuaternion(Vector3f(-0.00005f, 0, 0)));
    EXPECT_LT(small.x, 0.0f);
    EXPECT_NEAR(small.x, -0.00005f, 1e-6f);
    Vector3f wrapped = QuaternionToEuler(EulerToQuaternion(Vector3f(-0.001f, 0, 0)));
    EXPECT_NEAR(wrapped.x, 6.2831855f - 0.001f, 2e-6f);
}

TEST(QuaternionMatrixTest, RoundTripThroughEveryBranch)
{
    // Positive trace, then a largest diagonal element in x, y and z.
    const Quaternionf cases[] = {
        Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)),
        Quaternionf(1, 0, 0, 0),
        Quaternionf(0, 1, 0, 0),
        Quaternionf(0, 0, 1, 0),
        Normalize(Quaternionf(0.8f, -0.5f, 0.3f, 0.1f)),
        Normalize(Quaternionf(-0.2f, 0.9f, 0.3f, -0.1f)),
        Normalize(Quaternionf(0.3f, -0.2f, -0.9f, 0.2f)),
    };
    for (const Quaternionf& q : cases)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        ExpectSameRotation(Matrix3x3ToQuaternion(m), q, 1e-6f);

        Matrix4x4f m4;
        m4.SetZero();
        QuaternionToMatrix4x4(q, m4);
        ExpectSameRotation(Matrix4x4ToQuaternion(m4), q, 1e-6f);
        EXPECT_EQ(m4.Get(3, 3), 1.0f);
        EXPECT_EQ(m4.Get(0, 3), 0.0f);
        EXPECT_EQ(m4.Get(3, 0), 0.0f);
    }
}

TEST(QuaternionMatrixTest, MatrixRotatesAsTheProductDoes)
{
    Quaternionf q = EulerToQuaternion(Vector3f(0.4f, -1.1f, 2.0f));
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    Vector3f v(0.3f, -2.0f, 1.5f);
    Quaternionf rotated = q * Quaternionf(v.x, v.y, v.z, 0.0f) * Conjugate(q);
    ExpectNear(m.MultiplyVector3(v), Vector3f(rotated.x, rotated.y, rotated.z), 1e-5f);
}

TEST(QuaternionSlerpTest, FollowsTheArcWithoutClamping)
{
    Quaternionf a(0.06407135f, 0.09115755f, 0.1435722f, 0.9833474f);
    Quaternionf b(0.06828397f, -0.5081903f, 0.7795895f, 0.359611f);
    const struct
    {
        float t;
        Quaternionf expected;
    } cases[] = {
        {0.0f, a}, {0.25f, {0.07421447f, -0.08123562f, 0.3596794f, 0.9265655f}}, {0.5f, {0.07843907f, -0.2471503f, 0.5471027f, 0.7958911f}},
        {1.0f, b}, {1.5f, {0.03678088f, -0.6103519f, 0.7683491f, -0.1890962f}},
    };
    for (const auto& c : cases)
        ExpectNear(QuaternionSlerp(a, b, c.t), c.expected, 2e-6f);
}

TEST(QuaternionSlerpTest, CloseRotationsUseTheNormalisedBlend)
{
    Quaternionf a(0.06407135f, 0.09115755f, 0.1435722f, 0.9833474f);
    Quaternionf c(0.1006505f, 0.3547573f, 0.1207791f, 0.9216448f); // a . c = 0.9624
    // The arc would give (0.0756847, 0.1718817, 0.137804, 0.9724909) at 0.3.
    ExpectNear(QuaternionSlerp(a, c, 0.3f), Quaternionf(0.07564434f, 0.1715969f, 0.1378261f, 0.9725412f), 2e-6f);
    ExpectNear(QuaternionSlerp(a, c, 0.6f), Quaternionf(0.08680518f, 0.2515966f, 0.1310838f, 0.954977f), 2e-6f);
    EXPECT_NEAR(Magnitude(QuaternionSlerp(a, c, 0.6f)), 1.0f, 1e-6f);
}

TEST(QuaternionSlerpTest, OppositeSignIsTheSameRotation)
{
    Quaternionf q = EulerToQuaternion(Vector3f(0.5f, 1.0f, -0.3f));
    ExpectNear(QuaternionSlerp(q, -q, 0.5f), q, 1e-6f);
    ExpectNear(QuaternionSlerp(q, -q, 0.0f), q, 1e-6f);
    EXPECT_NEAR(QuaternionAngle(q, -q), 0.0f, 1e-3f);
}

TEST(QuaternionAngleTest, AngleBetweenRotations)
{
    Quaternionf quarterY(0.0f, 0.7071068f, 0.0f, 0.7071068f);
    EXPECT_NEAR(QuaternionAngle(Quaternionf::identity, quarterY), kHalfPI, 1e-6f);
    EXPECT_NEAR(QuaternionAngle(Quaternionf::identity, Quaternionf::identity), 0.0f, 1e-6f);
}

TEST(LookRotationTest, BuildsTheFrame)
{
    Matrix3x3f m;
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 5), Vector3f(0, 1, 0), m));
    ExpectNear(m, Matrix3x3f(), 0.0f);

    ASSERT_TRUE(LookRotationToMatrix(Vector3f(2, 0, 0), Vector3f(0, 3, 0), m));
    // Columns x = (0, 0, -1), y = (0, 1, 0), z = (1, 0, 0): a quarter turn about y.
    ExpectNear(m, Matrix3x3f(0, 0, 1, 0, 1, 0, -1, 0, 0), 1e-7f);

    Quaternionf q;
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(2, 0, 0), Vector3f(0, 3, 0), q));
    ExpectNear(q, Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f), 1e-6f);
}

TEST(LookRotationTest, DegenerateInputGivesIdentityAndFalse)
{
    const struct
    {
        Vector3f forward, up;
    } cases[] = {
        {{0, 1, 0}, {0, 1, 0}},         // forward parallel to up
        {{0, -2, 0}, {0, 1, 0}},        // antiparallel
        {{0, 0, 0}, {0, 1, 0}},         // zero forward
        {{0.000001f, 0, 0}, {0, 1, 0}}, // shorter than 0.00001
        {{0, 0, 1}, {0, 0.000001f, 0}}, // up too short to give an axis
    };
    for (const auto& c : cases)
    {
        Matrix3x3f m;
        m.SetScale(Vector3f(7, 7, 7));
        EXPECT_FALSE(LookRotationToMatrix(c.forward, c.up, m));
        ExpectNear(m, Matrix3x3f(), 0.0f);

        Quaternionf q(1, 2, 3, 4);
        EXPECT_FALSE(LookRotationToQuaternion(c.forward, c.up, q));
        EXPECT_EQ(q, Quaternionf(1, 2, 3, 4));
    }
}

TEST(FromToRotationTest, GeneralCaseTurnsFromOntoTo)
{
    ExpectNear(FromToRotation(Vector3f(1, 0, 0), Vector3f(0, 1, 0)), Matrix3x3f(0, -1, 0, 1, 0, 0, 0, 0, 1), 1e-7f);

    Vector3f from = Normalize(Vector3f(1, 2, 3));
    Vector3f to = Normalize(Vector3f(-2, 0.5f, 1));
    Matrix3x3f m = FromToRotation(from, to);
    ExpectNear(m.MultiplyVector3(from), to, 1e-6f);
    // A rotation: the axis stays put.
    Vector3f axis = Normalize(Cross(from, to));
    ExpectNear(m.MultiplyVector3(axis), axis, 1e-6f);

    ExpectNear(FromToRotation(from, from), Matrix3x3f(), 0.0f);
}

TEST(FromToRotationTest, OppositeVectorsGiveAHalfTurn)
{
    // (0, 0, 1): axis from the cross product with x, which gives the half turn about x.
    ExpectNear(FromToRotation(Vector3f(0, 0, 1), Vector3f(0, 0, -1)), Matrix3x3f(1, 0, 0, 0, -1, 0, 0, 0, -1), 1e-7f);
    // (1, 0, 0): the cross product with x vanishes, so the y one is used: a half turn about y.
    ExpectNear(FromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0)), Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1), 1e-7f);

    Vector3f from = Normalize(Vector3f(0.3f, -0.4f, 0.8f));
    Matrix3x3f m = FromToRotation(from, -from);
    ExpectNear(m.MultiplyVector3(from), -from, 1e-6f);
    // A half turn is its own inverse and keeps the length of every vector.
    Vector3f v(1, 2, 3);
    ExpectNear(m.MultiplyVector3(m.MultiplyVector3(v)), v, 1e-5f);
    EXPECT_NEAR(Magnitude(m.MultiplyVector3(v)), Magnitude(v), 1e-5f);
}

TEST(AxisAngleTest, QuarterTurnAboutZ)
{
    ExpectNear(AxisAngleToMatrix3x3(Vector3f(0, 0, 1), kHalfPI), Matrix3x3f(0, -1, 0, 1, 0, 0, 0, 0, 1), 1e-7f);
}

TEST(OrthoNormalizeTest, Cases)
{
    const struct
    {
        Vector3f normal, tangent, expectedNormal, expectedTangent;
    } cases[] = {
        {{0, 0, 3}, {1, 0, 1}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},   // zero normal becomes x
        {{0, 2, 0}, {0, 5, 0}, {0, 1, 0}, {-1, 0, 0}},  // parallel tangent: the orthogonal vector
        {{0, 0, 1}, {0, 0, -4}, {0, 0, 1}, {0, -1, 0}}, // ... through its other branch
    };
    for (const auto& c : cases)
    {
        Vector3f n = c.normal, t = c.tangent;
        OrthoNormalize(n, t);
        ExpectNear(n, c.expectedNormal, 1e-7f);
        ExpectNear(t, c.expectedTangent, 1e-7f);
    }
}

TEST(Vector3SlerpTest, Cases)
{
    const struct
    {
        Vector3f a, b;
        float t;
        Vector3f expected;
    } cases[] = {
        {{1, 0, 0}, {0, 2, 0}, 0.5f, {1.0606602f, 1.0606602f, 0}}, // a quarter turn halfway; length 1.5
        {{2, 0, 0}, {-1, 0, 0}, 0.5f, {0, 0, -1.5f}},              // opposite: about the orthogonal axis of a
        {{2, 0, 0}, {-1, 0, 0}, 1.0f, {-1, 0, 0}},
        {{1, 0, 0}, {3, 0, 0}, 0.5f, {2, 0, 0}},      // parallel: linear
        {{0, 0, 0}, {0, 1, 0}, 0.25f, {0, 0.25f, 0}}, // zero length: linear
        {{1, 0, 0}, {0, 1, 0}, 2.0f, {-1, 0, 0}},     // t is not clamped
    };
    for (const auto& c : cases)
        ExpectNear(Vector3Slerp(c.a, c.b, c.t), c.expected, 1e-6f);
}

TEST(OrthogonalVectorTest, PerpendicularUnitVector)
{
    const Vector3f cases[] = {{1, 0, 0}, {0, 0, 1}, Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-0.2f, 0.1f, -0.9f))};
    for (const Vector3f& v : cases)
    {
        Vector3f o = OrthogonalVector(v);
        EXPECT_NEAR(Dot(o, v), 0.0f, 1e-6f);
        EXPECT_NEAR(Magnitude(o), 1.0f, 1e-6f);
    }
}

TEST(NormalizeRobustTest, Cases)
{
    const struct
    {
        Vector3f v;
        Vector3f expected;
        float invLength;
    } cases[] = {
        {{0, 0, 0}, {0, 1, 0}, 0.0f},
        {{1e-6f, 0, 0}, {0, 1, 0}, 0.0f},
        {{3, -4, 0}, {0.6f, -0.8f, 0}, 0.2f},
        {{0, 0, -2}, {0, 0, -1}, 0.5f},
        {{3e30f, 4e30f, 0}, {0.6f, 0.8f, 0}, 2e-31f}, // squares would overflow
        {{2, 2, 0.000005f}, {0.70710678f, 0.70710678f, 0}, 0.35355339f},
    };
    for (const auto& c : cases)
    {
        float invLength = -1.0f;
        ExpectNear(NormalizeRobust(c.v, invLength), c.expected, 1e-7f);
        EXPECT_NEAR(invLength, c.invLength, std::fabs(c.invLength) * 1e-6f);
    }
}

TEST(FloatToHalfTest, Values)
{
    const struct
    {
        float value;
        uint16_t half;
    } cases[] = {
        {1.0f, 0x3C00},
        {65536.0f, 31744}, // too large: infinity
        {1e-9f, 0},        // too small: zero
        {-2.0f, 49152},
        {65504.0f, 0x7BFF}, // the largest half
        {0.1f, 0x2E66},
        {1.0f + 0.75f / 1024.0f, 0x3C00}, // truncated, not rounded
        {std::ldexp(1.0f, -14), 0x0400},  // the smallest normal half
        {std::ldexp(1.0f, -24), 0x0001},  // the smallest denormal half
        {std::ldexp(3.0f, -16), 0x0300},  // a denormal half
        {-0.0f, 0x8000},
        {kInfinity, 0x7C00},
        {std::nanf(""), 0x7E00}, // NaN keeps its upper mantissa bits
    };
    HalfConversionTable table;
    for (const auto& c : cases)
        EXPECT_EQ(FloatToHalf(table, c.value), c.half) << c.value;
}

TEST(FloatToHalfTest, TableBuiltOnceFromManyThreads)
{
    static HalfConversionTable table;
    std::vector<std::thread> threads;
    std::vector<uint16_t> results(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&results, i] { results[i] = FloatToHalf(table, 1.0f); });
    for (std::thread& t : threads)
        t.join();
    for (uint16_t h : results)
        EXPECT_EQ(h, 0x3C00);
}
} // namespace
