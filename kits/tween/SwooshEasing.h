/*
 * Turns elapsed time into an eased value: a type selects a function through SwooshEaseFunctionFor,
 * and the caller runs it with time, start, change and duration. The functions defined here keep no
 * state, so one pointer can serve many tweens. They neither clamp t nor test d, so the caller must
 * supply a duration other than 0.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace SwooshKit
{
// How a tween shapes its progress.
enum class SwooshEaseType : int32_t
{
    // Values count up from Linear at 0 and SineIn at 1 to BounceInOut at 31, so an entry put in
    // the middle renumbers those after it and changes what a stored number selects.
    Linear = 0,
    SineIn, SineOut, SineInOut,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    QuartIn, QuartOut, QuartInOut,
    QuintIn, QuintOut, QuintInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    CircIn, CircOut, CircInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    Punch,
    BackIn, BackOut, BackInOut,
    BounceIn, BounceOut, BounceInOut,
};

// Every easing function: (elapsed t, start b, change c, duration d).
using SwooshEaseFunction = float (*)(float t, float b, float c, float d);

struct SwooshEaseLinear
{
    static float EaseNone(float t, float b, float c, float d);
};

#define VELKO_SWOOSH_EASE_FAMILY(Name)                                                                                                     \
    struct Name                                                                                                                            \
    {                                                                                                                                      \
        static float EaseIn(float t, float b, float c, float d);                                                                           \
        static float EaseOut(float t, float b, float c, float d);                                                                          \
        static float EaseInOut(float t, float b, float c, float d);                                                                        \
    };
VELKO_SWOOSH_EASE_FAMILY(SwooshEaseSinusoidal)
VELKO_SWOOSH_EASE_FAMILY(SwooshEaseQuadratic)
VELKO_SWOOSH_EASE_FAMILY(SwooshEaseCubic)
VELKO_SWOOSH_EASE_FAMILY(SwooshEaseQuartic)
VELKO_SWOOSH_EASE_FAMILY(SwooshEaseQuintic)
VELKO_SWOOSH_EASE_FAMILY(SwooshEaseExponential)
VELKO_SWOOSH_EASE_FAMILY(SwooshEaseCircular)
VELKO_SWOOSH_EASE_FAMILY(SwooshEaseBack)
VELKO_SWOOSH_EASE_FAMILY(SwooshEaseBounce)
#undef VELKO_SWOOSH_EASE_FAMILY

struct SwooshEaseElastic
{
    static float EaseIn(float t, float b, float c, float d);
    static float EaseOut(float t, float b, float c, float d);
    static float EaseInOut(float t, float b, float c, float d);
    // An offset that starts and ends at 0 and swings around it.
    static float Punch(float t, float b, float c, float d);
};

// The linear, sine and quadratic eases inline: the manager's packed step of
// float tweens calls them without a call through a pointer.
inline float SwooshEaseLinear::EaseNone(float t, float b, float c, float d)
{
    return (t * c) / d + b;
}

inline float SwooshEaseSinusoidal::EaseIn(float t, float b, float c, float d)
{
    // The cosine falls from 1 to 0, so the result goes from c - c + b = b at t = 0 to b + c at t =
    // d, slowly at first.
    return c - float(std::cos(double(t / d) * 1.5707963267948966)) * c + b;
}

inline float SwooshEaseSinusoidal::EaseOut(float t, float b, float c, float d)
{
    return float(std::sin(double(t / d) * 1.5707963267948966)) * c + b;
}

inline float SwooshEaseSinusoidal::EaseInOut(float t, float b, float c, float d)
{
    // At t = d the cosine is -1, so -c / 2 * (-1 - 1) + b gives b + c; at half time it is 0 and
    // gives b + c / 2.
    return -c / 2.0f * (float(std::cos(double(t) * 3.141592653589793 / double(d))) - 1.0f) + b;
}

inline float SwooshEaseQuadratic::EaseIn(float t, float b, float c, float d)
{
    const float x = t / d;
    return c * x * x + b;
}

inline float SwooshEaseQuadratic::EaseOut(float t, float b, float c, float d)
{
    const float x = t / d;
    // With x = 0.5 this is -c * 0.5 * -1.5 + b, so three quarters of the change is done at half
    // time.
    return -c * x * (x - 2.0f) + b;
}

inline float SwooshEaseQuadratic::EaseInOut(float t, float b, float c, float d)
{
    // y runs from 0 to 2, one unit for each half. At y = 1 both formulas give b + c / 2, so the
    // curve doesn't jump where they meet.
    const float y = t / (d / 2.0f);
    if (y < 1.0f)
        return c / 2.0f * y * y + b;
    const float z = y - 1.0f;
    return -c / 2.0f * (z * (z - 2.0f) - 1.0f) + b;
}

// The function an ease type selects; an unknown type is linear.
SwooshEaseFunction SwooshEaseFunctionFor(SwooshEaseType type);
} // namespace SwooshKit
