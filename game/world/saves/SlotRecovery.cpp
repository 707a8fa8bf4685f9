#include "game/world/saves/SlotRecovery.h"

#include <algorithm>
#include <vector>

#include "game/world/SlotKeys.h"
#include "game/world/terrain/WorldText.h"

namespace
{
// Where the world's generator keeps blocks ahead of the farthest the deer
// entered.
constexpr int32_t kBlocksAhead = 3;
// Where a deer placed at a block's start stands: as the world places it on
// a block it rebuilt (the deer's start then lifts it one more).
constexpr float kStartOffsetX = 2.0f;
constexpr float kStartOffsetY = 5.0f;

struct Place
{
    int32_t block = 0;
    float x = 0.0f;
    float y = 0.0f;
};

struct PlaceKeys
{
    const char* block;
    const char* x;
    const char* y;
};
constexpr PlaceKeys kLastPlace = {"playerBlock", "playerX", "playerY"};
constexpr PlaceKeys kSavePoint = {"saveBlock", "saveX", "saveY"};

Place ReadPlace(SlotPreferences& preferences, int32_t slot, const PlaceKeys& keys)
{
    return {preferences.GetInt(SlotKey(keys.block, slot)), preferences.GetFloat(SlotKey(keys.x, slot)),
            preferences.GetFloat(SlotKey(keys.y, slot))};
}

void WritePlace(SlotPreferences& preferences, int32_t slot, const PlaceKeys& keys, const Place& place)
{
    preferences.SetInt(SlotKey(keys.block, slot), place.block);
    preferences.SetFloat(SlotKey(keys.x, slot), place.x);
    preferences.SetFloat(SlotKey(keys.y, slot), place.y);
}

// The start of block `wanted` in the world, or of the nearest whole block
// below it (above it when there is none below); false for a world without
// a whole block.
bool PlaceInWorld(const std::string& worldText, int32_t wanted, Place& place)
{
    const WorldTextCheck check = CheckWorldText(worldText);
    if (check.wholeBlocks.empty())
        return false;
    auto at = check.wholeBlocks.upper_bound(wanted);
    const int32_t block = at == check.wholeBlocks.begin() ? *at : *std::prev(at);
    std::string line, reason;
    std::vector<std::string> faults;
    WorldBlockEntry entry;
    if (!FindBlockEntry(check.cleanText, block, line, faults) || !ParseBlockEntry(line, entry, reason))
        return false;
    place = {block, entry.x + kStartOffsetX, entry.y + kStartOffsetY};
    return true;
}

int32_t FarthestEntered(const std::string& worldText)
{
    const WorldTextCheck check = CheckWorldText(worldText);
    return check.wholeBlocks.empty() ? 0 : std::max(0, *check.wholeBlocks.rbegin() - kBlocksAhead);
}
} // namespace

std::string RecoverSlotKeys(SlotPreferences& preferences, const std::string& worldText, int32_t slot, bool olderThanWorld)
{
    auto keyLost = [&](const char* name)
    {
        const std::string key = SlotKey(name, slot);
        return !preferences.HasKey(key) || preferences.KeyLost(key);
    };
    auto lost = [&](const char* name) { return olderThanWorld || keyLost(name); };
    auto placeLost = [&](const PlaceKeys& keys) { return lost(keys.block) || lost(keys.x) || lost(keys.y); };
    const bool lastLost = placeLost(kLastPlace);
    const bool saveLost = placeLost(kSavePoint);

    std::string done;
    if (lastLost && !saveLost)
    {
        WritePlace(preferences, slot, kLastPlace, ReadPlace(preferences, slot, kSavePoint));
        done = "the deer's last place from its save point";
    }
    else if (saveLost && !lastLost)
    {
        WritePlace(preferences, slot, kSavePoint, ReadPlace(preferences, slot, kLastPlace));
        done = "the deer's save point from its last place";
    }
    else if (lastLost && saveLost)
    {
        int32_t block = FarthestEntered(worldText);
        if (!lost(kLastPlace.block) && preferences.GetInt(SlotKey(kLastPlace.block, slot)) >= 0)
            block = preferences.GetInt(SlotKey(kLastPlace.block, slot));
        else if (!lost(kSavePoint.block) && preferences.GetInt(SlotKey(kSavePoint.block, slot)) >= 0)
            block = preferences.GetInt(SlotKey(kSavePoint.block, slot));
        Place place;
        if (PlaceInWorld(worldText, block, place))
        {
            WritePlace(preferences, slot, kLastPlace, place);
            WritePlace(preferences, slot, kSavePoint, place);
            done = "the deer's place from the world: the start of block " + std::to_string(place.block);
        }
        else
        {
            // Nowhere to stand: a fresh slot's place, so that no mix of old
            // and new keys reads as one.
            WritePlace(preferences, slot, kLastPlace, Place{-1, 0.0f, 0.0f});
            WritePlace(preferences, slot, kSavePoint, Place{});
            done = "no place for the deer: the slot holds no game";
        }
    }
    if (keyLost("gameMode"))
    {
        preferences.SetInt(SlotKey("gameMode", slot), 1);
        done += std::string(done.empty() ? "" : "; ") + "Normal Mode";
    }
    if (const int32_t filled = FillAbsentSlotKeys(preferences, slot); filled > 0)
        done += std::string(done.empty() ? "" : "; ") + std::to_string(filled) + " keys a new game's values";
    return done;
}
