#include "kits/ui/UIDragObject.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIRayPlane.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
namespace
{
// The pointer of the current touch on a plane, through the UI camera's
// current camera.
bool PointerOnPlane(const Vector3& point, const Vector3& normal, Vector3& hit)
{
    return UICamera::currentCamera != nullptr && UICamera::currentTouch != nullptr &&
           ScreenRayHitsPlane(*UICamera::currentCamera, UICamera::currentTouch->pos, point, normal, hit);
}

Vector3 DragStep(const Vector3& momentum, const Vector3& offset, float amount)
{
    return Vector3::Lerp(momentum, momentum + offset * (0.01f * amount), 0.67f);
}

void DisableSpringOn(GameObject* go)
{
    if (SpringPosition* sp = UIBehaviour::Get<SpringPosition>(go))
        sp->set_enabled(false);
}
} // namespace

// ---- UIDragObject -------------------------------------------------------------------------

bool UIDragObject::Active() const
{
    return enabled() && WexelTools::GetActive(gameObject()) && target != nullptr;
}

void UIDragObject::OnEnable()
{
    if (scrollWheelFactor != 0.0f)
    {
        scrollMomentum = scale * scrollWheelFactor;
        scrollWheelFactor = 0.0f;
    }
    if (contentRect == nullptr && target != nullptr && UIBehaviour::isPlaying())
        contentRect = UIBehaviour::Get<UIWidget>(target);
}

void UIDragObject::FindPanel()
{
    mPanel = target != nullptr ? UIPanel::Find(target->GetParent()) : nullptr;
    if (mPanel == nullptr)
        restrictWithinPanel = false;
}

void UIDragObject::UpdateBounds()
{
    if (contentRect != nullptr)
    {
        Transform& pt = *mPanel->transform();
        const Vector3* corners = contentRect->worldCorners();
        const Vector3 first = InverseTransformPoint(pt, corners[0]);
        mBounds = Bounds(first, Vector3(0, 0, 0));
        for (int i = 1; i < 4; ++i)
            mBounds.Encapsulate(InverseTransformPoint(pt, corners[i]));
    }
    else
        mBounds = WexelMath::CalculateRelativeWidgetBounds(mPanel->transform(), target);
}

void UIDragObject::CancelMovement()
{
    mTargetPos = target != nullptr ? Position(*target) : Vector3(0, 0, 0);
    mMomentum = Vector3(0, 0, 0);
    mScroll = Vector3(0, 0, 0);
}

void UIDragObject::CancelSpring()
{
    if (target != nullptr)
        DisableSpringOn(UIBehaviour::ObjectOf(target));
}

void UIDragObject::OnPress(bool pressed)
{
    if (!Active())
        return;
    if (pressed)
    {
        if (mPressed)
            return;
        mTouchID = UICamera::currentTouchID;
        mPressed = true;
        mStarted = false;
        CancelMovement();
        if (restrictWithinPanel && mPanel == nullptr)
            FindPanel();
        if (restrictWithinPanel)
            UpdateBounds();
        CancelSpring();
        mPlanePoint = UICamera::lastHit.point;
        Transform* facing = mPanel != nullptr ? mPanel->transform() : (UICamera::current != nullptr ? UICamera::current->transform() : nullptr);
        mPlaneNormal = (facing != nullptr ? Rotation(*facing) : Quaternion::identity()) * Vector3(0, 0, -1);
        return;
    }
    if (!mPressed || mTouchID != UICamera::currentTouchID)
        return;
    mPressed = false;
    if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring && mPanel != nullptr &&
        mPanel->ConstrainTargetToBounds(target, mBounds, false))
        CancelMovement();
}

