#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
// Leans with the mouse's place on the screen.
class PanWithMouse : public UIBehaviour
{
public:
    Vector2 degrees = Vector2(5, 3);
    float range = 1.0f;
    void Start() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Quaternion mStart;
    Vector2 mRot;
};
} // namespace UI
