/*
 * Sends avatars through serialization and through their consistency check, and compares the
 * constant that comes out with what was put in. The fixture produces each avatar and can fill it
 * with a small two-legged skeleton. Except for the last test, which damages a live constant in
 * place, each test writes an avatar into a buffer and reads it into a fresh second one. Reading
 * has to restore the skeletons, pose and index maps, or leave an avatar without a skeleton when
 * the indices contradict each other.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Simulation/Animation/Avatar.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferKinds.h"

namespace AvatarTestsFile
{
using namespace kinemo;

namespace
{
// Remembers the instance id of each avatar it makes, so a test can work with plain references and
// leave deletion to TearDown.
class AvatarTest : public testing::Test
{
protected:
    Avatar& Make()
    {
        Avatar* avatar = static_cast<Avatar*>(Object::Produce(Avatar::GetClassIDStatic(), 0, kMemBaseObject));
        m_Owned.push_back(avatar->GetInstanceID());
        return *avatar;
    }
    void TearDown() override
    {
        for (int32_t id : m_Owned)
            DeleteObjectUnderLock(Object::IDToPointerLocked(id, 1));
    }

    // Hips with two legs of two bones each; the human is the whole skeleton
    // but the root.
    Avatar& MakeHuman()
    {
        Avatar& avatar = Make();
        avatar.SetName("deer");
        // The skeletons, the pose, the human and the constant that ties them together are all
        // allocated from the avatar's own allocator.
        memory::ChainedAllocator& allocator = avatar.GetConstantAllocator();
        Skeleton* skeleton = CreateSkeleton(6, 0, allocator);
        // Node 1 is the hips, with the legs 2-3 and 4-5 below it. Each parent index is smaller
        // than its child's, an order that reading insists on.
        const int32_t parents[6] = {-1, 0, 1, 2, 1, 4};
        for (uint32_t i = 0; i < 6; ++i)
        {
            skeleton->m_Node[i].m_ParentId = parents[i];
            skeleton->m_ID[i] = 100 + i;
        }
        SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
        // A recognisable offset at the end of the first leg, looked for again after the round
        // trip.
        pose->m_X[3].t = {0, -1, 0, 0};
        Human* human = allocator.Construct<Human>();
        Skeleton* humanSkeleton = CreateSkeleton(5, 0, allocator);
        for (uint32_t i = 0; i < 5; ++i)
        {
            // Leaving out the root shifts each index down by one: avatar node 5 with parent 4
            // becomes human node 4 with parent 3. The hips get 0 - 1 = -1 and so become the root
            // of the human skeleton.
            humanSkeleton->m_Node[i].m_ParentId = parents[i + 1] - 1 < 0 ? -1 : parents[i + 1] - 1;
            // Matches the ids of avatar nodes 1 to 5, so human node 0 and avatar node 1 both carry
            // 101.
            humanSkeleton->m_ID[i] = 101 + i;
        }
        human->m_Skeleton.Set(humanSkeleton);
        human->m_HumanBoneIndex[kHips] = 0;
        human->m_HumanBoneIndex[kLeftUpperLeg] = 1;
        AvatarConstant* constant = CreateAvatarConstant(skeleton, pose, pose, human, nullptr, -1, xform(), allocator);
        avatar.SetAvatarConstant(constant, 4096);
        avatar.m_TOS = {{100, "Root"}, {101, "Root/Hips"}};
        return avatar;
    }

    std::vector<int32_t> m_Owned;
};
} // namespace

TEST_F(AvatarTest, HumanAvatarRoundTrip)
{
    Avatar& avatar = MakeHuman();
    ASSERT_TRUE(avatar.IsHuman());
    const AvatarConstant& constant = *avatar.GetAvatarConstant();
    // MakeHuman never fills these maps, so they are derived from the two skeletons. Human node i
    // is avatar node i + 1, which sends 0 to 1 and avatar node 5 back to 4; the root has no human
    // node and gets -1.
    ASSERT_EQ(constant.m_HumanSkeletonIndexCount, 5u);
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray[0], 1);
    EXPECT_EQ(constant.m_HumanSkeletonReverseIndexArray[0], -1);
    EXPECT_EQ(constant.m_HumanSkeletonReverseIndexArray[5], 4);

    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(avatar, buffer, 0);
    Avatar& read = Make();
    ASSERT_TRUE(ReadObjectFromBuffer(read, buffer, 0));
    ASSERT_TRUE(read.IsHuman());
    const AvatarConstant& back = *read.GetAvatarConstant();
    EXPECT_EQ(back.m_AvatarSkeleton->m_Count, 6u);
    EXPECT_EQ(back.m_AvatarSkeleton->m_Node[5].m_ParentId, 4);
    EXPECT_EQ(back.m_AvatarSkeletonPose->m_X[3].t.y, -1.0f);
    EXPECT_EQ(back.m_HumanSkeletonReverseIndexArray[5], 4);
    EXPECT_EQ(back.m_Human->m_HumanBoneIndex[kLeftUpperLeg], 1);
    EXPECT_EQ(back.m_RootMotionBoneIndex, -1);
    EXPECT_EQ(read.HashToString(101), "Root/Hips");
    // One reserved block holds the whole constant.
    EXPECT_EQ(read.GetConstantAllocator().GetBlockCount(), 1u);
}

TEST_F(AvatarTest, AnAvatarWithoutConstantWritesAnEmptyOne)
{
    Avatar& avatar = Make();
    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(avatar, buffer, 0);
    // Writing gives the source avatar itself a constant, so this holds only after the write.
    ASSERT_NE(avatar.GetAvatarConstant(), nullptr);
    Avatar& read = Make();
    ASSERT_TRUE(ReadObjectFromBuffer(read, buffer, 0));
    const AvatarConstant& back = *read.GetAvatarConstant();
    EXPECT_FALSE(read.IsHuman());
    EXPECT_EQ(back.m_RootMotionBoneIndex, -1);
    // An empty constant still has a skeleton object with a count of 0, unlike a rejected one,
    // whose skeleton is null.
    EXPECT_EQ(back.m_AvatarSkeleton->m_Count, 0u);
    EXPECT_EQ(back.m_Human->m_Scale, 1.0f);
}

TEST_F(AvatarTest, CorruptConstantsAreReadAsEmptyAvatars)
{
    struct Corruption
    {
        const char* what;
        void (*apply)(AvatarConstant&);
    };
    // Each entry breaks one index rule of an avatar skeleton with nodes 0 to 5 and a human one
    // with nodes 0 to 4. The root-motion bone 6 is the tightest case, just one past the last node.
    const Corruption corruptions[] = {
        {"parent after its child", [](AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[2].m_ParentId = 4; }},
        {"human map past the skeleton", [](AvatarConstant& c) { c.m_HumanSkeletonIndexArray[1] = 60; }},
        {"bone past the human skeleton", [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[kHead] = 9; }},
        {"root-motion bone past the skeleton", [](AvatarConstant& c) { c.m_RootMotionBoneIndex = 6; }},
    };
    for (const Corruption& corruption : corruptions)
    {
        Avatar& avatar = MakeHuman();
        corruption.apply(*avatar.GetAvatarConstant());
        dynamic_array<uint8_t> buffer;
        WriteObjectToBuffer(avatar, buffer, 0);
        Avatar& read = Make();
        // Captures the read alone, so the message cannot come from building or writing the avatar.
        testing::internal::CaptureStdout();
        ReadObjectFromBuffer(read, buffer, 0);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("holds a corrupt constant"), std::string::npos) << corruption.what;
        EXPECT_FALSE(read.IsHuman()) << corruption.what;
        EXPECT_TRUE(read.GetAvatarConstant()->m_AvatarSkeleton.IsNull()) << corruption.what;
    }
}

TEST_F(AvatarTest, ConsistencyRepairsAHumanMapOfTheWrongLength)
{
    Avatar& avatar = MakeHuman();
    AvatarConstant& constant = *avatar.GetAvatarConstant();
    const int32_t* before = constant.m_HumanSkeletonIndexArray.Get();
    avatar.CheckConsistency();
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray.Get(), before) << "the right length is left alone";
    // Only the count changes; the array keeps its five entries. The check has to notice that 2
    // differs from the 5 human nodes and build a new array, hence the new address, while the
    // constant stays in place and the reference to it remains usable.
    constant.m_HumanSkeletonIndexCount = 2;
    avatar.CheckConsistency();
    ASSERT_EQ(constant.m_HumanSkeletonIndexCount, 5u);
    EXPECT_NE(constant.m_HumanSkeletonIndexArray.Get(), before);
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray[4], 5);
}
} // namespace AvatarTestsFile
