#pragma once

#include <cmath>
#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/MathCommon.h"

// The vector value types of the scripting API. Their layouts equal the
// engine's vectors (fields in order, nothing between), so values cross into
// internal calls by address. All arithmetic is single precision in the order
// written; only Vector3::Slerp reaches the engine.
namespace VelkoEngine
{
struct Vector3;
struct Vector4;

struct Vector2
{
    static constexpr float kEpsilon = 0.00001f;

    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}
    // Implicit, as in scripts: z is dropped.
    Vector2(const Vector3& v);
    // Implicit: x and y are kept.
    Vector2(const Vector4& v);

    void Set(float newX, float newY)
    {
        x = newX;
        y = newY;
    }

    static Vector2 zero() { return Vector2(0.0f, 0.0f); }
    static Vector2 one() { return Vector2(1.0f, 1.0f); }

    // t is clamped to [0, 1] first (NaN passes).
    static Vector2 Lerp(const Vector2& from, const Vector2& to, float t)
    {
        t = Detail::Clamp01(t);
        return Vector2((to.x - from.x) * t + from.x, (to.y - from.y) * t + from.y);
    }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
    static float Dot(const Vector2& lhs, const Vector2& rhs) { return lhs.x * rhs.x + lhs.y * rhs.y; }
    static float SqrMagnitude(const Vector2& a) { return a.x * a.x + a.y * a.y; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    float sqrMagnitude() const { return x * x + y * y; }
    // Zero when the length is 0.00001 or less (also for NaN components).
    void Normalize();
    Vector2 normalized() const
    {
        Vector2 v = *this;
        v.Normalize();
        return v;
    }

    // "(x, y)" with one decimal.
    ScriptingStringPtr ToString() const;
    // Exact per component (NaN equals NaN); false unless `other` is a boxed Vector2.
    bool Equals(ScriptingObjectPtr other) const;
    int32_t GetHashCode() const;
};

struct Vector3
{
    static constexpr float kEpsilon = 0.00001f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    constexpr Vector3(float inX, float inY) : x(inX), y(inY), z(0.0f) {}
    // Implicit, as in scripts: z = 0.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

    void Set(float newX, float newY, float newZ)
    {
        x = newX;
        y = newY;
        z = newZ;
    }

    static Vector3 zero() { return Vector3(0.0f, 0.0f, 0.0f); }
    static Vector3 one() { return Vector3(1.0f, 1.0f, 1.0f); }
    static Vector3 forward() { return Vector3(0.0f, 0.0f, 1.0f); }
    static Vector3 back() { return Vector3(0.0f, 0.0f, -1.0f); }
    static Vector3 up() { return Vector3(0.0f, 1.0f, 0.0f); }
    static Vector3 right() { return Vector3(1.0f, 0.0f, 0.0f); }
    static Vector3 left() { return Vector3(-1.0f, 0.0f, 0.0f); }

