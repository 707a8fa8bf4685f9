/*
 * Builds and refreshes the materials that draw a terrain: one for each group of four splat layers,
 * plus one for the base map. Shaders are resolved first, from the template material or a row of
 * three names, and materials are then created from them. UpdateMaterials fills the pass materials,
 * then the base map material, which looks at the pass materials' properties, and last tells the
 * splat database which channels they use. Template properties are copied again only when the
 * template's CRC changes, while terrain textures are bound on each refresh.
 */
#include "Runtime/Simulation/Terrain/SplatMaterials.h"

#include "Runtime/Simulation/Terrain/TerrainShaders.h"

#include <string>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Camera/GraphicsSettings.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/ComputeShaderTypes.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// Interned ids of the shader properties set below. The arrays are indexed by channel within one
// pass, 0 to 3, not by the terrain's overall layer number.
struct SplatPropertyNames
{
    int control, specColor, shininess, mainTex, specularTex, metallicTex;
    int splat[4], normal[4], specular[4], metallic[4], smoothness[4];
};

const SplatPropertyNames& SplatProperties()
{
    static const SplatPropertyNames names = [] {
        SplatPropertyNames n{};
        n.control = InternShaderPropertyName("_Control");
        n.specColor = InternShaderPropertyName("_SpecColor");
        n.shininess = InternShaderPropertyName("_Shininess");
        n.mainTex = InternShaderPropertyName("_MainTex");
        n.specularTex = InternShaderPropertyName("_SpecularTex");
        n.metallicTex = InternShaderPropertyName("_MetallicTex");
        for (int i = 0; i < 4; ++i)
        {
            const std::string digit(1, char('0' + i));
            n.splat[i] = InternShaderPropertyName(("_Splat" + digit).c_str());
            n.normal[i] = InternShaderPropertyName(("_Normal" + digit).c_str());
            n.specular[i] = InternShaderPropertyName(("_Specular" + digit).c_str());
            n.metallic[i] = InternShaderPropertyName(("_Metallic" + digit).c_str());
            n.smoothness[i] = InternShaderPropertyName(("_Smoothness" + digit).c_str());
        }
        return n;
    }();
    return names;
}

const char* const kTerrainNormalMapKeyword = "_TERRAIN_NORMAL_MAP";

} // namespace

// Tries the name, then calls Get on the always-included shaders purely for its effect, since
// resolving a reference can make its shader available, and tries again. The result can still be
// null.
Shader* FindTerrainShader(const char* name)
{
    if (Shader* shader = Shader::Find(name))
        return shader;
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        for (const PPtr<Shader>& included : settings->GetAlwaysIncludedShaders())
            (void)included.Get();
    return Shader::Find(name);
}


// The names array is kept as a pointer, so it must outlive this object. FindShaders has to run
// before UpdateMaterials, which creates materials from m_Shaders.
SplatMaterials::SplatMaterials(PPtr<TerrainData> data, PPtr<Velko::Material> materialTemplate, const char* const* shaderNames,
                               ColorRGBA32 specular, float shininess)
    : m_TerrainData(data), m_Template(materialTemplate), m_ShaderNames(shaderNames), m_Specular(specular), m_Shininess(shininess)
{
    FindShaders();
    UpdateMaterials();
}

SplatMaterials::~SplatMaterials()
{
    DestroyMaterials();
}

// Empties the slots so that the next update creates materials from the current shaders. Putting
// the hash back to -1 makes that update treat the template as changed and copy its properties into
// the new materials.
void SplatMaterials::DestroyMaterials()
{
    for (int i = 0; i < 8; ++i)
    {
        m_Owned[i].Destroy();
        m_Materials[i] = nullptr;
    }
    m_BaseMapMaterial.Destroy();
    m_TemplateHash = -1;
}

void SplatMaterials::SetTerrainData(PPtr<TerrainData> data)
{
    if (data == m_TerrainData)
        return;
    m_TerrainData = data;
    UpdateMaterials();
}

