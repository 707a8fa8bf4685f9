#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "game/world/terrain/WorldGenerator.h"
#include "game/world/terrain/WorldText.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
// Each biome: an entrance, an exit and the ordinary kinds; the orchard also
// has the elder's block a reset world begins with.
std::array<std::vector<std::string>, kBiomeCount> TestBiomes()
{
    std::array<std::vector<std::string>, kBiomeCount> biomes;
    for (int biome = 0; biome < kBiomeCount; ++biome)
    {
        const std::string name = kBiomeNames[biome];
        for (const char* kind : {"-entrance01", "-exit01", "-common-large01", "-common-large02", "-common-large03", "-lesscommon-large01",
                                 "-uncommon-large01", "-save-large01", "-puzzle01"})
            biomes[biome].push_back(name + kind);
    }
    biomes[0].push_back("orchard-elder01");
    return biomes;
}

// The markers of a block: "Start Point" half a unit in, "End Point" 37.5
// along; some blocks climb or drop, puzzles start one unit up.
WorldPoint StartPoint(const std::string& prefab)
{
    return WorldPoint{0.5f, prefab.find("-puzzle") != std::string::npos ? 1.0f : 0.0f, 0.0f};
}
WorldPoint EndPoint(const std::string& prefab)
{
    float climb = 0.0f;
    if (prefab.find("-common-large02") != std::string::npos)
        climb = 2.0f;
    else if (prefab.find("-lesscommon") != std::string::npos)
        climb = -1.5f;
    return WorldPoint{37.5f, climb, 0.0f};
}

// The level as the block scripts run it, without objects: the world text
// in memory, the blocks alive by number and the player's block.
class WalkedWorld
{
public:
    explicit WalkedWorld(uint32_t seed)
        : m_Random(seed), m_Generator(TestBiomes(), m_Preferences, m_Random, [this](const std::string& line) { log.push_back(line); })
    {
        m_Preferences.SetInt(kSaveNumKey, 1);
        ResetSlotKeys(m_Preferences, 1);
        text = NewWorldText(NewWorldKind::kNewGame);
        m_Generator.Start();
        float x, y;
        std::vector<std::string> faults;
        ReadLastEndPosition(text, x, y, faults);
        m_Generator.ReceiveLastEndPosition(WorldPoint{x, y, 0.0f});
        // The scene holds the new world's first three blocks.
        for (int32_t n = 0; n < 3; ++n)
            Load(n);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Generator.Update();
    }

    void Enter(int32_t block)
    {
        const BlockRequest request = RequestOnEnter(playerBlock, block);
        if (request.kind == BlockRequest::kAhead && !Load(request.number))
            Spawn(request.number);
        else if (request.kind == BlockRequest::kBehind && request.number >= 0)
        {
            EXPECT_TRUE(Load(request.number)) << "block " << request.number << " is not in the world";
        }
        playerBlock = block;
        for (auto it = alive.begin(); it != alive.end();)
        {
            if (IsFarBlock(playerBlock, it->first))
            {
                m_Generator.RemoveBlockId(it->first);
                it = alive.erase(it);
            }
            else
                ++it;
        }
    }

    WorldGenerator& Generator() { return m_Generator; }
    MemoryPreferences& Preferences() { return m_Preferences; }

    std::string text;
    int32_t playerBlock = -1;
    std::map<int32_t, WorldBlockEntry> alive;
    std::map<int32_t, WorldBlockEntry> generated;
    std::map<int32_t, int> biomeOf;
    std::map<int32_t, WorldBlockEntry> reloaded;
    std::vector<std::string> log;

private:
    bool Load(int32_t number)
    {
        std::string line;
        std::vector<std::string> faults;
        if (!FindBlockEntry(text, number, line, faults))
            return false;
        EXPECT_TRUE(faults.empty());
        WorldBlockEntry entry;
        std::string reason;
        EXPECT_TRUE(ParseBlockEntry(line, entry, reason)) << reason;
        if (m_Generator.IsUsed(number) && alive.count(number) != 0)
            return true;
        int biome = 0, index = 0;
        EXPECT_TRUE(m_Generator.FindPrefab(entry.PrefabName(), biome, index)) << entry.typeName;
        m_Generator.MarkUsed(number);
        alive[number] = entry;
        reloaded[number] = entry;
        return true;
    }

