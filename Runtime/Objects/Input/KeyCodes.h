#pragma once

#include <string>

// Key codes 0..569; 0 is no key. Codes 1..569 index the input manager's key
// states.
enum
{
    kKeyCodeCount = 570,
    kKeyCodeMouse0 = 323,
    kKeyCodeMouseButtonCount = 7,
    kKeyCodeJoystickButton0 = 330,
    kJoystickButtonsPerJoystick = 20,
    // Joystick 0 is "any joystick"; 1..11 are the numbered ones.
    kJoystickCount = 12,
    kJoystickAxisCount = 20,
};

// Key code of joystick N's button M (N 0 for any joystick).
constexpr int JoystickButtonKeyCode(int joystick, int button)
{
    return kKeyCodeJoystickButton0 + kJoystickButtonsPerJoystick * joystick + button;
}

// Builds the two key-name maps once; later calls do nothing. Lookups build
// them on first use too, so callers before the class start-up still work.
void InitializeKeyNameTable();
void CleanupKeyNameTable();

// 0 when the name is not in the table.
int StringToKeyCode(const std::string& name);
// The empty string when the code has no name.
const std::string& KeyCodeToString(int keyCode);
// How many codes have a name.
int GetKeyNameCount();
