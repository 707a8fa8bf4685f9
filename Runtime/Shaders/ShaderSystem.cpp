/*
 * Sets up and tears down the process-wide shader state: property names, the keyword map, default
 * texture environments and global properties. Cleanup unloads pending programs first, while the
 * names and keywords still exist.
 */
#include "Runtime/Shaders/ShaderSystem.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/TexEnv.h"

void InitializeShaderSystem()
{
    InitializeShaderPropertyNames();
    ShaderKeywordMap::Initialize();
    CreateDefaultTexEnvs();
    GetGlobalProperties();
}

void CleanupShaderSystem()
{
    // Shaders released in the last frame or at shutdown.
    UnloadPendingShaderPrograms();
    GlobalShaderState& state = GetGlobalShaderState();
    if (state.m_GlobalProperties != nullptr)
    {
        state.m_GlobalProperties->Release();
        // Cleared so that a repeated cleanup does not release the sheet twice.
        state.m_GlobalProperties = nullptr;
    }
    DestroyDefaultTexEnvs();
    ShaderKeywordMap::Cleanup();
    CleanupShaderPropertyNames();
    CleanupBuiltinShaderParamNames();
}
