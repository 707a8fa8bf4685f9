/*
 * Plugs skinned mesh renderers into the engine: registers their class, and between start and
 * cleanup lets animated blend shape weights reach them through a hook.
 */
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshModule.h"

#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Device/Hooks/AnimatorSkinning.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"

namespace
{
void RegisterSkinnedMeshClasses()
{
    RegisterClassCallbacks_SkinnedMeshRenderer();
}

void FillAnimatedBlendShapes(bool fill)
{
    // The plus turns the captureless lambda into a plain function pointer, giving both branches a
    // common type; null empties the hook.
    GetAnimatedRendererHooks().setBlendShapeWeight.Fill(
        fill ? +[](Component& renderer, uint32_t channel, float weight)
               { static_cast<SkinnedMeshRenderer&>(renderer).SetBlendShapeWeight(channel, weight); }
             : nullptr);
}

void StartSkinnedMesh()
{
    FillAnimatedBlendShapes(true);
}

void CleanupSkinnedMesh()
{
    FillAnimatedBlendShapes(false);
}
} // namespace

const EngineModule* const kSkinnedMeshModuleNeeds[] = {&kCameraModule};

const EngineModule kSkinnedMeshModule = {
    .name = "SkinnedMesh",
    .needs = kSkinnedMeshModuleNeeds,
    .registerClasses = &RegisterSkinnedMeshClasses,
    .start = &StartSkinnedMesh,
    .cleanup = &CleanupSkinnedMesh,
};
