#pragma once

#include <cstdint>
#include <string>

#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"

// The wind of a tree model: an authored parameter record and a small
// simulation that turns a strength and a direction, both eased over time,
// into fifteen vectors the tree shaders read. A plain value type.

// A 10-point curve over wind strength: point p is the value at p / 9.
typedef float TreeWindCurve[10];

struct SBranchWindLevel
{
    TreeWindCurve m_afDistance = {};
    TreeWindCurve m_afDirectionAdherence = {};
    TreeWindCurve m_afWhip = {};
    float m_fTurbulence = 0.3f;
    float m_fTwitch = 0.75f;
    float m_fTwitchFreqScale = 0.3f;

    static const char* GetTypeString() { return "SBranchWindLevel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SWindGroup
{
    TreeWindCurve m_afRippleDistance = {};
    TreeWindCurve m_afTumbleFlip = {};
    TreeWindCurve m_afTumbleTwist = {};
    TreeWindCurve m_afTumbleDirectionAdherence = {};
    TreeWindCurve m_afTwitchThrow = {};
    float m_fTwitchSharpness = 20.0f;
    float m_fRollMaxScale = 1.0f;
    float m_fRollMinScale = 1.0f;
    float m_fRollSpeed = 0.3f;
    float m_fRollSeparation = 0.005f;
    float m_fLeewardScalar = 1.0f;

    static const char* GetTypeString() { return "SWindGroup"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SParams
{
    float m_fStrengthResponse = 5.0f;
    float m_fDirectionResponse = 2.5f;
    float m_fAnchorOffset = 0.0f;
    float m_fAnchorDistanceScale = 1.0f;
    // Phase rate of component c at strength point p: [c][p].
    float m_afOscillation[10][10] = {};
    float m_fGlobalHeight = 50.0f;
    float m_fGlobalHeightExponent = 2.0f;
    TreeWindCurve m_afGlobalDistance = {};
    TreeWindCurve m_afGlobalDirectionAdherence = {};
    SBranchWindLevel m_asBranch[2];
    SWindGroup m_asLeaf[2];
    TreeWindCurve m_afFrondRippleDistance = {};
    float m_fFrondRippleTile = 10.0f;
    float m_fFrondRippleLightingScalar = 1.0f;
    float m_fRollingNoiseSize = 0.005f;
    float m_fRollingNoiseTwist = 9.0f;
    float m_fRollingNoiseTurbulence = 32.0f;
    float m_fRollingNoisePeriod = 0.4f;
    float m_fRollingNoiseSpeed = 0.05f;
    float m_fRollingBranchFieldMin = 0.5f;
    float m_fRollingBranchLightingAdjust = 0.5f;
    float m_fRollingBranchVerticalOffset = -0.5f;
    float m_fRollingLeafRippleMin = 0.5f;
    float m_fRollingLeafTumbleMin = 0.5f;
    float m_fGustFrequency = 0.0f;
    float m_fGustStrengthMin = 0.5f;
    float m_fGustStrengthMax = 1.0f;
    float m_fGustDurationMin = 1.0f;
    float m_fGustDurationMax = 4.0f;
    float m_fGustRiseScalar = 1.0f;
    float m_fGustFallScalar = 1.0f;

    static const char* GetTypeString() { return "SParams"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class TreeWind
{
public:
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
        kLeafRippleVertexNormal2,
        kLeafRippleComputed2,
        kLeafTumble2,
        kLeafTwitch2,
        kLeafOcclusion2,
        kFrondRippleOneSided,
        kFrondRippleTwoSided,
        kFrondRippleAdjustLighting,
        kRolling,
        kOptionCount
    };
    static const char* const kOptionNames[kOptionCount];
    enum
    {
        kComponentCount = 10,
        kTableVectors = 15,
    };

    TreeWind() = default;

    void SetParams(const TreeWind& other);
    void SetStrengthAndDirection(const Vector4f& directionAndStrength);
    void Advance(bool enabled, double time);
    void SetLastTime(double time) { m_LastTime = time; }
    bool IsTransitioning() const;
    const float* GetShaderTable() const { return m_ShaderTable; }
    void AccumulatePhases(float* phases) const;

    float GetTargetStrength() const { return m_TargetStrength; }
    const Vector3f& GetTargetDirection() const { return m_TargetDirection; }
    float GetCurrentStrength() const { return m_CurrentStrength; }
    const Vector3f& GetCurrentDirection() const { return m_CurrentDirection; }
    const float* GetPhases() const { return m_Phases; }
    double GetLastTime() const { return m_LastTime; }

    static const char* GetTypeString() { return "TreeWind"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The parameter part.
    SParams m_sParams;
    Vector3f m_BranchWindAnchor{0.0f, 0.0f, 0.0f};
    float m_fMaxBranchLevel1Length = 0.0f;
    bool m_abOptions[kOptionCount] = {};

private:
    float m_CurrentStrength = 0.0f;
    Vector3f m_CurrentDirection{1.0f, 0.0f, 0.0f};
    double m_LastTime = -1.0;
    float m_TargetStrength = 0.0f;
    double m_StrengthStart = 0.0, m_StrengthEnd = 0.0;
    float m_StartStrength = 0.0f;
    Vector3f m_TargetDirection{1.0f, 0.0f, 0.0f};
    Vector3f m_MiddleDirection{1.0f, 0.0f, 0.0f};
    double m_DirectionStart = 0.0, m_DirectionEnd = 0.0;
    Vector3f m_StartDirection{1.0f, 0.0f, 0.0f};
    float m_LastPhaseSteps[kComponentCount] = {};
    float m_Phases[kComponentCount] = {};
    float m_ShaderTable[kTableVectors * 4] = {};
};

// Each element of a curve is its own float field: "<name>_0" .. "<name>_9".
template <class TransferFunction> void TransferTreeWindCurve(TransferFunction& transfer, float* curve, const char* name)
{
    for (int i = 0; i < 10; ++i)
    {
        const std::string field = std::string(name) + "_" + char('0' + i);
        transfer.Transfer(curve[i], field.c_str());
    }
}

template <class TransferFunction> void SBranchWindLevel::Transfer(TransferFunction& transfer)
{
    TransferTreeWindCurve(transfer, m_afDistance, "m_afDistance");
    TransferTreeWindCurve(transfer, m_afDirectionAdherence, "m_afDirectionAdherence");
    TransferTreeWindCurve(transfer, m_afWhip, "m_afWhip");
    transfer.Transfer(m_fTurbulence, "m_fTurbulence");
    transfer.Transfer(m_fTwitch, "m_fTwitch");
    transfer.Transfer(m_fTwitchFreqScale, "m_fTwitchFreqScale");
}

template <class TransferFunction> void SWindGroup::Transfer(TransferFunction& transfer)
{
    TransferTreeWindCurve(transfer, m_afRippleDistance, "m_afRippleDistance");
    TransferTreeWindCurve(transfer, m_afTumbleFlip, "m_afTumbleFlip");
    TransferTreeWindCurve(transfer, m_afTumbleTwist, "m_afTumbleTwist");
    TransferTreeWindCurve(transfer, m_afTumbleDirectionAdherence, "m_afTumbleDirectionAdherence");
    TransferTreeWindCurve(transfer, m_afTwitchThrow, "m_afTwitchThrow");
    transfer.Transfer(m_fTwitchSharpness, "m_fTwitchSharpness");
    transfer.Transfer(m_fRollMaxScale, "m_fRollMaxScale");
    transfer.Transfer(m_fRollMinScale, "m_fRollMinScale");
    transfer.Transfer(m_fRollSpeed, "m_fRollSpeed");
    transfer.Transfer(m_fRollSeparation, "m_fRollSeparation");
    transfer.Transfer(m_fLeewardScalar, "m_fLeewardScalar");
}

template <class TransferFunction> void SParams::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_fStrengthResponse, "m_fStrengthResponse");
    transfer.Transfer(m_fDirectionResponse, "m_fDirectionResponse");
    transfer.Transfer(m_fAnchorOffset, "m_fAnchorOffset");
    transfer.Transfer(m_fAnchorDistanceScale, "m_fAnchorDistanceScale");
    for (int c = 0; c < 10; ++c)
    {
        const std::string row = "Oscillation" + std::string(1, char('0' + c));
        TransferTreeWindCurve(transfer, m_afOscillation[c], row.c_str());
    }
    transfer.Transfer(m_fGlobalHeight, "m_fGlobalHeight");
    transfer.Transfer(m_fGlobalHeightExponent, "m_fGlobalHeightExponent");
    TransferTreeWindCurve(transfer, m_afGlobalDistance, "m_afGlobalDistance");
    TransferTreeWindCurve(transfer, m_afGlobalDirectionAdherence, "m_afGlobalDirectionAdherence");
    transfer.Transfer(m_asBranch[0], "BranchLevel1");
    transfer.Transfer(m_asBranch[1], "BranchLevel2");
    transfer.Transfer(m_asLeaf[0], "LeafGroup1");
    transfer.Transfer(m_asLeaf[1], "LeafGroup2");
    TransferTreeWindCurve(transfer, m_afFrondRippleDistance, "m_afFrondRippleDistance");
    transfer.Transfer(m_fFrondRippleTile, "m_fFrondRippleTile");
    transfer.Transfer(m_fFrondRippleLightingScalar, "m_fFrondRippleLightingScalar");
    transfer.Transfer(m_fRollingNoiseSize, "m_fRollingNoiseSize");
    transfer.Transfer(m_fRollingNoiseTwist, "m_fRollingNoiseTwist");
    transfer.Transfer(m_fRollingNoiseTurbulence, "m_fRollingNoiseTurbulence");
    transfer.Transfer(m_fRollingNoisePeriod, "m_fRollingNoisePeriod");
    transfer.Transfer(m_fRollingNoiseSpeed, "m_fRollingNoiseSpeed");
    transfer.Transfer(m_fRollingBranchFieldMin, "m_fRollingBranchFieldMin");
    transfer.Transfer(m_fRollingBranchLightingAdjust, "m_fRollingBranchLightingAdjust");
    transfer.Transfer(m_fRollingBranchVerticalOffset, "m_fRollingBranchVerticalOffset");
    transfer.Transfer(m_fRollingLeafRippleMin, "m_fRollingLeafRippleMin");
    transfer.Transfer(m_fRollingLeafTumbleMin, "m_fRollingLeafTumbleMin");
    transfer.Transfer(m_fGustFrequency, "m_fGustFrequency");
    transfer.Transfer(m_fGustStrengthMin, "m_fGustStrengthMin");
    transfer.Transfer(m_fGustStrengthMax, "m_fGustStrengthMax");
    transfer.Transfer(m_fGustDurationMin, "m_fGustDurationMin");
    transfer.Transfer(m_fGustDurationMax, "m_fGustDurationMax");
    transfer.Transfer(m_fGustRiseScalar, "m_fGustRiseScalar");
    transfer.Transfer(m_fGustFallScalar, "m_fGustFallScalar");
}

template <class TransferFunction> void TreeWind::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_sParams, "m_sParams");
    transfer.Transfer(m_BranchWindAnchor.x, "BranchWindAnchor0");
    transfer.Transfer(m_BranchWindAnchor.y, "BranchWindAnchor1");
    transfer.Transfer(m_BranchWindAnchor.z, "BranchWindAnchor2");
    transfer.Transfer(m_fMaxBranchLevel1Length, "m_fMaxBranchLevel1Length");
    for (int i = 0; i < kOptionCount; ++i)
        transfer.Transfer(m_abOptions[i], kOptionNames[i]);
}
