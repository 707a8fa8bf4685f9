/*
 * Checks the matrix code against values worked out by hand and against products formed by the
 * general 4x4 multiplication. Product wraps that multiplication and serves as the reference for
 * the shortcuts: composing, post-multiplying, the affine product and the inverses. Inverses are
 * judged by multiplying back to identity, or by a zero matrix and a false result when there is
 * none. Tolerance 0 marks results that must match exactly; larger ones leave room for float
 * rounding.
 */
#include <cstddef>

#include <gtest/gtest.h>

#include "Core/Math/Rotation.h"
#include "tests/Core/Math/MathTestUtilities.h"

namespace
{
// The right factor acts on a point first: Product(t, r) rotates, then translates.
Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

// The sine and cosine of 45 degrees, half the turn: 90 degrees about z, which takes (x, y) to (-y,
// x).
const Quaternionf kQuarterTurnZ(0.0f, 0.0f, 0.70710678f, 0.70710678f);

TEST(MatrixTest, LayoutIsColumnMajorWithTranslationInColumn3)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    // The index is column * 4 + row, so column 3 starts at 12 and Get(1, 3) reads m[13].
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 2.0f);
    EXPECT_EQ(m[14], 3.0f);
    EXPECT_EQ(m.Get(1, 3), 2.0f);
    // A point picks up the translation, a vector does not: (1, 1, 1) moves to (2, 3, 4) as a point
    // and stays put as a vector.
    ExpectNear(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(2, 3, 4), 0.0f);
    ExpectNear(m.MultiplyVector3(Vector3f(1, 1, 1)), Vector3f(1, 1, 1), 0.0f);
}

TEST(MatrixTest, TRSIsTranslationTimesRotationTimesScale)
{
    Vector3f position(1, 2, 3);
    Vector3f scale(2, 3, 4);
    Matrix4x4f trs;
    trs.SetTRS(position, kQuarterTurnZ, scale);

    // Scale (2, 3, 4), then (x, y) -> (-y, x), then move by (1, 2, 3).
    ExpectNear(trs.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(-2, 4, 7), 1e-6f);

    Matrix4x4f t, r, s;
    t.SetTranslate(position);
    QuaternionToMatrix4x4(kQuarterTurnZ, r);
    s.SetScale(scale);
    // Pins the order of the factors. With unequal scales, swapping R and S would give a different
    // matrix.
    ExpectNear(trs, Product(Product(t, r), s), 1e-6f);

    // A child's world matrix is parent * T * R * S; the affine product agrees.
    Matrix4x4f parent;
    parent.SetTRS(Vector3f(-5, 0, 2), EulerToQuaternion(Vector3f(0.3f, 1.1f, -0.2f)), Vector3f(1, 1, 2));
    Matrix4x4f world = Product(parent, trs);
    Matrix4x4f affine;
    MultiplyMatrices3x4(parent, trs, affine);
    ExpectNear(affine, world, 1e-5f);
    // (-2, 4, 7) is where trs alone takes (1, 1, 1), so applying the parent to it must equal
    // applying the combined matrix once.
    ExpectNear(world.MultiplyPoint3(Vector3f(1, 1, 1)), parent.MultiplyPoint3(Vector3f(-2, 4, 7)), 1e-5f);

    Matrix4x4f tr;
    tr.SetTR(position, kQuarterTurnZ);
    ExpectNear(tr, Product(t, r), 1e-6f);
}

TEST(MatrixTest, TranslateAndScalePostMultiply)
{
    Matrix4x4f base;
    base.SetTRS(Vector3f(1, -2, 0.5f), EulerToQuaternion(Vector3f(0.7f, 0.1f, 0.4f)), Vector3f(2, 1, 3));
    // With 0.25 here, translating by (3, 4, 5) must turn element (3, 3) into 0.25 * 3 + 1 = 1.75;
    // code that assumed a bottom row of (0, 0, 0, 1) would leave it at 1.
    base.Get(3, 0) = 0.25f; // not affine: all four rows take part

    Matrix4x4f translated = base;
    translated.Translate(Vector3f(3, 4, 5));
    Matrix4x4f t;
    t.SetTranslate(Vector3f(3, 4, 5));
    ExpectNear(translated, Product(base, t), 1e-5f);

    Matrix4x4f scaled = base;
    scaled.Scale(Vector3f(2, -1, 0.5f));
    Matrix4x4f s;
    s.SetScale(Vector3f(2, -1, 0.5f));
    ExpectNear(scaled, Product(base, s), 1e-6f);

    Matrix4x4f product = base;
    product *= t;
    // The operator has the same matrix as left factor and destination, yet must give exactly what
    // the three-argument multiplication gives with a separate output.
    ExpectNear(product, Product(base, t), 0.0f);
}

