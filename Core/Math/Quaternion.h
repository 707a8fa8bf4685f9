/*
 * Does the arithmetic of rotations held as four floats: component-wise sums and scalings, the
 * product that chains two rotations, and the expansion into matrix columns. Nothing here keeps a
 * quaternion at unit length by itself, so sums, scalings and long chains of products drift until a
 * caller runs Normalize. Conjugate and QuaternionToRotationColumns rely on unit length without
 * testing it.
 */
#pragma once

#include <cmath>

#include "Core/Math/Vector3.h"

// Rotation quaternion stored x, y, z, w; combined by the Hamilton product.
struct Quaternionf
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    explicit Quaternionf(const float* v) : x(v[0]), y(v[1]), z(v[2]), w(v[3]) {}

    void Set(float inX, float inY, float inZ, float inW)
    {
        x = inX;
        y = inY;
        z = inZ;
        w = inW;
    }

    // Pointer and index access treat the members as an array that starts at x, so the four floats
    // must stay adjacent and in this order. The index runs from 0 to 3 and is not checked;
    // Matrix3x3ToQuaternion fills its result through it.
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Quaternionf& operator+=(const Quaternionf& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        w += q.w;
        return *this;
    }
    Quaternionf& operator-=(const Quaternionf& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        w -= q.w;
        return *this;
    }
    Quaternionf& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Quaternionf& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    Quaternionf& operator*=(const Quaternionf& q);

    // Negating all four components leaves the rotation the same; QuaternionSlerp uses this to take
    // the shorter way round.
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }

    // Exact comparison of components: q and -q differ although they describe the same rotation,
    // and a NaN makes the result false.
    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kCompoundValueMetaFlag);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    // Only declared here, because the type is still incomplete inside its own body; the constexpr
    // definition follows the struct.
    static const Quaternionf identity;
};

inline constexpr Quaternionf Quaternionf::identity{0.0f, 0.0f, 0.0f, 1.0f};

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Quaternionf operator*(const Quaternionf& q, float s)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
inline Quaternionf operator*(float s, const Quaternionf& q)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
inline Quaternionf operator/(const Quaternionf& q, float s)
{
    return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s);
}

// Hamilton product: a * b applies b first, then a.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    // The order of the operands matters: (1, 0, 0, 0) * (0, 1, 0, 0) gives z = 1, the reverse
    // order gives z = -1.
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline Quaternionf& Quaternionf::operator*=(const Quaternionf& q)
{
    *this = *this * q;
    // The product is built as a separate value before the assignment, so q *= q works.
    return *this;
}

inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

inline float SqrMagnitude(const Quaternionf& q)
{
    return Dot(q, q);
}

inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(Dot(q, q));
}

inline Quaternionf Normalize(const Quaternionf& q)
{
    // A zero quaternion has magnitude 0 and comes out as NaNs; there is no fallback to identity.
    return q / Magnitude(q);
}

// The inverse of a unit quaternion; not normalised.
inline Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}

inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = 0.00001f)
{
    // The tolerance holds per component, so q and -q do not match here either.
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon && std::fabs(a.z - b.z) <= epsilon &&
           std::fabs(a.w - b.w) <= epsilon;
}

// Writes the rotation of a unit quaternion into a column-major 3x3 block:
// element (r, c) at m[c * stride + r]; stride 3 for a 3x3, 4 for a 4x4.
inline void QuaternionToRotationColumns(const Quaternionf& q, float* m, int stride)
{
    // Example: a quarter turn about z, (0, 0, 0.7071, 0.7071), has z2 = 1.4142, so the first
    // column is (0, 1, 0) and the second (-1, 0, 0). With stride 4 the fourth row and column are
    // left as they were.
    float x2 = q.x * 2.0f;
    float y2 = q.y * 2.0f;
    float z2 = q.z * 2.0f;
    float* c0 = m;
    float* c1 = m + stride;
    float* c2 = m + 2 * stride;
    c0[0] = 1.0f - (q.y * y2 + q.z * z2);
    c0[1] = q.x * y2 + q.w * z2;
    c0[2] = q.x * z2 - q.w * y2;
    c1[0] = q.x * y2 - q.w * z2;
    c1[1] = 1.0f - (q.x * x2 + q.z * z2);
    c1[2] = q.y * z2 + q.w * x2;
    c2[0] = q.x * z2 + q.w * y2;
    c2[1] = q.y * z2 - q.w * x2;
    c2[2] = 1.0f - (q.x * x2 + q.y * y2);
}
