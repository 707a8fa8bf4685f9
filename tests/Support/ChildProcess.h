#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// For the tests that run a whole program (the player, the content builder)
// as a child process.

struct ProcessResult
{
    // Standard output and error, interleaved as written.
    std::string output;
    // -1 when the child did not exit normally.
    int exitCode = -1;
};

// Runs a shell command line and collects what it prints.
inline ProcessResult RunCommand(const std::string& command)
{
    ProcessResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, count);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Where the children's software rasterizer keeps the shaders it compiled:
// one folder for the build tree's test run (unless the caller chose one), so
// each shader is compiled once a run, not once in every child's scratch home.
// The cache holds compiled code only; what the children draw is the same.
inline std::string ChildShaderCacheFolder()
{
    if (const char* chosen = std::getenv("MESA_SHADER_CACHE_DIR"); chosen != nullptr && *chosen != '\0')
        return chosen;
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !binary.has_parent_path())
        return {};
    return (binary.parent_path().parent_path() / "shader-cache").string();
}

// The environment assignments that send a child's preferences and caches to
// a scratch home instead of the user's, as a command-line prefix.
inline std::string ScratchHomeEnvironment(const std::filesystem::path& home)
{
    const std::string path = home.string();
    const std::string shaders = ChildShaderCacheFolder();
    return "HOME='" + path + "' XDG_CONFIG_HOME='" + path + "/config' XDG_DATA_HOME='" + path + "/data' XDG_CACHE_HOME='" + path +
           "/cache' " + (shaders.empty() || shaders.find('\'') != std::string::npos ? "" : "MESA_SHADER_CACHE_DIR='" + shaders + "' ");
}

// A folder under /tmp, removed with everything in it.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/velko_scratch_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_Path = made != nullptr ? made : "/tmp";
    }
    ~ScratchFolder()
    {
        if (m_Path != "/tmp")
            std::filesystem::remove_all(m_Path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};
