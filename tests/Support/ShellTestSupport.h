#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Logging/LogAssert.h"
#include "tests/Support/FileBytes.h"

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velko-shell-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string File(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

inline std::string ReadFileBytes(const std::string& path)
{
    return ReadWholeFile(path);
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Records the error and warning reports raised while it lives and keeps them
// off the console.
class ReportRecorder
{
public:
    ReportRecorder()
    {
        std::lock_guard<std::mutex> lock(Lock());
        Messages().clear();
        SetReportPreprocessHook(&Record);
        SetConsoleHook(&Swallow);
    }
    ~ReportRecorder()
    {
        SetReportPreprocessHook(nullptr);
        SetConsoleHook(nullptr);
    }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    std::vector<std::string> GetMessages() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Messages();
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Record(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Messages().push_back(message);
    }
    static int Swallow(int, const char*, va_list) { return 0; }
};

// Points the user's config folder at a temporary folder for the whole test
// program, so that nothing a test does reaches the real home folder.
class TemporaryConfigEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_Folder = new TemporaryFolder();
        ::setenv("XDG_CONFIG_HOME", m_Folder->Path().c_str(), 1);
    }
    void TearDown() override
    {
        delete m_Folder;
        m_Folder = nullptr;
    }

private:
    TemporaryFolder* m_Folder = nullptr;
};

inline bool IsFileCreatedForTest(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}