    void Spawn(int32_t number)
    {
        const std::vector<int> made = m_Generator.ChooseNextBlock();
        ASSERT_FALSE(made.empty()) << "no block for " << number;
        const std::string& prefab = m_Generator.CurrentList()[made.back()];
        const WorldPoint start = StartPoint(prefab);
        const WorldPoint root = m_Generator.PlaceBlock(start);
        const WorldPoint end = EndPoint(prefab);
        const WorldPoint endWorld{root.x + end.x, root.y + end.y, 0.0f};
        m_Generator.BlockPlaced(number, endWorld);
        const WorldBlockEntry entry{number, prefab + "(Clone)", root.x, root.y, root.z};
        ReplaceLastEndPosition(text, endWorld.x, endWorld.y);
        text += "\n" + FormatBlockEntry(entry);
        alive[number] = entry;
        generated[number] = entry;
        biomeOf[number] = m_Generator.CurrentBiomeIndex();
    }

    MemoryPreferences m_Preferences;
    SeededRandom m_Random;
    WorldGenerator m_Generator;
};

// Frames pass between the blocks, as the deer walks: a run that ended rolls
// its successor before the next block is asked for.
void WalkTo(WalkedWorld& world, int32_t from, int32_t to)
{
    const int step = from <= to ? 1 : -1;
    for (int32_t block = from;; block += step)
    {
        world.Frames(3);
        for (int frame = 0; frame < 100 && world.Generator().biomeCount <= 0; ++frame)
            world.Frames(1);
        world.Enter(block);
        ASSERT_LE(world.alive.size(), 7u) << "at block " << block;
        for (const auto& [number, entry] : world.alive)
            ASSERT_FALSE(IsFarBlock(block, number)) << number << " alive at " << block;
        if (block == to)
            break;
    }
}

