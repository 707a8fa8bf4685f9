#pragma once

// The directional pad's component: its direction bits, its registry, and
// the joystick mode, in which a joystick's axes press the directions; the
// subclass adds what shows them and what presses them otherwise.
#include "game/controls/VCAnalogJoystickBase.h"

namespace VirtualControlScripts
{
struct VCDPadBase : VelkoEngine::TrellisBehaviour, VCDPadSettings
{
    static inline VCRegistry<VCDPadBase>* _instancesByVcName = nullptr;
    Trellis::ScriptString* vcName = nullptr;
    // When set, the pad is in joystick mode.
    Ref<VCAnalogJoystickBase> joystick = nullptr;
    // Keyboard emulation: stored with the control, no behaviour on a device.
    bool debugKeysEnabled = false;
    bool debugTouchKeysTogglesPress = false;
    int32_t debugLeftKey = int32_t(VelkoEngine::KeyCode::Keypad4);
    int32_t debugRightKey = int32_t(VelkoEngine::KeyCode::Keypad6);
    int32_t debugUpKey = int32_t(VelkoEngine::KeyCode::Keypad8);
    int32_t debugDownKey = int32_t(VelkoEngine::KeyCode::Keypad5);

    // The bits (`_pressedField`) and the modes' rules.
    VCDPadLogic logic{*this};

    static VCDPadBase* GetInstance(const char* name) { return VirtualControlScripts::GetInstance<VCDPadBase>(name); }
    void AddInstance() { VirtualControlScripts::AddInstance(this, vcName); }

    // The stick of joystick mode (null: not in it); a subclass adds its buttons.
    VCDPadLogic::Parts JoystickParts() { return {JoystickMode() ? joystick->Logic() : nullptr}; }
    bool Init();
    void Start() { Init(); }
    void Update() { logic.Update(JoystickParts()); }

    bool Left() { return logic.Left(); }
    bool Right() { return logic.Right(); }
    bool Up() { return logic.Up(); }
    bool Down() { return logic.Down(); }
    bool Pressed(int32_t direction) { return logic.Pressed(direction); }
    bool JoystickMode() { return static_cast<bool>(joystick); }
    static int32_t GetOpposite(int32_t direction) { return VCDPadLogic::GetOpposite(direction); }
    void SetBitfield(int32_t direction, bool on) { logic.SetBitfield(direction, on); }
};
} // namespace VirtualControlScripts
