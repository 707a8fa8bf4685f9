/*
 * Maps UI events to one sound: OnUIEvent compares the event with the trigger, and mIsOver filters
 * out repeated hover or press states.
 */
#include "kits/ui/UIPlaySound.h"

#include "kits/ui/WexelTools.h"

namespace UI
{
void UIPlaySound::Play()
{
    WexelTools::PlaySound(audioClip, volume, pitch);
}

void UIPlaySound::OnHover(bool isOver)
{
    if (trigger == Trigger::OnMouseOver)
    {
        // A second "over" without an "out" between them stays silent. The state is updated even
        // while disabled, so it is current on re-enabling.
        if (mIsOver == isOver)
            return;
        mIsOver = isOver;
    }
    if (enabled() && ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut)))
        Play();
}

void UIPlaySound::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    const bool value = std::holds_alternative<bool>(arg) && std::get<bool>(arg);
    if (name == "OnHover")
        OnHover(value);
    else if (name == "OnPress")
    {
        // mIsOver holds the pressed state here; OnHover leaves it alone unless the trigger is
        // OnMouseOver, so the two uses do not mix.
        if (trigger == Trigger::OnPress)
        {
            if (mIsOver == value)
                return;
            mIsOver = value;
        }
        if (enabled() && ((value && trigger == Trigger::OnPress) || (!value && trigger == Trigger::OnRelease)))
            Play();
    }
    else if (name == "OnClick")
    {
        if (enabled() && trigger == Trigger::OnClick)
            Play();
    }
    else if (name == "OnSelect")
    {
        // Losing selection acts as hover out under any scheme, but gaining it acts as hover over
        // just for a controller.
        if (enabled() && (!value || UICamera::currentScheme == UICamera::ControlScheme::Controller))
            OnHover(value);
    }
}
} // namespace UI
