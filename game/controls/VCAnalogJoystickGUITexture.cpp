// The analog joystick drawn with GUI textures: a base and a knob that
// follows the touch; the settings are the stick's fields (its second base).
#include "game/GameScripts.h"
#include "game/controls/VCAnalogJoystickGUITexture.h"

namespace VirtualControlScripts
{
bool VCJoystickTextures::Colliding(const VCTouchWrapper& touch)
{
    return touch.Active() && TextureContains(owner.colliderObject, touch.position);
}

VCVec2 VCJoystickTextures::KnobScreenPoint()
{
    const VCVec2 screen = ScreenSize();
    return {knobRest.x * screen.x, knobRest.y * screen.y};
}

void VCJoystickTextures::MoveTo(VCVec2 p)
{
    const VCVec2 screen = ScreenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f)
        return;
    for (GameObject* part : {owner.basePart, owner.movingPart})
    {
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

const GameScript<VCAnalogJoystickGUITexture, VCCollideableObject> s_VCAnalogJoystick("VCAnalogJoystickGUITexture", [](auto& c) {
    using J = VCAnalogJoystickGUITexture;
    using S = VCAnalogJoystickSettings;
    c.Field("vcName", &J::vcName);
    c.Field("movingPart", &J::movingPart);
    c.Field("basePart", &J::basePart);
    c.Field("colliderObject", &J::colliderObject);
    c.Field("visibleWhenNotActive", &S::visibleWhenNotActive);
    c.Field("positionAtTouchLocation", &S::positionAtTouchLocation);
    c.Field("positionAtTouchLocationAreaMin", &S::positionAtTouchLocationAreaMin);
    c.Field("positionAtTouchLocationAreaMax", &S::positionAtTouchLocationAreaMax);
    c.Field("stopDraggingOnMoveOut", &S::stopDraggingOnMoveOut);
    c.Field("anyTouchActivatesControl", &S::anyTouchActivatesControl);
    c.Field("measureDeltaRelativeToCenter", &S::measureDeltaRelativeToCenter);
    c.Field("hideMovingPart", &S::hideMovingPart);
    c.Field("useLateUpdate", &S::useLateUpdate);
    c.Field("requireExclusiveTouch", &S::requireExclusiveTouch);
    c.Field("dragDeltaMagnitudeMaxPixels", &S::dragDeltaMagnitudeMaxPixels);
    c.Field("tapCountResetTime", &S::tapCountResetTime);
    c.Field("dragScaleFactor", &S::dragScaleFactor);
    c.Field("rangeMin", &S::rangeMin);
    c.Field("rangeMax", &S::rangeMax);
    c.Field("debugKeysEnabled", &J::debugKeysEnabled);
    c.Field("debugTouchMovementSpeedPixels", &J::debugTouchMovementSpeedPixels);
    c.Field("debugTouchKey", &J::debugTouchKey);
    c.Field("debugTouchKeyTogglesTouch", &J::debugTouchKeyTogglesTouch);
    c.Field("debugLeftKey", &J::debugLeftKey);
    c.Field("debugRightKey", &J::debugRightKey);
    c.Field("debugUpKey", &J::debugUpKey);
    c.Field("debugDownKey", &J::debugDownKey);
});
} // namespace VirtualControlScripts
