#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Rendering/Lightmaps/MetaPassRendering.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

namespace MetaPassRenderingTestsFile {

using MetaPassRenderingTest = PooledForwardDrawTest;

// Compares bytes without any tolerance: the matrices must be put back exactly, not computed anew.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

int s_Draws = 0;
int s_LastMode = -1;

// Stands in for the lighting's meta pass: the whole target in one colour.
void ClearAsMetaPass(uint32_t, const void*, int mode)
{
    ++s_Draws;
    s_LastMode = mode;
    GetGfxDevice().Clear(1, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
}

TEST_F(MetaPassRenderingTest, TheImageComesBackInRGBAOrderAndTheDeviceAsItWas)
{
    HookSnapshot saved;
    GfxDevice& device = *m_Harness.device;
    // Three different matrices, none of them identity, so that one left changed or swapped with
    // another is noticed.
    Matrix4x4f view, world, projection;
    view.SetTranslate(Vector3f(0, 0, -4));
    world.SetTranslate(Vector3f(1, 2, 3));
    projection.SetOrtho(-2, 2, -1, 1, 0.1f, 50);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
    RenderTexture* target = GetTemporaryRenderTexture(GetRenderBufferManager(), 16, 16, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    ASSERT_NE(target, nullptr);
    RenderTextureSetActiveHelper(target, 0, -1, 0);
    const bool insideFrame = device.IsInsideFrame();

    // Nothing to draw: the cleared pixels read (0, 0, 0, 0).
    g_DrawObjectsMetaPass.Fill(nullptr);
    Image image;
    ASSERT_TRUE(RenderMetaPassToImage(0, 4, 2, nullptr, 0, image));
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetFormat(), kTexFormatARGB32);
    // 4 x 2 pixels of 4 bytes each make 32 bytes.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(image.GetImageData()[i], 0) << i;

    s_Draws = 0;
    g_DrawObjectsMetaPass.Fill(&ClearAsMetaPass);
    // The same image is passed again, so the second result has to replace the zeros of the first.
    ASSERT_TRUE(RenderMetaPassToImage(1, 4, 2, nullptr, 0, image));
    EXPECT_EQ(s_Draws, 2) << "once plain, once in wireframe";
    EXPECT_EQ(s_LastMode, 1);
    // Pixel 5 is the second one of the second row, 20 bytes in. Its bytes are read as red, green,
    // blue, alpha, although the image's format is ARGB32.
    const uint8_t* pixel = image.GetImageData() + 4 * 5;
    EXPECT_EQ(pixel[0], 255);
    // 0.5 x 255 = 127.5 may be rounded either way.
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);

    EXPECT_TRUE(SameMatrix(device.GetViewMatrix(), view));
    EXPECT_TRUE(SameMatrix(device.GetWorldMatrix(), world));
    EXPECT_TRUE(SameMatrix(device.GetProjectionMatrix(), projection));
    EXPECT_EQ(device.IsInsideFrame(), insideFrame);
    // The target active before is active again.
    EXPECT_EQ(RenderTexture::GetActive(), target);
    // The target is made inactive before it is handed back to the buffer manager.
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    ReleaseTemporaryRenderTexture(GetRenderBufferManager(), target);
}

TEST(MetaPassPixels, TheFirstByteOfEachPixelMovesToItsEnd)
{
    uint8_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Three pixels in one row of 3 x 4 = 12 bytes; the pixel 1, 2, 3, 4 becomes 2, 3, 4, 1.
    RotatePixelsARGBToRGBA(pixels, 3, 1, 12);
    const uint8_t expected[12] = {2, 3, 4, 1, 6, 7, 8, 5, 10, 11, 12, 9};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(pixels[i], expected[i]) << i;
}

} // namespace MetaPassRenderingTestsFile
