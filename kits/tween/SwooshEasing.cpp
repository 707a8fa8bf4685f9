/*
 * Computes eased values for tweens: each curve takes elapsed time t, start value b, total change c
 * and duration d, and returns the value at that time. Apart from Punch, the curves defined here
 * run from b at t = 0 to b + c at t = d, within rounding. They hold no state, do not clamp t and
 * divide by d, so the caller keeps t within 0..d and d above zero. SwooshEaseFunctionFor turns an
 * ease type into a pointer to one of them, which is why they all share one signature.
 */
#include "kits/tween/SwooshEasing.h"

#include <cmath>

namespace SwooshKit
{
namespace
{
// 2^k in double precision, back to single.
float Pow2(float k)
{
    return float(std::pow(2.0, double(k)));
}

float Sq(float v)
{
    return v * v;
}
} // namespace

float SwooshEaseCubic::EaseIn(float t, float b, float c, float d)
{
    const float x = t / d;
    return c * x * x * x + b;
}

float SwooshEaseCubic::EaseOut(float t, float b, float c, float d)
{
    // Shifted time runs from -1 to 0, so the cube rises from -1 to 0 and the added 1 lifts it to
    // 0..1.
    const float x = t / d - 1.0f;
    return c * (x * x * x + 1.0f) + b;
}

float SwooshEaseCubic::EaseInOut(float t, float b, float c, float d)
{
    // Here y runs from 0 to 2, one unit per half, and both halves meet at b + c / 2. With b = 0, c
    // = 10, d = 1 and t = 0.75, y is 1.5, becomes -0.5, and the result is 5 * (-0.125 + 2) =
    // 9.375.
    float y = t / (d / 2.0f);
    if (y < 1.0f)
        return c / 2.0f * y * y * y + b;
    y -= 2.0f;
    return c / 2.0f * (y * y * y + 2.0f) + b;
}

float SwooshEaseQuartic::EaseIn(float t, float b, float c, float d)
{
    const float x = t / d;
    return c * Sq(x) * Sq(x) + b;
}

float SwooshEaseQuartic::EaseOut(float t, float b, float c, float d)
{
    const float x = t / d - 1.0f;
    // An even power loses the sign of x, so the curve is flipped with -c, unlike the cubic and
    // quintic versions. At half time x = -0.5, giving -c * (0.0625 - 1) = 0.9375c.
    return -c * (Sq(x) * Sq(x) - 1.0f) + b;
}

float SwooshEaseQuartic::EaseInOut(float t, float b, float c, float d)
{
    float y = t / (d / 2.0f);
    if (y < 1.0f)
        return c / 2.0f * Sq(y) * Sq(y) + b;
    y -= 2.0f;
    return -c / 2.0f * (Sq(y) * Sq(y) - 2.0f) + b;
}

float SwooshEaseQuintic::EaseIn(float t, float b, float c, float d)
{
    const float x = t / d;
    return c * Sq(x) * Sq(x) * x + b;
}

float SwooshEaseQuintic::EaseOut(float t, float b, float c, float d)
{
    const float x = t / d - 1.0f;
    return c * (Sq(x) * Sq(x) * x + 1.0f) + b;
}

float SwooshEaseQuintic::EaseInOut(float t, float b, float c, float d)
{
    float y = t / (d / 2.0f);
    if (y < 1.0f)
        return c / 2.0f * Sq(y) * Sq(y) * y + b;
    y -= 2.0f;
    return c / 2.0f * (Sq(y) * Sq(y) * y + 2.0f) + b;
}

float SwooshEaseExponential::EaseIn(float t, float b, float c, float d)
{
    // The power never reaches zero: at t = 0 it would still be 2^-10, about 0.001 of c, so the
    // start is returned exactly.
    return t == 0.0f ? b : c * Pow2(10.0f * (t / d - 1.0f)) + b;
}

float SwooshEaseExponential::EaseOut(float t, float b, float c, float d)
{
    return t == d ? b + c : c * (1.0f - Pow2(-10.0f * t / d)) + b;
}

float SwooshEaseExponential::EaseInOut(float t, float b, float c, float d)
{
    if (t == 0.0f)
        return b;
    if (t == d)
        return b + c;
    const float y = t / (d / 2.0f);
    if (y < 1.0f)
        return c / 2.0f * Pow2(10.0f * (y - 1.0f)) + b;
    // The exponent needs only y - 1, which runs from 0 to 1 here, so y is not shifted by 2 as in
    // the polynomial curves.
    return c / 2.0f * (2.0f - Pow2(-10.0f * (y - 1.0f))) + b;
}

float SwooshEaseCircular::EaseIn(float t, float b, float c, float d)
{
    const float x = t / d;
    // The root is real only while x stays within -1..1; a t beyond d would yield NaN.
    return -c * (std::sqrt(1.0f - x * x) - 1.0f) + b;
}

float SwooshEaseCircular::EaseOut(float t, float b, float c, float d)
{
    const float x = t / d - 1.0f;
    return c * std::sqrt(1.0f - x * x) + b;
}

float SwooshEaseCircular::EaseInOut(float t, float b, float c, float d)
{
    float y = t / (d / 2.0f);
    if (y < 1.0f)
        return -c / 2.0f * (std::sqrt(1.0f - y * y) - 1.0f) + b;
    y -= 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - y * y) + 1.0f) + b;
}

