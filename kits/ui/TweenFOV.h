/*
 * Declares a tween that moves a camera's field of view between two values, each step going through
 * set_value.
 */
#pragma once

#include "kits/ui/UITweener.h"

namespace UI
{
// A camera's field of view, or its orthographic size.
class TweenFOV : public UITweener
{
public:
    float from = 45.0f;
    float to = 45.0f;
    Camera* cachedCamera() const;
    float value() const;
    void set_value(float v);
    float fov() const { return value(); }
    void set_fov(float v) { set_value(v); }
    // Stores 0 when the object has no camera.
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenFOV* Begin(GameObject& go, float duration, float to);

protected:
    // The factor is not clamped here: from 45 to 60, a factor of 1.1 gives -4.5 + 66 = 61.5, past
    // the end.
    void OnUpdate(float factor, bool) override { set_value(from * (1.0f - factor) + to * factor); }

private:
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }
};
} // namespace UI