    static Vector3 Lerp(const Vector3& from, const Vector3& to, float t)
    {
        t = Detail::Clamp01(t);
        return Vector3((to.x - from.x) * t + from.x, (to.y - from.y) * t + from.y, (to.z - from.z) * t + from.z);
    }
    // Through the engine: t clamped to [0, 1], direction and length
    // interpolated separately.
    static Vector3 Slerp(const Vector3& from, const Vector3& to, float t);
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
    static Vector3 Cross(const Vector3& lhs, const Vector3& rhs)
    {
        return Vector3(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x);
    }
    // Zero when the length is 0.00001 or less.
    static Vector3 Normalize(const Vector3& value);
    static float Magnitude(const Vector3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
    static float SqrMagnitude(const Vector3& a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
    static float Dot(const Vector3& lhs, const Vector3& rhs) { return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z; }
    // Degrees; a zero vector is 90 degrees from anything.
    static float Angle(const Vector3& from, const Vector3& to);
    static float Distance(const Vector3& a, const Vector3& b)
    {
        float dx = a.x - b.x;
        float dy = a.y - b.y;
        float dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // Per component; with a NaN on either side the second operand wins.
    static Vector3 Min(const Vector3& lhs, const Vector3& rhs)
    {
        return Vector3(lhs.x < rhs.x ? lhs.x : rhs.x, lhs.y < rhs.y ? lhs.y : rhs.y, lhs.z < rhs.z ? lhs.z : rhs.z);
    }
    static Vector3 Max(const Vector3& lhs, const Vector3& rhs)
    {
        return Vector3(lhs.x > rhs.x ? lhs.x : rhs.x, lhs.y > rhs.y ? lhs.y : rhs.y, lhs.z > rhs.z ? lhs.z : rhs.z);
    }

    // Multiplies this vector in place.
    void Scale(const Vector3& scale)
    {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
    }
    void Normalize() { *this = Normalize(*this); }

    float magnitude() const { return Magnitude(*this); }
    float sqrMagnitude() const { return SqrMagnitude(*this); }
    Vector3 normalized() const { return Normalize(*this); }

    // "(x, y, z)" with one decimal.
    ScriptingStringPtr ToString() const;
    // Each component under the numeric format, placed into "(x, y, z)".
    ScriptingStringPtr ToString(ScriptingStringPtr format) const;
    bool Equals(ScriptingObjectPtr other) const;
    int32_t GetHashCode() const;
};

struct Vector4
{
    static constexpr float kEpsilon = 0.00001f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    constexpr Vector4(float inX, float inY) : x(inX), y(inY), z(0.0f), w(0.0f) {}
    // Implicit, as in scripts: the missing components are 0.
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}

    static Vector4 zero() { return Vector4(0.0f, 0.0f, 0.0f, 0.0f); }
    static Vector4 one() { return Vector4(1.0f, 1.0f, 1.0f, 1.0f); }

    // 0 x, 1 y, 2 z, 3 w; any other index raises IndexOutOfRangeException
    // "Invalid Vector4 index!".
    float operator[](int index) const;

    static Vector4 Lerp(const Vector4& from, const Vector4& to, float t)
    {
        t = Detail::Clamp01(t);
        return Vector4((to.x - from.x) * t + from.x, (to.y - from.y) * t + from.y, (to.z - from.z) * t + from.z,
                       (to.w - from.w) * t + from.w);
    }
    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float SqrMagnitude(const Vector4& a) { return Dot(a, a); }

    // "(x, y, z, w)" with one decimal.
    ScriptingStringPtr ToString() const;
    bool Equals(ScriptingObjectPtr other) const;
    int32_t GetHashCode() const;
};

inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
inline Vector2::Vector2(const Vector4& v) : x(v.x), y(v.y) {}

inline void Vector2::Normalize()
{
    float m = magnitude();
    if (m > kEpsilon)
    {
        x /= m;
        y /= m;
    }
    else
    {
        *this = zero();
    }
}

inline Vector3 Vector3::Normalize(const Vector3& value)
{
    float m = Magnitude(value);
    if (m > kEpsilon)
        return Vector3(value.x / m, value.y / m, value.z / m);
    return zero();
}

// ---- Vector2 operators ---------------------------------------------------

inline Vector2 operator+(const Vector2& a, const Vector2& b)
{
    return Vector2(a.x + b.x, a.y + b.y);
}
inline Vector2 operator-(const Vector2& a, const Vector2& b)
{
    return Vector2(a.x - b.x, a.y - b.y);
}
inline Vector2 operator-(const Vector2& a)
{
    return Vector2(-a.x, -a.y);
}
inline Vector2 operator*(const Vector2& a, float d)
{
    return Vector2(a.x * d, a.y * d);
}
inline Vector2 operator*(float d, const Vector2& a)
{
    return Vector2(a.x * d, a.y * d);
}
// A zero divisor gives infinities or NaN.
inline Vector2 operator/(const Vector2& a, float d)
{
    return Vector2(a.x / d, a.y / d);
}
// Squared length of the difference strictly below the tolerance: any NaN
// makes it false, and it is not transitive.
inline bool operator==(const Vector2& lhs, const Vector2& rhs)
{
    return Vector2::SqrMagnitude(lhs - rhs) < Detail::kVectorEqualityTolerance;
}
inline bool operator!=(const Vector2& lhs, const Vector2& rhs)
{
    return !(lhs == rhs);
}

// ---- Vector3 operators ---------------------------------------------------

inline Vector3 operator+(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vector3 operator-(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vector3 operator-(const Vector3& a)
{
    return Vector3(-a.x, -a.y, -a.z);
}
inline Vector3 operator*(const Vector3& a, float d)
{
    return Vector3(a.x * d, a.y * d, a.z * d);
}
inline Vector3 operator*(float d, const Vector3& a)
{
    return Vector3(a.x * d, a.y * d, a.z * d);
}
inline Vector3 operator/(const Vector3& a, float d)
{
    return Vector3(a.x / d, a.y / d, a.z / d);
}
inline bool operator==(const Vector3& lhs, const Vector3& rhs)
{
    return Vector3::SqrMagnitude(lhs - rhs) < Detail::kVectorEqualityTolerance;
}
inline bool operator!=(const Vector3& lhs, const Vector3& rhs)
{
    return !(lhs == rhs);
}

// ---- Vector4 operators ---------------------------------------------------

inline Vector4 operator+(const Vector4& a, const Vector4& b)
{
    return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Vector4 operator-(const Vector4& a, const Vector4& b)
{
    return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Vector4 operator-(const Vector4& a)
{
    return Vector4(-a.x, -a.y, -a.z, -a.w);
}
inline Vector4 operator*(const Vector4& a, float d)
{
    return Vector4(a.x * d, a.y * d, a.z * d, a.w * d);
}
inline Vector4 operator*(float d, const Vector4& a)
{
    return Vector4(a.x * d, a.y * d, a.z * d, a.w * d);
}
inline bool operator==(const Vector4& lhs, const Vector4& rhs)
{
    return Vector4::SqrMagnitude(lhs - rhs) < Detail::kVectorEqualityTolerance;
}
inline bool operator!=(const Vector4& lhs, const Vector4& rhs)
{
    return !(lhs == rhs);
}
} // namespace VelkoEngine
