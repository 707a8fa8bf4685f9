/*
 * Implements the larger matrix operations: conversions between 3x3 and 4x4, projections,
 * determinant, inverses, scale classification and transforms of whole arrays. The 3x3 inverse
 * widens its matrix and goes through the general 4x4 elimination. Both 4x4 inverses work on local
 * copies and write the output last, which is what lets input and output be the same matrix. They
 * report a singular input with a zero matrix and false.
 */
#include "Core/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Core/Math/Matrix3x3.h"

Matrix4x4f Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    // Starts as the identity, so the fourth row and column stay (0, 0, 0, 1) and the widened
    // matrix is singular only if the 3x3 one is.
    Matrix4x4f result;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            result.Get(r, c) = m.Get(r, c);
    return result;
}

// Keeps the upper 3x3; translation and bottom row are dropped.
Matrix3x3f Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    Matrix3x3f result;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            result.Get(r, c) = m.Get(r, c);
    return result;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f wide = Matrix4x4f::FromMatrix3x3(*this);
    // A failed inverse leaves wide zero, and copying it back gives the zero matrix the header
    // promises.
    bool result = InvertMatrix4x4Full(wide, wide);
    *this = FromMatrix4x4(wide);
    return result;
}

bool Matrix3x3f::InvertTranspose()
{
    bool result = Invert();
    // Harmless after a failure, since a zero matrix transposes to itself. For a scale of (2, 1, 1)
    // the result scales normals by (0.5, 1, 1), which keeps them perpendicular to the stretched
    // surface.
    Transpose();
    return result;
}

// Each pair of opposite planes must differ, as their differences are divisors. With near 1 and far
// 3, row 2 holds -2 and -3: z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1 after the division
// by w.
Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane)
{
    SetZero();
    Get(0, 0) = (2.0f * nearPlane) / (right - left);
    Get(0, 2) = (right + left) / (right - left);
    Get(1, 1) = (2.0f * nearPlane) / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    Get(2, 3) = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    // Makes w equal to -z, so the view looks down the negative z axis and the later division by w
    // shrinks distant points.
    Get(3, 2) = -1.0f;
    Get(3, 3) = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovDegrees, float aspect, float nearPlane, float farPlane)
{
    // Half the field of view in radians: 90 degrees gives 0.785, whose cotangent is 1.
    float halfAngle = fovDegrees * 0.5f / 360.0f * 2.0f * kPI;
    float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, nearPlane, farPlane);
    // Has to follow SetPerspectiveCotan, which rewrites the whole matrix. The field of view is
    // therefore the vertical one, and aspect narrows x: cotangent 1 and aspect 2 give 0.5.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float nearPlane, float farPlane)
{
    SetZero();
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    // The same depth mapping as in SetFrustum, with the sign moved into the denominator.
    Get(2, 2) = (nearPlane + farPlane) / (nearPlane - farPlane);
    Get(2, 3) = 2.0f * nearPlane * farPlane / (nearPlane - farPlane);
    Get(3, 2) = -1.0f;
    Get(3, 3) = 0.0f;
    return *this;
}

// Bottom comes before top here, unlike in SetFrustum. Each axis maps its range to -1..1: left 0
// and right 4 give scale 0.5 and offset -1, so x = 4 lands on 1. The bottom row stays (0, 0, 0,
// 1), so w is 1 for points.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    SetZero();
    Get(0, 0) = 2.0f / (right - left);
    Get(0, 3) = -(left + right) / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(1, 3) = -(bottom + top) / (top - bottom);
    Get(2, 2) = -2.0f / (farPlane - nearPlane);
    Get(2, 3) = -(nearPlane + farPlane) / (farPlane - nearPlane);
    Get(3, 3) = 1.0f;
    return *this;
}

bool Matrix4x4f::IsIdentity(float tolerance) const
{
    return CompareApproximately(*this, Matrix4x4f(), tolerance);
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    // As in the 3x3 version, a NaN in either matrix fails the test.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= tolerance))
            return false;
    return true;
}

