#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Simulation/Animation/AnimatorManager.h"
#include "Runtime/Simulation/Animation/AvatarPoseSkinning.h"
#include "Runtime/Device/Hooks/AnimatorSkinning.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Jobs/JobQueue.h"
#include "tests/Support/FakeTimeManager.h"
#include "tests/Support/BoneAvatar.h"
#include "tests/Support/HeldPositionClip.h"
#include "tests/Support/IdleAndWalkDescription.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferKinds.h"

namespace AnimatorTestsFile
{
using namespace kinemo;

namespace
{
class AnimatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = CreateGameObjectWithComponents("root", "Transform", "Animator", nullptr);
        m_Bone = CreateGameObjectWithComponents("bone", "Transform", nullptr);
        Bone().SetParent(static_cast<Transform*>(m_Root->GetTransform()));
        m_Animator = m_Root->QueryComponent<Animator>();
    }
    void TearDown() override
    {
        DestroyGameObjectHierarchy(*m_Root);
        for (int32_t id : m_Owned)
            DestroyObjectWithChecks(Object::IDToPointer(id), true);
    }
    Transform& Bone() { return *static_cast<Transform*>(m_Bone->GetTransform()); }

    template <class T> T& Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject));
        m_Owned.push_back(object->GetInstanceID());
        return *object;
    }

    // A one-second clip holding "bone" at x along the x axis.
    AnimationClip& PositionClip(const char* name, float x)
    {
        AnimationClip& clip = Make<AnimationClip>();
        clip.SetName(name);
        BakeHeldPositionClip(clip, "bone", x);
        return clip;
    }

    // A one-second clip holding each transform of the paths at its x.
    AnimationClip& HeldPositionsClip(const char* name, const std::vector<std::pair<const char*, float>>& held)
    {
        AnimationClip& clip = Make<AnimationClip>();
        clip.SetName(name);
        std::vector<BakeCurve> curves;
        for (const auto& [path, x] : held)
            for (int axis = 0; axis < 3; ++axis)
            {
                const float value = axis == 0 ? x : 0.0f;
                curves.push_back(TransformAxisCurve(path, kPositionType, kBuiltinPositionX + axis, value, value));
            }
        BakeLoopingSecond(clip, curves);
        return clip;
    }

    // A clip whose only curves are the constants holding "bone" at x.
    AnimationClip& ConstantPositionClip(const char* name, float x)
    {
        AnimationClip& clip = Make<AnimationClip>();
        clip.SetName(name);
        std::vector<BakeCurve> constants(3);
        for (int axis = 0; axis < 3; ++axis)
        {
            constants[size_t(axis)].keys = {{0.0f, axis == 0 ? x : 0.0f, 0.0f, 0.0f}};
            constants[size_t(axis)].id = ComputeCRC32("bone");
            constants[size_t(axis)].typeID = GetBuiltinValueID(kBuiltinPositionX + axis);
            constants[size_t(axis)].type = kPositionType;
        }
        uint32_t size = 0;
        ClipMuscleConstant* muscle = BakeMuscleClip({}, constants, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
        clip.SetMuscleClip(muscle, size);
        return clip;
    }

    // "idle" plays clip 0; the trigger "go" moves to "walk", which plays clip 1.
    AnimatorController& TwoStateController(AnimationClip& idle, AnimationClip& walk)
    {
        ControllerDescription description = IdleAndWalkDescription();
        description.parameters.push_back({ComputeCRC32("speed"), kFloatType, 0.5f});
        description.parameters.push_back({ComputeCRC32("grounded"), kBoolType, 1.0f});
        AnimatorController& controller = Make<AnimatorController>();
        controller.Build(description, {&idle, &walk});
        return controller;
    }

    // The animator bound to the two states on idle and walk.
    AnimatorController& BoundTwoStateController(AnimationClip& idle, AnimationClip& walk)
    {
        AnimatorController& controller = TwoStateController(idle, walk);
        m_Animator->SetRuntimeAnimatorController(&controller);
        m_Animator->Update(0.1f);
        EXPECT_TRUE(m_Animator->IsInitialized());
        return controller;
    }

    // One state playing the clip, with the parameters.
    AnimatorController& OneStateController(AnimationClip& clip, const std::vector<ParameterDescription>& parameters)
    {
        ControllerDescription description;
        description.parameters = parameters;
        StateDescription state;
        state.nameID = ComputeCRC32(clip.GetName());
        BlendNodeDescription leaf;
        leaf.clipID = 0;
        state.tree = {leaf};
        description.states = {state};
        AnimatorController& controller = Make<AnimatorController>();
        controller.Build(description, {&clip});
        return controller;
    }

    // A generic avatar of the skeleton root, "hips" (at the offset) and
    // "hips/bone", with the nodes' names.
    Avatar& HipsAndBoneAvatar(const float4& hipsOffset)
    {
        Avatar& avatar = Make<Avatar>();
        memory::ChainedAllocator& allocator = avatar.GetConstantAllocator();
        const char* paths[] = {"", "hips", "hips/bone"};
        const char* names[] = {"", "hips", "bone"};
        Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
        uint32_t* nameIDs = allocator.Construct<uint32_t>(3);
        for (uint32_t node = 0; node < 3; ++node)
        {
            skeleton->m_Node[node].m_ParentId = int32_t(node) - 1;
            skeleton->m_ID[node] = ComputeCRC32(paths[node]);
            nameIDs[node] = ComputeCRC32(names[node]);
        }
        SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
        pose->m_X[1].t = hipsOffset;
        AvatarConstant* constant = CreateAvatarConstant(skeleton, pose, pose, nullptr, nullptr, -1, xform(), allocator);
        constant->m_SkeletonNameIDCount = 3;
        constant->m_SkeletonNameIDArray.Set(nameIDs);
        avatar.SetAvatarConstant(constant, 4096);
        return avatar;
    }

    GameObject* m_Root = nullptr;
    GameObject* m_Bone = nullptr;
    Animator* m_Animator = nullptr;
    std::vector<int32_t> m_Owned;
};
} // namespace

TEST_F(AnimatorTest, ATriggerMovesTheControllerToItsSecondState)
{
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    m_Animator->SetRuntimeAnimatorController(&controller);
    m_Animator->Update(0.1f);
    EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("idle"));
    EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-4f);

    EXPECT_TRUE(m_Animator->SetTrigger("go"));
    m_Animator->Update(0.1f);
    m_Animator->Update(0.1f);
    EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("walk"));
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
}

// Destroying one bound transform while the Animator runs clears only that
// binding: the other keeps being written and the state machine goes on.
TEST_F(AnimatorTest, ADestroyedTargetLeavesTheOtherBindingsWorking)
{
    GameObject* tail = CreateGameObjectWithComponents("tail", "Transform", nullptr);
    static_cast<Transform*>(tail->GetTransform())->SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    auto clipOf = [&](const char* name, float x) -> AnimationClip& { return HeldPositionsClip(name, {{"bone", x}, {"tail", x}}); };
    m_Animator->SetRuntimeAnimatorController(&TwoStateController(clipOf("idle", 1.0f), clipOf("walk", 3.0f)));
    EXPECT_TRUE(m_Animator->SetTrigger("go"));
    for (int i = 0; i < 3; ++i)
        m_Animator->Update(0.1f);
    ASSERT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("walk"));
    EXPECT_NEAR(static_cast<Transform*>(tail->GetTransform())->GetLocalPosition().x, 3.0f, 1e-4f);

    DestroyGameObjectHierarchy(*tail);
    Bone().SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    m_Animator->Update(0.1f);
    EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("walk"));
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
}

// Of two siblings sharing a name the first in child order takes the path's
// curves; the second is left alone.
TEST_F(AnimatorTest, TheFirstOfSameNamedSiblingsIsBound)
{
    GameObject* twin = CreateGameObjectWithComponents("bone", "Transform", nullptr);
    Transform& twinTransform = *static_cast<Transform*>(twin->GetTransform());
    twinTransform.SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    ASSERT_EQ(&static_cast<Transform*>(m_Root->GetTransform())->GetChild(0), &Bone());
    m_Animator->SetRuntimeAnimatorController(&OneStateController(PositionClip("held", 2.0f), {}));
    m_Animator->Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(twinTransform.GetLocalPosition().x, 0.0f, 1e-4f);
    m_Animator->SetRuntimeAnimatorController(nullptr);
}

// A transform value every clip holds at one constant is not bound when the
// target already stands there (unless the optimization is off): scripts may
// then move it freely. A constant the target does not hold is written.
TEST_F(AnimatorTest, ConstantTransformValuesTheTargetsAlreadyHoldAreNotBound)
{
    struct Case
    {
        float start;
        bool allowed;
        float expected;
    };
    for (const Case& c : {Case{1.0f, true, 5.0f}, Case{1.0f, false, 1.0f}, Case{0.0f, true, 1.0f}})
    {
        AnimationClip& clip = ConstantPositionClip("held", 1.0f);
        Bone().SetLocalPosition(Vector3f(c.start, 0.0f, 0.0f));
        m_Animator->m_AllowConstantClipSamplingOptimization = c.allowed;
        m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {}));
        m_Animator->Update(0.1f);
        EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-4f);
        Bone().SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
        m_Animator->Update(0.1f);
        EXPECT_NEAR(Bone().GetLocalPosition().x, c.expected, 1e-4f) << "start " << c.start << " allowed " << c.allowed;
        m_Animator->SetRuntimeAnimatorController(nullptr);
    }
}

TEST_F(AnimatorTest, ParametersAreSetByNameAndType)
{
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    m_Animator->SetRuntimeAnimatorController(&controller);
    float speed = 0.0f;
    EXPECT_TRUE(m_Animator->GetFloat("speed", speed));
    EXPECT_EQ(speed, 0.5f);
    EXPECT_TRUE(m_Animator->SetFloat("speed", 2.0f));
    EXPECT_TRUE(m_Animator->GetFloat("speed", speed));
    EXPECT_EQ(speed, 2.0f);
    bool grounded = false;
    EXPECT_TRUE(m_Animator->SetBool("grounded", false));
    EXPECT_TRUE(m_Animator->GetBool("grounded", grounded));
    EXPECT_FALSE(grounded);
    // Unknown names and wrong types change nothing.
    EXPECT_FALSE(m_Animator->SetFloat("grounded", 1.0f));
    EXPECT_FALSE(m_Animator->SetBool("nothing", true));
    EXPECT_FALSE(m_Animator->SetTrigger("speed"));
}

