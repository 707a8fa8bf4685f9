/*
 * Turns the touches of one frame into stick axes, button presses and pad directions, leaving hit
 * tests and drawing to the views. The pool must be updated first: it copies the touches into
 * reusable records, which sticks and buttons then walk and hold by pointer across frames. The pad
 * comes last, since it works from the axes of a stick or the pressed state of its buttons. With a
 * stick, control also runs the other way, and the pad forces its buttons to show the directions.
 * Sticks share one list of held records, through which a stick can refuse a finger that another
 * already has.
 */
#include "game/controls/VirtualControls.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scripting-api/Math/MathText.h"

namespace VirtualControls
{
void VCTouchWrapper::Set(const VCPlatformTouch& touch)
{
    visited = true;
    position = touch.position;
    deltaPosition = touch.deltaPosition;
    phase = touch.phase;
    fingerId = touch.fingerId;
}

// Finger id -1 makes the record findable as free, and the Ended phase makes a control that still
// points at it see its touch as over.
void VCTouchWrapper::Reset()
{
    visited = false;
    position = {};
    deltaPosition = {};
    phase = kVCEnded;
    fingerId = -1;
    debugTouch = false;
}

// Works in two passes: the first marks the records whose finger was reported, the second clears
// the marks and resets the rest. Resetting comes last, so a record whose finger vanished this
// frame is not free for a new finger until the next update.
void VCTouchPool::Update(const std::vector<VCPlatformTouch>& touches, const std::function<void(const char*)>& warn)
{
    for (const VCPlatformTouch& touch : touches)
    {
        if (VCTouchWrapper* held = GetTouch(touch.fingerId); held != nullptr && touch.fingerId != -1)
        {
            held->visited = true;
            // The delta comes from the stored position, so it must be taken before that is
            // overwritten: x going from 100 to 112 gives 12. Only a finger's first frame uses the
            // platform's own delta.
            held->deltaPosition = {touch.position.x - held->position.x, touch.position.y - held->position.y};
            held->position = touch.position;
            held->phase = touch.phase;
            continue;
        }
        if (VCTouchWrapper* free = GetTouch(-1))
            free->Set(touch);
        else if (warn)
            warn(kNoFreeRecordWarning);
    }
    for (VCTouchWrapper& record : *m_Touches)
    {
        if (record.visited)
            record.visited = false;
        else
            record.Reset();
    }
    m_ActiveCacheNeedsUpdate = true;
}

// The pointers lead into the pool's records and the list is refilled in place, so a caller should
// not keep either past the next update.
const std::vector<VCTouchWrapper*>& VCTouchPool::ActiveTouches()
{
    if (m_ActiveCacheNeedsUpdate)
    {
        m_ActiveCache.clear();
        for (VCTouchWrapper& record : *m_Touches)
            if (record.Active())
                m_ActiveCache.push_back(&record);
    }
    return m_ActiveCache;
}

VCTouchWrapper* VCTouchPool::GetTouch(int32_t fingerId)
{
    for (VCTouchWrapper& record : *m_Touches)
        if (record.fingerId == fingerId)
            return &record;
    return nullptr;
}

// Zero counts as positive, so the result is never 0.
float GetSign(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

void ScaleRect(VelkoEngine::Rect& rect, float sx, float sy)
{
    // The centre is taken before the size changes. With m_XMin 10, width 20 and sx 2, the centre
    // stays at 20, the width becomes 40 and m_XMin becomes 0.
    const float centreX = rect.m_XMin + rect.m_Width * 0.5f;
    const float centreY = rect.m_YMin + rect.m_Height * 0.5f;
    rect.m_Width *= sx;
    rect.m_Height *= sy;
    rect.m_XMin = centreX - rect.m_Width * 0.5f;
    rect.m_YMin = centreY - rect.m_Height * 0.5f;
}

// Magnitudes below min give 0, those above max give a full 1 with the sign kept, and the span
// between is stretched over 0 to 1. With min 0.2 and max 1, -0.6 gives -(0.6 - 0.2) / 0.8 = -0.5.
float RangeAdjust(float value, float min, float max)
{
    const float a = std::fabs(value);
    if (a < min)
        return 0.0f;
    const float s = GetSign(value);
    if (a > max)
        return s;
    return s * (a - min) / (max - min);
}

// --- Joystick ---

std::vector<VCTouchWrapper*>& VCAnalogJoystickLogic::TouchesInUse()
{
    // One list for all sticks, made on first use; it does not own the records.
    static std::vector<VCTouchWrapper*> s_TouchesInUse;
    return s_TouchesInUse;
}

VCAnalogJoystickLogic::~VCAnalogJoystickLogic()
{
    // A stick that goes lets go of its finger for the others.
    std::vector<VCTouchWrapper*>& inUse = TouchesInUse();
    // Erases a single entry, because another stick may hold the same record and its entry has to
    // stay.
    if (const auto found = std::find(inUse.begin(), inUse.end(), m_Touch); m_Touch != nullptr && found != inUse.end())
        inUse.erase(found);
}

std::string VCAnalogJoystickLogic::Init()
{
    // Equal bounds are refused too, since RangeAdjust divides by their difference. The view is not
    // touched in that case.
    if (m_Settings.rangeMax.x - m_Settings.rangeMin.x <= 0.0f || m_Settings.rangeMax.y - m_Settings.rangeMin.y <= 0.0f)
        return kInvertedRangeError;
    m_DeltaPixels = {};
    m_View.InitOriginValues();
    m_TouchOriginScreen = m_View.KnobScreenPoint();
    TapCount = 0;
    return std::string();
}

// Uses the axes after the dead zone, so a centred stick gives 0. The result lies between -pi and
// pi, measured from the positive x axis.
float VCAnalogJoystickLogic::AngleRadians() const
{
    return std::atan2(AxisY(), AxisX());
}

void VCAnalogJoystickLogic::PerformUpdate(double now, VCTouchPool& pool, VCVec2 screenSize)
{
    // The window runs from the first tap of a sequence, not the latest. With 0.2 s and a first tap
    // at 1.00, a tap at 1.15 counts as the second, while one at 1.25 starts over.
    if (now - m_TapTime >= double(m_Settings.tapCountResetTime))
        TapCount = 0;
    if (m_Touch != nullptr && m_Touch->Active())
    {
        UpdateDelta();
        m_View.SetKnobOffset(m_MovingPartOffset);
        if (m_Settings.stopDraggingOnMoveOut && !m_View.Colliding(*m_Touch))
        {
            // The finger is let go while still down. Only a record in its Began phase can be
            // captured, so moving back onto the stick does not resume the drag.
            StopDragging();
            return;
        }
    }
    else
    {
        // The held touch has ended. Letting go before the walk allows a new finger to be captured
        // in the same update.
        if (m_WasDragging)
            StopDragging();
        bool captured = false;
        for (VCTouchWrapper& record : pool.Records())
        {
            if (record.phase != kVCBegan)
                continue;
            if (m_Settings.anyTouchActivatesControl && SetTouch(record, pool, now))
            {
                captured = true;
                break;
            }
            if (m_Settings.positionAtTouchLocation)
            {
                // Positions become fractions of the screen, and the area's bounds are inclusive.
                // On a screen 1280 wide with a maximum of 0.5, x = 640 passes and x = 700 (about
                // 0.55) does not. A touch outside the area skips the hit test below as well.
                const float x = screenSize.x > 0.0f ? record.position.x / screenSize.x : 0.0f;
                const float y = screenSize.y > 0.0f ? record.position.y / screenSize.y : 0.0f;
                if (x < m_Settings.positionAtTouchLocationAreaMin.x || x > m_Settings.positionAtTouchLocationAreaMax.x ||
                    y < m_Settings.positionAtTouchLocationAreaMin.y || y > m_Settings.positionAtTouchLocationAreaMax.y)
                    continue;
                if (SetTouch(record, pool, now))
                {
                    captured = true;
                    break;
                }
            }
            if (m_View.Colliding(record) && SetTouch(record, pool, now))
            {
                captured = true;
                break;
            }
        }
        // The deflection is first computed on the next update. For a finger that lands 30 pixels
        // right of the knob's rest point and stays there, it is then 30 when measured from the
        // centre and 0 when measured from the touch, before scaling.
        if (captured)
        {
            // Where the drag is measured from, and a stick placed under the finger.
            if (m_Settings.measureDeltaRelativeToCenter)
                m_TouchOriginScreen = m_View.KnobScreenPoint();
            else
                m_TouchOriginScreen = m_Touch->position;
            if (m_Settings.positionAtTouchLocation)
                m_View.MoveTo(m_TouchOriginScreen);
        }
    }
    const bool visible = m_Settings.visibleWhenNotActive || Dragging();
    // Equal flags mean the knob's last state may not match hideMovingPart, so a change of that
    // setting takes effect even when the stick's visibility stays the same.
    SetVisible(visible, m_Settings.hideMovingPart == m_MovingPartVisible);
}

// Returns false, with nothing changed, when exclusivity is required and any stick holds this
// finger id.
bool VCAnalogJoystickLogic::SetTouch(VCTouchWrapper& touch, const VCTouchPool& pool, double now)
{
    std::vector<VCTouchWrapper*>& inUse = TouchesInUse();
    if (m_Settings.requireExclusiveTouch &&
        std::any_of(inUse.begin(), inUse.end(), [&](const VCTouchWrapper* held) { return held->fingerId == touch.fingerId; }))
        return false;
    m_Touch = &touch;
    // Shares ownership of the records, so m_Touch stays readable even if the pool is destroyed
    // first.
    m_TouchKeeper = pool.Keeper();
    // The first tap starts the timing window and every even one runs the handlers, so taps 2 and 4
    // of a sequence both fire. Handlers run with m_Touch already set.
    const int32_t old = TapCount++;
    if (old == 0)
        m_TapTime = now;
    else if (TapCount % 2 == 0)
        for (const auto& handler : OnDoubleTap)
            handler(*this);
    inUse.push_back(&touch);
    m_WasDragging = true;
    return true;
}

// Zeroing the pixel delta brings the axes back to rest. TapCount is kept, since a double tap spans
// two separate drags.
void VCAnalogJoystickLogic::StopDragging()
{
    m_View.SetKnobOffset({});
    m_DeltaPixels = {};
    m_WasDragging = false;
    std::vector<VCTouchWrapper*>& inUse = TouchesInUse();
    // The entry is found through m_Touch, so this has to come before the pointer is cleared.
    if (const auto found = std::find(inUse.begin(), inUse.end(), m_Touch); found != inUse.end())
        inUse.erase(found);
    m_Touch = nullptr;
    m_TouchKeeper.reset();
}

// Needs a held touch, which the caller has checked. Scaling comes before the limit, so
// dragScaleFactor cannot push the knob past it.
void VCAnalogJoystickLogic::UpdateDelta()
{
    VCVec2 delta{(m_Touch->position.x - m_TouchOriginScreen.x) * m_Settings.dragScaleFactor.x,
                 (m_Touch->position.y - m_TouchOriginScreen.y) * m_Settings.dragScaleFactor.y};
    const float max = m_Settings.dragDeltaMagnitudeMaxPixels;
    const float lengthSq = delta.x * delta.x + delta.y * delta.y;
    // Limits the length rather than each axis, which keeps the direction. With a maximum of 50,
    // (60, 80) has length 100 and becomes (30, 40), giving raw axes of 0.6 and 0.8.
    if (lengthSq > max * max)
    {
        const float length = std::sqrt(lengthSq);
        delta = {delta.x / length * max, delta.y / length * max};
    }
    m_DeltaPixels = delta;
    m_MovingPartOffset = delta;
}

void VCAnalogJoystickLogic::SetVisible(bool visible, bool forceUpdate)
{
    if (!forceUpdate && m_Visible == visible)
        return;
    m_View.ShowStick(visible);
    m_MovingPartVisible = visible && !m_Settings.hideMovingPart;
    m_View.ShowKnob(m_MovingPartVisible);
    m_Visible = visible;
}

// --- Buttons ---

void VCButtonLogic::Init()
{
    // Differs from the released state on purpose, so the next Update makes the view show the
    // button as released.
    m_LastPressedState = true;
    SetPressed(false);
    m_HoldTime = 0.0f;
}

// Handlers run only on a real change of state, and before the matching this-frame flag is set.
void VCButtonLogic::SetPressed(bool value)
{
    if (m_Pressed == value)
        return;
    m_Pressed = value;
    if (value)
    {
        for (const auto& handler : OnPress)
            handler(*this);
        m_PressBeganThisFrame = true;
        return;
    }
    // Release handlers run before the hold time and touch are cleared, so they can still read how
    // long the button was held and by which finger.
    for (const auto& handler : OnRelease)
        handler(*this);
    m_PressEndedThisFrame = true;
    m_HoldTime = 0.0f;
    m_Touch = nullptr;
    m_TouchKeeper.reset();
}

void VCButtonLogic::SetForcePressed(bool value)
{
    // Must be set first, because PressEnded answers false while the button is forced. When forcing
    // ends, a finger still holding the button keeps it pressed.
    m_ForcePressed = value;
    if (value)
        SetPressed(true);
    else
        SetPressed(!PressEnded());
}

bool VCButtonLogic::PressEnded()
{
    if (m_ForcePressed)
        return false;
    if (m_Touch == nullptr || m_Touch->phase == kVCEnded || m_Touch->phase == kVCCanceled)
        return true;
    // With either setting, leaving the button's area does not end the press; only the end of the
    // touch does.
    if (m_Settings.anyTouchActivatesControl || !m_Settings.releaseOnMoveOut)
        return false;
    return !m_View.Colliding(*m_Touch);
}

void VCButtonLogic::Update(float deltaTime, VCTouchPool& pool)
{
    m_PressBeganThisFrame = false;
    m_PressEndedThisFrame = false;
    // With skipCollisionDetection the touches are ignored for both press and release, so only
    // outside calls such as SetForcePressed change the state.
    bool walk = !m_Settings.skipCollisionDetection;
    if (walk && m_Pressed)
    {
        if (PressEnded() && !m_Settings.toggle)
            SetPressed(false);
        // A button still held needs no new finger. One released just above goes on to the walk, so
        // another finger can press it in the same frame.
        if (m_Pressed && !m_Settings.toggle)
            walk = false;
    }
    if (walk)
    {
        for (VCTouchWrapper& record : pool.Records())
        {
            if (record.phase == kVCEnded || record.phase == kVCCanceled)
                continue;
            if (m_Settings.touchMustBeginOnCollider && record.phase != kVCBegan)
                continue;
            if (!m_Settings.anyTouchActivatesControl && !m_View.Colliding(record))
                continue;
            // Assigned before SetPressed, which clears the touch again when a toggle switches off.
            // Without toggle, the last matching record in slot order is the one kept.
            m_Touch = &record;
            m_TouchKeeper = pool.Keeper();
            SetPressed(m_Settings.toggle ? !m_Pressed : true);
        }
    }
    // The frame of the press adds no time. A press followed by two updates of 0.02 s gives a hold
    // time of 0.04.
    if (m_Pressed && !m_PressBeganThisFrame)
    {
        m_HoldTime += deltaTime;
        for (const auto& handler : OnHold)
            handler(*this);
    }
    UpdateVisibility();
}

void VCButtonLogic::UpdateVisibility()
{
    // The view hears of a state only when it differs from the one last shown.
    if (m_Pressed == m_LastPressedState)
        return;
    m_LastPressedState = m_Pressed;
    m_View.ShowPressedState(m_Pressed);
}

// --- Directional pad ---

std::vector<std::string> VCDPadLogic::Init(const Parts& parts, bool joystickMeasuresFromCenter)
{
    std::vector<std::string> warnings = InitBase(parts, joystickMeasuresFromCenter);
    for (std::string& warning : InitButtons(parts))
        warnings.push_back(std::move(warning));
    return warnings;
}

std::vector<std::string> VCDPadLogic::InitBase(const Parts& parts, bool joystickMeasuresFromCenter)
{
    // A stick measured from the touch reads zero wherever the finger lands, so touching one side
    // of the pad would press no direction until the finger moves.
    if (parts.joystick != nullptr && !joystickMeasuresFromCenter)
        return {kRelativeToCenterWarning};
    return {};
}

std::vector<std::string> VCDPadLogic::InitButtons(const Parts& parts)
{
    std::vector<std::string> warnings;
    // The released graphics first: in joystick mode the buttons show the pad.
    for (const int32_t direction : {kDirectionLeft, kDirectionRight, kDirectionUp, kDirectionDown})
        SetPressedGraphics(parts, direction, false);
    if (JoystickMode(parts))
    {
        const std::pair<VCButtonLogic*, const char*> buttons[] = {
            {parts.left, "LeftButton"}, {parts.right, "RightButton"}, {parts.down, "DownButton"}, {parts.up, "UpButton"}};
        for (const auto& [button, name] : buttons)
        {
            if (button == nullptr || button->Settings().skipCollisionDetection)
                continue;
            warnings.push_back(std::string("When DPad is in JoystickMode, Buttons should have skipCollisionDetection set to true.  Setting "
                                           "it automatically for ") +
                               name);
            // Otherwise a finger on the button would press it on its own, whatever the stick says.
            // The change is made in the settings object the button refers to, so it outlasts this
            // call.
            button->Settings().skipCollisionDetection = true;
        }
    }
    return warnings;
}

void VCDPadLogic::Update(const Parts& parts)
{
    if (JoystickMode(parts))
        UpdateStateJoystickMode(parts);
    else
        UpdateStateNonJoystickMode(parts);
}

// The signs of the stick's axes press the directions; diagonals press two.
void VCDPadLogic::UpdateStateJoystickMode(const Parts& parts)
{
    // These axes have the dead zone applied, so small deflections press nothing. Axes of (0.4,
    // -0.2) set right and down, giving a field of 8 + 2 = 10.
    const float x = parts.joystick->AxisX();
    const float y = parts.joystick->AxisY();
    SetPressed(parts, kDirectionRight, x > 0.0f && m_Settings.XAxisEnabled);
    SetPressed(parts, kDirectionLeft, x < 0.0f && m_Settings.XAxisEnabled);
    SetPressed(parts, kDirectionUp, y > 0.0f && m_Settings.YAxisEnabled);
    SetPressed(parts, kDirectionDown, y < 0.0f && m_Settings.YAxisEnabled);
}

// The pad mirrors its buttons; a missing one counts as released.
void VCDPadLogic::UpdateStateNonJoystickMode(const Parts& parts)
{
    // A disabled axis is skipped, so its bits keep their last values, whereas joystick mode clears
    // them.
    if (m_Settings.XAxisEnabled)
    {
        SetPressed(parts, kDirectionLeft, parts.left != nullptr && parts.left->Pressed());
        SetPressed(parts, kDirectionRight, parts.right != nullptr && parts.right->Pressed());
    }
    if (m_Settings.YAxisEnabled)
    {
        SetPressed(parts, kDirectionUp, parts.up != nullptr && parts.up->Pressed());
        SetPressed(parts, kDirectionDown, parts.down != nullptr && parts.down->Pressed());
    }
}

// Takes a single direction; a combination such as up with left (5) gives kDirectionNone.
int32_t VCDPadLogic::GetOpposite(int32_t direction)
{
    switch (direction)
    {
    case kDirectionUp:
        return kDirectionDown;
    case kDirectionDown:
        return kDirectionUp;
    case kDirectionLeft:
        return kDirectionRight;
    case kDirectionRight:
        return kDirectionLeft;
    default:
        return kDirectionNone;
    }
}

void VCDPadLogic::SetPressed(const Parts& parts, int32_t direction, bool value)
{
    // Stops repeats, so a button is forced only when its direction changes and not on each frame.
    if (Pressed(direction) == value)
        return;
    SetBitfield(direction, value);
    SetPressedGraphics(parts, direction, value);
}

// In joystick mode the buttons show the directions; in buttons mode they
// show themselves.
void VCDPadLogic::SetPressedGraphics(const Parts& parts, int32_t direction, bool value)
{
    if (!JoystickMode(parts))
        return;
    // Any value other than left, right or up picks the down button, so callers must pass exactly
    // one direction.
    VCButtonLogic* button = direction == kDirectionLeft    ? parts.left
                            : direction == kDirectionRight ? parts.right
                            : direction == kDirectionUp    ? parts.up
                                                           : parts.down;
    if (button != nullptr)
        button->SetForcePressed(value);
}

namespace
{
// As the script runtime writes a single: seven significant digits.
std::string SingleText(float value)
{
    return VelkoEngine::FormatSingle(value, "G");
}
} // namespace

// Each line has a fixed row, so a missing control leaves a gap and the others do not move.
std::vector<VCLabel> SuiteTestLabels(const VCDPadLogic* pad, const VCAnalogJoystickLogic* stick, const VCButtonLogic* button)
{
    std::vector<VCLabel> labels;
    if (stick != nullptr)
        labels.push_back({{10, 10, 300, 20}, "Joystick Axes: " + SingleText(stick->AxisX()) + " " + SingleText(stick->AxisY())});
    if (button != nullptr)
        labels.push_back({{10, 30, 300, 20}, "Button Hold (s): " + SingleText(button->HoldTime())});
    if (pad != nullptr)
    {
        std::string text = "DPad: ";
        text += pad->Left() ? "Left " : "";
        text += pad->Right() ? "Right " : "";
        text += pad->Up() ? "Up " : "";
        text += pad->Down() ? "Down " : "";
        // Shown only when no bit is set; with right and up pressed the text is "DPad: Right Up ".
        text += pad->Pressed(kDirectionNone) ? "(No Direction)" : "";
        labels.push_back({{10, 50, 300, 20}, text});
    }
    labels.push_back({{10, 70, 300, 20}, "Move cube using controls"});
    labels.push_back({{10, 90, 300, 20}, "Double tap joystick / Press A for particles"});
    return labels;
}

std::vector<VCLabel> TwinStickLabels()
{
    return {{{10, 70, 600, 20}, "Left side of screen handles movement, right side of screen handles rotation + firing."},
            {{10, 90, 600, 20}, "Check the \"Hide Moving Part\" Option of a Joystick to set it completely invisible."}};
}
} // namespace VirtualControls
