/*
 * Evaluates particle values and colours in each mode, picking between a minimum and a maximum with
 * a random number the caller supplies. New curves start flat at 1, so the scalar alone decides the
 * value until the keys change.
 */
#include "Runtime/ParticleSystem/MinMaxCurve.h"

#include <algorithm>

namespace
{
void SetFlatCurve(AnimationCurve& curve)
{
    const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, 1.0f), AnimationCurve::Keyframe(1.0f, 1.0f)};
    curve.Assign(keys, keys + 2);
    curve.SetPreInfinity(2);
    curve.SetPostInfinity(2);
}

// Reads the constant that two-constant mode keeps in a curve's first key; a curve without keys
// counts as 0.
float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

float EvaluateCurveAt(AnimationCurve& curve, float t)
{
    return curve.GetKeyCount() > 0 ? curve.Evaluate(t) : 0.0f;
}
} // namespace

MinMaxCurve::MinMaxCurve()
{
    SetFlatCurve(maxCurve);
    SetFlatCurve(minCurve);
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
    case kMMCCurve:
        return EvaluateCurveAt(maxCurve, t) * scalar;
    case kMMCTwoCurves:
    {
        const float a = EvaluateCurveAt(minCurve, t), b = EvaluateCurveAt(maxCurve, t);
        return (a + (b - a) * r) * scalar;
    }
    case kMMCTwoConstants:
    {
        const float a = FirstKeyValue(minCurve) * scalar, b = FirstKeyValue(maxCurve) * scalar;
        return a + (b - a) * r;
    }
    default:
        return scalar;
    }
}

float MinMaxCurve::GetMax() const
{
    if (minMaxState == kMMCScalar)
        return scalar;
    // Starts at 0, so curves with only negative values report 0.
    float best = 0.0f;
    for (const AnimationCurve* curve : {&maxCurve, &minCurve})
        for (int i = 0; i < curve->GetKeyCount(); ++i)
            best = std::max(best, curve->GetKey(i).value * scalar);
    return best;
}

ColorRGBA32 MinMaxGradient::Evaluate(uint32_t r8) const
{
    if (minMaxState != kMMCTwoConstants)
        return maxColor;
    ColorRGBA32 out;
    // The difference is taken in signed ints, so the maximum may lie below the minimum: 200 to 100
    // with r8 128 gives 200 + (-12800 / 255) = 150.
    for (int c = 0; c < 4; ++c)
        out[c] = uint8_t(minColor[c] + ((int(maxColor[c]) - int(minColor[c])) * int(r8)) / 255);
    return out;
}
