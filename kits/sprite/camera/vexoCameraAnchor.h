#pragma once

#include "kits/sprite/camera/vexoCamera.h"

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
