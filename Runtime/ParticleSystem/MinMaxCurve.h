#pragma once

#include <cstdint>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"

// How a particle value varies: a constant, a curve over the normalized cycle
// time, or a random pick between two curves or two constants.
enum MinMaxCurveState : int16_t
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

// A number that may vary over normalized time and between two bounds. The
// constants of mode 3 are the first key values of the curves times the scalar.
struct MinMaxCurve
{
    MinMaxCurve();

    float scalar = 1.0f;
    int16_t minMaxState = kMMCScalar;
    mutable AnimationCurve maxCurve;
    mutable AnimationCurve minCurve;

    // The value at normalized time t for the random factor r in [0, 1].
    float Evaluate(float t, float r) const;
    // The largest value the curve can give (for bounds).
    float GetMax() const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
};

// A colour that may vary between two colours; the gradient modes are stored
// but drawn as their constant colours.
struct MinMaxGradient
{
    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    int16_t minMaxState = kMMCScalar;

    // The colour for the random byte r8 (0 to 255).
    ColorRGBA32 Evaluate(uint32_t r8) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
};
