/*
 * Slides content inside a clipped panel by moving the panel's transform and shifting its clip
 * offset the opposite way. Press, Drag and Scroll turn touch and wheel input into movement and
 * momentum, and LateUpdate spends that momentum frame by frame after release. Those moves end in
 * MoveRelative, while SetDragAmount places the content from 0 to 1 fractions for scroll bars and
 * resets. Content bounds are cached until mCalculatedBounds is cleared. Awake must run first,
 * since it finds or adds the panel that many methods use unchecked.
 */
#include "kits/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UIRayPlane.h"
#include "kits/ui/UIScrollActive.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
namespace
{
// Halves round away from zero, so opposite values stay opposite: 2.5 and -2.5 become 3 and -3.
float ScrollRound(float v)
{
    return std::round(v);
}

float ScrollClamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}
} // namespace

BetterList<UIScrollView*>& UIScrollView::list()
{
    static BetterList<UIScrollView*> views;
    return views;
}

// The bounds are relative to the view's own transform, so sliding the view does not make them
// stale. Changing the content does; UpdateScrollbars(true), ResetPosition, UpdatePosition and
// Press each force a new calculation.
const Bounds& UIScrollView::bounds()
{
    if (!mCalculatedBounds)
    {
        mCalculatedBounds = true;
        mTrans = transform();
        mBounds = WexelMath::CalculateRelativeWidgetBounds(mTrans, mTrans, false);
    }
    return mBounds;
}

bool UIScrollView::canMoveHorizontally() const
{
    return movement == Movement::Horizontal || movement == Movement::Unrestricted || (movement == Movement::Custom && customMovement.x != 0.0f);
}

bool UIScrollView::canMoveVertically() const
{
    return movement == Movement::Vertical || movement == Movement::Unrestricted || (movement == Movement::Custom && customMovement.y != 0.0f);
}

// Soft edges hide part of the content, so both count as extra size: content 380 wide with softness
// 15 counts as 410 and must scroll in a panel 400 wide.
bool UIScrollView::shouldMoveHorizontally()
{
    float size = bounds().size().x;
    if (mPanel->clipping() == UIDrawCall::Clipping::SoftClip)
        size += mPanel->clipSoftness().x * 2.0f;
    return size > mPanel->width();
}

bool UIScrollView::shouldMoveVertically()
{
    float size = bounds().size().y;
    if (mPanel->clipping() == UIDrawCall::Clipping::SoftClip)
        size += mPanel->clipSoftness().y * 2.0f;
    return size > mPanel->height();
}

// Compares edges rather than sizes, so small content that hangs out of the window can still be
// dragged back. With a clip centre of 0 and width 200, content from -50 to 120 passes the edge at
// 100 and gives true.
bool UIScrollView::shouldMove()
{
    if (!disableDragIfFits)
        return true;
    if (mPanel == nullptr)
        mPanel = UIBehaviour::Get<UIPanel>(gameObject());
    const Vector4 clip = mPanel->finalClipRegion();
    const Vector2 screen = ScreenSize();
    const float hx = clip.z == 0.0f ? screen.x : clip.z * 0.5f;
    const float hy = clip.w == 0.0f ? screen.y : clip.w * 0.5f;
    const Bounds& b = bounds();
    if (canMoveHorizontally() && (b.min().x < clip.x - hx || b.max().x > clip.x + hx))
        return true;
    if (canMoveVertically() && (b.min().y < clip.y - hy || b.max().y > clip.y + hy))
        return true;
    return false;
}

