/*
 * Chooses the blocks of a world that grows as a chain, as indices into lists of prefab names, and
 * leaves the making of objects to its caller. Start loads the slot's state and has to run first,
 * because every other key depends on the slot number. Update then rolls a biome whenever the run's
 * count is used up, ChooseNextBlock tries spawns until one gives a block, and BlockPlaced records
 * the number and the new end of the chain. The counters link these steps: each attempt lowers
 * them, and they decide which kinds of block are due. The free functions at the end only calculate
 * which block numbers to load or drop around the players.
 */
#include "game/world/terrain/WorldGenerator.h"

#include <algorithm>
#include <cstdlib>

#include "game/story/Quests.h"
#include "scripting-api/Math/Random.h"

// The position is the biome index used by the block lists, the use flags and ForceBiome's table.
// The name is what the slot stores, and Start matches it by exact text, so a renamed biome would
// no longer be recognised in a stored slot.
const char* const kBiomeNames[kBiomeCount] = {"orchard", "cliff", "swamp", "cave", "snow", "desert", "jungle"};
// swamp, cliff, orchard, snow, cave, desert, jungle
const int kJoinedBiomeOrder[kBiomeCount] = {2, 1, 0, 4, 3, 5, 6};

namespace
{
class ScriptRandom final : public GeneratorRandom
{
public:
    int32_t RangeInt(int32_t min, int32_t max) override { return VelkoEngine::Random::Range(min, max); }
    float RangeFloat(float min, float max) override { return VelkoEngine::Random::Range(min, max); }
};

// Case matters, and an empty part matches every name. The dashes in a part count as well:
// "-common-" does not match a name that has only "-uncommon-" or "-lesscommon-".
bool Contains(const std::string& name, const std::string& part)
{
    return name.find(part) != std::string::npos;
}

// A (questNum, questStage) pair in the quest tables.
struct QuestStep
{
    int32_t num;
    int32_t stage;
};
bool IsStep(int32_t num, int32_t stage, std::initializer_list<QuestStep> steps)
{
    return std::any_of(steps.begin(), steps.end(), [&](const QuestStep& s) { return s.num == num && s.stage == stage; });
}

// Indexed by power rank, 0 to 4. The bound of 5 is written out in CheckForDarkPower and
// CheckForLightPower, so a longer table needs a new bound there too.
const char* const kDarkStatues[] = {"cave-statue-fire", "snow-statue-ice", "orchard-statue-hailstorm", "desert-statue-fireshield",
                                    "snow-statue-lightning"};
const char* const kLightStatues[] = {"cliff-statue-light", "jungle-statue-vine", "swamp-statue-teleport", "orchard-statue-divine",
                                     "desert-statue-tame"};
} // namespace

GeneratorRandom& GetScriptRandom()
{
    static ScriptRandom s_ScriptRandom;
    return s_ScriptRandom;
}

// Preferences and random source are held by reference and must outlive the generator. The log is
// called without a test, so it must hold a function: calling an empty std::function throws.
// Nothing is read from the slot until Start.
WorldGenerator::WorldGenerator(std::array<std::vector<std::string>, kBiomeCount> biomeBlocks, SlotPreferences& preferences,
                               GeneratorRandom& random, Log log)
    : m_Biomes(std::move(biomeBlocks)), m_Preferences(preferences), m_Random(random), m_Log(std::move(log))
{
}

const std::vector<std::string>& WorldGenerator::CurrentList() const
{
    // The method returns a reference, so the empty list for "no biome" has to be an object that
    // outlives the call.
    static const std::vector<std::string> s_NoBlocks;
    return m_Current >= 0 ? m_Biomes[m_Current] : s_NoBlocks;
}

// Keeps index and name in step. The index must be from 0 to 6, as it is not checked here, and
// storing the name is left to the caller.
void WorldGenerator::SetBiome(int biome)
{
    m_Current = biome;
    m_CurrentBiome = kBiomeNames[biome];
}

