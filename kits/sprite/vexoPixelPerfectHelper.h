#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

namespace VexoKit
{
// Pixel-perfect scale factors for one camera (the older way, without a kit
// camera), and the perspective scale sprites and text use without one.
class vexoPixelPerfectHelper
{
public:
    int collectionTargetHeight = 640;
    float collectionOrthoSize = 1.0f;
    float targetResolutionHeight = 640.0f;
    float scaleD = 0.0f;
    float scaleK = 0.0f;
    bool cameraIsOrtho = true;

    // The measured camera: orthographic with its size, or perspective with
    // its field of view (degrees) and world z.
    void Setup(bool orthographic, float orthographicSize, float fieldOfView, float cameraZ);
    bool CameraIsOrtho() const { return cameraIsOrtho; }
    static float CalculateScaleForPerspectiveCamera(float fov, float zdist);
};
} // namespace VexoKit

namespace VelkoEngine
{
struct Camera;
}

namespace VexoScripts
{
// The older pixel-perfect scale factors of one camera: the object's own
// camera, else the main one.
struct vexoPixelPerfectHelper : VelkoEngine::TrellisBehaviour
{
    // The last helper that woke.
    static vexoPixelPerfectHelper* _inst;
    VelkoEngine::Camera* cam = nullptr;
    int32_t collectionTargetHeight = 640;
    float collectionOrthoSize = 1.0f;
    float targetResolutionHeight = 640.0f;
    float scaleD = 0.0f;
    float scaleK = 0.0f;

    // The woken helper, else one in the loaded scenes (set up first); null
    // when there is none.
    static vexoPixelPerfectHelper* inst();
    void Setup();
    bool CameraIsOrtho();
    static float CalculateScaleForPerspectiveCamera(float fov, float zdist)
    {
        return VexoKit::vexoPixelPerfectHelper::CalculateScaleForPerspectiveCamera(fov, zdist);
    }
    void Awake();
};

// Keeps the registration's unit in every program; the kit module calls it.
void RegisterPixelPerfectKitScripts();
} // namespace VexoScripts
