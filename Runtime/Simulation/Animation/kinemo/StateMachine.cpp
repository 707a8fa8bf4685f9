/*
 * Advances an animation state machine by one step and writes what should be played as flat lists
 * of weighted clips. EvaluateStateMachine first moves the current state's clock and evaluates its
 * blend trees, because the transitions are tested against the time window this yields. A goto
 * request or a transition that holds then starts a fade, during which the next state is evaluated
 * too, until it takes the current state's place. What must survive between steps lives in
 * StateMachineMemory, while the scratch holds work buffers and the output is rewritten in place.
 * The create functions size all of these from the same constant, which must therefore also be the
 * one evaluated.
 */
#include "Runtime/Simulation/Animation/kinemo/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Simulation/Animation/kinemo/DataSet.h"
#include "Runtime/Simulation/Animation/kinemo/Math.h"

namespace kinemo
{
namespace
{
// The five arrays are parallel: slot i of each describes the same leaf. The count of used slots is
// left alone here and is set by EvaluateStateLeaves.
void AllocateLeafList(LeafList& list, uint32_t capacity, memory::Allocator& allocator)
{
    list.m_ClipIndex = allocator.Construct<uint32_t>(capacity);
    list.m_Weight = allocator.Construct<float>(capacity);
    list.m_Speed = allocator.Construct<float>(capacity);
    list.m_Mirror = allocator.Construct<uint8_t>(capacity);
    list.m_CycleOffset = allocator.Construct<float>(capacity);
}

void FreeLeafList(LeafList& list, memory::Allocator& allocator)
{
    allocator.Deallocate(list.m_ClipIndex);
    allocator.Deallocate(list.m_Weight);
    allocator.Deallocate(list.m_Speed);
    allocator.Deallocate(list.m_Mirror);
    allocator.Deallocate(list.m_CycleOffset);
}

// One buffer per motion set serves all states in turn, so it has to fit the biggest tree of any of
// them. Trees of 3, 12 and 7 nodes give 12, and a machine without trees gives 0.
uint32_t LargestNodeCount(const StateMachineConstant& constant)
{
    uint32_t largest = 0;
    for (const StateConstant& state : constant.m_StateConstantArray)
        for (const BlendTreeConstant& tree : state.m_BlendTreeConstantArray)
            largest = std::max(largest, tree.m_NodeArray.size());
    return largest;
}

// Scratch the state step carries between its parts.
struct StepContext
{
    const StateMachineConstant& constant;
    const StateMachineInput& input;
    StateMachineOutput& output;
    StateMachineMemory& memory;
    StateMachineScratch& scratch;
    const ClipEvaluationSet* clips;
};

// Without a sender, evaluation is never stopped. With one, this is asked again after each message,
// since handling a message may leave the sender uninitialized, and the step must then end early.
bool ShouldStopEvaluation(const StateMachineInput& input)
{
    return input.m_Sender != nullptr && !input.m_Sender->IsInitialized();
}

// Null means that the ID is not a known parameter. The entry's m_Index, not its position in this
// array, selects the slot in the value array of its type.
const ValueConstant* FindParameter(const ValueArrayConstant& constant, uint32_t id)
{
    const int32_t index = FindValueIndex(&constant, id);
    return index < 0 ? nullptr : &constant.m_ValueArray[uint32_t(index)];
}

// Fills one leaf list per motion set and returns the state's length, blended over the sets.
// EvaluateState needs that length before it can move the clock.
float EvaluateStateLeaves(StepContext& context, const StateConstant& state, StateOutput& part, float weight)
{
    const ValueArrayConstant* valuesConstant = context.scratch.m_Values;
    const ValueArray* values = context.input.m_Values;
    // The state's own setting stands unless its parameter exists and is a bool or a trigger; a
    // parameter of another type is ignored.
    bool mirror = state.m_Mirror;
    if (state.m_MirrorParamID != 0 && valuesConstant != nullptr)
    {
        if (const ValueConstant* parameter = FindParameter(*valuesConstant, state.m_MirrorParamID);
            parameter != nullptr && (parameter->m_Type == kBoolType || parameter->m_Type == kTriggerType))
            mirror = values->m_BoolValues[parameter->m_Index] != 0;
    }
    float cycleOffset = state.m_CycleOffset;
    if (state.m_CycleOffsetParamID != 0 && valuesConstant != nullptr)
        GetFloatValue(*valuesConstant, *values, state.m_CycleOffsetParamID, cycleOffset);
    // Clamped after the parameter is read, so a value of 1.3 from outside counts as 1.
    cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);
    // A mirrored state runs half a cycle ahead. With a cycle offset of 0.25 and a leaf offset of
    // 0.1, the leaf ends up at 0.5 + 0.25 + 0.1 = 0.85.
    const float mirrorOffset = mirror ? 0.5f : 0.0f;