void WorldGenerator::Start()
{
    m_Slot = m_Preferences.GetInt(kSaveNumKey);
    m_GameFinished = m_Preferences.GetInt(Key("gameFinished"));
    m_Used = {0, 1, 2};
    // Read before the count, because UpdateBiomeCount below also stores the current biome name and
    // would otherwise overwrite the slot's with an empty one.
    m_CurrentBiome = m_Preferences.GetString(Key("currentBiome"));
    // A stored 0 counts as none. The configured count then stands, and a run length is drawn only
    // if that is 0 as well.
    if (const int32_t stored = m_Preferences.GetInt(Key("biomeCount")); stored != 0)
        biomeCount = stored;
    else if (biomeCount == 0)
        UpdateBiomeCount();
    saveCount = m_Preferences.GetInt(Key("saveCount"));
    elderCount = m_Preferences.GetInt(Key("elderCount"));
    uncommonCount = m_Preferences.GetInt(Key("uncommonCount"));
    questCount = m_Preferences.GetInt(Key("questCount"));
    altarCount = m_Preferences.GetInt(Key("altarCount"));
    // A count of 0 would make the quest roll due at once; 50 holds back the elder block that a
    // network game gets in its place.
    if (questCount == 0 && isMultiplayer)
        questCount = 50;
    // TrySpawn recognises the first block of a run by this value: with 8 here, the first spawn
    // lowers biomeCount to 7, one less, and asks for an entrance.
    m_OrigBiomeCount = biomeCount;

    if (m_CurrentBiome.empty())
    {
        // The last flag set wins, in this order.
        for (int biome : {0, 1, 2, 4, 3, 5, 6})
        {
            if (use[biome])
                SetBiome(biome);
        }
    }
    else
    {
        // Cleared first, so that a stored name matching no biome leaves no current list. The run
        // is then ended below and Update rolls a biome.
        m_Current = -1;
        for (int biome = 0; biome < kBiomeCount; ++biome)
        {
            if (m_CurrentBiome == kBiomeNames[biome])
                m_Current = biome;
        }
    }
    m_Preferences.SetString(Key("currentBiome"), m_CurrentBiome);
    if (CurrentList().empty())
        biomeCount = 0;
    // An x of exactly 0 means no end was stored. The chain then begins at 111.5, and
    // ReceiveLastEndPosition is shut off so that it cannot replace that start.
    if (m_Preferences.GetFloat(Key("lastPosX")) == 0.0f)
    {
        m_LastEnd = WorldPoint{111.5f, 0.0f, 0.0f};
        m_CanReceiveLastPos = false;
    }
}

void WorldGenerator::Update()
{
    const int old = m_Current;
    bool rolled = false;
    if (biomeCount <= 0)
    {
        m_CanSpawnStatue = true;
        int r = m_Random.RangeInt(0, kBiomeCount);
        // The count falls by one per spawn attempt and goes on falling below 0 while no quest
        // block is found. At -31 the quest picks the biome; -30 makes the next roll a free one
        // unless another attempt has lowered the count again.
        if (questCount <= -31)
        {
            r = ForceBiome();
            m_Log("rand biome chosen: " + std::to_string(r));
            questCount = -30;
        }
        // ForceBiome may return -1, and a biome may have no blocks. In both cases the current
        // biome stays and the test at the end of the method leaves the count at 0 for another
        // roll.
        if (r >= 0 && r < kBiomeCount && !m_Biomes[r].empty())
        {
            SetBiome(r);
            UpdateBiomeCount();
        }
        rolled = true;
    }
    // Lists are compared by content too, so two biomes with equal lists count as the same one.
    // With no earlier biome, any list that has blocks is accepted.
    const bool sameList = old >= 0 && (old == m_Current || m_Biomes[old] == CurrentList());
    // Without the test for a roll, every plain Update would end the run, since the biome is then
    // unchanged and sameList is true.
    if (CurrentList().empty() || (rolled && sameList))
        biomeCount = 0;
}

