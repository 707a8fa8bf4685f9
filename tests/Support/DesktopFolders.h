#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/Support/ShellTestSupport.h"

// The desktop folders of this user (the four XDG variables) pointed at a
// temporary folder for one test, with applications and MIME associations
// written there; the variables are put back at the end.
class DesktopFoldersForTest
{
public:
    DesktopFoldersForTest()
    {
        for (Variable& v : m_Variables)
        {
            if (const char* value = std::getenv(v.name))
                v.before = value;
            const std::string folder = m_Root.Path() + "/" + v.folder;
            std::filesystem::create_directories(folder + "/applications");
            ::setenv(v.name, folder.c_str(), 1);
        }
    }
    ~DesktopFoldersForTest()
    {
        for (const Variable& v : m_Variables)
        {
            if (v.before)
                ::setenv(v.name, v.before->c_str(), 1);
            else
                ::unsetenv(v.name);
        }
    }
    DesktopFoldersForTest(const DesktopFoldersForTest&) = delete;
    DesktopFoldersForTest& operator=(const DesktopFoldersForTest&) = delete;

    // An application installed for every user, under `path` below the
    // applications folder; `lines` go into its desktop entry.
    void Application(const std::string& path, const std::string& lines) const
    {
        const std::filesystem::path file = m_Root.Path() + "/share/applications/" + path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "[Desktop Entry]\nType=Application\nName=App\nExec=app %u\n" << lines;
    }
    // The user's own mimeapps.list, and the one every user shares.
    void UserAssociations(const std::string& text) const { std::ofstream(m_Root.Path() + "/config/mimeapps.list") << text; }
    void SharedAssociations(const std::string& text) const { std::ofstream(m_Root.Path() + "/share/applications/mimeapps.list") << text; }

private:
    struct Variable
    {
        const char* name;
        const char* folder;
        std::optional<std::string> before;
    };
    TemporaryFolder m_Root;
    Variable m_Variables[4] = {
        {"XDG_CONFIG_HOME", "config", {}}, {"XDG_CONFIG_DIRS", "etc", {}}, {"XDG_DATA_HOME", "data", {}}, {"XDG_DATA_DIRS", "share", {}}};
};
