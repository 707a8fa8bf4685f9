/*
 * Blends position, rotation and scale from a start to a goal transform. Both are read again at
 * each step, so the tween follows ends that move.
 */
#include "kits/ui/TweenTransform.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
TweenTransform* TweenTransform::Begin(GameObject& go, float duration, Transform* fromTransform, Transform* toTransform)
{
    TweenTransform* comp = UITweener::Begin<TweenTransform>(go, duration);
    comp->from = fromTransform;
    comp->to = toTransform;
    // Both ends are already set here, so the sample lands on the new goal.
    if (duration <= 0.0f)
    {
        comp->Sample(1.0f, true);
        comp->set_enabled(false);
    }
    return comp;
}

void TweenTransform::OnUpdate(float f, bool isFinished)
{
    Transform* goal = to;
    if (goal == nullptr)
        return;
    // The own pose is captured once, at the first step that has a goal, and stands in for a null
    // start.
    if (mTrans == nullptr)
    {
        mTrans = transform();
        mPos = Position(*mTrans);
        mRot = Rotation(*mTrans);
        mScale = LocalScale(*mTrans);
    }
    Transform* start = from;
    const Vector3 pos0 = start != nullptr ? Position(*start) : mPos;
    const Quaternion rot0 = start != nullptr ? Rotation(*start) : mRot;
    const Vector3 scale0 = start != nullptr ? LocalScale(*start) : mScale;
    SetPosition(*mTrans, pos0 * (1.0f - f) + Position(*goal) * f);
    SetLocalScale(*mTrans, scale0 * (1.0f - f) + LocalScale(*goal) * f);
    const Quaternion rot = Quaternion::Slerp(rot0, Rotation(*goal), f);
    Transform* parent = mTrans->GetParent();
    // The blend is in world space, so the parent's rotation is taken out: 90 degrees under a
    // parent turned 30 about the same axis becomes 60 locally.
    SetLocalRotation(*mTrans, parent != nullptr ? Quaternion::Inverse(Rotation(*parent)) * rot : rot);
    // Done after the final pose is written, and keeps that world pose under the new parent.
    if (parentWhenFinished && isFinished)
        mTrans->SetParent(goal, kWorldPositionStays);
}
} // namespace UI
