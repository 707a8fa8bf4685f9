#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"

namespace Tintwork
{
class RuntimeShader;
class Pass;
class PropertySheet;
} // namespace Tintwork
class ShaderErrors;
struct GlobalShaderState;
namespace Tintwork
{
struct ChannelBindings;
}

// A shader asset: its text and the runtime shader built from it. A shader
// whose text cannot run shares the error shader's runtime shader.
class Shader : public TextAsset
{
    VELKO_DECLARE_OBJECT_CLASS(Shader, TextAsset)
    VELKO_DECLARE_OBJECT_SERIALIZE(Shader)

    Shader(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Shader() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    const char* GetName() const override;
    void SetScript(const std::string& text) override;

    // Stores the text and builds it; whether the shader can run.
    bool SetScriptAndParse(const std::string& text);
    void Parse(const std::string& text);
    void PostLoad();
    // Parses a shader that was loaded on the loading thread and not used
    // since; the shader name of a build in progress stays as it was.
    void EnsureParsed();
    bool NeedsParse() const { return m_NeedsParse; }
    void AwakeAfterLoadThreaded() override;
    bool IsSupported() const;
    const Tintwork::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    Tintwork::RuntimeShader* GetRuntimeShader() { return m_RuntimeShader; }
    const std::string& GetParsedName() const { return m_ParsedName; }
    // The property defaults of the shader's text (null without a runtime shader).
    const Tintwork::PropertySheet* GetRuntimeShaderDefaults() const;
    // Messages of the last build (kept; each was reported with the
    // shader's name and line).
    const ShaderErrors& GetErrors() const { return *m_Errors; }
    const Tintwork::Pass* GetShadowCasterPass(int subShaderIndex, int& passIndex) const;
    // A copy of the property defaults, owned by the caller (null without a
    // runtime shader).
    Tintwork::PropertySheet* CreatePropertySheet() const;
    // Applies pass `pass` of sub-shader `subShader` with the sheets; the
    // vertex channels it reads, or null (grab passes, no such pass).
    const Tintwork::ChannelBindings* ApplyPass(int subShader, int pass, const Tintwork::PropertySheet* sheet, GlobalShaderState& state);

    // The shader standing in for every shader that cannot run.
    static Shader* GetErrorShader();
    // The built-in shader that clears with one pass per clear-flag combination.
    static Shader* GetClearShader();
    // How the clear and error shaders are loaded from the built-in resources
    // (the shaders module installs the built-in resource file's loader);
    // without it, the loaded shader of that name and the error text made in
    // code.
    static void SetBuiltinShaderLoader(Shader* (*loader)(const char* resourceName));
    static Shader* (*GetBuiltinShaderLoader())(const char* resourceName);
    int GetActiveSubShaderIndex() const;
    // The first sub-shader whose tag has the value, or -1.
    int GetSubShaderWithTagValue(int tagID, int valueID) const;
    // The shader a "Dependency" line of the text names under `name`, or null.
    Shader* GetDependencyShader(const std::string& name) const;
    // The "DisableBatching" tag: "True" always, "LODFading" while the level
    // of detail fades.
    bool IsBatchingDisabled(float lodFade) const;
    // A loaded shader by the name its text gives, or null.
    static Shader* Find(const std::string& name);
    static void CleanupShaderAssets();

    // Level of detail: subshaders above the limit are not chosen. The global
    // limit re-selects every loaded shader when it changes.
    void SetMaximumLOD(int limit);
    static void SetGlobalMaximumLOD(int limit);
    static int GetGlobalMaximumLOD();

    // Shaders whose variants failed while drawing are repaired (their
    // unsupported subshaders removed) or given the error shader at the next
    // safe point, once a frame.
    static void QueueForRepair(int32_t instanceID);
    static void QueueForError(int32_t instanceID);
    static void ProcessQueuedShaders();
    // Rebuilds every loaded shader from its text after the device's
    // resources were lost; materials rebuild their properties.
    static void ReloadAllShaders();
    // Deletes the programs of shaders released since the last call, GPU
    // programs included; once a frame and after each camera.
    static void UnloadQueuedPrograms();
    // Leaves the shader without a runtime shader when it uses this one (one
    // about to be destroyed by others), without freeing it.
    void DetachRuntimeShader(const Tintwork::RuntimeShader* runtime);

    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;

private:
    void ReleaseRuntimeShader();
    // The runtime shader of the built-in error shader, loaded (or parsed
    // again) for the shared error runtime shader; null without the resource.
    static Tintwork::RuntimeShader* TakeBuiltinErrorRuntime();

    Tintwork::RuntimeShader* m_RuntimeShader = nullptr;
    const Tintwork::Pass* m_ShadowCasterPass = nullptr;
    int m_ShadowCasterPassIndex = 0;
    bool m_NeedsParse = false;
    std::string m_ParsedName;
    std::unique_ptr<ShaderErrors> m_Errors;
};

VELKO_DECLARE_CLASS_CALLBACKS(Shader)

// A fallback or dependency shader by name while a shader is built: among
// `dependencies` only when baked (by parsed name, or the current name of a
// former built-in name), else by the project's map; a found shader is parsed
// and, when not baked, added to `dependencies`. `self` is never found.
Shader* FindShaderForLoad(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked, const Shader* self);

// The frame's call of Shader::UnloadQueuedPrograms.
void UnloadPendingShaderPrograms();

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    bool baked = TransferFunction::IsWriting() ? true : m_ShaderIsBaked;
    transfer.Transfer(baked, "m_ShaderIsBaked");
    if constexpr (TransferFunction::IsReading())
        m_ShaderIsBaked = baked;
    transfer.Align();
}
