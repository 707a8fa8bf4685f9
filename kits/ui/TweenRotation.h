/*
 * Declares a local rotation tween that stores its ends as Euler angles while its value is a
 * quaternion.
 */
#pragma once

#include "kits/ui/UITweener.h"

namespace UI
{
// A transform's local rotation, interpolated as Euler angles (plain numbers).
class TweenRotation : public UITweener
{
public:
    // In degrees per axis. The ends may lie more than a full turn apart: 0 to 720 makes two turns,
    // which a pair of quaternions could not express.
    Vector3 from = Vector3(0, 0, 0);
    Vector3 to = Vector3(0, 0, 0);
    Transform* cachedTransform() const { return transform(); }
    Quaternion value() const { return LocalRotation(*transform()); }
    void set_value(const Quaternion& q);
    Quaternion rotation() const { return value(); }
    void set_rotation(const Quaternion& q) { set_value(q); }
    void SetStartToCurrentValue() override;
    void SetEndToCurrentValue() override;
    static TweenRotation* Begin(GameObject& go, float duration, const Quaternion& rot);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    // Converts the stored angles first, since set_value takes a quaternion.
    void SetCurrentValueToStart() { set_value(Quaternion::Euler(from.x, from.y, from.z)); }
    void SetCurrentValueToEnd() { set_value(Quaternion::Euler(to.x, to.y, to.z)); }
};
} // namespace UI
