#pragma once

// The game's content as text, for tests of what it places.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/Support/FileBytes.h"

// `visit`(path, text) for every file of the content whose extension is
// `extension` (".content").
template <class Visit> void ForEachContentText(const char* extension, Visit visit)
{
    for (const auto& file : std::filesystem::recursive_directory_iterator(VELKO_CONTENT_FOLDER))
    {
        if (file.path().extension() != extension)
            continue;
        visit(file.path(), ReadWholeFile(file.path()));
    }
}

// The text of one content file, by its path below the content folder
// ("scenes/mainLevel.content"); empty when it cannot be read.
inline std::string ContentFileText(const char* relative)
{
    return ReadWholeFile(std::filesystem::path(VELKO_CONTENT_FOLDER) / relative);
}
