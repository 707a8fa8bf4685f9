/*
 * Resizes a widget by a dragged handle. A drag start stores the widget's plane, the hit point, the
 * position and the size; a later drag restores that state and applies the whole travel since the
 * start, so rounding and size limits do not build up from event to event.
 */
#include "kits/ui/UIDragResize.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIDragSupport.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelMath.h"

namespace UI
{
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
        // Two edges that meet at corner 0 give the normal, so the plane follows a tilted widget.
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
        // The move is temporary: it turns world travel into the parent's space, then the inverse
        // rotation gives it along the widget's axes.
        SetPosition(t, Position(t) + (hit - mRayPos));
        const Vector3 localDelta = Quaternion::Inverse(LocalRotation(t)) * (LocalPosition(t) - mLocalPos);
        SetLocalPosition(t, mLocalPos);
        WexelMath::ResizeWidget(*target, pivot, localDelta.x, localDelta.y, minWidth, minHeight, maxWidth, maxHeight);
    }
}

namespace
{
const ClassAttributes<UIDragResize> s_UIDragResizeClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Drag-Resize Widget")};
} // namespace
} // namespace UI
