/*
 * Turns raw key, mouse and joystick state into named axis values and answers queries about keys,
 * buttons and axes. Setters write the state; ProcessInput then merges the joysticks into row 0 and
 * lets each InputAxis compute its value through the manager's own getters. Named queries scan the
 * axis list and combine axes that share a name. ClearKeysDownUp belongs after the frame's readers,
 * since it wipes the down and up sets, mouse deltas and typed text they depend on.
 */
#include "Runtime/Objects/Input/InputManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Utilities/HashString.h"

// ---------------------------------------------------------------------------
// InputAxis

void InputAxis::SetName(const std::string& name)
{
    // Name and hash must change together: named lookups compare the hash first, so a stale one
    // would hide the axis.
    m_Name = name;
    m_NameHash = HashString(m_Name.c_str());
}

// Clamping at 0 keeps a large step from crossing over: 0.02 with gravity 3 and dt 0.1 ends at 0,
// not -0.28.
void InputAxis::ApplyGravity(float dt)
{
    if (gravity == 0.0f)
        return;
    const float step = dt * gravity;
    if (m_Value > 0.0f)
        m_Value = std::max(0.0f, m_Value - step);
    else if (m_Value < 0.0f)
        m_Value = std::min(0.0f, m_Value + step);
}

// Key axes build on the previous value, while joystick and mouse axes replace it. The stored value
// is therefore un-negated before the switch and negated again after it; without the first step an
// inverted key axis would flip sign on every update.
void InputAxis::Update(const InputManager& input, float dt)
{
    // An inverted axis keeps its value negated.
    if (invert)
        m_Value = -m_Value;

    switch (type)
    {
    case kJoystickAxis:
    {
        // Sensitivity applies before the dead zone, and the remaining range is rescaled so the
        // value leaves the zone at 0 without a jump. With dead 0.19 and sensitivity 1, 0.595 gives
        // 0.405 / 0.81 = 0.5.
        float v = sensitivity * input.GetJoystickAxis(joyNum, axis);
        if (v > 1.0f)
            v = 1.0f;
        else if (v < -1.0f)
            v = -1.0f;
        else if (-dead < v && v < dead)
            v = 0.0f;
        else if (v > 0.0f)
            v = (v - dead) / (1.0f - dead);
        else
            v = -((-v - dead) / (1.0f - dead));
        m_Value = v;
        break;
    }
    case kMouseMovementAxis:
    {
        // Indices 2 and 3 cross over here: axis 3 reads component 2, while axis 2 reads component
        // 3. The delta is not scaled by dt.
        const int component = axis == 0 ? 0 : axis == 1 ? 1 : axis == 3 ? 2 : 3;
        m_Value = sensitivity * input.GetMouseDelta(component);
        break;
    }
    case kKeyAxis:
    {
        // Opposite keys held together match none of the branches below, so the value stays put.
        const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
        const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
        if (positive && !negative)
        {
            // With snap, a reversal spends one update at exactly 0 and climbs from the next.
            // Without it gravity helps: from -0.5 with sensitivity 3, gravity 3 and dt 0.1, the
            // value reaches -0.2 and then 0.1 in one update.
            if (snap && m_Value < 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value += dt * sensitivity;
                if (m_Value < 0.0f)
                    m_Value += dt * gravity;
            }
            m_Value = std::min(m_Value, 1.0f);
        }
        else if (negative && !positive)
        {
            if (snap && m_Value > 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value -= dt * sensitivity;
                if (m_Value > 0.0f)
                    m_Value -= dt * gravity;
            }
            m_Value = std::max(m_Value, -1.0f);
        }
        else if (!positive && !negative)
            ApplyGravity(dt);
        break;
    }
    default:
        break;
    }

    if (invert)
        m_Value = -m_Value;
}

// ---------------------------------------------------------------------------
// Default axes

namespace
{
InputAxis KeyAxis(const char* name, const char* positive, const char* negative, const char* altPositive, const char* altNegative)
{
    InputAxis axis(name);
    axis.positiveButton = StringToKeyCode(positive);
    axis.negativeButton = StringToKeyCode(negative);
    axis.altPositiveButton = StringToKeyCode(altPositive);
    axis.altNegativeButton = StringToKeyCode(altNegative);
    axis.sensitivity = 3.0f;
    axis.gravity = 3.0f;
    axis.snap = true;
    axis.dead = 0.001f;
    return axis;
}

InputAxis ButtonAxis(const char* name, const char* positive, const char* altPositive)
{
    InputAxis axis(name);
    axis.positiveButton = StringToKeyCode(positive);
    axis.altPositiveButton = StringToKeyCode(altPositive);
    // Large enough to act as a switch: a frame of 1 ms already covers the full range, 0.001 x 1000
    // = 1.
    axis.sensitivity = 1000.0f;
    axis.gravity = 1000.0f;
    axis.snap = false;
    axis.dead = 0.001f;
    return axis;
}

InputAxis MouseAxis(const char* name, int component)
{
    InputAxis axis(name);
    axis.type = InputAxis::kMouseMovementAxis;
    axis.axis = component;
    axis.sensitivity = 0.1f;
    axis.dead = 0.0f;
    axis.gravity = 0.0f;
    return axis;
}

InputAxis JoystickAxis(const char* name, int index, bool invert)
{
    InputAxis axis(name);
    axis.type = InputAxis::kJoystickAxis;
    axis.axis = index;
    axis.joyNum = 0;
    axis.sensitivity = 1.0f;
    axis.gravity = 0.0f;
    axis.dead = 0.19f;
    axis.snap = false;
    axis.invert = invert;
    return axis;
}
} // namespace

