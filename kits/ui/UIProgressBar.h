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
} // namespace UI

// The kit's scripts once declared here, each in the header of its name;
// this header's includers keep seeing them.
#include "kits/ui/UISlider.h"
