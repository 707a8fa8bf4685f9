#include "Runtime/Camera/CameraModule.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
void RegisterCameraClasses()
{
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_Camera();
}

void StartCameraModule()
{
    CreateRenderManager();
}

void RenderAllCameras()
{
    GetRenderManager().RenderCameras();
}

void NotifyInvisibleRenderers()
{
    GetRendererScene().NotifyInvisible();
}

void InstallCameraFrameSteps()
{
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.ApplyPendingRendererChanges = &NotifyInvisibleRenderers;
    services.ProcessPendingRendererUpdates = &ProcessPendingRendererUpdates;
    services.RenderCameras = &RenderAllCameras;
}

void CleanupCameraModule()
{
    DestroyRenderManager();
}
} // namespace

const EngineModule kCameraModule = {
    .name = "Camera",
    .registerClasses = &RegisterCameraClasses,
    .start = &StartCameraModule,
    .installFrameSteps = &InstallCameraFrameSteps,
    .cleanup = &CleanupCameraModule,
};