TEST(MatrixTest, TRInverseUndoesTR)
{
    Vector3f p(3, -1, 7);
    Quaternionf q = EulerToQuaternion(Vector3f(0.4f, -1.3f, 2.2f));
    Matrix4x4f tr, inverse;
    tr.SetTR(p, q);
    // The inverse takes the same p and q as the forward matrix; the caller negates or conjugates
    // nothing.
    inverse.SetTRInverse(p, q);
    EXPECT_TRUE(Product(inverse, tr).IsIdentity(1e-5f));
    EXPECT_TRUE(Product(tr, inverse).IsIdentity(1e-5f));
}

TEST(MatrixTest, AxesRowsAndConversions)
{
    Vector3f x(1, 2, 3), y(4, 5, 6), z(7, 8, 9);
    Matrix4x4f axes, rows;
    axes.SetAxes(x, y, z);
    rows.SetRows(x, y, z);
    ExpectNear(axes.GetAxisY(), y, 0.0f);
    ExpectNear(axes.GetPosition(), Vector3f(0, 0, 0), 0.0f);
    Matrix4x4f transposed = axes;
    transposed.Transpose();
    // Axes are stored as columns and rows as rows, so the same three vectors give transposed
    // matrices.
    ExpectNear(rows, transposed, 0.0f);

    Matrix4x4f placed;
    placed.SetPositionAndAxes(Vector3f(-1, -2, -3), x, y, z);
    ExpectNear(placed.GetPosition(), Vector3f(-1, -2, -3), 0.0f);
    EXPECT_EQ(placed.Get(3, 3), 1.0f);

    Matrix3x3f upper = Matrix3x3f::FromMatrix4x4(placed);
    // Row 2 of column 1 is the z component of the y axis, 6. A transposed copy would give 8 here.
    EXPECT_EQ(upper.Get(2, 1), 6.0f);
    Matrix4x4f widened = Matrix4x4f::FromMatrix3x3(upper);
    // Going through 3x3 drops the position (-1, -2, -3), which is why the result equals axes,
    // whose position is zero.
    ExpectNear(widened, axes, 0.0f);
}

TEST(ProjectionTest, Perspective)
{
    Matrix4x4f m;
    // The angle is the full vertical one, in degrees: element (1, 1) is cot(30) = 1.7320508.
    // Element (2, 2) is -(1000 + 0.3) / (1000 - 0.3), and (2, 3) is -2 * 1000 * 0.3 / (1000 -
    // 0.3).
    m.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    EXPECT_NEAR(m.Get(1, 1), 1.7320508f, 1e-6f);
    EXPECT_NEAR(m.Get(0, 0), 1.7320508f, 1e-6f);
    EXPECT_NEAR(m.Get(2, 2), -1.0006001f, 1e-6f);
    EXPECT_NEAR(m.Get(2, 3), -0.6001800f, 1e-6f);
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);
    EXPECT_EQ(m.Get(0, 3), 0.0f);

    // The aspect divides the horizontal term alone: cot(45) = 1 stays in (1, 1), while (0, 0)
    // becomes 1 / 2.
    m.SetPerspective(90.0f, 2.0f, 1.0f, 3.0f);
    EXPECT_NEAR(m.Get(0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(m.Get(1, 1), 1.0f, 1e-6f);
    // Near and far planes map to clip depth -1 and 1.
    auto depth = [&m](float distance)
    {
        // The view looks down -z, so a point at this distance has z = -distance. For planes 1 and
        // 3, distance 3 gives z = 2 * 3 - 3 = 3 and w = 3, a depth of 1.
        float z = m.Get(2, 2) * -distance + m.Get(2, 3);
        float w = m.Get(3, 2) * -distance;
        return z / w;
    };
    EXPECT_NEAR(depth(1.0f), -1.0f, 1e-6f);
    EXPECT_NEAR(depth(3.0f), 1.0f, 1e-6f);

    Matrix4x4f cotan;
    cotan.SetPerspectiveCotan(2.0f, 1.0f, 3.0f);
    ExpectNear(cotan, MatrixFromRows({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -2, -3}, {0, 0, -1, 0}}), 1e-6f);
}

