#pragma once

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/kinemo/AvatarConstant.h"
#include "Runtime/Animation/kinemo/NameHash.h"

// A generic avatar of two skeleton nodes: the root and "bone" below it.
inline void FillRootAndBoneAvatar(Avatar& avatar)
{
    kinemo::memory::ChainedAllocator& allocator = avatar.GetConstantAllocator();
    kinemo::Skeleton* skeleton = kinemo::CreateSkeleton(2, 0, allocator);
    skeleton->m_Node[0].m_ParentId = -1;
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_ID[0] = kinemo::ComputeCRC32("");
    skeleton->m_ID[1] = kinemo::ComputeCRC32("bone");
    kinemo::SkeletonPose* pose = kinemo::CreateSkeletonPose(skeleton, allocator);
    avatar.SetAvatarConstant(kinemo::CreateAvatarConstant(skeleton, pose, pose, nullptr, nullptr, -1, kinemo::xform(), allocator), 4096);
}
