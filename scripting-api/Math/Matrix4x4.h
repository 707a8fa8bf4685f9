#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Math/Vector.h"

namespace VelkoEngine
{
// The 4x4 matrix of the scripting API: sixteen floats stored column by
// column as the engine's matrix, so values cross by address. mRC is the
// element of row R and column C, at storage index R + C * 4; vectors are
// columns and the translation is column 3. Products, element access and
// point transforms are computed here; inversion, transposition, the identity
// test, TRS and the projections go to the engine.
struct Matrix4x4
{
    float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
    float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
    float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
    float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

    // Indexers: an index outside 0-15 (after row + column * 4, so (4, 0)
    // reads m01) raises IndexOutOfRangeException "Invalid matrix index!".
    float& operator[](int index);
    float operator[](int index) const;
    float& operator()(int row, int column) { return (*this)[row + column * 4]; }
    float operator()(int row, int column) const { return (*this)[row + column * 4]; }

    // Columns and rows go through the indexer and its range test; the setters
    // write x, y, z, w in that order.
    Vector4 GetColumn(int i) const;
    Vector4 GetRow(int i) const;
    void SetColumn(int i, const Vector4& v);
    void SetRow(int i, const Vector4& v);

    // The point divided by the w the matrix gives it (w = 0 gives infinities).
    Vector3 MultiplyPoint(const Vector3& v) const;
    // Affine: no division by w.
    Vector3 MultiplyPoint3x4(const Vector3& v) const;
    // No translation.
    Vector3 MultiplyVector(const Vector3& v) const;

    static Matrix4x4 Scale(const Vector3& v);
    static Matrix4x4 zero() { return Matrix4x4(); }
    static Matrix4x4 identity();

    // A singular matrix gives the zero matrix.
    static Matrix4x4 Inverse(const Matrix4x4& m);
    Matrix4x4 inverse() const { return Inverse(*this); }
    static Matrix4x4 Transpose(const Matrix4x4& m);
    Matrix4x4 transpose() const { return Transpose(*this); }
    // False for a singular matrix, dest then zero.
    static bool Invert(const Matrix4x4& inMatrix, Matrix4x4& dest);
    // Identity within 0.00001 per element.
    bool isIdentity() const;
    // Translation * rotation * scale: scale applies first.
    static Matrix4x4 TRS(const Vector3& pos, const Quaternion& q, const Vector3& s);
    void SetTRS(const Vector3& pos, const Quaternion& q, const Vector3& s) { *this = TRS(pos, q, s); }
    // The box to the cube from -1 to 1, z negated.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // fov is the full vertical angle in degrees; m32 = -1.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

    // Exact per column (NaN equals NaN); false unless a boxed Matrix4x4.
    bool Equals(ScriptingObjectPtr other) const;
    int32_t GetHashCode() const;
    // Rows of four tab-separated elements with five decimals, each row ending
    // in a line feed.
    ScriptingStringPtr ToString() const;
    // The same pattern with every element under the numeric format.
    ScriptingStringPtr ToString(ScriptingStringPtr format) const;
};

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
Vector4 operator*(const Matrix4x4& lhs, const Vector4& v);
// Column by column with the vector tolerance.
bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs);
inline bool operator!=(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    return !(lhs == rhs);
}
} // namespace VelkoEngine