TEST_F(AnimatorTest, AnOverrideControllerSwapsAClip)
{
    AnimationClip& walk = PositionClip("walk", 3.0f);
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), walk);
    AnimatorOverrideController& override = Make<AnimatorOverrideController>();
    override.m_Controller = &controller;
    override.SetOverride(walk, &PositionClip("run", 7.0f));
    m_Animator->SetRuntimeAnimatorController(&override);
    m_Animator->Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-4f);
    m_Animator->SetTrigger("go");
    m_Animator->Update(0.1f);
    m_Animator->Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 7.0f, 1e-4f);
}

// Several pairs may name one clip: the first decides, and one whose
// override does not resolve leaves the original clip.
TEST_F(AnimatorTest, TheFirstOverridePairOfAClipDecides)
{
    AnimationClip& idle = PositionClip("idle", 1.0f);
    AnimationClip& walk = PositionClip("walk", 3.0f);
    AnimationClip& run = PositionClip("run", 7.0f);
    AnimationClip& trot = PositionClip("trot", 5.0f);
    AnimatorController& controller = TwoStateController(idle, walk);
    AnimatorOverrideController& override = Make<AnimatorOverrideController>();
    override.m_Controller = &controller;
    override.m_Clips = {{&walk, &run}, {&walk, &trot}};
    EXPECT_EQ(override.GetAnimationClips(), (std::vector<AnimationClip*>{&idle, &run}));
    EXPECT_EQ(override.GetBaseClips(), (std::vector<AnimationClip*>{&idle, &walk})) << "the base's, unchanged";
    EXPECT_TRUE(Make<AnimatorOverrideController>().GetBaseClips().empty()) << "no base, no clips";
    override.m_Clips = {{&walk, PPtr<AnimationClip>()}, {&walk, &trot}};
    EXPECT_EQ(override.GetAnimationClips(), (std::vector<AnimationClip*>{&idle, &walk}));

    // Two override controllers standing on each other: the loop is cut.
    AnimatorOverrideController& other = Make<AnimatorOverrideController>();
    other.m_Controller = &override;
    override.m_Controller = &other;
    EXPECT_EQ(other.GetControllerConstant(), nullptr);
    EXPECT_TRUE(other.GetAnimationClips().empty());
    EXPECT_EQ(other.GetStateMachineBehaviours(), nullptr);
    EXPECT_EQ(other.NameFromHash(ComputeCRC32("walk")), "");

    // Names come from the controller at the bottom of the chain.
    controller.AddString(ComputeCRC32("walk"), "walk");
    override.m_Controller = &controller;
    EXPECT_EQ(other.NameFromHash(ComputeCRC32("walk")), "walk");
    EXPECT_EQ(other.NameFromHash(12345u), "");
}

// An override controller's copied clip list takes every pair's override,
// even an empty one, where its effective list keeps the original; its clip
// dependencies link only the clips of the copied list that resolve. A change
// of a substituted clip drops its bindings without telling its users; a
// change of its base drops them and tells them. Without a base it answers
// no bindings, null to the forwarded query, and keeps no pairs.
TEST_F(AnimatorTest, AnOverrideControllerFollowsItsClipsAndItsBase)
{
    AnimationClip& idle = PositionClip("idle", 1.0f);
    AnimationClip& walk = PositionClip("walk", 3.0f);
    AnimationClip& run = PositionClip("run", 7.0f);
    AnimatorController& controller = TwoStateController(idle, walk);
    controller.m_AnimationClips = {&idle, &walk, &idle};
    EXPECT_EQ(controller.CopyAnimationClips(), (std::vector<int32_t>{idle.GetInstanceID(), walk.GetInstanceID(), idle.GetInstanceID()}));
    AnimatorOverrideController& override = Make<AnimatorOverrideController>();
    override.m_Controller = &controller;
    override.m_Clips = {{&idle, &run}};
    EXPECT_EQ(override.CopyAnimationClips(), (std::vector<int32_t>{run.GetInstanceID(), walk.GetInstanceID(), run.GetInstanceID()}));
    override.m_Clips = {{&idle, PPtr<AnimationClip>()}};
    EXPECT_EQ(override.GetAnimationClips(), (std::vector<AnimationClip*>{&idle, &walk, &idle}));
    EXPECT_EQ(override.CopyAnimationClips(), (std::vector<int32_t>{0, walk.GetInstanceID(), 0}));
    override.RegisterClipDependencies();
    EXPECT_EQ(override.GetClipDependencies().GetCount(), 1u) << "only walk resolves";
    EXPECT_EQ(override.ForwardedQuery(1, 2), nullptr);

    controller.m_AnimationClips = {&idle, &walk};
    override.m_Clips = {{&walk, &run}};
    override.AwakeAfterLoad(kAwakeCreatedFromCode);
    EXPECT_TRUE(override.IsLinkedToBase());
    m_Animator->SetRuntimeAnimatorController(&override);
    m_Animator->Update(0.1f);
    ASSERT_TRUE(override.HasBindingsCache());
    ASSERT_TRUE(m_Animator->IsInitialized());
    run.SetName("sprint");
    EXPECT_FALSE(override.HasBindingsCache()) << "a substituted clip changed";
    m_Animator->Update(0.1f);
    ASSERT_TRUE(override.HasBindingsCache());
    controller.Build(IdleAndWalkDescription(), {&idle, &walk});
    EXPECT_FALSE(override.HasBindingsCache()) << "the base changed";
    EXPECT_FALSE(m_Animator->IsInitialized()) << "and its users heard of it";

    m_Animator->SetRuntimeAnimatorController(nullptr);
    AnimatorOverrideController& lone = Make<AnimatorOverrideController>();
    lone.m_Clips = {{&walk, &run}};
    EXPECT_EQ(lone.GetClipBindingSet(), nullptr);
    EXPECT_TRUE(lone.m_Clips.empty());
    EXPECT_EQ(lone.ForwardedQuery(1, 2), nullptr);
}

// A controller relays a change of one of its clips to its animators; a
// controller that goes clears its data after they let go of it.
TEST_F(AnimatorTest, AControllerRelaysAChangedClipAndClearsItsDataWhenItGoes)
{
    AnimationClip& walk = PositionClip("walk", 3.0f);
    AnimatorController& controller = BoundTwoStateController(PositionClip("idle", 1.0f), walk);
    EXPECT_EQ(controller.GetClipDependencies().GetCount(), 2u);
    walk.SetName("stroll");
    EXPECT_FALSE(m_Animator->IsInitialized());
    controller.AddString(7u, "seven");
    controller.SetMultiThreadedStateMachine(false);
    controller.ClearData();
    EXPECT_EQ(controller.GetControllerConstant(), nullptr);
    EXPECT_TRUE(controller.m_AnimationClips.empty());
    EXPECT_EQ(controller.NameFromHash(7u), "");
    EXPECT_TRUE(controller.IsMultiThreadedStateMachine());
    m_Animator->Update(0.1f);
    EXPECT_FALSE(m_Animator->IsInitialized()) << "nothing to bind to";
}

// An Animator lets go of its controller's data before it changes or goes:
// a rebuilt controller, a change of an override controller standing on it
// and the destruction of the controller below an override all unbind it,
// and the next step binds afresh (or plays nothing).
TEST_F(AnimatorTest, AControllerThatChangesOrGoesUnbindsItsAnimators)
{
    AnimationClip& idle = PositionClip("idle", 1.0f);
    AnimationClip& walk = PositionClip("walk", 3.0f);
    AnimatorController& controller = BoundTwoStateController(idle, walk);
    controller.Build(IdleAndWalkDescription(), {&walk, &idle});
    EXPECT_FALSE(m_Animator->IsInitialized()) << "rebuilt";
    m_Animator->Update(0.1f);
    EXPECT_TRUE(m_Animator->IsInitialized());
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f) << "the new constant plays";

    AnimatorOverrideController& override = Make<AnimatorOverrideController>();
    override.m_Controller = &controller;
    m_Animator->SetRuntimeAnimatorController(&override);
    m_Animator->Update(0.1f);
    ASSERT_TRUE(m_Animator->IsInitialized());
    override.SetOverride(walk, &PositionClip("run", 7.0f));
    EXPECT_FALSE(m_Animator->IsInitialized()) << "an override changed";
    m_Animator->Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 7.0f, 1e-4f);

    DestroyObjectWithChecks(&controller, true);
    EXPECT_FALSE(m_Animator->IsInitialized()) << "the controller below the override went";
    m_Animator->Update(0.1f);
    EXPECT_FALSE(m_Animator->IsInitialized()) << "nothing to bind to";
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndNoControllerPlaysNothing)
{
    EXPECT_FALSE(m_Animator->Play("walk", 0, 0.0f));
    m_Animator->Update(0.1f);
    EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), 0u);
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    m_Animator->SetRuntimeAnimatorController(&controller);
    EXPECT_FALSE(m_Animator->Play("swim", 0, 0.0f));
    EXPECT_FALSE(m_Animator->Play("walk", 1, 0.0f));
    EXPECT_TRUE(m_Animator->Play("walk", 0, 0.0f));
    m_Animator->Update(0.1f);
    EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("walk"));
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
}

// GotoState with a transition duration starts a transition into the state;
// without one the layer jumps there.
TEST_F(AnimatorTest, GotoStateTransitionsOverTheDurationItIsGiven)
{
    for (const float duration : {0.5f, 0.0f})
    {
        SCOPED_TRACE(duration);
        BoundTwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
        const uint32_t walk = ComputeCRC32("walk");
        m_Animator->GotoState(0, walk, 0.0f, duration, 0.0f);
        m_Animator->Update(0.1f);
        Animator::StateInfo next;
        if (duration > 0.0f)
        {
            EXPECT_TRUE(m_Animator->IsInTransition(0));
            ASSERT_TRUE(m_Animator->GetAnimatorStateInfo(0, Animator::kNextState, next));
            EXPECT_EQ(uint32_t(next.name), walk);
            EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("idle"));
        }
        else
        {
            EXPECT_FALSE(m_Animator->IsInTransition(0));
            EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), walk);
        }
        m_Animator->SetRuntimeAnimatorController(nullptr);
    }
}

