#pragma once

// Points the player's per-frame and start-up services at the input area and
// the shell: the input manager's frame steps, the quit request, the touch
// pool's start and clean-up, the pending application events, the display
// link's frame-rate callback and the check that the GPU is supported. Run once before the engine starts.
void InstallShellServices();

// The shell's key-state entry point: the input manager's key state of the
// code (ignored before the input manager is loaded).
void ShellSetKeyState(int keyCode, bool down);
// The shell's joystick entry point.
void ShellSetJoystickAxis(int joystick, int axis, float value);
// Text typed since the last frame.
void ShellAppendInputString(const char* utf8);
