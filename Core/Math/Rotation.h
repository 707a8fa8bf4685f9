#pragma once

#include <cmath>

#include "Core/Math/Matrix3x3.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

// Conversions between Euler angles, quaternions and rotation matrices, and
// the look-at, from-to and interpolation helpers. Euler angles are radians,
// applied about z first, then x, then y (q = qY * qX * qZ). The tolerances
// are observable behaviour: keep them as they are.

inline Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    float cx = std::cos(euler.x * 0.5f), sx = std::sin(euler.x * 0.5f);
    float cy = std::cos(euler.y * 0.5f), sy = std::sin(euler.y * 0.5f);
    float cz = std::cos(euler.z * 0.5f), sz = std::sin(euler.z * 0.5f);
    // qY * qX, then times qZ.
    float px = sx * cy, py = cx * sy, pz = -sx * sy, pw = cx * cy;
    return Quaternionf(px * cz + py * sz, py * cz - px * sz, pw * sz + pz * cz, pw * cz - pz * sz);
}

inline void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m)
{
    QuaternionToRotationColumns(q, m.m_Data, 3);
}

// Upper 3x3 the rotation, zero translation, bottom row (0, 0, 0, 1).
inline void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& m)
{
    m.SetTR(Vector3f::zero, q);
}

Quaternionf Matrix3x3ToQuaternion(const Matrix3x3f& m);
Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m);

// False in the two gimbal cases (the matrix's (1, 2) element at or beyond
// +-0.999); angles are moved into [0, 2pi) with a small tolerance.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
Vector3f QuaternionToEuler(const Quaternionf& q);

// t is not clamped. Takes the shorter way round; close rotations use a
// normalised linear blend.
inline Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float d = Dot(a, b);
    Quaternionf to = b;
    if (d < 0.0f)
    {
        d = -d;
        to = -b;
    }
    if (d < 0.95f)
    {
        float angle = std::acos(d);
        return (a * std::sin((1.0f - t) * angle) + to * std::sin(t * angle)) / std::sin(angle);
    }
    return Normalize(a + (to - a) * t);
}

inline float QuaternionAngle(const Quaternionf& a, const Quaternionf& b)
{
    float d = std::fabs(Dot(a, b));
    return 2.0f * std::acos(d < 1.0f ? d : 1.0f);
}

// Columns x, y, z of a frame looking along forward. A zero forward, or an up
// parallel to it, gives the identity and false; a frame that does not come
// out orthonormal gives false and leaves out unwritten.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);
// On false out is untouched.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out);

// The rotation turning the unit vector from onto the unit vector to.
Matrix3x3f FromToRotation(const Vector3f& from, const Vector3f& to);

Matrix3x3f AxisAngleToMatrix3x3(const Vector3f& axis, float angle);