TEST(ProjectionTest, FrustumTakesTopBeforeBottom)
{
    Matrix4x4f m;
    // The third argument is the top, 3, and the fourth the bottom, 1. This gives 2 / (3 - 1) = 1
    // in (1, 1) and (3 + 1) / (3 - 1) = 2 in (1, 2); swapping them would negate both.
    m.SetFrustum(0.0f, 2.0f, 3.0f, 1.0f, 1.0f, 3.0f);
    ExpectNear(m, MatrixFromRows({{1, 0, 1, 0}, {0, 1, 2, 0}, {0, 0, -2, -3}, {0, 0, -1, 0}}), 1e-6f);
}

TEST(ProjectionTest, Ortho)
{
    Matrix4x4f m;
    m.SetOrtho(-1, 1, -1, 1, -1, 1);
    Matrix4x4f expected;
    // The unit cube's projection is identity except for a flipped z, and a new matrix starts as
    // identity.
    expected.Get(2, 2) = -1.0f;
    ExpectNear(m, expected, 0.0f);

    m.SetOrtho(0, 4, 0, 2, 1, 5);
    // The x range 0 to 4 gives scale 2 / 4 and offset -(4 + 0) / 4 = -1; depths 1 to 5 give -2 / 4
    // and -(5 + 1) / 4 = -1.5.
    ExpectNear(m, MatrixFromRows({{0.5f, 0, 0, -1}, {0, 1, 0, -1}, {0, 0, -0.5f, -1.5f}, {0, 0, 0, 1}}), 1e-6f);
}

TEST(InvertTest, FullInverseOfGeneralMatrices)
{
    Matrix4x4f affine;
    affine.SetTRS(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.3f, -0.8f, 1.9f)), Vector3f(2, 0.5f, 4));
    Matrix4x4f perspective;
    perspective.SetPerspective(70.0f, 1.5f, 0.1f, 50.0f);
    // The first pivot needs a row swap: element (0, 0) is 0.
    Matrix4x4f pivoting = MatrixFromRows({{0, 2, 0, 1}, {3, 0, 0, 0}, {0, 0, 0, 5}, {1, 0, 4, 0}});

    for (const Matrix4x4f& m : {affine, perspective, pivoting})
    {
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4Full(m, inverse));
        EXPECT_TRUE(Product(m, inverse).IsIdentity(1e-5f));
        EXPECT_TRUE(Product(inverse, m).IsIdentity(1e-5f));
    }

    Matrix4x4f scaleAndMove = MatrixFromRows({{2, 0, 0, 1}, {0, 4, 0, 2}, {0, 0, 8, 3}, {0, 0, 0, 1}});
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4Full(scaleAndMove, inverse));
    // Each offset is the negated move divided by its scale, as in -3 / 8 = -0.375.
    ExpectNear(inverse, MatrixFromRows({{0.5f, 0, 0, -0.5f}, {0, 0.25f, 0, -0.5f}, {0, 0, 0.125f, -0.375f}, {0, 0, 0, 1}}), 1e-7f);

    // In place.
    ASSERT_TRUE(InvertMatrix4x4Full(scaleAndMove, scaleAndMove));
    ExpectNear(scaleAndMove, inverse, 0.0f);
}

TEST(InvertTest, SingularMatrixGivesZeroAndFalse)
{
    Matrix4x4f zeroColumn = MatrixFromRows({{1, 0, 2, 3}, {4, 0, 5, 6}, {7, 0, 8, 9}, {0, 0, 0, 1}});
    Matrix4x4f zero;
    zero.SetZero();

    Matrix4x4f out; // identity to start with
    EXPECT_FALSE(InvertMatrix4x4Full(zeroColumn, out));
    // The output began as identity, so the zeros prove that a failed inversion overwrites it.
    ExpectNear(out, zero, 0.0f);

    // Same matrix as input and output.
    Matrix4x4f m = zeroColumn;
    EXPECT_FALSE(InvertMatrix4x4Full(m, m));
    ExpectNear(m, zero, 0.0f);

    // Rank 3 with no zero column: two equal rows.
    Matrix4x4f repeated = MatrixFromRows({{1, 2, 3, 4}, {2, 0, 1, 1}, {1, 2, 3, 4}, {0, 1, 0, 1}});
    EXPECT_FALSE(InvertMatrix4x4Full(repeated, out));
    ExpectNear(out, zero, 0.0f);
}

