/*
 * Eases a tree's wind toward its target and turns the result into shader vectors.
 * SetStrengthAndDirection records the start, the end time and, for direction, a midpoint; Advance
 * moves the current values along them, adds to the ten phases and samples the authored curves at
 * the clamped strength. A new target is timed from m_LastTime, so the manager sets it just before
 * the Advance of the same frame. AccumulatePhases passes on the steps of the latest Advance to a
 * caller that keeps phases of its own.
 */
#include "Runtime/Simulation/Wind/TreeWind.h"

#include <algorithm>
#include <cmath>

// Stored names of the options, indexed by TreeWind::Option. The two lists must keep the same
// order, or a stored flag lands on another option.
const char* const TreeWind::kOptionNames[kOptionCount] = {
    "GLOBAL_WIND",
    "GLOBAL_PRESERVE_SHAPE",
    "BRANCH_SIMPLE_1",
    "BRANCH_DIRECTIONAL_1",
    "BRANCH_DIRECTIONAL_FROND_1",
    "BRANCH_TURBULENCE_1",
    "BRANCH_WHIP_1",
    "BRANCH_OSC_COMPLEX_1",
    "BRANCH_SIMPLE_2",
    "BRANCH_DIRECTIONAL_2",
    "BRANCH_DIRECTIONAL_FROND_2",
    "BRANCH_TURBULENCE_2",
    "BRANCH_WHIP_2",
    "BRANCH_OSC_COMPLEX_2",
    "LEAF_RIPPLE_VERTEX_NORMAL_1",
    "LEAF_RIPPLE_COMPUTED_1",
    "LEAF_TUMBLE_1",
    "LEAF_TWITCH_1",
    "LEAF_OCCLUSION_1",
    "LEAF_RIPPLE_VERTEX_NORMAL_2",
    "LEAF_RIPPLE_COMPUTED_2",
    "LEAF_TUMBLE_2",
    "LEAF_TWITCH_2",
    "LEAF_OCCLUSION_2",
    "FROND_RIPPLE_ONE_SIDED",
    "FROND_RIPPLE_TWO_SIDED",
    "FROND_RIPPLE_ADJUST_LIGHTING",
    "ROLLING",
};

namespace
{
// One index pair and weight over the ten strength points.
struct WindCurvePoint
{
    int first = 0, second = 0;
    float weight = 0.0f;

