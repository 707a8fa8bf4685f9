#pragma once

#include <functional>
#include <vector>

#include "kits/ui/EventDelegate.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UISubscriptions.h"

class Camera;

namespace UI
{
class UIWidget;

// The kit's empty base of widget containers.
class UIWidgetContainer : public UIBehaviour
{
};

// Shows a value from 0 to 1 by revealing part of a foreground widget, and
// places an optional thumb at the value's point along the bar.
class UIProgressBar : public UIWidgetContainer
{
public:
    enum class FillDirection : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };
    using OnDragFinished = std::function<void()>;

    // The bar whose onChange delegates run; null at other times.
    static UIProgressBar* current;

    OnDragFinished onDragFinished;
    Transform* thumb = nullptr;
    // 0 or 1: continuous; n: n evenly spaced positions from 0 to 1.
    int numberOfSteps = 0;
    EventDelegate::List onChange;

    Transform* cachedTransform();
    Camera* cachedCamera();
    UIWidget* foregroundWidget() const { return mFG; }
    void set_foregroundWidget(UIWidget* value);
    UIWidget* backgroundWidget() const { return mBG; }
    void set_backgroundWidget(UIWidget* value);
    FillDirection fillDirection() const { return mFill; }
    void set_fillDirection(FillDirection value);
    float value() const;
    void set_value(float value);
    float alpha() const;
    void set_alpha(float value);
    bool isHorizontal() const { return mFill == FillDirection::LeftToRight || mFill == FillDirection::RightToLeft; }
    bool isInverted() const { return mFill == FillDirection::RightToLeft || mFill == FillDirection::TopToBottom; }
    float rawValue() const { return mValue; }

    float ScreenToValue(const Vector2& screenPos);
    virtual float LocalToValue(const Vector2& localPos);
    virtual void ForceUpdate();
    void SetThumbPosition(const Vector3& worldPos);

    void Start() override;
    void Update() override;
    // What the editor runs when a stored value is edited.
    void OnValidate();

protected:
    // Stored fields are put in place before Awake by the loader.
    friend struct UIStoredForm;
    virtual void Upgrade() {}
    virtual void OnStart() {}
    void RunOnChange();
    // The thumb's place along the track of `reference` at v.
    void PlaceThumb(UIWidget& reference, float v);

    UIWidget* mBG = nullptr;
    UIWidget* mFG = nullptr;
    float mValue = 1.0f;
    FillDirection mFill = FillDirection::LeftToRight;
    Transform* mTrans = nullptr;
    bool mIsDirty = false;
    Camera* mCam = nullptr;
    float mOffset = 0.0f;
};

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

// A slider whose foreground is a window of adjustable size sliding along
// the track; scroll views and text lists scroll by it.
class UIScrollBar : public UISlider
{
public:
    enum class Direction : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Upgraded = 2,
    };

    float mScroll = 0.0f;
    Direction mDir = Direction::Upgraded;

    float barSize() const { return mSize; }
    void set_barSize(float value);
    [[deprecated("Use 'value' instead")]] float scrollValue() const { return value(); }
    [[deprecated("Use 'value' instead")]] void set_scrollValue(float v) { set_value(v); }

    float LocalToValue(const Vector2& localPos) override;
    void ForceUpdate() override;

protected:
    // Stored fields are put in place before Awake by the loader.
    friend struct UIStoredForm;
    void Upgrade() override;
    void OnStart() override;

    float mSize = 1.0f;
};
} // namespace UI
