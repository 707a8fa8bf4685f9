/*
 * Evaluates particle curves and gradients that can vary between a minimum and a maximum, and finds
 * the bounds of the curves' integrals. A MinMaxCurve bakes its AnimationCurves and scalar into
 * PolyCurve2 forms; when these cannot hold the keys, evaluation reads the curves directly and the
 * integrated ranges go through PolyCurve8. Both forms start with raw cubics, and integration
 * rewrites the coefficients in place, so a form has to be freshly built or copied before it is
 * integrated. Gradients are first flattened into a ParticleGradientTable, then blended as packed
 * integers.
 */
#include "Runtime/Simulation/ParticleSystem/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Two keys at exactly 0 and 1 are used rather than a single one, which also meets the end-time
// test in PolyCurve2::BuildFrom.
void SetFlatCurve(AnimationCurve& curve, float value)
{
    const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, value), AnimationCurve::Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
    curve.SetPreInfinity(2);
    curve.SetPostInfinity(2);
}

float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

float EvaluateCurveAt(const AnimationCurve& curve, float t)
{
    return curve.GetKeyCount() > 0 ? curve.EvaluateUncached(t) : 0.0f;
}

// The key pair's cubic in local time from the left key.
ParticleCubic SegmentCubic(const AnimationCurve& curve, int lhs, int rhs)
{
    AnimationCurve::Cache cache;
    curve.BuildSegmentCache(cache, lhs, rhs, 0.0f);
    ParticleCubic cubic;
    cubic.a = cache.coeff[0];
    cubic.b = cache.coeff[1];
    cubic.c = cache.coeff[2];
    cubic.d = cache.coeff[3];
    return cubic;
}

// Only widens the range, so the caller must seed lo and hi first; several curves can then be
// gathered into one range.
void Include(float v, float& lo, float& hi)
{
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

// The extremes of a curve's values: key values and the segments' turning points.
void ScanCurveRange(const AnimationCurve& curve, float& lo, float& hi)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    Include(curve.GetKey(0).value, lo, hi);
    for (int i = 0; i + 1 < n; ++i)
    {
        const ParticleCubic cubic = SegmentCubic(curve, i, i + 1);
        const float start = curve.GetKey(i).time, end = curve.GetKey(i + 1).time;
        float roots[2];
        int count = 0;
        // The derivative of a·t³ + b·t² + c·t + d is 3a·t² + 2b·t + c. Its roots are in time local
        // to the left key, which is why start is added before comparing with end.
        const float qa = 3.0f * cubic.a, qb = 2.0f * cubic.b, qc = cubic.c;
        // A vanishing leading term would divide by zero below, so the derivative is then solved as
        // a line. If that is flat too, the keys alone bound the segment.
        if (std::fabs(qa) < 1e-5f)
        {
            if (std::fabs(qb) > 1e-5f)
                roots[count++] = -qc / qb;
        }
        else
        {
            const float disc = qb * qb - 4.0f * qa * qc;
            if (disc >= 0.0f)
            {
                const float s = std::sqrt(disc);
                roots[count++] = (-qb + s) / (2.0f * qa);
                roots[count++] = (-qb - s) / (2.0f * qa);
            }
        }
        for (int r = 0; r < count; ++r)
            if (roots[r] >= 0.0f && start + roots[r] < end)
                Include(cubic.Evaluate(roots[r]), lo, hi);
        Include(curve.GetKey(i + 1).value, lo, hi);
    }
}

// Turning points of an integral inside [0, length) of a segment whose raw
// cubic is its derivative.
template <class ValueAt> void ScanIntegratedSegment(const ParticleCubic& raw, float length, ValueAt valueAt, float& lo, float& hi)
{
    float roots[3];
    const int count = ParticleCubicRoots(raw.a, raw.b, raw.c, raw.d, roots);
    for (int r = 0; r < count; ++r)
        if (roots[r] >= 0.0f && roots[r] < length)
            Include(valueAt(roots[r]), lo, hi);
    // The start value is not included here: it is either the 0 the callers seed the range with or
    // the end of the segment scanned before.
    Include(valueAt(length), lo, hi);
}
} // namespace

// Term by term, t³ integrates to t⁴/4, t² to t³/3 and t to t²/2. d keeps its value because the
// missing factor of t is left to EvaluateIntegrated.
void ParticleCubic::Integrate()
{
    a /= 4.0f;
    b /= 3.0f;
    c /= 2.0f;
}