void UIScrollView::Awake()
{
    mTrans = transform();
    mPanel = UIBehaviour::Get<UIPanel>(gameObject());
    if (mPanel == nullptr)
        mPanel = UIBehaviour::Add<UIPanel>(*gameObject());
    // Press, Drag and LateUpdate skip their bounds restriction when clipping is None, so an
    // unclipped panel is given a mode that still constrains.
    if (mPanel->clipping() == UIDrawCall::Clipping::None)
        mPanel->set_clipping(UIDrawCall::Clipping::ConstrainButDontClip);
    // A non-zero scale overrides movement unless that is already Custom. A scale of (0.5, 1)
    // becomes Custom with the same factors. Clearing scale afterwards keeps the conversion from
    // running again.
    if (movement != Movement::Custom && Vector3::SqrMagnitude(scale) > 0.001f)
    {
        if (scale.x == 1.0f && scale.y == 0.0f)
            movement = Movement::Horizontal;
        else if (scale.x == 0.0f && scale.y == 1.0f)
            movement = Movement::Vertical;
        else if (scale.x == 1.0f && scale.y == 1.0f)
            movement = Movement::Unrestricted;
        else
        {
            movement = Movement::Custom;
            customMovement = Vector2(scale.x, scale.y);
        }
        scale = Vector3(0, 0, 0);
    }
    // The old position counts y from the top and pivots count it from the bottom, hence the flip:
    // (0.5, 1) becomes (0.5, 0).
    if (contentPivot == Pivot::TopLeft && (relativePositionOnReset.x != 0.0f || relativePositionOnReset.y != 0.0f))
    {
        contentPivot = WexelMath::GetPivot(Vector2(relativePositionOnReset.x, 1.0f - relativePositionOnReset.y));
        relativePositionOnReset = Vector2(0, 0);
    }
}

void UIScrollView::OnEnable()
{
    list().Add(this);
}

void UIScrollView::OnDisable()
{
    list().Remove(this);
}

void UIScrollView::Start()
{
    // The class also runs in edit mode, where bars must be neither hooked up nor hidden.
    if (!UIBehaviour::isPlaying())
        return;
    if (horizontalScrollBar != nullptr)
    {
        EventDelegate::Add(&horizontalScrollBar->onChange, EventDelegate(this, "OnScrollBar"));
        horizontalScrollBar->set_alpha(showScrollBars == ShowCondition::Always || shouldMoveHorizontally() ? 1.0f : 0.0f);
    }
    if (verticalScrollBar != nullptr)
    {
        EventDelegate::Add(&verticalScrollBar->onChange, EventDelegate(this, "OnScrollBar"));
        verticalScrollBar->set_alpha(showScrollBars == ShowCondition::Always || shouldMoveVertically() ? 1.0f : 0.0f);
    }
}

// Returns true when a correction was needed. Offsets up to one unit long are ignored, so (0.6,
// 0.6), with squared length 0.72, counts as inside. The spring route leaves momentum alone; the
// direct route clears it so the content does not push out again.
bool UIScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical)
{
    const Bounds& b = bounds();
    Vector3 constraint = mPanel->CalculateConstrainOffset(Vector2(b.min().x, b.min().y), Vector2(b.max().x, b.max().y));
    if (!horizontal)
        constraint.x = 0.0f;
    if (!vertical)
        constraint.y = 0.0f;
    if (Vector3::SqrMagnitude(constraint) <= 1.0f)
        return false;
    if (!instant && dragEffect == DragEffect::MomentumAndSpring)
    {
        Vector3 target = LocalPosition(*mTrans) + constraint;
        target.x = ScrollRound(target.x);
        target.y = ScrollRound(target.y);
        SpringPanel::Begin(*mPanel->gameObject(), target, 13.0f);
    }
    else
    {
        MoveRelative(constraint);
        mMomentum = Vector3(0, 0, 0);
        mScroll = 0.0f;
    }
    return true;
}

// A running spring would keep pulling toward its old target and fight the new movement.
void UIScrollView::DisableSpring()
{
    if (SpringPanel* sp = UIBehaviour::Get<SpringPanel>(gameObject()))
        sp->set_enabled(false);
}

