/*
 * Scrolls a content container along one axis inside a visible length, driven by a scrollbar, the
 * mouse wheel, a swipe on the background item or a script. The position is kept as percent, a
 * fraction of contentLength minus visibleAreaLength, and is turned into an offset of the
 * container. Most changes pass through set_Value, while a swipe is run step by step by
 * BackgroundOverUpdate, which writes percent itself. The swipe and wheel handlers are hooked to
 * the manager only while needed, and the three state flags record which are hooked, so flags and
 * hooks must change together. Layout changes alter the lengths and then recompute percent.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoUIControls.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Transform/Transform.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
using VelkoEngine::Matrix4x4;
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;
using VexoKit::Hook;
using VexoKit::Unhook;

namespace
{
float OnAxis(const Vector3& v, int32_t axes)
{
    // Axis 0 is x and anything else reads as y. Code further down tests for 1 instead, so
    // scrollAxes has to be 0 or 1 for the two to agree.
    return axes == 0 ? v.x : v.y;
}

void SetOnAxis(Vector3& v, int32_t axes, float value)
{
    if (axes == 0)
        v.x = value;
    else
        v.y = value;
}
} // namespace

// ---- scrollable area ----

Vector3 vexoUIScrollableArea::ContentContainerOffset()
{
    // Without a live container the offset reads as zero and the setter does nothing, so callers
    // need no check.
    if (!KitAlive(contentContainer))
        return Vector3::zero();
    const Vector3 local = contentContainer->transform()->localPosition();
    // X is mirrored so that the offset grows as the content moves left: a local x of -3 is an
    // offset of 3. Y needs no change, since content moves up as it scrolls. The setter mirrors x
    // back, and the two must stay inverse.
    return Vector3(-local.x, local.y, local.z);
}

void vexoUIScrollableArea::set_ContentContainerOffset(const Vector3& offset)
{
    if (KitAlive(contentContainer))
        contentContainer->transform()->set_localPosition(Vector3(-offset.x, offset.y, offset.z));
}

float vexoUIScrollableArea::Value() const
{
    // A swipe may push percent past either end for a while; readers get the nearest end, so -0.1
    // reads as 0.
    return VelkoEngine::Mathf::Clamp01(percent);
}

void vexoUIScrollableArea::UnregisterInputUpdate()
{
    if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
        Unhook<&vexoUIScrollableArea::BackgroundOverUpdate>(manager->OnInputUpdate, this);
}

void vexoUIScrollableArea::set_Value(float value)
{
    value = VelkoEngine::Mathf::Clamp01(value);
    if (value != percent)
    {
        // Stored before the event so that listeners read the new value. The container itself moves
        // only at the end of this method, so a listener that reads the offset still sees the old
        // one.
        percent = value;
        OnScroll.Fire(this);
        // A value set from outside ends a running press or swipe. Otherwise the next step would
        // put back the position the swipe had reached.
        if (isBackgroundButtonDown || isSwipeScrollingInProgress)
        {
            UnregisterInputUpdate();
            isBackgroundButtonDown = isSwipeScrollingInProgress = false;
        }
        TargetOnScrollCallback();
    }
    // The variant without an event keeps the bar from calling ScrollBarMove and so coming back
    // into this method.
    if (KitAlive(scrollBar))
        scrollBar->SetScrollPercentWithoutEvent(percent);
    // Runs even when percent is unchanged, because ContentLengthChanged may have altered the
    // lengths, and with them the offset that the same percent stands for.
    SetContentPosition();
}

void vexoUIScrollableArea::SetScrollPercentWithoutEvent(float newScrollPercent)
{
    // Moves the bar and the content like set_Value, but tells no listener and leaves a running
    // swipe alone.
    percent = VelkoEngine::Mathf::Clamp01(newScrollPercent);
    if (KitAlive(scrollBar))
        scrollBar->SetScrollPercentWithoutEvent(percent);
    SetContentPosition();
}

void vexoUIScrollableArea::ContentLengthChanged(float prevContentLength, float newContentLength, float prevVisibleAreaLength,
                                                float newVisibleAreaLength)
{
    // Content of 30 in a view of 10 at value 0.5 has an offset of 10. If the content grows to 50,
    // the range is 40 and the new value 10 / 40 = 0.25, which is again an offset of 10. If it
    // shrinks to 15, the result is 10 / 5 = 2, which set_Value clamps to 1.
    const float newRange = newContentLength - newVisibleAreaLength;
    // The content keeps its absolute offset.
    const float newValue = newRange == 0.0f ? 0.0f : (prevContentLength - prevVisibleAreaLength) * Value() / newRange;
    // The lengths are stored after the new value is worked out and before set_Value, which
    // positions the content from them.
    contentLength = newContentLength;
    visibleAreaLength = newVisibleAreaLength;
    UpdateScrollbarActiveState();
    set_Value(newValue);
}

void vexoUIScrollableArea::SetContentPosition()
{
    // Content shorter than the view would give a negative offset; it is held at 0, so such content
    // stays at its start.
    float d = (contentLength - visibleAreaLength) * Value();
    if (d < 0.0f)
        d = 0.0f;
    // Reading the whole offset first keeps the container's position on the other two axes.
    Vector3 offset = ContentContainerOffset();
    SetOnAxis(offset, scrollAxes, d);
    set_ContentContainerOffset(offset);
}

void vexoUIScrollableArea::UpdateScrollbarActiveState()
{
    if (!KitAlive(scrollBar))
        return;
    // Equal lengths leave nothing to scroll, so the bar is hidden then too.
    const bool active = contentLength > visibleAreaLength;
    VelkoEngine::GameObject* bar = scrollBar->gameObject();
    if (bar->activeSelf() != active)
        bar->SetActive(active);
}

VelkoEngine::GameObject* vexoUIScrollableArea::SendMessageTarget()
{
    // The target is stored on the background item, not here, so without a live item it reads as
    // null and setting it has no effect.
    return KitAlive(backgroundUIItem) ? backgroundUIItem->sendMessageTarget : nullptr;
}

void vexoUIScrollableArea::set_SendMessageTarget(VelkoEngine::GameObject* target)
{
    if (KitAlive(backgroundUIItem) && backgroundUIItem->sendMessageTarget != target)
        backgroundUIItem->sendMessageTarget = target;
}

void vexoUIScrollableArea::TargetOnScrollCallback()
{
    SendUIMessage(SendMessageTarget(), SendMessageOnScrollMethodName, this);
}

void vexoUIScrollableArea::set_BackgroundLayoutItem(vexoUILayout* layout)
{
    // Setting the same layout again must not hook the handler a second time.
    if (layout == backgroundLayoutItem)
        return;
    // The old layout is unhooked first, or its reshapes would go on changing this area's visible
    // length.
    if (KitAlive(backgroundLayoutItem))
        Unhook<&vexoUIScrollableArea::LayoutReshaped>(backgroundLayoutItem->OnReshape, this);
    backgroundLayoutItem = layout;
    if (KitAlive(backgroundLayoutItem))
        Hook<&vexoUIScrollableArea::LayoutReshaped>(backgroundLayoutItem->OnReshape, this);
}

void vexoUIScrollableArea::set_ContentLayoutContainer(vexoUILayoutContainer* container)
{
    if (container == contentLayoutContainer)
        return;
    if (KitAlive(contentLayoutContainer))
        Unhook<&vexoUIScrollableArea::ContentLayoutChangeCallback>(contentLayoutContainer->OnChangeContent, this);
    contentLayoutContainer = container;
    if (KitAlive(contentLayoutContainer))
        Hook<&vexoUIScrollableArea::ContentLayoutChangeCallback>(contentLayoutContainer->OnChangeContent, this);
}

void vexoUIScrollableArea::OnEnable()
{
    // Hooks only the linked objects, each if alive. The manager's events are left out: a press
    // hooks the input step and a hover hooks the wheel. OnDisable has to undo the same list.
    if (KitAlive(scrollBar))
        Hook<&vexoUIScrollableArea::ScrollBarMove>(scrollBar->OnScroll, this);
    if (KitAlive(backgroundUIItem))
    {
        Hook<&vexoUIScrollableArea::BackgroundButtonDown>(backgroundUIItem->OnDown, this);
        Hook<&vexoUIScrollableArea::BackgroundButtonRelease>(backgroundUIItem->OnRelease, this);
        Hook<&vexoUIScrollableArea::BackgroundButtonHoverOver>(backgroundUIItem->OnHoverOver, this);
        Hook<&vexoUIScrollableArea::BackgroundButtonHoverOut>(backgroundUIItem->OnHoverOut, this);
    }
    if (KitAlive(backgroundLayoutItem))
        Hook<&vexoUIScrollableArea::LayoutReshaped>(backgroundLayoutItem->OnReshape, this);
    if (KitAlive(contentLayoutContainer))
        Hook<&vexoUIScrollableArea::ContentLayoutChangeCallback>(contentLayoutContainer->OnChangeContent, this);
}

void vexoUIScrollableArea::OnDisable()
{
    if (KitAlive(scrollBar))
        Unhook<&vexoUIScrollableArea::ScrollBarMove>(scrollBar->OnScroll, this);
    if (KitAlive(backgroundUIItem))
    {
        Unhook<&vexoUIScrollableArea::BackgroundButtonDown>(backgroundUIItem->OnDown, this);
        Unhook<&vexoUIScrollableArea::BackgroundButtonRelease>(backgroundUIItem->OnRelease, this);
        Unhook<&vexoUIScrollableArea::BackgroundButtonHoverOver>(backgroundUIItem->OnHoverOver, this);
        Unhook<&vexoUIScrollableArea::BackgroundButtonHoverOut>(backgroundUIItem->OnHoverOut, this);
    }
    if (KitAlive(backgroundLayoutItem))
        Unhook<&vexoUIScrollableArea::LayoutReshaped>(backgroundLayoutItem->OnReshape, this);
    if (KitAlive(contentLayoutContainer))
        Unhook<&vexoUIScrollableArea::ContentLayoutChangeCallback>(contentLayoutContainer->OnChangeContent, this);
    if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
    {
        // The flags tell which manager events hold a handler: hover for the wheel, press or swipe
        // for the input step.
        if (isBackgroundButtonOver)
            Unhook<&vexoUIScrollableArea::BackgroundHoverOverScrollWheelChange>(manager->OnScrollWheelChange, this);
        if (isBackgroundButtonDown || isSwipeScrollingInProgress)
            Unhook<&vexoUIScrollableArea::BackgroundOverUpdate>(manager->OnInputUpdate, this);
    }
    // Cleared along with the hooks. A flag left set would make the next press or hover after
    // enabling skip its hook, and the area would not respond.
    isBackgroundButtonOver = isBackgroundButtonDown = isSwipeScrollingInProgress = false;
    swipeCurrVelocity = 0.0f;
}

void vexoUIScrollableArea::ScrollBarMove(vexoUIScrollbar* bar)
{
    set_Value(bar->Value());
    // Cleared before the release below, which keeps the input step hooked as long as a swipe
    // counts as running.
    isSwipeScrollingInProgress = false;
    if (isBackgroundButtonDown)
        BackgroundButtonRelease();
}

void vexoUIScrollableArea::BackgroundButtonDown()
{
    // Content that fits the view can't be swiped. Written as a negated comparison, the test also
    // turns away lengths that are not numbers.
    if (!allowSwipeScrolling || !(contentLength > visibleAreaLength))
        return;
    // With either flag set the step is already hooked, as when a press catches content that is
    // still gliding, and a second hook is avoided.
    if (!isBackgroundButtonDown && !isSwipeScrollingInProgress)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIScrollableArea::BackgroundOverUpdate>(manager->OnInputUpdate, this);
    // The pointer is taken into this area's local space, the units the lengths and offsets are
    // compared in.
    const Vector3 local = transform()->InverseTransformPoint(CalculateClickWorldPos(backgroundUIItem));
    swipeScrollingPressDownStartLocalPos = swipePrevScrollingContentPressLocalPos = local;
    // The drag is measured from the offset the content has now, so content caught in mid-glide
    // doesn't jump.
    swipeScrollingContentStartLocalPos = swipeScrollingContentDestLocalPos = ContentContainerOffset();
    isBackgroundButtonDown = true;
    // Stops the glide of an earlier swipe; a press held still releases without inertia.
    swipeCurrVelocity = 0.0f;
}

void vexoUIScrollableArea::BackgroundButtonRelease()
{
    if (!allowSwipeScrolling || !isBackgroundButtonDown)
        return;
    // A running swipe keeps its step for its inertia and snap back.
    if (!isSwipeScrollingInProgress)
        UnregisterInputUpdate();
    isBackgroundButtonDown = false;
}

void vexoUIScrollableArea::UpdateSwipeScrollDestintationPosition()
{
    const Vector3 local = transform()->InverseTransformPoint(CalculateClickWorldPos(backgroundUIItem));
    // The distance is taken from the press point, not summed from step to step, so rounding
    // doesn't build up.
    Vector3 delta = local - swipeScrollingPressDownStartLocalPos;
    // Mirrored like the offset's x: dragging from 5 to 3 gives +2 and scrolls forward.
    delta.x = -delta.x;
    float distance = 0.0f;
    if (scrollAxes == 1)
    {
        // This is the movement since the last recorded point, per step and not per second. Until
        // the swipe starts, that point is still the press point. The last value before the release
        // becomes the glide's speed.
        swipeCurrVelocity = local.y - swipePrevScrollingContentPressLocalPos.y;
        distance = delta.y;
    }
    else
    {
        swipeCurrVelocity = -(local.x - swipePrevScrollingContentPressLocalPos.x);
        distance = delta.x;
    }
    // Smaller movements don't scroll, which leaves room for an unsteady click. Once a swipe runs
    // the threshold is not tested again.
    if (!isSwipeScrollingInProgress && std::fabs(distance) > SWIPE_SCROLLING_FIRST_SCROLL_THRESHOLD)
    {
        isSwipeScrollingInProgress = true;
        // Called once per swipe, at the step where it starts, with the background item as the one
        // to keep.
        if (vexoUIManager* manager = vexoUIManager::Instance())
            manager->OverrideClearAllChildrenPresses(backgroundUIItem);
    }
    if (!isSwipeScrollingInProgress)
        return;
    Vector3 destination = swipeScrollingContentStartLocalPos + delta;
    // The other two axes are taken from the present offset, so a slanted drag moves the content
    // along the scroll axis only.
    const Vector3 current = ContentContainerOffset();
    if (scrollAxes == 1)
        destination.x = current.x;
    else
        destination.y = current.y;
    destination.z = current.z;
    swipeScrollingContentDestLocalPos = destination;
    swipePrevScrollingContentPressLocalPos = local;
}

void vexoUIScrollableArea::BackgroundOverUpdate()
{
    // While the button is down the target follows the pointer; after the release the same step
    // carries on from the last target, gliding or snapping back.
    if (isBackgroundButtonDown)
        UpdateSwipeScrollDestintationPosition();
    if (!isSwipeScrollingInProgress)
        return;
    float pos = OnAxis(swipeScrollingContentDestLocalPos, scrollAxes);
    const float range = contentLength - visibleAreaLength;
    const float visible = visibleAreaLength;
    if (isBackgroundButtonDown)
    {
        // The rubber band past either end.
        if (pos < 0.0f)
        {
            // Pulls the target back a little: with a visible length of 10, a position of -2
            // becomes -2 + 0.1 = -1.9. The min on the next line matters for visible lengths under
            // 0.5, where the correction is larger than the overshoot and would cross the end.
            pos += (pos / visible) * -0.5f;
            pos = std::min(pos, 0.0f);
        }
        else if (pos > range)
        {
            // The same at the far end: with a range of 20 and a visible length of 10, a position
            // of 24 becomes 23.8.
            pos += ((pos - range) / visible) * -0.5f;
            pos = std::max(pos, range);
        }
    }
    else
    {
        // Tied to the visible length, so that motion counts as stopped at the same share of the
        // view whatever units the content uses: 0.01 for a length of 10.
        const float threshold = visible * 0.001f;
        const float step = vexoUITime::deltaTime();
        if (pos < 0.0f || pos > range)
        {
            const float target = pos < 0.0f ? 0.0f : range;
            // SmoothDamp updates snapBackVelocity through a reference, so it is a member and
            // carries over from one step to the next.
            pos = VelkoEngine::Mathf::SmoothDamp(pos, target, snapBackVelocity, 0.05f, std::numeric_limits<float>::infinity(), step);
            // Damping only approaches its target, so once it is slow enough the position is set to
            // the end exactly. The next step then finds it in range and can finish.
            if (std::fabs(snapBackVelocity) < threshold)
            {
                snapBackVelocity = 0.0f;
                pos = target;
            }
            // The glide's speed is dropped once the content is past an end, or it would set off
            // again after snapping back.
            swipeCurrVelocity = 0.0f;
        }
        else if (swipeCurrVelocity != 0.0f)
        {
            // A speed of 0.5 and a step of 0.02 seconds move the content by 0.2; the speed then
            // falls by 5 percent to 0.475. Below the threshold it is set to zero, since the
            // interpolation alone would only creep towards it.
            pos += swipeCurrVelocity * step * 20.0f;
            if (swipeCurrVelocity > threshold || swipeCurrVelocity < -threshold)
                swipeCurrVelocity = VelkoEngine::Mathf::Lerp(swipeCurrVelocity, 0.0f, step * 2.5f);
            else
                swipeCurrVelocity = 0.0f;
        }
        else
        {
            // In range and without speed the swipe is over, and the step unhooks itself. The rest
            // of this call still runs and writes the final position.
            isSwipeScrollingInProgress = false;
            UnregisterInputUpdate();
        }
    }
    // Written back because the next glide or snap step starts from it. During a drag it is
    // recomputed from the pointer.
    SetOnAxis(swipeScrollingContentDestLocalPos, scrollAxes, pos);
    // Not clamped, so the content can show the overshoot: -1.9 in a range of 20 gives -0.095,
    // while Value reports 0. A range of zero gives 0 instead of a division by zero.
    const float newPercent = range != 0.0f ? pos / range : 0.0f;
    if (newPercent != percent)
    {
        percent = newPercent;
        // Here the container moves before the event, so listeners see the new offset as well as
        // the new value.
        set_ContentContainerOffset(swipeScrollingContentDestLocalPos);
        OnScroll.Fire(this);
        TargetOnScrollCallback();
    }
    // Sent without an event, because ScrollBarMove would end the swipe that is being run here.
    if (KitAlive(scrollBar) && range != 0.0f)
        scrollBar->SetScrollPercentWithoutEvent(OnAxis(ContentContainerOffset(), scrollAxes) / range);
}

void vexoUIScrollableArea::BackgroundButtonHoverOver()
{
    if (!allowScrollWheel)
        return;
    // Repeated hover events add no second handler, which would scroll twice per wheel change.
    if (!isBackgroundButtonOver)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIScrollableArea::BackgroundHoverOverScrollWheelChange>(manager->OnScrollWheelChange, this);
    isBackgroundButtonOver = true;
}

void vexoUIScrollableArea::BackgroundButtonHoverOut()
{
    // Goes by the flag and not by allowScrollWheel, so the handler is also removed when that
    // setting was turned off during the hover.
    if (isBackgroundButtonOver)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIScrollableArea::BackgroundHoverOverScrollWheelChange>(manager->OnScrollWheelChange, this);
    isBackgroundButtonOver = false;
}

void vexoUIScrollableArea::BackgroundHoverOverScrollWheelChange(float mouseWheelChange)
{
    // Up is towards 0. With a live scrollbar the step is left to the bar, whose OnScroll event
    // leads back through ScrollBarMove; without one a fixed share is applied here and set_Value
    // stops it at the ends. A change of zero does nothing.
    if (mouseWheelChange > 0.0f)
    {
        if (KitAlive(scrollBar))
            scrollBar->ScrollUpFixed();
        else
            set_Value(Value() - WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT);
    }
    else if (mouseWheelChange < 0.0f)
    {
        if (KitAlive(scrollBar))
            scrollBar->ScrollDownFixed();
        else
            set_Value(Value() + WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT);
    }
}

void vexoUIScrollableArea::LayoutReshaped(Vector3 dMin, Vector3 dMax)
{
    // The arguments are how far each corner moved: a minimum moved by -1 and a maximum by 2 make
    // the view 3 longer. The content length is passed on unchanged, so only the visible part
    // differs.
    const float grown = scrollAxes == 0 ? dMax.x - dMin.x : dMax.y - dMin.y;
    ContentLengthChanged(contentLength, contentLength, visibleAreaLength, visibleAreaLength + grown);
}

void vexoUIScrollableArea::ContentLayoutChangeCallback()
{
    if (!KitAlive(contentLayoutContainer))
        return;
    const Vector2 inner = contentLayoutContainer->GetInnerSize();
    // Only the inner size along the scroll axis counts, and the visible length stays as it was.
    ContentLengthChanged(contentLength, scrollAxes == 0 ? inner.x : inner.y, visibleAreaLength, visibleAreaLength);
}

// The corners of a cube from -1 to 1. Scaled by a box's extents and added to its center, they give
// the eight corners of that box.
const Vector3 vexoUIScrollableArea::boxExtents[8] = {Vector3(-1, -1, -1), Vector3(1, -1, -1), Vector3(-1, 1, -1), Vector3(1, 1, -1),
                                                     Vector3(-1, -1, 1),  Vector3(1, -1, 1),  Vector3(-1, 1, 1),  Vector3(1, 1, 1)};

namespace
{
// Widens minimum and maximum by the mesh bounds of t and then, by recursion, of its active
// children. The caller passes in the starting values, and the results gather in the two
// references.
void GetRendererBoundsInChildren(const Matrix4x4& rootWorldToLocal, Vector3& minimum, Vector3& maximum, VelkoEngine::Transform* t)
{
    auto* filter = static_cast<VelkoEngine::MeshFilter*>(EngineComponentOn(t->gameObject(), ClassID::MeshFilter));
    if (filter != nullptr)
        if (VelkoEngine::Mesh* mesh = filter->sharedMesh(); KitAlive(mesh))
        {
            const VelkoEngine::Bounds bounds = mesh->bounds();
            // Takes a point from the mesh's own space through world space into the root's, so the
            // container's own position, rotation and scale don't affect the result.
            const Matrix4x4 m = rootWorldToLocal * t->localToWorldMatrix();
            // All eight corners are needed: after a rotation, the box's old minimum and maximum
            // corners need no longer be the outermost ones.
            for (const Vector3& corner : vexoUIScrollableArea::boxExtents)
            {
                const Vector3 p = m.MultiplyPoint3x4(bounds.center() + Vector3::Scale(bounds.extents(), corner));
                minimum = Vector3::Min(minimum, p);
                maximum = Vector3::Max(maximum, p);
            }
        }
    for (int32_t i = 0; i < t->childCount(); ++i)
    {
        VelkoEngine::Transform* child = t->GetChild(i);
        // An inactive child is left out with everything below it. The object the walk starts from
        // is not tested.
        if (child->gameObject()->activeSelf())
            GetRendererBoundsInChildren(rootWorldToLocal, minimum, maximum, child);
    }
}
} // namespace

float vexoUIScrollableArea::MeasureContentLength()
{
    const float big = std::numeric_limits<float>::max();
    // The range starts inside out, so the first corner found replaces both ends.
    const Vector3 start(big, big, big), startMax(-big, -big, -big);
    Vector3 minimum = start, maximum = startMax;
    if (KitAlive(contentContainer))
    {
        VelkoEngine::Transform* content = contentContainer->transform();
        GetRendererBoundsInChildren(content->worldToLocalMatrix(), minimum, maximum, content);
    }
    // Ends that still hold their starting values mean that no mesh was found.
    if (minimum != start && maximum != startMax)
    {
        // The container's origin is included, since the offset is counted from it: content lying
        // between 2 and 8 on the axis measures 8, not 6.
        minimum = Vector3::Min(minimum, Vector3::zero());
        maximum = Vector3::Max(maximum, Vector3::zero());
        return scrollAxes == 1 ? maximum.y - minimum.y : maximum.x - minimum.x;
    }
    VexoKit::VexoLogError("Unable to measure content length");
    // Shorter than a positive visible length, so an area given this length hides its bar and takes
    // no swipes. The method only returns the value and stores nothing.
    return visibleAreaLength * 0.9f;
}

namespace
{
const ScriptBehaviourRegistration<vexoUIScrollableArea>
    s_VexoUIScrollableAreaScript(kVexoAssemblyName, "", "vexoUIScrollableArea",
                                 [](auto& c)
                                 {
                                     c.Field("contentLength", &vexoUIScrollableArea::contentLength);
                                     c.Field("visibleAreaLength", &vexoUIScrollableArea::visibleAreaLength);
                                     c.Field("contentContainer", &vexoUIScrollableArea::contentContainer);
                                     c.Field("scrollBar", &vexoUIScrollableArea::scrollBar);
                                     c.Field("backgroundUIItem", &vexoUIScrollableArea::backgroundUIItem);
                                     c.Field("scrollAxes", &vexoUIScrollableArea::scrollAxes);
                                     c.Field("allowSwipeScrolling", &vexoUIScrollableArea::allowSwipeScrolling);
                                     c.Field("allowScrollWheel", &vexoUIScrollableArea::allowScrollWheel);
                                     c.Field("backgroundLayoutItem", &vexoUIScrollableArea::backgroundLayoutItem);
                                     c.Field("contentLayoutContainer", &vexoUIScrollableArea::contentLayoutContainer);
                                     c.Field("SendMessageOnScrollMethodName", &vexoUIScrollableArea::SendMessageOnScrollMethodName);
                                     AddScriptApiMethods<vexoUIScrollableArea>(c);
                                 });
} // namespace

void RegisterUIScrollableAreaKitScript() {}

// Scripts go through the same accessors as the code above: get_Value gives the clamped position
// even during an overshoot, and set_Value with a changed value ends a running swipe.
static const ScriptApiRows<vexoUIScrollableArea> s_VexoUIScrollableAreaRows{
    ScriptApiRow::Method<&vexoUIScrollableArea::ContentLength>("get_ContentLength"),
    ScriptApiRow::Method<&vexoUIScrollableArea::set_ContentLength>("set_ContentLength"),
    ScriptApiRow::Method<&vexoUIScrollableArea::VisibleAreaLength>("get_VisibleAreaLength"),
    ScriptApiRow::Method<&vexoUIScrollableArea::set_VisibleAreaLength>("set_VisibleAreaLength"),
    ScriptApiRow::Method<&vexoUIScrollableArea::BackgroundLayoutItem>("get_BackgroundLayoutItem"),
    ScriptApiRow::Method<&vexoUIScrollableArea::set_BackgroundLayoutItem>("set_BackgroundLayoutItem"),
    ScriptApiRow::Method<&vexoUIScrollableArea::ContentLayoutContainer>("get_ContentLayoutContainer"),
    ScriptApiRow::Method<&vexoUIScrollableArea::set_ContentLayoutContainer>("set_ContentLayoutContainer"),
    ScriptApiRow::Method<&vexoUIScrollableArea::SendMessageTarget>("get_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUIScrollableArea::set_SendMessageTarget>("set_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUIScrollableArea::Value>("get_Value"),
    ScriptApiRow::Method<&vexoUIScrollableArea::set_Value>("set_Value"),
    ScriptApiRow::Method<&vexoUIScrollableArea::ContentContainerOffset>("get_ContentContainerOffset"),
    ScriptApiRow::Method<&vexoUIScrollableArea::set_ContentContainerOffset>("set_ContentContainerOffset"),
    ScriptApiRow::Method<&vexoUIScrollableArea::add_OnScroll>("add_OnScroll"),
    ScriptApiRow::Method<&vexoUIScrollableArea::remove_OnScroll>("remove_OnScroll"),
};

} // namespace VexoScripts
