#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
// Yaws a window with its place across the view.
class WindowAutoYaw : public UIBehaviour
{
public:
    int updateOrder = 0;
    Camera* uiCamera = nullptr;
    float yawAmount = 20.0f;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
};
} // namespace UI
