#pragma once

#include "kits/ui/UICamera.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/UIDragObject.h"

namespace UI
{
class UIRoot;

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
} // namespace UI
