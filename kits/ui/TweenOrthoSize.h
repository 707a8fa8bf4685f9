/*
 * Declares a tween that moves a camera's orthographic size between two values, each step going
 * through set_value.
 */
#pragma once

#include "kits/ui/UITweener.h"

namespace UI
{
class TweenOrthoSize : public UITweener
{
public:
    float from = 1.0f;
    float to = 1.0f;
    Camera* cachedCamera() const;
    float value() const;
    void set_value(float v);
    float orthoSize() const { return value(); }
    void set_orthoSize(float v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenOrthoSize* Begin(GameObject& go, float duration, float to);

protected:
    // From 5 to 10, a factor of 0.5 gives 2.5 + 5 = 7.5; a factor outside 0 to 1 goes past the
    // ends.
    void OnUpdate(float factor, bool) override { set_value(from * (1.0f - factor) + to * factor); }
};
} // namespace UI
