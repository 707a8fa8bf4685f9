/*
 * Plugs the render loop into the camera code through a table of function hooks. Starting the
 * module installs the material render loop and then fills the hooks; cleanup sets the hooks back
 * to null and then removes the loop. Cameras reach the loop's create, destroy, run and draw
 * functions through those pointers.
 */
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"

namespace
{
// The cameras below reach their loops through these.
void FillCameraRenderLoopHooks(bool fill)
{
    CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks();
    hooks.create.Fill(fill ? &CreateRenderLoop : nullptr);
    hooks.destroy.Fill(fill ? &DeleteRenderLoop : nullptr);
    hooks.run.Fill(fill ? &RunRenderLoop : nullptr);
    // The unary plus turns the lambda into a plain function pointer, which gives the conditional
    // one type to share with nullptr.
    hooks.builtinTexture.Fill(fill ? +[](CameraRenderLoop& loop, int type) { return loop.GetBuiltinTexture(type); } : nullptr);
    hooks.releaseBuiltinTextures.Fill(fill ? +[](CameraRenderLoop& loop) { loop.ReleaseBuiltinTextures(); } : nullptr);
    hooks.drawDepthPasses.Fill(fill ? +[](const CullResults& results) { GetRenderLoopServices().DrawDepthPasses(results); } : nullptr);
    hooks.drawWithReplacement.Fill(fill ? +[](const CullResults& results, int32_t shaderID, int32_t tagID)
                                   { GetRenderLoopServices().DrawWithReplacement(results, shaderID, tagID); }
                                        : nullptr);
}

void StartRenderLoop()
{
    InstallMaterialRenderLoop();
    FillCameraRenderLoopHooks(true);
}

void CleanupRenderLoop()
{
    // Reverse order of the start: the hooks go first, so cameras cannot enter through them while
    // the material loop is being removed.
    FillCameraRenderLoopHooks(false);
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