void UIDragObject::OnDrag()
{
    if (!mPressed || mTouchID != UICamera::currentTouchID || !Active())
        return;
    UICamera::currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    Vector3 hit;
    if (!PointerOnPlane(mPlanePoint, mPlaneNormal, hit))
        return;
    Vector3 offset = hit - mLastPos;
    mLastPos = hit;
    if (!mStarted)
    {
        mStarted = true;
        offset = Vector3(0, 0, 0);
    }
    if (offset.x != 0.0f || offset.y != 0.0f)
    {
        const Quaternion rot = Rotation(*target);
        offset = rot * Vector3::Scale(Quaternion::Inverse(rot) * offset, scale);
    }
    if (dragEffect != DragEffect::None)
        mMomentum = DragStep(mMomentum, offset, momentumAmount);
    const Vector3 before = LocalPosition(*target);
    Move(offset);
    if (restrictWithinPanel)
    {
        mBounds.set_center(mBounds.center() + (LocalPosition(*target) - before));
        if (dragEffect != DragEffect::MomentumAndSpring && mPanel->ConstrainTargetToBounds(target, mBounds, true))
            CancelMovement();
    }
}

void UIDragObject::Move(const Vector3& worldDelta)
{
    if (mPanel == nullptr)
    {
        SetPosition(*target, Position(*target) + worldDelta);
        return;
    }
    mTargetPos = mTargetPos + worldDelta;
    SetPosition(*target, mTargetPos);
    const Vector3 p = LocalPosition(*target);
    SetLocalPosition(*target, Vector3(std::round(p.x), std::round(p.y), p.z));
    if (UIScrollView* sv = UIBehaviour::Get<UIScrollView>(mPanel->gameObject()))
        sv->UpdateScrollbars(true);
}

void UIDragObject::LateUpdate()
{
    if (target == nullptr)
        return;
    const float dt = RealTime::deltaTime();
    mMomentum = mMomentum - mScroll;
    mScroll = WexelMath::SpringLerp(mScroll, Vector3(0, 0, 0), 20.0f, dt);
    if (mPressed)
        mTargetPos = Position(*target);
    else
    {
        if (Vector3::Magnitude(mMomentum) < 0.0001f)
            return;
        if (mPanel == nullptr)
            FindPanel();
        Move(WexelMath::SpringDampen(mMomentum, 9.0f, dt));
        if (restrictWithinPanel && mPanel != nullptr)
        {
            UpdateBounds();
            if (mPanel->ConstrainTargetToBounds(target, mBounds, dragEffect == DragEffect::None))
                CancelMovement();
            else
                CancelSpring();
        }
    }
    WexelMath::SpringDampen(mMomentum, 9.0f, dt);
}

void UIDragObject::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (name == "OnPress" && std::holds_alternative<bool>(arg))
        OnPress(std::get<bool>(arg));
    else if (name == "OnDrag")
        OnDrag();
    else if (name == "OnScroll" && std::holds_alternative<float>(arg) && enabled() && WexelTools::GetActive(gameObject()))
        mScroll = mScroll - scrollMomentum * (std::get<float>(arg) * 0.05f);
}

// ---- UIDragResize -------------------------------------------------------------------------

void UIDragResize::OnUIEvent(const std::string& name, const UIEventArgument&)
{
    if (name == "OnDragEnd")
    {
        mDragging = false;
        return;
    }
    if (target == nullptr)
        return;
    Transform& t = *target->transform();
    if (name == "OnDragStart")
    {
        const Vector3* c = target->worldCorners();
        mPlanePoint = c[0];
        mPlaneNormal = Vector3::Normalize(Vector3::Cross(c[1] - c[0], c[3] - c[0]));
        Vector3 hit;
        if (!PointerOnPlane(mPlanePoint, mPlaneNormal, hit))
            return;
        mRayPos = hit;
        mLocalPos = LocalPosition(t);
        mWidth = target->width();
        mHeight = target->height();
        mDragging = true;
    }
    else if (name == "OnDrag" && mDragging)
    {
        Vector3 hit;
        if (!PointerOnPlane(mPlanePoint, mPlaneNormal, hit))
            return;
        SetLocalPosition(t, mLocalPos);
        target->SetDimensions(mWidth, mHeight);
        SetPosition(t, Position(t) + (hit - mRayPos));
        const Vector3 localDelta = Quaternion::Inverse(LocalRotation(t)) * (LocalPosition(t) - mLocalPos);
        SetLocalPosition(t, mLocalPos);
        WexelMath::ResizeWidget(*target, pivot, localDelta.x, localDelta.y, minWidth, minHeight, maxWidth, maxHeight);
    }
}