void WorldGenerator::UpdateBiomeCount()
{
    // RangeInt leaves out its upper bound, hence the plus one: runs of 18 to 23. A draw of 20
    // gives an entrance at count 19, eighteen blocks between, and the exit at 0.
    biomeCount = m_OrigBiomeCount = m_Random.RangeInt(kMinBiomeRun, kMaxBiomeRun + 1);
    m_Preferences.SetInt(Key("biomeCount"), biomeCount);
    // Stores the name as it is now, so a new biome has to be set before this method is called.
    m_Preferences.SetString(Key("currentBiome"), m_CurrentBiome);
}

void WorldGenerator::StoreCounters()
{
    m_Preferences.SetInt(Key("biomeCount"), biomeCount);
    m_Preferences.SetInt(Key("elderCount"), elderCount);
    m_Preferences.SetInt(Key("saveCount"), saveCount);
    m_Preferences.SetInt(Key("uncommonCount"), uncommonCount);
    m_Preferences.SetInt(Key("questCount"), questCount);
    m_Preferences.SetInt(Key("altarCount"), altarCount);
    m_Preferences.SetString(Key("currentBiome"), m_CurrentBiome);
}

// Returns indices into the current list in ascending order, which is what makes the first and last
// matches below well defined.
std::vector<int> WorldGenerator::AllContaining(const char* part) const
{
    std::vector<int> found;
    const std::vector<std::string>& list = CurrentList();
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (Contains(list[i], part))
            found.push_back(static_cast<int>(i));
    }
    return found;
}

int WorldGenerator::LastContaining(const char* part) const
{
    const std::vector<int> found = AllContaining(part);
    return found.empty() ? -1 : found.back();
}

int WorldGenerator::FirstContaining(const std::string& part) const
{
    const std::vector<int> found = AllContaining(part.c_str());
    return found.empty() ? -1 : found.front();
}

// Repeats because one attempt often fails for ordinary reasons: the kind drawn is not due, the
// biome has none of it, or the block needs something the player lacks.
std::vector<int> WorldGenerator::ChooseNextBlock()
{
    for (int attempt = 0; attempt < kMaxSpawnAttempts; ++attempt)
    {
        std::vector<int> made = TrySpawn();
        if (!made.empty())
            return made;
        // The run loses nothing; the other counters step again next time.
        biomeCount += 1;
    }
    m_Log("No block could be placed after " + std::to_string(kMaxSpawnAttempts) + " attempts: the " +
          (m_CurrentBiome.empty() ? std::string("current") : m_CurrentBiome) +
          " blocks need an entrance, an exit and a \"-puzzle\", \"-lesscommon\" or \"-common-\" block.");
    return {};
}

