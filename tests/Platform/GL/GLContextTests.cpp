#include <gtest/gtest.h>

#include <string>

#include "Platform/GL/GLProcAddress.h"
#include "Platform/GL/GLSurface.h"
#include "Runtime/GfxDevice/GLES/ApiLayerGLES.h"

// These tests need Mesa's EGL (llvmpipe): they fail, not skip, without it.
class HeadlessGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        m_Surface = CreateHeadlessGLSurface(32, 16, 3, error);
        ASSERT_NE(m_Surface, nullptr) << "no headless OpenGL ES context: " << error;
    }
    void TearDown() override
    {
        if (m_Surface != nullptr)
            DestroyGLSurface(m_Surface);
        SetCurrentApiLayerGLES(nullptr);
    }

    GLSurface* m_Surface = nullptr;
};

TEST_F(HeadlessGLTest, SurfaceReportsItsSizeAndContext)
{
    EXPECT_EQ(m_Surface->GetWidth(), 32);
    EXPECT_EQ(m_Surface->GetHeight(), 16);
    EXPECT_EQ(m_Surface->GetRequestedESVersion(), 3);
    EXPECT_NE(m_Surface->GetContextKey(), nullptr);
    EXPECT_TRUE(m_Surface->MakeCurrent());
}

TEST_F(HeadlessGLTest, EntryPointsResolveByNameIncludingExtensions)
{
    EXPECT_NE(GetGLProcAddress("glClear"), nullptr);
    EXPECT_NE(GetGLProcAddress("glDrawElementsInstanced"), nullptr);
    // An extension entry point: a process-wide symbol lookup would miss it.
    EXPECT_NE(GetGLProcAddress("glBlendBarrierKHR"), nullptr);
    EXPECT_EQ(GetGLProcAddress(""), nullptr);
    EXPECT_EQ(GetGLProcAddress(nullptr), nullptr);
}

TEST_F(HeadlessGLTest, LayerFillsTheCapabilityRecordFromTheRealContext)
{
    GfxDeviceCaps caps;
    ApiLayerGLES api;
    api.Init(kGLLevelESLatest, kGLLevelESLatest, caps);

    EXPECT_EQ(GetCurrentApiLayerGLES(), &api);
    EXPECT_EQ(caps.versionString.rfind("OpenGL ES 3.", 0), 0u) << caps.versionString;
    EXPECT_EQ(caps.fixedVersionString, caps.versionString);
    EXPECT_EQ(caps.gles.glesVersionFromText, 3);
    EXPECT_FALSE(caps.rendererString.empty());
    EXPECT_FALSE(caps.vendorString.empty());
    EXPECT_GE(api.GetVersion(), 30);
    EXPECT_EQ(caps.gles.glMajorVersion * 10 + caps.gles.glMinorVersion, api.GetVersion());
    EXPECT_GE(caps.gles.level, kGLLevelES30);
    EXPECT_GE(caps.shaderLevel, 40);
    EXPECT_GE(caps.maxTextureSize, 2048);
    EXPECT_GE(caps.maxRenderTextureSize, 2048);
    EXPECT_GE(caps.maxTexImageUnits, 1);
    EXPECT_LE(caps.maxTexImageUnits, 32);
    EXPECT_LE(caps.gles.maxVertexAttributes, 11);
    EXPECT_GE(caps.maxMRTs, 1);
    EXPECT_TRUE(caps.hasRenderToTexture);
    EXPECT_TRUE(caps.hasInstancing);
    EXPECT_TRUE(caps.gles.hasInvalidateFramebuffer);
    EXPECT_TRUE(caps.gles.isPowerVR) << "the mobile-GPU rules hold for every renderer";
    EXPECT_EQ(caps.gles.shaderTagCount, 1);
    EXPECT_STREQ(caps.gles.shaderTags[0], "gles3 ");
    EXPECT_NE(api.glClear, nullptr);
    EXPECT_NE(api.glMapBufferRange, nullptr);
}

TEST_F(HeadlessGLTest, ExtensionTestMatchesWholeNamesOfTheRealList)
{
    GfxDeviceCaps caps;
    ApiLayerGLES api;
    api.Init(kGLLevelESLatest, kGLLevelESLatest, caps);
    const std::string& list = api.GetExtensionsString();
    ASSERT_GT(list.size(), 2u);
    // Every listed name is present; a name cut short by one character is not,
    // unless it is listed itself.
    size_t start = list.find_first_not_of(' ');
    int checked = 0;
    while (start != std::string::npos && checked < 40)
    {
        const size_t end = list.find(' ', start);
        const std::string name = list.substr(start, end - start);
        EXPECT_TRUE(api.HasExtension(name.c_str())) << name;
        const std::string shorter = name.substr(0, name.size() - 1);
        EXPECT_EQ(api.HasExtension(shorter.c_str()), list.find(" " + shorter + " ") != std::string::npos) << shorter;
        start = list.find_first_not_of(' ', end);
        ++checked;
    }
}

TEST(GLExtensionList, MatchesWholeNamesOnly)
{
    const std::string list = " GL_EXT_sRGB_write_control GL_OES_depth24 GL_KHR_debug ";
    struct Case
    {
        const char* name;
        bool expected;
    } const cases[] = {
        {"GL_EXT_sRGB", false}, // only a longer name begins with it
        {"GL_EXT_sRGB_write_control", true},
        {"GL_OES_depth24", true},
        {"GL_OES_depth", false},
        {"depth24", false},
        {"GL_KHR_debug", true},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApiLayerGLES::ExtensionListHas(list, c.name), c.expected) << c.name;
    EXPECT_TRUE(ApiLayerGLES::ExtensionListHas("GL_A GL_B", "GL_A"));
    EXPECT_TRUE(ApiLayerGLES::ExtensionListHas("GL_A GL_B", "GL_B"));
}