// Expects raw coefficients, not the result of Integrate. Integrating t³ twice gives t⁵/20, t²
// gives t⁴/12, t gives t³/6 and a constant t²/2; the common t² is left to
// EvaluateDoubleIntegrated.
void ParticleCubic::DoubleIntegrate()
{
    a /= 20.0f;
    b /= 12.0f;
    c /= 6.0f;
    d /= 2.0f;
}

// Writes the real roots in no particular order and returns how many were written; repeated roots
// can appear more than once. A constant polynomial reports none, even when it is zero everywhere.
// Callers filter the roots by their own interval.
int ParticleCubicRoots(float a, float b, float c, float d, float roots[3])
{
    if (std::fabs(a) >= 1e-4f)
    {
        const double A = a, B = b, C = c, D = d;
        // Substituting x = t - p removes the squared term and leaves t³ + 3q·t + 2r = 0. The sign
        // of s then tells one real root from three. Doubles limit the cancellation in these
        // differences.
        const double p = B / (3.0 * A);
        const double q = C / (3.0 * A) - p * p;
        const double r = D / (2.0 * A) + p * p * p - (C / A) * p / 2.0;
        const double s = q * q * q + r * r;
        double root;
        if (s >= 0.0)
        {
            const double S = std::cbrt(std::sqrt(s) - r);
            root = S != 0.0 ? S - q / S - p : -p;
        }
        else
        {
            // Here s < 0 forces q < 0 and r² < -q³, so the square roots are real and the acos
            // argument stays inside -1 to 1. For x³ - 6x² + 11x - 6, p = -2, q = -1/3 and r = 0,
            // giving 1.1547 · cos(30°) + 2 = 3.
            const double m = std::cbrt(std::sqrt(-q * q * q));
            root = (m - q / m) * std::cos(std::acos(-r / std::sqrt(-q * q * q)) / 3.0) - p;
        }
        roots[0] = float(root);
        // Dividing the cubic by (x - root) leaves a quadratic for the other two roots. With the
        // root 3 of x³ - 6x² + 11x - 6, qb = -3 and qc = 2, which yields 2 and 1.
        const float qb = roots[0] * a + b, qc = roots[0] * qb + c;
        const float disc = qb * qb - 4.0f * a * qc;
        if (disc < 0.0f)
            return 1;
        const float sq = std::sqrt(disc);
        roots[1] = (-qb + sq) / (2.0f * a);
        roots[2] = (-qb - sq) / (2.0f * a);
        return 3;
    }
    if (std::fabs(b) < 1e-5f)
    {
        if (std::fabs(c) > 1e-5f)
        {
            roots[0] = -d / c;
            return 1;
        }
        return 0;
    }
    const float disc = c * c - 4.0f * b * d;
    if (disc < 0.0f)
        return 0;
    const float sq = std::sqrt(disc);
    roots[0] = (-c + sq) / (2.0f * b);
    roots[1] = (-c - sq) / (2.0f * b);
    return 2;
}

// Accepts no keys, one key at whatever time, or two or three keys whose ends lie at 0 and 1. A
// refusal comes before the reset, so the previous contents stay in place and the caller must heed
// the result.
bool PolyCurve2::BuildFrom(const AnimationCurve& curve, float scalar)
{
    const int n = curve.GetKeyCount();
    if (n >= 2)
    {
        if (n > 3 || std::fabs(curve.GetKey(0).time) > 1e-4f || std::fabs(curve.GetKey(n - 1).time - 1.0f) > 1e-4f)
            return false;
    }
    *this = PolyCurve2();
    if (n == 0)
        return true;
    if (n == 1)
    {
        segments[0].d = segments[1].d = curve.GetKey(0).value * scalar;
        return true;
    }
    segments[0] = SegmentCubic(curve, 0, 1);
    if (n == 3)
    {
        // The middle key is where the segments meet: keys at 0, 0.4 and 1 give timeValue 0.4, and
        // the second cubic runs in time counted from 0.4.
        segments[1] = SegmentCubic(curve, 1, 2);
        timeValue = curve.GetKey(1).time;
    }
    else
        segments[1] = segments[0];
    segments[0].Scale(scalar);
    segments[1].Scale(scalar);
    return true;
}