float SwooshEaseElastic::EaseIn(float t, float b, float c, float d)
{
    if (t == 0.0f)
        return b;
    const float x = t / d;
    if (x == 1.0f)
        return b + c;
    const float p = d * 0.3f;
    // A quarter-period shift makes the sine -1 when k = 0, so the formula lands on b + c at the
    // end. The early returns remove the small residue the wave leaves at the other end.
    const float s = p / 4.0f;
    const float k = x - 1.0f;
    const double wave = std::sin(double(k * d - s) * (2.0 * 3.141592653589793) / double(p));
    return float(double(b) - double(c) * std::pow(2.0, double(10.0f * k)) * wave);
}

float SwooshEaseElastic::EaseOut(float t, float b, float c, float d)
{
    if (t == 0.0f)
        return b;
    const float x = t / d;
    if (x == 1.0f)
        return b + c;
    const float p = d * 0.3f;
    const float s = p / 4.0f;
    const double wave = std::sin(double(x * d - s) * (2.0 * 3.141592653589793) / double(p));
    return float(double(c) * std::pow(2.0, double(-10.0f * x)) * wave + double(c) + double(b));
}

float SwooshEaseElastic::EaseInOut(float t, float b, float c, float d)
{
    if (t == 0.0f)
        return b;
    const float y = t / (d / 2.0f);
    if (y == 2.0f)
        return b + c;
    // The period is 1.5 times longer than in the one-sided curves. At y = 1 the wave is -1 and
    // both branches give b + c / 2, so the join is continuous.
    const float p = d * (0.3f * 1.5f);
    const float s = p / 4.0f;
    const float k = y - 1.0f;
    const double wave = std::sin(double(k * d - s) * (2.0 * 3.141592653589793) / double(p));
    if (y < 1.0f)
        return float(-0.5 * double(c) * std::pow(2.0, double(10.0f * k)) * wave + double(b));
    return float(double(c) * std::pow(2.0, double(-10.0f * k)) * wave * 0.5 + double(c) + double(b));
}

// Returns a decaying swing around zero instead of a value between two ends; the start value is
// ignored, and both ends are forced to exactly 0. The first peak is near x = 0.075, a quarter of
// the 0.3 period, at roughly 0.59c.
float SwooshEaseElastic::Punch(float t, float, float c, float d)
{
    if (t == 0.0f)
        return 0.0f;
    const float x = t / d;
    if (x == 1.0f)
        return 0.0f;
    return std::pow(2.0f, -10.0f * x) * c * std::sin(x * 6.2831855f / 0.3f);
}

namespace
{
// Sets how far the curve passes its ends: with this value EaseIn dips about 10% of c below b
// before rising.
const float kBackOvershoot = 1.70158f;
} // namespace

float SwooshEaseBack::EaseIn(float t, float b, float c, float d)
{
    const float x = t / d;
    return c * x * x * ((kBackOvershoot + 1.0f) * x - kBackOvershoot) + b;
}

float SwooshEaseBack::EaseOut(float t, float b, float c, float d)
{
    const float x = t / d - 1.0f;
    return c * (x * x * ((kBackOvershoot + 1.0f) * x + kBackOvershoot) + 1.0f) + b;
}

