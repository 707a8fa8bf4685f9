/*
 * Damages the preference keys of a played slot in several ways and checks what recovery rebuilds
 * from the remaining keys and the world text. Each case starts from the same full slot, applies
 * its damage, recovers, compares the two places and the game mode, then recovers again to show
 * that the result is stable. The last test covers the plain filling of absent keys, which needs no
 * world.
 */
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/world/SlotKeys.h"
#include "game/world/saves/SlotRecovery.h"
#include "game/world/terrain/WorldText.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
// Blocks 0 to 8, each 37 wide; block 6 stands 2 higher.
std::string NineBlocks(bool sixDamaged = false)
{
    std::string world;
    // Block n starts at x 37n, so block 3 starts at 111 and block 5 at 185. The expected places
    // 113 and 187 are each 2 past such a start.
    for (int32_t n = 0; n <= 8; ++n)
    {
        const std::string line = FormatBlockEntry({n, "orchard-common-large02(Clone)", 37.0f * float(n), n == 6 ? 2.0f : 0.0f, 0.0f});
        // A damaged entry keeps only its first 30 characters but still gets its line break, so the
        // entries after it stay on lines of their own.
        world += (sixDamaged && n == 6 ? line.substr(0, 30) : line) + "\n";
    }
    return world + FormatLastEndPositionEntry(333.5f, 0.0f) + "\n";
}

// Slot 1 of a played game: every key, the deer on block 3 at x 114 (its
// last place) and its save point on block 2 at x 80.
void PlayedSlot(MemoryPreferences& preferences)
{
    // The reset comes first: it gives every key a value, and run later it would overwrite the ones
    // set below.
    ResetSlotKeys(preferences, 1);
    // Set by hand because the reset does not write the game mode.
    preferences.ints["gameMode1"] = 1;
    preferences.ints["health1"] = 7;
    preferences.ints["playerBlock1"] = 3;
    preferences.floats["playerX1"] = 114.0f;
    preferences.floats["playerY1"] = 2.0f;
    preferences.ints["saveBlock1"] = 2;
    preferences.floats["saveX1"] = 80.0f;
    preferences.floats["saveY1"] = 1.5f;
}

// Removes each key from all three maps, so a caller need not know its type; erasing a key that a
// map lacks does nothing.
void Erase(MemoryPreferences& preferences, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
    {
        preferences.ints.erase(key);
        preferences.floats.erase(key);
        preferences.strings.erase(key);
    }
}

// Block, x and y belong together: a place mixed from two sources could put the deer at an x
// outside its block.
struct Place
{
    int32_t block;
    float x, y;
};

