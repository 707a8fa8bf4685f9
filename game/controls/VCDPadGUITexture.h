#pragma once

// The directional pad: four buttons, or a joystick when its object carries
// one.
#include "game/controls/VirtualControlScriptSupport.h"
#include "game/controls/VCAnalogJoystickGUITexture.h"
#include "game/controls/VCButtonGUITexture.h"

namespace VirtualControlScripts
{
struct VCDPadGUITexture : VelkoEngine::TrellisBehaviour, VCDPadSettings
{
    Trellis::ScriptString* vcName = nullptr;
    // The joystick's object: when it carries a stick, the pad is in joystick mode.
    GameObject* joystick = nullptr;
    GameObject* leftVCButtonObject = nullptr;
    GameObject* rightVCButtonObject = nullptr;
    GameObject* upVCButtonObject = nullptr;
    GameObject* downVCButtonObject = nullptr;
    // Keyboard emulation: stored with the control, no behaviour on a device.
    bool debugKeysEnabled = false;
    bool debugTouchKeysTogglesPress = false;
    int32_t debugLeftKey = int32_t(VelkoEngine::KeyCode::Keypad4);
    int32_t debugRightKey = int32_t(VelkoEngine::KeyCode::Keypad6);
    int32_t debugUpKey = int32_t(VelkoEngine::KeyCode::Keypad8);
    int32_t debugDownKey = int32_t(VelkoEngine::KeyCode::Keypad5);

    std::unique_ptr<VCDPadWithButtons> logic;

    static VCDPadGUITexture* GetInstance(const char* name) { return VirtualControlScripts::GetInstance<VCDPadGUITexture>(name); }

    static VCButtonBase* ButtonOn(GameObject* object)
    {
        VCButtonGUITexture* button = GameScriptOf<VCButtonGUITexture>(object, "VCButtonGUITexture");
        return button != nullptr ? button->Logic() : nullptr;
    }
    VCDPadWithButtons::Parts Parts()
    {
        VCAnalogJoystickGUITexture* stick = GameScriptOf<VCAnalogJoystickGUITexture>(joystick, "VCAnalogJoystickGUITexture");
        return {stick != nullptr ? stick->Logic() : nullptr, ButtonOn(leftVCButtonObject), ButtonOn(rightVCButtonObject),
                ButtonOn(upVCButtonObject), ButtonOn(downVCButtonObject)};
    }

    void Start()
    {
        EnsureTouchController(gameObject());
        AddInstance(this, vcName);
    }
    // Set up in the first frame, when the stick and the buttons have started.
    void SetUp()
    {
        logic = std::make_unique<VCDPadWithButtons>(*this);
        VCAnalogJoystickGUITexture* stick = GameScriptOf<VCAnalogJoystickGUITexture>(joystick, "VCAnalogJoystickGUITexture");
        for (const std::string& warning : logic->Init(Parts(), stick == nullptr || stick->measureDeltaRelativeToCenter))
            VelkoEngine::Debug::LogWarning(Text(warning));
    }
    void Update()
    {
        if (logic == nullptr)
            SetUp();
        logic->Update(Parts());
    }
};
} // namespace VirtualControlScripts
