/*
 * Takes rendering from the frame's render step down to a single camera's loop. RenderAllCameras
 * refreshes the window rectangle, then RenderCameras renders the texture cameras, the realtime
 * probes and last the screen cameras, with RenderCameraList walking both camera lists. Explicit,
 * cubemap and stereo renders prepare their own cull results and meet the others in RenderCamera,
 * which runs the loop between BeginRender and EndRender. Loops come from a stack indexed by
 * nesting depth, so a camera rendered from inside another camera's render gets a loop of its own.
 */
#include "Runtime/Rendering/RenderLoop/CameraRendering.h"

#include <memory>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Device/Shaders/ShaderTags.h"
#include "Runtime/Device/Textures/RenderTexture.h"

namespace
{
// One loop per depth of renders inside renders (a camera's script that
// renders another camera), kept with their queues' room between renders.
std::vector<std::unique_ptr<CameraRenderLoop>> s_CameraRenderLoops;
// How many loops are in use, and so the index of the next one to hand out: 0 between renders, 1
// while a single camera's loop runs.
size_t s_CameraRenderDepth = 0;

// Hands out the loop of the current depth and goes one level deeper; the caller must lower
// s_CameraRenderDepth once the loop has run. A nested call may grow the vector, yet the reference
// an outer render holds stays valid because the vector stores pointers to the loops.
CameraRenderLoop& TakeCameraRenderLoop(Camera& camera)
{
    if (s_CameraRenderDepth == s_CameraRenderLoops.size())
        s_CameraRenderLoops.push_back(std::make_unique<CameraRenderLoop>(camera));
    CameraRenderLoop& loop = *s_CameraRenderLoops[s_CameraRenderDepth++];
    loop.SetCamera(camera);
    return loop;
}

void RenderCameraList(RenderManager& manager, const std::vector<Camera*>& cameras, bool screen)
{
    std::unique_ptr<CullResults> kept = manager.BeginCameraWalk();
    for (size_t i = 0; i < cameras.size(); ++i)
    {
        Camera* camera = cameras[i];
        // Tested before the pointer is used, since rendering an earlier camera of the list can
        // lead to the removal of a later one.
        if (manager.IsRemovedDuringWalk(camera))
            continue;
        if (screen && camera->GetTargetDisplay() != 0)
            continue;
        manager.SetCurrentCamera(camera);
        CullResults& results = *kept;
        results.Reset();
        if (camera->GetEnabled() && camera->ShouldRenderStereo())
            RenderCameraStereo(*camera, kRenderFlagSetRenderTarget);
        else if (camera->GetEnabled())
        {
            // The enabled state is asked again after the cull, so a camera switched off while it
            // culls is not rendered.
            camera->Cull(results);
            if (camera->GetEnabled())
                RenderCamera(*camera, results);
        }
        if (screen)
            GetRendererScene().ApplyPendingRemovals();
    }
    manager.EndCameraWalk(std::move(kept));
}
} // namespace

void DrawCameraDepthTextures(Camera& camera, const CullResults& results)
{
    // The mode is a set of bits, so one render can draw both textures. Each is ended only if its
    // BeginDepthTexture succeeded.
    const int mode = camera.ChooseDepthTextures(results);
    int32_t shaderID = 0;
    if ((mode & kDepthTexDepthBit) && camera.BeginDepthTexture(kDepthTexDepthBit, shaderID))
    {
        GetRenderLoopServices().DrawDepthPasses(results);
        camera.EndDepthTexture(kDepthTexDepthBit);
    }
    if ((mode & kDepthTexDepthNormalsBit) && camera.BeginDepthTexture(kDepthTexDepthNormalsBit, shaderID))
    {
        static const int s_RenderTypeTag = ShaderTagID("RenderType");
        GetRenderLoopServices().DrawWithReplacement(results, shaderID, s_RenderTypeTag);
        camera.EndDepthTexture(kDepthTexDepthNormalsBit);
    }
}

void RenderCamera(Camera& camera, CullResults& results, int flags)
{
    CameraRenderRecord record;
    // Leaving here is balanced: no loop has been taken yet, and EndRender belongs only to a begin
    // that succeeded.
    if (!camera.BeginRender(results, flags, record))
        return;
    DrawCameraDepthTextures(camera, results);
    camera.SetupRender(flags | kRenderFlagPrepareImageFilters);
    CameraRenderLoop& loop = TakeCameraRenderLoop(camera);
    loop.Run(record.renderingPath, *record.results, record.shadowMapCache, record.suppressQueueCallbacks);
    // Lowered only after Run, so that a render started inside it takes the next loop and not this
    // one.
    --s_CameraRenderDepth;
    camera.EndRender(record);
}

