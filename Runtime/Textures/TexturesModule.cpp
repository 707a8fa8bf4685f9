#include "Runtime/Textures/TexturesModule.h"

#include "Runtime/GfxDevice/RenderBufferManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
void RegisterTexturesClasses()
{
    RegisterClassCallbacks_Texture();
    RegisterClassCallbacks_Texture2D();
    RegisterClassCallbacks_RenderTexture();
}

void CollectTemporaryRenderTextures(int maxAge)
{
    ReleaseAgedTemporaries(GetRenderBufferManager(), maxAge);
}

void InstallTexturesFrameSteps()
{
    GetPlayerLoopServices().GarbageCollectRenderBuffers = &CollectTemporaryRenderTextures;
}

void CleanupTextures()
{
    DestroyAllTemporaries(GetRenderBufferManager());
    GetPlayerLoopServices().GarbageCollectRenderBuffers = nullptr;
}
} // namespace

const EngineModule kTexturesModule = {.name = "Textures",
                                      .registerClasses = &RegisterTexturesClasses,
                                      .installFrameSteps = &InstallTexturesFrameSteps,
                                      .cleanup = &CleanupTextures};
