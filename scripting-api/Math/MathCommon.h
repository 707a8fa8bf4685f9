#pragma once

#include <bit>
#include <cstdint>

// Small rules shared by the script math types.
namespace VelkoEngine::Detail
{
// 0.00001 as a single, and its square computed in single precision: the
// tolerance of == on vectors and colours (9.99999944e-11, one unit below the
// float nearest to 1e-10).
constexpr float kVectorEpsilon = 0.00001f;
constexpr float kVectorEqualityTolerance = kVectorEpsilon * kVectorEpsilon;
static_assert(kVectorEqualityTolerance == 9.99999944e-11f);

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

// The bit pattern of a component read as a signed integer.
inline int32_t FloatBits(float value)
{
    return std::bit_cast<int32_t>(value);
}

// Left shift that wraps like the script runtime's; right shifts of signed
// values are arithmetic in C++20 already.
inline int32_t ShiftLeft(int32_t value, int count)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << count);
}

// The script runtime's Single.Equals: exact, and NaN equals NaN.
inline bool FloatEquals(float a, float b)
{
    return a == b || (a != a && b != b);
}

// Clamp of t to [0, 1] in which NaN passes unchanged.
inline float Clamp01(float t)
{
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 1.0f;
    return t;
}
} // namespace VelkoEngine::Detail
