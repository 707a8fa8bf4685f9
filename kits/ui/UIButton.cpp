#include "kits/ui/UIButton.h"
#include <algorithm>
#include <typeinfo>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
UIButton* UIButton::current = nullptr;

bool UIButton::isEnabled() const
{
    if (!enabled())
        return false;
    const Collider* col = gameObject() != nullptr ? gameObject()->QueryComponent<Collider>() : nullptr;
    return col != nullptr && col->GetEnabled();
}

void UIButton::set_isEnabled(bool value)
{
    if (Collider* col = gameObject()->QueryComponent<Collider>())
    {
        col->SetEnabled(value);
        SetState(value ? State::Normal : State::Disabled, false);
    }
    else
        set_enabled(value);
}

void UIButton::OnInit()
{
    UIButtonColor::OnInit();
    mSprite = dynamic_cast<UISprite*>(mWidget);
    if (mSprite != nullptr)
        mNormalSprite = mSprite->spriteName();
}

const std::string& UIButton::normalSprite()
{
    if (!mInitDone)
        OnInit();
    return mNormalSprite;
}

void UIButton::set_normalSprite(const std::string& value)
{
    mNormalSprite = value;
    if (mState == State::Normal)
        SetSprite(value);
}

void UIButton::SetSprite(const std::string& sp)
{
    if (mSprite == nullptr || sp.empty() || mSprite->spriteName() == sp)
        return;
    mSprite->set_spriteName(sp);
    if (pixelSnap)
        mSprite->MakePixelPerfect();
}

void UIButton::SetState(State state, bool instant)
{
    UIButtonColor::SetState(state, instant);
    switch (state)
    {
    case State::Normal:
        SetSprite(mNormalSprite);
        break;
    case State::Hover:
        SetSprite(hoverSprite);
        break;
    case State::Pressed:
        SetSprite(pressedSprite);
        break;
    case State::Disabled:
        SetSprite(disabledSprite);
        break;
    }
}

void UIButton::OnDragOver()
{
    if (isEnabled() && (dragHighlight || (UICamera::currentTouch != nullptr && UICamera::currentTouch->pressed == gameObject())))
        UIButtonColor::OnDragOver();
}

void UIButton::OnDragOut()
{
    if (isEnabled() && (dragHighlight || (UICamera::currentTouch != nullptr && UICamera::currentTouch->pressed == gameObject())))
        UIButtonColor::OnDragOut();
}

void UIButton::OnEnable()
{
    if (isEnabled())
    {
        if (mInitDone)
        {
            if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
                OnHover(UICamera::selectedObject() == gameObject());
            else if (UICamera::currentScheme == UICamera::ControlScheme::Mouse)
                OnHover(UICamera::hoveredObject == gameObject());
            else
                SetState(State::Normal, false);
        }
    }
    else
        SetState(State::Disabled, true);
}

void UIButton::OnClick()
{
    if (!isEnabled())
        return;
    const CurrentDuringRun<UIButton> running(current, this);
    EventDelegate::Execute(&onClick);
}
} // namespace UI
