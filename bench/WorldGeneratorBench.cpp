// The world generator's share of a new block: choosing the prefab, stepping
// and storing the counters, and recording the block in the world text
// (end position replaced, entry appended); against appending a ready line
// to a string. And finding a stored block in a long world against a plain
// search for its opening tag.
#include <benchmark/benchmark.h>

#include <map>
#include <random>

#include "game/world/terrain/WorldGenerator.h"
#include "game/world/terrain/WorldText.h"

namespace
{
class BenchPreferences final : public SlotPreferences
{
public:
    // Reading a key that was never set gives zero, or an empty string in GetString, and adds the
    // key to the map.
    int32_t GetInt(const std::string& key) override { return m_Ints[key]; }
    float GetFloat(const std::string& key) override { return m_Floats[key]; }
    std::string GetString(const std::string& key) override { return m_Strings[key]; }
    void SetInt(const std::string& key, int32_t value) override { m_Ints[key] = value; }
    void SetFloat(const std::string& key, float value) override { m_Floats[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { m_Strings[key] = value; }

private:
    std::map<std::string, int32_t> m_Ints;
    std::map<std::string, float> m_Floats;
    std::map<std::string, std::string> m_Strings;
};

class BenchRandom final : public GeneratorRandom
{
public:
    // The upper bound is left out: RangeInt(0, 6) draws 0 to 5. An empty or reversed range returns
    // min, because the distribution must not get an upper bound below its lower one.
    int32_t RangeInt(int32_t min, int32_t max) override
    {
        return max <= min ? min : std::uniform_int_distribution<int32_t>(min, max - 1)(m_Engine);
    }
    float RangeFloat(float min, float max) override { return std::uniform_real_distribution<float>(min, max)(m_Engine); }

private:
    // The fixed seed gives each run the same sequence of draws, so timings compare the same
    // choices.
    std::mt19937 m_Engine{42};
};

std::array<std::vector<std::string>, kBiomeCount> BenchBiomes()
{
    std::array<std::vector<std::string>, kBiomeCount> biomes;
    for (int biome = 0; biome < kBiomeCount; ++biome)
    {
        // Each biome gets the same six kinds behind its own name, so a biome called "cave" would
        // hold "cave-common-large01".
        for (const char* kind : {"-entrance01", "-exit01", "-common-large01", "-common-large02", "-lesscommon-large01", "-puzzle01"})
            biomes[biome].push_back(kBiomeNames[biome] + std::string(kind));
    }
    return biomes;
}

void BM_WorldChooseAndRecordBlock(benchmark::State& state)
{
    BenchPreferences preferences;
    BenchRandom random;
    WorldGenerator generator(BenchBiomes(), preferences, random, [](const std::string&) {});
    generator.Start();
    std::string text = NewWorldText(NewWorldKind::kNewGame);
    int32_t number = 3;
    for (auto _ : state)
    {
        // The choice below needs a biome with blocks left, so Update runs first whenever the count
        // has run out; that cost belongs to the timed work.
        if (generator.biomeCount <= 0)
            generator.Update();
        const std::vector<int> made = generator.ChooseNextBlock();
        // The choice comes back as indices into the current list, and the last of them names the
        // block that is recorded.
        const std::string& prefab = generator.CurrentList()[made.back()];
        const WorldPoint root = generator.PlaceBlock(WorldPoint{0.5f, 0.0f, 0.0f});
        // The block's end lies 37.5 to the right of its root. The generator and the text below get
        // the same end point, so the two stay in step.
        generator.BlockPlaced(number, WorldPoint{root.x + 37.5f, root.y, 0.0f});
        // The id seven behind is dropped: block 10 removes 3, the loop's first. Before that the
        // numbers passed are -4 to 2, which this loop never placed.
        generator.RemoveBlockId(number - 7);
        ReplaceLastEndPosition(text, root.x + 37.5f, root.y);
        text += "\n" + FormatBlockEntry(WorldBlockEntry{number, prefab + "(Clone)", root.x, root.y, 0.0f});
        // The number keeps climbing when the text restarts. The first text takes blocks 3 to 999,
        // and each later one a full thousand.
        ++number;
        // A world of a thousand blocks at most, as a long game holds.
        if (number % 1000 == 0)
            text = NewWorldText(NewWorldKind::kNewGame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldChooseAndRecordBlock);

void BM_WorldAppendReadyLine(benchmark::State& state)
{
    const std::string line = "<123><type>orchard-common-large01(Clone)</type><x>4551</x><y>2</y><z>0</z></123>";
    std::string text;
    int32_t number = 0;
    for (auto _ : state)
    {
        text += "\n" + line;
        // The text is emptied after each thousand lines, so the baseline's string grows about as
        // long as the one it is compared with.
        if (++number % 1000 == 0)
            text.clear();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldAppendReadyLine);

std::string LongWorld(int blocks)
{
    std::string text = NewWorldText(NewWorldKind::kNewGame);
    // Numbering starts at 3, as in the recording benchmark: for 1000 blocks the loop adds 3 to
    // 999, with block 3 at x = 111.
    for (int32_t n = 3; n < blocks; ++n)
        text += FormatBlockEntry(WorldBlockEntry{n, "cave-common-large01(Clone)", 37.0f * float(n), 0.0f, 0.0f}) + "\n";
    return text;
}

void BM_WorldFindStoredBlock(benchmark::State& state)
{
    const std::string text = LongWorld(int(state.range(0)));
    std::string line;
    std::vector<std::string> faults;
    int32_t number = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FindBlockEntry(text, number, line, faults));
        // 97 shares no factor with 1000, so the walk 0, 97, ... 970, 67 visits each number once
        // before repeating, and near and distant entries weigh equally.
        number = (number + 97) % int32_t(state.range(0));
    }
}
BENCHMARK(BM_WorldFindStoredBlock)->Arg(1000);

void BM_WorldFindOpeningTag(benchmark::State& state)
{
    const std::string text = LongWorld(int(state.range(0)));
    int32_t number = 0;
    for (auto _ : state)
    {
        // The closing bracket keeps "<97>" from matching "<970>". The search starts at the front
        // of the text, so its cost grows with the block's depth. Building the tag is timed too.
        benchmark::DoNotOptimize(text.find("<" + std::to_string(number) + ">"));
        number = (number + 97) % int32_t(state.range(0));
    }
}
BENCHMARK(BM_WorldFindOpeningTag)->Arg(1000);
} // namespace
