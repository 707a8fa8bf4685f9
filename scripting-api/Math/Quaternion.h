#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Vector.h"

namespace VelkoEngine
{
// The rotation value type of the scripting API, laid out as the engine's
// quaternion (x, y, z, w). Values are not normalised: every member takes the
// four components as they stand. Composition and rotation of a vector are
// computed here; Euler conversions, look rotations, interpolation and
// inversion go to the engine. There is no == on this type.
struct Quaternion
{
    // Declared for scripts; no member uses it.
    static constexpr float kEpsilon = 0.000001f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static Quaternion identity() { return Quaternion(0.0f, 0.0f, 0.0f, 1.0f); }

    // Degrees, applied about z first, then x, then y.
    static Quaternion Euler(float xAngle, float yAngle, float zAngle);
    static Quaternion Euler(const Vector3& euler);
    // Degrees, each in [0, 360) up to a small tolerance below 0.
    Vector3 eulerAngles() const;

    // z axis along forward, y axis towards upwards ((0, 1, 0) when not
    // given); a zero forward is logged by the engine and gives the identity.
    static Quaternion LookRotation(const Vector3& forward);
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards);
    // Both clamp t to [0, 1] and take the shorter arc.
    static Quaternion Slerp(const Quaternion& from, const Quaternion& to, float t);
    static Quaternion Lerp(const Quaternion& from, const Quaternion& to, float t);
    // The conjugate (-x, -y, -z, w), not divided by the squared length.
    static Quaternion Inverse(const Quaternion& rotation);

    // The engine's side of the Euler conversions, in radians.
    static Vector3 Internal_ToEulerRad(const Quaternion& rotation);
    static Quaternion Internal_FromEulerRad(const Vector3& euler);

    // "(x, y, z, w)" with one decimal.
    ScriptingStringPtr ToString() const;
    // Exact per component; q and -q are different values.
    bool Equals(ScriptingObjectPtr other) const;
    int32_t GetHashCode() const;
};

// lhs * rhs rotates by rhs first, then by lhs.
inline Quaternion operator*(const Quaternion& l, const Quaternion& r)
{
    return Quaternion(l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
                      l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z);
}

// Rotates the point; a quaternion that is not unit length also scales it.
inline Vector3 operator*(const Quaternion& q, const Vector3& p)
{
    float x2 = q.x * 2.0f;
    float y2 = q.y * 2.0f;
    float z2 = q.z * 2.0f;
    float xx = q.x * x2;
    float yy = q.y * y2;
    float zz = q.z * z2;
    float xy = q.x * y2;
    float xz = q.x * z2;
    float yz = q.y * z2;
    float wx = q.w * x2;
    float wy = q.w * y2;
    float wz = q.w * z2;
    return Vector3((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
                   (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
                   (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z);
}
} // namespace VelkoEngine
