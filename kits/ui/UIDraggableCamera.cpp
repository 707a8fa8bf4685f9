/*
 * Pans a camera over a tree of widgets by drag and wheel, with momentum and confinement to the
 * widgets' bounds. Press measures the bounds and stops old motion, Drag moves the camera and
 * builds momentum, Scroll stores wheel speed, and Update turns both into movement once the press
 * has ended. ConstrainToBounds works from mBounds, so the bounds have to be measured before it is
 * called.
 */
#include "kits/ui/UIDraggableCamera.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIDragSupport.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
void UIDraggableCamera::Awake()
{
    mCam = gameObject()->QueryComponent<Camera>();
    mTrans = transform();
    if (rootForBounds == nullptr)
    {
        UIKitError(WexelTools::GetHierarchy(gameObject()) + " needs the 'Root For Bounds' parameter to be set");
        set_enabled(false);
    }
}

void UIDraggableCamera::Start()
{
    mRoot = WexelTools::FindInParents<UIRoot>(gameObject());
}

void UIDraggableCamera::DisableSpring()
{
    DisableSpringOn(gameObject());
}

Vector3 UIDraggableCamera::CalculateConstrainOffset()
{
    if (rootForBounds == nullptr || rootForBounds->GetChildrenCount() == 0 || mCam == nullptr)
        return Vector3(0, 0, 0);
    const Rectf r = mCam->GetNormalizedViewportRect();
    const Vector2 screen = ScreenSize();
    // The viewport's corners in pixels become the visible world rectangle. A viewport at x 0.5
    // with width 0.5 on an 800-wide screen spans pixels 400 to 800.
    const Vector3f lo = mCam->ScreenToWorldPoint(Vector3f(r.x * screen.x, r.y * screen.y, 0.0f));
    const Vector3f hi = mCam->ScreenToWorldPoint(Vector3f((r.x + r.width) * screen.x, (r.y + r.height) * screen.y, 0.0f));
    const Vector2 offset = WexelMath::ConstrainRect(Vector2(mBounds.min().x, mBounds.min().y), Vector2(mBounds.max().x, mBounds.max().y),
                                                    Vector2(lo.x, lo.y), Vector2(hi.x, hi.y));
    return Vector3(offset.x, offset.y, 0.0f);
}

bool UIDraggableCamera::ConstrainToBounds(bool immediate)
{
    if (mTrans == nullptr || rootForBounds == nullptr)
        return false;
    const Vector3 offset = CalculateConstrainOffset();
    // True is returned only when a correction was needed; callers use that to clear momentum or to
    // leave the spring running.
    if (!(Vector3::SqrMagnitude(offset) > 0.0f))
        return false;
    if (immediate)
        SetPosition(*mTrans, Position(*mTrans) - offset);
    else
    {
        SpringPosition* sp = SpringPosition::Begin(*gameObject(), Position(*mTrans) - offset, 13.0f);
        // The spring's target is a world position, so the spring must work in world space as well.
        sp->worldSpace = true;
        sp->ignoreTimeScale = true;
    }
    return true;
}

void UIDraggableCamera::Press(bool isPressed)
{
    if (isPressed)
        mDragStarted = false;
    // UIDragCamera calls in without checking whether this component is enabled, so the disabling
    // in Awake does not cover a missing root.
    if (rootForBounds == nullptr)
        return;
    mPressed = isPressed;
    if (isPressed)
    {
        // Measured once per press and reused by Drag, which therefore takes the widgets as
        // standing still meanwhile.
        mBounds = WexelMath::CalculateAbsoluteWidgetBounds(rootForBounds);
        mMomentum = Vector2(0, 0);
        mScroll = 0.0f;
        DisableSpring();
    }
    else if (dragEffect == UIDragObject::DragEffect::MomentumAndSpring)
        ConstrainToBounds(false);
}

void UIDraggableCamera::Drag(const Vector2& delta)
{
    // Swallows the first delta after a press, so the view does not jump by the distance that began
    // the drag.
    if (smoothDragStart && !mDragStarted)
    {
        mDragStarted = true;
        return;
    }
    if (UICamera::currentTouch != nullptr)
        UICamera::currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    Vector2 d = delta;
    if (mRoot != nullptr)
        d = d * mRoot->pixelSizeAdjustment();
    // The camera moves against the pointer, so the content seems to follow it. With a factor of 2
    // and scale (1, 1), a delta of (5, -3) moves the camera by (-10, 6).
    const Vector2 offset(-d.x * scale.x, -d.y * scale.y);
    const Vector3 pos = LocalPosition(*mTrans);
    SetLocalPosition(*mTrans, Vector3(pos.x + offset.x, pos.y + offset.y, pos.z));
    mMomentum = Vector2::Lerp(mMomentum, mMomentum + offset * (0.01f * momentumAmount), 0.67f);
    // Without the spring effect the camera is put back at once, and momentum is dropped so it does
    // not push at the edge again.
    if (dragEffect != UIDragObject::DragEffect::MomentumAndSpring && ConstrainToBounds(true))
    {
        mMomentum = Vector2(0, 0);
        mScroll = 0.0f;
    }
}

void UIDraggableCamera::Scroll(float delta)
{
    if (!enabled() || !WexelTools::GetActive(gameObject()))
        return;
    // Turning the wheel the other way discards the remaining speed, so the reversal acts at once.
    if ((mScroll < 0.0f) != (delta < 0.0f))
        mScroll = 0.0f;
    mScroll += delta * scrollWheelFactor;
}

void UIDraggableCamera::Update()
{
    const float dt = RealTime::deltaTime();
    if (mPressed)
    {
        DisableSpring();
        mScroll = 0.0f;
    }
    else
    {
        // The wheel feeds the momentum each frame while it fades: a mScroll of 0.1 with scale 1
        // adds 2.
        mMomentum = mMomentum + scale * (mScroll * 20.0f);
        mScroll = WexelMath::SpringLerp(mScroll, 0.0f, 20.0f, dt);
        if (std::sqrt(mMomentum.x * mMomentum.x + mMomentum.y * mMomentum.y) > 0.01f)
        {
            const Vector2 step = WexelMath::SpringDampen(mMomentum, 9.0f, dt);
            const Vector3 pos = LocalPosition(*mTrans);
            SetLocalPosition(*mTrans, Vector3(pos.x + step.x, pos.y + step.y, pos.z));
            // Measured again because widgets may have moved since the press.
            mBounds = WexelMath::CalculateAbsoluteWidgetBounds(rootForBounds);
            if (!ConstrainToBounds(dragEffect == UIDragObject::DragEffect::None))
                DisableSpring();
            // The momentum was already damped for this step, so returning skips the second damping
            // below.
            return;
        }
        mScroll = 0.0f;
    }
    // Reached while pressed or nearly at rest; the result is unused, and the call just lets the
    // momentum die down.
    WexelMath::SpringDampen(mMomentum, 9.0f, dt);
}

namespace
{
const ClassAttributes<UIDraggableCamera> s_UIDraggableCameraClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Interaction/Draggable Camera"), RequiresEngineComponent("Camera")};
} // namespace
} // namespace UI
