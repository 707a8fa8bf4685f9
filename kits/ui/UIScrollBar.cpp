/*
 * Draws the foreground as a window whose length is the bar size and whose place along the track is
 * the value. ForceUpdate maps value to window, and LocalToValue maps a pointer position back using
 * the same half-size margin, so the two must change together. Without a foreground both defer to
 * UIProgressBar.
 */
#include "kits/ui/UIScrollBar.h"

#include "Runtime/Simulation/Physics/Collider.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
void UIScrollBar::set_barSize(float value)
{
    const float clamped = Clamp01(value);
    if (clamped == mSize)
        return;
    mSize = clamped;
    mIsDirty = true;
    // The size is already stored, so an inactive bar keeps it but runs no callback.
    if (!WexelTools::GetActive(this))
        return;
    RunOnChange();
    ForceUpdate();
}

void UIScrollBar::Upgrade()
{
    // Marking the direction as Upgraded makes this conversion run once; otherwise mScroll would
    // overwrite the value again.
    if (mDir == Direction::Upgraded)
        return;
    mValue = mScroll;
    if (mDir == Direction::Horizontal)
        mFill = mInverted ? FillDirection::RightToLeft : FillDirection::LeftToRight;
    else
        mFill = mInverted ? FillDirection::BottomToTop : FillDirection::TopToBottom;
    mDir = Direction::Upgraded;
}

void UIScrollBar::OnStart()
{
    UISlider::OnStart();
    if (mFG != nullptr && mFG->gameObject()->QueryComponent<Collider>() != nullptr && mFG->gameObject() != gameObject())
    {
        ListenForeground(*mFG->gameObject());
        mFG->autoResizeBoxCollider = true;
    }
}

void UIScrollBar::ForceUpdate()
{
    if (mFG == nullptr)
    {
        UIProgressBar::ForceUpdate();
        return;
    }
    mIsDirty = false;
    const float h = Clamp01(mSize) * 0.5f;
    // The centre stays half a window from either end: size 0.25 and value 0.5 give h 0.125, pos
    // 0.5 and a window from 0.375 to 0.625.
    const float pos = h + (1.0f - h - h) * value();
    const float lo = pos - h;
    const float hi = pos + h;
    if (isHorizontal())
        mFG->set_drawRegion(isInverted() ? Vector4(1 - hi, 0, 1 - lo, 1) : Vector4(lo, 0, hi, 1));
    else
        mFG->set_drawRegion(isInverted() ? Vector4(0, 1 - hi, 1, 1 - lo) : Vector4(0, lo, 1, hi));
    if (thumb != nullptr)
    {
        const Vector4 d = mFG->drawingDimensions();
        SetThumbPosition(TransformPoint(*mFG->transform(), Vector3((d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, 0.0f)));
    }
}

float UIScrollBar::LocalToValue(const Vector2& localPos)
{
    if (mFG == nullptr)
        return UIProgressBar::LocalToValue(localPos);
    const float h = Clamp01(mSize) * 0.5f;
    const Vector3* c = mFG->localCorners();
    float a;
    float b;
    float p;
    if (isHorizontal())
    {
        a = c[0].x + (c[2].x - c[0].x) * h;
        b = c[0].x + (c[2].x - c[0].x) * (1.0f - h);
        p = localPos.x;
    }
    else
    {
        a = c[0].y + (c[1].y - c[0].y) * h;
        b = c[3].y + (c[2].y - c[3].y) * (1.0f - h);
        p = localPos.y;
    }
    // A full-size bar has no travel, so the value is kept and a division by zero avoided.
    if (b - a == 0.0f)
        return value();
    return isInverted() ? (b - p) / (b - a) : (p - a) / (b - a);
}
} // namespace UI
