#pragma once

#include <sstream>
#include <string>

// The title fades its cover in for 1.8 s (108 frames at 60 a second) before
// the game scene opens. The runs' input scripts are written as if the scene
// opened at once on the title's key; these move what comes after it.
constexpr int kTitleFadeFrames = 108;

constexpr int AfterTitle(int frame)
{
    return frame + kTitleFadeFrames;
}

// Each event of `script` at a frame past `titleKeyUp` (the release of the
// key that starts the game) moves on by the fade.
inline std::string AfterTitle(const std::string& script, int titleKeyUp = 32)
{
    std::istringstream in(script);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        int frame = 0;
        std::string rest;
        if (fields >> frame && frame > titleKeyUp)
        {
            std::getline(fields, rest);
            out << AfterTitle(frame) << rest << '\n';
        }
        else
        {
            out << line << '\n';
        }
    }
    return out.str();
}
