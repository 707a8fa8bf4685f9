/*
 * Skins a six-vertex strip bent by two bones and compares the result with positions worked out by
 * hand. The first tests fill a SkinMeshInfo and call DeformSkinnedMesh directly, covering
 * influence forms, blend shapes, vertex layouts and unsupported bone counts. Later ones check how
 * skin matrices are built and how an allocated info is laid out and consumed by SkinJob. The last
 * runs the same job on a recording device and through the threaded client, and expects identical
 * bytes from both. Strip and BentSkinMatrices supply the shared input, so changing either one
 * shifts the expected numbers in several tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Core/Threads/ThreadedCommandStream.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Device/GfxDevice/Threaded/ThreadedResources.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/Skinning.h"
#include "tests/Support/SkinnedStrip.h"

namespace
{
// position, normal, tangent: 40 bytes a vertex.
struct SkinVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
};

// A quad strip two units high: the bottom row on bone 0, the middle row
// shared half and half, the top row on bone 1.
std::vector<SkinVertex> Strip()
{
    // Vertices go in row by row, left then right, so v / 2 is the row and odd indices are on the
    // right. The tests depend on this order: vertex 3 is the middle right one and vertex 5 the top
    // right one.
    std::vector<SkinVertex> vertices;
    for (int row = 0; row < 3; ++row)
        for (float x : {-0.5f, 0.5f})
            vertices.push_back({{x, float(row), 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, -1.0f}});
    return vertices;
}

// Bone 0 stays; bone 1 (rest at y = 1) turns a quarter about z.
std::vector<Matrix4x4f> BentSkinMatrices()
{
    Matrix4x4f world;
    // The quaternion is (0, 0, sin 45°, cos 45°), a rotation by 90 degrees about z that takes +x
    // to +y.
    world.SetTRS(Vector3f(0.0f, 1.0f, 0.0f), Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)), Vector3f(1.0f, 1.0f, 1.0f));
    Matrix4x4f bindPose;
    bindPose.SetTranslate(Vector3f(0.0f, -1.0f, 0.0f));
    Matrix4x4f skin = world;
    // The bind pose acts first and makes the vertex relative to the bone, then the world matrix
    // turns it and puts it back. The top right (0.5, 2) becomes (0.5, 1), turns to (-1, 0.5) and
    // ends at (-1, 1.5).
    skin *= bindPose;
    return {Matrix4x4f(), skin};
}

int BoneOfRow(int row)
{
    return row == 2 ? 1 : 0;
}
} // namespace

// The same bend from the 1-, 2- and 4-bone influence forms (the 1-bone form
// cannot share the middle row, so it puts it on bone 0).
TEST(Skinning, ATwoBoneBendMovesPositionsNormalsAndTangents)
{
    const std::vector<SkinVertex> source = Strip();
    const std::vector<Matrix4x4f> bones = BentSkinMatrices();
    std::vector<int32_t> one;
    std::vector<BoneInfluence2> two;
    std::vector<BoneInfluence> four;
    for (size_t v = 0; v < source.size(); ++v)
    {
        const int row = int(v / 2);
        one.push_back(BoneOfRow(row));
        const float w1 = row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f;
        two.push_back({{1.0f - w1, w1}, {0, 1}});
        // Only the first two weights and the second index are set. The expected positions need the
        // untouched slots to default to zero, so that the first weight goes to bone 0 and slots
        // three and four add nothing.
        BoneInfluence influence;
        influence.weight[0] = 1.0f - w1;
        influence.weight[1] = w1;
        influence.boneIndex[1] = 1;
        four.push_back(influence);
    }
    struct Case
    {
        int bonesPerVertex;
        const void* influences;
        float middleX, middleY; // the right vertex of the middle row
    };
    // Bone 1 alone would take the middle right vertex from (0.5, 1) to (0, 1.5). Averaged with its
    // rest position, which bone 0 keeps, that gives (0.25, 1.25); the 1-bone form leaves it at
    // (0.5, 1).
    const Case cases[] = {{1, one.data(), 0.5f, 1.0f}, {2, two.data(), 0.25f, 1.25f}, {4, four.data(), 0.25f, 1.25f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bonesPerVertex);
        std::vector<SkinVertex> out(source.size());
        SkinMeshInfo info;
        info.bonesPerVertex = c.bonesPerVertex;
        info.influences = c.influences;
        info.boneCount = 2;
        info.boneMatrices = bones.data();
        info.source = reinterpret_cast<const uint8_t*>(source.data());
        info.destination = reinterpret_cast<uint8_t*>(out.data());
        info.sourceStride = info.destinationStride = sizeof(SkinVertex);
        // Offsets are in bytes from the start of a vertex: three position floats put the normal at
        // 12, and three normal floats put the tangent at 24. They must follow SkinVertex if its
        // fields change.
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.hasNormals = info.hasTangents = true;
        info.vertexCount = int32_t(source.size());
        DeformSkinnedMesh(info);
        // Bottom row unmoved; top right (0.5, 2) turns to (-1, 1.5).
        EXPECT_NEAR(out[1].position[0], 0.5f, 1e-5f);
        EXPECT_NEAR(out[1].position[1], 0.0f, 1e-5f);
        EXPECT_NEAR(out[3].position[0], c.middleX, 1e-5f);
        EXPECT_NEAR(out[3].position[1], c.middleY, 1e-5f);
        EXPECT_NEAR(out[5].position[0], -1.0f, 1e-5f);
        EXPECT_NEAR(out[5].position[1], 1.5f, 1e-5f);
        // A turn about z keeps the normal and turns the tangent; w is kept.
        EXPECT_NEAR(out[5].normal[2], 1.0f, 1e-5f);
        // The tangent is turned as a direction, without the bone's translation: (1, 0, 0) becomes
        // (0, 1, 0).
        EXPECT_NEAR(out[5].tangent[0], 0.0f, 1e-5f);
        EXPECT_NEAR(out[5].tangent[1], 1.0f, 1e-5f);
        EXPECT_EQ(out[5].tangent[3], -1.0f);
    }
}

TEST(Skinning, BlendShapesApplyBeforeTheBones)
{
    const std::vector<SkinVertex> source = Strip();
    const std::vector<Matrix4x4f> bones = BentSkinMatrices();
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0.0f, 0.0f, 2.0f);
    delta.index = 5; // the top right vertex rises 2 along z at full weight
    const BlendShapeData shapes = OneFrameBlendShape("lift", {delta});
    std::vector<int32_t> influences;
    for (size_t v = 0; v < source.size(); ++v)
        influences.push_back(BoneOfRow(int(v / 2)));
    // Weights run to 100 here, so 50 applies half of the delta: 2 x 0.5 = 1 along z.
    const float half = 50.0f;

    for (bool withBones : {false, true})
    {
        SCOPED_TRACE(withBones);
        std::vector<SkinVertex> out(source.size());
        SkinMeshInfo info;
        info.bonesPerVertex = 1;
        // Without bones the influences and matrices are null and the count is zero, which leaves
        // the blend shape as the one thing that moves a vertex.
        info.influences = withBones ? influences.data() : nullptr;
        info.boneCount = withBones ? 2 : 0;
        info.boneMatrices = withBones ? bones.data() : nullptr;
        info.blendShapeCount = 1;
        info.blendWeights = &half;
        info.blendShapes = &shapes;
        info.source = reinterpret_cast<const uint8_t*>(source.data());
        info.destination = reinterpret_cast<uint8_t*>(out.data());
        info.sourceStride = info.destinationStride = sizeof(SkinVertex);
        info.vertexCount = int32_t(source.size());
        DeformSkinnedMesh(info);
        // A turn about z leaves z alone, so the raised vertex is at z = 1 with or without bones,
        // while x shows whether the bones ran as well.
        EXPECT_NEAR(out[5].position[2], 1.0f, 1e-5f);
        EXPECT_NEAR(out[5].position[0], withBones ? -1.0f : 0.5f, 1e-5f);
        // Vertex 4 has no entry in the shape and must stay flat; this catches a delta applied to
        // the wrong index.
        EXPECT_NEAR(out[4].position[2], 0.0f, 1e-5f);
    }
}

namespace
{
// The strip's vertices in a wider stride (a colour after the tangent): the
// same vertices, but not the packed layout.
struct PaddedSkinVertex
{
    // The skinned fields come first, so the offsets 12 and 24 hold for both layouts and just the
    // stride differs: 48 bytes here against 40.
    SkinVertex vertex;
    float pad[2];
};
} // namespace

// The packed kernels and the generic ones give the same vertices; a mesh
// with tangents but no normals is skinned by positions only.
TEST(Skinning, PackedAndGenericLayoutsSkinAlike)
{
    const std::vector<SkinVertex> source = Strip();
    const std::vector<Matrix4x4f> bones = BentSkinMatrices();
    std::vector<BoneInfluence> four;
    for (size_t v = 0; v < source.size(); ++v)
    {
        BoneInfluence influence;
        const float w1 = v < 2 ? 0.0f : v < 4 ? 0.5f : 1.0f;
        influence.weight[0] = 1.0f - w1;
        influence.weight[1] = w1;
        influence.boneIndex[1] = 1;
        four.push_back(influence);
    }
    std::vector<PaddedSkinVertex> padded;
    for (const SkinVertex& v : source)
        padded.push_back({v, {7.0f, 7.0f}});

    // Runs the same bend over either layout. The stride is used for both source and destination,
    // so the two buffers passed in must have the same vertex type.
    auto skin = [&](const void* in, void* out, int stride, bool normals, bool tangents)
    {
        SkinMeshInfo info;
        info.bonesPerVertex = 4;
        info.influences = four.data();
        info.boneCount = 2;
        info.boneMatrices = bones.data();
        info.source = static_cast<const uint8_t*>(in);
        info.destination = static_cast<uint8_t*>(out);
        info.sourceStride = info.destinationStride = stride;
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.hasNormals = normals;
        info.hasTangents = tangents;
        info.vertexCount = int32_t(source.size());
        DeformSkinnedMesh(info);
    };
    std::vector<SkinVertex> packed(source.size());
    std::vector<PaddedSkinVertex> generic(source.size());
    skin(source.data(), packed.data(), sizeof(SkinVertex), true, true);
    skin(padded.data(), generic.data(), sizeof(PaddedSkinVertex), true, true);
    for (size_t v = 0; v < source.size(); ++v)
        for (int k = 0; k < 10; ++k)
            EXPECT_NEAR(reinterpret_cast<const float*>(&packed[v])[k], reinterpret_cast<const float*>(&generic[v].vertex)[k], 1e-6f)
                << "vertex " << v << " float " << k;

    // The nines are a marker no bent tangent would produce, so finding one afterwards proves that
    // the field was not written.
    std::vector<SkinVertex> positionsOnly(source.size(), SkinVertex{{0, 0, 0}, {9, 9, 9}, {9, 9, 9, 9}});
    skin(source.data(), positionsOnly.data(), sizeof(SkinVertex), false, true);
    // The position still has to be bent, which tells skipped tangents apart from a call that did
    // nothing.
    EXPECT_NEAR(positionsOnly[5].position[0], -1.0f, 1e-5f);
    EXPECT_EQ(positionsOnly[5].tangent[1], 9.0f) << "tangents without normals stay unwritten";
}

// Only 1, 2 and 4 influences a vertex have kernels; any other count leaves
// the destination as it was.
TEST(Skinning, BoneCountsWithoutKernelsSkinNothing)
{
    const std::vector<SkinVertex> source = Strip();
    const std::vector<Matrix4x4f> bones = BentSkinMatrices();
    std::vector<BoneInfluence> four(source.size());
    for (BoneInfluence& influence : four)
    {
        // The influences, matrices and offsets are otherwise usable, so the unsupported bone count
        // is what must stop the call.
        influence.weight[0] = 0.5f;
        influence.weight[1] = 0.5f;
        influence.boneIndex[1] = 1;
    }
    // Both strides are tried because the packed and the wider layout use different kernels, and
    // each path has to turn these counts away.
    for (int bonesPerVertex : {0, 3, 8})
        for (int stride : {int(sizeof(SkinVertex)), int(sizeof(PaddedSkinVertex))})
        {
            SCOPED_TRACE(bonesPerVertex);
            // Both buffers are sized for the wider vertex, so they are large enough for either
            // stride; with 40 the vertices simply sit closer together at the front.
            std::vector<PaddedSkinVertex> in(source.size()), out(source.size());
            for (size_t v = 0; v < source.size(); ++v)
                std::memcpy(reinterpret_cast<uint8_t*>(in.data()) + v * size_t(stride), &source[v], sizeof(SkinVertex));
            // A byte pattern fills the whole destination, and the comparison below covers all of
            // it, so a stray write in the padding or past the last vertex is caught too.
            std::memset(out.data(), 0x5A, out.size() * sizeof(PaddedSkinVertex));
            const std::vector<PaddedSkinVertex> before = out;
            SkinMeshInfo info;
            info.bonesPerVertex = bonesPerVertex;
            info.influences = four.data();
            info.boneCount = 2;
            info.boneMatrices = bones.data();
            info.source = reinterpret_cast<const uint8_t*>(in.data());
            info.destination = reinterpret_cast<uint8_t*>(out.data());
            info.sourceStride = info.destinationStride = stride;
            info.normalOffset = 12;
            info.tangentOffset = 24;
            info.hasNormals = info.hasTangents = true;
            info.vertexCount = int32_t(source.size());
            DeformSkinnedMesh(info);
            EXPECT_EQ(std::memcmp(out.data(), before.data(), out.size() * sizeof(PaddedSkinVertex)), 0) << stride;
        }
}

// Skin matrices in place: root x bone x bind pose, and root x bone for a
// bone past the last bind pose.
TEST(Skinning, SkinMatricesAreRootTimesBoneTimesBindPose)
{
    Matrix4x4f root;
    root.SetTranslate(Vector3f(1, 0, 0));
    std::vector<Matrix4x4f> bones(3);
    bones[0].SetTranslate(Vector3f(0, 2, 0));
    bones[1].SetScale(Vector3f(2, 2, 2));
    bones[2].SetTranslate(Vector3f(0, 5, 0));
    std::vector<MeshBindPose> bindPoses(2);
    bindPoses[0].matrix.SetTranslate(Vector3f(0, 0, 3));
    bindPoses[1].matrix.SetTranslate(Vector3f(1, 0, 0));
    // The results overwrite the bones array, so each bone's input matrix is gone after the call.
    // Three bones meet two bind poses here, which leaves bone 2 without one.
    BuildSkinMatrices(root, bones.data(), 3, bindPoses.data(), bindPoses.size());
    EXPECT_EQ(bones[0].GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(bones[0].Get(0, 0), 1.0f);
    // The bind pose's x of 1 is scaled by 2 and then shifted by the root: 1 x 2 + 1 = 3. Another
    // order of multiplication would give a different x.
    EXPECT_EQ(bones[1].GetPosition(), Vector3f(3, 0, 0));
    EXPECT_EQ(bones[1].Get(1, 1), 2.0f);
    EXPECT_EQ(bones[2].GetPosition(), Vector3f(1, 5, 0));
    BuildSkinMatrices(root, bones.data(), 0, bindPoses.data(), bindPoses.size());
    EXPECT_EQ(bones[2].GetPosition(), Vector3f(1, 5, 0)) << "no bones: nothing written";
}

// One block holds the record, its matrices and its weights; a job skins
// into the mapped output and lets go of the mesh data it held.
TEST(Skinning, AnInfoIsOneBlockAndItsJobReleasesWhatItHeld)
{
    struct Case
    {
        int bones, shapes;
        bool matrices, weights;
    };
    // With neither bones nor shapes the matrix pointer is still set. In these cases it is null
    // just where there are shapes but no bones, and the weights are null where there are no
    // shapes.
    const Case cases[] = {{0, 0, true, false}, {3, 0, true, false}, {0, 2, false, true}, {2, 5, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bones << " bones, " << c.shapes << " shapes");
        SkinMeshInfo* info = CreateSkinMeshInfo(c.bones, c.shapes);
        ASSERT_NE(info, nullptr);
        // The block starts on a 64-byte boundary.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(info) % 64, 0u);
        EXPECT_EQ(info->boneMatrices != nullptr, c.matrices);
        EXPECT_EQ(info->blendWeights != nullptr, c.weights);
        const uint8_t* block = reinterpret_cast<const uint8_t*>(info);
        if (c.matrices)
        {
            EXPECT_GE(reinterpret_cast<const uint8_t*>(info->boneMatrices), block + sizeof(SkinMeshInfo));
        }
        if (c.matrices && c.weights)
        {
            // The weights follow directly after the last matrix, so the position of the second
            // array depends on the bone count given at creation.
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(info->blendWeights),
                      reinterpret_cast<const uint8_t*>(info->boneMatrices) + size_t(c.bones) * sizeof(Matrix4x4f));
        }
        EXPECT_EQ(info->mappedOutput, nullptr);
        EXPECT_EQ(info->influences, nullptr);
        DestroySkinMeshInfo(info);
    }

    const std::vector<SkinVertex> source = Strip();
    std::vector<SkinVertex> mapped(source.size());
    SharedMeshData* shared = new SharedMeshData();
    // The test keeps one reference and this one is for the job, so the count is 2 until SkinJob
    // gives its share back.
    shared->AddRef();
    SkinMeshInfo* info = CreateSkinMeshInfo(0, 0);
    // An info created with no bones and no shapes still has a matrix pointer. Clearing it leaves
    // nothing to deform with, and the job copies the vertices as they are.
    info->boneMatrices = nullptr;
    info->source = reinterpret_cast<const uint8_t*>(source.data());
    info->sourceStride = info->destinationStride = sizeof(SkinVertex);
    info->vertexCount = int32_t(source.size());
    info->sourceKeepAlive = shared;
    info->mappedOutput = mapped.data();
    // The info is handed over here: the test neither reads nor destroys it after this call.
    SkinJob(info);
    EXPECT_EQ(mapped[5].position[1], 2.0f) << "a plain copy into the mapped output";
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->Release();
}

// Through the threaded device the skin job is scheduled by the render thread
// (here the test, running the worker), into the real device's buffer, and
// the buffer ends as it does on the real device alone.
TEST(Skinning, ThroughTheThreadedDeviceTheRenderThreadRunsTheSkinJobAlike)
{
    const std::vector<SkinVertex> source = Strip();
    const std::vector<Matrix4x4f> bones = BentSkinMatrices();
    std::vector<BoneInfluence> influences(source.size());
    for (size_t v = 0; v < source.size(); ++v)
    {
        const int row = int(v / 2);
        const float w1 = row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f;
        influences[v].weight[0] = 1.0f - w1;
        influences[v].weight[1] = w1;
        influences[v].boneIndex[1] = 1;
    }
    const int size = int(source.size() * sizeof(SkinVertex));
    SharedMeshData* shared = new SharedMeshData();
    // Builds one skin job and schedules it on whichever device is passed, so both runs get the
    // same input. The matrices are copied into the info, but the influences and source are plain
    // pointers into the test's vectors, which must outlive the job. The returned handle is what
    // ends the write.
    const auto startSkin = [&](GfxDevice& device, VertexBuffer* buffer)
    {
        SkinMeshInfo* info = CreateSkinMeshInfo(2, 0);
        std::memcpy(GetSkinMatrixStorage(*info), bones.data(), sizeof(Matrix4x4f) * bones.size());
        info->boneCount = 2;
        info->influences = influences.data();
        info->source = reinterpret_cast<const uint8_t*>(source.data());
        info->sourceStride = info->destinationStride = sizeof(SkinVertex);
        info->normalOffset = 12;
        info->tangentOffset = 24;
        info->hasNormals = info->hasTangents = true;
        info->vertexCount = int32_t(source.size());
        // Each job gets its own reference, taken before scheduling, because the job releases one
        // when it is done.
        shared->AddRef();
        info->sourceKeepAlive = shared;
        SkinWriteRecord record;
        record.writeHandle = device.CreateSkinWriteHandle();
        record.skinInfo = info;
        record.buffer = buffer;
        record.size = size;
        device.ScheduleGeometryJobs(&SkinJob, &record, 1);
        return record.writeHandle;
    };

    std::vector<SkinVertex> alone(source.size());
    {
        GfxDeviceRecording device;
        VertexBuffer* buffer = device.CreateVertexBuffer();
        // Null data gives the buffer its size, 6 x 40 = 240 bytes, without filling it.
        device.UpdateVertexBuffer(buffer, 0, 0, size, nullptr);
        device.EndGeometryJob(startSkin(device, buffer));
        // The write has been ended by now, so the job is finished; the buffer is mapped again
        // merely to read the bytes back.
        std::memcpy(alone.data(), device.BeginVertexBufferWrite(buffer, 0, size), size_t(size));
        device.DeleteVertexBuffer(buffer);
    }
    EXPECT_NEAR(alone[5].position[0], -1.0f, 1e-5f);
    EXPECT_EQ(shared->GetRefCount(), 1);

    auto client = std::make_unique<GfxDeviceClient>(true, false);
    GfxDeviceRecording* real = new GfxDeviceRecording();
    SetRealGfxDevice(real);
    SetGfxDevice(client.get());
    ASSERT_TRUE(client->StartWorkerWith(real, false));
    // Submits what the client has written so far, then runs commands until none is pending. It all
    // happens on the test's own thread, so the counts checked before and after a call do not
    // depend on timing.
    const auto runRenderThread = [&]
    {
        client->GetCommandStream().WriteSubmitData();
        while (client->GetWorker()->RunPendingCommand(client->GetCommandStream()))
        {
        }
    };
    VertexBuffer* buffer = client->CreateVertexBuffer();
    client->UpdateVertexBuffer(buffer, 0, 0, size, nullptr);
    const uint32_t handle = startSkin(*client, buffer);
    client->EndGeometryJob(handle);
    // Ending the write retires the handle on the client at once, although the job itself has not
    // run yet.
    EXPECT_FALSE(client->IsSkinWriteLive(handle));
    EXPECT_EQ(shared->GetRefCount(), 2) << "the job waits for the render thread";
    runRenderThread();
    EXPECT_EQ(shared->GetRefCount(), 1);
    // The client's buffer is a wrapper around the real device's one. The inner pointer is read
    // after the commands have run, when the real buffer exists.
    VertexBuffer* target = static_cast<ThreadedVertexBuffer*>(buffer)->device;
    ASSERT_NE(target, nullptr);
    const uint8_t* written = static_cast<const uint8_t*>(real->BeginVertexBufferWrite(target, 0, size));
    ASSERT_NE(written, nullptr);
    // The same job on the same input must match bit for bit, so no tolerance is used.
    EXPECT_EQ(std::memcmp(written, alone.data(), size_t(size)), 0);

    // Writes still open when all are ended are waited for there too.
    startSkin(*client, buffer);
    // The handle of this second write was dropped, so ending all writes together is what closes
    // it.
    client->EndGeometryJobs();
    runRenderThread();
    EXPECT_EQ(shared->GetRefCount(), 1);
    client->DeleteVertexBuffer(buffer);
    // The deletion is also carried out by the render thread, so the stream is run once more before
    // the client goes away.
    runRenderThread();
    client.reset();
    SetRealGfxDevice(nullptr);
    SetGfxDevice(nullptr);
    // Gives back the test's own reference, the last one once both jobs have released theirs.
    shared->Release();
}