TEST(InvertTest, AffineInverse)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(4, -2, 1), EulerToQuaternion(Vector3f(1.0f, 0.2f, -0.6f)), Vector3f(3, 1, 0.5f));
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix3x4(m, inverse));
    EXPECT_TRUE(Product(m, inverse).IsIdentity(1e-5f));
    EXPECT_EQ(inverse.Get(3, 3), 1.0f);

    Matrix4x4f small;
    small.SetScale(Vector3f(0.01f, 0.01f, 0.01f));
    ASSERT_TRUE(InvertMatrix3x4(small, inverse));
    // A uniform scale of 0.01 has a determinant of only 1e-6 and must still invert, whereas 1e-9
    // below, with 1e-27, is refused.
    EXPECT_NEAR(inverse.Get(0, 0), 100.0f, 1e-3f);

    Matrix4x4f tiny;
    tiny.SetScale(Vector3f(1e-9f, 1e-9f, 1e-9f));
    EXPECT_FALSE(InvertMatrix3x4(tiny, inverse));
    Matrix4x4f zero;
    zero.SetZero();
    ExpectNear(inverse, zero, 0.0f);

    // In place.
    ASSERT_TRUE(InvertMatrix3x4(small, small));
    EXPECT_NEAR(small.Get(2, 2), 100.0f, 1e-3f);
}

TEST(Matrix3x3Test, InvertAndNormalMatrix)
{
    Matrix3x3f rotation;
    QuaternionToMatrix3x3(EulerToQuaternion(Vector3f(0.5f, 1.0f, 1.5f)), rotation);
    Matrix4x4f rs4 = Matrix4x4f::FromMatrix3x3(rotation);
    rs4.Scale(Vector3f(2, 4, 8));
    Matrix3x3f rs = Matrix3x3f::FromMatrix4x4(rs4);

    Matrix3x3f inverse = rs;
    ASSERT_TRUE(inverse.Invert());
    Vector3f v(1, -2, 3);
    // The product R * S scales first, so its inverse must undo the rotation before the scale to
    // bring v back.
    ExpectNear(inverse.MultiplyVector3(rs.MultiplyVector3(v)), v, 1e-5f);

    // The normal matrix of R * S is R * S^-1.
    Matrix3x3f normalMatrix = rs;
    ASSERT_TRUE(normalMatrix.InvertTranspose());
    Matrix4x4f expected = Matrix4x4f::FromMatrix3x3(rotation);
    expected.Scale(Vector3f(0.5f, 0.25f, 0.125f));
    ExpectNear(normalMatrix, Matrix3x3f::FromMatrix4x4(expected), 1e-6f);

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1, 0, 1));
    // Invert works in place, so on failure the source values are lost and zeros remain.
    EXPECT_FALSE(singular.Invert());
    Matrix3x3f zero;
    zero.SetZero();
    ExpectNear(singular, zero, 0.0f);
}

TEST(MatrixTest, IdentityToleranceAndDeterminant)
{
    Matrix4x4f m;
    m.Get(0, 1) = 0.00001f;
    m.Get(1, 1) = 1.000009f;
    // The limit is inclusive: an element off by exactly the tolerance passes, and 1.000009 is
    // compared with 1, not 0.
    EXPECT_TRUE(m.IsIdentity(0.00001f));
    m.Get(2, 0) = -0.00002f;
    EXPECT_FALSE(m.IsIdentity(0.00001f));

    Matrix4x4f scale;
    scale.SetTRS(Vector3f(5, 6, 7), EulerToQuaternion(Vector3f(0.2f, 0.3f, 0.4f)), Vector3f(2, 3, 4));
    // Rotation and translation leave the determinant alone, so it is 2 * 3 * 4.
    EXPECT_NEAR(scale.GetDeterminant(), 24.0, 1e-4);
    Matrix4x4f swap = MatrixFromRows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    EXPECT_EQ(swap.GetDeterminant(), -1.0);
    Matrix4x4f general = MatrixFromRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {2, 6, 4, 8}, {3, 1, 1, 2}});
    EXPECT_NEAR(general.GetDeterminant(), 72.0, 1e-9);
}