double Matrix4x4f::GetDeterminant() const
{
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);

    // Expansion along the first row through the 2x2 minors of rows 2 and 3.
    double s01 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    double s02 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    double s03 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    double s12 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    double s13 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    double s23 = m[2][2] * m[3][3] - m[2][3] * m[3][2];

    // c0 to c3 are the 3x3 minors left after removing row 0 and the column of that number; the
    // alternating signs are applied in the return line.
    double c0 = m[1][1] * s23 - m[1][2] * s13 + m[1][3] * s12;
    double c1 = m[1][0] * s23 - m[1][2] * s03 + m[1][3] * s02;
    double c2 = m[1][0] * s13 - m[1][1] * s03 + m[1][3] * s01;
    double c3 = m[1][0] * s12 - m[1][1] * s02 + m[1][2] * s01;
    return m[0][0] * c0 - m[0][1] * c1 + m[0][2] * c2 - m[0][3] * c3;
}

bool InvertMatrix4x4Full(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Rows of the matrix augmented with the identity; pivoting swaps the
    // row pointers.
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in.Get(r, c);
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }
    // The right half travels with its row, so swapping pointers needs no separate record of the
    // permutation.
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    auto fail = [&out]()
    {
        out.SetZero();
        return false;
    };
    // row -= pivotRow * (row[column] / pivotRow[column]), right of the column.
    auto eliminate = [](float* row, const float* pivotRow, int column)
    {
        // Pivoting keeps this factor's magnitude at 1 or below, which limits rounding error. The
        // entry in the eliminated column itself keeps its old value, as no later step reads it.
        float m = row[column] / pivotRow[column];
        for (int j = column + 1; j < 8; ++j)
            row[j] -= m * pivotRow[j];
    };

    // Column 0: one bubble pass brings the largest magnitude to r0.
    if (std::fabs(r3[0]) > std::fabs(r2[0]))
        std::swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0]))
        std::swap(r1, r0);
    // Only an exactly zero pivot counts as singular; a nearly singular matrix goes on and can give
    // very large elements.
    if (r0[0] == 0.0f)
        return fail();
    eliminate(r1, r0, 0);
    eliminate(r2, r0, 0);
    eliminate(r3, r0, 0);

    // Column 1.
    if (std::fabs(r3[1]) > std::fabs(r2[1]))
        std::swap(r3, r2);
    // r0 is finished and no longer competes for the pivot.
    if (std::fabs(r2[1]) > std::fabs(r1[1]))
        std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return fail();
    eliminate(r2, r1, 1);
    eliminate(r3, r1, 1);

    // Column 2.
    if (std::fabs(r3[2]) > std::fabs(r2[2]))
        std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return fail();
    eliminate(r3, r2, 2);

    if (r3[3] == 0.0f)
        return fail();

    // Back-substitution; only the right halves are still needed.
    auto scale = [](float* row, int column)
    {
        // Saved once, and the left half is left undivided, because subtract still needs the
        // original coefficients there.
        float pivot = row[column];
        for (int j = 4; j < 8; ++j)
            row[j] /= pivot;
    };
    auto subtract = [](float* row, const float* pivotRow, int column)
    {
        float m = row[column];
        for (int j = 4; j < 8; ++j)
            row[j] -= m * pivotRow[j];
    };
    // Works from the bottom up: a row is scaled only after all rows below it have been subtracted,
    // and only then is it subtracted from the rows above.
    scale(r3, 3);
    subtract(r2, r3, 3);
    subtract(r1, r3, 3);
    subtract(r0, r3, 3);
    scale(r2, 2);
    subtract(r1, r2, 2);
    subtract(r0, r2, 2);
    scale(r1, 1);
    subtract(r0, r1, 1);
    scale(r0, 0);

    // The pointers, not the storage order of rows, give the order of the inverse's rows.
    const float* result[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = result[r][4 + c];
    return true;
}

