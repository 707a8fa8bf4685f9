/*
 * Builds, upgrades, checks and frees the constant that describes a character's skeletons. Its
 * index maps tie the human or root-motion skeleton to the avatar skeleton, and they are made in
 * one of two places: CreateAvatarConstant for new data, ConvertOldVersion for data read from older
 * versions. ValidateAvatarConstant then compares the maps, poses and bone indices with the node
 * counts they refer to. An absent part is a null pointer, and an absent index is -1.
 */
#include "Runtime/Simulation/Animation/kinemo/AvatarConstant.h"

#include <algorithm>

namespace kinemo
{
bool AvatarConstant::IsHuman() const
{
    // A human description whose skeleton is missing or has no nodes does not count as human, so
    // such an avatar is handled as a generic one.
    const Human* human = m_Human.Get();
    return human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count > 0;
}

void AvatarConstant::ConvertOldVersion(bool versionOneOrLower, bool versionTwoOrLower)
{
    // Parts added here come from the transfer's own allocator, which is dereferenced unchecked:
    // conversion may run only while a blob transfer has one set.
    memory::Allocator& allocator = *GetBlobTransferAllocator();
    Skeleton* avatarSkeleton = m_AvatarSkeleton.Get();
    // Data of version 1 or lower gets its root-motion skeleton as a full copy of the avatar
    // skeleton, and only when it names a root-motion bone. Such data also meets the next version
    // test, so both steps can run on one constant.
    if (versionOneOrLower && m_RootMotionBoneIndex != -1 && avatarSkeleton != nullptr)
    {
        Skeleton* skeleton = CreateSkeleton(avatarSkeleton->m_Count, avatarSkeleton->m_AxesCount, allocator);
        CopySkeleton(*avatarSkeleton, *skeleton);
        m_RootMotionSkeleton.Set(skeleton);
        SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
        // Without an avatar pose to copy, the new pose keeps what CreateSkeletonPose gave it.
        if (!m_AvatarSkeletonPose.IsNull())
            CopySkeletonPose(*m_AvatarSkeletonPose, *pose);
        m_RootMotionSkeletonPose.Set(pose);
        int32_t* map = allocator.Construct<int32_t>(skeleton->m_Count);
        // The copy has the same nodes in the same order, so node i maps to node i.
        for (uint32_t i = 0; i < skeleton->m_Count; ++i)
            map[i] = int32_t(i);
        m_RootMotionSkeletonIndexCount = skeleton->m_Count;
        m_RootMotionSkeletonIndexArray.Set(map);
    }
    if (versionTwoOrLower && IsHuman() && avatarSkeleton != nullptr)
    {
        const uint32_t count = avatarSkeleton->m_Count;
        // The reverse map has one entry for each avatar node, whatever the size of the human
        // skeleton.
        int32_t* reverse = allocator.Construct<int32_t>(count);
        // The smaller of the two counts is used, so a map longer or shorter than the human
        // skeleton is not walked past the end of either.
        BuildReverseIndexMap(reverse, m_HumanSkeletonIndexArray.Get(),
                             std::min(m_HumanSkeletonIndexCount, m_Human->m_Skeleton->m_Count), count);
        m_HumanSkeletonReverseIndexCount = count;
        m_HumanSkeletonReverseIndexArray.Set(reverse);
    }
}

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* pose, SkeletonPose* defaultPose, Human* human, Skeleton* rootMotionSkeleton,
                                     int32_t rootMotionBoneIndex, const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    // The root-motion pose and the node name hashes are not parameters and are not set here; a
    // caller that has them must set them itself.
    AvatarConstant* constant = allocator.Construct<AvatarConstant>();
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(pose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    // IsHuman reads m_Human, so this test has to follow the Set calls above. A human avatar gets
    // the human maps only, even when a root-motion bone is given.
    if (constant->IsHuman() && skeleton != nullptr)
    {
        const Skeleton& humanSkeleton = *human->m_Skeleton;
        int32_t* map = allocator.Construct<int32_t>(humanSkeleton.m_Count);
        // This map leads from human nodes to avatar nodes; the reverse map below leads back and is
        // sized by the avatar's nodes.
        BuildSkeletonIndexMap(map, humanSkeleton, *skeleton);
        constant->m_HumanSkeletonIndexCount = humanSkeleton.m_Count;
        constant->m_HumanSkeletonIndexArray.Set(map);
        int32_t* reverse = allocator.Construct<int32_t>(nodes);
        BuildReverseIndexMap(reverse, map, humanSkeleton.m_Count, nodes);
        constant->m_HumanSkeletonReverseIndexCount = nodes;
        constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && skeleton != nullptr)
    {
        int32_t* map = allocator.Construct<int32_t>(rootMotionSkeleton->m_Count);
        BuildSkeletonIndexMap(map, *rootMotionSkeleton, *skeleton);
        constant->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_Count;
        constant->m_RootMotionSkeletonIndexArray.Set(map);
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // These three arrays are the ones allocated along with the constant. They are freed first
    // because the pointers to them live inside it, and the allocator must be the one that created
    // them.
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    allocator.Destroy(constant);
}

namespace
{
bool ValidSkeleton(const Skeleton* skeleton, const char* what, std::string& error)
{
    // An absent skeleton is valid; whoever needs one has to test for null.
    if (skeleton == nullptr)
        return true;
    // A count without its array is refused first, as the loop below reads m_Node up to that count.
    if ((skeleton->m_Count > 0 && (skeleton->m_Node.IsNull() || skeleton->m_ID.IsNull())) ||
        (skeleton->m_AxesCount > 0 && skeleton->m_AxesArray.IsNull()))
    {
        error = std::string(what) + " counts more nodes or axes than it holds";
        return false;
    }
    for (uint32_t i = 0; i < skeleton->m_Count; ++i)
    {
        const Node& node = skeleton->m_Node[i];
        // A parent must stand before its child, so node 3 may name -1, 0, 1 or 2. This rules out
        // cycles and lets code walk the nodes front to back with each parent already done. Node 0
        // has to be a root, and an axes index is -1 or below the axes count.
        if (node.m_ParentId >= int32_t(i) || node.m_ParentId < -1 || (i == 0 && node.m_ParentId != -1) ||
            node.m_AxesId < -1 || (node.m_AxesId >= 0 && uint32_t(node.m_AxesId) >= skeleton->m_AxesCount))
        {
            error = std::string(what) + " node " + std::to_string(i) + " names a parent or axes it does not hold";
            return false;
        }
    }
    return true;
}

bool ValidPose(const SkeletonPose* pose, const Skeleton* skeleton, const char* what, std::string& error)
{
    // An empty pose passes with any skeleton, while a pose with transforms needs one transform per
    // node. A filled pose without a skeleton fails, since it is compared with 0 nodes.
    if (pose == nullptr || pose->m_Count == 0)
        return true;
    if (pose->m_X.IsNull())
    {
        error = std::string(what) + " counts transforms it does not hold";
        return false;
    }
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    if (pose->m_Count != nodes)
    {
        error = std::string(what) + " has " + std::to_string(pose->m_Count) + " transforms for " + std::to_string(nodes) + " nodes";
        return false;
    }
    return true;
}

bool ValidIndices(const int32_t* indices, uint32_t count, uint32_t limit, const char* what, std::string& error)
{
    // With a limit of 5 the entries -1 to 4 pass. The sign is tested before the cast, because -1
    // as an unsigned number would look far past the limit.
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] < -1 || (indices[i] >= 0 && uint32_t(indices[i]) >= limit))
        {
            error = std::string(what) + " entry " + std::to_string(i) + " is past the " + std::to_string(limit) + " nodes";
            return false;
        }
    return true;
}
} // namespace

