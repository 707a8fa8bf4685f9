/*
 * Tests how a mesh's vertex, index, skin and collision data turn into device buffers and physics
 * objects. The layout tests need no device; the buffer tests run on a real OpenGL ES device made
 * for each test, edit a mesh, then upload or ask for buffers and check sizes, strides and live
 * counts. Several edits are followed directly by a request or a draw, because those must bring the
 * buffers up to date themselves. The collision tests plug recording callbacks into the physics
 * service table and compare the order of calls. Device capabilities are global, so a test that
 * changes them sets them again before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/Meshes/MeshCollisionData.h"
#include "Runtime/Device/Meshes/VertexFormat.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Device/Meshes/MeshTestSupport.h"
#include "tests/Support/ShellTestSupport.h"

namespace MeshBufferTestsFile
{
VertexChannelLayout Layout(uint32_t mask)
{
    // The layout is zeroed first, so entries the fill leaves alone hold no stray bytes when
    // layouts are compared.
    VertexChannelLayout layout = {};
    FillDefaultChannelInfos(mask, kDefaultChannelFormats, layout.channels);
    return layout;
}

// Device buffers of meshes on the OpenGL ES device (Mesa).
class MeshBufferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The 64 by 32 size matters to the drawing tests, which read the pixel at (8, 16). A
        // failed assertion here also keeps the test body from running with a null device.
        std::string error;
        ASSERT_TRUE(m_Harness.Create(64, 32, error)) << error;
        m_Device = m_Harness.device;
    }

    GLESDeviceHarness m_Harness;
    // This is a plain copy of the harness's pointer and is not deleted here. Meshes declared in a
    // test body are destroyed before the fixture, so the device outlives them.
    GfxDeviceGLES* m_Device = nullptr;
};

// Gives each vertex two bones weighted 0.75 and 0.25, which sum to 1. The second influence uses
// bone 1, which is why two bind poses are set. The skin array is sized from the vertex count, so
// the mesh must have its vertices first.
void AddWeights(Mesh& mesh)
{
    std::vector<BoneInfluence>& skin = mesh.GetSkinForWriting();
    skin.resize(mesh.GetVertexCount());
    for (BoneInfluence& influence : skin)
    {
        influence.weight[0] = 0.75f;
        influence.weight[1] = 0.25f;
        influence.boneIndex[1] = 1;
    }
    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetIdentity();
    mesh.SetBindPoses(poses, 2);
}
} // namespace MeshBufferTestsFile

using namespace MeshBufferTestsFile;

TEST(VertexFormatTest, ManagerInternsLayoutsAndCountsStreams)
{
    VertexFormatManager manager;
    // Equal layouts must yield the same object, so pointer comparison can stand for layout
    // comparison. The last ID shows the same thing from the other side: a repeated request leaves
    // it alone and a new layout raises it by one.
    VertexFormat* a = manager.GetVertexFormat(Layout(kMaskPosition | kMaskTexCoord0));
    const uint32_t id = manager.GetLastID();
    EXPECT_EQ(manager.GetVertexFormat(Layout(kMaskPosition | kMaskTexCoord0)), a);
    EXPECT_EQ(manager.GetLastID(), id);
    EXPECT_EQ(manager.GetVertexFormatForChannels(kMaskPosition | kMaskTexCoord0), a);
    EXPECT_NE(manager.GetVertexFormat(Layout(kMaskPosition)), a);
    EXPECT_EQ(manager.GetLastID(), id + 1);
    EXPECT_EQ(a->GetAvailableChannels(), kMaskPosition | kMaskTexCoord0);
    EXPECT_EQ(a->GetStreamCount(), 1);
    VertexChannelLayout split = Layout(kMaskPosition);
    // The stream count is the highest stream used plus one, not the number of streams in use:
    // streams 0 and 2 give 3 although stream 1 is empty. A layout with no channels still counts
    // one.
    split.channels[kVertexChannelColor] = ChannelInfo{2, 0, kChannelFormatUNorm8, 4};
    EXPECT_EQ(manager.GetVertexFormat(split)->GetStreamCount(), 3);
    EXPECT_EQ(manager.GetVertexFormat(VertexChannelLayout{})->GetStreamCount(), 1);
}

TEST(VertexFormatTest, DeclarationLayoutsFillMissingChannels)
{
    VertexFormatManager manager;
    VertexFormat* uv0 = manager.GetVertexFormat(Layout(kMaskPosition | kMaskTexCoord0));
    // A missing uv set reads the last present set below it.
    const VertexChannelLayout uvs = uv0->BuildDeclarationLayout(kMaskPosition | kMaskTexCoord0 | kMaskTexCoord1, nullptr);
    // Comparing four bytes covers stream, offset, format and dimension together.
    EXPECT_EQ(memcmp(&uvs.channels[kVertexChannelTexCoord1], &uvs.channels[kVertexChannelTexCoord0], 4), 0);

    VertexFormat* positions = manager.GetVertexFormat(Layout(kMaskPosition));
    struct Case
    {
        uint32_t mask;
        int channel;
        ChannelInfo expected;
    };
    // Default streams come after the data's own, in the order first needed.
    const Case cases[] = {
        {kMaskPosition | kMaskNormal, kVertexChannelNormal, {1, 4, kChannelFormatUNorm8, 4}},
        {kMaskPosition | kMaskNormal | kMaskTangent, kVertexChannelTangent, {1, 0, kChannelFormatUNorm8, 4}},
        {kMaskPosition | kMaskNormal | kMaskColor, kVertexChannelNormal, {1, 4, kChannelFormatUNorm8, 4}},
        {kMaskPosition | kMaskNormal | kMaskColor, kVertexChannelColor, {2, 4, kChannelFormatUNorm8, 4}},
        {kMaskPosition | kMaskColor, kVertexChannelColor, {1, 4, kChannelFormatUNorm8, 4}},
        {kMaskPosition | kMaskTexCoord0, kVertexChannelTexCoord0, {1, 0, kChannelFormatUNorm8, 4}},
    };
    for (const Case& c : cases)
    {
        const VertexChannelLayout out = positions->BuildDeclarationLayout(c.mask, nullptr);
        EXPECT_EQ(memcmp(&out.channels[c.channel], &c.expected, 4), 0) << c.mask << " " << c.channel;
    }
    // A second layout's streams follow the first's.
    VertexFormat* colors = manager.GetVertexFormat(Layout(kMaskColor));
    const VertexChannelLayout both = positions->BuildDeclarationLayout(kMaskPosition | kMaskColor, colors);
    // Offset 0 shows that the colour comes from the second layout; the default colour sits at
    // offset 4.
    EXPECT_EQ(both.channels[kVertexChannelColor].stream, 1);
    EXPECT_EQ(both.channels[kVertexChannelColor].offset, 0);
}

TEST_F(MeshBufferTest, DeclarationsAreCachedByEffectiveMaskAndSecondFormat)
{
    VertexFormatManager manager;
    VertexFormat* format = manager.GetVertexFormat(Layout(kMaskPosition | kMaskNormal));
    VertexFormat* other = manager.GetVertexFormat(Layout(kMaskColor));
    VertexDeclaration* plain = format->GetVertexDeclaration(kMaskPosition | kMaskNormal);
    ASSERT_NE(plain, nullptr);
    // Bit 8 is no channel: the device cannot feed it, so the key ignores it.
    EXPECT_EQ(format->GetVertexDeclaration(kMaskPosition | kMaskNormal | 0x100), plain);
    EXPECT_EQ(format->GetCachedDeclarationCount(), 1u);
    // Colours from the second format's stream, not from a default stream.
    VertexDeclaration* defaulted = format->GetVertexDeclaration(kMaskPosition | kMaskNormal | kMaskColor);
    // The mask equals that of the line above, so the second format has to be part of the cache
    // key. With the first declaration this makes the three entries counted below.
    VertexDeclaration* withOther = format->GetVertexDeclaration(kMaskPosition | kMaskNormal | kMaskColor, other);
    EXPECT_NE(withOther, defaulted);
    EXPECT_EQ(withOther->layout.channels[kVertexChannelColor].offset, 0);
    EXPECT_EQ(defaulted->layout.channels[kVertexChannelColor].offset, 4);
    EXPECT_EQ(format->GetCachedDeclarationCount(), 3u);
}

TEST_F(MeshBufferTest, OneVertexBufferPerUsedStream)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    ASSERT_TRUE(mesh->UploadBuffers(*m_Device));
    MeshBuffers record;
    ASSERT_TRUE(mesh->GetMeshBuffers(record, kMaskPosition));
    EXPECT_EQ(record.streamCount, 1);
    EXPECT_EQ(record.streams[0].stride, 12);
    EXPECT_NE(record.indexBuffer, nullptr);
    EXPECT_NE(record.vertexDecl, nullptr);
    for (int s = 1; s < kMaxVertexStreams; ++s)
        EXPECT_EQ(mesh->GetBufferSet().streams[s].buffer, nullptr);
    // Four vertices of three floats take 4 * 12 = 48 bytes.
    EXPECT_EQ(mesh->GetBufferSet().streams[0].buffer->size, 48);

    // Bone weights split the channels into two streams: two buffers.
    const ColorRGBA32 colors[4] = {};
    mesh->SetColors32(colors, 4);
    AddWeights(*mesh);
    // The weights are added before this resize, which lays the channels out again for a skinned
    // mesh. Position and normal, 12 + 12 bytes, share stream 0, and the colour's 4 bytes go to
    // stream 1. No upload is called, so the request below has to do it.
    mesh->ResizeVertices(4, kMaskPosition | kMaskColor | kMaskNormal);
    ASSERT_TRUE(mesh->GetMeshBuffers(record, kMaskPosition | kMaskColor));
    EXPECT_EQ(record.streamCount, 2);
    EXPECT_EQ(record.streams[0].stride, 24);
    EXPECT_EQ(record.streams[1].stride, 4);

    // A required channel the mesh lacks comes from a default stream.
    ASSERT_TRUE(mesh->GetMeshBuffers(record, kMaskPosition | kMaskTangent));
    EXPECT_EQ(record.streamCount, 3);
    // The default stream follows the mesh's own two, and its stride of 8 covers two four-byte
    // values.
    EXPECT_EQ(record.streams[2].stride, 8);
}

TEST_F(MeshBufferTest, EmptiedDataDeletesItsBuffers)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    ASSERT_TRUE(mesh->UploadBuffers(*m_Device));
    // Live buffers are compared with this starting count because the device may hold buffers of
    // its own besides the mesh's.
    const int vertexBuffers = m_Device->CountLiveBuffers(false);
    mesh->SetSubMeshCount(1);
    // Indices are emptied and uploaded before the vertices, so the index buffer is seen to go
    // while the vertices still exist.
    ASSERT_TRUE(mesh->SetTriangles(nullptr, 0, 0));
    ASSERT_TRUE(mesh->UploadBuffers(*m_Device));
    EXPECT_EQ(mesh->GetBufferSet().indexBuffer, nullptr);
    mesh->ResizeVertices(0, kMaskPosition);
    ASSERT_TRUE(mesh->UploadBuffers(*m_Device));
    EXPECT_EQ(mesh->GetBufferSet().streams[0].buffer, nullptr);
    EXPECT_EQ(m_Device->CountLiveBuffers(false), vertexBuffers - 1);
    MeshBuffers record;
    // With no vertices there is nothing to bind, and the record must report zero streams and not
    // keep old contents.
    EXPECT_FALSE(mesh->GetMeshBuffers(record, kMaskPosition));
    EXPECT_EQ(record.streamCount, 0);
}

TEST_F(MeshBufferTest, QuadsUploadTheirTriangleListAfterTheIndices)
{
    ScopedMesh mesh;
    const Vector3f positions[8] = {};
    mesh->SetVertices(positions, 8);
    const uint32_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(mesh->SetIndices(quads, 8, 0, kMeshTopologyQuads, 0));
    ASSERT_TRUE(mesh->UploadBuffers(*m_Device));
    // Indices are 16 bits wide: eight for the quads take 16 bytes, and two quads make four
    // triangles, so 12 more indices take 24. Together that is 40, and the triangle list starts at
    // byte 16.
    EXPECT_EQ(mesh->GetBufferSet().indexBuffer->size, 40);
    const DrawBuffersRange range = mesh->GetSubMeshDrawInfo(0, false);
    EXPECT_EQ(range.topology, kMeshTopologyTriangles);
    EXPECT_EQ(range.firstIndexByte, 16);
    EXPECT_EQ(range.indexCount, 12);
    // The flag set to true asks for the quads themselves instead of the triangle list built from
    // them.
    EXPECT_EQ(mesh->GetSubMeshDrawInfo(0, true).topology, kMeshTopologyQuads);
}

TEST_F(MeshBufferTest, SkinBuffersFollowTheUploads)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    EXPECT_EQ(mesh->GetSkinBuffer(2), nullptr);
    AddWeights(*mesh);
    VertexBuffer* two = mesh->GetSkinBuffer(2);
    ASSERT_NE(two, nullptr);
    // Each vertex holds two weights and two bone indices of four bytes, 16 in all. Four bones take
    // 32, and a single bone needs no weight, just its 4-byte index. A count of three has no layout
    // and gives null.
    EXPECT_EQ(two->size, 16 * 4);
    EXPECT_EQ(mesh->GetSkinBuffer(2), two);
    EXPECT_EQ(mesh->GetSkinBuffer(4)->size, 32 * 4);
    EXPECT_EQ(mesh->GetSkinBuffer(1)->size, 4 * 4);
    EXPECT_EQ(mesh->GetSkinBuffer(3), nullptr);
    // An edit and the next upload drop them; they come back on request.
    const int before = m_Device->CountLiveBuffers(false);
    const Vector3f positions[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    mesh->SetVertices(positions, 4);
    ASSERT_TRUE(mesh->UploadBuffers(*m_Device));
    // The three dropped buffers are those for one, two and four bones. The difference is exactly 3
    // only if the mesh's own vertex buffer was already live when before was taken.
    EXPECT_EQ(m_Device->CountLiveBuffers(false), before - 3);
    EXPECT_NE(mesh->GetSkinBuffer(2), nullptr);
}

TEST_F(MeshBufferTest, UnreadableMeshWithWeightsKeepsItsCopy)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    AddWeights(*mesh);
    mesh->SetIsReadable(false);
    // Loading is the point where an unreadable mesh would drop its memory copy after the upload.
    // Weights prevent that for vertices and indices alike.
    mesh->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_NE(mesh->GetVertexData().GetDataPtr(), nullptr);
    EXPECT_FALSE(mesh->GetIndexBuffer().empty());

    ScopedMesh kept;
    FillQuad(*kept);
    // This flag saves the indices alone: the vertex data goes, six 16-bit indices (12 bytes) stay,
    // and the vertex count must survive the loss of the data it described.
    kept->SetKeepIndices(true);
    kept->SetIsReadable(false);
    kept->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(kept->GetVertexData().GetDataPtr(), nullptr);
    EXPECT_EQ(kept->GetIndexBuffer().size(), 12u);
    EXPECT_EQ(kept->GetVertexCount(), 4u);
}

TEST_F(MeshBufferTest, UnreadableMeshStillHoldingItsCopyUploadsWhenDrawn)
{
    // As after an awakening without a device: unreadable, copy kept.
    ScopedMesh mesh;
    FillQuad(*mesh);
    mesh->SetIsReadable(false);
    MeshBuffers record;
    ASSERT_TRUE(mesh->GetMeshBuffers(record, kMaskPosition));
    EXPECT_EQ(record.streamCount, 1);
    // A clean flag after the request shows that the upload took place inside it, without an
    // explicit upload call.
    EXPECT_FALSE(mesh->AreVerticesDirty());
}

TEST_F(MeshBufferTest, ChannelsTheDeviceCannotReadBecomeFloats)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    ChannelFormats formats = kDefaultChannelFormats;
    formats.Set(kVertexChannelNormal, kChannelFormatSNorm8, 4);
    formats.Set(kVertexChannelTexCoord0, kChannelFormatFloat16Bits, 2);
    mesh->ResizeVerticesWithFormats(4, kMaskPosition | kMaskNormal | kMaskTexCoord0, kMaskNormal | kMaskTexCoord0, formats);
    // The capabilities are global and are put back right after the upload, ahead of the checks, so
    // later tests see the device's real abilities.
    const bool half = gGraphicsCaps.hasVertexHalfFloat, signedBytes = gGraphicsCaps.hasVertexSignedByte;
    gGraphicsCaps.hasVertexHalfFloat = gGraphicsCaps.hasVertexSignedByte = false;
    mesh->UploadMeshData(false);
    gGraphicsCaps.hasVertexHalfFloat = half;
    gGraphicsCaps.hasVertexSignedByte = signedBytes;
    const ChannelInfo& normal = mesh->GetVertexData().GetChannel(kVertexChannelNormal);
    EXPECT_EQ(normal.format, kChannelFormatFloat32);
    // The normal was stored with four components, and the conversion keeps three. The texture
    // coordinate keeps its two, so only its component type changes.
    EXPECT_EQ(normal.dimension, 3);
    const ChannelInfo& uv = mesh->GetVertexData().GetChannel(kVertexChannelTexCoord0);
    EXPECT_EQ(uv.format, kChannelFormatFloat32);
    EXPECT_EQ(uv.dimension, 2);
    EXPECT_FALSE(mesh->AreVerticesDirty());
}

TEST_F(MeshBufferTest, ColoursTakeTheDeviceOrderAndAreStoredCanonically)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    const ColorRGBA32 colors[4] = {{10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}};
    mesh->SetColors32(colors, 4);
    gGraphicsCaps.needsVertexColorSwizzle = true;
    // Device order exchanges red and blue, so {10, 20, 30, 40} reads back as 30 in r and 10 in b.
    // The getter returns the bytes as held and does not undo the exchange.
    mesh->ApplyDeviceColorOrder(true);
    EXPECT_TRUE(mesh->IsInDeviceColorOrder());
    ColorRGBA32 out[4];
    mesh->GetColors32(out);
    EXPECT_EQ(out[0].r, 30);
    EXPECT_EQ(out[0].b, 10);
    dynamic_array<uint8_t> bytes;
    // The stream must hold canonical order although the mesh is in device order now, and writing
    // must leave the mesh in the order it had.
    EXPECT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*mesh), bytes, 0));
    EXPECT_TRUE(mesh->IsInDeviceColorOrder());
    // Clearing the flag before the read means the copy is not reordered on arrival, so its colours
    // show what was stored.
    gGraphicsCaps.needsVertexColorSwizzle = false;
    ScopedMesh copy;
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
    copy->GetColors32(out);
    EXPECT_EQ(out[0].r, 10);
    EXPECT_EQ(out[0].b, 30);
    // Restoring works from the mesh's own state: the device flag is already false here, yet the
    // exchange still has to be undone.
    mesh->RestoreCanonicalColorOrder(true);
    mesh->GetColors32(out);
    EXPECT_EQ(out[0].r, 10);
    EXPECT_FALSE(mesh->IsInDeviceColorOrder());
}

TEST_F(MeshBufferTest, AMeshWithoutColoursDrawsWhiteFromTheDefaultStream)
{
    GpuProgram* program = BeginVertexColorDrawing(*m_Device);
    ASSERT_NE(program, nullptr);
    ScopedMesh mesh;
    const Vector3f positions[4] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    ASSERT_TRUE(mesh->SetTriangles(triangles, 6, 0));
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    mesh->DrawSubMesh(*m_Device, 0, channels);
    uint8_t inside[4] = {};
    // The quad covers x from -1 to 0, the left half of the target. Pixel 8 of 64 lies at about
    // -0.73 and row 16 of 32 is near the middle, so the sample is well inside.
    ASSERT_TRUE(m_Device->CaptureScreenshot(8, 16, 1, 1, inside));
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(inside[2], 255);
    EndVertexColorDrawing(*m_Device, program);
}

TEST_F(MeshBufferTest, AnAdditionalMeshSuppliesTheColourStream)
{
    GpuProgram* program = BeginVertexColorDrawing(*m_Device);
    ASSERT_NE(program, nullptr);
    ScopedMesh mesh;
    const Vector3f positions[4] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    ASSERT_TRUE(mesh->SetTriangles(triangles, 6, 0));
    ScopedMesh colours;
    // This mesh has colours and no positions, with a vertex count matching the drawn mesh so that
    // each vertex finds its colour.
    colours->ResizeVertices(4, kMaskColor);
    const ColorRGBA32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    colours->SetColors32(red, 4);
    // The colour mesh is uploaded by hand before the draw, while the drawn mesh gets its buffers
    // during the draw.
    ASSERT_TRUE(colours->UploadBuffers(*m_Device));
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    mesh->DrawSubMesh(*m_Device, 0, channels, colours.get());
    uint8_t inside[4] = {};
    ASSERT_TRUE(m_Device->CaptureScreenshot(8, 16, 1, 1, inside));
    EXPECT_EQ(inside[0], 255);
    // Zero green and blue tell the supplied red from the white that a default stream would give.
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 0);
    EndVertexColorDrawing(*m_Device, program);
}

namespace MeshBufferTestsFile
{
// Records each physics call as text, so a test can compare the sequence. The list is static and
// shared between tests, which is why the fixture clears it.
struct PhysicsStandIn
{
    static inline std::vector<std::string> calls;
    static CollisionMesh* Make(const char* what)
    {
        calls.push_back(what);
        // A fresh int supplies a distinct, non-null address as the handle. It is not a real
        // CollisionMesh, so it must not be dereferenced as one, and Release casts it back to int
        // before deleting it.
        return reinterpret_cast<CollisionMesh*>(new int(0));
    }
    static CollisionMesh* FromMesh(const Mesh&, bool convex) { return Make(convex ? "mesh convex" : "mesh triangles"); }
    static CollisionMesh* FromBaked(bool convex, const void* data, uint32_t size)
    {
        // The baked bytes carry no terminating zero, so the string is built from pointer and size.
        return Make((std::string(convex ? "baked convex " : "baked triangles ") + std::string(static_cast<const char*>(data), size)).c_str());
    }
    static void Release(CollisionMesh* mesh, bool convex)
    {
        calls.push_back(convex ? "release convex" : "release triangles");
        delete reinterpret_cast<int*>(mesh);
    }
};

class MeshPhysicsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PhysicsStandIn::calls.clear();
        m_Services.createFromMesh = &PhysicsStandIn::FromMesh;
        m_Services.CreateMeshFromBakedData = &PhysicsStandIn::FromBaked;
        m_Services.release = &PhysicsStandIn::Release;
        // The fixture registers the address of its own member. TearDown must clear it before the
        // fixture dies, and that happens after the test body's meshes are gone, so their releases
        // still reach the callbacks.
        SetMeshPhysicsServices(&m_Services);
    }
    void TearDown() override { SetMeshPhysicsServices(nullptr); }
    MeshPhysicsServices m_Services;
};

// Appends the value's four bytes in the machine's own order, as they lie in memory.
void AppendU32(dynamic_array<uint8_t>& bytes, uint32_t value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(p[i]);
}
} // namespace MeshBufferTestsFile

TEST_F(MeshPhysicsTest, CollisionDataIsCookedReleasedAndMarkedChanged)
{
    {
        // The inner scope destroys the mesh before the last checks, so the releases are already in
        // the list.
        ScopedMesh mesh;
        FillQuad(*mesh);
        // Without usage flags a load cooks nothing.
        mesh->AwakeAfterLoad(kAwakeLoadedFromFile);
        EXPECT_TRUE(PhysicsStandIn::calls.empty());
        // Nothing cooked: an edit leaves the data unchanged.
        const Vector3f moved[4] = {};
        mesh->SetVertices(moved, 4);
        EXPECT_FALSE(mesh->IsPhysicsMeshStale());
        mesh->SetMeshUsageFlags(MeshCollisionData::kUsageConvex | MeshCollisionData::kUsageTriangles);
        mesh->AwakeAfterLoad(kAwakeLoadedFromFile);
        // The triangle mesh is cooked before the convex one, and the release at the end follows
        // the same order.
        EXPECT_EQ(PhysicsStandIn::calls, (std::vector<std::string>{"mesh triangles", "mesh convex"}));
        CollisionMesh* triangles = mesh->GetPhysicsTriangleMesh();
        EXPECT_EQ(mesh->GetPhysicsTriangleMesh(), triangles);
        mesh->SetVertices(moved, 4);
        // An edit marks the cooked data stale but does not cook it again: the getter still returns
        // the old pointer. The total of four calls below, two cooked and two released, confirms
        // this.
        EXPECT_TRUE(mesh->IsPhysicsMeshStale());
        EXPECT_EQ(mesh->GetPhysicsTriangleMesh(), triangles);
    }
    EXPECT_EQ(PhysicsStandIn::calls.size(), 4u);
    EXPECT_EQ(PhysicsStandIn::calls[2], "release triangles");
    EXPECT_EQ(PhysicsStandIn::calls[3], "release convex");
}

TEST_F(MeshPhysicsTest, BakedCollisionDataGoesToThePhysicsArea)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*mesh), bytes, 0));
    // The stream ends with the two empty baked arrays: put bytes into them.
    ASSERT_GE(bytes.size(), 8u);
    // Two empty arrays are two four-byte zero counts, which makes the 8 bytes cut off here. The
    // convex array comes first, then the triangle array.
    bytes.resize(bytes.size() - 8);
    AppendU32(bytes, 4);
    for (char c : std::string("HULL"))
        bytes.push_back(uint8_t(c));
    AppendU32(bytes, 3);
    for (char c : std::string("TRI"))
        bytes.push_back(uint8_t(c));
    // Arrays are padded to four bytes. "HULL" fills four and needs nothing, while "TRI" fills
    // three and takes this one zero.
    bytes.push_back(0);
    ScopedMesh copy;
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
    // Both meshes are made from the stored bytes during the read, before any getter is called, and
    // no call cooks from the mesh itself.
    EXPECT_EQ(PhysicsStandIn::calls, (std::vector<std::string>{"baked convex HULL", "baked triangles TRI"}));
    EXPECT_NE(copy->GetCollisionData().PeekConvexMesh(), nullptr);
    EXPECT_NE(copy->GetCollisionData().PeekTriangleMesh(), nullptr);
    // Cached meshes are not made again.
    copy->GetPhysicsConvexMesh();
    EXPECT_EQ(PhysicsStandIn::calls.size(), 2u);
}
