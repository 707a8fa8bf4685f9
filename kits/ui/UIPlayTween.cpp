/*
 * Starts a group of tweens when a UI event matches the trigger, and reports once when the whole
 * group has finished. OnUIEvent leads through PlayOn to Play, which collects the tweens, counts
 * those it starts in mActive and attaches OnFinished to each. OnFinished counts down to the final
 * notification, while Update separately polls the same tweens to decide whether to deactivate the
 * target. The free functions at the top handle messages, receivers and touch state for
 * UIPlayAnimation as well.
 */
#include "kits/ui/UIPlayTween.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
using AnimationOrTween::Direction;
using AnimationOrTween::Trigger;

namespace
{
// Registers the name during static initialization, because Play builds its delegate from the
// string rather than from a pointer.
const bool sPlayTweenMethods = []
{
    EventDelegate::RegisterMethod<UIPlayTween>("OnFinished", &UIPlayTween::OnFinished);
    return true;
}();
} // namespace

void SendUIMessage(GameObject* go, const std::string& name, const UIEventArgument& arg)
{
    // The kit's receivers and the object's script components.
    UICamera::SendMessage(go, name, arg);
}

void DropLegacyReceiver(const EventDelegate::List& onFinished, GameObject*& receiver, std::string& message)
{
    // A valid delegate list takes over from the receiver. Clearing the message too leaves no
    // half-configured pair behind.
    if (receiver != nullptr && EventDelegate::IsValid(&onFinished))
    {
        receiver = nullptr;
        message.clear();
    }
}

void SyncWithCurrentTouch(UIEventReceiver& self, GameObject* go, bool started, Trigger trigger, bool& activated)
{
    // Goes through the normal event path, which may itself set activated; the touch checks below
    // come later so that they have the last word.
    if (started)
        self.OnUIEvent("OnHover", UICamera::IsHighlighted(go));
    // Without a current touch, activated keeps whatever value it had.
    if (UICamera::currentTouch == nullptr)
        return;
    if (trigger == Trigger::OnPress || trigger == Trigger::OnPressTrue)
        activated = UICamera::currentTouch->pressed == go;
    if (trigger == Trigger::OnHover || trigger == Trigger::OnHoverTrue)
        activated = UICamera::currentTouch->current == go;
}

void UIPlayTween::Awake()
{
    DropLegacyReceiver(onFinished, eventReceiver, callWhenFinished);
}

void UIPlayTween::Start()
{
    mStarted = true;
    if (tweenTarget == nullptr)
        tweenTarget = gameObject();
}

void UIPlayTween::OnEnable()
{
    SyncWithCurrentTouch(*this, gameObject(), mStarted, trigger, mActivated);
}

void UIPlayTween::PlayOn(Trigger both, Trigger whenTrue, Trigger whenFalse, bool value, bool setActivated)
{
    if (trigger == both || (trigger == whenTrue && value) || (trigger == whenFalse && !value))
    {
        if (setActivated)
            mActivated = value && trigger == both;
        Play(value);
    }
}

void UIPlayTween::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (!enabled())
        return;
    const bool value = std::holds_alternative<bool>(arg) && std::get<bool>(arg);
    if (name == "OnHover")
        PlayOn(Trigger::OnHover, Trigger::OnHoverTrue, Trigger::OnHoverFalse, value, true);
    else if (name == "OnPress")
        PlayOn(Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse, value, true);
    else if (name == "OnSelect")
        PlayOn(Trigger::OnSelect, Trigger::OnSelectTrue, Trigger::OnSelectFalse, value, true);
    else if (name == "OnActivate")
        PlayOn(Trigger::OnActivate, Trigger::OnActivateTrue, Trigger::OnActivateFalse, value, false);
    else if (name == "OnClick" && trigger == Trigger::OnClick)
        Play(true);
    else if (name == "OnDoubleClick" && trigger == Trigger::OnDoubleClick)
        Play(true);
    else if (name == "OnDragOut" && mActivated)
    {
        // Cleared first, so a second drag out does not play the tweens backwards again.
        mActivated = false;
        Play(false);
    }
}

