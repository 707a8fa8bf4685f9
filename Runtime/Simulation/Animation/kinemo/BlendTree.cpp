/*
 * Turns a tree of blend nodes and the current parameter values into a flat list of weighted clips
 * and one blended duration. Evaluation sweeps the node array once from the root, multiplies each
 * node's weight into the shares its children get from the 1D, 2D or direct rules, and writes the
 * clips that end up with weight to the output. The 2D band rules read tables that
 * ComputeBlend2dPairs has to fill beforehand for the same blend type, since their meaning differs
 * by type. Throughout, children must stand after their parent in the array.
 */
#include "Runtime/Simulation/Animation/kinemo/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/DataSet.h"
#include "Runtime/Simulation/Animation/kinemo/Math.h"

namespace kinemo
{
namespace
{
const float kPi = 3.14159265358979f;

float Dot2(const float2& a, const float2& b)
{
    return a.x * b.x + a.y * b.y;
}
float Length2(const float2& a)
{
    return std::sqrt(Dot2(a, a));
}
bool IsZero2(const float2& a)
{
    return a.x == 0.0f && a.y == 0.0f;
}
// Signed angle from the input's direction to the child's position.
float PolarAngle(const float2& input, const float2& position)
{
    // A point at the origin has no direction; returning 0 also avoids dividing by a zero length.
    if (IsZero2(input) || IsZero2(position))
        return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    const float d = std::clamp(Dot2(input, position) / (Length2(input) * Length2(position)), -1.0f, 1.0f);
    const float angle = std::acos(d);
    // Negative when the position lies counter-clockwise of the input: input (1, 0) and position
    // (0, 1) give -pi/2.
    return position.x * input.y - position.y * input.x < 0.0f ? -angle : angle;
}
} // namespace

BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& allocator)
{
    BlendTreeOutput* output = allocator.Construct<BlendTreeOutput>();
    // DestroyBlendTreeOutput destroys this many leaves, so the capacity must not change during the
    // output's life.
    output->m_Capacity = capacity;
    output->m_Leaves = allocator.Construct<BlendTreeLeaf>(capacity);
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Destroy(output->m_Leaves, output->m_Capacity);
    allocator.Destroy(output);
}

BlendTreeScratch* CreateBlendTreeScratch(uint32_t capacity, memory::Allocator& allocator)
{
    BlendTreeScratch* scratch = allocator.Construct<BlendTreeScratch>();
    // For trees too large for the stack buffers, this capacity has to reach the tree's node count,
    // because the evaluation does not check it.
    scratch->m_Capacity = capacity;
    scratch->m_NodeWeights = allocator.Construct<float>(capacity);
    scratch->m_ChildWeights = allocator.Construct<float>(capacity);
    scratch->m_CropIndices = allocator.Construct<int32_t>(capacity);
    scratch->m_BlendVectors = allocator.Construct<float2>(capacity);
    return scratch;
}

void DestroyBlendTreeScratch(BlendTreeScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    allocator.Deallocate(scratch->m_NodeWeights);
    allocator.Deallocate(scratch->m_ChildWeights);
    allocator.Deallocate(scratch->m_CropIndices);
    allocator.Deallocate(scratch->m_BlendVectors);
    allocator.Destroy(scratch);
}

float Blend1dChildWeight(const float* thresholds, uint32_t count, uint32_t index, float x)
{
    // The weight falls in a straight line from 1 at the child's own threshold to 0 at the
    // neighbour on the side where x lies. With thresholds 0, 1, 3 and x = 1.5, child 1 gets (1.5 -
    // 3) / (1 - 3) = 0.75, child 2 gets (1.5 - 1) / (3 - 1) = 0.25 and child 0 gets 0.
    const float v = thresholds[index];
    float b;
    if (x >= v)
    {
        // The last child has no upper neighbour and the first no lower one, so each holds full
        // weight beyond its end.
        if (index == count - 1)
            return 1.0f;
        if (x > thresholds[index + 1])
            return 0.0f;
        b = thresholds[index + 1];
    }
    else
    {
        if (index == 0)
            return 1.0f;
        if (x < thresholds[index - 1])
            return 0.0f;
        b = thresholds[index - 1];
    }
    if (v == b)
        return v;
    return (x - b) / (v - b);
}