// ---- UIDraggableCamera ---------------------------------------------------------------------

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
    if (!(Vector3::SqrMagnitude(offset) > 0.0f))
        return false;
    if (immediate)
        SetPosition(*mTrans, Position(*mTrans) - offset);
    else
    {
        SpringPosition* sp = SpringPosition::Begin(*gameObject(), Position(*mTrans) - offset, 13.0f);
        sp->worldSpace = true;
        sp->ignoreTimeScale = true;
    }
    return true;
}

void UIDraggableCamera::Press(bool isPressed)
{
    if (isPressed)
        mDragStarted = false;
    if (rootForBounds == nullptr)
        return;
    mPressed = isPressed;
    if (isPressed)
    {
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
    const Vector2 offset(-d.x * scale.x, -d.y * scale.y);
    const Vector3 pos = LocalPosition(*mTrans);
    SetLocalPosition(*mTrans, Vector3(pos.x + offset.x, pos.y + offset.y, pos.z));
    mMomentum = Vector2::Lerp(mMomentum, mMomentum + offset * (0.01f * momentumAmount), 0.67f);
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
        mMomentum = mMomentum + scale * (mScroll * 20.0f);
        mScroll = WexelMath::SpringLerp(mScroll, 0.0f, 20.0f, dt);
        if (std::sqrt(mMomentum.x * mMomentum.x + mMomentum.y * mMomentum.y) > 0.01f)
        {
            const Vector2 step = WexelMath::SpringDampen(mMomentum, 9.0f, dt);
            const Vector3 pos = LocalPosition(*mTrans);
            SetLocalPosition(*mTrans, Vector3(pos.x + step.x, pos.y + step.y, pos.z));
            mBounds = WexelMath::CalculateAbsoluteWidgetBounds(rootForBounds);
            if (!ConstrainToBounds(dragEffect == UIDragObject::DragEffect::None))
                DisableSpring();
            return;
        }
        mScroll = 0.0f;
    }
    WexelMath::SpringDampen(mMomentum, 9.0f, dt);
}

void UIDragCamera::Awake()
{
    if (draggableCamera == nullptr)
        draggableCamera = WexelTools::FindInParents<UIDraggableCamera>(gameObject());
}

void UIDragCamera::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (!enabled() || !WexelTools::GetActive(gameObject()) || draggableCamera == nullptr)
        return;
    if (name == "OnPress" && std::holds_alternative<bool>(arg))
        draggableCamera->Press(std::get<bool>(arg));
    else if (name == "OnDrag" && std::holds_alternative<Vector2>(arg))
        draggableCamera->Drag(std::get<Vector2>(arg));
    else if (name == "OnScroll" && std::holds_alternative<float>(arg))
        draggableCamera->Scroll(std::get<float>(arg));
}

namespace
{
const ClassAttributes<UIDragObject> s_UIDragObjectClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Drag Object"),
                                                                  VelkoEngine::RunsInEditMode()};
const ClassAttributes<UIDragResize> s_UIDragResizeClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Drag-Resize Widget")};
const ClassAttributes<UIDraggableCamera> s_UIDraggableCameraClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Interaction/Draggable Camera"), RequiresEngineComponent("Camera")};
const ClassAttributes<UIDragCamera> s_UIDragCameraClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Drag Camera"),
                                                                  VelkoEngine::RunsInEditMode()};
} // namespace
} // namespace UI
