/*
 * Builds the key names of a saved game and writes, checks or repairs a slot's keys. One table and
 * one walk, WriteFreshSlotKeys, name the keys with fresh values, and the functions that reset,
 * test and fill a slot differ mainly in the condition they hand to that walk. They reach storage
 * only through SlotPreferences; the version here passes values to PlayerPrefs and asks
 * UserDefaults about damage.
 */
#include "game/world/SlotKeys.h"

#include "Platform/Shell/UserDefaults.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Application/PlayerPrefs.h"

namespace
{
using Type = SlotValueType;

// A key added here is at once reset, looked for and filled in with the others. Values are held as
// float and cast for kInt, so -1.0 is stored as -1; for kString the number is ignored and an empty
// string is written. Only playerBlock, health, hunger and energy start at something other than 0
// or empty.
const SlotKeyReset kSlotResetKeys[] = {
    {"playerBlock", Type::kInt, -1.0f},
    {"health", Type::kInt, 10.0f},
    {"hunger", Type::kFloat, 10.0f},
    {"energy", Type::kFloat, 10.0f},
    {"lastWeatherUsed", Type::kString, 0.0f},
    {"currentBiome", Type::kString, 0.0f},
    {"sunDay", Type::kString, 0.0f},
    {"sunNight", Type::kString, 0.0f},
    {"moonDay", Type::kString, 0.0f},
    {"moonNight", Type::kString, 0.0f},
    {"lastPosX", Type::kFloat, 0.0f},
    {"lastPosY", Type::kFloat, 0.0f},
    {"darkKarma", Type::kFloat, 0.0f},
    {"lightKarma", Type::kFloat, 0.0f},
    {"playerX", Type::kFloat, 0.0f},
    {"playerY", Type::kFloat, 0.0f},
    {"saveX", Type::kFloat, 0.0f},
    {"saveY", Type::kFloat, 0.0f},
    {"sunPos", Type::kFloat, 0.0f},
    {"sunGoTime", Type::kFloat, 0.0f},
    {"moonPos", Type::kFloat, 0.0f},
    {"moonGoTime", Type::kFloat, 0.0f},
    {"startTime", Type::kFloat, 0.0f},
    {"experience", Type::kInt, 0.0f},
    {"currentBlock", Type::kInt, 0.0f},
    {"deerType", Type::kInt, 0.0f},
    {"questNum", Type::kInt, 0.0f},
    {"questStage", Type::kInt, 0.0f},
    {"lastKill", Type::kInt, 0.0f},
    {"altarStage", Type::kInt, 0.0f},
    {"relicStage", Type::kInt, 0.0f},
    {"reincarnationType", Type::kInt, 0.0f},
    {"biomeCount", Type::kInt, 0.0f},
    {"saveCount", Type::kInt, 0.0f},
    {"elderCount", Type::kInt, 0.0f},
    {"uncommonCount", Type::kInt, 0.0f},
    {"questCount", Type::kInt, 0.0f},
    {"altarCount", Type::kInt, 0.0f},
    {"darkPowerRank", Type::kInt, 0.0f},
    {"lightPowerRank", Type::kInt, 0.0f},
    {"powerLimit", Type::kInt, 0.0f},
    {"dashPower", Type::kInt, 0.0f},
    {"jumpPower", Type::kInt, 0.0f},
    {"razorPower", Type::kInt, 0.0f},
    {"antlerPower", Type::kInt, 0.0f},
    {"days", Type::kInt, 0.0f},
    {"babyDeerCount", Type::kInt, 0.0f},
    {"falconNumber", Type::kInt, 0.0f},
    {"foodAchieve", Type::kInt, 0.0f},
    {"cowsKilled", Type::kInt, 0.0f},
    {"friendlyDeerKilled", Type::kInt, 0.0f},
    {"hunterFreezeCount", Type::kInt, 0.0f},
    {"turnipCount", Type::kInt, 0.0f},
    {"eggCount", Type::kInt, 0.0f},
    {"cabbageCount", Type::kInt, 0.0f},
    {"mushroomCount", Type::kInt, 0.0f},
    {"daysWithoutKilling", Type::kInt, 0.0f},
    {"foxFireKilled", Type::kInt, 0.0f},
    {"saveBlock", Type::kInt, 0.0f},
    {"firstBaby", Type::kInt, 0.0f},
    {"firstPower", Type::kInt, 0.0f},
    {"gameFinished", Type::kInt, 0.0f},
    {"deerSaved", Type::kInt, 0.0f},
    {"rescueDeer", Type::kInt, 0.0f},
    {"isCarnivore", Type::kInt, 0.0f},
    {"luck", Type::kInt, 0.0f},
    {"killedInSpikes", Type::kInt, 0.0f},
    {"lifeEssence", Type::kInt, 0.0f},
    {"isBeginning", Type::kInt, 0.0f},
    {"witchHazel", Type::kInt, 0.0f},
    {"congregation", Type::kInt, 0.0f},
    {"leapoffaith", Type::kInt, 0.0f},
    {"monocle", Type::kInt, 0.0f},
    {"risenSub", Type::kInt, 0.0f},
    {"skunksGone", Type::kInt, 0.0f},
    {"familyPicture", Type::kInt, 0.0f},
    {"matchesPickup", Type::kInt, 0.0f},
    {"choseHuman", Type::kInt, 0.0f},
};

Trellis::ScriptString* KeyText(const std::string& key)
{
    return Trellis::NewString(key.c_str());
}

// Holds no state of its own, so one shared instance serves all callers.
class ScriptPreferences final : public SlotPreferences
{
public:
    int32_t GetInt(const std::string& key) override { return VelkoEngine::PlayerPrefs::GetInt(KeyText(key)); }
    float GetFloat(const std::string& key) override { return VelkoEngine::PlayerPrefs::GetFloat(KeyText(key)); }
    std::string GetString(const std::string& key) override
    {
        Trellis::ScriptString* value = VelkoEngine::PlayerPrefs::GetString(KeyText(key));
        // A null script string becomes an empty one, so callers never have to deal with null.
        return value != nullptr ? Trellis::StringToUTF8(value) : std::string();
    }
    void SetInt(const std::string& key, int32_t value) override { VelkoEngine::PlayerPrefs::SetInt(KeyText(key), value); }
    void SetFloat(const std::string& key, float value) override { VelkoEngine::PlayerPrefs::SetFloat(KeyText(key), value); }
    void SetString(const std::string& key, const std::string& value) override
    {
        VelkoEngine::PlayerPrefs::SetString(KeyText(key), Trellis::NewString(value.c_str()));
    }
    bool HasKey(const std::string& key) override { return VelkoEngine::PlayerPrefs::HasKey(KeyText(key)); }
    // A slot's keys end in its number: they are the store's key group.
    bool SlotUnreadable(int32_t slot) override
    {
        UserDefaults* store = GetInstalledUserDefaults();
        // The sign is tested before the cast, since slot -1 would otherwise become group
        // 4294967295. With no store installed nothing counts as lost.
        return slot >= 0 && store != nullptr && store->IsKeyGroupLost(uint32_t(slot));
    }
    void SlotRewritten(int32_t slot) override
    {
        if (UserDefaults* store = GetInstalledUserDefaults(); store != nullptr && slot >= 0)
            store->ForgetLostKeyGroup(uint32_t(slot));
    }
    bool KeyLost(const std::string& key) override
    {
        UserDefaults* store = GetInstalledUserDefaults();
        return store != nullptr && store->IsKeyLost(key);
    }
};
} // namespace