void Blend1dWeights(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t count = data.m_ChildThresholdArray.size();
    if (count == 0)
        return;
    const float* thresholds = data.m_ChildThresholdArray.begin();
    // An x outside the range acts as the nearest end. The thresholds must be in ascending order,
    // both for this clamp and for the neighbour tests.
    x = std::clamp(x, thresholds[0], thresholds[count - 1]);
    for (uint32_t i = 0; i < count; ++i)
        weights[i] = Blend1dChildWeight(thresholds, count, i, x);
}

void Blend2dAngleWeights(const Blend2dDataConstant& data, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildPositionArray.size();
    const float2* p = data.m_ChildPositionArray.begin();
    std::fill_n(weights, n, 0.0f);
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    // Without a direction to compare, a child at the origin takes all the weight; if there is
    // none, the children share it equally.
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsZero2(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / float(n);
        return;
    }
    int32_t centre = -1, first = -1, second = -1;
    float bestFirst = -100000.0f, bestSecond = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsZero2(p[i]))
        {
            if (centre >= 0)
                return;
            centre = int32_t(i);
            continue;
        }
        const float length = Length2(p[i]);
        const float2 u{p[i].x / length, p[i].y / length};
        const float dot = u.x * x + u.y * y;
        // The sign of the cross product tells on which side of the input the child lies, and the
        // larger dot product marks the smaller angle. The loop thus finds the nearest child on
        // either side; a child exactly in line counts for the second side.
        if (u.x * y - u.y * x > 0.0f)
        {
            if (dot > bestFirst)
            {
                bestFirst = dot;
                first = int32_t(i);
            }
        }
        else if (dot > bestSecond)
        {
            bestSecond = dot;
            second = int32_t(i);
        }
    }
    // The share left for the centre. It stays 1 when children lie on one side of the input only,
    // and then goes to the centre child or equally to all.
    float g = 1.0f;
    if (first >= 0 && second >= 0)
    {
        const float2& a = p[first];
        const float2& b = p[second];
        const float r = a.x * b.y - a.y * b.x;
        // Solves input = t * a + s * b. With a = (1, 0), b = (0, 1) and input (0.25, 0.5), t is
        // 0.25, s is 0.5 and 0.25 is left for the centre.
        float t = (b.y * x - b.x * y) / r;
        float s = (a.x * y - a.y * x) / r;
        g = 1.0f - t - s;
        // The input lies beyond the line between the two children: they are scaled to sum to 1.
        // Input (1, 1) in the same example gives t = s = 1, which becomes 0.5 each.
        if (g < 0.0f)
        {
            g = 0.0f;
            const float sum = t + s;
            t /= sum;
            s /= sum;
        }
        else if (g > 1.0f)
        {
            // Here t + s is negative, which means the input points away from the pair, so the
            // centre share takes everything.
            g = 1.0f;
            t = s = 0.0f;
        }
        weights[first] = t;
        weights[second] = s;
    }
    // Without a centre child its share is spread over all children, added to what the two
    // neighbours already have: 0.25 over two children turns 0.25 and 0.5 into 0.375 and 0.625.
    if (centre < 0)
    {
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += g / float(n);
    }
    else
        weights[centre] = g;
}

