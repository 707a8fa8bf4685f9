#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/Input/KeyCodes.h"
#include "Core/Math/Vector2.h"

class InputManager;

// One named input axis. Key and button fields hold key codes and are stored
// as key names. Main thread only.
class InputAxis
{
public:
    enum Type
    {
        kKeyAxis = 0,
        kMouseMovementAxis = 1,
        kJoystickAxis = 2,
    };

    InputAxis() { SetName(""); }
    explicit InputAxis(const std::string& name) { SetName(name); }
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // Moves the value one frame of `dt` seconds on from the input state.
    virtual void Update(const InputManager& input, float dt);

    void SetName(const std::string& name);
    const std::string& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }
    float GetValue() const { return m_Value; }
    void SetValue(float value) { m_Value = value; }
    // Towards 0 by dt x gravity, stopping at 0.
    void ApplyGravity(float dt);

    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int negativeButton = 0;
    int positiveButton = 0;
    int altNegativeButton = 0;
    int altPositiveButton = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;
    int type = kKeyAxis;
    int axis = 0;
    int joyNum = 0;

    DECLARE_SERIALIZE(InputAxis)

private:
    template <class TransferFunction> void TransferButton(TransferFunction& transfer, int& button, const char* name);

    std::string m_Name;
    uint32_t m_NameHash = 0;
    float m_Value = 0.0f;
};

// The project's input axes and the engine's input state: key states as three
// bit sets, the mouse, joystick axes, the frame's typed text, the IME state
// and the quit request. The shell writes between frames, the player loop
// evaluates the axes once per frame, scripts read. Global manager slot 1.
class InputManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(InputManager)

public:
    enum
    {
        kMouseMovementCount = 4,
    };

    InputManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~InputManager() override;

    // After loading: every value and key state back to rest.
    void CheckConsistency() override;
    // The default axes only; composition text cleared.
    void Reset() override;

    // --- Per frame ---
    // Joystick 0 from the others, then every axis with the time manager's
    // delta time (0 without a time manager).
    void ProcessInput();
    void ProcessInput(float dt);
    // End of frame: down and up sets, mouse movement and typed text cleared.
    void ClearKeysDownUp();
    void ResetInputAxes();

    // --- Written by the shell ---
    void SetKeyState(int keyCode, bool down);
    // Indices outside 0..11 and 0..19 are ignored.
    void SetJoystickAxis(int joystick, int axis, float value);
    float GetJoystickAxis(int joystick, int axis) const;
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    // Horizontal, vertical and the two wheel components.
    void SetMouseDelta(int component, float value);
    float GetMouseDelta(int component) const;
    void AppendInputString(const std::string& text) { m_InputString += text; }
    const std::string& GetInputString() const { return m_InputString; }

    // --- Queries; codes outside 1..569 answer false ---
    // Held or went down this frame.
    bool GetKey(int keyCode) const;
    bool GetKeyDown(int keyCode) const;
    bool GetKeyUp(int keyCode) const;
    // Over every axis of that name: the value of largest magnitude.
    float GetAxis(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    // The same for a name whose HashString the caller already holds.
    float GetAxis(const char* name, uint32_t hash) const;
    bool GetButton(const char* name, uint32_t hash) const;
    bool GetButtonDown(const char* name, uint32_t hash) const;
    bool GetButtonUp(const char* name, uint32_t hash) const;

    // --- IME, quit, mouse emulation ---
    void SetCompositionString(const std::string& text) { m_CompositionString = text; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetQuitRequested(bool requested) { m_QuitRequested = requested; }
    bool IsQuitRequested() const { return m_QuitRequested; }
    void SetEmulateMouse(bool emulate) { m_EmulateMouse = emulate; }
    bool GetEmulateMouse() const { return m_EmulateMouse; }
    // The immediate-mode GUI's input-consumed flag.
    void SetInputConsumed(bool consumed) { m_InputConsumed = consumed; }
    bool IsInputConsumed() const { return m_InputConsumed; }

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

    // The 18 axes of a new manager, in order.
    static void MakeDefaultInputAxes(std::vector<InputAxis>& axes);
    // The "Submit", "Submit" and "Cancel" axes that data of version 1 lacks.
    static void AddSubmitCancelAxes(std::vector<InputAxis>& axes);

private:
    template <class Name, class Visit> bool AnyAxisNamed(const Name& name, uint32_t hash, Visit visit) const;
    enum ButtonQuery
    {
        kButtonHeld,
        kButtonDown,
        kButtonUp,
    };
    template <class Name> float GetAxisNamed(const Name& name, uint32_t hash) const;
    template <class Name> bool GetButtonNamed(const Name& name, uint32_t hash, ButtonQuery query) const;
    bool AnyButtonIn(const InputAxis& axis, const std::bitset<kKeyCodeCount>& set) const;

    std::vector<InputAxis> m_Axes;
    std::bitset<kKeyCodeCount> m_Held;
    std::bitset<kKeyCodeCount> m_Down;
    std::bitset<kKeyCodeCount> m_Up;
    float m_MouseDelta[kMouseMovementCount] = {};
    Vector2f m_MousePosition;
    float m_JoystickAxes[kJoystickCount][kJoystickAxisCount] = {};
    std::string m_InputString;
    std::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    int m_IMECompositionMode = 0;
    bool m_QuitRequested = false;
    bool m_EmulateMouse = true;
    bool m_InputConsumed = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(InputManager)

// The input manager of slot 1; GetInputManagerPtr answers null before the
// global managers are loaded.
InputManager& GetInputManager();
InputManager* GetInputManagerPtr();

template <class TransferFunction> void InputAxis::TransferButton(TransferFunction& transfer, int& button, const char* name)
{
    std::string keyName = KeyCodeToString(button);
    transfer.Transfer(keyName, name, kMetaFlag0x800);
    if constexpr (TransferFunction::IsReading())
    {
        bool present = true;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            present = transfer.DidReadLastProperty();
        if (present)
            button = StringToKeyCode(keyName);
    }
}

template <class TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(m_Name);
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferButton(transfer, negativeButton, "negativeButton");
    TransferButton(transfer, positiveButton, "positiveButton");
    TransferButton(transfer, altNegativeButton, "altNegativeButton");
    TransferButton(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kMetaFlag0x800);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", kMetaFlag0x800);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

template <class TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", kMetaFlag0x800);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionSmallerOrEqual(1))
            AddSubmitCancelAxes(m_Axes);
    }
}
