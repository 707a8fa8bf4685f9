#pragma once

#include <cstdint>

namespace SwooshKit
{
// How a tween shapes its progress.
enum class SwooshEaseType : int32_t
{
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

// The function an ease type selects; an unknown type is linear.
SwooshEaseFunction SwooshEaseFunctionFor(SwooshEaseType type);
} // namespace SwooshKit
