// The analog joystick drawn with GUI textures: a base and a knob that
// follows the touch, placed as parts of the screen.
#include "game/controls/VCAnalogJoystickGUITexture.h"
#include "game/GameScripts.h"

namespace VirtualControlScripts
{
// The knob's authored position becomes the rest point that every later offset is measured from,
// until MoveTo sets another.
void VCJoystickTextures::InitOriginValues()
{
    knobRest = owner.movingPart->transform()->position();
}

bool VCJoystickTextures::Colliding(const VCTouchWrapper& touch)
{
    return touch.Active() && TextureContains(owner.colliderObject, touch.position);
}

// Uses the stored rest point, not the knob's present place, so a drag in progress does not shift
// the result: a rest x of 0.25 on an 800 pixel wide screen gives 200.
VCVec2 VCJoystickTextures::KnobScreenPoint()
{
    const VCVec2 screen = ScreenSize();
    return {knobRest.x * screen.x, knobRest.y * screen.y};
}

void VCJoystickTextures::MoveTo(VCVec2 p)
{
    const VCVec2 screen = ScreenSize();
    // A screen without size would make the divisions below divide by zero, so the parts stay put.
    if (screen.x <= 0.0f || screen.y <= 0.0f)
        return;
    for (GameObject* part : {owner.basePart, owner.movingPart})
    {
        // Each part keeps its own z, so the drawing order of base and knob survives the move.
        Transform* transform = part->transform();
        const Vector3 at = transform->position();
        transform->set_position(Vector3(p.x / screen.x, p.y / screen.y, at.z));
    }
    knobRest = owner.movingPart->transform()->position();
}

void VCJoystickTextures::SetKnobOffset(VCVec2 offset)
{
    const VCVec2 screen = ScreenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f)
        return;
    // The offset is added to the rest point, not to the current position, so repeated calls do not
    // add up: rest x 0.25 with 40 pixels on an 800 wide screen gives 0.30.
    owner.movingPart->transform()->set_position(Vector3(knobRest.x + offset.x / screen.x, knobRest.y + offset.y / screen.y, knobRest.z));
}

void VCJoystickTextures::ShowStick(bool visible)
{
    ShowTexture(owner.basePart, visible);
}

void VCJoystickTextures::ShowKnob(bool visible)
{
    ShowTexture(owner.movingPart, visible);
}

const GameScript<VCAnalogJoystickGUITexture, VCAnalogJoystickBase> s_VCAnalogJoystickGUITexture("VCAnalogJoystickGUITexture");
} // namespace VirtualControlScripts
