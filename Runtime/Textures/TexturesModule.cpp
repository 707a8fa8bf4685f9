#include "Runtime/Textures/TexturesModule.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsResourceReload.h"
#include "Runtime/GfxDevice/RenderBufferManager.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
void RegisterTexturesClasses()
{
    RegisterClassCallbacks_Texture();
    RegisterClassCallbacks_Texture2D();
    RegisterClassCallbacks_Cubemap();
    RegisterClassCallbacks_RenderTexture();
    RegisterClassCallbacks_Texture3D();
    RegisterClassCallbacks_SparseTexture();
}

void CollectTemporaryRenderTextures(int maxAge)
{
    ReleaseAgedTemporaries(GetRenderBufferManager(), maxAge);
}

// Textures read on the loading thread go up with the loaded operations'
// integration, before the scene code sees them.
void (*s_IntegrateBeforeTextures)() = nullptr;
void IntegrateLoadedOperationsAndTextures()
{
    Texture2D::ProcessUploadQueue();
    if (s_IntegrateBeforeTextures != nullptr)
        s_IntegrateBeforeTextures();
}

void InstallTexturesFrameSteps()
{
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.GarbageCollectRenderBuffers = &CollectTemporaryRenderTextures;
    if (services.IntegrateLoadedOperations != &IntegrateLoadedOperationsAndTextures)
    {
        s_IntegrateBeforeTextures = services.IntegrateLoadedOperations;
        services.IntegrateLoadedOperations = &IntegrateLoadedOperationsAndTextures;
    }
}

// Textures whose pixels were released keep their device textures: they
// could not be uploaded again.
void ReloadTexturesToDevice()
{
    Texture::ReloadAll(true, true, false, true);
}

// The built-in textures are made once the graphics device exists; texture
// properties without a texture fall back to their dimension's default. After
// a context loss textures are uploaded and render textures made again.
void StartTextures()
{
    SetDefaultTextureSource(&GetDefaultTextureID);
    GetGlobalCallbackLists().gfxDeviceInitialized.Register(&CreateBuiltinTextures);
    SetGraphicsResourceReloader(kReloadTextures, &ReloadTexturesToDevice);
    SetGraphicsResourceReloader(kReloadRenderTargets, &RenderTexture::RecreateAll);
    SetSharedTextureDataRelease([](SharedTextureData* data) { SharedObjectRelease(data, data->GetLabel()); });
}

void CleanupTextures()
{
    SetSharedTextureDataRelease(nullptr);
    SetGraphicsResourceReloader(kReloadTextures, nullptr);
    SetGraphicsResourceReloader(kReloadRenderTargets, nullptr);
    GetGlobalCallbackLists().gfxDeviceInitialized.Unregister(&CreateBuiltinTextures);
    DestroyBuiltinTextures();
    SetDefaultTextureSource(nullptr);
    DestroyAllTemporaries(GetRenderBufferManager());
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.GarbageCollectRenderBuffers = nullptr;
    if (services.IntegrateLoadedOperations == &IntegrateLoadedOperationsAndTextures)
        services.IntegrateLoadedOperations = s_IntegrateBeforeTextures;
    s_IntegrateBeforeTextures = nullptr;
}
} // namespace

const EngineModule kTexturesModule = {.name = "Textures",
                                      .registerClasses = &RegisterTexturesClasses,
                                      .start = &StartTextures,
                                      .installFrameSteps = &InstallTexturesFrameSteps,
                                      .cleanup = &CleanupTextures};
