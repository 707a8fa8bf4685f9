/*
 * Checks that SystemInfo answers from the graphics capability record once
 * InstallGraphicsCapsSystemInfo has made that record its source, first with values written by hand
 * and then with those of a real OpenGL ES device. Both tests remove the source again at the end.
 */
#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "scripting-api/Application/GraphicsCapsSystemInfo.h"
#include "scripting-api/Application/SystemInfo.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace GraphicsCapsSystemInfoTestsFile {

using VelkoEngine::SystemInfo;

TEST(GraphicsCapsSystemInfo, AnswersFromTheCapabilityRecord)
{
    // The record is global, so it is cleared first. The false answers below, for 3D textures and
    // format 0, rest on this reset.
    gGraphicsCaps.Reset();
    gGraphicsCaps.shaderLevel = 40;
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.npotRenderTextureSupport = 2;
    gGraphicsCaps.supportsRenderTextureFormat[kRenderTextureFormatDepth] = true;
    InstallGraphicsCapsSystemInfo();
    EXPECT_EQ(SystemInfo::graphicsShaderLevel(), 40);
    EXPECT_TRUE(SystemInfo::supportsRenderTextures());
    EXPECT_TRUE(SystemInfo::supportsImageEffects());
    EXPECT_FALSE(SystemInfo::supports3DTextures());
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(kRenderTextureFormatDepth));
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(0));
    // Source and record are both put back, so the made-up values cannot reach a later test.
    SetSystemInfoCapsSource(nullptr);
    gGraphicsCaps.Reset();
}

TEST(GraphicsCapsSystemInfo, AnswersFromTheRealOpenGLESDevice)
{
    GLESDeviceHarness harness;
    std::string error;
    // The device must exist before the capabilities are asked for; without it the test stops here.
    ASSERT_TRUE(harness.Create(16, 16, error)) << error;
    InstallGraphicsCapsSystemInfo();
    EXPECT_EQ(SystemInfo::graphicsShaderLevel(), 50);
    EXPECT_TRUE(SystemInfo::supportsRenderTextures());
    EXPECT_TRUE(SystemInfo::supportsImageEffects());
    EXPECT_TRUE(SystemInfo::supportsComputeShaders());
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(0));
    SetSystemInfoCapsSource(nullptr);
}

} // namespace GraphicsCapsSystemInfoTestsFile