// The number follows the name with no separator, so a name that itself ended in a digit could
// collide: "a1" in slot 2 and "a" in slot 12 both give "a12".
std::string SlotKey(const char* name, int32_t slot)
{
    return name + std::to_string(slot);
}

// Group, place, part and slot in that order: "assign", 6, "Amount" and 0 give "assign6Amount0".
std::string InventoryKey(const char* group, int32_t place, const char* part, int32_t slot)
{
    return group + std::to_string(place) + part + std::to_string(slot);
}

SlotPreferences& GetScriptPreferences()
{
    static ScriptPreferences s_ScriptPreferences;
    return s_ScriptPreferences;
}

// The span points at the constant table itself, so it stays valid for the whole run.
std::span<const SlotKeyReset> GetSlotResetKeys()
{
    return kSlotResetKeys;
}

namespace
{
// Writes the fresh value of every slot key of `slot` for which `write` says
// so, the inventory place by place; returns how many it wrote.
template <class Write> int32_t WriteFreshSlotKeys(SlotPreferences& preferences, int32_t slot, Write write)
{
    int32_t written = 0;
    for (const SlotKeyReset& key : kSlotResetKeys)
    {
        const std::string name = SlotKey(key.name, slot);
        if (!write(name))
            continue;
        ++written;
        switch (key.type)
        {
        case SlotValueType::kInt:
            preferences.SetInt(name, static_cast<int32_t>(key.value));
            break;
        case SlotValueType::kFloat:
            preferences.SetFloat(name, key.value);
            break;
        case SlotValueType::kString:
            preferences.SetString(name, std::string());
            break;
        }
    }
    const struct
    {
        const char* group;
        int32_t places;
    } groups[] = {{"slot", kInventoryPlaces}, {"assign", kItemBarPlaces}};
    for (const auto& group : groups)
    {
        // Places count from 1, not 0, so the bag uses 1 to 15 and the item bar 1 to 6, each with
        // an Id and an Amount.
        for (int32_t place = 1; place <= group.places; ++place)
        {
            for (const char* part : {"Id", "Amount"})
            {
                const std::string name = InventoryKey(group.group, place, part, slot);
                if (!write(name))
                    continue;
                ++written;
                preferences.SetInt(name, 0);
            }
        }
    }
    return written;
}
} // namespace

// Overwrites whatever the slot held. It does not call SlotRewritten itself, so telling the store
// that a damaged slot is whole again is left to the caller.
void ResetSlotKeys(SlotPreferences& preferences, int32_t slot)
{
    WriteFreshSlotKeys(preferences, slot, [](const std::string&) { return true; });
    preferences.SetInt("firstTimeLoaded", 1);
}

bool SlotHasAnyKey(SlotPreferences& preferences, int32_t slot)
{
    // gameMode is not in the table, so it is asked for separately; a slot holding nothing else
    // still counts as used.
    bool any = preferences.HasKey(SlotKey("gameMode", slot));
    WriteFreshSlotKeys(preferences, slot,
                       [&](const std::string& name)
                       {
                           // Returning false means this check never writes. After the first key
                           // found, the remaining names are still built but the store is no longer
                           // asked.
                           any = any || preferences.HasKey(name);
                           return false;
                       });
    return any;
}

// Presence decides, not the value: a stored 0 is kept. If slot 2 lacks only "health2" and
// "slot3Id2", they become 10 and 0 and the result is 2. With a store that keeps the default
// HasKey, which always says yes, nothing is written.
int32_t FillAbsentSlotKeys(SlotPreferences& preferences, int32_t slot)
{
    return WriteFreshSlotKeys(preferences, slot, [&preferences](const std::string& name) { return !preferences.HasKey(name); });
}
