#pragma once

#include <cstdint>

#include "Core/Math/Vector2.h"

// The engine's GUI event: what the platform layer queues and what GUI code
// reads through the script-side Event. Mouse positions are in GUI
// coordinates (pixels, origin top left, y downwards).
enum EventType
{
    kEventMouseDown = 0,
    kEventMouseUp = 1,
    kEventMouseMove = 2,
    kEventMouseDrag = 3,
    kEventKeyDown = 4,
    kEventKeyUp = 5,
    kEventScrollWheel = 6,
    kEventRepaint = 7,
    kEventLayout = 8,
    kEventDragUpdated = 9,
    kEventDragPerform = 10,
    kEventIgnore = 11,
    kEventUsed = 12,
    kEventValidateCommand = 13,
    kEventExecuteCommand = 14,
    kEventDragExited = 15,
    kEventContextClick = 16,
};

enum EventModifiers
{
    kModifierShift = 1,
    kModifierControl = 2,
    kModifierAlt = 4,
    kModifierCommand = 8,
    kModifierNumeric = 16,
    kModifierCapsLock = 32,
    kModifierFunctionKey = 64,
};

struct InputEvent
{
    InputEvent() = default;
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    int GetType() const { return int(int32_t(type)); }
    void SetType(int value) { type = value; }
    void Use() { type = kEventUsed; }
    // Owned copy; null clears it.
    void SetCommandName(const char* name);

    int64_t type = kEventIgnore;
    Vector2f mousePosition{0.0f, 0.0f};
    Vector2f delta{0.0f, 0.0f};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    char* commandName = nullptr;
};