TEST(WorldGenerator, TwoHundredBlocksChainAcrossBiomesAndComeBack)
{
    WalkedWorld world(20261216);
    WalkTo(world, 0, 199);
    ASSERT_FALSE(HasFatalFailure());

    // Blocks 3 to 202, one number each, in order.
    ASSERT_EQ(world.generated.size(), 200u);
    EXPECT_EQ(world.generated.begin()->first, 3);
    EXPECT_EQ(world.generated.rbegin()->first, 202);

    // Each block's "Start Point" lies on the previous block's "End Point".
    WorldPoint end{111.5f, 0.0f, 0.0f};
    for (const auto& [number, entry] : world.generated)
    {
        const std::string prefab = entry.PrefabName();
        EXPECT_EQ(entry.x + StartPoint(prefab).x, end.x) << "block " << number;
        EXPECT_EQ(entry.y + StartPoint(prefab).y, end.y) << "block " << number;
        EXPECT_EQ(entry.z, 0.0f);
        end = WorldPoint{entry.x + EndPoint(prefab).x, entry.y + EndPoint(prefab).y, 0.0f};
    }
    EXPECT_EQ(world.Generator().LastEndPosition().x, end.x);
    EXPECT_EQ(world.Preferences().GetFloat("lastPosX1"), end.x);
    EXPECT_EQ(world.Preferences().GetFloat("lastPosY1"), end.y);

    // Runs: the first of 8 blocks, then 18 to 23; each opens with an
    // entrance and closes with an exit; no biome follows itself.
    std::vector<std::pair<int, std::vector<int32_t>>> runs;
    for (const auto& [number, biome] : world.biomeOf)
    {
        if (runs.empty() || runs.back().first != biome)
            runs.push_back({biome, {}});
        runs.back().second.push_back(number);
    }
    ASSERT_GE(runs.size(), 9u);
    for (size_t i = 0; i + 1 < runs.size(); ++i)
    {
        const std::vector<int32_t>& blocks = runs[i].second;
        if (i == 0)
            EXPECT_EQ(blocks.size(), 8u);
        else
        {
            EXPECT_GE(blocks.size(), size_t(kMinBiomeRun)) << "run " << i;
            EXPECT_LE(blocks.size(), size_t(kMaxBiomeRun)) << "run " << i;
        }
        EXPECT_NE(world.generated[blocks.front()].typeName.find("entrance"), std::string::npos) << "run " << i;
        EXPECT_NE(world.generated[blocks.back()].typeName.find("exit"), std::string::npos) << "run " << i;
        EXPECT_NE(runs[i].first, runs[i + 1].first);
        for (size_t k = 1; k + 1 < blocks.size(); ++k)
        {
            const std::string& name = world.generated[blocks[k]].typeName;
            EXPECT_TRUE(name.find("entrance") == std::string::npos && name.find("exit") == std::string::npos) << name;
        }
    }
    EXPECT_EQ(world.generated[3].typeName, "orchard-entrance01(Clone)");
    EXPECT_EQ(world.generated[3].x, 111.0f);

    // Walking back re-creates every block from the world text as it was made.
    world.reloaded.clear();
    WalkTo(world, 199, 0);
    ASSERT_FALSE(HasFatalFailure());
    // Entering block b from b + 1 brings back b - 3: blocks 195 down to 0.
    EXPECT_EQ(world.reloaded.size(), 196u);
    EXPECT_EQ(world.reloaded.begin()->first, 0);
    EXPECT_EQ(world.reloaded.rbegin()->first, 195);
    for (const auto& [number, entry] : world.reloaded)
    {
        if (number >= 3)
        {
            EXPECT_EQ(entry, world.generated[number]) << "block " << number;
        }
    }
    EXPECT_EQ(world.reloaded[0].typeName, "orchard-save-large01(Clone)");
    EXPECT_EQ(world.reloaded[2].x, 74.0f);
    EXPECT_EQ(world.generated.size(), 200u);

    // One end position only, the last one.
    EXPECT_EQ(world.text.find("<lastEndPosition>"), world.text.rfind("<lastEndPosition>"));

    // Before its first quest a new game has no quest block to look for: its
    // quest rolls look for none, say nothing and roll again, and the chain
    // went on regardless.
    EXPECT_EQ(std::count(world.log.begin(), world.log.end(), "GOT STUCK WHEN LOOKING FOR QUEST. GAME BREAKING"), 0);
    EXPECT_EQ(std::count(world.log.begin(), world.log.end(), "Started looking for a quest block..."), 0);
    EXPECT_GT(std::count(world.log.begin(), world.log.end(), "No block was chosen. Requirements were not met for given type."), 0);
}

TEST(WorldGenerator, ARestartContinuesTheRun)
{
    WalkedWorld world(7);
    WalkTo(world, 0, 20);
    ASSERT_FALSE(HasFatalFailure());
    WorldGenerator& before = world.Generator();

    SeededRandom random(8);
    WorldGenerator after(TestBiomes(), world.Preferences(), random, [](const std::string&) {});
    after.Start();
    EXPECT_EQ(after.CurrentBiome(), before.CurrentBiome());
    EXPECT_EQ(after.biomeCount, before.biomeCount);
    EXPECT_EQ(after.saveCount, before.saveCount);
    EXPECT_EQ(after.uncommonCount, before.uncommonCount);
    EXPECT_EQ(after.questCount, before.questCount);
    after.ReceiveLastEndPosition(before.LastEndPosition());
    EXPECT_EQ(after.LastEndPosition().x, before.LastEndPosition().x);
}

