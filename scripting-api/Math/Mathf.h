#pragma once

#include <cmath>
#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"
#include "scripting-api/Math/MathCommon.h"

namespace VelkoEngineInternal
{
// The float limits from which Mathf derives its smallest step.
struct MathfInternal
{
    static constexpr float FloatMinNormal = 1.17549435e-38f;
    static constexpr float FloatMinDenormal = 1.40129846e-45f;
    static constexpr bool IsFlushToZeroEnabled = false;
};
} // namespace VelkoEngineInternal

namespace VelkoEngine
{
// The scalar mathematics of the scripting API. Single precision unless a
// member says otherwise; the trigonometric functions, Pow and Log pass
// through double precision. Nothing here allocates.
struct Mathf
{
    // The smallest step above 0: the smallest denormal while denormals are
    // kept (always, in this system).
    static constexpr float Epsilon = VelkoEngineInternal::MathfInternal::IsFlushToZeroEnabled
                                         ? VelkoEngineInternal::MathfInternal::FloatMinNormal
                                         : VelkoEngineInternal::MathfInternal::FloatMinDenormal;

    static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
    static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
    static float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
    static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
    static float Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Abs(float f) { return std::fabs(f); }
    // The smallest int stays itself.
    static int32_t Abs(int32_t value) { return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value; }

    // With a NaN the second operand wins.
    static float Min(float a, float b) { return a < b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    // 0 for an empty array; null raises NullReferenceException.
    static float Min(Trellis::ScriptArrayOf<float>* values);
    static float Max(Trellis::ScriptArrayOf<float>* values);

    static float Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }
    static float Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
    // ln f / ln p in double precision; a zero quotient is +0.
    static float Log(float f, float p);

    static float Ceil(float f) { return std::ceil(f); }
    static float Floor(float f) { return std::floor(f); }
    // Halves away from zero.
    static float Round(float f) { return std::round(f); }
    // The same roundings to a 32-bit int, saturating at its limits; NaN gives 0.
    static int32_t CeilToInt(float f) { return ToInt(std::ceil(f)); }
    static int32_t FloorToInt(float f) { return ToInt(std::floor(f)); }
    static int32_t RoundToInt(float f) { return ToInt(std::round(f)); }

    // -1 below 0, else 1 (also for 0 and NaN).
    static float Sign(float f) { return f < 0.0f ? -1.0f : 1.0f; }

    // value < min gives min, else value > max gives max: with min > max the
    // result is min below min and max everywhere else.
    static float Clamp(float value, float min, float max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    static int32_t Clamp(int32_t value, int32_t min, int32_t max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    // NaN passes unchanged.
    static float Clamp01(float value) { return Detail::Clamp01(value); }

    static float Lerp(float from, float to, float t) { return (to - from) * Clamp01(t) + from; }
    // Blends along the shorter way round; the result is not wrapped.
    static float LerpAngle(float a, float b, float t) { return DeltaAngle(a, b) * Clamp01(t) + a; }
    // Non-negative for a positive length, also for a negative t; length 0
    // gives NaN.
    static float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
    // In (-180, 180].
    static float DeltaAngle(float current, float target)
    {
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f)
            d = d + -360.0f;
        return d;
    }
    static bool Approximately(float a, float b)
    {
        return std::fabs(b - a) < Max(0.000001f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    // A critically damped spring towards target; the step never passes it.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed, float deltaTime);

private:
    static int32_t ToInt(float f);
};
} // namespace VelkoEngine
