#pragma once

#include <cstdint>

#include "Runtime/Simulation/Animation/kinemo/ClipMuscle.h"
#include "Runtime/Simulation/Animation/kinemo/Controller.h"

// Humanoid poses in muscle space and their conversion to and from the human
// skeleton: because every avatar maps the same muscles onto its own bones,
// a pose taken from one character drives any other (retargeting).
namespace kinemo
{
// Bits of a human pose mask: 0 the root, 1-52 the body muscles, 53-56 the
// goals, 57 and 58 the hands.
enum
{
    kHumanMaskRootBit = 0,
    kMaskGoalFirstBit = 53,
    kMaskLeftHandBit = 57,
    kMaskRightHandBit = 58,
};

// Muscle frames: local = m_PreQ * r * conj(m_PostQ), twist about X.
void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4& muscles, int32_t node);
float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& local, int32_t node);

// Grab transform identity, every finger muscle and hand weight 0.
void InitHandPose(HandPose& pose);
// The 20 finger muscles.
void CopyHandMuscles(const HandPose& source, HandPose& destination);
void InitHumanPose(HumanPose& pose);
void ClearHumanPose(HumanPose& pose);
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly);
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// Whether the mask lets the left (right) foot goal through.
bool MaskHasLeftFootGoal(const HumanPoseMask& mask);
bool MaskHasRightFootGoal(const HumanPoseMask& mask);

xform ComputeBodyX(const Human& human, const SkeletonPose& global);
float4 BoneCentre(const Human& human, const SkeletonPose& global, int bone);
float4 ComputeBodyRotation(const Human& human, const SkeletonPose& global);
void FixMissingBoneMuscles(const Human& human, HumanPose& pose);
void MusclesToSkeleton(const Human& human, const HumanPose& pose, SkeletonPose& local);
float4 GoalReferenceRotation(int goal);
float4 GoalMiddlePosition(const Human& human, const SkeletonPose& global, int goal);
// Plants a foot goal with full weights, moved sideways by the feet spacing.
void StabilizeFoot(int foot, const Human& human, const xform& avatarX, HumanPose& pose);

// Human pose to the human skeleton's local and global poses; the second
// pose, when given, supplies the goals and the muscles of a second pass.
void BuildHumanSkeletonPose(const Human& human, const HumanPose& source, const HumanPose* second, const xform& avatarX, HumanPose& working,
                            SkeletonPose& local, SkeletonPose& global);

void ComposeHumanPoses(HumanPose& result, const HumanPose& a, const HumanPose& delta);
void HumanPoseDelta(HumanPose& result, const HumanPose& a, const HumanPose& b);
void ScaleHumanPose(HumanPose& result, const HumanPose& pose, float weight);
void MirrorHumanPose(HumanPose& pose);
void BlendHumanPoses(HumanPose& result, const HumanPose* const* poses, const float* weights, uint32_t count);
void LerpHumanPoseMasked(HumanPose& pose, const HumanPose& other, const HumanPoseMask& mask, float weight);
void AddHumanPoseMasked(HumanPose& pose, const HumanPose& delta, const HumanPoseMask& mask, float weight);

// Twist shares between limb bones, keeping each child's global rotation.
void AlignTwistAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node);
void ShareTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int parentBone, int childBone, float share);
void DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& scratch);
void TransferTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int parentBone, int childBone, int passes, float thresholdDegrees);
} // namespace kinemo
