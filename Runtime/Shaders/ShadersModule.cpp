#include "Runtime/Shaders/ShadersModule.h"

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
} // namespace

const EngineModule kShadersModule = {
    .name = "Shaders",
    .registerClasses = &RegisterShaderClasses,
    .cleanup = &Shader::CleanupShaderAssets,
};