void UIPlayTween::Play(bool forward)
{
    // Restarts the count, so OnFinished measures this run and not an earlier one.
    mActive = 0;
    GameObject* go = tweenTarget != nullptr ? tweenTarget : gameObject();
    // An inactive target ends the call unless the settings ask for it to be enabled first.
    if (!WexelTools::GetActive(go))
    {
        if (ifDisabledOnPlay != AnimationOrTween::EnableCondition::EnableThenPlay)
            return;
        WexelTools::SetActive(go, true);
    }
    mTweens.clear();
    if (includeChildren)
        UIBehaviour::GetInChildren<UITweener>(static_cast<Transform*>(go->GetTransform()), false, mTweens);
    else
        for (UIBehaviour* b : UIBehaviour::On(go))
            if (auto* t = dynamic_cast<UITweener*>(b))
                mTweens.push_back(t);
    // With nothing to play, no finish will ever arrive, so a requested disable is carried out at
    // once.
    if (mTweens.empty())
    {
        if (disableWhenFinished != AnimationOrTween::DisableCondition::DoNotDisable)
            WexelTools::SetActive(tweenTarget, false);
        return;
    }
    // Applied once before the loop, so each tween gets the same direction. Toggle ignores forward.
    if (playDirection == Direction::Reverse)
        forward = !forward;
    const EventDelegate finished(this, "OnFinished");
    for (UITweener* tw : mTweens)
    {
        // Tweens of other groups stay in mTweens uncounted, which is why Update repeats this test.
        if (tw->tweenGroup != tweenGroup)
            continue;
        if (!WexelTools::GetActive(go))
            WexelTools::SetActive(go, true);
        // Must match OnFinished, which subtracts one per finish: three started tweens give 3, and
        // the third finish brings it to 0.
        ++mActive;
        if (playDirection == Direction::Toggle)
        {
            EventDelegate::Add(&tw->onFinished, finished, true);
            tw->Toggle();
            continue;
        }
        // Rewinding has to come before Play. With resetIfDisabled alone, an idle tween restarts
        // from its beginning and a running one carries on from where it is.
        if (resetOnPlay || (resetIfDisabled && !tw->enabled()))
            tw->ResetToBeginning();
        EventDelegate::Add(&tw->onFinished, finished, true);
        tw->Play(forward);
    }
}

void UIPlayTween::OnFinished()
{
    // Finishes that leave the count above 0 stop here. A call when it is already 0 makes it -1 and
    // also notifies nobody.
    if (--mActive != 0)
        return;
    EventDelegate::Execute(&onFinished);
    if (eventReceiver != nullptr && !callWhenFinished.empty())
        SendUIMessage(eventReceiver, callWhenFinished);
    eventReceiver = nullptr;
}

void UIPlayTween::Update()
{
    if (disableWhenFinished == AnimationOrTween::DisableCondition::DoNotDisable || mTweens.empty())
        return;
    // One running tween postpones the decision to a later frame; the loop can stop there because
    // the direction no longer matters.
    bool allFinished = true;
    bool properDirection = true;
    for (UITweener* tw : mTweens)
    {
        if (tw->tweenGroup != tweenGroup)
            continue;
        if (tw->enabled())
        {
            allFinished = false;
            break;
        }
        // Compares two different enums by number, so their values must stay aligned. One tween
        // that ended in another direction is enough to keep the target active.
        if (int(tw->direction()) != int(disableWhenFinished))
            properDirection = false;
    }
    if (!allFinished)
        return;
    if (properDirection)
        WexelTools::SetActive(tweenTarget, false);
    // Emptied whether or not the target was disabled, so the decision is made once per Play.
    mTweens.clear();
}

namespace
{
// These objects attach class attributes when constructed at static initialization: both classes
// run in edit mode, and AnimatedColor also requires a UIWidget.
const ClassAttributes<AnimatedAlpha> s_AnimatedAlphaClassAttributes{VelkoEngine::RunsInEditMode()};
const ClassAttributes<AnimatedColor> s_AnimatedColorClassAttributes{VelkoEngine::RunsInEditMode(), RequiresComponent<UIWidget>("UIWidget")};
} // namespace
} // namespace UI
