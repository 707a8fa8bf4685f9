#pragma once

#include <cstdint>
#include <string>

class SlotPreferences;

// The world's achievement counters in the preferences: days without a
// kill (per slot), reincarnations into a new form, and the five bosses.
// Each records its achievement flag once, when its threshold is reached;
// true when it did (the counter's wait starts then). Nothing is reported.
class AchievementCounters
{
public:
    AchievementCounters(SlotPreferences& preferences, int32_t slot) : m_Preferences(preferences), m_Slot(slot) {}
    bool CheckBosses();
    bool CheckDays();
    void ResetDays();
    bool CheckReincarnation(int32_t type);

private:
    bool Flag(const char* name);

    SlotPreferences& m_Preferences;
    int32_t m_Slot;
};

// The train ride is earned by entering its trigger from above.
inline bool TrainRideEarned(float riderY, float triggerY)
{
    return riderY > triggerY;
}

// The test panel's achievement argument: a percentage and an id, joined.
std::string TestPanelAchievement();

// The Game Center test panel runs only in a test scene (a scene whose name
// starts with "test"): outside one it would send a placeholder score and
// achievement to the real service.
bool TestPanelAllowed(const std::string& sceneName);
