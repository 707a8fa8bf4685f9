#include "kits/sprite/vexoPixelPerfectHelper.h"

#include <cmath>

namespace VexoKit
{
void vexoPixelPerfectHelper::Setup(bool orthographic, float orthographicSize, float fieldOfView, float cameraZ)
{
    cameraIsOrtho = orthographic;
    float r = static_cast<float>(collectionTargetHeight) / targetResolutionHeight;
    if (orthographic)
    {
        scaleK = r * orthographicSize / collectionOrthoSize;
        scaleD = 0.0f;
    }
    else
    {
        float t = std::tan(fieldOfView * 0.017453292f * 0.5f);
        scaleD = r * t / collectionOrthoSize;
        scaleK = -scaleD * cameraZ;
    }
}

float vexoPixelPerfectHelper::CalculateScaleForPerspectiveCamera(float fov, float zdist)
{
    return std::fabs(std::tan(fov * 0.017453292f * 0.5f) * zdist);
}
} // namespace VexoKit