    const BlobSpan<int32_t> treeIndices = state.BlendTreeConstantIndices();
    const BlobSpan<LeafInfoConstant> leafInfos = state.LeafInfos();
    // Sets beyond this limit have no tree index in this state; the loop at the end empties their
    // lists.
    const uint32_t sets = std::min(context.scratch.m_MotionSetCount, treeIndices.size());
    float sum = 0.0f;
    for (uint32_t i = 0; i < sets; ++i)
    {
        const int32_t treeIndex = treeIndices[i];
        if (treeIndex < 0 || uint32_t(treeIndex) >= state.m_BlendTreeConstantArray.size())
        {
            // This set has no tree in this state. The count must still be cleared, or the leaves
            // of an earlier step would be played again.
            StoreChanged(part.m_LeafLists[i].m_Count, 0u);
            continue;
        }
        // The leaf infos run parallel to the tree indices, so entry i must describe the tree that
        // set i uses.
        const LeafInfoConstant& info = leafInfos[i];
        BlendTreeInput& treeInput = context.scratch.m_BlendTreeInputs[i];
        // Stored only when they differ: the same every step.
        if (treeInput.m_Values != valuesConstant)
            treeInput.m_Values = valuesConstant;
        if (treeInput.m_ValueArray != values)
            treeInput.m_ValueArray = values;
        BlendTreeOutput& treeOutput = *context.scratch.m_BlendTreeOutputs[i];
        EvaluateBlendTree(state.m_BlendTreeConstantArray[uint32_t(treeIndex)], treeInput, treeOutput, *context.scratch.m_BlendTreeScratch[i],
                          context.clips, info.m_IndexOffset);
        LeafList& list = part.m_LeafLists[i];
        uint32_t count = 0;
        // The search resumes behind the last match, so a clip used twice gets two positions: IDs
        // 7, 9, 7 with leaves 7, 9, 7 match positions 0, 1 and 2. Leaves therefore have to come in
        // the order of the ID array.
        uint32_t searchFrom = 0;
        for (uint32_t l = 0; l < treeOutput.m_Capacity && treeOutput.m_Leaves[l].m_ClipID != kNoIndex; ++l)
        {
            const BlendTreeLeaf& leaf = treeOutput.m_Leaves[l];
            uint32_t position = searchFrom;
            while (position < info.m_IDArray.size() && info.m_IDArray[position] != leaf.m_ClipID)
                ++position;
            if (position >= info.m_IDArray.size())
            {
                searchFrom = position;
                continue;
            }
            searchFrom = position + 1;
            if (count >= treeOutput.m_Capacity)
                continue;
            // The same leaves from one step to the next leave the list clean.
            const uint32_t slot = count++;
            // The position counts within this set's IDs, and the offset moves it into the shared
            // clip numbering: position 2 with offset 10 becomes clip 12.
            StoreChanged(list.m_ClipIndex[slot], position + info.m_IndexOffset);
            StoreChanged(list.m_Weight[slot], leaf.m_Weight * weight);
            // The state's speed keeps its sign here. EvaluateState uses its absolute value for the
            // clock, so this is where a negative speed reaches the leaves.
            StoreChanged(list.m_Speed[slot], state.m_Speed * leaf.m_Speed);
            // Two mirrors cancel out: a mirrored leaf in a mirrored state plays unmirrored.
            StoreChanged(list.m_Mirror[slot], uint8_t((mirror != leaf.m_Mirror) ? 1 : 0));
            StoreChanged(list.m_CycleOffset[slot], mirrorOffset + cycleOffset + leaf.m_CycleOffset);
        }
        StoreChanged(list.m_Count, count);
        // The share that later sets leave to this one. With weights 1, 0.5 and 0.2, set 0 keeps
        // 0.8 after set 2 and 0.4 after set 1, so its length counts 0.4 times. Sets without a tree
        // in this state take nothing away.
        float u = 1.0f;
        for (uint32_t t = sets; t-- > i + 1;)
        {
            const int32_t later = treeIndices[t];
            if (later >= 0 && uint32_t(later) < state.m_BlendTreeConstantArray.size())
                u -= u * context.input.m_MotionSetWeights[t];
        }
        sum += u * treeOutput.m_Duration * context.input.m_MotionSetWeights[i];
    }
    for (uint32_t i = sets; i < context.output.m_MotionSetCount; ++i)
        StoreChanged(part.m_LeafLists[i].m_Count, 0u);
    return sum;
}

// Evaluates one state into the current or next part of the output and moves that part's clock.
// Times are normalized, with 1 being one pass through the state, and `duration` returns the
// seconds one pass takes at the present speed.
void EvaluateState(StepContext& context, uint32_t stateIndex, bool isCurrent, bool continueDynamic, float& duration)
{
    const StateConstant& state = context.constant.m_StateConstantArray[stateIndex];
    StateOutput& part = isCurrent ? context.output.m_Current : context.output.m_Next;
    // The leaf lists' counts are set by the leaves' evaluation.
    StoreChanged(part.m_IKOnFeet, state.m_IKOnFeet);
    StoreChanged(part.m_WriteDefaultValues, state.m_WriteDefaultValues);

    float d = EvaluateStateLeaves(context, state, part, 1.0f);
    // A state without any length counts as one second long, which keeps the divisions by d below
    // defined.
    if (d == 0.0f)
        d = 1.0f;
    float speed = 1.0f;
    if (state.m_SpeedParamID != 0 && context.scratch.m_Values != nullptr)
        GetFloatValue(*context.scratch.m_Values, *context.input.m_Values, state.m_SpeedParamID, speed);
    // The sign of the state's speed is dropped, so only a negative parameter makes the clock run
    // backwards. A state speed of -2 with a parameter of 0.5 gives v = 1.
    const float v = speed * std::fabs(state.m_Speed);
    // A length of 2 seconds at v = 0.5 takes 4 seconds. A stopped state never finishes, hence
    // infinity, which EvaluateTransitionList checks for before it multiplies.
    duration = v == 0.0f ? std::numeric_limits<float>::infinity() : d / std::fabs(v);
    // Seconds become a fraction of the state: v = 0.5, a step of 0.1 s and a length of 2 s move
    // the clock by 0.025.
    const float step = v * context.input.m_DeltaTime / d;

    StateMachineMemory& memory = context.memory;
    GotoStateRequest* request = context.input.m_GotoRequest;
    float time, previous;
    // A request with state ID 0 is the one EvaluateTransitionList leaves behind when a transition
    // fires. It carries the start position of the next state.
    if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        // The time offset is in seconds and is scaled by the state's length: a start at 0.2 with
        // 0.1 s left over and a length of 2 s gives 0.25.
        time = request->m_NormalizedTime + request->m_TimeOffset / d;
        previous = time - step;
        memory.m_ActiveGotoState = false;
        // Cleared once used, so that the leftover time is not added a second time.
        request->m_TimeOffset = 0.0f;
    }
    else if (continueDynamic)
    {
        // The caller has already put the start position of the requested state into
        // m_NextStatePreviousTime, so this step begins there instead of advancing past it.
        time = memory.m_NextStatePreviousTime + (request != nullptr ? request->m_TimeOffset / d : 0.0f);
        previous = time - step;
        if (request != nullptr)
            request->m_TimeOffset = 0.0f;
    }
    else
    {
        // The ordinary case: the window starts where the last step ended.
        previous = isCurrent ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
        time = previous + step;
    }
    if (isCurrent)
    {
        // Stores the end of this step's window, which the next step reads as its start.
        memory.m_CurrentStatePreviousTime = time;
        memory.m_CurrentStateDuration = duration;
    }
    else
    {
        memory.m_NextStatePreviousTime = time;
        memory.m_NextStateDuration = duration;
    }
    part.m_Time = time;
    part.m_PreviousTime = previous;
    StoreChanged(part.m_FullPathID, state.m_FullPathID);
    StoreChanged(part.m_SpeedMultiplier, speed);
    // A flag set earlier in the step, such as kStateEntered from a fired transition, must survive,
    // so one is chosen only when none is set.
    if (part.m_Flags == kStateMessageNone)
        part.m_Flags = context.input.m_FirstEval == 1 ? kStateEntered : kStateUpdated;
}

