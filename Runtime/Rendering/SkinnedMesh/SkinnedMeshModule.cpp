#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshModule.h"

#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"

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