void PolyCurve2::Integrate()
{
    segments[0].Integrate();
    segments[1].Integrate();
}

void PolyCurve2::DoubleIntegrate()
{
    // The area under the first segment is needed as the starting slope of the second part, so it
    // is taken from a copy before the raw coefficients are overwritten.
    ParticleCubic first = segments[0];
    first.Integrate();
    integralCache = first.EvaluateIntegrated(timeValue);
    segments[0].DoubleIntegrate();
    segments[1].DoubleIntegrate();
}

float PolyCurve2::EvaluateIntegrated(float t) const
{
    // Splits t into the time spent in each segment. With timeValue 0.4, t = 0.7 gives 0.4 and 0.3,
    // while t = 0.2 gives 0.2 and 0, so the second term vanishes without a branch.
    const float m = std::min(t, timeValue), y = std::max(t - timeValue, 0.0f);
    return segments[0].EvaluateIntegrated(m) + segments[1].EvaluateIntegrated(y);
}

float PolyCurve2::EvaluateDoubleIntegrated(float t) const
{
    const float m = std::min(t, timeValue), y = std::max(t - timeValue, 0.0f);
    // The first term carries the integral reached at the split across the rest of the time. For a
    // constant 2 split at 0.5, t = 1 gives 0.5 · 1 + 0.25 + 0.25 = 1, the expected 2 · t²/2.
    return y * integralCache + segments[0].EvaluateDoubleIntegrated(m) + segments[1].EvaluateDoubleIntegrated(y);
}

// Must be called on the raw form: the unintegrated segments supply the turning points, and an
// integrated copy supplies the values. The range includes 0, since the integral starts there.
void PolyCurve2::CalculateIntegratedMinMax(float& lo, float& hi) const
{
    lo = hi = 0.0f;
    PolyCurve2 integrated = *this;
    integrated.Integrate();
    ScanIntegratedSegment(segments[0], timeValue, [&](float u) { return integrated.segments[0].EvaluateIntegrated(u); }, lo, hi);
    const float base = integrated.segments[0].EvaluateIntegrated(timeValue);
    ScanIntegratedSegment(segments[1], 1.0f - timeValue, [&](float u) { return base + integrated.segments[1].EvaluateIntegrated(u); }, lo, hi);
}

bool PolyCurve8::Fits(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    // A first key not at 0 and a last key not at 1 each cost an extra constant segment. Keys at
    // 0.1, 0.5 and 0.9 need 2 + 1 + 1 = 4.
    const int segmentsNeeded = (n - 1) + (curve.GetKey(0).time != 0.0f ? 1 : 0) + (curve.GetKey(n - 1).time != 1.0f ? 1 : 0);
    return segmentsNeeded <= kMaxSegments;
}

bool PolyCurve8::BuildFrom(const AnimationCurve& curve, float scalar)
{
    if (!Fits(curve))
        return false;
    *this = PolyCurve8();
    segmentCount = 1;
    times[0] = 1.01f;
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    if (n == 1)
    {
        segments[0].d = curve.GetKey(0).value * scalar;
        return true;
    }
    int s = 0;
    if (curve.GetKey(0).time != 0.0f)
    {
        // Holds the first key's value from 0 up to that key.
        segments[s].d = curve.GetKey(0).value;
        times[s++] = curve.GetKey(0).time;
    }
    for (int i = 0; i + 1 < n; ++i)
    {
        segments[s] = SegmentCubic(curve, i, i + 1);
        times[s++] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
    {
        segments[s].d = curve.GetKey(n - 1).value;
        times[s++] = 1.0f;
    }
    segmentCount = s;
    // The last end lies slightly past 1 so that t = 1, or a little more from rounding, still finds
    // a segment. Keys at 0.25 and 1 give the ends 0.25 and 1.01.
    times[s - 1] = 1.01f;
    for (int i = 0; i < s; ++i)
        segments[i].Scale(scalar);
    return true;
}

float PolyCurve8::Evaluate(float t) const
{
    float start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        if (t <= times[i])
            return segments[i].Evaluate(t - start);
        start = times[i];
    }
    return segmentCount > 0 ? segments[segmentCount - 1].Evaluate(t - start) : 0.0f;
}

