/*
 * Turns the ids on the deer's bar into rules that the caller carries out, and places eggs and
 * counts falcons. The item and power rules are fixed data; the only state is in the preferences,
 * as a falcon count per slot and one "falconer" flag.
 */
#include "game/player/ItemUses.h"

#include <iterator>

#include "game/world/SlotKeys.h"

namespace ItemUses
{
ItemRule ItemFor(int32_t id)
{
    switch (id)
    {
    case 2: return {Use::kBuff, "usedLuck"};
    case 3: return {Use::kBuff, "usedCoffeebean"};
    case 4: return {Use::kBuff, "usedFeather"};
    case 5: return {Use::kBuff, "usedHoneycomb"};
    case 6: return {Use::kBuff, "usedLotus"};
    case 7: return {Use::kBuff, "usedPinecone"};
    case 8: return {Use::kBeehive, nullptr};
    case 9:
    case 10:
    case 15: return {Use::kPlaceAtDeer, nullptr};
    case 11: return {Use::kBuff, "usedHazel"};
    case 12: return {Use::kFalcon, nullptr};
    case 13: return {Use::kTortoise, nullptr};
    case 14: return {Use::kWings, "usedWings"};
    case 16: return {Use::kEssence, nullptr};
    case 17: return {Use::kBuff, "usedMoonflower"};
    case 18: return {Use::kBuff, "usedVenom"};
    case 19: return {Use::kTurnip, nullptr};
    default: return {};
    }
}

float EggOffset(bool wallHit, float wallDistance)
{
    // Without a hit the distance means nothing, so it is not looked at.
    if (!wallHit)
        return 0.0f;
    if (wallDistance >= 5.0f)
        return 4.0f;
    if (wallDistance <= 2.0f)
        return -1.5f;
    // A wall 3.5 away gives 1.5. The result jumps at both ends: just under 5 gives nearly 3 but 5
    // gives 4, and 2 gives -1.5.
    return wallDistance - 2.0f;
}

bool CountFalcon(SlotPreferences& preferences, int32_t slot)
{
    // This key carries no slot, so once the flag is set, counting stops in every slot.
    if (preferences.GetInt("falconer") != 0)
        return false;
    const int32_t count = preferences.GetInt(SlotKey("falconNumber", slot)) + 1;
    preferences.SetInt(SlotKey("falconNumber", slot), count);
    // Stays true for later falcons too, until MarkFalconer sets the flag.
    return count >= 3;
}

void MarkFalconer(SlotPreferences& preferences)
{
    preferences.SetInt("falconer", 1);
}

namespace
{
constexpr PowerRule kPowers[] = {
    {101, "Fireball", 3.0f, false},       {102, "Ice", 5.0f, false},  {103, "Hail Storm", 6.0f, true},
    {104, "Fire Shield", 6.0f, false},    {105, "Lightning Strike", 7.0f, true},
    {106, "Light", 2.0f, false},          {107, "Growth", 3.0f, true}, {108, "Teleport", 4.0f, false},
    {109, "Divine Antler", 10.0f, true},  {110, "Tame", 7.0f, true},
};
} // namespace

const PowerRule* PowerFor(int32_t id)
{
    for (const PowerRule& rule : kPowers)
    {
        if (rule.id == id)
            return &rule;
    }
    return nullptr;
}
} // namespace ItemUses
