#pragma once

#include "kits/sprite/camera/vexoCamera.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "scripting-api/Rendering/Camera.h"

namespace VexoKit
{
// Pins an object to one of nine points of a camera's visible area, plus an
// offset in pixels.
class vexoCameraAnchor
{
public:
    // Legacy order (0 upper left ... 8 lower right); -1 once converted.
    int32_t anchor = -1;
    Anchor _anchorPoint = Anchor::UpperLeft;
    bool anchorToNativeBounds = false;
    Vector2 offset;

    Anchor AnchorPoint();
    void SetAnchorPoint(Anchor value) { _anchorPoint = value; }

    // Where the object goes. With a kit camera in orthographic mode: a local
    // position in the camera's space (`local` true); otherwise a screen
    // point (pixels, z kept) for the engine camera to turn into a world one.
    Vector3 AnchoredPosition(vexoCamera* kitCamera, int pixelWidth, int pixelHeight, float z, bool& local);
};
} // namespace VexoKit

// The anchor as a script component (see vexoSpriteComponents.h).
namespace VexoScripts
{
// Keeps its object on one of nine points of a camera's visible area.
struct vexoCameraAnchor : VelkoEngine::TrellisBehaviour
{
    int32_t anchor = -1;
    int32_t _anchorPoint = static_cast<int32_t>(VexoKit::Anchor::UpperLeft);
    bool anchorToNativeBounds = false;
    VelkoEngine::Vector2 offset;
    // Stored as "vexoCamera": the kit camera older data named.
    vexoCamera* m_LegacyCamera = nullptr;
    VelkoEngine::Camera* _anchorCamera = nullptr;
    VelkoEngine::Camera* _anchorCameraCached = nullptr;
    vexoCamera* _anchorVexoCamera = nullptr;
    VelkoEngine::Transform* _myTransform = nullptr;

    int32_t AnchorPoint();
    void set_AnchorPoint(int32_t value) { _anchorPoint = value; }
    VelkoEngine::Vector2 AnchorOffsetPixels() { return offset; }
    void set_AnchorOffsetPixels(const VelkoEngine::Vector2& value) { offset = value; }
    bool AnchorToNativeBounds() { return anchorToNativeBounds; }
    void set_AnchorToNativeBounds(bool value) { anchorToNativeBounds = value; }
    // The own transform, looked up once.
    VelkoEngine::Transform* myTransform();
    VelkoEngine::Camera* AnchorCamera();
    void set_AnchorCamera(VelkoEngine::Camera* value);
    vexoCamera* AnchorVexoCamera();
    void UpdateTransform();
    void ForceUpdateTransform() { UpdateTransform(); }
    void Start() { UpdateTransform(); }
    void LateUpdate() { UpdateTransform(); }
};
} // namespace VexoScripts
