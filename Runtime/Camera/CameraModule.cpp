#include "Runtime/Camera/CameraModule.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
void RegisterCameraClasses()
{
    RegisterClassCallbacks_GraphicsSettings();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_Camera();
}

void RenderAllCameras()
{
    GetRenderManager().RenderCameras();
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

} // namespace

const EngineModule kCameraModule = {
    .name = "Camera",
    .registerClasses = &RegisterCameraClasses,
    .installFrameSteps = &InstallCameraFrameSteps,
};
