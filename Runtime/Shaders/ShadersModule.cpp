/*
 * Plugs shaders and materials into the engine's module table, whose callbacks register the
 * classes, hook shader reloading and undo both the hook and the shader assets.
 */
#include "Runtime/Shaders/ShadersModule.h"

#include "Runtime/GfxDevice/GraphicsResourceReload.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

namespace
{
void RegisterShaderClasses()
{
    RegisterClassCallbacks_Shader();
    Velko::RegisterClassCallbacks_Material();
    RegisterClassCallbacks_ScriptMapper();
    RegisterClassCallbacks_CGProgram();
    RegisterClassCallbacks_ShaderVariantCollection();
}

// Shaders are built again from their texts when the device's context is lost.
void StartShaders()
{
    SetGraphicsResourceReloader(kReloadShaders, &Shader::ReloadAllShaders);
}

void CleanupShaders()
{
    // The reload hook goes first, so a lost context cannot start rebuilding shaders whose assets
    // are being cleaned up.
    SetGraphicsResourceReloader(kReloadShaders, nullptr);
    Shader::CleanupShaderAssets();
}
} // namespace

const EngineModule kShadersModule = {
    .name = "Shaders",
    .registerClasses = &RegisterShaderClasses,
    .start = &StartShaders,
    .cleanup = &CleanupShaders,
};
