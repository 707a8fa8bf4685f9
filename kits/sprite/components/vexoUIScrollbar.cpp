/*
 * Turns track clicks, thumb drags, arrow-button holds and wheel turns into one scroll value,
 * percent, kept between 0 and 1. Pointer input goes through ScrollToPosition and stepped input
 * through ScrollDirection; both end in set_Value, which clamps, fires OnScroll, places the thumb
 * and sends the UI message. The parts' own events are hooked in OnEnable, while the manager's
 * input and wheel events are hooked only for the length of a drag, hold or hover. Three state
 * fields record those manager hooks, so that one isn't added twice and OnDisable knows which to
 * remove.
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
using VelkoEngine::Vector3;
using VexoKit::Hook;
using VexoKit::Unhook;

// ---- scrollbar ----

void vexoUIScrollbar::Awake()
{
    // Looked up once and kept for thumb drags, which switch both hover items on and off. A button
    // assigned after Awake gets no lookup.
    if (KitAlive(upButton))
        hoverUpButton = KitScriptOn<vexoUIHoverItem>(upButton->gameObject());
    if (KitAlive(downButton))
        hoverDownButton = KitScriptOn<vexoUIHoverItem>(downButton->gameObject());
}

// Any of the five parts may be absent, and its events are then skipped. Each Hook here has a
// matching Unhook in OnDisable, so change the two lists together.
void vexoUIScrollbar::OnEnable()
{
    if (KitAlive(barUIItem))
    {
        Hook<&vexoUIScrollbar::ScrollTrackButtonDown>(barUIItem->OnDown, this);
        Hook<&vexoUIScrollbar::ScrollTrackButtonHoverOver>(barUIItem->OnHoverOver, this);
        Hook<&vexoUIScrollbar::ScrollTrackButtonHoverOut>(barUIItem->OnHoverOut, this);
    }
    if (KitAlive(thumbBtn))
    {
        Hook<&vexoUIScrollbar::ScrollThumbButtonDown>(thumbBtn->OnDown, this);
        Hook<&vexoUIScrollbar::ScrollThumbButtonRelease>(thumbBtn->OnRelease, this);
    }
    if (KitAlive(upButton))
    {
        Hook<&vexoUIScrollbar::ScrollUpButtonDown>(upButton->OnDown, this);
        Hook<&vexoUIScrollbar::ScrollUpButtonUp>(upButton->OnUp, this);
    }
    if (KitAlive(downButton))
    {
        Hook<&vexoUIScrollbar::ScrollDownButtonDown>(downButton->OnDown, this);
        Hook<&vexoUIScrollbar::ScrollDownButtonUp>(downButton->OnUp, this);
    }
    if (KitAlive(barLayoutItem))
        Hook<&vexoUIScrollbar::LayoutReshaped>(barLayoutItem->OnReshape, this);
}

void vexoUIScrollbar::OnDisable()
{
    if (KitAlive(barUIItem))
    {
        Unhook<&vexoUIScrollbar::ScrollTrackButtonDown>(barUIItem->OnDown, this);
        Unhook<&vexoUIScrollbar::ScrollTrackButtonHoverOver>(barUIItem->OnHoverOver, this);
        Unhook<&vexoUIScrollbar::ScrollTrackButtonHoverOut>(barUIItem->OnHoverOut, this);
    }
    if (KitAlive(thumbBtn))
    {
        Unhook<&vexoUIScrollbar::ScrollThumbButtonDown>(thumbBtn->OnDown, this);
        Unhook<&vexoUIScrollbar::ScrollThumbButtonRelease>(thumbBtn->OnRelease, this);
    }
    if (KitAlive(upButton))
    {
        Unhook<&vexoUIScrollbar::ScrollUpButtonDown>(upButton->OnDown, this);
        Unhook<&vexoUIScrollbar::ScrollUpButtonUp>(upButton->OnUp, this);
    }
    if (KitAlive(downButton))
    {
        Unhook<&vexoUIScrollbar::ScrollDownButtonDown>(downButton->OnDown, this);
        Unhook<&vexoUIScrollbar::ScrollDownButtonUp>(downButton->OnUp, this);
    }
    if (KitAlive(barLayoutItem))
        Unhook<&vexoUIScrollbar::LayoutReshaped>(barLayoutItem->OnReshape, this);
    vexoUIManager* manager = vexoUIManager::Instance_NoCreate();
    // Fetched without creating a manager, so it can be null; the flags tell whether a drag or
    // hover had hooked it.
    if (isScrollThumbButtonDown && manager != nullptr)
        Unhook<&vexoUIScrollbar::MoveScrollThumbButton>(manager->OnInputUpdate, this);
    if (isTrackHoverOver && manager != nullptr)
        Unhook<&vexoUIScrollbar::TrackHoverScrollWheelChange>(manager->OnScrollWheelChange, this);
    if (scrollUpDownButtonState != 0)
        if (vexoUIManager* live = vexoUIManager::Instance())
            Unhook<&vexoUIScrollbar::CheckRepeatScrollUpDownButton>(live->OnInputUpdate, this);
    // Reset last because the tests above read these fields. Once cleared, the next press or hover
    // after re-enabling hooks the manager again.
    isScrollThumbButtonDown = isTrackHoverOver = false;
    scrollUpDownButtonState = 0;
}

// Fires OnScroll even when the clamped value equals the old one, so a thumb held still during a
// drag keeps notifying on each OnInputUpdate.
void vexoUIScrollbar::set_Value(float value)
{
    percent = VelkoEngine::Mathf::Clamp01(value);
    // Comes before the thumb is moved: a handler reads the new percent while the thumb is still at
    // its old place. If the handler sets the value again, the thumb is still placed from the
    // latest percent.
    OnScroll.Fire(this);
    SetScrollThumbPosition();
    SendUIMessage(SendMessageTarget(), SendMessageOnScrollMethodName, this);
}

// Clamps and moves the thumb as set_Value does, but skips both OnScroll and the UI message, so a
// listener that writes the value back through here doesn't trigger itself again.
void vexoUIScrollbar::SetScrollPercentWithoutEvent(float newScrollPercent)
{
    percent = VelkoEngine::Mathf::Clamp01(newScrollPercent);
    SetScrollThumbPosition();
}

void vexoUIScrollbar::SetScrollThumbPosition()
{
    if (KitAlive(thumbTransform))
    {
        // The thumb can travel only the bar length less its own length. With a bar of 200, a thumb
        // of 50 and percent 0.5 this gives 75, stored as x = 75 on axis 0 or y = -75 otherwise,
        // since a vertical bar runs downwards from zero.
        const float a = (scrollBarLength - thumbLength) * percent;
        Vector3 position = thumbTransform->localPosition();
        if (scrollAxes == 0)
            position.x = a;
        else
            position.y = -a;
        thumbTransform->set_localPosition(position);
    }
    if (KitAlive(highlightProgressBar))
        highlightProgressBar->set_Value(percent);
}

// Inverse of SetScrollThumbPosition: it converts a world point to the space that localPosition
// uses, then divides by the thumb's travel. With a travel of 150, a local x of 75 gives 0.5;
// points beyond either end are clamped in set_Value.
void vexoUIScrollbar::ScrollToPosition(const Vector3& worldPos)
{
    if (!KitAlive(thumbTransform))
        return;
    VelkoEngine::Transform* parent = thumbTransform->parent();
    const Vector3 local = parent != nullptr ? parent->InverseTransformPoint(worldPos) : worldPos;
    const float range = scrollBarLength - thumbLength;
    // A thumb as long as the bar has no travel, and the division below would be by zero; the value
    // is left as it was.
    if (range == 0.0f)
        return;
    set_Value((scrollAxes == 0 ? local.x : -local.y) / range);
}

void vexoUIScrollbar::ScrollDirection(int32_t dir)
{
    // The sign depends on the axis. With a step of 0.1 and percent at 0.5, dir 1 gives 0.6 on axis
    // 1 and 0.4 on axis 0.
    const float x = float(dir) * CalcScrollPercentOffsetButtonScrollDistance();
    set_Value(scrollAxes == 1 ? percent + x : percent - x);
}

VelkoEngine::GameObject* vexoUIScrollbar::SendMessageTarget()
{
    return KitAlive(barUIItem) ? barUIItem->sendMessageTarget : nullptr;
}

// The target is stored on barUIItem and not in the scrollbar, so without a live barUIItem the call
// has no effect and the getter returns null.
void vexoUIScrollbar::set_SendMessageTarget(VelkoEngine::GameObject* target)
{
    if (KitAlive(barUIItem) && barUIItem->sendMessageTarget != target)
        barUIItem->sendMessageTarget = target;
}

void vexoUIScrollbar::set_BarLayoutItem(vexoUILayout* layout)
{
    // Setting the same layout again must not add a second LayoutReshaped hook, which would count
    // each reshape twice in scrollBarLength.
    if (layout == barLayoutItem)
        return;
    if (KitAlive(barLayoutItem))
        Unhook<&vexoUIScrollbar::LayoutReshaped>(barLayoutItem->OnReshape, this);
    barLayoutItem = layout;
    if (KitAlive(barLayoutItem))
        Hook<&vexoUIScrollbar::LayoutReshaped>(barLayoutItem->OnReshape, this);
}

void vexoUIScrollbar::ScrollTrackButtonDown()
{
    ScrollToPosition(CalculateClickWorldPos(barUIItem));
}

void vexoUIScrollbar::ScrollTrackButtonHoverOver()
{
    // Tested only when the pointer enters, so switching the wheel off during a hover takes effect
    // from the next hover.
    if (!allowScrollWheel)
        return;
    if (!isTrackHoverOver)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIScrollbar::TrackHoverScrollWheelChange>(manager->OnScrollWheelChange, this);
    isTrackHoverOver = true;
}

void vexoUIScrollbar::ScrollTrackButtonHoverOut()
{
    if (isTrackHoverOver)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIScrollbar::TrackHoverScrollWheelChange>(manager->OnScrollWheelChange, this);
    isTrackHoverOver = false;
}

void vexoUIScrollbar::TrackHoverScrollWheelChange(float mouseWheelChange)
{
    // Only the sign of the wheel change counts: a change of 3 scrolls one step, just as 0.1 does,
    // and zero does nothing.
    if (mouseWheelChange > 0.0f)
        ScrollDirection(-1);
    else if (mouseWheelChange < 0.0f)
        ScrollDirection(1);
}

void vexoUIScrollbar::ScrollThumbButtonDown()
{
    if (!isScrollThumbButtonDown)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIScrollbar::MoveScrollThumbButton>(manager->OnInputUpdate, this);
    isScrollThumbButtonDown = true;
    // Distance from the grabbed point to the thumb, so the thumb doesn't jump to the pointer.
    // Thumb at x = 10 and click at 12 give -2; when the pointer reaches 15 the target is 13.
    moveThumbBtnOffset = thumbBtn->transform()->position() - CalculateClickWorldPos(thumbBtn);
    moveThumbBtnOffset.z = 0.0f;
    // Both arrow buttons are shown as hovered for the whole drag; ScrollThumbButtonRelease turns
    // them off again.
    if (KitAlive(hoverUpButton))
        hoverUpButton->set_IsOver(true);
    if (KitAlive(hoverDownButton))
        hoverDownButton->set_IsOver(true);
}

void vexoUIScrollbar::MoveScrollThumbButton()
{
    // The offset stays as it was at the press, so a pointer dragged past the end and back meets
    // the thumb at the same grab point.
    ScrollToPosition(CalculateClickWorldPos(thumbBtn) + moveThumbBtnOffset);
}

void vexoUIScrollbar::ScrollThumbButtonRelease()
{
    if (isScrollThumbButtonDown)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIScrollbar::MoveScrollThumbButton>(manager->OnInputUpdate, this);
    isScrollThumbButtonDown = false;
    if (KitAlive(hoverUpButton))
        hoverUpButton->set_IsOver(false);
    if (KitAlive(hoverDownButton))
        hoverDownButton->set_IsOver(false);
}

// Scrolls one step at once, then lets CheckRepeatScrollUpDownButton add more while the button is
// held. The state is -1 for up and 1 for down, and doubles as the direction.
void vexoUIScrollbar::StartUpDownHold(int32_t state)
{
    timeOfUpDownButtonPressStart = VelkoEngine::Time::realtimeSinceStartup();
    repeatUpDownButtonHoldCounter = 0.0f;
    // If the other button goes down during a hold, the existing hook is kept and only the
    // direction and timer change.
    if (scrollUpDownButtonState == 0)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIScrollbar::CheckRepeatScrollUpDownButton>(manager->OnInputUpdate, this);
    scrollUpDownButtonState = state;
    ScrollDirection(state);
}

// Shared by both buttons, so letting go of either one ends the hold, whichever began it.
void vexoUIScrollbar::EndUpDownHold()
{
    if (scrollUpDownButtonState != 0)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIScrollbar::CheckRepeatScrollUpDownButton>(manager->OnInputUpdate, this);
    scrollUpDownButtonState = 0;
}

void vexoUIScrollbar::ScrollUpButtonDown()
{
    StartUpDownHold(-1);
}

void vexoUIScrollbar::ScrollUpButtonUp()
{
    EndUpDownHold();
}

void vexoUIScrollbar::ScrollDownButtonDown()
{
    StartUpDownHold(1);
}

void vexoUIScrollbar::ScrollDownButtonUp()
{
    EndUpDownHold();
}

void vexoUIScrollbar::CheckRepeatScrollUpDownButton()
{
    if (scrollUpDownButtonState == 0)
        return;
    const float now = VelkoEngine::Time::realtimeSinceStartup();
    // A zero counter means nothing has repeated since the press, which selects the initial delay;
    // later repeats use the other one.
    const float delay = repeatUpDownButtonHoldCounter == 0.0f ? INITIAL_TIME_TO_REPEAT_UP_DOWN_SCROLL_BUTTON_SCROLLING_ON_HOLD
                                                              : TIME_TO_REPEAT_UP_DOWN_SCROLL_BUTTON_SCROLLING_ON_HOLD;
    if (now - timeOfUpDownButtonPressStart > delay)
    {
        repeatUpDownButtonHoldCounter += 1.0f;
        // The timer restarts from now, so a long gap between updates yields one step and not a
        // burst of missed ones.
        timeOfUpDownButtonPressStart = now;
        ScrollDirection(scrollUpDownButtonState);
    }
}

// The deltas are movements of the two corners, so their difference is the growth: dMin.x = -5 and
// dMax.x = 10 lengthen a horizontal bar by 15. The thumb takes up the new length the next time it
// is placed.
void vexoUIScrollbar::LayoutReshaped(Vector3 dMin, Vector3 dMax)
{
    scrollBarLength += scrollAxes == 0 ? dMax.x - dMin.x : dMax.y - dMin.y;
}

namespace
{
// Lists the configurable fields only; percent and the drag, hover and hold state are left out.
const ScriptBehaviourRegistration<vexoUIScrollbar>
    s_VexoUIScrollbarScript(kVexoAssemblyName, "", "vexoUIScrollbar",
                            [](auto& c)
                            {
                                c.Field("barUIItem", &vexoUIScrollbar::barUIItem);
                                c.Field("scrollBarLength", &vexoUIScrollbar::scrollBarLength);
                                c.Field("thumbBtn", &vexoUIScrollbar::thumbBtn);
                                c.Field("thumbTransform", &vexoUIScrollbar::thumbTransform);
                                c.Field("thumbLength", &vexoUIScrollbar::thumbLength);
                                c.Field("upButton", &vexoUIScrollbar::upButton);
                                c.Field("downButton", &vexoUIScrollbar::downButton);
                                c.Field("buttonUpDownScrollDistance", &vexoUIScrollbar::buttonUpDownScrollDistance);
                                c.Field("allowScrollWheel", &vexoUIScrollbar::allowScrollWheel);
                                c.Field("scrollAxes", &vexoUIScrollbar::scrollAxes);
                                c.Field("highlightProgressBar", &vexoUIScrollbar::highlightProgressBar);
                                c.Field("barLayoutItem", &vexoUIScrollbar::barLayoutItem);
                                c.Field("SendMessageOnScrollMethodName", &vexoUIScrollbar::SendMessageOnScrollMethodName);
                                AddScriptApiMethods<vexoUIScrollbar>(c);
                            });
} // namespace

// Empty because the file-level constants do the registering. A call from another file still gives
// the linker a reference to this one, which keeps it from being dropped from a static library.
void RegisterUIScrollbarKitScript() {}

// Scripts reach the value through set_Value, so their writes are clamped and fire OnScroll too.
// SetScrollPercentWithoutEvent has no row here.
static const ScriptApiRows<vexoUIScrollbar> s_VexoUIScrollbarRows{
    ScriptApiRow::Method<&vexoUIScrollbar::Value>("get_Value"),
    ScriptApiRow::Method<&vexoUIScrollbar::set_Value>("set_Value"),
    ScriptApiRow::Method<&vexoUIScrollbar::SendMessageTarget>("get_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUIScrollbar::set_SendMessageTarget>("set_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUIScrollbar::BarLayoutItem>("get_BarLayoutItem"),
    ScriptApiRow::Method<&vexoUIScrollbar::set_BarLayoutItem>("set_BarLayoutItem"),
    ScriptApiRow::Method<&vexoUIScrollbar::add_OnScroll>("add_OnScroll"),
    ScriptApiRow::Method<&vexoUIScrollbar::remove_OnScroll>("remove_OnScroll"),
};

} // namespace VexoScripts
