// Content descriptions: the parser, the naming of scene files from the
// build list and the pathID assignment that follow it. The seeds are the game's own descriptions.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/FuzzSupport.h"
#include "tools/content/ContentDescription.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELKO_CONTENT_FOLDER, error))
    {
        if (entry.path().extension() != ".content")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ContentDescription description;
    std::string error;
    if (ParseContentDescription(text, "fuzz.content", description, error) && NameContentSceneFiles(description, error))
        AssignContentPathIDs(description, error);
    return 0;
}
