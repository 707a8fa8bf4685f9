/*
 * Checks how blend trees weigh their children and which stored trees are refused. The weight
 * functions are first called directly from tables, then whole trees go through EvaluateBlendTree,
 * which fills a list of leaves and a duration. The last tests damage controller constants and
 * compare the validator's exact error text. Constants point into a ChainedAllocator, which has to
 * live as long as they are used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/BlendTree.h"
#include "Runtime/Simulation/Animation/kinemo/Controller.h"
#include "Runtime/Simulation/Animation/kinemo/ControllerBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"

namespace BlendTreeTestsFile
{
using namespace kinemo;

TEST(BlendTree, OneDimensionalWeightsAsATable)
{
    struct Case
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> weights;
    };
    // Only the two thresholds around x share the weight: 0.25 between 0 and 1 gives 0.75 and 0.25.
    // Values outside the range go wholly to the end child. The last row has two equal thresholds,
    // a gap of width 0, and pins finite weights for it.
    const Case cases[] = {
        {{0.0f, 1.0f, 2.0f}, 0.25f, {0.75f, 0.25f, 0.0f}}, {{0.0f, 1.0f, 2.0f}, -5.0f, {1.0f, 0.0f, 0.0f}},
        {{0.0f, 1.0f, 2.0f}, 9.0f, {0.0f, 0.0f, 1.0f}},     {{0.0f, 1.0f, 2.0f}, 1.5f, {0.0f, 0.5f, 0.5f}},
        {{0.5f, 0.5f}, 0.5f, {0.5f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        float weights[8] = {};
        // x is clamped to the outer thresholds before the call, so -5 arrives as 0 and 9 as 2.
        for (uint32_t i = 0; i < c.thresholds.size(); ++i)
            weights[i] = Blend1dChildWeight(c.thresholds.data(), uint32_t(c.thresholds.size()), i,
                                            std::clamp(c.x, c.thresholds.front(), c.thresholds.back()));
        for (size_t i = 0; i < c.weights.size(); ++i)
            EXPECT_FLOAT_EQ(weights[i], c.weights[i]) << "x " << c.x << " child " << i;
    }
}

namespace
{
// A 2D node over the children's positions, its pair constants computed.
struct Node2D
{
    // Declared first and so destroyed last, because the arrays of the data constant are allocated
    // from it.
    memory::ChainedAllocator allocator;
    Blend2dDataConstant data;
    // Working space that the band functions take from their caller. Eight slots limit the number
    // of children, and the tables use at most five.
    float2 vectors[8];
    int32_t crops[8];
    Node2D(std::vector<float2> positions, uint32_t type)
    {
        float2* out = data.m_ChildPositionArray.Allocate(uint32_t(positions.size()), allocator);
        std::copy(positions.begin(), positions.end(), out);
        // The pair constants are derived from the positions, so those have to be filled in first.
        ComputeBlend2dPairs(data, type, allocator);
    }
};
} // namespace

TEST(BlendTree, TwoDimensionalWeightsAsATable)
{
    struct Case
    {
        uint32_t type;
        std::vector<float2> positions;
        float x, y;
        std::vector<float> weights;
    };
    // A centre and one child at distance 1 in each axis direction.
    const std::vector<float2> cross = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // With a child at the origin, the angle blend gives it what the outer children leave: at
    // (0.25, 0.25) they take 0.25 each and the centre keeps 0.5. Without such a child, the point
    // (0, 0) has no direction, and the weight is shared equally.
    const Case cases[] = {
        {kBlend2DAngle, {{0, 0}, {1, 0}, {0, 1}}, 0.5f, 0.5f, {0.0f, 0.5f, 0.5f}},
        {kBlend2DAngle, {{0, 0}, {1, 0}, {0, 1}}, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f}},
        {kBlend2DAngle, {{0, 0}, {1, 0}, {0, 1}}, 0.25f, 0.25f, {0.5f, 0.25f, 0.25f}},
        {kBlend2DAngle, {{1, 0}, {0, 1}, {-1, 0}}, 0.0f, 0.0f, {1.0f / 3, 1.0f / 3, 1.0f / 3}},
        {kBlend2DCartesianBand, cross, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {kBlend2DCartesianBand, cross, 1.0f, 0.0f, {0.0f, 1.0f, 0.0f, 0.0f, 0.0f}},
        {kBlend2DCartesianBand, cross, 0.5f, 0.0f, {0.5f, 0.5f, 0.0f, 0.0f, 0.0f}},
        {kBlend2DPolarBand, cross, 0.0f, 1.0f, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f}},
        {kBlend2DPolarBand, cross, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        Node2D node(c.positions, c.type);
        float weights[8] = {};
        // The angle blend needs neither the pair constants' crops nor the vectors, so it takes no
        // working space.
        if (c.type == kBlend2DAngle)
            Blend2dAngleWeights(node.data, weights, c.x, c.y);
        else if (c.type == kBlend2DCartesianBand)
            Blend2dCartesianBandWeights(node.data, weights, node.crops, node.vectors, c.x, c.y);
        else
            Blend2dPolarBandWeights(node.data, weights, node.crops, node.vectors, c.x, c.y);
        float sum = 0.0f;
        for (size_t i = 0; i < c.weights.size(); ++i)
        {
            EXPECT_NEAR(weights[i], c.weights[i], 1e-4f) << "type " << c.type << " at (" << c.x << ", " << c.y << ") child " << i;
            sum += weights[i];
        }
        EXPECT_NEAR(sum, 1.0f, 1e-4f);
    }
}

// Stored pair constants that cut every child of a cartesian band to 0 leave
// all weights 0, not 0 / 0.
TEST(BlendTree, ACartesianBandCutToNothingWeighsNothing)
{
    Node2D node({{0, 0}, {1, 0}}, kBlend2DCartesianBand);
    // The constant for children i and j sits at i + j * 2, so these two lines reach entries 2 and
    // 1, one for each direction of the only pair.
    node.data.m_ChildPairAvgMagInvArray[0 + 1 * 2] = 100.0f;
    node.data.m_ChildPairAvgMagInvArray[1 + 0 * 2] = 100.0f;
    float weights[2] = {};
    Blend2dCartesianBandWeights(node.data, weights, node.crops, node.vectors, 0.5f, 0.0f);
    EXPECT_EQ(weights[0], 0.0f);
    EXPECT_EQ(weights[1], 0.0f);
}

TEST(BlendTree, TreeLeavesDirectNodesAndDuration)
{
    memory::ChainedAllocator allocator;
    const uint32_t x = ComputeCRC32("x");
    const uint32_t a = ComputeCRC32("a");
    const uint32_t b = ComputeCRC32("b");
    ControllerDescription description;
    description.parameters = {{x, kFloatType, 0.25f}, {a, kFloatType, 0.6f}, {b, kFloatType, 0.9f}};
    StateDescription state;
    BlendNodeDescription root;
    root.parameterX = x;
    // Children are indices into the state's node list, where the root is node 0.
    root.children = {1, 2, 3};
    root.thresholds = {0.0f, 1.0f, 2.0f};
    BlendNodeDescription leaf;
    leaf.clipID = 10;
    state.tree = {root, leaf, leaf, leaf};
    state.tree[2].clipID = 11;
    state.tree[3].clipID = 12;
    description.states = {state};
    ControllerConstant* controller = BuildControllerConstant(description, allocator, nullptr);
    const StateConstant& built = controller->m_StateMachineArray[0].m_StateConstantArray[0];
    const BlendTreeConstant& tree = built.m_BlendTreeConstantArray[0];
    // A one-dimensional node mixes at most two neighbours, so three leaves still need room for
    // only two.
    EXPECT_EQ(GetMaxBlendedLeafCount(tree), 2u);

    BlendTreeOutput* output = CreateBlendTreeOutput(4, allocator);
    BlendTreeScratch* scratch = CreateBlendTreeScratch(4, allocator);
    // Holds pointers to the controller's values, not copies. The SetFloatValue calls further down
    // are seen through this same input.
    BlendTreeInput input{controller->m_Values.Get(), controller->m_DefaultValues.Get()};
    EvaluateBlendTree(tree, input, *output, *scratch, nullptr, 0);
    ASSERT_EQ(output->m_Leaves[0].m_ClipID, 10u);
    EXPECT_FLOAT_EQ(output->m_Leaves[0].m_Weight, 0.75f);
    EXPECT_EQ(output->m_Leaves[1].m_ClipID, 11u);
    EXPECT_FLOAT_EQ(output->m_Leaves[1].m_Weight, 0.25f);
    // The third leaf has weight 0 and is left out. The list of used leaves ends at the first
    // kNoIndex.
    EXPECT_EQ(output->m_Leaves[2].m_ClipID, kNoIndex);
    // Without clips the leaves have no length (the state takes 0 as 1).
    EXPECT_FLOAT_EQ(output->m_Duration, 0.0f);

    // A direct node: values 0.6 and 0.9 normalised to 0.4 and 0.6.
    BlendTreeConstant direct;
    BlendTreeNodeConstant* nodes = direct.m_NodeArray.Allocate(3, allocator);
    nodes[0].m_BlendType = kBlendDirect;
    uint32_t* children = nodes[0].m_ChildIndices.Allocate(2, allocator);
    children[0] = 1;
    children[1] = 2;
    // Called once the blend type is set, and before m_BlendDirectData is dereferenced below.
    nodes[0].AllocateBlendData(allocator);
    // One parameter ID for each child, in the order of the child indices.
    uint32_t* ids = nodes[0].m_BlendDirectData->m_ChildBlendEventIDArray.Allocate(2, allocator);
    ids[0] = a;
    ids[1] = b;
    // The values are divided by their sum of 1.5: 0.6 / 1.5 = 0.4 and 0.9 / 1.5 = 0.6.
    nodes[0].m_BlendDirectData->m_NormalizedBlendValues = true;
    nodes[1].m_ClipID = 1;
    nodes[2].m_ClipID = 2;
    EvaluateBlendTree(direct, input, *output, *scratch, nullptr, 0);
    EXPECT_NEAR(output->m_Leaves[0].m_Weight, 0.4f, 1e-6f);
    EXPECT_NEAR(output->m_Leaves[1].m_Weight, 0.6f, 1e-6f);
    nodes[0].m_BlendDirectData->m_NormalizedBlendValues = false;
    // The first child now weighs 0, and the leaf of clip 2 moves up into slot 0: the list is
    // packed, so a slot does not identify a child.
    SetFloatValue(*controller->m_Values, *controller->m_DefaultValues, a, 0.0f);
    EvaluateBlendTree(direct, input, *output, *scratch, nullptr, 0);
    // A leaf at weight 0 gives no leaf; every weight 0 gives a duration of 1.
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, 2u);
    SetFloatValue(*controller->m_Values, *controller->m_DefaultValues, b, 0.0f);
    EvaluateBlendTree(direct, input, *output, *scratch, nullptr, 0);
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, kNoIndex);
    EXPECT_FLOAT_EQ(output->m_Duration, 1.0f);
}

// The blended clips an animator makes room for are counted through each
// blend tree: a node named twice or a loop back would count without end.
TEST(BlendTree, StoredTreesWhoseNodesAreNotATreeAreRefused)
{
    // Two rules make the nodes a tree. A child's index must be greater than its parent's, which
    // rules out loops, and no node may be named as a child more than once. The last two cases obey
    // the first rule and break only the second.
    struct Case
    {
        const char* what;
        std::vector<std::vector<uint32_t>> children; // per node; none: a leaf
        const char* error;
    } cases[] = {
        {"a loop back", {{1}, {0}}, "blend tree node 1 names child 0, which is not after it"},
        {"its own child", {{0, 1}, {}}, "blend tree node 0 names child 0, which is not after it"},
        {"a child of two nodes", {{1, 2}, {2}, {}}, "blend tree node 2 is the child of more than one node"},
        {"a child named twice", {{1, 1}, {}}, "blend tree node 1 is the child of more than one node"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ControllerDescription description;
        description.parameters = {{ComputeCRC32("speed"), kFloatType, 0.5f}};
        StateDescription state;
        state.nameID = ComputeCRC32("idle");
        for (const std::vector<uint32_t>& children : c.children)
        {
            BlendNodeDescription node;
            node.parameterX = ComputeCRC32("speed");
            node.children = children;
            // One threshold for each child keeps the array sizes in agreement, so the reported
            // error is about the links between nodes.
            node.thresholds.assign(children.size(), 0.0f);
            if (children.empty())
                node.clipID = 0;
            state.tree.push_back(node);
        }
        description.states = {state};
        // Built straight into the constant, as a file could hold it.
        memory::ChainedAllocator allocator;
        ControllerConstant* constant = BuildControllerConstant(description, allocator, nullptr);
        std::string error;
        // The builder accepts these descriptions as they are; it is the validator that refuses the
        // result.
        EXPECT_FALSE(ValidateControllerConstant(*constant, error));
        EXPECT_EQ(error, c.error);
    }
}

// Both band blends read a weight for each pair of children.
TEST(BlendTree, ABandBlendWithoutItsPairsIsRefused)
{
    // The type is streamed into the failure text, so a failing run tells which of the two blends
    // broke.
    for (uint32_t type : {kBlend2DPolarBand, kBlend2DCartesianBand})
    {
        ControllerDescription description;
        description.parameters = {{ComputeCRC32("x"), kFloatType, 0.5f}, {ComputeCRC32("y"), kFloatType, 0.5f}};
        StateDescription state;
        BlendNodeDescription root;
        root.type = type;
        root.parameterX = ComputeCRC32("x");
        root.parameterY = ComputeCRC32("y");
        root.children = {1, 2};
        root.positions = {{0.0f, 1.0f}, {1.0f, 0.0f}};
        BlendNodeDescription leaf;
        leaf.clipID = 0;
        state.tree = {root, leaf, leaf};
        description.states = {state};
        memory::ChainedAllocator allocator;
        ControllerConstant* constant = BuildControllerConstant(description, allocator, nullptr);
        std::string error;
        // The constant passes before it is changed, so the refusal below can come only from the
        // emptied pair arrays. The test stops here if it does not pass.
        ASSERT_TRUE(ValidateControllerConstant(*constant, error)) << error;
        // A reference into the constant itself, so the edits below reach what the validator reads.
        BlendTreeNodeConstant& node = constant->m_StateMachineArray[0].m_StateConstantArray[0].m_BlendTreeConstantArray[0].m_NodeArray[0];
        // Only the counts are changed. The pair data stays in memory, but the validator has to go
        // by the count, which no longer fits two children.
        node.m_Blend2dData->m_ChildPairVectorArray.m_Count = 0;
        node.m_Blend2dData->m_ChildPairAvgMagInvArray.m_Count = 0;
        EXPECT_FALSE(ValidateControllerConstant(*constant, error)) << type;
        EXPECT_EQ(error, "a two-dimensional band blend has pair arrays of the wrong size");
    }
}
} // namespace BlendTreeTestsFile