// Name rows are compared by address, not by text. The old materials must go before the update,
// because UpdatePassMaterials creates a material only in an empty slot and would otherwise keep
// the previous shader.
void SplatMaterials::SetMaterialTemplate(PPtr<Velko::Material> materialTemplate, const char* const* shaderNames)
{
    if (materialTemplate == m_Template && shaderNames == m_ShaderNames)
        return;
    m_Template = materialTemplate;
    m_ShaderNames = shaderNames;
    DestroyMaterials();
    FindShaders();
    UpdateMaterials();
}

// Works down in order of preference: the template's shader or the first name, then that shader's
// declared dependencies, then the remaining names, and finally Diffuse. The first pass is settled
// first because the other two are looked up through it.
void SplatMaterials::FindShaders()
{
    m_Shaders[0] = m_Shaders[1] = m_Shaders[2] = nullptr;
    if (Velko::Material* material = m_Template)
    {
        m_Shaders[1] = material->GetShader();
        if (m_Shaders[1] == nullptr)
            m_Shaders[1] = Shader::GetErrorShader();
    }
    else
        m_Shaders[1] = FindTerrainShader(m_ShaderNames[0]);
    if (m_Shaders[1] != nullptr)
    {
        m_Shaders[2] = m_Shaders[1]->GetDependencyShader("AddPassShader");
        m_Shaders[0] = m_Shaders[1]->GetDependencyShader("BaseMapShader");
    }
    // The name row is ordered differently from m_Shaders: name 0 goes to slot 1, name 1 to slot 2
    // and name 2 to slot 0.
    if (m_Shaders[2] == nullptr)
        m_Shaders[2] = FindTerrainShader(m_ShaderNames[1]);
    if (m_Shaders[0] == nullptr)
        m_Shaders[0] = FindTerrainShader(m_ShaderNames[2]);
    bool missing = false;
    for (Shader*& shader : m_Shaders)
        if (shader == nullptr)
        {
            shader = FindTerrainShader("Diffuse");
            missing = true;
        }
    // Shared by all instances, so the message is logged once however many terrains lack shaders.
    static bool s_SplatShadersReported = false;
    if (missing && !s_SplatShadersReported)
    {
        s_SplatShadersReported = true;
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
    }
}

// Reads the owners again, so the array follows what they hold now. With slots 0, 1 and 3 filled,
// count is 2. The returned array is a member that the next call overwrites.
Velko::Material* const* SplatMaterials::GetMaterials(int& count) const
{
    count = 0;
    for (int i = 0; i < 8; ++i)
        m_Materials[i] = m_Owned[i].Get();
    while (count < 8 && m_Materials[count] != nullptr)
        ++count;
    return m_Materials;
}

void SplatMaterials::UpdateMaterials()
{
    Velko::Material* materialTemplate = m_Template;
    // A missing template hashes to 0. The changed pointer is set only when a template exists and
    // its CRC differs from the last update's.
    const int32_t hash = materialTemplate != nullptr ? int32_t(materialTemplate->ComputeCRC()) : 0;
    Velko::Material* changed = hash != m_TemplateHash ? materialTemplate : nullptr;
    const bool legacy = materialTemplate == nullptr;
    UpdatePassMaterials(changed, legacy);
    UpdateBaseMapMaterial(changed, legacy);
    if (TerrainData* data = m_TerrainData)
    {
        const SplatPropertyNames& names = SplatProperties();
        bool smoothness = false, metallic = false;
        for (const OwnedObject<Velko::Material>& owned : m_Owned)
            if (Velko::Material* material = owned.Get())
            {
                smoothness = smoothness || material->HasProperty(names.smoothness[0]);
                metallic = metallic || material->HasProperty(names.metallic[0]);
            }
        data->m_SplatDatabase.SetMaterialRequiresSmoothness(smoothness);
        data->m_SplatDatabase.SetMaterialRequiresMetallic(metallic);
    }
    m_TemplateHash = hash;
}

