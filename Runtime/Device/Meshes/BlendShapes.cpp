/*
 * Deforms a vertex buffer by blend shapes. ApplyBlendShapes copies the source vertices, then turns
 * each channel's weight into one or two frame weights by finding where it falls among the
 * channel's full weights. ApplyBlendShapeFrame adds a frame's sparse deltas to the destination.
 * Contributions simply accumulate there, so the copy has to come first.
 */
#include "Runtime/Device/Meshes/BlendShapes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Device/Meshes/Mesh.h"

namespace
{
constexpr float kMinWeight = 0.0001f;

void AddScaled(uint8_t* target, const Vector3f& delta, float weight)
{
    // Going through memcpy puts no alignment demand on the target. Exactly three floats change, so
    // a fourth tangent component keeps its copied value.
    float value[3];
    std::memcpy(value, target, sizeof(value));
    for (int i = 0; i < 3; ++i)
        value[i] += delta[i] * weight;
    std::memcpy(target, value, sizeof(value));
}

} // namespace

void ApplyBlendShapeFrame(const BlendShapeDeformation& job, size_t frame, float weight)
{
    // Written as a negation so that a NaN weight is turned away too.
    if (!(weight > kMinWeight))
        return;
    weight = std::min(weight, 1.0f);
    const BlendShapeData& data = *job.shapes;
    if (frame >= data.shapes.size())
        return;
    const MeshBlendShape& shape = data.shapes[frame];
    const bool normals = job.hasNormals && shape.hasNormals;
    const bool tangents = normals && job.hasTangents && shape.hasTangents;
    // Capped at the stored deltas: a range that runs past them is cut short, and one that starts
    // past them gives no iterations.
    const size_t end = std::min<size_t>(size_t(shape.firstVertex) + shape.vertexCount, data.vertices.size());
    for (size_t i = shape.firstVertex; i < end; ++i)
    {
        const BlendShapeVertex& delta = data.vertices[i];
        if (delta.index >= job.vertexCount)
            continue; // a stored index past the vertices moves nothing
        uint8_t* vertex = job.destination + size_t(delta.index) * job.stride;
        AddScaled(vertex, delta.vertex, weight);
        if (normals)
            AddScaled(vertex + job.normalOffset, delta.normal, weight);
        if (tangents)
            AddScaled(vertex + job.tangentOffset, delta.tangent, weight);
    }
}

const std::string& GetBlendShapeChannelName(const BlendShapeData& shapes, int index)
{
    // Static, so that a bad index can still return a reference that outlives the call.
    static const std::string kEmpty;
    return index >= 0 && size_t(index) < shapes.channels.size() ? shapes.channels[size_t(index)].name : kEmpty;
}

int FindBlendShapeChannelByName(const BlendShapeData& shapes, const std::string& name)
{
    for (size_t i = 0; i < shapes.channels.size(); ++i)
        if (shapes.channels[i].name == name)
            return int(i);
    return -1;
}

// Only hashes are compared, so of two channels sharing a hash the lower index wins.
int FindBlendShapeChannelByHash(const BlendShapeData& shapes, uint32_t hash)
{
    for (size_t i = 0; i < shapes.channels.size(); ++i)
        if (shapes.channels[i].nameHash == hash)
            return int(i);
    return -1;
}

void ApplyBlendShapes(const BlendShapeDeformation& job)
{
    std::memcpy(job.destination, job.source, size_t(job.vertexCount) * job.stride);
    if (job.shapes == nullptr || job.weights == nullptr)
        return;
    const BlendShapeData& data = *job.shapes;
    const size_t count = std::min(data.channels.size(), size_t(job.weightCount));
    for (size_t c = 0; c < count; ++c)
    {
        const float w = job.weights[c];
        const MeshBlendShapeChannel& channel = data.channels[c];
        // The sign tests come before the casts, which would turn a negative value into a huge one.
        if (!(w > kMinWeight) || channel.frameCount <= 0 || channel.frameIndex < 0 ||
            size_t(channel.frameIndex) + size_t(channel.frameCount) > data.fullWeights.size())
            continue;
        const size_t f = size_t(channel.frameIndex);
        const size_t n = size_t(channel.frameCount);
        const float* full = data.fullWeights.data() + f;
        if (w < full[0] || n == 1)
        {
            ApplyBlendShapeFrame(job, f, w / full[0]);
            continue;
        }
        size_t j = 0;
        while (j < n - 1 && full[j + 1] < w)
            ++j;
        if (j == n - 1)
        {
            // Beyond the channel's last full weight: its last frame, whole.
            ApplyBlendShapeFrame(job, f + j, 1.0f);
            continue;
        }
        // With full weights 50 and 100, a weight of 75 gives t = 0.5 and half of each frame; at
        // 100, t is 1 and the first frame's weight of 0 is skipped.
        const float t = (w - full[j]) / (full[j + 1] - full[j]);
        ApplyBlendShapeFrame(job, f + j, 1.0f - t);
        ApplyBlendShapeFrame(job, f + j + 1, t);
    }
}
