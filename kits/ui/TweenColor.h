#pragma once

#include "kits/ui/UITweener.h"

namespace UI
{
// A widget's colour.
class TweenColor : public UITweener
{
public:
    Color from = Color::white();
    Color to = Color::white();
    Color value();
    void set_value(const Color& v);
    Color color() { return value(); }
    void set_color(const Color& v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenColor* Begin(GameObject& go, float duration, const Color& color);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }
    void Cache();
    VelkoEngine::Material* MaterialWrapper() const;
    bool mCached = false;
    UIWidget* mWidget = nullptr;
    // The renderer's own material (by its instance ID) and a light: a
    // destroyed one is none.
    int32_t mMat = 0;
    PPtr<Light> mLight;
};
} // namespace UI
