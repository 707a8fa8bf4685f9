/*
 * Checks what is worked out from device capabilities without needing a real GPU. The tests fill a
 * capabilities object, or a version text, by hand and compare the derived result: the message for
 * an unsupported GPU, the render paths allowed, or the normalised version strings. The memory size
 * is faked through a global override that has to be put back afterwards.
 */
#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"

namespace
{
// Pairs a renderer and the feature level it asks for with the version a driver claims to have, and
// the message this must give.
struct SupportCase
{
    int renderer;
    int level;
    int major, minor;
    const char* expected;
};
} // namespace

TEST(GpuSupportCheck, MessagesForFakedVersions)
{
    // Major and minor both count: level ES 3.1 refuses a driver at 3.0 and the message names both
    // versions. A version of 0.0 means none could be read, so that message leaves the numbers out.
    const SupportCase cases[] = {
        {kGfxRendererOpenGLES3x, kGLLevelES30, 3, 0, ""},
        {kGfxRendererOpenGLES3x, kGLLevelES30, 2, 0,
         "OpenGL ES 3.0 is required. Your GPU (FakeGPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kGfxRendererOpenGLES3x, kGLLevelES30, 0, 0, "Your GPU (FakeGPU) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, kGLLevelES31, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (FakeGPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES3x, kGLLevelES31, 3, 1, ""},
        {kGfxRendererOpenGLES3x, kGLLevelES31AEP, 3, 2, ""},
        {kGfxRendererOpenGLES20, kGLLevelES20, 2, 0, ""},
        {kGfxRendererOpenGLES20, kGLLevelES20, 1, 1,
         "OpenGL ES 2.0 is required. Your GPU (FakeGPU) or OpenGL ES drivers only supports OpenGL 1.1"},
        {kGfxRendererOpenGLCore, kGLLevelCore32, 3, 1,
         "OpenGL 3.2 is required. Your GPU (FakeGPU) or OpenGL drivers only supports OpenGL 3.1"},
        {kGfxRendererOpenGLCore, kGLLevelCore32, 3, 2, ""},
        {kGfxRendererMetal, 0, 0, 0, ""},
        {kGfxRendererNull, 0, 0, 0, ""},
        {kGfxRendererOpenGLES3x, 9, 1, 0, ""},
    };
    for (const SupportCase& c : cases)
    {
        GfxDeviceCaps caps;
        // The renderer name is quoted inside the messages, so it has to be set for the texts to
        // match.
        caps.rendererString = "FakeGPU";
        caps.gles.level = c.level;
        caps.gles.glMajorVersion = c.major;
        caps.gles.glMinorVersion = c.minor;
        EXPECT_EQ(GetGpuNotSupportedMessageFor(c.renderer, caps), c.expected)
            << c.renderer << " " << c.level << " " << c.major << "." << c.minor;
    }
}

TEST(GfxDeviceCaps, ConstructionValues)
{
    // Nothing is filled in here, so these are the values a field keeps when device setup does not
    // touch it. The two default render texture entries are on although format 0 is off.
    GfxDeviceCaps caps;
    EXPECT_EQ(caps.shaderLevel, 20);
    EXPECT_EQ(caps.extraVertexChannels, 4);
    EXPECT_EQ(caps.videoMemoryMB, 16.0f);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_EQ(caps.maxRenderTextureSize, 128);
    EXPECT_TRUE(caps.hasFixedFunction);
    EXPECT_TRUE(caps.hasClearSubRect);
    EXPECT_TRUE(caps.hasShadowCascades);
    EXPECT_FALSE(caps.hasRenderToTexture);
    EXPECT_FALSE(caps.supportsLinearColorSpace);
    EXPECT_TRUE(caps.supportsTextureFormat[21]);
    EXPECT_FALSE(caps.supportsTextureFormat[22]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRenderTextureFormatDefault]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRenderTextureFormatDefaultHDR]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[0]);
    EXPECT_EQ(caps.gles.maxSamples, 1);
}

TEST(GfxDeviceCaps, DeferredLightingFollowsFlagsAndMemory)
{
    GfxDeviceCaps caps;
    caps.shaderLevel = 30;
    caps.hasRenderToTexture = caps.hasStencilInDepthTexture = caps.hasTwoSidedStencil = true;
    caps.supportsRenderTextureFormat[kRenderTextureFormatDepth] = true;
    // Even with what a four-target G-buffer would need.
    caps.maxMRTs = 4;
    caps.hasMixedBitDepthMRTs = true;
    // Set to true on purpose: DeriveRenderPathSupport has to overwrite it with false, not merely
    // leave it alone.
    caps.hasDeferredShading = true;
    const struct
    {
        int memory;
        bool expected;
    } cases[] = {{449, false}, {450, true}, {0, true}};
    for (const auto& c : cases)
    {
        SetSystemMemoryMBOverride(c.memory);
        caps.DeriveRenderPathSupport();
        EXPECT_EQ(caps.hasDeferredLighting, c.expected) << c.memory;
        EXPECT_FALSE(caps.hasDeferredShading);
    }
    // The last memory value, 0, was accepted above, so the lower shader level alone turns deferred
    // lighting off here.
    caps.shaderLevel = 20;
    caps.DeriveRenderPathSupport();
    EXPECT_FALSE(caps.hasDeferredLighting);
    // The override outlives the test, so it is set back to -1 for those that follow.
    SetSystemMemoryMBOverride(-1);
}

TEST(GfxDeviceCaps, VersionStringsFromTheGLVersionText)
{
    const struct
    {
        const char* version;
        const char* fixedVersion;
        const char* driver;
        int gles;
    } cases[] = {
        {"OpenGL ES 3.0 build 1.2", "OpenGL ES 3.0 build 1.2", "build 1.2", 3},
        {"OpenGL ES 3.2 Mesa 22.3.6", "OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6", 3},
        {"OpenGL ES 2.0", "OpenGL ES 2.0", "n/a", 2},
        // Blanks before the first three parts are skipped; the driver text
        // starts right after the third part's blank.
        {"OpenGL  ES 3.1  Vendor  7", "OpenGL  ES 3.1  Vendor  7", " Vendor  7", 3},
        {"4.1 Metal - 88", "OpenGL 4.1 Metal - 88", "n/a", 0},
        {"OpenGL 4.5 core", "OpenGL 4.5 core", "n/a", 0},
    };
    for (const auto& c : cases)
    {
        std::string fixedVersion, driver;
        // Starting at -1 shows that the function also writes the 0 it gives for desktop versions.
        int gles = -1;
        // For ES texts the driver is what follows the third part, or n/a if nothing does, and the
        // number is the major version. Other texts get OpenGL put in front when it is missing: 4.1
        // Metal - 88 becomes OpenGL 4.1 Metal - 88.
        DeriveGLVersionStrings(c.version, fixedVersion, driver, gles);
        EXPECT_EQ(fixedVersion, c.fixedVersion) << c.version;
        EXPECT_EQ(driver, c.driver) << c.version;
        EXPECT_EQ(gles, c.gles) << c.version;
    }
}
