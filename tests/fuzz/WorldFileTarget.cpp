// A slot's world file ("SaveData<slot>.xml"): read from disk as the game
// reads it, its end position and the block lines around a start found and
// parsed, and the end position replaced as a save does. Replacing the end
// position must leave every block line that was found before, and read back
// as the position written. The seeds are new worlds of each kind and a
// long world of the game's block prefabs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Platform/Trellis/TrellisRuntime.h"
#include "game/world/terrain/WorldText.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
std::string s_WorldPath;

// The block numbers the text names (after each '<' that starts a number),
// and the first few besides.
std::set<int32_t> NumbersOf(const std::string& text)
{
    std::set<int32_t> numbers{0, 1, 2, 3};
    for (size_t at = text.find('<'); at != std::string::npos && numbers.size() < 64; at = text.find('<', at + 1))
    {
        int32_t number = 0;
        size_t digits = 0;
        while (at + 1 + digits < text.size() && digits < 9 && text[at + 1 + digits] >= '0' && text[at + 1 + digits] <= '9')
        {
            number = number * 10 + (text[at + 1 + digits] - '0');
            ++digits;
        }
        if (digits > 0)
            numbers.insert(number);
    }
    return numbers;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    Trellis::Initialize("Fuzz Domain");
    s_WorldPath = std::filesystem::temp_directory_path() / ("velko-fuzz-world-" + std::to_string(getpid()) + ".xml");
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    for (NewWorldKind kind : {NewWorldKind::kNewGame, NewWorldKind::kSlotReset, NewWorldKind::kMultiplayer})
        seeds.push_back(FuzzBytesOf(NewWorldText(kind)));
    // A long-played world: the game's blocks laid end to end, with its end.
    std::string world = NewWorldText(NewWorldKind::kNewGame);
    std::ifstream recipes(VELKO_CONTENT_FOLDER "/prefabs/blocks.blocks");
    std::string line;
    int32_t number = 3;
    float x = 111.0f, y = 0.0f;
    while (std::getline(recipes, line) && number < 40)
    {
        std::istringstream words(line);
        std::string keyword, name;
        if (!(words >> keyword >> name) || keyword != "block")
            continue;
        world += "\n" + FormatBlockEntry({number++, name + "(Clone)", x, y, 0.0f});
        x += 37.0f;
        y += (number % 3 == 0) ? 2.0f : 0.0f;
    }
    ReplaceLastEndPosition(world, x + 0.5f, y);
    seeds.push_back(FuzzBytesOf(world));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Written plainly: the game's own write syncs to disk, which would take
    // most of each run.
    {
        std::ofstream out(s_WorldPath, std::ios::binary | std::ios::trunc);
        out.write(input.data(), std::streamsize(input.size()));
    }
    std::string text, error;
    if (!ReadWorldFile(s_WorldPath, text, error) || text != input)
        std::abort();
    std::remove(s_WorldPath.c_str());

    float endX = 0.0f, endY = 0.0f;
    std::vector<std::string> faults;
    ReadLastEndPosition(text, endX, endY, faults);
    std::vector<std::string> found;
    for (int32_t number : NumbersOf(text))
    {
        std::string entryLine;
        if (!FindBlockEntry(text, number, entryLine, faults))
            continue;
        WorldBlockEntry entry;
        std::string reason;
        ParseBlockEntry(entryLine, entry, reason);
        // A line that also holds an end position (damaged into a block's) is
        // the replacement's to drop.
        const size_t at = text.find(entryLine);
        const size_t lineStart = at == std::string::npos ? 0 : text.rfind('\n', at) + 1;
        const size_t lineEnd = std::min(text.find('\n', at), text.size());
        if (at != std::string::npos && text.compare(lineStart, lineEnd - lineStart, entryLine) != 0 &&
            text.substr(lineStart, lineEnd - lineStart).find("lastEndPosition") != std::string::npos)
            continue;
        found.push_back(entryLine);
    }

    ReplaceLastEndPosition(text, 12.5f, -3.0f);
    float x = 0.0f, y = 0.0f;
    std::vector<std::string> after;
    ReadLastEndPosition(text, x, y, after);
    if (x != 12.5f || y != -3.0f)
        std::abort();
    for (const std::string& entryLine : found)
    {
        if (text.find(entryLine) == std::string::npos)
            std::abort();
    }
    return 0;
}