TEST(WorldGenerator, ContentWithoutAnExitIsReportedNotSpunOn)
{
    MemoryPreferences preferences;
    SeededRandom random(1);
    std::vector<std::string> log;
    std::array<std::vector<std::string>, kBiomeCount> biomes;
    biomes[0] = {"orchard-entrance01", "orchard-common-large01"};
    WorldGenerator generator(biomes, preferences, random, [&](const std::string& line) { log.push_back(line); });
    generator.biomeCount = 1;
    generator.Start();
    EXPECT_TRUE(generator.ChooseNextBlock().empty());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("orchard blocks need an entrance, an exit"), std::string::npos) << log.back();
}

TEST(WorldGenerator, EveryExitOfTheListIsMadeTheLastIsTheBlock)
{
    MemoryPreferences preferences;
    SeededRandom random(1);
    std::array<std::vector<std::string>, kBiomeCount> biomes;
    biomes[2] = {"swamp-exit01", "swamp-entrance01", "swamp-exit02", "swamp-common-large01"};
    WorldGenerator generator(biomes, preferences, random, [](const std::string&) {});
    generator.use = {false, false, true, false, false, false, false};
    generator.biomeCount = 1;
    generator.Start();
    EXPECT_EQ(generator.CurrentBiome(), "swamp");
    EXPECT_EQ(generator.ChooseNextBlock(), (std::vector<int>{0, 2}));
}

TEST(WorldGenerator, StoredBlocksAreFoundInTheJoinedOrder)
{
    MemoryPreferences preferences;
    SeededRandom random(1);
    std::array<std::vector<std::string>, kBiomeCount> biomes;
    biomes[0] = {"shared-common-large01"};
    biomes[2] = {"shared-common-large01"};
    WorldGenerator generator(biomes, preferences, random, [](const std::string&) {});
    int biome = -1, index = -1;
    ASSERT_TRUE(generator.FindPrefab("shared-common-large01", biome, index));
    EXPECT_EQ(biome, 2); // swamp comes first
    EXPECT_FALSE(generator.FindPrefab("shared-common-large0", biome, index));
}
} // namespace

