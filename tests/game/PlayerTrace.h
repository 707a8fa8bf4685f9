#pragma once

// What the player runs of the game tests read and change: a line of a
// content copy, and the positions the world script's trace logs.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "tests/Support/FileBytes.h"

namespace PlayerTrace
{
// Replaces the one line `from` of a content file with `to`; false when the
// line is not there (the content changed under the test).
inline bool ReplaceLine(const std::filesystem::path& file, const std::string& from, const std::string& to)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    const std::string line = "\n" + from + "\n";
    const size_t at = content.find(line);
    if (at == std::string::npos || content.find(line, at + 1) != std::string::npos)
        return false;
    content.replace(at, line.size(), "\n" + to + "\n");
    std::ofstream(file) << content;
    return true;
}

// Makes block 3 of the world file `world` (the first one the world file
// makes, blocks 0 to 2 standing in the play scene) the prefab `clone` (its
// name with "(Clone)"); false unless block 3 is where a new world has it,
// level at x 111.
inline bool PutOnBlockThree(const std::filesystem::path& world, const std::string& clone)
{
    std::string text = ReadWholeFile(world);
    const std::string open = "<3><type>", close = "</type>";
    const size_t from = text.find(open);
    const size_t to = from == std::string::npos ? from : text.find(close, from);
    if (to == std::string::npos || text.find("<x>111</x>", to) != to + close.size())
        return false;
    text.replace(from + open.size(), to - from - open.size(), clone);
    std::ofstream(world, std::ios::trunc) << text;
    return true;
}

struct Position
{
    float x = 0.0f;
    float y = 0.0f;
    // Negative while it faces left.
    float scaleX = 1.0f;
    // Its screen picture or renderer is on (true when it has neither).
    bool shown = true;
};

// "worldBoot: frame N NAME at X Y scale SX [shown 0|1]" lines, by name and frame.
inline std::map<std::string, std::map<int, Position>> ReadTrace(const std::string& output)
{
    std::map<std::string, std::map<int, Position>> trace;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        std::string boot, frameWord, name, scale;
        int frame = 0;
        Position position;
        if (!(fields >> boot >> frameWord >> frame >> name) || boot != "worldBoot:" || frameWord != "frame")
            continue;
        // A name of several words ("Gameplay Camera") runs up to "at".
        for (std::string word; fields >> word && word != "at";)
            name += " " + word;
        if (fields >> position.x >> position.y)
        {
            std::string shown;
            if (fields >> scale && scale == "scale")
                fields >> position.scaleX;
            if (fields >> shown && shown == "shown")
                fields >> position.shown;
            trace[name][frame] = position;
        }
    }
    return trace;
}
} // namespace PlayerTrace
