#pragma once

#include <cstddef>

#include "Core/Math/MatrixKernels.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

class Matrix3x3f;

// 4x4 matrix for column vectors, column-major: element (row r, column c) at
// index c * 4 + r; the translation is column 3. Projections follow the clip
// depth range -1 to 1. A default-constructed matrix is the identity.
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() { SetIdentity(); }
    explicit Matrix4x4f(const float* data)
    {
        for (int i = 0; i < 16; ++i)
            m_Data[i] = data[i];
    }

    static Matrix4x4f FromMatrix3x3(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator()(int row, int column) { return m_Data[column * 4 + row]; }
    const float& operator()(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data + 0); }
    Vector3f GetAxisY() const { return Vector3f(m_Data + 4); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data + 8); }
    Vector3f GetPosition() const { return Vector3f(m_Data + 12); }

    Matrix4x4f& SetIdentity()
    {
        SetZero();
        m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
        return *this;
    }
    Matrix4x4f& SetZero()
    {
        for (float& v : m_Data)
            v = 0.0f;
        return *this;
    }
    Matrix4x4f& SetScale(const Vector3f& s)
    {
        SetZero();
        m_Data[0] = s.x;
        m_Data[5] = s.y;
        m_Data[10] = s.z;
        m_Data[15] = 1.0f;
        return *this;
    }
    Matrix4x4f& SetTranslate(const Vector3f& t)
    {
        SetIdentity();
        SetColumn3(t);
        return *this;
    }

    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation)
    {
        SetRotation(rotation);
        SetColumn3(position);
        return *this;
    }
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
    {
        SetTR(position, rotation);
        for (int i = 0; i < 3; ++i)
        {
            m_Data[0 + i] *= scale.x;
            m_Data[4 + i] *= scale.y;
            m_Data[8 + i] *= scale.z;
        }
        return *this;
    }
    // The world-to-local matrix of an unscaled transform.
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
    {
        SetRotation(Conjugate(rotation));
        Translate(-position);
        return *this;
    }

    // Post-multiplies by a translation.
    Matrix4x4f& Translate(const Vector3f& t)
    {
        for (int r = 0; r < 4; ++r)
            m_Data[12 + r] += m_Data[0 + r] * t.x + m_Data[4 + r] * t.y + m_Data[8 + r] * t.z;
        return *this;
    }
    // Post-multiplies by a scale.
    Matrix4x4f& Scale(const Vector3f& s)
    {
        for (int r = 0; r < 4; ++r)
        {
            m_Data[0 + r] *= s.x;
            m_Data[4 + r] *= s.y;
            m_Data[8 + r] *= s.z;
        }
        return *this;
    }

    Matrix4x4f& SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z) { return SetPositionAndAxes(Vector3f::zero, x, y, z); }
    Matrix4x4f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        SetIdentity();
        for (int col = 0; col < 3; ++col)
        {
            Get(0, col) = a[col];
            Get(1, col) = b[col];
            Get(2, col) = c[col];
        }
        return *this;
    }
    Matrix4x4f& SetPositionAndAxes(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z)
    {
        SetIdentity();
        for (int r = 0; r < 3; ++r)
        {
            m_Data[0 + r] = x[r];
            m_Data[4 + r] = y[r];
            m_Data[8 + r] = z[r];
        }
        SetColumn3(position);
        return *this;
    }

    // Projections; every element not set is 0. The frustum takes the top
    // edge before the bottom edge.
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane);
    Matrix4x4f& SetPerspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float nearPlane, float farPlane);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    Matrix4x4f& Transpose()
    {
        for (int r = 0; r < 4; ++r)
            for (int c = r + 1; c < 4; ++c)
            {
                float t = Get(r, c);
                Get(r, c) = Get(c, r);
                Get(c, r) = t;
            }
        return *this;
    }

    // this = this * b.
    Matrix4x4f& operator*=(const Matrix4x4f& b);

    bool IsIdentity(float tolerance = 0.00001f) const;
    // Full determinant, accumulated in double precision.
    double GetDeterminant() const;

    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z, m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }

private:
    // Rotation in the upper 3x3, zero translation, bottom row (0, 0, 0, 1).
    void SetRotation(const Quaternionf& q)
    {
        QuaternionToRotationColumns(q, m_Data, 4);
        m_Data[3] = m_Data[7] = m_Data[11] = 0.0f;
        m_Data[12] = m_Data[13] = m_Data[14] = 0.0f;
        m_Data[15] = 1.0f;
    }
    void SetColumn3(const Vector3f& t)
    {
        m_Data[12] = t.x;
        m_Data[13] = t.y;
        m_Data[14] = t.z;
        m_Data[15] = 1.0f;
    }
};

// out = a * b; out may be a or b.
inline void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    MultiplyMatrices4x4(a.m_Data, b.m_Data, out.m_Data);
}

inline Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& b)
{
    MultiplyMatrices4x4(*this, b, *this);
    return *this;
}

// out = a * b for affine matrices: both bottom rows are taken as (0, 0, 0, 1)
// and out's is written as such; out may be a or b.
inline void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float result[16];
    for (int c = 0; c < 4; ++c)
    {
        const float* bc = b.m_Data + c * 4;
        for (int r = 0; r < 3; ++r)
            result[c * 4 + r] = a.m_Data[r] * bc[0] + a.m_Data[4 + r] * bc[1] + a.m_Data[8 + r] * bc[2];
        result[c * 4 + 3] = 0.0f;
    }
    for (int r = 0; r < 3; ++r)
        result[12 + r] += a.m_Data[12 + r];
    result[15] = 1.0f;
    for (int i = 0; i < 16; ++i)
        out.m_Data[i] = result[i];
}

// General inverse by Gauss-Jordan elimination with partial pivoting; in and
// out may be the same matrix. A singular matrix gives a zero out and false.
bool InvertMatrix4x4Full(const Matrix4x4f& in, Matrix4x4f& out);

// Inverse of an affine matrix (bottom row taken as (0, 0, 0, 1)); in and out
// may be the same matrix. A singular one gives a zero out and false.
bool InvertMatrix3x4(const Matrix4x4f& in, Matrix4x4f& out);

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance);

enum TransformScaleType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
};

// Classifies the scale in the upper 3x3 by its column lengths.
TransformScaleType ClassifyScale(const Matrix4x4f& m, float tolerance);

// out[i] = upper 3x3 * in[i].
void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
// The same over strided arrays (strides in bytes), e.g. interleaved vertices.
void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, size_t count);
// out[i] = upper 3x3 * in[i] + translation, over strided arrays.
void TransformPointsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, size_t count);
