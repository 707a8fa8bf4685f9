#include "Application/Shell/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Application/Shell/ScriptedControllers.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Objects/Input/KeyCodes.h"
#include "Runtime/Objects/Input/TouchInput.h"

namespace
{
bool ParseLine(const std::string& line, InputScriptEvent& event, std::string& what)
{
    std::istringstream in(line);
    std::string command;
    if (!(in >> event.frame) || event.frame < 0)
    {
        what = "a line starts with its frame number (0 or more)";
        return false;
    }
    if (!(in >> command))
    {
        what = "the frame number wants an event after it";
        return false;
    }
    std::string word;
    if (command == "key")
    {
        event.kind = InputScriptEvent::kKey;
        in >> word;
        if (word != "down" && word != "up")
        {
            what = "key wants down or up";
            return false;
        }
        event.down = word == "down";
        std::string name;
        std::getline(in >> std::ws, name);
        event.id = StringToKeyCode(name);
        if (event.id == 0)
        {
            what = "unknown key name '" + name + "'";
            return false;
        }
        return true;
    }
    if (command == "touch")
    {
        event.kind = InputScriptEvent::kTouch;
        in >> word >> event.id;
        const char* const phases[] = {"began", "moved", "", "ended", "cancelled"};
        const auto found = std::find(std::begin(phases), std::end(phases), word);
        if (word.empty() || found == std::end(phases) || !in || event.id < 0)
        {
            what = "touch wants began, moved, ended or cancelled and a finger id";
            return false;
        }
        event.phase = int(found - std::begin(phases));
        if (event.phase == kTouchBegan || event.phase == kTouchMoved)
        {
            if (!(in >> event.x >> event.y) || !std::isfinite(event.x) || !std::isfinite(event.y))
            {
                what = "touch began and moved want x and y";
                return false;
            }
        }
        return true;
    }
    if (command == "axis")
    {
        event.kind = InputScriptEvent::kAxis;
        if (!(in >> event.id >> event.axis >> event.x) || event.id < 1 || event.id >= kJoystickCount || event.axis < 0 ||
            event.axis >= kJoystickAxisCount || !std::isfinite(event.x))
        {
            what = "axis wants a joystick 1-11, an axis 0-19 and a value";
            return false;
        }
        return true;
    }
    if (command == "controller")
        return ParseScriptedControllerLine(in, event, what);
    if (command == "text")
    {
        event.kind = InputScriptEvent::kText;
        std::getline(in >> std::ws, event.text);
        return true;
    }
    if (command == "focus")
    {
        in >> word;
        if (word != "lost" && word != "gained")
        {
            what = "focus wants lost or gained";
            return false;
        }
        event.kind = word == "lost" ? InputScriptEvent::kFocusLost : InputScriptEvent::kFocusGained;
        return true;
    }
    if (command == "notification")
    {
        in >> word;
        std::getline(in >> std::ws, event.text);
        if ((word != "local" && word != "remote") || event.text.empty())
        {
            what = "notification wants local or remote and a JSON file";
            return false;
        }
        event.kind = InputScriptEvent::kNotification;
        event.down = word == "local";
        return true;
    }
    if (command == "scene")
    {
        event.kind = InputScriptEvent::kScene;
        std::getline(in >> std::ws, event.text);
        if (event.text.empty())
        {
            what = "scene wants the name of a scene of the build";
            return false;
        }
        return true;
    }
    if (command == "background" || command == "foreground" || command == "quit")
    {
        event.kind = command == "background"   ? InputScriptEvent::kBackground
                     : command == "foreground" ? InputScriptEvent::kForeground
                                               : InputScriptEvent::kQuit;
        return true;
    }
    what = "unknown event '" + command + "'";
    return false;
}
} // namespace

const char* const kInputScriptHelp =
    "Lines of an -input-script FILE, each delivered before the frame it names (frames from 0; '#' starts a comment):\n"
    "  <frame> key down|up <key name>               e.g. \"3 key down space\", \"9 key up left shift\"\n"
    "  <frame> touch began|moved <id> <x> <y>       a finger in game-view points, origin top left\n"
    "  <frame> touch ended|cancelled <id>\n"
    "  <frame> axis <joystick 1-11> <axis 0-19> <value>   a raw joystick axis of the input manager\n"
    "  <frame> controller attach|detach <n 1-4>     a game controller; attached ones are joysticks 1, 2, ... in order\n"
    "  <frame> controller <n> axis <axis> <value>   leftx, lefty, rightx, righty (-1..1, y up), lefttrigger, righttrigger (0..1)\n"
    "  <frame> controller <n> button <button> down|up   a, b, x, y, up, down, left, right, leftshoulder, rightshoulder, pause\n"
    "  <frame> text <characters to the end of the line>\n"
    "  <frame> focus lost|gained\n"
    "  <frame> background|foreground\n"
    "  <frame> notification local|remote <file>     a notification whose payload is the JSON object in <file>\n"
    "  <frame> scene <name>                         open the build's scene <name> in place of the one open, as a script's level load\n"
    "  <frame> quit\n";

bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<InputScriptEvent>& outEvents, std::string& error)
{
    outEvents.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        InputScriptEvent event;
        event.line = number;
        std::string what;
        if (!ParseLine(line, event, what))
        {
            error = FormatString("%s:%d: %s", fileName.c_str(), number, what.c_str());
            outEvents.clear();
            return false;
        }
        outEvents.push_back(std::move(event));
    }
    std::stable_sort(outEvents.begin(), outEvents.end(),
                     [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

bool LoadInputScript(const std::string& path, std::vector<InputScriptEvent>& outEvents, std::string& error)
{
    // A folder opens as a stream and reads as nothing: it is no script.
    std::error_code folderError;
    if (std::filesystem::is_directory(path, folderError))
    {
        error = "the input script '" + path + "' is a folder, not a file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot read the input script '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseInputScript(text.str(), path, outEvents, error);
}