// Byte colour channels are scaled to the 0 to 1 range, so 127 becomes about 0.498.
void SplatMaterials::SetLegacyProperties(Velko::Material& material)
{
    const SplatPropertyNames& names = SplatProperties();
    if (material.HasProperty(names.specColor))
        material.SetColor(names.specColor,
                          Vector4f(m_Specular.r / 255.0f, m_Specular.g / 255.0f, m_Specular.b / 255.0f, m_Specular.a / 255.0f));
    if (material.HasProperty(names.shininess))
        material.SetFloat(names.shininess, m_Shininess);
}

void SplatMaterials::UpdatePassMaterials(Velko::Material* changedTemplate, bool legacy)
{
    const SplatPropertyNames& names = SplatProperties();
    TerrainData* data = m_TerrainData;
    // One pass is kept even without data or alpha textures. With two alpha textures, slots 0 and 1
    // are filled and slots 2 to 7 destroyed; alpha textures past the eighth get no material.
    const int count = data != nullptr ? std::max(1, data->m_SplatDatabase.GetAlphaTextureCount()) : 1;
    for (int i = 0; i < 8; ++i)
    {
        if (i >= count)
        {
            m_Owned[i].Destroy();
            continue;
        }
        Velko::Material* material = m_Owned[i].Get();
        if (material == nullptr)
        {
            Shader* shader = i == 0 ? m_Shaders[1] : m_Shaders[2];
            if (shader == nullptr)
                continue;
            material = Velko::Material::CreateMaterial(shader, Object::kHideAndDontSave);
            // Raises the queue with the slot so that add passes draw after the first: with a
            // shader queue of 2000, slot 2 gets 2002.
            material->SetCustomRenderQueue(material->GetRenderQueue() + i);
            m_Owned[i].Reset(material);
        }
        // The template copy must come before the terrain bindings below, or the template's own
        // textures and values would overwrite them.
        if (changedTemplate != nullptr)
        {
            material->CopyPropertiesFrom(*changedTemplate);
            material->SetShaderKeywords(changedTemplate->GetShaderKeywords());
        }
        if (data == nullptr)
        {
            for (int id : {names.mainTex, names.control, names.splat[0], names.splat[1], names.splat[2], names.splat[3], names.normal[0],
                           names.normal[1], names.normal[2], names.normal[3]})
                if (material->HasProperty(id))
                    material->SetTexture(id, static_cast<Object*>(nullptr));
        }
        else
        {
            SplatDatabase& splats = data->m_SplatDatabase;
            if (material->HasProperty(names.mainTex))
                material->SetTexture(names.mainTex, splats.GetBasemap());
            Shader* shader = material->GetShader();
            // Layer settings go only to shaders tagged as taking four splats per pass. Without the
            // tag, a shader gets just the main texture here.
            if (shader != nullptr && material->GetTag("SplatCount", false, "") == "4")
            {
                if (material->HasProperty(names.control))
                    material->SetTexture(names.control, splats.GetAlphaTexture(i));
                bool normalMap = false;
                const Vector3f size = data->m_Heightmap.GetSize();
                for (int j = 0; j < 4; ++j)
                {
                    // Pass 1, channel 2 is layer 4 * 1 + 2 = 6. With five layers in total, pass 1
                    // fills channel 0 and clears channels 1 to 3.
                    const size_t layer = size_t(4 * i + j);
                    if (layer < splats.m_Splats.size())
                    {
                        const SplatPrototype& splat = splats.m_Splats[layer];
                        Texture2D* texture = splat.texture;
                        if (material->HasProperty(names.splat[j]))
                        {
                            material->SetTexture(names.splat[j], texture);
                            // The scale is the number of repeats across the terrain: a width of
                            // 1000 with tiles of 10 gives 100. The size cancels out of the offset,
                            // leaving tileOffset / tileSize, so an offset of 5 gives 0.5. The y
                            // parts of the tile vectors run along the terrain's z axis.
                            const float sx = size.x / splat.tileSize.x, sy = size.z / splat.tileSize.y;
                            material->SetTextureScale(names.splat[j], sx, sy);
                            material->SetTextureOffset(names.splat[j], sx * splat.tileOffset.x / size.x, sy * splat.tileOffset.y / size.z);
                        }
                        if (material->HasProperty(names.normal[j]))
                        {
                            material->SetTexture(names.normal[j], splat.normalMap.Get());
                            normalMap = normalMap || splat.normalMap.Get() != nullptr;
                        }
                        const Vector4f& sm = splat.specularMetallic;
                        if (material->HasProperty(names.specular[j]))
                            material->SetColor(names.specular[j], Vector4f(sm.x, sm.y, sm.z, 0.0f));
                        if (material->HasProperty(names.metallic[j]))
                            material->SetFloat(names.metallic[j], sm.w);
                        // A texture whose format has alpha forces 1.0; the prototype's own
                        // smoothness counts only when the texture is missing or has no alpha.
                        if (material->HasProperty(names.smoothness[j]))
                            material->SetFloat(names.smoothness[j],
                                               texture != nullptr && HasAlphaTextureFormat(uint32_t(texture->GetTextureFormat())) ? 1.0f
                                                                                                                                  : splat.smoothness);
                    }
                    else
                    {
                        // The material may still hold values from a layer that has since been
                        // removed, so the unused channel's textures, specular and metallic are
                        // cleared.
                        if (material->HasProperty(names.splat[j]))
                            material->SetTexture(names.splat[j], static_cast<Object*>(nullptr));
                        if (material->HasProperty(names.normal[j]))
                            material->SetTexture(names.normal[j], static_cast<Object*>(nullptr));
                        if (material->HasProperty(names.specular[j]))
                            material->SetColor(names.specular[j], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
                        if (material->HasProperty(names.metallic[j]))
                            material->SetFloat(names.metallic[j], 0.0f);
                    }
                }
                // Materials live across updates, so the keyword must also be switched off once the
                // last normal map in this pass is gone.
                if (normalMap)
                    material->EnableKeyword(kTerrainNormalMapKeyword);
                else
                    material->DisableKeyword(kTerrainNormalMapKeyword);
            }
        }
        if (legacy)
            SetLegacyProperties(*material);
    }
}

void SplatMaterials::UpdateBaseMapMaterial(Velko::Material* changedTemplate, bool legacy)
{
    TerrainData* data = m_TerrainData;
    if (m_Shaders[0] == nullptr || data == nullptr)
    {
        m_BaseMapMaterial.Destroy();
        return;
    }
    const SplatPropertyNames& names = SplatProperties();
    if (m_BaseMapMaterial.Get() == nullptr)
        m_BaseMapMaterial.Reset(Velko::Material::CreateMaterial(m_Shaders[0], Object::kHideAndDontSave));
    Velko::Material* baseMap = m_BaseMapMaterial.Get();
    bool metallic = false;
    for (const OwnedObject<Velko::Material>& owned : m_Owned)
        metallic = metallic || (owned.Get() != nullptr && owned.Get()->HasProperty(names.metallic[0]));
    // The same map is bound under one of two names. The choice follows the pass materials, so a
    // base map shader that has only the other name gets no second map.
    const int second = metallic ? names.metallicTex : names.specularTex;
    if (changedTemplate != nullptr)
    {
        baseMap->CopyPropertiesFrom(*changedTemplate);
        baseMap->SetShaderKeywords(changedTemplate->GetShaderKeywords());
    }
    SplatDatabase& splats = data->m_SplatDatabase;
    baseMap->SetTexture(names.mainTex, splats.GetBasemap());
    if (baseMap->HasProperty(second))
        baseMap->SetTexture(second, splats.GetSpecularMetallicMap());
    if (legacy)
        SetLegacyProperties(*baseMap);
}
