// Avatars as a serialized file stores them: the avatar read from the input
// by the streamed reader (first byte: 1 = the other byte order); an
// accepted constant is walked as the evaluation walks it (index maps, poses
// made global). The seeds are avatars the project's writer makes: empty,
// generic with a root-motion bone, and human.
#include <vector>

#include "Runtime/Simulation/Animation/Avatar.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StreamedObjectFuzz.h"

using namespace kinemo;

namespace
{


// Root, hips and two bones; the human is all but the root.
void Populate(Avatar& avatar, bool human)
{
    memory::ChainedAllocator& allocator = avatar.GetConstantAllocator();
    Skeleton* skeleton = CreateSkeleton(4, 2, allocator);
    for (uint32_t i = 0; i < 4; ++i)
    {
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_ID[i] = 300 + i;
    }
    skeleton->m_Node[2].m_AxesId = 0;
    skeleton->m_Node[3].m_AxesId = 1;
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    pose->m_X[2].t = {0, -1, 0, 0};
    Human* humanRecord = nullptr;
    if (human)
    {
        humanRecord = allocator.Construct<Human>();
        Skeleton* humanSkeleton = CreateSkeleton(3, 0, allocator);
        for (uint32_t i = 0; i < 3; ++i)
        {
            humanSkeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
            humanSkeleton->m_ID[i] = 301 + i;
        }
        humanRecord->m_Skeleton.Set(humanSkeleton);
        humanRecord->m_HumanBoneIndex[kHips] = 0;
        humanRecord->m_HumanBoneIndex[kLeftUpperLeg] = 1;
        Hand* hand = allocator.Construct<Hand>();
        hand->m_HandBoneIndex[0] = 2;
        humanRecord->m_LeftHand.Set(hand);
    }
    AvatarConstant* constant = CreateAvatarConstant(skeleton, pose, pose, humanRecord, human ? nullptr : skeleton, human ? -1 : 3, xform(), allocator);
    avatar.SetAvatarConstant(constant, 2048);
    avatar.m_TOS = {{300, "Root"}, {301, "Root/Hips"}};
}
} // namespace

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    Avatar* empty = MakeFuzzObject<Avatar>();
    seeds.push_back(StreamedFuzzSeed(*empty, false));
    Avatar* generic = MakeFuzzObject<Avatar>();
    Populate(*generic, false);
    seeds.push_back(StreamedFuzzSeed(*generic, false));
    Avatar* human = MakeFuzzObject<Avatar>();
    Populate(*human, true);
    seeds.push_back(StreamedFuzzSeed(*human, false));
    seeds.push_back(StreamedFuzzSeed(*human, true));
    for (Avatar* avatar : {empty, generic, human})
        DestroyObjectWithChecks(avatar, true);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Avatar* avatar = MakeFuzzObject<Avatar>();
    ReadStreamedFuzzInput(*avatar, data, size);
    avatar->CheckConsistency();
    if (const AvatarConstant* constant = avatar->GetAvatarConstant(); constant != nullptr && !constant->m_AvatarSkeleton.IsNull())
    {
        memory::KinemoAllocator allocator;
        const Skeleton& skeleton = *constant->m_AvatarSkeleton;
        SkeletonPose* global = CreateSkeletonPose(&skeleton, allocator);
        if (!constant->m_AvatarSkeletonPose.IsNull() && constant->m_AvatarSkeletonPose->m_Count == skeleton.m_Count)
            SkeletonPoseLocalToGlobal(skeleton, *constant->m_AvatarSkeletonPose, *global);
        for (uint32_t i = 0; i < constant->m_HumanSkeletonIndexCount; ++i)
            if (const int32_t node = constant->m_HumanSkeletonIndexArray[i]; node >= 0)
                (void)global->m_X[uint32_t(node)];
        DestroySkeletonPose(global, allocator);
    }
    DestroyObjectWithChecks(avatar, true);
    return 0;
}
