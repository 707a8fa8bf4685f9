#pragma once

// The game's content as text, for tests of what it places.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// `visit`(path, text) for every file of the content whose extension is
// `extension` (".content").
template <class Visit> void ForEachContentText(const char* extension, Visit visit)
{
    for (const auto& file : std::filesystem::recursive_directory_iterator(VELKO_CONTENT_FOLDER))
    {
        if (file.path().extension() != extension)
            continue;
        std::ifstream in(file.path());
        visit(file.path(), std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
}

// The text of one content file, by its path below the content folder
// ("scenes/mainLevel.content"); empty when it cannot be read.
inline std::string ContentFileText(const char* relative)
{
    std::ifstream in(std::filesystem::path(VELKO_CONTENT_FOLDER) / relative);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
