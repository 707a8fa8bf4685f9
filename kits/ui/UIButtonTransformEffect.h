#pragma once

#include <string>

#include "kits/ui/UICamera.h"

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
} // namespace UI
