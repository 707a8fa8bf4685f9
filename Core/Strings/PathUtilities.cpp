#include "Core/Strings/PathUtilities.h"

#include <cstring>

std::string AppendPathName(std::string_view a, std::string_view b)
{
    if (a.empty())
        return std::string(b);
    if (b.empty())
        return std::string(a);

    std::string result;
    result.reserve(a.size() + b.size() + 1);
    result.append(a);
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    if (aSlash && bSlash)
        result.append(b.substr(1));
    else if (aSlash || bSlash)
        result.append(b);
    else
    {
        result.push_back('/');
        result.append(b);
    }
    return result;
}

std::string AppendPathNameExtension(std::string_view path, std::string_view extension)
{
    std::string result(path);
    if (!extension.empty())
    {
        result.push_back('.');
        result.append(extension);
    }
    return result;
}

std::string GetPathNameExtension(std::string_view path)
{
    for (size_t i = path.size(); i-- > 0;)
    {
        if (path[i] == '.')
            return std::string(path.substr(i + 1));
        if (path[i] == '/')
            return std::string();
    }
    return std::string();
}

std::string DeletePathNameExtension(std::string_view path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return std::string(path);
    const size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && slash >= dot)
        return std::string(path);
    return std::string(path.substr(0, dot));
}

std::string DeleteLastPathNameComponent(std::string_view path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string();
    return std::string(path.substr(0, slash));
}

std::string GetLastPathNameComponent(std::string_view path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(slash + 1));
}

std::vector<std::string> SplitString(const char* characters, size_t length, char separator)
{
    std::vector<std::string> pieces;
    if (characters == nullptr)
        return pieces;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || characters[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(characters + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}

std::string StripLeadingSlash(std::string_view path)
{
    if (path.size() >= 2 && path[0] == '/' && path[1] != '/')
        return std::string(path.substr(1));
    return std::string(path);
}

void ConvertSeparatorsToSlashes(char* path)
{
    if (path == nullptr)
        return;
    for (; *path != '\0'; ++path)
    {
        if (*path == '\\')
            *path = '/';
    }
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool anchored)
{
    if (path == nullptr)
        return nullptr;
    const char* result = path;
    if (prefix != nullptr && prefixLength > 0)
    {
        if (anchored)
        {
            if (std::strncmp(path, prefix, prefixLength) == 0)
                result = path + prefixLength;
        }
        else
        {
            const std::string_view text(path);
            const size_t found = text.find(std::string_view(prefix, prefixLength));
            if (found != std::string_view::npos)
                result = path + found + prefixLength;
        }
    }
    while (*result == '/')
        ++result;
    return result;
}

namespace
{
// Walks `count` slashes from `position`; returns the index of the last slash
// passed, or npos when there was none.
size_t PassSlashes(const std::string& text, size_t position, int count)
{
    size_t lastSlash = std::string::npos;
    for (int i = 0; i < count; ++i)
    {
        if (position > text.size())
            break;
        const size_t slash = text.find('/', position);
        if (slash == std::string::npos)
            break;
        lastSlash = slash;
        position = slash + 1;
    }
    return lastSlash;
}

void KeepFrom(std::string& text, size_t position)
{
    if (position != std::string::npos)
        text.erase(0, position);
}
} // namespace

std::string StripRootPrefix(std::string_view path)
{
    std::string result(path);
    for (char& c : result)
    {
        if (c == '\\')
            c = '/';
    }

    if (result.compare(0, 4, "//?/") == 0)
    {
        const size_t start = result.compare(4, 4, "UNC/") == 0 ? 9 : 5;
        const int slashes = result.find(':', 4) != std::string::npos ? 1 : 2;
        KeepFrom(result, PassSlashes(result, start, slashes));
    }
    if (result.compare(0, 4, "//./") == 0)
        KeepFrom(result, PassSlashes(result, 5, 1));
    if (result.compare(0, 2, "//") == 0)
        KeepFrom(result, PassSlashes(result, 3, 2));

    const size_t colon = result.find(':');
    if (colon != std::string::npos)
        result.erase(0, colon + 1);
    return result;
}

std::string CanonicalizeRelativePath(std::string_view path)
{
    std::string text = StripRootPrefix(path);

    // Collapse runs of separators.
    std::string collapsed;
    collapsed.reserve(text.size());
    for (char c : text)
    {
        if (c == '/' && !collapsed.empty() && collapsed.back() == '/')
            continue;
        collapsed.push_back(c);
    }
    if (collapsed.empty())
        return collapsed;

    const bool trailingSlash = collapsed.back() == '/';
    std::vector<std::string> kept;
    for (std::string& piece : SplitString(collapsed, '/'))
    {
        if (piece == ".")
            continue;
        if (piece == "..")
        {
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(std::move(piece));
    }

    std::string result;
    for (const std::string& piece : kept)
    {
        result.append(piece);
        result.push_back('/');
    }
    if (!result.empty() && !trailingSlash)
        result.pop_back();
    return result;
}
