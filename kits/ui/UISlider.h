#pragma once

#include "kits/ui/UIProgressBar.h"

namespace UI
{
// A progress bar that the pointer and the arrow keys set.
class UISlider : public UIProgressBar, public UIEventReceiver
{
public:
    enum class Direction : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Upgraded = 2,
    };

    // Data of older versions, folded in by Upgrade.
    Transform* foreground = nullptr;
    float oldRawValue = 1.0f;
    Direction direction = Direction::Upgraded;
    bool mInverted = false;

    [[deprecated("Use 'value' instead")]] float sliderValue() const { return value(); }
    [[deprecated("Use 'value' instead")]] void set_sliderValue(float v) { set_value(v); }
    [[deprecated("Use 'fillDirection' instead")]] bool inverted() const { return isInverted(); }
    // The fill direction says it now: writing does nothing.
    [[deprecated("Use 'fillDirection' instead")]] void set_inverted(bool) {}

    void OnPressBackground(GameObject* go, bool isPressed);
    void OnDragBackground(GameObject* go, Vector2 delta);
    void OnPressForeground(GameObject* go, bool isPressed);
    void OnDragForeground(GameObject* go, Vector2 delta);
    void OnKey(int key);
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

protected:
    void Upgrade() override;
    void OnStart() override;
    // Adds the thumb's (or window's) press and drag handlers to its listener.
    void ListenForeground(GameObject& go);

private:
    // Adds press and drag handlers to the listener of `go`, kept until the
    // control goes.
    void Listen(GameObject& go, std::function<void(GameObject*, bool)> press, std::function<void(GameObject*, Vector2)> drag);

    // Taken off the listeners when the control goes.
    UISubscriptions mSubscriptions;
};
} // namespace UI

// The scripts built on this one, for includers that use them through it.
#include "kits/ui/UIScrollBar.h"
