/*
 * Holds a 3x3 matrix for rotation, scale and normal transforms, with the small operations inline.
 * The setters and Transpose change the matrix in place and return it, so calls can be chained.
 * Inversion and the conversion from 4x4 are only declared here, because they need the full 4x4
 * type.
 */
#pragma once

#include "Core/Math/Vector3.h"

class Matrix4x4f;

// 3x3 matrix, column-major: element (row r, column c) at index c * 3 + r.
// A default-constructed matrix is the identity.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() { SetIdentity(); }
    // Arguments come row by row, as a matrix is written on paper, while storage runs by column:
    // m01 lands at index 3, not 1.
    Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
    {
        Get(0, 0) = m00;
        Get(0, 1) = m01;
        Get(0, 2) = m02;
        Get(1, 0) = m10;
        Get(1, 1) = m11;
        Get(1, 2) = m12;
        Get(2, 0) = m20;
        Get(2, 1) = m21;
        Get(2, 2) = m22;
    }

    static Matrix3x3f FromMatrix4x4(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float& operator()(int row, int column) { return m_Data[column * 3 + row]; }
    const float& operator()(int row, int column) const { return m_Data[column * 3 + row]; }
    // Takes the raw storage index, so m[1] is row 1, column 0. The index is not checked.
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const { return Vector3f(m_Data + column * 3); }
    void SetColumn(int column, const Vector3f& v)
    {
        m_Data[column * 3 + 0] = v.x;
        m_Data[column * 3 + 1] = v.y;
        m_Data[column * 3 + 2] = v.z;
    }

    Matrix3x3f& SetIdentity()
    {
        SetScale(Vector3f(1.0f, 1.0f, 1.0f));
        return *this;
    }
    Matrix3x3f& SetZero()
    {
        for (float& v : m_Data)
            v = 0.0f;
        return *this;
    }
    Matrix3x3f& SetScale(const Vector3f& s)
    {
        // Clears the off-diagonal elements first; 0, 4 and 8 are the diagonal.
        SetZero();
        m_Data[0] = s.x;
        m_Data[4] = s.y;
        m_Data[8] = s.z;
        return *this;
    }

    Matrix3x3f& Transpose()
    {
        float t;
        // Swaps the pairs mirrored across the diagonal: 1 with 3, 2 with 6, 5 with 7.
        t = m_Data[1], m_Data[1] = m_Data[3], m_Data[3] = t;
        t = m_Data[2], m_Data[2] = m_Data[6], m_Data[6] = t;
        t = m_Data[5], m_Data[5] = m_Data[7], m_Data[7] = t;
        return *this;
    }

    // In place through the general 4x4 inverse; on failure the matrix is
    // zero and the result false.
    bool Invert();
    // The inverse transposed: the matrix that transforms normals.
    bool InvertTranspose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        // Each result component is a row times v, and a row's elements lie 3 apart in storage.
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z, m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
};

inline bool CompareApproximately(const Matrix3x3f& a, const Matrix3x3f& b, float tolerance)
{
    // The negated <= makes a NaN difference count as unequal; a plain > test would let it pass.
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= tolerance))
            return false;
    return true;
}