// Marks the triggers a taken transition has used. The values themselves are not changed here, so
// later conditions that read them in the same step see them as before.
void ConsumeTriggers(const BlobArray<ConditionConstant>& conditions, const ValueArrayConstant& valuesConstant, StateMachineScratch& scratch)
{
    for (const ConditionConstant& condition : conditions)
    {
        // Only a condition that needs the trigger set uses it up; one that needs it unset leaves
        // it alone.
        if (condition.m_ConditionMode != kConditionIf)
            continue;
        const ValueConstant* parameter = FindParameter(valuesConstant, condition.m_EventID);
        if (parameter != nullptr && parameter->m_Type == kTriggerType && scratch.m_TriggerConsumed != nullptr)
            scratch.m_TriggerConsumed[parameter->m_Index] = 1;
    }
}

// An empty list holds. Selector transitions without conditions rely on this, as do transitions
// that have nothing but an exit time.
bool AllConditionsHold(const BlobArray<ConditionConstant>& conditions, const ValueArrayConstant& valuesConstant, const ValueArray& values)
{
    for (const ConditionConstant& condition : conditions)
        if (!EvaluateCondition(condition, valuesConstant, values))
            return false;
    return true;
}

// Follows selectors until a real state is reached. Values below kSelectorStateEncoding are state
// indices, and the rest encode selectors. Each case that leads nowhere falls back to state 0, so
// the caller gets an index and never kNoIndex.
uint32_t ResolveDestination(StepContext& context, uint32_t destination)
{
    const ValueArrayConstant* valuesConstant = context.scratch.m_Values;
    // A chain of selectors is at most as long as there are selectors.
    for (uint32_t hops = 0; hops <= context.constant.m_SelectorStateConstantArray.size(); ++hops)
    {
        if (ShouldStopEvaluation(context.input) || destination == kNoIndex)
            return 0;
        if (destination < kSelectorStateEncoding)
            return destination;
        // kSelectorStateEncoding + 2 stands for selector 2.
        const uint32_t selectorIndex = destination - kSelectorStateEncoding;
        if (selectorIndex >= context.constant.m_SelectorStateConstantArray.size())
            return 0;
        const SelectorStateConstant& selector = context.constant.m_SelectorStateConstantArray[selectorIndex];
        // Adds up on top of the 1 set by the caller: passing one exit and one entry selector gives
        // 1 + 4 + 2 = 7.
        context.memory.m_TransitionType += selector.m_IsEntry ? 2 : 4;
        if (context.input.m_Sender != nullptr)
        {
            context.input.m_Sender->SendStateMachineMessage(selector.m_FullPathID, selector.m_IsEntry ? kOnStateMachineEnter : kOnStateMachineExit);
            if (ShouldStopEvaluation(context.input))
                return 0;
        }
        // The first transition that holds wins, so array order is priority. Without parameter
        // definitions the first one is taken untested.
        const SelectorTransitionConstant* taken = nullptr;
        for (const SelectorTransitionConstant& transition : selector.m_TransitionConstantArray)
            if (valuesConstant == nullptr || EvaluateConditions(transition, *valuesConstant, *context.input.m_Values))
            {
                taken = &transition;
                break;
            }
        if (taken == nullptr)
            return 0;
        if (valuesConstant != nullptr)
            ConsumeTriggers(taken->m_ConditionConstantArray, *valuesConstant, context.scratch);
        destination = taken->m_Destination;
    }
    // Reached when the selectors lead back to each other and the hop limit runs out.
    return 0;
}

