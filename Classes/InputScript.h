#pragma once

#include <string>
#include <vector>

// A repeatable run's input: timed events read from a text file, one per line,
// delivered before the frame they name (frames count from 0, the first frame
// of the display link).
//
//     # comment
//     <frame> key down|up <key name>          e.g. "3 key down space"
//     <frame> touch began|moved <id> <x> <y>  game-view points, origin top left
//     <frame> touch ended|cancelled <id>
//     <frame> axis <joystick 1-11> <axis 0-19> <value>
//     <frame> text <characters to the end of the line>
//     <frame> focus lost|gained
//     <frame> background|foreground
//     <frame> quit
struct InputScriptEvent
{
    enum Kind
    {
        kKey,
        kTouch,
        kAxis,
        kText,
        kFocusLost,
        kFocusGained,
        kBackground,
        kForeground,
        kQuit,
    };

    long frame = 0;
    Kind kind = kKey;
    // Keys: the key code; touches: the finger id; axes: the joystick.
    int id = 0;
    // Keys: down; touches: the phase.
    bool down = false;
    int phase = 0;
    int axis = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
    int line = 0;
};

// Parses the whole text; false with "<file>:<line>: <what>" for the first bad
// line. Events come out in frame order, file order within a frame.
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<InputScriptEvent>& outEvents, std::string& error);
bool LoadInputScript(const std::string& path, std::vector<InputScriptEvent>& outEvents, std::string& error);
