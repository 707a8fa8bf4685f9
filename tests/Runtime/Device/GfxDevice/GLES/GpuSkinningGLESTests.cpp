/*
 * Runs GPU skinning end to end on a live context: vertex, influence and pose data go into
 * SkinOnGPU, and the floats it captures are mapped back and compared with hand-worked results. The
 * fixture holds the device and the vertex buffers it hands out, and it restores the two global
 * capability values that steer where bone matrices are stored. Tests set those values before
 * updating a pose buffer, since the update settles the storage method. The last test shares only
 * the fixture and covers the constant buffers of compute shaders.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/BuffersGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GpuSkinningGLES.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace GpuSkinningGLESTestsFile
{
// Ten packed floats, 40 bytes. The captured output has the same layout, so the result of vertex n
// starts at float 10 * n.
struct SkinVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
};

// Skin stream layout for four bones per vertex: all weights first, then the indices, 32 bytes in
// all.
struct Influence4
{
    float weights[4];
    int32_t indices[4];
};

// The same layout for two bones per vertex, 16 bytes. With one bone per vertex the tests pass bare
// indices and no weights.
struct Influence2
{
    float weights[2];
    int32_t indices[2];
};

// These three bits give ten floats per vertex; bit 1 alone captures just the three of the
// position.
constexpr uint32_t kPositionNormalTangent = 1u | 2u | 128u;

// The OpenGL ES device on Mesa; the bone limits of the capability record are
// lowered where a test needs another storage method, and put back after.
class GpuSkinningTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so tests can use m_Device
        // without checking it.
        ASSERT_TRUE(m_Harness.Create(16, 16, error)) << error;
        m_Device = m_Harness.device;
        // The capability record is global, so a value lowered by one test would outlive its
        // fixture if it were not saved here.
        m_SavedComponents = gGraphicsCaps.gles.maxVertexUniformComponents;
        m_SavedUseBlocks = gGraphicsCaps.gles.useUniformBuffersForSkinning;
    }
    void TearDown() override
    {
        // The harness is a member and is destroyed after TearDown, so the device is still there to
        // delete the buffers.
        for (VertexBuffer* buffer : m_Buffers)
            m_Device->DeleteVertexBuffer(buffer);
        gGraphicsCaps.gles.maxVertexUniformComponents = m_SavedComponents;
        gGraphicsCaps.gles.useUniformBuffersForSkinning = m_SavedUseBlocks;
    }

    // Uploads `size` bytes and records the buffer for TearDown, so a test must not delete it
    // itself. Null data is used for a destination that needs a size but no known contents.
    VertexBuffer* Buffer(const void* data, int size)
    {
        VertexBuffer* buffer = m_Device->CreateVertexBuffer();
        m_Device->UpdateVertexBuffer(buffer, 0, 0, size, data);
        m_Buffers.push_back(buffer);
        return buffer;
    }

    std::vector<float> ReadBack(VertexBuffer* buffer, int floats)
    {
        // The filler matches no expected value, so a missing data buffer or a failed map shows as
        // a mismatch and not as believable zeros.
        std::vector<float> out(size_t(floats), -99.0f);
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer();
        if (data == nullptr)
            return out;
        const void* mapped = data->Map(0, floats * 4, GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(out.data(), mapped, out.size() * 4);
        data->Unmap();
        return out;
    }

    GLESDeviceHarness m_Harness;
    GfxDeviceGLES* m_Device = nullptr;
    std::vector<VertexBuffer*> m_Buffers;
    int m_SavedComponents = 0;
    bool m_SavedUseBlocks = false;
};

// Bone i moves by (i, 0, 0); the last bone also turns 90 degrees about z.
std::vector<Matrix4x4f> Bones(int count)
{
    // The count must be at least 1, because the last bone is reached through back().
    std::vector<Matrix4x4f> bones(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        bones[size_t(i)].SetTranslate(Vector3f(float(i), 0.0f, 0.0f));
    // Column-major: x goes to y, y to -x.
    float* turn = bones.back().GetPtr();
    // Just the rotation part is overwritten and the translation stays. With 30 bones the last one
    // takes (1, 0, 0) to (0, 1, 0) and then to (29, 1, 0).
    turn[0] = 0.0f;
    turn[1] = 1.0f;
    turn[4] = -1.0f;
    turn[5] = 0.0f;
    return bones;
}

// Compares as many floats as the list holds, so `actual` must point at no fewer. The tolerance is
// absolute.
void ExpectNear(const float* actual, std::initializer_list<float> expected, const char* what)
{
    int i = 0;
    for (float value : expected)
    {
        EXPECT_NEAR(actual[i], value, 1e-4f) << what << " component " << i;
        ++i;
    }
}

// One way to steer the choice of bone storage: a bone count, the two capability values and the
// kind that should result.
struct MethodCase
{
    const char* name;
    int bones;
    int vertexUniformComponents; // 0: the context's own
    bool useBlocks;
    int kind;
};

TEST_F(GpuSkinningTest, EachBoneStorageSkinsPositionsNormalsAndTangents)
{
    // 1024 components leave room for (256 - 10) / 3 = 82 bones in an array.
    const MethodCase cases[] = {
        {"uniform array", 30, 0, true, kSkinningUniformArray},
        {"uniform block", 200, 1024, true, kSkinningUniformBlock},
        {"texture", 200, 1024, false, kSkinningTexture},
    };
    for (const MethodCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A lowered limit stays in force for the cases after it, so the case that needs the
        // context's own limit comes first.
        if (c.vertexUniformComponents != 0)
            gGraphicsCaps.gles.maxVertexUniformComponents = c.vertexUniformComponents;
        // 200 bones do not fit the 82 of the array, so this flag then decides between block and
        // texture. 30 bones use the array although blocks are allowed.
        gGraphicsCaps.gles.useUniformBuffersForSkinning = c.useBlocks;
        const int last = c.bones - 1;
        const SkinVertex vertices[3] = {
            {{1, 2, 3}, {0, 1, 0}, {1, 0, 0, -1}},
            {{0, 0, 0}, {1, 0, 0}, {0, 1, 0, 1}},
            {{1, 0, 0}, {0, 0, 1}, {1, 0, 0, 1}},
        };
        // Vertex 0 follows bone 3; vertex 1 half bone 2, half bone 4; vertex 2 the turning bone.
        const Influence4 influences[3] = {
            {{1, 0, 0, 0}, {3, 0, 0, 0}},
            {{0.5f, 0.5f, 0, 0}, {2, 4, 0, 0}},
            {{1, 0, 0, 0}, {last, 0, 0, 0}},
        };
        VertexBuffer* source = Buffer(vertices, sizeof(vertices));
        VertexBuffer* skin = Buffer(influences, sizeof(influences));
        VertexBuffer* destination = Buffer(nullptr, sizeof(vertices));

        void* pose = m_Device->CreateGPUSkinningPoseBuffer();
        ASSERT_NE(pose, nullptr);
        const std::vector<Matrix4x4f> bones = Bones(c.bones);
        m_Device->UpdateSkinPoseBuffer(pose, bones.data(), c.bones);
        auto* poseBuffer = static_cast<TransformFeedbackSkinPoseBuffer*>(pose);
        // Capacity grows in steps of 8: 30 bones give 37 / 8 = 4 steps, so 32, while 200 is
        // already a multiple and stays.
        EXPECT_EQ(poseBuffer->GetBoneCount(), uint32_t((c.bones + 7) / 8 * 8));
        ASSERT_NE(poseBuffer->GetMethod(), nullptr);
        EXPECT_EQ(poseBuffer->GetMethod()->GetKind(), c.kind);

        VertexStreamSource stream;
        stream.buffer = source;
        stream.stride = sizeof(SkinVertex);
        // Three vertices with four bones each; the final true marks the end of the batch, so the
        // skinning runs now and can be read back.
        m_Device->SkinOnGPU(stream, skin, pose, destination, 3, 4, kPositionNormalTangent, true);
        const std::vector<float> out = ReadBack(destination, 30);
        // Position (1, 2, 3) plus (3, 0, 0). A translation leaves normal and tangent alone, and
        // the tangent's w of -1 passes through.
        ExpectNear(&out[0], {4, 2, 3, 0, 1, 0, 1, 0, 0, -1}, "moved by bone 3");
        // Half of 2 plus half of 4 moves the origin by 3.
        ExpectNear(&out[10], {3, 0, 0, 1, 0, 0, 0, 1, 0, 1}, "between bones 2 and 4");
        // Position and tangent point along x and turn to y, the position then moving by `last`;
        // the normal lies on the turning axis and stays.
        ExpectNear(&out[20], {float(last), 1, 0, 0, 0, 1, 0, 1, 0, 1}, "turned a quarter");
        m_Device->DeleteGPUSkinningPoseBuffer(pose);
    }
}

// The last argument of SkinOnGPU is what matters here: false queues a request, true runs the
// queued ones together with its own.
TEST_F(GpuSkinningTest, RequestsWaitForTheLastOfTheirBatch)
{
    const float positions[2][3] = {{1, 1, 1}, {2, 2, 2}};
    // With one bone per vertex the stream is a plain index: vertex 0 follows bone 1 and vertex 1
    // follows bone 0.
    const int32_t oneBone[2] = {1, 0};
    const float zeros[6] = {};
    VertexBuffer* source = Buffer(positions, sizeof(positions));
    VertexBuffer* skin = Buffer(oneBone, sizeof(oneBone));
    VertexBuffer* first = Buffer(zeros, sizeof(zeros));
    VertexBuffer* second = Buffer(zeros, sizeof(zeros));
    void* pose = m_Device->CreateGPUSkinningPoseBuffer();
    const std::vector<Matrix4x4f> bones = Bones(3);
    m_Device->UpdateSkinPoseBuffer(pose, bones.data(), 3);

    VertexStreamSource stream;
    stream.buffer = source;
    stream.stride = 12;
    m_Device->SkinOnGPU(stream, skin, pose, first, 2, 1, 1u, false);
    std::vector<float> out = ReadBack(first, 6);
    ExpectNear(out.data(), {0, 0, 0, 0, 0, 0}, "not run yet");

    // Positions only: 12 bytes a vertex; bone 1 moves by x + 1, bone 0 stays.
    m_Device->SkinOnGPU(stream, skin, pose, second, 2, 1, 1u, true);
    // The vector returned by ReadBack lives until the end of the full expression, so data() stays
    // valid during the comparison.
    ExpectNear(ReadBack(first, 6).data(), {2, 1, 1, 2, 2, 2}, "first");
    ExpectNear(ReadBack(second, 6).data(), {2, 1, 1, 2, 2, 2}, "second");

    // A destination too small for what is captured is left alone.
    const float small[3] = {7, 7, 7};
    VertexBuffer* tooSmall = Buffer(small, sizeof(small));
    // Two positions need 24 bytes and this buffer has 12, so its old contents must survive.
    m_Device->SkinOnGPU(stream, skin, pose, tooSmall, 2, 1, 1u, true);
    ExpectNear(ReadBack(tooSmall, 3).data(), {7, 7, 7}, "too small");

    // Two bones per vertex, weights 1 and 0: only the first bone counts.
    const Influence2 two[2] = {{{1, 0}, {1, 2}}, {{1, 0}, {0, 2}}};
    // Bone 2 is the turning one here, so any influence from the zero weights would show in the
    // result.
    VertexBuffer* twoSkin = Buffer(two, sizeof(two));
    VertexBuffer* third = Buffer(zeros, sizeof(zeros));
    m_Device->SkinOnGPU(stream, twoSkin, pose, third, 2, 2, 1u, true);
    ExpectNear(ReadBack(third, 6).data(), {2, 1, 1, 2, 2, 2}, "two bones");
    m_Device->DeleteGPUSkinningPoseBuffer(pose);
}

// The storage method is chosen again when an update outgrows it: 32 bones fit the array's 82, 200
// do not and move to a uniform block.
TEST_F(GpuSkinningTest, GrowingPastTheArrayChangesTheMethodAndTheProgram)
{
    gGraphicsCaps.gles.maxVertexUniformComponents = 1024;
    gGraphicsCaps.gles.useUniformBuffersForSkinning = true;
    auto* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(m_Device->CreateGPUSkinningPoseBuffer());
    std::vector<Matrix4x4f> bones = Bones(200);
    pose->Update(bones.data(), 30);
    EXPECT_EQ(pose->GetBoneCount(), 32u);
    EXPECT_EQ(pose->GetMethod()->GetKind(), kSkinningUniformArray);
    pose->Update(bones.data(), 200);
    // Asked through the base type, so that a grown capacity visible only in the derived type would
    // be caught.
    const GPUSkinPoseBuffer& base = *pose;
    EXPECT_EQ(base.GetBoneCount(), 200u) << "the skinning pass asks through the base";
    EXPECT_EQ(pose->GetMethod()->GetKind(), kSkinningUniformBlock);

    // The declared bone count follows the capacity.
    EXPECT_NE(GenerateSkinningVertexShader(32, 4, kPositionNormalTangent, 0).find("const int max_bone_count = 32;"), std::string::npos);
    // The last argument selects how the shader reads its bones: 2 declares a sampler. The
    // attribute mask 1 must leave out the normal output.
    const std::string positionsOnly = GenerateSkinningVertexShader(8, 1, 1u, 2);
    EXPECT_EQ(positionsOnly.find("out_normal"), std::string::npos);
    EXPECT_NE(positionsOnly.find("uniform sampler2D bones;"), std::string::npos);
    m_Device->DeleteGPUSkinningPoseBuffer(pose);
}

// 100 bones are too many for the array and blocks are off, which leaves the texture. Each update
// moves on to the next of three, so the fourth update is back at the first.
TEST_F(GpuSkinningTest, TheTextureMethodCyclesThroughThreeTextures)
{
    gGraphicsCaps.gles.maxVertexUniformComponents = 1024;
    gGraphicsCaps.gles.useUniformBuffersForSkinning = false;
    auto* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(m_Device->CreateGPUSkinningPoseBuffer());
    const std::vector<Matrix4x4f> bones = Bones(100);
    const float position[3] = {0, 0, 0};
    const int32_t index = 0;
    VertexBuffer* source = Buffer(position, sizeof(position));
    VertexBuffer* skin = Buffer(&index, sizeof(index));
    VertexBuffer* destination = Buffer(position, sizeof(position));
    VertexBufferGLES* kept = static_cast<VertexBufferGLES*>(destination);
    // Whether the upload can be read back without mapping depends on this capability, so the
    // expected result follows the flag.
    EXPECT_EQ(kept->ReadBack(0, 12) != nullptr, gGraphicsCaps.gles.samplesBaseLevelWhereMagnified) << "a small upload is kept";
    VertexStreamSource stream;
    stream.buffer = source;
    stream.stride = 12;
    GLuint seen[4] = {};
    for (GLuint& texture : seen)
    {
        pose->Update(bones.data(), 100);
        auto* method = static_cast<TextureTFMethod*>(pose->GetMethod());
        // The kind is asserted before the downcast pointer is used for anything particular to the
        // texture method.
        ASSERT_EQ(method->GetKind(), kSkinningTexture);
        texture = method->GetCurrentTexture();
        m_Device->SkinOnGPU(stream, skin, pose, destination, 1, 1, 1u, true);
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    EXPECT_NE(seen[0], seen[2]);
    EXPECT_EQ(seen[3], seen[0]);
    // The copy from the upload would be stale after the GPU has written the buffer, so it must no
    // longer be handed out.
    EXPECT_EQ(kept->ReadBack(0, 12), nullptr) << "the skinning wrote it since";
    m_Device->DeleteGPUSkinningPoseBuffer(pose);
}

TEST_F(GpuSkinningTest, ComputeConstantBuffersUploadDirtyOnesAndBindThem)
{
    ASSERT_TRUE(gGraphicsCaps.hasComputeShaders) << "Mesa's OpenGL ES 3.2 has compute";
    const uint32_t sizes[2] = {16, 32};
    void* buffers[2] = {};
    m_Device->CreateComputeConstantBuffers(2, sizes, buffers);
    ASSERT_NE(buffers[0], nullptr);
    ASSERT_NE(buffers[1], nullptr);

    float data[12];
    for (int i = 0; i < 12; ++i)
        data[i] = float(i);
    // Byte offsets into the shared data: the first buffer takes floats 0 to 3, the second floats 4
    // to 11.
    const uint32_t offsets[2] = {0, 16};
    const int32_t bindings[2] = {3, -1};
    // The mask has one bit per buffer, so 3 marks both as dirty and the later 1 marks just the
    // first.
    m_Device->UpdateComputeConstantBuffers(2, buffers, 3u, reinterpret_cast<const uint8_t*>(data), sizes, offsets, bindings);
    auto* first = static_cast<DataBufferGLES*>(buffers[0]);
    GLint bound = 0;
    m_Device->GetApi().glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 3, &bound);
    EXPECT_EQ(GLuint(bound), first->GetName());
    const float* mapped = static_cast<const float*>(first->Map(0, 16, GL_MAP_READ_BIT));
    ASSERT_NE(mapped, nullptr);
    ExpectNear(mapped, {0, 1, 2, 3}, "uploaded");
    first->Unmap();

    // Bound and used: a second dirty update takes a fresh buffer.
    data[0] = 9;
    m_Device->UpdateComputeConstantBuffers(2, buffers, 1u, reinterpret_cast<const uint8_t*>(data), sizes, offsets, bindings);
    // An update may replace the pointer in the array, so callers must read it again afterwards.
    // The old pointer is compared here but not followed.
    EXPECT_NE(buffers[0], static_cast<void*>(first));
    m_Device->DestroyComputeConstantBuffers(2, buffers);
    EXPECT_EQ(buffers[0], nullptr);
    EXPECT_EQ(buffers[1], nullptr);
}
} // namespace GpuSkinningGLESTestsFile
