#include "kits/ui/UIButtonColor.h"

#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/UIWidget.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
UIBehaviour* UIButtonColor::CopyOnto(GameObject& target) const
{
    if (typeid(*this) != typeid(UIButtonColor))
        return nullptr;
    auto* copy = UIBehaviour::Add<UIButtonColor>(target);
    // A target of its own object is the copy's own.
    copy->tweenTarget = tweenTarget == gameObject() ? &target : tweenTarget;
    copy->hover = hover;
    copy->pressed = pressed;
    copy->disabledColor = disabledColor;
    copy->duration = duration;
    copy->set_enabled(enabled());
    return copy;
}

void UIButtonColor::OnInit()
{
    mInitDone = true;
    if (tweenTarget == nullptr)
        tweenTarget = gameObject();
    mWidget = UIBehaviour::Get<UIWidget>(tweenTarget);
    if (mWidget != nullptr)
    {
        mColor = mWidget->color();
        return;
    }
    if (Renderer* renderer = tweenTarget->QueryComponent<Renderer>())
    {
        // In play the renderer's own copy, as the colour tween tints it.
        auto* wrapper = static_cast<VelkoEngine::Renderer*>(ScriptingWrapperFor(renderer));
        VelkoEngine::Material* mat = wrapper == nullptr ? nullptr : UIBehaviour::isPlaying() ? wrapper->material().get() : wrapper->sharedMaterial();
        if (mat != nullptr)
        {
            mColor = mat->color();
            return;
        }
    }
    if (const Light* light = tweenTarget->QueryComponent<Light>())
    {
        const ColorRGBAf& c = light->GetColor();
        mColor = Color(c.r, c.g, c.b, c.a);
        return;
    }
    // Nothing to tint: try again next time.
    tweenTarget = nullptr;
    mInitDone = false;
}

Color UIButtonColor::defaultColor()
{
    if (!mInitDone)
        OnInit();
    return mColor;
}

void UIButtonColor::set_defaultColor(const Color& value)
{
    if (!mInitDone)
        OnInit();
    mColor = value;
}

void UIButtonColor::SetState(State state, bool instant)
{
    if (!mInitDone)
        OnInit();
    if (mState == state)
        return;
    mState = state;
    if (tweenTarget == nullptr)
        return;
    const Color c = state == State::Hover ? hover : state == State::Pressed ? pressed : state == State::Disabled ? disabledColor : mColor;
    TweenColor* tc = TweenColor::Begin(*tweenTarget, duration, c);
    if (instant && tc != nullptr)
    {
        tc->set_value(tc->to);
        tc->set_enabled(false);
    }
}

void UIButtonColor::OnHover(bool isOver)
{
    if (!isEnabled())
        return;
    if (!mInitDone)
        OnInit();
    if (tweenTarget != nullptr)
        SetState(isOver ? State::Hover : State::Normal, false);
}

void UIButtonColor::OnPress(bool isPressed)
{
    if (!isEnabled() || UICamera::currentTouch == nullptr)
        return;
    if (!mInitDone)
        OnInit();
    if (tweenTarget == nullptr)
        return;
    if (isPressed)
        SetState(State::Pressed, false);
    else if ((UICamera::currentTouch->current == gameObject() && UICamera::currentScheme == UICamera::ControlScheme::Controller) ||
             (UICamera::currentScheme == UICamera::ControlScheme::Mouse && UICamera::hoveredObject == gameObject()))
        SetState(State::Hover, false);
    else
        SetState(State::Normal, false);
}

void UIButtonColor::OnDragOver()
{
    if (!isEnabled())
        return;
    if (!mInitDone)
        OnInit();
    if (tweenTarget != nullptr)
        SetState(State::Pressed, false);
}

void UIButtonColor::OnDragOut()
{
    if (!isEnabled())
        return;
    if (!mInitDone)
        OnInit();
    if (tweenTarget != nullptr)
        SetState(State::Normal, false);
}

void UIButtonColor::OnSelect(bool isSelected)
{
    if (!isEnabled())
        return;
    if (!isSelected || UICamera::currentScheme == UICamera::ControlScheme::Controller)
        OnHover(isSelected);
}

void UIButtonColor::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    const bool flag = std::holds_alternative<bool>(arg) && std::get<bool>(arg);
    if (name == "OnHover")
        OnHover(flag);
    else if (name == "OnPress")
        OnPress(flag);
    else if (name == "OnDragOver")
        OnDragOver();
    else if (name == "OnDragOut")
        OnDragOut();
    else if (name == "OnSelect")
        OnSelect(flag);
    else if (name == "OnClick")
        OnClick();
}

void UIButtonColor::OnEnable()
{
    if (mInitDone)
        OnHover(UICamera::IsHighlighted(gameObject()));
    if (UICamera::currentTouch != nullptr)
    {
        if (UICamera::currentTouch->pressed == gameObject())
            OnPress(true);
        else if (UICamera::currentTouch->current == gameObject())
            OnHover(true);
    }
}

void UIButtonColor::OnDisable()
{
    if (!mInitDone || tweenTarget == nullptr)
        return;
    SetState(State::Normal, true);
    if (TweenColor* tc = UIBehaviour::Get<TweenColor>(tweenTarget))
    {
        tc->set_value(mColor);
        tc->set_enabled(false);
    }
}

namespace
{
const ClassAttributes<UIButtonColor> s_UIButtonColorClassAttributes{VelkoEngine::RunsInEditMode()};
} // namespace
} // namespace UI
