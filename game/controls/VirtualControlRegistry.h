#pragma once

// The on-screen controls found by name, for code outside their folder: a
// name with no control (or a control that is gone) reads as not deflected
// and not pressed.
namespace VirtualControlRegistry
{
float JoystickAxisX(const char* name);
float JoystickAxisY(const char* name);
bool ButtonPressed(const char* name);
} // namespace VirtualControlRegistry
