/*
 * Describes a tree's wind as records whose fields are listed once in macros, and declares the
 * simulation that runs on them. Each list is expanded twice, in the type to declare the members
 * and in Transfer to pass them to a serializer, so the two cannot drift apart. TreeWind joins the
 * stored parameters with private running state that Transfer leaves out. An owner sets a target,
 * calls Advance with the new time, then reads the shader table; a wind that is not advanced has
 * its clock moved with SetLastTime instead.
 */
#pragma once

#include <cstdint>

#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"
#include "Core/Serialize/FieldList.h"

// The wind of a tree model: an authored parameter record and a small
// simulation that turns a strength and a direction, both eased over time,
// into fifteen vectors the tree shaders read. A plain value type.

// A 10-point curve over wind strength: point p is the value at p / 9,
// each point its own stored float "<name>_0" .. "<name>_9".
typedef float TreeWindCurve[10];

// Settings of one branch level. Advance samples the three curves at the current strength and
// copies turbulence and the two twitch values into the table unchanged.
struct SBranchWindLevel
{
// Each row holds type, member, default, stored name and, for arrays, how the elements are named. A
// row added here is both declared and transferred.
#define VELKO_TREE_WIND_BRANCH_FIELDS(X)                                                                                                   \
    X(TreeWindCurve, m_afDistance, {}, "m_afDistance", FieldElements("_"))                                                                 \
    X(TreeWindCurve, m_afDirectionAdherence, {}, "m_afDirectionAdherence", FieldElements("_"))                                             \
    X(TreeWindCurve, m_afWhip, {}, "m_afWhip", FieldElements("_"))                                                                         \
    X(float, m_fTurbulence, 0.3f, "m_fTurbulence")                                                                                         \
    X(float, m_fTwitch, 0.75f, "m_fTwitch")                                                                                                \
    X(float, m_fTwitchFreqScale, 0.3f, "m_fTwitchFreqScale")
    VELKO_TREE_WIND_BRANCH_FIELDS(VELKO_FIELD_DECLARE)

