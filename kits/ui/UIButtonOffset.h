#pragma once

#include "kits/ui/UICamera.h"
#include "kits/ui/UIButtonTransformEffect.h"

namespace UI
{
class UIButtonOffset : public UIButtonTransformEffect<class TweenPosition, Vector3>
{
public:
    Vector3 hover = Vector3(0, 0, 0);
    Vector3 pressed = Vector3(2, -2, 0);

protected:
    Vector3 Capture() const override;
    Vector3 Hovered() const override { return mRest + hover; }
    Vector3 Pressed() const override { return mRest + pressed; }
    void TweenTo(const Vector3& value) override;
    void Rest(TweenPosition& tween) override;
};
} // namespace UI
