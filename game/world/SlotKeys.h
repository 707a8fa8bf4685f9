#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A saved game lives in preference keys. Global keys are plain names
// ("saveNum"); a slot's keys are a name followed by the slot number, read
// from "saveNum" ("health" of slot 2 is "health2"); inventory keys put the
// place number between two name parts ("slot3Id2").

inline constexpr const char* kSaveNumKey = "saveNum";
// A multiplayer game always plays in this slot.
inline constexpr int32_t kMultiplayerSlot = 0;

std::string SlotKey(const char* name, int32_t slot);
// "slot" + place + "Id" + slot and the like; `part` is "Id" or "Amount".
std::string InventoryKey(const char* group, int32_t place, const char* part, int32_t slot);

inline constexpr int32_t kInventoryPlaces = 15;
inline constexpr int32_t kItemBarPlaces = 6;

// Typed preference access as the game's scripts have it: an absent key reads
// as 0, 0.0 or the empty string. The scripts go through the script API's
// PlayerPrefs; tests give a store of their own.
class SlotPreferences
{
public:
    virtual ~SlotPreferences() = default;
    virtual int32_t GetInt(const std::string& key) = 0;
    virtual float GetFloat(const std::string& key) = 0;
    virtual std::string GetString(const std::string& key) = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // Whether any value is stored under the key (a store that cannot tell
    // says yes).
    virtual bool HasKey(const std::string&) { return true; }
    // Whether the store was damaged and lost keys of `slot` it could not
    // recover: the slot may read as empty or hold less than was saved.
    virtual bool SlotUnreadable(int32_t) { return false; }
    // The slot's keys were written anew (a new game): no longer unreadable.
    virtual void SlotRewritten(int32_t) {}
    // Whether the damage cost the key's last written value: it is absent
    // or holds an older one taken from the backup.
    virtual bool KeyLost(const std::string&) { return false; }
};

// The script API's PlayerPrefs.
SlotPreferences& GetScriptPreferences();

enum class SlotValueType
{
    kInt,
    kFloat,
    kString,
};

// A slot key and the value a fresh slot holds.
struct SlotKeyReset
{
    const char* name;
    SlotValueType type;
    float value;
};

// The keys a fresh slot writes, by name, without the inventory's 42.
std::span<const SlotKeyReset> GetSlotResetKeys();

// Writes the fresh values of every slot key of `slot` (the inventory place
// by place: the 15 "slot" pairs, then the 6 "assign" pairs) and sets the
// global "firstTimeLoaded" to 1. "gameMode", "clientId" and the options are
// left alone.
void ResetSlotKeys(SlotPreferences& preferences, int32_t slot);
// Whether any key of `slot` holds a value.
bool SlotHasAnyKey(SlotPreferences& preferences, int32_t slot);
// Writes the fresh value of each slot key of `slot` that holds none (the
// rest of a save that lost keys); "firstTimeLoaded" is left alone. Returns
// how many it wrote.
int32_t FillAbsentSlotKeys(SlotPreferences& preferences, int32_t slot);
