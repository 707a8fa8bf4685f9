#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/world/SlotKeys.h"

// The choices of the world generator, apart from the objects it makes: which
// biome comes next, which block prefab, the counters that persist in the
// slot's keys, the end of the chain and the numbers of the blocks alive. The
// script component on "Generators/MainTerrain" makes the blocks it chooses.

inline constexpr int kBiomeCount = 7;
// By biome index, what a biome roll yields.
extern const char* const kBiomeNames[kBiomeCount];
// Where a biome's list stands in the joined list used to find stored blocks.
extern const int kJoinedBiomeOrder[kBiomeCount];

// A spawn gives up after this many attempts: content whose biome lacks an
// entrance, an exit or an ordinary block could otherwise never be done.
inline constexpr int kMaxSpawnAttempts = 200;
// A run of a biome lasts this many blocks after the first run.
inline constexpr int kMinBiomeRun = 18;
inline constexpr int kMaxBiomeRun = 23;

// The draws the generator makes: the script API's Random in the game, a
// seeded engine in tests.
class GeneratorRandom
{
public:
    virtual ~GeneratorRandom() = default;
    // min <= result < max.
    virtual int32_t RangeInt(int32_t min, int32_t max) = 0;
    // Both ends included.
    virtual float RangeFloat(float min, float max) = 0;
};
GeneratorRandom& GetScriptRandom();

struct WorldPoint
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class WorldGenerator
{
public:
    using Log = std::function<void(const std::string&)>;

    // `biomeBlocks`: the prefab names of each biome's list, by biome index.
    WorldGenerator(std::array<std::vector<std::string>, kBiomeCount> biomeBlocks, SlotPreferences& preferences, GeneratorRandom& random,
                   Log log);

    // Configured defaults, before Start.
    std::array<bool, kBiomeCount> use = {true, false, false, false, false, false, false};
    int32_t biomeCount = 8;
    bool isMultiplayer = false;

    // Loads the slot's counters and biome.
    void Start();
    // Rolls a new biome when the run is over; a biome never follows itself.
    void Update();
    void UpdateBiomeCount();

    // The prefabs to make for the next block, as indices into the current
    // biome's list; the last is the block, any before it are further exit
    // blocks of the same place. Empty when no attempt found a block (the
    // content fault is reported).
    std::vector<int> ChooseNextBlock();

    // The root of a block whose "Start Point" sits at `startLocal` from it,
    // placed so that the point meets the chain's end.
    WorldPoint PlaceBlock(const WorldPoint& startLocal) const;
    // A new block `number` was placed; its "End Point" is the chain's new end.
    void BlockPlaced(int32_t number, const WorldPoint& endPoint);
    // The chain's new end, stored in the slot.
    void SetLastEndPosition(const WorldPoint& endPoint);
    // Takes the stored end position while the world may still give one.
    void ReceiveLastEndPosition(const WorldPoint& position);

    bool IsUsed(int32_t number) const;
    void MarkUsed(int32_t number);
    void RemoveBlockId(int32_t number);

    // A stored block's prefab by name over all lists (in the joined order):
    // false when no list has it.
    bool FindPrefab(const std::string& name, int& outBiome, int& outIndex) const;

    // Statue puzzle by power rank; -1 when the current list has none.
    int CheckForDarkPower(int32_t rank);
    int CheckForLightPower(int32_t rank);
    // The current quest's block in the current list, or -1. A step of the
    // quest line that has no block to seek looks for none and says nothing;
    // a step the quests never write is reported once.
    int GetQuestBlock();
    int GetElderBlock();
    // The biome the quest needs, or -1.
    int ForceBiome();

    int CurrentBiomeIndex() const { return m_Current; }
    const std::string& CurrentBiome() const { return m_CurrentBiome; }
    const std::vector<std::string>& CurrentList() const;
    const std::vector<std::string>& BiomeList(int biome) const { return m_Biomes[biome]; }
    const WorldPoint& LastEndPosition() const { return m_LastEnd; }
    const std::vector<int32_t>& UsedObjects() const { return m_Used; }
    int32_t OrigBiomeCount() const { return m_OrigBiomeCount; }
    int32_t Slot() const { return m_Slot; }
    bool CanSpawnStatue() const { return m_CanSpawnStatue; }

    int32_t saveCount = 0;
    int32_t elderCount = 0;
    int32_t uncommonCount = 0;
    int32_t questCount = 0;
    int32_t altarCount = 0;

private:
    std::string Key(const char* name) const { return SlotKey(name, m_Slot); }
    void StoreCounters();
    void SetBiome(int biome);
    // One attempt of a spawn; empty when it found no block.
    std::vector<int> TrySpawn();
    std::vector<int> AllContaining(const char* part) const;
    int LastContaining(const char* part) const;
    int FirstContaining(const std::string& part) const;

    std::array<std::vector<std::string>, kBiomeCount> m_Biomes;
    SlotPreferences& m_Preferences;
    GeneratorRandom& m_Random;
    Log m_Log;

    int32_t m_Slot = 0;
    int32_t m_GameFinished = 0;
    int m_Current = -1;
    std::string m_CurrentBiome;
    int32_t m_OrigBiomeCount = 0;
    bool m_CanSpawnStatue = false;
    bool m_CanReceiveLastPos = true;
    WorldPoint m_LastEnd{111.5f, 0.0f, 0.0f};
    std::vector<int32_t> m_Used{0, 1, 2};
    // The quest step last reported as breaking the game.
    std::optional<std::pair<int32_t, int32_t>> m_StuckStep;
};

// The numbers the world asks for when the player enters `entered` coming
// from `playerBlock`: the block three ahead when walking right (a positive
// number to create or load), three behind when walking left (to load only).
struct BlockRequest
{
    enum Kind
    {
        kNone,
        kAhead,
        kBehind,
    };
    Kind kind = kNone;
    int32_t number = 0;
};
BlockRequest RequestOnEnter(int32_t playerBlock, int32_t entered);
// A block further than three from the player's is destroyed.
bool IsFarBlock(int32_t playerBlock, int32_t block);
// What the host asks for when the network client enters `entered` coming
// from `clientBlock`: the numbers are counted from the block it left, three
// ahead when it walked right, three behind when it walked left.
BlockRequest ClientRequestOnEnter(int32_t clientBlock, int32_t entered);
// In a network game a block goes only when it is far from both players.
bool IsFarFromBoth(int32_t playerBlock, int32_t clientBlock, int32_t block);
// The numbers the level's start loads around the starting block.
std::vector<int32_t> BlocksAroundStart(int32_t startBlock);
// The block the level starts from: the save point's in the normal mode, the
// last one entered otherwise. A slot whose deer has entered no block yet
// ("playerBlock" -1) is a new world in either mode: its save block still
// reads 0, and loading around it would look for a block 3 that the world
// makes only when the deer first steps on block 0.
int32_t StartingBlock(bool normalMode, int32_t saveBlock, int32_t playerBlock);
