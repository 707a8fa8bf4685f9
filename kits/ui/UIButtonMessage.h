#pragma once

#include <string>

#include "kits/ui/UICamera.h"

namespace UI
{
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
