#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Misc/Hook.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Shaders/SavedPropertySheet.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderTags.h"

struct GlobalShaderState;
class GenerateIDFunctor;
class ShaderTextureSource;
namespace Tintwork
{
class PropertySheet;
struct ChannelBindings;
} // namespace Tintwork

namespace Velko
{
// A shader with values for its properties: the saved (authored) values
// that are serialized, and the live sheet built from the shader's defaults
// and those values in the active colour space.
class Material : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(Material, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(Material)

    Material(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Material() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void CleanupBeforeDestroy() override;
    size_t GetRuntimeMemorySize() const override;

    // A new material with a fresh instance ID, reset and awakened in `mode`.
    static Material* CreateObject(AwakeFromLoadMode mode, MemLabelIdentifier label);

    static Material* CreateMaterial(Shader* shader, int hideFlags);
    static Material* CreateMaterialCopy(const Material& source, int hideFlags);
    // The two process-wide materials: one without a shader (it draws with the
    // error shader) and one with "Standard" (or the error shader); made on
    // first request, forgotten at the shaders' clean-up.
    static Material* GetDefaultMaterial();
    static Material* GetDefaultStandardMaterial();
    static void ForgetDefaultMaterials();
    // The material's own copy for a renderer (`renderer` null for none): the
    // material itself when it already is that renderer's copy. Bit 0 of
    // `flags` allows a copy outside play without the leak warning.
    static Material* GetInstanceForRenderer(Material* material, Object* renderer, int flags);
    int32_t GetOwnerRendererID() const { return m_OwnerRendererID; }

    void SetShader(Shader* shader);
    Shader* GetShader() const { return m_Shader.Get(); }
    // The shader, or the error shader when it does not resolve.
    Shader* GetShaderOrError() const;
    int32_t GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    int GetPassCount();
    // Whether the quality level in force turns on every option pass `pass`
    // of the active sub-shader requires (its "RequireOptions" tag).
    bool IsPassEnabledForQuality(int pass);
    int GetRenderQueue() const;
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }

    void SetFloat(int id, float value);
    float GetFloat(int id);
    void SetColor(int id, const Vector4f& value);
    Vector4f GetColor(int id);
    void SetColorComponent(int id, int component, float value);
    // Live sheet only: neither is saved.
    void SetMatrix(int id, const Matrix4x4f& value);
    void SetBuffer(int id, void* buffer);
    // A texture object (any class that offers itself as a shader texture)
    // for a texture property the shader declares; null clears it.
    void SetTexture(int id, Object* texture);
    void SetTextureScale(int id, float x, float y);
    void SetTextureOffset(int id, float x, float y);
    void SetTextureScaleOffsetComponent(int id, int index, float value);
    // The saved texture of a property (loaded when needed); null when none.
    Object* GetTexture(int id);
    // By object from scripts: the saved entry keeps the reference, the live
    // sheet samples the source (null clears it).
    void SetTexture(int id, int32_t textureInstanceID, ShaderTextureSource* source);
    int32_t GetTextureInstanceID(int id) const;
    bool HasProperty(int id);
    void CopyPropertiesFrom(Material& other);
    void ClearProperties();

    void SetShaderKeywords(const std::string& text);
    void SetShaderKeywordSet(const ShaderKeywordSet& set);
    void EnableKeyword(const std::string& name);
    void DisableKeyword(const std::string& name);
    const std::string& GetShaderKeywords() const { return m_ShaderKeywords; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    const ShaderKeywordSet& GetShaderKeywordSet() const { return m_ShaderKeywordSet; }

    int GetTagID(int tag, bool searchFallbacks) const;
    // The material's own override of a tag; -1 when it has none.
    int GetOwnTagID(int tag) const;
    std::string GetTag(const std::string& tag, bool searchFallbacks, const std::string& defaultValue) const;
    void SetOverrideTag(const std::string& tag, const std::string& value);

    // Applies pass `pass` of sub-shader `subShader` (the active one when
    // negative) with this material's values and keywords; the vertex
    // channels the pass reads, or null for fixed-function or grab passes.
    const Tintwork::ChannelBindings* SetPass(int pass, GlobalShaderState& state, int subShader = -1);
    // Pass `pass` of another shader with this material's values, keywords
    // and state key (the own shader's SetPass when it is this material's).
    const Tintwork::ChannelBindings* SetPassWithShader(int pass, Shader* shader, GlobalShaderState& state, int subShader = -1);
    // Whether the pass SetPassWithShader would apply replaces the colour of
    // every pixel it draws (PassReplacesColour with this material's values).
    bool PassReplacesColour(int pass, Shader* shader, int subShader, bool fillsClearedDepth);
    // The shader's shadow-caster pass of a sub-shader (which must have one).
    const Tintwork::ChannelBindings* SetShadowCasterPass(int subShader, GlobalShaderState& state);
    const Tintwork::ChannelBindings* SetShadowCasterPassWithShader(Shader* shader, GlobalShaderState& state, int subShader);

    // Checksum of the saved state: the shader, the keywords and the saved
    // values in id order. Materials with equal checksums draw alike.
    uint32_t ComputeCRC() const { return ComputeCRC(m_SavedProperties); }
    // The same checksum as if `saved` were the saved values.
    uint32_t ComputeCRC(const VelkoPropertySheet& saved) const;
    // The unused-asset collector's view: the shader and every saved texture.
    void MarkDependencies(GenerateIDFunctor& collector) const;
    // Keys of the values that the render states and the shadow-caster pass
    // read, recomputed only after a keyword or such a value changed.
    uint32_t GetStateKeyHash();
    uint32_t GetShadowCasterHash();
    void UpdateStateKeys();

    Tintwork::PropertySheet* GetPropertySheet();
    // Drops the live sheet; the next use builds it again from the shader.
    void ReleaseCachedProperties() { ReleaseSheet(); }
    const VelkoPropertySheet& GetSavedProperties() const { return m_SavedProperties; }

private:
    void BuildProperties();
    void ReleaseSheet();
    void ResetWithShader(Shader* shader);
    void OnPropertyChanged(int id);
    // Applies one pass of a runtime shader with this material's keywords
    // merged into the global ones (put back on every path).
    const Tintwork::ChannelBindings* ApplyWithKeywords(Shader* shader, int subShader, int pass, bool shadowCaster, bool countCall,
                                                       GlobalShaderState& state);

    PPtr<Shader> m_Shader;
    Tintwork::PropertySheet* m_PropertySheet = nullptr;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_OwnerRendererID = 0;
    VelkoPropertySheet m_SavedProperties;
    std::string m_ShaderKeywords;
    ShaderKeywordSet m_ShaderKeywordSet;
    uint32_t m_LightmapFlags = 5;
    ShaderTagMap m_StringTagMap;
    uint32_t m_ShadowCasterHash = 0;
    uint32_t m_StateKeyHash = 0;
    bool m_StateKeysDirty = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(Material)

// The copy of a procedural material for a renderer, made by the textures'
// area that owns the class; null when that area is absent.
extern Hook<Material*(Material& source)> g_CloneProceduralMaterial;

template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    TRANSFER(m_Shader);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        transfer.Align();
        TRANSFER(m_LightmapFlags);
        TRANSFER(m_CustomRenderQueue);
        std::map<std::string, std::string> tags;
        if constexpr (!TransferFunction::IsReading())
        {
            for (const auto& entry : m_StringTagMap)
                tags[ShaderTagName(entry.first)] = ShaderTagName(entry.second);
            if (m_PropertySheet == nullptr)
            {
                Shader* shader = m_Shader.Get();
                if (shader != nullptr)
                    if (const Tintwork::PropertySheet* defaults = shader->GetRuntimeShaderDefaults())
                        m_SavedProperties.AddShaderDefaults(*defaults);
            }
        }
        transfer.Transfer(tags, "stringTagMap");
        if constexpr (TransferFunction::IsReading())
        {
            m_StringTagMap.clear();
            for (const auto& entry : tags)
                m_StringTagMap[ShaderTagID(entry.first)] = ShaderTagID(entry.second);
        }
    }
    TRANSFER(m_SavedProperties);
}
} // namespace Velko
