#pragma once

#include "kits/ui/UITweener.h"

namespace UI
{
// The own transform from one transform (or where it stood at the first
// step) to another: position, rotation and scale. The ends are references,
// so a destroyed one reads as none.
class TweenTransform : public UITweener
{
public:
    PPtr<Transform> from;
    PPtr<Transform> to;
    bool parentWhenFinished = false;

    static TweenTransform* Begin(GameObject& go, float duration, Transform* to) { return Begin(go, duration, nullptr, to); }
    static TweenTransform* Begin(GameObject& go, float duration, Transform* from, Transform* to);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    Transform* mTrans = nullptr;
    Vector3 mPos;
    Quaternion mRot;
    Vector3 mScale;
};
} // namespace UI
