/*
 * Builds the terrain's materials on demand and owns them. Changing an input marks the set dirty;
 * the getters call Update, which destroys the old materials and creates one from the first shader
 * name in the row. Pointers handed out therefore last only until the next rebuild or template
 * change.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

SplatMaterials::SplatMaterials(PPtr<TerrainData> data, PPtr<Velko::Material> materialTemplate, const char* const* shaderRow,
                               ColorRGBA32 specular, float shininess)
    : m_TerrainData(data), m_Template(materialTemplate), m_ShaderRow(shaderRow), m_Specular(specular), m_Shininess(shininess)
{
}

SplatMaterials::~SplatMaterials()
{
    Destroy();
}

void SplatMaterials::Destroy()
{
    for (int i = 0; i < m_MaterialCount; ++i)
        if (m_Materials[i] != nullptr)
            DestroyObjectWithChecks(m_Materials[i], true);
    m_MaterialCount = 0;
    if (m_BaseMap != nullptr)
        DestroyObjectWithChecks(m_BaseMap, true);
    m_BaseMap = nullptr;
    m_Dirty = true;
}

void SplatMaterials::SetTerrainData(PPtr<TerrainData> data)
{
    m_TerrainData = data;
    m_Dirty = true;
}

void SplatMaterials::SetMaterialTemplate(PPtr<Velko::Material> materialTemplate, const char* const* shaderRow)
{
    m_Template = materialTemplate;
    m_ShaderRow = shaderRow;
    // Also sets the dirty flag. Unlike SetTerrainData, the old materials go at once.
    Destroy();
}

void SplatMaterials::Update()
{
    if (!m_Dirty)
        return;
    Destroy();
    // Must follow Destroy, which sets the flag again. A missing shader leaves zero materials and
    // is not looked up again until something marks the set dirty.
    m_Dirty = false;
    Shader* shader = Shader::Find(m_ShaderRow[0]);
    if (shader == nullptr)
        return;
    m_Materials[0] = Velko::Material::CreateMaterial(shader, Object::kHideAndDontSave);
    m_MaterialCount = 1;
}

Velko::Material* const* SplatMaterials::GetMaterials(int& count)
{
    Update();
    count = m_MaterialCount;
    return m_Materials;
}

Velko::Material* SplatMaterials::GetBaseMapMaterial()
{
    Update();
    return m_BaseMap;
}
