/*
 * Drives materials and shaders through their public calls and checks what a caller can observe:
 * live values, saved values, queues, tags, keywords, hashes and stored bytes. A shared fixture
 * parses one small shader for each test and tracks the objects to destroy afterwards. A material
 * keeps authored values in its saved properties and working values in a live property sheet, and
 * many checks compare the two after the sheet has been rebuilt. The colour space comes from a
 * static variable behind a callback, so a test switches it by assignment. Serialization tests
 * write to a byte array and read it into a fresh object.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/PersistentManager.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/RemapPPtrTransfer.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

using Velko::Material;

namespace
{
// Several expectations rest on these defaults: 0.5 for the colour, 0.25 for the gloss, and the
// "AlphaTest" queue, which a material reports as 2450.
const char kMaterialTestShader[] = R"(Shader "Test/Material" {
Properties {
    _Color ("Color", Color) = (0.5, 0.5, 0.5, 1)
    _Glossiness ("Gloss", Range(0, 1)) = 0.25
    _MainTex ("Base", 2D) = "white" {}
}
SubShader { Tags { "Queue" = "AlphaTest" "RenderType" = "Cutout" } Pass { } }
})";

// Read through the callback below at the time of a conversion, so assigning 1 in the middle of a
// test affects the colours set after it.
int32_t s_MaterialTestColorSpace = 0;
int32_t MaterialTestColorSpace()
{
    return s_MaterialTestColorSpace;
}

// Brings the shader system up before the shader is parsed and takes it down after the last object
// is gone. Objects that a test creates belong in m_Objects, so that they are destroyed even when
// an ASSERT leaves the test early.
class MaterialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeShaderSystem();
        // The variable is static and outlives a test, so a test that set it to 1 would otherwise
        // pass linear space on to the next.
        s_MaterialTestColorSpace = 0;
        SetShaderColorSpaceSource(&MaterialTestColorSpace);
        m_Shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        ASSERT_NE(m_Shader, nullptr);
        ASSERT_TRUE(m_Shader->SetScriptAndParse(kMaterialTestShader));
    }
    void TearDown() override
    {
        // Tracked objects go before m_Shader because materials among them refer to it. The shader
        // assets and the system are cleaned up last, once no object of the test is left to use
        // them.
        for (Object* o : m_Objects)
            DestroyObjectWithChecks(o, true);
        DestroyObjectWithChecks(m_Shader, true);
        SetShaderColorSpaceSource(nullptr);
        Shader::CleanupShaderAssets();
        CleanupShaderSystem();
    }
    // Creates a material and hands it to the fixture, so callers must not destroy it themselves. A
    // null shader is accepted, and the material then falls back to the error shader.
    Material* NewMaterial(Shader* shader)
    {
        Material* m = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(m);
        return m;
    }

    Shader* m_Shader = nullptr;
    // Owned by the fixture and destroyed in TearDown. m_Shader is destroyed separately there, so
    // adding it here would destroy it twice.
    std::vector<Object*> m_Objects;
};

// Gives the same id for the same text, which lets the tests repeat a name instead of keeping its
// id in a variable.
int Id(const char* name)
{
    return FastPropertyName::FindOrCreate(name);
}
} // namespace

TEST_F(MaterialTest, StartsWithTheShadersDefaultsAndQueue)
{
    Material* m = NewMaterial(m_Shader);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->GetName(), "Test/Material");
    EXPECT_FLOAT_EQ(m->GetFloat(Id("_Glossiness")), 0.25f);
    EXPECT_FLOAT_EQ(m->GetColor(Id("_Color")).x, 0.5f);
    EXPECT_EQ(m->GetRenderQueue(), 2450);
    // A custom queue replaces the one taken from the shader's tag: 2450 before the call, 3100
    // after it.
    m->SetCustomRenderQueue(3100);
    EXPECT_EQ(m->GetRenderQueue(), 3100);
    EXPECT_EQ(m->GetSavedProperties().m_TexEnvs.size(), 1u);
    EXPECT_EQ(m->GetSavedProperties().m_Colors.size(), 1u) << "texture companions are not saved";
    EXPECT_EQ(m->GetTag("RenderType", false, "none"), "Cutout");
    // The material's own tag hides the shader's "Cutout". The third argument of GetTag comes back
    // when neither of them has the tag, as for "Missing".
    m->SetOverrideTag("RenderType", "Opaque");
    EXPECT_EQ(m->GetTag("RenderType", false, "none"), "Opaque");
    EXPECT_EQ(m->GetTag("Missing", false, "none"), "none");
    EXPECT_EQ(m->GetPassCount(), 1);
}

TEST_F(MaterialTest, SetAndGetWithColourSpaces)
{
    Material* m = NewMaterial(m_Shader);
    m->SetFloat(Id("_Glossiness"), 0.75f);
    EXPECT_FLOAT_EQ(m->GetFloat(Id("_Glossiness")), 0.75f);
    // The shader does not declare this name, so the value goes into the live sheet without being
    // saved. The rebuild at the end of the test depends on that difference.
    m->SetFloat(Id("_Undeclared"), 3.0f);
    EXPECT_FLOAT_EQ(m->GetFloat(Id("_Undeclared")), 3.0f);

    s_MaterialTestColorSpace = 1;
    m->SetColor(Id("_Color"), Vector4f(0.5f, 1.0f, 0.0f, 0.5f));
    // Points into the current sheet, so it is read before SetShader below rebuilds that sheet.
    const Vector4f* live = m->GetPropertySheet()->GetVector(Id("_Color"));
    ASSERT_NE(live, nullptr);
    EXPECT_NEAR(live->x, GammaToLinearSpace(0.5f), 1e-5f) << "colours go linear into the live sheet";
    EXPECT_FLOAT_EQ(live->w, 0.5f) << "alpha is not converted";
    // GetColor converts back from linear, so the value has passed through two conversions, hence a
    // tolerance instead of an exact match.
    EXPECT_NEAR(m->GetColor(Id("_Color")).x, 0.5f, 1e-4f) << "and come back as authored";
    EXPECT_FLOAT_EQ(m->GetSavedProperties().m_Colors.at(Id("_Color")).r, 0.5f) << "saved values stay authored";

    // Setting the shader the material already has still rebuilds the sheet, from the shader's
    // declared properties and the saved values. _Color is in both, _Undeclared in neither.
    m->SetShader(m_Shader);
    EXPECT_FALSE(m->HasProperty(Id("_Undeclared"))) << "a rebuilt sheet drops undeclared values";
    EXPECT_NEAR(m->GetColor(Id("_Color")).x, 0.5f, 1e-4f) << "saved values survive the rebuild";
}

TEST_F(MaterialTest, KeywordsKeepTextAndSetTogether)
{
    Material* m = NewMaterial(m_Shader);
    m->EnableKeyword("_NORMALMAP");
    m->EnableKeyword("FOG_LINEAR");
    // The text lists keywords in sorted order, not in the order they were enabled: 'F' has a lower
    // character code than '_', so FOG_LINEAR comes first.
    EXPECT_EQ(m->GetShaderKeywords(), "FOG_LINEAR _NORMALMAP");
    m->DisableKeyword("FOG_LINEAR");
    EXPECT_EQ(m->GetShaderKeywords(), "_NORMALMAP");
    m->SetShaderKeywords("B A");
    EXPECT_EQ(m->GetShaderKeywords(), "A B");
    // Looks the keyword up in the set as well, since the text and the set are two views that have
    // to change together.
    EXPECT_TRUE(m->GetShaderKeywordSet().IsEnabled(ShaderKeywordMap::Create("A")));
}

TEST_F(MaterialTest, SerializationRoundTrip)
{
    Material* m = NewMaterial(m_Shader);
    m->SetFloat(Id("_Glossiness"), 0.9f);
    m->SetColor(Id("_Color"), Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
    m->SetTextureScale(Id("_MainTex"), 2.0f, 3.0f);
    m->SetShaderKeywords("FOG_EXP");
    m->SetCustomRenderQueue(2999);
    m->SetOverrideTag("RenderType", "Opaque");

    StreamedBinaryWrite writer;
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacheWriter(bytes);
    writer.GetCachedWriter().InitWrite(cacheWriter);
    m->VirtualRedirectTransfer(writer);
    // The writer is buffered, so the byte array may be incomplete until this call. It must come
    // before the bytes are checked or read.
    writer.GetCachedWriter().CompleteWriting();
    ASSERT_FALSE(bytes.empty());

    // Produced without a shader or properties, so whatever the checks below find has come through
    // the stream.
    Material* copy = static_cast<Material*>(Object::Produce(ClassID::Material));
    m_Objects.push_back(copy);
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    copy->VirtualRedirectTransfer(reader);
    // The reader must stop exactly at the end. A field written but not read, or read with another
    // size, would leave the position elsewhere.
    EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
    // Transfer fills in the stored fields and the awake call then puts them to use, so it has to
    // run before the getters.
    copy->AwakeAfterLoad(kAwakeLoadedFromFile);

    // The stream holds a reference to the shader and not a copy of it, so the same live object is
    // found again.
    EXPECT_EQ(copy->GetShader(), m_Shader);
    EXPECT_FLOAT_EQ(copy->GetFloat(Id("_Glossiness")), 0.9f);
    EXPECT_FLOAT_EQ(copy->GetColor(Id("_Color")).z, 0.3f);
    EXPECT_FLOAT_EQ(copy->GetSavedProperties().m_TexEnvs.at(Id("_MainTex")).m_Scale.y, 3.0f);
    EXPECT_EQ(copy->GetShaderKeywords(), "FOG_EXP");
    EXPECT_EQ(copy->GetRenderQueue(), 2999);
    EXPECT_EQ(copy->GetTag("RenderType", false, ""), "Opaque");
}

// A stand-in for the stored files: the material's shader is loaded on first
// use, and the first load brings an object that shows something in the
// material (as a font does with its texture), asking for its sheet while the
// material's own awake is still getting the shader.
class ReenteringShaderLoad : public PersistentManager
{
public:
    void Lock() override {}
    void Unlock() override {}
    PersistentFileLocation InstanceIDToFileLocation(int32_t) override { return {}; }
    int32_t FileLocationToInstanceID(const PersistentFileLocation&) override { return 0; }
    // Answers for the one stored ID and gives null for others. On the first load it asks the user
    // material for its sheet before returning, which re-enters the material while it is still
    // waiting for this very shader.
    Object* LoadObject(int32_t instanceID) override
    {
        if (instanceID != storedShaderID)
            return nullptr;
        ++loads;
        if (!entered && user != nullptr)
        {
            // Set before the call below, because building the sheet needs the shader and can come
            // back into LoadObject. The nested call then skips this block and returns the shader,
            // which ends the recursion.
            entered = true;
            sheetBuiltDuringLoad = user->GetPropertySheet();
        }
        return shader;
    }
    // Both ways of fetching an object share one path, so the re-entry happens whichever of them
    // the material's load takes.
    Object* ReadObject(int32_t instanceID) override { return LoadObject(instanceID); }
    Object* FindProducedObject(int32_t) override { return nullptr; }
    bool IsObjectLoadable(int32_t instanceID) override { return instanceID == storedShaderID; }
    void MakeObjectUnpersistent(int32_t, MakeUnpersistentMode) override {}
    void RaiseInstanceIDCounter() override {}

    int32_t storedShaderID = 0;
    Shader* shader = nullptr;
    // The material being awakened. It is borrowed, and with null the load returns the shader
    // without re-entering.
    Material* user = nullptr;
    bool entered = false;
    int loads = 0;
    // Kept for an address comparison with the sheet the material has after its awake.
    Tintwork::PropertySheet* sheetBuiltDuringLoad = nullptr;
};

TEST_F(MaterialTest, ASheetBuiltWhileItsShaderLoadsIsTheOneTheMaterialKeeps)
{
    // A material stored with a shader that is not loaded: written with a
    // stored shader (a positive ID) that is then destroyed, so its ID is in
    // no table.
    Shader* stored = static_cast<Shader*>(Object::Produce(ClassID::Shader, 2000002));
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->SetScriptAndParse(kMaterialTestShader));
    Material* m = NewMaterial(stored);
    // Taken while the shader still exists, since the object is destroyed before the ID is needed.
    const int32_t storedID = stored->GetInstanceID();
    StreamedBinaryWrite writer;
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacheWriter(bytes);
    writer.GetCachedWriter().InitWrite(cacheWriter);
    m->VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    // Destroyed after the write, so the bytes refer to an ID with no live object behind it and the
    // copy has to go through the persistent manager.
    DestroyObjectWithChecks(stored, true);

    Material* copy = static_cast<Material*>(Object::Produce(ClassID::Material));
    m_Objects.push_back(copy);
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    copy->VirtualRedirectTransfer(reader);

    ReenteringShaderLoad files;
    files.storedShaderID = storedID;
    // The stored ID is answered with the fixture's shader. It was parsed from the same text, so
    // the defaults checked at the end are the same.
    files.shader = m_Shader;
    files.user = copy;
    PersistentManager* previous = GetPersistentManagerPtr();
    SetPersistentManager(&files);
    copy->AwakeAfterLoad(kAwakeLoadedFromFile);
    Tintwork::PropertySheet* kept = copy->GetPropertySheet();
    // Restored before the checks, because a failing ASSERT returns at once and would leave the
    // global pointer aimed at a local object that no longer exists.
    SetPersistentManager(previous);

    EXPECT_TRUE(files.entered);
    ASSERT_NE(files.sheetBuiltDuringLoad, nullptr);
    // Building a second sheet over it would lose the first (and what was
    // shown in it) without a release.
    EXPECT_EQ(kept, files.sheetBuiltDuringLoad);
    EXPECT_FLOAT_EQ(copy->GetFloat(Id("_Glossiness")), 0.25f);
}

TEST_F(MaterialTest, SavedPropertiesWriteSortedByNameAndReadFirstWins)
{
    // Filled directly, without a material, so the bytes hold nothing but this sheet's own data.
    VelkoPropertySheet sheet;
    // Ids in the opposite order of the names.
    const int shininess = Id("_ZShininess");
    const int cutoff = Id("_ACutoff");
    sheet.m_Floats[shininess] = 1.0f;
    sheet.m_Floats[cutoff] = 2.0f;
    StreamedBinaryWrite writer;
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacheWriter(bytes);
    writer.GetCachedWriter().InitWrite(cacheWriter);
    sheet.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    const std::string text(bytes.begin(), bytes.end());
    // Names are written as plain text, so their positions in the raw bytes show the order.
    // _ZShininess got its id first, so writing in id order would put it in front and fail here.
    EXPECT_LT(text.find("_ACutoff"), text.find("_ZShininess"));
}

TEST_F(MaterialTest, BrokenShaderReportsItsErrorsAndUsesTheErrorShader)
{
    // Has to exist before the parse, or the error report would be missed by the count below.
    GfxReportCapture capture;
    Shader* broken = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Objects.push_back(broken);
    EXPECT_FALSE(broken->SetScriptAndParse("Shader \"Test/Broken\" {\n SubShader {\n }\n}"));
    EXPECT_EQ(broken->GetRuntimeShader(), &Tintwork::GetErrorRuntimeShader());
    EXPECT_EQ(capture.Count("Shader error in 'Test/Broken': Parse error: syntax error at line 3"), 1);
    // Without a shader the material still has something to draw with: the error shader, with its
    // single pass.
    Material* m = NewMaterial(nullptr);
    EXPECT_EQ(m->GetShaderOrError(), Shader::GetErrorShader());
    EXPECT_EQ(m->GetPassCount(), 1);
}

namespace
{
// The first subshader whose LOD is within the limit is chosen, so a limit of 300 or more selects
// index 0 and one from 100 to 299 selects index 1.
const char kLODShader[] = R"(Shader "Test/LOD" {
SubShader { LOD 300 Pass { } }
SubShader { LOD 100 Pass { } }
})";
} // namespace

TEST_F(MaterialTest, GlobalLevelOfDetailReselectsLoadedShaders)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Objects.push_back(shader);
    ASSERT_TRUE(shader->SetScriptAndParse(kLODShader));
    // The limit is global and would carry over to later tests, so it is remembered here and put
    // back at the end.
    const int original = Shader::GetGlobalMaximumLOD();
    EXPECT_EQ(shader->GetRuntimeShader()->m_ActiveSubShader, 0);
    // With a limit of 200 the LOD 300 subshader is skipped and LOD 100 fits, so the active index
    // moves from 0 to 1 without parsing the shader again.
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_EQ(Shader::GetGlobalMaximumLOD(), 200);
    EXPECT_EQ(shader->GetRuntimeShader()->m_ActiveSubShader, 1) << "the LOD 300 subshader is above the limit";
    shader->SetMaximumLOD(400);
    EXPECT_EQ(shader->GetRuntimeShader()->m_ActiveSubShader, 0) << "the shader's own limit wins over the global one";
    // A value of -1 removes the shader's own limit, so the last check depends on the restored
    // global limit alone.
    shader->SetMaximumLOD(-1);
    Shader::SetGlobalMaximumLOD(original);
    EXPECT_EQ(shader->GetRuntimeShader()->m_ActiveSubShader, 0);
}

TEST_F(MaterialTest, QueuedShadersAreRepairedOrGivenTheErrorShaderOnce)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Objects.push_back(shader);
    ASSERT_TRUE(shader->SetScriptAndParse(kLODShader));
    Material* material = NewMaterial(m_Shader);
    // Builds the sheet before the shader changes, so the repair meets a material that already has
    // live values.
    Tintwork::PropertySheet* sheet = material->GetPropertySheet();
    ASSERT_NE(sheet, nullptr);

    // Queueing takes instance IDs and leaves the shaders as they are until ProcessQueuedShaders
    // runs. An ID can therefore outlive its object by the time it is looked up.
    Shader::QueueForRepair(m_Shader->GetInstanceID());
    Shader::QueueForError(shader->GetInstanceID());
    Shader::QueueForError(123456789); // gone: ignored
    Shader::ProcessQueuedShaders();
    EXPECT_TRUE(m_Shader->IsSupported()) << "a shader whose subshaders all run survives repair";
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetRuntimeShader(), &Tintwork::GetErrorRuntimeShader());
    // Materials rebuild their sheet after the change, with their values.
    material->SetColor(Id("_Color"), Vector4f(1, 0, 0, 1));
    Shader::QueueForRepair(m_Shader->GetInstanceID());
    Shader::ProcessQueuedShaders();
    EXPECT_EQ(material->GetColor(Id("_Color")).x, 1.0f);
    // Nothing queued: nothing changes.
    const Tintwork::RuntimeShader* runtime = m_Shader->GetRuntimeShader();
    Shader::ProcessQueuedShaders();
    // Compared by address: with an empty queue even a rebuild that gave equal contents would count
    // as a change.
    EXPECT_EQ(m_Shader->GetRuntimeShader(), runtime);
}

TEST_F(MaterialTest, ReloadAllShadersRebuildsFromTheText)
{
    Material* material = NewMaterial(m_Shader);
    // Three different components, so a value restored into the wrong channel would show. The check
    // at the end reads the second one, 0.5.
    material->SetColor(Id("_Color"), Vector4f(0.25f, 0.5f, 0.75f, 1));
    Shader* broken = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Objects.push_back(broken);
    {
        // Covers the parse and the reload, since both work on the text that cannot build.
        GfxReportCapture capture;
        EXPECT_FALSE(broken->SetScriptAndParse("Shader \"Test/StillBroken\" { SubShader { Pass { ZTest Sideways } } }"));
        Shader::ReloadAllShaders();
    }
    EXPECT_TRUE(m_Shader->IsSupported());
    EXPECT_EQ(m_Shader->GetRuntimeShader()->GetActiveSubShader().m_Passes.size(), 1u);
    EXPECT_FALSE(broken->IsSupported()) << "a text that cannot build stays on the error shader";
    EXPECT_EQ(material->GetRenderQueue(), 2450);
    EXPECT_EQ(material->GetColor(Id("_Color")).y, 0.5f) << "the saved values come back into the rebuilt sheet";
}

namespace MaterialStateKeyTests
{
// The cull state reads _CullMode, while no render state reads _Glossiness. Changing one and then
// the other shows which values enter the key.
const char kStateShader[] = R"(Shader "Test/StateKeys" {
Properties {
    _CullMode ("Cull", Float) = 2
    _Glossiness ("Gloss", Range(0, 1)) = 0.25
}
SubShader { Pass { Cull [_CullMode] } }
})";
} // namespace MaterialStateKeyTests

// The state key follows only the values render states read.
TEST_F(MaterialTest, StateKeyFollowsTheRenderStateValues)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Objects.push_back(shader);
    ASSERT_TRUE(shader->SetScriptAndParse(MaterialStateKeyTests::kStateShader));
    Material* m = NewMaterial(shader);
    const uint32_t initial = m->GetStateKeyHash();
    EXPECT_NE(initial, 0u);
    EXPECT_EQ(m->GetShadowCasterHash(), 0u);
    m->SetFloat(Id("_Glossiness"), 0.75f);
    EXPECT_EQ(m->GetStateKeyHash(), initial);
    m->SetFloat(Id("_CullMode"), 0.0f);
    const uint32_t culledOff = m->GetStateKeyHash();
    EXPECT_NE(culledOff, initial);
    // Back to the default of 2, and the first key returns: it is computed from current values and
    // does not record that they changed in between.
    m->SetFloat(Id("_CullMode"), 2.0f);
    EXPECT_EQ(m->GetStateKeyHash(), initial);
    // A material without state properties has the empty key.
    EXPECT_EQ(NewMaterial(m_Shader)->GetStateKeyHash(), 0u);
}

// Equal saved state gives equal checksums; the shader, a keyword, a saved
// value or a texture's scale each change it.
TEST_F(MaterialTest, ChecksumCoversTheSavedState)
{
    Material* a = NewMaterial(m_Shader);
    Material* b = NewMaterial(m_Shader);
    // Two separate objects with equal state agree, so the checksum cannot depend on which instance
    // is asked.
    EXPECT_EQ(a->ComputeCRC(), b->ComputeCRC());
    const uint32_t base = a->ComputeCRC();
    b->SetFloat(Id("_Glossiness"), 0.5f);
    EXPECT_NE(b->ComputeCRC(), base);
    // 0.25 is the shader's default, so writing it explicitly gives the same checksum as leaving it
    // alone.
    b->SetFloat(Id("_Glossiness"), 0.25f);
    EXPECT_EQ(b->ComputeCRC(), base);
    b->EnableKeyword("FOG_EXP");
    EXPECT_NE(b->ComputeCRC(), base);
    // Taken off first, so that the difference found next comes from the texture scale and not from
    // the keyword.
    b->DisableKeyword("FOG_EXP");
    b->SetTextureScale(Id("_MainTex"), 2.0f, 1.0f);
    EXPECT_NE(b->ComputeCRC(), base);
    EXPECT_NE(NewMaterial(nullptr)->ComputeCRC(), base);
}

// A property name is stored as its text and read back as the same id, so
// files never depend on the order names were registered in.
TEST_F(MaterialTest, PropertyNamesAreStoredAsTheirText)
{
    // One ordinary name and one built-in name, because both kinds have to survive the trip through
    // text.
    FastPropertyName names[2];
    names[0].index = Id("_StoredName");
    names[1].index = Id("_LightColor0");
    StreamedBinaryWrite writer;
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacheWriter(bytes);
    writer.GetCachedWriter().InitWrite(cacheWriter);
    for (FastPropertyName& name : names)
        writer.Transfer(name, "name");
    writer.GetCachedWriter().CompleteWriting();
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_NE(text.find("_StoredName"), std::string::npos);

    // Fresh objects, so the equal ids below must come from the names in the stream.
    FastPropertyName read[2];
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    for (FastPropertyName& name : read)
        reader.Transfer(name, "name");
    EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
    EXPECT_EQ(read[0], names[0]);
    EXPECT_EQ(read[1], names[1]) << "built-in names too";
    EXPECT_TRUE(read[1].IsBuiltin());
}

namespace
{
// Records the references a walk reports, in order and with repeats. Each ID is returned unchanged,
// so the walk has no reason to redirect a reference.
class CollectIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateID(int32_t instanceID, TransferMetaFlags) override
    {
        ids.push_back(instanceID);
        return instanceID;
    }
    std::vector<int32_t> ids;
};
} // namespace

TEST_F(MaterialTest, TextureMatrixAndTagMembers)
{
    Material* m = NewMaterial(m_Shader);
    EXPECT_EQ(m->GetShaderInstanceID(), m_Shader->GetInstanceID());
    EXPECT_EQ(m->GetTexture(Id("_MainTex")), nullptr);
    EXPECT_EQ(m->GetTexture(Id("_Missing")), nullptr);
    // A shader serves as the texture here, as the saved slot accepts a plain object reference. It
    // also adds the second entry to the dependency list at the end.
    m->SetTexture(Id("_MainTex"), m_Shader);
    EXPECT_EQ(m->GetTexture(Id("_MainTex")), m_Shader) << "the saved reference, whatever its class";
    m->SetTexture(Id("_Undeclared"), static_cast<Object*>(nullptr));
    EXPECT_TRUE(m->HasProperty(Id("_Undeclared"))) << "an undeclared texture goes into the live sheet only";
    EXPECT_EQ(m->GetSavedProperties().m_TexEnvs.count(Id("_Undeclared")), 0u);

    // Indices 0 and 1 are the scale's x and y, 2 and 3 the offset's x and y. The values for 4 and
    // -1 must be ignored, so 9 may not appear in the results.
    struct Case
    {
        int index;
        float value;
    } cases[] = {{0, 2.0f}, {1, 3.0f}, {2, 0.25f}, {3, 0.5f}, {4, 9.0f}, {-1, 9.0f}};
    for (const Case& c : cases)
        m->SetTextureScaleOffsetComponent(Id("_MainTex"), c.index, c.value);
    const VelkoTexEnv& saved = m->GetSavedProperties().m_TexEnvs.at(Id("_MainTex"));
    EXPECT_EQ(saved.m_Scale, Vector2f(2.0f, 3.0f));
    EXPECT_EQ(saved.m_Offset, Vector2f(0.25f, 0.5f));
    // The live companion packs both pairs into one vector, scale first: (2, 3) and (0.25, 0.5)
    // become (2, 3, 0.25, 0.5).
    const Vector4f* st = m->GetPropertySheet()->GetVector(Id("_MainTex_ST"));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(*st, Vector4f(2.0f, 3.0f, 0.25f, 0.5f));

    Matrix4x4f matrix;
    matrix.Get(0, 3) = 5.0f;
    m->SetMatrix(Id("_Projector"), matrix);
    // Its address merely serves as a non-null buffer pointer. The test checks that the property
    // exists, not what it points to.
    int buffer = 0;
    m->SetBuffer(Id("_Data"), &buffer);
    EXPECT_TRUE(m->HasProperty(Id("_Projector")));
    EXPECT_TRUE(m->HasProperty(Id("_Data")));

    // GetOwnTagID does not fall back to the shader as GetTag does, so -1 means the material has
    // set no override.
    EXPECT_EQ(m->GetOwnTagID(ShaderTagID("RenderType")), -1) << "the shader's tag is not the material's own";
    m->SetOverrideTag("RenderType", "Opaque");
    EXPECT_EQ(m->GetOwnTagID(ShaderTagID("RenderType")), ShaderTagID("Opaque"));

    CollectIDs collector;
    m->MarkDependencies(collector);
    // The same ID twice: once for the shader and once for the _MainTex reference set above.
    // Repeats are not merged.
    EXPECT_EQ(collector.ids, (std::vector<int32_t>{m_Shader->GetInstanceID(), m_Shader->GetInstanceID()}));
    EXPECT_GE(m->GetRuntimeMemorySize(), size_t(m->GetPropertySheet()->GetMemoryUsage()));
}

TEST_F(MaterialTest, CopyingPropertiesFromItselfRebuildsTheLiveSheet)
{
    Material* m = NewMaterial(m_Shader);
    m->SetFloat(Id("_Undeclared"), 3.0f);
    // Kept for comparing addresses. It must not be dereferenced after the copy, which replaces the
    // sheet.
    Tintwork::PropertySheet* before = m->GetPropertySheet();
    // Source and destination are one object, so the live values have to be taken over before the
    // old sheet goes. Unlike SetShader, this keeps _Undeclared, which exists in the live sheet
    // alone.
    m->CopyPropertiesFrom(*m);
    EXPECT_NE(m->GetPropertySheet(), before);
    EXPECT_FLOAT_EQ(m->GetFloat(Id("_Undeclared")), 3.0f) << "the live values are copied, not rebuilt from the shader";
    EXPECT_FLOAT_EQ(m->GetFloat(Id("_Glossiness")), 0.25f);
}
