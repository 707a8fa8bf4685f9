// The main display's buffers on Metal over the stand-in: the drawable each
// frame, the depth and stencil textures, and the off-screen target drawn onto
// the drawable by the final blit.
#include <gtest/gtest.h>

#include "Application/Shell/DisplayManager.h"
#include "Application/Shell/DisplaySurfaceMetal.h"
#include "Platform/Metal/MetalStandin.h"
#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Device/Textures/VideoTextureCache.h"

namespace DisplaySurfaceMetalTestsFile {
using namespace MetalStandin;

TEST(DisplaySurfaceMetal, TheScreensSizeDrawsIntoTheDrawableAndAnotherSizeIsBlittedOntoIt)
{
    struct Row
    {
        int width, height, sRGB, samples, videoCache;
        bool offscreen;
        uint64_t format;
    };
    // The video cache's row: a target of the screen's size, the cache's texture.
    for (const Row& row : {Row{-1, -1, 0, 1, 0, false, kPixelFormatBGRA8Unorm}, Row{-1, -1, 1, 1, 0, false, kPixelFormatBGRA8Unorm_sRGB},
                           Row{64, 32, 0, 1, 0, true, kPixelFormatBGRA8Unorm}, Row{-1, -1, 0, 4, 0, false, kPixelFormatBGRA8Unorm},
                           Row{64, 32, 0, 4, 0, true, kPixelFormatBGRA8Unorm}, Row{64, 32, 1, 1, 0, true, kPixelFormatBGRA8Unorm_sRGB},
                           Row{-1, -1, 0, 1, 1, true, kPixelFormatBGRA8Unorm}})
    {
        // Any size that is not positive stands for the screen's, so -1 gives 128.
        const int targetWidth = row.width > 0 ? row.width : 128;
        SCOPED_TRACE(row.width);
        // The error count starts from zero for each row, so the total checked at the end belongs
        // to this row alone. Printing is off until the row is done.
        Validation::Reset();
        Validation::SetPrinting(false);
        DisplayManager::Destroy();
        DisplayManager::Initialize({{0, 128, 64}}, 0);
        Device* metal = CreateSystemDefaultDevice();
        InstallDisplaySurfaceMetal(metal, 128, 64, true);
        GfxDevice* device = CreateGfxDeviceMetal();
        ASSERT_NE(device, nullptr);
        SetGfxDevice(device);
        DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
        SetupRenderingMTL();
        main.InitRendering(kApiMetal);
        main.RecreateSurface({row.samples, row.width, row.height, row.sRGB, 0, row.videoCache});
        DisplaySurface* surface = main.GetSurface();
        ASSERT_NE(surface, nullptr);
        // Multisampling alone needs no target: at 128 x 64 with 4 samples the frame resolves
        // straight into the drawable. The video cache row has a target even at the screen's size,
        // because its frame must land in the cache's texture.
        EXPECT_EQ(surface->systemColorBuffer != nullptr, row.offscreen) << "a target of its own only at another size";
        EXPECT_EQ(surface->systemDepthBuffer != nullptr, row.offscreen) << "the blit's two screen records";
        EXPECT_EQ(surface->videoCacheTexture != nullptr, row.videoCache != 0);
        RenderSurfaceMetal* depth = static_cast<RenderSurfaceMetal*>(surface->engineDepthSurface);
        // Depth and stencil are two separate textures held by one render surface, the stencil in
        // secondTexture.
        ASSERT_TRUE(depth != nullptr && depth->texture != nullptr && depth->secondTexture != nullptr);
        EXPECT_EQ(depth->texture->pixelFormat(), uint64_t(kPixelFormatDepth32Float));
        EXPECT_EQ(depth->secondTexture->pixelFormat(), uint64_t(kPixelFormatStencil8));

        // A second frame checks that the surface still works after a present, when a new drawable
        // has to be fetched.
        for (int frame = 0; frame < 2; ++frame)
        {
            DisplayManager::Instance().StartFrameRendering();
            // Read again after each StartFrameRendering(), since the texture behind the colour
            // surface can change with the frame's drawable.
            const RenderSurfaceMetal* color = static_cast<const RenderSurfaceMetal*>(surface->engineColorSurface);
            ASSERT_TRUE(color != nullptr && color->texture != nullptr);
            EXPECT_EQ(color->texture->pixelFormat(), row.format);
            EXPECT_EQ(color->texture->width(), targetWidth);
            if (row.offscreen)
            {
                // With several samples, texture is the multisampled one that is drawn into, and
                // secondTexture takes the resolved result.
                EXPECT_EQ(color->texture->label, row.samples > 1 ? "targetAAColorRT" : "targetColorRT");
            }
            if (row.videoCache != 0)
            {
                EXPECT_EQ(intptr_t(color->texture),
                          GetMetalTextureFromCVTextureCache(static_cast<const VideoCacheTexture*>(surface->videoCacheTexture)));
            }
            EXPECT_EQ(color->texture->sampleCount(), row.samples);
            if (row.samples > 1)
            {
                ASSERT_NE(color->secondTexture, nullptr) << "a multisampled frame resolves";
                EXPECT_EQ(color->secondTexture->sampleCount(), 1);
                EXPECT_EQ(color->secondTexture->width(), targetWidth) << "into the target, or into the drawable";
            }
            device->EndFrame();
            device->PresentFrame();
            DisplayManager::Instance().Present();
            // The test issues no draws itself, so the one draw counted is the blit. The count is
            // read after Present(), which does the blit, and before EndFrameRendering() closes the
            // frame.
            EXPECT_EQ(Validation::CurrentFrame().draws, row.offscreen ? 1 : 0) << "the final blit draws the target onto the drawable";
            DisplayManager::Instance().EndFrameRendering();
        }
        EXPECT_EQ(Validation::TotalErrors(), 0);
        // Taken down from the inside out: the surface is released while the device and the Metal
        // builder still exist, the global device pointer is cleared before the device is deleted,
        // and the Metal device is released after both of its users are gone.
        main.ReleaseSurface();
        SetGfxDevice(nullptr);
        VELKO_DELETE(device, kMemGfxDevice);
        RemoveDisplaySurfaceMetal();
        Release(metal);
        DisplayManager::Destroy();
        Validation::SetPrinting(true);
    }
}
} // namespace DisplaySurfaceMetalTestsFile