bool InvertMatrix3x4(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Copied out before any write, since out may be the same matrix as in.
    float m00 = in.Get(0, 0), m01 = in.Get(0, 1), m02 = in.Get(0, 2);
    float m10 = in.Get(1, 0), m11 = in.Get(1, 1), m12 = in.Get(1, 2);
    float m20 = in.Get(2, 0), m21 = in.Get(2, 1), m22 = in.Get(2, 2);
    Vector3f t = in.GetPosition();

    // Positive and negative terms summed apart, then combined.
    float positive = 0.0f;
    float negative = 0.0f;
    // Adding terms of like sign first leaves a single step in which large values can cancel.
    auto accumulate = [&positive, &negative](float term)
    {
        if (term >= 0.0f)
            positive += term;
        else
            negative += term;
    };
    accumulate(m00 * m11 * m22);
    accumulate(m01 * m12 * m20);
    accumulate(m02 * m10 * m21);
    accumulate(-m02 * m11 * m20);
    accumulate(-m01 * m10 * m22);
    accumulate(-m00 * m12 * m21);
    float det = positive + negative;

    double det64 = det;
    // Rejects determinants below about 3.2e-13 in magnitude. A uniform scale of 0.0001 has
    // determinant 1e-12 and passes; 0.00005 has 1.25e-13 and fails.
    if (det64 * det64 < 1e-25)
    {
        out.SetZero();
        return false;
    }

    float invDet = 1.0f / det;
    // The inverse is the transposed cofactor matrix divided by the determinant.
    float i00 = (m11 * m22 - m12 * m21) * invDet;
    float i01 = -(m01 * m22 - m02 * m21) * invDet;
    float i02 = (m01 * m12 - m02 * m11) * invDet;
    float i10 = -(m10 * m22 - m12 * m20) * invDet;
    float i11 = (m00 * m22 - m02 * m20) * invDet;
    float i12 = -(m00 * m12 - m02 * m10) * invDet;
    float i20 = (m10 * m21 - m11 * m20) * invDet;
    float i21 = -(m00 * m21 - m01 * m20) * invDet;
    float i22 = (m00 * m11 - m01 * m10) * invDet;

    out.Get(0, 0) = i00, out.Get(0, 1) = i01, out.Get(0, 2) = i02;
    out.Get(1, 0) = i10, out.Get(1, 1) = i11, out.Get(1, 2) = i12;
    out.Get(2, 0) = i20, out.Get(2, 1) = i21, out.Get(2, 2) = i22;
    // The new translation is minus the inverse 3x3 applied to the old one: scale 2 with
    // translation 6 gives 0.5 and -3, so x = 1 goes to 8 and back to 1.
    out.Get(0, 3) = -(i00 * t.x + i01 * t.y + i02 * t.z);
    out.Get(1, 3) = -(i10 * t.x + i11 * t.y + i12 * t.z);
    out.Get(2, 3) = -(i20 * t.x + i21 * t.y + i22 * t.z);
    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return true;
}

// Lengths carry no sign, so a mirroring scale such as (-1, 1, 1) counts as no scale.
TransformScaleType ClassifyScale(const Matrix4x4f& m, float tolerance)
{
    float lx = Magnitude(m.GetAxisX());
    float ly = Magnitude(m.GetAxisY());
    float lz = Magnitude(m.GetAxisZ());
    float lmin = std::min(lx, std::min(ly, lz));
    float lmax = std::max(lx, std::max(ly, lz));

    double epsilon = tolerance;
    // Tested first, because unit axes would also meet the uniform test below.
    if (lmin >= 1.0 - epsilon && lmax <= 1.0 + epsilon)
        return kNoScaleTransform;
    // The zero check guards the division; a matrix with a zero-length axis is classed as
    // non-uniform. Lengths 2, 2, 2 give ratio 1 and are uniform.
    if (lmin != 0.0f && lmax / lmin < 1.0f + tolerance)
        return kUniformScaleTransform;
    return kNonUniformScaleTransform;
}

void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    TransformDirectionsStrided(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

// Elements are read and written through memcpy: strided vertex data need not
// be aligned for float.
void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, size_t count)
{
    const uint8_t* src = static_cast<const uint8_t*>(in);
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        // The whole vector is read before the result is written, so an array can be transformed in
        // place with equal strides. Bytes between the vectors are not touched.
        std::memcpy(&v, src, sizeof(v));
        v = m.MultiplyVector3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}

void TransformPointsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, size_t count)
{
    const uint8_t* src = static_cast<const uint8_t*>(in);
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        // Differs from the direction version in adding the translation; the bottom row is ignored
        // and there is no division by w.
        v = m.MultiplyPoint3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}
