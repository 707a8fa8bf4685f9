/*
 * Checks blend shapes on a hand-built data set: first the channel lookups, then the deformed
 * vertices ApplyBlendShapes writes. The data has three levels: a channel names a run of frames, a
 * frame names a run of vertex deltas, and each delta names the mesh vertex it moves. Full weights
 * run parallel to the frames. Every test builds its own copy through MakeShapes, so the tests
 * share no state.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Meshes/Mesh.h"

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
    // Each entry gives first delta, delta count and the normal and tangent flags. The second
    // frame's delta does carry a normal of 9, but its flag is off, so any trace of that 9 in a
    // result means the flag was ignored.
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

// Interleaved as the job expects: three floats of position, then the normal at byte 12.
struct Vertex
{
    Vector3f position;
    Vector3f normal;
};
} // namespace

TEST(BlendShapes, ChannelLookups)
{
    const BlendShapeData data = MakeShapes();
    EXPECT_EQ(GetBlendShapeChannelName(data, 1), "blink");
    // Indices outside the channel list give an empty name, and failed searches give -1, also on
    // data without channels.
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
    // Weight 25 is half of the full weight 50, so half of the first frame applies. Weight 75 lies
    // halfway from 50 to 100 and mixes half of each frame: x = 0.5, y = 1. Its normal gains only
    // the first frame's half, 1 + 0.5 = 1.5, and is not normalised again.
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
        BlendShapeDeformation job;
        job.source = reinterpret_cast<const uint8_t*>(source);
        job.destination = reinterpret_cast<uint8_t*>(out);
        job.vertexCount = 2;
        job.stride = sizeof(Vertex);
        job.normalOffset = 12;
        job.hasNormals = true;
        job.shapes = &data;
        job.weights = c.weights;
        ApplyBlendShapes(job);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(out[0].position[i], c.position0[i]) << i;
            EXPECT_FLOAT_EQ(out[0].normal[i], c.normal0[i]) << i;
            EXPECT_FLOAT_EQ(out[1].position[i], c.position1[i]) << i;
        }
        // A buffer without normals gets position deltas only.
        job.hasNormals = false;
        // Runs into the same output: the normal returns from 1.5 to 1, so the source vertex is
        // copied afresh before deltas are added.
        ApplyBlendShapes(job);
        EXPECT_FLOAT_EQ(out[0].normal.y, 1.0f);
        EXPECT_FLOAT_EQ(out[0].position.x, c.position0.x);
    }
}
