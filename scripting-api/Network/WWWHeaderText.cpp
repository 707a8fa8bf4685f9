#include "scripting-api/Network/WWWHeaderText.h"

#include <algorithm>
#include <cctype>

namespace WWWHeaderTextSupport
{
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string Trim(const std::string& text, const char* characters)
{
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// Lines as a text reader gives them: ended by CR, LF or CR LF.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}
} // namespace WWWHeaderTextSupport

std::vector<std::pair<std::string, std::string>> ParseWWWHeaderText(const std::string& text)
{
    using namespace WWWHeaderTextSupport;
    std::vector<std::pair<std::string, std::string>> headers;
    const std::vector<std::string> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i == 0 && lines[i].compare(0, 4, "HTTP") == 0)
        {
            headers.emplace_back("STATUS", lines[i]);
            continue;
        }
        const size_t colon = lines[i].find(": ");
        if (colon != std::string::npos)
            headers.emplace_back(Upper(lines[i].substr(0, colon)), lines[i].substr(colon + 2));
    }
    return headers;
}

std::string WWWCharsetOf(const std::string& contentType)
{
    using namespace WWWHeaderTextSupport;
    const size_t charset = Lower(contentType).find("charset");
    if (charset == std::string::npos)
        return std::string();
    const size_t equals = contentType.find('=', charset);
    if (equals == std::string::npos)
        return std::string();
    std::string name = Trim(Trim(Trim(contentType.substr(equals + 1), " \t\r\n"), "'\""), " \t\r\n");
    const size_t semicolon = name.find(';');
    return semicolon == std::string::npos ? name : name.substr(0, semicolon);
}
