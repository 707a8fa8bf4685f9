/*
 * Declares the engine module that registers SkinnedMeshRenderer and needs the camera module; it
 * sets no start or cleanup callback.
 */
#include "Runtime/SkinnedMesh/SkinnedMeshModule.h"

#include "Runtime/Camera/CameraModule.h"
#include "Runtime/SkinnedMesh/SkinnedMeshRenderer.h"

namespace
{
void RegisterSkinnedMeshClasses()
{
    RegisterClassCallbacks_SkinnedMeshRenderer();
}
} // namespace

const EngineModule* const kSkinnedMeshModuleNeeds[] = {&kCameraModule};

const EngineModule kSkinnedMeshModule = {
    .name = "SkinnedMesh",
    .needs = kSkinnedMeshModuleNeeds,
    .registerClasses = &RegisterSkinnedMeshClasses,
};
