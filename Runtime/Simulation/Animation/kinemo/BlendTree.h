#pragma once

#include <cstdint>

#include "Runtime/Simulation/Animation/kinemo/Controller.h"

namespace kinemo
{
struct ClipEvaluationSet;

struct BlendTreeInput
{
    const ValueArrayConstant* m_Values = nullptr;
    const ValueArray* m_ValueArray = nullptr;
};

struct BlendTreeLeaf
{
    float m_Weight = 0.0f;
    uint32_t m_ClipID = 0;
    float m_Speed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
};

struct BlendTreeOutput
{
    BlendTreeLeaf* m_Leaves = nullptr;
    uint32_t m_Capacity = 0;
    float m_Duration = 0.0f;
};

struct BlendTreeScratch
{
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    int32_t* m_CropIndices = nullptr;
    float2* m_BlendVectors = nullptr;
    uint32_t m_Capacity = 0;
};

BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
// A tree of at most this many nodes weighs them on the stack, which stays in
// the cache: the animator's scratch is not read.
constexpr uint32_t kBlendTreeStackNodes = 32;
BlendTreeScratch* CreateBlendTreeScratch(uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeScratch(BlendTreeScratch* scratch, memory::Allocator& allocator);

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output, BlendTreeScratch& scratch,
                       const ClipEvaluationSet* clips, uint32_t leafIndexOffset);
void ComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeScratch& scratch, float* weights, float x, float y);
void Blend1dWeights(const Blend1dDataConstant& data, float* weights, float x);
float Blend1dChildWeight(const float* thresholds, uint32_t count, uint32_t index, float x);
void Blend2dAngleWeights(const Blend2dDataConstant& data, float* weights, float x, float y);
void Blend2dPolarBandWeights(const Blend2dDataConstant& data, float* weights, int32_t* cropIndices, float2* blendVectors, float x, float y);
float PolarBandPairWeight(const Blend2dDataConstant& data, const float2* blendVectors, uint32_t i, uint32_t j, float x, float y);
void Blend2dCartesianBandWeights(const Blend2dDataConstant& data, float* weights, int32_t* cropIndices, float2* blendVectors, float x, float y);
uint32_t GetMaxBlendedLeafCount(const BlendTreeConstant& tree);

// The pair constants of a 2D node from its children's positions: pair
// vectors, inverse average magnitudes and neighbour lists (every other
// child), as the controller compiler stores them.
void ComputeBlend2dPairs(Blend2dDataConstant& data, uint32_t blendType, memory::Allocator& allocator);
} // namespace kinemo