// Tests the first `count` transitions of the list; starts the first that holds.
// `overshoot` is that of the last transition tested.
bool EvaluateTransitionList(StepContext& context, const BlobArray<TransitionConstant>& list, uint32_t count, float previousTime,
                            float currentTime, uint32_t sourceState, float& overshoot)
{
    const ValueArrayConstant* valuesConstant = context.scratch.m_Values;
    static const ValueArrayConstant s_NoValues;
    static const ValueArray s_NoValueArray;
    const ValueArrayConstant& constant = valuesConstant != nullptr ? *valuesConstant : s_NoValues;
    const ValueArray& values = context.input.m_Values != nullptr ? *context.input.m_Values : s_NoValueArray;
    StateMachineMemory& memory = context.memory;
    count = std::min(count, list.size());
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant& transition = list[i];
        const TransitionTest test = EvaluateTransition(transition, previousTime, currentTime, constant, values);
        // The running fade's step takes the last tested overshoot, fired or not.
        overshoot = test.m_Overshoot;
        if (!test.m_Holds)
            continue;
        // A transition back into the current state is refused only while no fade is running;
        // during a fade it may lead back there. The destination is compared before selectors are
        // resolved, so a route through a selector is not caught here.
        if (!transition.m_CanTransitionToSelf && !memory.m_InTransition && transition.m_DestinationState == memory.m_CurrentStateIndex)
            continue;
        ConsumeTriggers(transition.m_ConditionConstantArray, constant, context.scratch);
        // Must read m_InTransition before the next line sets it, or every transition would count
        // as an interruption.
        memory.m_InInterruptedTransition = memory.m_InTransition;
        memory.m_InTransition = true;
        // Reset before ResolveDestination, which adds the selectors it passes to this value.
        memory.m_TransitionType = 1;
        const uint32_t destination = ResolveDestination(context, transition.m_DestinationState);
        if (ShouldStopEvaluation(context.input))
            return false;
        memory.m_NextStateIndex = std::min(destination, context.constant.m_StateConstantArray.size() - 1);
        memory.m_TransitionIndex = i;
        // Together with m_TransitionIndex this lets GetActiveTransition find the transition again
        // in later steps. For the any-state list the source is kNoIndex.
        memory.m_TransitionSourceStateIndex = sourceState;
        memory.m_TransitionDuration = transition.m_TransitionDuration;
        memory.m_TransitionOffset = transition.m_TransitionOffset;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : currentTime;
        // Makes the next state's EvaluateState start from the request filled in below instead of
        // from its stored time.
        memory.m_ActiveGotoState = true;
        memory.m_FixedTransition = transition.m_HasFixedDuration;
        if (GotoStateRequest* request = context.input.m_GotoRequest; request != nullptr)
        {
            request->m_StateID = 0;
            request->m_NormalizedTime = transition.m_TransitionOffset;
            // The overshoot is a fraction of the current state, so its duration turns it into
            // seconds: 0.05 of a 4 s state is 0.2 s. For a stopped state, zero times infinity
            // would give NaN, so 0 is used.
            request->m_TimeOffset = std::isinf(memory.m_CurrentStateDuration) ? 0.0f : test.m_Overshoot * memory.m_CurrentStateDuration;
        }
        const StateConstant& next = context.constant.m_StateConstantArray[memory.m_NextStateIndex];
        context.output.m_Next.m_FullPathID = next.m_FullPathID;
        context.output.m_Next.m_Flags = kStateEntered;
        return true;
    }
    return false;
}

