/*
 * Declares a tween of a transform's local scale that can also involve a table.
 */
#pragma once

#include "kits/ui/UITweener.h"

namespace UI
{
// A transform's local scale.
class TweenScale : public UITweener
{
public:
    // Both ends default to 1 on each axis, so an unconfigured tween sets unit scale, not zero.
    Vector3 from = Vector3(1, 1, 1);
    Vector3 to = Vector3(1, 1, 1);
    // Handed to TweenTableStep at each update together with mTable.
    bool updateTable = false;
    Transform* cachedTransform() const { return transform(); }
    // Local scale: a parent's scale still applies on top of it.
    Vector3 value() const { return LocalScale(*transform()); }
    void set_value(const Vector3& v) { SetLocalScale(*transform(), v); }
    Vector3 scale() const { return value(); }
    void set_scale(const Vector3& v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenScale* Begin(GameObject& go, float duration, const Vector3& scale);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }
    UITable* mTable = nullptr;
};
} // namespace UI
