#include "Runtime/Rendering/RenderLoop/CameraRendering.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/Probes/ReflectionProbeCapture.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"

namespace
{
// The probes' captures, asked for inside the camera library, render here.
void RenderReflectionProbeCapture(Camera& camera, Texture* cubeTarget, int faceMask)
{
    if (cubeTarget != nullptr)
        RenderCameraToCubemap(camera, cubeTarget, faceMask);
    else
        RenderCameraExplicit(camera, kRenderFlagSetRenderTarget);
}

void StartRenderLoop()
{
    InstallMaterialRenderLoop();
    g_ReflectionProbeCaptureRender.Fill(&RenderReflectionProbeCapture);
}

void CleanupRenderLoop()
{
    g_ReflectionProbeCaptureRender.Fill(nullptr);
    ReleaseCameraRenderLoops();
    RemoveMaterialRenderLoop();
}
} // namespace

const EngineModule* const kRenderLoopModuleNeeds[] = {&kCameraModule};

const EngineModule kRenderLoopModule = {
    .name = "RenderLoop",
    .needs = kRenderLoopModuleNeeds,
    .start = &StartRenderLoop,
    .cleanup = &CleanupRenderLoop,
};
