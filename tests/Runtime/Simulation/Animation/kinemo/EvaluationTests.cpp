/*
 * Builds small skeletons, clips and state machines in memory and checks the kinemo evaluation
 * against numbers worked out by hand, against a library function, or against a second animator fed
 * the same steps. Most animation tests follow one path: descriptions go through the helpers into a
 * TestAnimator, which builds the constants, the clip bindings and the data set, and
 * EvaluateController then advances that set by a chosen time step. Inputs and parameters are
 * written before a step, states, values and motion are read after it. The clips come from a
 * separate allocator that is declared before the animator, because the animator's clip records
 * keep plain pointers to them. The limb, pose and motion record tests call their functions
 * directly on hand-filled records.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/AvatarConstant.h"
#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/ControllerBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/Evaluation.h"
#include "Runtime/Simulation/Animation/kinemo/LimbIK.h"
#include "Runtime/Simulation/Animation/kinemo/Math.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"

namespace EvaluationTestsFile
{
using namespace kinemo;

namespace
{
// Name IDs of the states, unrelated to their positions. Transitions name their destination by its
// index in `states`, while a play request finds its state by this ID, so the two kinds of number
// must not be mixed.
const uint32_t kIdle = 1001;
const uint32_t kWalk = 1002;
const uint32_t kJump = 1003;

// One blend tree node that plays a clip at its default settings. The clip ID has to appear in the
// list given to TestAnimator as well, otherwise the record made for it gets no clip.
BlendNodeDescription Leaf(uint32_t clip)
{
    BlendNodeDescription leaf;
    leaf.clipID = clip;
    return leaf;
}

// With the default empty tree the state has no clip to play, which the hold tests rely on. The
// tree is taken by value and moved in, so a temporary list costs no second copy.
StateDescription State(uint32_t nameID, std::vector<BlendNodeDescription> tree = {})
{
    StateDescription state;
    state.nameID = nameID;
    state.tree = std::move(tree);
    return state;
}

// Taken when the bool or trigger `parameter` is set.
TransitionDescription WhenSet(uint32_t destination, uint32_t parameter, float duration)
{
    // `destination` is an index into the description's states, and `duration` is the length of the
    // cross-fade, where 0 switches within the same evaluation. No exit time is set, so the
    // condition alone decides.
    TransitionDescription transition;
    transition.destination = destination;
    transition.duration = duration;
    transition.conditions = {{kConditionIf, parameter, 0.0f}};
    return transition;
}

// Taken at the normalized time `exitTime` of its state.
TransitionDescription AtExitTime(uint32_t destination, float exitTime, float duration)
{
    // The empty condition list leaves the exit time as the only test. `exitTime` counts loops of
    // the state and not seconds: 0.75 is three quarters of the way through a clip of whatever
    // length.
    return {.destination = destination, .duration = duration, .exitTime = exitTime, .hasExitTime = true, .conditions = {}};
}

// An animator over a controller and its clips, made from descriptions.
struct TestAnimator
{
    // Declared first so that it is destroyed last: the destructor body and the other members may
    // still refer to records that were made from it.
    memory::ChainedAllocator allocator{1 << 16};
    ControllerConstant* controller = nullptr;
    ValueArrayConstant* values = nullptr;
    ValueArray* defaults = nullptr;
    // The data set goes on reading these bindings after it was made from them, as a test that
    // fills in m_ParameterToValue later shows. A TestAnimator therefore has to stay where it was
    // constructed and must not be copied or moved.
    ControllerBindings bindings;
    ControllerDataSet* set = nullptr;

    // Animated values 500.. are floats, 600.. (after them) ints.
    TestAnimator(const ControllerDescription& description, const std::vector<std::pair<uint32_t, ClipMuscleConstant*>>& clips, bool rootMotion,
                 uint32_t animatedFloats = 0, uint32_t animatedInts = 0)
    {
        // Receives the clip IDs in the order in which the controller constant numbers its clips.
        // Clip record i must describe order[i], so the caller's list is searched by ID and its own
        // order does not matter.
        std::vector<uint32_t> order;
        controller = BuildControllerConstant(description, allocator, &order);
        // Every value starts as a float here, and the loop below retypes the trailing ones. The
        // layout must be final before the default array and the clip bindings are made from it.
        values = CreateValueArrayConstant(kFloatType, animatedFloats + animatedInts, allocator);
        for (uint32_t i = 0; i < animatedFloats; ++i)
            values->m_ValueArray[i].m_ID = 500 + i;
        // The last field is the slot within the value's own kind and starts again at 0 for the
        // ints. With two floats and one int, the int is value 2 of the constant but lies in
        // m_IntValues[0].
        for (uint32_t i = 0; i < animatedInts; ++i)
            values->m_ValueArray[animatedFloats + i] = {600 + i, 0, kInt32Type, i};
        defaults = CreateValueArray(values, allocator);
        bindings.m_Controller = controller;
        bindings.m_Values = values;
        bindings.m_DefaultValues = defaults;
        bindings.m_RootMotion = rootMotion;
        bindings.m_Clips = CreateClipEvaluationSet(controller, uint32_t(order.size()), allocator);
        // The clip is looked up first and bound afterwards, since the binding is built from the
        // record with its clip in place. An ID that the caller did not list leaves m_Clip as it
        // was created, and of two entries with one ID the later wins.
        for (size_t i = 0; i < order.size(); ++i)
        {
            ClipRecord& record = bindings.m_Clips->m_Clips[i];
            record.m_ClipID = order[i];
            for (const auto& [id, clip] : clips)
                if (id == order[i])
                    record.m_Clip = clip;
            BuildClipBinding(record, *values, allocator);
        }
        // Comes last because the set is sized and filled from the controller, the clip records and
        // the defaults. A default changed after this point does not reach the copies already made
        // in the set.
        set = CreateControllerDataSet(bindings, allocator);
    }
    ~TestAnimator()
    {
        // The set goes before the clip records it was built over. The controller, the values and
        // the defaults have no destroy call here and are left to the allocator.
        DestroyControllerDataSet(set, allocator);
        DestroyClipEvaluationSet(bindings.m_Clips, allocator);
    }
    // Both accessors look at state machine 0 alone, which is enough for these controllers.
    // Machine() is what persists between evaluations, Output() is what the last evaluation worked
    // out.
    const StateMachineMemory& Machine() const { return *set->m_Memory->m_StateMachineMemory[0]; }
    const StateMachineOutput& Output() const { return *set->m_Scratch->m_StateMachineOutput[0]; }
    // Serves triggers too, since a trigger is stored among the bools. The difference shows later:
    // a transition that takes a trigger clears it, while a bool keeps its value until it is set
    // again.
    void SetBool(uint32_t id, bool value) { SetBoolValue(*controller->m_Values, *set->m_Memory->m_Values, id, value); }
    void SetFloat(uint32_t id, float value) { SetFloatValue(*controller->m_Values, *set->m_Memory->m_Values, id, value); }
    // The lookup has two steps: the ID gives the parameter's position in the constant, and that
    // entry's m_Index gives the slot among the bools. `id` must name an existing bool or trigger,
    // because the found index is used without a check.
    bool GetBool(uint32_t id) const
    {
        const int32_t index = FindValueIndex(controller->m_Values.Get(), id);
        return set->m_Memory->m_Values->m_BoolValues[controller->m_Values->m_ValueArray[uint32_t(index)].m_Index] != 0;
    }
};

// A one-second clip whose motion curve walks 1 unit along z per loop
// and whose float value 500 rises from 0 to 1.
ClipMuscleConstant* WalkClip(memory::Allocator& allocator, float length = 1.0f)
{
    // Each key holds a time, a value and the slopes on its two sides. With both slopes at 1 /
    // length the curve is a straight line: for a length of 0.8 the slope is 1.25, and the value at
    // 0.4 is 0.5. Tests can then compute the expected motion and value by proportion.
    BakeCurve z;
    z.keys = {{0.0f, 0.0f, 1.0f / length, 1.0f / length}, {length, 1.0f, 1.0f / length, 1.0f / length}};
    BakeCurve value;
    value.keys = {{0.0f, 0.0f, 1.0f / length, 1.0f / length}, {length, 1.0f, 1.0f / length, 1.0f / length}};
    // Matches the ID of the first animated float in TestAnimator, and that is how the curve finds
    // its value. An animator made without animated floats has nothing for it to drive.
    value.id = 500;
    value.type = kFloatType;
    BakeCurve w;
    // A single key makes a constant curve. It holds the w of an identity rotation, so the clip has
    // a rotation curve but never turns the root.
    w.keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
    ClipMuscleConstant* clip = BakeMuscleClip({z, value}, {w}, BakeClipSettings{0.0f, length, true, 0.0f}, allocator, nullptr);
    // The entries are curve positions in the baked clip, where the streamed curves come first and
    // the constants follow: z is 0, the float value is 1 and w is 2. Changing the order or the
    // number of curves in the bake call above means changing these two numbers.
    clip->m_IndexArray[2] = 0; // MotionT.z
    clip->m_IndexArray[6] = 2; // MotionQ.w
    return clip;
}
// A controller whose one state plays the given clip.
ControllerDescription OneWalkState(uint32_t clip)
{
    ControllerDescription description;
    StateDescription walk;
    walk.nameID = kWalk;
    walk.tree = {Leaf(clip)};
    description.states = {walk};
    return description;
}
// A controller with the bool "moving" and "jump" of the given type.
ControllerDescription MovingAndJump(uint32_t jumpType)
{
    // The order fixes the parameter positions, "moving" at 0 and "jump" at 1. `jumpType` decides
    // whether a taken transition uses "jump" up, as a trigger, or leaves it set, as a bool.
    ControllerDescription description;
    description.parameters = {{ComputeCRC32("moving"), kBoolType, 0.0f}, {ComputeCRC32("jump"), jumpType, 0.0f}};
    return description;
}
} // namespace

// One animator goes through all the steps, so each row starts from the state the previous one
// left. The clip is one second long, which makes normalized time equal to seconds.
TEST(StateMachine, TransitionsOnConditionsAndExitTimesOverFakeTime)
{
    const uint32_t moving = ComputeCRC32("moving");
    const uint32_t jump = ComputeCRC32("jump");
    ControllerDescription description = MovingAndJump(kTriggerType);
    StateDescription idle = State(kIdle, {Leaf(1)});
    // Destination 1 is walk's index in `states` below. Walk itself has no transitions, so only the
    // any-state transition can lead out of it, and that is what the trigger row shows.
    idle.transitions = {WhenSet(1, moving, 0.25f)};
    StateDescription walk = State(kWalk, {Leaf(2)});
    StateDescription jumping = State(kJump, {Leaf(3)});
    jumping.transitions = {AtExitTime(0, 0.75f, 0.0f)};
    description.states = {idle, walk, jumping};
    description.anyStateTransitions = {WhenSet(2, jump, 0.0f)};

    memory::ChainedAllocator clipAllocator(1 << 16);
    // One baked clip serves three clip IDs. The controller still numbers them as three clips, each
    // with its own record and binding.
    ClipMuscleConstant* clip = WalkClip(clipAllocator);
    TestAnimator animator(description, {{1, clip}, {2, clip}, {3, clip}}, false, 1);

    struct Step
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything. The
        // animator and the two parameter IDs are handed in as arguments for that reason.
        void (*act)(TestAnimator&, uint32_t, uint32_t);
        float deltaTime;
        uint32_t current;
        bool inTransition;
        float blend;
    };
    auto nothing = [](TestAnimator&, uint32_t, uint32_t) {};
    // In the fade rows, the evaluation that starts the fade reports a blend of 0. The next adds
    // 0.1 / 0.25 = 0.4, and a further 0.2 / 0.25 = 0.8 passes 1, so the fade ends with the blend
    // held at 1 and walk current. A transition of zero duration reports 1 at once.
    const Step steps[] = {
        {"idle plays", nothing, 0.1f, 0, false, 0.0f},
        {"no condition, no transition", nothing, 0.5f, 0, false, 0.0f},
        {"moving starts the cross-fade", [](TestAnimator& a, uint32_t m, uint32_t) { a.SetBool(m, true); }, 0.1f, 0, true, 0.0f},
        {"the fade advances by delta over its duration", nothing, 0.1f, 0, true, 0.4f},
        {"and completes", nothing, 0.2f, 1, false, 1.0f},
        {"a trigger takes the any-state transition", [](TestAnimator& a, uint32_t, uint32_t j) { a.SetBool(j, true); }, 0.1f, 2, false, 1.0f},
        {"before the exit time the jump stays", nothing, 0.5f, 2, false, 0.0f},
        {"the exit time returns to idle at once", nothing, 0.3f, 0, false, 1.0f},
    };
    for (const Step& step : steps)
    {
        step.act(animator, moving, jump);
        // Clears "moving" before the jump ends, so that idle has no reason to leave again once the
        // jump returns to it. This test and the one for steps[5] below go by position in the
        // table, so a row inserted above them shifts both.
        if (&step == &steps[6])
            animator.SetBool(moving, false);
        EvaluateController(*animator.set, step.deltaTime);
        // During a fade the current index still names the source state. It changes to the
        // destination only in the evaluation that completes the fade.
        EXPECT_EQ(animator.Machine().m_CurrentStateIndex, step.current) << step.what;
        EXPECT_EQ(animator.Machine().m_InTransition, step.inTransition) << step.what;
        EXPECT_NEAR(animator.Output().m_BlendFactor, step.blend, 1e-5f) << step.what;
        if (&step == &steps[5])
        {
            EXPECT_FALSE(animator.GetBool(jump)) << "a taken trigger is consumed";
        }
    }
}

// A running cross-fade also advances by the overshoot of the last transition
// its source tested, even one whose conditions failed.
TEST(StateMachine, TheFadeStepAddsTheOvershootOfTheLastTestedTransition)
{
    // The clip lasts one second and the fade one second too, so source time, blend factor and
    // elapsed seconds are all on the same scale and the overshoot can be read straight from the
    // blend.
    const uint32_t moving = ComputeCRC32("moving");
    const uint32_t jump = ComputeCRC32("jump");
    ControllerDescription description = MovingAndJump(kBoolType);
    StateDescription idle = State(kIdle, {Leaf(1)});
    TransitionDescription toWalk = WhenSet(1, moving, 1.0f);
    // Lets the transitions of the source state be tested while the fade runs. Without it `late`
    // would not be looked at during the fade and could add no overshoot.
    toWalk.interruptionSource = kInterruptSource;
    // Has both an exit time and a condition, and "jump" is never set in this test. The transition
    // can pass its exit time but never holds, which is the case wanted here. It comes after toWalk
    // in the list so that it is the last one tested.
    TransitionDescription late = WhenSet(1, jump, 1.0f);
    late.hasExitTime = true;
    late.exitTime = 0.5f;
    idle.transitions = {toWalk, late};
    description.states = {idle, State(kWalk, {Leaf(2)})};

    memory::ChainedAllocator clipAllocator(1 << 16);
    ClipMuscleConstant* clip = WalkClip(clipAllocator);
    TestAnimator animator(description, {{1, clip}, {2, clip}}, false, 1);
    EvaluateController(*animator.set, 0.1f);
    animator.SetBool(moving, true);
    EvaluateController(*animator.set, 0.1f);
    ASSERT_TRUE(animator.Machine().m_InTransition);
    // From here on neither bool is set, so no transition of idle holds while the fade runs. What
    // is left to see is the effect of testing them.
    animator.SetBool(moving, false);
    struct Step
    {
        float deltaTime;
        float blend;
    };
    // 0.1 of the fade; then 0.3 more, plus 0.1 past the exit time at 0.5.
    for (const Step& step : {Step{0.1f, 0.1f}, Step{0.3f, 0.5f}, Step{0.1f, 0.6f}})
    {
        // The source stands at 0.2 when the loop starts and goes to 0.3, 0.6 and 0.7. Only the
        // middle step passes 0.5, by 0.1, so its blend grows by 0.3 + 0.1, while the last step
        // adds its plain 0.1 again.
        EvaluateController(*animator.set, step.deltaTime);
        ASSERT_TRUE(animator.Machine().m_InTransition) << step.deltaTime;
        EXPECT_NEAR(animator.Output().m_BlendFactor, step.blend, 1e-4f) << step.deltaTime;
    }
}

TEST(StateMachine, ExitTimeWindowsAndFirstEvaluationFlags)
{
    memory::ChainedAllocator allocator;
    // The transition tested below has no conditions, so nothing is looked up in these two empty
    // arrays. They only fill the parameters.
    static const ValueArrayConstant noValues;
    static const ValueArray noArray;
    TransitionConstant transition;
    transition.m_HasExitTime = true;
    transition.m_ExitTime = 0.75f;
    struct Case
    {
        float exit, previous, current;
        bool holds;
        float overshoot;
    };
    // An exit time below 1 comes round in each loop: 0.05 is met at 2.05 within 1.9..2.1, leaving
    // 0.05 over, while 0.75 falls at 1.75 and 2.75, both outside that range. The exit time 1.5 is
    // crossed between 1.2 and 1.6 but not between 1.6 and 1.9, which begins past it.
    const Case cases[] = {{0.75f, 0.6f, 0.9f, true, 0.15f},  {0.75f, 1.9f, 2.1f, false, 0.0f}, {0.05f, 1.9f, 2.1f, true, 0.05f},
                          {1.5f, 1.2f, 1.6f, true, 0.1f},    {1.5f, 1.6f, 1.9f, false, 0.0f},  {0.75f, 0.1f, 0.5f, false, 0.0f}};
    for (const Case& c : cases)
    {
        transition.m_ExitTime = c.exit;
        const TransitionTest test = EvaluateTransition(transition, c.previous, c.current, noValues, noArray);
        EXPECT_EQ(test.m_Holds, c.holds) << c.exit << " over " << c.previous << ".." << c.current;
        // The overshoot is compared only where the transition holds, so the zeros in the other
        // rows are fillers and promise nothing.
        if (c.holds)
        {
            EXPECT_NEAR(test.m_Overshoot, c.overshoot, 1e-5f);
        }
    }
    // m_ExitTime keeps its last value, but with the flag off it must not count, even over five
    // whole loops. A selector's transition follows the opposite rule and is taken when it has no
    // condition.
    transition.m_HasExitTime = false;
    EXPECT_FALSE(EvaluateTransition(transition, 0.0f, 5.0f, noValues, noArray).m_Holds) << "no exit time, no condition: never";

    ControllerDescription description;
    StateDescription idle;
    idle.nameID = kIdle;
    description.states = {idle};
    TestAnimator animator(description, {}, false);
    EvaluateController(*animator.set, 0.1f);
    // The flags are compared as a whole and not bit by bit: the first evaluation reports the entry
    // without an update, the second the update without an entry.
    EXPECT_EQ(animator.Output().m_Current.m_Flags, uint32_t(kStateEntered));
    EvaluateController(*animator.set, 0.1f);
    EXPECT_EQ(animator.Output().m_Current.m_Flags, uint32_t(kStateUpdated));
}

TEST(StateMachine, PlayRequestsByHash)
{
    ControllerDescription description;
    StateDescription idle;
    idle.nameID = kIdle;
    StateDescription walk;
    walk.nameID = kWalk;
    description.states = {idle, walk};
    TestAnimator animator(description, {}, false);
    // A request has two halves: the target lies in the input, the pending flag in the state
    // machine's memory. Both must be set before the evaluation for the request to count.
    GotoStateRequest& request = animator.set->m_Input->m_GotoRequests[0];
    request.m_StateID = 77;
    animator.set->m_Memory->m_StateMachineMemory[0]->m_ActiveGotoState = true;
    EvaluateController(*animator.set, 0.1f);
    EXPECT_EQ(animator.Machine().m_CurrentStateIndex, 0u) << "an unknown hash changes nothing";
    EXPECT_TRUE(animator.Machine().m_ActiveGotoState) << "and stays pending";
    // The flag is not raised again here. It stayed up after the unknown hash, so a corrected ID is
    // enough for the next evaluation to carry out the request.
    request.m_StateID = kWalk;
    request.m_NormalizedTime = 0.5f;
    EvaluateController(*animator.set, 0.1f);
    EXPECT_EQ(animator.Machine().m_CurrentStateIndex, 1u);
    // The state stands exactly at the requested 0.5. The 0.1 of this evaluation has not been added
    // to it.
    EXPECT_NEAR(animator.Machine().m_CurrentStatePreviousTime, 0.5f, 1e-5f);
}

// A looping walk clip moves the root one unit per loop: over three loops,
// in small steps or in one step across them, the root ends 3 units on.
// A selector's transition is taken when every one of its conditions holds,
// and at once when it has none.
TEST(StateMachine, SelectorTransitionsNeedEveryCondition)
{
    memory::ChainedAllocator allocator;
    // Creates two float parameters, so m_ValueArray[0] reads m_FloatValues[0] and m_ValueArray[1]
    // reads m_FloatValues[1]. The conditions find them by their IDs 11 and 12, not by position.
    ValueArrayConstant* parameters = CreateValueArrayConstant(kFloatType, 2, allocator);
    parameters->m_ValueArray[0].m_ID = 11;
    parameters->m_ValueArray[1].m_ID = 12;
    ValueArray* values = CreateValueArray(parameters, allocator);
    values->m_FloatValues[0] = 1.0f;
    values->m_FloatValues[1] = 5.0f;

    SelectorTransitionConstant transition;
    // An empty list counts as fulfilled here. EvaluateTransition treats a state transition without
    // conditions and exit time the other way, so the two must not be merged carelessly.
    EXPECT_TRUE(EvaluateConditions(transition, *parameters, *values)) << "no condition";
    ConditionConstant* conditions = transition.m_ConditionConstantArray.Allocate(2, allocator);
    // The first condition holds throughout, as 1 > 0.5. The result depends on the second alone: 5
    // < 4 fails, and after the value changes to 3 both hold.
    conditions[0].m_ConditionMode = kConditionGreater;
    conditions[0].m_EventID = 11;
    conditions[0].m_EventThreshold = 0.5f;
    conditions[1].m_ConditionMode = kConditionLess;
    conditions[1].m_EventID = 12;
    conditions[1].m_EventThreshold = 4.0f;
    EXPECT_FALSE(EvaluateConditions(transition, *parameters, *values)) << "the second fails";
    values->m_FloatValues[1] = 3.0f;
    EXPECT_TRUE(EvaluateConditions(transition, *parameters, *values));
}

// Checks that the distance does not depend on how time is cut up. A step longer than the clip has
// to count the loops it jumps over and add a whole cycle of motion for each, since comparing the
// two clip poses alone would lose them.
TEST(RootMotion, LoopingWalkOverThreeLoops)
{
    memory::ChainedAllocator clipAllocator(1 << 16);
    ClipMuscleConstant* clip = WalkClip(clipAllocator, 0.8f);
    ControllerDescription description;
    StateDescription walk;
    walk.nameID = kWalk;
    walk.tree = {Leaf(7)};
    description.states = {walk};

    struct Case
    {
        float step;
        int count;
    };
    // The first three cases each last 2.4 seconds, three loops of 0.8. The last goes 3.4 / 0.8 =
    // 4.25 loops in a single step, so the root ends at 4.25 while the animated value, which starts
    // over with each loop, ends at 0.25.
    for (const Case& c : {Case{0.05f, 48}, Case{0.3f, 8}, Case{2.4f, 1}, Case{3.4f, 1}})
    {
        // A new animator for each case puts the root back at the origin and the clip at time 0.
        // The very first evaluation already moves the root, otherwise the single-step cases would
        // stay at 0.
        TestAnimator animator(description, {{7, clip}}, true, 1);
        for (int i = 0; i < c.count; ++i)
            EvaluateController(*animator.set, c.step);
        const float loops = c.step * float(c.count) / 0.8f;
        const xform& root = animator.set->m_AvatarMemory->m_AvatarX;
        EXPECT_NEAR(root.t.z, loops, 1e-3f) << c.count << " steps of " << c.step;
        EXPECT_NEAR(root.t.x, 0.0f, 1e-5f);
        // The animated value follows the clip time within the loop.
        float whole;
        const float fraction = std::modf(loops, &whole);
        EXPECT_NEAR(animator.set->m_Output->m_DynamicValues->m_FloatValues[0], fraction, 1e-3f) << c.step;
    }
}

// The leaves already turn their motion into velocities over their own
// time, so the output record holds velocities whichever way the animator
// blends them: dividing by the frame time again would move the root by a
// velocity per frame. A zero step gives zero velocities.
TEST(RootMotion, TheOutputMotionIsAVelocityWhetherOrNotVelocitiesBlendLinearly)
{
    memory::ChainedAllocator clipAllocator(1 << 16);
    ClipMuscleConstant* clip = WalkClip(clipAllocator, 0.8f);
    const ControllerDescription description = OneWalkState(7);
    struct Case
    {
        bool linear;
        float step;
        float speed;
    };
    // The clip covers 1 unit in 0.8 seconds, which is 1.25 units a second at any step length.
    // Dividing once more by a step of 0.05 would give 25 instead, so the two step lengths tell a
    // velocity from anything scaled by the frame.
    for (const Case& c : {Case{false, 0.05f, 1.25f}, Case{true, 0.05f, 1.25f}, Case{false, 0.2f, 1.25f}, Case{true, 0.2f, 1.25f},
                          Case{false, 0.0f, 0.0f}, Case{true, 0.0f, 0.0f}})
    {
        // Names the case in every failure message below, since the checks in the loop carry no
        // text of their own.
        SCOPED_TRACE(std::string(c.linear ? "linear" : "not linear") + " step " + std::to_string(c.step));
        TestAnimator animator(description, {{7, clip}}, true, 1);
        animator.set->m_Input->m_LinearVelocityBlending = c.linear;
        EvaluateController(*animator.set, c.step);
        EvaluateController(*animator.set, c.step);
        const RootMotionRecord& motion = *animator.set->m_Output->m_MotionOutput;
        EXPECT_EQ(motion.m_DeltaTime, c.step);
        EXPECT_NEAR(motion.m_Velocity.z, c.speed, 1e-3f);
        EXPECT_EQ(motion.m_AngularVelocity.y, 0.0f);
        // Two evaluations move the root by twice step times speed: 0.125 for a step of 0.05 and
        // 0.5 for 0.2. With a zero step the root must stay at the origin, which also rules out a
        // result that is not a number.
        EXPECT_NEAR(animator.set->m_AvatarMemory->m_AvatarX.t.z, 2.0f * c.step * c.speed, 1e-4f);
    }
}

// A motion without rotation curves works out its translations alone: it
// moves to the bit as the same walk whose rotation curve holds the
// identity, over steps inside a loop, across one loop end and across several.
TEST(RootMotion, AWalkWithoutRotationCurvesMovesAsOneHoldingTheIdentity)
{
    memory::ChainedAllocator clipAllocator(1 << 16);
    ClipMuscleConstant* turning = WalkClip(clipAllocator, 0.8f);
    ClipMuscleConstant* straight = WalkClip(clipAllocator, 0.8f);
    // An entry of -1 means that no curve drives this part of the motion. The baked curves are
    // untouched, so the two clips differ only in whether the identity rotation is read from a
    // curve or not.
    straight->m_IndexArray[6] = -1;
    ControllerDescription description;
    StateDescription walk;
    walk.nameID = kWalk;
    walk.tree = {Leaf(7)};
    description.states = {walk};
    // Against the clip length of 0.8, a step of 0.05 mostly stays inside a loop, 0.3 and 0.7 cross
    // an end every few steps, and 2.4 spans three loops each time.
    for (const float step : {0.05f, 0.3f, 0.7f, 2.4f})
    {
        TestAnimator a(description, {{7, turning}}, true, 1);
        TestAnimator b(description, {{7, straight}}, true, 1);
        for (int i = 0; i < 12; ++i)
        {
            EvaluateController(*a.set, step);
            EvaluateController(*b.set, step);
            const RootMotionRecord& ma = *a.set->m_Output->m_MotionOutput;
            const RootMotionRecord& mb = *b.set->m_Output->m_MotionOutput;
            // The bytes are compared because == would accept 0.0 for -0.0. This covers the fourth
            // component as well, so a shortcut for the translations may not leave anything
            // different there.
            ASSERT_EQ(std::memcmp(&ma.m_Velocity, &mb.m_Velocity, sizeof(float4)), 0) << step << " step " << i;
            ASSERT_EQ(std::memcmp(&ma.m_AngularVelocity, &mb.m_AngularVelocity, sizeof(float4)), 0) << step << " step " << i;
            ASSERT_EQ(std::memcmp(&a.set->m_AvatarMemory->m_AvatarX, &b.set->m_AvatarMemory->m_AvatarX, sizeof(xform)), 0) << step << " step " << i;
        }
        // Makes sure that the walk really moved: two roots that both stayed at the origin would
        // have passed the comparisons above.
        EXPECT_GT(b.set->m_AvatarMemory->m_AvatarX.t.z, 0.0f) << step;
    }
}

// A damaged clip's cycle offset can make loop counts that are not numbers or
// past any step's reach: the count of loops crossed stays defined and capped.
TEST(RootMotion, LoopWrapsStayDefinedAndCapped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float previous, current;
        uint32_t wraps;
    };
    // Backward playback counts too, so 4 to 2 gives 2 wraps. A difference that is not finite gives
    // 0, while a finite but huge one gives the cap. The limit has to apply before any conversion
    // to an integer, because in C++ converting a float outside the integer's range is undefined.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 4, 3}, Case{4, 2, 2}, Case{nan, 3, 0}, Case{0, inf, 0}, Case{-inf, inf, 0},
                          Case{0, 3.0e9f, kMaxLoopWraps}, Case{1.0e20f, -1.0e20f, kMaxLoopWraps}})
        EXPECT_EQ(LoopWraps(c.previous, c.current), c.wraps) << c.previous << " to " << c.current;
}

// The clip times' fraction split gives the library's bits: the signs of
// zero fractions and whole parts, infinities, NaN, integral values past
// 2^23, the smallest numbers and a sweep over every exponent.
TEST(RootMotion, ModfMatchesTheLibraryBitForBit)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The edges matter here: 8388607.5 is the largest float that still has a fraction, from
    // 8388608 on every float is whole. 0.99999994 is the last float below 1, 1.0e-45 becomes the
    // smallest denormal, and 2147483648 and -2147483904 no longer fit a 32-bit signed integer,
    // which would break a split done by a plain integer cast.
    std::vector<float> values = {0.0f,     -0.0f,    0.5f,        -0.5f,        1.0f,          -1.0f,          2.75f,  -2.75f,
                                 8388607.5f, -8388607.5f, 8388608.0f, -8388608.0f, 1.0e20f,     -1.0e20f,       inf,    -inf,
                                 1.0e-45f, -1.0e-45f, 0.99999994f, -0.99999994f, 16777215.0f, 2147483648.0f, -2147483904.0f,
                                 std::numeric_limits<float>::quiet_NaN()};
    // Walks through the bit patterns themselves, about 107,000 of them, which gives some 200
    // samples for each exponent and sign. The bound stops one stride early because `bits` would
    // otherwise wrap round to small values and the loop would not end.
    for (uint32_t bits = 0; bits < 0xFFFFFFFFu - 40009u; bits += 40009u)
        values.push_back(std::bit_cast<float>(bits));
    for (const float x : values)
    {
        float expectedWhole, whole;
        const float expected = std::modf(x, &expectedWhole);
        const float fraction = Modf(x, &whole);
        // For NaN only the kind of result is checked, the payload bits are free to differ. The
        // early `continue` keeps such values away from the bit comparison.
        if (std::isnan(x))
        {
            EXPECT_TRUE(std::isnan(fraction) && std::isnan(whole));
            continue;
        }
        // Comparing the bits tells -0.0 from 0.0: splitting -1 must give the fraction -0.0 and the
        // whole part -1, and an ordinary comparison would let a positive zero through.
        EXPECT_EQ(std::bit_cast<uint32_t>(fraction), std::bit_cast<uint32_t>(expected)) << x;
        EXPECT_EQ(std::bit_cast<uint32_t>(whole), std::bit_cast<uint32_t>(expectedWhole)) << x;
    }
}

// Init starts every part over, the previous motion too; Reset keeps the
// previous motion and the delta time's place for the next sample.
TEST(RootMotion, InitClearsEverythingAndResetKeepsThePreviousMotion)
{
    // The fields are first filled with values that neither call would leave behind, so each later
    // check shows a real change or a real survival.
    RootMotionRecord record;
    record.m_DeltaTime = 0.5f;
    record.m_Velocity = {1, 2, 3, 0};
    record.m_PrevMotionX.t = {4, 0, 0, 0};
    record.m_TargetX.q = {0, 1, 0, 0};
    record.m_PivotXZWeight = record.m_GravityWeight = 1.0f;
    // Reset works on a copy, so that Init below starts from the same filled record and not from
    // one that is already partly cleared.
    RootMotionRecord reset = record;
    ResetRootMotionRecord(reset);
    EXPECT_EQ(reset.m_PrevMotionX.t.x, 4.0f);
    EXPECT_EQ(reset.m_TargetX.q.w, 1.0f);
    EXPECT_EQ(reset.m_PivotXZWeight, 0.0f);
    InitRootMotionRecord(record);
    EXPECT_EQ(record.m_DeltaTime, 0.0f);
    EXPECT_EQ(record.m_Velocity.y, 0.0f);
    EXPECT_EQ(record.m_PrevMotionX.t.x, 0.0f);
    // Cleared transforms become the identity and not plain zeros: rotation (0, 0, 0, 1) and scale
    // 1. An all-zero transform would collapse anything multiplied by it.
    EXPECT_EQ(record.m_TargetX.q.y, 0.0f);
    EXPECT_EQ(record.m_TargetX.q.w, 1.0f);
    EXPECT_EQ(record.m_TargetX.s.z, 1.0f);
    EXPECT_EQ(record.m_GravityWeight, 0.0f);
}

TEST(RootMotion, RepeatDeltaInsertsOneCyclePerCount)
{
    xform step;
    step.t = {1.0f, 0.0f, 0.0f, 0.0f};
    // The step turns as well as moves, so repeating it follows an arc. Two steps reach x = 1 + cos
    // 0.1 and are about 0.1 off the axis in z, so multiplying the translation by the count would
    // fail from 2 on.
    step.q = QAxisAngle({0, 1, 0, 0}, 0.1f);
    for (int count : {0, 1, 2, 3, 5})
    {
        const xform repeated = RepeatDeltaX(step, count);
        // Starts as the identity, which is also what a count of 0 has to return.
        xform expected;
        for (int i = 0; i < count; ++i)
            expected = XMul(expected, step);
        EXPECT_NEAR(repeated.t.x, expected.t.x, 1e-5f) << count;
        EXPECT_NEAR(repeated.t.z, expected.t.z, 1e-5f) << count;
        // A quaternion and its negation are the same rotation, so the absolute value of the dot
        // product is compared with 1 and not the components.
        EXPECT_NEAR(std::fabs(Dot4(repeated.q, expected.q)), 1.0f, 1e-5f) << count;
    }
}

TEST(RootMotion, RecordBlendingAndRotationDeltas)
{
    RootMotionRecord a, b;
    a.m_Velocity = {2, 0, 0, 0};
    b.m_Velocity = {0, 2, 0, 0};
    a.m_MotionX.q = b.m_MotionX.q = QAxisAngle({0, 1, 0, 0}, 0.5f);
    // Flips the sign without changing the rotation. Added as they are, 0.25 of one and 0.25 of the
    // other would cancel to zero, so the blend has to bring the signs into agreement first.
    b.m_MotionX.q = b.m_MotionX.q * -1.0f;
    const RootMotionRecord* sources[] = {&a, &b};
    // The weights add up to 0.5 on purpose. Each velocity component becomes 2 * 0.25 = 0.5, while
    // dividing by the total weight would give 1.
    const float weights[] = {0.25f, 0.25f};
    RootMotionRecord out;
    BlendRootMotionRecords(out, sources, weights, 2, true, false, HumanPoseMask());
    EXPECT_NEAR(out.m_Velocity.x, 0.5f, 1e-6f) << "not renormalised";
    EXPECT_NEAR(out.m_Velocity.y, 0.5f, 1e-6f);
    EXPECT_GT(out.m_MotionX.q.w, 0.0f) << "opposite signs of one rotation do not cancel";
    // The generic group carries the start and stop too; groups a blend does
    // not take stay cleared, rotation (0, 0, 0, 0), whatever they held.
    a.m_MotionStartX.t = {4, 0, 0, 0};
    BlendRootMotionRecords(out, sources, weights, 2, true, false, HumanPoseMask());
    // The start translation is 4 * 0.25 = 1, again without dividing by the total weight. The
    // rotation checked next is still brought back to unit length.
    EXPECT_NEAR(out.m_MotionStartX.t.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out.m_MotionStopX.q.w, 1.0f, 1e-6f) << "identity share of 0.5";
    for (bool startStop : {false, true})
    {
        // Both transforms are set to the identity first, so that a cleared rotation, whose w is 0,
        // can be told from one that was merely left alone.
        out.m_PrevRootX = out.m_MotionStopX = XIdentity();
        BlendRootMotionRecords(out, sources, weights, 2, !startStop, startStop, HumanPoseMask(), startStop);
        // Each pass looks at a transform outside the group it blends: m_PrevRootX when the generic
        // group is taken, m_MotionStopX when it is not. The scale stays 1 while the rotation is
        // zero, so a cleared transform is no valid rotation and must not be used as one.
        const xform& untaken = startStop ? out.m_MotionStopX : out.m_PrevRootX;
        EXPECT_EQ(untaken.q.w, 0.0f) << startStop;
        EXPECT_EQ(untaken.s.x, 1.0f) << startStop;
    }

    RootMotionRecord half;
    half.m_DeltaTime = 0.5f;
    // Half a turn in half a second is 2 pi radians per second about y. MotionDeltaRotation
    // multiplies by the delta time again and returns the half turn, a quaternion of y = sin(pi /
    // 2) = 1. Its sign is left open, because at half a turn both directions are the same.
    SetAngularVelocityFromRotation(half, QAxisAngle({0, 1, 0, 0}, 3.14159265f));
    EXPECT_NEAR(half.m_AngularVelocity.y, 3.14159265f / 0.5f, 2e-3f);
    const float4 back = MotionDeltaRotation(half);
    EXPECT_NEAR(std::fabs(back.y), 1.0f, 1e-3f);
    // A delta time of zero must give zero velocity and not a division by zero, whose infinity
    // would spread to the root with the next step.
    half.m_DeltaTime = 0.0f;
    SetVelocityFromDelta(half, {1, 1, 1, 0});
    EXPECT_EQ(half.m_Velocity.x, 0.0f);
}

// Thigh, knee and foot of unit bones: the foot reaches a goal in reach, and
// a straight limb is only aimed.
TEST(LimbIK, TwoBoneLimbReachesItsGoal)
{
    memory::ChainedAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(4, 0, allocator);
    // Makes a simple chain in which node i hangs under i - 1. Node 0 is only a base, the limb
    // itself is nodes 1, 2 and 3 with bones of length 1, so its reach is 2.
    for (uint32_t i = 1; i < 4; ++i)
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    struct Case
    {
        float4 goal;
        float bend;
    };
    // The goals lie about 1.33, 1.26, 1 and 1.54 away, all within reach. The last limb still
    // cannot get there, because with a bend of 0 its three joints lie on a line and define no
    // plane to bend in.
    for (const Case& c : {Case{{0.5f, -1.2f, 0.3f, 0}, 0.2f}, Case{{1.2f, -0.4f, 0.0f, 0}, 0.2f}, Case{{0.0f, -1.0f, 0.0f, 0}, 0.2f},
                          Case{{0.3f, -1.5f, 0.2f, 0}, 0.0f}})
    {
        // The solve writes into the local pose, so it is set up afresh for each case. Otherwise
        // the bend left by one goal would be the start for the next.
        local->m_X[1].t = {0, 0, 0, 0};
        local->m_X[2].t = {0, -1, 0, 0};
        local->m_X[3].t = {0, -1, 0, 0};
        for (uint32_t i = 0; i < 4; ++i)
            local->m_X[i].q = QIdentity();
        // A slightly bent knee gives the solve its plane.
        local->m_X[2].q = QAxisAngle({1, 0, 0, 0}, c.bend);
        // The global pose is worked out from the local one before the solve, which takes both as
        // its input.
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        SolveTwoBoneLimb(*skeleton, 1, 2, 3, c.goal, *local, *global, 1.0f);
        // Works out the global pose again, so the check rests on the local rotations that the
        // solve left and not on whatever it wrote to the global pose.
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        const float4 foot = global->m_X[3].t;
        if (c.bend > 0.0f)
            // As close as the polynomial arcsine and sine let the bend be.
            EXPECT_NEAR(Length3(foot - c.goal), 0.0f, 3e-3f) << c.goal.x << "," << c.goal.y << "," << c.goal.z;
        else
        {
            // Straight: aimed at the goal, still 2 long.
            EXPECT_NEAR(Length3(foot), 2.0f, 1e-4f);
            // A dot product of two unit vectors of 1 means the same direction. Together with the
            // length of 2 this says that the limb was turned as a whole and neither bent nor
            // stretched.
            EXPECT_NEAR(Dot3(Normalize3(foot), Normalize3(c.goal)), 1.0f, 1e-4f);
        }
    }
}

TEST(LimbIK, StretchLengthensALimbJustOutOfReach)
{
    memory::ChainedAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_Node[2].m_ParentId = 1;
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    local->m_X[1].t = {0, -1, 0, 0};
    local->m_X[2].t = {0, -1, 0, 0};
    SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    // The limb is 2 long and the goal 2.2 away. Both bones lengthen by the same amount, from 1 to
    // 1.1125, so the end lands at 2.225, a little past the goal.
    StretchLimb(*skeleton, 0, 1, 2, {0, -2.2f, 0, 0}, 0.2f, *local, *global);
    EXPECT_NEAR(local->m_X[1].t.y, -1.1125f, 1e-5f);
    // The global pose is not recomputed here, so this also requires that StretchLimb keeps it in
    // step with the local pose it changed.
    EXPECT_NEAR(global->m_X[2].t.y, -2.225f, 1e-5f);
}

TEST(SkeletonPose, LocalGlobalRoundTripAndIndexMaps)
{
    memory::ChainedAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_Node[2].m_ParentId = 1;
    for (uint32_t i = 0; i < 3; ++i)
        skeleton->m_ID[i] = 10 * (i + 1);
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* back = CreateSkeletonPose(skeleton, allocator);
    local->m_X[0].t = {1, 2, 3, 0};
    local->m_X[1].t = {0, 1, 0, 0};
    local->m_X[1].q = QAxisAngle({0, 0, 1, 0}, 0.7f);
    // An uneven scale and a turn on the middle node make the way back harder: node 2's local
    // translation only returns if both are undone, and in the right order.
    local->m_X[1].s = {2, 1, 0.5f, 1};
    local->m_X[2].t = {1, 0, 0, 0};
    local->m_X[2].q = QAxisAngle({1, 0, 0, 0}, -0.3f);
    SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    // The copy fills `back` before the chain from node 2 up to node 0 is turned into local space.
    // The pass reads from `global` and writes to `back`, so a parent that is already converted
    // cannot disturb the conversion of its child.
    CopySkeletonPose(*global, *back);
    SkeletonPoseGlobalToLocalChain(*skeleton, *global, *back, 2, 0);
    for (uint32_t i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(back->m_X[i].t[c], local->m_X[i].t[c], 1e-5f) << i;
            EXPECT_NEAR(back->m_X[i].s[c], local->m_X[i].s[c], 1e-5f) << i;
        }
    EXPECT_EQ(FindSkeletonNode(*skeleton, 20), 1);
    // The lookup goes by ID and returns the node's index, with -1 for an ID the skeleton does not
    // have. The caller has to test for it before indexing.
    EXPECT_EQ(FindSkeletonNode(*skeleton, 99), -1);
    int32_t reverse[4];
    // Sources 0 and 2 both point to target 2, and source 1 points nowhere. The reverse map has
    // four targets for three sources, and a target that no source names becomes -1.
    const int32_t map[3] = {2, -1, 2};
    BuildReverseIndexMap(reverse, map, 3, 4);
    EXPECT_EQ(reverse[2], 2) << "a later source wins";
    EXPECT_EQ(reverse[0], -1);
}

// The root-motion bone's values rebased on the extracted motion: unchanged
// under an identity motion, moved back by a translation; an unanimated
// middle node comes from the avatar pose and is not written.
TEST(RootMotion, RebasingTheRootMotionBone)
{
    memory::ChainedAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_Node[2].m_ParentId = 1;
    for (uint32_t i = 0; i < 3; ++i)
        skeleton->m_ID[i] = 40 + i;
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    // Lifts the middle node by 0.5. It has no bound position, so this offset has to come from the
    // avatar pose on the way to global space and be taken out again on the way back.
    pose->m_X[1].t = {0, 0.5f, 0, 0};
    AvatarConstant* avatar = CreateAvatarConstant(skeleton, pose, pose, nullptr, skeleton, 2, xform(), allocator);
    // The chain from the root-motion node 2 up to node 0 has three nodes. The rebasing works along
    // this chain, so the checks below mean nothing if it was built wrongly.
    ASSERT_EQ(avatar->m_RootMotionSkeletonIndexCount, 3u);

    ValueArrayConstant* constant = CreateValueArrayConstant(kPositionType, 1, allocator);
    ValueArray* values = CreateValueArray(constant, allocator);
    values->m_PositionValues[0] = {2, 0, 1, 0};
    AvatarNodeBindings bindings[3];
    // Only node 2 has a bound position, slot 0, and the rest stays unbound. The single animated
    // value is thus the only one that may be rewritten.
    bindings[2].m_Position = 0;
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);

    RebaseRootMotionNode(*avatar, bindings, xform(), *values, *local, *global);
    EXPECT_NEAR(values->m_PositionValues[0].x, 2.0f, 1e-6f);
    EXPECT_NEAR(values->m_PositionValues[0].z, 1.0f, 1e-6f);

    xform motion;
    motion.t = {1, 0, 0, 0};
    // This call starts from the values the first one left, which were unchanged. Moving the motion
    // 1 along x takes the value from 2 to 1. The y stays 0: a middle node missed in one direction
    // would show up as 0.5 or -0.5.
    RebaseRootMotionNode(*avatar, bindings, motion, *values, *local, *global);
    EXPECT_NEAR(values->m_PositionValues[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(values->m_PositionValues[0].y, 0.0f, 1e-6f);
}

// After the layers, animated values copy into the controller parameters
// they are mapped to when the kinds agree: a float into a float, an int
// into an int; a float never lands in an int parameter.
TEST(LayerEvaluation, AnimatedValuesReachTheParametersOfTheirKind)
{
    const uint32_t kSpeed = 2001, kCount = 2002, kWrongKind = 2003;
    ControllerDescription description;
    description.parameters = {{kSpeed, kFloatType, 0.0f}, {kCount, kInt32Type, 0.0f}, {kWrongKind, kInt32Type, 3.0f}};
    StateDescription walk;
    walk.nameID = kWalk;
    walk.tree = {Leaf(1)};
    description.states = {walk};
    memory::ChainedAllocator clipAllocator(1 << 14);
    TestAnimator animator(description, {{1, WalkClip(clipAllocator)}}, false, 1, 1);
    // The int value has no curve: it takes its default.
    animator.defaults->m_IntValues[0] = 7;
    // Entry i gives the animated value for parameter i: value 0 is the float 500 and value 1 the
    // int 600. The third entry pairs an int parameter with the float on purpose, so the parameter
    // must keep its default of 3.
    const int32_t map[3] = {0, 1, 0};
    // Set after the data set was made and still effective, because the evaluation reads the
    // bindings each time. They hold only a pointer, so the map has to live as long as evaluations
    // follow.
    animator.bindings.m_ParameterToValue = map;
    EvaluateController(*animator.set, 0.5f);

    const ValueArrayConstant& parameters = *animator.controller->m_Values;
    const ValueArray& current = *animator.set->m_Memory->m_Values;
    // Half a second into the one-second clip the float is 0.5. The parameter is reached through
    // its own m_Index, since parameters and animated values are numbered separately.
    EXPECT_NEAR(current.m_FloatValues[parameters.m_ValueArray[0].m_Index], 0.5f, 1e-3f);
    EXPECT_EQ(current.m_IntValues[parameters.m_ValueArray[1].m_Index], 7);
    EXPECT_EQ(current.m_IntValues[parameters.m_ValueArray[2].m_Index], 3);
}

// A state without clips that writes no defaults holds what its layer gave
// last, the values and the motion alike; one that writes them gives the
// defaults. A transition interrupted on its way goes on from the frozen
// result into such a hold, so the values stay where they were.
TEST(LayerEvaluation, AnEmptyStateHoldsTheLastResultAndAnInterruptionGoesOnFromItAsATable)
{
    const uint32_t kStop = 2101, kGo = 2102;
    struct Case
    {
        const char* what;
        bool writeDefaults;
        bool interrupt;
    };
    const Case cases[] = {{"held", false, false}, {"defaults", true, false}, {"interrupted into a hold", false, true}};
    memory::ChainedAllocator clipAllocator(1 << 15);
    ClipMuscleConstant* slow = WalkClip(clipAllocator, 1.0f);
    ClipMuscleConstant* fast = WalkClip(clipAllocator, 0.25f);
    for (const Case& c : cases)
    {
        ControllerDescription description;
        description.parameters = {{kStop, kBoolType, 0.0f}, {kGo, kBoolType, 0.0f}};
        StateDescription walk = State(kWalk, {Leaf(1)});
        TransitionDescription toJump = WhenSet(2, kGo, 0.5f);
        // Allows walk's own transitions to break into the fade towards the jump state. Without it,
        // setting kStop during the fade would start no interrupted transition.
        toJump.interruptionSource = kInterruptSource;
        // The transition to the hold stands first, so it is preferred while kGo is still set. It
        // takes no time in the plain cases and 0.4 seconds in the interrupted one, so that there
        // is a fade from the frozen result to look at.
        walk.transitions = {WhenSet(1, kStop, c.interrupt ? 0.4f : 0.0f), toJump};
        StateDescription hold = State(kIdle);
        hold.writeDefaultValues = c.writeDefaults;
        description.states = {walk, hold, State(kJump, {Leaf(2)})};
        TestAnimator animator(description, {{1, slow}, {2, fast}}, true, 1);
        const float step = 0.05f;
        // Six steps of 0.05 bring the slow clip to 0.3. The value is then well away from the
        // default of 0, so holding it and writing the default cannot be confused.
        for (int i = 0; i < 6; ++i)
            EvaluateController(*animator.set, step);
        if (c.interrupt)
        {
            animator.SetBool(kGo, true);
            // The first of these steps starts the fade to the fast clip and the second advances
            // it, so the interruption finds a real mixture of two clips and not the pure result of
            // one state.
            for (int i = 0; i < 2; ++i)
                EvaluateController(*animator.set, step);
            ASSERT_TRUE(animator.Machine().m_InTransition) << c.what;
        }
        const float last = animator.set->m_Output->m_DynamicValues->m_FloatValues[0];
        const float4 velocity = animator.set->m_Output->m_MotionOutput->m_Velocity;
        EXPECT_GT(last, 0.2f) << c.what;
        animator.SetBool(kStop, true);
        // Twelve steps last 0.6 seconds, longer than the 0.4 of the interrupted fade, so in each
        // case the machine has settled in state 1 by the end.
        for (int i = 0; i < 12; ++i)
        {
            EvaluateController(*animator.set, step);
            const float value = animator.set->m_Output->m_DynamicValues->m_FloatValues[0];
            if (c.interrupt)
            {
                if (i == 0)
                {
                    EXPECT_TRUE(animator.Machine().m_InInterruptedTransition) << c.what;
                }
                // The frozen result is blended with a hold of the same value, so the number stays
                // put except for rounding. The plain hold below involves no blending and is
                // therefore compared exactly.
                EXPECT_NEAR(value, last, 1e-5f) << c.what << ", step " << i;
            }
            else if (c.writeDefaults)
            {
                EXPECT_EQ(value, 0.0f) << c.what << ", step " << i;
            }
            else
            {
                EXPECT_EQ(value, last) << c.what << ", step " << i;
                EXPECT_EQ(std::memcmp(&animator.set->m_Output->m_MotionOutput->m_Velocity, &velocity, sizeof(float4)), 0) << c.what << ", step " << i;
            }
        }
        EXPECT_EQ(animator.Machine().m_CurrentStateIndex, 1u) << c.what;
        EXPECT_FALSE(animator.Machine().m_InTransition) << c.what;
    }
}

namespace
{
// Gives nothing, as one out of memory would.
class EmptyAllocator : public memory::Allocator
{
public:
    // Returns null and does not throw, so a create function has to test the pointer before it
    // constructs anything there.
    void* Allocate(size_t, size_t) override { return nullptr; }
    void Deallocate(void*) override {}
};
} // namespace

// The data set's records are sized from the constants: two blended clip
// slots for a tree that weights one clip (plus the held and interrupted
// poses), a clip record per layer and slot at its initial values, motion
// records only with root motion, and every value at its default in the
// output and in both blending states of each layer.
TEST(DataSets, TheControllerRecordsStartSizedFromTheConstants)
{
    for (const bool rootMotion : {false, true})
    {
        SCOPED_TRACE(rootMotion ? "root motion" : "no root motion");
        ControllerDescription description;
        description.parameters = {{11, kBoolType, 1.0f}, {12, kFloatType, 0.25f}};
        StateDescription walk;
        walk.nameID = kWalk;
        walk.tree = {Leaf(1)};
        description.states = {walk};
        memory::ChainedAllocator clipAllocator(1 << 14);
        TestAnimator animator(description, {{1, WalkClip(clipAllocator)}}, rootMotion, 1);
        // The defaults are copied into the records when these are made, so the change needs a new
        // set of records to show up. Only the contents are destroyed and made again: the data set
        // object itself stays, and the animator's destructor can still release it.
        animator.defaults->m_FloatValues[0] = 3.0f;
        DestroyControllerData(*animator.set, animator.allocator);
        CreateControllerData(*animator.set, animator.bindings, animator.allocator);
        const ControllerDataSet& set = *animator.set;

        const ControllerScratch& scratch = *set.m_Scratch;
        // The avatar's records and the controller's records are linked here. Both links must lead
        // to the same objects that the set names directly, or an evaluation would work on two
        // different copies.
        EXPECT_EQ(set.m_AvatarScratch->m_ControllerScratch, &scratch);
        EXPECT_EQ(set.m_AvatarMemory->m_ControllerMemory.Get(), set.m_Memory);
        EXPECT_EQ(scratch.m_Sources.m_Count, 4u);
        EXPECT_EQ(scratch.m_Sources.m_Motion != nullptr, rootMotion);
        EXPECT_EQ(scratch.m_BlendedMotion != nullptr, rootMotion);
        EXPECT_EQ(set.m_Output->m_MotionOutput != nullptr, rootMotion);
        EXPECT_EQ(scratch.m_Sources.m_Poses, nullptr) << "no human";
        ASSERT_EQ(scratch.m_ClipPlayCapacity, 2u);
        for (uint32_t i = 0; i < scratch.m_ClipPlayCapacity; ++i)
        {
            const ClipPlayRecord& play = scratch.m_ClipPlays[i];
            // The value -1 marks a record that belongs to no clip and no layer yet. The speed
            // starts at 1 and not 0, so an untouched record stands for normal playback.
            EXPECT_EQ(play.m_ClipID, -1);
            EXPECT_EQ(play.m_LayerIndex, -1);
            EXPECT_EQ(play.m_Weight, 0.0f);
            EXPECT_EQ(play.m_Speed, 1.0f);
            EXPECT_EQ(play.m_StatePathHash, 0u);
        }
        const ControllerMemory& memory = *set.m_Memory;
        ASSERT_EQ(memory.m_LayerCount, 1u);
        EXPECT_EQ(memory.m_LayerWeights[0], animator.controller->m_LayerArray[0].m_DefaultWeight);
        // The value 3 appears in the output and in both blending states, so a layer that holds its
        // last result before anything has played gives the default and not a stray zero.
        EXPECT_EQ(set.m_Output->m_DynamicValues->m_FloatValues[0], 3.0f);
        EXPECT_EQ(memory.m_BlendingStateArray[0].m_DynamicValuesBlending->m_FloatValues[0], 3.0f);
        EXPECT_EQ(memory.m_InteruptedTransitionsBlendingStateArray[0].m_DynamicValuesBlending->m_FloatValues[0], 3.0f);
        EXPECT_EQ(!memory.m_BlendingStateArray[0].m_MotionBlending.IsNull(), rootMotion);
        EXPECT_TRUE(memory.m_BlendingStateArray[0].m_HumanPoseBlending.IsNull()) << "no human";
        const ValueArrayConstant& parameters = *animator.controller->m_Values;
        EXPECT_EQ(memory.m_Values->m_BoolValues[parameters.m_ValueArray[0].m_Index], 1);
        EXPECT_EQ(memory.m_Values->m_FloatValues[parameters.m_ValueArray[1].m_Index], 0.25f);
    }
}

// The memory records stay where they were made, the per-frame ones inside
// the one packed block, while the animator evaluates.
TEST(DataSets, TheMemoryRecordsStayWhereTheyWereMadeWhileEvaluating)
{
    ControllerDescription description = OneWalkState(1);
    description.parameters = {{12, kFloatType, 0.25f}};
    memory::ChainedAllocator clipAllocator(1 << 14);
    TestAnimator animator(description, {{1, WalkClip(clipAllocator)}}, true, 1);
    const ControllerDataSet& set = *animator.set;
    const ControllerMemory* memory = set.m_Memory;
    ASSERT_GT(memory->m_PackedBytes, 0u);
    // The packed block starts at the ControllerMemory itself, so its address and m_PackedBytes
    // give the whole range. The end lies outside, hence the strict comparison.
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(memory);
    const uint8_t* end = begin + memory->m_PackedBytes;
    auto inBlock = [&](const void* record) {
        const uint8_t* at = static_cast<const uint8_t*>(record);
        return at >= begin && at < end;
    };
    // Gathers the addresses behind the links so that two moments can be compared as a whole. The
    // position in the list matters: the check below picks the state machine array, the blending
    // states and the layer weights as entries 0, 2 and 4.
    auto linksOf = [](const ControllerMemory& records) {
        return std::vector<const void*>{records.m_StateMachineMemory.Get(),
                                        records.m_StateMachineMemory[0].Get(),
                                        records.m_BlendingStateArray.Get(),
                                        records.m_InteruptedTransitionsBlendingStateArray.Get(),
                                        records.m_LayerWeights.Get(),
                                        records.m_Values.Get(),
                                        records.m_BlendingStateArray[0].m_DynamicValuesBlending.Get(),
                                        records.m_BlendingStateArray[0].m_MotionBlending.Get()};
    };
    const std::vector<const void*> links = linksOf(*memory);
    for (const void* link : {links[0], links[2], links[4]})
        EXPECT_TRUE(inBlock(link));
    const AvatarMemory* avatar = set.m_AvatarMemory;
    for (int frame = 0; frame < 6; ++frame)
        EvaluateController(*animator.set, 0.1f);
    EXPECT_EQ(set.m_AvatarMemory, avatar);
    EXPECT_EQ(set.m_Memory, memory);
    EXPECT_EQ(avatar->m_ControllerMemory.Get(), memory);
    // An address that changed would mean that a record was allocated anew during evaluation, which
    // would leave other holders of the old address with a stale pointer.
    EXPECT_EQ(linksOf(*memory), links);
    // The links still lead to the live values.
    EXPECT_EQ(memory->m_Values->m_FloatValues[animator.controller->m_Values->m_ValueArray[0].m_Index], 0.25f);
}

// A memory tree laid out in one block, copied byte for byte mid-transition
// and the original overwritten: every link of the copy reaches the copy's
// own record, and the evaluation goes on in the copy as it would have in
// the original.
TEST(DataSets, AMemoryTreeInOneBlockStillLinksItsRecordsWhenCopiedByteForByte)
{
    ControllerDescription description;
    description.parameters = {{12, kFloatType, 0.25f}};
    StateDescription idle = State(kIdle, {Leaf(1)});
    // Idle leaves at 0.2 seconds with a fade of 0.5, so the fade lasts until about 0.7. Three
    // frames of 0.1 before the copy and three after it end at 0.6, so both halves run in the
    // middle of the fade.
    idle.transitions = {AtExitTime(1, 0.2f, 0.5f)};
    description.states = {idle, State(kWalk, {Leaf(2)})};
    memory::ChainedAllocator clipAllocator(1 << 14);
    const std::vector<std::pair<uint32_t, ClipMuscleConstant*>> clips = {{1, WalkClip(clipAllocator)}, {2, WalkClip(clipAllocator, 0.8f)}};
    TestAnimator moved(description, clips, true, 1);
    // Runs the same steps without being moved and so supplies the expected numbers. Both do the
    // same arithmetic on the same input, which is why the later comparisons can be exact.
    TestAnimator twin(description, clips, true, 1);
    ControllerDataSet& set = *moved.set;
    // Remembers the animator's own records, which are exchanged for the block below and have to be
    // back in place before the animator is destroyed.
    AvatarMemory* const ownAvatar = set.m_AvatarMemory;
    ControllerMemory* const ownMemory = set.m_Memory;

    memory::ChainedAllocator original(1 << 16);
    // Makes room up front so that the whole tree fits into one block. Spread over two blocks, a
    // single memcpy could not move it, and the assertion below stops the test in that case.
    original.Reserve(1 << 14);
    AvatarMemory* root = CreateAvatarMemory(original);
    root->m_ControllerMemory.Set(CreateControllerMemory(*moved.controller, nullptr, *moved.bindings.m_Clips, moved.values, true, original));
    ASSERT_EQ(original.GetBlockCount(), 1u) << "the tree is in one block";
    // The avatar record and the controller record have to be exchanged together, since the second
    // is linked from the first. The scratch, input and output records stay those of the animator.
    set.m_AvatarMemory = root;
    set.m_Memory = root->m_ControllerMemory.Get();
    auto step = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame)
        {
            EvaluateController(set, 0.1f);
            EvaluateController(*twin.set, 0.1f);
        }
    };
    step(3);
    ASSERT_TRUE(twin.Machine().m_InTransition);

    size_t bytes = 0;
    uint8_t* block = const_cast<uint8_t*>(original.GetBlockData(0, &bytes));
    // The copy keeps the block's place within a cache line: the records' alignment.
    std::vector<uint8_t> storage(bytes + 64);
    // Moves the start so that the copy has the block's remainder modulo 64. With the block at
    // remainder 48 and the storage at 16 the shift is 32. It is at most 63, which the 64 spare
    // bytes cover, and the unsigned subtraction stays right even when the block lies below the
    // storage.
    uint8_t* copy = storage.data() + (reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(storage.data())) % 64;
    std::memcpy(copy, block, bytes);
    // Fills the original with a pattern, so a link that still leads there reads nonsense and fails
    // the checks, where an intact original would have hidden the mistake.
    std::memset(block, 0xCD, bytes);
    // The root has the same offset in the copy as it had in the block. The other records are
    // reached from here through their links alone, which works only if a link is stored relative
    // to its own place.
    AvatarMemory& copiedRoot = *reinterpret_cast<AvatarMemory*>(copy + (reinterpret_cast<uint8_t*>(root) - block));

    ASSERT_FALSE(copiedRoot.m_ControllerMemory.IsNull());
    ControllerMemory& memory = *copiedRoot.m_ControllerMemory;
    const ControllerMemory& expected = *twin.set->m_Memory;
    std::vector<const void*> links = {&memory,
                                      memory.m_StateMachineMemory.Get(),
                                      memory.m_StateMachineMemory[0].Get(),
                                      memory.m_StateMachineMemory[0]->m_MotionSetAutoWeightArray.Get(),
                                      memory.m_BlendingStateArray.Get(),
                                      memory.m_InteruptedTransitionsBlendingStateArray.Get(),
                                      memory.m_LayerWeights.Get(),
                                      memory.m_Values.Get(),
                                      memory.m_Values->m_FloatValues.Get()};
    for (BlendingState* states : {memory.m_BlendingStateArray.Get(), memory.m_InteruptedTransitionsBlendingStateArray.Get()})
        for (const void* link : {static_cast<const void*>(states[0].m_DynamicValuesBlending.Get()),
                                 static_cast<const void*>(states[0].m_DynamicValuesBlendingMask.Get()),
                                 static_cast<const void*>(states[0].m_MotionBlending.Get())})
            links.push_back(link);
    // Each address has to fall inside the copy. Equal values would not be enough to show this, as
    // a link into other memory could happen to read the same numbers.
    for (size_t i = 0; i < links.size(); ++i)
    {
        const uint8_t* at = static_cast<const uint8_t*>(links[i]);
        EXPECT_TRUE(at >= copy && at < copy + bytes) << "link " << i;
    }
    // A reference into the copy, so it shows the state after the further steps as well. Reading it
    // again below needs no new lookup.
    const StateMachineMemory& machine = *memory.m_StateMachineMemory[0];
    EXPECT_TRUE(machine.m_InTransition);
    EXPECT_EQ(machine.m_CurrentStatePreviousTime, twin.Machine().m_CurrentStatePreviousTime);
    EXPECT_EQ(machine.m_NextStatePreviousTime, twin.Machine().m_NextStatePreviousTime);
    EXPECT_EQ(memory.m_LayerWeights[0], expected.m_LayerWeights[0]);
    EXPECT_EQ(memory.m_Values->m_FloatValues[0], 0.25f);
    EXPECT_EQ(memory.m_BlendingStateArray[0].m_DynamicValuesBlending->m_FloatValues[0],
              expected.m_BlendingStateArray[0].m_DynamicValuesBlending->m_FloatValues[0]);

    set.m_AvatarMemory = &copiedRoot;
    set.m_Memory = &memory;
    step(3);
    EXPECT_TRUE(twin.Machine().m_InTransition);
    EXPECT_EQ(machine.m_NextStatePreviousTime, twin.Machine().m_NextStatePreviousTime);
    EXPECT_EQ(machine.m_TransitionTime, twin.Machine().m_TransitionTime);
    EXPECT_EQ(set.m_Output->m_DynamicValues->m_FloatValues[0], twin.set->m_Output->m_DynamicValues->m_FloatValues[0]);
    EXPECT_EQ(set.m_Output->m_MotionOutput->m_MotionX.t.z, twin.set->m_Output->m_MotionOutput->m_MotionX.t.z);
    EXPECT_EQ(copiedRoot.m_AvatarX.t.z, twin.set->m_AvatarMemory->m_AvatarX.t.z);
    EXPECT_GT(copiedRoot.m_AvatarX.t.z, 0.0f);
    // Puts the animator's own records back. The copy lies in a local vector that is gone before
    // the animator's destructor runs, and its records did not come from the animator's allocator,
    // so they must not be handed to its destroy call.
    set.m_AvatarMemory = ownAvatar;
    set.m_Memory = ownMemory;
}

// The single records give nothing when the allocator does (and none for
// no clip records at all); every destroy takes a missing record.
TEST(DataSets, CreatesGiveNothingWhenTheAllocatorGivesNothingAndDestroysTakeNothing)
{
    EmptyAllocator empty;
    memory::KinemoAllocator heap;
    struct Case
    {
        const char* name;
        // Receives the failing allocator first and the working one second. The row without clip
        // records uses the working one, so that its null can only come from the count of 0.
        bool (*made)(memory::Allocator&, memory::Allocator&);
    };
    const Case cases[] = {
        {"input", [](memory::Allocator& a, memory::Allocator&) { return CreateAvatarInput(a) != nullptr; }},
        {"memory", [](memory::Allocator& a, memory::Allocator&) { return CreateAvatarMemory(a) != nullptr; }},
        {"output", [](memory::Allocator& a, memory::Allocator&) { return CreateAvatarOutput(nullptr, true, a) != nullptr; }},
        {"clip records", [](memory::Allocator& a, memory::Allocator&) { return CreateLayerClipRecords(3, 8, a) != nullptr; }},
        {"no clip records", [](memory::Allocator&, memory::Allocator& h) { return CreateLayerClipRecords(0, 8, h) != nullptr; }},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.made(empty, heap)) << c.name;

    // The second argument is the alignment, here a whole cache line. The speed of the second
    // record shows that each record was initialised and not only the first.
    ClipPlayRecord* aligned = CreateLayerClipRecords(2, 64, heap);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    EXPECT_EQ(aligned[1].m_Speed, 1.0f);
    DestroyLayerClipRecords(aligned, 2, heap);

    // These calls have no result to check, so the test passes if none of them follows the null
    // pointer. Teardown code can therefore release a partly built set without testing each part.
    DestroyAvatarInput(nullptr, heap);
    DestroyAvatarOutput(nullptr, heap);
    DestroyAvatarScratch(nullptr, heap);
    DestroyControllerMemory(nullptr, heap);
    DestroyControllerScratch(nullptr, heap);
    DestroyLayerClipRecords(nullptr, 0, heap);
    DestroyClipMemories(nullptr, heap);
    DestroyClipEvaluationSet(nullptr, heap);
    DestroyAvatarDataSet(nullptr, heap);
    // A default-constructed set of arrays stands for one that was never filled, the counterpart of
    // a null pointer for a record held by value.
    BlendingArrays none;
    DestroyBlendingArrays(none, heap);
}

// With reduced counts a clip samples only the constants its bound values
// use (never fewer than its streamed curves); the sample buffer still holds
// the whole clip.
TEST(DataSets, ReducedCurveCountsLeaveUnusedConstantsUnsampled)
{
    memory::ChainedAllocator allocator(1 << 14);
    std::vector<BakeCurve> streamed(2), constants(3);
    for (size_t i = 0; i < streamed.size(); ++i)
        streamed[i].keys = {{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}};
    for (size_t i = 0; i < constants.size(); ++i)
        constants[i].keys = {{0.0f, float(i), 0.0f, 0.0f}};
    ClipMuscleConstant* clip = BakeMuscleClip(streamed, constants, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, allocator, nullptr);
    struct Case
    {
        bool reduced;
        uint32_t used;
        uint32_t constantsSampled;
    };
    // The constants sampled are the used count minus the 2 streamed curves, kept between 0 and 3.
    // A count of 3 gives 1 and 5 gives 3, while 9 is held at 3. A count of 0 must give 0, where an
    // unchecked unsigned subtraction would wrap to a huge number. Without reduction the used count
    // is ignored.
    for (const Case& c : {Case{false, 3, 3}, Case{true, 3, 1}, Case{true, 5, 3}, Case{true, 0, 0}, Case{true, 9, 3}})
    {
        SCOPED_TRACE(testing::Message() << "reduced " << c.reduced << ", used " << c.used);
        ClipEvaluationSet* set = CreateClipEvaluationSet(nullptr, 1, allocator);
        set->m_Clips[0].m_Clip = clip;
        set->m_Clips[0].m_UsedCurveCount = c.used;
        ClipMemorySet* memories = CreateClipMemories(*set, c.reduced, allocator);
        // The buffer keeps room for 2 + 3 values in each case, so curve positions stay valid
        // however few constants are sampled.
        EXPECT_EQ(memories->m_OutputCount, 5u);
        EXPECT_EQ(memories->m_Memories[0]->m_ConstantCount, c.constantsSampled);
        DestroyClipMemories(memories, allocator);
        DestroyClipEvaluationSet(set, allocator);
    }
}

// A pose goes into its nodes' bound slots and back: a node takes its bound
// parts from the values and the rest from the default pose, a node with an
// override entry and those before the start stay as they were.
TEST(LayerEvaluation, APoseGoesThroughItsNodesBoundSlots)
{
    memory::ChainedAllocator allocator(1 << 14);
    ValueArrayConstant* constant = CreateValueArrayConstant(kPositionType, 3, allocator);
    // Turns the third value into a rotation, slot 0 of its own kind, which leaves two positions.
    // It has to happen before the value array is created from this layout.
    constant->m_ValueArray[2] = {0, 0, kQuaternionType, 0};
    ValueArray* values = CreateValueArray(constant, allocator);
    // The first number is the position slot and the second the rotation slot, with -1 for unbound.
    // Node 0 has both, node 1 only a position and node 2 nothing, so each mixture of bound and
    // default parts occurs once.
    const AvatarNodeBindings slots[3] = {{0, 0, -1}, {1, -1, -1}, {-1, -1, -1}};
    // Puts node i at x + i, so a result shows at a glance which pose it came from: tens for the
    // values, twenties for the defaults and thirties for what was there before.
    auto makePose = [&](float x)
    {
        SkeletonPose* pose = allocator.Construct<SkeletonPose>();
        pose->m_Count = 3;
        pose->m_X.Set(allocator.Construct<xform>(3));
        for (uint32_t i = 0; i < 3; ++i)
            pose->m_X[i].t = float4(x + float(i), 0.0f, 0.0f, 0.0f);
        return pose;
    };
    SkeletonPose& source = *makePose(10.0f);
    // A half turn about z, unlike the rotation the other poses start with, so that finding z = 1
    // later proves that the rotation passed through the value array.
    source.m_X[0].q = float4(0.0f, 0.0f, 1.0f, 0.0f);
    ValueArrayFromPose(3, source, slots, *values);
    EXPECT_EQ(values->m_PositionValues[0].x, 10.0f);
    EXPECT_EQ(values->m_PositionValues[1].x, 11.0f);
    EXPECT_EQ(values->m_QuaternionValues[0].z, 1.0f);

    struct Case
    {
        const char* name;
        const int32_t* overrides;
        uint32_t start;
        float expected[3];
    };
    const int32_t overrides[3] = {-1, 4, -1};
    // Node 2 has no slot, so it takes 22 from the defaults and never the 12 of the source pose. An
    // override entry of 0 or more keeps node 1 at its earlier 31, and a start of 1 keeps node 0 at
    // 30.
    const Case cases[] = {
        {"every node", nullptr, 0, {10.0f, 11.0f, 22.0f}},
        {"an override", overrides, 0, {10.0f, 31.0f, 22.0f}},
        {"from node 1", nullptr, 1, {30.0f, 11.0f, 22.0f}},
    };
    SkeletonPose& defaults = *makePose(20.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new target pose, because the nodes that are skipped are recognised by
        // still holding their first values.
        SkeletonPose& pose = *makePose(30.0f);
        PoseFromValueArray(3, defaults, *values, slots, pose, c.overrides, c.start);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(pose.m_X[i].t.x, c.expected[i]) << "node " << i;
        // Node 0 is written only when the start is 0. With a start of 1 it keeps its old rotation,
        // so the check would not apply.
        if (c.start == 0)
        {
            EXPECT_EQ(pose.m_X[0].q.z, 1.0f) << "the bound rotation";
        }
        EXPECT_EQ(pose.m_X[2].q.w, defaults.m_X[2].q.w) << "an unbound rotation";
    }
}
} // namespace EvaluationTestsFile
