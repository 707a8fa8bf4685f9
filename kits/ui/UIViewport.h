#pragma once

#include "kits/ui/UIAnchor.h"

namespace UI
{
// Fits its camera's viewport to the screen rectangle between two markers
// that the source camera sees; the orthographic size follows the height.
class UIViewport : public UIBehaviour
{
public:
    Camera* sourceCamera = nullptr;
    Transform* topLeft = nullptr;
    Transform* bottomRight = nullptr;
    // Orthographic size of a full-height viewport.
    float fullSize = 1.0f;

    void Start() override;
    void LateUpdate() override;

private:
    Camera* mCam = nullptr;
};
} // namespace UI
