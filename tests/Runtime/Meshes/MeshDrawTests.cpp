/*
 * Draws small meshes on a real OpenGL ES device and judges them by pixels read back as well as by
 * the device's frame counters. The fixture creates a 64 by 32 target and a vertex colour program
 * for each test, and its helpers fill and check the left half. A mesh is edited on the CPU,
 * uploaded when drawn or when awakened after load, and then read back from the target. The last
 * test draws many items at once through DrawMeshItems.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Meshes/MeshBatching.h"
#include "tests/Runtime/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"

namespace
{

// A mesh drawn by the OpenGL ES device on Mesa's llvmpipe and read back.
class MeshDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Harness.Create(64, 32, error)) << error;
        m_Device = m_Harness.device;
        m_Program = BeginVertexColorDrawing(*m_Device);
        ASSERT_NE(m_Program, nullptr);
        // Only position and colour are bound, so the meshes here need no other vertex channels.
        m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        m_Channels.Bind(kShaderChannelColor, kVertexCompColor);
    }
    void TearDown() override { EndVertexColorDrawing(*m_Device, m_Program); }

    // The left half of the target in clip space, one colour.
    void FillLeftHalf(Mesh& mesh, ColorRGBA32 color)
    {
        const Vector3f positions[4] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
        const ColorRGBA32 colors[4] = {color, color, color, color};
        mesh.SetVertices(positions, 4);
        mesh.SetColors32(colors, 4);
    }

    // Samples one pixel in each half: x = 8 is covered, x = 56 must have stayed black. An ASSERT
    // that fails here leaves only this helper; the calling test goes on.
    void ExpectLeftHalf(uint8_t red, uint8_t green, uint8_t blue)
    {
        uint8_t inside[4] = {}, outside[4] = {};
        ASSERT_TRUE(m_Device->CaptureScreenshot(8, 16, 1, 1, inside));
        ASSERT_TRUE(m_Device->CaptureScreenshot(56, 16, 1, 1, outside));
        EXPECT_EQ(inside[0], red);
        EXPECT_EQ(inside[1], green);
        EXPECT_EQ(inside[2], blue);
        EXPECT_EQ(outside[0] | outside[1] | outside[2], 0);
    }

    GLESDeviceHarness m_Harness;
    // Borrowed from the harness, which has to outlive every use of it.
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
    const GfxDeviceStats::Counters& stats = m_Device->GetFrameStats().GetCounters();
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.primitives, 2u);
    // Drawing uploads the pending data and clears both flags; a later edit sets the vertex flag
    // again.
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
    mesh->SetSubMeshCount(2);
    const uint32_t quad[4] = {0, 1, 2, 3};
    // The strip makes triangles 0 1 3 and 1 3 2, which fill the square. The quad's own order, 0 1
    // 2 3, would not.
    const uint32_t strip[4] = {0, 1, 3, 2};
    ASSERT_TRUE(mesh->SetIndices(quad, 4, 0, kMeshTopologyQuads, 0));
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 1, kMeshTopologyTriangleStrip, 0));
    mesh->DrawSubMesh(*m_Device, 0, m_Channels);
    ExpectLeftHalf(0, 0, 255);
    const DrawBuffersRange quadRange = mesh->GetSubMeshDrawInfo(0, false);
    EXPECT_EQ(quadRange.topology, kMeshTopologyTriangles);
    // Quad and strip each store 4 indices of 2 bytes, so the original data ends at byte 16 and the
    // quad's triangle list follows. Its 6 indices take 12 bytes, which puts the strip's list at
    // 28.
    EXPECT_EQ(quadRange.firstIndexByte, 16);
    EXPECT_EQ(quadRange.indexCount, 6);
    // Without the clear, the second check could pass on the picture left by the first draw.
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    mesh->DrawSubMesh(*m_Device, 1, m_Channels);
    ExpectLeftHalf(0, 0, 255);
    EXPECT_EQ(mesh->GetSubMeshDrawInfo(1, true).firstIndexByte, 28);
    // The second argument asks for the triangle list; without it a strip keeps its own topology,
    // while quads are always given as triangles.
    EXPECT_EQ(mesh->GetSubMeshDrawInfo(1, false).topology, kMeshTopologyTriangleStrip);
}

TEST_F(MeshDrawTest, LoadedUnreadableMeshDropsItsCopyButStillDraws)
{
    ScopedMesh mesh;
    FillLeftHalf(*mesh, ColorRGBA32(255, 255, 0, 255));
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(triangles, 6, 0));
    // Set before the awake call, which uploads the mesh and then frees the CPU copy. The draw
    // below can therefore use only what the device holds.
    mesh->SetIsReadable(false);
    mesh->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_NE(mesh->GetMeshHandle(), 0u);
    EXPECT_EQ(mesh->GetVertexData().GetDataPtr(), nullptr);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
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
        // A width of 0.125 in clip space is 4 of the 64 pixels and a step of 0.25 is 8, so square
        // i covers pixels 8i to 8i + 4. Pixel 2 lies in the first square, 6 in the gap after it
        // and 58 in the last, which starts at 56.
        items[i].matrix.SetScale(Vector3f(0.125f, 2.0f, 1.0f));
        items[i].matrix.Get(0, 3) = -1.0f + 0.25f * float(i);
        items[i].matrix.Get(1, 3) = -1.0f;
    }
    // The return value is the number of draw calls, not of items.
    EXPECT_EQ(DrawMeshItems(*m_Device, items.data(), 8, m_Channels, true), 1);
    const GfxDeviceStats::Counters& stats = m_Device->GetFrameStats().GetCounters();
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.dynamicBatchedObjects, 8u);
    uint8_t on[4], off[4], last[4];
    ASSERT_TRUE(m_Device->CaptureScreenshot(2, 16, 1, 1, on));
    ASSERT_TRUE(m_Device->CaptureScreenshot(6, 16, 1, 1, off));
    ASSERT_TRUE(m_Device->CaptureScreenshot(58, 16, 1, 1, last));
    EXPECT_EQ(on[0], 255);
    EXPECT_EQ(off[0], 0);
    EXPECT_EQ(last[0], 255);
    // Without batching: one draw call per item, the same picture.
    m_Device->ResetFrameStats();
    EXPECT_EQ(DrawMeshItems(*m_Device, items.data(), 8, m_Channels, false), 8);
    // Eight and not nine, because the counters were reset after the batched draw.
    EXPECT_EQ(m_Device->GetFrameStats().GetCounters().drawCalls, 8u);
}
