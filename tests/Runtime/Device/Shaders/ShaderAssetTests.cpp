/*
 * Tests shaders and materials as loaded assets: parsing and reparsing of shader texts, lookup by
 * name or through a replaceable built-in loader, the shared clear and error shaders, copies of
 * materials for renderers, and the release of GPU programs. The fixture starts the shader system,
 * remembers the installed loader and collects objects in a list that TearDown destroys in reverse
 * order. Much of the tested state is global, such as the loader, the remembered shaders and the
 * current device. Tests therefore call CleanupShaderAssets to forget remembered shaders, and those
 * that set a device take it out again at their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Device/Shaders/ShaderTags.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

using Velko::Material;

namespace
{
// The two subshaders differ in their RenderType, so a tag lookup can tell index 0 from index 1.
// The dependency maps the key "BaseMapShader" to the shader name "Test/Base".
const char kTaggedShader[] = R"(Shader "Test/Tagged" {
Properties { _Color ("Color", Color) = (0.5, 0.5, 0.5, 1) }
SubShader { Tags { "RenderType" = "Opaque" "DisableBatching" = "True" } Pass { } }
SubShader { Tags { "RenderType" = "Cutout" } Pass { } }
Dependency "BaseMapShader" = "Test/Base"
})";
const char kBaseShader[] = R"(Shader "Test/Base" { SubShader { Pass { } } })";
const char kFadingShader[] = R"(Shader "Test/Fading" { SubShader { Tags { "DisableBatching" = "LODFading" } Pass { } } })";

class ShaderAssetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeShaderSystem();
        // The loader is a global that some tests replace. It is saved here so that TearDown can
        // put it back for the next test.
        m_ModuleLoader = Shader::GetBuiltinShaderLoader();
    }
    void TearDown() override
    {
        // Reverse order of creation destroys a material before the shader it was made from.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        Shader::SetBuiltinShaderLoader(m_ModuleLoader);
        Shader::CleanupShaderAssets();
        CleanupShaderSystem();
    }
    Shader* NewShader(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        // Listed before parsing, so the object is destroyed in TearDown even when the text fails
        // to parse.
        m_Objects.push_back(shader);
        EXPECT_TRUE(shader->SetScriptAndParse(text)) << text;
        return shader;
    }
    // Passes its argument through, so a creating call can be wrapped in place. Null is accepted
    // and not listed, which leaves the null check to the test.
    Material* Keep(Material* material)
    {
        if (material != nullptr)
            m_Objects.push_back(material);
        return material;
    }

    // Gathers the reports issued while a test runs; an empty list proves that no warning was
    // given.
    GfxReportCapture m_Capture;
    // Owns what it lists: each object may be entered once only, and an object that a test destroys
    // itself must stay out.
    std::vector<Object*> m_Objects;
    Shader* (*m_ModuleLoader)(const char*) = nullptr;
};

// The loader is a plain function pointer without a context argument, so its answer and the name it
// was asked for pass through these globals. They outlive a test, so tests set the result back to
// null before the shader it points to is destroyed.
Shader* s_LoaderResult = nullptr;
std::string s_LoaderAskedFor;
Shader* TestBuiltinShaderLoader(const char* resourceName)
{
    s_LoaderAskedFor = resourceName;
    return s_LoaderResult;
}
} // namespace

TEST_F(ShaderAssetTest, SubShaderQueriesAndBatchingFlag)
{
    // Made first, so that the dependency in the tagged text has a loaded shader of that name to
    // resolve to.
    Shader* base = NewShader(kBaseShader);
    Shader* tagged = NewShader(kTaggedShader);
    const int renderType = ShaderTagID("RenderType");
    EXPECT_EQ(tagged->GetSubShaderWithTagValue(renderType, ShaderTagID("Opaque")), 0);
    EXPECT_EQ(tagged->GetSubShaderWithTagValue(renderType, ShaderTagID("Cutout")), 1);
    // No subshader carries this value, which gives -1 and not the index of a fallback.
    EXPECT_EQ(tagged->GetSubShaderWithTagValue(renderType, ShaderTagID("Transparent")), -1);
    EXPECT_EQ(tagged->GetActiveSubShaderIndex(), 0);
    // "DisableBatching" = "True" disables batching even at 0, while a shader without the tag keeps
    // batching at 0.5.
    EXPECT_TRUE(tagged->IsBatchingDisabled(0.0f));
    EXPECT_FALSE(base->IsBatchingDisabled(0.5f));
    Shader* fading = NewShader(kFadingShader);
    // With "LODFading" the answer depends on the argument: batching stays on at 0 and is disabled
    // at 0.5.
    EXPECT_FALSE(fading->IsBatchingDisabled(0.0f));
    EXPECT_TRUE(fading->IsBatchingDisabled(0.5f));
    EXPECT_EQ(tagged->GetDependencyShader("BaseMapShader"), base);
    EXPECT_EQ(tagged->GetDependencyShader("Missing"), nullptr);
}

TEST_F(ShaderAssetTest, AShaderLoadedOnTheLoadingThreadParsesOnFirstUse)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Objects.push_back(shader);
    shader->TextAsset::SetScript(kBaseShader); // as loaded: the text without a build
    // Leaves the shader marked as waiting, with no runtime shader. Its name and support can be
    // asked for once EnsureParsed has built it on this thread.
    shader->AwakeAfterLoadThreaded();
    EXPECT_TRUE(shader->NeedsParse());
    EXPECT_EQ(shader->GetRuntimeShader(), nullptr);
    shader->EnsureParsed();
    EXPECT_FALSE(shader->NeedsParse());
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "Test/Base");
    // A dependency still waiting is parsed when another shader's build asks for it.
    Shader* waiting = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Objects.push_back(waiting);
    waiting->TextAsset::SetScript(R"(Shader "Test/Waiting" { SubShader { Pass { } } })");
    waiting->AwakeAfterLoadThreaded();
    ASSERT_TRUE(waiting->NeedsParse());
    Shader* user = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Objects.push_back(user);
    // The reference is recorded by hand and the shader marked as baked, so the build looks for
    // "Test/Waiting" among its recorded dependencies, where it meets a shader that is not parsed
    // yet.
    user->m_Dependencies.push_back(PPtr<Shader>(waiting));
    user->m_ShaderIsBaked = true;
    ASSERT_TRUE(user->SetScriptAndParse(R"(Shader "Test/User" { SubShader { Pass { } } Dependency "Base" = "Test/Waiting" })"));
    EXPECT_FALSE(waiting->NeedsParse());
    // The waiting shader is parsed in the middle of this build, so its name must not replace the
    // one being built.
    EXPECT_STREQ(user->GetName(), "Test/User") << "the build's own name is kept";
}

// A delete batch unregisters its objects here and runs their destructors on
// the deleter thread, while this thread goes on finding shaders by name: a
// shader handed over is found no more from the moment it leaves the table.
TEST_F(ShaderAssetTest, AShaderHandedToTheDeleterIsFoundNoMore)
{
    // Produced directly and not through NewShader, because the test deletes the shader itself and
    // TearDown must not destroy it again.
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(shader->SetScriptAndParse(R"(Shader "Test/Handed Over" { SubShader { Pass { } } })"));
    ASSERT_EQ(Shader::Find("Test/Handed Over"), shader);
    {
        // The creation lock is held for the unregistering step only. The scope releases it before
        // the lookup and the delete.
        ObjectCreationAutoLock lock;
        PrepareObjectForDeletion(shader);
    }
    // The destructor has not run yet, so it is the unregistering that takes the shader out of the
    // name table.
    EXPECT_EQ(Shader::Find("Test/Handed Over"), nullptr);
    Object::DeleteObject(shader);
    EXPECT_EQ(Shader::Find("Test/Handed Over"), nullptr);
}

TEST_F(ShaderAssetTest, TheClearShaderComesFromTheBuiltinResourcesOnce)
{
    Shader* clear = NewShader(R"(Shader "Hidden/InternalClear" { SubShader { Pass { } } })");
    EXPECT_EQ(Shader::GetClearShader(), clear) << "without a loader: the loaded shader of that name";
    // Forgets the clear shader found above; otherwise the next call would return it without asking
    // the loader.
    Shader::CleanupShaderAssets();
    Shader* fromResources = NewShader(R"(Shader "Hidden/InternalClear" { SubShader { Pass { } Pass { } } })");
    s_LoaderResult = fromResources;
    Shader::SetBuiltinShaderLoader(&TestBuiltinShaderLoader);
    EXPECT_EQ(Shader::GetClearShader(), fromResources);
    // The loader is asked by resource file name, whereas the lookup without a loader goes by the
    // shader's own name, "Hidden/InternalClear".
    EXPECT_EQ(s_LoaderAskedFor, "Internal-Clear.shader");
    // From here on the loader has nothing to give, so getting the same shader again proves that
    // the first answer was stored.
    s_LoaderResult = nullptr;
    EXPECT_EQ(Shader::GetClearShader(), fromResources) << "remembered";
}

// The error shader is the built-in resource's when the resource file has
// one: its runtime shader is the one every shader that cannot run takes.
TEST_F(ShaderAssetTest, TheErrorShaderComesFromTheBuiltinResources)
{
    // The first clean-up forgets a remembered error shader and the call below fetches one, which
    // is destroyed. The second clean-up then drops the pointer to it, so that the next request
    // starts afresh.
    Shader::CleanupShaderAssets();
    if (Shader* earlier = Shader::GetErrorShader())
        DestroyObjectWithChecks(earlier, true); // made in code by an earlier test
    Shader::CleanupShaderAssets();
    Shader* fromResources = NewShader(R"(Shader "Hidden/InternalErrorShader" { SubShader { Pass { Color (0, 1, 0, 1) } } })");
    s_LoaderResult = fromResources;
    // A name left over from an earlier test could otherwise satisfy the check below.
    s_LoaderAskedFor.clear();
    Shader::SetBuiltinShaderLoader(&TestBuiltinShaderLoader);
    EXPECT_EQ(Shader::GetErrorShader(), fromResources);
    EXPECT_EQ(s_LoaderAskedFor, "Internal-ErrorShader.shader");
    // The resource does not get a runtime shader of its own beside the shared one: both are the
    // same object, compared by address.
    EXPECT_EQ(fromResources->GetRuntimeShader(), &Tintwork::GetErrorRuntimeShader());
    s_LoaderResult = nullptr;

    Shader* broken = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Objects.push_back(broken);
    // ZTest without a value makes the parse fail. The call returns false, yet the shader is left
    // with the error runtime shader and not with null.
    EXPECT_FALSE(broken->SetScriptAndParse("Shader \"Test/Broken\" { SubShader { Pass { ZTest } } }"));
    EXPECT_EQ(broken->GetRuntimeShader(), fromResources->GetRuntimeShader()) << "the resource's runtime shader stands in";
    EXPECT_EQ(Shader::GetErrorShader(), fromResources) << "remembered";
    // Cleaned up and asked again: the same asset, parsed again.
    Shader::CleanupShaderAssets();
    // The loader returns null by now, so this answer does not come from it.
    EXPECT_EQ(Shader::GetErrorShader(), fromResources);
    ASSERT_NE(fromResources->GetRuntimeShader(), nullptr);
    EXPECT_EQ(fromResources->GetRuntimeShader(), &Tintwork::GetErrorRuntimeShader());
}

// A shader standing on the error runtime shader lets go of it when that is
// destroyed, and does not free it a second time at the clean-up.
TEST_F(ShaderAssetTest, AShaderOnTheErrorShaderLetsGoOfItWhenItGoes)
{
    Shader* broken = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Objects.push_back(broken);
    EXPECT_FALSE(broken->SetScriptAndParse("Shader \"Test/Broken\" { SubShader { Pass { ZTest } } }"));
    ASSERT_EQ(broken->GetRuntimeShader(), &Tintwork::GetErrorRuntimeShader());
    // Destroys the runtime shader while a shader still points to it. That pointer has to become
    // null, as it would dangle otherwise.
    Tintwork::CleanupErrorRuntimeShader();
    EXPECT_EQ(broken->GetRuntimeShader(), nullptr);
    EXPECT_FALSE(broken->IsSupported());
    Shader::CleanupShaderAssets();
    EXPECT_EQ(broken->GetRuntimeShader(), nullptr);
}

// A new text gives the materials of the shader the new text's properties;
// the values they hold stay.
TEST_F(ShaderAssetTest, ANewTextMakesMaterialsDropTheOldProperties)
{
    Shader* shader = NewShader(kTaggedShader);
    Material* material = Keep(Material::CreateMaterial(shader, 0));
    const int color = FastPropertyName::FindOrCreate("_Color");
    EXPECT_EQ(material->GetColor(color), Vector4f(0.5f, 0.5f, 0.5f, 1.0f));
    const int cutoff = FastPropertyName::FindOrCreate("_Cutoff");
    EXPECT_FLOAT_EQ(material->GetFloat(cutoff), 0.0f) << "not a property of the first text";
    ASSERT_TRUE(shader->SetScriptAndParse(R"(Shader "Test/Tagged" {
Properties { _Color ("Color", Color) = (0.25, 0.5, 1, 1) _Cutoff ("Cutoff", Range(0, 1)) = 0.75 }
SubShader { Pass { } }
})"));
    // The material held no value for _Cutoff, so it takes the new default of 0.75. Its _Color was
    // filled from the first text and stays at 0.5, 0.5, 0.5 although the new default is 0.25, 0.5,
    // 1.
    EXPECT_FLOAT_EQ(material->GetFloat(cutoff), 0.75f);
    EXPECT_EQ(material->GetColor(color), Vector4f(0.5f, 0.5f, 0.5f, 1.0f)) << "the material's own value";
}

TEST_F(ShaderAssetTest, RendererInstancesAreMadeOnceAndCopyTheValues)
{
    Shader* shader = NewShader(kTaggedShader);
    Material* shared = Keep(Material::CreateMaterial(shader, 0));
    // Name, color, keyword, render queue and tag override are all set on the source, so that each
    // can be checked on the copy below.
    shared->SetName("Bark");
    const int color = FastPropertyName::FindOrCreate("_Color");
    shared->SetColor(color, Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    shared->EnableKeyword("FOG_EXP");
    shared->SetCustomRenderQueue(2100);
    shared->SetOverrideTag("RenderType", "Cutout");
    // Any object serves as the renderer here: only its instance ID is kept.
    Material* renderer = Keep(Material::CreateMaterial(nullptr, 0));

    Material* instance = Keep(Material::GetInstanceForRenderer(shared, renderer, 1));
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Bark (Instance)");
    EXPECT_EQ(instance->GetOwnerRendererID(), renderer->GetInstanceID());
    EXPECT_EQ(instance->GetShader(), shader);
    EXPECT_EQ(instance->GetColor(color), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(instance->GetShaderKeywords(), "FOG_EXP");
    EXPECT_EQ(instance->GetRenderQueue(), 2100);
    // "Opaque" comes from the first subshader of the shader; the override "Cutout" set on the
    // source is not copied.
    EXPECT_EQ(instance->GetTag("RenderType", false, ""), "Opaque") << "tag overrides stay with the source";
    instance->SetColor(color, Vector4f(1, 0, 0, 1));
    EXPECT_EQ(shared->GetColor(color), Vector4f(0.25f, 0.5f, 0.75f, 1.0f)) << "the copy has its own sheet";
    // Not passed to Keep: this is the instance already listed, and a second entry would have
    // TearDown destroy it twice.
    EXPECT_EQ(Material::GetInstanceForRenderer(instance, renderer, 0), instance) << "already this renderer's";
    EXPECT_TRUE(m_Capture.Reports().empty());

    // The player's world always plays: another renderer gets its own copy
    // without the edit-mode warning.
    Material* otherRenderer = Keep(Material::CreateMaterial(nullptr, 0));
    Material* other = Keep(Material::GetInstanceForRenderer(shared, otherRenderer, 0));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, shared);
    EXPECT_NE(other, instance);
    EXPECT_TRUE(m_Capture.Reports().empty());
}

TEST_F(ShaderAssetTest, DefaultMaterialsAreSharedUntilTheCleanUp)
{
    Material* plain = Material::GetDefaultMaterial();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Material::GetDefaultMaterial(), plain);
    EXPECT_EQ(plain->GetShader(), nullptr);
    EXPECT_EQ(plain->GetHideFlags(), Object::kHideAndDontSave);
    Material* standard = Material::GetDefaultStandardMaterial();
    ASSERT_NE(standard, nullptr);
    EXPECT_NE(standard, plain);
    // The default Standard material still gets a shader when its own is not loaded, unlike the
    // plain default, whose shader is null.
    EXPECT_EQ(standard->GetShader(), Shader::GetErrorShader()) << "no \"Standard\" shader is loaded";
    // A renderer without a material gets a copy of the Standard one.
    Material* renderer = Keep(Material::CreateMaterial(nullptr, 0));
    // With no source material the Standard one is copied, so the renderer can change its instance
    // without touching the shared default.
    Material* instance = Keep(Material::GetInstanceForRenderer(nullptr, renderer, 1));
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, standard);
    EXPECT_EQ(instance->GetShader(), standard->GetShader());
    EXPECT_EQ(Material::GetInstanceForRenderer(nullptr, nullptr, 1), standard) << "no renderer: the material itself";
    // Both are listed once, at the end, however often they were asked for. TearDown then destroys
    // them before it cleans up the shader assets.
    Keep(plain);
    Keep(standard);
}

TEST_F(ShaderAssetTest, TheModuleLoadsBuiltinShadersFromTheResourceFile)
{
    EXPECT_EQ(m_ModuleLoader, &LoadBuiltinShaderResource);
    // No resource file read: no shader, and the clear shader comes by its name.
    EXPECT_EQ(LoadBuiltinShaderResource("Internal-Clear.shader"), nullptr);
    // Drops any clear shader remembered so far, so that the lookup runs again: the loader finds
    // nothing and the name decides.
    Shader::CleanupShaderAssets();
    Shader* byName = NewShader(R"(Shader "Hidden/InternalClear" { SubShader { Pass { } } })");
    EXPECT_EQ(Shader::GetClearShader(), byName);
}

TEST_F(ShaderAssetTest, PropertySheetsPassesAndLoadLookups)
{
    Shader* base = NewShader(kBaseShader);
    Shader* tagged = NewShader(kTaggedShader);

    Tintwork::PropertySheet* sheet = tagged->CreatePropertySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->HasProperty(FastPropertyName::FindOrCreate("_Color")));
    EXPECT_NE(sheet, tagged->GetRuntimeShader()->m_Properties) << "a copy the caller owns";
    // The sheet is reference-counted and the caller holds a reference, which has to be given back
    // by hand since the fixture does not track sheets.
    sheet->Release();

    // The device lives on this stack frame, so the global pointer to it is reset before the test
    // returns.
    GfxDeviceNull device;
    SetGfxDevice(&device);
    GlobalShaderState& global = GetGlobalShaderState();
    // The subshader index comes first and the pass index second. An index out of range gives null,
    // as the two calls below show with pass 5 and subshader 7.
    EXPECT_NE(tagged->ApplyPass(0, 0, tagged->GetRuntimeShaderDefaults(), global), nullptr);
    EXPECT_EQ(tagged->ApplyPass(0, 5, nullptr, global), nullptr) << "no such pass";
    EXPECT_EQ(tagged->ApplyPass(7, 0, nullptr, global), nullptr) << "no such subshader";
    SetGfxDevice(nullptr);

    // Not baked: found by name and recorded once; baked: only among the
    // recorded ones; the shader itself is never its own dependency.
    std::vector<PPtr<Shader>> dependencies;
    // The first call adds the shader to the list; the second finds it there and adds nothing, so
    // the size stays 1.
    EXPECT_EQ(FindShaderForLoad("Test/Base", dependencies, false, tagged), base);
    EXPECT_EQ(FindShaderForLoad("Test/Base", dependencies, false, tagged), base);
    EXPECT_EQ(dependencies.size(), 1u);
    EXPECT_EQ(FindShaderForLoad("Test/Tagged", dependencies, false, tagged), nullptr);
    std::vector<PPtr<Shader>> none;
    // The shader is loaded and has this name, but a baked lookup with an empty list still finds
    // nothing. With the list filled above it succeeds.
    EXPECT_EQ(FindShaderForLoad("Test/Base", none, true, tagged), nullptr);
    EXPECT_EQ(FindShaderForLoad("Test/Base", dependencies, true, tagged), base);
}

namespace
{
// One pass with a single subprogram, so a case has exactly one GPU program to count.
const char kProgramShader[] = R"(Shader "Test/With Program" {
SubShader { Pass { Program "vp" { SubProgram "gles3 " { "!!GLES3" } } } } })";

// Looks only in the first pass of the first subshader, skipping empty program slots, and returns
// null when none has a subprogram. The pointer is not owned by the caller.
Tintwork::SubProgram* FirstSubProgram(Shader& shader)
{
    for (const auto& program : shader.GetRuntimeShader()->m_SubShaders[0]->m_Passes[0]->m_State.programs)
        if (program != nullptr && program->GetSubProgramCount() > 0)
            return program->GetSubProgram(0);
    return nullptr;
}
} // namespace

// A shader rebuilt or destroyed during the frame keeps its GPU programs until
// the frame's unload point, where they go back to the device that made them.
TEST_F(ShaderAssetTest, ReleasedShadersGiveBackTheirGpuProgramsAtTheUnloadPoint)
{
    ProgramCountingDevice device;
    SetGfxDevice(&device);
    struct Case
    {
        const char* what;
        bool destroy;
    } cases[] = {{"rebuilt", false}, {"destroyed", true}};
    for (const Case& c : cases)
    {
        // Produced directly, as one case destroys the shader itself. Only the rebuilt one is added
        // to the fixture's list, further down.
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        ASSERT_TRUE(shader->SetScriptAndParse(kProgramShader)) << c.what;
        Tintwork::SubProgram* subProgram = FirstSubProgram(*shader);
        ASSERT_NE(subProgram, nullptr) << c.what;
        // Makes sure that a GPU program exists before the shader is released; without one there
        // would be nothing to give back and the count would stay 0.
        subProgram->EnsureGpuProgram();
        ASSERT_NE(subProgram->GetGpuProgram(), nullptr) << c.what;
        // Reset for each case, so that the second does not start from the 1 counted in the first.
        device.destroyedPrograms = 0;
        if (c.destroy)
            DestroyObjectWithChecks(shader, true);
        else
        {
            m_Objects.push_back(shader);
            ASSERT_TRUE(shader->SetScriptAndParse(kProgramShader)) << c.what;
        }
        EXPECT_EQ(device.destroyedPrograms, 0) << c.what << ": still usable in this frame";
        // The old subprogram may still be read here although its shader has been rebuilt or
        // destroyed, because its release waits for the unload point. After the unload call below
        // the pointer is not used again, and only the device's counter is checked.
        EXPECT_NE(subProgram->GetGpuProgram(), nullptr) << c.what;
        UnloadPendingShaderPrograms();
        EXPECT_EQ(device.destroyedPrograms, 1) << c.what;
        // A second unload finds nothing pending, so the count stays at 1.
        UnloadPendingShaderPrograms();
        EXPECT_EQ(device.destroyedPrograms, 1) << c.what << ": released once";
    }
    SetGfxDevice(nullptr);
}