// A completely culled animator that starts unseen still makes its first
// evaluation (its state advances, nothing is written) until a write pass of
// some time is done; then nothing is evaluated while it stays unseen. The
// avatar root record follows the game object's moves.
TEST_F(AnimatorTest, ACompletelyCulledAnimatorStartingUnseenEvaluatesUntilItsFirstWrite)
{
    m_Animator->m_CullingMode = Animator::kCullCompletely;
    m_Animator->SetRuntimeAnimatorController(&OneStateController(PositionClip("walk", 3.0f), {}));
    m_Animator->Update(0.0f);
    ASSERT_FALSE(m_Animator->IsVisible()) << "no renderer";
    ASSERT_NE(m_Animator->GetAvatarMemory(), nullptr);
    EXPECT_TRUE(m_Animator->GetAvatarMemory()->m_FirstEval) << "a step of no time leaves it pending";
    m_Animator->Update(0.25f);
    const float evaluated = m_Animator->GetCurrentStateInfo(0).normalizedTime;
    EXPECT_NEAR(evaluated, 0.25f, 1e-4f) << "the first evaluation runs unseen";
    EXPECT_EQ(Bone().GetLocalPosition().x, 0.0f) << "nothing is written unseen";
    EXPECT_TRUE(m_Animator->GetAvatarMemory()->m_FirstEval);

    m_Animator->m_CullingMode = Animator::kCullAlwaysAnimate;
    m_Animator->InitializeCulling();
    m_Animator->Update(0.25f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
    EXPECT_FALSE(m_Animator->GetAvatarMemory()->m_FirstEval) << "written with some time";
    m_Animator->m_CullingMode = Animator::kCullCompletely;
    m_Animator->InitializeCulling();
    const float written = m_Animator->GetCurrentStateInfo(0).normalizedTime;
    m_Animator->Update(0.25f);
    EXPECT_EQ(m_Animator->GetCurrentStateInfo(0).normalizedTime, written) << "culled completely";

    static_cast<Transform*>(m_Root->GetTransform())->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    const float4 root = m_Animator->GetAvatarMemory()->m_AvatarX.t;
    EXPECT_EQ(Vector3f(root.x, root.y, root.z), Vector3f(1.0f, 2.0f, 3.0f));
}

// A generic avatar whose root-motion bone is "bone": the bone's animated
// position is rebased on the motion the clip's motion curves extract, so the
// bone is not moved twice; without the bone the same clip leaves it.
TEST_F(AnimatorTest, TheRootMotionBoneIsRebasedOnTheExtractedMotion)
{
    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("walk");
    BakeCurve walk;
    walk.keys = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    walk.id = 9500;
    std::vector<BakeCurve> held(4);
    for (int axis = 0; axis < 3; ++axis)
    {
        held[size_t(axis)].keys = {{0.0f, axis == 0 ? 3.0f : 0.0f, 0.0f, 0.0f}};
        held[size_t(axis)].id = ComputeCRC32("bone");
        held[size_t(axis)].typeID = GetBuiltinValueID(kBuiltinPositionX + axis);
        held[size_t(axis)].type = kPositionType;
    }
    held[3].keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
    held[3].id = 9501;
    uint32_t size = 0;
    ClipMuscleConstant* muscle =
        BakeMuscleClip({walk}, held, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    muscle->m_IndexArray[0] = 0; // MotionT.x
    muscle->m_IndexArray[6] = 4; // MotionQ.w
    clip.SetMuscleClip(muscle, size);
    GenericBinding& position = clip.AppendGenericBinding();
    position.path = ComputeCRC32("bone");
    position.attribute = 1;
    position.classID = uint16_t(ClassID::Transform);

    for (const bool rootMotionBone : {false, true})
    {
        SCOPED_TRACE(rootMotionBone ? "the bone is the root-motion bone" : "no root-motion bone");
        Avatar& avatar = Make<Avatar>();
        memory::ChainedAllocator& allocator = avatar.GetConstantAllocator();
        Skeleton* skeleton = CreateSkeleton(2, 0, allocator);
        skeleton->m_Node[0].m_ParentId = -1;
        skeleton->m_Node[1].m_ParentId = 0;
        skeleton->m_ID[0] = ComputeCRC32("");
        skeleton->m_ID[1] = ComputeCRC32("bone");
        SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
        avatar.SetAvatarConstant(CreateAvatarConstant(skeleton, pose, pose, nullptr, rootMotionBone ? skeleton : nullptr,
                                                      rootMotionBone ? 1 : -1, xform(), allocator),
                                 4096);
        m_Animator->m_Avatar = &avatar;
        EXPECT_EQ(m_Animator->GetAvatar(), &avatar);
        m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {}));
        Bone().SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        m_Animator->Update(0.25f);
        EXPECT_NEAR(Bone().GetLocalPosition().x, rootMotionBone ? 2.75f : 3.0f, 1e-4f);
    }
    m_Animator->m_Avatar = nullptr;
    EXPECT_EQ(m_Animator->GetAvatar(), nullptr);
}

// Float curves of a clip drive plain fields by their path hash (a
// behaviour's enabled flag) and the animator's own float parameters by name;
// a transform's attribute other than its position, rotation and scale is
// stored nowhere, and unknown fields drive nothing.
TEST_F(AnimatorTest, FloatCurvesDriveFieldsFoundByTheirHash)
{
    GameObject* lamp = CreateGameObjectWithComponents("lamp", "Transform", "Animation", nullptr);
    static_cast<Transform*>(lamp->GetTransform())->SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("props");
    std::vector<BakeCurve> curves(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        curves[size_t(axis)].keys = {{0.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}};
        curves[size_t(axis)].id = ComputeCRC32("bone");
        curves[size_t(axis)].typeID = GetBuiltinValueID(kBuiltinPositionX + axis);
        curves[size_t(axis)].type = kPositionType;
    }
    auto addFloat = [&](uint32_t id, float from, float to)
    {
        BakeCurve curve;
        curve.keys = {{0.0f, from, to - from, to - from}, {1.0f, to, to - from, to - from}};
        curve.id = id;
        curves.push_back(curve);
    };
    addFloat(7001, 1.0f, 3.0f); // bone m_LocalScale.z
    addFloat(7002, 1.0f, 1.0f); // lamp enabled, then off below
    addFloat(7003, 0.0f, 1.0f); // the animator's "speed" parameter
    addFloat(7004, 5.0f, 5.0f); // a field the transform lacks
    auto bake = [&]
    {
        uint32_t size = 0;
        ClipMuscleConstant* muscle = BakeMuscleClip(curves, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
        clip.SetMuscleClip(muscle, size);
    };
    bake();
    auto bind = [&](const char* path, uint32_t attribute, int32_t classID)
    {
        GenericBinding& binding = clip.AppendGenericBinding();
        binding.path = ComputeCRC32(path);
        binding.attribute = attribute;
        binding.classID = uint16_t(classID);
    };
    bind("bone", 1, ClassID::Transform);
    bind("bone", ComputeCRC32("m_LocalScale.z"), ClassID::Transform);
    bind("lamp", ComputeCRC32("m_Enabled"), ClassID::Animation);
    bind("bone", ComputeCRC32("speed"), ClassID::Animator);
    bind("bone", ComputeCRC32("m_NoSuchField"), ClassID::Transform);

    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {{ComputeCRC32("speed"), kFloatType, 9.0f}}));
    m_Animator->Update(0.25f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 2.0f, 1e-4f);
    EXPECT_EQ(Bone().GetLocalScale().z, 1.0f) << "a transform curve of a field is not bound";
    EXPECT_TRUE(lamp->QueryComponent<Animation>()->GetEnabled());
    float speed = 0.0f;
    EXPECT_TRUE(m_Animator->GetFloat("speed", speed));
    EXPECT_NEAR(speed, 0.25f, 1e-3f);

    // Off: a clip value of 0 switches the behaviour off.
    curves[4].keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    clip.GetMuscleClipAllocator().Reset();
    bake();
    m_Animator->ClearBindings();
    m_Animator->Update(0.25f);
    EXPECT_FALSE(lamp->QueryComponent<Animation>()->GetEnabled());
}

// A curve of "m_IsActive" switches a child game object on and off (near
// zero is off); on the animator's own game object (path hash 0) it binds to
// nothing, since switching that off would stop the animator.
TEST_F(AnimatorTest, ACurveSwitchesAChildGameObject)
{
    GameObject* lamp = CreateGameObjectWithComponents("lamp", "Transform", nullptr);
    static_cast<Transform*>(lamp->GetTransform())->SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("blink");
    BakeCurve lampCurve;
    lampCurve.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    lampCurve.id = 7101;
    BakeCurve selfCurve = lampCurve;
    selfCurve.id = 7102;
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip({lampCurve, selfCurve}, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    clip.SetMuscleClip(muscle, size);
    for (const char* path : {"lamp", ""})
    {
        GenericBinding& binding = clip.AppendGenericBinding();
        binding.path = ComputeCRC32(path);
        binding.attribute = ComputeCRC32("m_IsActive");
        binding.classID = uint16_t(ClassID::GameObject);
    }
    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {}));
    m_Animator->Update(0.25f);
    EXPECT_FALSE(lamp->IsSelfActive());
    EXPECT_TRUE(m_Root->IsSelfActive()) << "the animator's own game object is not bound";
    m_Animator->SetRuntimeAnimatorController(nullptr);
}

