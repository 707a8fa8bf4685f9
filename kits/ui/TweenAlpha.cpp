/*
 * Fades a rectangle by interpolating its alpha, taking the one on its own object or else the first
 * found among the children.
 */
#include "kits/ui/TweenAlpha.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "kits/ui/TweenTargets.h"
#include "kits/ui/UIRect.h"

namespace UI
{
UIRect* TweenAlpha::cachedRect()
{
    // TweenLive clears the pointer to a destroyed rectangle, so the search runs again; while none
    // is found, it is repeated at each call.
    if (TweenLive(mRect) == nullptr)
    {
        mRect = UIBehaviour::Get<UIRect>(gameObject());
        if (mRect == nullptr)
        {
            std::vector<UIRect*> rects;
            UIBehaviour::GetInChildren<UIRect>(transform(), false, rects);
            mRect = rects.empty() ? nullptr : rects.front();
        }
    }
    return mRect;
}

float TweenAlpha::value()
{
    UIRect* r = cachedRect();
    // Without a rectangle this reads 0, which SetStartToCurrentValue would store as the start.
    return r != nullptr ? r->alpha() : 0.0f;
}

void TweenAlpha::set_value(float v)
{
    if (UIRect* r = cachedRect())
        r->set_alpha(v);
}

void TweenAlpha::OnUpdate(float factor, bool)
{
    set_value(Mathf::Lerp(from, to, factor));
}

TweenAlpha* TweenAlpha::Begin(GameObject& go, float duration, float alpha)
{
    return BeginFromTo<TweenAlpha>(go, duration, alpha);
}
} // namespace UI