void PolyCurve8::Integrate()
{
    float sum = 0.0f, start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        // Stores the area of all earlier segments, so evaluation needs only one lookup and one
        // polynomial. After this, the segments no longer hold the curve that Evaluate reads.
        integralCache[i] = sum;
        ParticleCubic integrated = segments[i];
        integrated.Integrate();
        sum += integrated.EvaluateIntegrated(times[i] - start);
        start = times[i];
        segments[i] = integrated;
    }
}

void PolyCurve8::DoubleIntegrate()
{
    // Runs first because it fills integralCache, which both the loop below and
    // EvaluateDoubleIntegrated use. The form must therefore still be raw on entry.
    Integrate();
    float sum = 0.0f, start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        // Back from integral to raw coefficients, then to the double integral's.
        ParticleCubic raw = segments[i];
        raw.a *= 4.0f;
        raw.b *= 3.0f;
        raw.c *= 2.0f;
        raw.DoubleIntegrate();
        segments[i] = raw;
        doubleIntegralCache[i] = sum;
        const float len = std::max(times[i] - start, 0.0f);
        // Over a segment the double integral grows by the area already gathered times the length,
        // plus the segment's own double integral.
        sum += len * integralCache[i] + raw.EvaluateDoubleIntegrated(len);
        start = times[i];
    }
}

float PolyCurve8::EvaluateIntegrated(float t) const
{
    float start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        if (t <= times[i])
            return integralCache[i] + segments[i].EvaluateIntegrated(t - start);
        start = times[i];
    }
    return 1.0f;
}

float PolyCurve8::EvaluateDoubleIntegrated(float t) const
{
    float start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        if (t <= times[i])
        {
            const float u = t - start;
            return doubleIntegralCache[i] + u * integralCache[i] + segments[i].EvaluateDoubleIntegrated(u);
        }
        start = times[i];
    }
    return 1.0f;
}

void PolyCurve8::CalculateIntegratedMinMax(float& lo, float& hi) const
{
    lo = hi = 0.0f;
    PolyCurve8 integrated = *this;
    integrated.Integrate();
    float start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        const ParticleCubic& seg = integrated.segments[i];
        const float base = integrated.integralCache[i];
        // The range is over [0, 1]; the last segment reaches 1.01 only for evaluation.
        const float end = std::min(times[i], 1.0f);
        ScanIntegratedSegment(segments[i], std::max(end - start, 0.0f), [&](float u) { return base + seg.EvaluateIntegrated(u); }, lo, hi);
        start = times[i];
        if (start >= 1.0f)
            break;
    }
}

MinMaxCurve::MinMaxCurve()
{
    SetFlatCurve(maxCurve, 1.0f);
    SetFlatCurve(minCurve, 0.0f);
    BuildPolynomials();
}

// Has to run again after a change to a curve, the scalar or the state, since all three are baked
// in. Without a separate minimum, both polynomials come from maxCurve, so blending them gives the
// same value for every r. If the maximum fails, minPoly is not rebuilt, and polynomialReady keeps
// it from being used.
bool MinMaxCurve::BuildPolynomials()
{
    polynomialReady = maxPoly.BuildFrom(maxCurve, scalar) &&
                      minPoly.BuildFrom(minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoConstants ? minCurve : maxCurve, scalar);
    return polynomialReady;
}

