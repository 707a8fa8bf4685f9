/*
 * Assembles the camera area into an engine module: it registers the classes, fills hooks through
 * which settings, scene loading and lights reach camera code, and creates the managers behind
 * them. Start and cleanup are a pair: what start installs or creates, cleanup takes away again.
 * The functions at the end are called from outside to render the cameras and to pass invisibility
 * and end-of-frame notices to the renderer scene.
 */
#include "Runtime/Camera/CameraModule.h"

#include "Runtime/Camera/BillboardAsset.h"
#include "Runtime/Camera/BillboardBatchManager.h"
#include "Runtime/Camera/BillboardRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/GrabPassTextures.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/OcclusionComponents.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/OcclusionKitModule.h"
#include "Runtime/Camera/SkyboxDrawing.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Lighting/LightOverlays.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Player/AnimatorSkinning.h"
#include "Runtime/Player/PlayerPlugIns.h"
#include "Runtime/Player/SettingsServices.h"
#include "Runtime/Shaders/ShadersModule.h"

namespace
{
// Registers the class callbacks of this module; a new camera class needs its line here.
void RegisterCameraClasses()
{
    RegisterClassCallbacks_GraphicsSettings();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_MeshRenderer();
    RegisterClassCallbacks_BillboardAsset();
    RegisterClassCallbacks_BillboardRenderer();
    RegisterClassCallbacks_HaloManager();
    RegisterClassCallbacks_Halo();
    RegisterClassCallbacks_HaloLayer();
    RegisterClassCallbacks_Projector();
    RegisterClassCallbacks_ReflectionProbe();
    RegisterClassCallbacks_Flare();
    RegisterClassCallbacks_LensFlare();
    RegisterClassCallbacks_FlareLayer();
    RegisterClassCallbacks_Camera();
    RegisterClassCallbacks_LODGroup();
    RegisterClassCallbacks_GUIElement();
    RegisterClassCallbacks_GUILayer();
    RegisterClassCallbacks_GUITexture();
    RegisterClassCallbacks_SceneSettings();
    RegisterClassCallbacks_OcclusionArea();
    RegisterClassCallbacks_OcclusionPortal();
    RegisterClassCallbacks_LightmapSettings();
}

// What the quality settings ask of the screen the cameras draw to.
bool ReadScreenResolutionState(ScreenResolutionState& state)
{
    // Requested and current values are reported side by side, so a caller can tell a pending
    // request from the mode in use. The answer is true on each call.
    const ScreenManagerIPhone& screen = GetScreenManager();
    const Resolution requested = screen.GetRequestedResolution(state.requestedFullScreen);
    state.requestedWidth = requested.width;
    state.requestedHeight = requested.height;
    state.requestedRefreshRate = requested.refreshRate;
    state.width = screen.GetWidth();
    state.height = screen.GetHeight();
    state.fullScreen = screen.IsFullscreen();
    state.refreshRate = screen.GetCurrentResolution().refreshRate;
    return true;
}

void RequestScreenResolution(int width, int height, bool fullScreen, int refreshRate)
{
    GetScreenManager().RequestResolution(width, height, fullScreen ? 1 : 0, refreshRate);
}

// The quality level's level-of-detail settings, and its screen requests.
void FillCameraSettingsServices(bool fill)
{
    // The unary plus turns a lambda without captures into a function pointer. Without it the
    // lambda and nullptr have no common type and the conditional does not compile. Passing false
    // empties the same slots.
    SettingsServices& services = GetSettingsServices();
    services.setLODBias.Fill(fill ? +[](float bias) { GetLODGroupManager().m_LODBias = bias; } : nullptr);
    services.setMaximumLODLevel.Fill(fill ? +[](int level) { GetLODGroupManager().m_MaximumLODLevel = level; } : nullptr);
    services.getScreenResolutionState.Fill(fill ? &ReadScreenResolutionState : nullptr);
    services.requestResolution.Fill(fill ? &RequestScreenResolution : nullptr);
    // This slot belongs to the scene load services, yet it is filled and emptied together with the
    // settings slots.
    GetSceneLoadServices().processPendingRendererUpdates.Fill(fill ? &ProcessPendingRendererUpdates : nullptr);
}

// Lights own halo and flare records through these.
void FillLightOverlayHooks(bool fill)
{
    LightOverlayHooks& hooks = GetLightOverlayHooks();
    // The halo hooks tolerate a missing manager: adding answers 0, and updating or removing does
    // nothing.
    hooks.addHalo.Fill(fill ? +[]() -> int32_t {
        HaloManager* manager = GetHaloManagerPtr();
        return manager != nullptr ? manager->AddHalo() : 0;
    }
                            : nullptr);
    hooks.updateHalo.Fill(fill ? +[](int32_t handle, ColorRGBA32 color, uint32_t layerMask, const Vector3f& position, float size) {
        if (HaloManager* manager = GetHaloManagerPtr())
            manager->UpdateHalo(handle, color, layerMask, position, size);
    }
                               : nullptr);
    hooks.removeHalo.Fill(fill ? +[](int32_t handle) {
        if (HaloManager* manager = GetHaloManagerPtr())
            manager->RemoveHalo(handle);
    }
                               : nullptr);
    // The flare hooks take their manager by reference without a test, so cleanup empties these
    // slots before it calls DestroyFlareManager.
    hooks.addFlare.Fill(fill ? +[]() -> int32_t { return GetFlareManager().AddFlare(); } : nullptr);
    hooks.updateFlare.Fill(fill ? +[](int32_t handle, int32_t flareID, const Vector3f& position, bool directional, const ColorRGBAf& color,
                                      uint32_t ignoreLayers, float brightness, float fadeSpeed) {
        Object* object = flareID != 0 ? Object::IDToPointer(flareID) : nullptr;
        // The class must be Flare itself, not one derived from it. An ID of 0, an ID without an
        // object or an object of another class passes a null flare, and the update call is still
        // made.
        const Flare* flare = object != nullptr && object->GetClassID() == ClassID::Flare ? static_cast<const Flare*>(object) : nullptr;
        GetFlareManager().UpdateFlare(handle, flare, position, directional, color, ignoreLayers, brightness, fadeSpeed);
    }
                                : nullptr);
    hooks.removeFlare.Fill(fill ? +[](int32_t handle) { GetFlareManager().RemoveFlare(handle); } : nullptr);
}

void StartCamera()
{
    InstallMeshRendererHooks();
    InstallGrabPassTextures();
    FillCameraSettingsServices(true);
    CreateBillboardBatchManager();
    FillLightOverlayHooks(true);
    CreateOcclusionKitModule();
    CreateReflectionProbeManager();
    // Filled after the probe manager is created, because the callback reaches straight for it.
    g_DefaultReflectionChanged.Fill(+[](int32_t texture, float intensity) { GetReflectionProbeManager().SetDefaultReflection(texture, intensity); });
    LightmapSettings::InitializeModule();
}

void CleanupCamera()
{
    // Emptied before the probe manager goes, so a late change of the default reflection cannot
    // reach a destroyed manager.
    g_DefaultReflectionChanged.Fill(nullptr);
    DestroyReflectionProbeManager();
    LightmapSettings::CleanupModule();
    DestroyOcclusionKitModule();
    FillCameraSettingsServices(false);
    FillLightOverlayHooks(false);
    DestroyBillboardBatchManager();
    // StartCamera has no step of its own for the flares, the skybox meshes or the image filter
    // state, but they are released here all the same.
    DestroyFlareManager();
    ReleaseSkyboxMeshes();
    ResetGrabPassTextures();
    ResetImageFilterState();
    // Installed first by StartCamera and removed last.
    RemoveMeshRendererHooks();
}
} // namespace

