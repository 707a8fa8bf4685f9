#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"

class Shader;
class ShaderVariantCollection;

// A built-in light shader of a deferred path; the mode is kept and nothing
// reads it.
struct BuiltinShaderSettings
{
    PPtr<Shader> m_Shader;
    int32_t m_Mode = 1;

    DECLARE_SERIALIZE(BuiltinShaderSettings)
};

template <class TransferFunction> void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    // The mode comes first in every stored form.
    TRANSFER(m_Mode);
    TRANSFER(m_Shader);
}

// The project's render-pipeline settings, a global manager read from
// "mainData": the deferred paths' light shaders, the shaders that stay
// loaded, and the variant collections to warm up. Its class start-up makes
// the render manager and its clean-up destroys it.
class GraphicsSettings : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(GraphicsSettings)

public:
    GraphicsSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~GraphicsSettings() override;

    void ResetDefaults();
    void Reset() override;

    static void InitializeClass();
    static void CleanupClass();

    const BuiltinShaderSettings& GetDeferred() const { return m_Deferred; }
    const BuiltinShaderSettings& GetLegacyDeferred() const { return m_LegacyDeferred; }
    // The two light shaders by instance ID, for settings made in code.
    void SetDeferredShaders(int32_t deferredShaderID, int32_t legacyDeferredShaderID)
    {
        m_Deferred.m_Shader.SetInstanceID(deferredShaderID);
        m_LegacyDeferred.m_Shader.SetInstanceID(legacyDeferredShaderID);
    }
    const std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }
    const std::vector<PPtr<ShaderVariantCollection>>& GetPreloadedShaders() const { return m_PreloadedShaders; }

private:
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_LegacyDeferred;
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
    std::vector<PPtr<ShaderVariantCollection>> m_PreloadedShaders;
};

VELKO_DECLARE_CLASS_CALLBACKS(GraphicsSettings)

namespace Velko
{
class Material;
}
// The material of a deferred path's light shader: made hidden on first use,
// switched when the settings name another shader. Null without a shader, or
// (with an error) when its subshader has fewer passes than required.
Velko::Material* GetBuiltinShaderMaterial(const BuiltinShaderSettings& settings, Velko::Material*& inOutMaterial, int requiredPassCount);

// Null before the global managers are loaded.
GraphicsSettings* GetGraphicsSettingsPtr();
GraphicsSettings& GetGraphicsSettings();
