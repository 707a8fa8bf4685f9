/*
 * Exercises the immediate drawing calls on the live device of the ForwardDrawTest fixture:
 * procedural draws, mesh draws, clears of part of a target, and the saving of view and projection.
 * Draws are judged by the device's frame counters, clears by pixels read back, and matrices by
 * comparing what the device holds before and after. Two tests change entries of the global
 * gGraphicsCaps to force a certain path, so they keep the old values and put them back at the end.
 */
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"
#include "tests/Support/ContentShaderText.h"

namespace
{
using ImmediateDrawingTest = ForwardDrawTest;
} // namespace

TEST_F(ImmediateDrawingTest, ProceduralDrawsNeedTheirCapabilities)
{
    GfxReportCapture& capture = m_Capture;
    const bool instancing = gGraphicsCaps.hasInstancing;
    gGraphicsCaps.hasInstancing = false;
    // The counters run on from here to the end of the test, so every later number is the sum so
    // far: a refused draw must leave it unchanged.
    m_Harness.device->ResetFrameStats();
    DrawProcedural(kPrimitiveTriangles, 6, 1);
    EXPECT_EQ(m_Harness.device->GetFrameStats().GetCounters().drawCalls, 1u) << "one instance needs no instancing";
    EXPECT_EQ(m_Harness.device->GetFrameStats().GetCounters().primitives, 6u) << "the vertex count, not triangles";
    EXPECT_EQ(m_Harness.device->GetFrameStats().GetCounters().vertices, 6u);
    // Two instances with instancing off: the draw is dropped, the count stays at 1, and the one
    // "instanced" message checked further down comes from here.
    DrawProcedural(kPrimitiveTriangles, 6, 2);
    EXPECT_EQ(m_Harness.device->GetFrameStats().GetCounters().drawCalls, 1u);
    // The capability is reported even before a null buffer.
    const bool indirect = gGraphicsCaps.gles.hasDrawIndirect;
    // Instancing goes back on so that indirect drawing is the only capability the next call lacks.
    gGraphicsCaps.hasInstancing = true;
    gGraphicsCaps.gles.hasDrawIndirect = false;
    DrawProceduralIndirect(kPrimitiveTriangles, 0, 0);
    EXPECT_EQ(capture.Count("Can't do instanced Graphics.DrawProcedural"), 1);
    EXPECT_EQ(capture.Count("Can't do indirect Graphics.DrawProcedural"), 1);
    EXPECT_EQ(capture.Count("Graphics.DrawProcedural with invalid buffer"), 0);
    // The same null buffer again: with the capability present the call now gets as far as the
    // buffer check, which refuses it without counting a draw.
    gGraphicsCaps.gles.hasDrawIndirect = true;
    DrawProceduralIndirect(kPrimitiveTriangles, 0, 0);
    EXPECT_EQ(capture.Count("Graphics.DrawProcedural with invalid buffer"), 1);
    EXPECT_EQ(m_Harness.device->GetFrameStats().GetCounters().drawCalls, 1u);
    // With a buffer the counts come from the GPU: one draw is counted.
    DrawProceduralIndirect(kPrimitiveTriangles, 7, 0);
    // The running totals go from 1 to 2 draws and from 6 to 7 primitives.
    EXPECT_EQ(m_Harness.device->GetFrameStats().GetCounters().drawCalls, 2u);
    EXPECT_EQ(m_Harness.device->GetFrameStats().GetCounters().primitives, 7u) << "one for the indirect draw";
    // The capabilities are global and outlast this test, so later tests would see the forced
    // values.
    gGraphicsCaps.hasInstancing = instancing;
    gGraphicsCaps.gles.hasDrawIndirect = indirect;
}

TEST_F(ImmediateDrawingTest, MeshDrawsClampTheSubmeshAndRestoreTheMatrices)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    m_Assets.insert(m_Assets.begin(), mesh);
    // A unit square cut into two triangles over shared corners, one per submesh, so the number of
    // draw calls tells how many submeshes were drawn.
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const uint32_t first[3] = {0, 1, 2}, second[3] = {0, 2, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles(first, 3, 0);
    mesh->SetTriangles(second, 3, 1);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);

    GfxDevice& device = *m_Harness.device;
    Matrix4x4f world, view, moved;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetTranslate(Vector3f(0, 0, -4));
    moved.SetTranslate(Vector3f(7, 0, 0));
    // Loading a view resets the world matrix: the view first.
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.ResetFrameStats();
    // Submesh -1 stands for all of them, which gives 2 draws here. Index 5 in the next call is
    // clamped to submesh 1 and adds a single draw, making 3.
    DrawMeshWithMatrix(channels, *mesh, moved, -1, 0);
    EXPECT_EQ(device.GetFrameStats().GetCounters().drawCalls, 2u) << "every submesh";
    DrawMeshWithMatrix(channels, *mesh, moved, 5, 0);
    EXPECT_EQ(device.GetFrameStats().GetCounters().drawCalls, 3u) << "past the last: the last";
    // The draws used the matrix moved by 7 along x; the device must still hold the world and view
    // matrices loaded before them.
    EXPECT_EQ(device.GetWorldMatrix().GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(device.GetViewMatrix().GetPosition(), Vector3f(0, 0, -4));
}

