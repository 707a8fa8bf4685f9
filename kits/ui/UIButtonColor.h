#pragma once

#include <string>

#include "kits/ui/UICamera.h"

namespace UI
{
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
} // namespace UI
