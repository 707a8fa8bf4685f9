/*
 * Plugs the canvas system into the engine through one module record. Its functions register the
 * canvas class callbacks, fill the player loop's canvas hooks and subscribe to the camera render
 * callback, and cleanup drops that subscription. The steps that need the canvas manager look it up
 * at each call, so the hooks hold no pointer to it.
 */
#include "Runtime/Canvas/CanvasModule.h"

#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasDrawing.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/PlayerLoopHooks.h"

namespace
{
void RegisterCanvasClasses()
{
    UI::RegisterClassCallbacks_CanvasRenderer();
    UI::RegisterClassCallbacks_CanvasGroup();
    UI::RegisterClassCallbacks_Canvas();
}

// Turns a manager member function into a plain function that a hook can hold. The step is a
// template argument because the hook's pointer has no room for one. Without a manager the step
// does nothing.
template <void (UI::CanvasManager::*Step)()> void CanvasManagerStep()
{
    if (UI::CanvasManager* manager = UI::GetCanvasManagerPtr())
        (manager->*Step)();
}

void EmitCanvasesForRenderingCamera(Camera& camera)
{
    if (UI::CanvasManager* manager = UI::GetCanvasManagerPtr())
        manager->EmitCanvasesForCamera(camera);
}

void InstallCanvasFrameSteps()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.CanvasUpdate = &CanvasManagerStep<&UI::CanvasManager::FitRootCanvases>;
    hooks.CanvasUpdateBatches = &CanvasManagerStep<&UI::CanvasManager::PlaceCameraCanvases>;
    hooks.CanvasSendWillRenderCanvases = &UI::InvokeWillRenderCanvases;
    hooks.CanvasPrepareWorldCanvases = &CanvasManagerStep<&UI::CanvasManager::EmitWorldCanvases>;
    hooks.CanvasPrepareCameraCanvases = &CanvasManagerStep<&UI::CanvasManager::EmitCameraCanvases>;
    hooks.CanvasRenderOverlays = &CanvasManagerStep<&UI::CanvasManager::DrawOverlayCanvases>;
    GetGlobalCallbackLists().beforeCameraRender.Register(&EmitCanvasesForRenderingCamera);
}

void CleanupCanvas()
{
    // Passes the same function as the registration did, so that the entry can be found.
    GetGlobalCallbackLists().beforeCameraRender.Unregister(&EmitCanvasesForRenderingCamera);
}
} // namespace

const EngineModule* const kCanvasModuleNeeds[] = {&kCameraModule};

const EngineModule kCanvasModule = {.name = "Canvas",
                                    .needs = kCanvasModuleNeeds,
                                    .registerClasses = &RegisterCanvasClasses,
                                    .installFrameSteps = &InstallCanvasFrameSteps,
                                    .cleanup = &CleanupCanvas};
