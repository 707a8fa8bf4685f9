/*
 * Turns game events into achievement flags kept in the preferences and into reports sent to the
 * reporter. The checks on bosses, days and reincarnations work from stored values and hand over to
 * Award, which skips an achievement already flagged, reports a new one and then sets its flag. A
 * report through Completed also checks whether the full set is there.
 */
#include "game/player/Achievements.h"

#include <cmath>

#include "game/world/SlotKeys.h"

// The names serve both as preference keys and as the names reported. completionist must stay last,
// because CheckCompletion counts the entries before it.
const char* const Achievements::kNames[kCount] = {
    "trainRider",  "deerBoss",     "tortoiseMaster", "familyMan",      "survivalist",   "longJohnSilver",  "falconer",
    "powersThatBe", "blessedSoul", "hungryJack",     "eagleEye",       "treasureHunter", "farmerJoe",      "jackOfAllTrades",
    "allGrownUp",  "foodie",       "cowTipper",      "serialKiller",   "psychopath",    "eggCollector",    "foxFire",
    "putEmOnIce",  "oneUpper",     "statuesque",     "stinkyFeet",     "goodyTwoShoes", "reincarnationist", "chooseHuman",
    "chooseElder", "completionist",
};

void Achievements::Completed(const std::string& name)
{
    m_Reporter.SubmitAchievement(100.0f, name);
    CheckCompletion();
}

// The achievement being reported is not yet flagged while this runs: its
// sender sets the flag afterwards, so the last of the 29 completes the set
// on the next report or check.
void Achievements::CheckCompletion()
{
    if (m_Preferences.GetInt("completionist") != 0)
        return;
    int32_t sum = 0;
    for (int i = 0; i < kCount - 1; ++i)
        sum += m_Preferences.GetInt(kNames[i]);
    // The comparison relies on each flag being 0 or 1; a larger value under one name would upset
    // the sum.
    if (sum != kCount - 1)
        return;
    m_Preferences.SetInt("completionist", 1);
    m_Reporter.SubmitAchievement(100.0f, "completionist");
}

void Achievements::UpdateDistance(float distance)
{
    // Whole units count: after 12.9 is stored as 12, nothing is reported until 13 is reached.
    const int32_t d = int32_t(std::floor(distance));
    if (m_Preferences.GetInt("bestDistanceAchieved") >= d)
        return;
    m_Preferences.SetInt("bestDistanceAchieved", d);
    m_Reporter.ReportScore(d, "bestDistance");
}

void Achievements::Award(const char* name)
{
    if (m_Preferences.GetInt(name) != 0)
        return;
    Completed(name);
    m_Preferences.SetInt(name, 1);
}

void Achievements::CheckBosses()
{
    int32_t sum = 0;
    // The fifth key is itself an achievement's flag, so with flags of 0 or 1 eagleEye has to be
    // awarded before the sum can reach 5.
    for (const char* key : {"turtleDefeated", "cobraDefeated", "wolverineDefeated", "toadDefeated", "eagleEye"})
        sum += m_Preferences.GetInt(key);
    if (sum == 5)
        Award("deerBoss");
}

void Achievements::CheckDays()
{
    const std::string key = SlotKey("daysWithoutKilling", m_Preferences.GetInt("saveNum"));
    // 14 stored days become 15 and earn the award; later days keep counting and Award drops the
    // repeat.
    const int32_t days = m_Preferences.GetInt(key) + 1;
    m_Preferences.SetInt(key, days);
    if (days >= 15)
        Award("goodyTwoShoes");
}

void Achievements::ResetDays()
{
    m_Preferences.SetInt(SlotKey("daysWithoutKilling", m_Preferences.GetInt("saveNum")), 0);
}

void Achievements::CheckReincarnation(int32_t type)
{
    // A return as the same type as the last adds nothing to the count. The type is compared but
    // not stored here.
    if (type == m_Preferences.GetInt("lastReincarnationType"))
        return;
    const int32_t count = m_Preferences.GetInt("reincarnationCount") + 1;
    m_Preferences.SetInt("reincarnationCount", count);
    if (count >= 3)
        Award("reincarnationist");
}
