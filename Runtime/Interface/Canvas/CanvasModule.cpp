/*
 * Connects the canvas manager to the frame and to camera rendering. The functions called by the
 * player loop forward to one manager step or to a fixed series of them. Two hooks cover cameras:
 * one emits canvases for the camera about to render, the other readies canvases for a render
 * outside the frame. Manager steps are skipped while no manager exists.
 */
#include "Runtime/Interface/Canvas/CanvasModule.h"

#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Interface/Canvas/Canvas.h"
#include "Runtime/Interface/Canvas/CanvasDrawing.h"
#include "Runtime/Interface/Canvas/CanvasRenderer.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Rendering/Camera/Camera.h"

namespace
{
void RegisterCanvasClasses()
{
    UI::RegisterClassCallbacks_CanvasRenderer();
    UI::RegisterClassCallbacks_CanvasGroup();
    UI::RegisterClassCallbacks_Canvas();
}

// Looks the manager up anew for each step, so no step relies on a pointer kept from an earlier
// one.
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

// A camera rendered outside the frame places the canvases and tells them first.
void PrepareCanvasesForExplicitRender()
{
    CanvasManagerStep<&UI::CanvasManager::PlaceCameraCanvases>();
    UI::InvokeWillRenderCanvases();
}

void InstallCanvasFrameSteps()
{
    GetGlobalCallbackLists().beforeCameraRender.Register(&EmitCanvasesForRenderingCamera);
    g_CameraExplicitRenderPrepare.Fill(&PrepareCanvasesForExplicitRender);
}

// Undoes InstallCanvasFrameSteps in reverse order, so neither hook can call into the canvases
// afterwards.
void CleanupCanvas()
{
    g_CameraExplicitRenderPrepare.Fill(nullptr);
    GetGlobalCallbackLists().beforeCameraRender.Unregister(&EmitCanvasesForRenderingCamera);
}
} // namespace

void CanvasFitRootCanvases()
{
    CanvasManagerStep<&UI::CanvasManager::FitRootCanvases>();
}

void CanvasPrepareForRendering()
{
    // Scripts run between placing and emitting, so they find the camera canvases placed and act
    // before anything is emitted. They are told even when there is no manager.
    CanvasManagerStep<&UI::CanvasManager::PlaceCameraCanvases>();
    UI::InvokeWillRenderCanvases();
    CanvasManagerStep<&UI::CanvasManager::EmitWorldCanvases>();
    CanvasManagerStep<&UI::CanvasManager::EmitCameraCanvases>();
}

void CanvasRenderOverlays()
{
    CanvasManagerStep<&UI::CanvasManager::DrawOverlayCanvases>();
}

const EngineModule* const kCanvasModuleNeeds[] = {&kCameraModule};

const EngineModule kCanvasModule = {.name = "Canvas",
                                    .needs = kCanvasModuleNeeds,
                                    .registerClasses = &RegisterCanvasClasses,
                                    .installFrameSteps = &InstallCanvasFrameSteps,
                                    .cleanup = &CleanupCanvas};