std::vector<int> WorldGenerator::TrySpawn()
{
    biomeCount -= 1;
    elderCount -= 1;
    saveCount -= 1;
    uncommonCount -= 1;
    questCount -= 1;
    // Pinned at 100 in a network game, so the altar roll, which needs 0 or less, never comes due
    // there.
    altarCount = isMultiplayer ? 100 : altarCount - 1;
    // Stored before anything is chosen, so each branch below that resets a counter has to store it
    // again itself.
    StoreCounters();

    // Tested before the entrance, so a run of length 1 gets its exit. This is the one kind that
    // can return more than one prefab, together with the entrance; the others return a single
    // index.
    if (biomeCount == 0)
        return AllContaining("exit");
    if (biomeCount == m_OrigBiomeCount - 1)
        return AllContaining("entrance");

    const float darkKarma = m_Preferences.GetFloat(Key("darkKarma"));
    const float lightKarma = m_Preferences.GetFloat(Key("lightKarma"));
    const int32_t darkRank = m_Preferences.GetInt(Key("darkPowerRank"));
    const int32_t lightRank = m_Preferences.GetInt(Key("lightPowerRank"));
    // One chance in four, and at most one statue between biome rolls. The flag starts out false,
    // so a run resumed by Start has no statue until Update or ForceBiome sets it.
    if (m_Random.RangeInt(0, 4) == 3 && m_CanSpawnStatue)
    {
        float lightShare;
        // Equal karma includes both being 0, where the division below would be 0 by 0. Otherwise
        // light 3 against dark 1 gives 0.75, so a draw up to 0.75 looks for a light statue.
        if (darkKarma == lightKarma)
            lightShare = 0.5f;
        else if (darkKarma != 0.0f && lightKarma == 0.0f)
            lightShare = 0.0f;
        else if (darkKarma == 0.0f && lightKarma != 0.0f)
            lightShare = 1.0f;
        else
            lightShare = lightKarma / (darkKarma + lightKarma);
        const float draw = m_Random.RangeFloat(0.0f, 1.0f);
        const int statue = lightShare >= draw ? CheckForLightPower(lightRank) : CheckForDarkPower(darkRank);
        // A finished rank or a biome without that statue gives -1. The attempt then goes on to the
        // ordinary kinds, and the flag stays set for a later spawn.
        if (statue >= 0)
        {
            m_CanSpawnStatue = false;
            return {statue};
        }
    }

    // Draws 0 to 20, and the ranges below share these 21 values: two for uncommon, one for save,
    // three for quest and the rest for puzzle and what is added to it.
    const int k = m_Random.RangeInt(0, 21);
    std::vector<int> candidates;
    std::string label;
    auto add = [&](const char* part)
    {
        const std::vector<int> found = AllContaining(part);
        candidates.insert(candidates.end(), found.begin(), found.end());
    };
    if ((k == 0 || k == 1) && uncommonCount <= 0)
    {
        add("-uncommon-");
        // Reset as soon as the kind is tried, even if the biome has no such block or the one drawn
        // is refused further down. Save and altar blocks work the same way.
        uncommonCount = 8;
        m_Preferences.SetInt(Key("uncommonCount"), uncommonCount);
        label = "Uncommon";
    }
    if (k == 2 && saveCount <= 0)
    {
        add("save");
        saveCount = 10;
        m_Preferences.SetInt(Key("saveCount"), saveCount);
        label = "Save";
    }
    if (k >= 3 && k <= 5 && questCount <= 0)
    {
        const int quest = isMultiplayer ? GetElderBlock() : GetQuestBlock();
        // The quest count is reset inside the two getters, and only on success. A miss leaves it
        // falling towards the point where Update forces a biome.
        if (quest >= 0)
        {
            candidates.push_back(quest);
            label = "Quest";
        }
    }
    // Puzzle blocks join the pool for every draw from 6 up, and the tests below add to them. A
    // draw of 9 therefore chooses among puzzle and less common blocks, though the label names only
    // the last kind added.
    if (k >= 6)
    {
        add("-puzzle");
        label = "Puzzle";
    }
    if (k == 7 && altarCount <= 0 && m_GameFinished == 0 && m_Preferences.GetInt(Key("relicStage")) >= 1)
    {
        add("-altar");
        altarCount = 20;
        m_Preferences.SetInt(Key("altarCount"), altarCount);
        label = "Altar";
    }
    if (k >= 8 && k <= 11)
    {
        add("-lesscommon");
        label = "Less Common";
    }
    if (k >= 12)
    {
        add("-common-");
        label = "Common";
    }

    // An empty label means that the kind drawn was not due or no quest block was found; otherwise
    // the biome has no block of that kind.
    if (candidates.empty())
    {
        m_Log(label.empty() ? "No block was chosen. Requirements were not met for given type." : "Failed to choose " + label + " block.");
        return {};
    }
    const bool several = candidates.size() >= 2;
    // Each entry has the same chance, so a name matched by two of the added parts is twice as
    // likely. A single candidate uses no random draw.
    const int chosen = candidates[several ? m_Random.RangeInt(0, static_cast<int32_t>(candidates.size())) : 0];
    const std::string& name = CurrentList()[chosen];
    // This block and the next depend on the same key in opposite ways: the train is refused while
    // it is 1, the iceberg while it is 0. An empty result makes ChooseNextBlock try again.
    if (name == "desert-uncommon-large06train" && m_Preferences.GetInt(Key("matchesPickup")) == 1)
    {
        m_Log("train block stopped from spawning");
        return {};
    }
    if (name == "snow-uncommon-iceberg-large05" && m_Preferences.GetInt(Key("matchesPickup")) == 0)
    {
        m_Log("whale block stopped from spawning");
        return {};
    }
    if (Contains(name, "dash"))
    {
        const bool hasDash = m_Preferences.GetInt(Key("dashPower")) == 1;
        if (!hasDash)
        {
            m_Log(several ? "BLOCK THAT REQUIRES DASH SHOWED UP. HAVE TO RETRY." : "BLOCK THAT REQUIRES DASH SHOWED UP. HAVE TO RETRY");
            return {};
        }
        // With the power held, a network game still refuses the block if there was a choice; a
        // sole candidate is let through.
        if (several && isMultiplayer)
        {
            m_Log("DASH BLOCK CAME UP IN MULTIPLAYER, RETRYING");
            return {};
        }
    }
    return {chosen};
}