// The modules this one depends on. The array has static storage, so the descriptor below can refer
// to it for the whole run.
const EngineModule* const kCameraModuleNeeds[] = {&kShadersModule, &kMeshesModule};

// A const object at namespace scope has internal linkage by default; the extern declaration in the
// header lets other files use this one.
const EngineModule kCameraModule = {
    .name = "Camera",
    .needs = kCameraModuleNeeds,
    .registerClasses = &RegisterCameraClasses,
    .start = &StartCamera,
    .cleanup = &CleanupCamera,
};

void RenderAllCameras()
{
    // The screen cameras cover the game view as the screen manager knows it.
    const ScreenManagerIPhone& screen = GetScreenManager();
    RenderManager& manager = GetRenderManager();
    // A screen of zero width or height leaves the last window rectangle in place, and the cameras
    // are still rendered. At 1920 by 1080 the rectangle is (0, 0, 1920, 1080).
    if (screen.GetWidth() > 0 && screen.GetHeight() > 0)
    {
        const Rectf window(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight()));
        // Compared first, so SetWindowRect is not called in frames where the rectangle stays the
        // same.
        if (window != manager.GetWindowRect())
            manager.SetWindowRect(window);
    }
    manager.RenderCameras();
}

void NotifyInvisibleRenderers()
{
    GetRendererScene().NotifyInvisible();
}

void EndRendererSceneFrame()
{
    GetRendererScene().EndOfFrame();
}
