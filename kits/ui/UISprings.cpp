#include "kits/ui/UISprings.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
SpringPosition* SpringPosition::current = nullptr;
SpringPanel* SpringPanel::current = nullptr;

float UIFrameTime(bool ignoreTimeScale)
{
    if (!ignoreTimeScale)
        if (const TimeManager* time = GetTimeManagerPtr())
            return time->GetDeltaTime();
    return RealTime::deltaTime();
}

SpringPosition* SpringPosition::Begin(GameObject& go, const Vector3& pos, float strength)
{
    SpringPosition* sp = UIBehaviour::Get<SpringPosition>(&go);
    if (sp == nullptr)
        sp = UIBehaviour::Add<SpringPosition>(go);
    sp->target = pos;
    sp->strength = strength;
    sp->onFinished = nullptr;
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
    if (updateScrollView)
        mSv = WexelTools::FindInParents<UIScrollView>(mTrans);
}

void SpringPosition::Update()
{
    if (mTrans == nullptr)
        mTrans = transform();
    const float delta = UIFrameTime(ignoreTimeScale);
    Vector3 p = worldSpace ? Position(*mTrans) : LocalPosition(*mTrans);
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

SpringPanel* SpringPanel::Begin(GameObject& go, const Vector3& pos, float strength)
{
    SpringPanel* sp = UIBehaviour::Get<SpringPanel>(&go);
    if (sp == nullptr)
        sp = UIBehaviour::Add<SpringPanel>(go);
    sp->target = pos;
    sp->strength = strength;
    sp->onFinished = nullptr;
    sp->mThreshold = 0.0f;
    sp->set_enabled(true);
    return sp;
}

void SpringPanel::Start()
{
    mPanel = UIBehaviour::Get<UIPanel>(gameObject());
    mDrag = UIBehaviour::Get<UIScrollView>(gameObject());
    mTrans = transform();
}

void SpringPanel::AdvanceTowardsPosition()
{
    if (mTrans == nullptr)
        Start();
    const float delta = RealTime::deltaTime();
    const Vector3 before = LocalPosition(*mTrans);
    if (mThreshold == 0.0f)
    {
        const float d = Vector3::Magnitude(target - before) * 0.005f;
        mThreshold = std::max(d, 0.00001f);
        mThreshold *= mThreshold;
    }
    Vector3 after = Vector3::Lerp(before, target, WexelMath::SpringLerp(strength, delta));
    bool arrived = false;
    if (mThreshold >= Vector3::SqrMagnitude(after - target))
    {
        after = target;
        set_enabled(false);
        arrived = true;
    }
    SetLocalPosition(*mTrans, after);
    const Vector3 o = after - before;
    if (mPanel != nullptr)
    {
        const Vector2 co = mPanel->clipOffset();
        mPanel->set_clipOffset(Vector2(co.x - o.x, co.y - o.y));
    }
    if (mDrag != nullptr)
        mDrag->UpdateScrollbars(false);
    if (arrived && onFinished)
    {
        current = this;
        onFinished();
        current = nullptr;
    }
}

// The clip offset it moves with the transform belongs to a panel of its own.
const ClassAttributes<SpringPanel> s_SpringPanelClassAttributes{RequiresComponent<UIPanel>("UIPanel")};
} // namespace UI
