/*
 * Exercises the script-facing animation calls against a real animator in a test world. The fixture
 * builds a "deer" object with a two-state controller; the tests then drive it through the script
 * wrapper or the native animator and step time by hand with Update. Script components record what
 * they receive as strings, in call order, and error reports are drained and compared the same way.
 * Two tests swap in a one-state controller around a hand-built clip to check a blend-shape binding
 * and root motion. Objects produced directly are tracked by instance ID and destroyed after the
 * base fixture has torn down its world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Animation/kinemo/NameHash.h"
#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Animation/Animation.h"
#include "tests/scripting-api/CoroutineTestSupport.h"
#include "tests/scripting-api/InternalCallTableChecks.h"

namespace AnimationBindingTestsFile
{
using namespace kinemo;

// Receives the clips' events: the float form and the event's string form.
struct stepListener : VelkoEngine::TrellisBehaviour
{
    // Scales by ten and truncates so the recorded text holds a plain integer: the 2.5 set on the
    // event becomes "footstep 25".
    void Footstep(float strength) { RecordScriptEvent("footstep " + std::to_string(int(strength * 10.0f))); }
    void Call(Trellis::ScriptString* text) { RecordScriptEvent("call " + ScriptingStringToUTF8(text)); }
};

// Moves its game object itself: the animator leaves the root where it is.
struct rootMover : VelkoEngine::TrellisBehaviour
{
    // Records the call and moves nothing, so an unchanged position afterwards shows that the
    // animator itself left the root alone.
    void OnAnimatorMove() { RecordScriptEvent("move"); }
};

// Being a namespace-scope constant, this registers the class during static initialisation, before
// a test can look it up by name. The method string has to match the callback name that the
// animator looks for.
const Trellis::ClassRegistrationOf<rootMover> s_RootMover("Assembly-CSharp", "", "rootMover",
                                                          [](auto& c)
                                                          {
                                                              c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                              c.template Method<&rootMover::OnAnimatorMove>("OnAnimatorMove");
                                                          });

// The method strings are what clip events are matched against: a functionName of "Footstep" or
// "Call" reaches the handler registered under that text, so the two must be changed together.
const Trellis::ClassRegistrationOf<stepListener> s_StepListener("Assembly-CSharp", "", "stepListener",
                                                                [](auto& c)
                                                                {
                                                                    c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                    c.template Method<&stepListener::Footstep>("Footstep");
                                                                    c.template Method<&stepListener::Call>("Call");
                                                                });

// Makes a new script string on each call, so tests compare names by content or hash and not by
// pointer.
Trellis::ScriptString* Text(const char* text)
{
    return static_cast<Trellis::ScriptString*>(Trellis::NewString(text));
}

// An animator on "deer" with a two-state controller ("idle", "walk") whose
// walk clip calls Footstep at 0.05 s and Call at 0.5 s.
class AnimationBindingTest : public ScriptAPIWorldTest
{
protected:
    void SetUp() override
    {
        ScriptAPIWorldTest::SetUp();
        m_Deer = &MakeGameObject("deer");
        std::string error;
        AddComponent(*m_Deer, ClassID::Transform, nullptr, &error);
        // The error text is filled in by these calls and printed by the assertion below, which
        // also ends SetUp early if there is no animator to work with.
        AddComponent(*m_Deer, ClassID::Animator, nullptr, &error);
        m_Animator = m_Deer->QueryComponent<::Animator>();
        ASSERT_NE(m_Animator, nullptr) << error;
        AnimationClip& idle = Clip("idle");
        AnimationClip& walk = Clip("walk");
        AnimationEvent step;
        step.time = 0.05f;
        step.functionName = "Footstep";
        step.floatParameter = 2.5f;
        AnimationEvent call;
        call.time = 0.5f;
        call.functionName = "Call";
        call.data = "hello";
        // Events are listed in ascending time, 0.05 s before 0.5 s, the order in which the playing
        // test expects them to arrive.
        walk.m_Events = {step, call};

        ControllerDescription description;
        StateDescription first;
        first.nameID = ComputeCRC32("idle");
        BlendNodeDescription leaf;
        // An index into the clip list given to Build below: 0 picks idle and 1 picks walk.
        // Reordering that list without changing the IDs would swap what the states play.
        leaf.clipID = 0;
        first.tree = {leaf};
        // Copies the whole first state, so just the name hash and the clip index need replacing.
        StateDescription second = first;
        second.nameID = ComputeCRC32("walk");
        second.tree[0].clipID = 1;
        // Idle comes first and is the state the tests find playing before any Play call.
        description.states = {first, second};
        AnimatorController& controller = Make<AnimatorController>();
        controller.Build(description, {&idle, &walk});
        m_Animator->SetRuntimeAnimatorController(&controller);
    }
    void TearDown() override
    {
        // The world goes first, and with it the deer whose animator refers to the controller; the
        // assets made through Make are destroyed afterwards.
        ScriptAPIWorldTest::TearDown();
        // Walks backwards so that a controller, made after the clips it was built from, is
        // destroyed before them.
        for (auto it = m_Owned.rbegin(); it != m_Owned.rend(); ++it)
            DestroyObjectWithChecks(Object::IDToPointer(*it), true);
    }

    // Produces an object and notes its instance ID so TearDown destroys it. Tests must not destroy
    // the result themselves.
    template <class T> T& Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject));
        m_Owned.push_back(object->GetInstanceID());
        return *object;
    }

    // A one-second clip that animates nothing the animator has.
    AnimationClip& Clip(const char* name)
    {
        AnimationClip& clip = Make<AnimationClip>();
        clip.SetName(name);
        std::vector<BakeCurve> curves(1);
        // Two keys of value zero at 0 s and 1 s: the curve is flat, and its span gives the clip
        // the length of 1 that a test reads back.
        curves[0].keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
        // The hash of a path that no object under the deer has, so the curve finds no target and
        // the clip affects nothing but time and events.
        curves[0].id = ComputeCRC32("nothing");
        curves[0].typeID = GetBuiltinValueID(kBuiltinPositionX);
        curves[0].type = kPositionType;
        uint32_t size = 0;
        // The baked data is allocated from the clip's own allocator, and the size written here
        // must be passed on with the pointer to SetMuscleClip.
        ClipMuscleConstant* muscle = BakeMuscleClip(curves, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
        clip.SetMuscleClip(muscle, size);
        return clip;
    }

    // One state, named `name`, playing the clip.
    AnimatorController& OneStateController(AnimationClip& clip, const char* name)
    {
        ControllerDescription description;
        StateDescription state;
        state.nameID = ComputeCRC32(name);
        BlendNodeDescription leaf;
        leaf.clipID = 0;
        state.tree = {leaf};
        description.states = {state};
        AnimatorController& controller = Make<AnimatorController>();
        controller.Build(description, {&clip});
        return controller;
    }

    // Gives the script-side object for the native animator. The two types share a name, hence the
    // explicit qualification here and on m_Animator.
    VelkoEngine::Animator& Script() { return *static_cast<VelkoEngine::Animator*>(ScriptingWrapperFor(m_Animator)); }

    GameObject* m_Deer = nullptr;
    ::Animator* m_Animator = nullptr;
    // Instance IDs, in order of creation, of the objects made through Make. The deer is absent
    // because MakeGameObject supplies it.
    std::vector<int32_t> m_Owned;
};

TEST_F(AnimationBindingTest, TheAnimatorsCallsAreRegisteredUnderTheirScriptNames)
{
    using StringToHash = int32_t (*)(ICallString);
    StringToHash hash = RegisteredCall<StringToHash>("VelkoEngine.Animator::StringToHash");
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(hash(ICallString{Text("walk")}), int32_t(ComputeCRC32("walk")));
    // A null string and an empty one both hash to 0 and do not fail.
    EXPECT_EQ(hash(ICallString{nullptr}), 0);
    EXPECT_EQ(hash(ICallString{Text("")}), 0);
    // These entries are looked up and compared with null but not called, so one placeholder
    // function type serves for them despite their differing signatures.
    for (const char* name : {"VelkoEngine.Animator::Play", "VelkoEngine.Animator::Update", "VelkoEngine.Animator::GetCurrentAnimatorStateInfo",
                             "VelkoEngine.Animation::Play", "VelkoEngine.Animation::CrossFade", "VelkoEngine.Animation::INTERNAL_CALL_Stop",
                             "VelkoEngine.Animation::INTERNAL_CALL_Sample", "VelkoEngine.Animation::get_isPlaying",
                             "VelkoEngine.Animation::IsPlaying", "VelkoEngine.Animation::PlayDefaultAnimation",
                             "VelkoEngine.Animation::GetStateCount", "VelkoEngine.AnimationClip::get_length"})
        EXPECT_NE(RegisteredCall<void (*)()>(name), nullptr) << name;
}

// A script jumps to a state by name, steps the animator and reads its state;
// the events of the clip it plays reach the script component beside it.
TEST_F(AnimationBindingTest, AScriptPlaysAStateAndItsEventsReachTheScript)
{
    AddScript(*m_Deer, "stepListener");
    VelkoEngine::Animator& animator = Script();
    // A first small step puts the animator into its starting state, so there is a current state to
    // read.
    animator.Update(0.01f);
    VelkoEngine::AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName(Text("idle")));
    EXPECT_EQ(info.shortNameHash(), VelkoEngine::Animator::StringToHash(Text("idle")));

    animator.Play(Text("walk"), 0, 0.0f);
    // Walk started at 0, so this step covers 0 to 0.1 s and passes the footstep at 0.05 s. The 0.5
    // s step further down reaches 0.6 s and passes the call at 0.5 s, which gives one event of
    // each kind in that order.
    animator.Update(0.1f);
    info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName(Text("walk")));
    EXPECT_NEAR(info.length(), 1.0f, 1e-5f);
    animator.Update(0.5f);
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{"footstep 25@outside", "call hello@outside"}));

    // Asking again for the state that plays, from -infinity, keeps its time.
    const float before = animator.GetCurrentAnimatorStateInfo(0).normalizedTime();
    animator.Play(Text("walk"), 0, -std::numeric_limits<float>::infinity());
    // A zero step lets the Play request take effect without advancing time, so the normalized time
    // should still be about 0.6; a restart would show 0.
    animator.Update(0.0f);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime(), before, 1e-5f);
}

TEST_F(AnimationBindingTest, BadLayersAndStatesAreReportedAndChangeNothing)
{
    VelkoEngine::Animator& animator = Script();
    animator.Update(0.1f);
    // Discards whatever was reported so far, so the comparisons below see just the messages caused
    // by the bad arguments.
    TakeReports();
    const VelkoEngine::AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(99);
    EXPECT_EQ(info.shortNameHash(), 0);
    EXPECT_EQ(info.normalizedTime(), 0.0f);
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"Invalid Layer Index"}));

    // Layer -1 names no particular layer. As no state matches "swim", two messages are expected,
    // in this order, and the later step must still find idle playing.
    animator.Play(Text("swim"), -1, 0.0f);
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"Animator.GotoState: State could not be found", "Invalid Layer Index"}));
    animator.Update(0.1f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName(Text("idle")));
}
// A clip's curve of a blend-shape weight, bound through the kind the skinned
// renderer registers, drives the weight of the channel named in it.
TEST_F(AnimationBindingTest, AnAnimatorDrivesABlendShapeWeightByChannelName)
{
    GameObject& body = MakeGameObject("body");
    std::string error;
    AddComponent(body, ClassID::Transform, nullptr, &error);
    AddComponent(body, ClassID::SkinnedMeshRenderer, nullptr, &error);
    // The renderer's object becomes a child of the deer, which is what lets the binding path
    // "body" resolve from the animator.
    static_cast<Transform*>(body.GetTransform())->SetParent(static_cast<Transform*>(m_Deer->GetTransform()));
    SkinnedMeshRenderer& renderer = *body.QueryComponent<SkinnedMeshRenderer>();
    Mesh& mesh = Make<Mesh>();
    BlendShapeData shapes;
    // The order fixes the channel indices checked at the end: squash is 0 and lift is 1.
    for (const char* name : {"squash", "lift"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        channel.nameHash = ComputeCRC32(name);
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100.0f);
    }
    mesh.SetBlendShapes(shapes);
    renderer.SetMesh(PPtr<Mesh>(&mesh));

    AnimationClip& clip = Make<AnimationClip>();
    BakeCurve curve;
    // A straight ramp from 0 to 100 over one second; the slopes of 100 match the line, so the
    // value at 0.5 s is exactly 50.
    curve.keys = {{0.0f, 0.0f, 100.0f, 100.0f}, {1.0f, 100.0f, 100.0f, 100.0f}};
    curve.id = 9001;
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip({curve}, {}, BakeClipSettings{0.0f, 1.0f, false, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    clip.SetMuscleClip(muscle, size);
    // Ties the clip's single curve to its target: the path hash picks the child object, the
    // attribute hash picks the channel by name, and the class and custom type select the
    // blend-shape handling. Both hashes must come from the same spelling as the object and the
    // channel.
    GenericBinding& binding = clip.AppendGenericBinding();
    binding.path = ComputeCRC32("body");
    binding.attribute = ComputeCRC32("lift");
    binding.classID = uint16_t(ClassID::SkinnedMeshRenderer);
    binding.customType = uint8_t(kBindSkinnedMeshBlendShapes);

    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, "lift"));
    m_Animator->Update(0.0f);
    m_Animator->Update(0.5f);
    EXPECT_NEAR(renderer.GetBlendShapeWeight(1), 50.0f, 1e-3f);
    // The unbound channel must stay at 0, which shows that the weight was not written to the wrong
    // index.
    EXPECT_EQ(renderer.GetBlendShapeWeight(0), 0.0f);
    m_Animator->SetRuntimeAnimatorController(nullptr);
}
// Root motion goes to a script that handles "OnAnimatorMove" instead of
// moving the game object, even with the animator's own root motion on.
TEST_F(AnimationBindingTest, RootMotionGoesToAScriptThatMovesItself)
{
    AnimationClip& clip = Make<AnimationClip>();
    BakeCurve z;
    // Forward position rises from 0 to 1 over one second with a slope of 1, so each 0.25 s step is
    // worth 0.25 units.
    z.keys = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    BakeCurve w;
    // A single key holds w at 1, the identity rotation, so the motion has no turn in it.
    w.keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip({z}, {w}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    // Maps motion channels to baked curves by index. The first list holds z as curve 0 and the
    // second holds w as curve 1, so adding a curve to the first list would shift the index for w.
    muscle->m_IndexArray[2] = 0; // MotionT.z
    muscle->m_IndexArray[6] = 1; // MotionQ.w
    clip.SetMuscleClip(muscle, size);
    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, "walk"));
    m_Animator->m_ApplyRootMotion = true;
    Transform& root = *static_cast<Transform*>(m_Deer->GetTransform());

    m_Animator->Update(0.25f);
    m_Animator->Update(0.25f);
    EXPECT_NEAR(root.GetPosition().z, 0.5f, 1e-3f) << "without the script the animator moves the root";
    // Added after the first half so that one run covers both cases: two more steps would bring z
    // to 1.0 if the animator still moved the root, but it must stay at 0.5 with one callback per
    // step.
    AddScript(*m_Deer, "rootMover");
    m_Animator->Update(0.25f);
    m_Animator->Update(0.25f);
    EXPECT_NEAR(root.GetPosition().z, 0.5f, 1e-3f);
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{"move@outside", "move@outside"}));
    m_Animator->SetRuntimeAnimatorController(nullptr);
}
} // namespace AnimationBindingTestsFile
