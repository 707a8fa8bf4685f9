/*
 * Plays small clips, built in code, through an Animator and checks what reaches the scene. The
 * fixture supplies a root object with a child named "bone"; controllers and clips are made as each
 * test needs them, and most checks read the bone's local x, which tells which clip is playing. A
 * test assigns a controller, steps time with Update, and then reads the transform, the state hash
 * or a parameter. The later tests also send controllers through the binary writer and reader.
 * Names are compared as CRC32 hashes, so the strings must match exactly between clip, controller
 * and scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Animation/kinemo/NameHash.h"
#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "tests/Support/HeldPositionClip.h"
#include "Runtime/Core/Serialize/StreamedBinaryRead.h"
#include "Runtime/Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Core/Serialize/TransferKinds.h"

using namespace kinemo;

namespace
{
class AnimatorTest : public testing::Test
{
protected:
    // The component names form a variadic list that nullptr ends. The bone has to hang below the
    // root, because the clips address it by the path "bone" from the animator's object.
    void SetUp() override
    {
        m_Root = CreateGameObjectWithComponents("root", "Transform", "Animator", nullptr);
        m_Bone = CreateGameObjectWithComponents("bone", "Transform", nullptr);
        Bone().SetParent(static_cast<Transform*>(m_Root->GetTransform()));
        m_Animator = m_Root->QueryComponent<Animator>();
    }
    // The hierarchy goes first, and the bone with it, so the Animator is gone before the
    // controllers and clips it was playing.
    void TearDown() override
    {
        DestroyGameObjectHierarchy(*m_Root);
        for (int32_t id : m_Owned)
            DestroyObjectWithChecks(Object::IDToPointer(id), true);
    }
    Transform& Bone() { return *static_cast<Transform*>(m_Bone->GetTransform()); }

    // Produces an engine object and records its instance ID, so TearDown destroys it. Tests must
    // not destroy what they get from here themselves.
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

    // "idle" plays clip 0; the trigger "go" moves to "walk", which plays clip 1.
    AnimatorController& TwoStateController(AnimationClip& idle, AnimationClip& walk)
    {
        // Clip IDs and transition destinations are positions: clipID 0 and 1 index the clip list
        // given to Build, and destination 1 indexes description.states. Reordering either list
        // changes what the states play or where "go" leads.
        ControllerDescription description;
        // Each entry is name hash, type and default value. "speed" is at position 1, which the
        // corruption test relies on when it edits m_ValueArray[1].
        description.parameters = {{ComputeCRC32("go"), kTriggerType, 0.0f}, {ComputeCRC32("speed"), kFloatType, 0.5f},
                                  {ComputeCRC32("grounded"), kBoolType, 1.0f}};
        StateDescription first;
        first.nameID = ComputeCRC32("idle");
        BlendNodeDescription leaf;
        leaf.clipID = 0;
        first.tree = {leaf};
        TransitionDescription go;
        go.destination = 1;
        go.conditions = {{kConditionIf, ComputeCRC32("go"), 0.0f}};
        first.transitions = {go};
        StateDescription second;
        second.nameID = ComputeCRC32("walk");
        // The leaf is reused: first.tree already holds its own copy with clipID 0, so this change
        // affects the second state alone.
        leaf.clipID = 1;
        second.tree = {leaf};
        description.states = {first, second};
        AnimatorController& controller = Make<AnimatorController>();
        controller.Build(description, {&idle, &walk});
        return controller;
    }

    // One state playing the clip, with the parameters.
    AnimatorController& OneStateController(AnimationClip& clip, const std::vector<ParameterDescription>& parameters)
    {
        // The state takes the clip's name, so the clip must be named before this is called.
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

    GameObject* m_Root = nullptr;
    GameObject* m_Bone = nullptr;
    Animator* m_Animator = nullptr;
    // Instance IDs of the objects from Make, resolved to pointers again at teardown.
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

    // The trigger is consumed by evaluation, not by SetTrigger itself. Two updates follow, so the
    // check looks at the settled state rather than at the step on which the transition begins.
    EXPECT_TRUE(m_Animator->SetTrigger("go"));
    m_Animator->Update(0.1f);
    m_Animator->Update(0.1f);
    EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("walk"));
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
}

TEST_F(AnimatorTest, ParametersAreSetByNameAndType)
{
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    m_Animator->SetRuntimeAnimatorController(&controller);
    float speed = 0.0f;
    EXPECT_TRUE(m_Animator->GetFloat("speed", speed));
    // 0.5 is the default from the controller description, and both it and 2.0 are exact in binary,
    // so exact comparison works.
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
    // "speed" exists but is a float, so the refusal here comes from the type and not from the
    // name.
    EXPECT_FALSE(m_Animator->SetTrigger("speed"));
}

TEST_F(AnimatorTest, AnOverrideControllerSwapsAClip)
{
    // Kept by reference because SetOverride identifies the clip to replace by the original object.
    AnimationClip& walk = PositionClip("walk", 3.0f);
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), walk);
    AnimatorOverrideController& override = Make<AnimatorOverrideController>();
    // States, transitions and the trigger come from this controller; the override changes just
    // which clip a state plays.
    override.m_Controller = &controller;
    override.SetOverride(walk, &PositionClip("run", 7.0f));
    m_Animator->SetRuntimeAnimatorController(&override);
    m_Animator->Update(0.1f);
    // "idle" has no override and keeps its own clip at 1. After the trigger the second state gives
    // 7 from "run" instead of 3 from "walk".
    EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-4f);
    m_Animator->SetTrigger("go");
    m_Animator->Update(0.1f);
    m_Animator->Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 7.0f, 1e-4f);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndNoControllerPlaysNothing)
{
    // With no controller Play reports failure, Update still has to run, and the state hash reads
    // 0.
    EXPECT_FALSE(m_Animator->Play("walk", 0, 0.0f));
    m_Animator->Update(0.1f);
    EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), 0u);
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    m_Animator->SetRuntimeAnimatorController(&controller);
    EXPECT_FALSE(m_Animator->Play("swim", 0, 0.0f));
    // The state name is right, but it belongs to layer 0, so asking for it on layer 1 fails.
    EXPECT_FALSE(m_Animator->Play("walk", 1, 0.0f));
    EXPECT_TRUE(m_Animator->Play("walk", 0, 0.0f));
    m_Animator->Update(0.1f);
    EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("walk"));
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
}

// Float curves of a clip drive plain fields by their path hash (a
// transform's float and a behaviour's enabled flag) and the animator's own
// float parameters by name; unknown fields drive nothing.
TEST_F(AnimatorTest, FloatCurvesDriveFieldsFoundByTheirHash)
{
    GameObject* lamp = CreateGameObjectWithComponents("lamp", "Transform", "Animation", nullptr);
    static_cast<Transform*>(lamp->GetTransform())->SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("props");
    // Curves 0 to 2 are the bone's position axes, and addFloat appends from 3 on: scale is 3, the
    // lamp 4, the parameter 5 and the unknown field 6.
    std::vector<BakeCurve> curves(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        // A key is time, value, in slope and out slope. Two equal values with zero slopes hold the
        // axis at 2 for the whole second.
        curves[size_t(axis)].keys = {{0.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}};
        curves[size_t(axis)].id = ComputeCRC32("bone");
        curves[size_t(axis)].typeID = GetBuiltinValueID(kBuiltinPositionX + axis);
        curves[size_t(axis)].type = kPositionType;
    }
    auto addFloat = [&](uint32_t id, float from, float to)
    {
        // Both slopes equal the rise over the one-second clip, which makes the curve a straight
        // line. From 1 to 3 the slope is 2, so at 0.25 s the value is 1.5.
        BakeCurve curve;
        curve.keys = {{0.0f, from, to - from, to - from}, {1.0f, to, to - from, to - from}};
        curve.id = id;
        curves.push_back(curve);
    };
    addFloat(7001, 1.0f, 3.0f); // bone m_LocalScale.z
    addFloat(7002, 1.0f, 1.0f); // lamp enabled, then off below
    addFloat(7003, 0.0f, 1.0f); // the animator's "speed" parameter
    addFloat(7004, 5.0f, 5.0f); // a field the transform lacks
    // Captures the curves by reference, so a second call bakes whatever keys they hold by then.
    auto bake = [&]
    {
        uint32_t size = 0;
        ClipMuscleConstant* muscle = BakeMuscleClip(curves, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
        clip.SetMuscleClip(muscle, size);
    };
    bake();
    // Bindings are appended in curve order. The position binding covers the first three curves and
    // each later one covers a single float, so five bindings serve seven curves.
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
    // The path says "bone" while the parameter belongs to the animator on the root: the class ID
    // and the name hash are what find it.
    bind("bone", ComputeCRC32("speed"), ClassID::Animator);
    bind("bone", ComputeCRC32("m_NoSuchField"), ClassID::Transform);

    // The default of 9 is far from any value the curve takes, so reading 0.25 afterwards shows
    // that the curve wrote the parameter.
    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, {{ComputeCRC32("speed"), kFloatType, 9.0f}}));
    m_Animator->Update(0.25f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(Bone().GetLocalScale().z, 1.5f, 1e-3f);
    EXPECT_TRUE(lamp->QueryComponent<Animation>()->GetEnabled());
    float speed = 0.0f;
    EXPECT_TRUE(m_Animator->GetFloat("speed", speed));
    EXPECT_NEAR(speed, 0.25f, 1e-3f);

    // Off: a clip value of 0 switches the behaviour off.
    curves[4].keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    // Resetting gives up the memory of the constant baked before, so the clip must not be
    // evaluated until bake has set a new one.
    clip.GetMuscleClipAllocator().Reset();
    bake();
    // Drops what the animator had bound to the old constant, so that the next Update binds to the
    // new one.
    m_Animator->Unbind();
    m_Animator->Update(0.25f);
    EXPECT_FALSE(lamp->QueryComponent<Animation>()->GetEnabled());
}

// A clip whose motion curve walks one unit along z a second moves the game
// object only when root motion is applied.
TEST_F(AnimatorTest, RootMotionMovesTheGameObject)
{
    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("walk");
    BakeCurve z;
    // Rises from 0 to 1 over the second with slope 1, which is a speed of one unit a second.
    z.keys = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    BakeCurve w;
    w.keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip({z}, {w}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    // Each slot names the baked value that feeds a motion channel. The z curve from the first list
    // is value 0 and the constant w from the second list is value 1; w held at 1 keeps the
    // rotation at identity.
    muscle->m_IndexArray[2] = 0; // MotionT.z
    muscle->m_IndexArray[6] = 1; // MotionQ.w
    clip.SetMuscleClip(muscle, size);
    AnimatorController& controller = OneStateController(clip, {});
    Transform& root = *static_cast<Transform*>(m_Root->GetTransform());
    // Starting away from the origin shows that root motion adds to the position: x must still be 3
    // at the end.
    root.SetPosition(Vector3f(3.0f, 0.0f, 0.0f));

    m_Animator->SetRuntimeAnimatorController(&controller);
    // Half a second plays with root motion off, and the object must stay at z 0.
    m_Animator->Update(0.25f);
    m_Animator->Update(0.25f);
    EXPECT_NEAR(root.GetPosition().z, 0.0f, 1e-5f);
    m_Animator->m_ApplyRootMotion = true;
    // Two more steps of 0.25 s at one unit a second give 0.5. The half second played before the
    // flag was set is not made up, or z would be 1.
    m_Animator->Update(0.25f);
    m_Animator->Update(0.25f);
    EXPECT_NEAR(root.GetPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(root.GetPosition().z, 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, TheUpdateModeChoosesTheFrameOrThePhysicsStep)
{
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    m_Animator->SetRuntimeAnimatorController(&controller);
    m_Animator->m_UpdateMode = Animator::kUpdateAnimatePhysics;
    // The frame update must pass over an animator in physics mode. The bone still has its
    // untouched position, hence the exact comparison with 0.
    Animator::UpdateAll();
    EXPECT_EQ(Bone().GetLocalPosition().x, 0.0f);
    Animator::FixedUpdateAll();
    EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-4f);

    // Puts the bone back to 0, since the physics step left it at 1 and the next checks could not
    // otherwise tell who moved it.
    Bone().SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    m_Animator->m_UpdateMode = Animator::kUpdateUnscaledTime;
    Animator::FixedUpdateAll();
    EXPECT_EQ(Bone().GetLocalPosition().x, 0.0f);
    Animator::UpdateAll();
    EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-4f);
}

// Many animators evaluated as one job batch on the engine's queue come out
// as when each steps alone: each plays its own clip to its own place.
TEST_F(AnimatorTest, AnimatorsEvaluatedAsJobsOnTheQueueEachReachTheirOwnPose)
{
    // Read before CreateJobQueue, because afterwards a queue exists either way. A queue that was
    // there before the test is left running.
    const bool ownQueue = GetJobQueue() == nullptr;
    CreateJobQueue();
    std::vector<GameObject*> rigs;
    std::vector<Transform*> bones;
    std::vector<Animator*> animators;
    std::vector<float> deltas;
    for (int i = 0; i < 12; ++i)
    {
        GameObject* rig = CreateGameObjectWithComponents("rig", "Transform", "Animator", nullptr);
        GameObject* bone = CreateGameObjectWithComponents("bone", "Transform", nullptr);
        static_cast<Transform*>(bone->GetTransform())->SetParent(static_cast<Transform*>(rig->GetTransform()));
        Animator* animator = rig->QueryComponent<Animator>();
        // The idle clip of rig i holds x at i, so a pose written to the wrong rig shows up as the
        // wrong number.
        animator->SetRuntimeAnimatorController(&TwoStateController(PositionClip("idle", float(i)), PositionClip("walk", 3.0f)));
        rigs.push_back(rig);
        bones.push_back(static_cast<Transform*>(bone->GetTransform()));
        animators.push_back(animator);
        deltas.push_back(0.1f);
    }
    // The two arrays run in parallel: deltas[i] is the time step of animators[i].
    Animator::UpdateAnimators(animators.data(), deltas.data(), int(animators.size()));
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(bones[size_t(i)]->GetLocalPosition().x, float(i), 1e-4f) << i;
    // The rigs did not come from Make, so they are destroyed here, before TearDown destroys the
    // controllers and clips they use.
    for (GameObject* rig : rigs)
        DestroyGameObjectHierarchy(*rig);
    if (ownQueue)
        DestroyJobQueue();
}

TEST_F(AnimatorTest, CrossFadeBlendsIntoTheState)
{
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    m_Animator->SetRuntimeAnimatorController(&controller);
    // "idle" has to be playing first, so that the fade has a pose to start from.
    m_Animator->Update(0.1f);
    EXPECT_FALSE(m_Animator->CrossFade("swim", 0.5f, 0, 0.0f));
    EXPECT_TRUE(m_Animator->CrossFade("walk", 0.5f, 0, 0.0f));
    // This is 0.25 into a fade of 0.5, so the pose lies between the clips. The checks ask for x
    // strictly between 1 and 3, not for an exact weight.
    m_Animator->Update(0.25f);
    EXPECT_TRUE(m_Animator->IsInTransition(0));
    const float x = Bone().GetLocalPosition().x;
    EXPECT_GT(x, 1.0f + 1e-3f);
    EXPECT_LT(x, 3.0f - 1e-3f);
    // The total is now 0.75, past the fade's 0.5, so the transition ends; one more step evaluates
    // "walk" alone.
    m_Animator->Update(0.5f);
    m_Animator->Update(0.1f);
    EXPECT_FALSE(m_Animator->IsInTransition(0));
    EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("walk"));
    EXPECT_NEAR(Bone().GetLocalPosition().x, 3.0f, 1e-4f);
}

TEST_F(AnimatorTest, AStoredControllerReadsBackAndPlaysTheSame)
{
    AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
    // The description carries hashes alone, so the readable names are added by hand. "run" is not
    // added and must come back as an empty string.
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
    // Just the controller is written, so the copy refers to the same two clips, which must stay
    // alive while it plays.
    EXPECT_EQ(read.GetAnimationClips().size(), 2u);
    EXPECT_TRUE(read.GetMultiThreadedStateMachine());

    m_Animator->SetRuntimeAnimatorController(&read);
    m_Animator->Update(0.1f);
    EXPECT_NEAR(Bone().GetLocalPosition().x, 1.0f, 1e-4f);
    float speed = 0.0f;
    EXPECT_TRUE(m_Animator->GetFloat("speed", speed));
    // The animator has not set "speed", so 0.5 comes from the defaults stored in the constant.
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
    // One row of the table: a label for the failure trace and an edit that breaks a valid constant
    // in one place. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Corruption
    {
        const char* what;
        void (*apply)(ControllerConstant&);
    };
    // Each edit starts from the two-state controller with three parameters. Default state 2 is the
    // first index past states 0 and 1, and value index 4 is too large for three parameters of
    // whatever type.
    const Corruption corruptions[] = {
        {"layer past the state machines", [](ControllerConstant& c) { c.m_LayerArray[0].m_StateMachineIndex = 3; }},
        {"default state past the states", [](ControllerConstant& c) { c.m_StateMachineArray[0].m_DefaultState = 2; }},
        {"transition past the states",
         [](ControllerConstant& c) { c.m_StateMachineArray[0].m_StateConstantArray[0].m_TransitionConstantArray[0].m_DestinationState = 7; }},
        {"parameter past its values", [](ControllerConstant& c) { c.m_Values->m_ValueArray[1].m_Index = 4; }},
        {"no motion set", [](ControllerConstant& c) { c.m_StateMachineArray[0].m_MotionSetCount = 0; }},
    };
    for (const Corruption& corruption : corruptions)
    {
        SCOPED_TRACE(corruption.what);
        // Built anew for each row, so one corruption does not carry over into the next.
        AnimatorController& controller = TwoStateController(PositionClip("idle", 1.0f), PositionClip("walk", 3.0f));
        controller.SetName("deer");
        // The accessor returns a const pointer, so the cast is needed to edit the controller's own
        // constant in place before it is written.
        corruption.apply(*const_cast<ControllerConstant*>(controller.GetControllerConstant()));
        dynamic_array<uint8_t> buffer;
        WriteObjectToBuffer(controller, buffer, 0);
        AnimatorController& read = Make<AnimatorController>();
        // Capture starts after the write, so the text checked below comes from reading alone. The
        // name "deer" in it must have come from the buffer, as the new object was not given one.
        testing::internal::CaptureStdout();
        ReadObjectFromBuffer(read, buffer, 0);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("The animator controller 'deer' holds a corrupt constant"), std::string::npos) << output;
        ASSERT_NE(read.GetControllerConstant(), nullptr);
        EXPECT_EQ(read.GetControllerConstant()->m_LayerArray.size(), 0u);
        // The emptied controller must still be usable: the Update runs with no layers. It is then
        // detached before the next row.
        m_Animator->SetRuntimeAnimatorController(&read);
        m_Animator->Update(0.1f);
        m_Animator->SetRuntimeAnimatorController(nullptr);
    }
}

// A controller never built writes an empty constant, and reads back as one.
TEST_F(AnimatorTest, AnEmptyControllerWritesAnEmptyConstant)
{
    AnimatorController& controller = Make<AnimatorController>();
    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(controller, buffer, 0);
    // Checked on the written object: the write itself leaves an empty constant behind in a
    // controller that was not built.
    ASSERT_NE(controller.GetControllerConstant(), nullptr);
    AnimatorController& read = Make<AnimatorController>();
    ASSERT_TRUE(ReadObjectFromBuffer(read, buffer, 0));
    ASSERT_NE(read.GetControllerConstant(), nullptr);
    EXPECT_EQ(read.GetControllerConstant()->m_LayerArray.size(), 0u);
    // The values block has to exist even with a count of 0, since the next line reads through it.
    ASSERT_NE(read.GetControllerConstant()->m_Values.Get(), nullptr);
    EXPECT_EQ(read.GetControllerConstant()->m_Values->m_Count, 0u);
    m_Animator->SetRuntimeAnimatorController(&read);
    m_Animator->Update(0.1f);
}