bool HasLeaves(const StateOutput& part, uint32_t set)
{
    return part.m_LeafLists[set].m_Count > 0;
}
} // namespace

// Starts in the default state and owns one weight per motion set, which DestroyStateMachineMemory
// gives back before the object itself.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator)
{
    StateMachineMemory* memory = allocator.Construct<StateMachineMemory>();
    memory->m_MotionSetCount = constant.m_MotionSetCount;
    memory->m_MotionSetAutoWeightArray.Set(allocator.Construct<float>(constant.m_MotionSetCount));
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    allocator.Destroy(memory);
}

// Builds one set of blend tree buffers per motion set, each large enough for any state, so that
// stepping need not resize them when the state changes.
StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& constant, uint32_t maxBlendedClips, memory::Allocator& allocator,
                                               memory::Allocator& rarelyRead)
{
    StateMachineScratch* scratch = allocator.Construct<StateMachineScratch>();
    const uint32_t sets = constant.m_MotionSetCount;
    const uint32_t nodes = LargestNodeCount(constant);
    scratch->m_MotionSetCount = sets;
    scratch->m_BlendTreeInputs = allocator.Construct<BlendTreeInput>(sets);
    scratch->m_BlendTreeOutputs = allocator.Construct<BlendTreeOutput*>(sets);
    scratch->m_BlendTreeScratch = allocator.Construct<BlendTreeScratch*>(sets);
    for (uint32_t i = 0; i < sets; ++i)
    {
        scratch->m_BlendTreeOutputs[i] = CreateBlendTreeOutput(maxBlendedClips, allocator);
        // The node count decides where the scratch lives: up to kBlendTreeStackNodes nodes it
        // comes from `rarelyRead`, and above that from the main allocator.
        scratch->m_BlendTreeScratch[i] = CreateBlendTreeScratch(nodes, nodes > kBlendTreeStackNodes ? allocator : rarelyRead);
    }
    return scratch;
}

// Frees the buffers of each set before the pointer arrays that lead to them. A null scratch is
// accepted.
void DestroyStateMachineScratch(StateMachineScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    for (uint32_t i = 0; i < scratch->m_MotionSetCount; ++i)
    {
        DestroyBlendTreeOutput(scratch->m_BlendTreeOutputs[i], allocator);
        DestroyBlendTreeScratch(scratch->m_BlendTreeScratch[i], allocator);
    }
    allocator.Deallocate(scratch->m_BlendTreeInputs);
    allocator.Deallocate(scratch->m_BlendTreeOutputs);
    allocator.Deallocate(scratch->m_BlendTreeScratch);
    allocator.Destroy(scratch);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, uint32_t maxBlendedClips, memory::Allocator& allocator)
{
    StateMachineOutput* output = allocator.Construct<StateMachineOutput>();
    output->m_MotionSetCount = constant.m_MotionSetCount;
    // Both parts get lists of the same capacity, because during a fade the current and the next
    // state are filled in the same step.
    for (StateOutput* part : {&output->m_Current, &output->m_Next})
    {
        part->m_LeafLists = allocator.Construct<LeafList>(constant.m_MotionSetCount);
        // With no clips to blend, the lists keep their default state and get no arrays.
        for (uint32_t i = 0; i < constant.m_MotionSetCount && maxBlendedClips > 0; ++i)
            AllocateLeafList(part->m_LeafLists[i], maxBlendedClips, allocator);
    }
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    for (StateOutput* part : {&output->m_Current, &output->m_Next})
    {
        // The arrays inside the lists go first, as they can't be reached once m_LeafLists is
        // freed.
        for (uint32_t i = 0; i < output->m_MotionSetCount; ++i)
            FreeLeafList(part->m_LeafLists[i], allocator);
        allocator.Deallocate(part->m_LeafLists);
    }
    allocator.Destroy(output);
}

bool EvaluateConditions(const SelectorTransitionConstant& transition, const ValueArrayConstant& valuesConstant, const ValueArray& values)
{
    return AllConditionsHold(transition.m_ConditionConstantArray, valuesConstant, values);
}