void UIScrollView::UpdateScrollbars(bool recalculateBounds)
{
    if (mPanel == nullptr)
        return;
    // With no bars to set, the bounds are only marked stale and get recomputed when next asked
    // for.
    if (horizontalScrollBar == nullptr && verticalScrollBar == nullptr)
    {
        if (recalculateBounds)
            mCalculatedBounds = false;
        return;
    }
    if (recalculateBounds)
    {
        mCalculatedBounds = false;
        mShouldMove = shouldMove();
    }
    const Bounds& b = bounds();
    const Vector3 bmin = b.min();
    const Vector3 bmax = b.max();
    const Vector4 clip = mPanel->finalClipRegion();
    const bool soft = mPanel->clipping() == UIDrawCall::Clipping::SoftClip;
    // Passes on how much content lies outside each side of the window. Content from -300 to 100
    // with a view of 201 at centre 0 gives an even view of 200, half 100, 200 hidden below and 0
    // above. An empty extent is skipped, which also keeps the division by content size valid.
    auto axis = [&](UIProgressBar* bar, float lo, float hi, float viewExtent, float centre, float softness, bool inverted) {
        if (bar == nullptr || !(hi > lo))
            return;
        int view = int(ScrollRound(viewExtent));
        if ((view & 1) != 0)
            --view;
        float half = float(view) * 0.5f;
        if (soft)
            half -= softness;
        UpdateScrollbars(bar, (centre - half) - lo, hi - (centre + half), hi - lo, half * 2.0f, inverted);
    };
    axis(horizontalScrollBar, bmin.x, bmax.x, clip.z, clip.x, mPanel->clipSoftness().x, false);
    axis(verticalScrollBar, bmin.y, bmax.y, clip.w, clip.y, mPanel->clipSoftness().y, true);
}

// Turns the hidden amounts into a bar position and length. With 200 hidden below, 0 above and
// content size 400, a is 0.5 and c is 0, so an inverted bar gets value 0, the top, and size 0.5.
void UIScrollView::UpdateScrollbars(UIProgressBar* slider, float contentMin, float contentMax, float contentSize, float viewSize, bool inverted)
{
    if (slider == nullptr)
        return;
    // Setting a bar can raise its change callback, and OnScrollBar would then move the content in
    // response to its own update.
    mIgnoreCallbacks = true;
    float a;
    float c;
    if (contentSize > viewSize)
    {
        a = ScrollClamp01(contentMin / contentSize);
        c = ScrollClamp01(contentMax / contentSize);
    }
    else
    {
        // Content smaller than the view has slack instead of overhang, so the amounts arrive
        // negative and are flipped.
        a = ScrollClamp01(-contentMin / contentSize);
        c = ScrollClamp01(-contentMax / contentSize);
    }
    const float hidden = a + c;
    if (hidden > 0.001f)
        slider->set_value(inverted ? 1.0f - a / hidden : a / hidden);
    else
        slider->set_value(inverted ? 0.0f : 1.0f);
    if (auto* sb = dynamic_cast<UIScrollBar*>(slider))
        sb->set_barSize(1.0f - hidden);
    mIgnoreCallbacks = false;
}

// Places the content by fractions: x runs left to right and y top to bottom. For content from -300
// to 100 and a clip height of 200 at centre 0, top is 0 and bottom -200; y 0.5 gives oy -100,
// which raises the object by 100 and moves the clip centre to -100. With updateScrollbars true the
// object stays and only the clip offset and bars are set.
void UIScrollView::SetDragAmount(float x, float y, bool updateScrollbars)
{
    if (mPanel == nullptr)
        mPanel = UIBehaviour::Get<UIPanel>(gameObject());
    DisableSpring();
    const Bounds& b = bounds();
    if (b.min().x == b.max().x || b.min().y == b.max().y)
        return;
    const Vector4 clip = mPanel->finalClipRegion();
    const float hx = clip.z * 0.5f;
    const float hy = clip.w * 0.5f;
    float left = b.min().x + hx;
    float right = b.max().x - hx;
    float bottom = b.min().y + hy;
    float top = b.max().y - hy;
    if (mPanel->clipping() == UIDrawCall::Clipping::SoftClip)
    {
        const Vector2 s = mPanel->clipSoftness();
        left -= s.x;
        right += s.x;
        bottom -= s.y;
        top += s.y;
    }
    const float ox = left + (right - left) * ScrollClamp01(x);
    const float oy = top + (bottom - top) * ScrollClamp01(y);
    if (!updateScrollbars)
    {
        Vector3 pos = LocalPosition(*mTrans);
        if (canMoveHorizontally())
            pos.x += clip.x - ox;
        if (canMoveVertically())
            pos.y += clip.y - oy;
        SetLocalPosition(*mTrans, pos);
    }
    // An axis that cannot move keeps its present clip centre.
    const float cx = canMoveHorizontally() ? ox : clip.x;
    const float cy = canMoveVertically() ? oy : clip.y;
    const Vector4 base = mPanel->baseClipRegion();
    mPanel->set_clipOffset(Vector2(cx - base.x, cy - base.y));
    // During a drag the cached bounds are reused.
    if (updateScrollbars)
        UpdateScrollbars(mDragID == -10);
}