WorldPoint WorldGenerator::PlaceBlock(const WorldPoint& startLocal) const
{
    // Subtracting the start point makes root plus start equal the chain's end: with the end at x
    // 111.5 and the start at -10, the root goes to 121.5.
    return WorldPoint{m_LastEnd.x - startLocal.x, m_LastEnd.y - startLocal.y, 0.0f};
}

void WorldGenerator::BlockPlaced(int32_t number, const WorldPoint& endPoint)
{
    MarkUsed(number);
    SetLastEndPosition(endPoint);
}

// Only x and y are stored. Start takes a stored x of 0 to mean that there is no end yet.
void WorldGenerator::SetLastEndPosition(const WorldPoint& endPoint)
{
    m_LastEnd = endPoint;
    m_Preferences.SetFloat(Key("lastPosX"), endPoint.x);
    m_Preferences.SetFloat(Key("lastPosY"), endPoint.y);
}

void WorldGenerator::ReceiveLastEndPosition(const WorldPoint& position)
{
    // Closed by Start for a new world. Otherwise each call replaces the end, as nothing here
    // clears the flag.
    if (!m_CanReceiveLastPos)
        return;
    m_Preferences.SetFloat(Key("lastPosX"), position.x);
    m_Preferences.SetFloat(Key("lastPosY"), position.y);
    m_LastEnd = position;
}

bool WorldGenerator::IsUsed(int32_t number) const
{
    return std::find(m_Used.begin(), m_Used.end(), number) != m_Used.end();
}

// Adds without looking for duplicates; RemoveBlockId takes out every copy, so one removal is
// enough to free a number.
void WorldGenerator::MarkUsed(int32_t number)
{
    m_Used.push_back(number);
}

void WorldGenerator::RemoveBlockId(int32_t number)
{
    m_Used.erase(std::remove(m_Used.begin(), m_Used.end(), number), m_Used.end());
}

bool WorldGenerator::FindPrefab(const std::string& name, int& outBiome, int& outIndex) const
{
    // The first match in joined order wins: a name in both the swamp and orchard lists is found in
    // the swamp. Without a match the two outputs are left untouched.
    for (int biome : kJoinedBiomeOrder)
    {
        const std::vector<std::string>& list = m_Biomes[biome];
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (list[i] == name)
            {
                outBiome = biome;
                outIndex = static_cast<int>(i);
                return true;
            }
        }
    }
    return false;
}

