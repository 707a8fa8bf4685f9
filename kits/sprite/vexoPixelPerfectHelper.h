#pragma once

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