float PolarBandPairWeight(const Blend2dDataConstant& data, const float2* blendVectors, uint32_t i, uint32_t j, float x, float y)
{
    const uint32_t n = data.m_ChildPositionArray.size();
    // The same layout as in ComputeBlend2dPairs: row j, column i, seen from child i towards child
    // j.
    const uint32_t q = i + j * n;
    float e = data.m_ChildPairVectorArray[q].x;
    const float f = data.m_ChildPairVectorArray[q].y;
    const float h = data.m_ChildPairAvgMagInvArray[q];
    float a = blendVectors[i].x;
    const float g = blendVectors[i].y;
    // A child at the origin has no angle of its own, so the stored pair angle cannot be used and
    // one measured from the input takes its place. In the last case the angle is made to match the
    // pair's, so it does not move the weight.
    if (IsZero2(data.m_ChildPositionArray[i]))
        e = blendVectors[j].x;
    else if (IsZero2(data.m_ChildPositionArray[j]))
        e = a;
    else if (e == 0.0f || (x == 0.0f && y == 0.0f))
        a = e;
    // Projects the input's offset from child i onto the step from i to j: 1 at child i, 0 at child
    // j. For magnitudes 1 and 3 in one direction and an input of magnitude 2, f is 1, h is 0.5 and
    // g is 1, which gives 0.5.
    return 1.0f - (f * h * g + e * a) / (f * f + e * e);
}

void Blend2dPolarBandWeights(const Blend2dDataConstant& data, float* weights, int32_t*, float2* blendVectors, float x, float y)
{
    const uint32_t n = data.m_ChildPositionArray.size();
    const float2 input{x, y};
    const float m = Length2(input);
    // For each child: the angle between it and the input, and how much longer the input is than
    // the child's position. PolarBandPairWeight reads both, so all are filled before the loop
    // below.
    for (uint32_t i = 0; i < n; ++i)
        blendVectors[i] = {PolarAngle(input, data.m_ChildPositionArray[i]), m - data.m_ChildMagnitudeArray[i]};
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        // The upper bound from direction alone: 1 straight ahead, 0.5 at a right angle, 0 directly
        // opposite.
        float weight = 1.0f - std::fabs(blendVectors[i].x) / kPi;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < neighbours.m_NeighborArray.size(); ++k)
        {
            const float pair = PolarBandPairWeight(data, blendVectors, i, neighbours.m_NeighborArray[k], x, y);
            // One neighbour that rules the child out is enough, so the rest are not looked at.
            if (pair <= 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, pair);
        }
        weights[i] = weight;
        sum += weight;
    }
    // If every child is ruled out, all get an equal share, which also avoids dividing by 0.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / float(n);
}

void Blend2dCartesianBandWeights(const Blend2dDataConstant& data, float* weights, int32_t*, float2* blendVectors, float x, float y)
{
    // The arrays are reached once: each offset pointer's read may write its
    // cache, which would make every weight written reload them all.
    const uint32_t n = data.m_ChildPositionArray.size();
    const float2* positions = data.m_ChildPositionArray.begin();
    const float2* pairVectors = data.m_ChildPairVectorArray.begin();
    const float* pairAvgMagInv = data.m_ChildPairAvgMagInvArray.begin();
    const MotionNeighborList* neighbourLists = data.m_ChildNeighborListArray.begin();
    for (uint32_t i = 0; i < n; ++i)
        blendVectors[i] = {x - positions[i].x, y - positions[i].y};
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        // Starting at 1 caps the weight: an input on the far side of a child from its neighbour
        // gives a pair value above 1, which has no effect.
        float weight = 1.0f;
        const uint32_t neighbourCount = neighbourLists[i].m_NeighborArray.size();
        const uint32_t* neighbours = neighbourLists[i].m_NeighborArray.begin();
        for (uint32_t k = 0; k < neighbourCount; ++k)
        {
            const uint32_t j = neighbours[k];
            if (j == i)
                continue;
            const uint32_t q = i + j * n;
            // The table holds 1 over the squared distance here. For children at (0, 0) and (2, 0)
            // and input (0.5, 0), the first gets 1 - 0.25 * 1 = 0.75 and the second 1 - 0.25 * 3 =
            // 0.25.
            const float pair = 1.0f - pairAvgMagInv[q] * Dot2(blendVectors[i], pairVectors[q]);
            if (pair < 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, pair);
        }
        weights[i] = weight;
        sum += weight;
    }
    // Every child cut to 0 leaves no weight to share (not 0 / 0).
    const float inverse = sum > 0.0f ? 1.0f / sum : 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        weights[i] *= inverse;
}

void ComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeScratch& scratch, float* weights, float x, float y)
{
    switch (node.m_BlendType)
    {
        case kBlend1D: Blend1dWeights(node.Blend1dData(), weights, x); break;
        case kBlend2DAngle: Blend2dAngleWeights(node.Blend2dData(), weights, x, y); break;
        case kBlend2DPolarBand:
            Blend2dPolarBandWeights(node.Blend2dData(), weights, scratch.m_CropIndices, scratch.m_BlendVectors, x, y);
            break;
        case kBlend2DCartesianBand:
            Blend2dCartesianBandWeights(node.Blend2dData(), weights, scratch.m_CropIndices, scratch.m_BlendVectors, x, y);
            break;
        default: break;
    }
}

namespace
{
// The leaves past those written this time end the list: only the ones a
// longer list of an earlier time left are rewritten, so a list of the same
// length leaves the output clean in the cache.
void EndLeafList(BlendTreeOutput& output, uint32_t leafCount)
{
    // The first kNoIndex marks the end of the list for readers, and a full output has no such
    // mark.
    for (uint32_t i = leafCount; i < output.m_Capacity; ++i)
        if (output.m_Leaves[i].m_ClipID != kNoIndex)
            output.m_Leaves[i].m_ClipID = kNoIndex;
}
} // namespace

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output, BlendTreeScratch& animatorScratch,
                       const ClipEvaluationSet* clips, uint32_t leafIndexOffset)
{
    const uint32_t nodeCount = tree.m_NodeArray.size();
    if (nodeCount == 0)
    {
        // An empty tree still gives a valid result: no leaves and a duration of 1, so that nothing
        // divides by 0 later.
        EndLeafList(output, 0);
        StoreChanged(output.m_Duration, 1.0f);
        return;
    }
    // Nothing reads the weights after the evaluation: a small tree works on
    // the stack, which stays in the cache, instead of the animator's record.
    constexpr uint32_t kStackNodes = kBlendTreeStackNodes;
    float stackNodeWeights[kStackNodes];
    float stackChildWeights[kStackNodes];
    int32_t stackCropIndices[kStackNodes];
    // Written before they are read: left uninitialised, not zeroed each call.
    union StackVectors
    {
        StackVectors() {}
        float2 v[kStackNodes];
    } stackBlendVectors;
    // The initialisers follow the field order of BlendTreeScratch, so reordering its fields breaks
    // this line.
    BlendTreeScratch stackScratch{stackNodeWeights, stackChildWeights, stackCropIndices, stackBlendVectors.v, kStackNodes};
    // A tree's children come after their parent, so none has more than the
    // tree has nodes.
    BlendTreeScratch& scratch = nodeCount <= kStackNodes ? stackScratch : animatorScratch;
    // The root has the full weight and the others start at 0, so a node whose parent gives it
    // nothing, or is skipped below, stays at 0.
    scratch.m_NodeWeights[0] = 1.0f;
    for (uint32_t k = 1; k < nodeCount; ++k)
        scratch.m_NodeWeights[k] = 0.0f;
    uint32_t leafCount = 0;
    uint32_t leafPosition = 0;
    float weightSum = 0.0f;
    float duration = 0.0f;
    for (uint32_t k = 0; k < nodeCount; ++k)
    {
        const BlendTreeNodeConstant& node = tree.m_NodeArray[k];
        // Already final here, because the parent stands earlier in the array and has been handled.
        const float w = scratch.m_NodeWeights[k];
        if (node.m_ClipID != kNoIndex)
        {
            // Clips that no longer fit are dropped from the list and from the duration and weight
            // sum alike.
            if (w > 0.0f && leafCount < output.m_Capacity)
            {
                BlendTreeLeaf& leaf = output.m_Leaves[leafCount++];
                StoreChanged(leaf.m_Weight, w);
                StoreChanged(leaf.m_ClipID, node.m_ClipID);
                // A node duration of 2 plays the clip at speed 0.5, and the length below is scaled
                // by the same 2. A duration of 0 falls back to speed 1.
                StoreChanged(leaf.m_Speed, node.m_Duration == 0.0f ? 1.0f : 1.0f / node.m_Duration);
                StoreChanged(leaf.m_CycleOffset, node.m_CycleOffset);
                StoreChanged(leaf.m_Mirror, node.m_Mirror);
                // The absolute value lets a clip with a negative duration add its length like any
                // other. Lengths of 1 and 3 at weights 0.25 and 0.75 sum to 2.5.
                duration += std::fabs(GetClipLength(clips, leafIndexOffset + leafPosition) * node.m_Duration) * w;
                weightSum += w;
            }
            // Counted for clips without weight too, since the position must match the clip's place
            // in the tree and not in the output.
            ++leafPosition;
            continue;
        }
        const uint32_t children = node.m_ChildIndices.size();
        if (children == 0)
            continue;
        float* childWeights = scratch.m_ChildWeights;
        if (node.m_BlendType == kBlendDirect)
        {
            float sum = 0.0f;
            const BlendDirectDataConstant& direct = node.BlendDirectData();
            for (uint32_t l = 0; l < children; ++l)
            {
                float value = 0.0f;
                // A child without a parameter of its own, or past the end of the list, is left at
                // value 0.
                const uint32_t id = l < direct.m_ChildBlendEventIDArray.size() ? direct.m_ChildBlendEventIDArray[l] : kNoIndex;
                if (id != kNoIndex && input.m_Values != nullptr)
                    GetFloatValue(*input.m_Values, *input.m_ValueArray, id, value);
                childWeights[l] = std::max(value, 0.0f);
                sum += value;
            }
            // Only sums above 1 are scaled down: 1 and 3 become 0.25 and 0.75, while 0.2 and 0.3
            // stay as they are.
            if (direct.m_NormalizedBlendValues && sum >= 1.0f && sum != 1.0f)
                for (uint32_t l = 0; l < children; ++l)
                    childWeights[l] /= sum;
        }
        else
        {
            float x = 0.0f, y = 0.0f;
            bool found = input.m_Values != nullptr && GetFloatValue(*input.m_Values, *input.m_ValueArray, node.m_BlendEventID, x);
            if (found && node.m_BlendType != kBlend1D)
                found = GetFloatValue(*input.m_Values, *input.m_ValueArray, node.m_BlendEventYID, y);
            // A missing parameter skips the node, so its whole subtree keeps weight 0 and adds no
            // leaves.
            if (!found)
                continue;
            ComputeChildWeights(node, scratch, childWeights, x, y);
        }
        for (uint32_t l = 0; l < children; ++l)
        {
            const uint32_t child = node.m_ChildIndices[l];
            // The weight is assigned, not added, so a node is expected to have one parent. An
            // index past the array is ignored.
            if (child < nodeCount)
                scratch.m_NodeWeights[child] = childWeights[l] * w;
        }
    }
    EndLeafList(output, leafCount);
    // No leaves means a duration of 1 instead of 0 / 0. A sum below 1 is divided out, so a single
    // 2-second clip at weight 0.5 gives 1 / 0.5 = 2 seconds.
    if (weightSum == 0.0f)
        duration = 1.0f;
    else if (weightSum < 1.0f)
        duration /= weightSum;
    StoreChanged(output.m_Duration, duration);
}

