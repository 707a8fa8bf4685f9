// The directional pad: four buttons, or a joystick when its object carries
// one.
#include "game/GameScripts.h"
#include "game/controls/VCDPadGUITexture.h"

namespace VirtualControlScripts
{
// Ties the stored names of the texture-drawn pad to its members, so that its stick, buttons, axis
// flags and key settings can be filled by name.
const GameScript<VCDPadGUITexture> s_VCDPad("VCDPadGUITexture", [](auto& c) {
    using D = VCDPadGUITexture;
    c.Field("vcName", &D::vcName);
    // Holds an object, which Parts() searches for a VCAnalogJoystickGUITexture; the field of the
    // same name in VCDPadBase holds the joystick component itself.
    c.Field("joystick", &D::joystick);
    c.Field("XAxisEnabled", &VCDPadSettings::XAxisEnabled);
    c.Field("YAxisEnabled", &VCDPadSettings::YAxisEnabled);
    c.Field("leftVCButtonObject", &D::leftVCButtonObject);
    c.Field("rightVCButtonObject", &D::rightVCButtonObject);
    c.Field("upVCButtonObject", &D::upVCButtonObject);
    c.Field("downVCButtonObject", &D::downVCButtonObject);
    c.Field("debugKeysEnabled", &D::debugKeysEnabled);
    c.Field("debugTouchKeysTogglesPress", &D::debugTouchKeysTogglesPress);
    c.Field("debugLeftKey", &D::debugLeftKey);
    c.Field("debugRightKey", &D::debugRightKey);
    c.Field("debugUpKey", &D::debugUpKey);
    c.Field("debugDownKey", &D::debugDownKey);
});
} // namespace VirtualControlScripts