// r blends from the minimum at 0 to the maximum at 1. Two constants of 1 and 3 with scalar 2 and r
// = 0.25 give 2 + (6 - 2) · 0.25 = 3.
float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
    case kMMCCurve:
    case kMMCTwoCurves:
        if (polynomialReady)
        {
            const float a = minPoly.Evaluate(t), b = maxPoly.Evaluate(t);
            return a + (b - a) * r;
        }
        if (minMaxState == kMMCCurve)
            return EvaluateCurveAt(maxCurve, t) * scalar;
        {
            const float a = EvaluateCurveAt(minCurve, t) * scalar, b = EvaluateCurveAt(maxCurve, t) * scalar;
            return a + (b - a) * r;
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

void MinMaxCurve::GetRange(float& lo, float& hi) const
{
    lo = std::numeric_limits<float>::infinity();
    hi = -std::numeric_limits<float>::infinity();
    ScanCurveRange(maxCurve, lo, hi);
    if (minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoConstants)
        ScanCurveRange(minCurve, lo, hi);
    // The seeds are still inverted only if no scanned curve had a key; the range then collapses to
    // 0.
    if (lo > hi)
        lo = hi = 0.0f;
    lo *= scalar;
    hi *= scalar;
}

bool MinMaxCurve::BuildPolyCurve8(PolyCurve8& lo, PolyCurve8& hi) const
{
    return hi.BuildFrom(maxCurve, scalar) &&
           lo.BuildFrom(minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoConstants ? minCurve : maxCurve, scalar);
}

// Integration is linear, so for a blend factor from 0 to 1 the integral lies between those of the
// two forms, and their combined extremes bound it.
void MinMaxCurve::GetIntegratedRange(float& lo, float& hi) const
{
    float a0, a1, b0, b1;
    if (polynomialReady)
    {
        maxPoly.CalculateIntegratedMinMax(a0, a1);
        minPoly.CalculateIntegratedMinMax(b0, b1);
    }
    else
    {
        PolyCurve8 minForm, maxForm;
        BuildPolyCurve8(minForm, maxForm);
        maxForm.CalculateIntegratedMinMax(a0, a1);
        minForm.CalculateIntegratedMinMax(b0, b1);
    }
    lo = std::min(a0, b0);
    hi = std::max(a1, b1);
}

void MinMaxCurve::GetDoubleIntegratedRange(float& lo, float& hi) const
{
    float a0, a1, b0, b1;
    if (polynomialReady)
    {
        // Works on copies because Evaluate and GetIntegratedRange need the stored polynomials raw.
        // Unlike the single integral's scan, this one is handed forms that are already double
        // integrated.
        PolyCurve2 maxForm = maxPoly, minForm = minPoly;
        maxForm.DoubleIntegrate();
        minForm.DoubleIntegrate();
        CalculateDoubleIntegratedMinMax(maxForm, a0, a1);
        CalculateDoubleIntegratedMinMax(minForm, b0, b1);
    }
    else
    {
        PolyCurve8 minForm, maxForm;
        BuildPolyCurve8(minForm, maxForm);
        maxForm.DoubleIntegrate();
        minForm.DoubleIntegrate();
        CalculateDoubleIntegratedMinMax(maxForm, a0, a1);
        CalculateDoubleIntegratedMinMax(minForm, b0, b1);
    }
    lo = std::min(a0, b0);
    hi = std::max(a1, b1);
}

// Tells without building whether BuildPolyCurve8 would succeed; the minimum counts only in the
// states that use it.
bool MinMaxCurve::FitsPolyCurve8() const
{
    return PolyCurve8::Fits(maxCurve) && ((minMaxState != kMMCTwoCurves && minMaxState != kMMCTwoConstants) || PolyCurve8::Fits(minCurve));
}

// Blends two bytes per multiplication, with k from 0 to 256; 256 gives exactly y. Falling channels
// rely on unsigned wraparound, and the masks drop the borrowed bits: 200 towards 100 at k = 128
// gives 150.
uint32_t ParticleLerpPacked(uint32_t x, uint32_t y, uint32_t k)
{
    const uint32_t rb = ((x & 0xFF00FFu) + ((((y & 0xFF00FFu) - (x & 0xFF00FFu)) * k) >> 8)) & 0xFF00FFu;
    const uint32_t ga = ((x & 0xFF00FF00u) + k * (((y >> 8) & 0xFF00FFu) - ((x >> 8) & 0xFF00FFu))) & 0xFF00FF00u;
    return rb | ga;
}

namespace
{
// Key i of the first with times[i + 1] >= u, and the blend factor 0-256.
int FindGradientSegment(const uint16_t* times, int count, uint32_t& u, uint32_t& factor)
{
    // Needs at least two keys, and std::clamp needs the first time to be no later than the last.
    // The caller's u is overwritten with the clamped value.
    u = std::clamp<uint32_t>(u, times[0], times[count - 1]);
    int i = 0;
    while (i + 2 < count && times[i + 1] < u)
        ++i;
    uint32_t span = uint32_t(times[i + 1]) - times[i];
    // Keys that coincide or run backwards would give a zero or wrapped span, so the divisor
    // becomes 1.
    if (times[i + 1] < times[i] || span == 0)
        span = 1;
    const uint32_t from = u > times[i] ? u - times[i] : 0;
    // With 16-bit times the product reaches at most 65535 · 65536, which still fits in 32 bits.
    // Over a span of 65535, an offset of 32768 gives 128 and the full span gives 256.
    factor = std::min<uint32_t>((from * 65536u / span) / 256u, 256u);
    return i;
}
} // namespace

void PrepareParticleGradient(const Gradient& gradient, ParticleGradientTable& table)
{
    table.colorKeys = std::min(gradient.GetNumColorKeys(), int(Gradient::kMaxKeys));
    table.alphaKeys = std::min(gradient.GetNumAlphaKeys(), int(Gradient::kMaxKeys));
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        // Colour and alpha share one packed key but have separate times: the low three bytes of
        // key i belong to colorTimes[i], the top byte to alphaTimes[i].
        table.keys[i] = gradient.GetKey(i).GetUInt32();
        table.colorTimes[i] = gradient.GetColorTime(i);
        table.alphaTimes[i] = gradient.GetAlphaTime(i);
    }
}