// Appends without clearing, so Reset empties the list first. Repeated names are separate axes:
// "Horizontal" exists once for keys and once for the joystick, and GetAxis picks the stronger.
void InputManager::MakeDefaultInputAxes(std::vector<InputAxis>& axes)
{
    axes.push_back(KeyAxis("Horizontal", "right", "left", "d", "a"));
    axes.push_back(KeyAxis("Vertical", "up", "down", "w", "s"));
    axes.push_back(ButtonAxis("Fire1", "left ctrl", "mouse 0"));
    axes.push_back(ButtonAxis("Fire2", "left alt", "mouse 1"));
    axes.push_back(ButtonAxis("Fire3", "left shift", "mouse 2"));
    axes.push_back(ButtonAxis("Jump", "space", ""));
    axes.push_back(MouseAxis("Mouse X", 0));
    axes.push_back(MouseAxis("Mouse Y", 1));
    axes.push_back(MouseAxis("Mouse ScrollWheel", 2));
    axes.push_back(JoystickAxis("Horizontal", 0, false));
    axes.push_back(JoystickAxis("Vertical", 1, true));
    axes.push_back(ButtonAxis("Fire1", "joystick button 0", ""));
    axes.push_back(ButtonAxis("Fire2", "joystick button 1", ""));
    axes.push_back(ButtonAxis("Fire3", "joystick button 2", ""));
    axes.push_back(ButtonAxis("Jump", "joystick button 3", ""));
    AddSubmitCancelAxes(axes);
}

void InputManager::AddSubmitCancelAxes(std::vector<InputAxis>& axes)
{
    axes.push_back(ButtonAxis("Submit", "return", "joystick button 0"));
    axes.push_back(ButtonAxis("Submit", "enter", "space"));
    axes.push_back(ButtonAxis("Cancel", "escape", "joystick button 1"));
}

// ---------------------------------------------------------------------------
// InputManager

InputManager::InputManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    MakeDefaultInputAxes(m_Axes);
}

InputManager::~InputManager() = default;

void InputManager::CheckConsistency()
{
    ResetInputAxes();
}

void InputManager::Reset()
{
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultInputAxes(m_Axes);
}

void InputManager::ProcessInput()
{
    TimeManager* time = GetTimeManagerPtr();
    ProcessInput(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

// The merge must precede the axis updates, because axes with joyNum 0 read row 0. That row is
// rebuilt on each call, so a value written to joystick 0 from outside is overwritten. The sign
// survives: -0.8 beats 0.5 and yields -0.8.
void InputManager::ProcessInput(float dt)
{
    // Joystick 0 holds, per axis, the deflection of the joystick that moved
    // furthest (the lowest-numbered on a tie).
    float* combined = m_JoystickAxes[0];
    std::fill(combined, combined + kJoystickAxisCount, 0.0f);
    for (int joystick = 1; joystick < kJoystickCount; ++joystick)
    {
        for (int a = 0; a < kJoystickAxisCount; ++a)
        {
            if (std::fabs(m_JoystickAxes[joystick][a]) > std::fabs(combined[a]))
                combined[a] = m_JoystickAxes[joystick][a];
        }
    }
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

void InputManager::ClearKeysDownUp()
{
    m_Down.reset();
    m_Up.reset();
    std::fill(m_MouseDelta, m_MouseDelta + kMouseMovementCount, 0.0f);
    m_InputString.clear();
}

// Held keys are dropped without entering the up set, so no release is reported for them, and a
// later SetKeyState with down true counts as a fresh press.
void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.SetValue(0.0f);
    m_Held.reset();
    m_Down.reset();
    m_Up.reset();
    for (auto& joystick : m_JoystickAxes)
        std::fill(joystick, joystick + kJoystickAxisCount, 0.0f);
    std::fill(m_MouseDelta, m_MouseDelta + kMouseMovementCount, 0.0f);
}

// Presses and releases are detected against the held set: a repeated down for a held key adds no
// new press, and releasing a key that isn't held does nothing. A press and release within one
// frame leave the key in both the down and up sets.
void InputManager::SetKeyState(int keyCode, bool down)
{
    if (keyCode <= 0 || keyCode >= kKeyCodeCount)
        return;
    if (down)
    {
        if (!m_Held.test(keyCode))
            m_Down.set(keyCode);
        m_Held.set(keyCode);
    }
    else
    {
        if (m_Held.test(keyCode))
            m_Up.set(keyCode);
        m_Held.reset(keyCode);
    }
}

void InputManager::SetJoystickAxis(int joystick, int axis, float value)
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[joystick][axis] = value;
}

float InputManager::GetJoystickAxis(int joystick, int axis) const
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickAxes[joystick][axis];
}

