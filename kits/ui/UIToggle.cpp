/*
 * Runs check boxes and radio groups through one state change: clicks and set_value end in Set,
 * which switches off the rest of the group, updates the sprite, runs the change callbacks and
 * plays the animation. Enabled toggles sit in a shared list that the group logic walks, so a
 * disabled one is not switched off with its group. Until Start has run, Set just records the state
 * and shows it on the sprite; Start then replays it as a change.
 */
#include "kits/ui/UIToggle.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIActiveAnimation.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIPlayTween.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/PlayerPrefs.h"

namespace UI
{
UIToggle* UIToggle::current = nullptr;

BetterList<UIToggle*>& UIToggle::list()
{
    // Built at first use, so it does not depend on the order of static initialisation.
    static BetterList<UIToggle*> toggles;
    return toggles;
}

void UIToggle::set_value(bool v)
{
    // The one that is on in a group goes off only when another comes on.
    if (group != 0 && !v && !optionCanBeNone && mStarted)
        return;
    Set(v);
}

UIToggle* UIToggle::GetActiveToggle(int groupNumber)
{
    BetterList<UIToggle*>& toggles = list();
    for (int i = 0; i < toggles.size; ++i)
        if (UIToggle* t = toggles[i]; t != nullptr && t->group == groupNumber && t->mIsActive)
            return t;
    return nullptr;
}

void UIToggle::OnEnable()
{
    list().Add(this);
}

void UIToggle::OnDisable()
{
    list().Remove(this);
}

void UIToggle::Start()
{
    if (startsChecked)
    {
        startsChecked = false;
        startsActive = true;
    }
    // The opposite of the starting state, so that Set does not return at its equality check and
    // the first state reaches the sprite and the callbacks.
    mIsActive = !startsActive;
    mStarted = true;
    Set(startsActive);
}

void UIToggle::Set(bool state)
{
    if (!mStarted)
    {
        mIsActive = state;
        startsActive = state;
        if (activeSprite != nullptr)
            activeSprite->set_alpha(state ? 1.0f : 0.0f);
        return;
    }
    if (state == mIsActive)
        return;
    if (state && group != 0)
    {
        BetterList<UIToggle*>& toggles = list();
        // Set(false) runs callbacks that may enable or disable toggles. A changed list size
        // restarts the scan; toggles already off return at once and are not announced twice.
        for (int i = 0, n = toggles.size; i < n;)
        {
            UIToggle* t = toggles[i];
            if (t != this && t->group == group)
                t->Set(false);
            if (toggles.size != n)
            {
                n = toggles.size;
                i = 0;
            }
            else
                ++i;
        }
    }
    // Stored after the others went off: their callbacks still read this toggle as off.
    mIsActive = state;
    if (activeSprite != nullptr)
    {
        if (instantTween)
            activeSprite->set_alpha(state ? 1.0f : 0.0f);
        else
            TweenAlpha::Begin(*activeSprite->gameObject(), 0.15f, state ? 1.0f : 0.0f);
    }
    {
        const CurrentDuringRun<UIToggle> running(current, this);
        if (EventDelegate::IsValid(&onChange))
            EventDelegate::Execute(&onChange);
        else if (eventReceiver != nullptr && !functionName.empty())
            SendUIMessage(eventReceiver, functionName, mIsActive);
    }
    if (activeAnimation != nullptr)
        ActiveAnimation::Play(activeAnimation, state ? AnimationOrTween::Direction::Forward : AnimationOrTween::Direction::Reverse);
}

void UIToggle::OnClick()
{
    if (enabled())
        set_value(!value());
}

void UIToggle::OnUIEvent(const std::string& name, const UIEventArgument&)
{
    if (name == "OnClick")
        OnClick();
}

namespace
{
const ClassAttributes<UIToggle> s_UIToggleClassAttributes{VelkoEngine::RunsInEditMode(),
                                                          VelkoEngine::ComponentMenu("Wexel/Interaction/Toggle")};
} // namespace
} // namespace UI
