#include "tests/fuzz/FuzzSupport.h"

#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/TypeTree.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Core/Logging/LogAssert.h"
#include "Core/Misc/RuntimeInitialize.h"

namespace
{
std::atomic<size_t> s_Reports{0};

void CountReport(const char*, std::string&, std::string&, int, std::string&, int&, int, int32_t)
{
    s_Reports.fetch_add(1, std::memory_order_relaxed);
}

int SwallowConsole(int, const char*, va_list)
{
    return 0;
}
} // namespace

void StartFuzzRuntime()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RuntimeInitialize();
    SetReportPreprocessHook(&CountReport);
    const char* verbose = std::getenv("VELKO_FUZZ_VERBOSE");
    if (verbose == nullptr || std::strcmp(verbose, "1") != 0)
        SetConsoleHook(&SwallowConsole);
}

size_t FuzzReportCount()
{
    return s_Reports.load(std::memory_order_relaxed);
}

void WriteSeedsIfAsked(int argc, char** argv)
{
    const char kFlag[] = "-write_seeds=";
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], kFlag, sizeof(kFlag) - 1) != 0)
            continue;
        const std::filesystem::path folder(argv[i] + sizeof(kFlag) - 1);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        int written = 0;
        for (const std::vector<uint8_t>& seed : VelkoFuzzSeeds())
        {
            char name[32];
            std::snprintf(name, sizeof(name), "seed-%02d", written++);
            std::ofstream out(folder / name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
            if (!out)
            {
                std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
                std::exit(1);
            }
        }
        std::printf("%d seeds written to %s\n", written, folder.c_str());
        std::exit(0);
    }
}

std::vector<uint8_t> ReadFuzzFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ContentFilesOf(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELKO_CONTENT_FOLDER) + "/" + folder, error))
    {
        if (entry.path().extension() == extension)
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool ReadFuzzStoredObject(const uint8_t* data, size_t size, int treeFormat, TypeTree& tree, dynamic_array<uint8_t>& objectBytes,
                          bool& bigEndian)
{
    if (size < 4)
        return false;
    uint32_t header;
    std::memcpy(&header, data, 4);
    bigEndian = (header & 0x80000000u) != 0;
    const size_t treeSize = header & 0x7FFFFFFFu;
    if (treeSize > size - 4)
        return false;
    const uint8_t* cursor = data + 4;
    if (!ReadTypeTree(tree, cursor, data + 4 + treeSize, treeFormat, bigEndian))
        return false;
    objectBytes.assign(data + 4 + treeSize, data + size);
    return true;
}
