/*
 * Springs a panel's transform to a target and shifts its clip offset the opposite way by the same
 * amount. Begin reuses or adds the component, resets it and enables it. Each Update then takes one
 * step, until the remaining distance is within the threshold and the spring switches itself off
 * and calls onFinished.
 */
#include "kits/ui/SpringPanel.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/WexelMath.h"

namespace UI
{
SpringPanel* SpringPanel::current = nullptr;

SpringPanel* SpringPanel::Begin(GameObject& go, const Vector3& pos, float strength)
{
    SpringPanel* sp = UIBehaviour::Get<SpringPanel>(&go);
    if (sp == nullptr)
        sp = UIBehaviour::Add<SpringPanel>(go);
    sp->target = pos;
    sp->strength = strength;
    sp->onFinished = nullptr;
    // Zero means not yet measured, so the next step derives the threshold from the new distance.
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
        // From 200 units away d is 1, so the snap comes within 1 unit. The floor keeps the
        // threshold above zero for a panel that starts on its target.
        mThreshold = std::max(d, 0.00001f);
        mThreshold *= mThreshold;
    }
    Vector3 after = Vector3::Lerp(before, target, WexelMath::SpringLerp(strength, delta));
    bool arrived = false;
    if (mThreshold >= Vector3::SqrMagnitude(after - target))
    {
        after = target;
        // Switched off before the callback, so a callback that enables the spring again is not
        // undone.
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
} // namespace UI
