#include "Core/Logging/SourceFileName.h"

#include "Core/Files/FileSystemHandler.h"

namespace
{
// The build gives the repository's root (with its last "/"): units
// compiled with absolute names start with it.
const std::string& Root()
{
    static const std::string s_Root = NormalizePathLexically(VELKO_SOURCE_ROOT) + "/";
    return s_Root;
}
} // namespace

std::string RepositorySourceName(const char* file)
{
    if (file == nullptr || *file == '\0')
        return std::string();
    std::string path = NormalizePathLexically(file);
    const std::string& root = Root();
    if (path.compare(0, root.size(), root) == 0)
        path.erase(0, root.size());
    // A relative name is the build folder's (the compiler cache gives those):
    // what climbs out of the build folder leads to the root.
    while (path.compare(0, 3, "../") == 0)
        path.erase(0, 3);
    return path;
}
