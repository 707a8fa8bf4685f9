/*
 * Connects the texture classes to the rest of the engine through callbacks, so the callers need
 * not know these classes. Registration announces the classes, StartTextures fills the service
 * slots and registers the device callback, and CleanupTextures takes them back. The built-in
 * textures are not made at start but when the device-initialized callback fires. What is filled at
 * start has its counterpart in cleanup, so a new hook needs a line in both.
 */
#include "Runtime/Textures/TexturesModule.h"

#include "Runtime/AssetLoading/PreloadManager.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsResourceReload.h"
#include "Runtime/GfxDevice/RenderBufferManager.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/SettingsServices.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
// The base Texture comes before the classes built on it.
void RegisterTexturesClasses()
{
    RegisterClassCallbacks_Texture();
    RegisterClassCallbacks_Texture2D();
    RegisterClassCallbacks_Cubemap();
    RegisterClassCallbacks_RenderTexture();
    RegisterClassCallbacks_Texture3D();
    RegisterClassCallbacks_SparseTexture();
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
    // The quality level's texture settings reach the loaded textures.
    SettingsServices& services = GetSettingsServices();
    // The slot passes a mode alone, while the setter takes a second argument, so a lambda supplies
    // it. The texture limit below fits its slot directly.
    services.setAnisotropicFilteringMode.Fill([](int mode) { Texture::SetAnisotropicFilteringMode(mode, false); });
    services.setMasterTextureLimit.Fill(&Texture::SetMasterTextureLimit);
    SetDefaultTextureSource(&GetDefaultTextureID);
    GetLoadingThreadServices().uploadPendingThreadedTextures.Fill(&Texture2D::ProcessUploadQueue);
    // This is a list of callbacks, not a single slot: cleanup has to unregister the same function
    // pointer rather than fill in null.
    GetGlobalCallbackLists().gfxDeviceInitialized.Register(&CreateBuiltinTextures);
    SetGraphicsResourceReloader(kReloadTextures, &ReloadTexturesToDevice);
    SetGraphicsResourceReloader(kReloadRenderTargets, &RenderTexture::RecreateAll);
    // The label is read from the data while the arguments are evaluated, before the release can
    // free it.
    SetSharedTextureDataRelease([](SharedTextureData* data) { SharedObjectRelease(data, data->GetLabel()); });
}

void CleanupTextures()
{
    GetSettingsServices().setAnisotropicFilteringMode.Fill(nullptr);
    GetSettingsServices().setMasterTextureLimit.Fill(nullptr);
    GetLoadingThreadServices().uploadPendingThreadedTextures.Fill(nullptr);
    SetSharedTextureDataRelease(nullptr);
    SetGraphicsResourceReloader(kReloadTextures, nullptr);
    SetGraphicsResourceReloader(kReloadRenderTargets, nullptr);
    // Unregistered before the built-in textures are destroyed, so a later device initialization
    // cannot make them again through this callback.
    GetGlobalCallbackLists().gfxDeviceInitialized.Unregister(&CreateBuiltinTextures);
    DestroyBuiltinTextures();
    SetDefaultTextureSource(nullptr);
    DestroyAllTemporaries(GetRenderBufferManager());
}
} // namespace

// The classes registered here are object classes, hence the need for the objects module.
const EngineModule* const kTexturesModuleNeeds[] = {&kObjectsModule};

const EngineModule kTexturesModule = {.name = "Textures",
                                      .needs = kTexturesModuleNeeds,
                                      .registerClasses = &RegisterTexturesClasses,
                                      .start = &StartTextures,
                                      .cleanup = &CleanupTextures};