// A slot that could not be read whole plays on from what survived of its
// keys and its world, the deer's place taken whole from what is left.
TEST(SlotRecovery, WhatTheDamageCostIsTakenFromWhatSurvived)
{
    // With only playerX1 gone, block 3 and y 2 survive, yet the whole save point (2, 80, 1.5) is
    // expected rather than a mix. With neither place whole, a surviving playerBlock1 gives block
    // 3; without it the farthest block counts, 8 - 3 = 5. With no world either, the block falls
    // back to -1 for the last place and 0 for the save point.
    const struct
    {
        const char* name;
        // Runs on the full slot. It may erase keys, or name them in `lost` while their values
        // stay: such a value still counts for health1, but a place with a key named there is
        // passed over.
        std::function<void(MemoryPreferences&)> damage;
        std::string world;
        // Makes recovery distrust places that are present: the fresh slot has every key, yet its
        // place is taken from the world.
        bool olderThanWorld;
        std::optional<Place> last, save;
        int32_t gameMode;
    } cases[] = {
        {"the save point lost", [](MemoryPreferences& p) { Erase(p, {"saveBlock1", "saveX1", "saveY1"}); }, NineBlocks(), false,
         Place{3, 114.0f, 2.0f}, Place{3, 114.0f, 2.0f}, 1},
        {"the last place lost", [](MemoryPreferences& p) { Erase(p, {"playerX1"}); }, NineBlocks(), false, Place{2, 80.0f, 1.5f},
         Place{2, 80.0f, 1.5f}, 1},
        {"the last place an older one from the backup", [](MemoryPreferences& p) { p.lost = {"playerBlock1", "health1"}; },
         NineBlocks(), false, Place{2, 80.0f, 1.5f}, Place{2, 80.0f, 1.5f}, 1},
        {"both lost but the deer's block", [](MemoryPreferences& p) { Erase(p, {"playerX1", "saveBlock1", "saveX1", "saveY1"}); },
         NineBlocks(), false, Place{3, 113.0f, 5.0f}, Place{3, 113.0f, 5.0f}, 1},
        {"every place key lost, and the mode",
         [](MemoryPreferences& p) { Erase(p, {"playerBlock1", "playerX1", "playerY1", "saveBlock1", "saveX1", "saveY1", "gameMode1"}); },
         NineBlocks(), false, Place{5, 187.0f, 5.0f}, Place{5, 187.0f, 5.0f}, 1},
        {"the farthest block less three damaged",
         [](MemoryPreferences& p) { Erase(p, {"playerBlock1", "playerX1", "saveBlock1"}); }, NineBlocks(true), false,
         Place{5, 187.0f, 5.0f}, Place{5, 187.0f, 5.0f}, 1},
        {"a fresh slot's keys beside a world that grew",
         [](MemoryPreferences& p)
         {
             // This also puts health1 back to 10, which is why the check for 7 below leaves this
             // case out.
             ResetSlotKeys(p, 1);
             p.ints["gameMode1"] = 0;
         },
         NineBlocks(), true, Place{5, 187.0f, 5.0f}, Place{5, 187.0f, 5.0f}, 0},
        {"every place key lost, no world", [](MemoryPreferences& p) { Erase(p, {"playerBlock1", "playerX1", "saveBlock1"}); }, "",
         false, Place{-1, 0.0f, 0.0f}, Place{0, 0.0f, 0.0f}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemoryPreferences preferences;
        PlayedSlot(preferences);
        c.damage(preferences);
        // The returned text is empty only when nothing was mended, so each kind of damage must
        // yield a report here and none on the second call.
        EXPECT_FALSE(RecoverSlotKeys(preferences, c.world, 1, c.olderThanWorld).empty());
        if (c.last)
        {
            EXPECT_EQ(preferences.ints["playerBlock1"], c.last->block);
            EXPECT_FLOAT_EQ(preferences.floats["playerX1"], c.last->x);
            EXPECT_FLOAT_EQ(preferences.floats["playerY1"], c.last->y);
        }
        if (c.save)
        {
            EXPECT_EQ(preferences.ints["saveBlock1"], c.save->block);
            EXPECT_FLOAT_EQ(preferences.floats["saveX1"], c.save->x);
            EXPECT_FLOAT_EQ(preferences.floats["saveY1"], c.save->y);
        }
        EXPECT_EQ(preferences.ints["gameMode1"], c.gameMode);
        // Every key the slot keeps holds a value again; what survived stays.
        for (const SlotKeyReset& key : GetSlotResetKeys())
            EXPECT_TRUE(preferences.HasKey(SlotKey(key.name, 1))) << key.name;
        EXPECT_TRUE(preferences.HasKey(InventoryKey("assign", 6, "Amount", 1)));
        if (std::string(c.name) != "a fresh slot's keys beside a world that grew")
        {
            EXPECT_EQ(preferences.ints["health1"], 7);
        }
        // Mended once, nothing is left to mend.
        EXPECT_EQ(RecoverSlotKeys(preferences, c.world, 1, false), "");
    }
}

// Absent keys take a new game's values: health and hunger full, not none.
TEST(SlotRecovery, AbsentKeysTakeANewGamesValues)
{
    MemoryPreferences preferences;
    PlayedSlot(preferences);
    Erase(preferences, {"hunger1", "slot3Id1", "currentBiome1", "health1"});
    // Only the Id of this entry is erased; the Amount beside it must stay, as filling goes key by
    // key and not by entry.
    preferences.ints["slot3Amount1"] = 4;
    // The result counts the keys filled, one for each of the four erased, whatever their type.
    EXPECT_EQ(FillAbsentSlotKeys(preferences, 1), 4);
    EXPECT_EQ(preferences.ints["health1"], 10);
    EXPECT_EQ(preferences.floats["hunger1"], 10.0f);
    EXPECT_EQ(preferences.ints["slot3Id1"], 0);
    EXPECT_EQ(preferences.ints["slot3Amount1"], 4);
    EXPECT_EQ(preferences.strings["currentBiome1"], "");
    EXPECT_EQ(FillAbsentSlotKeys(preferences, 1), 0);
}
} // namespace
