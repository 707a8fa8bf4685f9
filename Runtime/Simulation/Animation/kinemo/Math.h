#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Simulation/Animation/kinemo/Blob.h"

// Four-lane math of the evaluation core: quaternions are (x, y, z, w) with
// Hamilton products, a * b applying b first.
namespace kinemo
{
// Stores the value only when it differs bit for bit, so a record that holds
// the same values from one frame to the next stays clean in the cache.
template <class T> inline void StoreChanged(T& to, const T& value)
{
    if (std::memcmp(&to, &value, sizeof(T)) != 0)
        to = value;
}

inline float4 operator+(const float4& a, const float4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline float4 operator-(const float4& a, const float4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline float4 operator*(const float4& a, const float4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
inline float4 operator/(const float4& a, const float4& b)
{
    return {a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w};
}
inline float4 operator*(const float4& a, float s)
{
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
inline float4 operator*(float s, const float4& a)
{
    return a * s;
}
inline float Dot4(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float4 Cross3(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// The reciprocal square root estimate refined by two Newton steps; a zero
// argument gives a huge factor that leaves a zero vector zero.
[[gnu::always_inline]] inline float RSqrt(float v)
{
    if (!(v > 0.0f))
        return v == 0.0f ? 0.0f : NAN;
    float r = 1.0f / std::sqrt(v);
    r = r * (1.5f - 0.5f * v * r * r);
    r = r * (1.5f - 0.5f * v * r * r);
    return r;
}

// A vector of length 0 stays unchanged. Kept inline: several run per clip
// per frame in root motion, and a call passes the result through memory.
[[gnu::always_inline]] inline float4 NormalizeQ(const float4& q)
{
    const float d = Dot4(q, q);
    if (d == 0.0f)
        return q;
    return q * RSqrt(d);
}
inline float4 Normalize3(const float4& v)
{
    const float d = Dot3(v, v);
    if (d == 0.0f)
        return v;
    const float r = RSqrt(d);
    return {v.x * r, v.y * r, v.z * r, v.w};
}
inline float Length3(const float4& v)
{
    return std::sqrt(Dot3(v, v));
}

inline float4 QMul(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline float4 QConj(const float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
inline float4 QIdentity()
{
    return {0.0f, 0.0f, 0.0f, 1.0f};
}
// v + 2w(q.xyz x v) + 2 q.xyz x (q.xyz x v)
inline float4 QRotate(const float4& q, const float4& v)
{
    const float4 u{q.x, q.y, q.z, 0.0f};
    const float4 c = Cross3(u, v);
    const float4 cc = Cross3(u, c);
    return {v.x + 2.0f * (q.w * c.x + cc.x), v.y + 2.0f * (q.w * c.y + cc.y), v.z + 2.0f * (q.w * c.z + cc.z), v.w};
}
// Sign-aligned to the reference, then the weighted sum.
inline float4 QAligned(const float4& reference, const float4& q)
{
    return Dot4(reference, q) < 0.0f ? q * -1.0f : q;
}
inline float4 QNlerp(const float4& a, const float4& b, float t)
{
    const float4 bb = QAligned(a, b);
    return NormalizeQ(a + (bb - a) * t);
}
// Rotation of angle about a unit axis.
inline float4 QAxisAngle(const float4& axis, float angle)
{
    const float s = std::sin(0.5f * angle);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle)};
}
// The shortest arc turning unit vector a onto unit vector b.
inline float4 QFromTo(const float4& a, const float4& b)
{
    const float4 c = Cross3(a, b);
    const float d = Dot3(a, b);
    float4 q{c.x, c.y, c.z, 1.0f + d};
    if (q.w < 1e-6f)
    {
        // Opposite: any perpendicular axis.
        float4 axis = std::fabs(a.x) > std::fabs(a.z) ? float4(-a.y, a.x, 0.0f, 0.0f) : float4(0.0f, -a.z, a.y, 0.0f);
        q = {axis.x, axis.y, axis.z, 0.0f};
    }
    return NormalizeQ(q);
}

// std::modf's results to the bit (the fraction's zero and the whole part
// keep x's sign; infinities give a zero fraction, NaN NaN), without the
// library call that several clip-time steps per leaf and frame would make.
inline float Modf(float x, float* whole)
{
    if (std::fabs(x) < 8388608.0f) // below 2^23 a float may have a fraction
    {
        const float w = std::copysign(float(int32_t(x)), x);
        *whole = w;
        return std::copysign(x - w, x);
    }
    *whole = x;
    return x != x ? x : std::copysign(0.0f, x);
}

// Fixed polynomial approximations: the humanoid conversions and the IK
// follow them, so their results do not depend on the platform's library.
// Angles in turns (one turn = 2 pi) unless named otherwise.
constexpr float kTurnsPerRadian = 0.15915494f;

// x (6.2831855 - 41.283184 x^2 + 76.03546 x^4) = sin(2 pi x) on [-0.25, 0.25].
inline float SinePolynomial(float x)
{
    const float x2 = x * x;
    return x * (6.2831855f - 41.283184f * x2 + 76.03546f * x2 * x2);
}
inline float CosTurns(float x)
{
    return SinePolynomial(0.25f - std::fabs(x - std::nearbyint(x)));
}
inline float SinTurns(float x)
{
    return CosTurns(x - 0.25f);
}
// atan2(a, b).
inline float FastAtan2(float a, float b)
{
    const float fa = std::fabs(a), fb = std::fabs(b);
    const float t = std::fmin(fa, fb) / std::fmax(std::fmax(fa, fb), 1.17549435e-38f);
    float p = t * (0.97056276f - 0.18951416f * t * t);
    if (fa > fb)
        p = 1.5707964f - p;
    if (b < 0.0f)
        p = 3.1415927f - p;
    return std::copysign(p, a);
}
inline float FastAsin(float r)
{
    const float s = std::fmin(std::fabs(r), 1.0f);
    return std::copysign(1.57046f - std::sqrt(1.0f - s) * (1.57046f - 0.202755f * s + 0.0472596f * s * s), r);
}
inline float FastAcos(float r)
{
    return 1.5707964f - FastAsin(r);
}
// log2 from the exponent bits and a polynomial on the mantissa.
inline float FastLog2(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const float exponent = float(int32_t((bits >> 23) & 0xFFu) - 127);
    const float t = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    return exponent + 1.4379071f * t + (0.19438113f * t - 0.6322882f) * t * t;
}
// 2^y from the integer part and a polynomial on the fraction; the exponent
// is floored at -127.
inline float FastExp2(float y)
{
    y = std::fmin(std::fmax(y, -127.0f), 127.0f);
    const float whole = std::floor(y);
    const float f = y - whole;
    const float scale = std::bit_cast<float>(uint32_t(int32_t(whole) + 127) << 23);
    return scale * (1.0f + 0.6822701f * f + 0.31772992f * f * f);
}
inline float FastPow(float x, float e)
{
    return FastExp2(e * FastLog2(x));
}
// Rotation of angle (radians) about a unit axis, the half angle through
// the polynomial sine and cosine.
inline float4 QAxisAngleFast(const float4& axis, float angle)
{
    const float half = 0.5f * angle * kTurnsPerRadian;
    const float s = SinTurns(half);
    return {axis.x * s, axis.y * s, axis.z * s, CosTurns(half)};
}

inline xform XIdentity()
{
    return xform{};
}
// compose(P, L)
inline xform XMul(const xform& p, const xform& l)
{
    xform r;
    r.t = p.t + QRotate(p.q, p.s * l.t);
    r.t.w = p.t.w;
    r.q = NormalizeQ(QMul(p.q, l.q));
    r.s = p.s * l.s;
    return r;
}
// relative(P, G): the L with compose(P, L) = G.
inline xform XInvMul(const xform& p, const xform& g)
{
    xform r;
    r.t = QRotate(QConj(p.q), g.t - p.t) / p.s;
    r.t.w = g.t.w;
    r.q = NormalizeQ(QMul(QConj(p.q), g.q));
    r.s = g.s / p.s;
    return r;
}
inline xform XInverse(const xform& x)
{
    return XInvMul(x, XIdentity());
}
} // namespace kinemo
