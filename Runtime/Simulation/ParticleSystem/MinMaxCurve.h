#pragma once

#include <cstdint>

#include "Core/Math/AnimationCurve.h"
#include "Core/Math/Color.h"
#include "Core/Math/Gradient.h"

// How a particle value varies: a constant, a curve over the normalized cycle
// time, or a random pick between two curves or two constants.
enum MinMaxCurveState : int16_t
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

// One cubic ((a·u + b)·u + c)·u + d in local time u.
struct ParticleCubic
{
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;

    float Evaluate(float u) const { return ((a * u + b) * u + c) * u + d; }
    // u·(d + u·(c/2 + u·(b/3 + u·a/4))) once converted by Integrate.
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float u) const { return u * (d + u * (c + u * (b + u * a))); }
    float EvaluateDoubleIntegrated(float u) const { return u * u * (d + u * (c + u * (b + u * a))); }
    void Scale(float s)
    {
        a *= s;
        b *= s;
        c *= s;
        d *= s;
    }
};

// A curve of at most three keys on [0, 1] as two cubics split at T: what a
// particle's per-step evaluation uses instead of the key search.
struct PolyCurve2
{
    ParticleCubic segments[2];
    float timeValue = 1.0f;
    float integralCache = 0.0f;

    bool BuildFrom(const AnimationCurve& curve, float scalar);
    float Evaluate(float t) const { return t <= timeValue ? segments[0].Evaluate(t) : segments[1].Evaluate(t - timeValue); }
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    // The (min, max) of the integral and double integral over [0, t], t in [0, 1].
    void CalculateIntegratedMinMax(float& lo, float& hi) const;
};

// A curve of up to eight segments on [0, 1.01]: the form modules integrate
// analytically (procedural mode, bounds).
struct PolyCurve8
{
    enum
    {
        kMaxSegments = 8
    };
    ParticleCubic segments[kMaxSegments];
    float integralCache[kMaxSegments] = {};
    float doubleIntegralCache[kMaxSegments] = {};
    float times[kMaxSegments] = {};
    int segmentCount = 0;

    static bool Fits(const AnimationCurve& curve);
    bool BuildFrom(const AnimationCurve& curve, float scalar);
    float Evaluate(float t) const;
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    void CalculateIntegratedMinMax(float& lo, float& hi) const;
};

// Roots of a·x³ + b·x² + c·x + d (0 to 3 of them).
int ParticleCubicRoots(float a, float b, float c, float d, float roots[3]);
// The (min, max) of the double integral sampled at t = 0.05, 0.10, ... 1.00,
// including 0.
template <class Poly> void CalculateDoubleIntegratedMinMax(const Poly& poly, float& lo, float& hi)
{
    lo = hi = 0.0f;
    float t = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        t += 0.05f;
        const float v = poly.EvaluateDoubleIntegrated(t);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
}

// A number that may vary over normalized time and between two bounds. The
// constants of mode 3 are the first key values of the curves times the
// scalar. The two-cubic forms (already times the scalar) replace the curves
// while `polynomialReady`; every writer of the scalar, mode or curves calls
// BuildPolynomials afterwards.
struct MinMaxCurve
{
    MinMaxCurve();

    PolyCurve2 maxPoly;
    PolyCurve2 minPoly;
    float scalar = 1.0f;
    int16_t minMaxState = kMMCScalar;
    bool polynomialReady = false;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    bool BuildPolynomials();
    // The value at normalized time t for the random factor r in [0, 1].
    float Evaluate(float t, float r) const;
    // The value where every particle shares the factor (r = 1: the max).
    float Evaluate(float t) const { return Evaluate(t, 1.0f); }
    // The smallest and largest value the curve can give, times the scalar.
    void GetRange(float& lo, float& hi) const;
    float GetMax() const
    {
        float lo, hi;
        GetRange(lo, hi);
        return hi;
    }
    // The range of the integral and the double integral over [0, t].
    void GetIntegratedRange(float& lo, float& hi) const;
    void GetDoubleIntegratedRange(float& lo, float& hi) const;
    bool FitsPolyCurve8() const;
    // Both curves as eight-segment forms (the min one from the max curve in
    // modes 0 and 1).
    bool BuildPolyCurve8(PolyCurve8& lo, PolyCurve8& hi) const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            BuildPolynomials();
    }
};

// The packed blend of two RGBA32 words (r in the low byte) by k in 0-256.
uint32_t ParticleLerpPacked(uint32_t x, uint32_t y, uint32_t k);
// A gradient gathered once for many evaluations: its keys as packed words
// and its colour and alpha times.
struct ParticleGradientTable
{
    uint32_t keys[Gradient::kMaxKeys];
    uint16_t colorTimes[Gradient::kMaxKeys];
    uint16_t alphaTimes[Gradient::kMaxKeys];
    int colorKeys = 0;
    int alphaKeys = 0;
};
void PrepareParticleGradient(const Gradient& gradient, ParticleGradientTable& table);
// The gradient's colour at 16-bit time u (0-65535), as the modules blend it.
ColorRGBA32 EvaluateParticleGradient(const ParticleGradientTable& table, uint32_t u);
ColorRGBA32 EvaluateParticleGradient(const Gradient& gradient, uint32_t u);
// A normalized time as the 16-bit gradient time.
inline uint32_t ParticleGradientTime(float t)
{
    if (!(t > 0.0f))
        return 0;
    if (t > 1.0f)
        return 65535;
    return uint32_t(t * 65535.0f + 0.5f);
}

// A colour that may vary over normalized time and between two bounds.
struct MinMaxGradient
{
    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    int16_t minMaxState = kMMCScalar;

    // The colour at 16-bit time u for the random byte r8 (0 to 255).
    ColorRGBA32 Evaluate(uint32_t u, uint32_t r8) const;
    // The max gradient's table, and in the two-gradient mode the min
    // gradient's in the second entry: prepared once per run of particles.
    void PrepareGradientTable(ParticleGradientTable table[2]) const;
    // The same colour as Evaluate, from the prepared tables.
    ColorRGBA32 Evaluate(const ParticleGradientTable table[2], uint32_t u, uint32_t r8) const;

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
