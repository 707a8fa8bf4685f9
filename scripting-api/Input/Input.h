#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"
#include "Core/Utilities/HashStringConstant.h"
#include "scripting-api/Input/KeyCode.h"
#include "scripting-api/Math/Vector.h"

struct InternalCallTable;

namespace VelkoEngine
{
enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};

// One finger of the frame, as the touch layer froze it.
struct Touch
{
    int32_t m_FingerId = 0;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta = 0.0f;
    int32_t m_TapCount = 0;
    TouchPhase m_Phase = TouchPhase::Began;

    int32_t fingerId() const;
    Vector2 position() const;
    Vector2 rawPosition() const { return m_RawPosition; }
    Vector2 deltaPosition() const;
    float deltaTime() const;
    int32_t tapCount() const;
    TouchPhase phase() const;
};

// A button or axis name written in a C++ script: its hash is taken when the
// program is compiled, so a query builds no script string and hashes nothing.
// Keys go by KeyCode.
struct InputName
{
    consteval InputName(const char* name) : text(name), hash(HashStringConstant(name)) {}
    const char* text;
    uint32_t hash;
};

// Keys, buttons, axes, the mouse and touches of the current frame. Key codes
// are the KeyCode values; names are the key table's. A name as a script
// string and one as an InputName answer alike. Before the input manager is
// loaded keys and buttons read false, axes 0 and the mouse the origin. Main
// thread only.
struct Input
{
    // Codes 1..569 answer the key state; 0 answers false; any other code
    // raises "Invalid KeyCode enum.".
    static bool GetKey(int32_t key);
    static bool GetKey(KeyCode key) { return GetKey(int32_t(key)); }
    // A name the key table does not know raises "Input Key named: <name> is
    // unknown".
    static bool GetKey(Trellis::ScriptString* name);
    static bool GetKeyDown(int32_t key);
    static bool GetKeyDown(KeyCode key) { return GetKeyDown(int32_t(key)); }
    static bool GetKeyDown(Trellis::ScriptString* name);
    static bool GetKeyUp(int32_t key);
    static bool GetKeyUp(KeyCode key) { return GetKeyUp(int32_t(key)); }
    static bool GetKeyUp(Trellis::ScriptString* name);
    // Unknown axis and button names read 0 or false.
    static float GetAxis(Trellis::ScriptString* axisName);
    static bool GetButton(Trellis::ScriptString* buttonName);
    static bool GetButtonDown(Trellis::ScriptString* buttonName);
    static bool GetButtonUp(Trellis::ScriptString* buttonName);
    static float GetAxis(InputName axisName);
    static bool GetButton(InputName buttonName);
    static bool GetButtonDown(InputName buttonName);
    static bool GetButtonUp(InputName buttonName);
    // Buttons 0..6; any other raises "Invalid mouse button index.".
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    // Screen pixels, origin at the bottom left; z is 0.
    static Vector3 mousePosition();
    static Trellis::ScriptString* inputString();
    // One description per connected controller, in controller order.
    static Trellis::ScriptArrayOf<Trellis::ScriptString*>* GetJoystickNames();
    // The platform's input reset, which changes nothing on this platform.
    static void ResetInputAxes();
    static int32_t touchCount();
    // An index outside 0..touchCount - 1 raises "Index out of bounds.".
    static Touch GetTouch(int32_t index);
    // A new array of this frame's touches (empty without any); touchCount
    // with GetTouch reads the same without allocating.
    static Trellis::ScriptArrayOf<Touch>* touches();
    static bool multiTouchEnabled();
    static void set_multiTouchEnabled(bool value);
    static void set_imeCompositionMode(IMECompositionMode mode);
    static Trellis::ScriptString* compositionString();
    static void set_compositionCursorPos(Vector2 position);
};

// The class's internal calls.
InternalCallTable GetInputInternalCalls();

} // namespace VelkoEngine
