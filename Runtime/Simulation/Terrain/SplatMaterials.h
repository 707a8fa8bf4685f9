#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Color.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Simulation/Terrain/OwnedObject.h"

class Shader;
class TerrainData;
namespace Velko
{
class Material;
}

// The materials a terrain draws its heightmap with: up to eight pass
// materials of four splat layers each, and the base map's material for
// distant patches.
class SplatMaterials
{
public:
    SplatMaterials(PPtr<TerrainData> data, PPtr<Velko::Material> materialTemplate, const char* const* shaderNames, ColorRGBA32 specular,
                   float shininess);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    void SetTerrainData(PPtr<TerrainData> data);
    void SetMaterialTemplate(PPtr<Velko::Material> materialTemplate, const char* const* shaderNames);
    void UpdateMaterials();
    // The pass materials up to the first empty slot; the count is written out.
    Velko::Material* const* GetMaterials(int& count) const;
    Velko::Material* GetBaseMapMaterial() const { return m_BaseMapMaterial.Get(); }
    Shader* GetShader(int which) const { return m_Shaders[which]; }
    ColorRGBA32 GetLegacySpecular() const { return m_Specular; }
    float GetLegacyShininess() const { return m_Shininess; }

private:
    void FindShaders();
    void UpdatePassMaterials(Velko::Material* changedTemplate, bool legacy);
    void UpdateBaseMapMaterial(Velko::Material* changedTemplate, bool legacy);
    void SetLegacyProperties(Velko::Material& material);
    void DestroyMaterials();

    PPtr<TerrainData> m_TerrainData;
    PPtr<Velko::Material> m_Template;
    int32_t m_TemplateHash = -1;
    const char* const* m_ShaderNames;
    ColorRGBA32 m_Specular;
    float m_Shininess;
    Shader* m_Shaders[3] = {}; // base map, first pass, add pass
    OwnedObject<Velko::Material> m_Owned[8];
    // The live pass materials, refreshed with every update.
    mutable Velko::Material* m_Materials[8] = {};
    OwnedObject<Velko::Material> m_BaseMapMaterial;
};
