/*
 * Turns a ControllerDescription into the linked records of a ControllerConstant, allocated piece
 * by piece from the caller's allocator. The result has one layer, one state machine and one motion
 * set; parameters come first, then any-state transitions, selectors and states with their trees.
 * Small helpers copy vectors, conditions and transitions into place, while a running offset over
 * the states gives each leaf clip its position in the overall clip order. Values are copied as
 * given, so indices and encoded destinations must be right in the description.
 */
#include "Runtime/Simulation/Animation/kinemo/ControllerBuilder.h"

#include <algorithm>

#include "Runtime/Simulation/Animation/kinemo/BlendTree.h"

namespace kinemo
{
namespace
{
// The description's vector must have the array's own element type. An empty vector gives an array
// of count 0 and nothing is copied.
template <class T> void Fill(BlobArray<T>& array, const std::vector<T>& values, memory::Allocator& allocator)
{
    T* out = array.Allocate(uint32_t(values.size()), allocator);
    std::copy(values.begin(), values.end(), out);
}

// Keeps the conditions in the order described. m_ExitTime is not set and stays at its default of
// 0.
void BuildConditions(BlobArray<ConditionConstant>& out, const std::vector<ConditionDescription>& in, memory::Allocator& allocator)
{
    ConditionConstant* conditions = out.Allocate(uint32_t(in.size()), allocator);
    for (size_t c = 0; c < in.size(); ++c)
    {
        conditions[c].m_ConditionMode = in[c].mode;
        conditions[c].m_EventID = in[c].parameter;
        conditions[c].m_EventThreshold = in[c].threshold;
    }
}

void BuildTransition(TransitionConstant& out, const TransitionDescription& in, memory::Allocator& allocator)
{
    BuildConditions(out.m_ConditionConstantArray, in.conditions, allocator);
    out.m_DestinationState = in.destination;
    out.m_TransitionDuration = in.duration;
    out.m_TransitionOffset = in.offset;
    out.m_ExitTime = in.exitTime;
    out.m_HasExitTime = in.hasExitTime;
    out.m_HasFixedDuration = in.fixedDuration;
    out.m_InterruptionSource = in.interruptionSource;
    out.m_OrderedInterruption = in.orderedInterruption;
    out.m_CanTransitionToSelf = in.canTransitionToSelf;
}
} // namespace

// The returned record and all it links to live in the allocator's memory, and nothing in it points
// back to the description. clipOrder may be null; otherwise clips are appended, so pass an empty
// vector if the leaf offsets are to serve as indices into it.
ControllerConstant* BuildControllerConstant(const ControllerDescription& description, memory::Allocator& allocator,
                                            std::vector<uint32_t>* clipOrder)
{
    ControllerConstant* controller = allocator.Construct<ControllerConstant>();
    LayerConstant* layer = controller->m_LayerArray.Allocate(1, allocator);
    layer->m_StateMachineIndex = 0;
    // Set because a new layer has weight 0.
    layer->m_DefaultWeight = 1.0f;
    // A described controller's one layer moves the whole body and runs no IK pass.
    layer->m_BodyMask = HumanPoseMask{0xFFFFFFFFu, 0xFFFFFFFFu};
    // Has to be switched off explicitly, since a new layer has it on.
    layer->m_IKPass = false;
    // Its mask is empty: it drives every transform.
    layer->m_SkeletonMask.Allocate(0, allocator);

    // Parameters and their defaults.
    ValueArrayConstant* values = allocator.Construct<ValueArrayConstant>();
    ValueConstant* entries = allocator.Construct<ValueConstant>(uint32_t(description.parameters.size()));
    values->m_Count = uint32_t(description.parameters.size());
    values->m_ValueArray.Set(entries);
    // One counter per kind of value, as m_Index counts within a kind and not over all parameters.
    // Parameters float, bool, float, trigger get the indices 0, 0, 1, 1: the trigger counts on
    // from the bool.
    uint32_t perKind[16] = {};
    for (size_t p = 0; p < description.parameters.size(); ++p)
    {
        const ParameterDescription& parameter = description.parameters[p];
        entries[p].m_ID = parameter.id;
        // The entry keeps the trigger type even though its index is drawn from the bool counter,
        // so it can still be told from a bool.
        entries[p].m_Type = parameter.type;
        const uint32_t kind = parameter.type == kTriggerType ? uint32_t(kBoolType) : parameter.type;
        // The mask keeps the subscript inside the 16 counters whatever the type value is.
        entries[p].m_Index = perKind[kind & 15]++;
    }
    controller->m_Values.Set(values);
    // Made after the loop above because it works from the finished entries; the loop below then
    // writes to the indices given there.
    ValueArray* defaults = CreateValueArray(values, allocator);
    for (size_t p = 0; p < description.parameters.size(); ++p)
    {
        const ParameterDescription& parameter = description.parameters[p];
        // Every default is described as a float and converted here: 2.9 becomes 2 for an integer,
        // and any value other than 0 becomes 1 for a bool or a trigger.
        if (parameter.type == kFloatType)
            defaults->m_FloatValues[entries[p].m_Index] = parameter.defaultValue;
        else if (parameter.type == kInt32Type)
            defaults->m_IntValues[entries[p].m_Index] = int32_t(parameter.defaultValue);
        else if (parameter.type == kBoolType || parameter.type == kTriggerType)
            defaults->m_BoolValues[entries[p].m_Index] = parameter.defaultValue != 0.0f ? 1 : 0;
    }
    controller->m_DefaultValues.Set(defaults);

    StateMachineConstant* machine = controller->m_StateMachineArray.Allocate(1, allocator);
    machine->m_DefaultState = description.defaultState;
    // Must match the count given to AllocateMotionSetArrays for each state below.
    machine->m_MotionSetCount = 1;
    TransitionConstant* any = machine->m_AnyStateTransitionConstantArray.Allocate(uint32_t(description.anyStateTransitions.size()), allocator);
    for (size_t t = 0; t < description.anyStateTransitions.size(); ++t)
        BuildTransition(any[t], description.anyStateTransitions[t], allocator);

    SelectorStateConstant* selectors = machine->m_SelectorStateConstantArray.Allocate(uint32_t(description.selectors.size()), allocator);
    for (size_t s = 0; s < description.selectors.size(); ++s)
    {
        const SelectorDescription& in = description.selectors[s];
        selectors[s].m_FullPathID = in.fullPathID;
        selectors[s].m_IsEntry = in.isEntry;
        SelectorTransitionConstant* transitions = selectors[s].m_TransitionConstantArray.Allocate(uint32_t(in.transitions.size()), allocator);
        for (size_t t = 0; t < in.transitions.size(); ++t)
        {
            transitions[t].m_Destination = in.transitions[t].destination;
            BuildConditions(transitions[t].m_ConditionConstantArray, in.transitions[t].conditions, allocator);
        }
    }

    StateConstant* states = machine->m_StateConstantArray.Allocate(uint32_t(description.states.size()), allocator);
    // Leaf clips counted over the states done so far.
    uint32_t indexOffset = 0;
    for (size_t s = 0; s < description.states.size(); ++s)
    {
        const StateDescription& in = description.states[s];
        StateConstant& out = states[s];
        // A description has one ID per state, so name, path and full path share it.
        out.m_NameID = out.m_PathID = out.m_FullPathID = in.nameID;
        out.m_Speed = in.speed;
        out.m_SpeedParamID = in.speedParameter;
        out.m_WriteDefaultValues = in.writeDefaultValues;
        out.m_IKOnFeet = false;
        TransitionConstant* transitions = out.m_TransitionConstantArray.Allocate(uint32_t(in.transitions.size()), allocator);
        for (size_t t = 0; t < in.transitions.size(); ++t)
            BuildTransition(transitions[t], in.transitions[t], allocator);
        out.AllocateMotionSetArrays(1, allocator);
        // These pointers, like states and nodes, are used again after further allocations, so the
        // allocator must not move blocks it has handed out.
        int32_t* treeIndex = out.m_BlendTreeConstantIndexArray.Get();
        LeafInfoConstant* info = out.m_LeafInfoArray.Get();
        if (in.tree.empty())
        {
            *treeIndex = -1;
            // A state without a tree keeps an empty leaf list at offset 0, adds nothing to the
            // clip order and does not advance indexOffset.
            continue;
        }
        *treeIndex = 0;
        BlendTreeConstant* tree = out.m_BlendTreeConstantArray.Allocate(1, allocator);
        BlendTreeNodeConstant* nodes = tree->m_NodeArray.Allocate(uint32_t(in.tree.size()), allocator);
        std::vector<uint32_t> leafClips;
        for (size_t n = 0; n < in.tree.size(); ++n)
        {
            const BlendNodeDescription& node = in.tree[n];
            nodes[n].m_BlendType = node.type;
            nodes[n].m_BlendEventID = node.parameterX;
            nodes[n].m_BlendEventYID = node.parameterY;
            Fill(nodes[n].m_ChildIndices, node.children, allocator);
            // Must come before the two fills below, which write through links that are null until
            // now.
            nodes[n].AllocateBlendData(allocator);
            Fill(nodes[n].m_Blend1dData->m_ChildThresholdArray, node.thresholds, allocator);
            Fill(nodes[n].m_Blend2dData->m_ChildPositionArray, node.positions, allocator);
            // The pairs are worked out from the child positions, so those have to be filled first.
            if (node.type == kBlend2DPolarBand || node.type == kBlend2DCartesianBand)
                ComputeBlend2dPairs(*nodes[n].m_Blend2dData, node.type, allocator);
            nodes[n].m_ClipID = node.clipID;
            nodes[n].m_Duration = node.duration;
            // A node with a clip is a leaf. A clip used by two leaves is listed twice, which keeps
            // one entry per leaf.
            if (node.clipID != kNoIndex)
                leafClips.push_back(node.clipID);
        }
        Fill(info->m_IDArray, leafClips, allocator);
        info->m_IndexOffset = indexOffset;
        // The offset is stored before it is advanced. With 2 clips in the first state and 3 in the
        // second, their offsets are 0 and 2, and the next state with a tree starts at 5.
        indexOffset += uint32_t(leafClips.size());
        // Appended in the same order as the offsets count, which is what makes m_IndexOffset fit
        // this list.
        if (clipOrder != nullptr)
            clipOrder->insert(clipOrder->end(), leafClips.begin(), leafClips.end());
    }
    return controller;
}
} // namespace kinemo
