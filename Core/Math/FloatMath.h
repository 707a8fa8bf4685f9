#pragma once

#include <cmath>
#include <limits>

// Float constants and scalar helpers shared by the math types.
constexpr float kPI = 3.1415927f;
constexpr float kTwoPI = 6.2831855f;
constexpr float kHalfPI = 1.5707964f;
constexpr float kThreeHalvesPI = 4.712389f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Length below which a vector counts as zero in the rotation helpers.
constexpr float kVectorEpsilon = 0.00001f;

inline float Abs(float v)
{
    return std::fabs(v);
}

inline float Sqr(float v)
{
    return v * v;
}

inline float Clamp(float v, float lo, float hi)
{
    // Written out so that lo > hi never has undefined behaviour.
    return v < lo ? lo : (v > hi ? hi : v);
}

inline float Clamp01(float v)
{
    return Clamp(v, 0.0f, 1.0f);
}

inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

inline bool CompareApproximately(float a, float b, float epsilon = 0.00001f)
{
    return std::fabs(a - b) <= epsilon;
}

inline float Deg2Rad(float degrees)
{
    return degrees * (kPI / 180.0f);
}

inline float Rad2Deg(float radians)
{
    return radians * (180.0f / kPI);
}
