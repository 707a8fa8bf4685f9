#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Simulation/Animation/kinemo/ClipMuscle.h"
#include "Runtime/Simulation/Animation/kinemo/Controller.h"

namespace kinemo
{
struct alignas(16) RootMotionRecord
{
    float m_DeltaTime = 0.0f;
    float4 m_Velocity{0, 0, 0, 0};
    float4 m_AngularVelocity{0, 0, 0, 0};
    xform m_PrevMotionX;
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_PrevRootX;
    xform m_PrevLeftFootX;
    xform m_PrevRightFootX;
    xform m_TargetX;
    float m_GravityWeight = 0.0f;
    float m_PivotXZWeight = 0.0f;
};
static_assert(sizeof(RootMotionRecord) == 448 && alignof(RootMotionRecord) == 16, "the animator memory's root motion record is 448 bytes");
static_assert(offsetof(RootMotionRecord, m_PrevMotionX) == 48 && offsetof(RootMotionRecord, m_GravityWeight) == 432,
              "the root motion record's fields keep the animator memory's order");

enum
{
    kMaskRootBit = 0,
    kMaskLeftFootGoalBit = 53,
    kMaskRightFootGoalBit = 54,
};

// Every float and vector 0, every transform the identity.
void InitRootMotionRecord(RootMotionRecord& record);
void ResetRootMotionRecord(RootMotionRecord& record);
// `startStop` false leaves a generic record's motion start and stop out of
// the generic group (a blend then leaves them cleared, like every group it
// does not take). The evaluation passes true.
void CopyRootMotionRecord(RootMotionRecord& destination, const RootMotionRecord& source, bool generic, bool human, const HumanPoseMask& mask,
                          bool startStop = true);
void BlendRootMotionRecords(RootMotionRecord& destination, const RootMotionRecord* const* sources, const float* weights, uint32_t count, bool generic,
                            bool human, const HumanPoseMask& mask, bool startStop = true);
void MergeRootMotionRecord(RootMotionRecord& destination, const RootMotionRecord& source, bool generic, bool human, const HumanPoseMask& mask,
                           float weight, bool startStop = true);
float4 MotionDeltaTranslation(const RootMotionRecord& record);
float4 MotionDeltaRotation(const RootMotionRecord& record);
xform MotionDeltaX(const RootMotionRecord& record);
void SetVelocityFromDelta(RootMotionRecord& record, const float4& translationDelta);
void SetAngularVelocityFromRotation(RootMotionRecord& record, const float4& rotationDelta);
void SetVelocitiesFromDeltaX(RootMotionRecord& record, const xform& deltaX);

// The timing of one leaf clip of a state (normalized times).
struct LeafTiming
{
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    int32_t m_TargetIndex = 0;
    float m_TargetTime = 1.0f;
    float m_Direction = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
};

bool HasMotionCurves(const ClipMuscleConstant& clip);
bool HasRootCurves(const ClipMuscleConstant& clip);
xform SampleMotionX(const ClipMuscleConstant& clip, ClipMemory& memory, float time);
xform SampleRootX(const ClipMuscleConstant& clip, ClipMemory& memory, float time);
xform MotionStartX(const ClipMuscleConstant& clip);
xform MotionStopX(const ClipMuscleConstant& clip);
xform RootStartX(const ClipMuscleConstant& clip);
xform RootStopX(const ClipMuscleConstant& clip);

// The delta from previous to current across `wraps` loop ends, with one
// whole cycle (inverse(start) x stop) for every wrap past the first.
// The most whole loops one step of a looping clip's motion crosses.
constexpr uint32_t kMaxLoopWraps = 4096;
// The whole loops between two sample times' loop counts, within that cap.
uint32_t LoopWraps(float previousWhole, float currentWhole);
xform ClipDeltaX(const xform& current, const xform& previous, const xform& start, const xform& stop, uint32_t wraps);
// count repetitions of x (identity for none).
xform RepeatDeltaX(const xform& x, int32_t count);

// What a clip's root motion reads of the clip alone, found once per clip.
struct ClipMotionConstants
{
    bool m_Valid = false;
    bool m_Motion = false;
    bool m_Root = false;
    // The motion curves include rotation curves: without them a motion
    // never turns.
    bool m_Turns = true;
    // The motion curves' (or, without them, the root curves') start and
    // stop, before any baking of the root.
    xform m_StartX;
    xform m_StopX;
};
ClipMotionConstants ComputeClipMotionConstants(const ClipMuscleConstant& clip);

// `sampled` (or null): the clip's curves already sampled at `sampledTime`,
// read instead of sampling again when the current clip time is that time.
// `constants` (or null): the clip's motion constants. `startStop` false
// leaves the record's motion start and stop as they were, for a caller
// that rebases no root-motion bone, their only reader.
void EvaluateGenericRootMotion(const ClipMuscleConstant& clip, const LeafTiming& timing, RootMotionRecord& record, ClipMemory& memory,
                               const float* sampled = nullptr, float sampledTime = 0.0f, const ClipMotionConstants* constants = nullptr,
                               bool startStop = true);

// Humanoid leaves: goal g (0..3) sampled, the pose of sampled values, the
// previous root and feet, and the leaf's motion, pose and target.
xform SampleGoalX(const ClipMuscleConstant& clip, ClipMemory& memory, int goal, float time);
void HumanPoseFromCurveValues(const ClipMuscleConstant& clip, const float* values, HumanPose& pose);
// The human pose of the clip's first frame, from each curve's start value
// (a missing curve reads 0, a rotation's w 1): what an additive layer's
// humanoid leaves are measured against.
void HumanPoseFromStartValues(const ClipMuscleConstant& clip, const ValueDelta* deltas, HumanPose& pose);
void AdditiveReferencePose(const ClipMuscleConstant& clip, const ValueDelta* deltas, HumanPose& pose);
void SamplePreviousHumanMotion(const ClipMuscleConstant& clip, const LeafTiming& timing, RootMotionRecord& record, ClipMemory& memory);
void EvaluateHumanClipMotion(const ClipMuscleConstant& clip, const LeafTiming& timing, const float* values, RootMotionRecord& record, HumanPose& pose,
                             ClipMemory& memory);
} // namespace kinemo

namespace kinemo
{
struct AvatarConstant;
struct ValueArray;

// Per avatar-skeleton node, the value indices of its position, rotation
// and scale (-1 = not animated).
struct AvatarNodeBindings
{
    int32_t m_Position = -1;
    int32_t m_Rotation = -1;
    int32_t m_Scale = -1;
};

// The root-motion chain's local transforms from the values, parents first,
// from `node` up to (not including) `stop`; unbound parts from the avatar pose.
void ReadChainFromValues(const AvatarConstant& avatar, const ValueArray& values, const AvatarNodeBindings* bindings, SkeletonPose& local,
                         int32_t node, int32_t stop);
// The bound parts of the chain written back.
void WriteChainToValues(const AvatarConstant& avatar, const SkeletonPose& local, const AvatarNodeBindings* bindings, ValueArray& values,
                        int32_t node, int32_t stop);
// The root-motion bone's values re-expressed relative to the motion.
void RebaseRootMotionNode(const AvatarConstant& avatar, const AvatarNodeBindings* bindings, const xform& motion, ValueArray& values,
                          SkeletonPose& local, SkeletonPose& global);
// Start, stop and current values against the record's three motions.
void RebaseRootMotionValues(const AvatarConstant& avatar, const AvatarNodeBindings* bindings, const RootMotionRecord& record, ValueArray& start,
                            ValueArray& stop, ValueArray& current, SkeletonPose& local, SkeletonPose& global);
} // namespace kinemo
