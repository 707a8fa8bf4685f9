/*
 * Checks how a renderer's lightmap indices and light probe usage turn into shader keywords, bound
 * textures and probe coefficients. The fixture puts its own LightmapSettings into the manager
 * context, and the tests fill it with plain numbers as texture IDs so that each binding can be
 * recognised. Keywords, built-in texture slots and the manager context are process-wide state, so
 * the fixture saves and restores the keywords and the context, and the lightmap test clears the
 * slots before each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Renderers/RendererLightProbes.h"
#include "Runtime/Rendering/Renderers/RendererLighting.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/TexEnv.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

namespace RendererLightingTestsFile
{
class RendererLightingTest : public CameraTest
{
protected:
    void SetUp() override
    {
        m_Settings = static_cast<LightmapSettings*>(Object::Produce(ClassID::LightmapSettings));
        Object::AllocateInstanceID(m_Settings);
        m_Settings->Reset();
        // The manager that was registered before is remembered, because the context holds one
        // pointer per manager and the tests overwrite it.
        m_Previous = GetManagerFromContext(ManagerContext::kLightmapSettings);
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Settings);
        // Binding lightmaps switches global keywords, which would otherwise leak into tests that
        // run later in the same process.
        m_SavedKeywords = GetGlobalShaderState().m_GlobalKeywords;
    }
    void TearDown() override
    {
        GetGlobalShaderState().m_GlobalKeywords = m_SavedKeywords;
        // The context must let go of m_Settings before it is destroyed below; otherwise it would
        // keep a dangling manager pointer.
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Previous);
        // Only the probe lighting test creates probes; for the others the pointer is still null.
        if (m_Probes != nullptr)
            DestroyObjectWithChecks(m_Probes, true);
        DestroyObjectWithChecks(m_Settings, true);
        CameraTest::TearDown();
    }
    // Reads back what is bound under a built-in texture name. The masked property name is the
    // index of the built-in slot, so this works only for names registered as built-in textures.
    static TextureID BoundTexture(const char* name)
    {
        return GetBuiltinTexEnv(int(uint32_t(FastPropertyName::FindOrCreate(name)) & kBuiltinIndexMask)).m_TextureID;
    }

    LightmapSettings* m_Settings = nullptr;
    // Stays null until a test produces probes; from then on TearDown destroys them.
    LightProbes* m_Probes = nullptr;
    Object* m_Previous = nullptr;
    ShaderKeywordSet m_SavedKeywords;
};

TEST_F(RendererLightingTest, LightmapKeywordsAndTexturesFollowTheIndicesAndTheMode)
{
    // The seven keywords sit after the shadow keywords in the built-in order.
    const char* const names[] = {"LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE",
                                 "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ShaderKeywordMap::GetName(kKeywordLightmapOff + i), names[i]);

    // Each inner list is one lightmap: index 0 binds 101 and 102, index 1 binds 111 and 112. An
    // index past the end falls back to the default IDs, so index 7 binds 901 and 902.
    m_Settings->m_LightmapTextureIDs = {{101, 102}, {111, 112}};
    m_Settings->m_DefaultLightmapTextureIDs = {901, 902};
    m_Settings->m_DynamicLightmapTextureIDs = {{201, 202, 203}};
    m_Settings->m_DefaultDynamicLightmapTextureIDs = {951, 952, 953};
    struct Case
    {
        const char* what;
        // The two 16-bit halves of the packed index. 0xFFFF and 0xFFFE both mean no lightmap.
        uint32_t staticIndex, dynamicIndex;
        int mode, giMode;
        // One keyword is expected from each of the three groups: static, directional and dynamic.
        int staticKeyword, directionalKeyword, dynamicKeyword;
        // Expected texture IDs, where 0 means that the slot stays as the loop cleared it.
        TextureID lightmap, indirect, dynamicLightmap, directionality, normal;
    };
    const Case cases[] = {
        {"none", 0xFFFF, 0xFFFF, kLightmapsModeCombinedDirectional, 1, kKeywordLightmapOff, kKeywordDirLightmapOff,
         kKeywordDynamicLightmapOff, 0, 0, 0, 0, 0},
        {"baked 1, combined", 1, 0xFFFF, kLightmapsModeCombinedDirectional, 1, kKeywordLightmapOn, kKeywordDirLightmapCombined,
         kKeywordDynamicLightmapOff, 111, 112, 0, 0, 0},
        {"baked past the list", 7, 0xFFFF, kLightmapsModeNonDirectional, 1, kKeywordLightmapOn, kKeywordDirLightmapOff,
         kKeywordDynamicLightmapOff, 901, 902, 0, 0, 0},
        {"run-time mode 2 turns directional off", 0, 0xFFFF, kLightmapsModeSeparateDirectional, 2, kKeywordLightmapOn,
         kKeywordDirLightmapOff, kKeywordDynamicLightmapOff, 101, 102, 0, 0, 0},
        {"0xFFFE is none; dynamic, separate", 0xFFFE, 0, kLightmapsModeSeparateDirectional, 1, kKeywordLightmapOff,
         kKeywordDirLightmapSeparate, kKeywordDynamicLightmapOn, 0, 0, 201, 202, 203},
        {"dynamic past the list, combined", 0xFFFF, 3, kLightmapsModeCombinedDirectional, 1, kKeywordLightmapOff,
         kKeywordDirLightmapCombined, kKeywordDynamicLightmapOn, 0, 0, 951, 952, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the five slots first. Without this a texture bound by the previous case would
        // still be there, and a case that expects 0 could not tell a skipped binding from an old
        // one.
        for (const char* name : {"velko_Lightmap", "velko_LightmapInd", "velko_DynamicLightmap", "velko_DynamicDirectionality", "velko_DynamicNormal"})
            GetBuiltinTexEnv(int(uint32_t(FastPropertyName::FindOrCreate(name)) & kBuiltinIndexMask)).SetTexture(0, kTexDim2D, nullptr, nullptr);
        m_Settings->SetLightmapsMode(c.mode);
        m_Settings->SetGIMode(c.giMode);
        GlobalShaderState& keywords = GetGlobalShaderState();
        // The static index goes into the low half and the dynamic one into the high half: static 1
        // without a dynamic lightmap gives 0xFFFF0001.
        BindRendererLightmaps(*m_Settings, c.staticIndex | c.dynamicIndex << 16, keywords);
        // Walks all seven keywords, so the test also fails when a keyword of the previous case
        // stays on beside the new one.
        for (int bit = kKeywordLightmapOff; bit <= kKeywordDynamicLightmapOn; ++bit)
            EXPECT_EQ(keywords.m_GlobalKeywords.IsEnabled(bit), bit == c.staticKeyword || bit == c.directionalKeyword || bit == c.dynamicKeyword)
                << ShaderKeywordMap::GetName(bit);
        EXPECT_EQ(BoundTexture("velko_Lightmap"), c.lightmap);
        EXPECT_EQ(BoundTexture("velko_LightmapInd"), c.indirect);
        EXPECT_EQ(BoundTexture("velko_DynamicLightmap"), c.dynamicLightmap);
        EXPECT_EQ(BoundTexture("velko_DynamicDirectionality"), c.directionality);
        EXPECT_EQ(BoundTexture("velko_DynamicNormal"), c.normal);
    }
}

TEST_F(RendererLightingTest, ProbesLightOnlyUnlightmappedRenderersOfAUsageWithItsSource)
{
    TestBoxRenderer& renderer = MakeBox("r", Vector3f(0, 0, 0));
    struct Case
    {
        int usage, staticIndex, dynamicIndex;
        // The two sources handed to the call: usage 1 depends on the first and usage 2 on the
        // second, while usage 0 takes neither.
        bool probes, second, expected;
    };
    // A valid index of either kind rules probes out even when both sources are there: static 0 and
    // dynamic 3 give false. Static 65534 still gives true, because it counts as no lightmap.
    const Case cases[] = {
        {1, -1, -1, true, false, true},  {1, -1, -1, false, true, false}, {2, -1, -1, false, true, true},
        {2, -1, -1, true, false, false}, {1, 0, -1, true, true, false},   {1, -1, 3, true, true, false},
        {1, 65534, -1, true, true, true}, {0, -1, -1, true, true, false},
    };
    for (const Case& c : cases)
    {
        renderer.SetLightProbeUsage(c.usage);
        renderer.SetLightmapIndex(c.staticIndex, 0);
        // The second argument picks the kind of index: 0 is the static lightmap and 1 the dynamic
        // one.
        renderer.SetLightmapIndex(c.dynamicIndex, 1);
        EXPECT_EQ(RendererUsesLightProbes(renderer, c.probes, c.second), c.expected)
            << c.usage << " " << c.staticIndex << " " << c.dynamicIndex << " " << c.probes << c.second;
    }
}

TEST_F(RendererLightingTest, TheRenderersProbeLightingComesByUsageOrFallsBackToTheDefault)
{
    m_Probes = static_cast<LightProbes*>(Object::Produce(ClassID::LightProbes));
    Object::AllocateInstanceID(m_Probes);
    m_Probes->m_Data.m_Positions.push_back(Vector3f(0, 0, 0));
    m_Probes->m_Data.m_Positions.push_back(Vector3f(1, 0, 0));
    m_Probes->m_BakedCoefficients.resize(2);
    // Each coefficient of probe 1 is half its index, so a value read back tells which one it was:
    // entry 4 is 2 and entry 26 is 13.
    for (int i = 0; i < 27; ++i)
        m_Probes->m_BakedCoefficients[1].sh[i] = float(i) * 0.5f;
    m_Settings->SetLightProbes(m_Probes);
    TestBoxRenderer& renderer = MakeBox("r", Vector3f(0, 0, 0));
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    float defaults[27], out[27];
    for (int i = 0; i < 27; ++i)
        defaults[i] = 9.0f;

    // Usage 2: the probe the hint names.
    renderer.SetLightProbeUsage(2);
    renderer.SetLightProbeHint(1);
    GetRendererLightProbeSH(renderer, bounds, defaults, true, out);
    EXPECT_EQ(out[4], 2.0f);
    EXPECT_EQ(out[26], 13.0f);
    // Not asked to use probes, or a usage that reads none: the default.
    GetRendererLightProbeSH(renderer, bounds, defaults, false, out);
    EXPECT_EQ(out[4], 9.0f);
    renderer.SetLightProbeUsage(0);
    EXPECT_FALSE(InterpolateRendererLightProbes(renderer, bounds, out));
    GetRendererLightProbeSH(renderer, bounds, defaults, true, out);
    EXPECT_EQ(out[0], 9.0f);
    // Without lightmap settings nothing interpolates.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
    // Usage 1 is set so that the missing settings, and not the usage 0 from above, are what makes
    // the call return false.
    renderer.SetLightProbeUsage(1);
    EXPECT_FALSE(InterpolateRendererLightProbes(renderer, bounds, out));
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Settings);
}
} // namespace RendererLightingTestsFile