// A clip whose motion curve walks one unit along z a second moves the game
// object only when root motion is applied.
TEST_F(AnimatorTest, RootMotionMovesTheGameObject)
{
    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("walk");
    BakeCurve z;
    z.keys = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    BakeCurve w;
    w.keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip({z}, {w}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    muscle->m_IndexArray[2] = 0; // MotionT.z
    muscle->m_IndexArray[6] = 1; // MotionQ.w
    clip.SetMuscleClip(muscle, size);
    AnimatorController& controller = OneStateController(clip, {});
    Transform& root = *static_cast<Transform*>(m_Root->GetTransform());
    root.SetPosition(Vector3f(3.0f, 0.0f, 0.0f));

    m_Animator->SetRuntimeAnimatorController(&controller);
    m_Animator->Update(0.25f);
    m_Animator->Update(0.25f);
    EXPECT_NEAR(root.GetPosition().z, 0.0f, 1e-5f);
    m_Animator->m_ApplyRootMotion = true;
    m_Animator->Update(0.25f);
    m_Animator->Update(0.25f);
    EXPECT_NEAR(root.GetPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(root.GetPosition().z, 0.5f, 1e-3f);
}

// The root's own animated values are written in the move phase of the first
// pass; the values below it wait for the second pass's writes.
TEST_F(AnimatorTest, TheRootsOwnValuesAreWrittenInTheMovePhase)
{
    AnimationClip& clip = HeldPositionsClip("both", {{"", 2.0f}, {"bone", 3.0f}});
    m_Animator->m_AllowConstantClipSamplingOptimization = false;
    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {}));
    Transform& root = *static_cast<Transform*>(m_Root->GetTransform());
    Animator* animators[] = {m_Animator};
    Animator::UpdateAnimators(animators, 1, Animator::kFirstPass, 0.1f, 0.0f);
    EXPECT_NEAR(root.GetLocalPosition().x, 2.0f, 1e-4f) << "the root, in the move phase";
    EXPECT_NEAR(Bone().GetLocalPosition().x, 0.0f, 1e-4f) << "below the root: not before the second pass";
    Animator::UpdateAnimators(animators, 1, Animator::kSecondPass, 0.1f, 0.0f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
    // Moved by root motion, the root keeps its place (it has no motion
    // curves here: its own values still place it).
    root.SetLocalPosition(Vector3f(7.0f, 0.0f, 0.0f));
    m_Animator->m_ApplyRootMotion = true;
    m_Animator->Update(0.1f);
    EXPECT_NEAR(root.GetLocalPosition().x, 2.0f, 1e-4f);
}

// Reset puts back the modes and switches the component starts with, and
// leaves its assets and the two other switches alone.
TEST_F(AnimatorTest, ResetPutsTheModesBack)
{
    m_Animator->m_CullingMode = Animator::kCullCompletely;
    m_Animator->m_UpdateMode = Animator::kUpdateAnimatePhysics;
    m_Animator->m_ApplyRootMotion = true;
    m_Animator->m_HasTransformHierarchy = false;
    m_Animator->m_LinearVelocityBlending = true;
    m_Animator->m_AllowConstantClipSamplingOptimization = false;
    m_Animator->Reset();
    EXPECT_EQ(m_Animator->m_CullingMode, Animator::kCullAlwaysAnimate);
    EXPECT_EQ(m_Animator->m_UpdateMode, Animator::kUpdateNormal);
    EXPECT_FALSE(m_Animator->m_ApplyRootMotion);
    EXPECT_TRUE(m_Animator->m_HasTransformHierarchy);
    EXPECT_TRUE(m_Animator->m_LinearVelocityBlending);
    EXPECT_FALSE(m_Animator->m_AllowConstantClipSamplingOptimization);
}

// The manager lists an animator by update mode once it is enabled, active
// and has a controller; each keeps its own index, and removal swaps the last
// animator into the freed place.
TEST_F(AnimatorTest, TheManagerListsAnimatorsByUpdateModeWithTheirOwnIndices)
{
    AnimatorManager& manager = *GetAnimatorManager();
    const size_t before = manager.GetAnimators().size();
    EXPECT_FALSE(m_Animator->IsListed()) << "no controller, not listed";
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    std::vector<GameObject*> rigs;
    std::vector<Animator*> animators;
    for (int i = 0; i < 3; ++i)
    {
        rigs.push_back(CreateGameObjectWithComponents("rig", "Transform", "Animator", nullptr));
        animators.push_back(rigs.back()->QueryComponent<Animator>());
        animators.back()->SetRuntimeAnimatorController(&controller);
        ASSERT_EQ(animators.back()->m_ManagerIndex, int32_t(before + size_t(i)));
        EXPECT_EQ(manager.GetAnimators()[size_t(animators.back()->m_ManagerIndex)], animators.back());
    }
    // The middle one leaves: the last takes its place and its index.
    animators[1]->SetEnabled(false);
    EXPECT_EQ(animators[1]->m_ManagerIndex, -1);
    EXPECT_EQ(animators[2]->m_ManagerIndex, int32_t(before + 1));
    EXPECT_EQ(manager.GetAnimators()[before + 1], animators[2]);
    EXPECT_EQ(manager.GetAnimators().size(), before + 2);
    // Animating with physics moves it to the fixed list only.
    animators[0]->SetUpdateMode(Animator::kUpdateAnimatePhysics);
    EXPECT_EQ(animators[0]->m_ManagerIndex, -1);
    ASSERT_NE(animators[0]->m_FixedManagerIndex, -1);
    EXPECT_EQ(manager.GetFixedAnimators()[size_t(animators[0]->m_FixedManagerIndex)], animators[0]);
    EXPECT_EQ(animators[2]->m_ManagerIndex, int32_t(before)) << "the last took the freed place";
    // An inactive game object, or losing the controller, takes it out.
    rigs[2]->SetActive(false);
    EXPECT_FALSE(animators[2]->IsListed());
    animators[0]->SetRuntimeAnimatorController(nullptr);
    EXPECT_FALSE(animators[0]->IsListed());
    EXPECT_EQ(manager.GetAnimators().size(), before);
    for (GameObject* rig : rigs)
        DestroyGameObjectHierarchy(*rig);
}

// Each pass runs over its own list with its own time step: the fixed ones
// around the physics step, the frame ones after the scripts; evaluating
// moves the state on, only the write pass touches the scene.
TEST_F(AnimatorTest, ThePassesEvaluateAndWriteTheirListWithTheirTimeStep)
{
    ScopedFakeTimeManager fakeTime;
    fakeTime.Get().SetFixedDeltaTime(0.02f);
    // Past the frames after a reset and after a pause, which take set steps.
    fakeTime.Advance(0.1);
    fakeTime.Advance(0.1);
    AnimatorManager& manager = *GetAnimatorManager();
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    m_Animator->SetRuntimeAnimatorController(&controller);
    struct Case
    {
        const char* what;
        int32_t mode;
        float timeScale;
        void (AnimatorManager::*evaluate)();
        void (AnimatorManager::*write)();
        float expectedStep; // seconds the state moves on; < 0 the passes do not run
    };
    // The paused cases last: the game clock lags the real one after them.
    const Case cases[] = {
        {"frame, normal", Animator::kUpdateNormal, 1.0f, &AnimatorManager::UpdateEvaluate, &AnimatorManager::UpdateWrite, 0.1f},
        {"frame, unscaled", Animator::kUpdateUnscaledTime, 1.0f, &AnimatorManager::UpdateEvaluate, &AnimatorManager::UpdateWrite, 0.1f},
        {"physics, fixed step", Animator::kUpdateAnimatePhysics, 1.0f, &AnimatorManager::FixedUpdateEvaluate, &AnimatorManager::FixedUpdateWrite, 0.02f},
        {"physics, not in the frame", Animator::kUpdateAnimatePhysics, 1.0f, &AnimatorManager::UpdateEvaluate, &AnimatorManager::UpdateWrite, -1.0f},
        {"normal, not in the fixed step", Animator::kUpdateNormal, 1.0f, &AnimatorManager::FixedUpdateEvaluate, &AnimatorManager::FixedUpdateWrite, -1.0f},
        {"paused, normal gets 0", Animator::kUpdateNormal, 0.0f, &AnimatorManager::UpdateEvaluate, &AnimatorManager::UpdateWrite, 0.0f},
        {"paused, unscaled goes on", Animator::kUpdateUnscaledTime, 0.0f, &AnimatorManager::UpdateEvaluate, &AnimatorManager::UpdateWrite, 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Animator->SetUpdateMode(c.mode);
        fakeTime.Get().SetTimeScale(c.timeScale);
        fakeTime.Advance(0.1);
        m_Animator->Update(0.0f);
        const float before = m_Animator->GetCurrentStateInfo(0).normalizedTime;
        Bone().SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        (manager.*c.evaluate)();
        EXPECT_EQ(Bone().GetLocalPosition().x, 0.0f) << "evaluating writes nothing";
        const float step = m_Animator->GetCurrentStateInfo(0).normalizedTime - before;
        (manager.*c.write)();
        if (c.expectedStep < 0.0f)
        {
            EXPECT_EQ(step, 0.0f);
            EXPECT_EQ(Bone().GetLocalPosition().x, 0.0f);
            continue;
        }
        EXPECT_NEAR(step, c.expectedStep, 1e-5f);
        EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-4f) << "written by the write pass";
    }
    fakeTime.Get().SetTimeScale(1.0f);
}

// Many animators evaluated as one job batch on the engine's queue come out
// as when each steps alone: each plays its own clip to its own place. A
// handful get a job each; many go in runs a job each, which read each next
// animator's records ahead (from the second frame on, what the first noted).
TEST_F(AnimatorTest, AnimatorsEvaluatedAsJobsOnTheQueueEachReachTheirOwnPose)
{
    const bool ownQueue = GetJobQueue() == nullptr;
    CreateJobQueue();
    const int workers = std::max(1, GetJobQueueThreadCount());
    for (int count : {12, 3 * workers + 5, 40 * workers + 3})
    {
        SCOPED_TRACE(testing::Message() << count << " animators");
        std::vector<GameObject*> rigs;
        // Together through one pass, and each alone.
        std::vector<Transform*> bones[2];
        std::vector<Animator*> animators[2];
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < count; ++i)
            {
                GameObject* rig = CreateGameObjectWithComponents("rig", "Transform", "Animator", nullptr);
                GameObject* bone = CreateGameObjectWithComponents("bone", "Transform", nullptr);
                static_cast<Transform*>(bone->GetTransform())->SetParent(static_cast<Transform*>(rig->GetTransform()));
                Animator* animator = rig->QueryComponent<Animator>();
                animator->SetRuntimeAnimatorController(&TwoStateController(PositionClip("idle", float(i % 17)), PositionClip("walk", 3.0f)));
                rigs.push_back(rig);
                bones[side].push_back(static_cast<Transform*>(bone->GetTransform()));
                animators[side].push_back(animator);
            }
        for (int frame = 0; frame < 3; ++frame)
        {
            Animator::UpdateAnimators(animators[0].data(), count, Animator::kFirstPass | Animator::kSecondPass, 0.1f, 0.0f);
            for (Animator* animator : animators[1])
                animator->Update(0.1f);
            for (int i = 0; i < count; ++i)
            {
                EXPECT_NEAR(bones[0][size_t(i)]->GetLocalPosition().x, float(i % 17), 1e-4f) << i;
                const Vector3f together = bones[0][size_t(i)]->GetLocalPosition();
                const Vector3f alone = bones[1][size_t(i)]->GetLocalPosition();
                EXPECT_TRUE(together.x == alone.x && together.y == alone.y && together.z == alone.z) << i;
            }
        }
        for (GameObject* rig : rigs)
            DestroyGameObjectHierarchy(*rig);
    }
    if (ownQueue)
        DestroyJobQueue();
}

