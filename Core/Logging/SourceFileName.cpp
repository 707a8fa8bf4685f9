#include "Core/Logging/SourceFileName.h"

#include <cstring>
#include <vector>

namespace
{
// Folds "." and ".." out of a path as written, without asking the disk: a
// leading ".." of a relative path stays.
std::string Normal(const char* path)
{
    const bool absolute = path[0] == '/';
    std::vector<std::string> parts;
    const char* p = path;
    while (*p != '\0')
    {
        const char* end = std::strchr(p, '/');
        if (end == nullptr)
            end = p + std::strlen(p);
        const std::string part(p, end);
        if (part == "..")
        {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        p = *end == '/' ? end + 1 : end;
    }
    std::string normal = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i)
        normal.append(i == 0 ? "" : "/").append(parts[i]);
    return normal;
}

// The build gives the repository's root (with its last "/"): units
// compiled with absolute names start with it.
const std::string& Root()
{
    static const std::string s_Root = Normal(VELKO_SOURCE_ROOT) + "/";
    return s_Root;
}
} // namespace

std::string RepositorySourceName(const char* file)
{
    if (file == nullptr || *file == '\0')
        return std::string();
    std::string path = Normal(file);
    const std::string& root = Root();
    if (path.compare(0, root.size(), root) == 0)
        path.erase(0, root.size());
    // A relative name is the build folder's (the compiler cache gives those):
    // what climbs out of the build folder leads to the root.
    while (path.compare(0, 3, "../") == 0)
        path.erase(0, 3);
    return path;
}
