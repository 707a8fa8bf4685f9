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
} // namespace UI

// The scripts that build on the drag above.
#include "kits/ui/UIDragResize.h"
#include "kits/ui/UIDraggableCamera.h"
#include "kits/ui/UIDragCamera.h"