uint32_t GetMaxBlendedLeafCount(const BlendTreeConstant& tree)
{
    const uint32_t n = tree.m_NodeArray.size();
    if (n == 0)
        return 0;
    // Children come after their node: from the last node back, each count
    // is known when its parent needs it, without recursion.
    std::vector<uint32_t> counts(n, 0);
    for (uint32_t k = n; k-- > 0;)
    {
        const BlendTreeNodeConstant& node = tree.m_NodeArray[k];
        if (node.m_ClipID != kNoIndex)
        {
            counts[k] = 1;
            continue;
        }
        // A child index that does not point forward within the array counts as 0, so a count not
        // yet computed is never used.
        auto countOf = [&](uint32_t child) { return child > k && child < n ? counts[child] : 0u; };
        const uint32_t children = node.m_ChildIndices.size();
        // 64 bits wide so the sum cannot wrap before it is limited to n below.
        uint64_t count = 0;
        // A 1D blend gives weight to at most two neighbouring children, so the largest adjacent
        // pair decides: counts 1, 3 and 2 give 5. The other types may blend all children at once
        // and take the sum.
        if (node.m_BlendType == kBlend1D)
        {
            for (uint32_t l = 0; l < children; ++l)
            {
                const uint64_t here = countOf(node.m_ChildIndices[l]);
                const uint64_t pair = l == 0 ? here : here + countOf(node.m_ChildIndices[l - 1]);
                count = std::max(count, pair);
            }
        }
        else
            for (uint32_t l = 0; l < children; ++l)
                count += countOf(node.m_ChildIndices[l]);
        counts[k] = uint32_t(std::min<uint64_t>(count, n));
    }
    return counts[0];
}