TEST_F(AnimatorTest, CrossFadeBlendsIntoTheState)
{
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    m_Animator->SetRuntimeAnimatorController(&controller);
    m_Animator->Update(0.1f);
    EXPECT_FALSE(m_Animator->CrossFade("swim", 0.5f, 0, 0.0f));
    EXPECT_TRUE(m_Animator->CrossFade("walk", 0.5f, 0, 0.0f));
    m_Animator->Update(0.25f);
    EXPECT_TRUE(m_Animator->IsInTransition(0));
    // Current and next state while the transition runs; the next one found
    // by its full path as well.
    Animator::StateInfo current, next, found;
    ASSERT_TRUE(m_Animator->GetAnimatorStateInfo(0, Animator::kCurrentState, current));
    ASSERT_TRUE(m_Animator->GetAnimatorStateInfo(0, Animator::kNextState, next));
    EXPECT_EQ(uint32_t(current.name), ComputeCRC32("idle"));
    EXPECT_EQ(uint32_t(next.name), ComputeCRC32("walk"));
    ASSERT_TRUE(m_Animator->FindStateInfoByFullPath(0, uint32_t(next.fullPath), found));
    EXPECT_EQ(found.name, next.name);
    EXPECT_EQ(found.normalizedTime, next.normalizedTime);
    EXPECT_FALSE(m_Animator->GetAnimatorStateInfo(0, 7, found)) << "no such kind";
    EXPECT_FALSE(m_Animator->GetAnimatorStateInfo(3, Animator::kCurrentState, found)) << "no such layer";
    const float x = Bone().GetLocalPosition().x;
    EXPECT_GT(x, 1.0f + 1e-3f);
    EXPECT_LT(x, 3.0f - 1e-3f);
    m_Animator->Update(0.5f);
    m_Animator->Update(0.1f);
    EXPECT_FALSE(m_Animator->IsInTransition(0));
    EXPECT_FALSE(m_Animator->GetAnimatorStateInfo(0, Animator::kNextState, found)) << "no next state outside a transition";
    EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("walk"));
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
}

TEST_F(AnimatorTest, AStoredControllerReadsBackAndPlaysTheSame)
{
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    controller.AddString(ComputeCRC32("idle"), "idle");
    controller.AddString(ComputeCRC32("walk"), "walk");
    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(controller, buffer, 0);
    AnimatorController& read = Make<AnimatorController>();
    ASSERT_TRUE(ReadObjectFromBuffer(read, buffer, 0));
    ASSERT_NE(read.GetControllerConstant(), nullptr);
    EXPECT_EQ(read.GetControllerConstant()->m_StateMachineArray[0].m_StateConstantArray.size(), 2u);
    EXPECT_EQ(read.StringFromID(ComputeCRC32("walk")), "walk");
    EXPECT_EQ(read.StringFromID(ComputeCRC32("run")), "");
    EXPECT_EQ(read.GetAnimationClips().size(), 2u);
    EXPECT_TRUE(read.IsMultiThreadedStateMachine());

    m_Animator->SetRuntimeAnimatorController(&read);
    m_Animator->Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-4f);
    float speed = 0.0f;
    EXPECT_TRUE(m_Animator->GetFloat("speed", speed));
    EXPECT_EQ(speed, 0.5f);
    EXPECT_TRUE(m_Animator->SetTrigger("go"));
    m_Animator->Update(0.1f);
    m_Animator->Update(0.1f);
    EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("walk"));
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
}

// Indices that would lead the evaluation outside the constant make the read
// refuse it: the controller becomes an empty one, with an error.
TEST_F(AnimatorTest, CorruptStoredControllersAreReadAsEmptyOnes)
{
    struct Corruption
    {
        const char* what;
        void (*apply)(ControllerConstant&);
    };
    const Corruption corruptions[] = {
        {"layer past the state machines", [](ControllerConstant& c) { c.m_LayerArray[0].m_StateMachineIndex = 3; }},
        {"default state past the states", [](ControllerConstant& c) { c.m_StateMachineArray[0].m_DefaultState = 2; }},
        {"transition past the states",
         [](ControllerConstant& c) { c.m_StateMachineArray[0].m_StateConstantArray[0].m_TransitionConstantArray[0].m_DestinationState = 7; }},
        {"parameter past its values", [](ControllerConstant& c) { c.m_Values->m_ValueArray[1].m_Index = 4; }},
        {"no motion set", [](ControllerConstant& c) { c.m_StateMachineArray[0].m_MotionSetCount = 0; }},
        // Each motion set's memory is made when an animator binds the controller.
        {"more motion sets than layers", [](ControllerConstant& c) { c.m_StateMachineArray[0].m_MotionSetCount = 100000; }},
        // The animator makes one slot per float parameter (one here), and
        // the defaults may hold more.
        {"parameter past its kind",
         [](ControllerConstant& c)
         {
             for (uint32_t i = 0; i < c.m_Values->m_Count; ++i)
                 if (c.m_Values->m_ValueArray[i].m_Type == kFloatType)
                     c.m_Values->m_ValueArray[i].m_Index = 1;
             static float twoDefaults[2] = {0.5f, 0.5f};
             c.m_DefaultValues->m_FloatValues.Set(twoDefaults);
             c.m_DefaultValues->m_FloatCount = 2;
         }},
        // The animator lays out the clips of every state's leaves by these offsets.
        {"leaves past the clips",
         [](ControllerConstant& c) { c.m_StateMachineArray[0].m_StateConstantArray[1].m_LeafInfoArray[0].m_IndexOffset = 0xFFFFFFFFu; }},
    };
    for (const Corruption& corruption : corruptions)
    {
        SCOPED_TRACE(corruption.what);
        AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
        controller.SetName("deer");
        corruption.apply(*const_cast<ControllerConstant*>(controller.GetControllerConstant()));
        dynamic_array<uint8_t> buffer;
        WriteObjectToBuffer(controller, buffer, 0);
        AnimatorController& read = Make<AnimatorController>();
        testing::internal::CaptureStdout();
        ReadObjectFromBuffer(read, buffer, 0);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("The animator controller 'deer' holds a corrupt constant"), std::string::npos) << output;
        ASSERT_NE(read.GetControllerConstant(), nullptr);
        EXPECT_EQ(read.GetControllerConstant()->m_LayerArray.size(), 0u);
        m_Animator->SetRuntimeAnimatorController(&read);
        m_Animator->Update(0.1f);
        m_Animator->SetRuntimeAnimatorController(nullptr);
    }
}

// A controller never built writes its size 0 and an empty constant, and
// reads back as one.
TEST_F(AnimatorTest, AnEmptyControllerWritesAnEmptyConstant)
{
    AnimatorController& controller = Make<AnimatorController>();
    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(controller, buffer, 0);
    ASSERT_NE(controller.GetControllerConstant(), nullptr);
    // The empty name's length, then the size.
    ASSERT_GE(buffer.size(), 12u);
    uint32_t storedSize = 1;
    std::memcpy(&storedSize, buffer.data() + 4, 4);
    EXPECT_EQ(storedSize, 0u);
    EXPECT_EQ(controller.GetControllerSize(), 0u) << "the write left the size as it was";
    // The multi-threaded flag, then the alignment.
    EXPECT_EQ(std::vector<uint8_t>(buffer.end() - 4, buffer.end()), (std::vector<uint8_t>{1, 0, 0, 0}));
    AnimatorController& read = Make<AnimatorController>();
    ASSERT_TRUE(ReadObjectFromBuffer(read, buffer, 0));
    ASSERT_NE(read.GetControllerConstant(), nullptr);
    EXPECT_EQ(read.GetControllerConstant()->m_LayerArray.size(), 0u);
    ASSERT_NE(read.GetControllerConstant()->m_Values.Get(), nullptr);
    EXPECT_EQ(read.GetControllerConstant()->m_Values->m_Count, 0u);
    m_Animator->SetRuntimeAnimatorController(&read);
    m_Animator->Update(0.1f);
}

// Skinned meshes without bone transforms follow the pose of the avatar
// skeleton of an animator without a transform hierarchy: the matrices come
// from the nodes' poses, with the mesh data also through the root node's
// inverse and the bind poses.
TEST_F(AnimatorTest, BonesSkinnedFromTheAnimatorsPose)
{
    Avatar& avatar = Make<Avatar>();
    FillRootAndBoneAvatar(avatar);
    const uint32_t hashes[3] = {ComputeCRC32("bone"), ComputeCRC32(""), ComputeCRC32("tail")};
    uint16_t nodes[3] = {9, 9, 9};
    m_Animator->m_HasTransformHierarchy = false;
    EXPECT_FALSE(m_Animator->ResolveSkeletonNodes(hashes, 2, nodes)) << "no avatar yet";
    // Bound with its default avatar constant until the bindings are cleared.
    m_Animator->m_Avatar = &avatar;
    EXPECT_FALSE(m_Animator->ResolveSkeletonNodes(hashes, 2, nodes));
    m_Animator->ClearBindings();
    // With bone transforms nothing is resolved and the output stays.
    m_Animator->m_HasTransformHierarchy = true;
    EXPECT_FALSE(m_Animator->ResolveSkeletonNodes(hashes, 2, nodes));
    EXPECT_EQ(nodes[0], 9);
    m_Animator->m_HasTransformHierarchy = false;
    m_Animator->ClearBindings();
    ASSERT_TRUE(m_Animator->ResolveSkeletonNodes(hashes, 2, nodes));
    EXPECT_EQ(nodes[0], 1);
    EXPECT_EQ(nodes[1], 0);
    avatar.SetName("stag");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_Animator->ResolveSkeletonNodes(hashes, 3, nodes)) << "a hash not in the skeleton";
    const std::string mismatch = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nodes[2], 65535);
    EXPECT_NE(mismatch.find("The input bones do not match the skeleton of the Avatar(stag).\nPlease check"), std::string::npos) << mismatch;

    auto skin = [&](SharedMeshData* meshData, std::vector<Matrix4x4f>& output)
    {
        output.assign(2, Matrix4x4f());
        AnimatorSkinJob* job = new AnimatorSkinJob();
        job->animator = m_Animator;
        job->boneNodeIndices = new uint16_t[2]{1, 0};
        job->rootNodeIndex = 0;
        job->boneCount = 2;
        job->meshData = meshData;
        job->output = output.data();
        SkinBonesFromAnimatorPose(job);
    };
    // Before a write there is no pose: identity, and the error.
    std::vector<Matrix4x4f> output;
    testing::internal::CaptureStdout();
    skin(nullptr, output);
    const std::string message = testing::internal::GetCapturedStdout();
    EXPECT_NE(message.find("no animated pose. thread failure."), std::string::npos) << message;
    EXPECT_EQ(output[0].GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));

    Transform& root = *static_cast<Transform*>(m_Root->GetTransform());
    root.SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    root.SetRotation(Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    m_Animator->SetRuntimeAnimatorController(&TwoStateController(PositionClip("idle", 1.5f), PositionClip("walk", 3.0f)));
    m_Animator->Update(0.1f);
    EXPECT_EQ(m_Animator->GetAvatarRoot(), &root);
    // Without mesh data: the bones' world matrices, the bone at (2, 1.5) turned a quarter.
    skin(nullptr, output);
    EXPECT_NEAR(output[0].GetPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(output[0].GetPosition().y, 1.5f, 1e-5f);
    EXPECT_NEAR(output[0].MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f)).y, 1.0f, 1e-5f);
    EXPECT_NEAR(output[1].GetPosition().x, 2.0f, 1e-5f);
    // With mesh data: back into the root's space, then the bind pose after.
    SharedMeshData* meshData = new SharedMeshData();
    meshData->bindPoses.resize(2);
    meshData->bindPoses[0].matrix.SetTranslate(Vector3f(0.0f, -1.0f, 0.0f));
    meshData->AddRef();
    skin(meshData, output);
    EXPECT_EQ(meshData->GetRefCount(), 1) << "the job released its reference";
    meshData->Release();
    EXPECT_NEAR(output[0].GetPosition().x, 1.5f, 1e-5f);
    EXPECT_NEAR(output[0].GetPosition().y, -1.0f, 1e-5f);
    EXPECT_NEAR(output[0].MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f)).x, 1.0f, 1e-5f);
    EXPECT_NEAR(output[1].GetPosition().x, 0.0f, 1e-5f);
    m_Animator->m_Avatar = nullptr;
    m_Animator->SetRuntimeAnimatorController(nullptr);
}

