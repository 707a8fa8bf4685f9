#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"

class TerrainData;
namespace Velko
{
class Material;
}

// The materials a terrain draws its heightmap with: one per pass of up to
// four splat layers, and the base map's.
class SplatMaterials
{
public:
    SplatMaterials(PPtr<TerrainData> data, PPtr<Velko::Material> materialTemplate, const char* const* shaderRow, ColorRGBA32 specular,
                   float shininess);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    void SetTerrainData(PPtr<TerrainData> data);
    void SetMaterialTemplate(PPtr<Velko::Material> materialTemplate, const char* const* shaderRow);
    // Brings the materials up to date with the data's layers.
    void Update();
    // The splat pass materials (at most 8); the count is written out.
    Velko::Material* const* GetMaterials(int& count);
    Velko::Material* GetBaseMapMaterial();
    ColorRGBA32 GetLegacySpecular() const { return m_Specular; }
    float GetLegacyShininess() const { return m_Shininess; }

private:
    void Destroy();

    PPtr<TerrainData> m_TerrainData;
    PPtr<Velko::Material> m_Template;
    const char* const* m_ShaderRow;
    ColorRGBA32 m_Specular;
    float m_Shininess;
    Velko::Material* m_Materials[8] = {};
    int m_MaterialCount = 0;
    Velko::Material* m_BaseMap = nullptr;
    bool m_Dirty = true;
};
