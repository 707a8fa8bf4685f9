/*
 * Calls the script vector types directly and compares their results with values worked out by
 * hand. Where rounding is expected a test uses a tolerance. Where two forms must agree or a sign
 * matters, ExpectExactly compares raw bits. Boxed, Raised, Text and Str from the support header
 * turn vectors, exceptions and script strings into things the macros can compare. The tests share
 * only constants and helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scripting-api/Math/Vector.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace VectorTestsFile {

using namespace VelkoEngine;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares bit patterns, not values, so 0 (0x00000000) and -0 (0x80000000) differ, and a NaN
// matches only a NaN with the same bits.
void ExpectExactly(const Vector3& actual, const Vector3& expected)
{
    EXPECT_EQ(Bits(actual.x), Bits(expected.x));
    EXPECT_EQ(Bits(actual.y), Bits(expected.y));
    EXPECT_EQ(Bits(actual.z), Bits(expected.z));
}
} // namespace

// The rows put the threshold between 0.000005, which collapses to the zero vector, and 0.00002,
// which becomes a unit vector. In the ordinary row the length is 5, so -3 and 4 become -0.6 and
// 0.8.
TEST(ScriptVector, NormalisesOnlyAboveTheLengthThreshold)
{
    struct Case
    {
        Vector3 input;
        Vector3 expected;
    } cases[] = {
        {Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)},
        {Vector3(0.000005f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)},
        {Vector3(0.00002f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)},
        {Vector3(0.0f, -3.0f, 4.0f), Vector3(0.0f, -0.6f, 0.8f)},
        // NaN length is not greater than the threshold.
        {Vector3(kNaN, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        Vector3 normalized = c.input.normalized();
        EXPECT_FLOAT_EQ(normalized.x, c.expected.x);
        EXPECT_FLOAT_EQ(normalized.y, c.expected.y);
        EXPECT_FLOAT_EQ(normalized.z, c.expected.z);
        // The static form, and below it the in-place form, must give the same bits as
        // normalized(), not merely close values.
        ExpectExactly(Vector3::Normalize(c.input), normalized);

        Vector3 inPlace = c.input;
        inPlace.Normalize();
        ExpectExactly(inPlace, normalized);
    }

    // normalized() returns a new vector, so the source keeps its 5.
    Vector3 unchanged(0.0f, 0.0f, 5.0f);
    EXPECT_FLOAT_EQ(unchanged.normalized().z, 1.0f);
    EXPECT_EQ(unchanged.z, 5.0f);

    Vector2 tiny(0.000005f, 0.0f);
    tiny.Normalize();
    EXPECT_EQ(tiny.x, 0.0f);
    Vector2 v2 = Vector2(3.0f, 4.0f).normalized();
    EXPECT_FLOAT_EQ(v2.x, 0.6f);
    EXPECT_FLOAT_EQ(v2.y, 0.8f);
}

TEST(ScriptVector, LerpClampsTFirst)
{
    Vector3 from(0.0f, 0.0f, 0.0f), to(2.0f, 4.0f, 6.0f);
    // t = 2 acts as 1 and t = -1 as 0, so each result is exactly an end point.
    ExpectExactly(Vector3::Lerp(from, to, 2.0f), to);
    ExpectExactly(Vector3::Lerp(from, to, -1.0f), from);
    ExpectExactly(Vector3::Lerp(from, to, 0.5f), Vector3(1.0f, 2.0f, 3.0f));
    // A NaN t is not pulled to either end; it carries through to the result.
    EXPECT_TRUE(std::isnan(Vector3::Lerp(from, to, kNaN).y));

    // With t clamped from 7 to 1, x is 1 + (3 - 1) = 3 and y is 1 + (5 - 1) = 5.
    Vector2 l2 = Vector2::Lerp(Vector2(1.0f, 1.0f), Vector2(3.0f, 5.0f), 7.0f);
    EXPECT_EQ(l2.x, 3.0f);
    EXPECT_EQ(l2.y, 5.0f);
    Vector4 l4 = Vector4::Lerp(Vector4(0.0f, 0.0f, 0.0f, 0.0f), Vector4(4.0f, 4.0f, 4.0f, 8.0f), 0.25f);
    EXPECT_EQ(l4.w, 2.0f);
    EXPECT_EQ(Vector4::Lerp(Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(9.0f, 0.0f, 0.0f, 0.0f), -3.0f).x, 1.0f);
}

// The operators accept a small distance, while Equals wants each component equal, so the two can
// disagree about the same pair.
TEST(ScriptVector, EqualityIsToleratedButEqualsIsExact)
{
    Vector3 a(1.0f, 2.0f, 3.0f);
    Vector3 nearly(1.0f, 2.0f, 3.000001f);
    EXPECT_TRUE(a == nearly);
    EXPECT_FALSE(a != nearly);
    EXPECT_FALSE(a.Equals(Boxed(nearly)));
    EXPECT_TRUE(a.Equals(Boxed(a)));

    Vector3 apart(1.0f, 2.00002f, 3.0f);
    EXPECT_FALSE(a == apart);
    EXPECT_TRUE(a != apart);

    Vector3 withNaN(kNaN, 0.0f, 0.0f);
    // NaN is unequal to itself under the operators, yet Equals treats two NaN components as equal.
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN != withNaN);
    EXPECT_TRUE(withNaN.Equals(Boxed(withNaN)));

    // Only a boxed value of the same type counts.
    EXPECT_FALSE(a.Equals(nullptr));
    // The Vector4 made from a has the same x, y and z; the differing type alone makes this false.
    EXPECT_FALSE(a.Equals(Boxed(Vector4(a))));
    EXPECT_FALSE(Vector2(1.0f, 2.0f).Equals(Boxed(a)));
    EXPECT_TRUE(Vector2(1.0f, 2.0f).Equals(Boxed(Vector2(1.0f, 2.0f))));
    EXPECT_TRUE(Vector4(1.0f, 2.0f, 3.0f, 4.0f).Equals(Boxed(Vector4(1.0f, 2.0f, 3.0f, 4.0f))));
    // -0 and 0 are equal under the runtime's float equality.
    EXPECT_TRUE(Vector2(0.0f, 0.0f).Equals(Boxed(Vector2(-0.0f, 0.0f))));

    // Not transitive: each step is within the tolerance, the whole is not.
    Vector2 p0(0.0f, 0.0f), p1(0.000008f, 0.0f), p2(0.000016f, 0.0f);
    // The steps are 0.000008 each and the whole is 0.000016, which places the tolerance between
    // those two distances.
    EXPECT_TRUE(p0 == p1);
    EXPECT_TRUE(p1 == p2);
    EXPECT_FALSE(p0 == p2);

    EXPECT_TRUE(Vector4(1.0f, 1.0f, 1.0f, 1.0f) == Vector4(1.0f, 1.0f, 1.0f, 1.000005f));
    EXPECT_FALSE(Vector4(1.0f, 1.0f, 1.0f, 1.0f) == Vector4(1.0f, 1.0f, 1.0f, 1.00002f));
}

TEST(ScriptVector, AngleInDegrees)
{
    // The zero vector has no direction; its 90 degrees is what a cosine of 0 gives. The row with
    // lengths 3 and 5 shows that length does not affect the angle.
    struct Case
    {
        Vector3 from;
        Vector3 to;
        float degrees;
    } cases[] = {
        {Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), 90.0f},   {Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), 90.0f},
        {Vector3(1.0f, 0.0f, 0.0f), Vector3(-1.0f, 0.0f, 0.0f), 180.0f}, {Vector3(3.0f, 0.0f, 0.0f), Vector3(5.0f, 0.0f, 0.0f), 0.0f},
        {Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 0.0f), 45.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 0.0001f);
}

TEST(ScriptVector, ComponentWiseMembers)
{
    // Operand order matters: x cross y is +z, and swapping them would give -z.
    ExpectExactly(Vector3::Cross(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)), Vector3(0.0f, 0.0f, 1.0f));
    // 1*4 + 2*(-5) + 3*6 = 12.
    EXPECT_EQ(Vector3::Dot(Vector3(1.0f, 2.0f, 3.0f), Vector3(4.0f, -5.0f, 6.0f)), 12.0f);
    EXPECT_EQ(Vector3::Distance(Vector3(1.0f, 1.0f, 1.0f), Vector3(4.0f, 5.0f, 1.0f)), 5.0f);
    EXPECT_EQ(Vector3(2.0f, 3.0f, 6.0f).magnitude(), 7.0f);
    EXPECT_EQ(Vector2(3.0f, 4.0f).sqrMagnitude(), 25.0f);
    EXPECT_EQ(Vector4::SqrMagnitude(Vector4(1.0f, 1.0f, 1.0f, 1.0f)), 4.0f);

    // A NaN on either side yields the second operand's component.
    Vector3 mn = Vector3::Min(Vector3(kNaN, 1.0f, 5.0f), Vector3(2.0f, kNaN, 3.0f));
    // Comparing with NaN is false, so x takes the second operand's 2, while y takes the second
    // operand's NaN even though the first is 1.
    EXPECT_EQ(mn.x, 2.0f);
    EXPECT_TRUE(std::isnan(mn.y));
    EXPECT_EQ(mn.z, 3.0f);
    Vector3 mx = Vector3::Max(Vector3(kNaN, 1.0f, 5.0f), Vector3(2.0f, kNaN, 3.0f));
    EXPECT_EQ(mx.x, 2.0f);
    EXPECT_TRUE(std::isnan(mx.y));
    EXPECT_EQ(mx.z, 5.0f);

    Vector3 scaled(1.0f, 2.0f, 3.0f);
    scaled.Scale(Vector3(2.0f, 0.5f, -1.0f));
    ExpectExactly(scaled, Vector3(2.0f, 1.0f, -3.0f));

    // No check on the divisor.
    Vector3 divided = Vector3(1.0f, -1.0f, 0.0f) / 0.0f;
    // IEEE division gives +infinity for 1/0, -infinity for -1/0 and NaN for 0/0.
    EXPECT_TRUE(std::isinf(divided.x) && divided.x > 0.0f);
    EXPECT_TRUE(std::isinf(divided.y) && divided.y < 0.0f);
    EXPECT_TRUE(std::isnan(divided.z));

    // Negation must flip the sign bit of the zero as well; computing 0 - 0 would give +0 and fail
    // the bit comparison.
    ExpectExactly(-Vector3(1.0f, -2.0f, 0.0f), Vector3(-1.0f, 2.0f, -0.0f));
    ExpectExactly(2.0f * Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 4.0f, 6.0f));
}

TEST(ScriptVector, ConversionsDropAndFillComponents)
{
    // Both conversions are implicit: z = 3 is lost on the way to Vector2 and comes back as 0.
    Vector2 flat = Vector3(1.0f, 2.0f, 3.0f);
    Vector3 back = flat;
    ExpectExactly(back, Vector3(1.0f, 2.0f, 0.0f));

    Vector4 fromVector3 = Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(fromVector3.w, 0.0f);
    Vector4 fromVector2 = Vector2(5.0f, 6.0f);
    EXPECT_EQ(fromVector2.z, 0.0f);
    Vector2 fromVector4 = Vector4(7.0f, 8.0f, 9.0f, 10.0f);
    EXPECT_EQ(fromVector4.x, 7.0f);
    EXPECT_EQ(fromVector4.y, 8.0f);
    EXPECT_EQ(Vector3(4.0f, 5.0f).z, 0.0f);
    EXPECT_EQ(Vector4(4.0f, 5.0f).w, 0.0f);
}

TEST(ScriptVector, Vector4IndexerChecksTheRange)
{
    Vector4 v(1.0f, 2.0f, 3.0f, 4.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[i], static_cast<float>(i + 1));
    // 4 is the first index past the end and -1 the first below the start, so both limits are
    // checked.
    for (int bad : {4, -1})
    {
        // Raised returns two empty strings when nothing is thrown, so an unchecked index would
        // fail the comparisons below.
        auto raised = Raised([&] { (void)v[bad]; });
        EXPECT_EQ(raised.first, "System.IndexOutOfRangeException");
        EXPECT_EQ(raised.second, "Invalid Vector4 index!");
    }
}

TEST(ScriptVector, TextForms)
{
    EXPECT_EQ(Text(Vector2(1.0f, 2.5f).ToString()), "(1.0, 2.5)");
    // 0.25 prints as 0.3: a half rounds away from zero, not to the even digit.
    EXPECT_EQ(Text(Vector3(1.0f, -2.0f, 0.25f).ToString()), "(1.0, -2.0, 0.3)");
    EXPECT_EQ(Text(Vector4(Vector3(1.0f, 2.0f, 3.0f)).ToString()), "(1.0, 2.0, 3.0, 0.0)");
    // The format applies to each component; F3 pads to three decimals, while G drops trailing
    // zeros.
    EXPECT_EQ(Text(Vector3(1.0f, 2.5f, -3.125f).ToString(Str("F3"))), "(1.000, 2.500, -3.125)");
    EXPECT_EQ(Text(Vector3(1.0f, 0.5f, 1234.5f).ToString(Str("G"))), "(1, 0.5, 1234.5)");
}

TEST(ScriptVector, HashesMixTheComponentBits)
{
    // Left shifts wrap, right shifts keep the sign.
    EXPECT_EQ(Vector2(1.0f, 1.5f).GetHashCode(), static_cast<int32_t>(0x3F800000u ^ 0xFF000000u));
    // The bits of 2, 0x40000000, shifted left by 2 wrap to 0, so only x and z remain: 3 is
    // 0x40400000, and shifted right by 2 it is 0x10100000.
    EXPECT_EQ(Vector3(1.0f, 2.0f, 3.0f).GetHashCode(), static_cast<int32_t>(0x3F800000u ^ 0x10100000u));
    // -2 is 0xC0000000; shifted right by 2 with its sign kept it is 0xF0000000, where an unsigned
    // shift would give 0x30000000.
    EXPECT_EQ(Vector3(1.0f, 2.0f, -2.0f).GetHashCode(), static_cast<int32_t>(0x3F800000u ^ 0xF0000000u));
    EXPECT_EQ(Vector4(0.0f, 0.0f, 0.0f, -1.0f).GetHashCode(), static_cast<int32_t>(0xDFC00000u));
}

TEST(ScriptVector, SlerpClampsTAndInterpolatesLength)
{
    Vector3 a(1.0f, 0.0f, 0.0f), b(0.0f, 2.0f, 0.0f);
    // Kept as the reference for the clamped call, because the value at t = 1 is only required to
    // be near b, not bit-equal to it.
    Vector3 end = Vector3::Slerp(a, b, 1.0f);
    ExpectExactly(Vector3::Slerp(a, b, 2.0f), end);
    EXPECT_NEAR(end.x, 0.0f, 1e-6f);
    EXPECT_NEAR(end.y, 2.0f, 1e-6f);
    ExpectExactly(Vector3::Slerp(a, b, -1.0f), Vector3::Slerp(a, b, 0.0f));
    EXPECT_NEAR(Vector3::Slerp(a, b, 0.0f).x, 1.0f, 1e-6f);

    Vector3 half = Vector3::Slerp(a, b, 0.5f);
    // The length runs from 1 to 2, so it is 1.5 halfway, and the direction splits the right angle
    // at 45 degrees. A straight Lerp would give (0.5, 1, 0), about 1.118 long.
    EXPECT_NEAR(half.magnitude(), 1.5f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3(1.0f, 1.0f, 0.0f)), 0.0f, 0.01f);
}

} // namespace VectorTestsFile