void UIScrollView::ResetPosition()
{
    if (!ScrollActiveHere(*this))
        return;
    mCalculatedBounds = false;
    const Vector2 pv = WexelMath::GetPivotOffset(contentPivot);
    // The first call moves the object and clip offset together; the second computes the same clip
    // offset and brings the bars into line.
    SetDragAmount(pv.x, 1.0f - pv.y, false);
    SetDragAmount(pv.x, 1.0f - pv.y, true);
}

// Reapplies the bars' values after the content has changed. An axis without a bar falls back to
// the content pivot, whereas OnScrollBar uses 0. The bars are refreshed last because
// UpdateScrollbars clears mIgnoreCallbacks itself.
void UIScrollView::UpdatePosition()
{
    if (mIgnoreCallbacks)
        return;
    mIgnoreCallbacks = true;
    mCalculatedBounds = false;
    const Vector2 pv = WexelMath::GetPivotOffset(contentPivot);
    const float x = horizontalScrollBar != nullptr ? horizontalScrollBar->value() : pv.x;
    const float y = verticalScrollBar != nullptr ? verticalScrollBar->value() : 1.0f - pv.y;
    SetDragAmount(x, y, false);
    UpdateScrollbars(true);
    mIgnoreCallbacks = false;
}

void UIScrollView::OnScrollBar()
{
    if (mIgnoreCallbacks)
        return;
    mIgnoreCallbacks = true;
    const float x = horizontalScrollBar != nullptr ? horizontalScrollBar->value() : 0.0f;
    const float y = verticalScrollBar != nullptr ? verticalScrollBar->value() : 0.0f;
    SetDragAmount(x, y, false);
    mIgnoreCallbacks = false;
}

// Both halves must change together: a relative y of 30 raises the object by 30 and lowers the clip
// offset by 30, so the window stays in place.
void UIScrollView::MoveRelative(const Vector3& relative)
{
    SetLocalPosition(*mTrans, LocalPosition(*mTrans) + relative);
    const Vector2 co = mPanel->clipOffset();
    mPanel->set_clipOffset(Vector2(co.x - relative.x, co.y - relative.y));
    UpdateScrollbars(false);
}

// Subtracting the transformed origin removes the translation and leaves a pure displacement. Under
// a root scale of 2/720, 0.1 in world space becomes 36 units.
void UIScrollView::MoveAbsolute(const Vector3& absolute)
{
    const Vector3 a = InverseTransformPoint(*mTrans, absolute);
    const Vector3 b = InverseTransformPoint(*mTrans, Vector3(0, 0, 0));
    MoveRelative(a - b);
}

