#pragma once

// The analog joystick drawn with GUI textures: a base and a knob that
// follows the touch, placed as parts of the screen.
#include "game/controls/VCAnalogJoystickBase.h"

namespace VirtualControlScripts
{
struct VCAnalogJoystickGUITexture;

// Draws the stick with GUI textures: the base's and the knob's, the knob
// moved in pixels from its rest point.
struct VCJoystickTextures final : VCJoystickView
{
    explicit VCJoystickTextures(VCAnalogJoystickGUITexture& owner) : owner(owner) {}
    void InitOriginValues() override;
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

struct VCAnalogJoystickGUITexture : VCAnalogJoystickBase
{
    VCJoystickTextures textures{*this};

    VCAnalogJoystickGUITexture() { view = &textures; }

    // The touch area is the collider object's texture.
    bool Init()
    {
        if (!VCAnalogJoystickBase::Init())
            return false;
        if (!Ref(TextureOf(colliderObject)))
        {
            DestroyWithError(gameObject(), "No collider attached to colliderGameObject!  Destroying this gameObject.");
            return false;
        }
        return true;
    }
    void Start() { Init(); }
};
} // namespace VirtualControlScripts