int WorldGenerator::CheckForDarkPower(int32_t rank)
{
    m_Log("DARK POWER PUZZLE SEARCHING: " + std::to_string(rank));
    // Only the statue of the present rank is sought: rank 1 looks for "snow-statue-ice", which
    // gives -1 in a biome whose list lacks it. From rank 5 on there is nothing left to find.
    return rank >= 0 && rank < 5 ? LastContaining(kDarkStatues[rank]) : -1;
}

int WorldGenerator::CheckForLightPower(int32_t rank)
{
    m_Log("LIGHT POWER PUZZLE SEARCHING");
    return rank >= 0 && rank < 5 ? LastContaining(kLightStatues[rank]) : -1;
}

int WorldGenerator::GetQuestBlock()
{
    const int32_t q = m_Preferences.GetInt(Key("questNum"));
    const int32_t s = m_Preferences.GetInt(Key("questStage"));
    // Later rows win.
    const struct
    {
        std::initializer_list<QuestStep> steps;
        const char* part;
    } rows[] = {{{{1, 2}, {2, 1}}, "hermit"},  {{{2, 3}}, "elder01"},        {{{3, 1}}, "leap"},     {{{3, 2}, {4, 1}}, "sadwoman"},
                {{{4, 2}, {5, 1}}, "priest"},  {{{5, 2}}, "ghost"},          {{{6, 1}}, "oasis"},    {{{6, 2}}, "ghost"},
                {{{6, 3}}, "elder01"},         {{{7, 1}}, "turtle"},         {{{8, 1}}, "elder01"},  {{{8, 2}, {9, 1}}, "witch1"},
                {{{9, 2}, {10, 1}}, "witch2"}, {{{10, 2}, {11, 1}}, "-sub"}, {{{11, 2}}, "elder01"}, {{{12, 1}}, "deer-rescue"},
                {{{12, 2}}, "eagle"}};
    std::string part;
    for (const auto& row : rows)
    {
        // Both numbers must match. A row with two steps covers the end of one quest and the start
        // of the next, such as 3/2 and 4/1, which share a block.
        if (IsStep(q, s, row.steps))
            part = row.part;
    }
    // Kept out of the table because it also depends on the game not being finished.
    if (IsStep(q, s, {{13, 1}}) && m_GameFinished == 0)
        part = "altar";
    if (part.empty())
    {
        // The other steps of the quest line need no new block (before the
        // first quest the hermit waits at the level's start; a quest's later
        // stages are where its earlier ones were) or have nothing left to
        // seek: the quest roll finds nothing, as in a biome without the
        // block. A step no quest writes is stuck: said once, not every roll.
        const std::pair<int32_t, int32_t> step(q, s);
        // Only the last reported step is remembered, so the message appears again after another
        // stuck step has come between.
        if (!QuestStepInQuestLine(QuestProgress{q, s}) && m_StuckStep != step)
        {
            m_Log("Started looking for a quest block...");
            m_Log("GOT STUCK WHEN LOOKING FOR QUEST. GAME BREAKING");
            m_StuckStep = step;
        }
        return -1;
    }
    m_Log("Started looking for a quest block...");
    const int found = FirstContaining(part);
    if (found >= 0)
    {
        // Changed only when the block is found: the quest roll then rests for ten attempts, and
        // the altar is put off by five more.
        questCount = 10;
        altarCount += 5;
        m_Preferences.SetInt(Key("questCount"), questCount);
        m_Preferences.SetInt(Key("altarCount"), altarCount);
        m_Log("Found quest block: " + CurrentList()[found] + " - Should spawn now!");
    }
    return found;
}

int WorldGenerator::GetElderBlock()
{
    const int found = FirstContaining("elder01");
    if (found >= 0)
    {
        questCount = 50;
        m_Preferences.SetInt(Key("questCount"), questCount);
        m_Log("Found elder block: " + CurrentList()[found] + " - Should spawn now!");
    }
    return found;
}

