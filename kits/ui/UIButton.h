#pragma once

#include <string>

#include "kits/ui/EventDelegate.h"
#include "kits/ui/UICamera.h"

namespace UI
{
class UISprite;
class UIWidget;

// Tints a target through a colour tween as it moves between normal, hover,
// pressed and disabled, following the UI camera's events.
class UIButtonColor : public UIBehaviour, public UIEventReceiver
{
public:
    enum class State : int32_t
    {
        Normal = 0,
        Hover = 1,
        Pressed = 2,
        Disabled = 3,
    };

    GameObject* tweenTarget = nullptr;
    Color hover = Color(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f);
    Color pressed = Color(183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f);
    Color disabledColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    float duration = 0.2f;

    Color defaultColor();
    void set_defaultColor(const Color& value);
    UIBehaviour* CopyOnto(GameObject& target) const override;
    virtual bool isEnabled() const { return enabled(); }
    virtual void set_isEnabled(bool value) { set_enabled(value); }
    State state() const { return mState; }
    virtual void SetState(State state, bool instant);

    virtual void OnHover(bool isOver);
    virtual void OnPress(bool isPressed);
    virtual void OnDragOver();
    virtual void OnDragOut();
    virtual void OnSelect(bool isSelected);
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

    void Awake() override
    {
        if (!mInitDone)
            OnInit();
    }
    void Start() override
    {
        if (!isEnabled())
            SetState(State::Disabled, true);
    }
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void OnInit();
    virtual void OnClick() {}

    Color mColor = Color::white();
    bool mInitDone = false;
    UIWidget* mWidget = nullptr;
    State mState = State::Normal;
};

// A button: per-state sprites, an enabled switch bound to its collider and
// the callbacks its clicks run.
class UIButton : public UIButtonColor
{
public:
    static UIButton* current;

    bool dragHighlight = false;
    std::string hoverSprite;
    std::string pressedSprite;
    std::string disabledSprite;
    bool pixelSnap = false;
    EventDelegate::List onClick;

    bool isEnabled() const override;
    void set_isEnabled(bool value) override;
    const std::string& normalSprite();
    void set_normalSprite(const std::string& value);
    void SetState(State state, bool instant) override;
    void OnDragOver() override;
    void OnDragOut() override;
    void OnEnable() override;

protected:
    void OnInit() override;
    void OnClick() override;
    void SetSprite(const std::string& sp);

private:
    std::string mNormalSprite;
    UISprite* mSprite = nullptr;
};
} // namespace UI

namespace UI
{
// Moves, turns or scales a target on hover and press through the kit's
// tweens, from the rest value it had at start.
template <class TweenT, class RestT> class UIButtonTransformEffect : public UIBehaviour, public UIEventReceiver
{
public:
    Transform* tweenTarget = nullptr;
    float duration = 0.2f;

    void Start() override;
    void OnEnable() override
    {
        if (mStarted)
            OnHover(UICamera::IsHighlighted(gameObject()));
    }
    void OnDisable() override;
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected)
    {
        if (enabled() && (!isSelected || UICamera::currentScheme == UICamera::ControlScheme::Controller))
            OnHover(isSelected);
    }
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override
    {
        const bool flag = std::holds_alternative<bool>(arg) && std::get<bool>(arg);
        if (name == "OnHover")
            OnHover(flag);
        else if (name == "OnPress")
            OnPress(flag);
        else if (name == "OnSelect")
            OnSelect(flag);
    }

protected:
    virtual RestT Capture() const = 0;
    virtual RestT Hovered() const = 0;
    virtual RestT Pressed() const = 0;
    virtual void TweenTo(const RestT& value) = 0;
    virtual void Rest(TweenT& tween) = 0;

    RestT mRest{};
    bool mStarted = false;
};

class UIButtonOffset : public UIButtonTransformEffect<class TweenPosition, Vector3>
{
public:
    Vector3 hover = Vector3(0, 0, 0);
    Vector3 pressed = Vector3(2, -2, 0);

protected:
    Vector3 Capture() const override;
    Vector3 Hovered() const override { return mRest + hover; }
    Vector3 Pressed() const override { return mRest + pressed; }
    void TweenTo(const Vector3& value) override;
    void Rest(TweenPosition& tween) override;
};

class UIButtonRotation : public UIButtonTransformEffect<class TweenRotation, Quaternion>
{
public:
    Vector3 hover = Vector3(0, 0, 0);
    Vector3 pressed = Vector3(0, 0, 0);

protected:
    Quaternion Capture() const override;
    Quaternion Hovered() const override { return mRest * Quaternion::Euler(hover); }
    Quaternion Pressed() const override { return mRest * Quaternion::Euler(pressed); }
    void TweenTo(const Quaternion& value) override;
    void Rest(TweenRotation& tween) override;
};

class UIButtonScale : public UIButtonTransformEffect<class TweenScale, Vector3>
{
public:
    Vector3 hover = Vector3(1.1f, 1.1f, 1.1f);
    Vector3 pressed = Vector3(1.05f, 1.05f, 1.05f);

protected:
    Vector3 Capture() const override;
    Vector3 Hovered() const override { return Vector3(mRest.x * hover.x, mRest.y * hover.y, mRest.z * hover.z); }
    Vector3 Pressed() const override { return Vector3(mRest.x * pressed.x, mRest.y * pressed.y, mRest.z * pressed.z); }
    void TweenTo(const Vector3& value) override;
    void Rest(TweenScale& tween) override;
};

// Shows or hides an object on click.
class UIButtonActivate : public UIBehaviour, public UIEventReceiver
{
public:
    GameObject* target = nullptr;
    bool state = true;
    void OnClick();
    void OnUIEvent(const std::string& name, const UIEventArgument&) override
    {
        if (name == "OnClick")
            OnClick();
    }
};
} // namespace UI

namespace UI
{
// The older sprite-swapping button.
class UIImageButton : public UIBehaviour, public UIEventReceiver
{
public:
    UISprite* target = nullptr;
    std::string normalSprite;
    std::string hoverSprite;
    std::string pressedSprite;
    std::string disabledSprite;
    bool pixelSnap = true;

    bool isEnabled() const;
    void set_isEnabled(bool value);
    void OnEnable() override;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
    // An editor's check of the settings: a state without a sprite name shows
    // the target's current sprite.
    void OnValidate();

private:
    void UpdateImage();
    void SetSprite(const std::string& sprite);
};

// Sends a named message (with its own object) to a target on an event.
class UIButtonMessage : public UIBehaviour, public UIEventReceiver
{
public:
    enum class Trigger : int32_t
    {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        OnDoubleClick = 5,
    };

    GameObject* target = nullptr;
    std::string functionName;
    Trigger trigger = Trigger::OnClick;
    bool includeChildren = false;

    void Start() override { mStarted = true; }
    void OnEnable() override
    {
        if (mStarted)
            OnHover(UICamera::IsHighlighted(gameObject()));
    }
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    void OnHover(bool isOver);
    void Send();
    bool mStarted = false;
    bool mSending = false;
};
} // namespace UI
