/*
 * Looks up statue powers in a fixed table and applies a grant to the slot's preferences, reporting
 * what changed so the caller can show it. StatueUsable compares ranks passed in, whereas
 * GrantStatuePower reads and writes the stored ones. StatueCharge is separate and only times the
 * deer's stay.
 */
#include "game/world/cutscenes/Statues.h"

#include "game/menu/PauseMenu.h"
#include "game/world/SlotKeys.h"

namespace
{
// Ranks run from 1 to 5 within each family, and reaching 5 in both is what the all-powers test
// relies on.
constexpr StatuePower kPowers[] = {
    {"fire", "darkPowerRank", 1, 1, "got fire"},        {"ice", "darkPowerRank", 2, 2, "got ice"},
    {"hailstorm", "darkPowerRank", 3, 3, "got hail"},   {"fireshield", "darkPowerRank", 4, 4, "got shield"},
    {"lightning", "darkPowerRank", 5, 5, "got lightning"}, {"light", "lightPowerRank", 1, 6, "got light"},
    {"vine", "lightPowerRank", 2, 7, "got vine"},       {"teleport", "lightPowerRank", 3, 8, "got teleport"},
    {"divine", "lightPowerRank", 4, 9, "got divine"},   {"tame", "lightPowerRank", 5, 10, "got tame"},
};
} // namespace

const StatuePower* FindStatuePower(const std::string& name)
{
    for (const StatuePower& power : kPowers)
        if (name == power.name)
            return &power;
    return nullptr;
}

bool StatueUsable(const std::string& power, int32_t darkRank, int32_t lightRank)
{
    const StatuePower* found = FindStatuePower(power);
    if (found == nullptr)
        return true;
    const int32_t has = std::string(found->rankKey) == "darkPowerRank" ? darkRank : lightRank;
    // With dark rank 3, hailstorm (3) is spent and fireshield (4) is usable.
    return has < found->rank;
}

StatueGrant GrantStatuePower(SlotPreferences& preferences, int32_t slot, const std::string& power, bool tutorialBoxFound)
{
    StatueGrant grant;
    if (power.empty())
        return grant;
    const std::string darkKey = SlotKey("darkPowerRank", slot), lightKey = SlotKey("lightPowerRank", slot);
    const std::string firstKey = SlotKey("firstPower", slot);
    // Must come before the rank is written below, since it asks whether both ranks are still 0.
    if (preferences.GetInt(darkKey) == 0 && preferences.GetInt(lightKey) == 0 && preferences.GetInt(firstKey) == 0 && tutorialBoxFound)
    {
        grant.firstTutorial = true;
        preferences.SetInt(firstKey, 1);
    }
    if (const StatuePower* found = FindStatuePower(power))
    {
        // Writes the rank outright, so the caller should have ruled out spent statues: a lower one
        // would reduce it.
        preferences.SetInt(SlotKey(found->rankKey, slot), found->rank);
        grant.number = found->number;
        grant.log = found->log;
    }
    if (preferences.GetInt(SlotKey("gameMode", slot)) == 1)
    {
        MoveSavePointToDeer(preferences, slot);
        grant.checkpoint = true;
    }
    // Reads the ranks again after the write; 5 + 5 gives 10. The key has no slot number, so this
    // is reported once across all slots.
    if (preferences.GetInt(darkKey) + preferences.GetInt(lightKey) == 10 && preferences.GetInt("powersThatBe") == 0)
    {
        grant.allPowers = true;
        preferences.SetInt("powersThatBe", 1);
    }
    return grant;
}

bool StatueCharge::Update(float dt)
{
    if (!m_Charging)
        return false;
    m_Counter += dt;
    // Strictly more than two seconds. The counter is reset only by Exit, so the result stays true
    // until then.
    return m_Counter > kSeconds;
}
