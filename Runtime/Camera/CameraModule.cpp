#include "Runtime/Camera/CameraModule.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/GrabPassTextures.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/MaterialRenderLoop.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SkyboxDrawing.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

namespace
{
void RegisterCameraClasses()
{
    RegisterClassCallbacks_GraphicsSettings();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_MeshRenderer();
    RegisterClassCallbacks_Camera();
    RegisterClassCallbacks_LODGroup();
    RegisterClassCallbacks_GUIElement();
    RegisterClassCallbacks_GUILayer();
    RegisterClassCallbacks_GUITexture();
}

void RenderAllCameras()
{
    // The screen cameras cover the game view as the screen manager knows it.
    const ScreenManagerIPhone& screen = GetScreenManager();
    RenderManager& manager = GetRenderManager();
    if (screen.GetWidth() > 0 && screen.GetHeight() > 0)
    {
        const Rectf window(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight()));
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
    GetSceneFrameRenderers().Clear(0);
}

void InstallCameraFrameSteps()
{
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.ApplyPendingRendererChanges = &NotifyInvisibleRenderers;
    services.ProcessPendingRendererUpdates = &ProcessPendingRendererUpdates;
    services.RenderCameras = &RenderAllCameras;
    services.RendererSceneEndOfFrame = &EndRendererSceneFrame;
}

void PrewarmPreloadedShaders()
{
    if (const GraphicsSettings* settings = GetGraphicsSettingsPtr())
        PrewarmShaderVariantCollections(settings->GetPreloadedShaders());
}

void StartCamera()
{
    InstallMeshRendererHooks();
    InstallMaterialRenderLoop();
    InstallGrabPassTextures();
    GetPlayerStartupServices().PrewarmPreloadedShaders = &PrewarmPreloadedShaders;
}

void CleanupCamera()
{
    ReleaseSkyboxMeshes();
    ResetGrabPassTextures();
    ResetImageFilterState();
    GetPlayerStartupServices().PrewarmPreloadedShaders = nullptr;
    RemoveMaterialRenderLoop();
    RemoveMeshRendererHooks();
}
} // namespace

const EngineModule kCameraModule = {
    .name = "Camera",
    .registerClasses = &RegisterCameraClasses,
    .start = &StartCamera,
    .installFrameSteps = &InstallCameraFrameSteps,
    .cleanup = &CleanupCamera,
};
