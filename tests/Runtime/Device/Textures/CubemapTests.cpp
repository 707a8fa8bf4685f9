/*
 * Checks which sizes a Cubemap accepts, that its six faces survive a write and a read, and that it
 * uploads to a GLES device. The storage test works on the pixels in memory alone, while the upload
 * test needs the harness and ends by asking GL for errors.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Device/Textures/TextureTestSupport.h"

namespace
{
TEST(Cubemap, FacesAreSquarePowersOfTwoAndAlwaysSix)
{
    TextureObjects objects;
    Cubemap* cube = objects.Make<Cubemap>();
    GfxReportCapture capture;
    EXPECT_FALSE(cube->CreateStorage(64, 32, kTexFormatRGBA32, 0, 6));
    EXPECT_EQ(1, capture.Count("Cubemap faces must be square"));
    EXPECT_FALSE(cube->CreateStorage(48, 48, kTexFormatRGBA32, 0, 6));
    EXPECT_EQ(1, capture.Count("Texture has non-power of two size"));
    // An empty cube is accepted: zero is square and passes the power-of-two check.
    EXPECT_TRUE(cube->CreateStorage(0, 0, kTexFormatRGBA32, 0, 6));
    // Asks for one image on purpose; the cube makes six all the same.
    ASSERT_TRUE(cube->CreateStorage(8, 8, kTexFormatRGBA32, kTexCreateMipMap, 1));
    EXPECT_EQ(6, cube->GetImageCount());
    EXPECT_EQ(kTexDimCube, cube->GetDimension());

    // Stored and read back with all six faces.
    for (int face = 0; face < 6; ++face)
        memset(cube->GetSharedData()->GetLevelData(face, 0), 10 + face, 8 * 8 * 4);
    cube->RebuildMipLevels();
    // An 8x8 face has levels of 8, 4, 2 and 1, so level 3 is a single texel. Face 5 was filled
    // with 10 + 5, and averaging equal bytes keeps 15, so a level mixed from several faces would
    // differ.
    EXPECT_EQ(15, cube->GetSharedData()->GetLevelData(5, 3)[0]);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(*cube, bytes, 0));
    Cubemap* back = objects.Make<Cubemap>();
    ASSERT_TRUE(ReadObjectFromBuffer(*back, bytes, 0));
    ASSERT_EQ(6, back->GetImageCount());
    EXPECT_EQ(0, memcmp(cube->GetSharedData()->GetData(), back->GetSharedData()->GetData(), cube->GetSharedData()->GetDataSize()));
}

TEST(Cubemap, UploadsAsOneCubeTextureAndClampsItsWrapMode)
{
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(16, 16, error)) << error;
    TextureObjects objects;
    Cubemap* cube = objects.Make<Cubemap>();
    ASSERT_TRUE(cube->CreateStorage(16, 16, kTexFormatRGBA32, kTexCreateMipMap, 6));
    // Starts from a mode the cube may not keep, so the 1 read back after Apply shows that the
    // clamp was applied.
    cube->GetSettingsForEdit().m_WrapMode = 0;
    cube->Apply(true, false);
    EXPECT_TRUE(cube->IsUploaded());
    EXPECT_EQ(1, cube->GetSettings().m_WrapMode);
    EXPECT_NE(0u, harness.device->GetNativeTextureName(cube->GetTextureID()));
    EXPECT_EQ(GLenum(GL_NO_ERROR), harness.device->GetApi().glGetError());
}
} // namespace
