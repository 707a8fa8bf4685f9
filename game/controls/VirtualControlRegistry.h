#pragma once

namespace VelkoEngine
{
struct GameObject;
struct TrellisBehaviour;
} // namespace VelkoEngine

// The on-screen controls found by name, for code outside their folder: a
// name with no control (or a control that is gone) reads as not deflected
// and not pressed.
namespace VirtualControlRegistry
{
float JoystickAxisX(const char* name);
float JoystickAxisY(const char* name);
bool ButtonPressed(const char* name);
// The joystick and the button registered under a name, null when none is;
// and what one of them reads (null: not deflected, not pressed).
VelkoEngine::TrellisBehaviour* Joystick(const char* name);
VelkoEngine::TrellisBehaviour* Button(const char* name);
float AxisX(VelkoEngine::TrellisBehaviour* joystick);
bool Pressed(VelkoEngine::TrellisBehaviour* button);
} // namespace VirtualControlRegistry

// Whether the UI kit a control is drawn with is really there. The UI kit
// is; the second sprite kit is only a placeholder (its sprite classes carry
// the marker member), so a control of it is refused: logged and its object
// destroyed.
namespace VCPluginSettings
{
inline constexpr const char* kFakeMemberName = "fakeMember";
bool WexelEnabled(VelkoEngine::GameObject* go);
bool QuobbleEnabled(VelkoEngine::GameObject* go);
} // namespace VCPluginSettings