TEST_F(ImmediateDrawingTest, ClearOfAPartViewportIsDrawnWithTheClearShader)
{
    Shader* clear = MakeShader(ReadContentShaderText("Internal-Clear.shader").c_str());
    ASSERT_EQ(Shader::Find("Hidden/InternalClear"), clear);
    GfxDevice& device = *m_Harness.device;
    const bool subRect = gGraphicsCaps.hasClearSubRect;
    // Without this capability a clear limited to the viewport cannot be left to the device, which
    // forces the drawn path.
    gGraphicsCaps.hasClearSubRect = false;
    device.BeginFrame();
    device.SetViewport(RectInt{0, 0, kWidth, kHeight});
    // Blue over the whole target first, so the right half has a known colour that a clear reaching
    // too far would overwrite.
    ClearRenderTarget(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // The left half only: the device clear would clear everything.
    device.SetViewport(RectInt{0, 0, kWidth / 2, kHeight});
    ClearRenderTarget(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    device.SetViewport(RectInt{0, 0, kWidth, kHeight});
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
    device.EndFrame();
    gGraphicsCaps.hasClearSubRect = subRect;
    // The samples lie at a quarter and three quarters of the width, well away from the seam in the
    // middle. Channel 0 is red and channel 2 is blue: 255 and 0 on the left, 0 and 255 on the
    // right.
    EXPECT_EQ(PixelAt(pixels, kWidth / 4, kHeight / 2)[0], 255);
    EXPECT_EQ(PixelAt(pixels, kWidth / 4, kHeight / 2)[2], 0);
    EXPECT_EQ(PixelAt(pixels, 3 * kWidth / 4, kHeight / 2)[0], 0);
    EXPECT_EQ(PixelAt(pixels, 3 * kWidth / 4, kHeight / 2)[2], 255);
}

TEST_F(ImmediateDrawingTest, SavedViewAndProjectionComeBackWithTheirClipPlanes)
{
    GfxDevice& device = *m_Harness.device;
    Matrix4x4f ortho;
    ortho.SetOrtho(-1, 1, -1, 1, 0.5f, 10.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f());
    // The planes are worked out from the matrices the device holds at this moment, so this call
    // has to follow both of them.
    SetCameraWorldClipPlanes(device);
    int nearIndex = -1;
    ASSERT_TRUE(IsBuiltinVectorName("velko_CameraWorldClipPlanes4", &nearIndex));
    const Vector4f nearPlane = device.GetBuiltinVector(nearIndex);

    {
        // Takes the state on construction and puts it back on destruction, so the closing brace of
        // this block is the step under test.
        DeviceViewProjMatricesState saved(device);
        Matrix4x4f other;
        other.SetOrtho(0, 4, 0, 4, 2.0f, 3.0f);
        device.SetProjectionMatrix(other);
        Matrix4x4f moved;
        moved.SetTranslate(Vector3f(0, 0, -7));
        device.SetViewMatrix(moved);
        SetCameraWorldClipPlanes(device);
        // Proves that the planes really changed inside the block; without that, the comparisons
        // after it would pass even if nothing were restored.
        EXPECT_NE(device.GetBuiltinVector(nearIndex).w, nearPlane.w);
    }
    // Compared bit by bit: the matrices must come back as exact copies, with no rounding from
    // being worked out again.
    EXPECT_EQ(memcmp(device.GetProjectionMatrix().GetPtr(), ortho.GetPtr(), sizeof(float) * 16), 0);
    EXPECT_EQ(memcmp(device.GetViewMatrix().GetPtr(), Matrix4x4f().GetPtr(), sizeof(float) * 16), 0);
    // Nothing recomputes the planes after the block, so these values can only come from the
    // restore.
    EXPECT_EQ(device.GetBuiltinVector(nearIndex).w, nearPlane.w);
    EXPECT_EQ(device.GetBuiltinVector(nearIndex).z, nearPlane.z);
}
