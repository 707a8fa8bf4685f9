/*
 * Builds a minimal avatar constant for tests, taking each part from the avatar's own constant
 * allocator before handing the result to the avatar.
 */
#pragma once

#include "Runtime/Simulation/Animation/Avatar.h"
#include "Runtime/Simulation/Animation/kinemo/AvatarConstant.h"
#include "Runtime/Simulation/Animation/kinemo/Human.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"

// An avatar of two skeleton nodes, the root and "bone" below it; humanoid
// with a human of that one bone.
inline void FillRootAndBoneAvatar(Avatar& avatar, bool humanoid = false)
{
    kinemo::memory::ChainedAllocator& allocator = avatar.GetConstantAllocator();
    kinemo::Skeleton* skeleton = kinemo::CreateSkeleton(2, 0, allocator);
    // -1 marks a node without a parent.
    skeleton->m_Node[0].m_ParentId = -1;
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_ID[0] = kinemo::ComputeCRC32("");
    skeleton->m_ID[1] = kinemo::ComputeCRC32("bone");
    kinemo::SkeletonPose* pose = kinemo::CreateSkeletonPose(skeleton, allocator);
    kinemo::Human* human = nullptr;
    if (humanoid)
    {
        human = allocator.Construct<kinemo::Human>();
        kinemo::Skeleton* humanSkeleton = kinemo::CreateSkeleton(1, 0, allocator);
        humanSkeleton->m_Node[0].m_ParentId = -1;
        // The shared ID ties the human skeleton's only node to "bone", which is node 1 in the full
        // skeleton.
        humanSkeleton->m_ID[0] = skeleton->m_ID[1];
        human->m_Skeleton.Set(humanSkeleton);
        // Index into the human skeleton, so the hips are node 0 here and not 1.
        human->m_HumanBoneIndex[kinemo::kHips] = 0;
    }
    avatar.SetAvatarConstant(kinemo::CreateAvatarConstant(skeleton, pose, pose, human, nullptr, -1, kinemo::xform(), allocator), 4096);
}
