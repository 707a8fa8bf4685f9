/*
 * Checks how ScriptMapper finds shaders by name, with old names translated to current ones, and
 * how its map of references and names is written and read back. The fixture starts the shader
 * system, produces one mapper and lists each shader that NewShader makes, so that TearDown can
 * destroy them. Write runs an object's own Transfer into memory, and the serialization tests then
 * compare byte counts or read the bytes back. The name table and the CGProgram class are tested
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferFlags.h"
#include "Runtime/Device/Shaders/ScriptMapper.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"

namespace ScriptMapperTestsFile
{
class ScriptMapperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeShaderSystem();
        m_Mapper = static_cast<ScriptMapper*>(Object::Produce(ClassID::ScriptMapper));
        ASSERT_NE(m_Mapper, nullptr);
    }
    void TearDown() override
    {
        // The mapper goes before the shaders it refers to, and the shader system is shut down last
        // because the objects were made while it was running.
        DestroyObjectWithChecks(m_Mapper, true);
        for (Shader* s : m_Shaders)
            DestroyObjectWithChecks(s, true);
        Shader::CleanupShaderAssets();
        CleanupShaderSystem();
    }
    Shader* NewShader(const std::string& name, bool hidden = false)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        EXPECT_TRUE(shader->SetScriptAndParse("Shader \"" + name + "\" { SubShader { Pass { } } }"));
        if (hidden)
            shader->SetHideFlags(Object::kHideAndDontSave);
        m_Shaders.push_back(shader);
        return shader;
    }
    // The flags reach the object through the writer, so the same object can yield different bytes
    // for different flags.
    template <class T> std::vector<uint8_t> Write(T& data, uint32_t flags = 0)
    {
        StreamedBinaryWrite writer(flags);
        dynamic_array<uint8_t> bytes;
        MemoryCacheWriter cacheWriter(bytes);
        writer.GetCachedWriter().InitWrite(cacheWriter);
        data.Transfer(writer);
        // Completing comes before the copy, since the cached writer can still hold bytes that have
        // not reached the array.
        writer.GetCachedWriter().CompleteWriting();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    ScriptMapper* m_Mapper = nullptr;
    std::vector<Shader*> m_Shaders;
};

TEST_F(ScriptMapperTest, FormerBuiltinNamesFindTheCurrentShader)
{
    Shader* diffuse = NewShader("Legacy Shaders/Diffuse");
    m_Mapper->AddShader(diffuse, "Legacy Shaders/Diffuse");
    // FindShader also tries the translated name, so "Diffuse" reaches the shader mapped as "Legacy
    // Shaders/Diffuse". FindShaderByName takes the name as given and finds nothing.
    EXPECT_EQ(m_Mapper->FindShader("Diffuse"), diffuse);
    EXPECT_EQ(m_Mapper->FindShader(" Diffuse"), diffuse);
    EXPECT_EQ(m_Mapper->FindShaderByName("Diffuse"), nullptr);
    EXPECT_EQ(m_Mapper->FindShader("Diffuse "), nullptr);
    EXPECT_EQ(m_Mapper->FindShader("Unknown"), nullptr);
}

TEST(ScriptMapperNames, LegacyTranslationTable)
{
    // A null second entry marks a name that has no translation. The match is exact: a trailing
    // space or a lower-case first letter misses, and a current name is not translated again.
    const std::pair<const char*, const char*> cases[] = {
        {"Diffuse", "Legacy Shaders/Diffuse"},
        {" Diffuse", "Legacy Shaders/Diffuse"},
        {"Transparent/Cutout/Bumped Diffuse", "Legacy Shaders/Transparent/Cutout/Bumped Diffuse"},
        {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
        {"RenderFX/Skybox", "Skybox/6 Sided"},
        {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
        {"Diffuse ", nullptr},
        {"diffuse", nullptr},
        {"Legacy Shaders/Diffuse", nullptr},
    };
    for (const auto& [old, current] : cases)
    {
        SCOPED_TRACE(old);
        const std::optional<std::string> found = TranslateLegacyShaderName(old);
        // Being fatal, this check also guards the dereference below: an expected name is compared
        // only when a value was found.
        ASSERT_EQ(found.has_value(), current != nullptr);
        if (current != nullptr)
        {
            EXPECT_EQ(*found, current);
        }
    }
}

// Several shaders under one name: the last that is not hidden-and-unsaved,
// else the first that resolves.
TEST_F(ScriptMapperTest, SharedNamesPreferOrdinaryShaders)
{
    struct Case
    {
        bool firstHidden, secondHidden;
        // Index into the pair {first, second}, after the two have been ordered by instance ID.
        int expected;
    };
    const Case cases[] = {{true, false, 1}, {false, false, 1}, {false, true, 0}, {true, true, 0}};
    for (const Case& c : cases)
    {
        // A fresh mapper for each case holds just that case's two shaders, although those of
        // earlier cases stay alive until TearDown.
        ScriptMapper* mapper = static_cast<ScriptMapper*>(Object::Produce(ClassID::ScriptMapper));
        // The map walks references in instance-ID order.
        Shader* first = NewShader("Shared");
        Shader* second = NewShader("Shared");
        // Without the swap the expected index could point at the wrong shader, as the order of
        // creation need not be the order of the IDs.
        if (second->GetInstanceID() < first->GetInstanceID())
            std::swap(first, second);
        if (c.firstHidden)
            first->SetHideFlags(Object::kHideAndDontSave);
        if (c.secondHidden)
            second->SetHideFlags(Object::kHideAndDontSave);
        mapper->AddShader(first, "Shared");
        mapper->AddShader(second, "Shared");
        Shader* const shaders[2] = {first, second};
        EXPECT_EQ(mapper->FindShaderByName("Shared"), shaders[c.expected]) << c.firstHidden << c.secondHidden;
        DestroyObjectWithChecks(mapper, true);
    }
}

// The stored map is a list of (reference, name) pairs; a reference listed
// twice keeps its first name.
struct StoredObjectToName
{
    // A vector can list one reference twice, which a map keyed by reference could not express.
    std::vector<std::pair<PPtr<Shader>, std::string>> m_ObjectToName;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_ObjectToName); }
};

TEST_F(ScriptMapperTest, ReadingKeepsTheFirstNameOfAReference)
{
    Shader* a = NewShader("A");
    Shader* b = NewShader("B");
    StoredObjectToName stored;
    // Three pairs go in but only two references, so two entries are expected: a with "First" and b
    // with "Other".
    stored.m_ObjectToName = {{PPtr<Shader>(a), "First"}, {PPtr<Shader>(b), "Other"}, {PPtr<Shader>(a), "Second"}};
    const std::vector<uint8_t> bytes = Write(stored);
    dynamic_array<uint8_t> data;
    data.assign(bytes.begin(), bytes.end());
    NameToObjectMap map;
    MemoryCacheReader cacher(data);
    StreamedBinaryRead<false> reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(cacher, 0, data.size());
    map.Transfer(reader);
    ASSERT_EQ(map.m_ObjectToName.size(), 2u);
    EXPECT_EQ(map.m_ObjectToName.at(PPtr<Shader>(a)), "First");
    EXPECT_EQ(map.m_NameToObject.count("First"), 1u);
    // The dropped pair must leave nothing in the reverse map either, or "Second" would still lead
    // to a shader.
    EXPECT_EQ(map.m_NameToObject.count("Second"), 0u);
    EXPECT_EQ(map.m_NameToObject.find("Other")->second, PPtr<Shader>(b));
}

// The unused-asset walk follows the mapped shaders only when they stay loaded.
TEST_F(ScriptMapperTest, UnusedAssetWalkSkipsTheMapUnlessPreloading)
{
    // An empty map is its count alone.
    const size_t emptyMap = Write(*m_Mapper).size();
    m_Mapper->AddShader(NewShader("A"), "A");
    const size_t whole = Write(*m_Mapper).size();
    EXPECT_GT(whole, emptyMap);
    // The walk leaves out the map's 4-byte count as well as its entries, so the result is smaller
    // than even an empty map.
    EXPECT_EQ(Write(*m_Mapper, kUnusedAssetWalk).size(), emptyMap - 4);
    m_Mapper->m_PreloadShaders = true;
    // With preloading on, the same flag writes the map in full, byte for byte as long as the plain
    // write.
    EXPECT_EQ(Write(*m_Mapper, kUnusedAssetWalk).size(), whole);
}

TEST(ScriptMapperClasses, CGProgramIsATextAsset)
{
    Object* program = Object::Produce(ClassID::CGProgram);
    ASSERT_NE(program, nullptr);
    // The dynamic cast tests the run-time class, on which the static cast below relies.
    EXPECT_NE(dynamic_cast<TextAsset*>(program), nullptr);
    EXPECT_EQ(static_cast<TextAsset*>(program)->GetScriptClassName(), "");
    DestroyObjectWithChecks(program, true);
}
} // namespace ScriptMapperTestsFile
