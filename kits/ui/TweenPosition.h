/*
 * Declares a tween whose start, end and current value share one space, chosen by `worldSpace`.
 */
#pragma once

#include "kits/ui/UITweener.h"

namespace UI
{
// A transform's position (local unless `worldSpace`); an anchored rectangle
// moves with its anchors.
class TweenPosition : public UITweener
{
public:
    Vector3 from = Vector3(0, 0, 0);
    Vector3 to = Vector3(0, 0, 0);
    // Read at each access, so a change between steps makes the stored from and to count in the
    // other space; set it before capturing either end.
    bool worldSpace = false;
    Transform* cachedTransform() const { return transform(); }
    Vector3 value() const;
    void set_value(const Vector3& v);
    Vector3 position() const { return value(); }
    void set_position(const Vector3& v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenPosition* Begin(GameObject& go, float duration, const Vector3& pos);
    void Awake() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }
    // Null until Awake finds one, and set_value then writes the transform directly.
    UIRect* mRect = nullptr;
};
} // namespace UI