void RenderCameraExplicit(Camera& camera, int flags, int32_t replacementShaderID, int32_t replacementTag)
{
    ProcessPendingRendererUpdates();
    // A render outside the frame: canvases are placed and told first.
    g_CameraExplicitRenderPrepare.CallIfFilled();
    GetGlobalCallbackLists().beforeCameraRender.Invoke(camera);
    const bool restore = !(flags & kRenderFlagDontRestoreState);
    SavedRenderState saved;
    if (restore)
        camera.SaveRenderState(saved);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(&camera);
    camera.ResetAspectIfImplicit();
    CullResults results;
    camera.CullWithReplacement(replacementShaderID, replacementTag, results);
    GfxDevice* device = GetGfxDevicePtr();
    // The call that opens a device frame is the one that closes it. An explicit render made while
    // a frame is already open therefore leaves that frame open for its owner.
    const bool begunFrame = device != nullptr && !device->IsInsideFrame();
    if (begunFrame)
    {
        device->BeginFrame();
        if (!device->IsValidState())
        {
            device->EndFrame();
            return;
        }
    }
    RenderCamera(camera, results, flags | kRenderFlagExplicit | (replacementShaderID != 0 ? kRenderFlagReplacementShader : 0));
    if (restore)
        camera.RestoreRenderState(saved);
    if (begunFrame)
        device->EndFrame();
}

bool RenderCameraToCubemap(Camera& camera, Texture* target, int faceMask, SceneCustomCullCallback cullCallback, void* userData)
{
    CameraCubemapRender render;
    if (!camera.BeginCubemapRender(target, render))
        return false;
    for (int face = 0; face < 6; ++face)
    {
        // A mask of 5, for example, renders faces 0 and 2. Every rendered face gets fresh cull
        // results, because each looks in another direction.
        if (!(faceMask & (1 << face)))
            continue;
        CullResults results;
        camera.BeginCubemapFace(face, render, cullCallback, userData, results);
        RenderCamera(camera, results, kRenderFlagExplicit | kRenderFlagSetRenderTarget);
        camera.EndCubemapFace(face, render);
    }
    camera.EndCubemapRender(render);
    return true;
}

void RenderCameraStereo(Camera& camera, int flags)
{
    CullResults results;
    CameraStereoRender render;
    if (!camera.BeginStereoRender(results, render))
        return;
    for (int eye = 0; eye < render.eyes; ++eye)
    {
        camera.BeginStereoEye(eye, render);
        // Both eyes draw from the one cull, so the first eye must leave the intermediate renderers
        // in place for the second.
        RenderCamera(camera, results, flags | (eye == 0 && !camera.GetStereoMirrorMode() ? kRenderFlagKeepIntermediateRenderers : 0));
        camera.EndStereoEye();
    }
    camera.EndStereoRender(render);
}

void RenderTextureCameras(RenderManager& manager)
{
    GfxDevice* device = GetGfxDevicePtr();
    // Stored before any texture camera runs, as this is the viewport put back after the cameras
    // and the probes.
    if (device != nullptr)
        manager.SetCurrentViewport(device->GetViewport());
    RenderCameraList(manager, manager.GetTextureCameras(), false);
    // Realtime probes see what the texture cameras drew; the screen sees them.
    if (ReflectionProbeManager* probes = GetReflectionProbeManagerPtr())
        probes->Update();
    // Each texture camera (and probe face) left its own target's viewport.
    if (device != nullptr)
        device->SetViewport(manager.GetCurrentViewport());
    manager.ProcessPendingCameraChanges();
}

void RenderScreenCameras(RenderManager& manager)
{
    RenderCameraList(manager, manager.GetScreenCameras(), true);
    manager.ProcessPendingCameraChanges();
}

void RenderCameras(RenderManager& manager)
{
    ProcessPendingRendererUpdates();
    RenderTextureCameras(manager);
    RenderScreenCameras(manager);
}

void RenderAllCameras()
{
    const ScreenManagerIPhone& screen = GetScreenManager();
    RenderManager& manager = GetRenderManager();
    // While the width or height is 0, the manager keeps the window rectangle it already has.
    if (screen.GetWidth() > 0 && screen.GetHeight() > 0)
    {
        const Rectf window(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight()));
        if (window != manager.GetWindowRect())
            manager.SetWindowRect(window);
    }
    RenderCameras(manager);
}

// Must not be called while a camera renders: the loops on the stack would be destroyed under it,
// and its later decrement would take the depth below 0.
void ReleaseCameraRenderLoops()
{
    s_CameraRenderLoops.clear();
    s_CameraRenderDepth = 0;
}
