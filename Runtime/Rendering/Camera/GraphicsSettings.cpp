/*
 * Stores the render-pipeline settings and ties the render manager's lifetime to the class
 * callbacks registered here. It also gives callers the material for a configured light shader,
 * which they keep in a slot of their own and pass in again on each request.
 */
#include "Runtime/Rendering/Camera/GraphicsSettings.h"

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderVariantCollection.h"

#include <cstdio>

GraphicsSettings::GraphicsSettings(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

GraphicsSettings::~GraphicsSettings() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(GraphicsSettings, &GraphicsSettings::InitializeClass, nullptr, &GraphicsSettings::CleanupClass)

template <class TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // Reading and writing share this sequence, so a change to the fields or their order changes
    // the stored form.
    TRANSFER(m_Deferred);
    TRANSFER(m_LegacyDeferred);
    TRANSFER(m_AlwaysIncludedShaders);
    TRANSFER(m_PreloadedShaders);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void GraphicsSettings::InitializeClass()
{
    CreateRenderManager();
}

void GraphicsSettings::CleanupClass()
{
    DestroyRenderManager();
}

void GraphicsSettings::ResetDefaults()
{
    // Only the modes go back to their default; the shader references and both lists keep what they
    // hold.
    m_Deferred.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
}

void GraphicsSettings::Reset()
{
    Super::Reset();
    ResetDefaults();
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return dynamic_cast<GraphicsSettings*>(GetManagerFromContext(ManagerContext::kGraphicsSettings));
}

GraphicsSettings& GetGraphicsSettings()
{
    // The pointer is not checked, so this may be called only once the manager is loaded; before
    // that, use GetGraphicsSettingsPtr.
    return *GetGraphicsSettingsPtr();
}

Velko::Material* GetBuiltinShaderMaterial(const BuiltinShaderSettings& settings, Velko::Material*& inOutMaterial, int requiredPassCount)
{
    Shader* shader = settings.m_Shader.Get();
    if (shader == nullptr)
        return nullptr;
    const Tintwork::RuntimeShader* runtime = shader->GetRuntimeShader();
    // The empty test has to come before the active subshader is asked for its passes. On this
    // failure, as with no shader, the caller's material slot is left as it was.
    if (runtime == nullptr || runtime->m_SubShaders.empty() || int(runtime->GetActiveSubShader().m_Passes.size()) < requiredPassCount)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "This custom render path shader needs to have at least %i passes.", requiredPassCount);
        ErrorStringObject(message, shader->GetInstanceID());
        return nullptr;
    }
    if (inOutMaterial == nullptr)
        inOutMaterial = Velko::Material::CreateMaterial(shader, Object::kHideAndDontSave);
    else if (inOutMaterial->GetShader() != shader)
        inOutMaterial->SetShader(shader);
    return inOutMaterial;
}