void InputManager::SetMouseDelta(int component, float value)
{
    if (component >= 0 && component < kMouseMovementCount)
        m_MouseDelta[component] = value;
}

float InputManager::GetMouseDelta(int component) const
{
    return component >= 0 && component < kMouseMovementCount ? m_MouseDelta[component] : 0.0f;
}

// Testing the down set too lets a key pressed and released between two updates still count for one
// frame, so key axes react to it.
bool InputManager::GetKey(int keyCode) const
{
    return keyCode > 0 && keyCode < kKeyCodeCount && (m_Held.test(keyCode) || m_Down.test(keyCode));
}

bool InputManager::GetKeyDown(int keyCode) const
{
    return keyCode > 0 && keyCode < kKeyCodeCount && m_Down.test(keyCode);
}

bool InputManager::GetKeyUp(int keyCode) const
{
    return keyCode > 0 && keyCode < kKeyCodeCount && m_Up.test(keyCode);
}

// Calls visit on the axes of that name until one call returns true, and answers whether one did.
// The hash is a cheap first filter; the string comparison rules out collisions.
template <class Name, class Visit> bool InputManager::AnyAxisNamed(const Name& name, uint32_t hash, Visit visit) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetNameHash() == hash && axis.GetName() == name && visit(axis))
            return true;
    }
    return false;
}

// Unassigned (0) and out-of-range codes are skipped, since the bitset's test would throw past its
// end.
bool InputManager::AnyButtonIn(const InputAxis& axis, const std::bitset<kKeyCodeCount>& set) const
{
    for (int key : {axis.positiveButton, axis.negativeButton, axis.altPositiveButton, axis.altNegativeButton})
    {
        if (key > 0 && key < kKeyCodeCount && set.test(key))
            return true;
    }
    return false;
}

float InputManager::GetAxis(const std::string& name) const
{
    return GetAxisNamed(name, HashString(name.c_str()));
}

float InputManager::GetAxis(const char* name, uint32_t hash) const
{
    return GetAxisNamed(name, hash);
}

template <class Name> float InputManager::GetAxisNamed(const Name& name, uint32_t hash) const
{
    float result = 0.0f;
    AnyAxisNamed(name, hash,
                 [&](const InputAxis& axis)
                 {
                     // The strict comparison keeps the earlier axis on a tie, and the sign is
                     // preserved: 0.3 and -0.7 give -0.7. Returning false keeps the search going;
                     // with no match the result stays 0.
                     if (std::fabs(axis.GetValue()) > std::fabs(result))
                         result = axis.GetValue();
                     return false;
                 });
    return result;
}

// Held accepts an axis of any type, whereas down and up consider key axes alone. One matching
// button is enough, so releasing one of two buttons on a name reports up even while the other is
// held.
template <class Name> bool InputManager::GetButtonNamed(const Name& name, uint32_t hash, ButtonQuery query) const
{
    switch (query)
    {
    case kButtonHeld:
        return AnyAxisNamed(name, hash, [&](const InputAxis& axis) { return AnyButtonIn(axis, m_Held) || AnyButtonIn(axis, m_Down); });
    case kButtonDown:
        return AnyAxisNamed(name, hash,
                            [&](const InputAxis& axis) { return axis.type == InputAxis::kKeyAxis && AnyButtonIn(axis, m_Down); });
    default:
        return AnyAxisNamed(name, hash, [&](const InputAxis& axis) { return axis.type == InputAxis::kKeyAxis && AnyButtonIn(axis, m_Up); });
    }
}

bool InputManager::GetButton(const std::string& name) const
{
    return GetButtonNamed(name, HashString(name.c_str()), kButtonHeld);
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    return GetButtonNamed(name, HashString(name.c_str()), kButtonDown);
}

bool InputManager::GetButtonUp(const std::string& name) const
{
    return GetButtonNamed(name, HashString(name.c_str()), kButtonUp);
}

bool InputManager::GetButton(const char* name, uint32_t hash) const
{
    return GetButtonNamed(name, hash, kButtonHeld);
}

bool InputManager::GetButtonDown(const char* name, uint32_t hash) const
{
    return GetButtonNamed(name, hash, kButtonDown);
}

bool InputManager::GetButtonUp(const char* name, uint32_t hash) const
{
    return GetButtonNamed(name, hash, kButtonUp);
}

// The key-name table's set-up and clean-up are registered with this class, whose axes are stored
// by key name.
VELKO_IMPLEMENT_OBJECT_SERIALIZE(InputManager)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(InputManager, &InitializeKeyNameTable, nullptr, &CleanupKeyNameTable)

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerFromContext(ManagerContext::kInputManager));
}

InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}
