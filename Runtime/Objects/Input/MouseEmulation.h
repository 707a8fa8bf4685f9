#pragma once

#include "Core/Math/Vector2.h"

// A touch screen has no mouse: each frame the first touches drive the input
// manager's mouse buttons 0..2, position and movement, and post the GUI's
// mouse events. Main thread only.

// Script EventType values used here.
enum EmulatedMouseEventType
{
    kMouseDownEvent = 0,
    kMouseUpEvent = 1,
    kMouseMoveEvent = 2,
    kMouseDragEvent = 3,
};

// A GUI mouse event: position with the origin at the top left.
struct EmulatedMouseEvent
{
    int type = 0;
    Vector2f position;
    Vector2f delta;
    int button = 0;
    float pressure = 0.0f;
    int clickCount = 0;
};

// Where the events go: the GUI's event queue once it exists (the GUI fills
// the hook "MouseEventSink" through this); null empties it and drops them.
typedef void (*MouseEventSink)(const EmulatedMouseEvent& event);
void SetMouseEventSink(MouseEventSink sink);

// Once per frame, at the end of UpdateTouches.
void EmulateMouseFromTouches();
void SendEmulatedMouseButton(int button, bool down);
void FillEmulatedMouseEvent(EmulatedMouseEvent& event);
// Back to the state at load (tests, player restart).
void ResetEmulatedMouseState();