float SwooshEaseBack::EaseInOut(float t, float b, float c, float d)
{
    // Each half is scaled by c / 2, so a larger overshoot is needed to keep the dip near 10% of
    // the full change.
    const float s = kBackOvershoot * 1.525f;
    float y = t / (d / 2.0f);
    if (y < 1.0f)
        return c / 2.0f * (y * y * ((s + 1.0f) * y - s)) + b;
    y -= 2.0f;
    return c / 2.0f * (y * y * ((s + 1.0f) * y + s) + 2.0f) + b;
}

float SwooshEaseBounce::EaseOut(float t, float b, float c, float d)
{
    // Four parabolas share the factor 7.5625 = 2.75 * 2.75, and each subtraction centres x on the
    // low point of its bounce. At x = 0.5 the second applies: 7.5625 * 0.04545^2 + 0.75 gives
    // about 0.7656c.
    float x = t / d;
    if (double(x) < 1.0 / 2.75)
        return c * (7.5625f * x * x) + b;
    if (double(x) < 2.0 / 2.75)
    {
        x -= 0.54545456f;
        return c * (7.5625f * x * x + 0.75f) + b;
    }
    if (double(x) < 2.5 / 2.75)
    {
        x -= 0.8181818f;
        return c * (7.5625f * x * x + 0.9375f) + b;
    }
    x -= 0.95454544f;
    return c * (7.5625f * x * x + 0.984375f) + b;
}

float SwooshEaseBounce::EaseIn(float t, float b, float c, float d)
{
    // EaseOut mirrored in time and value; it is called with a start of 0 so that b is added only
    // once.
    return c - EaseOut(d - t, 0.0f, c, d) + b;
}

float SwooshEaseBounce::EaseInOut(float t, float b, float c, float d)
{
    if (t < d / 2.0f)
        return (c - EaseOut(d - 2.0f * t, 0.0f, c, d)) * 0.5f + b;
    return EaseOut(2.0f * t - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

SwooshEaseFunction SwooshEaseFunctionFor(SwooshEaseType type)
{
    // Indexed by the enum's numeric value, so the order must match SwooshEaseType exactly. Punch
    // sits at 25, between the elastic and back groups; an entry added in the middle shifts all
    // later ones.
    static const SwooshEaseFunction kFunctions[] = {
        &SwooshEaseLinear::EaseNone,
        &SwooshEaseSinusoidal::EaseIn, &SwooshEaseSinusoidal::EaseOut, &SwooshEaseSinusoidal::EaseInOut,
        &SwooshEaseQuadratic::EaseIn, &SwooshEaseQuadratic::EaseOut, &SwooshEaseQuadratic::EaseInOut,
        &SwooshEaseCubic::EaseIn, &SwooshEaseCubic::EaseOut, &SwooshEaseCubic::EaseInOut,
        &SwooshEaseQuartic::EaseIn, &SwooshEaseQuartic::EaseOut, &SwooshEaseQuartic::EaseInOut,
        &SwooshEaseQuintic::EaseIn, &SwooshEaseQuintic::EaseOut, &SwooshEaseQuintic::EaseInOut,
        &SwooshEaseExponential::EaseIn, &SwooshEaseExponential::EaseOut, &SwooshEaseExponential::EaseInOut,
        &SwooshEaseCircular::EaseIn, &SwooshEaseCircular::EaseOut, &SwooshEaseCircular::EaseInOut,
        &SwooshEaseElastic::EaseIn, &SwooshEaseElastic::EaseOut, &SwooshEaseElastic::EaseInOut,
        &SwooshEaseElastic::Punch,
        &SwooshEaseBack::EaseIn, &SwooshEaseBack::EaseOut, &SwooshEaseBack::EaseInOut,
        &SwooshEaseBounce::EaseIn, &SwooshEaseBounce::EaseOut, &SwooshEaseBounce::EaseInOut,
    };
    const int i = int(type);
    // A value outside the table falls back to linear, so the result is never null.
    return i >= 0 && i < int(sizeof(kFunctions) / sizeof(kFunctions[0])) ? kFunctions[i] : &SwooshEaseLinear::EaseNone;
}
} // namespace SwooshKit
