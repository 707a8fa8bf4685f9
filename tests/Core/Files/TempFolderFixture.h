#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "Core/Files/FileSystem.h"
#include "Core/Files/MemoryFileSystem.h"

// The process's memory file system.
inline MemoryFileSystem& Memory()
{
    return *static_cast<MemoryFileSystem*>(GetFileSystem().GetMemoryFileSystem());
}

// A fresh folder under /tmp per test, removed in TearDown. Files are made and
// inspected with the standard library so the checks do not rest on the code
// under test.
class TempFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velko-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        ASSERT_NE(GetFileSystemPtr(), nullptr);
        m_SavedCurrentDirectory = GetFileSystem().SetCurrentDirectory("");
    }

    void TearDown() override
    {
        GetFileSystem().SetCurrentDirectory(m_SavedCurrentDirectory.c_str());
        std::error_code ignored;
        // Make every folder writable again before removing the tree.
        std::filesystem::permissions(m_Root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_Root, ignored);
    }

    std::string Path(const std::string& relative) const { return m_Root + "/" + relative; }

    void WriteText(const std::string& relative, const std::string& text) const
    {
        std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::string ReadText(const std::string& relative) const
    {
        std::ifstream in(Path(relative), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }

    bool IsFile(const std::string& relative) const { return std::filesystem::is_regular_file(Path(relative)); }
    bool IsFolder(const std::string& relative) const { return std::filesystem::is_directory(Path(relative)); }
    bool ExistsAtAll(const std::string& relative) const
    {
        struct stat status;
        return lstat(Path(relative).c_str(), &status) == 0;
    }

    std::string m_Root;
    std::string m_SavedCurrentDirectory;
};
