#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Simulation/Animation/kinemo/Human.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Simulation/Animation/kinemo/ValueArray.h"

namespace kinemo
{
struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    float4 m_HintT{0, 0, 0, 0};
    float m_HintWeightT = 0.0f;

    static const char* GetTypeString() { return "HumanGoal"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_X);
        TRANSFER(m_WeightT);
        TRANSFER(m_WeightR);
        TRANSFER(m_HintT);
        TRANSFER(m_HintWeightT);
    }
};

struct HandPose
{
    xform m_GrabX;
    float m_DoFArray[kHandDoFCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_GrabX);
        TransferStaticVector<kHandDoFCount>(transfer, m_DoFArray, "m_DoFArray");
        TRANSFER(m_Override);
        TRANSFER(m_CloseOpen);
        TRANSFER(m_InOut);
        TRANSFER(m_Grab);
    }
};

struct alignas(16) HumanPose
{
    xform m_RootX;
    float4 m_LookAtPosition{0, 0, 0, 0};
    float4 m_LookAtWeight{0, 0, 0, 0};
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kBodyDoFCount] = {};

    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_RootX);
        TRANSFER(m_LookAtPosition);
        TRANSFER(m_LookAtWeight);
        TransferStaticVector<kGoalCount>(transfer, m_GoalArray, "m_GoalArray");
        TRANSFER(m_LeftHandPose);
        TRANSFER(m_RightHandPose);
        TransferStaticVector<kBodyDoFCount>(transfer, m_DoFArray, "m_DoFArray");
    }
};

// Key blocks of cubic segments: {time, key count n, n x {curve, c0..c3}}.
struct alignas(8) StreamedClip
{
    uint32_t m_DataSize = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;

    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, data, m_DataSize, "data");
        TRANSFER(curveCount);
    }
};

struct alignas(8) DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_FrameCount);
        TRANSFER(m_CurveCount);
        TRANSFER(m_SampleRate);
        TRANSFER(m_BeginTime);
        TransferBlobArray(transfer, m_SampleArray, m_SampleArraySize, "m_SampleArray");
    }
};

struct alignas(8) ConstantClip
{
    uint32_t m_DataSize = 0;
    OffsetPtr<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferBlobArray(transfer, data, m_DataSize, "data"); }
};

struct alignas(8) Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_StreamedClip);
        TRANSFER(m_DenseClip);
        TRANSFER(m_ConstantClip);
        TransferOffsetPtr(transfer, m_Binding, "m_Binding");
    }
};

struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Start);
        TRANSFER(m_Stop);
    }
};

// A clip's curves baked for the evaluation core.
struct alignas(16) ClipMuscleConstant
{
    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    float4 m_AverageSpeed{0, 0, 0, 0};
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kMuscleCurveSlotCount];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant();

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(m_DeltaPose);
        TRANSFER(m_StartX);
        TRANSFER(m_LeftFootStartX);
        TRANSFER(m_RightFootStartX);
        TRANSFER(m_AverageSpeed);
        TransferOffsetPtr(transfer, m_Clip, "m_Clip");
        TRANSFER(m_StartTime);
        TRANSFER(m_StopTime);
        TRANSFER(m_OrientationOffsetY);
        TRANSFER(m_Level);
        TRANSFER(m_CycleOffset);
        TRANSFER(m_AverageAngularSpeed);
        TransferStaticVector<kMuscleCurveSlotCount>(transfer, m_IndexArray, "m_IndexArray");
        TransferBlobArray(transfer, m_ValueArrayDelta, m_ValueArrayDeltaCount, "m_ValueArrayDelta");
        TRANSFER(m_Mirror);
        TRANSFER(m_LoopTime);
        TRANSFER(m_LoopBlend);
        // Stored before the loop-time flag existed: looping came with the blend.
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (transfer.IsVersionSmallerOrEqual(1))
                m_LoopTime = m_LoopBlend;
        }
        TRANSFER(m_LoopBlendOrientation);
        TRANSFER(m_LoopBlendPositionY);
        TRANSFER(m_LoopBlendPositionXZ);
        TRANSFER(m_KeepOriginalOrientation);
        TRANSFER(m_KeepOriginalPositionY);
        TRANSFER(m_KeepOriginalPositionXZ);
        TRANSFER(m_HeightFromFeet);
        transfer.Align();
    }
};

// The clip's curve count: streamed, dense and constant.
uint32_t ClipTotalCurveCount(const ClipMuscleConstant& constant);

// How many of a transform channel's `width` curves the clip holds in a run
// from curve `first`, the curve of the built-in value `builtin` (its x):
// each the same path's next axis, bound and sampled. A channel binds only
// when the run is whole, so its reads stay on its own curves.
uint32_t ClipChannelCurveCount(const ClipMuscleConstant& constant, uint32_t first, int builtin, uint32_t width);

// Checks every count, index and key block of a read constant against the
// data it holds, so sampling never reads past it. False with the reason.
bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, std::string& error);

// A streamed curve's current segment: its start time and where its key's
// four coefficients sit in the clip's stream (a word offset; 0 before the
// curve's first key). The coefficients are read from the stream every
// animator of the clip shares, so an animator keeps 8 bytes a curve.
struct StreamedSegment
{
    float m_Time = 0.0f;
    uint32_t m_Key = 0;
};

// Per clip and animator: the streamed segment cache and read position.
struct ClipMemory
{
    // One per streamed curve, m_StreamedCount of them.
    StreamedSegment* m_Segments = nullptr;
    uint32_t m_StreamedCount = 0;
    float m_CachedTime = 0.0f;
    uint32_t m_ReadPosition = 0;
    uint32_t m_ConstantCount = 0;
    // The last motion (or root) xform sampled for root motion and its clip
    // time: the next frame's previous time is usually this frame's.
    float m_MotionTime = 0.0f;
    bool m_MotionValid = false;
    // Every streamed curve has had a key read: sampling looks for none.
    bool m_EveryCurveKeyed = false;
    xform m_MotionX;
};

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t curveCount, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
float* CreateClipOutput(uint32_t valueCount, memory::Allocator& allocator);
void DestroyClipOutput(float* output, memory::Allocator& allocator);

void SeekStreamedClip(const Clip& clip, ClipMemory& memory, float time);
// The three groups of a clip: streamed curves (the memory's segment cache
// brought to the time first), dense frames, constants.
void SampleStreamedClip(const Clip& clip, float time, ClipMemory& memory, float* output);
float SampleStreamedCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curve);
void SampleDenseClip(const DenseClip& dense, float time, float* output);
float SampleDenseCurve(const DenseClip& dense, float time, uint32_t curve);
void SampleConstantClip(const Clip& clip, const ClipMemory& memory, float* output);
float SampleConstantCurve(const ConstantClip& constant, uint32_t curve);
// Every curve in the order streamed, dense, constant.
void SampleClip(const Clip& clip, float time, ClipMemory& memory, float* output);
float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curveIndex);
} // namespace kinemo
