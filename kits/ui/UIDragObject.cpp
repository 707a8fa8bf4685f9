/*
 * Moves a target with the pointer in a fixed plane, then lets it glide, take wheel input and
 * settle inside its panel. OnPress fixes the plane and stops earlier motion, OnDrag turns
 * successive hits on that plane into offsets for Move and builds momentum, and LateUpdate spends
 * the momentum after release. mTargetPos keeps the position before rounding, and mBounds holds the
 * content's extent in the panel's space for the confinement. mTouchID limits a drag to the touch
 * that began it.
 */
#include "kits/ui/UIDragObject.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIDragSupport.h"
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
// Adds a share of the offset to the momentum. From rest, an offset of 10 with amount 35 gives 10 *
// 0.35 * 0.67 = 2.345.
Vector3 DragStep(const Vector3& momentum, const Vector3& offset, float amount)
{
    return Vector3::Lerp(momentum, momentum + offset * (0.01f * amount), 0.67f);
}
} // namespace

// ---- UIDragObject -------------------------------------------------------------------------

bool UIDragObject::Active() const
{
    return enabled() && WexelTools::GetActive(gameObject()) && target != nullptr;
}

void UIDragObject::OnEnable()
{
    // Folds the single factor into the per-axis momentum: scale (1, 1, 0) with 0.5 gives (0.5,
    // 0.5, 0). Zeroing it afterwards keeps the next enable from overwriting scrollMomentum again.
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
    // The search begins at the parent, so a panel on the target itself is not taken. Finding none
    // turns confinement off, which keeps UpdateBounds from being called without a panel.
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
        // A zero-size box at the first corner keeps the panel's origin out of the result unless
        // the content really covers it.
        mBounds = Bounds(first, Vector3(0, 0, 0));
        for (int i = 1; i < 4; ++i)
            mBounds.Encapsulate(InverseTransformPoint(pt, corners[i]));
    }
    else
        mBounds = WexelMath::CalculateRelativeWidgetBounds(mPanel->transform(), target);
}

void UIDragObject::CancelMovement()
{
    // Move adds to mTargetPos when there is a panel, so it must restart from where the target
    // really is.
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
        // A second finger is ignored while the first one holds the target.
        if (mPressed)
            return;
        mTouchID = UICamera::currentTouchID;
        mPressed = true;
        mStarted = false;
        CancelMovement();
        if (restrictWithinPanel && mPanel == nullptr)
            FindPanel();
        // Tested again because FindPanel may just have cleared the flag.
        if (restrictWithinPanel)
            UpdateBounds();
        CancelSpring();
        mPlanePoint = UICamera::lastHit.point;
        Transform* facing = mPanel != nullptr ? mPanel->transform() : (UICamera::current != nullptr ? UICamera::current->transform() : nullptr);
        // The plane faces along the panel's back axis, or the camera's when there is no panel, and
        // stays fixed for the whole drag.
        mPlaneNormal = (facing != nullptr ? Rotation(*facing) : Quaternion::identity()) * Vector3(0, 0, -1);
        return;
    }
    if (!mPressed || mTouchID != UICamera::currentTouchID)
        return;
    mPressed = false;
    // Only the spring effect corrects on release, since the others were held inside during the
    // drag. Clearing the momentum keeps it from working against the spring.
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
    // mLastPos still belongs to an earlier drag at this point, so the first event only records the
    // hit and moves nothing.
    if (!mStarted)
    {
        mStarted = true;
        offset = Vector3(0, 0, 0);
    }
    if (offset.x != 0.0f || offset.y != 0.0f)
    {
        const Quaternion rot = Rotation(*target);
        // The scale applies along the target's own axes. With the target turned 90 degrees about z
        // and scale (1, 0, 0), a world offset of (3, 5, 0) is (5, -3, 0) locally, is cut to (5, 0,
        // 0) and returns as (0, 5, 0).
        offset = rot * Vector3::Scale(Quaternion::Inverse(rot) * offset, scale);
    }
    if (dragEffect != DragEffect::None)
        mMomentum = DragStep(mMomentum, offset, momentumAmount);
    const Vector3 before = LocalPosition(*target);
    Move(offset);
    if (restrictWithinPanel)
    {
        // Shifting the box by the actual local move, rounding included, saves measuring the
        // content again on each event.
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
    // Fractions gather here while only the target is rounded. Three moves of 0.4 from 0 show as 0,
    // 1, 1; adding to the rounded position would leave it at 0 forever.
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
    // OnScroll stores the wheel with a minus sign, so subtracting restores its direction: one step
    // with a scrollMomentum of 2 makes mScroll -0.1 and adds 0.1 here. What is left then fades
    // towards zero.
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
        // SpringDampen returns this frame's step and also reduces mMomentum.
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
    // The step is discarded and only the decay matters: a pointer held still before release loses
    // its stored speed.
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

namespace
{
const ClassAttributes<UIDragObject> s_UIDragObjectClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Drag Object"),
                                                                  VelkoEngine::RunsInEditMode()};
} // namespace
} // namespace UI
