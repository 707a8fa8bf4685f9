/*
 * Measures groups of widgets and applies moves and size changes to them while keeping their
 * anchors in step. The bounds functions gather the widgets under a transform and grow a box around
 * their world corners. ResizeWidget turns a handle drag into movements of single sides and leaves
 * the work to AdjustWidget, which rounds them, clamps the size, shifts the pivot and writes
 * position, size and anchors in that order. Movements are rounded to whole units before they are
 * applied.
 */
#include <cfloat>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelMath.h"

// The widget operations of the kit's math: bounds, moving a rectangle with
// its anchors, and moving or dragging a widget's sides within size limits.
namespace UI
{
namespace
{
// Starts as a point at vMin and grows to take in vMax, which puts the centre halfway between them.
Bounds WexelBoundsFrom(const Vector3& vMin, const Vector3& vMax)
{
    Bounds b(vMin, Vector3(0, 0, 0));
    b.Encapsulate(vMax);
    return b;
}
} // namespace

// The result is in world space. A null transform gives an empty box at the origin; a transform
// without usable widgets gives an empty box at its own position.
Bounds WexelMath::CalculateAbsoluteWidgetBounds(Transform* trans)
{
    if (trans == nullptr)
        return Bounds(Vector3(0, 0, 0), Vector3(0, 0, 0));
    std::vector<UIWidget*> widgets;
    UIBehaviour::GetInChildren<UIWidget>(trans, false, widgets);
    const Bounds empty(Position(*trans), Vector3(0, 0, 0));
    if (widgets.empty())
        return empty;
    // Starting from inverted extremes lets the first corner set both ends. If every widget is
    // skipped they stay inverted, which is why any decides whether they are used.
    Vector3 vMin(FLT_MAX, FLT_MAX, FLT_MAX), vMax(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    bool any = false;
    for (UIWidget* w : widgets)
    {
        if (!w->enabled())
            continue;
        any = true;
        const Vector3* corners = w->worldCorners();
        for (int j = 0; j < 4; ++j)
        {
            vMin = Vector3::Min(vMin, corners[j]);
            vMax = Vector3::Max(vMax, corners[j]);
        }
    }
    return any ? WexelBoundsFrom(vMin, vMax) : empty;
}

Bounds WexelMath::CalculateRelativeWidgetBounds(Transform* root, Transform* child, bool considerInactive)
{
    const Bounds zero(Vector3(0, 0, 0), Vector3(0, 0, 0));
    if (child == nullptr || root == nullptr)
        return zero;
    std::vector<UIWidget*> widgets;
    UIBehaviour::GetInChildren<UIWidget>(child, considerInactive, widgets);
    if (widgets.empty())
        return zero;
    // Corners arrive in world space, so each is brought into root's space before the comparison.
    // Converting a finished world box instead would give a looser fit under rotation.
    const Matrix4x4 toLocal = WorldToLocal(*root);
    Vector3 vMin(FLT_MAX, FLT_MAX, FLT_MAX), vMax(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    bool any = false;
    for (UIWidget* w : widgets)
    {
        // Disabled widgets count when considerInactive is set, unlike in the absolute version,
        // which skips them.
        if (!considerInactive && !w->enabled())
            continue;
        any = true;
        const Vector3* corners = w->worldCorners();
        for (int j = 0; j < 4; ++j)
        {
            const Vector3 v = toLocal.MultiplyPoint3x4(corners[j]);
            vMin = Vector3::Min(vMin, v);
            vMax = Vector3::Max(vMax, v);
        }
    }
    return any ? WexelBoundsFrom(vMin, vMax) : zero;
}

void WexelMath::MoveRect(UIRect& rect, float x, float y)
{
    // Rounds halves upwards: 2.5 becomes 3 and -2.5 becomes -2. The same integers go into the
    // position and the anchor offsets, so the two cannot drift apart.
    const int ix = Mathf::FloorToInt(x + 0.5f);
    const int iy = Mathf::FloorToInt(y + 0.5f);
    Transform& t = *rect.cachedTransform();
    SetLocalPosition(t, LocalPosition(t) + Vector3(float(ix), float(iy), 0));
    int anchorCount = 0;
    if (rect.leftAnchor.target)
    {
        ++anchorCount;
        rect.leftAnchor.absolute += ix;
    }
    if (rect.rightAnchor.target)
    {
        ++anchorCount;
        rect.rightAnchor.absolute += ix;
    }
    if (rect.bottomAnchor.target)
    {
        ++anchorCount;
        rect.bottomAnchor.absolute += iy;
    }
    if (rect.topAnchor.target)
    {
        ++anchorCount;
        rect.topAnchor.absolute += iy;
    }
    // Refreshing is needed only when at least one side has a target, and must follow the changes
    // to the offsets.
    if (anchorCount != 0)
        rect.UpdateAnchors();
}

// pivot names the handle being dragged, not the widget's own pivot. For Center, x and y are the
// wanted size; for the other handles they are the drag distance.
void WexelMath::ResizeWidget(UIWidget& w, Pivot pivot, float x, float y, int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    if (pivot == Pivot::Center)
    {
        int diffX = Mathf::RoundToInt(x - float(w.width()));
        int diffY = Mathf::RoundToInt(y - float(w.height()));
        // The change is split evenly over two sides, so an odd difference drops to the even number
        // below: 5 becomes 4 and -5 becomes -6. Going from width 100 to 106 moves each side by 3.
        diffX = diffX - (diffX & 1);
        diffY = diffY - (diffY & 1);
        if ((diffX | diffY) != 0)
        {
            diffX >>= 1;
            diffY >>= 1;
            AdjustWidget(w, float(-diffX), float(-diffY), float(diffX), float(diffY), minWidth, minHeight);
        }
        return;
    }
    const Quaternion rot = LocalRotation(*w.cachedTransform());
    // The drag comes in the parent's axes; undoing the local rotation expresses it along the
    // widget's own sides.
    const Vector3 v = Quaternion::Inverse(rot) * Vector3(x, y, 0);
    // Each handle moves just the sides it touches and passes 0 for the rest, which AdjustWidget
    // reads as sides to hold still.
    switch (pivot)
    {
    case Pivot::TopLeft:
        AdjustWidget(w, v.x, 0, 0, v.y, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::Top:
        AdjustWidget(w, 0, 0, 0, v.y, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::TopRight:
        AdjustWidget(w, 0, 0, v.x, v.y, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::Left:
        AdjustWidget(w, v.x, 0, 0, 0, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::Right:
        AdjustWidget(w, 0, 0, v.x, 0, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::BottomLeft:
        AdjustWidget(w, v.x, v.y, 0, 0, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::Bottom:
        AdjustWidget(w, 0, v.y, 0, 0, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::BottomRight:
        AdjustWidget(w, 0, v.y, v.x, 0, minWidth, minHeight, maxWidth, maxHeight);
        break;
    default:
        break;
    }
}

void WexelMath::AdjustWidget(UIWidget& w, float left, float bottom, float right, float top, int minWidth, int minHeight, int maxWidth,
                             int maxHeight)
{
    const Vector2 piv = w.pivotOffset();
    Transform& t = *w.cachedTransform();
    const Quaternion rot = LocalRotation(t);

    int iLeft = Mathf::FloorToInt(left + 0.5f);
    int iBottom = Mathf::FloorToInt(bottom + 0.5f);
    int iRight = Mathf::FloorToInt(right + 0.5f);
    int iTop = Mathf::FloorToInt(top + 0.5f);
    // A centred pivot travels half as far as a single moved side, so the movement is made even to
    // keep the position whole: right 5 becomes 4, and the pivot moves 2.
    if (piv.x == 0.5f && (iLeft == 0 || iRight == 0))
    {
        iLeft = (iLeft >> 1) << 1;
        iRight = (iRight >> 1) << 1;
    }
    if (piv.y == 0.5f && (iBottom == 0 || iTop == 0))
    {
        iBottom = (iBottom >> 1) << 1;
        iTop = (iTop >> 1) << 1;
    }

    // Side movements are along the widget's axes, while the local position is in the parent's, so
    // they are rotated first.
    const Vector3 rotatedTL = rot * Vector3(float(iLeft), float(iTop), 0);
    const Vector3 rotatedTR = rot * Vector3(float(iRight), float(iTop), 0);
    const Vector3 rotatedBL = rot * Vector3(float(iLeft), float(iBottom), 0);
    const Vector3 rotatedBR = rot * Vector3(float(iRight), float(iBottom), 0);
    const Vector3 rotatedL = rot * Vector3(float(iLeft), 0, 0);
    const Vector3 rotatedR = rot * Vector3(float(iRight), 0, 0);
    const Vector3 rotatedB = rot * Vector3(0, float(iBottom), 0);
    const Vector3 rotatedT = rot * Vector3(0, float(iTop), 0);

    Vector3 offset(0, 0, 0);
    // The pivot has to follow the part of the widget it sits on. Moving the right side by 10
    // shifts a left pivot by 0, a centred one by 5 and a right one by 10.
    if (piv.x == 0.0f && piv.y == 1.0f)
        offset = rotatedTL;
    else if (piv.x == 1.0f && piv.y == 0.0f)
        offset = rotatedBR;
    else if (piv.x == 0.0f && piv.y == 0.0f)
        offset = rotatedBL;
    else if (piv.x == 1.0f && piv.y == 1.0f)
        offset = rotatedTR;
    else if (piv.x == 0.0f && piv.y == 0.5f)
        offset = rotatedL + (rotatedT + rotatedB) * 0.5f;
    else if (piv.x == 1.0f && piv.y == 0.5f)
        offset = rotatedR + (rotatedT + rotatedB) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 1.0f)
        offset = rotatedT + (rotatedL + rotatedR) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 0.0f)
        offset = rotatedB + (rotatedL + rotatedR) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 0.5f)
        offset = (rotatedL + rotatedR + rotatedT + rotatedB) * 0.5f;
    offset.z = 0.0f;

    // The widget's own minimum wins over a smaller one from the caller.
    minWidth = std::max(minWidth, w.minWidth());
    minHeight = std::max(minHeight, w.minHeight());
    int finalWidth = w.width() + iRight - iLeft;
    int finalHeight = w.height() + iTop - iBottom;

    Vector3 correction(0, 0, 0);
    // When the clamp changes the width, the pivot shift already computed is too large or too
    // small, and correction takes back the difference so the opposite side stays put. With width
    // 100, a left pivot, left moved by 120 and a minimum of 2, the raw width is -20 and d is 22.
    // The shift becomes 120 - 22 = 98, and the right side stays at 100.
    int limit = finalWidth < minWidth ? minWidth : (finalWidth > maxWidth ? maxWidth : finalWidth);
    if (limit != finalWidth)
    {
        const float d = float(limit - finalWidth);
        if (iLeft != 0)
            correction.x -= Mathf::Lerp(d, 0.0f, piv.x);
        else
            correction.x += Mathf::Lerp(0.0f, d, piv.x);
        finalWidth = limit;
    }
    limit = finalHeight < minHeight ? minHeight : (finalHeight > maxHeight ? maxHeight : finalHeight);
    if (limit != finalHeight)
    {
        const float d = float(limit - finalHeight);
        if (iBottom != 0)
            correction.y -= Mathf::Lerp(d, 0.0f, piv.y);
        else
            correction.y += Mathf::Lerp(0.0f, d, piv.y);
        finalHeight = limit;
    }
    // Half of an odd size would put the sides between whole units, so 101 becomes 100.
    if (piv.x == 0.5f)
        finalWidth = (finalWidth >> 1) << 1;
    if (piv.y == 0.5f)
        finalHeight = (finalHeight >> 1) << 1;

    // correction is still in the widget's axes and needs the rotation; offset has already had it.
    const Vector3 pos = LocalPosition(t) + offset + rot * correction;
    SetLocalPosition(t, pos);
    w.SetDimensions(finalWidth, finalHeight);

    if (w.isAnchored())
    {
        Transform* parent = t.GetParent();
        // Works out the final left and bottom edges from the pivot: position 20, width 100 and a
        // centred pivot give -30, and the right side is then 70. Sides without a target are left
        // alone.
        const float x = pos.x - piv.x * float(finalWidth);
        const float y = pos.y - piv.y * float(finalHeight);
        if (w.leftAnchor.target)
            w.leftAnchor.SetHorizontal(parent, x);
        if (w.rightAnchor.target)
            w.rightAnchor.SetHorizontal(parent, x + float(finalWidth));
        if (w.bottomAnchor.target)
            w.bottomAnchor.SetVertical(parent, y);
        if (w.topAnchor.target)
            w.topAnchor.SetVertical(parent, y + float(finalHeight));
    }
}
} // namespace UI