bool ValidateAvatarConstant(const AvatarConstant& constant, std::string& error)
{
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    // The skeleton is checked before anything else because its node count is the limit for the
    // poses and maps that follow.
    if (!ValidSkeleton(skeleton, "the avatar skeleton", error) || !ValidPose(constant.m_AvatarSkeletonPose.Get(), skeleton, "the avatar pose", error) ||
        !ValidPose(constant.m_DefaultPose.Get(), skeleton, "the default pose", error))
        return false;
    // Names are optional: a count of 0 passes, otherwise there must be one for each node.
    if (constant.m_SkeletonNameIDCount != 0 && constant.m_SkeletonNameIDCount != nodes)
    {
        error = "the node names do not match the skeleton";
        return false;
    }
    const Human* human = constant.m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    const uint32_t humanNodes = humanSkeleton != nullptr ? humanSkeleton->m_Count : 0;
    if (human != nullptr)
    {
        // Bone maps of the body and the hands point into the human skeleton, not the avatar's, so
        // humanNodes is their limit.
        if (!ValidSkeleton(humanSkeleton, "the human skeleton", error) ||
            !ValidPose(human->m_SkeletonPose.Get(), humanSkeleton, "the human pose", error) ||
            !ValidIndices(human->m_HumanBoneIndex, kHumanBoneCount, humanNodes, "the human bone map", error))
            return false;
        for (const Hand* hand : {human->m_LeftHand.Get(), human->m_RightHand.Get()})
            if (hand != nullptr && !ValidIndices(hand->m_HandBoneIndex, kHandBoneCount, humanNodes, "a hand bone map", error))
                return false;
        // The collider map is limited by the collider count, which has nothing to do with the
        // nodes.
        if (!ValidIndices(human->m_ColliderIndex, kHumanBoneCount, human->m_ColliderCount, "the collider map", error))
            return false;
    }
    // The two maps are sized by opposite skeletons: the forward one by the human nodes, the
    // reverse one by the avatar nodes. A count of 0 means the map is absent.
    if ((constant.m_HumanSkeletonIndexCount != 0 && constant.m_HumanSkeletonIndexCount != humanNodes) ||
        (constant.m_HumanSkeletonReverseIndexCount != 0 && constant.m_HumanSkeletonReverseIndexCount != nodes))
    {
        error = "the human skeleton maps do not match the skeletons";
        return false;
    }
    // The limits swap as well: forward entries name avatar nodes, reverse entries name human
    // nodes.
    if (!ValidIndices(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexCount, nodes, "the human skeleton map", error) ||
        !ValidIndices(constant.m_HumanSkeletonReverseIndexArray.Get(), constant.m_HumanSkeletonReverseIndexCount, humanNodes,
                      "the reverse human skeleton map", error))
        return false;
    const Skeleton* rootSkeleton = constant.m_RootMotionSkeleton.Get();
    if (!ValidSkeleton(rootSkeleton, "the root-motion skeleton", error) ||
        !ValidPose(constant.m_RootMotionSkeletonPose.Get(), rootSkeleton, "the root-motion pose", error) ||
        !ValidIndices(constant.m_RootMotionSkeletonIndexArray.Get(), constant.m_RootMotionSkeletonIndexCount, nodes, "the root-motion map", error))
        return false;
    // With no root-motion skeleton the expected size is 0, so a map without its skeleton is
    // refused.
    if (constant.m_RootMotionSkeletonIndexCount != 0 && constant.m_RootMotionSkeletonIndexCount != (rootSkeleton != nullptr ? rootSkeleton->m_Count : 0))
    {
        error = "the root-motion map does not match its skeleton";
        return false;
    }
    // The root-motion bone is a node of the avatar skeleton, with -1 for none; an avatar without a
    // skeleton can only have -1.
    if (constant.m_RootMotionBoneIndex < -1 || (constant.m_RootMotionBoneIndex >= 0 && uint32_t(constant.m_RootMotionBoneIndex) >= nodes))
    {
        error = "the root-motion bone is past the skeleton";
        return false;
    }
    return true;
}
} // namespace kinemo
