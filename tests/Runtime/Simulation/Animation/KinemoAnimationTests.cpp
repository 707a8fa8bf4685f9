/*
 * Exercises the animation module's global entry points and the bone lookup of skinned meshes.
 * Binding objects go into the registry by reference and come back by address, so the checks
 * compare pointers. The first two tests touch objects shared by the whole process and must leave
 * them published, while the rest work on local data.
 */
#include <gtest/gtest.h>

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/GenericBindingCache.h"
#include "Runtime/Simulation/Animation/KinemoAnimation.h"
#include "Runtime/Simulation/Animation/TrellisBehaviourPropertyBinding.h"
#include "Runtime/Simulation/Animation/kinemo/AvatarConstant.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

namespace KinemoAnimationTestsFile
{
using namespace kinemo;

namespace
{
// Only the address of an instance matters to the registry checks, so each method gives an inert
// answer.
class NoBinding : public ObjectReferenceAnimationBinding
{
public:
    void SetPPtrValue(const AnimationBoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const AnimationBoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string&, bool, AnimationGenericBinding&) const override { return false; }
    int32_t BindValue(Object&, const AnimationGenericBinding&, AnimationBoundCurve&) const override { return 0; }
};
} // namespace

// Registrations through the module reach the generic binding cache; a
// custom type is one of 1 to 24, and a later object of a type replaces the
// earlier one while every registration is kept in order.
TEST(KinemoAnimation, TheModulePublishesTheBindingRegistry)
{
    ASSERT_EQ(GetIAnimation(), GetKinemoAnimation());
    ASSERT_NE(GetGenericBindingCache(), nullptr);
    // Two instances let a replacement be told from the original by address. They are declared
    // before the cache, so they outlive it.
    const NoBinding first, second;
    GenericBindingCache cache;
    cache.RegisterCustomBinding(137, 19, first);
    EXPECT_EQ(cache.GetCustomBinding(19), &first);
    cache.RegisterCustomBinding(25, 19, second);
    EXPECT_EQ(cache.GetCustomBinding(19), &second) << "a later registration replaces";
    EXPECT_EQ(cache.GetCustomBinding(18), nullptr);
    // 25 and 0 lie just outside the accepted range on either side. Neither call leaves a
    // registration, since the list below still counts 2.
    cache.RegisterCustomBinding(25, 25, first);
    cache.RegisterCustomBinding(25, 0, first);
    EXPECT_EQ(cache.GetCustomBinding(25), nullptr) << "beyond the custom types";
    // Both accepted calls used type 19, and the replaced one stays listed: class 137 first, then
    // 25.
    ASSERT_EQ(cache.GetRegistrations().size(), 2u);
    EXPECT_EQ(cache.GetRegistrations()[0].classID, 137);
    EXPECT_EQ(cache.GetRegistrations()[1].classID, 25);

    // The module's registry is the process cache: registering the object a
    // type already has changes nothing for later tests.
    const IAnimationBinding* enabled = GetGenericBindingCache()->GetCustomBinding(kBindTrellisBehaviourProperty);
    ASSERT_NE(enabled, nullptr);
    // The process cache already holds registrations, so the check is relative to this count.
    const size_t before = GetGenericBindingCache()->GetRegistrations().size();
    GetIAnimation()->RegisterCustomBinding(int32_t(ClassID::TrellisBehaviour), kBindTrellisBehaviourProperty, *enabled);
    EXPECT_EQ(GetGenericBindingCache()->GetRegistrations().size(), before + 1);
    EXPECT_EQ(GetGenericBindingCache()->GetCustomBinding(kBindTrellisBehaviourProperty), enabled);
}

// The module object and the network provider are published while they live
// and null after; taking down what was never published does nothing.
TEST(KinemoAnimation, TheModuleObjectAndTheProviderComeAndGo)
{
    ASSERT_NE(GetIAnimationStateNetworkProvider(), nullptr) << "the Animation class publishes it when it starts";
    DestroyAnimationStateNetworkProvider();
    EXPECT_EQ(GetIAnimationStateNetworkProvider(), nullptr);
    DestroyAnimationStateNetworkProvider();
    EXPECT_EQ(GetIAnimationStateNetworkProvider(), nullptr);
    // The network provider test of the legacy animation dereferences the provider without a null
    // check, so it has to be back before this test ends.
    CreateAnimationStateNetworkProvider();
    EXPECT_NE(GetIAnimationStateNetworkProvider(), nullptr);

    DestroyKinemoAnimation();
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetKinemoAnimation(), nullptr);
    DestroyKinemoAnimation();
    EXPECT_EQ(GetIAnimation(), nullptr);
    // The first test calls through GetIAnimation(), so the module object is published again here.
    CreateKinemoAnimation();
    EXPECT_EQ(GetIAnimation(), GetKinemoAnimation());
    EXPECT_NE(GetKinemoAnimation(), nullptr);
}

TEST(KinemoAnimation, BoneIndicesOfASkinnedMesh)
{
    memory::ChainedAllocator allocator;
    // Three nodes with the IDs 70, 71 and 72, so the index of a node is its ID minus 70.
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    for (uint32_t i = 0; i < 3; ++i)
        skeleton->m_ID[i] = 70 + i;
    AvatarConstant* avatar = CreateAvatarConstant(skeleton, nullptr, nullptr, nullptr, nullptr, -1, xform(), allocator);
    // 9 is no index of this skeleton, so a slot left unwritten would show.
    uint16_t indices[3] = {9, 9, 9};
    // The result follows the order of the hashes, not of the skeleton: 72 gives 2, then 70 gives
    // 0.
    const uint32_t good[2] = {72, 70};
    EXPECT_TRUE(BoneIndicesFromHashes(avatar, "deer", 0, good, 2, indices));
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 0);
    // 70 and 71 match but 5 belongs to no node. Its slot gets 65535, the largest uint16_t, and the
    // call returns false.
    const uint32_t third[3] = {70, 71, 5};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(BoneIndicesFromHashes(avatar, "deer", 0, third, 3, indices));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(indices[2], 65535);
    EXPECT_NE(output.find("do not match the skeleton of the Avatar(deer)"), std::string::npos);
    EXPECT_TRUE(BoneIndicesFromHashes(nullptr, nullptr, 0, third, 0, indices)) << "no bones: nothing to match";
}
} // namespace KinemoAnimationTestsFile
