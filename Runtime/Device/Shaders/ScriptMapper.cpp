/*
 * Keeps the project's name-to-shader map and answers lookups by name, including names that
 * built-in shaders used to have. The stored form is keyed by shader reference, and a second index
 * keyed by name is derived from it after an addition or a read. A lookup tries the name as given
 * and only then its translation through two fixed tables. The translation uses no manager state,
 * so code that searches outside the map can call it too.
 */
#include "Runtime/Device/Shaders/ScriptMapper.h"

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Serialize/TransferFlags.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/Shaders/Shader.h"

void NameToObjectMap::Add(Shader* shader, const std::string& name)
{
    // An existing entry for the same shader is kept: adding a shader mapped as "A" again under "B"
    // leaves it findable as "A" only.
    m_ObjectToName.emplace(PPtr<Shader>(shader), name);
    RebuildNameIndex();
}

// Builds the index from nothing, so no stale name survives. Equal names keep the order in which
// they are inserted, which is the instance ID order of the stored map; FindShaderByName depends on
// that order when it chooses between them.
void NameToObjectMap::RebuildNameIndex()
{
    m_NameToObject.clear();
    for (const auto& [reference, name] : m_ObjectToName)
        m_NameToObject.emplace(name, reference);
}

ScriptMapper::ScriptMapper(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

ScriptMapper::~ScriptMapper() = default;

VELKO_IMPLEMENT_CLASS(ScriptMapper)

template <class TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The unused-asset walk reaches the mapped shaders only when they are kept
    // loaded.
    if ((transfer.GetFlags() & kUnusedAssetWalk) == 0 || m_PreloadShaders)
        TRANSFER(m_Shaders);
    TRANSFER(m_PreloadShaders);
    // Pads the data after the single bool, so that whatever is transferred next starts on an
    // aligned position.
    transfer.Align();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

Shader* ScriptMapper::FindShaderByName(const std::string& name)
{
    // With a hidden shader H and visible shaders V1 and V2 under one name, the order H, V1, V2
    // gives V2, and V1, H gives V1. Two hidden ones give the first.
    Shader* found = nullptr;
    const auto range = m_Shaders.m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second.Get();
        // The reference may name a shader that cannot be resolved at present; such an entry must
        // not hide a later one that can.
        if (shader == nullptr)
            continue;
        // The whole mask has to be set for a shader to count as hidden; one that has only some of
        // these flags is treated as visible.
        if (found == nullptr || (shader->GetHideFlags() & Object::kHideAndDontSave) != Object::kHideAndDontSave)
            found = shader;
    }
    return found;
}

Shader* ScriptMapper::FindShader(const std::string& name)
{
    // The exact name goes first, so a project shader that is really called "Diffuse" is preferred
    // to the built-in "Legacy Shaders/Diffuse".
    if (Shader* shader = FindShaderByName(name))
        return shader;
    if (const std::optional<std::string> current = TranslateLegacyShaderName(name))
        return FindShaderByName(*current);
    return nullptr;
}

ScriptMapper* GetScriptMapperPtr()
{
    // The cast also gives null when the manager slot is empty, so callers can test this one
    // result.
    return dynamic_cast<ScriptMapper*>(GetManagerFromContext(ManagerContext::kScriptMapper));
}

ScriptMapper& GetScriptMapper()
{
    // Requires that the manager is loaded. Code that can run earlier uses the pointer form and
    // tests it, as Shader::Find does.
    return *GetScriptMapperPtr();
}

namespace
{
// Former names whose current name is the same under "Legacy Shaders/".
const char* const kLegacyPrefixedShaderNames[] = {
    "Diffuse", "Bumped Specular", "Bumped Diffuse", "VertexLit", "Parallax Specular", "Parallax Diffuse", "Specular", "Diffuse Detail",
    "Decal", "Reflective/Bumped Diffuse", "Reflective/VertexLit", "Reflective/Parallax Specular", "Reflective/Parallax Diffuse",
    "Reflective/Specular", "Reflective/Diffuse", "Reflective/Bumped VertexLit", "Reflective/Bumped Specular", "Reflective/Bumped Unlit",
    "Self-Illumin/Bumped Diffuse", "Self-Illumin/Parallax Specular", "Self-Illumin/Parallax Diffuse", "Self-Illumin/Specular",
    "Self-Illumin/Diffuse", "Self-Illumin/Bumped Specular", "Self-Illumin/VertexLit", "Transparent/Bumped Diffuse",
    "Transparent/VertexLit", "Transparent/Parallax Specular", "Transparent/Parallax Diffuse", "Transparent/Specular",
    "Transparent/Diffuse", "Transparent/Bumped Specular", "Transparent/Cutout/VertexLit", "Transparent/Cutout/Soft Edge Unlit",
    "Transparent/Cutout/Specular", "Transparent/Cutout/Diffuse", "Transparent/Cutout/Bumped Specular",
    "Transparent/Cutout/Bumped Diffuse", "Lightmapped/VertexLit", "Lightmapped/Diffuse", "Lightmapped/Specular",
    "Lightmapped/Bumped Diffuse", "Lightmapped/Bumped Specular", "Diffuse Fast"};

// Each row holds the former name, then the current one. The leading space in some former names is
// part of the name: " Glossy" matches, "Glossy" does not.
const char* const kLegacyRenamedShaders[][2] = {
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
} // namespace

// Translates one step and does not look the result up again. "Decal" gives "Legacy Shaders/Decal"
// from the first table, "Alpha/Glossy" gives "Legacy Shaders/Transparent/Specular" from the
// second, and a name in neither, such as "Skybox/Cubemap", gives no value.
std::optional<std::string> TranslateLegacyShaderName(const std::string& name)
{
    for (const char* old : kLegacyPrefixedShaderNames)
        if (name == old)
            return std::string("Legacy Shaders/") + old;
    for (const auto& row : kLegacyRenamedShaders)
        if (name == row[0])
            return std::string(row[1]);
    return std::nullopt;
}

CGProgram::CGProgram(MemLabelIdentifier label, ObjectCreationMode mode) : TextAsset(label, mode) {}

CGProgram::~CGProgram() = default;

VELKO_IMPLEMENT_CLASS(CGProgram)
