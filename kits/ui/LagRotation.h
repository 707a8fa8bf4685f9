#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
// Follows its parent's turn with a lag.
class LagRotation : public UIBehaviour
{
public:
    int updateOrder = 0;
    float speed = 10.0f;
    bool ignoreTimeScale = false;
    void OnEnable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Quaternion mRelative;
    Quaternion mAbsolute;
};
} // namespace UI
