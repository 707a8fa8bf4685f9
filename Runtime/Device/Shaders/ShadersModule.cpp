#include "Runtime/Device/Shaders/ShadersModule.h"

#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Device/GfxDevice/ComputeShaderTypes.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GraphicsResourceReload.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ComputeShader.h"
#include "Runtime/Device/Shaders/ScriptMapper.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderVariantCollection.h"

namespace
{
void RegisterShaderClasses()
{
    RegisterClassCallbacks_Shader();
    Velko::RegisterClassCallbacks_Material();
    RegisterClassCallbacks_ScriptMapper();
    RegisterClassCallbacks_CGProgram();
    RegisterClassCallbacks_ShaderVariantCollection();
    RegisterClassCallbacks_ComputeShader();
}

// Shaders are built again from their texts when the device's context is
// lost; built-in shaders come from the built-in resource file.
void StartShaders()
{
    SetGraphicsResourceReloader(kReloadShaders, &Shader::ReloadAllShaders);
    Tintwork::InstallSubProgramDestroyer();
    Shader::SetBuiltinShaderLoader(&LoadBuiltinShaderResource);
    // Compute kernels' resources reach the device by property name id.
    SetShaderPropertyNameInterner(&FastPropertyName::FindOrCreate);
}

void CleanupShaders()
{
    if (Shader::GetBuiltinShaderLoader() == &LoadBuiltinShaderResource)
        Shader::SetBuiltinShaderLoader(nullptr);
    SetGraphicsResourceReloader(kReloadShaders, nullptr);
    SetShaderPropertyNameInterner(nullptr);
    Shader::CleanupShaderAssets();
}
} // namespace

Shader* LoadBuiltinShaderResource(const char* resourceName)
{
    // A table without the name (no resource file read yet) is no error: the
    // caller falls back to the shader's name.
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    if (resources.GetResourceInstanceID(ClassID::Shader, resourceName) == 0)
        return nullptr;
    return static_cast<Shader*>(resources.GetResource(ClassID::Shader, resourceName));
}

const EngineModule* const kShadersModuleNeeds[] = {&kObjectsModule};

const EngineModule kShadersModule = {
    .name = "Shaders",
    .needs = kShadersModuleNeeds,
    .registerClasses = &RegisterShaderClasses,
    .start = &StartShaders,
    .cleanup = &CleanupShaders,
};