// A humanoid avatar of hips and spine with a tail that is no human bone: the
// spine follows the clip's spine muscle (a quarter turn about z, the spine
// having no muscle frame) whatever its own rotation curve says, while the
// tail's position curve is bound as on any hierarchy. The human lacks the
// limbs its body centre asks for (they count as at the origin). Destroying
// the avatar unbinds the animator.
TEST_F(AnimatorTest, AHumanoidAvatarDrivesItsBonesFromMusclesAndLeavesOtherTransformsToTheirCurves)
{
    GameObject* hips = CreateGameObjectWithComponents("hips", "Transform", nullptr);
    GameObject* spine = CreateGameObjectWithComponents("spine", "Transform", nullptr);
    GameObject* tail = CreateGameObjectWithComponents("tail", "Transform", nullptr);
    Transform& hipsTransform = *static_cast<Transform*>(hips->GetTransform());
    Transform& spineTransform = *static_cast<Transform*>(spine->GetTransform());
    Transform& tailTransform = *static_cast<Transform*>(tail->GetTransform());
    hipsTransform.SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    spineTransform.SetParent(&hipsTransform);
    tailTransform.SetParent(&hipsTransform);

    Avatar& avatar = Make<Avatar>();
    memory::ChainedAllocator& allocator = avatar.GetConstantAllocator();
    const char* paths[] = {"", "hips", "hips/spine", "hips/tail"};
    const int32_t parents[] = {-1, 0, 1, 1};
    Skeleton* skeleton = CreateSkeleton(4, 0, allocator);
    Skeleton* humanSkeleton = CreateSkeleton(3, 0, allocator);
    for (uint32_t node = 0; node < 4; ++node)
    {
        skeleton->m_Node[node].m_ParentId = parents[node];
        skeleton->m_ID[node] = ComputeCRC32(paths[node]);
        if (node < 3)
        {
            humanSkeleton->m_Node[node].m_ParentId = parents[node];
            humanSkeleton->m_ID[node] = skeleton->m_ID[node];
        }
    }
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* humanPose = CreateSkeletonPose(humanSkeleton, allocator);
    pose->m_X[2].t = humanPose->m_X[2].t = float4(0.0f, 0.2f, 0.0f, 0.0f);
    Human* human = allocator.Construct<Human>();
    human->m_Skeleton.Set(humanSkeleton);
    human->m_SkeletonPose.Set(humanPose);
    human->m_HumanBoneIndex[kHips] = 1;
    human->m_HumanBoneIndex[kSpine] = 2;
    avatar.SetAvatarConstant(CreateAvatarConstant(skeleton, pose, pose, human, nullptr, -1, xform(), allocator), 4096);
    ASSERT_TRUE(avatar.IsHuman());

    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("stretch");
    std::vector<BakeCurve> curves;
    auto held = [&](const char* path, int builtin, int count, const float* values, uint32_t type)
    {
        for (int lane = 0; lane < count; ++lane)
        {
            BakeCurve curve;
            curve.keys = {{0.0f, values[lane], 0.0f, 0.0f}, {1.0f, values[lane], 0.0f, 0.0f}};
            curve.id = ComputeCRC32(path);
            curve.typeID = GetBuiltinValueID(builtin + lane);
            curve.type = type;
            curves.push_back(curve);
        }
    };
    const float tailAt[3] = {0.7f, 0.0f, 0.0f};
    const float spineTurned[4] = {0.0f, 0.70710678f, 0.0f, 0.70710678f};
    held("hips/tail", kBuiltinPositionX, 3, tailAt, kPositionType);
    held("hips/spine", kBuiltinQuaternionX, 4, spineTurned, kQuaternionType);
    BakeCurve muscle;
    muscle.keys = {{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    muscle.id = ComputeCRC32("Spine Front-Back");
    curves.push_back(muscle);
    uint32_t size = 0;
    ClipMuscleConstant* baked = BakeMuscleClip(curves, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    const int32_t slot = FindMuscleCurveIndex(ComputeCRC32("Spine Front-Back"));
    ASSERT_GE(slot, 0);
    baked->m_IndexArray[slot] = 7;
    clip.SetMuscleClip(baked, size);

    m_Animator->m_Avatar = &avatar;
    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {}));
    m_Animator->Update(0.25f);
    ASSERT_TRUE(m_Animator->IsInitialized());
    EXPECT_NEAR(tailTransform.GetLocalPosition().x, 0.7f, 1e-4f);
    const Quaternionf q = spineTransform.GetLocalRotation();
    EXPECT_NEAR(std::abs(q.z), 0.70710678f, 1e-3f);
    EXPECT_NEAR(std::abs(q.w), 0.70710678f, 1e-3f);
    EXPECT_NEAR(q.y, 0.0f, 1e-4f) << "the spine's own rotation curve is not bound";
    EXPECT_NEAR(spineTransform.GetLocalPosition().y, 0.2f, 1e-4f);

    DestroyObjectWithChecks(&avatar, true);
    EXPECT_FALSE(m_Animator->IsInitialized());
    m_Animator->m_Avatar = nullptr;
    m_Animator->Update(0.25f);
    EXPECT_NEAR(spineTransform.GetLocalRotation().y, 0.70710678f, 1e-4f) << "without the avatar the curve drives the spine";
}

// Without a transform hierarchy the clip's "hips/bone" curve drives the
// skeleton node, which has no transform; the root's child named "bone"
// stands for that node and is placed where the pose puts it: below the
// turned root, past the hips' default offset, until it is destroyed. The
// pose is the one skinned meshes follow.
TEST_F(AnimatorTest, WithoutATransformHierarchyTheRootsChildrenStandWhereThePosePutsTheirNodes)
{
    Avatar& avatar = HipsAndBoneAvatar(float4(0.0f, 1.0f, 0.0f, 0.0f));

    Transform& root = *static_cast<Transform*>(m_Root->GetTransform());
    root.SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    root.SetRotation(Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("reach");
    BakeHeldPositionClip(clip, "hips/bone", 1.5f);
    m_Animator->m_HasTransformHierarchy = false;
    m_Animator->m_Avatar = &avatar;
    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {}));
    m_Animator->Update(0.1f);
    // The hips one up from the root turned a quarter: (1, 0); the bone 1.5 along the turned x: (1, 1.5).
    EXPECT_NEAR(Bone().GetPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Bone().GetPosition().y, 1.5f, 1e-4f);
    const std::vector<xform>* output = m_Animator->GetSkeletonPoseOutput();
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->size(), 3u);
    EXPECT_NEAR((*output)[2].t.x, 1.0f, 1e-4f);
    EXPECT_NEAR((*output)[2].t.y, 1.5f, 1e-4f);
    EXPECT_NEAR((*output)[1].t.x, 1.0f, 1e-4f);
    // An exposed transform destroyed while bound is no longer placed; the
    // pose is still evaluated.
    DestroyGameObjectHierarchy(*m_Bone);
    m_Bone = nullptr;
    m_Animator->Update(0.1f);
    output = m_Animator->GetSkeletonPoseOutput();
    ASSERT_NE(output, nullptr);
    EXPECT_NEAR((*output)[2].t.x, 1.0f, 1e-4f);
    EXPECT_NEAR((*output)[2].t.y, 1.5f, 1e-4f);
}

// Without a transform hierarchy an exposed transform under a scaled node
// takes that node's world scale over its parent's scale; one under no
// scaled node keeps its own.
TEST_F(AnimatorTest, AnExposedTransformBelowAScaledNodeTakesItsScale)
{
    for (const bool scaled : {true, false})
    {
        SCOPED_TRACE(scaled ? "hips scaled" : "nothing scaled");
        Avatar& avatar = HipsAndBoneAvatar(float4(0.0f, 0.0f, 0.0f, 0.0f));

        Transform& root = *static_cast<Transform*>(m_Root->GetTransform());
        root.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
        Bone().SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        AnimationClip& clip = Make<AnimationClip>();
        clip.SetName("grow");
        std::vector<BakeCurve> curves(3);
        for (int axis = 0; axis < 3; ++axis)
        {
            curves[size_t(axis)].keys = {{0.0f, 3.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}};
            curves[size_t(axis)].id = ComputeCRC32(scaled ? "hips" : "elsewhere");
            curves[size_t(axis)].typeID = GetBuiltinValueID(kBuiltinScaleX + axis);
            curves[size_t(axis)].type = kScaleType;
        }
        uint32_t size = 0;
        ClipMuscleConstant* muscle = BakeMuscleClip(curves, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
        clip.SetMuscleClip(muscle, size);
        m_Animator->m_HasTransformHierarchy = false;
        m_Animator->m_Avatar = &avatar;
        m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {}));
        m_Animator->Update(0.1f);
        // World scale 2 x 3 over the root's 2.
        EXPECT_NEAR(Bone().GetLocalScale().x, scaled ? 3.0f : 1.0f, 1e-4f);
        EXPECT_NEAR(Bone().GetLocalScale().z, scaled ? 3.0f : 1.0f, 1e-4f);
        m_Animator->SetRuntimeAnimatorController(nullptr);
        m_Animator->m_Avatar = nullptr;
    }
}

