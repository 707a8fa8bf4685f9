/*
 * Checks that a string-to-int InsertionOrderedMap is walked in the order its keys were first
 * added, and that lookups stay in step with that order after erasing. Keys flattens a map to
 * "key=value" strings, so one vector comparison covers order and values together. One test erases
 * by key and the other by predicate. Both then look the remaining keys up again, because a wrong
 * lookup after an erase would not show in the walk alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Core/Containers/InsertionOrderedMap.h"

namespace InsertionOrderedMapTestsFile
{
typedef InsertionOrderedMap<std::string, int> Map;

std::vector<std::string> Keys(const Map& map)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key + "=" + std::to_string(value));
    return keys;
}

// The walk follows the keys' first coming; assigning again keeps a key's
// place, erasing keeps the others' order and lookups stay right after it;
// a key that comes back comes last.
TEST(InsertionOrderedMap, WalksKeysInTheOrderTheyCameThroughErasesAndReturns)
{
    Map map;
    for (const char* key : {"c", "a", "d", "b", "e"})
        map[key] = 1;
    map["a"] = 2;
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"c=1", "a=2", "d=1", "b=1", "e=1"}));

    EXPECT_TRUE(map.Erase("a"));
    EXPECT_FALSE(map.Erase("a"));
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"c=1", "d=1", "b=1", "e=1"}));
    for (const char* key : {"c", "d", "b", "e"})
    {
        ASSERT_NE(map.Find(key), nullptr) << key;
        // The increment goes through the pointer from Find, so a lookup that landed on a neighbour
        // would leave one value at 1 and another at 3, where the check below wants 2 for each.
        ++*map.Find(key);
    }
    EXPECT_EQ(map.Find("a"), nullptr);
    EXPECT_FALSE(map.Contains("a"));

    map["a"] = 5;
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"c=2", "d=2", "b=2", "e=2", "a=5"}));
    EXPECT_EQ(map.size(), 5u);
}

// Erasing by a test: none, the first, the last, several apart, and all.
TEST(InsertionOrderedMap, EraseIfKeepsTheOthersInOrderWithTheirLookups)
{
    const struct
    {
        const char* name;
        std::vector<std::string> erased;
        std::vector<std::string> left;
    } cases[] = {
        {"none", {}, {"a", "b", "c", "d", "e"}},   {"the first", {"a"}, {"b", "c", "d", "e"}},
        {"the last", {"e"}, {"a", "b", "c", "d"}}, {"several apart", {"b", "d"}, {"a", "c", "e"}},
        {"all", {"a", "b", "c", "d", "e"}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Map map;
        int value = 0;
        for (const char* key : {"a", "b", "c", "d", "e"})
            map[key] = value++;
        const size_t count =
            map.EraseIf([&](const auto& entry) { return std::find(c.erased.begin(), c.erased.end(), entry.first) != c.erased.end(); });
        EXPECT_EQ(count, c.erased.size());
        std::vector<std::string> left;
        for (const auto& [key, v] : map)
            left.push_back(key);
        EXPECT_EQ(left, c.left);
        for (const std::string& key : c.left)
        {
            ASSERT_NE(map.Find(key), nullptr) << key;
            // The keys a to e were given 0 to 4, so the letter yields its own value: c must still
            // read 2 after b is erased in front of it.
            EXPECT_EQ(*map.Find(key), key[0] - 'a') << key;
        }
        for (const std::string& key : c.erased)
            EXPECT_FALSE(map.Contains(key)) << key;
        // A new key must go to the end and be found there, also when the erase has emptied the map
        // and z is the sole entry.
        map["z"] = 9;
        EXPECT_EQ((map.end() - 1)->first, "z");
        EXPECT_EQ(*map.Find("z"), 9);
    }
}
} // namespace InsertionOrderedMapTestsFile
