/*
 * Runs two containers that map instance IDs to object pointers, a hash table and a paged slot
 * store, side by side with a std::map that serves as the truth. Waves of inserts and erases make
 * them grow and shrink, and after each wave lookups, sizes and iteration are compared with the
 * map. The remaining tests pin down extreme keys, capacity changes and which IDs the slots accept.
 * The pointers are made up from the keys and are compared, never followed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "Runtime/Objects/BaseClasses/InstanceIDTable.h"
#include "Runtime/Objects/BaseClasses/RunTimeIDSlots.h"

namespace
{
// Gives each key its own non-null, 16-byte aligned pointer where uintptr_t has 64 bits. Going
// through uint32_t stops sign extension: key 0 gives 16, key 1 gives 32 and key -1 gives 2^36.
Object* Fake(int32_t key)
{
    return reinterpret_cast<Object*>(static_cast<uintptr_t>(uint32_t(key)) * 16 + 16);
}

// Random inserts and erases against a reference map; every key, present or
// gone, must answer as the map does, however the runs of probes wrapped.
TEST(InstanceIDTable, AgreesWithAMapThroughWavesOfInsertsAndErases)
{
    InstanceIDTable table(16);
    std::map<int32_t, Object*> reference;
    // The fixed seed makes every run use the same sequence, so a failure can be repeated.
    std::mt19937 random(7);
    for (int wave = 0; wave < 6; ++wave)
    {
        // Even waves insert 3000 times and odd ones 200, so the table swings between growing and
        // shrinking.
        const int count = wave % 2 == 0 ? 3000 : 200;
        for (int i = 0; i < count; ++i)
        {
            // Produces odd keys from -20001 to 19997. Repeats are likely and exercise inserting
            // over a present key.
            const int32_t key = int32_t(random() % 20000) * 2 - 20001;
            Object* existing = nullptr;
            ASSERT_TRUE(table.Insert(key, Fake(key), existing));
            // Insert succeeds for a present key as well and hands back the value it held before;
            // for a new key this stays null.
            EXPECT_EQ(existing, reference.count(key) ? Fake(key) : nullptr);
            reference[key] = Fake(key);
        }
        for (auto it = reference.begin(); it != reference.end();)
        {
            // Roughly a quarter of the entries are erased in each wave.
            if (random() % 4 != 0)
            {
                ++it;
                continue;
            }
            // Erasing with another key's pointer must fail and leave the entry, which the next
            // line then removes with the right one.
            EXPECT_FALSE(table.EraseIf(it->first, Fake(it->first + 2)));
            EXPECT_TRUE(table.EraseIf(it->first, it->second));
            it = reference.erase(it);
        }
        ASSERT_EQ(table.Size(), reference.size());
        // The sweep also asks for the even keys, which were never inserted, and for keys just
        // outside the range.
        for (int32_t key = -20003; key <= 20003; ++key)
        {
            auto it = reference.find(key);
            ASSERT_EQ(table.Find(key), it == reference.end() ? nullptr : it->second) << key;
        }
        size_t visited = 0;
        table.ForEach([&](int32_t key, Object* value) {
            ++visited;
            // For a key the map lacks, the lookup yields null and the comparison fails, so
            // iteration cannot report extra entries unnoticed.
            EXPECT_EQ(reference[key], value);
        });
        EXPECT_EQ(visited, reference.size());
        EXPECT_LE(table.Size() * 2, table.Capacity());
    }
}

// Keys at both ends of the range, and ones that share their low bits, are
// told apart at every size the table passes through.
TEST(InstanceIDTable, KeysFromBothEndsOfTheRangeAndSharingLowBitsAreFound)
{
    std::vector<int32_t> keys = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, -1, 1, 2, -3};
    for (int32_t i = 1; i <= 600; ++i)
    {
        // These keys have their low 16 bits all zero, and the next ones their low 20. The largest
        // shift, 600 << 20, still fits an int32_t.
        keys.push_back(i << 16);
        keys.push_back(-(i << 20));
    }
    InstanceIDTable table(16);
    Object* existing = nullptr;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        ASSERT_TRUE(table.Insert(keys[i], Fake(keys[i]), existing));
        ASSERT_EQ(existing, nullptr) << keys[i];
        // Looking up all earlier keys after every insert shows at once if growing lost one.
        for (size_t j = 0; j <= i; ++j)
            ASSERT_EQ(table.Find(keys[j]), Fake(keys[j])) << keys[j] << " after " << keys[i];
    }
    EXPECT_EQ(table.Find(4), nullptr);
    for (int32_t key : keys)
        ASSERT_TRUE(table.EraseIf(key, Fake(key))) << key;
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Capacity(), 16u);
}

TEST(InstanceIDTable, GrowsAtHalfFullAndShrinksBackToItsFloorWhenEmptied)
{
    InstanceIDTable table(64);
    EXPECT_EQ(table.Capacity(), 64u);
    Object* existing = nullptr;
    for (int32_t key = -10; key > -10 - 2 * 1000; key -= 2)
        ASSERT_TRUE(table.Insert(key, Fake(key), existing));
    // The loop inserts 1000 keys, -10 down to -2008. At most half full, they need 2000 places, and
    // doubling from 64 first reaches that at 2048.
    EXPECT_EQ(table.Capacity(), 2048u);
    for (int32_t key = -10; key > -10 - 2 * 1000; key -= 2)
        ASSERT_TRUE(table.EraseIf(key, Fake(key)));
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Capacity(), 64u);
    EXPECT_EQ(table.Find(-10), nullptr);
    EXPECT_FALSE(table.EraseIf(-10, Fake(-10)));
}
} // namespace

// The run-time IDs' slots against a reference map: IDs of the counter's
// form from -10 down to the last one an int holds, in waves that fill pages
// and empty them again.
TEST(RunTimeIDSlots, AgreesWithAMapAndFreesEmptiedPages)
{
    RunTimeIDSlots slots;
    std::map<int32_t, Object*> reference;
    std::mt19937 random(11);
    // The fixed IDs are -10, -1032, -1034 and the two lowest even values of an int.
    const std::vector<int32_t> ends = {RunTimeIDSlots::kFirstID, RunTimeIDSlots::kFirstID - 2 * 511, RunTimeIDSlots::kFirstID - 2 * 512,
                                       INT32_MIN + 2, INT32_MIN};
    for (int wave = 0; wave < 4; ++wave)
    {
        for (int i = 0; i < 3000; ++i)
        {
            // Each wave starts with the five fixed IDs, then draws even ones from -10 down to
            // -40008.
            const int32_t key = i < int(ends.size()) ? ends[size_t(i)] : RunTimeIDSlots::kFirstID - 2 * int32_t(random() % 20000);
            ASSERT_TRUE(RunTimeIDSlots::Holds(key)) << key;
            Object* existing = nullptr;
            ASSERT_TRUE(slots.Insert(key, Fake(key), existing));
            EXPECT_EQ(existing, reference.count(key) ? Fake(key) : nullptr);
            reference[key] = Fake(key);
        }
        for (auto it = reference.begin(); it != reference.end();)
        {
            // The first three waves keep about two thirds of the entries; the last keeps none,
            // which the final checks for zero size and zero pages need.
            if (wave != 3 && random() % 3 != 0)
            {
                ++it;
                continue;
            }
            EXPECT_FALSE(slots.EraseIf(it->first, Fake(it->first + 2)));
            EXPECT_TRUE(slots.EraseIf(it->first, it->second));
            // A second erase of the same entry finds nothing and reports false.
            EXPECT_FALSE(slots.EraseIf(it->first, it->second));
            it = reference.erase(it);
        }
        ASSERT_EQ(slots.Size(), reference.size());
        for (int32_t key = RunTimeIDSlots::kFirstID; key > RunTimeIDSlots::kFirstID - 2 * 20002; key -= 2)
        {
            auto it = reference.find(key);
            ASSERT_EQ(slots.Find(key), it == reference.end() ? nullptr : it->second) << key;
        }
        // The two lowest IDs lie far outside the sweep above, so they are looked up separately.
        for (int32_t key : ends)
            EXPECT_EQ(slots.Find(key), reference.count(key) ? Fake(key) : nullptr) << key;
        int32_t previous = 0;
        size_t visited = 0;
        slots.ForEach([&](int32_t key, Object* value) {
            ++visited;
            // Iteration runs from the highest ID downwards. Starting from 0 lets the first key, at
            // most -10, pass.
            EXPECT_LT(key, previous);
            previous = key;
            EXPECT_EQ(reference[key], value);
        });
        EXPECT_EQ(visited, reference.size());
    }
    EXPECT_EQ(slots.Size(), 0u);
    EXPECT_EQ(slots.PageCount(), 0u);
}

// The form the slots hold: even IDs from -10 down; the rest (persistent
// IDs, the reserved ones, odd ones) are the hash table's.
TEST(RunTimeIDSlots, HoldsOnlyTheCountersForm)
{
    for (int32_t key : {-10, -12, -10000, INT32_MIN})
        EXPECT_TRUE(RunTimeIDSlots::Holds(key)) << key;
    // Each fails for its own reason: -8 is even but above -10, -11 and INT32_MIN + 1 are odd, and
    // 10 is positive.
    for (int32_t key : {0, -1, -2, -8, -11, -9999, 10, 10000, INT32_MAX, INT32_MIN + 1})
        EXPECT_FALSE(RunTimeIDSlots::Holds(key)) << key;
}