namespace
{
TEST(WorldGenerator, QuestBlocksAndForcedBiomesFollowTheQuest)
{
    MemoryPreferences preferences;
    SeededRandom random(3);
    std::vector<std::string> log;
    std::array<std::vector<std::string>, kBiomeCount> biomes;
    biomes[1] = {"cliff-entrance01", "cliff-leap01", "cliff-hermit01", "cliff-exit01", "cliff-common-large01"};
    WorldGenerator generator(biomes, preferences, random, [&](const std::string& line) { log.push_back(line); });
    generator.use = {false, true, false, false, false, false, false};
    generator.Start();

    preferences.SetInt("questNum0", 3);
    preferences.SetInt("questStage0", 1);
    EXPECT_EQ(generator.GetQuestBlock(), 1);
    EXPECT_EQ(generator.questCount, 10);
    EXPECT_EQ(log.back(), "Found quest block: cliff-leap01 - Should spawn now!");
    preferences.SetInt("questNum0", 2); // (2, 1) is the hermit's
    EXPECT_EQ(generator.GetQuestBlock(), 2);
    preferences.SetInt("questNum0", 4);
    preferences.SetInt("questStage0", 4);
    EXPECT_EQ(generator.GetQuestBlock(), -1);
    EXPECT_EQ(log.back(), "GOT STUCK WHEN LOOKING FOR QUEST. GAME BREAKING");

    // The quest's biome: (3, 1) is the cliff; (13, 1) any of the first six;
    // a pair outside the table none.
    preferences.SetInt("questNum0", 3);
    preferences.SetInt("questStage0", 1);
    EXPECT_EQ(generator.ForceBiome(), 1);
    preferences.SetInt("questNum0", 13);
    for (int i = 0; i < 50; ++i)
    {
        const int biome = generator.ForceBiome();
        EXPECT_GE(biome, 0);
        EXPECT_LE(biome, 5);
    }
    preferences.SetInt("questNum0", 99);
    EXPECT_EQ(generator.ForceBiome(), -1);
}

// A quest step with no block of its own: the quest line's steps look for
// nothing and say nothing, however often the roll asks; a step no quest
// writes is reported as stuck once, and again only for another such step.
TEST(WorldGenerator, OnlyAStepNoQuestWritesIsReportedStuckAndOnlyOnce)
{
    MemoryPreferences preferences;
    SeededRandom random(3);
    std::vector<std::string> log;
    std::array<std::vector<std::string>, kBiomeCount> biomes;
    biomes[1] = {"cliff-entrance01", "cliff-hermit01", "cliff-exit01", "cliff-common-large01"};
    WorldGenerator generator(biomes, preferences, random, [&](const std::string& line) { log.push_back(line); });
    generator.use = {false, true, false, false, false, false, false};
    generator.Start();
    struct Case
    {
        int32_t num, stage;
        bool finished;
        int reports; // "GOT STUCK" lines over three lookups
    };
    const Case cases[] = {
        {0, 0, false, 0},  // a new game
        {0, 1, false, 0},  // the journal has opened on it
        {1, 1, false, 0},  // the first quest begun
        {2, 2, false, 0},  // the monocle found, the hermit waits where he was met
        {13, 1, true, 0},  // the altar's step once the game was finished
        {14, 2, false, 0}, // the last quest's last stage
        {4, 4, false, 1},  // past the sad woman's two stages
        {3, 0, false, 1},  // a quest with no stage
        {15, 1, false, 1}, // no such quest
        {-1, 1, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.num) + ", " + std::to_string(c.stage));
        preferences.SetInt("questNum0", c.num);
        preferences.SetInt("questStage0", c.stage);
        preferences.SetInt("gameFinished0", c.finished ? 1 : 0);
        generator.Start();
        log.clear();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(generator.GetQuestBlock(), -1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "GOT STUCK WHEN LOOKING FOR QUEST. GAME BREAKING"), c.reports);
        EXPECT_EQ(log.size(), size_t(c.reports) * 2) << (log.empty() ? "" : log.front());
    }
}
} // namespace

namespace
{
// The two blocks the matches gate, each as the one uncommon block of its
// biome, over many spawns: the whale's iceberg block comes only once the
// slot's matches are taken (1, or 2 after the whale's fire), the train's
// only until they are (a 2 lets it back).
TEST(WorldGenerator, TheMatchesLetTheWhaleBlockInAndKeepTheTrainBlockOut)
{
    struct Case
    {
        int biome;
        const char* block;
        int32_t matches;
        bool made;
        const char* refusal;
    };
    const Case cases[] = {
        {4, "snow-uncommon-iceberg-large05", 0, false, "whale block stopped from spawning"},
        {4, "snow-uncommon-iceberg-large05", 1, true, nullptr},
        {4, "snow-uncommon-iceberg-large05", 2, true, nullptr},
        {5, "desert-uncommon-large06train", 0, true, nullptr},
        {5, "desert-uncommon-large06train", 1, false, "train block stopped from spawning"},
        {5, "desert-uncommon-large06train", 2, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.block) + " with matchesPickup1 " + std::to_string(c.matches));
        MemoryPreferences preferences;
        preferences.SetInt(kSaveNumKey, 1);
        preferences.SetInt("matchesPickup1", c.matches);
        SeededRandom random(11);
        std::vector<std::string> log;
        const std::string biome = kBiomeNames[c.biome];
        std::array<std::vector<std::string>, kBiomeCount> biomes;
        biomes[c.biome] = {biome + "-entrance01", biome + "-exit01", c.block, biome + "-common-large01"};
        WorldGenerator generator(biomes, preferences, random, [&](const std::string& line) { log.push_back(line); });
        generator.use = {};
        generator.use[c.biome] = true;
        generator.biomeCount = 40;
        generator.Start();
        int made = 0;
        for (int spawn = 0; spawn < 150; ++spawn)
        {
            // Deep inside the run, the uncommon count always ready.
            generator.biomeCount = 20;
            generator.uncommonCount = 0;
            const std::vector<int> chosen = generator.ChooseNextBlock();
            ASSERT_FALSE(chosen.empty());
            made += generator.CurrentList()[chosen.back()] == c.block ? 1 : 0;
        }
        EXPECT_EQ(made > 0, c.made) << made << " made";
        for (const char* line : {"whale block stopped from spawning", "train block stopped from spawning"})
        {
            const bool expected = c.refusal != nullptr && std::string(line) == c.refusal;
            EXPECT_EQ(std::count(log.begin(), log.end(), line) > 0, expected) << line;
        }
    }
}
} // namespace

