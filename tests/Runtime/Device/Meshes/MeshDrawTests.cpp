/*
 * Draws small meshes through a real OpenGL ES device into a 64 by 32 target and judges them by the
 * pixels read back, the draw calls returned and the device's frame counters. The fixture prepares
 * the device, a vertex colour program and the channel bindings; one helper fills the left half of
 * the target and another compares it with the dark right half. The tests build on these for index
 * layouts, dropped mesh copies, dynamic and static batching and tessellation. Counters add up over
 * draws, so they are reset before a second count. Batching rules, channel bindings and mesh
 * handles are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Meshes/MeshBatching.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Device/Meshes/MeshTestSupport.h"

namespace
{

// A mesh drawn by the OpenGL ES device on Mesa's llvmpipe and read back.
class MeshDrawTest : public testing::Test
{
protected:
    // A fatal check here ends SetUp and keeps the test body from running. The program is made on
    // the harness's device, so the harness comes first. The bindings pair a source channel of the
    // mesh with the vertex component it feeds.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Harness.Create(64, 32, error)) << error;
        m_Device = m_Harness.device;
        m_Program = BeginVertexColorDrawing(*m_Device);
        ASSERT_NE(m_Program, nullptr);
        m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        m_Channels.Bind(kShaderChannelColor, kVertexCompColor);
    }
    // Runs before the fixture's members are destroyed, so the harness still holds a live device
    // when the program is ended on it.
    void TearDown() override { EndVertexColorDrawing(*m_Device, m_Program); }

    // The left half of the target in clip space, one colour.
    void FillLeftHalf(Mesh& mesh, ColorRGBA32 color)
    {
        // Clip x from -1 to 0 is columns 0 to 31 of the 64, and y spans the full height. The
        // corners go round the square from bottom left, an order the index lists of the tests
        // depend on.
        const Vector3f positions[4] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
        const ColorRGBA32 colors[4] = {color, color, color, color};
        mesh.SetVertices(positions, 4);
        mesh.SetColors32(colors, 4);
    }

    // Samples one pixel well inside each half, at columns 8 and 56, so rounding at the edge in
    // column 32 can't matter. A failed capture leaves this helper but not the test that called it.
    void ExpectLeftHalf(uint8_t red, uint8_t green, uint8_t blue)
    {
        uint8_t inside[4] = {}, outside[4] = {};
        ASSERT_TRUE(m_Device->CaptureScreenshot(8, 16, 1, 1, inside));
        ASSERT_TRUE(m_Device->CaptureScreenshot(56, 16, 1, 1, outside));
        EXPECT_EQ(inside[0], red);
        EXPECT_EQ(inside[1], green);
        EXPECT_EQ(inside[2], blue);
        // The OR is zero only when red, green and blue are all zero. Alpha is left out, as a black
        // background may well be opaque.
        EXPECT_EQ(outside[0] | outside[1] | outside[2], 0);
    }

    // Declared first and so destroyed last among the members. The device pointer below is borrowed
    // from it.
    GLESDeviceHarness m_Harness;
    GfxDeviceGLES* m_Device = nullptr;
    GpuProgram* m_Program = nullptr;
    ChannelAssigns m_Channels;
};
} // namespace

TEST_F(MeshDrawTest, QuadMeshUploadsDrawsAndReadsBack)
{
    ScopedMesh mesh;
    FillLeftHalf(*mesh, ColorRGBA32(0, 255, 0, 255));
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(triangles, 6, 0));
    mesh->DrawSubMesh(*m_Device, 0, m_Channels);
    ExpectLeftHalf(0, 255, 0);
    // The fixture builds a new device for this test, so the counters hold just this one draw: six
    // indices, two triangles.
    const GfxDeviceStats::Counters& stats = m_Device->GetFrameStats().GetCounters();
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.primitives, 2u);
    // Drawing uploads what was dirty and clears both flags. The colour edit below sets the vertex
    // flag again, and the next draw has to act on it.
    EXPECT_FALSE(mesh->AreVerticesDirty());
    EXPECT_FALSE(mesh->AreIndicesDirty());

    // A colour edit reaches the device on the next draw.
    const ColorRGBA32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    mesh->SetColors32(red, 4);
    EXPECT_TRUE(mesh->AreVerticesDirty());
    mesh->DrawSubMesh(*m_Device, 0, m_Channels);
    ExpectLeftHalf(255, 0, 0);
}

TEST_F(MeshDrawTest, QuadsAndStripsDrawAsTheirTriangleLists)
{
    ScopedMesh mesh;
    FillLeftHalf(*mesh, ColorRGBA32(0, 0, 255, 255));
    // The second submesh has to exist before it is given indices, since an index past the submesh
    // count is refused.
    mesh->SetSubMeshCount(2);
    const uint32_t quad[4] = {0, 1, 2, 3};
    // The strip swaps the last two corners: 0, 1, 3 and then 3, 1, 2 cover the square. In the
    // quad's order 0, 1, 2, 3 its two triangles would overlap and leave a part open.
    const uint32_t strip[4] = {0, 1, 3, 2};
    ASSERT_TRUE(mesh->SetIndices(quad, 4, 0, kMeshTopologyQuads, 0));
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 1, kMeshTopologyTriangleStrip, 0));
    mesh->DrawSubMesh(*m_Device, 0, m_Channels);
    ExpectLeftHalf(0, 0, 255);
    const DrawBuffersRange quadRange = mesh->GetSubMeshDrawInfo(0, false);
    EXPECT_EQ(quadRange.topology, kMeshTopologyTriangles);
    // Indices take two bytes. The quad's own four fill bytes 0 to 7 and the strip's four bytes 8
    // to 15, so the triangle lists made from them start at byte 16. The quad's list comes first,
    // with six indices.
    EXPECT_EQ(quadRange.firstIndexByte, 16);
    EXPECT_EQ(quadRange.indexCount, 6);
    // Wipes the quad's picture. Without this the strip's check would pass on the pixels left by
    // the first draw, which have the same colour.
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    mesh->DrawSubMesh(*m_Device, 1, m_Channels);
    ExpectLeftHalf(0, 0, 255);
    // The quad's list takes 6 x 2 = 12 bytes from byte 16, so the strip's list starts at 28.
    // Passing true asks for the strip as that list; passing false gives the strip itself.
    EXPECT_EQ(mesh->GetSubMeshDrawInfo(1, true).firstIndexByte, 28);
    EXPECT_EQ(mesh->GetSubMeshDrawInfo(1, false).topology, kMeshTopologyTriangleStrip);
}

TEST_F(MeshDrawTest, LoadedUnreadableMeshDropsItsCopyButStillDraws)
{
    ScopedMesh mesh;
    FillLeftHalf(*mesh, ColorRGBA32(255, 255, 0, 255));
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(triangles, 6, 0));
    // The readable flag is cleared before the awake, because it is the awake that creates the
    // device buffers and then lets go of the mesh's own vertices and indices.
    mesh->SetIsReadable(false);
    mesh->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_NE(mesh->GetMeshHandle(), 0u);
    EXPECT_EQ(mesh->GetVertexData().GetDataPtr(), nullptr);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    // With no vertex or index data left in the mesh, the picture can come only from what the awake
    // uploaded.
    mesh->DrawSubMesh(*m_Device, 0, m_Channels);
    ExpectLeftHalf(255, 255, 0);
}

TEST_F(MeshDrawTest, SmallMeshesBatchIntoOneDrawCall)
{
    ScopedMesh square;
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const ColorRGBA32 white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    square->SetVertices(positions, 4);
    square->SetColors32(white, 4);
    ASSERT_TRUE(square->SetTriangles(triangles, 6, 0));
    // Eight squares in a row across the target, each a quarter wide.
    std::vector<MeshDrawItem> items(8);
    for (int i = 0; i < 8; ++i)
    {
        items[i].mesh = square.get();
        // The unit square becomes 0.125 wide and 2 high, and the fourth column moves it. Square i
        // starts at clip x = -1 + 0.25i, which is column 8i, and covers four columns with a gap of
        // four after it. In y it runs from -1 to 1.
        items[i].matrix.SetScale(Vector3f(0.125f, 2.0f, 1.0f));
        items[i].matrix.Get(0, 3) = -1.0f + 0.25f * float(i);
        items[i].matrix.Get(1, 3) = -1.0f;
    }
    // The last argument allows batching, and the result is the number of draw calls made.
    EXPECT_EQ(DrawMeshItems(*m_Device, items.data(), 8, m_Channels, true), 1);
    const GfxDeviceStats::Counters& stats = m_Device->GetFrameStats().GetCounters();
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.dynamicBatchedObjects, 8u);
    uint8_t on[4], off[4], last[4];
    // Column 2 lies in the first square (0 to 3), column 6 in the gap after it (4 to 7), and
    // column 58 in the eighth square (56 to 59). The last one shows that the end of the batch was
    // drawn with its own matrix.
    ASSERT_TRUE(m_Device->CaptureScreenshot(2, 16, 1, 1, on));
    ASSERT_TRUE(m_Device->CaptureScreenshot(6, 16, 1, 1, off));
    ASSERT_TRUE(m_Device->CaptureScreenshot(58, 16, 1, 1, last));
    EXPECT_EQ(on[0], 255);
    EXPECT_EQ(off[0], 0);
    EXPECT_EQ(last[0], 255);
    // Without batching: one draw call per item, the same picture.
    m_Device->ResetFrameStats();
    EXPECT_EQ(DrawMeshItems(*m_Device, items.data(), 8, m_Channels, false), 8);
    EXPECT_EQ(m_Device->GetFrameStats().GetCounters().drawCalls, 8u);
}

namespace MeshBatchRulesFile
{
// A square of `vertexCount` vertices (the first four make it) with colours
// and, when asked, normals and one set of texture coordinates.
void FillBatchSquare(Mesh& mesh, uint32_t vertexCount, bool normalsAndUV)
{
    std::vector<Vector3f> positions(vertexCount, Vector3f(0, 0, 0));
    positions[1] = Vector3f(1, 0, 0);
    positions[2] = Vector3f(1, 1, 0);
    positions[3] = Vector3f(0, 1, 0);
    std::vector<ColorRGBA32> colors(vertexCount, ColorRGBA32(255, 255, 255, 255));
    mesh.SetVertices(positions.data(), vertexCount);
    mesh.SetColors32(colors.data(), vertexCount);
    // Two channels without this block, position and colour, and four with it. That number is the
    // factor in the vertices times channels rule.
    if (normalsAndUV)
    {
        std::vector<Vector3f> normals(vertexCount, Vector3f(0, 0, 1));
        std::vector<Vector2f> uv(vertexCount, Vector2f(0, 0));
        mesh.SetNormals(normals.data(), vertexCount);
        mesh.SetUV(0, uv.data(), vertexCount);
    }
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh.SetTriangles(triangles, 6, 0);
}
} // namespace MeshBatchRulesFile

// Two limits apply together: at most 300 vertices, and at most 900 for vertices times channels.
// The first case fails on the vertex count alone, since 301 x 2 = 602 is under 900, while the
// third passes that count and fails on the product.
TEST(MeshBatchRules, SmallMeshesByVerticesAndVerticesTimesChannels)
{
    struct Case
    {
        uint32_t vertices;
        bool fourChannels;
        bool batches;
    };
    const Case cases[] = {
        {301, false, false}, // too many vertices, whatever the channels
        {300, false, true},  // 300 x 2 channels = 600
        {300, true, false},  // 300 x 4 = 1200 > 900
        {225, true, true},   // 225 x 4 = 900
    };
    for (const Case& c : cases)
    {
        ScopedMesh mesh;
        MeshBatchRulesFile::FillBatchSquare(*mesh, c.vertices, c.fourChannels);
        EXPECT_EQ(c.batches, CanDynamicBatch(*mesh, mesh->GetChannelMask(), c.vertices)) << c.vertices << " " << c.fourChannels;
    }
    // The count of 4 and the single channel handed in are within both limits, but a mesh without
    // any geometry is still refused.
    ScopedMesh empty;
    EXPECT_FALSE(CanDynamicBatch(*empty, kMaskPosition, 4));
}

TEST(MeshBatchRules, BatchLayoutsHaveNoHolesBetweenColourAndCoordinates)
{
    // Colour and the second coordinate set take the first set along.
    EXPECT_EQ(kMaskPosition | kMaskColor | kMaskTexCoord0 | kMaskTexCoord1,
              GetDynamicBatchChannelMask(kMaskPosition | kMaskColor | kMaskTexCoord1));
    // Masks with no gap to fill come back unchanged. A tangent on its own, without colour or
    // coordinates, pulls in nothing.
    EXPECT_EQ(kMaskPosition | kMaskNormal | kMaskTexCoord0, GetDynamicBatchChannelMask(kMaskPosition | kMaskNormal | kMaskTexCoord0));
    EXPECT_EQ(kMaskPosition | kMaskTangent, GetDynamicBatchChannelMask(kMaskPosition | kMaskTangent));
    EXPECT_EQ(49152, GetMaxStaticBatchIndices());
}

TEST(MeshBatchRules, ChannelAssignsBindWithoutInputAndUnbind)
{
    ChannelAssigns channels;
    // A target of -1 records that the source is wanted without feeding a vertex component, so just
    // the source mask changes.
    channels.Bind(3, -1);
    EXPECT_EQ(1u << 3, channels.sourceMask);
    EXPECT_EQ(0u, channels.targetMask);
    channels.Bind(2, kVertexCompColor);
    channels.Unbind(kVertexCompColor);
    EXPECT_EQ(0u, channels.targetMask);
    EXPECT_EQ(ChannelAssigns::kNoChannel, channels.channels[kVertexCompColor]);
    // Unbinding clears the target bit and the channel entry but keeps the source bit. Both sources
    // stay recorded: 8 | 4 = 12.
    EXPECT_EQ((1u << 3) | (1u << 2), channels.sourceMask);
}

TEST_F(MeshDrawTest, AMirroredNodeBreaksADynamicBatch)
{
    ScopedMesh square;
    MeshBatchRulesFile::FillBatchSquare(*square, 4, false);
    std::vector<MeshDrawItem> items(8);
    for (int i = 0; i < 8; ++i)
    {
        items[i].mesh = square.get();
        items[i].matrix.SetScale(Vector3f(0.125f, 2.0f, 1.0f));
        items[i].matrix.Get(0, 3) = -1.0f + 0.25f * float(i);
        items[i].matrix.Get(1, 3) = -1.0f;
    }
    // The items share one mesh and differ from here on in this one transform type. The run splits
    // into items 0 to 2, item 3 alone and items 4 to 7: three draws, of which two are batches with
    // 3 + 4 = 7 objects.
    items[3].transformType = 4;
    m_Device->ResetFrameStats();
    EXPECT_EQ(3, DrawMeshWithMaterials(*m_Device, items.data(), 8, m_Channels, true));
    const GfxDeviceStats::Counters& stats = m_Device->GetFrameStats().GetCounters();
    EXPECT_EQ(stats.dynamicBatchedObjects, 7u);
    // A node with a property block is drawn alone too.
    items[3].transformType = 0;
    // The item keeps a pointer to the block, so the block has to outlive the draw. The split is
    // now items 0 to 4, item 5 and items 6 to 7, again three draws.
    const PropertyBlock block;
    items[5].properties = &block;
    EXPECT_EQ(3, DrawMeshWithMaterials(*m_Device, items.data(), 8, m_Channels, true));
}

TEST_F(MeshDrawTest, StaticBatchesDrawRunsOfOneMeshUpToTheIndexLimit)
{
    // Ten submeshes of 4998 indices: nine fit under 49152, the tenth starts a second draw.
    ScopedMesh combined;
    FillLeftHalf(*combined, ColorRGBA32(0, 255, 0, 255));
    combined->SetSubMeshCount(10);
    std::vector<uint32_t> indices(4998);
    // 4998 is 833 x 6, so the copies end exactly at the end of the vector. The quads lie on top of
    // each other, which keeps the picture simple while the index count grows.
    for (size_t i = 0; i < indices.size(); i += 6)
    {
        const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
        std::copy(quad, quad + 6, indices.begin() + std::ptrdiff_t(i));
    }
    for (uint32_t s = 0; s < 10; ++s)
        ASSERT_TRUE(combined->SetTriangles(indices.data(), uint32_t(indices.size()), s));
    std::vector<MeshDrawItem> items(10);
    for (uint32_t s = 0; s < 10; ++s)
    {
        items[s].mesh = combined.get();
        items[s].submesh = s;
        // The ID of the combined mesh marks the items as parts of one static batch. Without it
        // they would not be joined on this path.
        items[s].staticBatchID = combined->GetInstanceID();
    }
    m_Device->ResetFrameStats();
    // Nine submeshes hold 44982 indices and a tenth would make 49980. The tenth is drawn by itself
    // and still counts as a static batch, hence two batches and ten objects.
    EXPECT_EQ(2, DrawMeshWithMaterials(*m_Device, items.data(), 10, m_Channels, true));
    const GfxDeviceStats::Counters& stats = m_Device->GetFrameStats().GetCounters();
    EXPECT_EQ(2u, stats.staticBatches);
    EXPECT_EQ(10u, stats.staticBatchedObjects);
    ExpectLeftHalf(0, 255, 0);
}

TEST_F(MeshDrawTest, StaticBatchOfManyNodesIsOneDraw)
{
    // More nodes than the on-stack range array holds.
    constexpr uint32_t kNodes = 40;
    ScopedMesh combined;
    FillLeftHalf(*combined, ColorRGBA32(0, 0, 255, 255));
    combined->SetSubMeshCount(kNodes);
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t s = 0; s < kNodes; ++s)
        ASSERT_TRUE(combined->SetTriangles(quad, 6, s));
    std::vector<MeshDrawItem> items(kNodes);
    for (uint32_t s = 0; s < kNodes; ++s)
    {
        items[s].mesh = combined.get();
        items[s].submesh = s;
        items[s].staticBatchID = combined->GetInstanceID();
    }
    m_Device->ResetFrameStats();
    // 40 x 6 = 240 indices are far below the index limit, so the number of nodes alone must not
    // split the draw.
    EXPECT_EQ(1, DrawMeshWithMaterials(*m_Device, items.data(), int(kNodes), m_Channels, true));
    const GfxDeviceStats::Counters& stats = m_Device->GetFrameStats().GetCounters();
    EXPECT_EQ(1u, stats.staticBatches);
    EXPECT_EQ(kNodes, stats.staticBatchedObjects);
    ExpectLeftHalf(0, 0, 255);
}

TEST(MeshHandles, AReusedSlotGetsANewGeneration)
{
    const uint32_t first = AllocateMeshHandle();
    ASSERT_NE(0u, first);
    FreeMeshHandle(first);
    const uint32_t second = AllocateMeshHandle();
    // The low 24 bits name the slot, which is taken again straight after it was freed. The bits
    // above them differ, so an old handle doesn't match the new owner of its slot.
    EXPECT_EQ(first & 0x00FFFFFFu, second & 0x00FFFFFFu);
    EXPECT_NE(first, second);
    FreeMeshHandle(second);
}

// A static batch drawn while a tessellating program is current hands its
// strips over as triangle lists, which the program takes as patches of three.
TEST_F(MeshDrawTest, AStaticBatchUnderTessellationDrawsStripsAsLists)
{
    // A null entry point means that the context can't set a patch size, so the test is skipped
    // rather than failed.
    if (m_Device->GetApi().glPatchParameteri == nullptr)
        GTEST_SKIP() << "the context has no tessellation";
    CreateGpuProgramOutput output;
    GpuProgram* tessellating = m_Device->CreateGpuProgram(kTessellatingColorProgram, output);
    ASSERT_TRUE(tessellating != nullptr && tessellating->IsSupported());
    // Replaces the fixture's vertex colour program as the current one. The draw below has to
    // notice this by itself, as nothing in the item mentions tessellation.
    m_Device->SetShadersThreadable(tessellating, nullptr, nullptr);
    ScopedMesh mesh;
    FillLeftHalf(*mesh, ColorRGBA32(0, 255, 0, 255));
    const uint32_t strip[4] = {0, 1, 3, 2};
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 0, kMeshTopologyTriangleStrip, 0));
    MeshDrawItem item;
    item.mesh = mesh.get();
    item.staticBatchID = mesh->GetInstanceID();
    EXPECT_EQ(1, DrawMeshWithMaterials(*m_Device, &item, 1, m_Channels, true));
    // With a tessellating program current, OpenGL ES takes patches alone and reports an invalid
    // operation for a plain strip or triangle draw.
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    // Both triangles of the quad: the corners on either side of its diagonal.
    const std::array<int, 2> corners[2] = {{2, 29}, {29, 2}};
    for (const std::array<int, 2>& xy : corners)
    {
        uint8_t pixel[4] = {};
        ASSERT_TRUE(m_Device->CaptureScreenshot(xy[0], xy[1], 1, 1, pixel));
        EXPECT_EQ(pixel[1], 255) << xy[0] << "," << xy[1];
    }
    // The fixture's program is made current again before the tessellating one is destroyed, so the
    // device isn't left pointing at it and TearDown finds the state it expects.
    m_Device->SetShadersThreadable(m_Program, nullptr, nullptr);
    m_Device->DestroyGpuProgram(tessellating);
}
