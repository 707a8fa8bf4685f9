/*
 * Moves property values between the saved maps of a material and a live property sheet. A shader's
 * default sheet fills the gaps in the saved maps, and the saved maps then overwrite the live
 * properties with the same id. Saved values stay as authored; conversion to linear space happens
 * only on the way into the live sheet. Merging relies on map insertion leaving an existing key
 * alone, so what is already saved wins over a default or another sheet.
 */
#include "Runtime/Device/Shaders/SavedPropertySheet.h"

#include <set>

#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"

std::string VelkoPropertySheet::NameOf(int id)
{
    FastPropertyName name;
    name.index = id;
    return name.GetName();
}

bool VelkoPropertySheet::AddShaderDefaults(const Tintwork::PropertySheet& defaults)
{
    bool added = false;
    for (const auto& entry : defaults.GetFloats())
        added |= m_Floats.emplace(entry.first, entry.second).second;
    // For a texture "_MainTex" the ids of "_MainTex_ST", "_MainTex_TexelSize" and "_MainTex_HDR"
    // go in here. The set must be complete before the vector loop, which would otherwise save
    // those vectors as colours.
    std::set<int> companions;
    for (const auto& entry : defaults.GetTextures())
    {
        const std::string base = NameOf(entry.first);
        for (const char* suffix : {"_ST", "_TexelSize", "_HDR"})
            companions.insert(FastPropertyName::FindOrCreate((base + suffix).c_str()));
    }
    for (const auto& entry : defaults.GetVectors())
        if (companions.count(entry.first) == 0)
            added |= m_Colors.emplace(entry.first, SavedColorRGBA::FromVector(entry.second)).second;
    for (const auto& entry : defaults.GetTextures())
    {
        if (m_TexEnvs.count(entry.first) != 0)
            continue;
        VelkoTexEnv env;
        // Without default settings the slot keeps scale (1, 1) and offset (0, 0).
        if (entry.second.texEnv != nullptr)
        {
            env.m_Scale = Vector2f(entry.second.texEnv->m_Scale[0], entry.second.texEnv->m_Scale[1]);
            env.m_Offset = Vector2f(entry.second.texEnv->m_Offset[0], entry.second.texEnv->m_Offset[1]);
        }
        m_TexEnvs.emplace(entry.first, env);
        added = true;
    }
    return added;
}

void VelkoPropertySheet::AssignTo(Tintwork::PropertySheet& live) const
{
    const bool linear = GetShaderActiveColorSpace() == 1;
    // Collected first and written afterwards, so the live sheet is not changed while its own
    // values are being walked. Saved ids the live sheet lacks are ignored.
    std::vector<std::pair<int, float>> floats;
    for (const auto& entry : live.GetFloats())
    {
        auto saved = m_Floats.find(entry.first);
        if (saved != m_Floats.end())
            floats.emplace_back(entry.first, linear && live.IsGammaSpace(entry.first) ? GammaToLinearSpace(saved->second) : saved->second);
    }
    for (const auto& f : floats)
        live.SetFloat(f.first, f.second);
    std::vector<std::pair<int, Vector4f>> vectors;
    for (const auto& entry : live.GetVectors())
    {
        auto saved = m_Colors.find(entry.first);
        if (saved == m_Colors.end())
            continue;
        Vector4f v = saved->second.ToVector();
        // Only x, y and z are converted; w holds alpha, which is not gamma encoded.
        if (linear && live.IsGammaSpace(entry.first))
            v = Vector4f(GammaToLinearSpace(v.x), GammaToLinearSpace(v.y), GammaToLinearSpace(v.z), v.w);
        vectors.emplace_back(entry.first, v);
    }
    for (const auto& v : vectors)
        live.SetVector(v.first, v.second);
    std::vector<int> textures;
    for (const auto& entry : live.GetTextures())
        if (m_TexEnvs.count(entry.first) != 0)
            textures.push_back(entry.first);
    for (int id : textures)
    {
        const VelkoTexEnv& env = m_TexEnvs.at(id);
        // Texture objects join when the texture area resolves references.
        live.SetTextureScale(id, env.m_Scale.x, env.m_Scale.y);
        live.SetTextureOffset(id, env.m_Offset.x, env.m_Offset.y);
    }
}

void VelkoPropertySheet::AddMissingFrom(const VelkoPropertySheet& other)
{
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
}