    static const char* GetTypeString() { return "SBranchWindLevel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Settings of one leaf group. Advance samples the five curves, copies the leeward scalar, and
// divides the twitch sharpness by the current twitch rate.
struct SWindGroup
{
// The curves default to all zeros, so a group without authored data gives no ripple, tumble or
// twitch throw.
#define VELKO_TREE_WIND_GROUP_FIELDS(X)                                                                                                    \
    X(TreeWindCurve, m_afRippleDistance, {}, "m_afRippleDistance", FieldElements("_"))                                                     \
    X(TreeWindCurve, m_afTumbleFlip, {}, "m_afTumbleFlip", FieldElements("_"))                                                             \
    X(TreeWindCurve, m_afTumbleTwist, {}, "m_afTumbleTwist", FieldElements("_"))                                                           \
    X(TreeWindCurve, m_afTumbleDirectionAdherence, {}, "m_afTumbleDirectionAdherence", FieldElements("_"))                                 \
    X(TreeWindCurve, m_afTwitchThrow, {}, "m_afTwitchThrow", FieldElements("_"))                                                           \
    X(float, m_fTwitchSharpness, 20.0f, "m_fTwitchSharpness")                                                                              \
    X(float, m_fRollMaxScale, 1.0f, "m_fRollMaxScale")                                                                                     \
    X(float, m_fRollMinScale, 1.0f, "m_fRollMinScale")                                                                                     \
    X(float, m_fRollSpeed, 0.3f, "m_fRollSpeed")                                                                                           \
    X(float, m_fRollSeparation, 0.005f, "m_fRollSeparation")                                                                               \
    X(float, m_fLeewardScalar, 1.0f, "m_fLeewardScalar")
    VELKO_TREE_WIND_GROUP_FIELDS(VELKO_FIELD_DECLARE)

    static const char* GetTypeString() { return "SWindGroup"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// First index is the component, second the strength point. The first size has to match
// TreeWind::kComponentCount, because Advance samples one row for each component.
typedef float TreeWindOscillation[10][10];
typedef SBranchWindLevel TreeWindBranches[2];
typedef SWindGroup TreeWindLeaves[2];
// Element 0 is stored as BranchLevel1 and element 1 as BranchLevel2; the leaf groups below follow
// the same pattern, counting from 1 in names and from 0 in code.
inline constexpr const char* kTreeWindBranchNames[2] = {"BranchLevel1", "BranchLevel2"};
inline constexpr const char* kTreeWindLeafNames[2] = {"LeafGroup1", "LeafGroup2"};

// Authored settings of the whole tree. The two responses are times on the clock given to Advance:
// the direction response is the time for a full reversal, the strength response the time for a
// change of 1, and smaller changes take no less than half of it.
struct SParams
{
    // Oscillation: the phase rate of component c at strength point p, [c][p].
#define VELKO_TREE_WIND_PARAMS_FIELDS(X)                                                                                                   \
    X(float, m_fStrengthResponse, 5.0f, "m_fStrengthResponse")                                                                             \
    X(float, m_fDirectionResponse, 2.5f, "m_fDirectionResponse")                                                                           \
    X(float, m_fAnchorOffset, 0.0f, "m_fAnchorOffset")                                                                                     \
    X(float, m_fAnchorDistanceScale, 1.0f, "m_fAnchorDistanceScale")                                                                       \
    X(TreeWindOscillation, m_afOscillation, {}, "Oscillation", FieldElements("", "_"))                                                     \
    X(float, m_fGlobalHeight, 50.0f, "m_fGlobalHeight")                                                                                    \
    X(float, m_fGlobalHeightExponent, 2.0f, "m_fGlobalHeightExponent")                                                                     \
    X(TreeWindCurve, m_afGlobalDistance, {}, "m_afGlobalDistance", FieldElements("_"))                                                     \
    X(TreeWindCurve, m_afGlobalDirectionAdherence, {}, "m_afGlobalDirectionAdherence", FieldElements("_"))                                 \
    X(TreeWindBranches, m_asBranch, {}, "BranchLevel", FieldNames(kTreeWindBranchNames))                                                   \
    X(TreeWindLeaves, m_asLeaf, {}, "LeafGroup", FieldNames(kTreeWindLeafNames))                                                           \
    X(TreeWindCurve, m_afFrondRippleDistance, {}, "m_afFrondRippleDistance", FieldElements("_"))                                           \
    X(float, m_fFrondRippleTile, 10.0f, "m_fFrondRippleTile")                                                                              \
    X(float, m_fFrondRippleLightingScalar, 1.0f, "m_fFrondRippleLightingScalar")                                                           \
    X(float, m_fRollingNoiseSize, 0.005f, "m_fRollingNoiseSize")                                                                           \
    X(float, m_fRollingNoiseTwist, 9.0f, "m_fRollingNoiseTwist")                                                                           \
    X(float, m_fRollingNoiseTurbulence, 32.0f, "m_fRollingNoiseTurbulence")                                                                \
    X(float, m_fRollingNoisePeriod, 0.4f, "m_fRollingNoisePeriod")                                                                         \
    X(float, m_fRollingNoiseSpeed, 0.05f, "m_fRollingNoiseSpeed")                                                                          \
    X(float, m_fRollingBranchFieldMin, 0.5f, "m_fRollingBranchFieldMin")                                                                   \
    X(float, m_fRollingBranchLightingAdjust, 0.5f, "m_fRollingBranchLightingAdjust")                                                       \
    X(float, m_fRollingBranchVerticalOffset, -0.5f, "m_fRollingBranchVerticalOffset")                                                      \
    X(float, m_fRollingLeafRippleMin, 0.5f, "m_fRollingLeafRippleMin")                                                                     \
    X(float, m_fRollingLeafTumbleMin, 0.5f, "m_fRollingLeafTumbleMin")                                                                     \
    X(float, m_fGustFrequency, 0.0f, "m_fGustFrequency")                                                                                   \
    X(float, m_fGustStrengthMin, 0.5f, "m_fGustStrengthMin")                                                                               \
    X(float, m_fGustStrengthMax, 1.0f, "m_fGustStrengthMax")                                                                               \
    X(float, m_fGustDurationMin, 1.0f, "m_fGustDurationMin")                                                                               \
    X(float, m_fGustDurationMax, 4.0f, "m_fGustDurationMax")                                                                               \
    X(float, m_fGustRiseScalar, 1.0f, "m_fGustRiseScalar")                                                                                 \
    X(float, m_fGustFallScalar, 1.0f, "m_fGustFallScalar")
    // Declares the members in the order of the list, which is also the order in which Transfer
    // visits them.
    VELKO_TREE_WIND_PARAMS_FIELDS(VELKO_FIELD_DECLARE)

    static const char* GetTypeString() { return "SParams"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Holds its state by value, with no pointers, so copying a wind also copies its phases, clock and
// transition. The manager relies on this when it starts a local wind from a shared one: the copy
// carries on from the same point of the swing.
class TreeWind
{
public:
    // Indexes m_abOptions and kOptionNames alike, so a new option needs a name at the same
    // position. Advance itself reads just the two directional branch options, to decide on the
    // scale of the adherence.
    enum Option
    {
        kGlobalWind,
        kGlobalPreserveShape,
        kBranchSimple1,
        kBranchDirectional1,
        kBranchDirectionalFrond1,
        kBranchTurbulence1,
        kBranchWhip1,
        kBranchOscComplex1,
        // The second branch level repeats the six options of the first, so each is six above its
        // counterpart: kBranchDirectional1 is 3 and kBranchDirectional2 is 9.
        kBranchSimple2,
        kBranchDirectional2,
        kBranchDirectionalFrond2,
        kBranchTurbulence2,
        kBranchWhip2,
        kBranchOscComplex2,
        kLeafRippleVertexNormal1,
        kLeafRippleComputed1,
        kLeafTumble1,
        kLeafTwitch1,
        kLeafOcclusion1,
        // The second leaf group repeats the five options of the first, each five higher.
        kLeafRippleVertexNormal2,
        kLeafRippleComputed2,
        kLeafTumble2,
        kLeafTwitch2,
        kLeafOcclusion2,
        kFrondRippleOneSided,
        kFrondRippleTwoSided,
        kFrondRippleAdjustLighting,
        kRolling,
        // Has to stay last: its value, 28, sizes both the flags and their names.
        kOptionCount
    };
    static const char* const kOptionNames[kOptionCount];
    enum
    {
        // Phase 0 drives the global motion, 1 and 2 the branch levels, 3 to 5 and 6 to 8 the
        // ripple, tumble and twitch of the two leaf groups, and 9 the frond ripple.
        kComponentCount = 10,
        // Four floats each, so the table holds 60 floats.
        kTableVectors = 15,
    };

    TreeWind() = default;

    // Takes over the settings of another wind without its motion.
    void SetParams(const TreeWind& other);
    // Expects a unit direction in x, y and z and the strength in w; the transition times are
    // worked out from a dot product that assumes unit length.
    void SetStrengthAndDirection(const Vector4f& directionAndStrength);
    // Moves the wind to the given time and rewrites the table. With enabled false it writes the
    // resting table and still moves the clock.
    void Advance(bool enabled, double time);
    // Keeps the clock of an idle wind current. If it rests from 10 to 60 and is advanced at 60.02,
    // the step is 0.02 and not 50.02, and a new transition starts at 60.
    void SetLastTime(double time) { m_LastTime = time; }
    bool IsTransitioning() const;
    // Points into this object, so the pointer lasts as long as the wind does and its contents
    // change with the next Advance.
    const float* GetShaderTable() const { return m_ShaderTable; }
    // Expects room for kComponentCount floats. It adds the same steps again on every call, so the
    // caller has to limit it to one call per Advance.
    void AccumulatePhases(float* phases) const;

    // The strength being approached, which is not clamped and may be above 1.
    float GetTargetStrength() const { return m_TargetStrength; }
    const Vector3f& GetTargetDirection() const { return m_TargetDirection; }
    float GetCurrentStrength() const { return m_CurrentStrength; }
    const Vector3f& GetCurrentDirection() const { return m_CurrentDirection; }
    const float* GetPhases() const { return m_Phases; }
    double GetLastTime() const { return m_LastTime; }

    static const char* GetTypeString() { return "TreeWind"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The parameter part: what is stored.
    typedef bool Options[kOptionCount];
    // The three components of the anchor are stored as separate named values.
    static constexpr const char* kAnchorNames[3] = {"BranchWindAnchor0", "BranchWindAnchor1", "BranchWindAnchor2"};
#define VELKO_TREE_WIND_FIELDS(X)                                                                                                          \
    X(SParams, m_sParams, SParams(), "m_sParams")                                                                                          \
    X(Vector3f, m_BranchWindAnchor, Vector3f(0.0f, 0.0f, 0.0f), "BranchWindAnchor", FieldNames(kAnchorNames))                              \
    X(float, m_fMaxBranchLevel1Length, 0.0f, "m_fMaxBranchLevel1Length")                                                                   \
    X(Options, m_abOptions, {}, "m_abOptions", FieldNames(kOptionNames))
    // These members are public and make up all that is stored. The running state below starts from
    // its defaults in a new object.
    VELKO_TREE_WIND_FIELDS(VELKO_FIELD_DECLARE)

private:
    // Eased strength before clamping; the table receives it limited to 0..1.
    float m_CurrentStrength = 0.0f;
    Vector3f m_CurrentDirection{1.0f, 0.0f, 0.0f};
    // Time of the last Advance or SetLastTime. The value -1 means neither has happened, and
    // Advance then takes a step of zero.
    double m_LastTime = -1.0;
    float m_TargetStrength = 0.0f;
    // Start and end of the strength transition, on the same clock as m_LastTime. In a new wind
    // they are equal, which leaves the strength at its start value.
    double m_StrengthStart = 0.0, m_StrengthEnd = 0.0;
    float m_StartStrength = 0.0f;
    // Starts as a unit vector equal to the current direction, so a new wind is not in transition
    // and the first dot product is meaningful.
    Vector3f m_TargetDirection{1.0f, 0.0f, 0.0f};
    // Normalized halfway direction. Easing passes through it in two legs, so the wind turns more
    // evenly than on one straight line between the ends.
    Vector3f m_MiddleDirection{1.0f, 0.0f, 0.0f};
    double m_DirectionStart = 0.0, m_DirectionEnd = 0.0;
    Vector3f m_StartDirection{1.0f, 0.0f, 0.0f};
    // What the latest enabled Advance added to each phase. Kept apart from the totals so that a
    // renderer can build up its own phases while it switches between winds.
    float m_LastPhaseSteps[kComponentCount] = {};
    // Running totals since the wind was created; they are not wrapped.
    float m_Phases[kComponentCount] = {};
    // Starts at zero. Some components, such as the last two of vectors 4 and 7, are not written by
    // Advance and keep that zero.
    float m_ShaderTable[kTableVectors * 4] = {};
};

// The Transfer bodies are templates, so they stay in the header, where code that includes it can
// instantiate them for its own transfer type.
template <class TransferFunction> void SBranchWindLevel::Transfer(TransferFunction& transfer)
{
    VELKO_TREE_WIND_BRANCH_FIELDS(VELKO_FIELD_TRANSFER)
}

template <class TransferFunction> void SWindGroup::Transfer(TransferFunction& transfer)
{
    VELKO_TREE_WIND_GROUP_FIELDS(VELKO_FIELD_TRANSFER)
}

template <class TransferFunction> void SParams::Transfer(TransferFunction& transfer)
{
    VELKO_TREE_WIND_PARAMS_FIELDS(VELKO_FIELD_TRANSFER)
}

// Passes on the four stored members; clock, phases and transitions are left out, so loading does
// not alter a running state.
template <class TransferFunction> void TreeWind::Transfer(TransferFunction& transfer)
{
    VELKO_TREE_WIND_FIELDS(VELKO_FIELD_TRANSFER)
}
