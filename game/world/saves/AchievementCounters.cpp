/*
 * Keeps achievement progress in the preferences and reports when one is newly earned. Each check
 * updates or reads its counters, then asks Flag, which answers true only the first time for a
 * name.
 */
#include "game/world/saves/AchievementCounters.h"

#include "game/world/SlotKeys.h"

bool AchievementCounters::Flag(const char* name)
{
    if (m_Preferences.GetInt(name) != 0)
        return false;
    m_Preferences.SetInt(name, 1);
    return true;
}

bool AchievementCounters::CheckBosses()
{
    int32_t sum = 0;
    for (const char* key : {"turtleDefeated", "cobraDefeated", "wolverineDefeated", "toadDefeated", "eagleEye"})
        sum += m_Preferences.GetInt(key);
    // Flag comes last because it records the award: with four bosses beaten the sum is 4 and
    // nothing is written.
    return sum == 5 && Flag("deerBoss");
}

bool AchievementCounters::CheckDays()
{
    const std::string key = SlotKey("daysWithoutKilling", m_Slot);
    // The count is per slot; a stored 14 becomes 15 and earns the award.
    const int32_t days = m_Preferences.GetInt(key) + 1;
    m_Preferences.SetInt(key, days);
    return days >= 15 && Flag("goodyTwoShoes");
}

void AchievementCounters::ResetDays()
{
    m_Preferences.SetInt(SlotKey("daysWithoutKilling", m_Slot), 0);
}

bool AchievementCounters::CheckReincarnation(int32_t type)
{
    if (type == m_Preferences.GetInt("lastReincarnationType"))
        return false;
    const int32_t count = m_Preferences.GetInt("reincarnationCount") + 1;
    m_Preferences.SetInt("reincarnationCount", count);
    return count >= 3 && Flag("reincarnationist");
}

std::string TestPanelAchievement()
{
    return std::string("20.2") + "|" + "your.achievement.id1.here";
}

bool TestPanelAllowed(const std::string& sceneName)
{
    // Only a name that begins with "test" passes: "test2" does, "mytest" doesn't.
    return sceneName.rfind("test", 0) == 0;
}