TEST(MatrixTest, ClassifyScale)
{
    // A mirrored axis still counts as uniform because (-2, 2, 2) has equal magnitudes, but a scale
    // of zero on all axes is classed as non-uniform.
    const struct
    {
        Vector3f scale;
        TransformScaleType expected;
    } cases[] = {
        {{1, 1, 1}, kNoScaleTransform},         {{1.000005f, 1, 0.999995f}, kNoScaleTransform}, {{2, 2, 2}, kUniformScaleTransform},
        {{-2, 2, 2}, kUniformScaleTransform},   {{1, 2, 1}, kNonUniformScaleTransform},         {{1, 0, 1}, kNonUniformScaleTransform},
        {{0, 0, 0}, kNonUniformScaleTransform},
    };
    // The rotation spreads each axis over several elements, so the scale cannot be read off the
    // diagonal.
    Quaternionf rotation = EulerToQuaternion(Vector3f(0.9f, -0.4f, 2.0f));
    for (const auto& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(1, 2, 3), rotation, c.scale);
        EXPECT_EQ(ClassifyScale(m, 0.00001f), c.expected) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST(MatrixTest, TransformsStridedVertexStreams)
{
    struct Vertex
    {
        Vector3f position;
        float u;
        Vector3f normal;
    };
    Vertex vertices[3] = {{{1, 0, 0}, 0.5f, {0, 1, 0}}, {{0, 1, 0}, 0.25f, {0, 0, 1}}, {{1, 1, 1}, 0.75f, {1, 0, 0}}};
    Matrix4x4f m;
    m.SetTRS(Vector3f(10, 20, 30), kQuarterTurnZ, Vector3f(2, 2, 2));

    Vertex out[3] = {};
    // Strides are in bytes from one element's start to the next, here a whole Vertex, so positions
    // and normals can be transformed inside interleaved data.
    TransformPointsStrided(m, &vertices[0].position, sizeof(Vertex), &out[0].position, sizeof(Vertex), 3);
    TransformDirectionsStrided(m, &vertices[0].normal, sizeof(Vertex), &out[0].normal, sizeof(Vertex), 3);
    for (int i = 0; i < 3; ++i)
    {
        ExpectNear(out[i].position, m.MultiplyPoint3(vertices[i].position), 1e-5f);
        ExpectNear(out[i].normal, m.MultiplyVector3(vertices[i].normal), 1e-6f);
        EXPECT_EQ(out[i].u, 0.0f); // the bytes between elements are left alone
    }
    // (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0) and moves to (10, 22, 30).
    ExpectNear(out[0].position, Vector3f(10, 22, 30), 1e-5f);

    Vector3f directions[2] = {{1, 0, 0}, {0, 0, 1}};
    Vector3f transformed[2];
    TransformDirections(m, directions, transformed, 2);
    // Directions keep the matrix's scale and are not normalised: the unit x axis comes out with
    // length 2.
    ExpectNear(transformed[0], Vector3f(0, 2, 0), 1e-6f);
    ExpectNear(transformed[1], Vector3f(0, 0, 2), 1e-6f);
}

TEST(MatrixTest, AffineProductWritesBottomRow)
{
    Matrix4x4f a, b;
    a.SetTRS(Vector3f(1, 2, 3), kQuarterTurnZ, Vector3f(1, 2, 3));
    b.SetTranslate(Vector3f(1, 1, 1));
    a.Get(3, 0) = 9.0f; // ignored: taken as (0, 0, 0, 1)
    b.Get(3, 2) = 9.0f;
    Matrix4x4f out;
    MultiplyMatrices3x4(a, b, out);
    EXPECT_EQ(out.Get(3, 0), 0.0f);
    EXPECT_EQ(out.Get(3, 2), 0.0f);
    EXPECT_EQ(out.Get(3, 3), 1.0f);
    // b moves the origin to (1, 1, 1); a scales that to (1, 2, 3), turns it to (-2, 1, 3) and adds
    // (1, 2, 3).
    ExpectNear(out.GetPosition(), Vector3f(-1, 3, 6), 1e-6f);
}
} // namespace
