#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Rendering/Camera.h"

namespace VexoScripts
{
// A camera through which the UI is hit.
struct vexoUICamera : VelkoEngine::TrellisBehaviour
{
    int32_t raycastLayerMask = -1;

    void AssignRaycastLayerMask(int32_t mask) { raycastLayerMask = mask; }
    int32_t FilteredMask();
    VelkoEngine::Camera* HostCamera();
    void OnEnable();
    void OnDisable();
};
} // namespace VexoScripts