// The first quest waits for the hermit's block, which is the cliff's: from
// the thirtieth block on that no quest block came, each biome change is
// forced to the cliff, and the change after a cliff run rolls among the six
// others, each as likely. So by plain play every biome comes, one in about
// every second run; in the first 190 blocks (some eleven minutes of running)
// a given one of the six is missed about two times in five.
TEST(WorldGenerator, WhileTheFirstQuestWaitsEveryOtherRunIsTheCliffAndTheRestAreRolledFairly)
{
    constexpr int kCliff = 1;
    std::map<int, int> rolled;
    int rolls = 0, missedInElevenMinutes = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        WalkedWorld world(seed);
        world.Preferences().SetInt("questNum1", 1);
        world.Preferences().SetInt("questStage1", 2);
        WalkTo(world, 0, 499);
        ASSERT_FALSE(HasFatalFailure());
        std::vector<std::pair<int, int32_t>> runs;
        for (const auto& [number, biome] : world.biomeOf)
        {
            if (runs.empty() || runs.back().first != biome)
                runs.push_back({biome, number});
        }
        ASSERT_GE(runs.size(), 10u);
        // The first forced change comes after the orchard's 8 blocks and two rolled runs at most.
        size_t firstForced = 0;
        while (firstForced < runs.size() && runs[firstForced].first != kCliff)
            ++firstForced;
        ASSERT_LE(firstForced, 3u) << "seed " << seed;
        for (size_t i = firstForced; i + 1 < runs.size(); i += 2)
        {
            EXPECT_EQ(runs[i].first, kCliff) << "seed " << seed << " run " << i;
            EXPECT_NE(runs[i + 1].first, kCliff);
            ++rolled[runs[i + 1].first];
            ++rolls;
        }
        for (int biome = 0; biome < kBiomeCount; ++biome)
        {
            if (biome == kCliff)
                continue;
            const bool met = std::any_of(runs.begin(), runs.end(), [&](const auto& run) { return run.first == biome && run.second < 193; });
            missedInElevenMinutes += met ? 0 : 1;
        }
        EXPECT_GT(std::count(world.log.begin(), world.log.end(), "Forcing a biome to spawn next"), 3);
    }
    for (int biome = 0; biome < kBiomeCount; ++biome)
    {
        if (biome == kCliff)
            continue;
        SCOPED_TRACE(kBiomeNames[biome]);
        EXPECT_GT(double(rolled[biome]) / rolls, 0.12);
        EXPECT_LT(double(rolled[biome]) / rolls, 0.22);
    }
    // Of 40 games' six other biomes, a good share is still to come after 190 blocks.
    EXPECT_GT(missedInElevenMinutes, 40);
    EXPECT_LT(missedInElevenMinutes, 160);
    RecordProperty("rolls", rolls);
    RecordProperty("missedInElevenMinutes", missedInElevenMinutes);
}
