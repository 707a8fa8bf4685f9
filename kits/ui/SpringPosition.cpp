/*
 * Springs a transform to a target in local or world space. Begin reuses or adds the component and
 * sets its goal; Update moves it a step, refreshes the scroll view's bars if one was found, and on
 * arrival reports and disables the spring. During the report, `current` points to the spring that
 * arrived.
 */
#include "kits/ui/SpringPosition.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
SpringPosition* SpringPosition::current = nullptr;
SpringPosition* SpringPosition::Begin(GameObject& go, const Vector3& pos, float strength)
{
    SpringPosition* sp = UIBehaviour::Get<SpringPosition>(&go);
    if (sp == nullptr)
        sp = UIBehaviour::Add<SpringPosition>(go);
    sp->target = pos;
    sp->strength = strength;
    sp->onFinished = nullptr;
    // A spring still running keeps its threshold and takes just the new goal, strength and cleared
    // callback; a stopped one measures afresh.
    if (!sp->enabled())
    {
        sp->mThreshold = 0.0f;
        sp->set_enabled(true);
    }
    return sp;
}

void SpringPosition::Start()
{
    mTrans = transform();
    // The search runs in Start alone, so setting updateScrollView later finds no view.
    if (updateScrollView)
        mSv = WexelTools::FindInParents<UIScrollView>(mTrans);
}

void SpringPosition::Update()
{
    if (mTrans == nullptr)
        mTrans = transform();
    const float delta = UIFrameTime(ignoreTimeScale);
    Vector3 p = worldSpace ? Position(*mTrans) : LocalPosition(*mTrans);
    // From 100 units away this is 10000 * 0.001 = 10, so the snap comes within about 3.2 units. On
    // the target it stays 0, which still passes the test below as arrived.
    if (mThreshold == 0.0f)
        mThreshold = Vector3::SqrMagnitude(target - p) * 0.001f;
    p = Vector3::Lerp(p, target, WexelMath::SpringLerp(strength, delta));
    const bool arrived = mThreshold >= Vector3::SqrMagnitude(target - p);
    if (arrived)
        p = target;
    if (worldSpace)
        SetPosition(*mTrans, p);
    else
        SetLocalPosition(*mTrans, p);
    // Before the arrival's callbacks, which may destroy the spring.
    if (mSv != nullptr)
        mSv->UpdateScrollbars(true);
    if (arrived)
    {
        current = this;
        if (onFinished)
            onFinished();
        // The legacy receiver: the spring is no script object, its receivers
        // read `current`.
        if (GameObject* receiver = eventReceiver; receiver != nullptr && !callWhenFinished.empty())
            UICamera::SendMessage(receiver, callWhenFinished);
        current = nullptr;
        set_enabled(false);
    }
}
} // namespace UI
