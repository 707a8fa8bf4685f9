/*
 * Turns the current touch snapshot into mouse state in the input manager and into events for the
 * installed sink. EmulateMouseFromTouches works in a fixed order: buttons, position and movement,
 * then a move or drag event, then button changes. Those events start from FillEmulatedMouseEvent,
 * which reads the position back from the input manager, so that has to be updated first. s_State
 * carries values between frames, and presses, releases and movement are found by comparing with
 * it.
 */
#include "Runtime/Objects/Input/MouseEmulation.h"

#include <algorithm>
#include <limits>

#include "Core/Misc/Hook.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Objects/Input/TouchInput.h"

namespace
{
struct EmulatedMouseState
{
    // What the sink was last told about buttons 0 and 1. The third button reaches the input
    // manager but posts no event.
    bool reportedHeld[2] = {false, false};
    unsigned previousActiveCount = 0;
    // Average position in the last frame that had touches, in pixels with y growing upwards.
    Vector2f previousPosition;
};

EmulatedMouseState s_State;
Hook<void(const EmulatedMouseEvent& event)> s_MouseEventSink("MouseEventSink");

void Post(const EmulatedMouseEvent& event)
{
    s_MouseEventSink.CallIfFilled(event);
}
} // namespace

void SetMouseEventSink(MouseEventSink sink)
{
    s_MouseEventSink.Fill(sink);
}

void ResetEmulatedMouseState()
{
    s_State = EmulatedMouseState();
}

void FillEmulatedMouseEvent(EmulatedMouseEvent& event)
{
    event = EmulatedMouseEvent();
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
    {
        const Vector2f& mouse = input->GetMousePosition();
        // Flips y to the event's top-left origin: at height 1136 a mouse y of 1000 becomes 136.
        event.position = Vector2f(mouse.x, float(GetScreenManager().GetHeight()) - mouse.y);
        event.delta = Vector2f(input->GetMouseDelta(0), input->GetMouseDelta(1));
    }
    event.pressure = 1.0f;
    event.clickCount = 1;
    // With no active touch, as when the last finger lifts, the loop does not run and the click
    // count stays 1.
    const int active = GetActiveTouchCount();
    Touch touch;
    for (int i = 0; i < active; ++i)
    {
        if (GetFrameTouch(i, touch))
            event.clickCount = std::max(event.clickCount, int(touch.m_TapCount));
    }
}

void SendEmulatedMouseButton(int button, bool down)
{
    EmulatedMouseEvent event;
    FillEmulatedMouseEvent(event);
    event.button = button;
    event.type = down ? kMouseDownEvent : kMouseUpEvent;
    Post(event);
    if (!down)
    {
        // Moves the pointer out of every GUI area.
        EmulatedMouseEvent away;
        away.type = kMouseUpEvent;
        away.position = Vector2f(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        Post(away);
    }
}

void EmulateMouseFromTouches()
{
    InputManager* input = GetInputManagerPtr();
    const unsigned active = unsigned(GetActiveTouchCount());
    bool held[3];
    for (unsigned i = 0; i < 3; ++i)
    {
        held[i] = i < active;
        // Leaves alone a button that is up now and was up last frame. With one touch now and two
        // before, button 0 is set down, 1 is released and 2 is not written.
        if (input != nullptr && input->GetEmulateMouse() && !(i >= active && i >= s_State.previousActiveCount))
            input->SetKeyState(kKeyCodeMouse0 + int(i), held[i]);
    }
    s_State.previousActiveCount = active;

    // This count includes touches that ended this frame, so the position is still updated in the
    // frame of a release.
    const int count = GetFrameTouchCount();
    if (count > 0 && input != nullptr)
    {
        Vector2f sum(0.0f, 0.0f);
        Touch touch;
        for (int i = 0; i < count; ++i)
        {
            if (GetFrameTouch(i, touch))
                sum += touch.m_Position;
        }
        const Vector2f average = sum * (1.0f / float(count));
        input->SetMousePosition(average);
        input->SetMouseDelta(0, average.x - s_State.previousPosition.x);
        input->SetMouseDelta(1, average.y - s_State.previousPosition.y);
        input->SetMouseDelta(2, 0.0f);
        input->SetMouseDelta(3, 0.0f);
        s_State.previousPosition = average;
    }

    if (input != nullptr)
    {
        float lengthSquared = 0.0f;
        for (int c = 0; c < InputManager::kMouseMovementCount; ++c)
            lengthSquared += input->GetMouseDelta(c) * input->GetMouseDelta(c);
        if (lengthSquared > 1e-6f)
        {
            EmulatedMouseEvent event;
            FillEmulatedMouseEvent(event);
            event.type = kMouseMoveEvent;
            event.button = 0;
            // A drag needs a press posted in an earlier frame. Movement in the press frame itself
            // goes out as a move, ahead of the down event below. Button 1 wins when both are held.
            if (held[0] && s_State.reportedHeld[0])
                event.type = kMouseDragEvent;
            if (held[1] && s_State.reportedHeld[1])
            {
                event.type = kMouseDragEvent;
                event.button = 1;
            }
            Post(event);
        }
    }

    for (int button = 0; button < 2; ++button)
    {
        if (held[button] != s_State.reportedHeld[button])
        {
            SendEmulatedMouseButton(button, held[button]);
            s_State.reportedHeld[button] = held[button];
        }
    }
}
