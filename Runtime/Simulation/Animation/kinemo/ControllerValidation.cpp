/*
 * Checks the indices and array sizes inside a controller constant and reports the first one that
 * does not hold. Parameters come first, then layers, then each state machine with its transitions,
 * selectors, states and blend trees. The helpers return false through Fail, which sets the error
 * text, so their callers only pass the false on. The constant is read and not changed, and on
 * success the error string stays as the caller left it.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/Controller.h"

namespace kinemo
{
namespace
{
bool Fail(std::string& error, const std::string& what)
{
    error = what;
    return false;
}

// Numbers below kSelectorStateEncoding are state indices, and those from it on are selector
// indices shifted up by it. With 3 states and 2 selectors, 2 and kSelectorStateEncoding + 1 pass,
// while 3 and kSelectorStateEncoding + 2 fail.
bool DestinationValid(uint32_t destination, const StateMachineConstant& machine)
{
    if (destination < kSelectorStateEncoding)
        return destination < machine.m_StateConstantArray.size();
    // Smaller numbers returned above, so this subtraction cannot wrap.
    return destination - kSelectorStateEncoding < machine.m_SelectorStateConstantArray.size();
}

bool ValidateTransitions(const BlobArray<TransitionConstant>& transitions, const StateMachineConstant& machine, std::string& error)
{
    for (const TransitionConstant& transition : transitions)
        if (!DestinationValid(transition.m_DestinationState, machine))
            return Fail(error, "a transition leads to state " + std::to_string(transition.m_DestinationState) + ", which is not there");
    return true;
}

// The caller shares one hasParent array between the calls for a tree and visits the nodes in index
// order. As a child must come after its node, links cannot form a loop and node 0 cannot be a
// child. If node 1 names 2 and 3, a node 2 that names 3 again fails on the flag. A node that no
// other names passes.
bool ValidateNode(const BlendTreeNodeConstant& node, uint32_t index, uint32_t nodeCount, std::vector<uint8_t>& hasParent, std::string& error)
{
    const uint32_t children = node.m_ChildIndices.size();
    // Weights flow from each node to the nodes after it, and every node has
    // one parent: the blended clips are then at most the tree's leaves.
    for (uint32_t child : node.m_ChildIndices)
    {
        if (child >= nodeCount)
            return Fail(error, "a blend tree node names child " + std::to_string(child) + " of " + std::to_string(nodeCount));
        if (child <= index)
            return Fail(error, "blend tree node " + std::to_string(index) + " names child " + std::to_string(child) + ", which is not after it");
        if (hasParent[child] != 0)
            return Fail(error, "blend tree node " + std::to_string(child) + " is the child of more than one node");
        hasParent[child] = 1;
    }
    // A leaf has nothing to blend, so none of its blend arrays are read.
    if (children == 0)
        return true;
    const Blend2dDataConstant& data = node.Blend2dData();
    switch (node.m_BlendType)
    {
    // Extra thresholds are let through and only missing ones refused, while the two-dimensional
    // arrays below must match the child count exactly.
    case kBlend1D:
        if (node.Blend1dData().m_ChildThresholdArray.size() < children)
            return Fail(error, "a one-dimensional blend has fewer thresholds than children");
        break;
    case kBlend2DAngle:
    case kBlend2DPolarBand:
    case kBlend2DCartesianBand:
        if (data.m_ChildPositionArray.size() != children)
            return Fail(error, "a two-dimensional blend has another number of positions than children");
        // The angle blend is checked for its positions alone; neighbour lists, magnitudes and pair
        // arrays matter to the two band blends.
        if (node.m_BlendType == kBlend2DAngle)
            break;
        if (data.m_ChildNeighborListArray.size() != children)
            return Fail(error, "a two-dimensional blend has another number of neighbour lists than children");
        for (const MotionNeighborList& list : data.m_ChildNeighborListArray)
            for (uint32_t neighbour : list.m_NeighborArray)
                if (neighbour >= children)
                    return Fail(error, "a two-dimensional blend names a neighbour that is not a child");
        // Only the polar band needs a magnitude per child. The pair arrays below hold children *
        // children entries, 9 for 3 children, and the product is taken in 64 bits: 65536 children
        // would wrap to 0 in 32 bits and match an empty array.
        if (node.m_BlendType == kBlend2DPolarBand && data.m_ChildMagnitudeArray.size() != children)
            return Fail(error, "a directional blend has another number of magnitudes than children");
        // Both band blends weigh each pair of children.
        if (uint64_t(data.m_ChildPairVectorArray.size()) != uint64_t(children) * children ||
            data.m_ChildPairAvgMagInvArray.size() != data.m_ChildPairVectorArray.size())
            return Fail(error, "a two-dimensional band blend has pair arrays of the wrong size");
        break;
    // A type not listed above passes with only its child links checked.
    default:
        break;
    }
    return true;
}

// leafCount is the total over all machines of the constant. The offset and the list size are added
// in 64 bits, so an offset near the 32-bit limit cannot wrap round to a small number and pass.
bool ValidateState(const StateConstant& state, const StateMachineConstant& machine, uint64_t leafCount, std::string& error)
{
    if (!ValidateTransitions(state.m_TransitionConstantArray, machine, error))
        return false;
    // The clips of every state's leaves are laid out in turn: a leaf list's
    // place in that order lies within the leaves the constant holds.
    for (const LeafInfoConstant& info : state.LeafInfos())
        if (uint64_t(info.m_IndexOffset) + info.m_IDArray.size() > leafCount)
            return Fail(error, "a state's leaves start at clip " + std::to_string(info.m_IndexOffset) + " of " + std::to_string(leafCount));
    for (const BlendTreeConstant& tree : state.m_BlendTreeConstantArray)
    {
        // Node indices count within one tree, so each tree starts with its own cleared flags.
        std::vector<uint8_t> hasParent(tree.m_NodeArray.size(), 0);
        for (uint32_t k = 0; k < tree.m_NodeArray.size(); ++k)
            if (!ValidateNode(tree.m_NodeArray[k], k, tree.m_NodeArray.size(), hasParent, error))
                return false;
    }
    return true;
}

// Bools and triggers share one count because triggers take bool slots. An unknown type counts 0,
// so the caller's test of index >= count refuses such a parameter whatever its index.
uint32_t TypedCount(const ValueArray& values, uint32_t type)
{
    switch (type)
    {
    case kFloatType:
        return values.m_FloatCount;
    case kInt32Type:
        return values.m_IntCount;
    case kBoolType:
    case kTriggerType:
        return values.m_BoolCount;
    case kPositionType:
        return values.m_PositionCount;
    case kQuaternionType:
        return values.m_QuaternionCount;
    case kScaleType:
        return values.m_ScaleCount;
    default:
        return 0;
    }
}
} // namespace

// A constant without parameters skips the parameter checks and goes on with the layers. With
// parameters, the defaults must be present too.
bool ValidateControllerConstant(const ControllerConstant& constant, std::string& error)
{
    const ValueArrayConstant* values = constant.m_Values.Get();
    const ValueArray* defaults = constant.m_DefaultValues.Get();
    if (values != nullptr)
    {
        // An animator makes one slot per parameter of each kind: a
        // parameter's index lies within its kind, as well as within the
        // defaults.
        ValueArray kinds;
        // Only the counts of this value array are used. Two floats and a trigger give 2 floats and
        // 1 bool, so a float at slot 2 fails the second test below even when the defaults hold 5
        // floats.
        for (uint32_t i = 0; i < values->m_Count; ++i)
            switch (values->m_ValueArray[i].m_Type)
            {
            case kFloatType: ++kinds.m_FloatCount; break;
            case kInt32Type: ++kinds.m_IntCount; break;
            case kBoolType:
            case kTriggerType: ++kinds.m_BoolCount; break;
            case kPositionType: ++kinds.m_PositionCount; break;
            case kQuaternionType: ++kinds.m_QuaternionCount; break;
            case kScaleType: ++kinds.m_ScaleCount; break;
            default: break;
            }
        for (uint32_t i = 0; i < values->m_Count; ++i)
        {
            const ValueConstant& value = values->m_ValueArray[i];
            if (defaults == nullptr || value.m_Index >= TypedCount(*defaults, value.m_Type))
                return Fail(error, "parameter " + std::to_string(i) + " has no default value");
            if (value.m_Index >= TypedCount(kinds, value.m_Type))
                return Fail(error, "parameter " + std::to_string(i) + " takes slot " + std::to_string(value.m_Index) + " of " +
                                       std::to_string(TypedCount(kinds, value.m_Type)) + " of its kind");
        }
    }
    const uint32_t machineCount = constant.m_StateMachineArray.size();
    for (const LayerConstant& layer : constant.m_LayerArray)
    {
        // A layer may have no state machine, so kNoIndex is let through before the range test.
        if (layer.m_StateMachineIndex == kNoIndex)
            continue;
        if (layer.m_StateMachineIndex >= machineCount)
            return Fail(error, "a layer names state machine " + std::to_string(layer.m_StateMachineIndex) + " of " + std::to_string(machineCount));
        // The machine is looked up only here, after its index passed the range test.
        if (layer.m_StateMachineMotionSetIndex >= constant.m_StateMachineArray[layer.m_StateMachineIndex].m_MotionSetCount)
            return Fail(error, "a layer names a motion set its state machine does not have");
    }
    // Each motion set of a machine is played by a layer: the sets' memory is
    // sized by this count when an animator binds the controller.
    const uint32_t mostSets = std::max(1u, constant.m_LayerArray.size());
    // Counted over every machine before any state is checked, since leaf offsets run through all
    // states. States of 2 and 3 leaves give 5: offset 2 with 3 clip IDs passes, offset 3 with 3
    // fails.
    uint64_t leafCount = 0;
    for (const StateMachineConstant& machine : constant.m_StateMachineArray)
        for (const StateConstant& state : machine.m_StateConstantArray)
            for (const LeafInfoConstant& info : state.LeafInfos())
                leafCount += info.m_IDArray.size();
    for (const StateMachineConstant& machine : constant.m_StateMachineArray)
    {
        // mostSets is at least 1, so a machine with one set passes even in a constant without
        // layers; a machine with none is refused.
        if (machine.m_MotionSetCount == 0)
            return Fail(error, "a state machine has no motion set");
        if (machine.m_MotionSetCount > mostSets)
            return Fail(error, "a state machine has " + std::to_string(machine.m_MotionSetCount) + " motion sets for " +
                                   std::to_string(constant.m_LayerArray.size()) + " layers");
        // A machine without states may carry any default state, as there is nothing it could start
        // in.
        if (machine.m_StateConstantArray.size() != 0 && machine.m_DefaultState >= machine.m_StateConstantArray.size())
            return Fail(error, "a state machine starts in state " + std::to_string(machine.m_DefaultState) + ", which is not there");
        if (!ValidateTransitions(machine.m_AnyStateTransitionConstantArray, machine, error))
            return false;
        for (const SelectorStateConstant& selector : machine.m_SelectorStateConstantArray)
            for (const SelectorTransitionConstant& transition : selector.m_TransitionConstantArray)
                if (!DestinationValid(transition.m_Destination, machine))
                    return Fail(error, "a selector leads to a state that is not there");
        for (const StateConstant& state : machine.m_StateConstantArray)
            if (!ValidateState(state, machine, leafCount, error))
                return false;
    }
    return true;
}
} // namespace kinemo