void UIScrollView::Press(bool pressed)
{
    if (smoothDragStart && pressed)
    {
        mDragStarted = false;
        mDragStartOffset = Vector2(0, 0);
    }
    if (!ScrollActiveHere(*this))
        return;
    // Only the touch that owns the drag can release it; -10 means no owner.
    if (!pressed && mDragID == UICamera::currentTouchID)
        mDragID = -10;
    mCalculatedBounds = false;
    mShouldMove = shouldMove();
    if (!mShouldMove)
        return;
    mPressed = pressed;
    if (pressed)
    {
        // Grabbing the content stops any glide, wheel motion or spring at once.
        mMomentum = Vector3(0, 0, 0);
        mScroll = 0.0f;
        DisableSpring();
        mLastPos = UICamera::lastHit.point;
        mPlanePoint = mLastPos;
        mPlaneNormal = Rotation(*mTrans) * Vector3(0, 0, -1);
        // Momentum leaves fractions behind, so the clip offset and position are both brought back
        // to whole units.
        const Vector2 co = mPanel->clipOffset();
        mPanel->set_clipOffset(Vector2(ScrollRound(co.x), ScrollRound(co.y)));
        const Vector3 pos = LocalPosition(*mTrans);
        SetLocalPosition(*mTrans, Vector3(ScrollRound(pos.x), ScrollRound(pos.y), pos.z));
        return;
    }
    // Only the spring effect needs this on release; Drag enforces the limits for the others on
    // each move.
    if (restrictWithinPanel && mPanel->clipping() != UIDrawCall::Clipping::None && dragEffect == DragEffect::MomentumAndSpring)
        RestrictWithinBounds(false, canMoveHorizontally(), canMoveVertically());
    if (onDragFinished)
        onDragFinished();
}

void UIScrollView::Drag()
{
    if (!ScrollActiveHere(*this) || !mShouldMove || UICamera::currentTouch == nullptr)
        return;
    if (mDragID == -10)
        mDragID = UICamera::currentTouchID;
    UICamera::MouseOrTouch& touch = *UICamera::currentTouch;
    touch.clickNotification = UICamera::ClickNotification::BasedOnDelta;
    // The travel made before the drag began is subtracted so the content does not jump: with a
    // total delta of 12, a pointer at 112 is treated as being at 100.
    if (smoothDragStart && !mDragStarted)
    {
        mDragStarted = true;
        mDragStartOffset = touch.totalDelta;
    }
    Camera* cam = UICamera::currentCamera;
    if (cam == nullptr)
        return;
    const Vector2 at = smoothDragStart ? touch.pos - mDragStartOffset : touch.pos;
    Vector3 p;
    if (!ScreenRayHitsPlane(*cam, at, mPlanePoint, mPlaneNormal, p))
        return;
    Vector3 offset = p - mLastPos;
    mLastPos = p;
    // Movement limits apply along the view's own axes, so the world offset is rotated into them,
    // filtered and rotated back.
    if (offset.x != 0.0f || offset.y != 0.0f)
    {
        const Quaternion rot = Rotation(*mTrans);
        Vector3 local = Quaternion::Inverse(rot) * offset;
        switch (movement)
        {
        case Movement::Horizontal: local = Vector3(local.x, 0, 0); break;
        case Movement::Vertical: local = Vector3(0, local.y, 0); break;
        case Movement::Unrestricted: local.z = 0.0f; break;
        case Movement::Custom: local = Vector3(local.x * customMovement.x, local.y * customMovement.y, 0); break;
        }
        offset = rot * local;
    }
    // This amounts to adding 0.67 of the scaled offset; with momentumAmount 35, each move adds
    // about 0.23 of its offset.
    mMomentum = Vector3::Lerp(mMomentum, mMomentum + offset * (0.01f * momentumAmount), 0.67f);
    if (iOSDragEmulation)
    {
        const Bounds& b = bounds();
        const Vector3 constraint = mPanel->CalculateConstrainOffset(Vector2(b.min().x, b.min().y), Vector2(b.max().x, b.max().y));
        // Content already more than one unit outside follows the pointer at half speed and keeps
        // half its momentum, which feels like resistance.
        if (Vector3::Magnitude(constraint) > 1.0f)
        {
            MoveAbsolute(offset * 0.5f);
            mMomentum = mMomentum * 0.5f;
        }
        else
            MoveAbsolute(offset);
    }
    else
        MoveAbsolute(offset);
    if (restrictWithinPanel && mPanel->clipping() != UIDrawCall::Clipping::None && dragEffect != DragEffect::MomentumAndSpring)
        RestrictWithinBounds(true, canMoveHorizontally(), canMoveVertically());
}

