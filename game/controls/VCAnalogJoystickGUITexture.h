#pragma once

// The analog joystick drawn with GUI textures: a base and a knob that
// follows the touch; the settings are the stick's fields (its second base).
#include "game/controls/VirtualControlScriptSupport.h"
#include "game/controls/VCCollideableObject.h"

namespace VirtualControlScripts
{
struct VCAnalogJoystickGUITexture;

// Draws the stick with GUI textures: the base's and the knob's, the knob
// moved in pixels from its rest point.
struct VCJoystickTextures final : VCJoystickView
{
    explicit VCJoystickTextures(VCAnalogJoystickGUITexture& owner) : owner(owner) {}
    bool Colliding(const VCTouchWrapper& touch) override;
    VCVec2 KnobScreenPoint() override;
    void MoveTo(VCVec2 screenPoint) override;
    void SetKnobOffset(VCVec2 offsetPixels) override;
    void ShowStick(bool visible) override;
    void ShowKnob(bool visible) override;
    VCAnalogJoystickGUITexture& owner;
    // The knob's rest point, as parts of the screen.
    Vector3 knobRest;
};

struct VCAnalogJoystickGUITexture : VCCollideableObject, VCAnalogJoystickSettings
{
    Trellis::ScriptString* vcName = nullptr;
    Ref<GameObject> movingPart = nullptr;
    Ref<GameObject> basePart = nullptr;
    Ref<GameObject> colliderObject = nullptr;
    // Keyboard emulation: kept with the control, no behaviour on the device.
    // Keyboard emulation: stored with the control, no behaviour on a device.
    bool debugKeysEnabled = false;
    float debugTouchMovementSpeedPixels = 100.0f;
    int32_t debugTouchKey = int32_t(VelkoEngine::KeyCode::LeftControl);
    bool debugTouchKeyTogglesTouch = false;
    int32_t debugLeftKey = int32_t(VelkoEngine::KeyCode::LeftArrow);
    int32_t debugRightKey = int32_t(VelkoEngine::KeyCode::RightArrow);
    int32_t debugUpKey = int32_t(VelkoEngine::KeyCode::UpArrow);
    int32_t debugDownKey = int32_t(VelkoEngine::KeyCode::DownArrow);

    VCJoystickTextures view{*this};
    std::unique_ptr<VCAnalogJoystickBase> logic;

    static VCAnalogJoystickGUITexture* GetInstance(const char* name) { return VirtualControlScripts::GetInstance<VCAnalogJoystickGUITexture>(name); }
    VCAnalogJoystickBase* Logic() { return Object::op_Implicit(this) ? logic.get() : nullptr; }

    void Start()
    {
        EnsureTouchController(gameObject());
        if (!movingPart)
        {
            DestroyWithError(gameObject(), "movingPart is null, VCAnalogJoystick requires it to be assigned to a gameObject! Destroying this control.");
            return;
        }
        if (!basePart)
            basePart = gameObject();
        if (!colliderObject)
            colliderObject = movingPart;
        if (!Object::op_Implicit(TextureOf(colliderObject)))
        {
            DestroyWithError(gameObject(), "No collider attached to colliderGameObject!  Destroying this gameObject.");
            return;
        }
        view.knobRest = movingPart->transform()->position();
        InitCollider(colliderObject);
        logic = std::make_unique<VCAnalogJoystickBase>(*this, view);
        if (const std::string error = logic->Init(); !error.empty())
        {
            logic.reset();
            DestroyWithError(gameObject(), error);
            return;
        }
        AddInstance(this, vcName);
    }
    void Update()
    {
        if (logic != nullptr && !useLateUpdate)
            logic->PerformUpdate(VelkoEngine::Time::time(), SharedTouchPool(), ScreenSize());
    }
    void LateUpdate()
    {
        if (logic != nullptr && useLateUpdate)
            logic->PerformUpdate(VelkoEngine::Time::time(), SharedTouchPool(), ScreenSize());
    }
};
} // namespace VirtualControlScripts
