#pragma once

#include "kits/sprite/camera/vexoCamera.h"
#include "kits/sprite/vexoSprite.h"

class Camera;
class Mesh;

namespace VexoKit
{
// What the kit wrote, into an engine mesh (one submesh of triangles).
void ApplyToEngineMesh(const vexoMeshBuffers& buffers, Mesh& mesh);

// The engine camera a kit camera drives, held by instance ID: once that
// component is destroyed the view reads as a camera of no size and takes
// no settings, never touching freed memory.
class vexoEngineCamera final : public vexoEngineCameraView
{
public:
    explicit vexoEngineCamera(Camera& camera);
    int PixelWidth() override;
    int PixelHeight() override;
    Rect ViewportRect() override;
    void SetViewportRect(const Rect& rect) override;
    bool Orthographic() override;
    void SetOrthographic(bool value) override;
    float FieldOfView() override;
    void SetFieldOfView(float value) override;
    float Aspect() override;
    float NearClipPlane() override;
    float FarClipPlane() override;
    Matrix4x4 ProjectionMatrix() override;
    void SetProjectionMatrix(const Matrix4x4& matrix) override;
    void ResetProjectionMatrix() override;
    int CullingMask() override;
    void SetTransparencySortMode(int32_t mode) override;
    void SetHideFlags(int32_t flags) override;
    int32_t RuntimePlatform() override;
    int32_t ScreenOrientation() override;
    // The engine camera, or null once destroyed.
    Camera* EngineCamera() const;

private:
    int32_t m_CameraID = 0;
};
} // namespace VexoKit