// With a rect transform among the bound transforms a value equal to the
// transform's own is not written (the transform is not marked changed);
// without one every bound transform is written each pass.
TEST_F(AnimatorTest, ARectTransformAmongTheTargetsKeepsUnchangedValuesUnwritten)
{
    GameObject* panel = CreateGameObjectWithComponents("panel", "RectTransform", nullptr);
    ASSERT_NE(panel, nullptr);
    Transform& panelTransform = *static_cast<Transform*>(panel->GetTransform());
    ASSERT_TRUE(panelTransform.IsDerivedFrom<RectTransform>());
    panelTransform.SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    struct Case
    {
        const char* path;
        Transform* target;
        float held;
        bool changed;
    };
    const Case cases[] = {{"panel", &panelTransform, 0.0f, false}, {"panel", &panelTransform, 2.0f, true}, {"bone", &Bone(), 0.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " held at " + std::to_string(c.held));
        c.target->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        AnimationClip& clip = Make<AnimationClip>();
        clip.SetName("hold");
        BakeHeldPositionClip(clip, c.path, c.held);
        m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {}));
        c.target->SetHasChanged(false);
        m_Animator->Update(0.1f);
        EXPECT_EQ(c.target->GetHasChanged(), c.changed);
        EXPECT_NEAR(c.target->GetLocalPosition().x, c.held, 1e-5f);
    }
}

// A float curve of a rect transform's field marks the rect transform changed
// when it changed the stored value, and leaves it unmarked when it did not.
TEST_F(AnimatorTest, ARectTransformFieldWriteMovesItOnlyWhenTheValueChanged)
{
    GameObject* panel = CreateGameObjectWithComponents("panel", "RectTransform", nullptr);
    ASSERT_NE(panel, nullptr);
    RectTransform& rect = *static_cast<RectTransform*>(panel->GetTransform());
    rect.SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("slide");
    BakeCurve curve;
    curve.keys = {{0.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}};
    curve.id = 7201;
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip({curve}, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    clip.SetMuscleClip(muscle, size);
    GenericBinding& binding = clip.AppendGenericBinding();
    binding.path = ComputeCRC32("panel");
    binding.attribute = ComputeCRC32("m_AnchoredPosition.x");
    binding.classID = uint16_t(ClassID::RectTransform);
    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {}));
    rect.SetHasChanged(false);
    m_Animator->Update(0.1f);
    EXPECT_NEAR(rect.GetAnchoredPosition().x, 2.0f, 1e-5f);
    EXPECT_TRUE(rect.GetHasChanged());
    rect.SetHasChanged(false);
    m_Animator->Update(0.1f);
    EXPECT_FALSE(rect.GetHasChanged());
    m_Animator->SetRuntimeAnimatorController(nullptr);
}

// Rebuilding a playing clip's muscle data frees the old data that bound
// animators and the controller's shared bindings point into: the animators
// rebind to the new data, and a clip destroyed while bound drives nothing.
TEST_F(AnimatorTest, AnimatorsPlayingAClipRebindWhenItsMuscleDataIsRebuilt)
{
    AnimationClip& clip = PositionClip("hold", 1.0f);
    AnimatorController& controller = OneStateController(clip, {});
    GameObject* other = CreateGameObjectWithComponents("other", "Transform", "Animator", nullptr);
    GameObject* otherBone = CreateGameObjectWithComponents("bone", "Transform", nullptr);
    Transform& second = *static_cast<Transform*>(otherBone->GetTransform());
    second.SetParent(static_cast<Transform*>(other->GetTransform()));
    Animator& sharing = *other->QueryComponent<Animator>();
    m_Animator->SetRuntimeAnimatorController(&controller);
    sharing.SetRuntimeAnimatorController(&controller);
    m_Animator->Update(0.1f);
    sharing.Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-5f);

    clip.ClearMuscleClip();
    BakeHeldPositionClip(clip, "bone", 4.0f);
    m_Animator->Update(0.1f);
    sharing.Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 4.0f, 1e-5f);
    EXPECT_NEAR(second.GetLocalPosition().x, 4.0f, 1e-5f);

    Bone().SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    DestroyObjectWithChecks(&clip, true);
    m_Animator->Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 0.0f, 1e-5f);
    DestroyGameObjectHierarchy(*other);
}

// The name hash's own table is the reflected CRC-32 table, and the hash of
// a name, whole or continued a piece at a time, is the standard CRC-32.
TEST(AnimationHashTable, IsTheReflectedTableOfTheStandardHash)
{
    const AnimationHashTable& table = GetAnimationHashTable();
    const std::pair<int, uint32_t> entries[] = {{0, 0u}, {1, 0x77073096u}, {128, 0xEDB88320u}, {255, 0x2D02EF8Du}};
    for (const auto& [index, entry] : entries)
        EXPECT_EQ(table.m_Entries[index], entry) << index;
    const std::pair<const char*, uint32_t> names[] = {{"", 0u}, {"a", 0xE8B7BE43u}, {"123456789", 0xCBF43926u}};
    for (const auto& [name, hash] : names)
        EXPECT_EQ(ComputeCRC32(name), hash) << name;
    EXPECT_EQ(~ContinueCRC32(ContinueCRC32(kCRC32Start, "1234", 4), "56789", 5), 0xCBF43926u);
}

// The avatar's side of the evaluation scratch: a human's three skeleton
// poses and working pose, else a root motion bone's two poses, else none.
TEST_F(AnimatorTest, AvatarScratchHoldsThePosesItsAvatarNeeds)
{
    Avatar& human = Make<Avatar>();
    FillRootAndBoneAvatar(human, true);
    Avatar& generic = HipsAndBoneAvatar(float4(0, 0, 0, 0));
    AvatarConstant* rootMotion = CreateAvatarConstant(generic.GetAvatarConstant()->m_AvatarSkeleton.Get(), nullptr, nullptr, nullptr,
                                                      generic.GetAvatarConstant()->m_AvatarSkeleton.Get(), 1, xform(), generic.GetConstantAllocator());
    struct Case
    {
        const AvatarConstant* avatar;
        bool human;
        bool rootMotion;
    };
    const Case cases[] = {{nullptr, false, false}, {human.GetAvatarConstant(), true, false}, {generic.GetAvatarConstant(), false, false},
                          {rootMotion, false, true}};
    memory::KinemoAllocator allocator;
    for (const Case& c : cases)
    {
        AvatarScratch* scratch = CreateAvatarScratch(c.avatar, allocator);
        ASSERT_NE(scratch, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(scratch) % 16, 0u);
        for (const SkeletonPose* pose : {scratch->m_HumanLocal, scratch->m_HumanGlobal, scratch->m_HumanScratch})
            EXPECT_EQ(pose != nullptr && pose->m_Count == 1, c.human);
        EXPECT_EQ(scratch->m_WorkingPose != nullptr, c.human);
        for (const SkeletonPose* pose : {scratch->m_RootMotionLocal, scratch->m_RootMotionGlobal})
            EXPECT_EQ(pose != nullptr && pose->m_Count == 3, c.rootMotion);
        EXPECT_FALSE(scratch->m_IKOnFeet);
        EXPECT_EQ(scratch->m_AvatarX.q.w, 1.0f);
        DestroyAvatarScratch(scratch, allocator);
    }
}

// Without an avatar the animator binds with a default constant of its own
// (no skeleton, no human, no root motion bone) and plays its clips; with an
// avatar it binds with the avatar's.
TEST_F(AnimatorTest, WithoutAnAvatarItBindsWithADefaultConstantOfItsOwn)
{
    BoundTwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    const AvatarConstant* own = m_Animator->GetAvatarConstantEnsured();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->m_AvatarSkeleton.IsNull());
    EXPECT_FALSE(own->IsHuman());
    EXPECT_EQ(own->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(own->m_RootMotionBoneX.s.x, 1.0f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-4f);
    Avatar& avatar = Make<Avatar>();
    FillRootAndBoneAvatar(avatar);
    m_Animator->m_Avatar = &avatar;
    m_Animator->ClearBindings();
    EXPECT_EQ(m_Animator->GetAvatarConstantEnsured(), avatar.GetAvatarConstant());
}

// The evaluation's records come from the memory manager one by one under
// the animation label, and clearing the bindings gives every one back: with
// no avatar (the default constant), with a skeleton bound with and without
// a transform hierarchy, and with constant values dropped from the binding.
TEST_F(AnimatorTest, ClearingTheBindingsGivesBackEveryEvaluationRecord)
{
    struct Case
    {
        const char* name;
        bool avatar;
        bool hierarchy;
        bool constants;
    };
    const Case cases[] = {{"no avatar", false, true, false},
                          {"skeleton on transforms", true, true, false},
                          {"skeleton without transforms", true, false, false},
                          {"constants dropped", false, true, true}};
    BaseAllocator* heap = GetMemoryManager().GetAllocator(kMemAnimation);
    ASSERT_NE(heap, nullptr);
    // The data sets' records have a label of their own.
    BaseAllocator* sets = GetMemoryManager().GetAllocator(kMemAnimationDataSets);
    ASSERT_NE(sets, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bone().SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
        AnimationClip& clip = c.constants ? ConstantPositionClip("held", 1.0f) : HeldPositionsClip("reach", {{"bone", 2.0f}, {"hips/bone", 2.0f}});
        m_Animator->m_Avatar = c.avatar ? &HipsAndBoneAvatar(float4(0.0f, 1.0f, 0.0f, 0.0f)) : nullptr;
        m_Animator->m_HasTransformHierarchy = c.hierarchy;
        m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {}));
        // A first round leaves what the animator keeps between bindings.
        m_Animator->Update(0.1f);
        ASSERT_TRUE(m_Animator->IsInitialized());
        m_Animator->ClearBindings();
        const size_t unbound = heap->GetAllocatedMemorySize();
        const size_t setsUnbound = sets->GetAllocatedMemorySize();
        m_Animator->Update(0.1f);
        ASSERT_TRUE(m_Animator->IsInitialized());
        EXPECT_GT(heap->GetAllocatedMemorySize(), unbound);
        EXPECT_GT(sets->GetAllocatedMemorySize(), setsUnbound);
        m_Animator->ClearBindings();
        EXPECT_EQ(heap->GetAllocatedMemorySize(), unbound);
        EXPECT_EQ(sets->GetAllocatedMemorySize(), setsUnbound);
        m_Animator->SetRuntimeAnimatorController(nullptr);
        m_Animator->m_Avatar = nullptr;
        m_Animator->m_HasTransformHierarchy = true;
    }
}

