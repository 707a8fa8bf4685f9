#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
// Follows its parent's place with a lag per axis.
class LagPosition : public UIBehaviour
{
public:
    int updateOrder = 0;
    Vector3 speed = Vector3(10, 10, 10);
    bool ignoreTimeScale = false;
    void OnEnable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Vector3 mRelative;
    Vector3 mAbsolute;
};
} // namespace UI
