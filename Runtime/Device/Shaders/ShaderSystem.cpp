/*
 * Builds the process-wide shader state in a fixed order and takes it down again, with the property
 * names going only after the pending programs and the global sheet.
 */
#include "Runtime/Device/Shaders/ShaderSystem.h"

#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/TexEnv.h"

void InitializeShaderSystem()
{
    InitializeShaderPropertyNames();
    ShaderKeywordMap::Initialize();
    CreateDefaultTexEnvs();
    // The returned sheet is ignored; the call is made so that it exists from start-up.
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
        // The null makes a repeated cleanup skip the release.
        state.m_GlobalProperties = nullptr;
    }
    DestroyDefaultTexEnvs();
    ShaderKeywordMap::Cleanup();
    CleanupShaderPropertyNames();
    CleanupBuiltinShaderParamNames();
}
