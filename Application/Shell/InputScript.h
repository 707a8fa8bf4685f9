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
//     <frame> controller attach|detach <n 1-4>
//     <frame> controller <n> axis leftx|lefty|rightx|righty|lefttrigger|righttrigger <value>
//     <frame> controller <n> button <a|b|x|y|up|down|left|right|leftshoulder|rightshoulder|pause> down|up
//     <frame> text <characters to the end of the line>
//     <frame> focus lost|gained
//     <frame> background|foreground
//     <frame> scene <name>                    the build's scene, as a script's level load opens it
//     <frame> quit
struct InputScriptEvent
{
    enum Kind
    {
        kKey,
        kTouch,
        kAxis,
        kController,
        kText,
        kFocusLost,
        kFocusGained,
        kBackground,
        kForeground,
        kQuit,
        // A notification from the JSON file `text`: local (down) or remote.
        kNotification,
        // The build's scene named `text` replaces the one open.
        kScene,
    };

    long frame = 0;
    Kind kind = kKey;
    // Keys: the key code; touches: the finger id; axes: the joystick.
    int id = 0;
    // Keys: down; touches: the phase.
    bool down = false;
    int phase = 0;
    // Axes: the axis; controllers: the element (ScriptedControllerElement).
    int axis = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
    int line = 0;
};

// The lines as -help lists them.
extern const char* const kInputScriptHelp;

// Parses the whole text; false with "<file>:<line>: <what>" for the first bad
// line. Events come out in frame order, file order within a frame.
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<InputScriptEvent>& outEvents, std::string& error);
bool LoadInputScript(const std::string& path, std::vector<InputScriptEvent>& outEvents, std::string& error);
