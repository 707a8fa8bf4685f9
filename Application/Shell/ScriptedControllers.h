#pragma once

#include <iosfwd>
#include <string>

struct GameControllerState;
struct InputScriptEvent;

// Game controllers played by an input script: up to four, attached and
// detached by the script, whose sticks, triggers and buttons the script sets.
// They join the platform's controllers after the real ones, so a headless run
// sees them as a window's player sees a connected pad.

enum ScriptedControllerAction
{
    kScriptedControllerAttach,
    kScriptedControllerDetach,
    kScriptedControllerAxis,
    kScriptedControllerButton,
};

constexpr int kScriptedControllerSlots = 4;

// The rest of a "controller" line after the word; false with what is wrong.
bool ParseScriptedControllerLine(std::istream& in, InputScriptEvent& event, std::string& what);
void ApplyScriptedControllerEvent(const InputScriptEvent& event);

// The attached ones, in the order they were attached.
int ScriptedControllerCount();
bool ReadScriptedController(int index, GameControllerState& out);
// Detaches them all (a run's end, tests).
void ResetScriptedControllers();