void ComputeBlend2dPairs(Blend2dDataConstant& data, uint32_t blendType, memory::Allocator& allocator)
{
    // The positions must already be filled in, because every table here is derived from them.
    const uint32_t n = data.m_ChildPositionArray.size();
    float* magnitudes = data.m_ChildMagnitudeArray.Allocate(n, allocator);
    for (uint32_t i = 0; i < n; ++i)
        magnitudes[i] = Length2(data.m_ChildPositionArray[i]);
    float2* pairs = data.m_ChildPairVectorArray.Allocate(n * n, allocator);
    float* inverses = data.m_ChildPairAvgMagInvArray.Allocate(n * n, allocator);
    MotionNeighborList* neighbours = data.m_ChildNeighborListArray.Allocate(n, allocator);
    for (uint32_t i = 0; i < n; ++i)
    {
        // Every other child is listed as a neighbour, so the band rules compare each child with
        // all the rest.
        uint32_t* list = neighbours[i].m_NeighborArray.Allocate(n > 0 ? n - 1 : 0, allocator);
        uint32_t count = 0;
        for (uint32_t j = 0; j < n; ++j)
        {
            const uint32_t q = i + j * n;
            const float2& a = data.m_ChildPositionArray[i];
            const float2& b = data.m_ChildPositionArray[j];
            if (j != i)
                list[count++] = j;
            if (blendType == kBlend2DCartesianBand)
            {
                // The step from child i to child j and 1 over its squared length. Children at the
                // same position get 0, so neither cuts the other's weight.
                pairs[q] = {b.x - a.x, b.y - a.y};
                const float d = Dot2(pairs[q], pairs[q]);
                inverses[q] = d > 0.0f ? 1.0f / d : 0.0f;
            }
            else
            {
                // The polar tables hold the angle between the two children and their difference in
                // magnitude relative to the average. Magnitudes 1 and 3 give an average of 2, a
                // relative difference of 1 and an inverse of 0.5.
                const float average = 0.5f * (magnitudes[i] + magnitudes[j]);
                pairs[q] = {PolarAngle(b, a), (magnitudes[j] - magnitudes[i]) / (average > 0.0f ? average : 1.0f)};
                inverses[q] = average > 0.0f ? 1.0f / average : 0.0f;
            }
        }
    }
}
} // namespace kinemo