// The clips' curves bind below the transform the avatar's skeleton stands
// at, the one found below the game object: with the avatar a curve of
// "hips/bone" drives the armature's bone and a curve of the empty path the
// armature itself (in the move phase), while without one the paths start at
// the game object.
TEST_F(AnimatorTest, CurvesBindBelowTheTransformTheAvatarsSkeletonStandsAt)
{
    GameObject* armature = CreateGameObjectWithComponents("armature", "Transform", nullptr);
    GameObject* hips = CreateGameObjectWithComponents("hips", "Transform", nullptr);
    GameObject* bone = CreateGameObjectWithComponents("bone", "Transform", nullptr);
    Transform& armatureTransform = *static_cast<Transform*>(armature->GetTransform());
    Transform& boneTransform = *static_cast<Transform*>(bone->GetTransform());
    armatureTransform.SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    static_cast<Transform*>(hips->GetTransform())->SetParent(&armatureTransform);
    boneTransform.SetParent(static_cast<Transform*>(hips->GetTransform()));
    struct Case
    {
        bool avatar;
        float bone;
        float armature;
        float root;
    };
    for (const Case& c : {Case{true, 2.0f, 7.0f, 0.0f}, Case{false, 5.0f, 0.0f, 7.0f}})
    {
        SCOPED_TRACE(c.avatar ? "with the avatar" : "without an avatar");
        for (Transform* transform : {&boneTransform, &armatureTransform, static_cast<Transform*>(m_Root->GetTransform())})
            transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        m_Animator->m_Avatar = c.avatar ? &HipsAndBoneAvatar(float4(0.0f, 0.0f, 0.0f, 0.0f)) : nullptr;
        AnimationClip& clip = HeldPositionsClip("reach", {{"hips/bone", 2.0f}, {"armature/hips/bone", 5.0f}, {"", 7.0f}});
        m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {}));
        m_Animator->Update(0.1f);
        ASSERT_TRUE(m_Animator->IsInitialized());
        EXPECT_EQ(m_Animator->GetAvatarRoot(), c.avatar ? &armatureTransform : m_Root->GetTransform());
        EXPECT_NEAR(boneTransform.GetLocalPosition().x, c.bone, 1e-4f);
        EXPECT_NEAR(armatureTransform.GetLocalPosition().x, c.armature, 1e-4f);
        EXPECT_NEAR(static_cast<Transform*>(m_Root->GetTransform())->GetLocalPosition().x, c.root, 1e-4f);
        m_Animator->SetRuntimeAnimatorController(nullptr);
        m_Animator->m_Avatar = nullptr;
    }
    DestroyGameObjectHierarchy(*armature);
}

// Binding makes the avatar's records whether a controller follows or not:
// without one, or with a controller that has no constant yet, the avatar
// memory stands where the game object stands and follows it, while nothing
// is initialized. The avatar going, or the controller being built, tells
// the animator, which lets the records go.
TEST_F(AnimatorTest, WithoutAControllerToPlayTheAvatarsRecordsAreStillMade)
{
    struct Case
    {
        const char* name;
        bool controller;
    };
    for (const Case& c : {Case{"no controller", false}, Case{"a controller without a constant", true}})
    {
        SCOPED_TRACE(c.name);
        Avatar& avatar = HipsAndBoneAvatar(float4(0.0f, 0.0f, 0.0f, 0.0f));
        AnimatorController& controller = Make<AnimatorController>();
        m_Animator->m_Avatar = &avatar;
        m_Animator->SetRuntimeAnimatorController(c.controller ? &controller : nullptr);
        Transform& root = *static_cast<Transform*>(m_Root->GetTransform());
        root.SetPosition(Vector3f(2.0f, 3.0f, 0.0f));
        m_Animator->Rebind();
        EXPECT_FALSE(m_Animator->IsInitialized());
        const AvatarMemory* memory = m_Animator->GetAvatarMemory();
        ASSERT_NE(memory, nullptr);
        EXPECT_TRUE(memory->m_ControllerMemory.IsNull());
        EXPECT_FLOAT_EQ(memory->m_AvatarX.t.x, 2.0f);
        EXPECT_FLOAT_EQ(memory->m_AvatarX.t.y, 3.0f);
        root.SetPosition(Vector3f(4.0f, 3.0f, 0.0f));
        root.FlushPendingChanges();
        EXPECT_FLOAT_EQ(memory->m_AvatarX.t.x, 4.0f);
        EXPECT_EQ(m_Animator->GetAvatarConstantEnsured(), avatar.GetAvatarConstant());
        if (c.controller)
        {
            controller.Build(IdleAndWalkDescription(), {&PositionClip("idle", 1.0f), &PositionClip("walk", 3.0f)});
            EXPECT_EQ(m_Animator->GetAvatarMemory(), nullptr) << "the controller's change reached the animator";
            m_Animator->Rebind();
            EXPECT_TRUE(m_Animator->IsInitialized());
        }
        DestroyObjectWithChecks(&avatar, true);
        EXPECT_EQ(m_Animator->GetAvatarMemory(), nullptr) << "the avatar's going reached the animator";
        m_Animator->m_Avatar = nullptr;
        m_Animator->SetRuntimeAnimatorController(nullptr);
        root.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    }
}

// A stored controller builds its clip dependencies and bindings when it
// awakes, once however often it awakes, leaving out a clip that does not
// resolve; an animator awaking with it is bound at once. Reading it again
// drops what was built on the old constant: the next awake builds anew and
// its animators let go.
TEST_F(AnimatorTest, AStoredControllerBuildsItsClipBindingsWhenItAwakes)
{
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    AnimationClip& gone = PositionClip("gone", 2.0f);
    controller.m_AnimationClips.push_back(&gone);
    DestroyObjectWithChecks(&gone, true);
    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(controller, buffer, 0);
    AnimatorController& read = Make<AnimatorController>();
    ASSERT_TRUE(ReadObjectFromBuffer(read, buffer, 0));
    EXPECT_EQ(read.GetClipDependencies().GetCount(), 0u) << "nothing built before the awake";

    read.AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(read.GetClipDependencies().GetCount(), 2u) << "the clip that does not resolve has no link";
    const std::shared_ptr<const SharedClipBindingSet> built = read.GetClipBindingSet();
    ASSERT_NE(built, nullptr);
    read.AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(read.GetClipBindingSet(), built);
    EXPECT_EQ(read.GetClipDependencies().GetCount(), 2u);

    m_Animator->m_Controller = &read;
    m_Animator->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_TRUE(m_Animator->IsInitialized()) << "bound when it awakes";
    EXPECT_TRUE(m_Animator->IsListed());

    ASSERT_TRUE(ReadObjectFromBuffer(read, buffer, 0));
    read.AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_FALSE(m_Animator->IsInitialized()) << "told the constant was read anew";
    EXPECT_NE(read.GetClipBindingSet(), built);
    m_Animator->Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-4f);
    m_Animator->SetRuntimeAnimatorController(nullptr);
}

// Each value of the clips keeps its place among the bound ones: curves on
// paths that name no transform bind nothing, and the transforms beside them
// take their own values, before and after one of them is destroyed.
TEST_F(AnimatorTest, CurvesOnMissingPathsLeaveTheOthersTheirOwnValues)
{
    GameObject* tail = CreateGameObjectWithComponents("tail", "Transform", nullptr);
    Transform& tailTransform = *static_cast<Transform*>(tail->GetTransform());
    tailTransform.SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    const std::vector<std::vector<const char*>> missing = {{}, {"nowhere"}, {"a", "b", "c", "d", "e", "f", "g", "h"}};
    for (const std::vector<const char*>& paths : missing)
    {
        SCOPED_TRACE(paths.size());
        std::vector<std::pair<const char*, float>> held = {{"bone", 3.0f}, {"tail", 5.0f}};
        for (const char* path : paths)
            held.push_back({path, 9.0f});
        m_Animator->SetRuntimeAnimatorController(&OneStateController(HeldPositionsClip("held", held), {}));
        m_Animator->Update(0.1f);
        EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
        EXPECT_NEAR(tailTransform.GetLocalPosition().x, 5.0f, 1e-4f);
        m_Animator->SetRuntimeAnimatorController(nullptr);
    }
    m_Animator->SetRuntimeAnimatorController(&OneStateController(HeldPositionsClip("held", {{"a", 9.0f}, {"bone", 3.0f}, {"tail", 5.0f}}), {}));
    m_Animator->Update(0.1f);
    DestroyGameObjectHierarchy(*tail);
    Bone().SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    m_Animator->Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
}

// The avatar's output holds a skeleton pose for a humanoid avatar, whose
// passes write it, and for an avatar with a skeleton played without a
// transform hierarchy, whose evaluation is kept there; a generic avatar
// with its transforms, or no avatar, writes to the transforms only.
TEST_F(AnimatorTest, TheAvatarOutputHoldsASkeletonPoseWhereTheEvaluationKeepsIt)
{
    Avatar& human = Make<Avatar>();
    FillRootAndBoneAvatar(human, true);
    Avatar& generic = HipsAndBoneAvatar(float4(0, 0, 0, 0));
    struct Case
    {
        const AvatarConstant* avatar;
        bool hierarchy;
        uint32_t nodes;
    };
    const uint32_t humanNodes = human.GetAvatarConstant()->m_AvatarSkeleton->m_Count;
    const Case cases[] = {{nullptr, true, 0},    {nullptr, false, 0},   {human.GetAvatarConstant(), true, humanNodes}, {human.GetAvatarConstant(), false, humanNodes},
                          {generic.GetAvatarConstant(), true, 0}, {generic.GetAvatarConstant(), false, 3}};
    memory::KinemoAllocator allocator;
    for (const Case& c : cases)
    {
        ControllerDataSet* set = CreateAvatarDataSet(c.avatar, c.hierarchy, allocator);
        const SkeletonPose* pose = set->m_Output->m_SkeletonPose;
        EXPECT_EQ(pose != nullptr ? pose->m_Count : 0u, c.nodes) << (c.avatar == nullptr ? "none" : c.avatar == generic.GetAvatarConstant() ? "generic" : "human")
                                                                  << (c.hierarchy ? " with" : " without") << " a hierarchy";
        DestroyAvatarDataSet(set, allocator);
    }
}
} // namespace AnimatorTestsFile
