#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Device/Shaders/ShaderVariantCollection.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace ShaderVariantCollectionTestsFile
{
// The first subshader lies above the test's level of detail; in the second,
// the first ForwardAdd pass is a grab pass; the third has an ordinary one.
const char kPrewarmShader[] = R"(Shader "Test/Prewarm" {
SubShader { LOD 500 Pass { Tags { "LightMode" = "ForwardBase" } } }
SubShader {
    LOD 100
    GrabPass { Tags { "LightMode" = "ForwardAdd" } }
    Pass { Tags { "LightMode" = "ForwardBase" } }
    Pass { Tags { "LightMode" = "ForwardAdd" } }
}
SubShader { LOD 100 Pass { Tags { "LightMode" = "ForwardAdd" } } }
})";

constexpr int kForwardBase = 4, kForwardAdd = 5, kShadowCaster = 8;

struct ContentsRecorder
{
    std::vector<std::pair<int, int>> visits; // (subshader, light mode)
};

void RecordVisit(Shader&, int subShader, Tintwork::Pass& pass, const VariantInfo&, void*, void* user)
{
    static_cast<ContentsRecorder*>(user)->visits.push_back({subShader, pass.m_LightMode});
}

class ShaderVariantCollectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeShaderSystem();
        m_SavedLOD = Shader::GetGlobalMaximumLOD();
        Shader::SetGlobalMaximumLOD(300);
    }
    void TearDown() override
    {
        Shader::SetGlobalMaximumLOD(m_SavedLOD);
        for (Object* o : m_Objects)
            DestroyObjectWithChecks(o, true);
        Shader::CleanupShaderAssets();
        CleanupShaderSystem();
    }
    Shader* NewShader(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        EXPECT_TRUE(shader->SetScriptAndParse(text));
        m_Objects.push_back(shader);
        return shader;
    }
    ShaderVariantCollection* NewCollection(Shader* shader, const std::vector<int>& passTypes, const char* keywords = "")
    {
        auto* collection = static_cast<ShaderVariantCollection*>(Object::Produce(ClassID::ShaderVariantCollection));
        m_Objects.insert(m_Objects.begin(), collection);
        ShaderInfo& info = collection->GetShaders()[PPtr<Shader>(shader)];
        for (int type : passTypes)
        {
            VariantInfo variant;
            ShaderKeywordSet::FromString(keywords, variant.keywords);
            variant.passType = type;
            info.variants.items.push_back(variant);
        }
        return collection;
    }

    int m_SavedLOD = 0;
    std::vector<Object*> m_Objects;
};

// Which pass serves each variant: the level of detail skips the first
// subshader, a grab pass found first serves nothing, unknown pass types and
// types without a pass are skipped.
TEST_F(ShaderVariantCollectionTest, VariantsFindTheirPass)
{
    // Grab passes need render textures of any size.
    const bool savedRenderToTexture = gGraphicsCaps.hasRenderToTexture;
    const int savedNPOT = gGraphicsCaps.npotRenderTextureSupport;
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.npotRenderTextureSupport = 1;
    Shader* shader = NewShader(kPrewarmShader);
    gGraphicsCaps.hasRenderToTexture = savedRenderToTexture;
    gGraphicsCaps.npotRenderTextureSupport = savedNPOT;
    ShaderVariantCollection* collection = NewCollection(shader, {kForwardBase, kForwardAdd, 12, kShadowCaster});
    ContentsRecorder recorder;
    collection->ForEachVariantPass(&RecordVisit, nullptr, &recorder);
    const std::vector<std::pair<int, int>> expected = {{1, kForwardBase}};
    EXPECT_EQ(recorder.visits, expected);
}

// On Mesa each served variant draws once, after five priming draws, inside
// the frame already open; the keywords and matrices are put back and a
// second warm draws nothing.
TEST_F(ShaderVariantCollectionTest, PrewarmDrawsEachServedVariantOnce)
{
    GfxReportCapture capture;
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(16, 16, error)) << error;
    Shader* shader = NewShader(kPrewarmShader);
    ShaderVariantCollection* collection = NewCollection(shader, {kForwardBase, kForwardBase, kForwardAdd, 12}, "FOG_LINEAR");
    GfxDeviceGLES& device = *harness.device;
    device.BeginFrame();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    device.SetViewMatrix(view);
    GlobalShaderState& global = GetGlobalShaderState();
    const ShaderKeywordSet keywords = global.m_GlobalKeywords;
    device.ResetFrameStats();
    collection->PrewarmVariants();
    EXPECT_TRUE(collection->IsPrewarmed());
    // Five priming draws of the first pass, then the two variants.
    EXPECT_EQ(device.GetFrameStats().GetCounters().drawCalls, 7u);
    EXPECT_TRUE(device.IsInsideFrame());
    EXPECT_TRUE(global.m_GlobalKeywords == keywords);
    EXPECT_EQ(device.GetViewMatrix().GetPosition(), Vector3f(1, 2, 3));
    collection->PrewarmVariants();
    EXPECT_EQ(device.GetFrameStats().GetCounters().drawCalls, 7u);
    device.EndFrame();
}

