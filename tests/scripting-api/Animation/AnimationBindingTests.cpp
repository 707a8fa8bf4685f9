/*
 * Checks how animators and the legacy animation component reach scripts, fields, renderers and
 * transforms, and how scripts reach them. Small script classes, registered when the program
 * starts, record each message they get as a line of text, and the tests compare the list in order.
 * The fixture supplies an object with an animator and a two-state controller; many tests bake a
 * clip of their own, wrap it in a one-state controller and step the animator with Update, which
 * binds on first use. Baked objects are tracked by instance ID and destroyed after each test. The
 * legacy tests run on a clock they set themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/AnimationClipBaking.h"
#include "Runtime/Simulation/Animation/AnimationState.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Simulation/Animation/GenericBindingCache.h"
#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "tests/Support/BoneAvatar.h"
#include "tests/Support/FakeTimeManager.h"
#include "tests/Support/HeldPositionClip.h"
#include "tests/Support/IdleAndWalkDescription.h"
#include "tests/scripting-api/Async/CoroutineTestSupport.h"
#include "tests/scripting-api/InternalCallTableChecks.h"

namespace AnimationBindingTestsFile
{
using namespace kinemo;

// Receives the clips' events: the float form and the event's string form.
struct stepListener : VelkoEngine::TrellisBehaviour
{
    // The strength is written in tenths as a whole number, so 2.5 reads "footstep 25" and no float
    // formatting enters the comparison. The recorder adds the "@outside" that the expected lists
    // carry.
    void Footstep(float strength) { RecordScriptEvent("footstep " + std::to_string(int(strength * 10.0f))); }
    void Call(Trellis::ScriptString* text) { RecordScriptEvent("call " + ScriptingStringToUTF8(text)); }
};

// Takes the whole event and records where it came from.
struct eventReader : VelkoEngine::TrellisBehaviour
{
    // Writes the function name and the parameter in tenths, then the source of the event, so one
    // recorded line shows which of the two systems fired it.
    void Footstep(VelkoEngine::AnimationEvent* event)
    {
        std::string line = "event " + ScriptingStringToUTF8(event->m_FunctionName) + " " + std::to_string(int(event->m_FloatParameter * 10.0f));
        // Asked first because the source getters report an error when the event came from
        // elsewhere, and tests check that no report was made.
        if (event->isFiredByLegacy())
            line += " legacy " + ScriptingStringToUTF8(event->animationState()->name());
        // Adds 1 or 0 for whether the event's state is "walk", then the clip's weight with the six
        // decimals of std::to_string, as in "animator 1 1.000000".
        if (event->isFiredByAnimator())
            line += " animator " + std::to_string(event->animatorStateInfo().m_Name == int32_t(kinemo::ComputeCRC32("walk"))) + " " +
                    std::to_string(event->animatorClipInfo().m_Weight);
        RecordScriptEvent(line);
    }
};

// The static object registers the class before the tests run. They find it later by image
// "GameScripts", an empty namespace and this name, so the strings must match those passed to
// AddScript and FindScriptingClass.
const Trellis::ClassRegistrationOf<eventReader> s_EventReader("GameScripts", "", "eventReader",
                                                              [](auto& c)
                                                              {
                                                                  c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                  // The engine looks the handler up by this text, so
                                                                  // it has to equal the clip event's function name.
                                                                  // The word template is needed because the type of c
                                                                  // depends on the lambda's auto parameter.
                                                                  c.template Method<&eventReader::Footstep>("Footstep");
                                                              });

// A state's behaviour: logs the messages it gets with the state's name hash.
struct stateLogger : VelkoEngine::StateMachineBehaviour
{
    // Shared by the four messages below. It turns the state's hash back into one of the two names
    // the tests use, and any other hash shows as "?" so that a wrong one fails the comparison.
    void Log(const char* what, VelkoEngine::AnimatorStateInfo info, int32_t layer)
    {
        // Hashes are unsigned in the engine and signed in script structures, hence the casts. The
        // controllers here give their states a plain name ID, and that is the value that arrives
        // as the full path.
        const char* name = info.m_FullPath == int32_t(kinemo::ComputeCRC32("idle"))   ? "idle"
                           : info.m_FullPath == int32_t(kinemo::ComputeCRC32("walk")) ? "walk"
                                                                                      : "?";
        RecordScriptEvent(std::string(what) + " " + name + " " + std::to_string(layer));
    }
    // The four handlers ignore the animator they are given; only the state and the layer end up in
    // the line, as in "enter walk 0".
    void OnStateEnter(VelkoEngine::Animator*, VelkoEngine::AnimatorStateInfo info, int32_t layer) { Log("enter", info, layer); }
    void OnStateExit(VelkoEngine::Animator*, VelkoEngine::AnimatorStateInfo info, int32_t layer) { Log("exit", info, layer); }
    void OnStateUpdate(VelkoEngine::Animator*, VelkoEngine::AnimatorStateInfo info, int32_t layer) { Log("update", info, layer); }
    void OnStateMove(VelkoEngine::Animator*, VelkoEngine::AnimatorStateInfo info, int32_t layer) { Log("move", info, layer); }
};

const Trellis::ClassRegistrationOf<stateLogger> s_StateLogger("GameScripts", "", "stateLogger",
                                                              [](auto& c)
                                                              {
                                                                  c.template Parent<VelkoEngine::StateMachineBehaviour>();
                                                                  c.template Method<&stateLogger::OnStateEnter>("OnStateEnter");
                                                                  c.template Method<&stateLogger::OnStateExit>("OnStateExit");
                                                                  c.template Method<&stateLogger::OnStateUpdate>("OnStateUpdate");
                                                                  // Registered like the others, so a state's behaviour
                                                                  // also hears the move phase that follows every
                                                                  // enter, update and exit.
                                                                  c.template Method<&stateLogger::OnStateMove>("OnStateMove");
                                                              });

// Moves its game object itself: the animator leaves the root where it is.
struct rootMover : VelkoEngine::TrellisBehaviour
{
    void OnAnimatorMove() { RecordScriptEvent("move"); }
};

const Trellis::ClassRegistrationOf<rootMover> s_RootMover("GameScripts", "", "rootMover",
                                                          [](auto& c)
                                                          {
                                                              c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                              c.template Method<&rootMover::OnAnimatorMove>("OnAnimatorMove");
                                                          });

// Runs the test's hooks from "OnAnimatorMove" and from a "Footstep" event.
std::function<void()> s_OnAnimatorMoveHook;
// The engine creates the script instance itself, so the tests hand their code over through these
// globals. Hooks capture locals of a test by reference, so each test empties its hook right after
// the step that uses it.
std::function<void()> s_FootstepHook;
struct hookedScript : VelkoEngine::TrellisBehaviour
{
    void OnAnimatorMove()
    {
        // Calling an empty std::function throws, and the hook is empty outside the one test that
        // sets it.
        if (s_OnAnimatorMoveHook)
            s_OnAnimatorMoveHook();
    }
    // Takes the event's float parameter so that the signature fits, but has no use for it.
    void Footstep(float)
    {
        if (s_FootstepHook)
            s_FootstepHook();
    }
};

const Trellis::ClassRegistrationOf<hookedScript> s_HookedScript("GameScripts", "", "hookedScript",
                                                                [](auto& c)
                                                                {
                                                                    c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                    c.template Method<&hookedScript::OnAnimatorMove>("OnAnimatorMove");
                                                                    c.template Method<&hookedScript::Footstep>("Footstep");
                                                                });

// Hears of each IK layer of a humanoid animator.
struct ikListener : VelkoEngine::TrellisBehaviour
{
    // The layer index is part of the line, so a call for the wrong layer would show.
    void OnAnimatorIK(int32_t layer) { RecordScriptEvent("ik " + std::to_string(layer)); }
};

const Trellis::ClassRegistrationOf<ikListener> s_IKListener("GameScripts", "", "ikListener",
                                                            [](auto& c)
                                                            {
                                                                c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                c.template Method<&ikListener::OnAnimatorIK>("OnAnimatorIK");
                                                            });

const Trellis::ClassRegistrationOf<stepListener> s_StepListener("GameScripts", "", "stepListener",
                                                                [](auto& c)
                                                                {
                                                                    c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                    c.template Method<&stepListener::Footstep>("Footstep");
                                                                    c.template Method<&stepListener::Call>("Call");
                                                                });

// A sub-state machine's behaviour: logs its enter and exit messages.
struct machineWatcher : VelkoEngine::StateMachineBehaviour
{
    void Log(const char* what, int32_t pathHash)
    {
        // Only the hash of the machine's full path counts as "moves". A hash of the short name
        // would be logged as "?".
        RecordScriptEvent(std::string(what) + (pathHash == int32_t(kinemo::ComputeCRC32("Base.Moves")) ? " moves" : " ?"));
    }
    // These two messages carry a path hash where the state messages carry a state info, since a
    // sub-state machine is not a state that plays.
    void OnStateMachineEnter(VelkoEngine::Animator*, int32_t pathHash) { Log("machine enter", pathHash); }
    void OnStateMachineExit(VelkoEngine::Animator*, int32_t pathHash) { Log("machine exit", pathHash); }
};

const Trellis::ClassRegistrationOf<machineWatcher> s_MachineWatcher("GameScripts", "", "machineWatcher",
                                                                    [](auto& c)
                                                                    {
                                                                        c.template Parent<VelkoEngine::StateMachineBehaviour>();
                                                                        c.template Method<&machineWatcher::OnStateMachineEnter>(
                                                                            "OnStateMachineEnter");
                                                                        c.template Method<&machineWatcher::OnStateMachineExit>(
                                                                            "OnStateMachineExit");
                                                                    });

// Fields a clip drives: a float, a bool, and an int no float curve binds.
struct paceKeeper : VelkoEngine::TrellisBehaviour
{
    // Tests read these fields straight from the script instance, by casting what GetInstance
    // returns to this struct.
    float pace = 0.0f;
    bool running = false;
    int32_t steps = 0;
    // Holds the script wrapper of a sprite, not the engine object, so tests compare it with
    // ScriptingWrapperFor.
    VelkoEngine::Sprite* costume = nullptr;
    // Heard once per write pass that changed something, not once per field.
    void OnDidApplyAnimationProperties() { RecordScriptEvent("applied"); }
};

const Trellis::ClassRegistrationOf<paceKeeper> s_PaceKeeper("GameScripts", "", "paceKeeper",
                                                            [](auto& c)
                                                            {
                                                                c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                // A clip can reach only fields that are registered
                                                                // here. It names them by the CRC-32 of this text, so
                                                                // renaming one breaks the bindings that use it.
                                                                c.Field("pace", &paceKeeper::pace);
                                                                c.Field("running", &paceKeeper::running);
                                                                c.Field("steps", &paceKeeper::steps);
                                                                c.Field("costume", &paceKeeper::costume);
                                                                c.template Method<&paceKeeper::OnDidApplyAnimationProperties>(
                                                                    "OnDidApplyAnimationProperties");
                                                            });

// A field a clip drives, whose script unbinds the animator named here when
// it hears of its new value.
::Animator* s_AnimatorToUnbind = nullptr;
struct paceBreaker : VelkoEngine::TrellisBehaviour
{
    float pace = 0.0f;
    // Runs in the middle of the animator's field writes. Unbinding at this point takes away the
    // bindings the animator is working through, which is the situation the test needs.
    void OnDidApplyAnimationProperties()
    {
        RecordScriptEvent("applied");
        // Set only around a single step, so on later steps the script just records and the
        // animator stays bound.
        if (s_AnimatorToUnbind != nullptr)
            s_AnimatorToUnbind->ClearBindings();
    }
};

const Trellis::ClassRegistrationOf<paceBreaker> s_PaceBreaker("GameScripts", "", "paceBreaker",
                                                              [](auto& c)
                                                              {
                                                                  c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                  c.Field("pace", &paceBreaker::pace);
                                                                  c.template Method<&paceBreaker::OnDidApplyAnimationProperties>(
                                                                      "OnDidApplyAnimationProperties");
                                                              });

// Makes a script string from a C string, for calls that take their names the way a script passes
// them.
Trellis::ScriptString* Text(const char* text)
{
    return static_cast<Trellis::ScriptString*>(Trellis::NewString(text));
}

// An animator on "deer" with a two-state controller ("idle", "walk") whose
// walk clip calls Footstep at 0.05 s and Call at 0.5 s.
class AnimationBindingTest : public ScriptAPIWorldTest
{
protected:
    SkinnedMeshRenderer& MakeBlendShapeBody();
    TrellisBehaviour* AddPaceKeeper();
    AnimationClip& MotionClip(int slot);
    AnimationClip& SteppedReferenceClip(uint32_t id);
    // Builds the animator and its controller. The order matters: the base makes the world the game
    // object lives in, and the controller needs its finished clips.
    void SetUp() override
    {
        ScriptAPIWorldTest::SetUp();
        m_Deer = &MakeGameObject("deer");
        std::string error;
        // The transform goes on before the animator that will move it.
        AddComponent(*m_Deer, ClassID::Transform, nullptr, &error);
        AddComponent(*m_Deer, ClassID::Animator, nullptr, &error);
        m_Animator = m_Deer->QueryComponent<::Animator>();
        ASSERT_NE(m_Animator, nullptr) << error;
        // The order of the two clips is the order of the list given to Build, which is what the
        // clip IDs below index: 0 is idle, 1 is walk.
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
        // Listed in order of time, 0.05 before 0.5. Tests pass the first with a step of 0.1 and
        // the second with a further 0.5.
        walk.m_Events = {step, call};

        ControllerDescription description;
        StateDescription first;
        first.nameID = ComputeCRC32("idle");
        BlendNodeDescription leaf;
        leaf.clipID = 0;
        first.tree = {leaf};
        // Copied from the first state, so only the name and the clip differ.
        StateDescription second = first;
        second.nameID = ComputeCRC32("walk");
        second.tree[0].clipID = 1;
        // The first state listed is the one the tests find playing after the first step, so idle
        // has to stay in front.
        description.states = {first, second};
        AnimatorController& controller = Make<AnimatorController>();
        controller.Build(description, {&idle, &walk});
        m_Animator->SetRuntimeAnimatorController(&controller);
    }
    // The base goes first, then what Make and the tests put on the list, newest first. A
    // controller is made after its clips, so it is destroyed before them.
    void TearDown() override
    {
        ScriptAPIWorldTest::TearDown();
        for (auto it = m_Owned.rbegin(); it != m_Owned.rend(); ++it)
            DestroyObjectWithChecks(Object::IDToPointer(*it), true);
    }

    // Produces an engine object of the class and puts it on the list before returning it, so it is
    // destroyed in TearDown even when a test stops early at a failed assertion.
    template <class T> T& Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject));
        m_Owned.push_back(object->GetInstanceID());
        return *object;
    }

    // A one-second clip that animates nothing the animator has.
    AnimationClip& Clip(const char* name)
    {
        // The clip exists to have a length and to carry events. Its one curve belongs to a path
        // that no transform has, so playing it changes nothing in the scene.
        AnimationClip& clip = Make<AnimationClip>();
        clip.SetName(name);
        std::vector<BakeCurve> curves(1);
        // Each key is time, value, incoming slope and outgoing slope. The two zero keys at 0 and 1
        // span the one second.
        curves[0].keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
        curves[0].id = ComputeCRC32("nothing");
        curves[0].typeID = GetBuiltinValueID(kBuiltinPositionX);
        curves[0].type = kPositionType;
        // Baking reports the size of the block here, and SetMuscleClip needs it together with the
        // pointer.
        uint32_t size = 0;
        // The block is baked with the clip's own allocator because it is handed to the clip right
        // after. The settings run from 0 to 1 and loop, so a state playing it never runs out.
        ClipMuscleConstant* muscle = BakeMuscleClip(curves, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
        clip.SetMuscleClip(muscle, size);
        return clip;
    }

    // One state, named `name`, playing the clip.
    AnimatorController& OneStateController(AnimationClip& clip, const char* name)
    {
        // Every call makes a new controller on the owned list. Its single state is the one it
        // starts in, so a test needs no Play.
        ControllerDescription description;
        StateDescription state;
        state.nameID = ComputeCRC32(name);
        BlendNodeDescription leaf;
        // Index into the one-element clip list passed to Build.
        leaf.clipID = 0;
        state.tree = {leaf};
        description.states = {state};
        AnimatorController& controller = Make<AnimatorController>();
        controller.Build(description, {&clip});
        return controller;
    }

    // The script object that stands for the animator. Calls through it take the same way as calls
    // from a game script.
    VelkoEngine::Animator& Script() { return *static_cast<VelkoEngine::Animator*>(ScriptingWrapperFor(m_Animator)); }

    GameObject* m_Deer = nullptr;
    ::Animator* m_Animator = nullptr;
    // Instance IDs, not pointers, so that each object is looked up at the moment it is destroyed.
    // Tests add what they create without Make, such as state behaviours and script assets.
    std::vector<int32_t> m_Owned;
};

TEST_F(AnimationBindingTest, TheAnimatorsCallsAreRegisteredUnderTheirScriptNames)
{
    using StringToHash = int32_t (*)(ICallString);
    // The registered function is found by its script name and cast to this signature. Nothing
    // checks the cast, so the alias has to match the real function.
    StringToHash hash = RegisteredCall<StringToHash>("VelkoEngine.Animator::StringToHash");
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(hash(ICallString{Text("walk")}), int32_t(ComputeCRC32("walk")));
    // A null string gives 0 just as an empty one does, whose CRC-32 is 0 as well.
    EXPECT_EQ(hash(ICallString{nullptr}), 0);
    EXPECT_EQ(hash(ICallString{Text("")}), 0);
    // These are checked for being registered only. They are cast to a signature that does not fit
    // and must not be called through it.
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
    // A small first step binds the animator and lands in the default state, which is checked
    // before anything is played.
    animator.Update(0.01f);
    VelkoEngine::AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName(Text("idle")));
    EXPECT_EQ(info.shortNameHash(), VelkoEngine::Animator::StringToHash(Text("idle")));

    // Play only asks for the change; the next Update carries it out. Stepping 0.1 from time 0
    // passes the Footstep event at 0.05, and the further 0.5 reaches 0.6 and passes Call at 0.5.
    animator.Play(Text("walk"), 0, 0.0f);
    animator.Update(0.1f);
    info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName(Text("walk")));
    EXPECT_NEAR(info.length(), 1.0f, 1e-5f);
    animator.Update(0.5f);
    // Each event is heard once and in the order of time.
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{"footstep 25@outside", "call hello@outside"}));

    // Asking again for the state that plays, from -infinity, keeps its time.
    const float before = animator.GetCurrentAnimatorStateInfo(0).normalizedTime();
    animator.Play(Text("walk"), 0, -std::numeric_limits<float>::infinity());
    // A step of no time applies the request without moving on, so any difference in the time would
    // come from Play itself.
    animator.Update(0.0f);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime(), before, 1e-5f);
}

TEST_F(AnimationBindingTest, BadLayersAndStatesAreReportedAndChangeNothing)
{
    VelkoEngine::Animator& animator = Script();
    // The animator has to be bound before its layers can be asked about. The reports made up to
    // here are dropped below so that only those of the bad calls are compared.
    animator.Update(0.1f);
    TakeReports();
    // Layer 99 does not exist: the answer is an info full of zeros along with one report.
    const VelkoEngine::AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(99);
    EXPECT_EQ(info.shortNameHash(), 0);
    EXPECT_EQ(info.normalizedTime(), 0.0f);
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"Invalid Layer Index"}));

    // Layer -1 leaves the layer to be found from the state. No layer holds "swim", so the search
    // reports first and the layer that was not found second.
    animator.Play(Text("swim"), -1, 0.0f);
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"Animator.GotoState: State could not be found", "Invalid Layer Index"}));
    // The refused request leaves the animator as it was, so it still plays idle.
    animator.Update(0.1f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName(Text("idle")));

    // On a given layer an unknown state is recorded, not refused: nothing is
    // reported and the layer plays on until a state it holds is asked for.
    animator.Play(Text("swim"), 0, 0.0f);
    EXPECT_TRUE(TakeReports().empty());
    animator.Update(0.1f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName(Text("idle")));
    animator.Play(Text("walk"), 0, 0.0f);
    // Shows that the unknown state asked for before does not block the layer: the next valid
    // request is carried out as usual.
    animator.Update(0.1f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName(Text("walk")));
}
// A clip's curve of a blend-shape weight, bound through the kind the skinned
// renderer registers, drives the weight of the channel named in it.
// A child "body" of the deer with a skinned renderer whose mesh has the
// blend-shape channels "squash" and "lift".
SkinnedMeshRenderer& AnimationBindingTest::MakeBlendShapeBody()
{
    GameObject& body = MakeGameObject("body");
    std::string error;
    AddComponent(body, ClassID::Transform, nullptr, &error);
    AddComponent(body, ClassID::SkinnedMeshRenderer, nullptr, &error);
    // Hung below the deer, so the clips reach it by the path "body" counted from the animator's
    // object.
    static_cast<Transform*>(body.GetTransform())->SetParent(static_cast<Transform*>(m_Deer->GetTransform()));
    SkinnedMeshRenderer& renderer = *body.QueryComponent<SkinnedMeshRenderer>();
    Mesh& mesh = Make<Mesh>();
    BlendShapeData shapes;
    // The order gives the indices the tests read weights by: "squash" is 0 and "lift" is 1.
    for (const char* name : {"squash", "lift"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        // The binding finds its channel by this hash, so it has to be that of the same name.
        channel.nameHash = ComputeCRC32(name);
        shapes.channels.push_back(channel);
        // One full weight per channel, at 100. The two lists grow together and must stay equally
        // long.
        shapes.fullWeights.push_back(100.0f);
    }
    mesh.SetBlendShapes(shapes);
    renderer.SetMesh(PPtr<Mesh>(&mesh));
    return renderer;
}

TEST_F(AnimationBindingTest, AnAnimatorDrivesABlendShapeWeightByChannelName)
{
    SkinnedMeshRenderer& renderer = MakeBlendShapeBody();

    AnimationClip& clip = Make<AnimationClip>();
    BakeCurve curve;
    // Both slopes are 100, so the curve is a straight line from 0 to 100 over the second and gives
    // 50 at the half.
    curve.keys = {{0.0f, 0.0f, 100.0f, 100.0f}, {1.0f, 100.0f, 100.0f, 100.0f}};
    curve.id = 9001;
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip({curve}, {}, BakeClipSettings{0.0f, 1.0f, false, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    clip.SetMuscleClip(muscle, size);
    // The binding tells what the baked curve drives: the child by path, the channel by name, the
    // component's class and the kind of value. Path and attribute are hashes, so a misspelt name
    // would bind to nothing.
    GenericBinding& binding = clip.AppendGenericBinding();
    binding.path = ComputeCRC32("body");
    binding.attribute = ComputeCRC32("lift");
    binding.classID = uint16_t(ClassID::SkinnedMeshRenderer);
    binding.customType = uint8_t(kBindSkinnedMeshBlendShapes);

    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, "lift"));
    // Binds and plays from time 0, which makes the next step of 0.5 land exactly at half a second.
    m_Animator->Update(0.0f);
    m_Animator->Update(0.5f);
    EXPECT_NEAR(renderer.GetBlendShapeWeight(1), 50.0f, 1e-3f);
    // The other channel of the same mesh must not be touched.
    EXPECT_EQ(renderer.GetBlendShapeWeight(0), 0.0f);
    m_Animator->SetRuntimeAnimatorController(nullptr);

    // A clip as the content describes it: a float curve on the renderer's
    // "blendShape.squash" under the path, baked as the content builder bakes.
    AnimationClip& described = Make<AnimationClip>();
    // The flag is cleared before baking because this clip is for the animator and not for the
    // legacy component.
    described.m_Legacy = false;
    FloatCurve squash;
    squash.path = "body";
    squash.classID = ClassID::SkinnedMeshRenderer;
    squash.attribute = "blendShape.squash";
    for (const float time : {0.0f, 2.0f})
    {
        // The keys are 0 at 0 s and 100 at 2 s with slope 50, so one second gives 50.
        KeyframeTpl<float> key(time, time * 50.0f);
        key.inSlope = key.outSlope = 50.0f;
        squash.curve.AddKey(key);
    }
    described.m_FloatCurves.push_back(squash);
    // Baking from the clip's curves makes the bindings too, so none is appended by hand as above.
    ASSERT_TRUE(BakeMuscleClipFromCurves(described));
    m_Animator->SetRuntimeAnimatorController(&OneStateController(described, "squash"));
    m_Animator->Update(0.0f);
    m_Animator->Update(1.0f);
    EXPECT_NEAR(renderer.GetBlendShapeWeight(0), 50.0f, 1e-2f);
    m_Animator->SetRuntimeAnimatorController(nullptr);
}
// A curve of a script component's "m_Enabled" enables and disables the
// component running its script through the component itself: near zero
// (within 0.001) is off, anything else on.
TEST_F(AnimationBindingTest, AnAnimatorEnablesAndDisablesAScriptThroughItsEnabledCurve)
{
    // The first script component on the object is not the curve's.
    ::TrellisBehaviour* other = AddScript(*m_Deer, "eventReader");
    ::TrellisBehaviour* listener = AddScript(*m_Deer, "stepListener");
    ASSERT_NE(listener, nullptr);
    ASSERT_NE(other, nullptr);
    // The curve names the component by its script asset.
    TrellisScript* asset = TrellisScript::CreateForClass(listener->GetClass());
    // CreateForClass made this asset outside Make, so it goes on the list here.
    m_Owned.push_back(asset->GetInstanceID());
    // Has to come before the curves are built, since each curve names its component through this
    // script asset.
    listener->SetScript(PPtr<TrellisScript>(asset));
    struct Case
    {
        float value;
        bool enabled;
    };
    // The component starts enabled and the expected states alternate, so every case has to bring
    // about a change. 0.0005 lies within the 0.001 around zero and means off, while -0.5 means on,
    // so the sign does not matter.
    for (const Case& c : {Case{0.0005f, false}, Case{-0.5f, true}, Case{0.0f, false}, Case{1.0f, true}})
    {
        AnimationClip& clip = Make<AnimationClip>();
        clip.m_Legacy = false;
        FloatCurve enabled;
        // The empty path is the animator's own game object.
        enabled.path = "";
        enabled.classID = ClassID::TrellisBehaviour;
        enabled.attribute = "m_Enabled";
        enabled.script = listener->GetScript();
        // Two equal keys hold the value over the whole second, so the moment of sampling makes no
        // difference.
        for (const float time : {0.0f, 1.0f})
            enabled.curve.AddKey(KeyframeTpl<float>(time, c.value));
        clip.m_FloatCurves.push_back(enabled);
        ASSERT_TRUE(BakeMuscleClipFromCurves(clip));
        m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, "toggle"));
        m_Animator->Update(0.0f);
        m_Animator->Update(0.25f);
        EXPECT_EQ(listener->GetEnabled(), c.enabled) << c.value;
        // Through the component: it leaves or joins its managers as well.
        EXPECT_EQ(listener->IsAddedToManager(), c.enabled) << c.value;
        // The other script must not be switched along with it, which would happen if the binding
        // took the first script it met.
        EXPECT_TRUE(other->GetEnabled()) << c.value;
        // Takes the clip off before the next case builds its own.
        m_Animator->SetRuntimeAnimatorController(nullptr);
    }
}

// The controller's behaviours on "walk" (the first disabled) are cloned for
// the animator; the enabled clone gets enter, update, exit and the move
// phase with the state's info and layer, the controller's own object nothing.
TEST_F(AnimationBindingTest, StateBehavioursGetEnterUpdateAndExit)
{
    // The controller from SetUp is extended here instead of building a new one, so both of its
    // states are there to move between.
    AnimatorController& controller = static_cast<AnimatorController&>(*m_Animator->GetRuntimeAnimatorController());
    // The disabled behaviour gets index 0 and the enabled one index 1. If the disabled one were
    // called as well, each message would be recorded twice.
    for (bool enabled : {false, true})
    {
        TrellisBehaviour& behaviour = *static_cast<TrellisBehaviour*>(Object::Produce(ClassID::TrellisBehaviour, 0, kMemBaseObject));
        m_Owned.push_back(behaviour.GetInstanceID());
        // Gives the bare component an instance of the script class, found by the names it was
        // registered under.
        behaviour.RebuildScriptInstance(FindScriptingClass("GameScripts", "", "stateLogger"));
        behaviour.SetEnabled(enabled);
        controller.m_StateMachineBehaviours.push_back(PPtr<Object>(&behaviour));
    }
    // For the state walk on layer 0 the range starts at 0 and covers 2 entries of the index list,
    // and those entries index the controller's behaviours. The three lists have to agree.
    controller.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges = {{StateKey{ComputeCRC32("walk"), 0}, StateRange{0, 2}}};
    controller.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices = {0, 1};
    // The controller is set again only after its lists are filled, because the clones are made
    // from them.
    m_Animator->SetRuntimeAnimatorController(&controller);

    VelkoEngine::Animator& animator = Script();
    // Before the controller's first step of time no state hears anything.
    animator.Play(Text("walk"), 0, 0.0f);
    // The change to walk is carried out here with a step of no time, and its behaviours stay
    // silent.
    animator.Update(0.0f);
    EXPECT_TRUE(ScriptEvents().empty()) << "no step of time yet";
    animator.Play(Text("idle"), 0, 0.0f);
    animator.Update(0.01f);
    // Drops whatever the way back to idle recorded, so the comparison below starts from an empty
    // list.
    ScriptEvents().clear();
    animator.Update(0.01f);
    EXPECT_TRUE(ScriptEvents().empty()) << "idle has no behaviours";
    animator.Play(Text("walk"), 0, 0.0f);
    // The first step enters walk, the second updates it, and the one after the next Play exits it.
    // Each adds its move line, which makes the six lines expected below.
    animator.Update(0.1f);
    animator.Update(0.1f);
    animator.Play(Text("idle"), 0, 0.0f);
    animator.Update(0.1f);
    // Each step's move phase follows its enter, update or exit.
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{"enter walk 0@outside", "move walk 0@outside", "update walk 0@outside",
                                                         "move walk 0@outside", "exit walk 0@outside", "move walk 0@outside"}));
    // Unbinding destroys the clones, not the controller's objects.
    m_Animator->SetRuntimeAnimatorController(nullptr);
    // The controller's references must still lead to live objects, because they belong to the
    // controller's user and not to the animator.
    for (const PPtr<Object>& behaviour : controller.m_StateMachineBehaviours)
        EXPECT_NE(static_cast<Object*>(behaviour), nullptr);
}
// The first step of time enters the default state; a step of no time after
// it updates the state and does not enter it again.
TEST_F(AnimationBindingTest, AStepOfNoTimeAfterTheFirstEntersNoStateAgain)
{
    AnimatorController& controller = static_cast<AnimatorController&>(*m_Animator->GetRuntimeAnimatorController());
    TrellisBehaviour& behaviour = *static_cast<TrellisBehaviour*>(Object::Produce(ClassID::TrellisBehaviour, 0, kMemBaseObject));
    m_Owned.push_back(behaviour.GetInstanceID());
    behaviour.RebuildScriptInstance(FindScriptingClass("GameScripts", "", "stateLogger"));
    controller.m_StateMachineBehaviours.push_back(PPtr<Object>(&behaviour));
    // The range starts at 0 with a length of 1 and belongs to idle, the state the controller
    // starts in, so the very first step has something to call.
    controller.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges = {{StateKey{ComputeCRC32("idle"), 0}, StateRange{0, 1}}};
    controller.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices = {0};
    // Taking the controller off first makes the animator set everything up anew, now with the
    // behaviour in the lists.
    m_Animator->SetRuntimeAnimatorController(nullptr);
    m_Animator->SetRuntimeAnimatorController(&controller);

    VelkoEngine::Animator& animator = Script();
    // The step of 0.1 gives the enter and move lines, the step of 0 the update and move lines. A
    // second enter in the list would mean that the state was started again.
    animator.Update(0.1f);
    animator.Update(0.0f);
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{"enter idle 0@outside", "move idle 0@outside", "update idle 0@outside", "move idle 0@outside"}));
    m_Animator->SetRuntimeAnimatorController(nullptr);
}
// A script that handles "OnAnimatorMove" hears it every step, root motion
// or not.
TEST_F(AnimationBindingTest, OnAnimatorMoveReachesAScriptWithoutRootMotion)
{
    AddScript(*m_Deer, "rootMover");
    // Root motion was not switched on for this animator. The handler's presence alone is enough to
    // get one call per step.
    m_Animator->Update(0.1f);
    m_Animator->Update(0.1f);
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{"move@outside", "move@outside"}));
}
// A clip's object-reference curve, bound through the sprite renderer's
// binding, swaps the renderer's sprite: its values index the clip's table.
// A one-second clip whose object-reference curve `id` holds reference 0
// for the first half and 1 after.
AnimationClip& AnimationBindingTest::SteppedReferenceClip(uint32_t id)
{
    AnimationClip& clip = Make<AnimationClip>();
    BakeCurve frames;
    // With flat slopes the value is 0 up to 0.5 s and 1 from 0.501 s. Only the millisecond between
    // them holds anything else, so tests sample well away from it, at 0.25 s and 0.75 s.
    frames.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.501f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    frames.id = id;
    // Marks the values as whole numbers, since they serve as indices into a table of objects.
    frames.type = kInt32Type;
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip({frames}, {}, BakeClipSettings{0.0f, 1.0f, false, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    clip.SetMuscleClip(muscle, size);
    return clip;
}

TEST_F(AnimationBindingTest, AnAnimatorSwapsASpriteThroughAnObjectReferenceCurve)
{
    GameObject& body = MakeGameObject("body");
    std::string error;
    AddComponent(body, ClassID::Transform, nullptr, &error);
    AddComponent(body, ClassID::SpriteRenderer, nullptr, &error);
    // The renderer's object must be below the deer for the path "body" to find it.
    static_cast<Transform*>(body.GetTransform())->SetParent(static_cast<Transform*>(m_Deer->GetTransform()));
    SpriteRenderer& renderer = *body.QueryComponent<SpriteRenderer>();
    Sprite& standing = Make<Sprite>();
    Sprite& leaping = Make<Sprite>();
    // A third sprite is shown at first, so finding "standing" later proves that the animator wrote
    // it.
    Sprite& before = Make<Sprite>();
    renderer.SetSprite(PPtr<Sprite>(&before));

    AnimationClip& clip = SteppedReferenceClip(9002);
    GenericBinding& binding = clip.AppendGenericBinding();
    binding.path = ComputeCRC32("body");
    binding.attribute = ComputeCRC32("m_Sprite");
    binding.classID = uint16_t(ClassID::SpriteRenderer);
    binding.customType = uint8_t(kBindSpriteRendererSprite);
    // Marks the curve as one of object references, so its value is looked up in the clip's mapping
    // and not used as a number.
    binding.isPPtrCurve = 1;
    // Curve value 0 stands for the first entry, 1 for the second.
    clip.m_PPtrCurveMapping = {PPtr<Object>(&standing), PPtr<Object>(&leaping)};

    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, "leap"));
    // Binds at time 0. The following steps lead to 0.25 s, where the curve holds 0, and to 0.75 s,
    // where it holds 1.
    m_Animator->Update(0.0f);
    m_Animator->Update(0.25f);
    EXPECT_EQ(renderer.GetSprite().GetInstanceID(), standing.GetInstanceID());
    m_Animator->Update(0.5f);
    EXPECT_EQ(renderer.GetSprite().GetInstanceID(), leaping.GetInstanceID());
    m_Animator->SetRuntimeAnimatorController(nullptr);
}
// Culling follows the visibility of the hierarchy's renderers: mode 2 skips
// the whole step while none is visible, mode 1 only the writes; without a
// renderer the animator counts as invisible; a destroyed renderer leaves.
TEST_F(AnimationBindingTest, CullingModesFollowTheRenderersVisibility)
{
    GameObject& bone = MakeGameObject("bone");
    std::string error;
    AddComponent(bone, ClassID::Transform, nullptr, &error);
    Transform& boneTransform = *static_cast<Transform*>(bone.GetTransform());
    boneTransform.SetParent(static_cast<Transform*>(m_Deer->GetTransform()));
    AnimationClip& clip = Make<AnimationClip>();
    // Holds the bone at x = 2 all the time, so a single look at x tells whether the animator wrote
    // its values.
    BakeHeldPositionClip(clip, "bone", 2.0f);
    AnimatorController& controller = OneStateController(clip, "stand");

    // One culling mode with one state of the renderer. The last field says whether the step must
    // move the bone.
    struct Case
    {
        int mode;
        bool withRenderer;
        bool visible;
        bool moved;
    };
    // Mode 0 writes even without a renderer. Modes 1 and 2 write only when there is one and it is
    // visible.
    const Case cases[] = {{0, false, false, true}, {1, false, false, false}, {2, false, false, false}, {1, true, false, false},
                          {1, true, true, true},   {2, true, false, false},  {2, true, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " renderer " << c.withRenderer << " visible " << c.visible);
        if (c.withRenderer)
        {
            // Each case that wants a renderer adds its own and destroys it at the end, so the
            // cases do not influence each other.
            ASSERT_NE(AddComponent(bone, ClassID::MeshRenderer, nullptr, &error), nullptr) << error;
        }
        // Null in the cases without a renderer, which is why the pointer is checked further down.
        Renderer* renderer = static_cast<Renderer*>(bone.QueryComponentDerived(ClassID::Renderer));
        // Has to be set before the controller, because the mode is read when the animator binds.
        m_Animator->m_CullingMode = c.mode;
        // A new binding takes the mode and the renderers.
        m_Animator->SetRuntimeAnimatorController(&controller);
        // Does the binding, so that the animator already knows the renderer when it becomes
        // visible or invisible below.
        m_Animator->Update(0.0f);
        if (renderer != nullptr)
        {
            if (c.visible)
                renderer->RendererBecameVisible();
            else
                renderer->RendererBecameInvisible();
        }
        EXPECT_EQ(m_Animator->IsVisible(), c.mode == 0 || c.visible);
        // Puts the bone back to 0 after the binding step, which may have moved it. Without this, a
        // 2 left from before would look like a write.
        boneTransform.SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        m_Animator->Update(0.1f);
        EXPECT_EQ(boneTransform.GetLocalPosition().x, c.moved ? 2.0f : 0.0f);
        if (renderer != nullptr)
        {
            // Cases with a renderer use modes 1 and 2 only, so once it is destroyed the animator
            // has to count as invisible.
            DestroyObjectWithChecks(renderer, true);
            EXPECT_FALSE(m_Animator->IsVisible());
        }
    }
    // A renderer added beside the animator joins the list at once; coming
    // into view while listed, the animator catches up with the frame's step
    // at once (a time manager of the test's own, on a fake clock, gives it).
    m_Animator->m_CullingMode = 2;
    // Binds again in mode 2 with no renderer left in the hierarchy.
    m_Animator->Update(0.0f);
    EXPECT_FALSE(m_Animator->IsVisible());
    // This renderer goes on the animator's own object, not on the child as in the cases above.
    ASSERT_NE(AddComponent(*m_Deer, ClassID::MeshRenderer, nullptr, &error), nullptr) << error;
    ScopedFakeTimeManager fakeTime;
    // Moves the fake clock on by a tenth of a second, so that the catching up has a step of time
    // to use.
    fakeTime.Advance(0.1);
    TimeManager& time = fakeTime.Get();
    boneTransform.SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    // No Update follows this call, so the bone at x = 2 can only come from the step made inside
    // it.
    static_cast<Renderer*>(m_Deer->QueryComponentDerived(ClassID::Renderer))->RendererBecameVisible();
    EXPECT_TRUE(m_Animator->IsVisible());
    EXPECT_GT(time.GetDeltaTime(), 0.0f);
    EXPECT_EQ(boneTransform.GetLocalPosition().x, 2.0f) << "brought up to date on coming into view";
    m_Animator->SetRuntimeAnimatorController(nullptr);
}
// A looping clip whose motion curve of `slot` (0 MotionT.x .. 2 MotionT.z)
// walks one unit a second.
AnimationClip& AnimationBindingTest::MotionClip(int slot)
{
    AnimationClip& clip = Make<AnimationClip>();
    BakeCurve walk;
    // A line of slope 1 from 0 to 1, so the distance covered equals the time stepped.
    walk.keys = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    BakeCurve w;
    // Holds the rotation's w at 1, the value it has in a rotation that turns nothing, so the
    // motion goes straight on.
    w.keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip({walk}, {w}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    // The index array says which curve feeds which motion slot. Curves of the first list are
    // counted before those of the second, so "walk" is 0 and "w" is 1. The entries are filled in
    // before the clip takes the block.
    muscle->m_IndexArray[slot] = 0;
    muscle->m_IndexArray[6] = 1; // MotionQ.w
    clip.SetMuscleClip(muscle, size);
    return clip;
}

// Root motion goes to a script that handles "OnAnimatorMove" instead of
// moving the game object, even with the animator's own root motion on.
TEST_F(AnimationBindingTest, RootMotionGoesToAScriptThatMovesItself)
{
    // The walk also holds the root's own scale at 2.
    AnimationClip& clip = Make<AnimationClip>();
    BakeCurve walk;
    walk.keys = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    // Entry 0 holds the rotation's w, entries 1 to 3 the three axes of the scale.
    std::vector<BakeCurve> held(4);
    held[0].keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
    for (int axis = 0; axis < 3; ++axis)
    {
        held[size_t(axis) + 1].keys = {{0.0f, 2.0f, 0.0f, 0.0f}};
        // The hash of the empty path, which is the animator's own object.
        held[size_t(axis) + 1].id = ComputeCRC32("");
        held[size_t(axis) + 1].typeID = GetBuiltinValueID(kBuiltinScaleX + axis);
        held[size_t(axis) + 1].type = kScaleType;
    }
    uint32_t size = 0;
    ClipMuscleConstant* muscle =
        BakeMuscleClip({walk}, held, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    // The ramp comes first with index 0 and the first held curve follows with index 1, so the held
    // w has to stay in front of the scale curves.
    muscle->m_IndexArray[2] = 0; // MotionT.z
    muscle->m_IndexArray[6] = 1; // MotionQ.w
    clip.SetMuscleClip(muscle, size);
    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, "walk"));
    m_Animator->m_ApplyRootMotion = true;
    Transform& root = *static_cast<Transform*>(m_Deer->GetTransform());

    // The first step moves 0.25 at scale 1 and also writes scale 2. The second moves 0.25 * 2 =
    // 0.5, so z ends at 0.75.
    m_Animator->Update(0.25f);
    m_Animator->Update(0.25f);
    // The second step moves twice as far: the root's world scale is 2 by then.
    EXPECT_NEAR(root.GetPosition().z, 0.75f, 1e-3f) << "without the script the animator moves the root";
    EXPECT_NEAR(root.GetLocalScale().x, 2.0f, 1e-5f) << "and writes the root's own scale";
    // Added while the animator is already playing, and it counts from the next step on.
    AddScript(*m_Deer, "rootMover");
    // Scale 1 is put back so that a further write of 2 would be seen.
    root.SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    m_Animator->Update(0.25f);
    m_Animator->Update(0.25f);
    // Still the 0.75 from before the script was there: two more steps passed and the transform did
    // not move.
    EXPECT_NEAR(root.GetPosition().z, 0.75f, 1e-3f);
    EXPECT_EQ(root.GetLocalScale().x, 1.0f) << "a root the script moves keeps its own values";
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{"move@outside", "move@outside"}));
    m_Animator->SetRuntimeAnimatorController(nullptr);
}
// An event method taking the whole event gets the animator's state and clip.
TEST_F(AnimationBindingTest, AnEventMethodTakingTheWholeEventGetsTheAnimatorsRecord)
{
    AddScript(*m_Deer, "eventReader");
    VelkoEngine::Animator& animator = Script();
    // The first step binds in idle. Walk then passes Footstep with the step of 0.1 and Call with
    // the step of 0.5.
    animator.Update(0.01f);
    animator.Play(Text("walk"), 0, 0.0f);
    animator.Update(0.1f);
    animator.Update(0.5f);
    // This script has no method called Call, so the second event leaves no line. The check below
    // shows that it leaves no report either.
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{"event Footstep 25 animator 1 1.000000@outside"}));
    EXPECT_EQ(TakeReports(), std::vector<std::string>{});
}

// A new event knows no source: the getters that need one log and answer
// what is stored.
TEST_F(AnimationBindingTest, ANewEventHasNoSourceAndItsSourceGettersSaySo)
{
    auto* event = Trellis::New<VelkoEngine::AnimationEvent>();
    event->Construct();
    EXPECT_FALSE(event->isFiredByLegacy());
    EXPECT_FALSE(event->isFiredByAnimator());
    EXPECT_EQ(ScriptingStringToUTF8(event->functionName()), "");
    // Drops earlier reports, so that the two compared below come from the two getters.
    TakeReports();
    EXPECT_EQ(event->animationState(), nullptr);
    EXPECT_EQ(event->animatorClipInfo().m_ClipInstanceID, 0);
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{
                                 "AnimationEvent was not fired by Animation component, you shouldn't use AnimationEvent.animationState",
                                 "AnimationEvent was not fired by Animator component, you shouldn't use AnimationEvent.animatorClipInfo"}));
    // The engine copies its record whole after the header.
    const char* base = reinterpret_cast<const char*>(event);
    // The engine's record and the script class describe the same bytes after the object header. If
    // a field is added or moved in one of them, the offsets drift apart and scripts would read the
    // wrong values.
    EXPECT_EQ(reinterpret_cast<const char*>(&event->m_StateSender) - base,
              ptrdiff_t(sizeof(Trellis::ScriptObject) + offsetof(AnimationEventScriptRecord, stateSender)));
    EXPECT_EQ(reinterpret_cast<const char*>(&event->m_AnimatorClipInfo) - base,
              ptrdiff_t(sizeof(Trellis::ScriptObject) + offsetof(AnimationEventScriptRecord, animatorClipInfo)));
    // Only the time differs between the two hashes, so it must be part of them.
    event->set_time(0.5f);
    const int32_t hash = event->GetHash();
    event->set_time(0.25f);
    EXPECT_NE(event->GetHash(), hash);
    // The hash also reads the function name and raises the null reference error without one.
    event->set_functionName(nullptr);
    EXPECT_EQ(RaisedBy([&] { event->GetHash(); }), "System.NullReferenceException");
}

TEST(AnimationValueTypes, BoneDescriptionsAreScriptValueTypes)
{
    VelkoEngine::HumanBone bone;
    bone.set_boneName(Text("Hips"));
    bone.set_humanName(Text("hips"));
    EXPECT_EQ(ScriptingStringToUTF8(bone.boneName()), "Hips");
    EXPECT_EQ(ScriptingStringToUTF8(bone.humanName()), "hips");
    // Value types are stored in place, in fields and arrays, so registering one of these as an
    // ordinary class would change how scripts hold it.
    for (const char* name : {"HumanBone", "HumanLimit", "SkeletonBone"})
    {
        ScriptingClassPtr klass = FindScriptingClass(kEngineImageName, "VelkoEngine", name);
        ASSERT_NE(klass, nullptr) << name;
        EXPECT_TRUE(ScriptingClassIsValueType(klass)) << name;
    }
}

TEST(AnimationValueTypes, HashesOfStateAndTransitionInfo)
{
    using VelkoEngine::Animator;
    const int32_t run = Animator::StringToHash(Text("run"));
    VelkoEngine::AnimatorStateInfo state;
    // Only this hash is set and the others stay 0. IsName still says yes, so a match on any of the
    // stored hashes that hold the name will do, and the short name hash remains 0.
    state.m_Path = run;
    EXPECT_TRUE(state.IsName(Text("run")));
    EXPECT_EQ(state.nameHash(), run);
    EXPECT_EQ(state.shortNameHash(), 0);
    EXPECT_FALSE(state.IsName(Text("walk")));
    VelkoEngine::AnimatorTransitionInfo transition;
    // The full path answers IsName. The user name is a hash of its own and stays unmatched here.
    transition.m_FullPath = run;
    // A type of 2 reads as an entry transition and not as an exit one.
    transition.m_TransitionType = 2;
    EXPECT_TRUE(transition.IsName(Text("run")));
    EXPECT_FALSE(transition.IsUserName(Text("run")));
    EXPECT_TRUE(transition.entry());
    EXPECT_FALSE(transition.exit());
    // A name whose CRC-32 is 2^31 or more is a negative hash.
    EXPECT_LT(Animator::StringToHash(Text("walk")), 0) << "CRC-32 of walk is " << kinemo::ComputeCRC32("walk");
}

// Curves: keys sorted at construction, the empty curve, and the index and
// handle errors in their order.
TEST_F(AnimationBindingTest, CurvesSortTheirKeysAndReportBadIndicesAndHandles)
{
    using VelkoEngine::AnimationCurve;
    using VelkoEngine::Keyframe;
    // The keys go in with falling times 2, 1, 0, so every key but the middle one has to move for
    // the order to be right.
    auto* keys = static_cast<Trellis::ScriptArrayOf<Keyframe>*>(ScriptingArrayNew(Trellis::ClassOf<Keyframe>(), sizeof(Keyframe), 3));
    keys->Data()[0] = Keyframe(2.0f, 4.0f);
    keys->Data()[1] = Keyframe(1.0f, 2.0f);
    keys->Data()[2] = Keyframe(0.0f, 0.0f, 2.0f, 2.0f);
    AnimationCurve* curve = AnimationCurve::New(keys);
    ASSERT_EQ(curve->length(), 3);
    Trellis::ScriptArrayOf<Keyframe>* sorted = curve->keys();
    ASSERT_EQ(sorted->Length(), 3u);
    EXPECT_EQ(sorted->Data()[0].time(), 0.0f);
    EXPECT_EQ(sorted->Data()[2].time(), 2.0f);
    // After sorting, index 1 is the key at time 1 with value 2.
    EXPECT_EQ(curve->Item(1).m_Value, 2.0f);
    // The time 2.5 lies after the last key at 2, whose value 4 is held.
    EXPECT_NEAR(curve->Evaluate(2.5f), 4.0f, 1e-5f) << "clamped after the last key";

    using GetKey = Keyframe (*)(ScriptingObjectPtr, int32_t);
    // The registered call is used directly, because it can be given a null curve, which a method
    // call on the script object cannot.
    GetKey getKey = RegisteredCall<GetKey>("VelkoEngine.AnimationCurve::GetKey_Internal");
    ASSERT_NE(getKey, nullptr);
    // Both arguments are bad here and the index error wins, so the index is checked before the
    // handle. With index 0 the null handle is what gets reported.
    EXPECT_EQ(RaisedBy([&] { getKey(nullptr, -1); }), "System.IndexOutOfRangeException: GetKey");
    EXPECT_EQ(RaisedBy([&] { getKey(nullptr, 0); }), "System.NullReferenceException: GetRef");
    // The curve has three keys, so 3 is the first index past the end and 2 the last valid one.
    EXPECT_EQ(RaisedBy([&] { getKey(curve, 3); }), "System.IndexOutOfRangeException: GetKey");
    EXPECT_EQ(getKey(curve, 2).m_Value, 4.0f);

    // A null array makes a curve with no keys, and evaluating it gives 0 without an error.
    AnimationCurve* empty = AnimationCurve::New(nullptr);
    EXPECT_EQ(empty->length(), 0);
    EXPECT_EQ(empty->keys()->Length(), 0u);
    EXPECT_EQ(empty->Evaluate(1.0f), 0.0f);

    // Gives up the engine's curve behind the script object. The object itself can still be called,
    // and the evaluation below raises the null reference error.
    empty->Finalize();
    AnimationCurve* unbacked = empty;
    EXPECT_EQ(RaisedBy([&] { unbacked->Evaluate(0.0f); }), "System.NullReferenceException: GetRef");
    using Cleanup = void (*)(ScriptingObjectPtr);
    Cleanup cleanup = RegisteredCall<Cleanup>("VelkoEngine.AnimationCurve::Cleanup");
    ASSERT_NE(cleanup, nullptr);
    // Neither call may fail: one has no object at all, the other an object whose curve is already
    // gone.
    cleanup(nullptr);
    cleanup(unbacked);
    // Only the registration is looked at, through a signature that does not fit the functions and
    // must not be called.
    for (const char* name : {"VelkoEngine.AnimationCurve::Init", "VelkoEngine.AnimationCurve::Evaluate", "VelkoEngine.AnimationCurve::get_length",
                             "VelkoEngine.AnimationCurve::GetKeys", "VelkoEngine.AnimationState::get_time", "VelkoEngine.AnimationState::set_time",
                             "VelkoEngine.AnimationState::get_speed", "VelkoEngine.AnimationState::set_speed",
                             "VelkoEngine.AnimationState::get_length", "VelkoEngine.AnimationState::set_layer",
                             "VelkoEngine.AnimationState::get_clip", "VelkoEngine.AnimationState::get_name",
                             "VelkoEngine.Animation::GetState", "VelkoEngine.Animation::GetStateAtIndex"})
        EXPECT_NE(RegisteredCall<void (*)()>(name), nullptr) << name;
}

// The legacy component's states as tracked references: by name, by index,
// through the enumerator; their members reach the engine's state.
double s_LegacyNow = 0.0;
// The clock is installed as a plain function pointer, which cannot carry state, so the time is
// kept in a global.
double LegacyClock()
{
    return s_LegacyNow;
}

class LegacyStateBindingTest : public AnimationBindingTest
{
protected:
    void SetUp() override
    {
        AnimationBindingTest::SetUp();
        // The global keeps its value from one test to the next, so each starts again from 0,
        // before the clock is installed.
        s_LegacyNow = 0.0;
        SetAnimationClock(&LegacyClock);
        std::string error;
        AddComponent(*m_Deer, ClassID::Animation, nullptr, &error);
        m_Animation = m_Deer->QueryComponent<::Animation>();
        ASSERT_NE(m_Animation, nullptr) << error;
        // Clips are added in this order, and it is also the order of the states by index and
        // through the enumerator: 0 graze, 1 trot, 2 leap.
        for (const char* name : {"graze", "trot", "leap"})
        {
            AnimationClip& clip = Make<AnimationClip>();
            clip.SetName(name);
            Vector3Curve still;
            // No transform has this path. The curve only gives the clip its length of one second.
            still.path = "nothing";
            still.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f::zero));
            still.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f::zero));
            clip.m_PositionCurves.push_back(still);
            // Called once the curves are in place, so the clip takes them in before the component
            // gets it.
            clip.AwakeAfterLoad(kAwakeCreatedFromCode);
            // Marks the clip as one for the legacy component, the opposite of what the clips baked
            // for the animator need.
            clip.m_Legacy = true;
            clip.m_WrapMode = kWrapLoop;
            AnimationEvent step;
            step.time = 0.05f;
            step.functionName = "Footstep";
            // Recorded in tenths as 15, which tells it apart from the animator clip's 25.
            step.floatParameter = 1.5f;
            clip.m_Events = {step};
            m_Animation->AddClip(clip, name);
            m_LegacyClips.push_back(&clip);
        }
    }
    // The clock goes back to the default only after the base has taken the scene down.
    void TearDown() override
    {
        AnimationBindingTest::TearDown();
        SetAnimationClock(nullptr);
    }
    // Takes a point in time, not a step. The clock and the update get the same value, so whatever
    // reads the clock agrees with the update.
    void Advance(double to)
    {
        // Set before the update, which may read the clock while it runs.
        s_LegacyNow = to;
        m_Animation->UpdateAnimation(to);
    }
    // Plain pointers in the order of the states, so index 1 is the clip of "trot". Make's list
    // owns the clips.
    std::vector<AnimationClip*> m_LegacyClips;
    VelkoEngine::Animation& Legacy() { return *static_cast<VelkoEngine::Animation*>(ScriptingWrapperFor(m_Animation)); }
    ::Animation* m_Animation = nullptr;
};

TEST_F(LegacyStateBindingTest, StatesAreFoundByNameIndexAndEnumerator)
{
    VelkoEngine::Animation& animation = Legacy();
    ASSERT_EQ(animation.GetStateCount(), 3);
    VelkoEngine::AnimationState* trot = animation.Item(Text("trot"));
    ASSERT_NE(trot, nullptr);
    EXPECT_EQ(ScriptingStringToUTF8(trot->name()), "trot");
    EXPECT_EQ(animation.GetState(Text("Trot")), nullptr) << "names match exactly";
    EXPECT_EQ(trot->clip(), ScriptingWrapperFor(m_LegacyClips[1]));
    EXPECT_NEAR(trot->length(), 1.0f, 1e-5f);
    trot->set_speed(2.0f);
    // Read through the engine's own state, which shows that the script object refers to it and
    // holds no copy.
    EXPECT_EQ(m_Animation->GetState("trot")->GetSpeed(), 2.0f);
    // The unwrapped time, not the looped one.
    trot->set_time(1.5f);
    EXPECT_EQ(trot->time(), 1.5f);
    trot->set_layer(3);
    // The layer goes the same way as the speed, from the script object to the engine's state.
    EXPECT_EQ(m_Animation->GetState("trot")->GetLayer(), 3);

    std::vector<std::string> walked;
    // A new enumerator stands before the first state, so Current raises an error until MoveNext
    // has been called once.
    VelkoEngine::Animation::Enumerator* it = animation.GetEnumerator();
    EXPECT_EQ(RaisedBy([&] { it->Current(); }), "VelkoEngine.VelkoException: Animation State out of bounds!");
    while (it->MoveNext())
        walked.push_back(ScriptingStringToUTF8(it->Current()->name()));
    EXPECT_EQ(walked, (std::vector<std::string>{"graze", "trot", "leap"}));
    // With three states the index 3 is the first one past the end. It raises the same error as a
    // negative index.
    EXPECT_EQ(RaisedBy([&] { animation.GetStateAtIndex(3); }), "VelkoEngine.VelkoException: Animation State out of bounds!");
    EXPECT_EQ(RaisedBy([&] { animation.GetStateAtIndex(-1); }), "VelkoEngine.VelkoException: Animation State out of bounds!");

    EXPECT_EQ(animation.Item(Text("trot")), trot) << "one script object per state";
    EXPECT_EQ(animation.GetStateAtIndex(1), trot);

    // Made without a state of the engine behind it, so every access has to raise an error instead
    // of reading through nothing.
    auto* detached = Trellis::New<VelkoEngine::AnimationState>();
    EXPECT_EQ(RaisedBy([&] { detached->time(); }), "System.NullReferenceException: GetRef");
    using GetTime = float (*)(ScriptingObjectPtr);
    GetTime getTime = RegisteredCall<GetTime>("VelkoEngine.AnimationState::get_time");
    ASSERT_NE(getTime, nullptr);
    // A null script object and one without a state raise the same error.
    EXPECT_EQ(RaisedBy([&] { getTime(nullptr); }), "System.NullReferenceException: GetRef");
}

// Play answers whether anything plays: a name no state has plays nothing.
TEST_F(LegacyStateBindingTest, PlayByNameAnswersWhetherAStatePlays)
{
    VelkoEngine::Animation& animation = Legacy();
    // Keeps what the failed calls print out of the test's output. The capture has to be ended
    // below before another can begin.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(animation.Play(Text("gallop")));
    EXPECT_FALSE(animation.Play(Text("gallop"), VelkoEngine::PlayMode(1)));
    testing::internal::GetCapturedStdout();
    // Neither failed call started another state in place of the unknown one.
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_TRUE(animation.Play(Text("trot")));
    EXPECT_TRUE(animation.IsPlaying(Text("trot")));
    EXPECT_TRUE(animation.Play(Text("leap"), VelkoEngine::PlayMode(1))) << "queued behind trot";
}

TEST_F(LegacyStateBindingTest, ALegacyEventCarriesItsStateToAMethodTakingTheEvent)
{
    AddScript(*m_Deer, "eventReader");
    ASSERT_TRUE(m_Animation->Play("leap", 0));
    // The first update is at the start, the second at 0.1 s passes the event at 0.05 s.
    Advance(0.0);
    Advance(0.1);
    // The line names the state "leap", which the script read from the event itself.
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{"event Footstep 15 legacy leap@outside"}));
}
// A legacy event's handler that destroys its own game object at once is
// refused: the state that fired the event, and the component walking its
// states, go on on live memory.
TEST_F(LegacyStateBindingTest, ALegacyEventHoldsOffImmediateDestruction)
{
    AddScript(*m_Deer, "hookedScript");
    // The ID is kept so that the object can be looked up afterwards, without trusting the pointer
    // to be alive.
    const int32_t deer = m_Deer->GetInstanceID();
    int calls = 0;
    // Runs inside the component's walk over its states. It checks that the guard is up and then
    // tries to destroy the object that owns the walking component.
    s_FootstepHook = [this, &calls]
    {
        ++calls;
        EXPECT_TRUE(GetDisableImmediateDestruction()) << "held off during the call";
        // The last argument leaves the destruction checks in force, unlike the true that TearDown
        // passes.
        DestroyObjectWithChecks(m_Deer, false);
    };
    ASSERT_TRUE(m_Animation->Play("leap", 0));
    TakeReports();
    Advance(0.0);
    Advance(0.1);
    // The hook refers to a local of this test, so it must be gone before the test returns.
    s_FootstepHook = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Object::IDToPointer(deer), m_Deer);
    const std::vector<std::string> reports = TakeReports();
    // One attempt, one report. The text is searched for its key sentence only.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Destroying GameObjects immediately is not permitted"), std::string::npos) << reports[0];
    EXPECT_FALSE(GetDisableImmediateDestruction()) << "restored after the call";
    // The same component at the same address, so it was not destroyed and made again.
    ASSERT_EQ(m_Deer->QueryComponent<::Animation>(), m_Animation);
    EXPECT_TRUE(m_Animation->IsPlaying("leap")) << "the state plays on";
}
// A skinned renderer without bone transforms below an animator with an
// avatar and no transform hierarchy takes its bone matrices from the
// animator's skeleton pose, its bones found by their path hashes in the
// skeleton. An animator with its transform hierarchy skins through the bone
// transforms: it gives such a renderer no pose.
TEST_F(AnimationBindingTest, ASkinnedRendererWithoutBoneTransformsFollowsTheAnimatorsPose)
{
    Avatar& avatar = Make<Avatar>();
    FillRootAndBoneAvatar(avatar);
    Transform& root = *static_cast<Transform*>(m_Deer->GetTransform());
    GameObject& bone = MakeGameObject("bone");
    GameObject& body = MakeGameObject("body");
    std::string error;
    AddComponent(bone, ClassID::Transform, nullptr, &error);
    AddComponent(body, ClassID::Transform, nullptr, &error);
    static_cast<Transform*>(bone.GetTransform())->SetParent(&root);
    static_cast<Transform*>(body.GetTransform())->SetParent(&root);
    SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(AddComponent(body, ClassID::SkinnedMeshRenderer, nullptr, &error));
    ASSERT_NE(renderer, nullptr) << error;
    Mesh& mesh = Make<Mesh>();
    // Two bind poses, so the mesh needs two bone hashes. The first attempt below gives it one and
    // is refused.
    const Matrix4x4f bindPoses[2];
    mesh.SetBindPoses(bindPoses, 2);
    renderer->SetMesh(&mesh);

    // Away from the origin, so that world and local positions cannot be confused in the results.
    root.SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    m_Animator->m_Avatar = &avatar;
    AnimationClip& held = Make<AnimationClip>();
    // Holds the bone 1.5 away from the root along x.
    BakeHeldPositionClip(held, "bone", 1.5f);
    m_Animator->SetRuntimeAnimatorController(&OneStateController(held, "held"));
    m_Animator->Update(0.1f);

    Matrix4x4f matrices[2];
    mesh.SetBoneNameHashes({ComputeCRC32("bone")});
    TakeReports();
    EXPECT_FALSE(renderer->GetBoneMatrices(matrices, 2));
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"Bones do not match bindpose."}));
    // The order gives the matrix indices: 0 is the bone, 1 the root, whose path is empty.
    mesh.SetBoneNameHashes({ComputeCRC32("bone"), ComputeCRC32("")});
    // Makes the bone the root bone, which the skin's matrices further down are relative to.
    mesh.SetRootBoneNameHash(ComputeCRC32("bone"));
    EXPECT_FALSE(renderer->GetBoneMatrices(matrices, 2)) << "the animator has its transform hierarchy";
    EXPECT_EQ(renderer->GetBoundAnimator(), nullptr);
    EXPECT_TRUE(TakeReports().empty());
    // The flag is looked at when the animator binds, so the bindings are dropped and a step is run
    // to take it in.
    m_Animator->m_HasTransformHierarchy = false;
    m_Animator->ClearBindings();
    m_Animator->Update(0.1f);
    ASSERT_TRUE(renderer->GetBoneMatrices(matrices, 2));
    EXPECT_EQ(renderer->GetBoundAnimator(), m_Animator);
    // Root plus bone is 2 + 1.5 = 3.5, and the root alone is 2.
    EXPECT_NEAR(matrices[0].GetPosition().x, 3.5f, 1e-5f);
    EXPECT_NEAR(matrices[1].GetPosition().x, 2.0f, 1e-5f);
    // The pose follows the next step.
    root.SetPosition(Vector3f(-1.0f, 0.0f, 0.0f));
    m_Animator->Update(0.1f);
    ASSERT_TRUE(renderer->GetBoneMatrices(matrices, 2));
    // With the root at -1 the bone is at -1 + 1.5 = 0.5.
    EXPECT_NEAR(matrices[0].GetPosition().x, 0.5f, 1e-5f);
    // A skin's matrices come from the animator's job: relative to the root
    // bone, times the bind poses; the job ran after the animator's fence and
    // took its place.
    mesh.GetSkinForWriting().resize(1);
    Vector3f corner(0.0f, 0.0f, 0.0f);
    mesh.SetVertices(&corner, 1);
    // The triangle uses the same vertex three times. It covers no area but gives the mesh
    // something to draw.
    const uint32_t triangle[3] = {0, 0, 0};
    mesh.SetTriangles(triangle, 3, 0);
    mesh.GetSkinForWriting()[0].weight[0] = 1.0f;
    // From here on the info belongs to the test, which has to destroy it after use.
    SkinMeshInfo* info = renderer->PrepareSkin(kSkinKeepOutputBuffer);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->boneCount, 2);
    // The matrices are read only after the deformation has run, because they are filled in by a
    // job.
    DeformSkinnedMesh(*info);
    // Relative to the bone at 0.5, the bone itself is at 0 and the root at -1 - 0.5 = -1.5.
    EXPECT_NEAR(info->boneMatrices[0].GetPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(info->boneMatrices[1].GetPosition().x, -1.5f, 1e-5f);
    // The animator now holds the fence of the renderer's job, so its next step has that job to
    // wait for.
    EXPECT_EQ(m_Animator->GetSkinMatrixFence().group, renderer->GetSkinFence().group);
    DestroySkinMeshInfo(info);
    // Unbinding the animator drops the renderer's bone mapping; the next
    // matrices bind it again.
    m_Animator->ClearBindings();
    // The renderer lets go as soon as the animator unbinds, not when it is asked for matrices the
    // next time.
    EXPECT_EQ(renderer->GetBoundAnimator(), nullptr);
    ASSERT_TRUE(renderer->GetBoneMatrices(matrices, 2));
    EXPECT_EQ(renderer->GetBoundAnimator(), m_Animator);
    // The animator going away unbinds the renderer.
    m_Animator->m_Avatar = nullptr;
    m_Animator->SetRuntimeAnimatorController(nullptr);
    DestroyObjectWithChecks(m_Animator, true);
    // The member would otherwise point to a destroyed component.
    m_Animator = nullptr;
    EXPECT_EQ(renderer->GetBoundAnimator(), nullptr);
    // With no bone transforms and no animator there is nothing to take a pose from.
    EXPECT_FALSE(renderer->GetBoneMatrices(matrices, 2));
}

// Before its writes a humanoid animator calls "OnAnimatorIK" with each
// layer that asks for an IK pass; a generic one never does.
TEST_F(AnimationBindingTest, HumanoidAnimatorsCallTheirScriptsOnEachIKLayer)
{
    AddScript(*m_Deer, "ikListener");
    Avatar& humanoid = Make<Avatar>();
    FillRootAndBoneAvatar(humanoid, true);
    Avatar& generic = Make<Avatar>();
    FillRootAndBoneAvatar(generic);
    ASSERT_TRUE(humanoid.IsHuman());
    AnimatorController& controller = OneStateController(Clip("pose"), "pose");
    // Reaches into the built controller so that the cases can switch the IK pass on and off
    // without building it again. The reference holds as long as the controller is not rebuilt.
    LayerConstant& layer = const_cast<ControllerConstant*>(controller.GetControllerConstant())->m_LayerArray[0];
    // An avatar, the layer's flag and the calls expected from one step.
    struct Case
    {
        const char* what;
        Avatar* avatar;
        bool ikPass;
        std::vector<std::string> expected;
    };
    // A call needs both a humanoid avatar and a layer that asks for the pass. Each of the other
    // three cases lacks one of the two.
    const Case cases[] = {
        {"humanoid, IK layer", &humanoid, true, {"ik 0@outside"}},
        {"humanoid, no IK pass", &humanoid, false, {}},
        {"generic avatar", &generic, true, {}},
        {"no avatar", nullptr, true, {}},
    };
    m_Animator->SetRuntimeAnimatorController(&controller);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Animator->m_Avatar = c.avatar;
        // The avatar is taken in when the animator binds, so each case has to start with a new
        // binding.
        m_Animator->ClearBindings();
        layer.m_IKPass = c.ikPass;
        ScriptEvents().clear();
        m_Animator->Update(0.1f);
        EXPECT_EQ(ScriptEvents(), c.expected);
    }
    // The avatars belong to this test's owned objects, so the animator stops referring to them
    // here.
    m_Animator->m_Avatar = nullptr;
}

// Float curves on a script's fields: bound on the script component running
// the binding's script (not the first script of the game object), float and
// bool fields only; the script hears once per write that its fields changed.
// A "paceKeeper" script component on the deer after an "ikListener" one.
TrellisBehaviour* AnimationBindingTest::AddPaceKeeper()
{
    // Goes on first on purpose: a binding that took the first script of the object would end up
    // here and miss the fields.
    AddScript(*m_Deer, "ikListener");
    // The asset names the class for the bindings. A null asset ends the helper with null, and the
    // callers assert on that.
    TrellisScript* script = TrellisScript::CreateForClass(FindScriptingClass("GameScripts", "", "paceKeeper"));
    if (script == nullptr)
        return nullptr;
    m_Owned.push_back(script->GetInstanceID());
    TrellisBehaviour* keeper = dynamic_cast<TrellisBehaviour*>(AddComponent(*m_Deer, ClassID::TrellisBehaviour, nullptr, nullptr));
    // The component is added without a script and gets its instance from the asset, after which
    // its fields exist.
    if (keeper != nullptr)
        keeper->SetScript(PPtr<TrellisScript>(script));
    return keeper;
}

TEST_F(AnimationBindingTest, AnAnimatorDrivesTheFloatAndBoolFieldsOfTheScriptItNames)
{
    TrellisBehaviour* keeper = AddPaceKeeper();
    ASSERT_NE(keeper, nullptr);
    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("pacing");
    std::vector<BakeCurve> curves(3);
    // The curves are in the order of the bindings below: "pace" rises by 2 a second, "running" is
    // held at 1 and "steps" at 5.
    curves[0].keys = {{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}};
    curves[1].keys = {{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    curves[2].keys = {{0.0f, 5.0f, 0.0f, 0.0f}, {1.0f, 5.0f, 0.0f, 0.0f}};
    for (uint32_t i = 0; i < 3; ++i)
        curves[i].id = 9100 + i;
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip(curves, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    clip.SetMuscleClip(muscle, size);
    for (const char* field : {"pace", "running", "steps"})
    {
        // Path, field and class say where to write, and the script ID says which of the object's
        // script components is meant.
        GenericBinding& binding = clip.AppendGenericBinding();
        binding.path = ComputeCRC32("");
        binding.attribute = ComputeCRC32(field);
        binding.classID = uint16_t(ClassID::TrellisBehaviour);
        binding.script.SetInstanceID(keeper->GetScript().GetInstanceID());
    }
    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, "pacing"));
    // Clears the list before the step, so the one expected line belongs to it.
    ScriptEvents().clear();
    m_Animator->Update(0.25f);
    // Refers to the live instance, so the later checks read new values through the same name.
    const paceKeeper& fields = *reinterpret_cast<const paceKeeper*>(keeper->GetInstance());
    EXPECT_NEAR(fields.pace, 0.5f, 1e-3f);
    EXPECT_TRUE(fields.running);
    EXPECT_EQ(fields.steps, 0) << "an int field is not bound";
    // Two fields changed in this pass, but the script is told once.
    EXPECT_EQ(ScriptEvents(), std::vector<std::string>{"applied@outside"});
    // A pass that leaves every field as it was tells the script nothing.
    ScriptEvents().clear();
    // A step of no time samples the same values again, so there is no change to tell of.
    m_Animator->Update(0.0f);
    EXPECT_NEAR(fields.pace, 0.5f, 1e-3f);
    EXPECT_TRUE(ScriptEvents().empty());
    m_Animator->Update(0.25f);
    EXPECT_EQ(ScriptEvents(), std::vector<std::string>{"applied@outside"});

    // The script class's field table goes when callback list 1 runs (script
    // classes may have changed) and is built again at the next binding.
    GenericBindingCache& cache = *GetGenericBindingCache();
    EXPECT_GE(cache.GetScriptFieldTableCount(), 1u);
    // Runs the callback list by hand to stand for a change of the script classes. The cache must
    // have dropped its tables when the call returns.
    GetGlobalCallbackLists().neverRun1.Invoke();
    EXPECT_EQ(cache.GetScriptFieldTableCount(), 0u);
    m_Animator->ClearBindings();
    // The clip never goes below 0, so a value of at least 0 after the next step proves that the
    // field is bound and written again.
    reinterpret_cast<paceKeeper*>(keeper->GetInstance())->pace = -1.0f;
    m_Animator->Update(0.25f);
    EXPECT_GE(fields.pace, 0.0f) << "bound again";
    EXPECT_EQ(cache.GetScriptFieldTableCount(), 1u);
}

// "idle" reaches "walk" through the entry node of the sub-state machine
// "Moves" and comes back through its exit node: the machine's behaviour hears
// of both when the controller runs its state machines where behaviours may be
// called, and of neither when they run in the evaluation job.
TEST_F(AnimationBindingTest, ASubStateMachinesBehaviourHearsOfItsEntryAndExit)
{
    AnimationClip& idle = Clip("idle");
    AnimationClip& walk = Clip("walk");
    // Idle's transition leads to selector 0, the entry node, instead of straight to a state.
    // Destinations from kSelectorStateEncoding on are selectors, smaller ones are states.
    ControllerDescription description = IdleAndWalkDescription(kSelectorStateEncoding + 0);
    description.parameters.push_back({ComputeCRC32("back"), kTriggerType, 0.0f});
    TransitionDescription leave;
    // Selector 1 is the exit node. Walk leaves through it once "back" has been triggered.
    leave.destination = kSelectorStateEncoding + 1;
    leave.conditions = {{kConditionIf, ComputeCRC32("back"), 0.0f}};
    description.states[1].transitions = {leave};
    // The transitions out of the two selectors have no conditions, so each node leads on at once:
    // the entry to state 1, walk, and the exit to state 0, idle.
    TransitionDescription toWalk;
    toWalk.destination = 1;
    TransitionDescription toIdle;
    toIdle.destination = 0;
    // The two nodes belong to one machine and share its hash. The flag tells the entry (true) from
    // the exit (false).
    description.selectors = {{ComputeCRC32("Base.Moves"), true, {toWalk}}, {ComputeCRC32("Base.Moves"), false, {toIdle}}};

    // The same moves run in both modes, so the states reached must agree and only the messages
    // differ.
    for (bool multiThreaded : {false, true})
    {
        SCOPED_TRACE(multiThreaded ? "in the job" : "on the main thread");
        AnimatorController& controller = Make<AnimatorController>();
        controller.Build(description, {&idle, &walk});
        controller.SetMultiThreadedStateMachine(multiThreaded);
        TrellisBehaviour& behaviour = *static_cast<TrellisBehaviour*>(Object::Produce(ClassID::TrellisBehaviour, 0, kMemBaseObject));
        m_Owned.push_back(behaviour.GetInstanceID());
        behaviour.RebuildScriptInstance(FindScriptingClass("GameScripts", "", "machineWatcher"));
        controller.m_StateMachineBehaviours.push_back(PPtr<Object>(&behaviour));
        // The key holds the hash of the machine's path, where the other tests use that of a state.
        controller.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges = {
            {StateKey{ComputeCRC32("Base.Moves"), 0}, StateRange{0, 1}}};
        controller.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices = {0};
        m_Animator->SetRuntimeAnimatorController(&controller);
        ScriptEvents().clear();
        // Enters the default state idle first, so that the trigger has a state to leave.
        m_Animator->Update(0.1f);
        ASSERT_TRUE(m_Animator->SetTrigger("go"));
        // Two steps after the trigger give the change time to finish before the state is read.
        m_Animator->Update(0.1f);
        m_Animator->Update(0.1f);
        EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("walk"));
        ASSERT_TRUE(m_Animator->SetTrigger("back"));
        m_Animator->Update(0.1f);
        m_Animator->Update(0.1f);
        EXPECT_EQ(m_Animator->GetCurrentStateNameHash(0), ComputeCRC32("idle"));
        // In the evaluation job no script may be called, so the list stays empty there although
        // the same states were passed.
        const std::vector<std::string> expected =
            multiThreaded ? std::vector<std::string>{} : std::vector<std::string>{"machine enter moves@outside", "machine exit moves@outside"};
        EXPECT_EQ(ScriptEvents(), expected);
        m_Animator->SetRuntimeAnimatorController(nullptr);
    }
}


// The legacy component drives a field of the script component that runs the
// curve's script (not the first script of the game object) and a blend
// shape of a skinned renderer by the channel's name.
TEST_F(LegacyStateBindingTest, ALegacyClipDrivesAScriptsFieldAndABlendShape)
{
    TrellisBehaviour* keeper = AddPaceKeeper();
    ASSERT_NE(keeper, nullptr);

    SkinnedMeshRenderer& renderer = MakeBlendShapeBody();

    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("pacing");
    clip.m_Legacy = true;
    clip.m_WrapMode = kWrapLoop;
    // Makes a straight line through 0 at the start and `perSecond` after one second. The slopes
    // equal the rate, which keeps the values between the keys exact.
    auto ramp = [](const std::string& path, int32_t classID, const std::string& attribute, float perSecond)
    {
        FloatCurve curve;
        curve.path = path;
        curve.classID = classID;
        curve.attribute = attribute;
        for (const float time : {0.0f, 1.0f})
        {
            KeyframeTpl<float> key(time, time * perSecond);
            key.inSlope = key.outSlope = perSecond;
            curve.curve.AddKey(key);
        }
        return curve;
    };
    FloatCurve pace = ramp("", ClassID::TrellisBehaviour, "pace", 2.0f);
    // Without the script the curve could not tell the pace keeper from the other script component
    // on the object.
    pace.script = keeper->GetScript();
    // The third curve names a channel the mesh does not have. It must not disturb the other two or
    // end up on another channel.
    clip.m_FloatCurves = {pace, ramp("body", ClassID::SkinnedMeshRenderer, "blendShape.lift", 100.0f),
                          ramp("body", ClassID::SkinnedMeshRenderer, "blendShape.missing", 100.0f)};
    // Called after the curves are filled in and before the component takes the clip.
    clip.AwakeAfterLoad(kAwakeCreatedFromCode);
    m_Animation->AddClip(clip, "pacing");
    ASSERT_TRUE(m_Animation->Play("pacing", ::Animation::kStopAll));
    // At 0.25 s the pace is 0.25 * 2 = 0.5 and the weight 0.25 * 100 = 25.
    Advance(0.25);
    const paceKeeper& fields = *reinterpret_cast<const paceKeeper*>(keeper->GetInstance());
    EXPECT_NEAR(fields.pace, 0.5f, 1e-3f);
    EXPECT_NEAR(renderer.GetBlendShapeWeight(1), 25.0f, 1e-3f);
    EXPECT_EQ(renderer.GetBlendShapeWeight(0), 0.0f) << "a channel the mesh lacks binds to nothing";
}
// Culling type 1: while no renderer of the hierarchy is visible the component
// is in no update list; the moment one becomes visible it joins and catches
// up with the current time.
TEST_F(LegacyStateBindingTest, ACulledComponentUpdatesFromTheMomentARendererShows)
{
    GameObject& bone = MakeGameObject("bone");
    std::string error;
    AddComponent(bone, ClassID::Transform, nullptr, &error);
    Transform& boneTransform = *static_cast<Transform*>(bone.GetTransform());
    boneTransform.SetParent(static_cast<Transform*>(m_Deer->GetTransform()));
    // The renderer is on the child, so its visibility has to reach the component through the
    // hierarchy.
    ASSERT_NE(AddComponent(bone, ClassID::MeshRenderer, nullptr, &error), nullptr) << error;
    Renderer& renderer = *static_cast<Renderer*>(bone.QueryComponentDerived(ClassID::Renderer));
    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("sway");
    clip.m_Legacy = true;
    clip.m_WrapMode = kWrapLoop;
    Vector3Curve sway;
    sway.path = "bone";
    // Both slopes are 1, so the bone's x equals the time in seconds while the first loop runs.
    KeyframeTpl<Vector3f> first(0.0f, Vector3f::zero), last(1.0f, Vector3f(1.0f, 0.0f, 0.0f));
    first.inSlope = first.outSlope = last.inSlope = last.outSlope = Vector3f(1.0f, 0.0f, 0.0f);
    sway.curve.AddKey(first);
    sway.curve.AddKey(last);
    clip.m_PositionCurves.push_back(sway);
    clip.AwakeAfterLoad(kAwakeCreatedFromCode);
    m_Animation->AddClip(clip, "sway");
    // The culling type is set before the component is awakened, which is where visibility is first
    // looked at in this test.
    m_Animation->SetCullingType(1);
    m_Animation->AwakeAfterLoad(kAwakeDefault);
    EXPECT_FALSE(m_Animation->IsVisible());
    // Enabled again: it joins its list only when a renderer shows.
    m_Animation->SetEnabled(false);
    m_Animation->SetEnabled(true);
    ASSERT_TRUE(m_Animation->Play("sway", ::Animation::kStopAll));
    // Goes through the update lists like a frame does. Calling UpdateAnimation on the component,
    // as Advance does, would get past the list that culling takes it out of.
    auto update = [&](double now)
    {
        s_LegacyNow = now;
        ::Animation::UpdateAll();
    };
    // The time runs on to 0.5 although the culled component is not updated.
    update(0.5);
    EXPECT_EQ(boneTransform.GetLocalPosition().x, 0.0f) << "culled: not updated";
    // No update follows, so the 0.5 found next is written inside this call, from the clock's
    // current time.
    renderer.RendererBecameVisible();
    EXPECT_TRUE(m_Animation->IsVisible());
    EXPECT_NEAR(boneTransform.GetLocalPosition().x, 0.5f, 1e-4f) << "caught up when it became visible";
    update(0.75);
    EXPECT_NEAR(boneTransform.GetLocalPosition().x, 0.75f, 1e-4f);
    renderer.RendererBecameInvisible();
    EXPECT_FALSE(m_Animation->IsVisible());
    // At 0.9 the bone would be at 0.9. It stays at 0.75, its place when the renderer went out of
    // view.
    update(0.9);
    EXPECT_NEAR(boneTransform.GetLocalPosition().x, 0.75f, 1e-4f) << "culled again";
}
// With root motion applied, a 2D body on the game object takes the motion
// through "OnAnimatorMoveBuiltin" and moves itself: the animator leaves the
// transform where it is.
TEST_F(AnimationBindingTest, ABodyOnTheGameObjectTakesTheRootMotion)
{
    // Slot 0 walks along x, one of the two axes a 2D body can move in.
    m_Animator->SetRuntimeAnimatorController(&OneStateController(MotionClip(0), "walk"));
    m_Animator->m_ApplyRootMotion = true;
    Transform& root = *static_cast<Transform*>(m_Deer->GetTransform());
    // Two steps of 0.25 at one unit a second give 0.5.
    m_Animator->Update(0.25f);
    m_Animator->Update(0.25f);
    EXPECT_NEAR(root.GetPosition().x, 0.5f, 1e-3f) << "without a body the animator moves the root";
    std::string error;
    Rigidbody2D* body = static_cast<Rigidbody2D*>(AddComponent(*m_Deer, ClassID::Rigidbody2D, nullptr, &error));
    ASSERT_NE(body, nullptr) << error;
    // A kinematic body is not moved by forces, and no physics step runs in this test, so the
    // transform keeps its place.
    body->SetIsKinematic(true);
    const float before = root.GetPosition().x;
    m_Animator->Update(0.25f);
    m_Animator->Update(0.25f);
    // Compared exactly, since nothing may have written the position at all.
    EXPECT_EQ(root.GetPosition().x, before) << "the body moves itself";
    m_Animator->SetRuntimeAnimatorController(nullptr);
}
// "OnAnimatorMove" runs with immediate destruction held off and the move
// phase marked: a script that tries to destroy the animator's game object
// there is refused, and the animator finishes its step on live memory.
TEST_F(AnimationBindingTest, TheMovePhaseHoldsOffImmediateDestruction)
{
    m_Animator->SetRuntimeAnimatorController(&OneStateController(MotionClip(2), "walk"));
    m_Animator->m_ApplyRootMotion = true;
    AddScript(*m_Deer, "hookedScript");
    const int32_t deer = m_Deer->GetInstanceID();
    // Starts at 0, a value the check below does not accept, so a hook that never ran would fail
    // the test.
    uint32_t flags = 0;
    // Notes the animator's flags at the time of the call, then tries to destroy the object in the
    // middle of the animator's step.
    s_OnAnimatorMoveHook = [this, &flags]
    {
        flags = m_Animator->GetCallbackFlags();
        DestroyObjectWithChecks(m_Deer, false);
    };
    TakeReports();
    m_Animator->Update(0.25f);
    // The hook refers to locals of this test and is emptied as soon as the step is over.
    s_OnAnimatorMoveHook = nullptr;
    EXPECT_EQ(Object::IDToPointer(deer), m_Deer);
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Destroying GameObjects immediately is not permitted"), std::string::npos) << reports[0];
    EXPECT_FALSE(GetDisableImmediateDestruction()) << "restored after the step";
    EXPECT_EQ(flags, uint32_t(::Animator::kInAnimatorMove)) << "the move phase is marked while it runs";
    // The mark has to be taken off again when the phase ends, or later code would believe it is
    // still inside it.
    EXPECT_EQ(m_Animator->GetCallbackFlags(), 0u);
    m_Animator->SetRuntimeAnimatorController(nullptr);
}
// A script that unbinds the animator while it hears of its new values, in
// the middle of the field writes, leaves the rest of the writes to finish on
// what they read; the next step binds again and plays.
TEST_F(AnimationBindingTest, AScriptUnbindingTheAnimatorAmidItsFieldWritesLetsThemFinish)
{
    TrellisScript* script = TrellisScript::CreateForClass(FindScriptingClass("GameScripts", "", "paceBreaker"));
    ASSERT_NE(script, nullptr);
    m_Owned.push_back(script->GetInstanceID());
    GameObject& tail = MakeGameObject("tail");
    ASSERT_NE(AddComponent(tail, ClassID::Transform, nullptr, nullptr), nullptr);
    static_cast<Transform*>(tail.GetTransform())->SetParent(static_cast<Transform*>(m_Deer->GetTransform()));
    std::vector<const paceBreaker*> breakers;
    // Two script components on two objects, so that one write remains to be done when the first
    // script unbinds the animator.
    for (GameObject* owner : {m_Deer, &tail})
    {
        TrellisBehaviour* breaker = dynamic_cast<TrellisBehaviour*>(AddComponent(*owner, ClassID::TrellisBehaviour, nullptr, nullptr));
        ASSERT_NE(breaker, nullptr);
        breaker->SetScript(PPtr<TrellisScript>(script));
        // The instances are remembered in order to read their fields without going through the
        // bindings.
        breakers.push_back(reinterpret_cast<const paceBreaker*>(breaker->GetInstance()));
    }
    AnimationClip& clip = Make<AnimationClip>();
    clip.SetName("pacing");
    std::vector<BakeCurve> curves(2);
    for (uint32_t i = 0; i < 2; ++i)
    {
        // Both fields follow the same line of 2 a second.
        curves[i].keys = {{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}};
        curves[i].id = 9200 + i;
    }
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip(curves, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
    clip.SetMuscleClip(muscle, size);
    // One binding per curve in the same order: the deer's own script first, then the one on the
    // child "tail".
    for (const char* path : {"", "tail"})
    {
        GenericBinding& binding = clip.AppendGenericBinding();
        binding.path = ComputeCRC32(path);
        binding.attribute = ComputeCRC32("pace");
        binding.classID = uint16_t(ClassID::TrellisBehaviour);
        binding.script.SetInstanceID(script->GetInstanceID());
    }
    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, "pacing"));
    // Set only for the next step. Each script unbinds the animator when it hears of its new value.
    s_AnimatorToUnbind = m_Animator;
    ScriptEvents().clear();
    m_Animator->Update(0.25f);
    s_AnimatorToUnbind = nullptr;
    // Two lines show that the second field was written and its script told, although the first
    // script had already unbound the animator.
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{"applied@outside", "applied@outside"}));
    // The unbinding was not undone by the writes that followed it.
    EXPECT_FALSE(m_Animator->IsInitialized());
    for (const paceBreaker* breaker : breakers)
        EXPECT_NEAR(breaker->pace, 0.5f, 1e-3f);
    // The new binding starts from time 0, so 0.25 s gives 0.5 once more. Had the time run on to
    // 0.5 s, the value would be 1.
    m_Animator->Update(0.25f);
    EXPECT_TRUE(m_Animator->IsInitialized());
    for (const paceBreaker* breaker : breakers)
        EXPECT_NEAR(breaker->pace, 0.5f, 1e-3f);
    m_Animator->SetRuntimeAnimatorController(nullptr);
}

// An object-reference curve on a script's field of an engine object class
// stores the wrapper of the object each key names; the script hears of it.
TEST_F(AnimationBindingTest, AnAnimatorSwapsAnObjectAScriptHolds)
{
    TrellisBehaviour* keeper = AddPaceKeeper();
    ASSERT_NE(keeper, nullptr);
    Sprite& standing = Make<Sprite>();
    Sprite& leaping = Make<Sprite>();
    AnimationClip& clip = SteppedReferenceClip(9003);
    // Both fields are named by object-reference bindings. "costume" can hold the sprite, while
    // "steps" is an int and has to be left alone.
    for (const char* field : {"costume", "steps"})
    {
        GenericBinding& binding = clip.AppendGenericBinding();
        binding.path = ComputeCRC32("");
        binding.attribute = ComputeCRC32(field);
        binding.classID = uint16_t(ClassID::TrellisBehaviour);
        binding.script.SetInstanceID(keeper->GetScript().GetInstanceID());
        binding.isPPtrCurve = 1;
    }
    // The curve's value 0 stands for "standing" and 1 for "leaping".
    clip.m_PPtrCurveMapping = {PPtr<Object>(&standing), PPtr<Object>(&leaping)};
    m_Animator->SetRuntimeAnimatorController(&OneStateController(clip, "leap"));
    const paceKeeper& fields = *reinterpret_cast<const paceKeeper*>(keeper->GetInstance());
    m_Animator->Update(0.0f);
    m_Animator->Update(0.25f);
    // The field holds the script wrapper of the sprite, so it is compared with the wrapper and not
    // with the engine object.
    EXPECT_EQ(static_cast<ScriptingObjectPtr>(fields.costume), ScriptingWrapperFor(&standing));
    ScriptEvents().clear();
    // Leads from 0.25 s to 0.75 s, past the jump in the curve. The list was cleared just before,
    // so the one line belongs to this change.
    m_Animator->Update(0.5f);
    EXPECT_EQ(static_cast<ScriptingObjectPtr>(fields.costume), ScriptingWrapperFor(&leaping));
    EXPECT_EQ(ScriptEvents(), std::vector<std::string>{"applied@outside"});
    EXPECT_EQ(fields.steps, 0) << "an int field takes no object";
    m_Animator->SetRuntimeAnimatorController(nullptr);
}
} // namespace AnimationBindingTestsFile
