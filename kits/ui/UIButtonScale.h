#pragma once

#include "kits/ui/UICamera.h"
#include "kits/ui/UIButtonTransformEffect.h"

namespace UI
{
class UIButtonScale : public UIButtonTransformEffect<class TweenScale, Vector3>
{
public:
    Vector3 hover = Vector3(1.1f, 1.1f, 1.1f);
    Vector3 pressed = Vector3(1.05f, 1.05f, 1.05f);

protected:
    Vector3 Capture() const override;
    Vector3 Hovered() const override { return Vector3(mRest.x * hover.x, mRest.y * hover.y, mRest.z * hover.z); }
    Vector3 Pressed() const override { return Vector3(mRest.x * pressed.x, mRest.y * pressed.y, mRest.z * pressed.z); }
    void TweenTo(const Vector3& value) override;
    void Rest(TweenScale& tween) override;
};
} // namespace UI
