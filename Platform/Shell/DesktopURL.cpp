#include "Platform/Shell/DesktopURL.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "Core/Strings/StringUtilities.h"

namespace
{
using Group = std::map<std::string, std::string>;
using KeyFile = std::map<std::string, Group>;

std::string Environment(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

std::vector<std::string> Folders(const std::string& list)
{
    std::vector<std::string> folders;
    SplitStringLimited(list, ':', folders, 0);
    return folders;
}

std::string Trimmed(const std::string& text)
{
    return TrimChars(text, " \t\r\n\f\v");
}

// The groups and keys of a desktop key file; false when it cannot be read.
bool ReadKeyFile(const std::filesystem::path& path, KeyFile& file)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line, group;
    while (std::getline(in, line))
    {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']')
        {
            group = line.substr(1, line.size() - 2);
            continue;
        }
        const size_t equals = line.find('=');
        if (equals != std::string::npos && !group.empty())
            file[group].emplace(Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)));
    }
    return true;
}

std::vector<std::string> ListOf(const KeyFile& file, const std::string& group, const std::string& key)
{
    std::vector<std::string> items;
    const auto g = file.find(group);
    const auto k = g != file.end() ? g->second.find(key) : Group::const_iterator();
    if (g == file.end() || k == g->second.end())
        return items;
    SplitStringLimited(k->second, ';', items, 0);
    for (std::string& item : items)
        item = Trimmed(item);
    return items;
}

struct DesktopFolders
{
    std::vector<std::string> config; // most important first
    std::vector<std::string> data;
};

DesktopFolders FoldersOfThisUser()
{
    const std::string home = Environment("HOME", "");
    DesktopFolders folders;
    folders.config.push_back(Environment("XDG_CONFIG_HOME", home + "/.config"));
    for (const std::string& folder : Folders(Environment("XDG_CONFIG_DIRS", "/etc/xdg")))
        folders.config.push_back(folder);
    folders.data.push_back(Environment("XDG_DATA_HOME", home + "/.local/share"));
    for (const std::string& folder : Folders(Environment("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
        folders.data.push_back(folder);
    return folders;
}

// The installed applications by desktop file id (the path below an
// applications folder, "/" written as "-"); the first folder that has an id
// decides it.
std::map<std::string, KeyFile> InstalledApplications(const DesktopFolders& folders)
{
    std::map<std::string, KeyFile> installed;
    for (const std::string& data : folders.data)
    {
        const std::filesystem::path root = std::filesystem::path(data) / "applications";
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        {
            if (it->path().extension() != ".desktop" || !it->is_regular_file(error))
                continue;
            std::string id = std::filesystem::relative(it->path(), root, error).generic_string();
            for (char& c : id)
                if (c == '/')
                    c = '-';
            KeyFile file;
            if (!error && installed.count(id) == 0 && ReadKeyFile(it->path(), file))
                installed.emplace(id, std::move(file));
        }
    }
    for (auto it = installed.begin(); it != installed.end();)
        it = ListOf(it->second, "Desktop Entry", "Hidden") == std::vector<std::string>{"true"} ? installed.erase(it) : std::next(it);
    return installed;
}
} // namespace

std::string DesktopURLScheme(const std::string& url)
{
    for (const unsigned char c : url)
        if (c < 0x20 || c == 0x7F)
            return std::string();
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::string();
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.')
            return std::string();
        c = char(std::tolower(u));
    }
    return scheme;
}

bool IsDesktopOpenableURL(const std::string& url)
{
    const std::string scheme = DesktopURLScheme(url);
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool DesktopHandlesURLScheme(const std::string& scheme)
{
    if (scheme.empty() || DesktopURLScheme(scheme + ":") != scheme)
        return false;
    const std::string type = "x-scheme-handler/" + scheme;
    const DesktopFolders folders = FoldersOfThisUser();
    const std::map<std::string, KeyFile> installed = InstalledApplications(folders);
    std::vector<std::filesystem::path> lists;
    for (const std::string& config : folders.config)
        lists.push_back(std::filesystem::path(config) / "mimeapps.list");
    for (const std::string& data : folders.data)
        lists.push_back(std::filesystem::path(data) / "applications" / "mimeapps.list");
    std::set<std::string> removed;
    for (const std::filesystem::path& path : lists)
    {
        KeyFile list;
        if (!ReadKeyFile(path, list))
            continue;
        for (const char* group : {"Default Applications", "Added Associations"})
            for (const std::string& id : ListOf(list, group, type))
                if (removed.count(id) == 0 && installed.count(id) != 0)
                    return true;
        for (const std::string& id : ListOf(list, "Removed Associations", type))
            removed.insert(id);
    }
    for (const auto& [id, file] : installed)
        if (removed.count(id) == 0)
            for (const std::string& handled : ListOf(file, "Desktop Entry", "MimeType"))
                if (handled == type)
                    return true;
    return false;
}