// Compares one parameter with the condition's mode and threshold. An unknown parameter, an index
// past the value array or a mode that does not fit the type makes it fail, and this holds for
// kConditionIfNot as well.
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& valuesConstant, const ValueArray& values)
{
    const ValueConstant* parameter = FindParameter(valuesConstant, condition.m_EventID);
    if (parameter == nullptr)
        return false;
    const uint32_t mode = condition.m_ConditionMode;
    switch (parameter->m_Type)
    {
        case kBoolType:
        case kTriggerType:
        {
            if (parameter->m_Index >= values.m_BoolCount)
                return false;
            const bool value = values.m_BoolValues[parameter->m_Index] != 0;
            return (mode == kConditionIf && value) || (mode == kConditionIfNot && !value);
        }
        case kFloatType:
        {
            if (parameter->m_Index >= values.m_FloatCount)
                return false;
            const float value = values.m_FloatValues[parameter->m_Index];
            // Both comparisons are strict, so a value equal to the threshold meets neither. Floats
            // have no equality modes.
            return (mode == kConditionGreater && value > condition.m_EventThreshold) || (mode == kConditionLess && value < condition.m_EventThreshold);
        }
        case kInt32Type:
        {
            if (parameter->m_Index >= values.m_IntCount)
                return false;
            // The threshold is a float, so the integer is compared as one; integers up to 16777216
            // in size convert exactly.
            const float value = float(values.m_IntValues[parameter->m_Index]);
            switch (mode)
            {
                case kConditionGreater: return value > condition.m_EventThreshold;
                case kConditionLess: return value < condition.m_EventThreshold;
                case kConditionEquals: return value == condition.m_EventThreshold;
                case kConditionNotEqual: return value != condition.m_EventThreshold;
                default: return false;
            }
        }
        default: return false;
    }
}

// Tests the exit time against the window from previousTime to currentTime, then the conditions.
// The window excludes its start and includes its end, so an exit time hit exactly at the end of
// one step does not fire again in the next.
TransitionTest EvaluateTransition(const TransitionConstant& transition, float previousTime, float currentTime,
                                  const ValueArrayConstant& valuesConstant, const ValueArray& values)
{
    TransitionTest result;
    // Without an exit time at least one condition is required; otherwise the empty list would hold
    // and the transition would fire at once.
    result.m_Holds = transition.m_ConditionConstantArray.size() > 0;
    if (transition.m_HasExitTime)
    {
        result.m_Holds = false;
        const float exit = transition.m_ExitTime;
        // Exit times up to 1 are checked in every loop, so whole loops are cut off both times.
        // Later ones, such as 2.5, are compared with the full time and so are passed once while it
        // runs forward.
        if (exit <= 1.0f)
        {
            float whole;
            const float fc = std::modf(currentTime, &whole);
            const float fp = std::modf(previousTime, &whole);
            float lo = fp, hi = fc;
            // The step crossed a loop boundary. From 0.95 to 1.05, fc is 0.05, lo is -0.05 and hi
            // is 1.05. An exit time of 0.02 matches the first test with overshoot 0.03, and one of
            // 0.98 matches the second with 0.07.
            if (fc < fp)
            {
                lo = fp - 1.0f;
                hi = fc + 1.0f;
            }
            if (lo < exit && exit <= fc)
                result.m_Overshoot = fc - exit;
            else if (fp < exit && exit <= hi)
                result.m_Overshoot = hi - exit;
            else
                return result;
        }
        else if (previousTime < exit && exit <= currentTime)
            result.m_Overshoot = currentTime - exit;
        else
            return result;
        result.m_Holds = true;
    }
    // The overshoot stays set even if a condition fails here, and the caller still reads it.
    if (result.m_Holds)
        result.m_Holds = AllConditionsHold(transition.m_ConditionConstantArray, valuesConstant, values);
    return result;
}

// Accepts any of the three IDs. They are compared state by state, so the earliest state that
// matches by any of them wins, and kNoIndex means none did.
uint32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_StateConstantArray.size(); ++i)
    {
        const StateConstant& state = constant.m_StateConstantArray[i];
        if (state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id)
            return i;
    }
    return kNoIndex;
}

// Finds the running transition from its source and index. Null is the normal answer outside a
// transition and during a fade started by a goto request, which has no transition behind it.
const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex == kNoIndex)
        return nullptr;
    const BlobArray<TransitionConstant>* list = nullptr;
    if (memory.m_TransitionSourceStateIndex == kNoIndex)
        list = &constant.m_AnyStateTransitionConstantArray;
    else if (memory.m_TransitionSourceStateIndex < constant.m_StateConstantArray.size())
        list = &constant.m_StateConstantArray[memory.m_TransitionSourceStateIndex].m_TransitionConstantArray;
    return list != nullptr && memory.m_TransitionIndex < list->size() ? &(*list)[memory.m_TransitionIndex] : nullptr;
}

