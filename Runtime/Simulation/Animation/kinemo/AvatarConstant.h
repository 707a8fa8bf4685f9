#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Simulation/Animation/kinemo/Human.h"

namespace kinemo
{
// What an avatar knows of a character: the skeleton of its hierarchy with
// the reference and default poses, the human description when it is a
// humanoid, and the root-motion bone of a generic one.
struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    bool IsHuman() const;

    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        TransferOffsetPtr(transfer, m_AvatarSkeleton, "m_AvatarSkeleton");
        TransferOffsetPtr(transfer, m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        TransferOffsetPtr(transfer, m_DefaultPose, "m_DefaultPose");
        TransferBlobArray(transfer, m_SkeletonNameIDArray, m_SkeletonNameIDCount, "m_SkeletonNameIDArray");
        TransferOffsetPtr(transfer, m_Human, "m_Human");
        TransferBlobArray(transfer, m_HumanSkeletonIndexArray, m_HumanSkeletonIndexCount, "m_HumanSkeletonIndexArray");
        TransferBlobArray(transfer, m_HumanSkeletonReverseIndexArray, m_HumanSkeletonReverseIndexCount, "m_HumanSkeletonReverseIndexArray");
        TRANSFER(m_RootMotionBoneIndex);
        TRANSFER(m_RootMotionBoneX);
        TransferOffsetPtr(transfer, m_RootMotionSkeleton, "m_RootMotionSkeleton");
        TransferOffsetPtr(transfer, m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        TransferBlobArray(transfer, m_RootMotionSkeletonIndexArray, m_RootMotionSkeletonIndexCount, "m_RootMotionSkeletonIndexArray");
        transfer.Align();
        if constexpr (TransferFunction::IsSafeBinaryRead())
            ConvertOldVersion(transfer.IsVersionSmallerOrEqual(1), transfer.IsVersionSmallerOrEqual(2));
    }

private:
    void ConvertOldVersion(bool versionOneOrLower, bool versionTwoOrLower);
};

// Assembles a constant from its parts (a missing part stays null) with the
// index maps of the human and root-motion skeletons into the avatar's.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* pose, SkeletonPose* defaultPose, Human* human, Skeleton* rootMotionSkeleton,
                                     int32_t rootMotionBoneIndex, const xform& rootMotionBoneX, memory::Allocator& allocator);
// Frees the index arrays and the constant, not the parts.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

// Checks every node, index and count of a read constant against what it
// holds, so evaluation never indexes past an array. False with the reason.
bool ValidateAvatarConstant(const AvatarConstant& constant, std::string& error);
} // namespace kinemo
