// The download cache's "__info" reader on hostile text: an item's last use
// and its file names, with counts that promise more lines than there are.
//
// Input: the file's text.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Objects/AssetLoading/CachingManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
std::string s_CacheInfoFolder;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    s_CacheInfoFolder = (std::filesystem::temp_directory_path() / ("velko-fuzz-cache-info-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(s_CacheInfoFolder);
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(s_CacheInfoFolder, error);
    });
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    return {FuzzBytesOf("-1\n1700000000\n2\nCAB-a\nres.bin\n"), FuzzBytesOf("-1\n5\n4000000000\na\n"), FuzzBytesOf("3\n5\n1\na\n"),
            FuzzBytesOf("-1\n\n5\n\n1\n\na")};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen((s_CacheInfoFolder + "/__info").c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    int32_t time = 0;
    std::vector<std::string> names;
    if (CachingManager::ReadInfoFile(s_CacheInfoFolder, &time, &names) && names.size() > size)
        __builtin_trap();
    CachingManager::ReadInfoFile(s_CacheInfoFolder, nullptr, nullptr);
    return 0;
}