void UIScrollView::Scroll(float delta)
{
    if (!ScrollActiveHere(*this) || scrollWheelFactor == 0.0f)
        return;
    DisableSpring();
    mShouldMove = shouldMove();
    // Reversing the wheel drops what is left of the old direction, so the new one acts at once.
    // LateUpdate does the actual moving.
    if ((mScroll < 0.0f) != (delta < 0.0f))
        mScroll = 0.0f;
    mScroll += delta * scrollWheelFactor;
}

void UIScrollView::LateUpdate()
{
    if (!UIBehaviour::isPlaying())
        return;
    const float dt = RealTime::deltaTime();
    if (showScrollBars != ShowCondition::Always && (horizontalScrollBar != nullptr || verticalScrollBar != nullptr))
    {
        // A glide after release still counts as dragging until momentum falls to 0.01.
        const bool hidden = showScrollBars == ShowCondition::WhenDragging && mDragID == -10 && Vector3::Magnitude(mMomentum) <= 0.01f;
        const bool showH = !hidden && shouldMoveHorizontally();
        const bool showV = !hidden && shouldMoveVertically();
        auto fade = [dt](UIProgressBar* bar, bool show) {
            if (bar == nullptr)
                return;
            // A full fade in takes a sixth of a second and a fade out a third.
            const float alpha = ScrollClamp01(bar->alpha() + (show ? dt * 6.0f : -dt * 3.0f));
            if (alpha != bar->alpha())
                bar->set_alpha(alpha);
        };
        fade(verticalScrollBar, showV);
        fade(horizontalScrollBar, showH);
    }
    if (mShouldMove && !mPressed)
    {
        const float s = mScroll * 0.05f;
        Vector3 wheel;
        switch (movement)
        {
        case Movement::Horizontal: wheel = Vector3(s, 0, 0); break;
        case Movement::Vertical: wheel = Vector3(0, s, 0); break;
        case Movement::Unrestricted: wheel = Vector3(s, s, 0); break;
        case Movement::Custom: wheel = Vector3(s * customMovement.x, s * customMovement.y, 0); break;
        }
        // The wheel amount is subtracted, so positive scrolling pushes the content toward negative
        // coordinates.
        mMomentum = mMomentum - Rotation(*mTrans) * wheel;
        if (Vector3::Magnitude(mMomentum) > 0.0001f)
        {
            mScroll = WexelMath::SpringLerp(mScroll, 0.0f, 20.0f, dt);
            // SpringDampen returns this frame's displacement and also reduces mMomentum.
            const Vector3 offset = WexelMath::SpringDampen(mMomentum, 9.0f, dt);
            MoveAbsolute(offset);
            if (restrictWithinPanel && mPanel->clipping() != UIDrawCall::Clipping::None)
                RestrictWithinBounds(false, canMoveHorizontally(), canMoveVertically());
            // Tested after the restriction because an instant correction zeroes the momentum,
            // which ends the movement too.
            if (Vector3::Magnitude(mMomentum) < 0.0001f && onDragFinished)
                onDragFinished();
            return;
        }
        mScroll = 0.0f;
        mMomentum = Vector3(0, 0, 0);
    }
    else
        mScroll = 0.0f;
    // While held or unable to move, momentum fades without moving anything, so pausing before
    // release weakens the fling.
    WexelMath::SpringDampen(mMomentum, 9.0f, dt);
}

namespace
{
// Start binds the bars' callbacks by this name, so the two strings must stay equal.
const bool sScrollViewMethods = [] {
    EventDelegate::RegisterMethod<UIScrollView>("OnScrollBar", &UIScrollView::OnScrollBar);
    return true;
}();
} // namespace

namespace
{
const ClassAttributes<UIScrollView> s_UIScrollViewClassAttributes{RequiresComponent<UIPanel>("UIPanel"), VelkoEngine::RunsInEditMode(),
                                                                  VelkoEngine::ComponentMenu("Wexel/Interaction/Scroll View")};
} // namespace
} // namespace UI
