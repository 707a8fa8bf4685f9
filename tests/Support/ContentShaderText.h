#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The text of a shader the content ships (content/shaders/<file>); a test
// binary that reads one defines VELKO_CONTENT_FOLDER.
inline std::string ReadContentShaderText(const char* file)
{
    std::string path = VELKO_CONTENT_FOLDER;
    path.append("/shaders/").append(file);
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}
