#pragma once

#include "kits/ui/UITweener.h"

namespace UI
{
// A widget's (or any rectangle's) alpha.
class TweenAlpha : public UITweener
{
public:
    float from = 1.0f;
    float to = 1.0f;
    UIRect* cachedRect();
    float value();
    void set_value(float v);
    // The older name of `value`.
    float alpha() { return value(); }
    void set_alpha(float v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenAlpha* Begin(GameObject& go, float duration, float alpha);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    UIRect* mRect = nullptr;
};
} // namespace UI
