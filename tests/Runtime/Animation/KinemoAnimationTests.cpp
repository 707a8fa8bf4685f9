/*
 * Checks the animation module's published interfaces and the lookup from bone hashes to skeleton
 * indices. The first two tests work on process-wide objects: they register bindings, destroy the
 * module and the network provider, and create them again, so each must leave both in place for the
 * tests that follow. The last test builds a small avatar of its own and touches no shared state.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/KinemoAnimation.h"
#include "Runtime/Animation/kinemo/AvatarConstant.h"
#include "Runtime/Player/ModuleInterfaces.h"

using namespace kinemo;

namespace
{
// A binding that does nothing. The registry test needs just its address, to tell one registration
// from another.
class NoBinding : public ObjectReferenceAnimationBinding
{
public:
    void SetPPtrValue(const AnimationBoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const AnimationBoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string&, bool, AnimationGenericBinding&) const override { return false; }
    int32_t BindValue(Object&, const AnimationGenericBinding&, AnimationBoundCurve&) const override { return 0; }
};
} // namespace

TEST(KinemoAnimation, TheModulePublishesTheBindingRegistry)
{
    ASSERT_EQ(GetIAnimation(), GetKinemoAnimation());
    // The registry keeps pointers to these locals, so it has to be rebuilt before they go out of
    // scope.
    const NoBinding first, second;
    GetIAnimation()->RegisterCustomBinding(137, 90, first);
    ASSERT_NE(GetKinemoAnimation()->FindCustomBinding(90), nullptr);
    EXPECT_EQ(GetKinemoAnimation()->FindCustomBinding(90)->classID, 137);
    // The class differs but the second number is the same. Lookup goes by that number, so this
    // takes the place of the entry for 137.
    GetIAnimation()->RegisterCustomBinding(25, 90, second);
    EXPECT_EQ(GetKinemoAnimation()->FindCustomBinding(90)->binding, &second) << "a later registration replaces";
    EXPECT_EQ(GetKinemoAnimation()->FindCustomBinding(91), nullptr);
    // The registry is the module's: a fresh one for the tests after this.
    DestroyKinemoAnimation();
    CreateKinemoAnimation();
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
    // Created again for later tests, which expect the provider to be published.
    CreateAnimationStateNetworkProvider();
    EXPECT_NE(GetIAnimationStateNetworkProvider(), nullptr);

    DestroyKinemoAnimation();
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetKinemoAnimation(), nullptr);
    DestroyKinemoAnimation();
    EXPECT_EQ(GetIAnimation(), nullptr);
    // Brings the module back after the second, idle destroy; both accessors must agree on the new
    // object.
    CreateKinemoAnimation();
    EXPECT_EQ(GetIAnimation(), GetKinemoAnimation());
    EXPECT_NE(GetKinemoAnimation(), nullptr);
}

TEST(KinemoAnimation, BoneIndicesOfASkinnedMesh)
{
    memory::ChainedAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    // The bones get hashes 70, 71 and 72 at indices 0, 1 and 2.
    for (uint32_t i = 0; i < 3; ++i)
        skeleton->m_ID[i] = 70 + i;
    AvatarConstant* avatar = CreateAvatarConstant(skeleton, nullptr, nullptr, nullptr, nullptr, -1, xform(), allocator);
    // Filled with 9, which is no valid index here, so entries that get written stand out.
    uint16_t indices[3] = {9, 9, 9};
    const uint32_t good[2] = {72, 70};
    EXPECT_TRUE(BoneIndicesFromHashes(avatar, "deer", 0, good, 2, indices));
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 0);
    // Hash 5 is not in the skeleton. The call fails, logs the avatar's name, and marks that entry
    // 65535, the largest uint16_t.
    const uint32_t third[3] = {70, 71, 5};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(BoneIndicesFromHashes(avatar, "deer", 0, third, 3, indices));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(indices[2], 65535);
    EXPECT_NE(output.find("do not match the skeleton of the Avatar(deer)"), std::string::npos);
    EXPECT_TRUE(BoneIndicesFromHashes(nullptr, nullptr, 0, third, 0, indices)) << "no bones: nothing to match";
}
