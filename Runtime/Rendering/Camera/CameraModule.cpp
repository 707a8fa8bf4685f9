/*
 * Plugs the camera and rendering classes into the engine's module system through a descriptor
 * holding a registration, a start and a cleanup function. Start creates the managers and fills
 * hooks, through which settings, light and default reflection code reach those managers by plain
 * function pointers. Cleanup empties the same hooks and destroys the managers, and a hook must be
 * emptied before the manager behind it goes away. Two free functions at the end pass frame events
 * on to the renderer scene.
 */
#include "Runtime/Rendering/Camera/CameraModule.h"

#include "Runtime/Rendering/Renderers/BillboardAsset.h"
#include "Runtime/Rendering/Renderers/BillboardBatchManager.h"
#include "Runtime/Rendering/Renderers/BillboardRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/GUILayer.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Rendering/Drawers/GrabPassTextures.h"
#include "Runtime/Rendering/Camera/GraphicsSettings.h"
#include "Runtime/Rendering/Drawers/Halo.h"
#include "Runtime/Rendering/Drawers/Projector.h"
#include "Runtime/Rendering/Probes/ReflectionProbe.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Runtime/Rendering/Renderers/LODGroup.h"
#include "Runtime/Rendering/Drawers/LensFlare.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Rendering/Culling/OcclusionComponents.h"
#include "Runtime/Rendering/Culling/SceneSettings.h"
#include "Runtime/Rendering/Culling/OcclusionKitModule.h"
#include "Runtime/Rendering/Drawers/SkyboxDrawing.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Lighting/LightOverlays.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Device/Hooks/AnimatorSkinning.h"
#include "Runtime/Device/Settings/SettingsServices.h"
#include "Runtime/Device/Shaders/ShadersModule.h"

namespace
{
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
    const ScreenManagerIPhone& screen = GetScreenManager();
    // requestedFullScreen goes in as an argument and is filled by the call itself; the other
    // requested values come from the returned Resolution.
    const Resolution requested = screen.GetRequestedResolution(state.requestedFullScreen);
    state.requestedWidth = requested.width;
    state.requestedHeight = requested.height;
    state.requestedRefreshRate = requested.refreshRate;
    // From here on the values describe the screen as it is now, which can differ from what was
    // requested above.
    state.width = screen.GetWidth();
    state.height = screen.GetHeight();
    state.fullScreen = screen.IsFullscreen();
    state.refreshRate = screen.GetCurrentResolution().refreshRate;
    return true;
}

void RequestScreenResolution(int width, int height, bool fullScreen, int refreshRate)
{
    // The screen manager takes full screen as an integer, so true becomes 1 and false becomes 0.
    GetScreenManager().RequestResolution(width, height, fullScreen ? 1 : 0, refreshRate);
}

// The quality level's level-of-detail settings, and its screen requests.
void FillCameraSettingsServices(bool fill)
{
    // One function both installs and removes, so the two lists cannot drift apart: with fill
    // false, each hook receives nullptr and is empty again.
    SettingsServices& services = GetSettingsServices();
    // The leading plus turns the lambda into a plain function pointer, which gives both arms of
    // the conditional a common type with nullptr. This works only while the lambda captures
    // nothing.
    services.setLODBias.Fill(fill ? +[](float bias) { GetLODGroupManager().m_LODBias = bias; } : nullptr);
    services.setMaximumLODLevel.Fill(fill ? +[](int level) { GetLODGroupManager().m_MaximumLODLevel = level; } : nullptr);
    services.getScreenResolutionState.Fill(fill ? &ReadScreenResolutionState : nullptr);
    services.requestResolution.Fill(fill ? &RequestScreenResolution : nullptr);
}

// Lights own halo and flare records through these.
void FillLightOverlayHooks(bool fill)
{
    LightOverlayHooks& hooks = GetLightOverlayHooks();
    // Without a halo manager the handle returned is 0, and the update and remove hooks below then
    // do nothing. The manager is looked up on each call because a plain function pointer cannot
    // carry it.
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
    hooks.addFlare.Fill(fill ? +[]() -> int32_t { return GetFlareManager().AddFlare(); } : nullptr);
    hooks.updateFlare.Fill(fill ? +[](int32_t handle, int32_t flareID, const Vector3f& position, bool directional, const ColorRGBAf& color,
                                      uint32_t ignoreLayers, float brightness, float fadeSpeed) {
        Object* object = flareID != 0 ? Object::IDToPointer(flareID) : nullptr;
        // The ID may be 0, may no longer resolve, or may belong to an object of another class. In
        // each case flare becomes null and the record is still updated with it. The class check
        // has to come before the cast, which checks nothing itself.
        const Flare* flare = object != nullptr && object->GetClassID() == ClassID::Flare ? static_cast<const Flare*>(object) : nullptr;
        GetFlareManager().UpdateFlare(handle, flare, position, directional, color, ignoreLayers, brightness, fadeSpeed);
    }
                                : nullptr);
    // The flare manager is fetched by reference, so unlike the halo hooks there is no null case
    // here. These hooks must therefore be emptied before DestroyFlareManager runs.
    hooks.removeFlare.Fill(fill ? +[](int32_t handle) { GetFlareManager().RemoveFlare(handle); } : nullptr);
}

// Managers are created before anything can call into them: the default reflection hook is filled
// only once the reflection probe manager exists.
void StartCamera()
{
    InstallMeshRendererHooks();
    InstallGrabPassTextures();
    FillCameraSettingsServices(true);
    CreateBillboardBatchManager();
    FillLightOverlayHooks(true);
    CreateOcclusionKitModule();
    CreateReflectionProbeManager();
    g_DefaultReflectionChanged.Fill(+[](int32_t texture, float intensity) { GetReflectionProbeManager().SetDefaultReflection(texture, intensity); });
    LightmapSettings::InitializeModule();
}

void CleanupCamera()
{
    // Emptied first, so a change of the default reflection during shutdown cannot reach the
    // manager destroyed on the next line.
    g_DefaultReflectionChanged.Fill(nullptr);
    DestroyReflectionProbeManager();
    LightmapSettings::CleanupModule();
    DestroyOcclusionKitModule();
    FillCameraSettingsServices(false);
    // Lights can no longer add or update flares after this, which is why it precedes
    // DestroyFlareManager.
    FillLightOverlayHooks(false);
    DestroyBillboardBatchManager();
    DestroyFlareManager();
    // The skybox meshes and the image filter state have no matching call in StartCamera, yet they
    // still have to be released with the module.
    ReleaseSkyboxMeshes();
    ResetGrabPassTextures();
    ResetImageFilterState();
    RemoveMeshRendererHooks();
}
} // namespace

// Holds the addresses of the modules this one depends on; a new dependency of the start or cleanup
// code belongs in this list.
const EngineModule* const kCameraModuleNeeds[] = {&kShadersModule, &kMeshesModule};

// The designated initializers must keep the order in which EngineModule declares its members. A
// const object at namespace scope is local to its source file unless an extern declaration comes
// first, so other files can name it only through such a declaration.
const EngineModule kCameraModule = {
    .name = "Camera",
    .needs = kCameraModuleNeeds,
    .registerClasses = &RegisterCameraClasses,
    .start = &StartCamera,
    .cleanup = &CleanupCamera,
};

// A plain function around the scene object, so callers need not know the RendererScene type.
void NotifyInvisibleRenderers()
{
    GetRendererScene().NotifyInvisible();
}

void EndRendererSceneFrame()
{
    GetRendererScene().EndOfFrame();
}
