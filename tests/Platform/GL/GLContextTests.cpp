/*
 * Checks the GL ES layer from the context up to the detection rules. The fixture opens a headless
 * surface before each of its test bodies, and tests that call ApiLayerGLES::Init rely on it for a
 * context to query; Init also makes its layer the current one, which TearDown undoes. Some tests
 * compare the filled GfxDeviceCaps with fixed bounds, others with what HasExtension says about the
 * same context, so they follow the driver's own list. The two tests outside the fixture pass plain
 * strings and flags to static functions, which covers combinations no single driver offers.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/GL/GLProcAddress.h"
#include "Platform/GL/GLSurface.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"

// These tests need Mesa's EGL (llvmpipe): they fail, not skip, without it.
class HeadlessGLTest : public testing::Test
{
protected:
    // Asks for a 32 by 16 surface and an ES 3 context. The two sizes differ so that a swapped
    // width and height would show in the size test.
    void SetUp() override
    {
        std::string error;
        m_Surface = CreateHeadlessGLSurface(32, 16, 3, error);
        // A fatal failure here makes GoogleTest skip the test body, so the bodies may use
        // m_Surface without a null check.
        ASSERT_NE(m_Surface, nullptr) << "no headless OpenGL ES context: " << error;
    }
    // GoogleTest runs this even when SetUp failed fatally, hence the null check.
    void TearDown() override
    {
        if (m_Surface != nullptr)
            DestroyGLSurface(m_Surface);
        // The layers are locals of the test bodies and are gone by now, while Init left a pointer
        // to one as the current layer. Without this reset the next test would start with a
        // dangling pointer.
        SetCurrentApiLayerGLES(nullptr);
    }

    // Owned by the fixture: created in SetUp and released in TearDown through DestroyGLSurface.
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
    // Three kinds of name are looked up: a function from ES 2.0, one that came with ES 3.0 and one
    // from an extension. The empty and the null name must both give null, not crash.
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
    // rfind with position 0 can match only at the start, so this is a prefix test: the text must
    // begin with "OpenGL ES 3." and the minor version is left open.
    EXPECT_EQ(caps.versionString.rfind("OpenGL ES 3.", 0), 0u) << caps.versionString;
    EXPECT_EQ(caps.fixedVersionString, caps.versionString);
    EXPECT_EQ(caps.gles.glesVersionFromText, 3);
    EXPECT_FALSE(caps.rendererString.empty());
    EXPECT_FALSE(caps.vendorString.empty());
    EXPECT_GE(api.GetVersion(), 30);
    // GetVersion packs major and minor into one number, so ES 3.2 is 3 * 10 + 2 = 32. The two
    // separate fields must agree with it.
    EXPECT_EQ(caps.gles.glMajorVersion * 10 + caps.gles.glMinorVersion, api.GetVersion());
    EXPECT_GE(caps.gles.level, kGLLevelES30);
    EXPECT_GE(caps.shaderLevel, 40);
    EXPECT_GE(caps.maxTextureSize, 2048);
    EXPECT_GE(caps.maxRenderTextureSize, 2048);
    EXPECT_GE(caps.maxTexImageUnits, 1);
    EXPECT_LE(caps.maxTexImageUnits, 32);
    // ES 3.0 guarantees at least 16 vertex attributes, so a value of 11 or less has to be a limit
    // set by the layer, not the driver's answer passed through.
    EXPECT_LE(caps.gles.maxVertexAttributes, 11);
    EXPECT_GE(caps.maxMRTs, 1);
    EXPECT_TRUE(caps.hasRenderToTexture);
    EXPECT_TRUE(caps.hasInstancing);
    EXPECT_TRUE(caps.gles.hasInvalidateFramebuffer);
    EXPECT_TRUE(caps.gles.isPowerVR) << "the mobile-GPU rules hold for every renderer";
    EXPECT_EQ(caps.gles.shaderTagCount, 1);
    // The trailing space is part of the expected tag. EXPECT_STREQ compares the characters, where
    // EXPECT_EQ would compare two pointers.
    EXPECT_STREQ(caps.gles.shaderTags[0], "gles3 ");
    EXPECT_NE(api.glClear, nullptr);
    EXPECT_NE(api.glMapBufferRange, nullptr);
    // Mesa's ES 3.2: compute, indirect draws, anisotropy and multisampling.
    EXPECT_TRUE(caps.hasComputeShaders);
    EXPECT_TRUE(caps.gles.hasDrawIndirect);
    EXPECT_GT(caps.gles.maxShaderStorageBufferBindings, 0);
    EXPECT_LE(caps.gles.maxShaderStorageBufferBindings, 24);
    EXPECT_GT(caps.gles.maxAtomicCounterBufferBindings, 0);
    EXPECT_LE(caps.gles.maxAtomicCounterBufferBindings, 24);
    EXPECT_TRUE(caps.hasAnisoFilter);
    EXPECT_GT(caps.maxAnisoLevel, 1);
    EXPECT_TRUE(caps.gles.hasDepth24);
    EXPECT_TRUE(caps.hasMultiSample);
    EXPECT_FALSE(caps.hasMultisampleRenderToTexture) << "render-to-texture multisampling is an ES 2.0 path";
    EXPECT_TRUE(caps.isGLES);
    EXPECT_FALSE(caps.isES20);
    EXPECT_FALSE(caps.isDesktopGL);
}

// The detection run at the ES 2.0 and ES 3 levels on Mesa's extension list:
// ES 2.0 leaves each flag to its extension, ES 3 sets the core ones.
TEST_F(HeadlessGLTest, DetectionFollowsTheLevelAndTheExtensionList)
{
    // The context stays the ES 3 one from SetUp in both rounds; what changes is the level given to
    // Init. That lets the ES 2.0 rules run against the same extension list as the ES 3 rules.
    for (const int level : {kGLLevelES20, kGLLevelES30})
    {
        GfxDeviceCaps caps;
        ApiLayerGLES api;
        api.Init(level, level, caps);
        // A reference into caps, so the table below reads what Init has just written.
        const GfxDeviceCapsGLES& g = caps.gles;
        const bool es20 = level == kGLLevelES20;
        auto has = [&](const char* name) { return api.HasExtension(name); };
        // The rule for features that became core in ES 3: true there without a look at the list,
        // and at ES 2.0 true only with the extension. For GL_OES_depth24 a context that doesn't
        // list it gives false at level ES 2.0 and true at ES 3.
        auto ruleB = [&](const char* name) { return !es20 || has(name); };
        // Pairs a detected flag with the value worked out separately from level and extensions.
        // The name is there for the failure message, since the loop reports every row from the
        // same line.
        struct Case
        {
            const char* field;
            bool value, expected;
        } const cases[] = {
            {"hasAnisoFilter", caps.hasAnisoFilter,
             has("GL_EXT_texture_filter_anisotropic") || has("WEBKIT_EXT_texture_filter_anisotropic")},
            {"hasDepth24", g.hasDepth24, ruleB("GL_OES_depth24")},
            {"hasHalfFloatLinear", g.hasHalfFloatLinear, ruleB("GL_OES_texture_half_float_linear")},
            {"hasTextureMultisample", g.hasTextureMultisample, has("GL_ARB_texture_multisample")},
            {"hasDepthNonlinear", g.hasDepthNonlinear, has("GL_NV_depth_nonlinear")},
            {"hasCoverageSample", g.hasCoverageSample, has("GL_NV_coverage_sample")},
            {"hasBlitScaled", g.hasBlitScaled, has("GL_EXT_framebuffer_multisample_blit_scaled")},
            {"hasDrawIndirect", g.hasDrawIndirect, false},
            {"hasSeamlessCubeMap", g.hasSeamlessCubeMap, false},
            {"hasQueryBufferObject", g.hasQueryBufferObject, false},
            {"hasIndirectParameters", g.hasIndirectParameters, false},
            {"hasMultisampleAPPLE", g.hasMultisampleAPPLE, false},
            {"hasDebugOutput", g.hasDebugOutput, false},
            {"bindRenderTargetsImmediately", g.bindRenderTargetsImmediately, false},
            {"hasMultiSample", caps.hasMultiSample, !es20 || caps.hasMultisampleRenderToTexture},
            {"hasShadowSamplers", caps.hasShadowSamplers, caps.hasNativeShadowMap},
            {"hasRenderTargetStencil", caps.hasRenderTargetStencil, ruleB("GL_OES_packed_depth_stencil")},
            {"hasSRGBRenderTextures", caps.hasSRGBRenderTextures, true},
            {"hasFramebufferSRGBControl", caps.hasFramebufferSRGBControl, false},
            {"isGLES", caps.isGLES, true},
            {"isES20", caps.isES20, es20},
            {"isDesktopGL", caps.isDesktopGL, false},
            {"isDesktopCore", caps.isDesktopCore, false},
            {"isMobileGPUFamily", caps.isMobileGPUFamily, true},
            {"useHighpFragmentPrecision", g.useHighpFragmentPrecision, !es20 || g.isTegra || g.isAdreno},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.value, c.expected) << c.field << " at level " << level;
        // Compares two booleans, so it fails in both directions: a level above 1 without the
        // filter flag, and the flag with a level of 1 or less. The sample count below is tied to
        // its flag in the same way.
        EXPECT_EQ(caps.maxAnisoLevel > 1, caps.hasAnisoFilter) << "level " << level;
        EXPECT_EQ(g.maxSamples > 1, caps.hasMultiSample) << "level " << level;
        // On ES 2.0 some extensions switch the query to another enum, as the DetectMultisample
        // table further down shows. Plain GL_MAX_SAMPLES at both levels means that none of them
        // did so here.
        EXPECT_EQ(g.maxSamplesQuery, GLenum(GL_MAX_SAMPLES)) << "level " << level;
        EXPECT_EQ(g.maxShaderStorageBufferBindings, 0) << "no compute below ES 3.1";
        EXPECT_EQ(g.maxTransformFeedbackBuffers, es20 ? 0 : 1) << "ES captures into one buffer; level " << level;
        EXPECT_GT(g.maxVaryingVectors, 0) << "level " << level;
    }
}

TEST_F(HeadlessGLTest, ExtensionTestMatchesWholeNamesOfTheRealList)
{
    GfxDeviceCaps caps;
    ApiLayerGLES api;
    api.Init(kGLLevelESLatest, kGLLevelESLatest, caps);
    const std::string& list = api.GetExtensionsString();
    // Fatal, because with an empty list the loop below would check nothing and the test would
    // still pass.
    ASSERT_GT(list.size(), 2u);
    // Every listed name is present; a name cut short by one character is not,
    // unless it is listed itself.
    size_t start = list.find_first_not_of(' ');
    int checked = 0;
    // Stops after 40 names, which bounds the work on a long list.
    while (start != std::string::npos && checked < 40)
    {
        const size_t end = list.find(' ', start);
        // For a last name with no space after it, end is npos and the length is simply too large,
        // so substr takes the rest. The search from npos then finds nothing and ends the loop.
        const std::string name = list.substr(start, end - start);
        EXPECT_TRUE(api.HasExtension(name.c_str())) << name;
        // start is on a non-space character, so name has at least one character and size() - 1
        // can't wrap around.
        const std::string shorter = name.substr(0, name.size() - 1);
        // The spaces on both sides turn a plain search into one for whole names. The expected
        // value is computed, not fixed at false, because a list may hold both a name and the same
        // name less its last character.
        EXPECT_EQ(api.HasExtension(shorter.c_str()), list.find(" " + shorter + " ") != std::string::npos) << shorter;
        start = list.find_first_not_of(' ', end);
        ++checked;
    }
}

// Uses TEST, not the fixture: ExtensionListHas is static and works on the string alone, so no
// context is needed.
TEST(GLExtensionList, MatchesWholeNamesOnly)
{
    // Padded with a space at both ends. The last two checks of this test use a list without
    // padding, so that the first and the last name are also found at the bare ends of the string.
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

// The multisample extensions, each with the entry points it loaded: a pair
// left incomplete is dropped, the shared storage slot too.
TEST(GLMultisampleDetection, EachExtensionCountsOnlyWithItsEntryPoints)
{
    // One call of DetectMultisample: the level, the extension names and which entry points were
    // loaded go in, and the remaining fields are what must come out.
    struct Case
    {
        const char* what;
        int level;
        std::string extensions;
        // Whether the storage, resolve and texture attachment functions were loaded. An extension
        // name without its functions must not count: in "the resolve missing" the name is listed
        // and storage is there, but appleResolve is false, so multisample is expected false.
        bool storage, appleResolve, textureAttachment;
        bool multisample, apple, renderToTexture;
        // The enum to ask the driver for its sample limit. It can change without multisampling
        // being on: "texture multisample alone" expects the texture query together with
        // multisample false.
        GLenum query;
        // Which loaded functions the caller has to forget. Storage is shared between extensions,
        // so dropping it affects the others: an incomplete APPLE pair expects it dropped, and the
        // complete NV pair listed after it then no longer counts. In the last row the APPLE pair
        // has already counted, so multisample stays true although the later IMG pair drops the
        // storage.
        bool dropStorage, dropAppleResolve, dropTextureAttachment;
    } const cases[] = {
        {"ES 3 needs no extension", kGLLevelES30, "", true, false, false, true, false, false, GL_MAX_SAMPLES, false, false, false},
        {"desktop", kGLLevelCore43, "", true, false, false, true, false, false, GL_MAX_SAMPLES, false, false, false},
        {"no context level", kGLLevelNone, "", true, false, false, false, false, false, GL_MAX_SAMPLES, false, false, false},
        {"ES 2.0 without extensions", kGLLevelES20, "", true, true, true, false, false, false, GL_MAX_SAMPLES, false, false, false},
        {"texture multisample alone", kGLLevelES20, "GL_ARB_texture_multisample", true, true, true, false, false, false,
         GL_MAX_COLOR_TEXTURE_SAMPLES, false, false, false},
        {"the resolving pair", kGLLevelES20, "GL_APPLE_framebuffer_multisample", true, true, false, true, true, false, GL_MAX_SAMPLES,
         false, false, false},
        {"the resolve missing", kGLLevelES20, "GL_APPLE_framebuffer_multisample", true, false, true, false, false, false, GL_MAX_SAMPLES,
         true, true, false},
        {"storage and blit", kGLLevelES20, "GL_NV_framebuffer_multisample GL_NV_framebuffer_blit", true, false, false, true, false, false,
         GL_MAX_SAMPLES, false, false, false},
        {"storage without blit", kGLLevelES20, "GL_NV_framebuffer_multisample", true, false, false, false, false, false, GL_MAX_SAMPLES,
         false, false, false},
        {"an incomplete pair leaves no storage for the next", kGLLevelES20,
         "GL_APPLE_framebuffer_multisample GL_NV_framebuffer_multisample GL_NV_framebuffer_blit", true, false, false, false, false, false,
         GL_MAX_SAMPLES, true, true, false},
        {"render to texture", kGLLevelES20, "GL_IMG_multisampled_render_to_texture", true, false, true, true, false, true,
         GL_MAX_SAMPLES_IMG, false, false, false},
        {"render to texture, the other name", kGLLevelES20, "GL_EXT_multisampled_render_to_texture", true, false, true, true, false, true,
         GL_MAX_SAMPLES, false, false, false},
        {"render to texture only counts on ES 2.0", kGLLevelES30, "GL_EXT_multisampled_render_to_texture", true, false, true, true, false,
         false, GL_MAX_SAMPLES, false, false, false},
        {"an incomplete later pair drops the storage an earlier one filled", kGLLevelES20,
         "GL_APPLE_framebuffer_multisample GL_IMG_multisampled_render_to_texture", true, true, false, true, true, false, GL_MAX_SAMPLES,
         true, false, true},
    };
    for (const Case& c : cases)
    {
        // For a row without extensions this is just two spaces, a list with no names in it.
        const std::string list = " " + c.extensions + " ";
        const MultisampleCapsGLES result = ApiLayerGLES::DetectMultisample(
            c.level, [&](const char* name) { return ApiLayerGLES::ExtensionListHas(list, name); }, c.storage, c.appleResolve,
            c.textureAttachment);
        EXPECT_EQ(result.hasMultisample, c.multisample) << c.what;
        // No column of its own: the sample limit is to be read exactly when multisampling was
        // found.
        EXPECT_EQ(result.readMaxSamples, c.multisample) << c.what;
        EXPECT_EQ(result.hasMultisampleAPPLE, c.apple) << c.what;
        EXPECT_EQ(result.hasMultisampleRenderToTexture, c.renderToTexture) << c.what;
        EXPECT_EQ(result.maxSamplesQuery, c.query) << c.what;
        EXPECT_EQ(result.dropStorage, c.dropStorage) << c.what;
        EXPECT_EQ(result.dropAppleResolve, c.dropAppleResolve) << c.what;
        EXPECT_EQ(result.dropTextureAttachment, c.dropTextureAttachment) << c.what;
    }
}
