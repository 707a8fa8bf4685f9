#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/content/MetalProgramText.h"

// Every shader text of the content, by file name.
inline std::vector<std::pair<std::string, std::string>> ContentShaderTexts()
{
    std::vector<std::pair<std::string, std::string>> shaders;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VELKO_CONTENT_FOLDER) / "shaders"))
    {
        std::ifstream stream(entry.path());
        std::stringstream text;
        text << stream.rdbuf();
        shaders.emplace_back(entry.path().filename().string(), text.str());
    }
    return shaders;
}

// The shading-language sources of a shader text's Metal programs: between
// "metal_vs\n" or "metal_fs\n" and the closing quote.
inline std::vector<std::string> MetalProgramSources(const std::string& shader)
{
    std::vector<std::string> sources;
    for (const char* tag : {"\"metal_vs\n", "\"metal_fs\n"})
        for (size_t at = shader.find(tag); at != std::string::npos; at = shader.find(tag, at + 1))
        {
            const size_t begin = at + 10;
            sources.push_back(shader.substr(begin, shader.find('"', begin) - begin));
        }
    return sources;
}