ColorRGBA32 EvaluateParticleGradient(const ParticleGradientTable& table, uint32_t u)
{
    // Stays white when there are fewer than two colour keys.
    uint32_t color = 0xFFFFFFFFu;
    if (table.colorKeys >= 2)
    {
        uint32_t v = u, f = 0;
        const int i = FindGradientSegment(table.colorTimes, table.colorKeys, v, f);
        color = ParticleLerpPacked(table.keys[i], table.keys[i + 1], f);
    }
    if (table.alphaKeys >= 2)
    {
        // Starts again from the original u, because the colour search clamped its copy to the
        // colour keys' own range.
        uint32_t v = u, f = 0;
        const int i = FindGradientSegment(table.alphaTimes, table.alphaKeys, v, f);
        const int a0 = int(table.keys[i] >> 24), a1 = int(table.keys[i + 1] >> 24);
        // Signed arithmetic lets alpha fall as well as rise: 255 towards 0 at f = 128 gives 255 -
        // 128 = 127.
        const uint32_t alpha = uint32_t(a0 + (((a1 - a0) * int(f)) >> 8)) & 0xFFu;
        color = (color & 0x00FFFFFFu) | (alpha << 24);
    }
    return ColorRGBA32(color);
}

// Flattens the whole gradient on each call, so repeated lookups are cheaper through a table
// prepared once.
ColorRGBA32 EvaluateParticleGradient(const Gradient& gradient, uint32_t u)
{
    ParticleGradientTable table;
    PrepareParticleGradient(gradient, table);
    return EvaluateParticleGradient(table, u);
}

// Slot 0 holds the maximum and slot 1 the minimum, which is filled only for kMMCTwoConstants.
// Evaluate must be given tables prepared under the same state.
void MinMaxGradient::PrepareGradientTable(ParticleGradientTable table[2]) const
{
    PrepareParticleGradient(maxGradient, table[0]);
    if (minMaxState == kMMCTwoConstants)
        PrepareParticleGradient(minGradient, table[1]);
}

ColorRGBA32 MinMaxGradient::Evaluate(const ParticleGradientTable table[2], uint32_t u, uint32_t r8) const
{
    // The states differ in meaning from those of MinMaxCurve: kMMCTwoCurves blends two plain
    // colours, while kMMCTwoConstants blends two gradients. In both, r8 = 0 yields the minimum.
    switch (minMaxState)
    {
    case kMMCCurve:
        return EvaluateParticleGradient(table[0], u);
    case kMMCTwoCurves:
        return ColorRGBA32(ParticleLerpPacked(minColor.GetUInt32(), maxColor.GetUInt32(), r8));
    case kMMCTwoConstants:
        return ColorRGBA32(ParticleLerpPacked(EvaluateParticleGradient(table[1], u).GetUInt32(), EvaluateParticleGradient(table[0], u).GetUInt32(), r8));
    default:
        return maxColor;
    }
}

ColorRGBA32 MinMaxGradient::Evaluate(uint32_t u, uint32_t r8) const
{
    // The plain colours need no table.
    ParticleGradientTable tables[2];
    if (minMaxState == kMMCCurve || minMaxState == kMMCTwoConstants)
        PrepareGradientTable(tables);
    return Evaluate(tables, u, r8);
}
