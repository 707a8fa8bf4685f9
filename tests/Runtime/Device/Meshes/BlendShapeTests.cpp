#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/Device/Meshes/BlendShapes.h"
#include "Runtime/Device/Meshes/Mesh.h"

namespace
{
// Two vertices of position and normal; "smile" has frames at full weights 50
// and 100 (the second without normal deltas), "blink" one frame at 100.
BlendShapeData MakeShapes()
{
    BlendShapeData data;
    auto delta = [](Vector3f v, Vector3f n, uint32_t index) {
        BlendShapeVertex d;
        d.vertex = v;
        d.normal = n;
        d.index = index;
        return d;
    };
    data.vertices = {delta(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 0), delta(Vector3f(0, 2, 0), Vector3f(0, 9, 0), 0),
                     delta(Vector3f(0, 0, 4), Vector3f(), 1)};
    data.shapes = {{0, 1, true, false}, {1, 1, false, false}, {2, 1, false, false}};
    MeshBlendShapeChannel smile, blink;
    smile.name = "smile";
    smile.nameHash = 11;
    smile.frameIndex = 0;
    smile.frameCount = 2;
    blink.name = "blink";
    blink.nameHash = 22;
    blink.frameIndex = 2;
    blink.frameCount = 1;
    data.channels = {smile, blink};
    data.fullWeights = {50, 100, 100};
    return data;
}

struct Vertex
{
    Vector3f position;
    Vector3f normal;
};

// Two position-and-normal vertices written in place at `out`.
BlendShapeDeformation MakeJob(const BlendShapeData& data, Vertex* out)
{
    BlendShapeDeformation job;
    job.destination = reinterpret_cast<uint8_t*>(out);
    job.vertexCount = 2;
    job.stride = sizeof(Vertex);
    job.normalOffset = 12;
    job.hasNormals = true;
    job.shapes = &data;
    return job;
}
} // namespace

TEST(BlendShapes, ChannelLookups)
{
    const BlendShapeData data = MakeShapes();
    EXPECT_EQ(GetBlendShapeChannelName(data, 1), "blink");
    EXPECT_EQ(GetBlendShapeChannelName(data, -1), "");
    EXPECT_EQ(GetBlendShapeChannelName(data, 2), "");
    EXPECT_EQ(FindBlendShapeChannelByName(data, "blink"), 1);
    EXPECT_EQ(FindBlendShapeChannelByName(data, "frown"), -1);
    EXPECT_EQ(FindBlendShapeChannelByName(BlendShapeData(), "smile"), -1);
    EXPECT_EQ(FindBlendShapeChannelByHash(data, 11), 0);
    EXPECT_EQ(FindBlendShapeChannelByHash(data, 33), -1);
}

TEST(BlendShapes, WeightsBlendFramesTable)
{
    const BlendShapeData data = MakeShapes();
    struct Case
    {
        const char* name;
        float weights[2];
        Vector3f position0, normal0, position1;
    };
    const Case cases[] = {
        {"below the first full weight", {25, 0}, Vector3f(0.5f, 0, 0), Vector3f(0, 1.5f, 0), Vector3f(5, 5, 5)},
        {"between two frames", {75, 0}, Vector3f(0.5f, 1, 0), Vector3f(0, 1.5f, 0), Vector3f(5, 5, 5)},
        {"at the last frame (no normal deltas)", {100, 0}, Vector3f(0, 2, 0), Vector3f(0, 1, 0), Vector3f(5, 5, 5)},
        {"beyond the last frame", {150, 0}, Vector3f(0, 2, 0), Vector3f(0, 1, 0), Vector3f(5, 5, 5)},
        {"one frame, clamped", {0, 150}, Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(5, 5, 9)},
        {"too small to count", {0.00005f, 0}, Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(5, 5, 5)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vertex source[2] = {{Vector3f(0, 0, 0), Vector3f(0, 1, 0)}, {Vector3f(5, 5, 5), Vector3f(0, 0, 1)}};
        Vertex out[2];
        BlendShapeDeformation job = MakeJob(data, out);
        job.source = reinterpret_cast<const uint8_t*>(source);
        job.weights = c.weights;
        job.weightCount = 2;
        ApplyBlendShapes(job);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(out[0].position[i], c.position0[i]) << i;
            EXPECT_FLOAT_EQ(out[0].normal[i], c.normal0[i]) << i;
            EXPECT_FLOAT_EQ(out[1].position[i], c.position1[i]) << i;
        }
        // A buffer without normals gets position deltas only.
        job.hasNormals = false;
        ApplyBlendShapes(job);
        EXPECT_FLOAT_EQ(out[0].normal.y, 1.0f);
        EXPECT_FLOAT_EQ(out[0].position.x, c.position0.x);
    }
}

// Weights for fewer channels than the mesh has: the rest stay still, and
// nothing is read past the weights given.
TEST(BlendShapes, ChannelsPastTheWeightsGivenStayStill)
{
    const BlendShapeData data = MakeShapes();
    const Vertex source[2] = {{Vector3f(0, 0, 0), Vector3f(0, 1, 0)}, {Vector3f(5, 5, 5), Vector3f(0, 0, 1)}};
    Vertex out[2];
    BlendShapeDeformation job = MakeJob(data, out);
    job.source = reinterpret_cast<const uint8_t*>(source);
    const float oneWeight[1] = {25};
    job.weights = oneWeight;
    job.weightCount = 1;
    ApplyBlendShapes(job);
    EXPECT_FLOAT_EQ(out[0].position.x, 0.5f);
    EXPECT_FLOAT_EQ(out[1].position.z, 5.0f);
    job.weightCount = 0;
    ApplyBlendShapes(job);
    EXPECT_FLOAT_EQ(out[0].position.x, 0.0f);
}

TEST(BlendShapes, OneFrameAddsScaledDeltasInPlace)
{
    const BlendShapeData data = MakeShapes();
    Vertex vertices[2] = {{Vector3f(1, 1, 1), Vector3f(0, 0, 0)}, {Vector3f(5, 5, 5), Vector3f(0, 0, 1)}};
    BlendShapeDeformation job = MakeJob(data, vertices);
    ApplyBlendShapeFrame(job, 0, 0.5f); // position (1,0,0), normal (0,1,0) on vertex 0
    EXPECT_FLOAT_EQ(vertices[0].position.x, 1.5f);
    EXPECT_FLOAT_EQ(vertices[0].normal.y, 0.5f);
    ApplyBlendShapeFrame(job, 2, 3.0f); // weight clamped to 1: vertex 1 moves by (0,0,4)
    EXPECT_FLOAT_EQ(vertices[1].position.z, 9.0f);
    ApplyBlendShapeFrame(job, 0, 0.0001f); // at the threshold: nothing
    ApplyBlendShapeFrame(job, 7, 1.0f);    // no such frame: nothing
    EXPECT_FLOAT_EQ(vertices[0].position.x, 1.5f);
    // A frame whose record points past the vertices moves nothing.
    job.vertexCount = 1;
    ApplyBlendShapeFrame(job, 2, 1.0f);
    EXPECT_FLOAT_EQ(vertices[1].position.z, 9.0f);
}
