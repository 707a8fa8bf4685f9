// The directional pad's component: its direction bits, its registry, and
// the joystick mode.
#include "game/controls/VCDPadBase.h"

#include "game/GameScripts.h"

namespace VirtualControlScripts
{
// Starts the pad in three steps: secure a touch tracker, let the logic check the joystick, then
// enter the pad in the name registry. The subclass with buttons calls this Init before it resolves
// its own parts. The table that follows ties name strings to members, so script code and stored
// values reach the pad by these spellings.
bool VCDPadBase::Init()
{
    EnsureTouchController(this);
    // With no joystick the || stops at its first test and passes true, so the null reference is
    // not read. A returned warning is logged and set-up goes on.
    for (const std::string& warning : VCDPadLogic::InitBase(JoystickParts(), !joystick || joystick->measureDeltaRelativeToCenter))
        VelkoEngine::Debug::LogWarning(Text(warning));
    // GetInstance can find the pad under vcName once this has run.
    AddInstance();
    return true;
}

const GameScript<VCDPadBase> s_VCDPadBase("VCDPadBase",
                                          [](auto& c)
                                          {
                                              using D = VCDPadBase;
                                              c.Field("vcName", &D::vcName);
                                              c.Field("joystick", &D::joystick);
                                              // Both axis flags are declared in VCDPadSettings,
                                              // which VCDPadGUITexture inherits too, so the member
                                              // pointers are taken from there.
                                              c.Field("XAxisEnabled", &VCDPadSettings::XAxisEnabled);
                                              c.Field("YAxisEnabled", &VCDPadSettings::YAxisEnabled);
                                              c.Field("debugKeysEnabled", &D::debugKeysEnabled);
                                              c.Field("debugTouchKeysTogglesPress", &D::debugTouchKeysTogglesPress);
                                              c.Field("debugLeftKey", &D::debugLeftKey);
                                              c.Field("debugRightKey", &D::debugRightKey);
                                              c.Field("debugUpKey", &D::debugUpKey);
                                              c.Field("debugDownKey", &D::debugDownKey);
                                              c.template Method<&D::Left>("get_Left");
                                              c.template Method<&D::Right>("get_Right");
                                              c.template Method<&D::Up>("get_Up");
                                              c.template Method<&D::Down>("get_Down");
                                              c.template Method<&D::Pressed>("Pressed");
                                              c.template Method<&D::JoystickMode>("get_JoystickMode");
                                              c.template Method<&D::GetOpposite>("GetOpposite");
                                              c.template Method<&D::SetBitfield>("SetBitfield");
                                          });
} // namespace VirtualControlScripts
