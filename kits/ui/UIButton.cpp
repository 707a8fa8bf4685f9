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

namespace UI
{
template <class TweenT, class RestT> void UIButtonTransformEffect<TweenT, RestT>::Start()
{
    if (mStarted)
        return;
    mStarted = true;
    if (tweenTarget == nullptr)
        tweenTarget = transform();
    mRest = Capture();
}

template <class TweenT, class RestT> void UIButtonTransformEffect<TweenT, RestT>::OnDisable()
{
    if (!mStarted || tweenTarget == nullptr)
        return;
    if (TweenT* tween = UIBehaviour::Get<TweenT>(UIBehaviour::ObjectOf(tweenTarget)))
    {
        Rest(*tween);
        tween->set_enabled(false);
    }
}

template <class TweenT, class RestT> void UIButtonTransformEffect<TweenT, RestT>::OnHover(bool isOver)
{
    if (!enabled())
        return;
    if (!mStarted)
        Start();
    TweenTo(isOver ? Hovered() : mRest);
}

template <class TweenT, class RestT> void UIButtonTransformEffect<TweenT, RestT>::OnPress(bool isPressed)
{
    if (!enabled())
        return;
    if (!mStarted)
        Start();
    TweenTo(isPressed ? Pressed() : (UICamera::IsHighlighted(gameObject()) ? Hovered() : mRest));
}

template class UIButtonTransformEffect<TweenPosition, Vector3>;
template class UIButtonTransformEffect<TweenRotation, Quaternion>;
template class UIButtonTransformEffect<TweenScale, Vector3>;

Vector3 UIButtonOffset::Capture() const
{
    return LocalPosition(*tweenTarget);
}

void UIButtonOffset::TweenTo(const Vector3& value)
{
    TweenPosition::Begin(*UIBehaviour::ObjectOf(tweenTarget), duration, value)->method = UITweener::Method::EaseInOut;
}

void UIButtonOffset::Rest(TweenPosition& tween)
{
    tween.set_value(mRest);
}

Quaternion UIButtonRotation::Capture() const
{
    return LocalRotation(*tweenTarget);
}

void UIButtonRotation::TweenTo(const Quaternion& value)
{
    TweenRotation::Begin(*UIBehaviour::ObjectOf(tweenTarget), duration, value)->method = UITweener::Method::EaseInOut;
}

void UIButtonRotation::Rest(TweenRotation& tween)
{
    tween.set_value(mRest);
}

Vector3 UIButtonScale::Capture() const
{
    return LocalScale(*tweenTarget);
}

void UIButtonScale::TweenTo(const Vector3& value)
{
    TweenScale::Begin(*UIBehaviour::ObjectOf(tweenTarget), duration, value)->method = UITweener::Method::EaseInOut;
}

void UIButtonScale::Rest(TweenScale& tween)
{
    tween.set_value(mRest);
}

void UIButtonActivate::OnClick()
{
    if (target != nullptr)
        WexelTools::SetActive(target, state);
}
} // namespace UI

namespace UI
{
bool UIImageButton::isEnabled() const
{
    const Collider* col = gameObject() != nullptr ? gameObject()->QueryComponent<Collider>() : nullptr;
    return col != nullptr && col->GetEnabled();
}

void UIImageButton::set_isEnabled(bool value)
{
    Collider* col = gameObject()->QueryComponent<Collider>();
    if (col == nullptr || col->GetEnabled() == value)
        return;
    col->SetEnabled(value);
    UpdateImage();
}

void UIImageButton::SetSprite(const std::string& sprite)
{
    if (target == nullptr || target->atlas() == nullptr || target->atlas()->GetSprite(sprite) == nullptr)
        return;
    target->set_spriteName(sprite);
    if (pixelSnap)
        target->MakePixelPerfect();
}

void UIImageButton::UpdateImage()
{
    if (target == nullptr)
        return;
    if (isEnabled())
        SetSprite(UICamera::IsHighlighted(gameObject()) ? hoverSprite : normalSprite);
    else
        SetSprite(disabledSprite);
}

void UIImageButton::OnEnable()
{
    if (target == nullptr)
    {
        std::vector<UISprite*> sprites;
        UIBehaviour::GetInChildren<UISprite>(transform(), false, sprites);
        target = sprites.empty() ? nullptr : sprites.front();
    }
    UpdateImage();
}

void UIImageButton::OnValidate()
{
    if (target == nullptr)
        return;
    for (std::string* name : {&normalSprite, &hoverSprite, &pressedSprite, &disabledSprite})
        if (name->empty())
            *name = target->spriteName();
}

void UIImageButton::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    const bool flag = std::holds_alternative<bool>(arg) && std::get<bool>(arg);
    if (name == "OnHover" && isEnabled() && target != nullptr)
        SetSprite(flag ? hoverSprite : normalSprite);
    else if (name == "OnPress")
    {
        if (flag)
            SetSprite(pressedSprite);
        else
            UpdateImage();
    }
}

void UIButtonMessage::OnHover(bool isOver)
{
    if (!enabled())
        return;
    if ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut))
        Send();
}

void UIButtonMessage::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (!enabled() || mSending)
        return;
    const bool flag = std::holds_alternative<bool>(arg) && std::get<bool>(arg);
    if (name == "OnHover")
        OnHover(flag);
    else if (name == "OnPress")
    {
        if ((flag && trigger == Trigger::OnPress) || (!flag && trigger == Trigger::OnRelease))
            Send();
    }
    else if (name == "OnSelect")
    {
        if (!flag || UICamera::currentScheme == UICamera::ControlScheme::Controller)
            OnHover(flag);
    }
    else if (name == "OnClick" && trigger == Trigger::OnClick)
        Send();
    else if (name == "OnDoubleClick" && trigger == Trigger::OnDoubleClick)
        Send();
}

namespace
{
// The target and its active descendants, depth first, as the engine lists
// the transforms below an object.
void CollectActiveBelow(const Transform& t, bool isRoot, std::vector<GameObject*>& out)
{
    GameObject* go = t.GetGameObjectPtr();
    if (go == nullptr || (!isRoot && !go->IsActiveInHierarchy()))
        return;
    out.push_back(go);
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        CollectActiveBelow(t.GetChild(i), false, out);
}
} // namespace

void UIButtonMessage::Send()
{
    if (functionName.empty())
        return;
    GameObject* to = target != nullptr ? target : gameObject();
    std::vector<GameObject*> receivers;
    const Transform* root = includeChildren ? UIBehaviourTransformOf(to) : nullptr;
    if (root != nullptr)
        CollectActiveBelow(*root, true, receivers);
    else
        receivers.push_back(to);
    // The engine's send-message, no receiver needed: the kit's components
    // and the game's scripts hear it. A message named like the trigger that
    // comes back to this button is not sent again.
    mSending = true;
    for (GameObject* go : receivers)
        UICamera::SendMessage(go, functionName, gameObject());
    mSending = false;
}

namespace
{
const ClassAttributes<UIButtonColor> s_UIButtonColorClassAttributes{VelkoEngine::RunsInEditMode()};
} // namespace
} // namespace UI
