#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
// Tilts a window as it is dragged sideways, springing back.
class WindowDragTilt : public UIBehaviour
{
public:
    int updateOrder = 0;
    float degrees = 30.0f;
    void OnEnable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Vector3 mLastPos;
    float mAngle = 0.0f;
};
} // namespace UI