// Runs one step: current state, goto request, transitions, then the fade with the next state. The
// request comes first and keeps transitions from being tested, and the fade comes last so that a
// transition fired in this step already shows its next state.
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineScratch& scratch, const ClipEvaluationSet* clips)
{
    StepContext context{constant, input, output, memory, scratch, clips};
    StoreChanged(output.m_BlendFactor, 0.0f);
    StoreChanged(output.m_Interrupted, false);
    // The current state's lists are counted when it is evaluated below.
    for (uint32_t i = 0; i < output.m_MotionSetCount; ++i)
        StoreChanged(output.m_Next.m_LeafLists[i].m_Count, 0u);
    const uint32_t stateCount = constant.m_StateConstantArray.size();
    if (stateCount == 0)
    {
        for (uint32_t i = 0; i < output.m_MotionSetCount; ++i)
            output.m_Current.m_LeafLists[i].m_Count = 0;
        // With no states nothing can play, so the motion sets must not keep weights from earlier
        // steps.
        std::fill_n(memory.m_MotionSetAutoWeightArray.Get(), memory.m_MotionSetCount, 0.0f);
        return;
    }
    // Indices kept from earlier steps are forced into range, because the code below uses them
    // without further checks.
    memory.m_CurrentStateIndex = std::min(memory.m_CurrentStateIndex, stateCount - 1);
    memory.m_NextStateIndex = std::min(memory.m_NextStateIndex, stateCount - 1);

    StoreChanged(output.m_Current.m_Flags, uint32_t(kStateMessageNone));
    StoreChanged(output.m_Next.m_Flags, uint32_t(kStateMessageNone));
    float currentDuration = 0.0f;
    EvaluateState(context, memory.m_CurrentStateIndex, true, false, currentDuration);
    const float windowPrevious = output.m_Current.m_PreviousTime;
    const float windowCurrent = output.m_Current.m_Time;
    const float d = currentDuration;

    // Remembered now because the request and the transitions below change m_InTransition, while an
    // interruption depends on whether a fade was already running.
    const bool wasInTransition = memory.m_InTransition;
    // A set that plays something starts at full weight; the fade below lowers it if only one of
    // the two states has leaves for that set.
    for (uint32_t i = 0; i < memory.m_MotionSetCount && i < output.m_MotionSetCount; ++i)
        memory.m_MotionSetAutoWeightArray[i] = HasLeaves(output.m_Current, i) ? 1.0f : 0.0f;

    bool gotoStarted = false;
    // A nonzero state ID marks a request from outside, unlike the internal one with ID 0. If no
    // state has that ID, the request stays active and the step goes on as usual.
    if (memory.m_ActiveGotoState && input.m_GotoRequest != nullptr && input.m_GotoRequest->m_StateID != 0)
    {
        const GotoStateRequest& request = *input.m_GotoRequest;
        const uint32_t state = FindStateIndex(constant, request.m_StateID);
        if (state != kNoIndex)
        {
            memory.m_ActiveGotoState = false;
            // The dynamic flag keeps all transitions from being tested until this fade has ended.
            memory.m_InTransition = memory.m_InDynamicTransition = true;
            memory.m_NextStateIndex = state;
            memory.m_TransitionIndex = memory.m_TransitionSourceStateIndex = kNoIndex;
            memory.m_TransitionDuration = request.m_TransitionDuration;
            memory.m_TransitionOffset = request.m_NormalizedTime;
            memory.m_TransitionTime = request.m_TransitionTime;
            memory.m_FixedTransition = request.m_FixedDuration;
            memory.m_NextStatePreviousTime = request.m_NormalizedTime + request.m_TransitionTime;
            memory.m_InInterruptedTransition = wasInTransition;
            output.m_Interrupted = wasInTransition;
            output.m_Next.m_FullPathID = request.m_StateID;
            output.m_Next.m_Flags = kStateEntered;
            gotoStarted = true;
        }
    }

    const TransitionConstant* active = GetActiveTransition(constant, memory);
    enum Group
    {
        kAny,
        kCurrent,
        kNext,
        kNone
    };
    // Without a running transition, the any-state list is tested before the current state's own.
    // During one, its interruption source picks the lists and their order, and the default case
    // allows none.
    Group groups[3] = {kAny, kCurrent, kNone};
    uint32_t groupCount = 2;
    if (active != nullptr)
    {
        switch (active->m_InterruptionSource)
        {
            case kInterruptSource: groupCount = 2; break;
            case kInterruptDestination:
                groupCount = 2;
                groups[1] = kNext;
                break;
            case kInterruptSourceThenDestination:
                groupCount = 3;
                groups[2] = kNext;
                break;
            case kInterruptDestinationThenSource:
                groupCount = 3;
                groups[1] = kNext;
                groups[2] = kCurrent;
                break;
            default: groupCount = 0; break;
        }
    }
    // Tells where the running transition came from: 0 for the any-state list, 1 for the current
    // state, 2 for another state.
    const int sourceKind = memory.m_TransitionSourceStateIndex == kNoIndex ? 0 : memory.m_TransitionSourceStateIndex == memory.m_CurrentStateIndex ? 1 : 2;
    int ownGroup = -1; // -1: no restriction
    // Finds the place in `groups` of the list that holds the running transition. With destination
    // then source, for example, the current state's list is at place 2.
    if (active != nullptr)
    {
        if (sourceKind == 0)
            ownGroup = 0;
        else
            switch (active->m_InterruptionSource)
            {
                case kInterruptSource: ownGroup = sourceKind == 1 ? 1 : -1; break;
                case kInterruptDestination: ownGroup = sourceKind == 2 ? 1 : -1; break;
                case kInterruptSourceThenDestination: ownGroup = sourceKind == 1 ? 1 : 2; break;
                case kInterruptDestinationThenSource: ownGroup = sourceKind == 1 ? 2 : 1; break;
                default: ownGroup = -1; break;
            }
    }
    // With ordered interruption, only what ranks above the running transition may replace it. If
    // that is entry 2 of the current state's list, the whole any-state list and entries 0 and 1
    // are tested, and nothing after them.
    const bool ordered = wasInTransition && active != nullptr && active->m_OrderedInterruption && ownGroup >= 0;

    bool fired = false;
    float overshoot = 0.0f;
    if (!gotoStarted && !memory.m_InDynamicTransition)
    {
        for (uint32_t g = 0; g < groupCount && !fired; ++g)
        {
            const BlobArray<TransitionConstant>* list = nullptr;
            uint32_t source = kNoIndex;
            if (groups[g] == kAny)
                list = &constant.m_AnyStateTransitionConstantArray;
            else if (groups[g] == kCurrent)
            {
                source = memory.m_CurrentStateIndex;
                list = &constant.m_StateConstantArray[source].m_TransitionConstantArray;
            }
            else if (groups[g] == kNext)
            {
                source = memory.m_NextStateIndex;
                list = &constant.m_StateConstantArray[source].m_TransitionConstantArray;
            }
            if (list == nullptr)
                continue;
            uint32_t count = list->size();
            if (ordered)
            {
                if (int(g) > ownGroup)
                    count = 0;
                else if (int(g) == ownGroup && sourceKind != 2)
                    count = std::min(count, memory.m_TransitionIndex);
            }
            fired = EvaluateTransitionList(context, *list, count, windowPrevious, windowCurrent, source, overshoot);
            // Firing counts as an interruption only if a fade was already running before this
            // step.
            output.m_Interrupted = fired ? wasInTransition : false;
            if (ShouldStopEvaluation(input))
                return;
        }
    }

    if (memory.m_InTransition)
    {
        // Looked up again, since a transition fired above has replaced the one found earlier.
        active = GetActiveTransition(constant, memory);
        const bool fixed = memory.m_FixedTransition || (active != nullptr && active->m_HasFixedDuration);
        // A fixed duration is in seconds, any other a fraction of the current state. For a
        // duration of 0.25, a 2 s state and a 0.1 s step, the fade moves by 0.05 / 0.25 = 0.2, or
        // by 0.1 / 0.25 = 0.4 if fixed.
        float scale = fixed ? 1.0f : d;
        if (scale == 0.0f)
            scale = 1.0f;
        // In the step in which a transition fires, just the time past its exit point counts toward
        // the fade.
        const float delta = fired ? 0.0f : input.m_DeltaTime / scale;
        // A zero duration completes the fade within this step and avoids the division by zero.
        const float step = memory.m_TransitionDuration == 0.0f ? 1.0f : (delta + overshoot) / memory.m_TransitionDuration;
        memory.m_TransitionTime += step;
        output.m_BlendFactor = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);
        float nextDuration = 0.0f;
        EvaluateState(context, memory.m_NextStateIndex, false, gotoStarted, nextDuration);
        for (uint32_t i = 0; i < memory.m_MotionSetCount && i < output.m_MotionSetCount; ++i)
        {
            const bool current = HasLeaves(output.m_Current, i);
            const bool next = HasLeaves(output.m_Next, i);
            // A set that only the next state uses fades in, and one that only the current state
            // uses fades out. If both use it, it keeps weight 1, and if neither does, 0.
            if (!current && next)
                memory.m_MotionSetAutoWeightArray[i] = output.m_BlendFactor;
            else if (current && !next)
                memory.m_MotionSetAutoWeightArray[i] = 1.0f - output.m_BlendFactor;
        }
        if (memory.m_TransitionTime >= 1.0f)
        {
            // The leaving state is recorded before the next state overwrites the current fields.
            memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
            memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
            output.m_Current.m_Flags = kStateLeft;
            memory.m_InTransition = memory.m_InInterruptedTransition = memory.m_InDynamicTransition = false;
            memory.m_TransitionTime = 0.0f;
            memory.m_TransitionIndex = memory.m_TransitionSourceStateIndex = kNoIndex;
            memory.m_TransitionOffset = 0.0f;
            memory.m_CurrentStateIndex = memory.m_NextStateIndex;
            // The clock and duration move along, so the new current state goes on where it was
            // during the fade.
            memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
            memory.m_CurrentStateDuration = memory.m_NextStateDuration;
            // The output parts are not swapped: the new state's leaves are still in m_Next for
            // this step, so the factor must point fully at them.
            output.m_BlendFactor = 1.0f;
        }
    }
}
} // namespace kinemo
