#pragma once

#include "kits/ui/UICamera.h"
#include "kits/ui/UIScrollView.h"

namespace UI
{
class UIPanel;
class UIRect;
class UIRoot;
class UIWidget;

// Drags a target (a window of widgets, say) in the plane it faces, with
// momentum, the wheel, and confinement to its panel's clip region.
class UIDragObject : public UIBehaviour, public UIEventReceiver
{
public:
    // The same effects as a scroll view's.
    using DragEffect = UIScrollView::DragEffect;

    Transform* target = nullptr;
    Vector3 scrollMomentum = Vector3(0, 0, 0);
    bool restrictWithinPanel = false;
    UIRect* contentRect = nullptr;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    float momentumAmount = 35.0f;
    Vector3 scale = Vector3(1, 1, 0);
    float scrollWheelFactor = 0.0f;

    const Vector3& dragMovement() const { return scale; }
    void set_dragMovement(const Vector3& value) { scale = value; }
    void CancelMovement();
    void CancelSpring();

    void OnEnable() override;
    void OnDisable() override { mStarted = false; }
    void LateUpdate() override;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    void FindPanel();
    void UpdateBounds();
    void OnPress(bool pressed);
    void OnDrag();
    void Move(const Vector3& worldDelta);
    bool Active() const;

    Vector3 mPlanePoint;
    Vector3 mPlaneNormal;
    Vector3 mTargetPos;
    Vector3 mLastPos;
    UIPanel* mPanel = nullptr;
    Vector3 mMomentum;
    Vector3 mScroll;
    Bounds mBounds;
    int mTouchID = 0;
    bool mStarted = false;
    bool mPressed = false;
};

// Resizes a widget by a dragged handle, keeping the opposite side in place.
class UIDragResize : public UIBehaviour, public UIEventReceiver
{
public:
    UIWidget* target = nullptr;
    Pivot pivot = Pivot::BottomRight;
    int minWidth = 100;
    int minHeight = 100;
    int maxWidth = 100000;
    int maxHeight = 100000;

    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    Vector3 mPlanePoint;
    Vector3 mPlaneNormal;
    Vector3 mRayPos;
    Vector3 mLocalPos;
    int mWidth = 0;
    int mHeight = 0;
    bool mDragging = false;
};

// Pans the camera it sits on over the widgets below `rootForBounds`, with
// momentum and a spring back inside them.
class UIDraggableCamera : public UIBehaviour
{
public:
    Transform* rootForBounds = nullptr;
    Vector2 scale = Vector2(1, 1);
    float scrollWheelFactor = 0.0f;
    UIDragObject::DragEffect dragEffect = UIDragObject::DragEffect::MomentumAndSpring;
    bool smoothDragStart = true;
    float momentumAmount = 35.0f;

    const Vector2& currentMomentum() const { return mMomentum; }
    void set_currentMomentum(const Vector2& value) { mMomentum = value; }
    void Press(bool isPressed);
    void Drag(const Vector2& delta);
    void Scroll(float delta);
    bool ConstrainToBounds(bool immediate);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Vector3 CalculateConstrainOffset();
    void DisableSpring();

    Camera* mCam = nullptr;
    Transform* mTrans = nullptr;
    bool mPressed = false;
    Vector2 mMomentum;
    Bounds mBounds;
    float mScroll = 0.0f;
    UIRoot* mRoot = nullptr;
    bool mDragStarted = false;
};

// Passes its widget's presses, drags and wheel to a draggable camera.
class UIDragCamera : public UIBehaviour, public UIEventReceiver
{
public:
    UIDraggableCamera* draggableCamera = nullptr;

    void Awake() override;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};
} // namespace UI
