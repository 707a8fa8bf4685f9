#pragma once

#include <cstdint>

#include "Runtime/Simulation/Animation/kinemo/Skeleton.h"

namespace kinemo
{
// The rotation to apply on the left of a bone's global rotation so that
// its look axis turns toward the target by weight.
float4 LookAtRotation(const float4& bonePosition, const float4& referencePoint, const float4& referenceRotation, const float4& lookAxis,
                      const float4& target, float weight);
// Lengthens the limb by up to `stretch` when the target is out of reach.
void StretchLimb(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& target, float stretch, SkeletonPose& local,
                 SkeletonPose& global);
// Bends the mid joint and aims the top so that the end reaches the goal.
void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& goal, SkeletonPose& local, SkeletonPose& global,
                      float weight);
// Turns the limb plane about the top-to-end axis toward the hint.
void ApplyLimbHint(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& hint, SkeletonPose& local, SkeletonPose& global,
                   float weight, float minimumBend);

struct Human;
struct HumanPose;
// The whole solve of a human pose's look-at and goals on the human
// skeleton's local and global poses (scratch for relative rotations).
void SolveHumanIK(const Human& human, HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch);
// The end bone of the goal's limb turned to the target global rotation,
// its twist moved into the middle bone.
void SetGoalEndRotation(const Human& human, const float4& target, int goal, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch);
} // namespace kinemo
