/*
 * Turns UI events into playback of an Animation or an Animator. OnUIEvent matches the event's name
 * and boolean against the trigger and calls Play, which chooses a direction, starts an
 * ActiveAnimation and hooks OnFinished onto it. If neither target nor animator is assigned, Start
 * has to run first, because it searches for one and Play does nothing without it. mActivated links
 * the event path, OnEnable and Play by remembering which state was last entered.
 */
#include "kits/ui/UIPlayAnimation.h"
#include "kits/ui/UIActiveAnimation.h"

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "kits/ui/UIButton.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
using AnimationOrTween::Direction;
using AnimationOrTween::Trigger;

namespace
{
// The constant exists to run the lambda during static initialization, so the name is registered
// before Play builds a delegate from the string "OnFinished".
const bool sUIPlayAnimationMethods = [] {
    EventDelegate::RegisterMethod<UIPlayAnimation>("OnFinished", &UIPlayAnimation::OnFinished);
    return true;
}();
} // namespace

void UIPlayAnimation::Awake()
{
    if (UIButton* button = UIBehaviour::Get<UIButton>(gameObject()))
        dragHighlight = button->dragHighlight;
    // OnFinished serves both the delegate list and the receiver, so a valid list replaces the
    // receiver here to avoid reporting one finish twice.
    DropLegacyReceiver(onFinished, eventReceiver, callWhenFinished);
}

void UIPlayAnimation::Start()
{
    mStarted = true;
    if (target == nullptr && animator == nullptr)
    {
        // Breadth-first search in which the vector is the queue, so the nearest level wins. With
        // children A and B, and A1 under A, the order is self, A, B, A1: an Animator on B is found
        // before one on A1. Indexing is needed because push_back may reallocate and would
        // invalidate iterators.
        std::vector<Transform*> pending{transform()};
        for (size_t next = 0; next < pending.size() && animator == nullptr; ++next)
        {
            animator = UIBehaviour::ObjectOf(pending[next])->QueryComponent<Animator>();
            for (int i = 0; i < pending[next]->GetChildrenCount(); ++i)
                pending.push_back(&pending[next]->GetChild(i));
        }
    }
    // Driven by hand from here.
    if (animator != nullptr)
    {
        animator->SetEnabled(false);
        return;
    }
    if (target == nullptr)
        target = FindAnimationAtOrBelow(transform());
    if (target != nullptr && target->GetEnabled())
        target->SetEnabled(false);
}

void UIPlayAnimation::OnEnable()
{
    // On the first enable mStarted is still false, so the hover state is not replayed before Start
    // has found something to play.
    SyncWithCurrentTouch(*this, gameObject(), mStarted, trigger, mActivated);
}

void UIPlayAnimation::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (!enabled())
        return;
    // An argument that holds no bool counts as false.
    const bool value = std::holds_alternative<bool>(arg) && std::get<bool>(arg);
    // With OnPress both phases play, and value gives the direction. With OnPressTrue the press
    // plays and the release is ignored; with OnPressFalse just the release plays, passing false.
    auto onEither = [&](Trigger both, Trigger whenTrue, Trigger whenFalse) {
        if (trigger == both || (trigger == whenTrue && value) || (trigger == whenFalse && !value))
            Play(value, dualState());
    };
    if (name == "OnHover")
        onEither(Trigger::OnHover, Trigger::OnHoverTrue, Trigger::OnHoverFalse);
    else if (name == "OnPress")
        onEither(Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse);
    else if (name == "OnSelect")
        onEither(Trigger::OnSelect, Trigger::OnSelectTrue, Trigger::OnSelectFalse);
    else if (name == "OnActivate")
        onEither(Trigger::OnActivate, Trigger::OnActivateTrue, Trigger::OnActivateFalse);
    else if (name == "OnClick" && trigger == Trigger::OnClick)
        Play(true, false);
    else if (name == "OnDoubleClick" && trigger == Trigger::OnDoubleClick)
        Play(true, false);
    else if (name == "OnDragOver" && dualState() && UICamera::currentTouch != nullptr &&
             (UICamera::currentTouch->dragged == gameObject() || (dragHighlight && trigger == Trigger::OnPress)))
        Play(true, true);
    else if (name == "OnDragOut" && dualState() && UICamera::hoveredObject != gameObject())
        Play(false, true);
    else if (name == "OnDrop" && trigger == Trigger::OnPress && UICamera::currentTouch != nullptr &&
             UICamera::currentTouch->dragged != gameObject())
        Play(false, true);
}

void UIPlayAnimation::Play(bool forward, bool onlyIfDifferent)
{
    if (target == nullptr && animator == nullptr)
        return;
    if (onlyIfDifferent)
    {
        // With mActivated false, Play(true, true) runs and sets it, and a second identical call
        // stops here. Calls with onlyIfDifferent false, such as clicks, neither read nor change
        // it.
        if (mActivated == forward)
            return;
        mActivated = forward;
    }
    if (clearSelection && UICamera::selectedObject() == gameObject())
        UICamera::set_selectedObject(nullptr);
    // Negating the enum's number flips the direction, so opposite directions must keep opposite
    // signs.
    const Direction dir = forward ? playDirection : Direction(-int(playDirection));
    // When both are assigned, target takes precedence over animator.
    ActiveAnimation* anim = target != nullptr ? ActiveAnimation::Play(target, clipName, dir, ifDisabledOnPlay, disableWhenFinished)
                                              : ActiveAnimation::Play(animator, clipName, dir, ifDisabledOnPlay, disableWhenFinished);
    if (anim == nullptr)
        return;
    if (resetOnPlay)
        anim->Reset();
    for (size_t i = 0; i < onFinished.size(); ++i)
        EventDelegate::Add(&anim->onFinished, EventDelegate(this, "OnFinished"), true);
}

void UIPlayAnimation::OnFinished()
{
    EventDelegate::Execute(&onFinished);
    if (eventReceiver != nullptr && !callWhenFinished.empty())
        SendUIMessage(eventReceiver, callWhenFinished);
    // Forgetting the receiver limits the message to one finish, while onFinished runs on each.
    eventReceiver = nullptr;
}

} // namespace UI
