#include <gtest/gtest.h>

#include <cmath>

#include "scripting-api/Math/Matrix4x4.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace Matrix4x4TestsFile {

using namespace VelkoEngine;

namespace
{
// Elements from a seed, all small integers so that products are exact.
Matrix4x4 Numbered(int seed)
{
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>((i * 7 + seed) % 11 - 5);
    return m;
}

void ExpectSameBits(const Matrix4x4& actual, const Matrix4x4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Bits(actual[i]), Bits(expected[i])) << "element " << i;
}

void ExpectNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}
} // namespace

TEST(ScriptMatrix, IndexersUseColumnMajorStorage)
{
    Matrix4x4 m = Numbered(3);
    m.m23 = 42.0f;
    EXPECT_EQ(m(2, 3), 42.0f);
    EXPECT_EQ(m[14], 42.0f);
    // Row 4 of column 0 is storage index 4: m01, not an error.
    EXPECT_EQ(m(4, 0), m.m01);
    m(1, 2) = 9.0f;
    EXPECT_EQ(m.m12, 9.0f);

    const Matrix4x4& constant = m;
    for (int bad : {16, -1})
    {
        EXPECT_EQ(Raised([&] { (void)constant[bad]; }),
                  std::make_pair(std::string("System.IndexOutOfRangeException"), std::string("Invalid matrix index!")));
        EXPECT_EQ(Raised([&] { m[bad] = 1.0f; }).second, "Invalid matrix index!");
    }
    EXPECT_EQ(Raised([&] { (void)constant(0, 4); }).second, "Invalid matrix index!");
}