    // Strength 0.5 gives 4.5, so points 4 and 5 are mixed half and half. Strength 1 gives index 9,
    // which takes the last point twice with weight 0; without that case, second would be 10 and
    // read past the curve.
    explicit WindCurvePoint(float strength)
    {
        const int i = int(strength * 9.0f);
        if (i > 8)
            first = second = 9;
        else if (i < 0)
            first = second = 0;
        else
        {
            first = i;
            second = i + 1;
            weight = strength * 9.0f - float(i);
        }
    }
    float Sample(const float* curve) const { return (1.0f - weight) * curve[first] + weight * curve[second]; }
};

float WindLength(const Vector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A zero vector comes back as zero, which avoids a division by zero.
Vector3f WindNormalized(const Vector3f& v)
{
    const float length = WindLength(v);
    return length > 0.0f ? v * (1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f WindLerp(const Vector3f& a, const Vector3f& b, float t)
{
    return a + (b - a) * t;
}

// Fraction of the interval that has passed, held to 0..1. An empty interval would divide by zero,
// so the caller says which end it counts as.
double WindProgress(double time, double start, double end, double whenEqual)
{
    if (start == end)
        return whenEqual;
    return std::clamp((time - start) / (end - start), 0.0, 1.0);
}

void SetWindVector(float* table, int vector, float x, float y, float z, float w)
{
    float* v = table + vector * 4;
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = w;
}
} // namespace

// Copies the four stored fields and leaves phases, clock and transitions as they are. A field
// added to VELKO_TREE_WIND_FIELDS has to be copied here too.
void TreeWind::SetParams(const TreeWind& other)
{
    m_sParams = other.m_sParams;
    m_BranchWindAnchor = other.m_BranchWindAnchor;
    m_fMaxBranchLevel1Length = other.m_fMaxBranchLevel1Length;
    std::copy(std::begin(other.m_abOptions), std::end(other.m_abOptions), std::begin(m_abOptions));
}

bool TreeWind::IsTransitioning() const
{
    // Exact comparison works because Advance lands exactly on both targets when their transitions
    // end.
    return !(m_CurrentDirection == m_TargetDirection) || m_CurrentStrength != m_TargetStrength;
}

void TreeWind::AccumulatePhases(float* phases) const
{
    for (int c = 0; c < kComponentCount; ++c)
        phases[c] += m_LastPhaseSteps[c];
}

void TreeWind::SetStrengthAndDirection(const Vector4f& value)
{
    const double now = m_LastTime;
    const Vector3f direction(value.x, value.y, value.z);
    // An unchanged target leaves its transition running, so the same value can be set every frame
    // without restarting it.
    if (!(direction == m_TargetDirection))
    {
        m_TargetDirection = direction;
        m_DirectionStart = now;
        const float d = m_CurrentDirection.x * direction.x + m_CurrentDirection.y * direction.y + m_CurrentDirection.z * direction.z;
        // f is 0 for the same direction and 1 for the opposite one, given unit vectors. The time
        // is r * (1 + f) / 2: with a response of 2.5, a right angle takes 1.875 and a full
        // reversal 2.5.
        const float f = 1.0f - (d + 1.0f) * 0.5f;
        const float r = m_sParams.m_fDirectionResponse;
        m_DirectionEnd = now + double(r * f + r * 0.5f * (1.0f - f));
        m_StartDirection = m_CurrentDirection;
        m_MiddleDirection = WindNormalized((m_CurrentDirection + direction) * 0.5f);
    }
    if (value.w != m_TargetStrength)
    {
        m_StrengthStart = now;
        // Same rule with the size of the change: at a response of 5, going from 0.2 to 0.4 takes 3
        // and from 0 to 1 takes 5.
        const float e = std::fabs(value.w - m_CurrentStrength);
        const float r = m_sParams.m_fStrengthResponse;
        m_StrengthEnd = now + double(r * e + r * 0.5f * (1.0f - e));
        // A change during a transition starts from the strength reached so far, so the wind does
        // not jump.
        m_StartStrength = m_CurrentStrength;
        m_TargetStrength = value.w;
    }
}

void TreeWind::Advance(bool enabled, double time)
{
    // A clock of -1 marks a wind that has not run yet; its first step is zero long instead of
    // reaching back to the start of time.
    const double dt = m_LastTime == -1.0 ? 0.0 : time - m_LastTime;
    m_LastTime = time;
    float* t = m_ShaderTable;
    if (!enabled)
    {
        // The resting table: no motion, with a valid direction and neutral values of 1 for inverse
        // height, height exponent, leeward scalar and frond lighting. Phases and their last steps
        // keep their values.
        SetWindVector(t, 0, 1, 0, 0, 0);
        SetWindVector(t, 1, 0, 0, 1, 1);
        SetWindVector(t, 2, 0, 0, 0, 0);
        SetWindVector(t, 3, 0, 0, 0, 0);
        t[4 * 4 + 0] = t[4 * 4 + 1] = 0.0f;
        t[5 * 4 + 0] = t[5 * 4 + 1] = t[5 * 4 + 2] = 0.0f;
        t[6 * 4 + 0] = t[6 * 4 + 1] = t[6 * 4 + 2] = 0.0f;
        t[7 * 4 + 0] = t[7 * 4 + 1] = 0.0f;
        for (int ripple : {8, 11})
        {
            t[ripple * 4 + 0] = 0.0f;
            t[ripple * 4 + 1] = 0.0f;
            t[ripple * 4 + 2] = 1.0f;
        }
        SetWindVector(t, 9, 0, 0, 0, 0);
        SetWindVector(t, 12, 0, 0, 0, 0);
        for (int twitch : {10, 13})
            t[twitch * 4 + 0] = t[twitch * 4 + 1] = t[twitch * 4 + 2] = 0.0f;
        SetWindVector(t, 14, 0, 0, 0, 1);
        return;
    }
    // Direction: half linear, half smoothstep, through the middle direction.
    const float u = float(WindProgress(time, m_DirectionStart, m_DirectionEnd, 1.0));
    // At u = 0.25 the smoothstep part is 0.156, so l is 0.203 and the direction is about 41
    // percent of the way to the middle one.
    const float l = 0.5f * u + 0.5f * u * u * (3.0f - 2.0f * u);
    const Vector3f eased = l < 0.5f ? WindLerp(m_StartDirection, m_MiddleDirection, 2.0f * l)
                                    : WindLerp(m_MiddleDirection, m_TargetDirection, 2.0f * (l - 0.5f));
    // A finished transition holds its target exactly: normalising the eased
    // vector can land an ulp beside it, and the wind would never settle.
    m_CurrentDirection = u >= 1.0f ? m_TargetDirection : WindNormalized(eased);
    // Strength: smoothstep.
    const double v = WindProgress(time, m_StrengthStart, m_StrengthEnd, 0.0);
    // At v = 1 this is exactly 1, so the strength below equals its target and IsTransitioning can
    // turn false.
    const float e = float(v * v * (3.0 - 2.0 * v));
    m_CurrentStrength = m_TargetStrength * e + m_StartStrength * (1.0f - e);
    // The sum of several zones may exceed 1, so the strength is clamped for the curves and the
    // shader, while m_CurrentStrength keeps the full value.
    const float F = std::clamp(m_CurrentStrength, 0.0f, 1.0f);
    const WindCurvePoint at(F);
    float rates[kComponentCount];
    for (int c = 0; c < kComponentCount; ++c)
    {
        rates[c] = at.Sample(m_sParams.m_afOscillation[c]);
        // Phases add up rate times elapsed time, so a change of strength alters the speed of a
        // swing without making its position jump.
        const float step = float(dt * double(rates[c]));
        m_LastPhaseSteps[c] = step;
        m_Phases[c] += step;
    }
    const SParams& p = m_sParams;
    const SBranchWindLevel& b1 = p.m_asBranch[0];
    const SBranchWindLevel& b2 = p.m_asBranch[1];
    const SWindGroup& g1 = p.m_asLeaf[0];
    const SWindGroup& g2 = p.m_asLeaf[1];
    const Vector3f& dir = m_CurrentDirection;
    // Sharpness falls as the rate rises: 20 at a rate of 2 gives 100. A rate near zero gives 0
    // instead of a huge quotient.
    auto sharpness = [](float twitchSharpness, float rate) { return rate < 1.1920929e-7f ? 0.0f : 10.0f * twitchSharpness / rate; };
    SetWindVector(t, 0, dir.x, dir.y, dir.z, F);
    // The height is passed as its reciprocal, 50 becoming 0.02; a height of zero passes 1 to avoid
    // the division.
    SetWindVector(t, 1, m_Phases[0], at.Sample(p.m_afGlobalDistance), p.m_fGlobalHeight != 0.0f ? 1.0f / p.m_fGlobalHeight : 1.0f,
                  p.m_fGlobalHeightExponent);
    SetWindVector(t, 2, m_Phases[1], at.Sample(b1.m_afDistance), m_Phases[2], at.Sample(b2.m_afDistance));
    SetWindVector(t, 3, b1.m_fTwitch, b1.m_fTwitchFreqScale, b2.m_fTwitch, b2.m_fTwitchFreqScale);
    t[4 * 4 + 0] = at.Sample(b1.m_afWhip);
    t[4 * 4 + 1] = at.Sample(b2.m_afWhip);
    // The branch anchor.
    const Vector3f anchorDirection = WindNormalized(Vector3f(dir.x, dir.y + p.m_fAnchorOffset, dir.z));
    // The anchor is pushed downwind by the scaled branch length, then stored as a unit direction
    // with its length in w.
    const Vector3f anchor = m_BranchWindAnchor + anchorDirection * (m_fMaxBranchLevel1Length * p.m_fAnchorDistanceScale);
    const float anchorLength = WindLength(anchor);
    if (anchorLength > 0.0f)
        SetWindVector(t, 5, anchor.x / anchorLength, anchor.y / anchorLength, anchor.z / anchorLength, anchorLength);
    else
        SetWindVector(t, 5, 0, 0, 0, 0);
    t[6 * 4 + 0] = at.Sample(p.m_afGlobalDirectionAdherence);
    // The branch length scales the adherence when the level's directional option is on; otherwise
    // the curve value passes unchanged.
    t[6 * 4 + 1] = at.Sample(b1.m_afDirectionAdherence) * (m_abOptions[kBranchDirectional1] ? m_fMaxBranchLevel1Length : 1.0f);
    t[6 * 4 + 2] = at.Sample(b2.m_afDirectionAdherence) * (m_abOptions[kBranchDirectional2] ? m_fMaxBranchLevel1Length : 1.0f);
    t[7 * 4 + 0] = b1.m_fTurbulence;
    t[7 * 4 + 1] = b2.m_fTurbulence;
    const SWindGroup* groups[2] = {&g1, &g2};
    for (int g = 0; g < 2; ++g)
    {
        const SWindGroup& group = *groups[g];
        // Each group takes three vectors and three phases: group 0 has vectors 8 to 10 and phases
        // 3 to 5, group 1 has vectors 11 to 13 and phases 6 to 8.
        const int base = 8 + 3 * g, phase = 3 + 3 * g;
        t[base * 4 + 0] = m_Phases[phase];
        t[base * 4 + 1] = at.Sample(group.m_afRippleDistance);
        t[base * 4 + 2] = group.m_fLeewardScalar;
        SetWindVector(t, base + 1, m_Phases[phase + 1], at.Sample(group.m_afTumbleFlip), at.Sample(group.m_afTumbleTwist),
                      at.Sample(group.m_afTumbleDirectionAdherence));
        t[(base + 2) * 4 + 0] = at.Sample(group.m_afTwitchThrow);
        t[(base + 2) * 4 + 1] = sharpness(group.m_fTwitchSharpness, rates[phase + 2]);
        t[(base + 2) * 4 + 2] = m_Phases[phase + 2];
    }
    SetWindVector(t, 14, m_Phases[9], at.Sample(p.m_afFrondRippleDistance), p.m_fFrondRippleTile, p.m_fFrondRippleLightingScalar);
}