int WorldGenerator::ForceBiome()
{
    m_Log("Forcing a biome to spawn next");
    m_CanSpawnStatue = true;
    const int32_t q = m_Preferences.GetInt(Key("questNum"));
    const int32_t s = m_Preferences.GetInt(Key("questStage"));
    // The biome index plus one; 0 draws one of the first six. Later rows win.
    constexpr int kAny = 0;
    const struct
    {
        std::initializer_list<QuestStep> steps;
        int value;
    } rows[] = {
        {{{1, 2}, {2, 1}}, 2}, {{{2, 3}}, kAny},       {{{3, 1}}, 2},           {{{3, 2}, {4, 1}}, 6}, {{{4, 2}, {5, 1}, {5, 2}}, 3},
        {{{6, 1}}, 6},         {{{6, 2}}, 3},          {{{6, 3}}, kAny},        {{{7, 1}}, 4},         {{{8, 1}}, kAny},
        {{{8, 2}, {9, 1}}, 4}, {{{9, 2}, {10, 1}}, 1}, {{{10, 2}, {11, 1}}, 2}, {{{11, 2}}, kAny},     {{{12, 1}}, 5},
        {{{12, 2}}, 2},        {{{13, 1}}, kAny}};
    int v = 0;
    for (const auto& row : rows)
    {
        // The draw for kAny is made only when its row matches. It gives 1 to 6, so the result is
        // index 0 to 5 and never the jungle.
        if (IsStep(q, s, row.steps))
            v = row.value == kAny ? m_Random.RangeInt(1, 7) : row.value;
    }
    // Turns the table's value into an index: step 1/2 has value 2 and gives 1, the cliff. A step
    // in no row leaves 0 and gives -1, which Update treats as no choice.
    return v - 1;
}

namespace
{
// Walking from `from` into `entered`: the block three ahead of or behind
// `counted`.
BlockRequest RequestCountedFrom(int32_t from, int32_t entered, int32_t counted)
{
    if (from == entered)
        return BlockRequest{};
    return from < entered ? BlockRequest{BlockRequest::kAhead, counted + 3} : BlockRequest{BlockRequest::kBehind, counted - 3};
}
} // namespace

BlockRequest RequestOnEnter(int32_t playerBlock, int32_t entered)
{
    // Counts from the block entered: going from 5 to 6 asks for 9 ahead, going from 6 to 5 asks
    // for 2 behind.
    return RequestCountedFrom(playerBlock, entered, entered);
}

bool IsFarBlock(int32_t playerBlock, int32_t block)
{
    // A distance of exactly three is still near, so a player in block 10 keeps 7 to 13. That
    // matches the distance of the requests, which would otherwise load blocks that count as far at
    // once.
    return std::abs(playerBlock - block) > 3;
}

BlockRequest ClientRequestOnEnter(int32_t clientBlock, int32_t entered)
{
    // Counts from the block left, so the same step from 5 to 6 asks for 8 here, not 9.
    return RequestCountedFrom(clientBlock, entered, clientBlock);
}

bool IsFarFromBoth(int32_t playerBlock, int32_t clientBlock, int32_t block)
{
    // With the players in blocks 10 and 20, block 15 is far from both and may go, while 17 stays
    // for the second.
    return IsFarBlock(playerBlock, block) && IsFarBlock(clientBlock, block);
}

int32_t StartingBlock(bool normalMode, int32_t saveBlock, int32_t playerBlock)
{
    // Tested before the mode, so a new world never falls back on its save block. BlocksAroundStart
    // turns the -1 into an empty list.
    if (playerBlock == -1)
        return -1;
    return normalMode ? saveBlock : playerBlock;
}

std::vector<int32_t> BlocksAroundStart(int32_t startBlock)
{
    if (startBlock == -1)
        return {};
    std::vector<int32_t> numbers;
    // A start below 1 loads nothing to its left: 0 gives 0 to 3, while 1 gives -2 to 4.
    const int32_t first = startBlock < 1 ? startBlock : startBlock - 3;
    for (int32_t n = first; n <= startBlock + 3; ++n)
        numbers.push_back(n);
    return numbers;
}