TEST(ScriptMatrix, RowsAndColumnsGoThroughTheIndexer)
{
    Matrix4x4 m = Numbered(1);
    Vector4 column = m.GetColumn(2);
    EXPECT_EQ(column.x, m.m02);
    EXPECT_EQ(column.w, m.m32);
    Vector4 row = m.GetRow(1);
    EXPECT_EQ(row.x, m.m10);
    EXPECT_EQ(row.w, m.m13);

    m.SetColumn(3, Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(m.m03, 1.0f);
    EXPECT_EQ(m.m33, 4.0f);
    m.SetRow(0, Vector4(5.0f, 6.0f, 7.0f, 8.0f));
    EXPECT_EQ(m.m00, 5.0f);
    EXPECT_EQ(m.m03, 8.0f);

    EXPECT_EQ(Raised([&] { (void)m.GetColumn(4); }).second, "Invalid matrix index!");
    EXPECT_EQ(Raised([&] { (void)m.GetRow(4); }).second, "Invalid matrix index!");
    // The setter writes x, y, z in order and fails on w (index 16).
    Matrix4x4 partly;
    EXPECT_EQ(Raised([&] { partly.SetRow(4, Vector4(1.0f, 2.0f, 3.0f, 4.0f)); }).second, "Invalid matrix index!");
    EXPECT_EQ(partly.m01, 1.0f);
    EXPECT_EQ(partly.m02, 2.0f);
    EXPECT_EQ(partly.m03, 3.0f);
}

TEST(ScriptMatrix, Products)
{
    Matrix4x4 a = Numbered(2), b = Numbered(5);
    ExpectSameBits(Matrix4x4::identity() * a, a);
    ExpectSameBits(a * Matrix4x4::identity(), a);

    Matrix4x4 product = a * b;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float expected = 0.0f;
            for (int k = 0; k < 4; ++k)
                expected += a(r, k) * b(k, c);
            EXPECT_EQ(product(r, c), expected);
        }

    Vector4 v = a * Vector4(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(v.y, a.m10 * 1.0f + a.m11 * 2.0f + a.m12 * 3.0f + a.m13 * 4.0f);
}

TEST(ScriptMatrix, PointsAndDirections)
{
    Matrix4x4 trs = Matrix4x4::TRS(Vector3(10.0f, 0.0f, 0.0f), Quaternion::identity(), Vector3(2.0f, 2.0f, 2.0f));
    Vector3 p = trs.MultiplyPoint(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 4.0f);
    EXPECT_EQ(p.z, 6.0f);
    Vector3 d = trs.MultiplyVector(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(d.x, 2.0f);

    // Scale first, then rotation, then translation.
    Matrix4x4 turned = Matrix4x4::TRS(Vector3(0.0f, 0.0f, 5.0f), Quaternion::Euler(0.0f, 90.0f, 0.0f), Vector3(3.0f, 1.0f, 1.0f));
    Vector3 q = turned.MultiplyPoint3x4(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    EXPECT_NEAR(q.z, 2.0f, 1e-5f);

    // A projective matrix: w = z.
    Matrix4x4 projective = Matrix4x4::identity();
    projective.m33 = 0.0f;
    projective.m32 = 1.0f;
    Vector3 divided = projective.MultiplyPoint(Vector3(2.0f, 4.0f, 2.0f));
    EXPECT_EQ(divided.x, 1.0f);
    EXPECT_EQ(divided.y, 2.0f);
    EXPECT_EQ(divided.z, 1.0f);
    Vector3 affine = projective.MultiplyPoint3x4(Vector3(2.0f, 4.0f, 2.0f));
    EXPECT_EQ(affine.x, 2.0f);
    EXPECT_EQ(affine.z, 2.0f);
    EXPECT_TRUE(std::isinf(projective.MultiplyPoint(Vector3(1.0f, 1.0f, 0.0f)).x));

    Matrix4x4 scale = Matrix4x4::Scale(Vector3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(scale.m00, 2.0f);
    EXPECT_EQ(scale.m22, 4.0f);
    EXPECT_EQ(scale.m33, 1.0f);
    EXPECT_EQ(scale.m03, 0.0f);

    Matrix4x4 set;
    set.SetTRS(Vector3(1.0f, 2.0f, 3.0f), Quaternion::identity(), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(set.m13, 2.0f);
    EXPECT_TRUE(set.m33 == 1.0f);
}

TEST(ScriptMatrix, InversionAndTransposition)
{
    Matrix4x4 trs = Matrix4x4::TRS(Vector3(1.0f, -2.0f, 3.0f), Quaternion::Euler(10.0f, 20.0f, 30.0f), Vector3(2.0f, 0.5f, 1.0f));
    ExpectNear(trs * trs.inverse(), Matrix4x4::identity(), 1e-5f);
    ExpectSameBits(Matrix4x4::Inverse(trs), trs.inverse());
    EXPECT_TRUE((trs * trs.inverse()).isIdentity());

    Matrix4x4 dest = Matrix4x4::identity();
    EXPECT_TRUE(Matrix4x4::Invert(trs, dest));
    ExpectSameBits(dest, trs.inverse());

    // Singular: zero out, false, no message.
    ConsoleCapture console;
    ExpectSameBits(Matrix4x4::zero().inverse(), Matrix4x4::zero());
    dest = Matrix4x4::identity();
    EXPECT_FALSE(Matrix4x4::Invert(Matrix4x4::zero(), dest));
    ExpectSameBits(dest, Matrix4x4::zero());
    Matrix4x4 flat = Matrix4x4::Scale(Vector3(1.0f, 0.0f, 1.0f));
    ExpectSameBits(flat.inverse(), Matrix4x4::zero());
    EXPECT_EQ(ConsoleCapture::Text(), "");

    Matrix4x4 m = Numbered(4);
    Matrix4x4 t = m.transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t(r, c), m(c, r));
    ExpectSameBits(Matrix4x4::Transpose(m), t);
}

TEST(ScriptMatrix, IdentityTestAllowsTheEngineTolerance)
{
    Matrix4x4 m = Matrix4x4::identity();
    EXPECT_TRUE(m.isIdentity());
    m.m13 = 0.000009f;
    m.m00 = 1.000009f;
    EXPECT_TRUE(m.isIdentity());
    m.m13 = 0.0001f;
    EXPECT_FALSE(m.isIdentity());
    EXPECT_FALSE(Matrix4x4::zero().isIdentity());
}

TEST(ScriptMatrix, Projections)
{
    Matrix4x4 ortho = Matrix4x4::Ortho(-2.0f, 2.0f, -1.0f, 1.0f, 0.1f, 100.0f);
    EXPECT_FLOAT_EQ(ortho.m00, 0.5f);
    EXPECT_FLOAT_EQ(ortho.m11, 1.0f);
    EXPECT_FLOAT_EQ(ortho.m22, -2.0f / 99.9f);
    EXPECT_FLOAT_EQ(ortho.m23, -100.1f / 99.9f);
    EXPECT_EQ(ortho.m03, 0.0f);
    EXPECT_EQ(ortho.m32, 0.0f);
    EXPECT_EQ(ortho.m33, 1.0f);
    // The near plane maps to -1, the far plane to +1.
    EXPECT_NEAR(ortho.MultiplyPoint(Vector3(0.0f, 0.0f, -0.1f)).z, -1.0f, 1e-6f);
    EXPECT_NEAR(ortho.MultiplyPoint(Vector3(0.0f, 0.0f, -100.0f)).z, 1.0f, 1e-6f);

    Matrix4x4 perspective = Matrix4x4::Perspective(90.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(perspective.m00, 0.5f, 1e-6f);
    EXPECT_NEAR(perspective.m11, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(perspective.m22, -1.2f);
    EXPECT_FLOAT_EQ(perspective.m23, -2.2f);
    EXPECT_EQ(perspective.m32, -1.0f);
    EXPECT_EQ(perspective.m33, 0.0f);
    EXPECT_NEAR(perspective.MultiplyPoint(Vector3(0.0f, 0.0f, -1.0f)).z, -1.0f, 1e-6f);
    EXPECT_NEAR(perspective.MultiplyPoint(Vector3(0.0f, 0.0f, -11.0f)).z, 1.0f, 1e-6f);
}

TEST(ScriptMatrix, EqualityHashAndText)
{
    Matrix4x4 a = Numbered(6);
    Matrix4x4 b = a;
    b.m21 += 0.000001f;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a.Equals(Boxed(b)));
    EXPECT_TRUE(a.Equals(Boxed(a)));
    b.m21 += 0.0001f;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a.Equals(Boxed(Vector4())));

    EXPECT_EQ(Matrix4x4::identity().GetHashCode(), static_cast<int32_t>(0xCB980000u));

    const char* identityText = "1.00000\t0.00000\t0.00000\t0.00000\n"
                               "0.00000\t1.00000\t0.00000\t0.00000\n"
                               "0.00000\t0.00000\t1.00000\t0.00000\n"
                               "0.00000\t0.00000\t0.00000\t1.00000\n";
    EXPECT_EQ(Text(Matrix4x4::identity().ToString()), identityText);

    Matrix4x4 rows;
    rows.SetRow(0, Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    rows.m33 = -0.5f;
    EXPECT_EQ(Text(rows.ToString(Str("F1"))), "1.0\t2.0\t3.0\t4.0\n0.0\t0.0\t0.0\t0.0\n0.0\t0.0\t0.0\t0.0\n0.0\t0.0\t0.0\t-0.5\n");
}

} // namespace Matrix4x4TestsFile