// A warm-up in a frame whose depth holds only its clear draws a pass that
// tests less-or-equal and writes nothing with the depth test on, as the
// scene's later draws of it find it (the device leaves such a test off
// while the depth holds only a clear): the priming draws write depth.
TEST_F(ShaderVariantCollectionTest, PrewarmDrawsAWritelessPassWithTheDepthTestOn)
{
    GfxReportCapture capture;
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(16, 16, error)) << error;
    Shader* shader = NewShader(R"(Shader "Test/Ray" { SubShader { Pass { Tags { "LightMode" = "ForwardBase" } ZWrite Off } } })");
    ShaderVariantCollection* collection = NewCollection(shader, {kForwardBase});
    GfxDeviceGLES& device = *harness.device;
    device.BeginFrame();
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.ResetFrameStats();
    collection->PrewarmVariants();
    EXPECT_EQ(device.GetFrameStats().GetCounters().drawCalls, 6u);
    EXPECT_TRUE(device.GetApi().IsCapEnabled(kGLCapDepthTest));
    device.EndFrame();
}

// The null device opens and closes the frame and draws nothing; an empty
// collection opens no frame at all.
TEST_F(ShaderVariantCollectionTest, NullDeviceAndEmptyCollections)
{
    GfxDeviceRecording device;
    SetGfxDevice(&device);
    Shader* shader = NewShader(kPrewarmShader);
    ShaderVariantCollection* collection = NewCollection(shader, {kForwardBase});
    collection->PrewarmVariants();
    EXPECT_EQ(device.CountLogged("BeginFrame"), 1);
    EXPECT_EQ(device.CountLogged("EndFrame"), 1);
    EXPECT_EQ(device.CountLogged("DrawBuffers"), 0);
    auto* empty = static_cast<ShaderVariantCollection*>(Object::Produce(ClassID::ShaderVariantCollection));
    m_Objects.insert(m_Objects.begin(), empty);
    empty->PrewarmVariants();
    EXPECT_TRUE(empty->IsPrewarmed());
    EXPECT_EQ(device.CountLogged("BeginFrame"), 1);
    SetGfxDevice(nullptr);
}

// A stored collection lists (shader, variants) pairs; a shader listed twice
// keeps its first variants, and keyword texts become keyword sets.
struct StoredCollection
{
    std::vector<std::pair<PPtr<Shader>, ShaderInfo>> m_Shaders;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Shaders); }
};

TEST_F(ShaderVariantCollectionTest, ReadingKeepsTheFirstEntryOfAShader)
{
    Shader* shader = NewShader(kPrewarmShader);
    StoredCollection stored;
    ShaderInfo first, second;
    VariantInfo variant;
    ShaderKeywordSet::FromString("FOG_EXP2 SHADOWS_OFF", variant.keywords);
    variant.passType = kForwardAdd;
    first.variants.items = {variant, variant};
    second.variants.items = {VariantInfo()};
    stored.m_Shaders = {{PPtr<Shader>(shader), first}, {PPtr<Shader>(shader), second}};

    StreamedBinaryWrite writer;
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacheWriter(bytes);
    writer.GetCachedWriter().InitWrite(cacheWriter);
    stored.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();

    ShaderVariantCollection::ShaderMap map;
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    reader.Transfer(map, "m_Shaders");
    EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
    ASSERT_EQ(map.size(), 1u);
    const std::vector<VariantInfo>& variants = map.begin()->second.variants.items;
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[1].passType, kForwardAdd);
    std::string text;
    ShaderKeywordSet::ToString(variants[1].keywords, text);
    EXPECT_EQ(text, "FOG_EXP2 SHADOWS_OFF");
}
} // namespace ShaderVariantCollectionTestsFile
