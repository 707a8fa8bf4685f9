#pragma once

#include <map>
#include <random>
#include <set>
#include <string>

#include "game/world/SlotKeys.h"
#include "game/world/terrain/WorldGenerator.h"

// A preference store in memory: absent keys read as 0, 0.0 and "".
class MemoryPreferences final : public SlotPreferences
{
public:
    // Counts before indexing, since operator[] alone would insert the absent key and HasKey would
    // then report it.
    int32_t GetInt(const std::string& key) override { return ints.count(key) ? ints[key] : 0; }
    float GetFloat(const std::string& key) override { return floats.count(key) ? floats[key] : 0.0f; }
    std::string GetString(const std::string& key) override { return strings.count(key) ? strings[key] : std::string(); }
    void SetInt(const std::string& key, int32_t value) override
    {
        ints[key] = value;
        lost.erase(key);
    }
    void SetFloat(const std::string& key, float value) override
    {
        floats[key] = value;
        lost.erase(key);
    }
    void SetString(const std::string& key, const std::string& value) override
    {
        strings[key] = value;
        lost.erase(key);
    }
    // Setters leave the other two maps alone, so a key written as both int and string stays in
    // both.
    bool HasKey(const std::string& key) override { return ints.count(key) || floats.count(key) || strings.count(key); }
    bool SlotUnreadable(int32_t slot) override { return unreadable.count(slot) != 0; }
    void SlotRewritten(int32_t slot) override { unreadable.erase(slot); }
    bool KeyLost(const std::string& key) override { return lost.count(key) != 0; }

    // Nothing in this class adds to this set or to `lost`; a test does, and SlotRewritten or a
    // setter takes the entry out.
    std::set<int32_t> unreadable;
    // Keys that hold an older value than the one last written.
    std::set<std::string> lost;
    std::map<std::string, int32_t> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
};

// The same draws for the same seed.
class SeededRandom final : public GeneratorRandom
{
public:
    explicit SeededRandom(uint32_t seed) : m_Engine(seed) {}
    int32_t RangeInt(int32_t min, int32_t max) override
    {
        // `max` is exclusive: (0, 3) gives 0, 1 or 2. An empty range such as (5, 5) returns 5
        // without advancing the engine.
        return max <= min ? min : std::uniform_int_distribution<int32_t>(min, max - 1)(m_Engine);
    }
    float RangeFloat(float min, float max) override { return std::uniform_real_distribution<float>(min, max)(m_Engine); }

private:
    // Shared by both kinds of draw, so an added or reordered call changes the later results.
    std::mt19937 m_Engine;
};
