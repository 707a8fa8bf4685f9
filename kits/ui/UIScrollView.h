#pragma once

#include <functional>

#include "kits/ui/BetterList.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIDragScrollView.h"
#include "kits/ui/UITypes.h"

namespace UI
{
class UIPanel;
class UIProgressBar;

// A clipped panel whose content the pointer drags: the panel's object moves
// and its clip offset moves back, so the window stays and the content slides.
// Momentum after release, a spring back inside the window, the wheel, and
// bars that follow the content both ways.
class UIScrollView : public UIBehaviour
{
public:
    enum class Movement : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Unrestricted = 2,
        Custom = 3,
    };
    enum class DragEffect : int32_t
    {
        None = 0,
        Momentum = 1,
        MomentumAndSpring = 2,
    };
    enum class ShowCondition : int32_t
    {
        Always = 0,
        OnlyIfNeeded = 1,
        WhenDragging = 2,
    };
    using OnDragFinished = std::function<void()>;

    // Every enabled scroll view.
    static BetterList<UIScrollView*>& list();

    Movement movement = Movement::Horizontal;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;
    bool smoothDragStart = true;
    bool iOSDragEmulation = true;
    float scrollWheelFactor = 0.25f;
    float momentumAmount = 35.0f;
    UIProgressBar* horizontalScrollBar = nullptr;
    UIProgressBar* verticalScrollBar = nullptr;
    ShowCondition showScrollBars = ShowCondition::OnlyIfNeeded;
    Vector2 customMovement = Vector2(1, 0);
    Pivot contentPivot = Pivot::TopLeft;
    OnDragFinished onDragFinished;
    // Data of older versions, folded in by Awake.
    Vector3 scale = Vector3(1, 0, 0);
    Vector2 relativePositionOnReset = Vector2(0, 0);

    UIPanel* panel() const { return mPanel; }
    bool isDragging() const { return mPressed && mDragStarted; }
    virtual const Bounds& bounds();
    bool canMoveHorizontally() const;
    bool canMoveVertically() const;
    virtual bool shouldMoveHorizontally();
    virtual bool shouldMoveVertically();
    Vector3 currentMomentum() const { return mMomentum; }
    void set_currentMomentum(const Vector3& value)
    {
        mMomentum = value;
        mShouldMove = true;
    }

    bool RestrictWithinBounds(bool instant) { return RestrictWithinBounds(instant, true, true); }
    bool RestrictWithinBounds(bool instant, bool horizontal, bool vertical);
    void DisableSpring();
    virtual void UpdateScrollbars(bool recalculateBounds);
    virtual void SetDragAmount(float x, float y, bool updateScrollbars);
    void ResetPosition();
    void UpdatePosition();
    void OnScrollBar();
    virtual void MoveRelative(const Vector3& relative);
    void MoveAbsolute(const Vector3& absolute);
    void Press(bool pressed);
    void Drag();
    void Scroll(float delta);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

protected:
    virtual bool shouldMove();
    void UpdateScrollbars(UIProgressBar* slider, float contentMin, float contentMax, float contentSize, float viewSize, bool inverted);

    Transform* mTrans = nullptr;
    UIPanel* mPanel = nullptr;
    // The drag plane: a point and its normal, in world space.
    Vector3 mPlanePoint;
    Vector3 mPlaneNormal;
    Vector3 mLastPos;
    bool mPressed = false;
    Vector3 mMomentum;
    float mScroll = 0.0f;
    Bounds mBounds;
    bool mCalculatedBounds = false;
    bool mShouldMove = false;
    bool mIgnoreCallbacks = false;
    int mDragID = -10;
    Vector2 mDragStartOffset;
    bool mDragStarted = false;
};
} // namespace UI
