#pragma once

#include <cstdint>

// Fills the player's shell hooks (the pending application events, the display
// link's frame-rate callback), the on-screen keyboard, the display services,
// Application.OpenURL's opener, the cursor state and the hardware-statistics
// report. Run once before the engine starts.
void InstallShellServices();

// The shell's key-state entry point: the input manager's key state of the
// code (ignored before the input manager is loaded).
void ShellSetKeyState(int keyCode, bool down);
// The shell's joystick entry point.
void ShellSetJoystickAxis(int joystick, int axis, float value);
// Text typed since the last frame.
void ShellAppendInputString(const char* utf8);

// The cursor texture (its instance ID; 0 for the system's arrow): the
// player settings' default, or the current one, which pauses and quitting
// put back to the default.
int32_t GetShellCursorTexture(bool current);
