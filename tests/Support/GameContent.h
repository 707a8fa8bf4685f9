#pragma once

#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/Support/ChildProcess.h"

// The game's content, which the builder writes once per test process (the
// `ci` tree runs the whole binary in one) into a scratch folder's "Data";
// empty when the build failed, whose output is then on the error stream.
// Where CTest built it once for the binary's several tests, in the folder
// VELKO_GAME_DATA names, the processes read that one. The binary defines
// VELKO_CONTENT_BUILDER_PATH and VELKO_CONTENT_FOLDER.
inline const std::string& GameData()
{
    static ScratchFolder s_GameDataScratch;
    static const std::string s_GameData = []
    {
        const char* shared = std::getenv("VELKO_GAME_DATA");
        if (shared != nullptr && *shared != '\0')
            return std::string(shared);
        const std::string data = (s_GameDataScratch.Path() / "Data").string();
        const ProcessResult built = RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" VELKO_CONTENT_FOLDER "' '" + data + "'");
        if (built.exitCode == 0)
            return data;
        std::cerr << built.output;
        return std::string();
    }();
    return s_GameData;
}

// The command that builds the content folder `content` into `data`. Where
// CTest built the game's content first and kept what its costly steps made
// in the folder VELKO_CONTENT_STEPS names, the build takes from there what
// it would make again of the same inputs: the content changed in a line
// costs only the steps that line feeds.
inline std::string ContentBuildCommand(const std::string& content, const std::string& data)
{
    const char* steps = std::getenv("VELKO_CONTENT_STEPS");
    const std::string reuse = steps != nullptr && *steps != '\0' ? "--reuse '" + std::string(steps) + "' " : std::string();
    return "'" VELKO_CONTENT_BUILDER_PATH "' " + reuse + "'" + content + "' '" + data + "'";
}
