#pragma once

#include "kits/ui/UICamera.h"
#include "kits/ui/UIButtonTransformEffect.h"

namespace UI
{
class UIButtonRotation : public UIButtonTransformEffect<class TweenRotation, Quaternion>
{
public:
    Vector3 hover = Vector3(0, 0, 0);
    Vector3 pressed = Vector3(0, 0, 0);

protected:
    Quaternion Capture() const override;
    Quaternion Hovered() const override { return mRest * Quaternion::Euler(hover); }
    Quaternion Pressed() const override { return mRest * Quaternion::Euler(pressed); }
    void TweenTo(const Quaternion& value) override;
    void Rest(TweenRotation& tween) override;
};
} // namespace UI
