/*
 * Connects the texture code to the engine through one module record holding three functions: class
 * registration, start and cleanup. Start does no texture work itself. It stores callbacks in
 * service tables, so that settings, loading, device recovery and the player loop can reach
 * textures later. Cleanup empties the same slots and also destroys the built-in textures and the
 * temporary render buffers. A hook added to start therefore needs its matching reset in cleanup.
 */
#include "Runtime/Device/Textures/TexturesModule.h"

#include "Runtime/Objects/AssetLoading/PreloadManager.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GraphicsResourceReload.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/PlayerLoopHooks.h"
#include "Runtime/Device/Settings/SettingsServices.h"
#include "Runtime/Device/Shaders/TexEnv.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Device/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Device/Textures/Procedural/ProctexArchive.h"
#include "Runtime/Device/Textures/Procedural/ProctexSystem.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/SparseTexture.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Device/Textures/Texture3D.h"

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
    ProctexArchive::QueueClassRegistration();
    ProceduralMaterial::QueueClassRegistration();
    RegisterClassCallbacks_ProceduralTexture();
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
    // The slot carries just the mode, while the setter takes a second argument, so a small wrapper
    // passes false for it. The master limit below has a matching signature and goes in directly.
    services.setAnisotropicFilteringMode.Fill([](int mode) { Texture::SetAnisotropicFilteringMode(mode, false); });
    services.setMasterTextureLimit.Fill(&Texture::SetMasterTextureLimit);
    SetDefaultTextureSource(&GetDefaultTextureID);
    GetLoadingThreadServices().uploadPendingThreadedTextures.Fill(&Texture2D::ProcessUploadQueue);
    // The procedural system is looked up on each call rather than captured here, so these hooks
    // hold no pointer that could go stale. Without a system this one does nothing.
    GetLoadingThreadServices().beginProceduralLoad.Fill([]() {
        if (ProctexSystem* system = GetProctexSystem())
            system->IncrementLoadEpoch();
    });
    // A missing system counts as done; answering false would keep a loader that polls this hook
    // waiting for work nobody will finish.
    GetLoadingThreadServices().proceduralLoadDone.Fill([]() {
        ProctexSystem* system = GetProctexSystem();
        return system == nullptr || system->IsLoadEpochDone();
    });
    // The loader decides through dropQueued whether queued work is dropped; the per-frame hook at
    // the end of this function runs the same Update but passes false.
    GetLoadingThreadServices().updateProceduralLoad.Fill([](bool dropQueued) {
        if (ProctexSystem* system = GetProctexSystem())
            system->Update(dropQueued);
    });
    GetGlobalCallbackLists().gfxDeviceInitialized.Register(&CreateBuiltinTextures);
    SetGraphicsResourceReloader(kReloadTextures, &ReloadTexturesToDevice);
    SetGraphicsResourceReloader(kReloadRenderTargets, &RenderTexture::RecreateAll);
    SetGraphicsResourceReleaser(&RenderTexture::ReleaseAll);
    // The label is read from the data itself, as an argument, before the release call runs and
    // possibly ends the object's life.
    SetSharedTextureDataRelease([](SharedTextureData* data) { SharedObjectRelease(data, data->GetLabel()); });
    // The cast is unchecked: callers may pass only a material that really is a ProceduralMaterial.
    // With any other material the behaviour is undefined.
    Velko::g_CloneProceduralMaterial.Fill([](Velko::Material& source) -> Velko::Material* {
        return static_cast<ProceduralMaterial&>(source).Clone();
    });
    // Right after the device check of each frame: finished procedural textures.
    GetPlayerLoopHooks().UpdateProceduralMaterials.Fill([]() {
        if (ProctexSystem* system = GetProctexSystem())
            system->Update(false);
    });
}

// Runs as the counterpart of StartTextures. The hooks are emptied first, so nothing calls into
// textures through them while the textures are being destroyed.
void CleanupTextures()
{
    GetPlayerLoopHooks().UpdateProceduralMaterials.Fill(nullptr);
    Velko::g_CloneProceduralMaterial.Fill(nullptr);
    GetSettingsServices().setAnisotropicFilteringMode.Fill(nullptr);
    GetSettingsServices().setMasterTextureLimit.Fill(nullptr);
    GetLoadingThreadServices().uploadPendingThreadedTextures.Fill(nullptr);
    GetLoadingThreadServices().beginProceduralLoad.Fill(nullptr);
    GetLoadingThreadServices().proceduralLoadDone.Fill(nullptr);
    GetLoadingThreadServices().updateProceduralLoad.Fill(nullptr);
    SetSharedTextureDataRelease(nullptr);
    SetGraphicsResourceReloader(kReloadTextures, nullptr);
    SetGraphicsResourceReloader(kReloadRenderTargets, nullptr);
    SetGraphicsResourceReleaser(nullptr);
    // Unregistered before the built-in textures go, so that a device initialisation cannot make
    // them again through this callback afterwards.
    GetGlobalCallbackLists().gfxDeviceInitialized.Unregister(&CreateBuiltinTextures);
    DestroyBuiltinTextures();
    SetDefaultTextureSource(nullptr);
    DestroyAllTemporaries(GetRenderBufferManager());
}
} // namespace

// The objects module is named as a need because class registration and object services must exist
// before textures use them.
const EngineModule* const kTexturesModuleNeeds[] = {&kObjectsModule};

// The three functions have internal linkage, so this record is the way other code reaches them.
const EngineModule kTexturesModule = {.name = "Textures",
                                      .needs = kTexturesModuleNeeds,
                                      .registerClasses = &RegisterTexturesClasses,
                                      .start = &StartTextures,
                                      .cleanup = &CleanupTextures};
