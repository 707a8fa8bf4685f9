#pragma once

// Fills the player's shell hooks (the pending application events, the display
// link's frame-rate callback), the on-screen keyboard and the display
// services. Run once before the engine starts.
void InstallShellServices();

// The shell's key-state entry point: the input manager's key state of the
// code (ignored before the input manager is loaded).
void ShellSetKeyState(int keyCode, bool down);
// The shell's joystick entry point.
void ShellSetJoystickAxis(int joystick, int axis, float value);
// Text typed since the last frame.
void ShellAppendInputString(const char* utf8);
